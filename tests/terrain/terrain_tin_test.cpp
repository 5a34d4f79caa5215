// Building TINs from points: the Delaunay property checked with exact
// integers, the counts and areas that any triangulation of the set must
// have, and the edge cases of the hull, the fan and the insertion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

#include "TinTestSupport.h"

namespace {

using namespace tintest;

std::vector<CoordPt3> RandomPoints(int n, int extent, int zRange, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<CoordPt3> p;
    for (int i = 0; i < n; ++i)
        p.push_back(CoordPt3(static_cast<int32_t>(rng() % extent), static_cast<int32_t>(rng() % extent),
                             static_cast<int32_t>(rng() % zRange)));
    return p;
}

struct SetCase {
    const char* name;
    std::vector<CoordPt3> pts;
};

std::vector<SetCase> PointSets() {
    std::vector<SetCase> sets;
    sets.push_back({"random 2000", RandomPoints(2000, 100000, 1000, 1)});
    sets.push_back({"random dense 3000", RandomPoints(3000, 300, 50, 2)});  // many collinear and co-circular
    sets.push_back({"random equal z", RandomPoints(1500, 5000, 1, 3)});
    std::vector<CoordPt3> grid;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 35; ++j) grid.push_back(CoordPt3(i * 10, j * 10, (i * 7 + j * 3) % 11));
    sets.push_back({"grid", grid});
    std::vector<CoordPt3> rings;  // points on circles around one centre: co-circular sets
    const int32_t pyth[][2] = {{0, 65}, {16, 63}, {25, 60}, {33, 56}, {39, 52}, {52, 39}, {56, 33}, {60, 25}, {63, 16}, {65, 0}};
    for (int r = 1; r <= 4; ++r)
        for (const auto& q : pyth)
            for (int sx = -1; sx <= 1; sx += 2)
                for (int sy = -1; sy <= 1; sy += 2)
                    rings.push_back(CoordPt3(1000 + sx * q[0] * r, 1000 + sy * q[1] * r, r));
    rings.push_back(CoordPt3(1000, 1000, 0));
    sets.push_back({"co-circular rings", rings});
    // Over a wide extent a small patch lies in one cell of the plan layout:
    // hundreds of points there, most of their positions given several
    // times, among points scattered over the whole extent.
    std::vector<CoordPt3> scattered = RandomPoints(400, 100000000, 1000, 4), dense = RandomPoints(800, 25, 9, 5);
    std::vector<CoordPt3> patch;
    for (size_t i = 0; i < dense.size(); ++i) {
        patch.push_back(CoordPt3(5000 + dense[i].x, 7000 + dense[i].y, dense[i].z));
        if (i % 2) patch.push_back(scattered[i / 2]);
    }
    sets.push_back({"dense patch in a wide extent", patch});
    return sets;
}

TEST(TerrainTIN, DelaunayOnIntegerPointSets) {
    for (const SetCase& c : PointSets()) {
        SCOPED_TRACE(c.name);
        int32_t status;
        TINPtr tin = BuildFromPoints(c.pts, &status);
        ASSERT_EQ(status, 0);
        ExpectSoundTIN(tin.get());
        ExpectEmptyCircles(tin.get());
        EXPECT_EQ(tin->fNeedTriangles, 0);
        EXPECT_EQ(tin->fNeedContours, 0);
    }
}

TEST(TerrainTIN, ShortcutsGiveTheSameTriangles) {
    for (const SetCase& c : PointSets()) {
        SCOPED_TRACE(c.name);
        int32_t s1, s2;
        TINPtr fast = BuildFromPoints(c.pts, &s1, true);
        TINPtr plain = BuildFromPoints(c.pts, &s2, false);
        ASSERT_EQ(s1, 0);
        ASSERT_EQ(s2, 0);
        ExpectSameRecords(fast.get(), plain.get());
    }
}

// A vertex's high triangle leads to its highest neighbour: it holds the
// vertex, and its corner in the kept direction is as high as any vertex
// that shares a triangle with it. From no start state the first such
// triangle in list order is kept; from any start state (a stale triangle,
// one not holding the vertex, no direction) the height reached is the same.
TEST(TerrainTIN, HighTrianglesLeadToTheHighestNeighbour) {
    for (const SetCase& c : PointSets()) {
        SCOPED_TRACE(c.name);
        int32_t status;
        TINPtr tin = BuildFromPoints(c.pts, &status);
        ASSERT_EQ(status, 0);
        std::vector<TTINTriangle*> tris;
        for (int32_t i = 0; i < tin->fTINTriangleList->Count(); ++i) tris.push_back(tin->fTINTriangleList->At(i));
        std::vector<TTINVtx*> vtxs;
        for (const TTINVtx* v : Vertices(tin.get())) vtxs.push_back(const_cast<TTINVtx*>(v));

        // By brute force: the highest of the other corners over every
        // triangle holding the vertex, then the first triangle offering it.
        auto offer = [](const TTINTriangle* t, int k) {
            return std::max(t->fVtxs[(k + 1) % 3]->z, t->fVtxs[(k + 2) % 3]->z);
        };
        std::map<const TTINVtx*, int32_t> highest;
        for (const TTINTriangle* t : tris)
            for (int k = 0; k < 3; ++k) {
                auto it = highest.emplace(t->fVtxs[k], offer(t, k)).first;
                it->second = std::max(it->second, offer(t, k));
            }
        std::map<const TTINVtx*, const TTINTriangle*> first;
        for (const TTINTriangle* t : tris)
            for (int k = 0; k < 3; ++k)
                if (offer(t, k) == highest[t->fVtxs[k]]) first.emplace(t->fVtxs[k], t);

        auto expectHighest = [&](bool fromUnset) {
            for (const TTINVtx* v : vtxs) {
                const TTINTriangle* t = v->fHighestTri;
                ASSERT_NE(t, nullptr);
                const int16_t idx = t->GetVtxIdx(v);
                ASSERT_GE(idx, 0);
                ASSERT_TRUE(v->fHighestDir == 1 || v->fHighestDir == -1);
                EXPECT_EQ(t->fVtxs[(idx + v->fHighestDir + 3) % 3]->z, highest.at(v));
                if (fromUnset) {
                    EXPECT_EQ(t, first.at(v));
                }
            }
        };
        for (TTINVtx* v : vtxs) v->SetHighest(nullptr, 999);
        ASSERT_EQ(tin->AssignHighTrianglesToVertices(), 0);
        expectHighest(true);

        std::mt19937 rng(11);
        for (TTINVtx* v : vtxs) {
            switch (rng() % 4) {
                case 0: v->SetHighest(nullptr, 999); break;
                case 1: v->SetHighest(v->fHighestTri, 999); break;
                case 2: v->SetHighest(tris[rng() % tris.size()], rng() % 2 ? 1 : -1); break;
                default: break;
            }
        }
        ASSERT_EQ(tin->AssignHighTrianglesToVertices(), 0);
        expectHighest(false);
    }
}

TEST(TerrainTIN, SquareWithItsCentre) {
    // The centre lies on the fan's diagonal: both triangles split into four.
    std::vector<CoordPt3> pts = {{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}, {5, 5, 0}};
    int32_t status;
    TINPtr tin = BuildFromPoints(pts, &status);
    ASSERT_EQ(status, 0);
    ExpectSoundTIN(tin.get());
    auto tris = Triangles(tin.get());
    ASSERT_EQ(tris.size(), 4u);
    const TTINVtx* centre = VertexAt(tin.get(), 5, 5);
    for (const TTINTriangle* t : tris) EXPECT_GE(t->GetVtxIdx(centre), 0);
    // The hull starts at the lower-left corner and goes up the left side.
    ASSERT_EQ(tin->fConvexHullVtxList->Count(), 4);
    EXPECT_EQ(tin->fConvexHullVtxList->At(0), VertexAt(tin.get(), 0, 0));
    EXPECT_EQ(tin->fConvexHullVtxList->At(1), VertexAt(tin.get(), 0, 10));
    EXPECT_EQ(tin->fConvexHullVtxList->At(2), VertexAt(tin.get(), 10, 10));
}

TEST(TerrainTIN, HullCases) {
    struct Case {
        const char* name;
        std::vector<CoordPt3> pts;
        std::vector<std::pair<int, int>> hull;  // expected, in order
    } cases[] = {
        {"vertex on a hull edge (collinear hull points listed, nearest first)",
         {{0, 0, 5}, {20, 0, 5}, {20, 20, 5}, {0, 20, 5}, {10, 0, 1}, {0, 10, 0}, {7, 9, 3}},
         {{0, 0}, {0, 10}, {0, 20}, {20, 20}, {20, 0}, {10, 0}}},
        {"two lowest: the smaller x starts",
         {{5, 0, 1}, {1, 0, 1}, {3, 8, 1}},
         {{1, 0}, {3, 8}, {5, 0}}},
        {"collinear runs at the start",
         {{0, 0, 1}, {0, 5, 1}, {0, 10, 1}, {0, 15, 1}, {5, 0, 1}, {10, 0, 1}, {15, 0, 1}, {15, 15, 1}, {7, 7, 0}},
         {{0, 0}, {0, 5}, {0, 10}, {0, 15}, {15, 15}, {15, 0}, {10, 0}, {5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t status;
        TINPtr tin = BuildFromPoints(c.pts, &status);
        ASSERT_EQ(status, 0);
        ExpectSoundTIN(tin.get());
        ExpectEmptyCircles(tin.get());
        ASSERT_EQ(tin->fConvexHullVtxList->Count(), static_cast<int32_t>(c.hull.size()));
        for (size_t i = 0; i < c.hull.size(); ++i) {
            EXPECT_EQ(tin->fConvexHullVtxList->At(static_cast<int32_t>(i))->x, c.hull[i].first) << i;
            EXPECT_EQ(tin->fConvexHullVtxList->At(static_cast<int32_t>(i))->y, c.hull[i].second) << i;
            EXPECT_TRUE(tin->fConvexHullVtxList->At(static_cast<int32_t>(i))->IsOnHull());
        }
    }
}

TEST(TerrainTIN, StatusOfUnbuildableSets) {
    struct Case {
        const char* name;
        std::vector<CoordPt3> pts;
        int32_t status;
    } cases[] = {
        {"no points", {}, kErrTooFewVertices},
        {"two points", {{0, 0, 1}, {5, 5, 2}}, kErrTooFewVertices},
        {"three points, two at one position", {{0, 0, 1}, {5, 5, 2}, {0, 0, 7}}, kErrTooFewVertices},
        {"three collinear", {{0, 0, 1}, {5, 5, 2}, {10, 10, 3}}, kErrFanNoTurn},
        {"many collinear", {{0, 0, 1}, {3, 1, 2}, {6, 2, 3}, {9, 3, 0}, {-3, -1, 9}}, kErrFanNoTurn},
    };
    for (const Case& c : cases) {
        int32_t status;
        TINPtr tin = BuildFromPoints(c.pts, &status);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(TINStatusClass(status), c.status >> 16) << c.name;
        EXPECT_EQ(tin->fNeedTriangles, 1) << c.name;  // a failed build keeps its flags
    }
}

TEST(TerrainTIN, DuplicatesKeepTheFirstAndEqualElevationsStayTogether) {
    std::vector<CoordPt3> pts = {{0, 0, 5}, {10, 0, 5}, {5, 9, 1}, {0, 0, 99}, {5, 3, 5}, {10, 0, -4}, {5, 9, 5}};
    int32_t status;
    TINPtr tin = BuildFromPoints(pts, &status);
    ASSERT_EQ(status, 0);
    auto v = Vertices(tin.get());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(VertexAt(tin.get(), 0, 0)->z, 5);
    EXPECT_EQ(VertexAt(tin.get(), 10, 0)->z, 5);
    EXPECT_EQ(VertexAt(tin.get(), 5, 9)->z, 1);
    for (size_t i = 1; i < v.size(); ++i) EXPECT_LE(v[i - 1]->z, v[i]->z);
    ExpectSoundTIN(tin.get());
}

TEST(TerrainTIN, HighTrianglesLeadTowardTheHighestNeighbour) {
    std::vector<CoordPt3> pts = RandomPoints(500, 10000, 300, 9);
    int32_t status;
    TINPtr tin = BuildFromPoints(pts, &status);
    ASSERT_EQ(status, 0);
    for (const TTINVtx* v : Vertices(tin.get())) {
        const TTINTriangle* t = v->fHighestTri;
        int16_t i = t->GetVtxIdx(v);
        ASSERT_GE(i, 0);
        ASSERT_TRUE(v->fHighestDir == 1 || v->fHighestDir == -1);
        // The neighbour it leads to is at least as high as any other corner
        // of that triangle's candidates: never lower than the vertex's other
        // corner in the same triangle when that corner is the triangle's top.
        const TTINVtx* lead = t->fVtxs[RotateIdx(i, v->fHighestDir)];
        int16_t o[3];
        t->SortVtxIdxsByZ(o);
        const TTINVtx* top = t->fVtxs[o[2]];
        if (top != v) {
            EXPECT_EQ(lead, top);
        }
    }
}

TEST(TerrainTIN, CountAndAreaOnLargerRandomSets) {
    for (unsigned seed : {21u, 22u}) {
        std::vector<CoordPt3> pts = RandomPoints(20000, 1 << 20, 100000, seed);
        int32_t status;
        TINPtr tin = BuildFromPoints(pts, &status);
        ASSERT_EQ(status, 0);
        ExpectSoundTIN(tin.get());
        ExpectEmptyCircles(tin.get());
    }
}

TEST(TerrainTIN, VertexOnAHullEdgeSplitsOneTriangle) {
    std::vector<CoordPt3> pts = {{0, 0, 1}, {20, 0, 2}, {20, 20, 3}, {0, 20, 4}, {7, 11, 0}};
    int32_t status;
    TINPtr tin = BuildFromPoints(pts, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(Triangles(tin.get()).size(), 4u);
    TTINVtx* v = tin->fTINVtxListByZ->NewVtx(10, 0, 9);
    ASSERT_TRUE(tin->fTINVtxListByZ->Insert(v));
    ASSERT_EQ(tin->AddOneVertexAndAdjustTriangles(v, nullptr, -1), 0);
    EXPECT_EQ(Triangles(tin.get()).size(), 5u);
    EXPECT_EQ(tin->fConvexHullVtxList->Count(), 4);
    // Without the plan index too the new vertex has a triangle that holds it.
    ASSERT_NE(v->fHighestTri, nullptr);
    EXPECT_GE(v->fHighestTri->GetVtxIdx(v), 0);
    ASSERT_EQ(tin->AssignHighTrianglesToVertices(), 0);
    ExpectSoundTIN(tin.get());
    ExpectEmptyCircles(tin.get());
}

// Hulls with long straight runs and every point on the boundary: the road
// (two parallel lines), a rectangle's outline with points inside, a convex
// curve. Any triangulation has 2n - 2 - h triangles; Delaunay leaves every
// circumcircle empty. The hull list runs clockwise from the lowest (then
// leftmost) point, every boundary point listed once, nearest first along a
// run: checked against the boundary points sorted by their bearing from a
// point inside.
TEST(TerrainTIN, HullsWithLongStraightRuns) {
    std::vector<SetCase> sets;
    std::vector<CoordPt3> road;
    for (int i = 0; i < 150; ++i) {
        road.push_back(CoordPt3(10 * i, 0, i % 7));
        road.push_back(CoordPt3(10 * i, 1, i % 5));
    }
    sets.push_back({"road", road});
    std::vector<CoordPt3> frame;
    for (int i = 0; i < 40; ++i) {
        frame.push_back(CoordPt3(i * 3, 0, i));
        frame.push_back(CoordPt3(120, i * 2, i));
        frame.push_back(CoordPt3(120 - i * 3, 80, i));
        frame.push_back(CoordPt3(0, 80 - i * 2, i));
    }
    for (const CoordPt3& p : RandomPoints(200, 110, 30, 4)) frame.push_back(CoordPt3(p.x + 5, p.y / 2 + 10, p.z));
    sets.push_back({"rectangle outline", frame});
    std::vector<CoordPt3> curve;
    for (int i = -100; i <= 100; ++i) curve.push_back(CoordPt3(i * 10, i * i, i & 15));
    sets.push_back({"convex curve", curve});
    for (const SetCase& c : sets) {
        SCOPED_TRACE(c.name);
        int32_t status;
        TINPtr tin = BuildFromPoints(c.pts, &status);
        ASSERT_EQ(status, 0);
        ExpectSoundTIN(tin.get());
        ExpectEmptyCircles(tin.get());

        std::vector<Pt> pts;
        for (const TTINVtx* v : Vertices(tin.get())) pts.push_back(Pt{v->x, v->y});
        std::vector<Pt> boundary = HullBoundary(pts);
        double cx = 0, cy = 0;
        for (const Pt& q : boundary) cx += static_cast<double>(q.x) / boundary.size(), cy += static_cast<double>(q.y) / boundary.size();
        Pt start = *std::min_element(pts.begin(), pts.end(), [](const Pt& a, const Pt& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        auto clockwiseFromStart = [&](const Pt& q) {
            double a0 = std::atan2(static_cast<double>(start.y) - cy, static_cast<double>(start.x) - cx);
            double a = a0 - std::atan2(static_cast<double>(q.y) - cy, static_cast<double>(q.x) - cx);
            return a < 0 ? a + 2 * M_PI : a;
        };
        std::sort(boundary.begin(), boundary.end(), [&](const Pt& a, const Pt& b) { return clockwiseFromStart(a) < clockwiseFromStart(b); });
        ASSERT_EQ(tin->fConvexHullVtxList->Count(), static_cast<int32_t>(boundary.size()));
        for (size_t i = 0; i < boundary.size(); ++i) {
            const TTINVtx* v = tin->fConvexHullVtxList->At(static_cast<int32_t>(i));
            EXPECT_TRUE(v->x == boundary[i].x && v->y == boundary[i].y) << i;
        }
    }
}

// Where the Delaunay triangulation is unique the triangles do not depend on
// the order the points come in.
TEST(TerrainTIN, UniqueDelaunayDoesNotDependOnTheInputOrder) {
    std::vector<CoordPt3> pts = RandomPoints(3000, 1 << 22, 1000, 31);
    for (int i = 0; i < 300; ++i) pts.push_back(CoordPt3(((i * 7919) % 1000) * 4000 + i, (i * i) % 97, i));  // a near-straight low hull
    std::vector<CoordPt3> shuffled = pts;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    int32_t s1, s2;
    TINPtr a = BuildFromPoints(pts, &s1);
    TINPtr b = BuildFromPoints(shuffled, &s2);
    ASSERT_EQ(s1, 0);
    ASSERT_EQ(s2, 0);
    ExpectEmptyCircles(a.get());
    auto sorted = [](const TTIN* tin) {
        std::vector<std::vector<Pt>> out = TriangleSet(tin);
        for (auto& t : out) std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_TRUE(sorted(a.get()) == sorted(b.get()));
}

TEST(TerrainTIN, ContoursOnlyAndEmptyDeletes) {
    TTIN tin;
    const uint8_t name[] = {1, 'A'};
    tin.InitVars(name, name, name, 254);
    EXPECT_EQ(tin.fParams.contourInterval, 254);
    EXPECT_EQ(tin.fParams.majorEvery, 5);
    EXPECT_EQ(tin.fParams.useBreaklines, 1);
    EXPECT_DOUBLE_EQ(tin.fParams.slopeThreshold, 15.0);
    ASSERT_TRUE(tin.CreateVtxTriMgr());
    tin.DeleteVtxHullAndTriLists();  // never built: nothing to do
    EXPECT_EQ(tin.fTINVtxListByZ, nullptr);
    EXPECT_EQ(tin.fTINTriangleList, nullptr);
    tin.fNeedTriangles = 0;
    tin.fNeedContours = 1;
    EXPECT_EQ(tin.MakeSomethingOfMyself(), 0);
    EXPECT_EQ(tin.fNeedContours, 0);
    EXPECT_EQ(tin.fTINTriangleList, nullptr);
}

TEST(TerrainTIN, LayerNamesAreCutToTwentyOneCharacters) {
    const uint8_t name[] = {21, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u'};
    const uint8_t suffix[] = {3, '-', '2', 'D'};
    TTIN tin;
    tin.InitVars(name, suffix, suffix, 1);
    EXPECT_EQ(tin.fParams.layerName2D[0], 21);
    EXPECT_EQ(0, std::memcmp(tin.fParams.layerName2D, name, 22));
    EXPECT_EQ(0, std::memcmp(tin.fParams.layerName3D, name, 22));
}

}  // namespace
