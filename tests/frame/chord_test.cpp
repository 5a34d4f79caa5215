// A line as the chord of an arc, against the circle its ends and sagitta
// define; and the inclusive range test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "frame/Geometry.h"
#include "host/HostClasses.h"

namespace {

const double kDeg = kPi / 180;

struct Circle {
    XCoordPt c;
    double r;
};
Circle CircleOf(const CoordRect& f) {
    return Circle{XCoordPt((f.left + static_cast<double>(f.right)) / 2, (f.top + static_cast<double>(f.bottom)) / 2),
                  (f.right - static_cast<double>(f.left)) / 2};
}
XCoordPt On(const Circle& k, double deg) { return k.c + XCoordPt(std::cos(deg * kDeg), std::sin(deg * kDeg)) * k.r; }

// Checks the arc AsChord gives for `line`: a circle in a square box, from
// one end to the other within a unit, its middle `factor` half-chords off
// the chord on the side asked for.
void ExpectChordArc(const TLine& line, double factor, int16_t flag) {
    CoordRect frame;
    double start = -1, sweep = -1;
    ASSERT_TRUE(line.AsChord(nullptr, factor, flag, frame, start, sweep));
    EXPECT_EQ(frame.right - frame.left, frame.top - frame.bottom);
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 360);
    const Circle k = CircleOf(frame);
    EXPECT_LE((On(k, start) - static_cast<XCoordPt>(line.Start())).Length(), 1.0);
    EXPECT_LE((On(k, start + sweep) - static_cast<XCoordPt>(line.End())).Length(), 1.0);
    // Offset is positive on the left of the line.
    const double sagitta = factor * line.Length() / 2;
    const double offset = line.Offset(On(k, start + sweep / 2));
    EXPECT_NEAR(flag ? offset : -offset, sagitta, 3.0);
    // The turn is 4 atan(factor), give or take what a unit at either end makes of it.
    EXPECT_NEAR(std::fabs(sweep), 4 * std::atan(factor) / kDeg, 2 * 3.0 / k.r / kDeg);
    EXPECT_EQ(sweep > 0, flag == 0);
}

}  // namespace

TEST(LineAsChord, HalfCircleOnAnAxisLineIsExact) {
    CoordRect frame;
    double start, sweep;
    // Bulging right of a line running +x is bulging down.
    ASSERT_TRUE(TLine(CoordPt(0, 0), CoordPt(100, 0)).AsChord(nullptr, 1.0, 0, frame, start, sweep));
    EXPECT_EQ(frame, CoordRect(0, 50, 100, -50));
    EXPECT_DOUBLE_EQ(start, 180);
    EXPECT_DOUBLE_EQ(sweep, 180);
    ASSERT_TRUE(TLine(CoordPt(0, 0), CoordPt(100, 0)).AsChord(nullptr, 1.0, 1, frame, start, sweep));
    EXPECT_EQ(frame, CoordRect(0, 50, 100, -50));
    EXPECT_DOUBLE_EQ(start, 180);
    EXPECT_DOUBLE_EQ(sweep, -180);
}

TEST(LineAsChord, ArcRunsEndToEndWithTheSagittaAsked) {
    struct Case {
        CoordPt a, b;
        double factor;
    } cases[] = {
        {CoordPt(300, 0), CoordPt(259, 99), 0.8},   {CoordPt(-259, -100), CoordPt(-150, -173), 0.8},
        {CoordPt(0, 0), CoordPt(0, 7), 0.8},         {CoordPt(10, 10), CoordPt(-3, 4), 0.3},
        {CoordPt(0, 0), CoordPt(100000, 1), 2.5},    {CoordPt(-5000, 20000), CoordPt(17, -9), 0.05},
        {CoordPt(1000000, -1000000), CoordPt(1000123, -999001), 1.0},
    };
    for (const Case& c : cases) {
        for (int16_t flag : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y
                                            << ") factor " << c.factor << " flag " << flag);
            ExpectChordArc(TLine(c.a, c.b), c.factor, flag);
        }
    }
    // Many short chords, where whole coordinates matter most.
    uint32_t seed = 12345;
    auto next = [&seed](int32_t span) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(2 * span + 1)) - span;
    };
    for (int i = 0; i < 300; ++i) {
        const CoordPt a(next(500), next(500));
        const CoordPt b = a + CoordPt(next(40), next(40));
        if (a == b) continue;
        SCOPED_TRACE(testing::Message() << "(" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ")");
        ExpectChordArc(TLine(a, b), 0.8, 0);
    }
}

TEST(LineAsChord, NoArcForNoChordOrNoBulgeOrNoRoom) {
    struct Case {
        const char* what;
        CoordPt a, b;
        double factor;
    } cases[] = {
        {"a line of no length", CoordPt(5, 5), CoordPt(5, 5), 0.8},
        {"a factor of 0", CoordPt(0, 0), CoordPt(10, 0), 0.0},
        {"a negative factor", CoordPt(0, 0), CoordPt(10, 0), -0.8},
        {"a factor that is not a number", CoordPt(0, 0), CoordPt(10, 0), std::nan("")},
        {"a circle beyond the coordinates", CoordPt(INT32_MIN, 0), CoordPt(INT32_MAX, 0), 0.8},
        {"a nearly flat arc too large for the coordinates", CoordPt(0, 0), CoordPt(1000000, 0), 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoordRect frame(1, 1, 1, 1);
        double start = 1, sweep = 1;
        EXPECT_FALSE(TLine(c.a, c.b).AsChord(nullptr, c.factor, 0, frame, start, sweep));
        EXPECT_TRUE(frame.IsZero());
        EXPECT_EQ(start, 0);
        EXPECT_EQ(sweep, 0);
    }
}

TEST(InclusiveBetween, EitherOrderEndsIncluded) {
    struct Case {
        int32_t v, a, b;
        bool want;
    } cases[] = {{5, 0, 10, true},   {5, 10, 0, true},   {0, 0, 10, true},  {10, 10, 0, true}, {11, 0, 10, false},
                 {-1, 10, 0, false}, {3, 3, 3, true},    {4, 3, 3, false},  {INT32_MIN, INT32_MIN, INT32_MAX, true},
                 {-5, -2, -9, true}};
    for (const Case& c : cases) EXPECT_EQ(InclusiveBetween(c.v, c.a, c.b), c.want) << c.v << " " << c.a << " " << c.b;
}
