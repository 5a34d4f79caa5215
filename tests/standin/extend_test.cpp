// The host's members that extend lines and arcs to a boundary, the
// polyline's control points, the quarter arc made an arc, and the feedback
// pen outside a dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frame/Geometry.h"
#include "host/HostClasses.h"
#include "host/KTPort.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/RoundRectData.h"
#include "standin/toolbox/Patterns.h"
#include "tests/standin/kt_support.h"
#include "tests/support/vertices.h"

using testgeom::V;

namespace {

const CoordPt kNone(kNoExtendCoord, kNoExtendCoord);

class Extend : public kttest::HostTest {
public:
    using kttest::HostFixture::host;
    using kttest::HostTest::cbp;
    using kttest::HostTest::Line;

    ObjectHandle Box(int16_t type, CoordRect r) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(type);
        host.Doc().Obj(h)->rect = r;
        return h;
    }
    ObjectHandle Arc(CoordRect r, double start, double sweep) { return KT_CreateArc(cbp, &r, start, sweep); }
    ObjectHandle Polyline(std::vector<standin::Vertex> verts) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjPolyline);
        host.Doc().Obj(h)->verts = std::move(verts);
        return h;
    }
};

// ------------------------------------------------------------ lines

// The line from (0, y) to (100, y) run on to each kind of boundary; the
// crossing nearest its end (x = 100), in closed form.
struct CrossingCase {
    const char* name;
    int32_t y;
    ObjectHandle (*build)(Extend&);
    double nearEnd;
};

void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }

class ExtendCrossings : public Extend, public ::testing::WithParamInterface<CrossingCase> {};

const CrossingCase kCrossings[] = {
    {"Line", 0, [](Extend& t) { return t.Line(250, -100, 250, 100); }, 250},
    {"SlantedLine", 0, [](Extend& t) { return t.Line(200, -100, 300, 100); }, 250},
    {"Rectangle", 0,
     [](Extend& t) { return t.Box(kObjRect, CoordRect(200, 50, 300, -50)); }, 200},
    {"Circle", 0,
     [](Extend& t) { return t.Box(kObjOval, CoordRect(250, 150, 550, -150)); }, 250},
    // A corner of radius 20 about (220, 30): at y = 40, x = 220 - sqrt(300).
    {"RoundedRectangleCorner", 40,
     [](Extend& t) {
         ObjectHandle h = t.Box(kObjRoundRect, CoordRect(200, 50, 300, -50));
         t.host.Doc().Obj(h)->Edit<standin::RoundRectData>().xDiam = t.host.Doc().Obj(h)->Edit<standin::RoundRectData>().yDiam = 40;
         return h;
     },
     220 - std::sqrt(300.0)},
    // Only the right half of the circle about (400, 0): its far side.
    {"ArcFarSideOnly", 0,
     [](Extend& t) { return t.Arc(CoordRect(250, 150, 550, -150), -90, 180); }, 550},
    // Quadrant 2 of the circle about (400, 0) ends on the line at (250, 0).
    {"QuarterArc", 0,
     [](Extend& t) {
         ObjectHandle h = t.Box(kObjQuarterArc, CoordRect(250, 150, 400, 0));
         t.host.Doc().Obj(h)->Edit<standin::QuarterArcData>().quadrant = 2;
         return h;
     },
     250},
    // A rounded corner of radius 50 about (250, -50): at y = -80, x = 250 - 40.
    {"PolylineRoundedCorner", -80,
     [](Extend& t) {
         return t.Polyline({V(200, 100), V(200, -100, kVertexArc, 50), V(300, -100)});
     },
     210},
    // Crossings at -50 and 250 lie as far from the end: the one ahead wins.
    {"TieGoesAhead", 0,
     [](Extend& t) { return t.Box(kObjRect, CoordRect(-50, 10, 250, -10)); }, 250},
    // Crossing the line itself: the crossing, wherever it lies.
    {"WithinTheLine", 0, [](Extend& t) { return t.Line(50, -100, 50, 100); }, 50},
    {"Parallel", 0, [](Extend& t) { return t.Line(200, 10, 300, 10); }, 0.0},
    {"Group", 0,
     [](Extend& t) {
         t.Line(250, -100, 250, 100);  // made selected
         return KT_GroupSelection(t.cbp);
     },
     0.0},
};

TEST_P(ExtendCrossings, NearestTheEnd) {
    const CrossingCase& c = GetParam();
    ObjectHandle boundary = c.build(*this);
    ASSERT_NE(boundary, 0);
    const TLine line(CoordPt(0, c.y), CoordPt(100, c.y));
    EXPECT_NEAR(line.NearestExtendOffset(cbp, boundary, 1, kNone), c.nearEnd, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExtendCrossings, ::testing::ValuesIn(kCrossings),
                         [](const ::testing::TestParamInfo<CrossingCase>& i) { return std::string(i.param.name); });

TEST_F(Extend, LineEndsChooseTheirCrossings) {
    // Crossings at -50 and 150 of the line from (0, 0) to (100, 0).
    ObjectHandle box = Box(kObjRect, CoordRect(-50, 10, 150, -10));
    const TLine line(CoordPt(0, 0), CoordPt(100, 0));
    EXPECT_DOUBLE_EQ(line.NearestExtendOffset(cbp, box, 0, kNone), -50);
    EXPECT_DOUBLE_EQ(line.NearestExtendOffset(cbp, box, 1, kNone), 150);
    // Reversed, positions run from the other end.
    const TLine back(CoordPt(100, 0), CoordPt(0, 0));
    EXPECT_DOUBLE_EQ(back.NearestExtendOffset(cbp, box, 1, kNone), 150);
    EXPECT_DOUBLE_EQ(TLine(CoordPt(5, 5), CoordPt(5, 5)).NearestExtendOffset(cbp, box, 1, kNone), 0.0);

    uint8_t end = 9;
    line.Picked(CoordPt(90, 5), &end);
    EXPECT_EQ(end, 1);
    line.Picked(CoordPt(10, 0), &end);
    EXPECT_EQ(end, 0);
    line.Picked(CoordPt(50, 7), &end);
    EXPECT_EQ(end, 0);  // halfway: the start
}

TEST(ExtendOffsets, TheOneNearerTheEndIsKept) {
    const TLine line(CoordPt(0, 0), CoordPt(100, 0));
    struct Case {
        double found, best;
        uint8_t end;
        double kept;
    } cases[] = {
        {0.0, 150, 1, 150}, {150, 0.0, 1, 150}, {150, 200, 1, 150}, {200, 150, 1, 150},
        {90, 150, 1, 90},   {-50, -20, 0, -20}, {30, -20, 0, -20},  {90, 110, 1, 110},  // a tie keeps the best
    };
    for (const Case& c : cases) EXPECT_EQ(line.MinExtendOffset(c.found, c.best, c.end), c.kept) << c.found << " " << c.best;
}

// ------------------------------------------------------------ polylines

TEST_F(Extend, PolylineControlPointsAndWholeLengths) {
    ObjectHandle h = Polyline({V(0, 0), V(10, 10, kVertexArc, 3), V(10, 30)});
    const TVLPolyline p(cbp, h);
    EXPECT_EQ(p.PathLengthFromStart(CoordPt(10, 10)), 14);  // 10 sqrt 2
    EXPECT_EQ(p.PathLengthFromStart(CoordPt(12, 20)), 24);  // 14.14 + 10
    EXPECT_DOUBLE_EQ(p.GetPolyLength(), 20 + 10 * std::sqrt(2.0));
    EXPECT_EQ(p.NextControlPoint(1), CoordPt(10, 10));
    EXPECT_EQ(p.PriorControlPoint(3), CoordPt(10, 10));
    EXPECT_EQ(p.NextControlPoint(3), CoordPt(0, 0));  // cyclic
    EXPECT_EQ(p.PriorControlPoint(1), CoordPt(10, 30));
    // Indexes at the ends of the range: INT32_MAX is vertex 1, and so is INT32_MIN.
    EXPECT_EQ(p.NextControlPoint(INT32_MAX), CoordPt(10, 10));
    EXPECT_EQ(p.PriorControlPoint(INT32_MIN), CoordPt(10, 30));
}

// ------------------------------------------------------------ arcs

// Radius 100 about the origin, 0 to 90 degrees.
class ExtendArc : public Extend {
protected:
    void SetUp() override {
        Extend::SetUp();
        arc = Arc(CoordRect(-100, 100, 100, -100), 0, 90);
    }
    ObjectHandle arc = 0;
};

TEST_F(ExtendArc, PickedWithinTheHitToleranceByTheNearerEnd) {
    const TVLArc a(cbp, arc);
    uint8_t end = 9;
    EXPECT_TRUE(a.Picked(XCoordPt(100, 1), &end));
    EXPECT_EQ(end, 0);
    EXPECT_TRUE(a.Picked(XCoordPt(1, 101), &end));
    EXPECT_EQ(end, 1);
    end = 9;
    EXPECT_FALSE(a.Picked(XCoordPt(0, 104), &end));   // beyond the tolerance
    EXPECT_FALSE(a.Picked(XCoordPt(-100, 0), &end));  // on the circle, off the arc
    EXPECT_EQ(end, 9);
}

TEST_F(ExtendArc, RunsOnToTheFirstBoundaryPointPastEitherEnd) {
    const TVLArc a(cbp, arc);
    ObjectHandle x = Line(-50, -200, -50, 200);
    // cos 120 = -1/2: (-50, 86.6) past the end, (-50, -86.6) past the start.
    EXPECT_EQ(a.NearestExtendPt(cbp, x, 1), CoordPt(-50, 87));
    EXPECT_EQ(a.NearestExtendPt(cbp, x, 0), CoordPt(-50, -87));
    // A boundary that meets only the arc itself, or nothing, gives no point.
    EXPECT_EQ(a.NearestExtendPt(cbp, Line(0, 50, 200, 50), 1), kNone);
    EXPECT_EQ(a.NearestExtendPt(cbp, Line(500, 0, 600, 0), 1), kNone);
    EXPECT_EQ(a.NearestExtendPt(cbp, 0, 1), kNone);

    // Of two points, the one the run reaches first; no point is none.
    const CoordPt at120(-50, 87), at150(-87, 50);
    EXPECT_EQ(a.MinExtendPt(at150, at120, 1), at120);
    EXPECT_EQ(a.MinExtendPt(at120, at150, 1), at120);
    EXPECT_EQ(a.MinExtendPt(kNone, at150, 1), at150);
    EXPECT_EQ(a.MinExtendPt(at150, kNone, 1), at150);
    EXPECT_EQ(a.MinExtendPt(at120, at150, 0), at150);  // clockwise from 0: 210 before 240
}

TEST_F(ExtendArc, AnEllipseRunsOnAlongItself) {
    // x radius 200, y radius 100: x = -100 at the ellipse angle 120.
    ObjectHandle e = Arc(CoordRect(-200, 100, 200, -100), 0, 90);
    EXPECT_EQ(TVLArc(cbp, e).NearestExtendPt(cbp, Line(-100, -200, -100, 200), 1), CoordPt(-100, 87));
}

TEST_F(ExtendArc, Extend2MovesOneEndAndKeepsTheOther) {
    TVLArc a(cbp, arc);
    a.Extend2(kNone, 1);
    EXPECT_EQ(host.Doc().Obj(arc)->Data<standin::ArcData>().sweepAngle, 90);
    a.Extend2(CoordPt(100, 0), 1);  // the end onto the start: nothing left
    EXPECT_EQ(host.Doc().Obj(arc)->Data<standin::ArcData>().sweepAngle, 90);

    a.Extend2(CoordPt(-50, 87), 1);
    EXPECT_EQ(host.Doc().Obj(arc)->Data<standin::ArcData>().startAngle, 0);
    EXPECT_NEAR(host.Doc().Obj(arc)->Data<standin::ArcData>().sweepAngle, std::atan2(87.0, -50.0) * 180 / kPi, 1e-9);

    TVLArc b(cbp, Arc(CoordRect(-100, 100, 100, -100), 0, 90));
    b.Extend2(CoordPt(87, -50), 0);
    const double start = 360 + std::atan2(-50.0, 87.0) * 180 / kPi;
    EXPECT_NEAR(host.Doc().Obj(b.fHandle)->Data<standin::ArcData>().startAngle, start, 1e-9);
    EXPECT_NEAR(host.Doc().Obj(b.fHandle)->Data<standin::ArcData>().sweepAngle, 450 - start, 1e-9);

    // Clockwise: from 90 down to 0, its end run on to -30.
    TVLArc c(cbp, Arc(CoordRect(-100, 100, 100, -100), 90, -90));
    c.Extend2(CoordPt(87, -50), 1);
    EXPECT_NEAR(host.Doc().Obj(c.fHandle)->Data<standin::ArcData>().sweepAngle, std::atan2(-50.0, 87.0) * 180 / kPi - 90, 1e-9);
}

TEST_F(Extend, QuarterArcsBecomeTheArcOfTheirEllipse) {
    struct Case {
        CoordRect bounds;
        int16_t quadrant;
        CoordRect box;
        double start;
    } cases[] = {
        {CoordRect(0, 100, 100, 0), 1, CoordRect(-100, 100, 100, -100), 0},
        {CoordRect(-100, 0, 0, -100), 3, CoordRect(-100, 100, 100, -100), 180},
        {CoordRect(10, 50, 210, 0), 4, CoordRect(-190, 100, 210, 0), 270}  // an ellipse about (10, 50),
    };
    for (const Case& c : cases) {
        ObjectHandle h = TVLQArc(c.bounds, c.quadrant).ArcFromQArc(cbp);
        ASSERT_NE(h, 0);
        const standin::Object& o = *host.Doc().Obj(h);
        EXPECT_EQ(o.type, kObjArc);
        EXPECT_EQ(o.parent, host.Doc().CurrentLayer());
        EXPECT_EQ(kttest::Str(o.rect), kttest::Str(c.box));
        EXPECT_EQ(o.Data<standin::ArcData>().startAngle, c.start);
        EXPECT_EQ(o.Data<standin::ArcData>().sweepAngle, 90);
    }
    host.Doc().FailNthCreation(1);
    EXPECT_EQ(TVLQArc(CoordRect(0, 100, 100, 0), 1).ArcFromQArc(cbp), 0);
}

// ------------------------------------------------------------ the feedback pen

TEST_F(Extend, PenRecordOutsideADialogIsTheFeedbackPen) {
    Pattern grey, black;
    GetListedPattern(&grey, kSystemPatternList, 3);
    GetListedPattern(&black, kSystemPatternList, 1);
    PenRecord saved;
    GetPenRecord(&saved);
    EXPECT_EQ(std::memcmp(saved.pattern.bytes, black.bytes, 8), 0);
    SetPenPattern(&grey);
    PenRecord now;
    GetPenRecord(&now);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&now) + 10, grey.bytes, 8), 0);
    CoordPt a(0, 0), b(10, 0);
    KT_DrawCoordLine(cbp, &a, &b);
    SetPenPattern(&saved.pattern);
    KT_DrawCoordLine(cbp, &a, &b);
    ASSERT_EQ(host.Transcript().drawn.size(), 2u);
    EXPECT_EQ(std::memcmp(host.Transcript().drawn[0].pen.bytes, grey.bytes, 8), 0);
    EXPECT_EQ(std::memcmp(host.Transcript().drawn[1].pen.bytes, black.bytes, 8), 0);
}

}  // namespace
