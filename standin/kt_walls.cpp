// The host's callbacks on symbols and walls.
#include <cmath>

#include "host/KTWalls.h"
#include "standin/kinds/Symbols.h"
#include "standin/kt_internal.h"

using namespace standin;

namespace {

const double kFixed30 = 1073741824.0;  // 2^30

int32_t Fixed30(double v) { return static_cast<int32_t>(std::llround(v * kFixed30)); }

}  // namespace

extern "C" {

ObjectHandle KT_GetActiveSymbolDef(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    const Object* d = host.Obj(host.activeSymbol);
    return d && d->type == kObjSymbolDef ? d->handle : 0;
}

ObjectHandle KT_PlaceSymbol(CallBackBlock* cbp, ObjectHandle definition, const CoordPt* at, int32_t, int32_t) {
    KT_HOST(cbp, 0);
    KT_OBJ(d, definition, 0);
    if (d->type != kObjSymbolDef) {
        host.Fault("KT_PlaceSymbol: not a symbol definition");
        return 0;
    }
    if (!at) {
        host.Fault("KT_PlaceSymbol: no point to place it at");
        return 0;
    }
    ObjectHandle h = host.CreateInCurrentLayer(kObjSymbol);
    if (!h) return 0;
    Object& s = *host.Obj(h);
    s.definition = definition;
    s.at = CoordPt3(at->x, at->y, 0);
    Settle(host, h);
    return h;
}

ObjectHandle KT_GetDefinition(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, 0);
    KT_OBJ(o, h, 0);
    return o->type == kObjSymbol && host.Obj(o->definition) ? o->definition : 0;
}

void KT_GetEntityMatrix(CallBackBlock* cbp, ObjectHandle h, TransformMatrix* m) {
    KT_HOST(cbp, );
    if (!m) {
        host.Fault("KT_GetEntityMatrix: no matrix to fill");
        return;
    }
    *m = TransformMatrix{{{Fixed30(1), 0, 0}, {0, Fixed30(1), 0}, {0, 0, Fixed30(1)}}, CoordPt3(0, 0, 0)};
    KT_OBJ(o, h, );
    if (o->type != kObjSymbol) return;
    Placement p(*o);
    double flip = o->mirror ? -1 : 1;
    m->mat[0][0] = Fixed30(p.cs);
    m->mat[0][1] = Fixed30(p.sn);
    m->mat[1][0] = Fixed30(-p.sn * flip);
    m->mat[1][1] = Fixed30(p.cs * flip);
    m->origin = o->at;
}

}  // extern "C"
