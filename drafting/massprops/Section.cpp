#include "drafting/massprops/Section.h"

#include <cmath>
#include <cstdlib>

#include "frame/Geometry.h"

namespace {

XCoordPt Swapped(const XCoordPt& p) { return XCoordPt(p.y, p.x); }
double Square(double v) { return v * v; }

// a's centroid less b's, their bases' whole difference first.
XCoordPt CentroidOffset(const SectionProperties& a, const SectionProperties& b) {
    return XCoordPt(static_cast<double>(static_cast<int64_t>(a.fBase.x) - b.fBase.x),
                    static_cast<double>(static_cast<int64_t>(a.fBase.y) - b.fBase.y)) +
           (a.fFromBase - b.fFromBase);
}

// Side p-q horizontal, r the third corner: the moment about the x axis is
// the triangle's own b h^3 / 36 moved out to its centroid. The corners are
// taken as they are: a split point rounded to a whole coordinate could
// fall on a corner and flatten the triangle, losing its term.
double FlatTriangleMomentX(CallBackBlock* cbp, const XCoordPt& p, const XCoordPt& q, const XCoordPt& r) {
    const double h = std::fabs(r.y - q.y);
    const double b = std::fabs(q.x - p.x);
    const XCoordPt g = TriangleCentroid(cbp, p, q, r);
    return b * h * h * h / 36 + (b * h / 2) * Square(g.y);
}

}  // namespace

// The medians meet a third of the way along each: the mean of the corners,
// free of the rounding a general line intersection brings.
XCoordPt TriangleCentroid(CallBackBlock*, const XCoordPt& a, const XCoordPt& b, const XCoordPt& c) {
    if ((b - a).x * (c - a).y - (b - a).y * (c - a).x == 0) return XCoordPt(0, 0);
    return XCoordPt((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
}

double SplitTriangleMomentX(CallBackBlock* cbp, const XCoordPt& p, const XCoordPt& q, const XCoordPt& r) {
    if (p.x == q.x && p.y == q.y && q.x == r.x && q.y == r.y) return 0;
    const XCoordPt *lo, *mid, *hi;
    if (q.y >= p.y) {
        if (r.y <= p.y) lo = &r, mid = &p, hi = &q;
        else if (r.y <= q.y) lo = &p, mid = &r, hi = &q;
        else lo = &p, mid = &q, hi = &r;
    } else {
        if (r.y <= q.y) lo = &r, mid = &q, hi = &p;
        else if (r.y <= p.y) lo = &q, mid = &r, hi = &p;
        else lo = &q, mid = &p, hi = &r;
    }
    if (mid->y == lo->y) return FlatTriangleMomentX(cbp, *lo, *mid, *hi);
    if (hi->y == mid->y) return FlatTriangleMomentX(cbp, *mid, *hi, *lo);

    // Where the long side lo-hi passes the middle vertex's height.
    XCoordPt s(lo->x, mid->y);
    if (lo->x != hi->x) s.x = lo->x + (hi->x - lo->x) * ((mid->y - lo->y) / (hi->y - lo->y));
    return FlatTriangleMomentX(cbp, s, *mid, *hi) + FlatTriangleMomentX(cbp, s, *mid, *lo);
}

double SplitTriangleMomentY(CallBackBlock* cbp, const XCoordPt& p, const XCoordPt& q, const XCoordPt& r) {
    return SplitTriangleMomentX(cbp, Swapped(p), Swapped(q), Swapped(r));
}

// A fan of triangles from the first vertex, worked in coordinates relative
// to it: far from the drawing origin the moments about the origin would be
// huge and the step back to the centroid would cancel their digits.
void SectionEngine::PolygonProperties(ObjectHandle polygon, SectionProperties& r) const {
    r.fArea = r.fPerimeter = 0;
    const int32_t n = KT_CountVertices(fCBP, polygon);
    if (n < 1) return;
    auto vertex = [&](int32_t i) {
        CoordPt p(0, 0);
        int16_t type = 0;
        int32_t radius = 0;
        KT_GetVertex(fCBP, polygon, i, &p, &type, &radius);
        return XCoordPt(p.x, p.y);
    };
    const XCoordPt apex = vertex(1), origin(0, 0);
    XCoordPt prev = vertex(n), sum(0, 0), moments(0, 0);
    double area = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const XCoordPt cur = vertex(i);
        const XCoordPt P = prev - apex, C = cur - apex;
        const double t = (C.x * P.y - P.x * C.y) / 2;
        r.fPerimeter += (cur - prev).Length();
        const XCoordPt g = TriangleCentroid(fCBP, P, C, origin);
        double mx = SplitTriangleMomentX(fCBP, P, C, origin);
        double my = SplitTriangleMomentY(fCBP, P, C, origin);
        if (t <= 0) {
            mx = -mx;
            my = -my;
        }
        moments += XCoordPt(mx, my);
        sum += g * t;
        area += t;
        prev = cur;
    }
    // No centroid without an area; the command refuses such a shape.
    const XCoordPt c = area != 0 ? XCoordPt(sum.x / area, sum.y / area) : origin;
    r.fArea = std::fabs(area);
    r.fApexMoments = XCoordPt(std::fabs(moments.x), std::fabs(moments.y));
    r.fCentroid = apex + c;
    r.fBase = CoordPt(static_cast<int32_t>(apex.x), static_cast<int32_t>(apex.y));
    r.fFromBase = c;
    r.fCentroidalMoments.x = r.fApexMoments.x - r.fArea * Square(c.y);
    r.fCentroidalMoments.y = r.fApexMoments.y - r.fArea * Square(c.x);
    MomentsAboutLocus(r);
}

void SectionEngine::OvalProperties(ObjectHandle shape, SectionProperties& r) const {
    CoordRect b(0, 0, 0, 0);
    KT_GetObjectBounds(fCBP, shape, &b);
    // Half extents as they are: a 3 x 5 oval has semi-axes 1.5 and 2.5.
    const double ra = static_cast<double>(Diff64(b.right, b.left)) / 2;
    const double rb = static_cast<double>(Diff64(b.top, b.bottom)) / 2;
    r.fArea = rb * ra * kPi;
    r.fPerimeter = std::sqrt((ra * ra + rb * rb) / 2) * 2 * kPi;
    r.fCentroid = XCoordPt(b.left + ra, b.bottom + rb);
    r.fBase = CoordPt(b.left, b.bottom);
    r.fFromBase = XCoordPt(ra, rb);
    r.fCentroidalMoments.x = std::fabs(rb * rb * rb * ra * kPi / 4);
    r.fCentroidalMoments.y = std::fabs(ra * ra * ra * rb * kPi / 4);
    MomentsAboutLocus(r);
}

// The centroid lies 4r / 3 pi from both straight edges, toward the
// quadrant the arc lies in; the outline is the arc and its two radii.
void SectionEngine::CircularQuarterProperties(const CoordPt& centre, double radius, int16_t quadrant,
                                              SectionProperties& r) const {
    const double d = radius * 4 / (3 * kPi);
    const XCoordPt toward(quadrant == 1 || quadrant == 4 ? d : -d, quadrant == 1 || quadrant == 2 ? d : -d);
    r.fBase = centre;
    r.fFromBase = toward;
    r.fCentroid = XCoordPt(centre.x, centre.y) + toward;
    r.fArea = radius * radius * kPi / 4;
    r.fPerimeter = radius * kPi / 2 + 2 * radius;
    const double aboutEdges = std::fabs(Square(Square(radius)) * kPi / 16);
    r.fCentroidalMoments.x = r.fCentroidalMoments.y = aboutEdges - r.fArea * d * d;
    MomentsAboutLocus(r);
}

// A polyline is measured through a polygon made of it; a polygon as it is.
// The holes, polylines or polygons attached to the shape, are read from a
// copy, so the user's shape is never changed. A hole that does not
// convert, or has no area, is passed over.
bool SectionEngine::HoledShapeProperties(ObjectHandle shape, SectionProperties& r) const {
    const bool polygon = KT_GetObjectType(fCBP, shape) == kObjPolygon;
    const ObjectHandle outer = polygon ? shape : KT_ConvertToPolygon(fCBP, shape, 1);
    const bool madeOuter = outer && outer != shape;
    const ObjectHandle dup = polygon || madeOuter ? KT_DuplicateObject(fCBP, shape) : 0;
    if (!dup) {
        if (madeOuter) KT_DeleteObject(fCBP, outer);
        KT_PostNoteAlert(fCBP, kAlertList, polygon ? kAlertNoMemory : kAlertNoPolygon);
        return false;
    }
    auto isHole = [&](ObjectHandle aux) {
        const int16_t type = KT_GetObjectType(fCBP, aux);
        return type == kObjPolyline || type == kObjPolygon;
    };
    // The holes' records are held in one block sized beforehand: a new of
    // the plug-in yields 0 when the host has no memory, which a growing
    // std::vector would not check.
    int32_t candidates = 0;
    for (ObjectHandle aux = KT_FirstAuxObject(fCBP, dup); aux; aux = KT_NextObject(fCBP, aux))
        if (isHole(aux)) ++candidates;
    SectionProperties* holes = candidates > 0 ? new SectionProperties[candidates] : nullptr;
    if (candidates > 0 && !holes) {
        if (madeOuter) KT_DeleteObject(fCBP, outer);
        KT_DeleteObject(fCBP, dup);
        KT_PostNoteAlert(fCBP, kAlertList, kAlertNoMemory);
        return false;
    }
    SectionProperties o;
    PolygonProperties(outer, o);
    int32_t nHoles = 0;
    for (ObjectHandle aux = KT_FirstAuxObject(fCBP, dup); aux && nHoles < candidates; aux = KT_NextObject(fCBP, aux)) {
        if (!isHole(aux)) continue;
        const ObjectHandle h = KT_ConvertToPolygon(fCBP, aux, 1);
        if (!h) continue;
        SectionProperties hole;
        PolygonProperties(h, hole);
        if (h != aux) KT_DeleteObject(fCBP, h);
        if (hole.fArea > 0) holes[nHoles++] = hole;
    }
    if (madeOuter) KT_DeleteObject(fCBP, outer);
    KT_DeleteObject(fCBP, dup);

    // The centroid is moved from the outline's by the holes' offsets from
    // it, which keeps the digits far from the drawing origin.
    r.fArea = o.fArea;
    XCoordPt shift(0, 0);
    for (int32_t i = 0; i < nHoles; ++i) {
        const SectionProperties& h = holes[i];
        r.fArea -= h.fArea;
        shift += CentroidOffset(h, o) * h.fArea;
    }
    r.fBase = o.fBase;
    r.fFromBase = r.fArea != 0 ? o.fFromBase - XCoordPt(shift.x / r.fArea, shift.y / r.fArea) : o.fFromBase;
    r.fCentroid = XCoordPt(r.fBase.x, r.fBase.y) + r.fFromBase;
    auto transfer = [&](const SectionProperties& s) {
        const XCoordPt off = CentroidOffset(s, r);
        return XCoordPt(s.fCentroidalMoments.x + s.fArea * Square(off.y), s.fCentroidalMoments.y + s.fArea * Square(off.x));
    };
    r.fCentroidalMoments = transfer(o);
    for (int32_t i = 0; i < nHoles; ++i) r.fCentroidalMoments = r.fCentroidalMoments - transfer(holes[i]);
    delete[] holes;
    r.fPerimeter = o.fPerimeter;
    MomentsAboutLocus(r);
    return true;
}

// Through the centre of the locus's bounds, in whole coordinates.
void SectionEngine::MomentsAboutLocus(SectionProperties& r) const {
    if (!fLocus) return;
    CoordRect b(0, 0, 0, 0);
    KT_GetObjectBounds(fCBP, fLocus, &b);
    const int64_t lx = (static_cast<int64_t>(b.left) + b.right) / 2;
    const int64_t ly = (static_cast<int64_t>(b.top) + b.bottom) / 2;
    const double dx = static_cast<double>(r.fBase.x - lx) + r.fFromBase.x;
    const double dy = static_cast<double>(r.fBase.y - ly) + r.fFromBase.y;
    r.fLocusMoments.x = r.fArea * Square(dy) + r.fCentroidalMoments.x;
    r.fLocusMoments.y = r.fArea * Square(dx) + r.fCentroidalMoments.y;
}
