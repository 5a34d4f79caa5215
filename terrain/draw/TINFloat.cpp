// 3D loci and symbols set onto the terrain surface.
#include <climits>

#include "host/KTESDK.h"
#include "terrain/draw/TINDrawHost.h"

// Sets each 3D locus and symbol directly in the chosen layer onto the terrain: the current layer,
// or the TIN's 3D layer found by name. A locus takes the terrain elevation at its x, y as its z. A
// symbol moves only vertically, by the terrain elevation at its cube's centre minus the z of the
// cube's second corner; the centre is summed in 64 bits so that two large corners cannot overflow.
// Members where GetElevAtXY fails, or whose rise would not fit a coordinate, stay put, and *moved
// tells whether any moved. Always returns 0, also with no layer or no triangle manager.
int32_t DoFloatLayer(const TTINDrawEnv& env, TTIN* tin, bool useCurrentLayer, bool* moved) {
    *moved = false;
    CallBackBlock* cbp = env.cbp;
    ObjectHandle layer = useCurrentLayer ? KT_GetCurrentLayer(cbp) : FindLayerByName(cbp, tin->fParams.layerName3D);
    TTINVtxTriMgr* mgr = tin->fTINVtxTriMgr;
    if (!layer || !mgr) return 0;
    for (ObjectHandle h = KT_FirstMemberObj(cbp, layer); h; h = KT_NextObject(cbp, h)) {
        int16_t type = KT_GetObjectType(cbp, h);
        if (type == kObjLocus3D) {
            CoordPt3 p;
            KT_GetLocus3DPosition(cbp, h, &p);
            int32_t e;
            if (mgr->GetElevAtXY(TXYPair{p.x, p.y}, &e)) {
                KT_AddBothSwapObject(cbp, h);
                p.z = e;
                KT_SetLocus3DPosition(cbp, h, &p);
                *moved = true;
            }
        } else if (type == kObjSymbol) {
            CoordPt3 first, second;
            KT_GetObjectCube(cbp, h, &first, &second);
            int32_t cx = static_cast<int32_t>((static_cast<int64_t>(first.x) + second.x) / 2);
            int32_t cy = static_cast<int32_t>((static_cast<int64_t>(first.y) + second.y) / 2);
            int32_t e;
            // A rise that does not fit a coordinate is no move.
            int64_t dz = 0;
            bool on = mgr->GetElevAtXY(TXYPair{cx, cy}, &e);
            if (on) dz = static_cast<int64_t>(e) - second.z;
            if (on && dz >= INT32_MIN && dz <= INT32_MAX) {
                KT_AddBothSwapObject(cbp, h);
                KT_MoveObject3D(cbp, h, 0, 0, static_cast<int32_t>(dz));
                *moved = true;
            }
        }
        ShowBusyCursor();
    }
    return 0;
}
