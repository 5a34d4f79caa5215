#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frame/Geometry.h"

TEST(Round, HalfAwayFromZero) {
    struct Case {
        double v;
        int32_t want;
    } cases[] = {{0.5, 1}, {-0.5, -1}, {-0.49, 0}, {2.49, 2}, {2.5, 3}, {-2.5, -3}, {0.0, 0}, {1e9, 1000000000}};
    for (const Case& c : cases) EXPECT_EQ(Round(c.v), c.want) << c.v;
}

TEST(Scalars, MaxMinHalf) {
    EXPECT_EQ(Max(3, 7), 7);
    EXPECT_EQ(Min(3, 7), 3);
    EXPECT_EQ(Max(-3, -7), -3);
    EXPECT_EQ(Min(-3, -7), -7);
    struct Case {
        int32_t a, want;
    } halves[] = {{-1, -1}, {1, 0}, {-3, -2}, {3, 1}, {0, 0}, {INT32_MIN, INT32_MIN / 2}};
    for (const Case& c : halves) EXPECT_EQ(Half(c.a), c.want) << c.a;
    EXPECT_EQ(MinDouble(1.0, 1.0), 1.0);
    EXPECT_EQ(MinDouble(2.0, -1.0), -1.0);
}

// Ties give the first argument; seen through which object is returned.
TEST(Scalars, TiesGiveFirstArgument) {
    EXPECT_EQ(MinDouble(0.0, -0.0), 0.0);
    EXPECT_FALSE(std::signbit(MinDouble(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(MinDouble(-0.0, 0.0)));
}

TEST(CoordPt, LayoutIsYThenX) {
    CoordPt p(3, 7);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 7);
    int32_t raw[2];
    std::memcpy(raw, &p, sizeof raw);
    EXPECT_EQ(raw[0], 7);
    EXPECT_EQ(raw[1], 3);
    static_assert(sizeof(CoordPt) == 8, "two 32-bit fields");
    static_assert(sizeof(CoordPt3) == 12, "three 32-bit fields");
    static_assert(sizeof(CoordRect) == 16, "four 32-bit fields");
    CoordPt3 q(1, 2, 3);
    std::memcpy(raw, &q, sizeof raw);
    EXPECT_EQ(raw[0], 1);  // x first, unlike CoordPt
}

TEST(CoordPt, ArithmeticAndScaling) {
    CoordPt a(1, 2), b(10, 20);
    EXPECT_EQ(a + b, CoordPt(11, 22));
    EXPECT_EQ(b - a, CoordPt(9, 18));
    EXPECT_EQ(-a, CoordPt(-1, -2));
    a += b;
    EXPECT_EQ(a, CoordPt(11, 22));
    EXPECT_TRUE(CoordPt(0, 0).IsZero());
    EXPECT_FALSE(CoordPt(0, 1).IsZero());
    // Scaling rounds half away from zero.
    EXPECT_EQ(CoordPt(1, 1) * 0.5, CoordPt(1, 1));
    EXPECT_EQ(CoordPt(-1, -1) * 0.5, CoordPt(-1, -1));
    EXPECT_EQ(CoordPt(4, -6) * 0.25, CoordPt(1, -2));
    // Wrap-around, no trap.
    EXPECT_EQ((CoordPt(INT32_MAX, 0) + CoordPt(1, 0)).x, INT32_MIN);
}

TEST(XCoordPt, ConversionsAndLength) {
    EXPECT_DOUBLE_EQ(XCoordPt(3, 4).Length(), 5.0);
    XCoordPt x = CoordPt(-7, 9);
    EXPECT_EQ(x.x, -7.0);
    EXPECT_EQ(x.y, 9.0);
    CoordPt back = XCoordPt(2.5, -2.5);
    EXPECT_EQ(back, CoordPt(3, -3));
    EXPECT_DOUBLE_EQ(DotProduct(XCoordPt(1, 2), XCoordPt(3, 4)), 11.0);
    XCoordPt s = 2.0 * XCoordPt(1, -1);
    EXPECT_EQ(s.x, 2.0);
    EXPECT_EQ(s.y, -2.0);
    XCoordPt n = XCoordPt(0, -3).Normal();
    EXPECT_DOUBLE_EQ(n.y, -1.0);
}

TEST(CoordRect, CenterUnionIntersectContains) {
    // Constructor takes left, top, right, bottom.
    CoordRect r(-3, 4, 0, 1);
    EXPECT_EQ(r.left, -3);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 1);
    EXPECT_EQ(r.Center(), CoordPt(-2, 2));

    CoordRect u = r;
    u.Union(r);
    EXPECT_EQ(u, r);
    u.Union(CoordRect(-1, 10, 5, 2));
    EXPECT_EQ(u, CoordRect(-3, 10, 5, 1));

    CoordRect a(0, 10, 10, 0), edge(10, 10, 20, 0);
    a.Intersect(edge);
    EXPECT_EQ(a, CoordRect(10, 10, 10, 0));  // touching along an edge keeps it
    CoordRect far(0, 10, 10, 0);
    far.Intersect(CoordRect(20, 30, 30, 20));
    EXPECT_TRUE(far.IsZero());
    CoordRect keep(0, 10, 10, 0);
    EXPECT_EQ(keep.Intersection(CoordRect(5, 20, 20, 5)), CoordRect(5, 10, 10, 5));
    EXPECT_EQ(keep, CoordRect(0, 10, 10, 0));

    CoordRect c(0, 10, 10, 0);
    EXPECT_TRUE(c.Contains(CoordPt(0, 10)));
    EXPECT_TRUE(c.Contains(CoordPt(10, 0)));
    EXPECT_FALSE(c.Contains(CoordPt(11, 5)));
    c.MoveBy(CoordPt(2, -3));
    EXPECT_EQ(c, CoordRect(2, 7, 12, -3));
}

TEST(Lines, VectorAndLength) {
    TLine l(CoordPt(1, 1), CoordPt(4, 5));
    EXPECT_EQ(l.Vector(), CoordPt(3, 4));
    EXPECT_DOUBLE_EQ(l.Length(), 5.0);
    TXLine x(XCoordPt(0, 0), XCoordPt(-6, 8));
    EXPECT_DOUBLE_EQ(x.Length(), 10.0);
    EXPECT_EQ(x.End().x, -6.0);
}

TEST(Lines, YInterceptIsWhereTheExtendedLineCrossesTheYAxis) {
    EXPECT_DOUBLE_EQ(TXLine(XCoordPt(2, 7), XCoordPt(4, 11)).YIntercept(), 3.0);     // y = 2x + 3
    EXPECT_DOUBLE_EQ(TXLine(XCoordPt(-3, 1), XCoordPt(6, -2)).YIntercept(), 0.0);    // through the origin
    EXPECT_DOUBLE_EQ(TXLine(XCoordPt(10, 5), XCoordPt(-10, 5)).YIntercept(), 5.0);   // level
    EXPECT_FALSE(std::isfinite(TXLine(XCoordPt(4, 0), XCoordPt(4, 9)).YIntercept()));  // vertical
}

// The projection's parameter: a point's share of the way along the line.
TEST(Lines, ParameterOfAProjectedPoint) {
    TXLine x(XCoordPt(10, 0), XCoordPt(10, 40));
    const struct {
        CoordPt p;
        double t;
    } cases[] = {{CoordPt(10, 0), 0}, {CoordPt(10, 40), 1}, {CoordPt(-5, 10), 0.25}, {CoordPt(99, 60), 1.5},
                 {CoordPt(0, -20), -0.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(x.TFromP(c.p), c.t) << c.p.x << ", " << c.p.y;
    EXPECT_EQ(TXLine(XCoordPt(3, 3), XCoordPt(3, 3)).TFromP(CoordPt(9, 9)), 0.0);
}

// A 3-4-5 line: its direction and the left normal; a point line has neither.
TEST(Lines, UnitAndLeftPerpendicular) {
    TLine l(CoordPt(1, 1), CoordPt(4, 5));
    EXPECT_DOUBLE_EQ(l.UnitVector().x, 0.6);
    EXPECT_DOUBLE_EQ(l.UnitVector().y, 0.8);
    EXPECT_DOUBLE_EQ(l.UnitPerpVector().x, -0.8);
    EXPECT_DOUBLE_EQ(l.UnitPerpVector().y, 0.6);
    TLine p(CoordPt(7, 7), CoordPt(7, 7));
    EXPECT_EQ(p.UnitVector().Length(), 0.0);
    EXPECT_EQ(p.UnitPerpVector().Length(), 0.0);
}

// The checked conversions at the edges of the 32-bit range.
TEST(CoordRange, RoundCoordAtTheEdges) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct Case {
        double v;
        bool fits;
        int32_t want;
    } cases[] = {
        {2147483647.0, true, INT32_MAX},    {2147483647.49, true, INT32_MAX}, {2147483647.5, false, 0},
        {2147483646.5, true, INT32_MAX},    {-2147483648.0, true, INT32_MIN}, {-2147483648.49, true, INT32_MIN},
        {-2147483648.5, false, 0},          {-2147483647.5, true, INT32_MIN}, {4294967296.0, false, 0},
        {nan, false, 0},                    {inf, false, 0},                  {-inf, false, 0},
        {0.5, true, 1},                     {-0.5, true, -1},                 {-0.49, true, 0},
    };
    for (const Case& c : cases) {
        int32_t out = 12345;
        EXPECT_EQ(RoundCoord(c.v, &out), c.fits) << c.v;
        EXPECT_EQ(out, c.fits ? c.want : 12345) << c.v;  // left alone when it does not fit
        if (c.fits) {
            EXPECT_EQ(Round(c.v), c.want) << c.v;  // Round agrees wherever it is defined
        }
    }
}

TEST(CoordRange, TruncCoordForgivesOnlyErrorFarBelowACoordinate) {
    struct Case {
        double v;
        bool fits;
        int32_t want;
    } cases[] = {
        {40.0 / 25.4 * 254.0, true, 400},  // a typed 40 mm at 10 coordinates per mm
        {399.99999999999994, true, 400},   {399.6, true, 399},        {-399.6, true, -399},
        {-399.99999999999994, true, -400}, {2147483647.9, true, INT32_MAX}, {2147483648.0, false, 0},
        {-2147483648.9, true, INT32_MIN},  {-2147483649.0, false, 0},        {HUGE_VAL, false, 0},
        {std::nan(""), false, 0},          {0.999, true, 0},
    };
    for (const Case& c : cases) {
        int32_t out = 7;
        EXPECT_EQ(TruncCoord(c.v, &out), c.fits) << c.v;
        EXPECT_EQ(out, c.fits ? c.want : 7) << c.v;
    }
    // Every whole millimetre up to 10 m at 1 and 10 coordinates per mm comes out exact.
    for (int mm = 1; mm <= 10000; ++mm) {
        for (int perMm : {1, 10}) {
            int32_t out = 0;
            ASSERT_TRUE(TruncCoord(mm * 0.03937007874015748 * (perMm * 25.4), &out));
            ASSERT_EQ(out, mm * perMm) << mm << " mm at " << perMm << " per mm";
        }
    }
}

TEST(CoordRange, SumsAndMidpointsDoNotWrap) {
    int32_t out = 5;
    EXPECT_FALSE(AddCoord(INT32_MAX, 1, &out));
    EXPECT_FALSE(AddCoord(INT32_MIN, -1, &out));
    EXPECT_FALSE(AddCoord(0, INT64_MAX, &out));
    EXPECT_FALSE(AddCoord(0, INT64_MIN, &out));
    EXPECT_EQ(out, 5);
    EXPECT_TRUE(AddCoord(INT32_MAX, -1, &out));
    EXPECT_EQ(out, INT32_MAX - 1);
    EXPECT_TRUE(AddCoord(INT32_MIN, Diff64(INT32_MAX, INT32_MIN), &out));
    EXPECT_EQ(out, INT32_MAX);
    EXPECT_EQ(Diff64(INT32_MAX, INT32_MIN), 4294967295LL);
    EXPECT_EQ(MidCoord(INT32_MAX, INT32_MAX - 2), INT32_MAX - 1);
    EXPECT_EQ(MidCoord(INT32_MIN, INT32_MAX), -1);
    EXPECT_EQ(MidCoord(-3, 0), -2);  // floored like Half
    const CoordRect far(2000000000, 2000000000, 2100000000, 1900000000);  // left, top, right, bottom
    EXPECT_EQ(far.Center(), CoordPt(2050000000, 1950000000));
    CoordPt p(1, 2);
    EXPECT_FALSE(RoundCoordPt(XCoordPt(1e10, 0), &p));
    EXPECT_EQ(p, CoordPt(1, 2));
    EXPECT_TRUE(RoundCoordPt(XCoordPt(-2.5, 2147483647.2), &p));
    EXPECT_EQ(p, CoordPt(-3, INT32_MAX));
}

// Lines longer than half the range: length, offsets and parallels come from
// the exact difference of the ends, not the wrapped 32-bit vector; a
// parallel or an arc on a chord is made up to the edge of the range and no
// further.
TEST(CoordRange, LongLinesAndLinesAtTheEdge) {
    const TLine across(CoordPt(-2000000000, 0), CoordPt(2000000000, 0));
    EXPECT_EQ(across.Length(), 4e9);
    EXPECT_EQ(across.Offset(CoordPt(0, 1000)), 1000.0);
    EXPECT_EQ(across.ScalarProjection(XCoordPt(3, 4)), 3.0);
    CoordPt s, e;
    ASSERT_TRUE(across.OffsetEnds(10, s, e));
    EXPECT_EQ(s, CoordPt(-2000000000, 10));
    EXPECT_EQ(e, CoordPt(2000000000, 10));

    const TLine top(CoordPt(0, INT32_MAX - 10), CoordPt(100, INT32_MAX - 10));
    ASSERT_TRUE(top.OffsetEnds(10, s, e));
    EXPECT_EQ(s, CoordPt(0, INT32_MAX));
    EXPECT_FALSE(top.OffsetEnds(11, s, e));
    EXPECT_EQ(s, CoordPt(0, INT32_MAX));  // left as it was

    // A half circle on a chord of 200 ending at the edge has radius 100 and
    // just fits; a fuller arc (sagitta 1.5 half-chords, radius 108 1/3) does not.
    const TLine edge(CoordPt(INT32_MAX - 200, 0), CoordPt(INT32_MAX, 0));
    CoordRect frame;
    double start = 0, sweep = 0;
    ASSERT_TRUE(edge.AsChord(nullptr, 1.0, 0, frame, start, sweep));
    EXPECT_EQ(frame, CoordRect(INT32_MAX - 200, 100, INT32_MAX, -100));
    EXPECT_FALSE(edge.AsChord(nullptr, 1.5, 0, frame, start, sweep));
    EXPECT_TRUE(frame.IsZero());
}
