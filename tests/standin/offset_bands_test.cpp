// The union of a long moved outline taken band by band must be the union
// taken in one piece, also where an edge of it runs from one band far into
// another past everything the first band holds of the outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "standin/geometry/OffsetBands.h"
#include "standin/geometry/OffsetGeometry.h"
#include "tests/support/vertices.h"

using namespace standin;

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;

std::string Str(const Path& ring) {
    std::string s;
    for (const IntPoint& p : ring) s += "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
    return s;
}

// A 1000 x 10000 rectangle, counter-clockwise, whose upright sides are runs
// of collinear edges `step` high, and an arm [300, 1500] x [7000, 7100] that
// reaches out through its right side: a loop of its own the outline goes
// out to and back from along one line. The union merges each run into one
// edge, so the right side's lower edge runs from the bottom to the arm, and
// only a band that holds the arm tells where it ends.
Path RectangleWithArm(int step = 10) {
    Path r;
    for (int y = 0; y <= 10000; y += step) r.emplace_back(1000, y);
    for (int y = 10000; y >= 7050; y -= step) r.emplace_back(0, y);
    for (int y = 7050; y >= 7000; y -= step) r.emplace_back(300, y);
    for (int y = 7000; y <= 7100; y += step) r.emplace_back(1500, y);
    for (int y = 7100; y >= 7050; y -= step) r.emplace_back(300, y);
    for (int y = 7050; y >= 0; y -= step) r.emplace_back(0, y);
    return r;
}

TEST(OffsetBands, AnEdgeRunningPastABandsOutlineStillJoinsTheBands) {
    const Path expected{{0, 0},       {1000, 0},    {1000, 7000}, {1500, 7000},
                        {1500, 7100}, {1000, 7100}, {1000, 10000}, {0, 10000}};
    const Path ring = RectangleWithArm();
    // Cuts below, through and above the arm's rows, and bands of few rows.
    for (size_t bands : {2, 3, 7, 10, 40}) {
        SCOPED_TRACE(bands);
        std::vector<Path> out;
        ASSERT_TRUE(offset::UnionInBands(ring, bands, out));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(Str(out[0]), Str(expected));
    }
}

// The same outline in unit steps, long enough for the offset region to be
// united in bands, grown by 100: the rectangle and the arm grown, the bridge
// and the loop's inner part swallowed.
TEST(OffsetBands, AGrownOutlineWhoseEdgesRunPastTheBandsIsTheClosedForm) {
    std::vector<Vertex> outline;
    for (const IntPoint& p : RectangleWithArm(1))
        outline.push_back(testgeom::V(static_cast<int32_t>(p.X), static_cast<int32_t>(p.Y)));
    ASSERT_GE(outline.size(), 2 * offset::kBandCorners);
    std::vector<offset::OffsetPart> parts;
    ASSERT_TRUE(offset::OffsetRegion(outline, 100, parts));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].holes.empty());
    // From the corner of the first source vertex, the source's way round.
    std::string got;
    for (const Vertex& v : parts[0].outline) got += "(" + std::to_string(v.p.x) + "," + std::to_string(v.p.y) + ")";
    EXPECT_EQ(got, "(1100,-100)(1100,6900)(1600,6900)(1600,7200)(1100,7200)(1100,10100)(-100,10100)(-100,-100)");
}

// A star polygon {points/step} of radius r, each edge a run of `pieces`
// collinear edges: long runs that cross each other in many bands.
Path Star(int points, int step, double r, int pieces) {
    std::vector<IntPoint> tips;
    for (int k = 0; k < points; ++k) {
        const double a = 2 * 3.141592653589793 * (k * step % points) / points;
        // On multiples of `pieces`, so that every cut of a run is a whole point.
        tips.emplace_back(pieces * std::llround(r * std::cos(a) / pieces), pieces * std::llround(r * std::sin(a) / pieces));
    }
    Path ring;
    for (int k = 0; k < points; ++k) {
        const IntPoint &a = tips[k], &b = tips[(k + 1) % points];
        for (int j = 0; j < pieces; ++j)
            ring.emplace_back(a.X + (b.X - a.X) / pieces * j, a.Y + (b.Y - a.Y) / pieces * j);
    }
    return ring;
}

// Each ring from its lowest point, then leftmost, and the rings in order.
std::vector<std::string> Canonical(std::vector<Path> rings) {
    std::vector<std::string> out;
    for (Path& ring : rings) {
        std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end(), [](const IntPoint& a, const IntPoint& b) {
                        return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
                    }), ring.end());
        out.push_back(Str(ring));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(OffsetBands, BandsGiveTheRingsOfTheUnionInOnePiece) {
    const struct {
        const char* name;
        Path ring;
    } cases[] = {
        {"star 7/3", Star(7, 3, 1e6, 400)},
        {"star 11/4", Star(11, 4, 3e6, 300)},
        {"rectangle with arm", RectangleWithArm()},
    };
    for (const auto& c : cases) {
        ClipperLib::Clipper clipper;
        ClipperLib::Paths whole;
        ASSERT_TRUE(clipper.AddPath(c.ring, ClipperLib::ptSubject, true));
        ASSERT_TRUE(clipper.Execute(ClipperLib::ctUnion, whole, ClipperLib::pftPositive, ClipperLib::pftPositive));
        for (size_t bands : {2, 5, 13, 40}) {
            SCOPED_TRACE(std::string(c.name) + ", bands " + std::to_string(bands));
            std::vector<Path> out;
            ASSERT_TRUE(offset::UnionInBands(c.ring, bands, out));
            EXPECT_EQ(Canonical(out), Canonical(whole));
        }
    }
}

// An axis-aligned box as a ring: counter-clockwise for an outline,
// clockwise for a hole.
Path Box(int x0, int y0, int x1, int y1, bool outline) {
    Path r{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (!outline) std::reverse(r.begin(), r.end());
    return r;
}

// Rings of a union that touch, or that rounding laid over each other: each
// must get the parent round it, in every order the rings can come in. The
// outline O is [0, 100] x [0, 100].
TEST(OffsetBands, TouchingRingsNestTheSameInEveryOrder) {
    constexpr long kTop = -1, kAnyOfItsKind = -2;
    const struct {
        const char* name;
        std::vector<Path> rings;
        std::vector<long> parent;  // by place in `rings`
    } cases[] = {
        // Holes A and B share a side; the island I in B stands a side's
        // length from that shared side.
        {"two holes sharing a side, an island in one",
         {Box(0, 0, 100, 100, true), Box(10, 10, 40, 60, false), Box(40, 10, 70, 60, false), Box(50, 20, 60, 30, true)},
         {kTop, 0, 0, 2}},
        // A and B meet at (40, 40); the island I in A touches A's left side
        // at (10, 25).
        {"two holes touching at a corner, an island touching its hole",
         {Box(0, 0, 100, 100, true), Box(10, 10, 40, 40, false), Box(40, 40, 70, 70, false),
          Path{{10, 25}, {20, 20}, {20, 30}}},
         {kTop, 0, 0, 1}},
        // The hole R, and two slivers over its left side as rounding leaves
        // them: a thin hole T across it and a tiny outline S on it. R is a gap
        // in O whatever lies over its side, and so is T.
        {"slivers over a hole's side",
         {Box(0, 0, 100, 100, true), Box(50, 20, 80, 50, false), Path{{44, 20}, {45, 21}, {58, 21}},
          Path{{48, 20}, {52, 20}, {49, 21}}},
         {kTop, 0, 0, kAnyOfItsKind}},
        // Rings as wide as the coordinates go: twice their areas pass 2^64.
        {"rings as wide as the coordinates",
         {Box(-2147483647, -2147483647, 2147483647, 2147483647, true),
          Box(-2147483000, -2147483000, 2147483000, 2147483000, false), Box(-10, -10, 10, 10, true)},
         {kTop, 0, 1}},
    };
    for (const auto& c : cases) {
        std::vector<bool> outline;
        for (const Path& r : c.rings) outline.push_back(ClipperLib::Orientation(r));
        std::vector<size_t> order(c.rings.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        do {
            std::string trace = std::string(c.name) + ", order";
            for (size_t i : order) trace += " " + std::to_string(i);
            SCOPED_TRACE(trace);
            std::vector<Path> given;
            for (size_t i : order) given.push_back(c.rings[i]);
            const std::vector<long> got = offset::NestingOf(given);
            ASSERT_EQ(got.size(), given.size());
            for (size_t k = 0; k < order.size(); ++k) {
                const size_t ring = order[k];
                const long p = got[k] < 0 ? kTop : static_cast<long>(order[static_cast<size_t>(got[k])]);
                if (c.parent[ring] != kAnyOfItsKind) {
                    EXPECT_EQ(p, c.parent[ring]) << "ring " << ring;
                }
                // A hole stands in an outline; an outline in a hole or alone.
                if (!outline[ring]) {
                    EXPECT_TRUE(p >= 0 && outline[static_cast<size_t>(p)]) << "ring " << ring;
                } else {
                    EXPECT_TRUE(p < 0 || !outline[static_cast<size_t>(p)]) << "ring " << ring;
                }
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

}  // namespace
