// Contour levels and tracing: the level rules, refused parameters, the
// on-level rules as hand fixtures, and closed-form surfaces.
#include <algorithm>
#include <cmath>

#include "contour_support.h"

using namespace contourtest;

namespace {

// Collects the polyline's points as a set, so comparisons ignore the order and direction of the
// trace and any repeated point.
std::set<std::pair<int32_t, int32_t>> PointSet(const TTINContourPolyline* p) {
    std::set<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < p->Count(); ++i) out.insert({p->XY(i).x, p->XY(i).y});
    return out;
}

// Turns of the closed polyline around (cx, cy).
int Winding(const TTINContourPolyline* p, double cx, double cy) {
    // Adds up the signed angle each step subtends at (cx, cy), with the last point joined back to
    // the first. Each step is folded into (-π, π], so a square traced around its centre gives four
    // steps of +π/2 and a total of 2π, which is 1 turn. A ring that does not enclose the point
    // sums to about 0.
    double sum = 0;
    for (int32_t i = 0; i < p->Count(); ++i) {
        const TXYPair& a = p->XY(i);
        const TXYPair& b = p->XY((i + 1) % p->Count());
        double a0 = std::atan2(a.y - cy, a.x - cx), a1 = std::atan2(b.y - cy, b.x - cx);
        double d = a1 - a0;
        while (d > M_PI) d -= 2 * M_PI;
        while (d < -M_PI) d += 2 * M_PI;
        sum += d;
    }
    // The sign follows the tracing direction, so callers compare the absolute value.
    return static_cast<int>(std::lround(sum / (2 * M_PI)));
}

// Height falls by one per unit of plan distance, so the level L ring is a circle of radius h - L.
// For example, Cone(3, 4, 0, 0, 10) = 10 - 5 = 5.
int32_t Cone(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t h) {
    return h - static_cast<int32_t>(std::lround(std::hypot(x - cx, y - cy)));
}

}  // namespace

// ---------------------------------------------------------------- levels

TEST(ContourLevels, RangeAndLimitsChooseTheLevels) {
    // Elevations 25 to 72; every level in between cuts some triangle.
    Tin tin({{0, 0, 25}, {1000, 0, 72}, {0, 1000, 60}, {1000, 1000, 40}, {480, 510, 50}});
    ASSERT_TRUE(tin.Built());
    // Each case gives base, interval and the from/to window, and the exact level set expected.
    // With base 3 and interval 7, the levels are 3 + 7k inside 25..72, which is 31 to 66; 73 is
    // above the top. With a window of 80..100 no level reaches the terrain, so the set is empty.
    struct Case {
        int32_t base, interval, from, to;
        std::set<int32_t> levels;
    } cases[] = {
        {0, 10, 0, 100, {30, 40, 50, 60, 70}},
        {0, 10, 45, 60, {50, 60}},
        {3, 7, 0, 100, {31, 38, 45, 52, 59, 66}},
        {0, 10, -1000, 55, {30, 40, 50}},
        {1000, 10, 0, 100, {30, 40, 50, 60, 70}},  // the base only anchors the levels
        {0, 10, 80, 100, {}},
    };
    // The same TIN is contoured again for each case, so every call must replace the previous map
    // rather than add to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " interval " << c.interval << " from " << c.from << " to " << c.to);
        ASSERT_EQ(tin.Contour(c.base, c.interval, c.from, c.to), 0);
        EXPECT_EQ(tin.Levels(), c.levels);
    }
}

// The elevations run from -62 to 108, so interval 10 gives levels -60 to 100. Majors are counted
// from the base in steps of interval × majorEvery. With base 5 and every 3 the step is 30 from 5,
// giving -55 to 95; 125 lies outside the range.
TEST(ContourLevels, MajorLevelsAreMultiplesOfMajorEvery) {
    Tin tin({{0, 0, -62}, {1000, 0, 108}, {0, 1000, 20}, {1000, 1000, 70}, {520, 470, -10}});
    ASSERT_TRUE(tin.Built());
    struct Case {
        int32_t base;
        int16_t majorEvery;
        std::set<int32_t> majors;
    } cases[] = {
        {0, 5, {-50, 0, 50, 100}},
        {5, 3, {-55, -25, 5, 35, 65, 95}},
        {0, 1, {-60, -50, -40, -30, -20, -10, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " every " << c.majorEvery);
        ASSERT_EQ(tin.Contour(c.base, 10, -1000, 1000, c.majorEvery), 0);
        std::set<int32_t> majors;
        for (int32_t level : tin.Levels())
            for (const TTINContourPolyline* p : tin.AtLevel(level))
                if (p->IsMajor()) majors.insert(level);
        EXPECT_EQ(majors, c.majors);
        // Checks each polyline as well, so no level may mix major and minor polylines.
        for (int32_t level : tin.Levels())
            for (const TTINContourPolyline* p : tin.AtLevel(level)) EXPECT_EQ(p->IsMajor(), c.majors.count(level) == 1);
    }
}

TEST(ContourLevels, IntervalOrMajorSpacingOfZeroOrLessIsRefused) {
    Tin tin({{0, 0, 0}, {1000, 0, 100}, {0, 1000, 50}});
    ASSERT_TRUE(tin.Built());
    struct Case {
        int32_t interval;
        int16_t majorEvery;
        int32_t status;
    } cases[] = {
        {0, 5, kErrContourInterval},
        {-10, 5, kErrContourInterval},
        {10, 0, kErrContourMajorEvery},
        {10, -3, kErrContourMajorEvery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " major every " << c.majorEvery);
        // A valid map is made first, so each refusal can be seen to drop an existing map.
        ASSERT_EQ(tin.Contour(0, 10, 0, 100), 0);
        ASSERT_NE(tin->fContourMap, nullptr);
        EXPECT_EQ(tin.Contour(0, c.interval, 0, 100, c.majorEvery), c.status);
        EXPECT_EQ(tin->fContourMap, nullptr);  // the old map went, no new one came
    }
}

// The TIN's own build makes the contour map when asked, and the TIN frees
// it: no caller deletes the map here (the sanitizer build checks the leak).
TEST(ContourLevels, TheTINsBuildMakesTheMapAndTheTINFreesIt) {
    // Corners at 0, 100, 50 and 150 with an inner point at 75, so the elevations run from 0 to
    // 150.
    std::vector<CoordPt3> pts = {{0, 0, 0}, {1000, 0, 100}, {0, 1000, 50}, {1000, 1000, 150}, {500, 400, 75}};
    TTINSource source;
    source.loci = pts.data();
    source.lociCount = static_cast<int32_t>(pts.size());
    const uint8_t name[] = {1, 'A'};
    TTIN* tin = new TTIN;
    tin->InitVars(name, name, name, 10);
    tin->fParams.isPlainTIN = 1;
    // The upper bound only needs to lie above the top elevation of 150.
    tin->fParams.contourTo = 1000;
    ASSERT_TRUE(tin->CreateVtxTriMgr());
    // The source points at the local vector, which must outlive every build that reads it.
    tin->SetSource(&source);

    // Contours refused: the triangles stay built, the contours stay wanted.
    tin->fParams.contourInterval = 0;
    // Both products are requested at once; the next asserts show which flag each outcome clears.
    tin->fNeedTriangles = 1;
    tin->fNeedContours = 1;
    EXPECT_EQ(tin->MakeSomethingOfMyself(), kErrContourInterval);
    // The triangles were built before the contour parameters were refused, so their flag is
    // cleared while the contour flag stays set.
    EXPECT_EQ(tin->fNeedTriangles, 0);
    EXPECT_EQ(tin->fNeedContours, 1);
    EXPECT_EQ(tin->fContourMap, nullptr);
    ASSERT_NE(tin->fTINTriangleList, nullptr);
    // Kept so the second call can be shown to reuse the triangles rather than rebuild them.
    const TTINTriangleList* triangles = tin->fTINTriangleList;

    // Asked again, only the contours are made: every level by 10 between
    // the lowest and highest corner (those touch the TIN at one point).
    tin->fParams.contourInterval = 10;
    EXPECT_EQ(tin->MakeSomethingOfMyself(), 0);
    // Drops the TIN's pointer to the local source once building is done.
    tin->SetSource(nullptr);
    EXPECT_EQ(tin->fNeedContours, 0);
    EXPECT_EQ(tin->fTINTriangleList, triangles);
    ASSERT_NE(tin->fContourMap, nullptr);
    std::set<int32_t> levels;
    for (int32_t i = 0; i < tin->fContourMap->Count(); ++i) levels.insert(tin->fContourMap->At(i)->GetElevation());
    std::set<int32_t> want;
    for (int32_t z = 10; z < 150; z += 10) want.insert(z);
    EXPECT_EQ(levels, want);
    // Deleting the TIN also releases its contour map; nothing else frees it.
    delete tin;
}

TEST(ContourLevels, StartHookRunsOncePerTracing) {
    Tin tin({{0, 0, 0}, {1000, 0, 100}, {0, 1000, 50}});
    ASSERT_TRUE(tin.Built());
    int calls = 0;
    {
        // While this scope lives, each tracing that actually starts calls the hook with &calls as
        // its environment.
        TContourStartHookScope hook([](void* env) { ++*static_cast<int*>(env); }, &calls);
        EXPECT_EQ(tin.Contour(0, 10, 0, 100), 0);
        EXPECT_EQ(tin.Contour(0, 0, 0, 100), kErrContourInterval);  // refused before it starts
    }
    // The hook is gone after its scope, so this tracing is not counted.
    EXPECT_EQ(tin.Contour(0, 10, 0, 100), 0);
    // Only the first call counts: the refused call never started and the last ran without the
    // hook.
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- the rules at a level

TEST(ContourOnLevel, OneTriangle) {
    // Low vertex, two at 10: level 5 joins the edge midpoints (truncated),
    // level 10 runs along the edge between the two.
    Tin tin({{0, 0, 0}, {101, 0, 10}, {0, 51, 10}});
    ASSERT_TRUE(tin.Built());
    struct Case {
        int32_t level;
        std::set<std::pair<int32_t, int32_t>> points;
    } cases[] = {
        {5, {{50, 0}, {0, 25}}},
        {10, {{101, 0}, {0, 51}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Interval 5 with from = to picks out just the one level.
        ASSERT_EQ(tin.Contour(0, 5, c.level, c.level), 0);
        auto polys = tin.AtLevel(c.level);
        ASSERT_EQ(polys.size(), 1u);
        // The edge (0,0,0)-(101,0,10) crosses level 5 at x = 50.5, which truncates to 50. The edge
        // to (0,51,10) crosses at y = 25.5, which truncates to 25.
        EXPECT_EQ(polys[0]->Count(), 2);
        EXPECT_FALSE(polys[0]->GetClosedFlag());
        EXPECT_EQ(PointSet(polys[0]), c.points);
    }
}

TEST(ContourOnLevel, EdgeAtTheLevelBetweenTwoTrianglesIsTracedOnce) {
    // B and C at 10 share an edge with A below and D above.
    Tin tin({{0, 0, 0}, {100, 0, 10}, {0, 100, 10}, {120, 130, 20}});
    ASSERT_TRUE(tin.Built());
    // Two triangles, ABC and BCD, share the edge BC that lies at level 10.
    ASSERT_EQ(tin->fTINTriangleList->Count(), 2);
    ASSERT_EQ(tin.Contour(0, 5, 5, 15), 0);
    // Level 5 cuts only ABC and level 15 only BCD.
    EXPECT_EQ(tin.Levels(), (std::set<int32_t>{5, 10, 15}));
    for (int32_t level : {5, 10, 15}) {
        SCOPED_TRACE(level);
        auto polys = tin.AtLevel(level);
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_FALSE(polys[0]->GetClosedFlag());
        EXPECT_TRUE(LevelTracedOnce(tin, level));
    }
    // The shared edge appears once, as one two-point polyline, not once per triangle.
    EXPECT_EQ(PointSet(tin.AtLevel(10)[0]), (std::set<std::pair<int32_t, int32_t>>{{100, 0}, {0, 100}}));
}

// A plateau at 10 sits inside a ring of points at 0. Level 10 must be one closed outline of the
// plateau's rim, and level 5 one closed ring between the rim and the outer ring.
TEST(ContourOnLevel, FlatAreaAtTheLevelIsOutlinedOnce) {
    const std::vector<CoordPt3> ring = {{-310, -290, 0}, {0, -330, 0}, {305, -300, 0}, {340, 10, 0},
                                        {295, 310, 0},   {5, 320, 0},   {-300, 305, 0}, {-330, -5, 0}};
    struct Case {
        const char* name;
        std::vector<CoordPt3> plateau;
        std::set<std::pair<int32_t, int32_t>> rim;
    } cases[] = {
        {"square", {{-100, -100, 10}, {100, -100, 10}, {100, 100, 10}, {-100, 100, 10}},
         {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}},
        {"square and centre", {{-100, -100, 10}, {100, -100, 10}, {100, 100, 10}, {-100, 100, 10}, {3, -4, 10}},
         {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}},
        {"hexagon and inner triangle",
         {{-150, 0, 10}, {-70, -130, 10}, {80, -125, 10}, {155, 5, 10}, {75, 135, 10}, {-80, 128, 10},
          {-40, -20, 10}, {45, -25, 10}, {0, 50, 10}},
         {{-150, 0}, {-70, -130}, {80, -125}, {155, 5}, {75, 135}, {-80, 128}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CoordPt3> pts = ring;
        pts.insert(pts.end(), c.plateau.begin(), c.plateau.end());
        Tin tin(pts);
        ASSERT_TRUE(tin.Built());
        ASSERT_EQ(tin.Contour(0, 5, 5, 10), 0);
        auto top = tin.AtLevel(10);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_TRUE(top[0]->GetClosedFlag());
        // The count equals the rim size, so no interior plateau point (the centre, the inner
        // triangle) and no rim point appears twice.
        EXPECT_EQ(top[0]->Count(), static_cast<int32_t>(c.rim.size()));
        EXPECT_EQ(PointSet(top[0]), c.rim);
        auto below = tin.AtLevel(5);
        ASSERT_EQ(below.size(), 1u);
        EXPECT_TRUE(below[0]->GetClosedFlag());
        EXPECT_TRUE(LevelTracedOnce(tin, 5));
    }
}

// The centre (0,0) is at 50, with the ±x arms at 100 and the ±y arms at 0. With only the corners
// at 70, the low arms are enclosed and each level-50 branch closes. Hull points at -50 open both
// valleys to the hull.
TEST(ContourOnLevel, SaddleThroughAVertex) {
    // The centre is at the level with high and low arms around it.
    struct Case {
        const char* name;
        std::vector<CoordPt3> extra;
        bool closed;
        int hullEnds;  // polyline ends on the hull
    } cases[] = {
        {"valleys closed", {}, true, 0},
        {"valleys open to the hull", {{0, 450, -50}, {0, -450, -50}}, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CoordPt3> pts = {{0, 0, 50},      {200, 0, 100},    {-200, 0, 100},  {0, 200, 0},  {0, -200, 0},
                                     {400, 380, 70},  {-400, 380, 70},  {400, -380, 70}, {-400, -380, 70}};
        pts.insert(pts.end(), c.extra.begin(), c.extra.end());
        Tin tin(pts);
        ASSERT_TRUE(tin.Built());
        ASSERT_EQ(tin.Contour(0, 10, 50, 50), 0);
        EXPECT_TRUE(LevelTracedOnce(tin, 50));
        int centre = 0, ends = 0;
        for (const TTINContourPolyline* p : tin.AtLevel(50)) {
            EXPECT_EQ(p->GetClosedFlag() != 0, c.closed);
            for (int32_t i = 0; i < p->Count(); ++i) centre += p->XY(i).x == 0 && p->XY(i).y == 0;
            // Each open polyline has two ends, both on the hull.
            if (!p->GetClosedFlag()) ends += 2;
        }
        EXPECT_EQ(centre, 2);  // two branches pass through it
        EXPECT_EQ(ends, c.hullEnds);
    }
}

TEST(ContourOnLevel, CrossingsWithinAUnitOfAVertexKeepTheMap) {
    // V stands one unit above the plane z = x; the level 1000 passes within a
    // unit of it, so two crossing points of its edges truncate to (999, 500).
    Tin tin({{1000, 500, 1001}, {0, 500, 0}, {0, 1500, 0}, {1100, 1500, 1100}, {0, -500, 0},
             {1100, -500, 1100}, {2000, -500, 2000}, {2000, 500, 2000}, {2000, 1500, 2000}});
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 500, 0, 2000), 0);
    // 0 and 2000 run along the hull edges at x = 0 and x = 2000.
    EXPECT_EQ(tin.Levels(), (std::set<int32_t>{0, 500, 1000, 1500, 2000}));
    // Truncation must not leave two equal consecutive points where crossings merge.
    EXPECT_TRUE(NoRepeatedPoints(tin.get()));
    // In the vertex's edge toward (0,500,0), level 1000 lies at u = 1/1001 from V. That gives x ≈
    // 999.001, which truncates to 999.
    for (int32_t level : tin.Levels()) EXPECT_TRUE(LevelTracedOnce(tin, level)) << level;
    bool nearV = false;
    for (const TTINContourPolyline* p : tin.AtLevel(1000))
        for (int32_t i = 0; i < p->Count(); ++i) nearV |= p->XY(i).x == 999 && p->XY(i).y == 500;
    EXPECT_TRUE(nearV);
}

TEST(ContourOnLevel, RingThatTruncatesToOnePointIsNoContour) {
    // A peak one unit above the level 10 with its neighbours far below: every
    // crossing lies within a unit of the peak and truncates onto it.
    Tin tin({{0, 0, 11}, {500, 0, -989}, {0, 500, -989}, {-500, 0, -989}, {0, -500, -989}, {400, 380, -989},
             {-380, 400, -989}, {-400, -380, -989}, {380, -400, -989}});
    ASSERT_TRUE(tin.Built());
    // Levels -500 to 10 are traced; only 10, 0 and -500 are examined.
    ASSERT_EQ(tin.Contour(0, 10, -500, 10), 0);
    // On the edge toward (500,0,-989), level 10 lies at u = 1/1000, so x = 0.5 truncates to 0.
    // Every crossing lands on (0,0) and nothing remains to draw.
    EXPECT_TRUE(tin.AtLevel(10).empty());
    // Level 0 crosses at u = 11/1000, about 5.5 units out, so its ring survives truncation.
    EXPECT_EQ(tin.AtLevel(0).size(), 1u);
    EXPECT_EQ(tin.AtLevel(-500).size(), 1u);
    EXPECT_TRUE(NoRepeatedPoints(tin.get()));
}

TEST(ContourOnLevel, TerracedTerrainIsTracedOnceAtEveryLevel) {
    // Elevations in steps of 10 put many corners, edges and flat areas
    // exactly at the levels.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int32_t> step(0, 4);
        // Sample draws 60 distinct points in the square 0..1000. The lambda ignores x and y and
        // gives each point 0, 10, 20, 30 or 40 from its own generator.
        Tin tin(Sample(60, seed, 500, 500, 500, false, [&](int32_t, int32_t) { return 10 * step(rng); }));
        ASSERT_TRUE(tin.Built());
        ASSERT_EQ(tin.Contour(0, 10, 0, 40), 0);
        EXPECT_TRUE(NoRepeatedPoints(tin.get()));
        for (int32_t level = 0; level <= 40; level += 10) EXPECT_TRUE(LevelTracedOnce(tin, level)) << level;
    }
}

// ---------------------------------------------------------------- closed forms

TEST(ContourSurfaces, PlaneGivesOneOpenLinePerLevelOnThePlane) {
    // z = 3x - 2y + 7 over a square.
    auto plane = [](int32_t x, int32_t y) { return 3 * x - 2 * y + 7; };
    // Square of radius 10000 around (10000,10000), so x and y run from 0 to 20000.
    std::vector<CoordPt3> pts = Sample(300, 11, 10000, 10000, 10000, false, plane);
    // The four corners make the hull exactly the square, with elevations 7, 60007, -39993 and
    // 20007.
    for (CoordPt3 c : {CoordPt3(0, 0, 0), CoordPt3(20000, 0, 0), CoordPt3(0, 20000, 0), CoordPt3(20000, 20000, 0)}) {
        c.z = plane(c.x, c.y);
        pts.push_back(c);
    }
    Tin tin(pts);
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 5000, -40000, 60000), 0);
    EXPECT_EQ(tin.Levels().size(), 20u);  // -35000 .. 60000 within -39993 .. 60007
    for (int32_t level : tin.Levels()) {
        SCOPED_TRACE(level);
        auto polys = tin.AtLevel(level);
        ASSERT_EQ(polys.size(), 1u);
        const TTINContourPolyline* p = polys[0];
        EXPECT_FALSE(p->GetClosedFlag());
        for (int32_t i = 0; i < p->Count(); ++i) {
            // Truncating each coordinate by up to one unit shifts 3x - 2y by at most 3 + 2 = 5.
            double off = 3.0 * p->XY(i).x - 2.0 * p->XY(i).y + 7 - level;
            EXPECT_LE(std::fabs(off), 5.0) << "point " << i;
        }
        for (int32_t i : {0, p->Count() - 1}) {
            const TXYPair& e = p->XY(i);
            // Ends lie on the square's sides, up to a unit of truncation.
            bool onHull = e.x <= 1 || e.x >= 19999 || e.y <= 1 || e.y >= 19999;
            EXPECT_TRUE(onHull) << e.x << "," << e.y;
        }
        EXPECT_TRUE(LevelTracedOnce(tin, level));
    }
}

TEST(ContourSurfaces, ConeAndBowlGiveOneClosedRingPerLevel) {
    struct Case {
        const char* name;
        std::function<int32_t(int32_t, int32_t)> z;
        int32_t from, to, step;
    } cases[] = {
        {"cone", [](int32_t x, int32_t y) { return Cone(x, y, 0, 0, 10000); }, 1000, 9000, 1000},
        {"bowl", [](int32_t x, int32_t y) { return static_cast<int32_t>((static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y) / 20000); },
         500, 4000, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 600 points in a disk of radius 10000 around the origin.
        std::vector<CoordPt3> pts = Sample(600, 5, 0, 0, 10000, true, c.z);
        // Adds a vertex at the centre, the cone's apex at 10000 and the bowl's bottom at 0.
        pts.push_back(CoordPt3(0, 0, c.z(0, 0)));
        Tin tin(pts);
        ASSERT_TRUE(tin.Built());
        ASSERT_EQ(tin.Contour(0, c.step, c.from, c.to), 0);
        int32_t levels = 0;
        // Bowl levels 500 to 4000 are circles of radius √(20000·L), from about 3162 to 8944. All
        // of them lie inside the sampled disk, where the rim is at 5000.
        for (int32_t level = c.from; level <= c.to; level += c.step, ++levels) {
            SCOPED_TRACE(level);
            auto polys = tin.AtLevel(level);
            ASSERT_EQ(polys.size(), 1u);
            EXPECT_TRUE(polys[0]->GetClosedFlag());
            EXPECT_EQ(std::abs(Winding(polys[0], 0, 0)), 1);
            EXPECT_TRUE(LevelTracedOnce(tin, level));
        }
        // The counted levels must be all the map holds.
        EXPECT_EQ(tin.Levels().size(), static_cast<size_t>(levels));
    }
}

TEST(ContourSurfaces, TwinPeaksGiveTwoRingsAboveTheSaddle) {
    // Cones at (-6000, 0) and (6000, 0); the saddle between them is at 4000.
    auto z = [](int32_t x, int32_t y) { return std::max(Cone(x, y, -6000, 0, 10000), Cone(x, y, 6000, 0, 10000)); };
    // Points within 15000 of the origin; the peaks are added exactly below.
    std::vector<CoordPt3> pts = Sample(2500, 7, 0, 0, 15000, true, z);
    pts.push_back(CoordPt3(-6000, 0, 10000));
    pts.push_back(CoordPt3(6000, 0, 10000));
    Tin tin(pts);
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 1000, 3000, 9000), 0);
    for (int32_t level = 3000; level <= 9000; level += 1000) {
        // At x = 0 each cone is 6000 away, so the surface there is 10000 - 6000 = 4000.
        if (level == 4000) continue;  // through the saddle
        SCOPED_TRACE(level);
        auto polys = tin.AtLevel(level);
        // Below the saddle one ring encloses both peaks; above it the ring splits in two.
        ASSERT_EQ(polys.size(), level < 4000 ? 1u : 2u);
        for (const TTINContourPolyline* p : polys) EXPECT_TRUE(p->GetClosedFlag());
        if (level > 4000) {
            // One ring around each peak.
            int left = std::abs(Winding(polys[0], -6000, 0)) + std::abs(Winding(polys[1], -6000, 0));
            int right = std::abs(Winding(polys[0], 6000, 0)) + std::abs(Winding(polys[1], 6000, 0));
            EXPECT_EQ(left, 1);
            EXPECT_EQ(right, 1);
        }
        EXPECT_TRUE(LevelTracedOnce(tin, level));
    }
    EXPECT_TRUE(NoRepeatedPoints(tin.get()));
}

TEST(ContourSurfaces, RealTerrainIsTracedOnceAtEveryLevel) {
    std::vector<CoordPt3> pts;
    FILE* f = std::fopen(VELMORA_SOURCE_DIR "/terrain/data/coast-xyz.csv", "r");
    ASSERT_NE(f, nullptr);
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long x, y, z;
        // Lines that are not three comma-separated integers, such as a header, are skipped.
        if (std::sscanf(line, "%ld,%ld,%ld", &x, &y, &z) == 3)
            pts.push_back(CoordPt3(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)));
    }
    std::fclose(f);
    ASSERT_GT(pts.size(), 1000u);
    Tin tin(pts);
    ASSERT_TRUE(tin.Built());
    // The window is wide enough to take in every level by 250 that the terrain reaches.
    ASSERT_EQ(tin.Contour(0, 250, -100000, 100000), 0);
    ASSERT_GT(tin.Levels().size(), 5u);
    EXPECT_TRUE(NoRepeatedPoints(tin.get()));
    for (int32_t level : tin.Levels()) EXPECT_TRUE(LevelTracedOnce(tin, level)) << level;
}
