// The host's offset members on polygons, polylines, rectangles, rounded
// rectangles and arcs, and the attribute copy their results take.
#include <algorithm>
#include <cmath>

#include "host/HostClasses.h"
#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/Kind.h"
#include "standin/geometry/OffsetGeometry.h"

using standin::Object;
using standin::Vertex;
namespace offset = standin::offset;

namespace {

// A new object of the type in the current layer, selected; 0 when the
// test switch fails this creation.
Object* Create(standin::Host& host, int16_t type, ObjectHandle& h) {
    // The test switch is checked before anything is made, so a failed creation leaves the document
    // untouched and h at 0; callers test the returned pointer.
    h = host.Doc().NextCreationFails() ? 0 : host.Doc().CreateInCurrentLayer(type);
    return h ? host.Doc().Obj(h) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- polygons and polylines

void TVLPolygon::RemoveDuplicateVertices() {
    KT_HOST(fCBP, );
    KT_OBJ(o, fHandle, );
    if (!standin::kt::Is(host, *o, "TVLPolygon::RemoveDuplicateVertices", "a polygon or polyline", standin::kPolyshape)) return;
    auto& v = o->verts;
    // std::unique drops only consecutive vertices with equal points and keeps the first of each
    // run, so that vertex's type and radius survive: points A,A,B,A become A,B,A.
    v.erase(std::unique(v.begin(), v.end(), [](const Vertex& a, const Vertex& b) { return a.p == b.p; }), v.end());
    // A closed shape whose last point repeats its first would have a zero-length closing side. For
    // example, closed A,B,C,A becomes A,B,C.
    if (o->closed && v.size() > 1 && v.front().p == v.back().p) v.pop_back();
}

// Measured to the outline as drawn, curves followed.
double TVLPolygon::Offset(const CoordPt& pt) {
    KT_HOST(fCBP, 0);
    KT_OBJ(o, fHandle, 0);
    if (!standin::kt::Is(host, *o, "TVLPolygon::Offset", "a polygon or polyline", standin::kPolyshape)) return 0;
    // Plain corners are measured where they lie: the measure passes over
    // repeats as the corner list would drop them.
    if (standin::HasPlainCorners(*o)) return offset::SignedDistance(o->verts.data(), o->verts.size(), o->closed, pt);
    std::vector<Vertex> outline;
    bool closed = false;
    // PolygonVertices expands curve vertices into the outline as drawn and may set closed. If it
    // fails, the distance is 0.
    if (!standin::kt::PolygonVertices(*o, outline, closed)) return 0;
    return offset::SignedDistance(outline, closed, pt);
}

// A closed shape's offset is its offset region: one object of its type
// (with the region's holes attached), or, when the region comes apart, a
// group of such objects, one a part.
ObjectHandle TVLPolygon::OffsetPoly(double d) {
    KT_HOST(fCBP, 0);
    KT_OBJ(o, fHandle, 0);
    if (!standin::kt::Is(host, *o, "TVLPolygon::OffsetPoly", "a polygon or polyline", standin::kPolyshape)) return 0;
    // The type and the closed flag are copied out now because o is not used after Create.
    const int16_t type = o->type;
    const bool closed = o->closed;
    std::vector<Vertex> verts;
    std::vector<offset::OffsetPart> parts;
    // A closed shape goes through OffsetRegion, which may split into several parts with holes. An
    // open one goes through OffsetVertices as a single line. Either failure returns 0 before any
    // object is made.
    if (closed ? !offset::OffsetRegion(o->verts.data(), o->verts.size(), d, parts)
               : !offset::OffsetVertices(o->verts.data(), o->verts.size(), false, d, verts))
        return 0;
    // The open result is wrapped as one part without holes, so both cases share the code below.
    if (!closed) parts.push_back(offset::OffsetPart{std::move(verts), {}});
    ObjectHandle h;
    // One part is made as an object of the original type. Several parts are made as a group.
    Object* made = Create(host, parts.size() == 1 ? type : static_cast<int16_t>(kObjGroup), h);  // o may move now
    if (!made) return 0;
    // Obj(into) is looked up again after each NewObject because the object table may grow. Each
    // hole becomes a closed object of the original type, attached as an auxiliary of the part it
    // belongs to.
    auto fill = [&](ObjectHandle into, offset::OffsetPart& part) {
        host.Doc().Obj(into)->verts = std::move(part.outline);
        host.Doc().Obj(into)->closed = closed;
        for (std::vector<Vertex>& ring : part.holes) {
            const ObjectHandle hole = host.Doc().NewObject(type);
            host.Doc().Obj(hole)->verts = std::move(ring);
            host.Doc().Obj(hole)->closed = true;
            host.Doc().AttachAux(hole, into);
        }
    };
    if (parts.size() == 1) {
        fill(h, parts[0]);
        return h;
    }
    // Each part becomes a new object of the original type, appended as a member of the group.
    // Holes attach to that member, not to the group.
    for (offset::OffsetPart& part : parts) {
        const ObjectHandle member = host.Doc().NewObject(type);
        fill(member, part);
        host.Doc().Append(member, h);
    }
    return h;
}

void TVLPolygon::DrawCoordPoly() {
    KT_HOST(fCBP, );
    KT_OBJ(o, fHandle, );
    if (!standin::kt::Is(host, *o, "TVLPolygon::DrawCoordPoly", "a polygon or polyline", standin::kPolyshape)) return;
    const std::vector<Vertex> v = o->verts.ToStd();
    const size_t n = v.size();
    // Fewer than two vertices draw nothing. A closed shape gets n lines, the last running from
    // v[n-1] back to v[0] through the modulo; an open one gets n-1.
    const size_t lines = n < 2 ? 0 : o->closed ? n : n - 1;
    // Each side is drawn as a straight line between stored points; vertex types and radii are not
    // used.
    for (size_t i = 0; i < lines; ++i) KT_DrawCoordLine(fCBP, &v[i].p, &v[(i + 1) % n].p);
}

// ---------------------------------------------------------------- rectangles

double TVLRect::Offset(const CoordPt& pt) const { return offset::SignedDistance(fBounds, pt); }

ObjectHandle TVLRect::OffsetRec(CallBackBlock* cbp, double d) const {
    CoordRect r;
    // If OffsetRect fails, no rectangle is created and 0 is returned.
    return offset::OffsetRect(fBounds, d, r) ? KT_CreateRectangle(cbp, &r) : 0;
}

double TVLRRect::Offset(const CoordPt& pt) const { return offset::SignedDistance(fBounds, pt); }

ObjectHandle TVLRRect::OffsetRRect(CallBackBlock* cbp, double d) const {
    CoordRect r;
    int32_t xd, yd;
    // Each diameter grows by 2d and is clamped at 0. For example, xDiam 10 with d = -8 gives
    // max(0, -6) = 0.
    if (!offset::OffsetRect(fBounds, d, r) || !RoundCoord(std::max(0.0, fXDiam + 2 * d), &xd) ||
        !RoundCoord(std::max(0.0, fYDiam + 2 * d), &yd))
        return 0;
    return KT_CreateRoundRect(cbp, &r, xd, yd);
}

void TVLRRect::DrawCoordRRect(CallBackBlock* cbp) const {
    // The bounds are ordered first because fBounds may have left/right or top/bottom swapped.
    const int32_t l = std::min(fBounds.left, fBounds.right), r = std::max(fBounds.left, fBounds.right);
    const int32_t b = std::min(fBounds.bottom, fBounds.top), t = std::max(fBounds.bottom, fBounds.top);
    // Corners as wide as the rectangle at most, as it is drawn.
    const int32_t dx = std::min(std::abs(fXDiam), r - l), dy = std::min(std::abs(fYDiam), t - b);
    // With a zero corner size there is nothing to round, so a plain rectangle is drawn.
    if (dx == 0 || dy == 0) {
        const CoordRect box(l, t, r, b);
        KT_DrawCoordRect(cbp, &box);
        return;
    }
    // Each straight side stops half a corner short of each end. For example, l=0, r=100, dx=20
    // draws the top side from x=10 to x=90.
    const int32_t hx = dx / 2, hy = dy / 2;
    const CoordPt sides[4][2] = {{CoordPt(l + hx, t), CoordPt(r - hx, t)},
                                 {CoordPt(r, t - hy), CoordPt(r, b + hy)},
                                 {CoordPt(r - hx, b), CoordPt(l + hx, b)},
                                 {CoordPt(l, b + hy), CoordPt(l, t - hy)}};
    for (const auto& s : sides) KT_DrawCoordLine(cbp, &s[0], &s[1]);
    // Each corner box is dx by dy, listed top-right, top-left, bottom-left, bottom-right. They
    // match start angles 0, 90, 180 and 270, each sweeping 90.
    const CoordRect corners[4] = {CoordRect(r - dx, t, r, t - dy), CoordRect(l, t, l + dx, t - dy),
                                  CoordRect(l, b + dy, l + dx, b), CoordRect(r - dx, b + dy, r, b)};
    for (int i = 0; i < 4; ++i) KT_DrawCoordArc(cbp, &corners[i], 90.0 * i, 90.0);
}

// ---------------------------------------------------------------- arcs

TVLArc::TVLArc(CallBackBlock* cbp, ObjectHandle h)
    : fCBP(cbp), fHandle(h), fFrame(0, 0, 0, 0), fCentre(0, 0), fXRadius(0), fYRadius(0), fStartAngle(0),
      fSweepAngle(0) {
    KT_GetArcInfo(cbp, h, &fFrame, &fStartAngle, &fSweepAngle);
    // The frame is ordered so the centre and radii come out right whatever its orientation. For
    // example, left 30, right 10 gives centre x 20 and xRadius 10.
    const double l = std::min(fFrame.left, fFrame.right), r = std::max(fFrame.left, fFrame.right);
    const double b = std::min(fFrame.bottom, fFrame.top), t = std::max(fFrame.bottom, fFrame.top);
    fCentre = XCoordPt((l + r) / 2, (b + t) / 2);
    fXRadius = (r - l) / 2;
    fYRadius = (t - b) / 2;
}

double TVLArc::Offset(const CoordPt& pt) const {
    // Distance to the centre minus xRadius: positive outside the circle, negative inside. yRadius
    // plays no part.
    return std::hypot(pt.x - fCentre.x, pt.y - fCentre.y) - fXRadius;
}

ObjectHandle TVLArc::OffsetArc(double d) const {
    // Only arcs with equal radii can be offset here, and only by a finite d.
    if (!RadiiEqual() || !std::isfinite(d)) return 0;
    const double radius = fXRadius + d;
    // The negated test also rejects NaN. With radius 10 and d = -10 the new radius is 0, so
    // nothing is made.
    if (!(radius > 0)) return 0;
    CoordRect frame;
    // If the rounded square frame collapses to zero width or height, or a side leaves the
    // coordinate range, nothing is made.
    if (!RoundCoord(fCentre.x - radius, &frame.left) || !RoundCoord(fCentre.x + radius, &frame.right) ||
        !RoundCoord(fCentre.y - radius, &frame.bottom) || !RoundCoord(fCentre.y + radius, &frame.top) ||
        frame.right <= frame.left || frame.top <= frame.bottom)
        return 0;
    // The offset arc keeps the original start and sweep angles.
    return KT_CreateArc(fCBP, &frame, fStartAngle, fSweepAngle);
}

// ---------------------------------------------------------------- attributes

extern "C" void CopyAttributes(CallBackBlock* cbp, ObjectHandle from, ObjectHandle to) {
    KT_HOST(cbp, );
    KT_OBJ(source, from, );
    KT_OBJ(target, to, );
    // These are the same five attributes that KT_ConvertToPolygon copies onto a kept-original
    // polygon. Both handles must name live objects, or nothing is copied.
    target->penPat = source->penPat;
    target->fillPat = source->fillPat;
    target->lineWeight = source->lineWeight;
    target->color = source->color;
    target->classId = source->classId;
}
