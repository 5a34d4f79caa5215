// Point location and elevations, and the cut and fill TIN built from two.
#include <gtest/gtest.h>

#include <random>

#include "TinTestSupport.h"

namespace {

using namespace tintest;

// z = 3x - 2y + 500 at every point: a TIN of such points is that plane.
std::vector<CoordPt3> PlanePoints(int n, unsigned seed, int32_t offset = 0) {
    std::mt19937 rng(seed);
    std::vector<CoordPt3> p;
    for (int i = 0; i < n; ++i) {
        int32_t x = static_cast<int32_t>(rng() % 1000), y = static_cast<int32_t>(rng() % 1000);
        p.push_back(CoordPt3(x, y, 3 * x - 2 * y + 500 + offset));
    }
    for (int32_t x : {0, 999})
        for (int32_t y : {0, 999}) p.push_back(CoordPt3(x, y, 3 * x - 2 * y + 500 + offset));
    return p;
}

// The elevation as a scan of the list finds it: the first triangle in list
// order that holds the point.
bool ScanElevation(const TTIN* tin, int32_t x, int32_t y, int32_t* z) {
    for (const TTINTriangle* t : Triangles(tin)) {
        TTINTriangle* next;
        TTINVtx* from;
        int16_t edge;
        if (t->EnclosesXY(CoordPt(x, y), nullptr, &next, &from, &edge)) return t->GetElevInTri(TXYPair{x, y}, z);
    }
    return false;
}

TEST(TerrainLocate, ElevationOnAPlane) {
    int32_t status;
    std::vector<CoordPt3> pts = PlanePoints(400, 3);
    TINPtr tin = BuildFromPoints(pts, &status);
    ASSERT_EQ(status, 0);
    std::mt19937 rng(4);
    for (int i = 0; i < 2000; ++i) {
        int32_t x = static_cast<int32_t>(rng() % 1000), y = static_cast<int32_t>(rng() % 1000), z = 0;
        ASSERT_TRUE(tin->GetElevAtXY(TXYPair{x, y}, &z));
        EXPECT_NEAR(z, 3 * x - 2 * y + 500, 1) << x << "," << y;
    }
    int32_t z;
    EXPECT_FALSE(tin->GetElevAtXY(TXYPair{-5, 500}, &z));
    EXPECT_FALSE(tin->fTINVtxTriMgr->GetElevAtXY(TXYPair{1000, 1000}, &z));
    int32_t range[2];
    tin->GetElevRange(range);
    EXPECT_EQ(range[0], 3 * 0 - 2 * 999 + 500);
    EXPECT_EQ(range[1], 3 * 999 - 2 * 0 + 500);
}

TEST(TerrainLocate, EdgesAndCornersAnswerAsTheListScan) {
    // A grid: many queries fall on edges and corners shared by several triangles.
    std::vector<CoordPt3> pts;
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j) pts.push_back(CoordPt3(i * 8, j * 8, (i * i * 7 + j * 13) % 50));
    int32_t status;
    TINPtr tin = BuildFromPoints(pts, &status);
    ASSERT_EQ(status, 0);
    int checked = 0;
    for (int32_t x = -2; x <= 98; ++x)
        for (int32_t y = -2; y <= 98; y += 2) {
            int32_t want = 0, got = 0, byVtx = 0;
            bool w = ScanElevation(tin.get(), x, y, &want);
            bool g = tin->GetElevAtXY(TXYPair{x, y}, &got);
            ASSERT_EQ(g, w) << x << "," << y;
            if (w) {
                EXPECT_EQ(got, want) << x << "," << y;
            }
            // The manager: at a vertex, the vertex's own elevation; elsewhere
            // what the scan finds.
            ASSERT_EQ(tin->fTINVtxTriMgr->GetElevAtXY(TXYPair{x, y}, &byVtx), w) << x << "," << y;
            if (const TTINVtx* v = VertexAt(tin.get(), x, y)) {
                EXPECT_EQ(byVtx, v->z);
            } else if (w) {
                EXPECT_EQ(byVtx, want) << x << "," << y;
            }
            ++checked;
        }
    EXPECT_GT(checked, 5000);
}

TEST(TerrainLocate, WalkFindsTheTriangleOrNothing) {
    std::vector<CoordPt3> pts = PlanePoints(300, 8);
    int32_t status;
    TINPtr tin = BuildFromPoints(pts, &status);
    ASSERT_EQ(status, 0);
    std::mt19937 rng(9);
    for (int i = 0; i < 500; ++i) {
        CoordPt p(static_cast<int32_t>(rng() % 1200) - 100, static_cast<int32_t>(rng() % 1200) - 100);
        int16_t edge;
        TTINTriangle* t = tin->fTINVtxTriMgr->GetTriangleInWhichXYFalls(p, &edge);
        bool inside = p.x >= 0 && p.x <= 999 && p.y >= 0 && p.y <= 999;
        EXPECT_EQ(t != nullptr, inside) << p.x << "," << p.y;
        if (!t) continue;
        // P is in the closed triangle, on edge `edge` when that is set.
        TTINVtx* v[3];
        t->GetVtxs(v);
        for (int k = 0; k < 3; ++k) EXPECT_LE(Orient2D(v[k]->x, v[k]->y, v[(k + 1) % 3]->x, v[(k + 1) % 3]->y, p.x, p.y), 0);
        if (edge >= 0) {
            EXPECT_EQ(Orient2D(v[edge]->x, v[edge]->y, v[(edge + 1) % 3]->x, v[(edge + 1) % 3]->y, p.x, p.y), 0);
        }
    }
}

TEST(TerrainLocate, CutAndFill) {
    // Inner: the plane + 40; outer: the plane. Their difference is 40
    // wherever both are defined.
    int32_t s1, s2, s3;
    TINPtr inner = BuildFromPoints(PlanePoints(200, 5, 40), &s1);
    TINPtr outer = BuildFromPoints(PlanePoints(200, 6), &s2);
    ASSERT_EQ(s1, 0);
    ASSERT_EQ(s2, 0);
    TINPtr diff(BuildCutAndFillTIN(inner.get(), outer.get(), &s3));
    ASSERT_EQ(s3, 0);
    auto v = Vertices(diff.get());
    EXPECT_GE(v.size(), 400u - 4u);  // the shared corners count once
    for (const TTINVtx* p : v) EXPECT_NEAR(p->z, 40, 1);
    ExpectSoundTIN(diff.get());
    int32_t range[2];
    diff->GetElevRange(range);
    EXPECT_EQ(range[0], inner->fTINVtxListByZ->First()->z - outer->fTINVtxListByZ->Last()->z);

    // Elevations whose differences leave the 32-bit range: the range still
    // holds every vertex of the difference.
    std::vector<CoordPt3> high = {{0, 0, 2000000000}, {1000, 0, 2100000000}, {0, 1000, 2000000000}, {1000, 1000, 2100000000}};
    std::vector<CoordPt3> low = {{0, 0, -2000000000}, {1000, 0, -2100000000}, {0, 1000, -2000000000}, {1000, 1000, -2100000000}};
    for (int order = 0; order < 2; ++order) {
        int32_t s6, s7, s8;
        TINPtr a = BuildFromPoints(order ? low : high, &s6);
        TINPtr b = BuildFromPoints(order ? high : low, &s7);
        ASSERT_EQ(s6, 0);
        ASSERT_EQ(s7, 0);
        TINPtr wide(BuildCutAndFillTIN(a.get(), b.get(), &s8));
        ASSERT_EQ(s8, 0);
        wide->GetElevRange(range);
        EXPECT_LE(range[0], range[1]);
        for (const TTINVtx* p : Vertices(wide.get())) {
            EXPECT_LE(range[0], p->z);
            EXPECT_GE(range[1], p->z);
        }
    }

    // Bases that do not overlap in three points.
    std::vector<CoordPt3> far = {{5000, 5000, 1}, {6000, 5000, 1}, {5000, 6000, 1}};
    int32_t s4, s5;
    TINPtr away = BuildFromPoints(far, &s4);
    ASSERT_EQ(s4, 0);
    TINPtr none(BuildCutAndFillTIN(inner.get(), away.get(), &s5));
    EXPECT_EQ(s5, kErrCFTooFew);
}

}  // namespace
