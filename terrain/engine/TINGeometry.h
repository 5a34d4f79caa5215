// Plan geometry of the terrain modeller: bearings (radians clockwise from
// +y), distances, intersections, exact orientation and in-circle tests, and
// the operations on a pair of adjacent triangles.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"
#include "terrain/engine/TINRecords.h"
#include "terrain/engine/WideInt.h"

constexpr double kTINTwoPi = 2 * kPi;

double Hypot(double a, double b);
double BearingOfPts(const CoordPt& p, const CoordPt& q);
double BearingOfVtxs(const TTINVtx* v, const TTINVtx* w);
double NormalizeAngle(double a);
double SignedAngleDiff(double a, double b, int16_t* sign);
double DistXYDoubles(const TXYDouble& p, const TXYDouble& q);
double Dist2D(const CoordPt& p, const CoordPt& q);
double DistVtxs(const TTINVtx* v, const TTINVtx* w);
CoordPt HalfPt(const CoordPt& p);
int16_t CompareWithTol(double a, double b, double tol);
double AngleAtVertex(const TXYPair& a, const TXYPair& b, const TXYPair& c);
double AngleAtVertex(const TTINVtx* a, const TTINVtx* b, const TTINVtx* c);
double PointLineDistance(const CoordPt& p, const int32_t line[4]);
// i + k brought into 0..2.
inline int16_t RotateIdx(int16_t i, int16_t k) {
    int v = i + k;
    if (v >= 0 && v < 9) {
        static const int16_t kMod[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
        return kMod[v];
    }
    v %= 3;
    return static_cast<int16_t>(v < 0 ? v + 3 : v);
}
TXYPair InterpolateXYAtZ(const CoordPt3& p1, const CoordPt3& p2, int32_t level);
void FirstLevelAtOrAbove(int32_t a, int32_t base, int32_t c, int32_t step, int32_t* k, int32_t* level);
// Intersection of the line P1-P2 with the line P3-P4, truncated toward zero;
// P3 for parallel lines. False when the result is no finite 32-bit point
// (then `out` is P3).
bool LineIntersection(const CoordPt& p1, const CoordPt& p2, const CoordPt& p3, const CoordPt& p4, CoordPt* out);
// a - b, held at the end of the range where it leaves it: the elevations of a
// cut and fill TIN and the range they span.
inline int32_t SaturatedDiff(int32_t a, int32_t b) {
    const int64_t d = Diff64(a, b);
    int32_t out = d < 0 ? static_cast<int32_t>(kCoordMin) : static_cast<int32_t>(kCoordMax);
    ToCoord(d, &out);
    return out;
}
// Truncation toward zero of a finite value inside the 32-bit range.
bool DoubleToCoord(double v, int32_t* out);

// Exact signs. Orient2D > 0 when a, b, c turn counter-clockwise.
inline int Orient2D(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy) {
    return SignOf(CrossWide(static_cast<int64_t>(bx) - ax, static_cast<int64_t>(cy) - ay, static_cast<int64_t>(by) - ay,
                            static_cast<int64_t>(cx) - ax));
}
inline int Orient2D(const TTINVtx* a, const TTINVtx* b, const TTINVtx* c) { return Orient2D(a->x, a->y, b->x, b->y, c->x, c->y); }
// The in-circle sign in exact arithmetic, from the differences to d.
int InCircleExact(int64_t adx, int64_t ady, int64_t bdx, int64_t bdy, int64_t cdx, int64_t cdy);
// > 0 when d lies inside the circle through a, b, c taken counter-clockwise.
// A floating-point evaluation with a bound on its rounding error decides
// almost every case; the rest go to the exact form.
inline int InCircle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy, int32_t dx, int32_t dy) {
    int64_t adx = static_cast<int64_t>(ax) - dx, ady = static_cast<int64_t>(ay) - dy;
    int64_t bdx = static_cast<int64_t>(bx) - dx, bdy = static_cast<int64_t>(by) - dy;
    int64_t cdx = static_cast<int64_t>(cx) - dx, cdy = static_cast<int64_t>(cy) - dy;
    double fadx = static_cast<double>(adx), fady = static_cast<double>(ady);
    double fbdx = static_cast<double>(bdx), fbdy = static_cast<double>(bdy);
    double fcdx = static_cast<double>(cdx), fcdy = static_cast<double>(cdy);
    double bdxcdy = fbdx * fcdy, cdxbdy = fcdx * fbdy;
    double cdxady = fcdx * fady, adxcdy = fadx * fcdy;
    double adxbdy = fadx * fbdy, bdxady = fbdx * fady;
    double alift = fadx * fadx + fady * fady;
    double blift = fbdx * fbdx + fbdy * fbdy;
    double clift = fcdx * fcdx + fcdy * fcdy;
    double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    double permanent = (__builtin_fabs(bdxcdy) + __builtin_fabs(cdxbdy)) * alift +
                       (__builtin_fabs(cdxady) + __builtin_fabs(adxcdy)) * blift +
                       (__builtin_fabs(adxbdy) + __builtin_fabs(bdxady)) * clift;
    const double eps = 1.1102230246251565e-16;
    double bound = (10.0 + 96.0 * eps) * eps * permanent;
    if (det > bound) return 1;
    if (-det > bound) return -1;
    return InCircleExact(adx, ady, bdx, bdy, cdx, cdy);
}

// Triangle pairs {T0, T1}.
inline void CommonEdgeIdxs(const TTINTriangle* t0, const TTINTriangle* t1, int16_t e[2]) {
    e[0] = e[1] = -1;
    if (!t0 || !t1) return;
    e[0] = t0->NabrIdx(t1);
    e[1] = t1->NabrIdx(t0);
}
inline TTINVtx* ThirdVtxOfNabr(const TTINTriangle* t0, const TTINTriangle* t1) {
    for (int i = 0; i < 3; ++i)
        if (t0->GetVtxIdx(t1->fVtxs[i]) < 0) return t1->fVtxs[i];
    return t1->fVtxs[2];
}
// The pairs the tests found with four corners on one circle: how many, and
// the first triangle of each while there is room (`cap` of them; past it,
// or without the memory, `overflow`).
struct TTieLog {
    int64_t count = 0;
    int32_t cap = 0;
    bool overflow = false;
    TArr<TTINTriangle*> at;
    void Start(int32_t room) {
        count = 0;
        cap = room;
        overflow = false;
        at.Clear();
    }
    // Keeps counting, no longer logging.
    void Drop() {
        overflow = true;
        at.Release();
    }
    void Add(TTINTriangle* t) {
        ++count;
        if (overflow) return;
        if (at.Count() >= cap || !at.Push(t)) {
            overflow = true;
            at.Release();
        }
    }
};
// With `ties`, a pair whose four corners lie on one circle is logged there.
bool TrianglePairIsDelaunay(TTINTriangle* pair[2], bool* alreadyDone, TTieLog* ties = nullptr);
// The same where the common edge is known: e0 = t0->NabrIdx(t1) and
// e1 = t1->NabrIdx(t0), both found.
bool TrianglePairIsDelaunayAt(TTINTriangle* t0, int16_t e0, TTINTriangle* t1, int16_t e1, bool* alreadyDone,
                              TTieLog* ties = nullptr);
// With `outerMarks`, the marks the outer neighbours keep toward A and B are
// cleared too, so that every mark stays equal on both sides of its edge.
void SwapPairOfTriangles(TTINTriangle* pair[2], bool outerMarks = false);
// The same with the common edge known, as for TrianglePairIsDelaunayAt.
void SwapPairOfTrianglesAt(TTINTriangle* A, int16_t k0, TTINTriangle* B, int16_t k1, bool outerMarks = false);
bool CheckIfCanSwapTwoTris(TTINTriangle* const pair[2]);
bool VtxsLieOnSegment(const TTINVtx* p, const TTINVtx* q, const TTINVtx* g, const TTINVtx* e);
// In `tri`, the link that pointed to `from` across the edge p->q now points to `to`.
void RelinkNabr(TTINTriangle* tri, const TTINTriangle* from, TTINTriangle* to, const TTINVtx* p, const TTINVtx* q);
// The same with every record given by its link.
void RelinkNabrIds(TTINTriangle* tri, uint32_t from, TRecRef<TTINTriangle> to, uint32_t p, uint32_t q);
