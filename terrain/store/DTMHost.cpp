#include "terrain/store/DTMHost.h"

#include "host/KTESDK.h"
#include "host/KTEmul.h"

int32_t DTMGetUnits(CallBackBlock* cbp, TDTMUnits* u) {
    UnitsRecord rec;
    std::memset(&rec, 0, sizeof rec);
    KT_GetUnits(cbp, &rec);
    return DTMUnitsFromRecord(rec, u) ? 0 : kErrDTMBadUnits;
}

int32_t DTMLoadFromDrawing(CallBackBlock* cbp, TArr<TTIN*>* out, TDTMReadReport* report) {
    if (report) *report = TDTMReadReport();
    ObjectHandle header = KT_GetDrawingHeader(cbp);
    if (!header) return kErrDTMNoHeader;
    ObjectHandle obj = KT_FindDataObject(cbp, header, kDTMTag);
    if (!obj) return 0;
    int32_t size = HandleBlockSize(obj);
    if (GetMemoryError()) return kErrDTMBlockSize;
    const uint8_t* data = static_cast<const uint8_t*>(HandleData(obj));
    if (!data) return kErrDTMBlockSize;
    TDTMUnits u;
    int32_t status = DTMGetUnits(cbp, &u);
    if (status) return status;
    // Nothing below calls the host's memory, so the block stays in place.
    return DTMReadBlock(data, static_cast<size_t>(size < 0 ? 0 : size), u, out, report);
}

int32_t DTMSaveToDrawing(CallBackBlock* cbp, TTIN* const* tins, int32_t n) {
    ObjectHandle header = KT_GetDrawingHeader(cbp);
    if (!header) return kErrDTMSaveNoHeader;
    bool any = false;
    for (int32_t i = 0; i < n && !any; ++i) any = tins[i] != nullptr;
    ObjectHandle obj = KT_FindDataObject(cbp, header, kDTMTag);
    if (!any) {
        if (obj) KT_DeleteAuxObject(cbp, obj, header);
        return 0;
    }
    TDTMUnits u;
    int32_t status = DTMGetUnits(cbp, &u);
    if (status) return status;
    // With a block to keep, the whole image first: a failure there leaves
    // the drawing as it was. A new object's block is written straight
    // through, as a failure removes the object again: a large model then
    // costs no second copy.
    TDTMImage image;
    int64_t size = 0;
    status = obj ? DTMBuildImage(tins, n, u, &image) : DTMBlockSize(tins, n, u, &size);
    if (status) return status;
    if (obj) size = image.Size();

    bool made = false;
    if (!obj) {
        obj = KT_NewDataObject(cbp, header, kDTMTag, kDTMHeaderSize);
        if (!obj) return kErrDTMNoObject;
        made = true;
    }
    HandleBlockSize(obj);
    if (GetMemoryError()) status = kErrDTMBlockSize;
    if (!status) {
        char state = HGetState(obj);
        if (GetMemoryError()) status = kErrDTMGetState;
        if (!status) {
            SetHandleSize(obj, static_cast<int32_t>(size));
            bool resized = GetMemoryError() == 0;
            HSetState(obj, state);
            bool restored = GetMemoryError() == 0;
            uint8_t* data = resized ? static_cast<uint8_t*>(HandleData(obj)) : nullptr;
            // Once the block has its new size only the new content is right.
            if (data && !made)
                std::memcpy(data + kDTMHeaderSize, image.Data() + kDTMHeaderSize,
                            static_cast<size_t>(image.Size() - kDTMHeaderSize));
            if (!data) status = kErrDTMResize;
            else if (!restored) status = kErrDTMSetState;
            else if (made) status = DTMWriteBlock(tins, n, u, data, size);
        }
    }
    if (status && made) KT_DeleteAuxObject(cbp, obj, header);
    return status;
}
