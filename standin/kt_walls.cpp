// The host's callbacks on symbols and walls.
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/Geometry.h"
#include "host/KTWalls.h"
#include "standin/kinds/Symbols.h"
#include "standin/kinds/Walls.h"
#include "standin/kt_internal.h"

using namespace standin;

namespace {

const double kFixed30 = 1073741824.0;  // 2^30

int32_t Fixed30(double v) { return static_cast<int32_t>(std::llround(v * kFixed30)); }

// The wall behind a handle; a handle that names something else is a fault.
Object* WallOf(Host& host, ObjectHandle h, const char* fn) {
    Object* w = kt::Live(host, h, fn);
    if (w && w->type != kObjWall) {
        host.Fault(std::string(fn) + ": not a wall");
        return nullptr;
    }
    return w;
}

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
    // A placement is a creation: the test switch can fail it too.
    ObjectHandle h = host.NextCreationFails() ? 0 : host.CreateInCurrentLayer(kObjSymbol);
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

// The records are built before the first call, so a callback that changes
// the wall changes nothing of this walk.
void KT_ForEachBreak(CallBackBlock* cbp, ObjectHandle wall, ForEachBreakProc proc, void* env) {
    KT_HOST(cbp, );
    if (!proc) {
        host.Fault("KT_ForEachBreak without a callback");
        return;
    }
    Object* w = WallOf(host, wall, __func__);
    if (!w) return;
    struct Entry {
        int32_t offset, kind;
        uint8_t record[kBreakRecordSize];
    };
    std::vector<Entry> walk;
    int32_t start[2], end[2];
    WallCaps(*w, start, end);
    auto cap = [&](int32_t offset, const int32_t c[2]) {
        Entry e{offset, kCapBreak, {}};
        std::memcpy(e.record, &c[0], 4);
        std::memcpy(e.record + 4, &c[1], 4);
        walk.push_back(e);
    };
    cap(kStartCapOffset, start);
    for (ObjectHandle h : WallBreaks(host, *w)) {
        const Object& m = *host.Obj(h);
        Entry e{m.brk.offset, kSymbolBreak, {}};
        std::memcpy(e.record, &h, 4);
        e.record[kBreakSideAt] = m.brk.side;
        e.record[kBreakFlipAt] = m.brk.flip;
        std::memcpy(e.record + kBreakHeightAt, &m.brk.height, 4);
        e.record[10] = m.brk.spare[0];
        e.record[11] = m.brk.spare[1];
        walk.push_back(e);
    }
    cap(kEndCapOffset, end);
    for (size_t i = 0; i < walk.size(); ++i) {
        Entry e = walk[i];  // the callback may write into its record
        if (proc(0, static_cast<int16_t>(i), e.offset, e.kind, e.record, cbp, env)) return;
    }
}

Boolean KT_AddBreak(CallBackBlock* cbp, ObjectHandle wall, int32_t offset, int32_t kind, const void* record) {
    KT_HOST(cbp, 0);
    Object* w = WallOf(host, wall, __func__);
    if (!w || kind != kSymbolBreak || !record) return 0;
    const uint8_t* r = static_cast<const uint8_t*>(record);
    ObjectHandle symbol;
    std::memcpy(&symbol, r, 4);
    const Object* s = kt::Live(host, symbol, __func__);
    if (!s || s->type != kObjSymbol) return 0;
    ObjectHandle copy = host.CloneTree(symbol);
    if (!copy) return 0;
    host.Append(copy, wall);
    Object& m = *host.Obj(copy);
    m.selected = false;
    m.brk.on = true;
    m.brk.offset = offset;
    m.brk.side = r[kBreakSideAt];
    m.brk.flip = r[kBreakFlipAt];
    std::memcpy(&m.brk.height, r + kBreakHeightAt, 4);
    m.brk.spare[0] = r[10];
    m.brk.spare[1] = r[11];
    Settle(host, wall);
    return 1;
}

}  // extern "C"

// ---------------------------------------------------------------- wall classes

TVLWall::TVLWall(CallBackBlock* cbp, ObjectHandle wall) : fCBP(cbp), fWall(0), fStart(0, 0), fEnd(0, 0) {
    Host* host = kt::Enter(cbp);
    const Object* w = host ? kt::Live(*host, wall, "TVLWall") : nullptr;
    if (!w || w->type != kObjWall || w->verts.size() < 2) return;
    fWall = wall;
    fStart = w->verts[0].p;
    fEnd = w->verts[1].p;
}

XCoordPt TVLWall::Start() const { return fStart; }
XCoordPt TVLWall::End() const { return fEnd; }
XCoordPt TVLWall::Vector() const { return fEnd - fStart; }
double TVLWall::Length() const { return Vector().Length(); }
XCoordPt TVLWall::UnitVector() const { return Vector().Normal(); }

XCoordPt TVLWall::UnitPerpVector() const {
    XCoordPt u = UnitVector();
    return XCoordPt(-u.y, u.x);
}

int32_t TVLWall::ScalarProjection(XCoordPt v) const { return Round(DotProduct(v, UnitVector())); }

void Wall::Setup(CallBackBlock* cbp, ObjectHandle wall) {
    Host* host = kt::Enter(cbp);
    const Object* w = host ? kt::Live(*host, wall, "Wall::Setup") : nullptr;
    if (!w || w->type != kObjWall || w->verts.size() < 2) return;
    fCBP = cbp;
    fWall = wall;
    CoordPt faces[2][2];
    WallFaces(*w, faces);
    fLines[kWallCentre] = TXLine(w->verts[0].p, w->verts[1].p);
    fLines[kWallFace1] = TXLine(faces[0][0], faces[0][1]);
    fLines[kWallFace2] = TXLine(faces[1][0], faces[1][1]);
    fSetUp = 1;
}

void Wall::SetWallPt(int16_t line, int16_t end, const XCoordPt& p) {
    Host* host = kt::Enter(fCBP);
    if (!host || !fSetUp) return;
    if (line < kWallCentre || line > kWallFace2 || (end != kJoinStart && end != kJoinEnd)) {
        host->Fault("Wall::SetWallPt: no such line or end");
        return;
    }
    if (!kt::Live(*host, fWall, "Wall::SetWallPt")) return;
    SetWallPoint(*host, fWall, line, end == kJoinStart ? 0 : 1, p);
    fChanged = 1;
    Setup(fCBP, fWall);
}
