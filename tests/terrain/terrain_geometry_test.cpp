// Plan geometry, exact predicates and the triangle-pair operations.
#include <gtest/gtest.h>

#include <cmath>

#include "terrain/engine/TINGeometry.h"
#include "terrain/engine/TINLists.h"

namespace {

const double kHalfTurn = std::acos(-1.0);

TEST(TerrainGeometry, BearingsRunClockwiseFromNorth) {
    struct Case {
        CoordPt to;
        double bearing;
    } cases[] = {
        {CoordPt(0, 10), 0},
        {CoordPt(10, 0), kHalfTurn / 2},
        {CoordPt(0, -10), kHalfTurn},
        {CoordPt(-10, 0), 3 * kHalfTurn / 2},
        {CoordPt(10, 10), kHalfTurn / 4},
        {CoordPt(-10, 10), 7 * kHalfTurn / 4},
        {CoordPt(10, -10), 3 * kHalfTurn / 4},
        {CoordPt(-10, -10), 5 * kHalfTurn / 4},
        {CoordPt(0, 0), kHalfTurn},  // a point to itself
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BearingOfPts(CoordPt(0, 0), c.to), c.bearing, 1e-12) << c.to.x << "," << c.to.y;
}

TEST(TerrainGeometry, AngleHelpers) {
    int16_t sign;
    EXPECT_NEAR(SignedAngleDiff(0, 3 * kHalfTurn / 2, &sign), -kHalfTurn / 2, 1e-12);
    EXPECT_EQ(sign, -1);
    EXPECT_NEAR(SignedAngleDiff(0, kHalfTurn, &sign), kHalfTurn, 1e-12);
    EXPECT_EQ(sign, 1);
    EXPECT_EQ(SignedAngleDiff(1.0, 1.0, &sign), 0);
    EXPECT_EQ(sign, 0);

    EXPECT_NEAR(NormalizeAngle(-kHalfTurn / 2), 3 * kHalfTurn / 2, 1e-12);
    EXPECT_NEAR(NormalizeAngle(5 * kHalfTurn), kHalfTurn, 1e-12);

    // Tolerance is inclusive.
    EXPECT_EQ(CompareWithTol(1.5, 1.0, 0.5), 0);
    EXPECT_EQ(CompareWithTol(1.5, 1.0, 0.25), 1);
    EXPECT_EQ(CompareWithTol(1.0, 1.5, 0.25), -1);

    struct Rot {
        int16_t i, k, want;
    } rots[] = {{0, -1, 2}, {2, 1, 0}, {1, -4, 0}, {0, 0, 0}, {2, 2, 1}, {1, -3, 1}};
    for (const Rot& r : rots) EXPECT_EQ(RotateIdx(r.i, r.k), r.want) << r.i << " " << r.k;

    // The clockwise sweep at B from the ray toward C to the ray toward A.
    EXPECT_NEAR(AngleAtVertex(TXYPair{0, 10}, TXYPair{0, 0}, TXYPair{10, 0}), 3 * kHalfTurn / 2, 1e-12);
    EXPECT_NEAR(AngleAtVertex(TXYPair{10, 0}, TXYPair{0, 0}, TXYPair{0, 10}), kHalfTurn / 2, 1e-12);
}

TEST(TerrainGeometry, DistancesAndLines) {
    EXPECT_DOUBLE_EQ(Dist2D(CoordPt(0, 0), CoordPt(3, 4)), 5.0);
    // Differences of 32-bit coordinates do not wrap.
    EXPECT_DOUBLE_EQ(Dist2D(CoordPt(-2000000000, 0), CoordPt(2000000000, 0)), 4e9);
    int32_t horizontal[4] = {0, 0, 10, 0};
    int32_t vertical[4] = {0, 0, 0, 10};
    int32_t slanted[4] = {0, 0, 10, 10};
    EXPECT_DOUBLE_EQ(PointLineDistance(CoordPt(5, 5), horizontal), 5.0);
    EXPECT_DOUBLE_EQ(PointLineDistance(CoordPt(5, 5), vertical), 5.0);
    EXPECT_NEAR(PointLineDistance(CoordPt(10, 0), slanted), std::sqrt(50.0), 1e-9);

    CoordPt x;
    // Parallel, not horizontal: the second line's first point.
    EXPECT_TRUE(LineIntersection(CoordPt(0, 0), CoordPt(10, 20), CoordPt(5, 0), CoordPt(15, 20), &x));
    EXPECT_EQ(x, CoordPt(5, 0));
    EXPECT_TRUE(LineIntersection(CoordPt(0, 0), CoordPt(10, 10), CoordPt(0, 10), CoordPt(10, 0), &x));
    EXPECT_EQ(x, CoordPt(5, 5));
    // Truncated toward zero.
    EXPECT_TRUE(LineIntersection(CoordPt(0, 0), CoordPt(3, 1), CoordPt(2, -5), CoordPt(2, 5), &x));
    EXPECT_EQ(x, CoordPt(2, 0));

    int32_t k, level;
    FirstLevelAtOrAbove(7, 0, 3, 5, &k, &level);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(level, 10);
    FirstLevelAtOrAbove(5, 0, 3, 5, &k, &level);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(level, 5);

    TXYPair at = InterpolateXYAtZ(CoordPt3(0, 0, 0), CoordPt3(10, 20, 100), 50);
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 10);
}

TEST(TerrainGeometry, ExactPredicatesAtTheEdgeOfTheRange) {
    const int32_t R = 2147483647;
    // Four points on one circle: the fourth is on it, not inside.
    EXPECT_EQ(InCircle(R, 0, 0, R, -R, 0, 0, -R), 0);
    EXPECT_EQ(InCircle(R, 0, 0, R, -R, 0, 0, -R + 1), 1);
    EXPECT_EQ(InCircle(R, 0, 0, R, -R, 0, 1, -R), -1);
    // Clockwise order flips the sign.
    EXPECT_EQ(InCircle(R, 0, -R, 0, 0, R, 0, -R + 1), -1);
    // Small coordinates, co-circular lattice points.
    EXPECT_EQ(InCircle(0, 0, 10, 0, 10, 10, 0, 10), 0);
    EXPECT_EQ(InCircle(0, 0, 10, 0, 10, 10, 1, 9), 1);
    // Co-circular points from 3-4-5 triangles, moved by one unit: too close
    // for the floating filter, decided exactly (with 128 bits below 2^30,
    // with wider sums above).
    for (int32_t k : {1 << 26, 1 << 28}) {
        EXPECT_EQ(InCircle(4 * k, 3 * k, 3 * k, 4 * k, -5 * k, 0, 0, -5 * k), 0) << k;
        EXPECT_EQ(InCircle(4 * k, 3 * k, 3 * k, 4 * k, -5 * k, 0, 0, -5 * k + 1), 1) << k;
        EXPECT_EQ(InCircle(4 * k, 3 * k, 3 * k, 4 * k, -5 * k, 0, 0, -5 * k - 1), -1) << k;
        EXPECT_EQ(InCircle(4 * k, 3 * k, 3 * k, 4 * k, -5 * k, 0, 3 * k, -4 * k), 0) << k;
    }

    EXPECT_EQ(Orient2D(-R, -R, R, R, R - 1, R), 1);
    EXPECT_EQ(Orient2D(-R, -R, R, R, R, R - 1), -1);
    EXPECT_EQ(Orient2D(-R, -R, R, R, 0, 0), 0);
}

// Four lattice points on one circle of radius 5525 (three Pythagorean
// triples share it), scaled and moved about the range; the fourth corner
// then moved one unit toward the centre or away from it. The sign is known
// from the construction, whether the floating filter or the exact form
// decides it (a filter whose bound is too small calls some of the points on
// the circle inside or outside).
TEST(TerrainGeometry, InCircleOnAndBesideCircleOfLatticePoints) {
    const int64_t kMax = 2147483647;
    struct Place {
        int64_t scale, cx, cy;
    } places[] = {
        {1, 0, 0},
        {1, kMax - 5527, -kMax + 5526},
        {1000, -kMax + 5525002, kMax - 5525002},
        {int64_t(1) << 18, 0, 0},
        // An odd scale: the products round in floating point.
        {262139, 0, 0},
        {262139, 600000000, -600000000},
        {262139, -690000000, 690000000},
    };
    // Counter-clockwise a, b, c (0, 53 and 106 degrees), then d (247 degrees).
    const int64_t on[4][2] = {{5525, 0}, {3315, 4420}, {-1547, 5304}, {-2125, -5100}};
    struct Move {
        int64_t dx, dy;
        int inside;
    } moves[] = {{0, 0, 0}, {1, 0, 1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, -1}, {1, 1, 1}, {-1, -1, -1}};
    for (const Place& pl : places) {
        int32_t p[4][2];
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 2; ++k)
                p[i][k] = static_cast<int32_t>((k ? pl.cy : pl.cx) + on[i][k] * pl.scale);
        for (const Move& m : moves) {
            const int32_t dx = static_cast<int32_t>(p[3][0] + m.dx), dy = static_cast<int32_t>(p[3][1] + m.dy);
            EXPECT_EQ(InCircle(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], dx, dy), m.inside)
                << pl.scale << " " << m.dx << " " << m.dy;
            // Clockwise: the sign turns.
            EXPECT_EQ(InCircle(p[0][0], p[0][1], p[2][0], p[2][1], p[1][0], p[1][1], dx, dy), -m.inside)
                << pl.scale << " " << m.dx << " " << m.dy;
        }
    }
}

// Nearly on one line: (-R, 0), (R, 0) and (0, 1) lie on the circle with
// centre (0, (1 - R^2) / 2) and radius (R^2 + 1) / 2, whose lowest point is
// (0, -R^2): a fourth point there is on it, one unit above inside, one unit
// below outside; one unit aside from it is outside too.
TEST(TerrainGeometry, InCircleOfNearlyCollinearTriangle) {
    for (int32_t R : {3, 1001, 40000, 46340}) {
        const int32_t low = -R * R;  // 46340^2 < 2^31
        EXPECT_EQ(InCircle(-R, 0, R, 0, 0, 1, 0, low), 0) << R;
        EXPECT_EQ(InCircle(-R, 0, R, 0, 0, 1, 0, low + 1), 1) << R;
        EXPECT_EQ(InCircle(-R, 0, R, 0, 0, 1, 0, low - 1), -1) << R;
        EXPECT_EQ(InCircle(-R, 0, R, 0, 0, 1, 1, low), -1) << R;
        EXPECT_EQ(InCircle(-R, 0, R, 0, 0, 1, 0, 0), 1) << R;
        EXPECT_EQ(InCircle(R, 0, -R, 0, 0, 1, 0, low + 1), -1) << R;
    }
}

TEST(TerrainGeometry, CircumcenterIsEquidistant) {
    int32_t pts[][6] = {{0, 0, 10, 0, 0, 10}, {3, 7, 20, 1, 9, 30}, {0, 0, 0, 10, 7, 3}, {5, 5, 12, 5, 5, 9},
                        {-40, 3, 17, -22, 8, 51}};
    TRecPool<TTINVtx> pool;  // triangles link their corners by pool slot
    for (auto& p : pts) {
        TTINVtx &a = *pool.New(), &b = *pool.New(), &c = *pool.New();
        a.x = p[0], a.y = p[1], b.x = p[2], b.y = p[3], c.x = p[4], c.y = p[5];
        TTINTriangle t;
        t.fVtxs[0] = &a, t.fVtxs[1] = &b, t.fVtxs[2] = &c;
        TXYDouble cc = t.CalcCircumcenter();
        double ra = std::hypot(cc.x - a.x, cc.y - a.y);
        EXPECT_NEAR(std::hypot(cc.x - b.x, cc.y - b.y), ra, 1e-9 * ra);
        EXPECT_NEAR(std::hypot(cc.x - c.x, cc.y - c.y), ra, 1e-9 * ra);
    }
}

// Two triangles sharing the diagonal (0,0)-(10,10) of a square, with the
// square's other corners (0,10) and (10,0).
struct Pair : ::testing::Test {
    // Records link each other by pool slot.
    TRecPool<TTINVtx> vtxs;
    TRecPool<TTINTriangle> tris;
    TTINVtx &a = *vtxs.New(), &b = *vtxs.New(), &c = *vtxs.New(), &d = *vtxs.New();  // (0,0) (0,10) (10,10) (10,0)
    TTINTriangle &t0 = *tris.New(), &t1 = *tris.New();
    void SetUp() override {
        a.x = 0, a.y = 0, b.x = 0, b.y = 10, c.x = 10, c.y = 10, d.x = 10, d.y = 0;
        // clockwise: (0,0) (0,10) (10,10) and (10,10) (10,0) (0,0)
        t0.fVtxs[0] = &a, t0.fVtxs[1] = &b, t0.fVtxs[2] = &c;
        t1.fVtxs[0] = &c, t1.fVtxs[1] = &d, t1.fVtxs[2] = &a;
        t0.fNeighbors[2] = &t1;  // edge c->a
        t1.fNeighbors[2] = &t0;  // edge a->c
        for (TTINVtx* v : {&a, &b, &c}) v->SetHighest(&t0, 1);
        d.SetHighest(&t1, 1);
    }
};

TEST_F(Pair, SwapKeepsLinksAndHighTriangles) {
    TTINTriangle* pair[2] = {&t0, &t1};
    SwapPairOfTriangles(pair);
    EXPECT_TRUE(t0.CheckNabrsForCommonVtxs());
    EXPECT_TRUE(t1.CheckNabrsForCommonVtxs());
    // The new diagonal joins (0,10) and (10,0).
    EXPECT_GE(t0.GetVtxIdx(&b), 0);
    EXPECT_GE(t0.GetVtxIdx(&d), 0);
    EXPECT_GE(t1.GetVtxIdx(&b), 0);
    EXPECT_GE(t1.GetVtxIdx(&d), 0);
    for (TTINVtx* v : {&a, &b, &c, &d}) EXPECT_GE(v->fHighestTri->GetVtxIdx(v), 0);
    // Both stay clockwise.
    for (TTINTriangle* t : {&t0, &t1})
        EXPECT_LT(Orient2D(t->fVtxs[0], t->fVtxs[1], t->fVtxs[2]), 0);
}

TEST_F(Pair, DelaunayTestOnCocircularSquareAndMarks) {
    TTINTriangle* pair[2] = {&t0, &t1};
    bool done;
    // The four corners lie on one circle: not strictly inside, so it passes.
    EXPECT_TRUE(TrianglePairIsDelaunay(pair, &done));
    EXPECT_FALSE(done);
    EXPECT_TRUE(t0.EdgeChecked(2) && t1.EdgeChecked(2));
    // Now marked on both sides: answered without looking at the geometry.
    d.x = 1, d.y = 1;  // would fail the test
    EXPECT_TRUE(TrianglePairIsDelaunay(pair, &done));
    EXPECT_TRUE(done);
}

TEST_F(Pair, SwapNeedsAStrictlyConvexQuadrilateral) {
    TTINTriangle* pair[2] = {&t0, &t1};
    EXPECT_TRUE(CheckIfCanSwapTwoTris(pair));
    d.x = 20, d.y = 10;  // straight angle at (10,10), an end of the shared edge
    EXPECT_FALSE(CheckIfCanSwapTwoTris(pair));
    d.x = -2, d.y = -20;  // reflex at (0,0), the other end
    EXPECT_FALSE(CheckIfCanSwapTwoTris(pair));
    d.x = 20, d.y = 8;  // convex again
    EXPECT_TRUE(CheckIfCanSwapTwoTris(pair));
}

TEST(TerrainGeometry, VerticesOnASegment) {
    TTINVtx g, e, p, q;
    g.x = 0, g.y = 0, e.x = 100, e.y = 50;
    struct Case {
        int32_t x, y;
        bool on;
    } cases[] = {
        {50, 25, true},    // on the line
        {52, 25, true},    // within the ratio tolerance
        {50, 40, false},   // off the line
        {101, 51, true},   // in the box grown by one unit, on the line's extension
        {102, 51, false},  // outside the grown box
        {0, 0, true},      // at an end's position
    };
    for (const Case& c : cases) {
        p.x = c.x, p.y = c.y;
        EXPECT_EQ(VtxsLieOnSegment(&p, &p, &g, &e), c.on) << c.x << "," << c.y;
    }
    // p on, q off: false; ends themselves are on.
    p.x = 50, p.y = 25, q.x = 50, q.y = 40;
    EXPECT_FALSE(VtxsLieOnSegment(&p, &q, &g, &e));
    EXPECT_TRUE(VtxsLieOnSegment(&g, &e, &g, &e));
    // A thin segment (height <= 4) accepts anything in its box.
    e.x = 100, e.y = 3, p.x = 10, p.y = 4;
    EXPECT_TRUE(VtxsLieOnSegment(&p, &p, &g, &e));
}

}  // namespace
