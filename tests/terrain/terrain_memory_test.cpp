// Allocation failures anywhere in a build end it with a memory status (or,
// where the original skips what it cannot make, with a smaller sound TIN).
#include <gtest/gtest.h>

#include <set>

#include "TinTestSupport.h"

namespace {

using namespace tintest;

bool AllowedAfterFailure(int32_t s) {
    if (s == 0 || TINStatusClass(s) == 1) return true;
    switch (s) {
        case kErrNoVtxArrayObj:
        case kErrVtxArrayInit:
        case kErrNoVtxListObj:
        case kErrSplitNoMem:
        case kErrBrkNoVtx:
        case kErrHullFirst:       // the original's own values for
        case kErrHullAppend:      // a hull list that cannot grow
        case kErrTooFewVertices:  // every vertex skipped
            return true;
        default:
            return false;
    }
}

TEST(TerrainMemory, EveryAllocationFailureIsReported) {
    std::vector<CoordPt3> loci;
    for (int i = 0; i < 80; ++i) loci.push_back(CoordPt3((i * 37) % 101, (i * 61) % 97, (i * 13) % 7));
    std::vector<CoordPt3> p1 = {{0, 50, 3}, {100, 45, 3}}, p2 = {{20, 0, 1}, {30, 96, 5}, {80, 90, 2}};
    std::vector<TTINSourcePoly> polys = {{p1.data(), 2, false}, {p2.data(), 3, true}};
    TTINSource src;
    src.polys = polys.data();
    src.polyCount = 2;
    src.loci = loci.data();
    src.lociCount = static_cast<int32_t>(loci.size());

    uint64_t before = TerrainMem::AllocationCount();
    int32_t status;
    { TINPtr clean = BuildFromSource(src, &status); ASSERT_EQ(status, 0); }
    int total = static_cast<int>(TerrainMem::AllocationCount() - before);
    ASSERT_GT(total, 10);

    std::set<int32_t> seen;
    for (int sticky = 0; sticky < 2; ++sticky)
        for (int n = 1; n <= total + 2; ++n) {
            TINPtr tin;
            {
                TerrainMem::FailureScope failing(n, sticky != 0);
                tin = BuildFromSource(src, &status);
            }
            seen.insert(status);
            EXPECT_TRUE(AllowedAfterFailure(status)) << "failure " << n << " gave 0x" << std::hex << status;
            if (tin && status == 0) ExpectSoundTIN(tin.get());
        }
    // The written-through sites of the original now stop with class 1.
    EXPECT_TRUE(seen.count(kErrNoMemFanTriangle));
    EXPECT_TRUE(seen.count(kErrNoMemVtxList));
}

// The build's optional memory (the plan index, the location hints, the
// elevation cache) only saves time: a build that goes on without it gives
// the same triangles in the same order and the same high triangles, even
// where many points lie on one circle (a grid) and the walk could end on
// either side of an edge.
TEST(TerrainMemory, OptionalMemoryChangesNoResult) {
    std::vector<CoordPt3> grid;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 10; ++j) grid.push_back(CoordPt3(i * 10, j * 10, (i * 7 + j * 3) % 5));
    for (int i = 0; i < 30; ++i) grid.push_back(CoordPt3(5 + (i * 37) % 100, 5 + (i * 53) % 80, i % 4));
    auto highOf = [](const TTIN* tin) {
        std::vector<std::pair<int32_t, int16_t>> out;
        for (const TTINVtx* v : Vertices(tin)) out.push_back({v->fHighestTri ? v->fHighestTri->fIDNum : -1, v->fHighestDir});
        return out;
    };
    uint64_t before = TerrainMem::AllocationCount();
    int32_t status;
    TINPtr clean = BuildFromPoints(grid, &status);
    ASSERT_EQ(status, 0);
    const int total = static_cast<int>(TerrainMem::AllocationCount() - before);
    const auto cleanTris = TriangleSet(clean.get());
    const auto cleanHigh = highOf(clean.get());
    int survived = 0;
    for (int n = 1; n <= total; ++n) {
        TINPtr tin;
        {
            TerrainMem::FailureScope failing(n);
            tin = BuildFromPoints(grid, &status);
        }
        if (status) continue;
        ++survived;
        EXPECT_TRUE(TriangleSet(tin.get()) == cleanTris) << "allocation " << n;
        EXPECT_TRUE(highOf(tin.get()) == cleanHigh) << "allocation " << n;
    }
    EXPECT_GT(survived, 0);
}

TEST(TerrainMemory, LowMemoryStopsInsertion) {
    std::vector<CoordPt3> pts = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 4}, {5, 4, 0}};
    static bool low = true;
    TTerrainHooksScope hooks(nullptr, [](void*) { return !low; }, nullptr);
    int32_t status;
    TINPtr tin = BuildFromPoints(pts, &status);
    EXPECT_EQ(status, kErrMemLowInsert);
    low = false;
    TINPtr ok = BuildFromPoints(pts, &status);
    EXPECT_EQ(status, 0);
}

}  // namespace
