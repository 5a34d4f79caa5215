// The triangles of three large point sets, as a digest of their sorted
// corner lists, against the digest the build gave when these sets were
// chosen: any change to the insertion, the location or the flips that
// changes a triangle (also where co-circular points leave a choice, as in
// the exact grid) shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "TinTestSupport.h"

namespace {

using namespace tintest;

// splitmix64: the same numbers from every standard library.
struct Rng {
    uint64_t s;
    uint64_t Next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int32_t Below(uint32_t n) { return static_cast<int32_t>(Next() % n); }
};

std::vector<CoordPt3> Uniform(int n) {
    Rng r{1};
    std::vector<CoordPt3> p;
    for (int i = 0; i < n; ++i) {
        int32_t x = r.Below(1u << 24), y = r.Below(1u << 24);
        p.push_back(CoordPt3(x, y, r.Below(100000)));
    }
    return p;
}

// Dense clusters of different spreads over a wide square.
std::vector<CoordPt3> Clustered(int n) {
    Rng r{2};
    const int kClusters = 40;
    std::array<int32_t, kClusters> cx, cy, spread;
    for (int c = 0; c < kClusters; ++c) {
        cx[c] = r.Below(1u << 24);
        cy[c] = r.Below(1u << 24);
        spread[c] = 200 + r.Below(200000);
    }
    std::vector<CoordPt3> p;
    for (int i = 0; i < n; ++i) {
        int c = r.Below(kClusters);
        // A sum of uniforms: a bell around the centre.
        int64_t dx = 0, dy = 0;
        for (int k = 0; k < 3; ++k) {
            dx += r.Below(2 * spread[c] + 1) - spread[c];
            dy += r.Below(2 * spread[c] + 1) - spread[c];
        }
        int64_t x = std::max<int64_t>(0, cx[c] + dx), y = std::max<int64_t>(0, cy[c] + dy);
        p.push_back(CoordPt3(static_cast<int32_t>(x), static_cast<int32_t>(y), r.Below(100000)));
    }
    return p;
}

// Every four corners of a cell lie on one circle.
std::vector<CoordPt3> ExactGrid(int side) {
    Rng r{3};
    std::vector<CoordPt3> p;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) p.push_back(CoordPt3(i * 1000, j * 1000, r.Below(100000)));
    return p;
}

typedef std::array<int64_t, 6> Corners;

// Each triangle from its least corner on (the clockwise order kept), sorted.
std::vector<Corners> SortedTriangles(const TTIN* tin) {
    std::vector<Corners> tris;
    for (const TTINTriangle* t : Triangles(tin)) {
        std::array<Pt, 3> c;
        for (int i = 0; i < 3; ++i) c[i] = Pt{t->fVtxs[i]->x, t->fVtxs[i]->y};
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        tris.push_back({c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y});
    }
    std::sort(tris.begin(), tris.end());
    return tris;
}

// 64-bit FNV-1a over the sorted triangles.
uint64_t Digest(const TTIN* tin) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const Corners& t : SortedTriangles(tin))
        for (int64_t v : t)
            for (int b = 0; b < 8; ++b) {
                h ^= static_cast<uint64_t>(v >> (8 * b)) & 0xFF;
                h *= 0x100000001B3ull;
            }
    return h;
}

TEST(TerrainTINDigest, LargeSetsKeepTheirTriangles) {
    struct Case {
        const char* name;
        std::vector<CoordPt3> pts;
        uint64_t digest;
    };
    const Case cases[] = {
        {"uniform 100k", Uniform(100000), 0xb135d236e217324full},
        {"clustered 100k", Clustered(100000), 0xd6a82ef092c0e7a3ull},
        {"exact grid 320 x 320", ExactGrid(320), 0x2e2de9f88d1d1a99ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t status;
        TINPtr tin = BuildFromPoints(c.pts, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(Digest(tin.get()), c.digest) << std::hex << "0x" << Digest(tin.get());
    }
}

// Every inner edge has passed the in-circle test when the build ends, and a
// hull edge has nothing to test against: the marks later flips rely on say
// exactly that, on both sides of each edge, whichever order built the set.
TEST(TerrainTINDigest, BuildsEndWithEveryInnerEdgeMarked) {
    struct Case {
        const char* name;
        std::vector<CoordPt3> pts;
    };
    const Case cases[] = {{"uniform 40k", Uniform(40000)}, {"exact grid 200 x 200", ExactGrid(200)}};
    for (const Case& c : cases)
        for (bool shortcuts : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (shortcuts ? ", plan order" : ", elevation order"));
            TTINSource src;
            src.loci = c.pts.data();
            src.lociCount = static_cast<int32_t>(c.pts.size());
            int32_t status;
            TINPtr tin = BuildWithShortcuts(src, &status, shortcuts);
            ASSERT_EQ(status, 0);
            int wrong = 0;
            for (const TTINTriangle* t : Triangles(tin.get()))
                for (int k = 0; k < 3; ++k)
                    if (t->EdgeChecked(k) != (t->fNeighbors[k] != nullptr)) ++wrong;
            EXPECT_EQ(wrong, 0);
        }
}

// Large sets whose points share circles everywhere, so that the insertion
// order chooses among triangulations: the build of large sets must make the
// choices of the elevation order, as the build without shortcuts does.
TEST(TerrainTINDigest, SharedCirclesGetTheElevationOrdersTriangles) {
    struct Case {
        const char* name;
        std::vector<CoordPt3> pts;
    };
    std::vector<Case> cases;
    {
        // Squares everywhere; few elevations, so that the list's order among
        // equal ones decides.
        Rng r{4};
        std::vector<CoordPt3> p;
        for (int i = 0; i < 182; ++i)
            for (int j = 0; j < 182; ++j) p.push_back(CoordPt3(i * 1000, j * 1000, r.Below(8)));
        cases.push_back({"grid, eight elevations", p});
    }
    {
        // About half of a lattice: empty circles through five to a dozen
        // lattice points.
        Rng r{5};
        std::vector<CoordPt3> p;
        for (int i = 0; i < 260; ++i)
            for (int j = 0; j < 260; ++j)
                if (r.Below(100) < 55) p.push_back(CoordPt3(i * 7, j * 7, r.Below(50)));
        cases.push_back({"half a lattice", p});
    }
    {
        // Random points with only a handful of shared circles.
        Rng r{14};
        std::vector<CoordPt3> p;
        for (int i = 0; i < 34000; ++i) p.push_back(CoordPt3(r.Below(8000), r.Below(8000), r.Below(100000)));
        cases.push_back({"a few shared circles", p});
    }
    {
        // Five hull corners on one empty circle (the hull's first triangles
        // are the fan's there), above them a tall strip of points.
        Rng r{6};
        std::vector<CoordPt3> p = {CoordPt3(-80, -60, 5), CoordPt3(-60, -80, 1), CoordPt3(0, -100, 4),
                                   CoordPt3(60, -80, 2), CoordPt3(80, -60, 3)};
        while (p.size() < 34000) p.push_back(CoordPt3(r.Below(181) - 90, 300 + r.Below(2000000), r.Below(1000)));
        cases.push_back({"hull corners on a circle", p});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t s1, s2;
        TINPtr fast = BuildFromPoints(c.pts, &s1, true);
        TINPtr plain = BuildFromPoints(c.pts, &s2, false);
        ASSERT_EQ(s1, 0);
        ASSERT_EQ(s2, 0);
        ExpectSoundTIN(fast.get());
        EXPECT_TRUE(SortedTriangles(fast.get()) == SortedTriangles(plain.get()));
    }
}

// With breaklines the flat-area fill follows the build and visits the
// triangles in list order: on shared circles a large set keeps the
// elevation order's build, list and high triangles included.
TEST(TerrainTINDigest, SharedCirclesWithBreaklinesKeepTheElevationOrdersList) {
    Rng r{7};
    std::vector<CoordPt3> pts;
    for (int i = 0; i < 182; ++i)
        for (int j = 0; j < 182; ++j) pts.push_back(CoordPt3(i * 1000, j * 1000, r.Below(8)));
    // A level ring on grid points: flat triangles along it for the fill.
    std::vector<CoordPt3> ring;
    for (int i = 40; i < 140; ++i) ring.push_back(CoordPt3(i * 1000, 40000, 3));
    for (int j = 40; j < 140; ++j) ring.push_back(CoordPt3(140000, j * 1000, 3));
    for (int i = 140; i > 40; --i) ring.push_back(CoordPt3(i * 1000, 140000, 3));
    for (int j = 140; j > 40; --j) ring.push_back(CoordPt3(40000, j * 1000, 3));
    TTINSourcePoly poly{ring.data(), static_cast<int32_t>(ring.size()), true};
    TTINSource src;
    src.polys = &poly;
    src.polyCount = 1;
    src.loci = pts.data();
    src.lociCount = static_cast<int32_t>(pts.size());
    int32_t s1, s2;
    TINPtr fast = BuildWithShortcuts(src, &s1, true);
    TINPtr plain = BuildWithShortcuts(src, &s2, false);
    ASSERT_EQ(s1, 0);
    ASSERT_EQ(s2, 0);
    ExpectSameRecords(fast.get(), plain.get());
}

}  // namespace
