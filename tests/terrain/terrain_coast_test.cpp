// The coastal survey grid shipped with the project (91 x 120 points).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "TinTestSupport.h"

namespace {

using namespace tintest;

std::vector<CoordPt3> ReadCsv(const char* path) {
    std::vector<CoordPt3> pts;
    FILE* f = std::fopen(path, "r");
    if (!f) return pts;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        int x, y, z;
        if (std::sscanf(line, "%d,%d,%d", &x, &y, &z) == 3) pts.push_back(CoordPt3(x, y, z));
    }
    std::fclose(f);
    return pts;
}

TEST(TerrainCoast, GridBuildsADelaunayTIN) {
    std::vector<CoordPt3> pts = ReadCsv(VELMORA_SOURCE_DIR "/terrain/data/coast-xyz.csv");
    ASSERT_EQ(pts.size(), 10920u);
    int32_t status;
    TINPtr tin = BuildFromPoints(pts, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Vertices(tin.get()).size(), pts.size());
    ExpectSoundTIN(tin.get());
    ExpectEmptyCircles(tin.get());
    // Elevations of the grid points come back exactly; the range is the data's.
    for (size_t i = 0; i < pts.size(); i += 37) {
        int32_t z;
        ASSERT_TRUE(tin->fTINVtxTriMgr->GetElevAtXY(TXYPair{pts[i].x, pts[i].y}, &z));
        EXPECT_EQ(z, pts[i].z);
    }
    int32_t range[2];
    tin->GetElevRange(range);
    EXPECT_EQ(range[0], -1437);
    EXPECT_EQ(range[1], 2205);
}

}  // namespace
