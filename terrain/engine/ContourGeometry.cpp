/*
 * Works out each triangle's slope in degrees and its contour spacing, the horizontal distance
 * between contours one interval apart. Both are stored in the same slot of the triangle list, so
 * whichever ran last is what Slope reads. TContourSpacing reads those spacings back for a contour
 * segment: it finds the segment's end vertices through an open-addressing hash on x, y, then the
 * triangle holding that edge. AssignContourSpacings must therefore run before GetDistToNextCont,
 * which also falls back to the TIN's least spacing. MakeSmoothedContourVertices walks a polyline
 * and turns each bend into a pair of control points set apart by an offset that LimitBendOffset
 * bounds by segment lengths and spacings.
 */
#include "terrain/engine/ContourGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

inline CoordPt3 P3(const TTINVtx* v) { return CoordPt3(v->x, v->y, v->z); }

// The distance from p to the line through a and (bx, by).
double DistToLine(const TTINVtx* p, const TTINVtx* a, int32_t bx, int32_t by) {
    int32_t line[4] = {a->x, a->y, bx, by};
    return PointLineDistance(p->GetXY(), line);
}

// Multiplies each coordinate by its own fixed odd 64-bit constant and folds the high bits down, as
// callers keep only the low bits through the mask.
uint64_t HashXY(int32_t x, int32_t y) {
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4Full;
    return h ^ (h >> 29);
}

}  // namespace

// Any non-positive segment length gives 0, since a 0 survives every later minimum. Spacings count
// only when the smaller of their pair is positive. Example: e 30, f 12, h 3 gives min(10, 4) = 4;
// then spacings 9 and 6 with g 1 give min(4, 6) = 4.
void LimitBendOffset(double a, double b, double c, double d, double e, double f, double g, double h, double* out) {
    *out = 0;
    if (e > 0) *out = e / h;
    if (f > 0) *out = MinDouble(*out, f / h);
    double m = MinDouble(a, b);
    if (m > 0) *out = MinDouble(*out, m / g);
    m = MinDouble(c, d);
    if (m > 0) *out = MinDouble(*out, m / g);
}

void BendControlPoints(const CoordPt& centre, double c, double d, double e, CoordPt* mirror, CoordPt* point) {
    // x takes sin and y takes cos, so a direction of 0 points along +y.
    double t = d / 2 + c;
    // Both control points, or neither (a corner at the centre) where one
    // would leave the coordinates.
    int32_t x, y, mx, my;
    // The mirror is 2 centre minus the point, formed in 64 bits so that it can be range-checked
    // before it becomes a coordinate.
    if (!DoubleToCoord(std::sin(t) * e + centre.x, &x) || !DoubleToCoord(std::cos(t) * e + centre.y, &y) ||
        !ToCoord(Diff64(centre.x, x) + centre.x, &mx) || !ToCoord(Diff64(centre.y, y) + centre.y, &my)) {
        *point = *mirror = centre;
        return;
    }
    *point = CoordPt(x, y);
    *mirror = CoordPt(mx, my);
}

double CalcContourSpacing(const TTINTriangle* t, double interval) {
    double gradient = 0;
    // A flat triangle keeps gradient 0, and so gets spacing 0.
    if (!t->GetHoriz()) {
        int16_t o[3];
        t->SortVtxIdxsByZ(o);
        const TTINVtx* lo = t->fVtxs[o[0]];
        const TTINVtx* mid = t->fVtxs[o[1]];
        const TTINVtx* hi = t->fVtxs[o[2]];
        double d;
        // Example: lo and mid at z 0 and hi at z 10, 20 units from the line lo-mid, gives gradient
        // 0.5; with interval 2 the spacing is 4.
        if (lo->z == mid->z) {
            d = DistToLine(hi, lo, mid->x, mid->y);
        } else if (mid->z == hi->z) {
            d = DistToLine(lo, mid, hi->x, hi->y);
        } else {
            TXYPair p = InterpolateXYAtZ(P3(lo), P3(hi), mid->z);
            d = DistToLine(hi, mid, p.x, p.y);
        }
        gradient = (static_cast<double>(hi->z) - lo->z) / d;
    }
    return gradient > 0 ? interval / gradient : 0;
}

int32_t AssignContourSpacings(TTIN* tin, double interval) {
    double least = 0;
    TTINTriangleList* list = tin->fTINTriangleList;
    // Room is made before any write, so a failure leaves every spacing and the least spacing
    // unchanged.
    if (list && !list->MakeRoomForSlopes()) return kErrNoMemContour;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        const TTINTriangle* t = list->At(i);
        double s = CalcContourSpacing(t, interval);
        list->SetSlope(t, s);
        // The least spacing ignores zeros, the flat triangles.
        if (s > 0 && (least == 0 || s < least)) least = s;
    }
    tin->fLeastContourSpacing = least;
    return 0;
}

// Rebuilds the table from scratch on every call. An empty vertex list leaves no slots and returns
// true, so VtxAt then uses GetVtxAtXY.
bool TContourSpacing::Init() {
    fSlots.Release();
    fMask = 0;
    const TTINVtxListByZ* vl = fTIN->fTINVtxListByZ;
    if (!vl || vl->Empty()) return true;
    int32_t cap = 16;
    while (cap < 2 * vl->Count() && cap < (1 << 30)) cap *= 2;
    if (!fSlots.Resize(cap)) return false;
    fMask = static_cast<uint64_t>(cap - 1);
    TVtxSeqIter it(vl->Seq());
    for (TTINVtx* v = it.Next(); v; v = it.Next()) {
        uint64_t i = HashXY(v->x, v->y) & fMask;
        // Linear probing: steps to the next slot, wrapping through the mask, until it finds an
        // empty slot or one with the same position.
        while (fSlots[static_cast<int32_t>(i)]) {
            const TTINVtx* w = fSlots[static_cast<int32_t>(i)];
            if (w->x == v->x && w->y == v->y) break;  // the first of a position wins
            i = (i + 1) & fMask;
        }
        if (!fSlots[static_cast<int32_t>(i)]) fSlots[static_cast<int32_t>(i)] = v;
    }
    return true;
}

// Stops at an empty slot or at a match; with the table at most half full, an empty slot is always
// reached.
TTINVtx* TContourSpacing::VtxAt(const CoordPt& p) const {
    if (fSlots.Empty()) return fTIN->GetVtxAtXY(TXYPair{p.x, p.y});
    for (uint64_t i = HashXY(p.x, p.y) & fMask;; i = (i + 1) & fMask) {
        TTINVtx* v = fSlots[static_cast<int32_t>(i)];
        if (!v || (v->x == p.x && v->y == p.y)) return v;
    }
}

double TContourSpacing::GetDistToNextCont(const CoordPt& a, const CoordPt& b) {
    double s = 0;
    TTINVtx* va = VtxAt(a);
    TTINVtx* vb = va ? VtxAt(b) : nullptr;
    // b is looked up only when a is a vertex; the edge a-b may be stored in either direction, so
    // both are tried.
    if (va && vb) {
        TTINTriangle* t = FindTriWithEdge(fTIN->fTINTriangleList, va, vb);
        if (!t) t = FindTriWithEdge(fTIN->fTINTriangleList, vb, va);
        if (t) {
            const TTINTriangleList* list = fTIN->fTINTriangleList;
            s = list->Slope(t);
            const TTINTriangle* n = t->fNeighbors[t->GetVtxIdx(va)];
            // A neighbour with a smaller positive spacing tightens the value.
            if (n && list->Slope(n) > 0 && list->Slope(n) < s) s = list->Slope(n);
        }
    } else if (fTIN->fTINVtxTriMgr) {
        // Each coordinate is halved before the add, so the midpoint does not overflow.
        CoordPt m(WrapAdd(Half(a.x), Half(b.x)), WrapAdd(Half(a.y), Half(b.y)));
        int16_t edge;
        TTINTriangle* t = fTIN->fTINVtxTriMgr->GetTriangleInWhichXYFalls(m, &edge);
        if (t) s = fTIN->fTINTriangleList->Slope(t);
    }
    // A segment with no triangle, or a flat one, gets the TIN's least spacing.
    if (s == 0) s = fTIN->fLeastContourSpacing;
    return s;
}

bool MakeSmoothedContourVertices(const TTINContourPolyline& poly, TContourSpacing* spacing, TArr<TContourVertex>* out) {
    out->Clear();
    int32_t n = poly.Count();
    if (n == 0) return true;
    bool closed = poly.GetClosedFlag() != 0;
    // A closed polyline runs two steps past its end, so k % n wraps round and vertex 0 also gets
    // its bend. Example: n 4 gives bends at vertices 1, 2, 3 and 0; an open n 4 gives bends at 1
    // and 2, with corners at 0 and 3.
    int32_t last = closed ? n + 1 : n - 1;
    auto at = [&](int32_t k) {
        const TXYPair& p = poly.XY(k % n);
        return CoordPt(p.x, p.y);
    };
    // The segment ending at the previous index; its spacing is asked for
    // only when a bend needs it, and then only once.
    double prevBearing = 0, prevLen = 0, prevSpacing = -1;
    for (int32_t k = 0; k <= last; ++k) {
        if (k == 0 && !closed && !out->Push(TContourVertex{at(0), 0})) return false;
        // With two points or fewer there is no bend, so an open polyline becomes just its two end
        // corners.
        if (k >= 1 && n > 2) {
            CoordPt from = at(k - 1), to = at(k);
            double bearing = BearingOfPts(from, to);
            double len = Dist2D(from, to);
            double segSpacing = -1;
            if (k >= 2) {
                int16_t sign;
                double turn = SignedAngleDiff(prevBearing, bearing, &sign);
                if (sign == 0) {
                    // A straight run through from keeps it as a plain corner.
                    if (!out->Push(TContourVertex{from, 0})) return false;
                } else {
                    // The last step's segSpacing is reused as prevSpacing, so each segment's
                    // spacing is asked for at most once; after a straight run it is still -1 and
                    // is asked for here.
                    if (prevSpacing < 0) prevSpacing = spacing->GetDistToNextCont(at(k - 2), from);
                    segSpacing = spacing->GetDistToNextCont(from, to);
                    double e;
                    // The offset is at most a third of each adjacent segment and at most the
                    // smaller positive spacing, so control points stay short of the neighbouring
                    // contours.
                    LimitBendOffset(prevSpacing, segSpacing, prevSpacing, segSpacing, prevLen, len, 1.0, 3.0, &e);
                    CoordPt mirror, point;
                    BendControlPoints(from, prevBearing, turn, e, &mirror, &point);
                    if (!out->Push(TContourVertex{mirror, 1}) || !out->Push(TContourVertex{point, 1})) return false;
                }
            }
            prevBearing = bearing;
            prevLen = len;
            prevSpacing = segSpacing;
        }
        if (k == last && !closed && n > 1 && !out->Push(TContourVertex{at(n - 1), 0})) return false;
    }
    return true;
}

// Example: lo and mid at z 0 and hi at z 10, 10 units from line lo-mid, give atan(1) = 45 degrees.
double CalcSlope(const TTINTriangle* t) {
    int16_t o[3];
    t->SortVtxIdxsByZ(o);
    const TTINVtx* lo = t->fVtxs[o[0]];
    const TTINVtx* mid = t->fVtxs[o[1]];
    const TTINVtx* hi = t->fVtxs[o[2]];
    double slope = 0;
    if (lo->z != hi->z) {
        double rise, run;
        if (lo->z == mid->z) {
            rise = static_cast<double>(hi->z) - lo->z;
            run = DistToLine(hi, lo, mid->x, mid->y);
        } else if (hi->z == mid->z) {
            rise = static_cast<double>(hi->z) - lo->z;
            run = DistToLine(lo, mid, hi->x, hi->y);
        } else {
            TXYPair q = InterpolateXYAtZ(P3(lo), P3(hi), mid->z);
            rise = static_cast<double>(hi->z) - mid->z;
            run = DistToLine(hi, mid, q.x, q.y);
        }
        slope = std::atan(rise / run) * 180.0 / kPi;
        // A run of 0 with rise 0 gives NaN, which counts as flat.
        if (std::isnan(slope)) slope = 0;
    }
    return slope;
}

int32_t AssignTriSlopes(TTINVtxTriMgr* mgr) {
    mgr->fLowTercileSlope = mgr->fHighTercileSlope = mgr->fSteepestSlope = 0;
    TTINTriangleList* list = mgr->fTIN->fTINTriangleList;
    int32_t n = list ? list->Count() : 0;
    if (list && !list->MakeRoomForSlopes()) return kErrDrawTriMemLow;
    TArr<double> slopes;
    // If the copy cannot be reserved, the slopes are still stored and only the terciles stay 0.
    bool keep = slopes.Reserve(n);
    double steepest = 0;
    for (int32_t i = 0; i < n; ++i) {
        const TTINTriangle* t = list->At(i);
        double s = CalcSlope(t);
        list->SetSlope(t, s);
        if (keep) slopes.Push(s);
        if (s > steepest) steepest = s;
    }
    mgr->fSteepestSlope = steepest;
    // The elements at n / 3 and 2 n / 3 of the slopes in ascending order.
    if (keep && n > 0) {
        double* b = slopes.Data();
        // Example: n 9 picks indices 3 and 6. The second call works on [n/3, n) alone, as the
        // first already left only values at or above b[n/3] there.
        std::nth_element(b, b + n / 3, b + n);
        mgr->fLowTercileSlope = b[n / 3];
        std::nth_element(b + n / 3, b + 2 * n / 3, b + n);
        mgr->fHighTercileSlope = b[2 * n / 3];
    }
    return 0;
}

int32_t GetConvexHullBounds(const TTINVtxTriMgr* mgr, int32_t min[2], int32_t max[2], int32_t size[2]) {
    min[0] = min[1] = max[0] = max[1] = size[0] = size[1] = 0;
    const TConvexHullList* hull = mgr->fTIN->fConvexHullVtxList;
    if (!hull || hull->Empty()) return 0;
    // Both corners start at the first hull vertex, so a one-vertex hull gives size 0 by 0.
    min[0] = max[0] = hull->At(0)->x;
    min[1] = max[1] = hull->At(0)->y;
    for (int32_t i = 1; i < hull->Count(); ++i) {
        const TTINVtx* v = hull->At(i);
        min[0] = Min(min[0], v->x);
        min[1] = Min(min[1], v->y);
        max[0] = Max(max[0], v->x);
        max[1] = Max(max[1], v->y);
    }
    // A hull wider than a coordinate counts as the widest.
    for (int k = 0; k < 2; ++k)
        if (!ToCoord(Diff64(max[k], min[k]), &size[k])) size[k] = static_cast<int32_t>(kCoordMax);
    return 0;
}
