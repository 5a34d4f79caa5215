// The host's callbacks on symbols and walls.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/CoordMath.h"
#include "host/KTWalls.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/Symbols.h"
#include "standin/document/kinds/WallData.h"
#include "standin/document/kinds/Walls.h"

using namespace standin;

namespace {

const double kFixed30 = 1073741824.0;  // 2^30

// Rounds half away from zero into 2^30 fixed point, so 1.0 becomes 1073741824 and 0.5 becomes
// 536870912. Only magnitudes below 2 fit the 32-bit result.
int32_t Fixed30(double v) { return static_cast<int32_t>(std::llround(v * kFixed30)); }

// Returns a writable wall, checked against the wall type; DefinitionOf below only reads its
// object.
Object* WallOf(Host& host, ObjectHandle h, const char* fn) { return kt::Takes(host, h, fn, "a wall", kObjWall); }

const Object* DefinitionOf(Host& host, ObjectHandle h, const char* fn) {
    return kt::Reads(host, h, fn, "a symbol definition", kObjSymbolDef);
}

// A symbol break's record (side, flip, height, spare bytes) into its member.
void ReadBreakRecord(WallBreak& brk, const uint8_t* r) {
    // The side, flip and height bytes sit at the kBreak*At offsets. Bytes 10 and 11 go raw into
    // spare, the same layout KT_ForEachBreak writes.
    brk.side = r[kBreakSideAt];
    brk.flip = r[kBreakFlipAt];
    // The 4-byte copy reads the height in host byte order from a possibly unaligned spot.
    std::memcpy(&brk.height, r + kBreakHeightAt, 4);
    brk.spare[0] = r[10];
    brk.spare[1] = r[11];
}

// Whether a member of that definition standing `offset` along the wall stays
// inside the coordinates, turned any way: its insertion point, and the
// circle about it that holds the definition's box.
bool MemberFits(const Host& host, const Object& wall, ObjectHandle definition, int32_t offset) {
    CoordPt at;
    // An offset that maps to no point in the wall's frame does not fit.
    if (!WallPointAt(WallFrame(wall), offset, at)) return false;
    Extent e;
    // A definition with no extent passes on its insertion point alone, which was already checked.
    if (!DefinitionExtent(host.Doc(), definition, e)) return true;
    // reach is the distance from the insertion point to the box's farthest corner, so every turn
    // stays inside that circle. For example, l=-3, r=1, b=-4, t=2 gives hypot(3,4)=5, and the
    // point must lie 5 inside the range on both axes.
    const double reach = std::hypot(std::max(std::fabs(e.l), std::fabs(e.r)), std::max(std::fabs(e.b), std::fabs(e.t)));
    return FitsCoord(at.x - reach) && FitsCoord(at.x + reach) && FitsCoord(at.y - reach) && FitsCoord(at.y + reach);
}

}  // namespace

extern "C" {

ObjectHandle KT_GetActiveSymbolDef(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    const Object* d = kt::ReadDoc(host).Obj(kt::ReadDoc(host).symbols.active);
    // A stale active handle, or one that is no longer a symbol definition, gives 0.
    return d && d->type == kObjSymbolDef ? d->handle : 0;
}

// The two trailing int32 arguments are ignored.
ObjectHandle KT_PlaceSymbol(CallBackBlock* cbp, ObjectHandle definition, const CoordPt* at, int32_t, int32_t) {
    KT_HOST(cbp, 0);
    // Only read: a placement changes the new instance, never its definition.
    if (!DefinitionOf(host, definition, __func__)) return 0;
    if (!at) {
        host.Fault("KT_PlaceSymbol: no point to place it at");
        return 0;
    }
    // Refused like a failed creation: the instance would be drawn inside itself.
    if (standin::PlacingClosesSymbolCycle(host.Doc(), definition, host.Doc().CurrentLayer())) return 0;
    // So is one whose box would leave the coordinates: the drawing could not be read again.
    SymbolData placed;
    // This record exists only for the fit test; it holds the same definition and point that the
    // new instance receives.
    placed.definition = definition;
    placed.at = CoordPt3(at->x, at->y, 0);
    if (!standin::PlacementFits(host.Doc(), placed)) return 0;
    // A placement is a creation: the test switch can fail it too.
    ObjectHandle h = host.Doc().NextCreationFails() ? 0 : host.Doc().CreateInCurrentLayer(kObjSymbol);
    if (!h) return 0;
    Object& s = *host.Doc().Obj(h);
    s.Edit<SymbolData>().definition = definition;
    s.Edit<SymbolData>().at = CoordPt3(at->x, at->y, 0);
    // Settle runs only after definition and point are set, so the instance is placed from its
    // final fields.
    Settle(host.Doc(), h);
    return h;
}

ObjectHandle KT_GetDefinition(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, 0);
    KT_READ(o, h, 0);
    // A symbol's definition, a record's format, the layer a layer link shows.
    const standin::Kind& k = standin::KindOf(*o);
    // Kinds without kNamesDefinition have no definition to give back.
    if (!k.Has(standin::kNamesDefinition)) return 0;
    const Object* d = kt::ReadDoc(host).Obj(o->Data<SymbolData>().definition);
    // A dangling handle gives 0, and so does a wrong type when the kind names one; kObjNone
    // accepts any type.
    if (!d || (k.definitionType != kObjNone && d->type != k.definitionType)) return 0;
    return o->Data<SymbolData>().definition;
}

void KT_GetEntityMatrix(CallBackBlock* cbp, ObjectHandle h, TransformMatrix* m) {
    KT_HOST(cbp, );
    if (!m) {
        host.Fault("KT_GetEntityMatrix: no matrix to fill");
        return;
    }
    *m = TransformMatrix{{{Fixed30(1), 0, 0}, {0, Fixed30(1), 0}, {0, 0, Fixed30(1)}}, CoordPt3(0, 0, 0)};
    // The identity is written before the handle is checked, so a bad or non-symbol handle still
    // leaves the identity in m.
    KT_READ(o, h, );
    if (o->type != kObjSymbol) return;
    Placement p(*o);
    // The mirror negates only the second row. For example, p.cs 0 and p.sn 1 mirrored give rows
    // (0,1) and (1,0), whose determinant is -1.
    double flip = o->Data<SymbolData>().mirror ? -1 : 1;
    m->mat[0][0] = Fixed30(p.cs);
    m->mat[0][1] = Fixed30(p.sn);
    m->mat[1][0] = Fixed30(-p.sn * flip);
    m->mat[1][1] = Fixed30(p.cs * flip);
    m->origin = o->Data<SymbolData>().at;
}

// The records are built before the first call, so a callback that changes
// the wall changes nothing of this walk.
void KT_ForEachBreak(CallBackBlock* cbp, ObjectHandle wall, ForEachBreakProc proc, void* env) {
    KT_HOST(cbp, );
    if (!proc) {
        host.Fault("KT_ForEachBreak without a callback");
        return;
    }
    const Object* w = kt::Reads(host, wall, __func__, "a wall", kObjWall);
    if (!w) return;
    struct Entry {
        int32_t offset, kind;
        uint8_t record[kBreakRecordSize];
    };
    std::vector<Entry> walk;
    int32_t start[2], end[2];
    // Caps that fall outside the coordinates fault before any callback runs, so proc sees nothing.
    if (!WallCaps(*w, start, end)) {
        host.Fault("KT_ForEachBreak: a face ends beyond the coordinates from the wall's end");
        return;
    }
    // A cap record holds the two int32 face ends in bytes 0-3 and 4-7; the rest stays zero.
    auto cap = [&](int32_t offset, const int32_t c[2]) {
        Entry e{offset, kCapBreak, {}};
        std::memcpy(e.record, &c[0], 4);
        std::memcpy(e.record + 4, &c[1], 4);
        walk.push_back(e);
    };
    // The walk order is start cap, then breaks in WallBreaks order, then end cap. The start cap
    // therefore has index 0 and the first symbol break index 1, matching BreakMemberAt.
    cap(kStartCapOffset, start);
    for (ObjectHandle h : WallBreaks(host.Doc(), *w)) {
        const Object& m = *host.Doc().Obj(h);
        Entry e{m.Data<WallBreak>().offset, kSymbolBreak, {}};
        // A symbol break's record starts with the member's own handle, followed by the fields at
        // the offsets ReadBreakRecord reads back.
        std::memcpy(e.record, &h, 4);
        e.record[kBreakSideAt] = m.Data<WallBreak>().side;
        e.record[kBreakFlipAt] = m.Data<WallBreak>().flip;
        std::memcpy(e.record + kBreakHeightAt, &m.Data<WallBreak>().height, 4);
        e.record[10] = m.Data<WallBreak>().spare[0];
        e.record[11] = m.Data<WallBreak>().spare[1];
        walk.push_back(e);
    }
    cap(kEndCapOffset, end);
    for (size_t i = 0; i < walk.size(); ++i) {
        Entry e = walk[i];  // the callback may write into its record
        // A nonzero return from proc ends the walk early.
        if (proc(0, static_cast<int16_t>(i), e.offset, e.kind, e.record, cbp, env)) return;
    }
}

Boolean KT_AddBreak(CallBackBlock* cbp, ObjectHandle wall, int32_t offset, int32_t kind, const void* record) {
    KT_HOST(cbp, 0);
    Object* w = WallOf(host, wall, __func__);
    // Only symbol breaks can be added; the record's first 4 bytes name the symbol to copy.
    if (!w || kind != kSymbolBreak || !record) return 0;
    const uint8_t* r = static_cast<const uint8_t*>(record);
    ObjectHandle symbol;
    std::memcpy(&symbol, r, 4);
    const Object* s = kt::Live(host, symbol, __func__);
    // The symbol cycle check refuses a break whose symbol would end up containing the wall.
    if (!s || s->type != kObjSymbol || standin::ClosesSymbolCycle(host.Doc(), symbol, wall)) return 0;
    if (!MemberFits(host, *w, s->Data<SymbolData>().definition, offset)) return 0;
    // The symbol's tree is cloned, so the named symbol stays where it is; a failed clone changes
    // nothing.
    ObjectHandle copy = host.Doc().CloneTree(symbol);
    if (!copy) return 0;
    // The copy joins the wall before its break fields are set, so PlaceMembers finds it as a
    // member.
    host.Doc().Append(copy, wall);
    Object& m = *host.Doc().Obj(copy);
    m.selected = false;
    m.Edit<WallBreak>().on = true;
    m.Edit<WallBreak>().offset = offset;
    // The offset comes from the argument, not the record; the record supplies only side, flip,
    // height and spare.
    ReadBreakRecord(m.Edit<WallBreak>(), r);
    // Only the new member moves: settling the whole wall on every break
    // made a long run of breaks quadratic.
    PlaceMembers(host.Doc(), *w, copy);
    Settle(host.Doc(), copy);
    return 1;
}

}  // extern "C"

// ---------------------------------------------------------------- wall classes

TVLWall::TVLWall(CallBackBlock* cbp, ObjectHandle wall) : fCBP(cbp), fWall(0), fStart(0, 0), fEnd(0, 0) {
    Host* host = kt::Enter(cbp);
    const Object* w = host ? kt::Live(*host, wall, "TVLWall") : nullptr;
    // An invalid handle, a non-wall or fewer than two vertices leaves fWall 0 and both ends at the
    // origin.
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
    // Turns the unit vector a quarter turn counterclockwise, for example (1,0) into (0,1).
    return XCoordPt(-u.y, u.x);
}

// Beyond the coordinates the projection stops at the range's end.
int32_t TVLWall::ScalarProjection(XCoordPt v) const {
    const double d = DotProduct(v, UnitVector());
    int32_t r = 0;
    // A finite value beyond the range saturates by sign to kCoordMax or kCoordMin, while NaN stays
    // 0.
    if (!RoundCoord(d, &r) && d == d) r = d > 0 ? static_cast<int32_t>(kCoordMax) : static_cast<int32_t>(kCoordMin);
    return r;
}

void Wall::Setup(CallBackBlock* cbp, ObjectHandle wall) {
    Host* host = kt::Enter(cbp);
    const Object* w = host ? kt::Live(*host, wall, "Wall::Setup") : nullptr;
    // On refusal fSetUp is left as it was, so SetWallPt works only after a successful setup.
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
    // line must lie from kWallCentre to kWallFace2, and end must be kJoinStart or kJoinEnd.
    if (line < kWallCentre || line > kWallFace2 || (end != kJoinStart && end != kJoinEnd)) {
        host->Fault("Wall::SetWallPt: no such line or end");
        return;
    }
    if (!kt::Live(*host, fWall, "Wall::SetWallPt")) return;
    CoordPt at;
    if (!RoundCoordPt(p, &at)) {
        host->Fault("Wall::SetWallPt: the point lies beyond the coordinates");
        return;
    }
    // The join end maps to vertex 0 or 1 of the chosen line.
    SetWallPoint(host->Doc(), fWall, line, end == kJoinStart ? 0 : 1, at);
    fChanged = 1;
    // Running Setup again refreshes fLines from the edited wall, since moving one line can move
    // the faces.
    Setup(fCBP, fWall);
}

// ---------------------------------------------------------------- editing placements

namespace {

// The symbol breaks of a wall in walk order: index 1 is the first.
ObjectHandle BreakMemberAt(Host& host, const Object& wall, int16_t index) {
    std::vector<ObjectHandle> breaks = WallBreaks(host.Doc(), wall);
    // Index 0 is KT_ForEachBreak's start cap. That, a negative index, or one past the last break
    // gives 0.
    if (index < 1 || static_cast<size_t>(index) > breaks.size()) return 0;
    return breaks[static_cast<size_t>(index) - 1];
}

}  // namespace

extern "C" {

int16_t KT_GetSymbolDefinitionType(CallBackBlock* cbp, ObjectHandle definition) {
    KT_HOST(cbp, 0);
    const Object* d = kt::ReadDoc(host).Obj(definition);
    // Anything that is not a symbol definition reports kind 0.
    return d && d->type == kObjSymbolDef ? d->Data<SymbolDefData>().defKind : 0;
}

void KT_GetSymbolDefinitionIcon(CallBackBlock* cbp, ObjectHandle definition, void* icon) {
    KT_HOST(cbp, );
    if (!icon) {
        host.Fault("KT_GetSymbolDefinitionIcon: no icon to fill");
        return;
    }
    // Zeroing first means a missing definition, or an icon of another size, yields all zeros. The
    // buffer must hold kSymbolIconBytes.
    std::memset(icon, 0, kSymbolIconBytes);
    const Object* d = DefinitionOf(host, definition, __func__);
    if (d && d->Data<SymbolDefData>().icon.size() == kSymbolIconBytes) std::memcpy(icon, d->Data<SymbolDefData>().icon.data(), kSymbolIconBytes);
}

ObjectHandle KT_GetSymbolLibraryHeader(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.Doc().Header();
}

void KT_SetDefinition(CallBackBlock* cbp, ObjectHandle symbol, ObjectHandle definition) {
    KT_HOST(cbp, );
    Object* s = kt::Takes(host, symbol, __func__, "a symbol", kObjSymbol);
    if (!s) return;
    if (!DefinitionOf(host, definition, __func__)) return;
    if (PlacingClosesSymbolCycle(host.Doc(), definition, symbol)) {
        host.Fault("KT_SetDefinition: the symbol definition would hold itself");
        return;
    }
    s->Edit<SymbolData>().definition = definition;
    // A wall member settles through its wall, while a free-standing symbol settles by itself.
    Settle(host.Doc(), s->Data<WallBreak>().on ? s->parent : symbol);
}

void KT_SetEntityMatrix(CallBackBlock* cbp, ObjectHandle symbol, const TransformMatrix* m) {
    KT_HOST(cbp, );
    if (!m) {
        host.Fault("KT_SetEntityMatrix: no matrix");
        return;
    }
    auto freeStanding = [](const Object& o) { return o.type == kObjSymbol && !o.Data<WallBreak>().on; };
    // Wall members are refused, since the wall's break offset places them.
    Object* s = kt::Takes(host, symbol, __func__, "a free-standing symbol", freeStanding);
    if (!s) return;
    // Row 0 alone gives the angle; row 1 matters only for the mirror sign below.
    const double c = m->mat[0][0] / kFixed30, sn = m->mat[0][1] / kFixed30;
    const double c1 = m->mat[1][0] / kFixed30, s1 = m->mat[1][1] / kFixed30;
    // The negated test also rejects NaN entries.
    if (!(c * c + sn * sn > 0)) {
        host.Fault("KT_SetEntityMatrix: the matrix's first row is 0");
        return;
    }
    // The words hold the angle to about 5e-8 degrees: kept to a millionth,
    // a typed 30 stays 30.
    s->Edit<SymbolData>().angle = NormalDegrees(std::round(std::atan2(sn, c) * 180 / kPi * 1e6) / 1e6);
    // A negative determinant of the top 2x2 means mirrored. For example, rows (0,1) and (1,0) give
    // 0*0-1*1=-1.
    s->Edit<SymbolData>().mirror = c * s1 - sn * c1 < 0;
    s->Edit<SymbolData>().at = m->origin;
    Settle(host.Doc(), symbol);
}

Boolean KT_SetBreak(CallBackBlock* cbp, ObjectHandle wall, int16_t index, int32_t offset, int32_t kind,
                    const void* record) {
    KT_HOST(cbp, 0);
    Object* w = WallOf(host, wall, __func__);
    if (!w) return 0;
    if (!record) {
        host.Fault("KT_SetBreak: no break record");
        return 0;
    }
    // Caps cannot be set; only symbol breaks, chosen by BreakMemberAt's index.
    if (kind != kSymbolBreak) return 0;
    ObjectHandle h = BreakMemberAt(host, *w, index);
    if (!h) return 0;
    // The fit is checked before any field changes, so a refused move leaves the member untouched.
    if (!MemberFits(host, *w, host.Doc().Obj(h)->Data<SymbolData>().definition, offset)) return 0;
    const uint8_t* r = static_cast<const uint8_t*>(record);
    Object& m = *host.Doc().Obj(h);
    m.Edit<WallBreak>().offset = offset;
    ReadBreakRecord(m.Edit<WallBreak>(), r);
    // The whole wall is settled here, unlike KT_AddBreak, which places only the new member.
    Settle(host.Doc(), wall);
    return 1;
}

int32_t KT_GetWallWidth(CallBackBlock* cbp, ObjectHandle wall) {
    KT_HOST(cbp, 0);
    KT_READ(w, wall, 0);
    return w->type == kObjWall ? w->Data<WallData>().width : 0;
}

void SetMultiAxisSpinMatrix(TransformMatrix* m, int16_t, double xDegrees, double yDegrees, double zDegrees, int16_t,
                            int16_t, const CoordPt3* centre, Boolean) {
    if (!m) return;
    Host* host = Host::Current();
    // Turns about x or y fault but are then dropped, and the matrix is still built from z.
    if ((xDegrees != 0 || yDegrees != 0) && host) host->Fault("SetMultiAxisSpinMatrix: only turns about z are kept");
    const double a = zDegrees * kPi / 180;
    // Quarter turns exact, as the host's placements keep them.
    double q = zDegrees / 90, cs = std::cos(a), sn = std::sin(a);
    // Within 1e-9 of a whole quarter turn, the table gives exact values. For example, -90 gives
    // q=-1 and t=((-1%4)+4)%4=3, so cos is 0 and sin is -1.
    if (std::fabs(q - std::round(q)) < 1e-9) {
        static const int kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        const int t = static_cast<int>(((std::llround(q) % 4) + 4) % 4);
        cs = kCos[t];
        sn = kSin[t];
    }
    *m = TransformMatrix{{{Fixed30(cs), Fixed30(sn), 0}, {Fixed30(-sn), Fixed30(cs), 0}, {0, 0, Fixed30(1)}},
                         centre ? *centre : CoordPt3(0, 0, 0)};
}

}  // extern "C"
