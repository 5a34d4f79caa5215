/*
 * Plane geometry on int32 coordinates for a TIN: bearings, angles, distances, contour-level
 * interpolation and line intersection, plus the Delaunay test and edge flip of two adjacent
 * triangles. Coordinate differences are widened to 64 bits first so int32 extremes cannot
 * overflow. TrianglePairIsDelaunayAt marks a shared edge checked only when it passes;
 * SwapPairOfTrianglesAt flips a failing one and leaves only the new diagonal marked.
 */
#include "terrain/engine/TINGeometry.h"

#include <cmath>
#include <cstdlib>

namespace {

// Subtracts in 64 bits, so 2147483647 minus -2147483648 gives 4294967295 exactly instead of
// overflowing.
inline double Diff(int32_t a, int32_t b) { return static_cast<double>(static_cast<int64_t>(a) - b); }

}  // namespace

double Hypot(double a, double b) { return std::sqrt(b * b + a * a); }

// Clockwise from +y, in [0, 2π): atan(dx/dy) gains π when q is below p and 2π when only q.x is
// smaller, so (0,0)→(1,-1) is 3π/4 and (0,0)→(-1,1) is 7π/4. The axis cases come first so dy is
// never zero; coincident points give π.
double BearingOfPts(const CoordPt& p, const CoordPt& q) {
    if (q.x == p.x) return q.y > p.y ? 0.0 : kPi;
    if (q.y == p.y) return q.x > p.x ? kPi / 2 : 3 * kPi / 2;
    double b = std::atan(Diff(q.x, p.x) / Diff(q.y, p.y));
    if (q.y < p.y) return b + kPi;
    if (q.x < p.x) return b + kTINTwoPi;
    return b;
}

double BearingOfVtxs(const TTINVtx* v, const TTINVtx* w) { return BearingOfPts(v->GetXY(), w->GetXY()); }

double NormalizeAngle(double a) {
    if (!std::isfinite(a)) return a;
    while (a < 0) a += kTINTwoPi;
    while (a >= kTINTwoPi) a -= kTINTwoPi;
    return a;
}

// Turn from a to b in (-π, π]: a=350°, b=10° gives 20° with sign 1; swapped, 340° becomes -20°
// with sign -1.
double SignedAngleDiff(double a, double b, int16_t* sign) {
    double d = NormalizeAngle(b - a);
    if (d == 0) {
        *sign = 0;
    } else if (d > kPi) {
        *sign = -1;
        d -= kTINTwoPi;
    } else {
        *sign = 1;
    }
    return d;
}

// Axis-aligned offsets skip the square root, so those distances come out exact.
double DistXYDoubles(const TXYDouble& p, const TXYDouble& q) {
    double dx = q.x - p.x, dy = q.y - p.y;
    if (dx == 0) return std::fabs(dy);
    if (dy != 0) return Hypot(dx, dy);
    return std::fabs(dx);
}

double Dist2D(const CoordPt& p, const CoordPt& q) {
    double dx = Diff(q.x, p.x), dy = Diff(q.y, p.y);
    if (dx == 0) return std::fabs(dy);
    if (dy != 0) return Hypot(dx, dy);
    return std::fabs(dx);
}

double DistVtxs(const TTINVtx* v, const TTINVtx* w) { return Dist2D(v->GetXY(), w->GetXY()); }

CoordPt HalfPt(const CoordPt& p) { return CoordPt(Half(p.x), Half(p.y)); }

int16_t CompareWithTol(double a, double b, double tol) {
    double d = a - b;
    if (std::fabs(d) > tol) return d >= 0 ? 1 : -1;
    return 0;
}

// Bearing b→a (the bearing a→b plus π) minus bearing b→c, in [0, 2π), i.e. the clockwise turn from
// ray b→c to ray b→a: b=(0,0), a=(0,1), c=(1,0) gives 0 - π/2, normalised to 3π/2.
double AngleAtVertex(const TXYPair& a, const TXYPair& b, const TXYPair& c) {
    double ab = BearingOfPts(CoordPt(a.x, a.y), CoordPt(b.x, b.y));
    double bc = BearingOfPts(CoordPt(b.x, b.y), CoordPt(c.x, c.y));
    return NormalizeAngle(NormalizeAngle(ab + kPi) - bc);
}

double AngleAtVertex(const TTINVtx* a, const TTINVtx* b, const TTINVtx* c) {
    return AngleAtVertex(TXYPair{a->x, a->y}, TXYPair{b->x, b->y}, TXYPair{c->x, c->y});
}

// Distance to the infinite line, not the segment: |s·px - py + y1 - s·x1| / √(s²+1) with slope s,
// after the axis-parallel lines. Line (0,0)-(2,2) with p=(1,0) gives 1/√2 ≈ 0.707.
double PointLineDistance(const CoordPt& p, const int32_t line[4]) {
    int32_t x1 = line[0], y1 = line[1], x2 = line[2], y2 = line[3];
    if (x2 == x1) return std::fabs(Diff(p.x, x1));
    if (y2 == y1) return std::fabs(Diff(p.y, y1));
    double s = Diff(y2, y1) / Diff(x2, x1);
    return std::fabs(p.x * s - p.y + y1 - x1 * s) / Hypot(s, -1);
}

// Only finite values whose truncation toward zero fits int32 pass, so -2147483648.9 gives
// -2147483648; on false *out is left untouched.
bool DoubleToCoord(double v, int32_t* out) {
    if (!std::isfinite(v) || v <= -2147483649.0 || v >= 2147483648.0) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// t = (level - z1)/(z2 - z1), unclamped, so outside levels extrapolate: p1=(0,0,10), p2=(10,0,20),
// level 15 gives (5,0). Equal heights, or a coordinate that will not fit int32, keep p1's value.
TXYPair InterpolateXYAtZ(const CoordPt3& p1, const CoordPt3& p2, int32_t level) {
    double t = p2.z == p1.z ? 0.0 : Diff(level, p1.z) / Diff(p2.z, p1.z);
    TXYPair r{p1.x, p1.y};
    DoubleToCoord(p1.x + Diff(p2.x, p1.x) * t, &r.x);
    DoubleToCoord(p1.y + Diff(p2.y, p1.y) * t, &r.y);
    return r;
}

// Smallest k whose level base + k·step is at or above both a and c; with a positive step each
// truncated quotient is raised once if its level falls short. Base 0, step 10, a=23, c=17: k1
// becomes 3, k2 becomes 2, so k is 3 and level 30.
void FirstLevelAtOrAbove(int32_t a, int32_t base, int32_t c, int32_t step, int32_t* k, int32_t* level) {
    int64_t k1 = (static_cast<int64_t>(a) - base) / step;
    if (base + static_cast<int64_t>(step) * k1 < a) ++k1;
    int64_t k2 = (static_cast<int64_t>(c) - base) / step;
    if (base + static_cast<int64_t>(step) * k2 < c) ++k2;
    int64_t kk = k1 >= k2 ? k1 : k2;
    *k = static_cast<int32_t>(kk);
    *level = static_cast<int32_t>(base + static_cast<int64_t>(step) * kk);
}

// Crossing of the infinite lines p1p2 and p3p4; horizontal and vertical lines are solved first so
// no slope divides by zero. Parallel lines, including slopes within 1e-5, return true with *out =
// p3; false means the point falls outside int32, with *out still p3.
bool LineIntersection(const CoordPt& p1, const CoordPt& p2, const CoordPt& p3, const CoordPt& p4, CoordPt* out) {
    double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y, x4 = p4.x, y4 = p4.y;
    double x = 0, y = 0;
    bool parallel = false;
    if (y2 == y1) {
        y = y1;
        if (y3 == y4) parallel = true;
        else x = x3 + (y1 - y3) / (y4 - y3) * (x4 - x3);
    } else if (y3 == y4) {
        y = y3;
        x = x1 + (y3 - y1) / (y2 - y1) * (x2 - x1);
    } else if (x1 == x2) {
        x = x1;
        if (x3 == x4) parallel = true;
        else y = y3 + (x1 - x3) / (x4 - x3) * (y4 - y3);
    } else if (x3 == x4) {
        x = x3;
        y = y1 + (x3 - x1) / (x2 - x1) * (y2 - y1);
    } else {
        double m1 = (y2 - y1) / (x2 - x1), m2 = (y4 - y3) / (x4 - x3);
        double b1 = y1 - x1 * m1, b2 = y3 - x3 * m2;
        if (CompareWithTol(m1, m2, 1e-5) != 0) {
            x = (b1 - b2) / (m2 - m1);
            y = b1 + m1 * x;
        } else {
            parallel = true;
        }
    }
    *out = p3;
    if (parallel) return true;
    CoordPt r;
    if (!DoubleToCoord(x, &r.x) || !DoubleToCoord(y, &r.y)) return false;
    *out = r;
    return true;
}

int InCircleExact(int64_t adx, int64_t ady, int64_t bdx, int64_t bdy, int64_t cdx, int64_t cdy) {
    const Int128 bc = CrossWide(bdx, cdy, cdx, bdy);
    const Int128 ca = CrossWide(cdx, ady, adx, cdy);
    const Int128 ab = CrossWide(adx, bdy, bdx, ady);
    const Int128 alift = DotWide(adx, adx, ady, ady);
    const Int128 blift = DotWide(bdx, bdx, bdy, bdy);
    const Int128 clift = DotWide(cdx, cdx, cdy, cdy);

    // Below 2^30 every term, and their sum, fits 128 bits.
    const int64_t kSmall = int64_t(1) << 30;
    auto small = [&](int64_t v) { return v < kSmall && v > -kSmall; };
    // With offsets that small each cross and lift is under 2^61 and each product under 2^122, so
    // the three-term sum stays under 2^124.
    if (small(adx) && small(ady) && small(bdx) && small(bdy) && small(cdx) && small(cdy))
        return SignOf(alift * bc + blift * ca + clift * ab);

    return SignOf(AddWide(AddWide(MulWide(alift, bc), MulWide(blift, ca)), MulWide(clift, ab)));
}

bool TrianglePairIsDelaunay(TTINTriangle* pair[2], bool* alreadyDone, TTieLog* ties) {
    TTINTriangle* t0 = pair[0];
    TTINTriangle* t1 = pair[1];
    if (!t0 || !t1) {
        *alreadyDone = true;
        return true;
    }
    int16_t e[2];
    CommonEdgeIdxs(t0, t1, e);
    if (e[0] < 0 || e[1] < 0) {
        *alreadyDone = true;
        return true;
    }
    return TrianglePairIsDelaunayAt(t0, e[0], t1, e[1], alreadyDone, ties);
}

// Returns false only when the shared edge must be flipped; the edge is marked on both triangles
// only when the pair passes.
bool TrianglePairIsDelaunayAt(TTINTriangle* t0, int16_t e0, TTINTriangle* t1, int16_t e1, bool* alreadyDone,
                              TTieLog* ties) {
    *alreadyDone = t0->EdgeChecked(e0) && t1->EdgeChecked(e1);
    if (*alreadyDone) return true;

    // Each corner decoded once; links compared by their numbers.
    const TTINVtx* c[3] = {t0->fVtxs[0], t0->fVtxs[1], t0->fVtxs[2]};
    int orient = Orient2D(c[0]->x, c[0]->y, c[1]->x, c[1]->y, c[2]->x, c[2]->y);
    // b and a end the shared edge and o is the apex. d1 = (o-a)·(b-a) and d2 = (o-b)·(a-b) both
    // positive put o strictly between them: a=(0,0), b=(4,0), o=(1,0) gives 4 and 12, so false. An
    // apex beyond either end passes.
    if (orient == 0) {
        const TTINVtx* a = c[RotateIdx(e0, 1)];
        const TTINVtx* o = c[RotateIdx(e0, 2)];
        const TTINVtx* b = c[e0];
        // A flat triangle whose apex lies on the shared edge must go.
        int64_t d1 = (static_cast<int64_t>(o->x) - a->x) * (static_cast<int64_t>(b->x) - a->x) +
                     (static_cast<int64_t>(o->y) - a->y) * (static_cast<int64_t>(b->y) - a->y);
        int64_t d2 = (static_cast<int64_t>(o->x) - b->x) * (static_cast<int64_t>(a->x) - b->x) +
                     (static_cast<int64_t>(o->y) - b->y) * (static_cast<int64_t>(a->y) - b->y);
        if (d1 > 0 && d2 > 0) return false;
    } else {
        // The first corner of t1 that is not one of t0's (its last otherwise).
        const uint32_t i0 = t0->fVtxs[0].Id(), i1 = t0->fVtxs[1].Id(), i2 = t0->fVtxs[2].Id();
        int third = 2;
        for (int i = 0; i < 2; ++i) {
            const uint32_t id = t1->fVtxs[i].Id();
            if (id != i0 && id != i1 && id != i2) {
                third = i;
                break;
            }
        }
        const TTINVtx* q = t1->fVtxs[third];
        // Scaling by t0's orientation lets one test, inside > 0, reject the pair whichever way t0
        // winds; a tie is logged against t0 and accepted.
        int inside = InCircle(c[0]->x, c[0]->y, c[1]->x, c[1]->y, c[2]->x, c[2]->y, q->x, q->y) * orient;
        if (inside > 0) return false;
        if (!inside && ties) ties->Add(t0);
    }
    t0->MarkEdgeChecked(e0);
    t1->MarkEdgeChecked(e1);
    return true;
}

// The first pass prefers the slot whose edge runs p→q, which decides the case where tri borders
// `from` along two edges; otherwise the first slot linked to `from` changes. A null tri is
// ignored.
void RelinkNabr(TTINTriangle* tri, const TTINTriangle* from, TTINTriangle* to, const TTINVtx* p, const TTINVtx* q) {
    if (!tri) return;
    for (int j = 0; j < 3; ++j) {
        if (tri->fNeighbors[j] == from && tri->fVtxs[j] == p && tri->fVtxs[(j + 1) % 3] == q) {
            tri->fNeighbors[j] = to;
            return;
        }
    }
    for (int j = 0; j < 3; ++j) {
        if (tri->fNeighbors[j] == from) {
            tri->fNeighbors[j] = to;
            return;
        }
    }
}

void SwapPairOfTriangles(TTINTriangle* pair[2], bool outerMarks) {
    int16_t k[2];
    CommonEdgeIdxs(pair[0], pair[1], k);
    SwapPairOfTrianglesAt(pair[0], k[0], pair[1], k[1], outerMarks);
}

void RelinkNabrIds(TTINTriangle* tri, uint32_t from, TRecRef<TTINTriangle> to, uint32_t p, uint32_t q) {
    if (!tri) return;
    for (int j = 0; j < 3; ++j) {
        if (tri->fNeighbors[j].Id() == from && tri->fVtxs[j].Id() == p && tri->fVtxs[RotateIdx(j, 1)].Id() == q) {
            tri->fNeighbors[j] = to;
            return;
        }
    }
    for (int j = 0; j < 3; ++j) {
        if (tri->fNeighbors[j].Id() == from) {
            tri->fNeighbors[j] = to;
            return;
        }
    }
}

// A's edge k0 is B's edge k1 reversed, so A's corner k0 is B's corner k1+1. Each triangle trades
// that corner for the other's apex, making a–b the new shared edge at k0+2 in A and k1+2 in B;
// k0=0, k1=1 gives 2 and 0. Every old corner and link is copied first because the writes overwrite
// those slots.
void SwapPairOfTrianglesAt(TTINTriangle* A, int16_t k0, TTINTriangle* B, int16_t k1, bool outerMarks) {
    int16_t k0p2 = RotateIdx(k0, 2), k1p2 = RotateIdx(k1, 2);
    // Links are copied as they are: no record is looked up to make one.
    const TRecRef<TTINTriangle> refA = B->fNeighbors[k1], refB = A->fNeighbors[k0];
    const TRecRef<TTINVtx> a = A->fVtxs[k0p2];
    const TRecRef<TTINVtx> b = B->fVtxs[k1p2];
    const TRecRef<TTINVtx> leavesA = A->fVtxs[k0];
    const TRecRef<TTINVtx> leavesB = B->fVtxs[k1];
    const TRecRef<TTINTriangle> outerA = A->fNeighbors[k0p2];
    const TRecRef<TTINTriangle> outerB = B->fNeighbors[k1p2];
    TTINTriangle* outerAp = outerA;
    TTINTriangle* outerBp = outerB;
    // All four outer neighbours are read below (their links, their marks):
    // ask for them together.
    __builtin_prefetch(outerAp);
    __builtin_prefetch(outerBp);
    __builtin_prefetch(A->fNeighbors[RotateIdx(k0, 1)].Get());
    __builtin_prefetch(B->fNeighbors[RotateIdx(k1, 1)].Get());

    A->fVtxs[k0] = b;
    B->fVtxs[k1] = a;
    A->fNeighbors[k0p2] = refB;
    A->fNeighbors[k0] = outerB;
    B->fNeighbors[k1] = outerA;
    B->fNeighbors[k1p2] = refA;

    TTINVtx* la = leavesA;
    TTINVtx* lb = leavesB;
    // leavesA is no longer a corner of A but still one of B, so a link from it to A moves to B;
    // leavesB likewise.
    if (la->fHighestTri.Id() == refA.Id()) la->fHighestTri = refB;
    if (lb->fHighestTri.Id() == refB.Id()) lb->fHighestTri = refA;

    // outerA held the edge a->leavesA of A; it now borders B.
    RelinkNabrIds(outerAp, refA.Id(), refB, leavesA.Id(), a.Id());
    RelinkNabrIds(outerBp, refB.Id(), refA, leavesB.Id(), b.Id());

    // Afterward the two outer edges of each triangle read as unchecked, while the new diagonal is
    // marked again below.
    A->ClearEdgeChecked();
    B->ClearEdgeChecked();
    if (outerMarks) {
        A->ClearNabrMarksTowardMe();
        B->ClearNabrMarksTowardMe();
    }
    A->MarkEdgeChecked(k0p2);
    B->MarkEdgeChecked(k1p2);
}

// p and q end the shared edge and a, b are the apexes; the flip is allowed only when quadrilateral
// a p b q is convex at both ends, the angle at p under π and that at q over π. A pair not linked
// both ways fails.
bool CheckIfCanSwapTwoTris(TTINTriangle* const pair[2]) {
    const TTINTriangle* t0 = pair[0];
    const TTINTriangle* t1 = pair[1];
    int16_t e0 = -1, e1 = -1;
    for (int16_t i = 0; i < 3 && e0 < 0; ++i)
        if (t0->fNeighbors[i] == t1) e0 = i;
    for (int16_t i = 0; i < 3 && e1 < 0; ++i)
        if (t1->fNeighbors[i] == t0) e1 = i;
    if (e0 < 0 || e1 < 0) return false;
    const TTINVtx* a = t0->fVtxs[RotateIdx(e0, -1)];
    const TTINVtx* p = t0->fVtxs[e0];
    const TTINVtx* b = t1->fVtxs[RotateIdx(e1, -1)];
    const TTINVtx* q = t1->fVtxs[e1];
    return AngleAtVertex(a, p, b) < kPi && kTINTwoPi - AngleAtVertex(a, q, b) < kPi;
}

namespace {
// Loose test: the same record or an endpoint's coordinates pass, points outside the bounding box
// grown by 1 fail, and a box 4 or less across passes outright. Otherwise the slope ratio, taken
// along the longer side, must be within 0.05 of 1: g=(0,0), e=(100,50), v=(40,20) gives exactly 1.
bool VtxLiesOnSegment(const TTINVtx* v, const TTINVtx* g, const TTINVtx* e) {
    if (v == g || v == e) return true;
    int64_t minX = g->x < e->x ? g->x : e->x, maxX = g->x < e->x ? e->x : g->x;
    int64_t minY = g->y < e->y ? g->y : e->y, maxY = g->y < e->y ? e->y : g->y;
    if (v->x < minX - 1 || v->x > maxX + 1 || v->y < minY - 1 || v->y > maxY + 1) return false;
    if ((v->x == g->x && v->y == g->y) || (v->x == e->x && v->y == e->y)) return true;
    int64_t w = maxX - minX, h = maxY - minY;
    if (w <= 4 || h <= 4) return true;
    double ratio;
    if (w < h)
        ratio = (Diff(v->y, g->y) * Diff(e->x, g->x) / Diff(e->y, g->y)) / Diff(v->x, g->x);
    else
        ratio = (Diff(v->x, g->x) * Diff(e->y, g->y) / Diff(e->x, g->x)) / Diff(v->y, g->y);
    // A v sharing g's y, or its x when the box is taller than wide, divides by zero and fails
    // here.
    if (!std::isfinite(ratio)) return false;
    return CompareWithTol(ratio, 1, 0.05) == 0;
}
}  // namespace

bool VtxsLieOnSegment(const TTINVtx* p, const TTINVtx* q, const TTINVtx* g, const TTINVtx* e) {
    return VtxLiesOnSegment(p, g, e) && VtxLiesOnSegment(q, g, e);
}
