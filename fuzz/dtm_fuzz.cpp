// Fuzz target of the terrain data object's reader: the input is the block
// after the host's 22 bytes of a DTM0 object in a stand-in drawing. Whatever
// loads must be usable (elevation range, elevation at points), must save,
// and must load again to the very same bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "standin/callbacks/Host.h"
#include "terrain/store/DTMHost.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

std::vector<uint8_t> Block(CallBackBlock* cbp) {
    ObjectHandle o = KT_FindDataObject(cbp, KT_GetDrawingHeader(cbp), kDTMTag);
    if (!o) return {};
    const uint8_t* p = static_cast<const uint8_t*>(HandleData(o));
    return std::vector<uint8_t>(p, p + HandleBlockSize(o));
}

// Asks the terrain what a command would ask of it.
void Use(TTIN* tin) {
    int32_t range[2];
    tin->GetElevRange(range);
    TTINVtxListByZ* vl = tin->fTINVtxListByZ;
    TTINTriangleList* tl = tin->fTINTriangleList;
    if (!vl || !tl || !tin->fTINVtxTriMgr) return;
    int32_t z;
    for (int32_t i = 0; i < vl->Count() && i < 8; ++i) {
        const TTINVtx* v = vl->At(i);
        tin->fTINVtxTriMgr->GetElevAtXY(TXYPair{v->x, v->y}, &z);
    }
    for (int32_t j = 0; j < tl->Count() && j < 8; ++j) {
        const TTINTriangle* t = tl->At(j);
        int64_t x = 0, y = 0;
        for (int k = 0; k < 3; ++k) {
            x += t->fVtxs[k]->x;
            y += t->fVtxs[k]->y;
        }
        tin->fTINVtxTriMgr->GetElevAtXY(TXYPair{static_cast<int32_t>(x / 3), static_cast<int32_t>(y / 3)}, &z);
        tin->GetElevAtXY(TXYPair{static_cast<int32_t>(x / 3) + 1, static_cast<int32_t>(y / 3)}, &z);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (64u << 20)) return 0;
    static standin::Host* host = new standin::Host;
    CallBackBlock* cbp = host->PlugIns().EnterCall(nullptr);
    ObjectHandle header = KT_GetDrawingHeader(cbp);
    ObjectHandle obj = KT_NewDataObject(cbp, header, kDTMTag, static_cast<int32_t>(kDTMHeaderSize + size));
    Check(obj != 0);
    if (size) std::memcpy(static_cast<uint8_t*>(HandleData(obj)) + kDTMHeaderSize, data, size);

    TArr<TTIN*> tins;
    TDTMReadReport rep;
    int32_t status = DTMLoadFromDrawing(cbp, &tins, &rep);
    Check(status != 0 || tins.Count() == rep.tins);
    Check(status == 0 || tins.Count() == 0);
    if (status == 0) {
        for (int32_t i = 0; i < tins.Count(); ++i) Use(tins[i]);
        // What was read saves, and reads back to the same bytes.
        Check(DTMSaveToDrawing(cbp, tins.Data(), tins.Count()) == 0);
        std::vector<uint8_t> first = Block(cbp);
        TArr<TTIN*> again;
        TDTMReadReport rep2;
        Check(DTMLoadFromDrawing(cbp, &again, &rep2) == 0);
        Check(again.Count() == tins.Count() && rep2.geometryDropped == 0 && rep2.baseLinksCut == 0 &&
              rep2.paramsRepaired == 0);
        Check(DTMSaveToDrawing(cbp, again.Data(), again.Count()) == 0);
        Check(Block(cbp) == first);
        DTMFreeTINs(&again);
    }
    DTMFreeTINs(&tins);
    obj = KT_FindDataObject(cbp, header, kDTMTag);
    if (obj) KT_DeleteAuxObject(cbp, obj, header);
    Check(host->Transcript().faults == 0);
    host->PlugIns().LeaveCall();
    return 0;
}
