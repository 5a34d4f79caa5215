// The manager's side of the terrain data object: every command reads all
// TINs into a fresh list and, when it succeeds, writes them all back. The
// byte image itself is DTMStore's; the host's object and block DTMHost's.
#include "terrain/LandMgrData.h"

#include <cstring>

#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/DTMHost.h"
#include "terrain/DTMStore.h"
#include "terrain/TINCommands.h"

namespace {

enum : int32_t {
    kLoadNoMemList = 0x1000B,
    kLoadListInit = 0xC0001,
    kLoadNoList = 0xC0004,
};

// The non-zero entries of the list, in list order.
int32_t CollectTINs(const TLandMgr* mgr, TArr<TTIN*>* out) {
    TLinkedListIter it(mgr->fTINList);
    for (void* p = it.First(); it.More(); p = it.Next())
        if (p && !out->Push(static_cast<TTIN*>(p))) return kErrDTMNoMemImage;
    return 0;
}

}  // namespace

int32_t TLandMgr::GetAllTINInfoFromDrawing() {
    FreeAllTINs(this);
    fTINList = new TLinkedList;
    if (!fTINList) return kLoadNoMemList;
    if (!fTINList->ILinkedList()) {
        delete fTINList;
        fTINList = nullptr;
        return kLoadListInit;
    }
    int32_t status = 0;
    ObjectHandle header = KT_GetDrawingHeader(fCBP);
    if (!header) status = kErrDTMNoHeader;
    else if (ObjectHandle data = KT_FindDataObject(fCBP, header, kDTMTag)) status = ReadAllData(data);
    // A failed load keeps no list and no TIN.
    if (status) FreeAllTINs(this);
    return status;
}

int32_t TLandMgr::ReadAllData(ObjectHandle data) {
    if (!fTINList) return kLoadNoList;
    const int32_t size = HandleBlockSize(data);
    if (GetMemoryError() || size < 0) return kErrDTMBlockSize;
    TDTMUnits units;
    int32_t status = DTMGetUnits(fCBP, &units);
    if (status) return status;
    // Nothing below calls the host's memory, so the block stays in place.
    const uint8_t* bytes = static_cast<const uint8_t*>(HandleData(data));
    if (!bytes) return kErrDTMBlockSize;
    TArr<TTIN*> read;
    status = DTMReadBlock(bytes, static_cast<size_t>(size), units, this, &read);
    if (status) return status;  // the reader freed what it made

    const int32_t before = fTINList->Count();
    for (int32_t i = 0; i < read.Count(); ++i) {
        fTINList->ToEnd();
        if (fTINList->InsertAfter(read[i])) continue;
        // Take back what went in, then free every TIN of this read: none
        // is left half-listed, none is lost.
        while (fTINList->Count() > before && fTINList->SetPos(before) == before) fTINList->Remove();
        DTMFreeTINs(&read);
        return kErrDTMAppendTIN;
    }
    return 0;
}

int32_t TLandMgr::AttachDataToDrawing(ObjectHandle data, int32_t* offset) {
    TArr<TTIN*> tins;
    int32_t status = CollectTINs(this, &tins);
    TDTMUnits units;
    if (!status) status = DTMGetUnits(fCBP, &units);
    if (status) return status;
    if (!data) {
        int64_t size = 0;
        status = DTMBlockSize(tins.Data(), tins.Count(), units, &size);
        if (!status) *offset = static_cast<int32_t>(size);
        return status;
    }
    TDTMImage image;
    status = DTMBuildImage(tins.Data(), tins.Count(), units, &image);
    if (status) return status;
    const int32_t blockSize = HandleBlockSize(data);
    uint8_t* bytes = static_cast<uint8_t*>(HandleData(data));
    if (GetMemoryError() || !bytes || blockSize < image.Size()) return kErrDTMTooBig;
    // The host's own first bytes are left as they are.
    std::memcpy(bytes + kDTMHeaderSize, image.Data() + kDTMHeaderSize,
                static_cast<size_t>(image.Size() - kDTMHeaderSize));
    *offset = image.Size();
    return 0;
}

int32_t SaveAllTINs(TLandMgr* mgr) {
    TArr<TTIN*> tins;
    int32_t status = CollectTINs(mgr, &tins);
    if (status) return status;
    return DTMSaveToDrawing(mgr->fCBP, tins.Data(), tins.Count());
}

void FreeAllTINs(TLandMgr* mgr) {
    if (!mgr->fTINList) return;
    TLinkedListIter it(mgr->fTINList);
    for (void* p = it.First(); it.More(); p = it.Next()) TINCmd::DisposeTIN(static_cast<TTIN*>(p));
    mgr->fTINList->Free();
    delete mgr->fTINList;
    mgr->fTINList = nullptr;
}
