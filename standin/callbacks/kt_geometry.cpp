// Plan geometry of drawing objects for the callbacks: moves, turns,
// polygon corners and hit-testing, each asking the object's kind.
#include <algorithm>
#include <cmath>

#include "geometry/CoordMath.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/HitIndex.h"
#include "standin/document/kinds/Kind.h"

namespace standin {
namespace kt {

namespace {

XCoordPt ToX(const CoordPt& p) { return XCoordPt(p.x, p.y); }
double Dist(const XCoordPt& a, const XCoordPt& b) { return (a - b).Length(); }

// Selection handles: the ends of a line, else the corners and side
// middles of the box.
bool OnHandle(const Host& host, const Object& o, const XCoordPt& p, double tol) {
    std::vector<XCoordPt> handles;
    // Two-ended kinds with at least two vertices use those two points as handles. All other
    // objects use their box.
    if (KindOf(o).Has(kTwoEnds) && o.verts.size() >= 2) {
        handles = {ToX(o.verts[0].p), ToX(o.verts[1].p)};
    } else {
        CoordRect r;
        // An object with no bounds has no handles.
        if (!BoundsOf(host.Doc(), o, r)) return false;
        // The middles are computed in double, so adding two 32-bit coordinates cannot overflow.
        double mx = (r.left + static_cast<double>(r.right)) / 2, my = (r.top + static_cast<double>(r.bottom)) / 2;
        // A 3 × 3 grid with its centre left out gives eight handles.
        for (double x : {static_cast<double>(r.left), mx, static_cast<double>(r.right)})
            for (double y : {static_cast<double>(r.bottom), my, static_cast<double>(r.top)})
                if (x != mx || y != my) handles.push_back(XCoordPt(x, y));
    }
    for (const XCoordPt& h : handles)
        if (Dist(h, p) <= tol) return true;
    return false;
}

// 2 on the outline, 3 inside a filled closed shape, 0 neither.
int16_t HitShape(const Host& host, const Object& o, const XCoordPt& p, double tol) {
    // A hidden object is never hit, and that holds for members too, since the recursion comes back
    // here.
    if (!o.visible) return 0;
    const Kind& k = KindOf(o);
    // A kind's own hit function takes precedence over all the tests below.
    if (k.hit) return k.hit(host.Doc(), o, p, tol);
    if (k.Has(kHitThroughMembers)) {
        std::vector<ObjectHandle> members = host.Doc().Members(o.handle);
        // Members are tried from last to first, and the first one hit decides the result.
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            if (int16_t part = HitShape(host, *host.Doc().Obj(*it), p, tol)) return part;
        return 0;
    }
    Path path = k.outline(o);
    // With no outline, a kind that is not drawn is never hit. Otherwise the object's points within
    // tol count as outline hits.
    if (path.Empty()) {
        if (k.Has(kNotDrawn)) return 0;
        for (const XCoordPt& q : PointsOf(o))
            if (Dist(q, p) <= tol) return 2;
        return 0;
    }
    // The outline test comes before the inside test, so a point near the edge of a filled shape
    // returns 2, not 3.
    if (Dist(path.At(NearestParameter(path, p)), p) <= tol) return 2;
    // An inside hit needs a nonzero fill pattern, a closed shape, and a flattening with at least
    // three points.
    if (o.fillPat != 0 && ClosedShape(o)) {
        std::vector<XCoordPt> poly;
        bool closed = false;
        if (Flatten(o, poly, closed) && poly.size() >= 3 && InsidePolygon(poly, p)) return 3;
    }
    return 0;
}

}  // namespace

// Members move with their group, holes and other aux objects with their owner.
void MoveTree(Host& host, ObjectHandle h, int32_t dx, int32_t dy, int32_t dz) {
    Object* o = host.Doc().Obj(h);
    if (!o) return;
    // Each object moves itself first, then its members, then its aux objects, each through the
    // same recursion.
    KindOf(*o).move(*o, dx, dy, dz);
    for (ObjectHandle m : host.Doc().Members(h)) MoveTree(host, m, dx, dy, dz);
    for (ObjectHandle a : host.Doc().AuxObjects(h)) MoveTree(host, a, dx, dy, dz);
}

bool MoveStaysInside(Host& host, const Object& o, int32_t dx, int32_t dy, const char* fn) {
    CoordRect r;
    // An object without bounds passes the check.
    if (!BoundsOf(host.Doc(), o, r)) return true;
    // The sums are taken in 64 bits, so FitsCoord sees the true value rather than an overflowed
    // one.
    if (FitsCoord(Sum64(r.left, dx)) && FitsCoord(Sum64(r.right, dx)) && FitsCoord(Sum64(r.bottom, dy)) &&
        FitsCoord(Sum64(r.top, dy)))
        return true;
    host.Fault(std::string(fn) + ": the move takes the object beyond the coordinates");
    return false;
}

bool TurnStaysInside(Host& host, const Object& o, const Turn& turn, const char* fn) {
    CoordRect r;
    if (!BoundsOf(host.Doc(), o, r)) return true;
    // What is turned stays within its box's turned corners.
    for (const XCoordPt& c : {XCoordPt(r.left, r.bottom), XCoordPt(r.right, r.bottom), XCoordPt(r.right, r.top),
                              XCoordPt(r.left, r.top)}) {
        CoordPt at;
        // Each corner of the box must still round into the coordinate range after the turn.
        if (!RoundCoordPt(turn.Rot(c.x, c.y), &at)) {
            host.Fault(std::string(fn) + ": the turn takes the object beyond the coordinates");
            return false;
        }
    }
    // A box that stays upright only moves with its centre.
    if (KindOf(o).rotate == RotateBoxCentre && !TurnedBoxAtCentre(o.rect, turn, &r)) {
        host.Fault(std::string(fn) + ": the turn takes the object beyond the coordinates");
        return false;
    }
    return true;
}

bool PolygonVertices(const Object& o, std::vector<Vertex>& verts, bool& closed) {
    if (!KindOf(o).Has(kToPolygon)) return false;
    // Plain corners are used as they are, with the object's closed flag. Otherwise the object is
    // flattened and its corners are derived from the flattened points.
    if (PlainCorners(o, verts)) {
        closed = o.closed;
        return true;
    }
    std::vector<XCoordPt> pts;
    if (!Flatten(o, pts, closed)) return false;
    verts = CornersOf(pts, closed);
    return true;
}

void RotateTree(Host& host, ObjectHandle h, const Turn& turn) {
    Object* o = host.Doc().Obj(h);
    if (!o) return;
    KindOf(*o).rotate(*o, turn);
    for (ObjectHandle m : host.Doc().Members(h)) RotateTree(host, m, turn);
    for (ObjectHandle a : host.Doc().AuxObjects(h)) RotateTree(host, a, turn);
}

Hit HitTest(const Host& host, const CoordPt& at, double tol) {
    XCoordPt p = ToX(at);
    std::vector<ObjectHandle> layers = host.Doc().Layers();
    auto cur = std::find(layers.begin(), layers.end(), host.Doc().CurrentLayer());
    std::vector<ObjectHandle> order;
    // Layers are searched from the current one back to the first; layers after the current one are
    // never searched. If the current layer is not in the list, nothing is hit.
    if (cur != layers.end())
        for (auto it = std::make_reverse_iterator(cur + 1); it != layers.rend(); ++it) order.push_back(*it);
    HitIndex& index = host.Doc().Hits();
    std::vector<ObjectHandle> near;
    for (ObjectHandle layer : order) {
        // Hidden layers are skipped, except the current one.
        if (layer != host.Doc().CurrentLayer() && !host.Doc().Obj(layer)->visible) continue;
        // When the index gives no answer, every member of the layer is tried, last first.
        if (!index.Near(host.Doc(), layer, p, tol, near)) {
            near = host.Doc().Members(layer);
            std::reverse(near.begin(), near.end());
        }
        for (ObjectHandle h : near) {
            const Object& o = *host.Doc().Obj(h);
            if (!o.visible) continue;
            // A selected object's handles are tested before its shape, so a handle hit reports
            // part 1.
            if (o.selected && OnHandle(host, o, p, tol)) return Hit{h, 1};
            if (int16_t part = HitShape(host, o, p, tol)) return Hit{h, part};
        }
    }
    // When nothing is hit, the default Hit is returned.
    return Hit{};
}

}  // namespace kt
}  // namespace standin
