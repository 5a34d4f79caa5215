// Anglemeter driven through its main in the stand-in host, in the default
// view (one drawing unit a pixel). Every measurement leaves the drawing as
// it was and declares no undo; the angle shown is checked against the
// angle between the two pressed sides' directions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "standin/runner/DrawingIO.h"
#include "tests/support/tool_fixture.h"

using namespace standin;

namespace {

const int32_t kCursorMeasure = 10000, kCursorNothing = 147;

// Degrees between two directions, independent of the tool's own formula.
double Degrees(double ux, double uy, double vx, double vy) {
    return std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy)) * 180.0 / std::acos(-1.0);
}

class AnglemeterTest : public kttest::ToolFixture {
protected:
    AnglemeterTest() : ToolFixture("Anglemeter") {}

    ObjectHandle Line(CoordPt a, CoordPt b) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjLine);
        host.Doc().Obj(h)->verts = {Vertex{a, kVertexCorner, 0}, Vertex{b, kVertexCorner, 0}};
        host.Doc().Obj(h)->selected = false;
        return h;
    }
    ObjectHandle FilledRect(CoordRect r) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjRect);
        host.Doc().Obj(h)->rect = r;
        host.Doc().Obj(h)->fillPat = 2;
        host.Doc().Obj(h)->selected = false;
        return h;
    }
    ObjectHandle Polygon(std::vector<CoordPt> pts, bool closed, int16_t fill) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjPolygon);
        Object* o = host.Doc().Obj(h);
        for (const CoordPt& p : pts) o->verts.push_back(Vertex{p, kVertexCorner, 0});
        o->closed = closed;
        o->fillPat = fill;
        o->selected = false;
        return h;
    }

    // A press at `at` dragged through `steps` (edge to edge), or a three
    // point measurement; the drawing must come out unchanged and no undo
    // be declared.
    void Measure(CoordPt at) {
        const std::string before = SaveDrawingToString(host);
        EXPECT_EQ(tool->Click(at), 0);
        EXPECT_EQ(SaveDrawingToString(host), before);
        ASSERT_FALSE(host.UndoHistory().empty());
        EXPECT_EQ(host.UndoHistory().back().method, 0);
        EXPECT_TRUE(host.UndoHistory().back().entries.empty());
        EXPECT_TRUE(host.User().drags.empty()) << "a scripted drag was not used";
    }
    void EdgeToEdge(CoordPt press, std::vector<CoordPt> steps) {
        Drag(press, std::move(steps));
        Measure(press);
    }
    void ThreePointAngle(CoordPt first, CoordPt vertex, CoordPt third) {
        Mode(1, 2);
        Drag(first, {vertex});
        Drag(vertex, {third});
        Measure(first);
    }

    int32_t Pick(CoordPt at) { return tool->Pick(at); }

    // The angle field's text, and its value read back.
    std::string AngleText() { return host.ToolBar().dataBar[1].value; }
    double Shown() {
        const std::string t = AngleText();
        EXPECT_EQ(t.size() > 2 ? t.substr(t.size() - 2) : "", "\xC2\xB0") << t;
        return std::stod(t);
    }
    // The angle shown at each drag step, in order.
    std::vector<double> ShownPerStep() const {
        std::vector<double> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::DataBar && s.text.rfind("Angle: ", 0) == 0) out.push_back(std::stod(s.text.substr(7)));
        return out;
    }
    size_t Beeps() const {
        size_t n = 0;
        for (const Seen& s : host.Transcript().seen) n += s.kind == Seen::Beep;
        return n;
    }
};

// ------------------------------------------------------------ edge to edge

TEST_F(AnglemeterTest, CrossingLinesGiveTheAngleOrItsSupplementByThePressedSides) {
    Line(CoordPt(-100, 0), CoordPt(100, 0));
    Line(CoordPt(-100, -200), CoordPt(100, 200));
    EdgeToEdge(CoordPt(50, 0), {CoordPt(50, 100)});
    EXPECT_NEAR(Shown(), Degrees(1, 0, 1, 2), 1e-4);
    EXPECT_EQ(AngleText(), "63.4349\xC2\xB0");
    EXPECT_EQ(host.ToolBar().dataBar[1].label, tool->Res().String(11000, 3));
    for (int f = 2; f <= 6; ++f) EXPECT_EQ(host.ToolBar().dataBar[f].kind, 0) << f;

    EdgeToEdge(CoordPt(-50, 0), {CoordPt(50, 100)});
    EXPECT_NEAR(Shown(), Degrees(-1, 0, 1, 2), 1e-4);
    EdgeToEdge(CoordPt(-50, 0), {CoordPt(-50, -100)});
    EXPECT_NEAR(Shown(), Degrees(-1, 0, -1, -2), 1e-4);
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(AnglemeterTest, LinesMeetingAtTheirEndsGiveTheCornerAngle) {
    Line(CoordPt(0, 0), CoordPt(100, 0));
    Line(CoordPt(0, 0), CoordPt(0, 100));
    EdgeToEdge(CoordPt(60, 0), {CoordPt(0, 40)});
    EXPECT_NEAR(Shown(), 90.0, 1e-9);
}

// The second edge each row drags onto; the first is the object under the press.
struct EdgeCase {
    const char* name;
    void (*build)(AnglemeterTest&);
    CoordPt press, onSecond;
    double expected[4];  // the pressed side's direction, then the second's
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class AnglemeterEdges : public AnglemeterTest, public ::testing::WithParamInterface<EdgeCase> {
public:
    using AnglemeterTest::FilledRect;
    using AnglemeterTest::Line;
    using AnglemeterTest::Polygon;
};

// A box 0..100 both ways, filled so that a press inside finds it, and a
// line of slope 1 through its top-left corner (0, 100), off to the lower
// left: the left side meets it at 45 degrees, the top side at 135.
void BoxAndDiagonal(AnglemeterTest& t) {
    static_cast<AnglemeterEdges&>(t).FilledRect(CoordRect(0, 100, 100, 0));
    static_cast<AnglemeterEdges&>(t).Line(CoordPt(-200, -100), CoordPt(-100, 0));
}

// A filled triangle whose first edge runs (0, 0) to (300, 400); a line
// y = -100 crosses that edge's line at (-75, -100).
void Triangle(AnglemeterTest& t) {
    static_cast<AnglemeterEdges&>(t).Polygon({CoordPt(0, 0), CoordPt(300, 400), CoordPt(-300, 400)}, true, 2);
    static_cast<AnglemeterEdges&>(t).Line(CoordPt(-500, -100), CoordPt(500, -100));
}

// A filled closed box whose first edge runs along y = 0 from (0, 0) to
// (400, 0); its closing edge is the left side. A line of slope 1 crosses
// y = 0 at (600, 0).
void BoxPolygon(AnglemeterTest& t) {
    static_cast<AnglemeterEdges&>(t).Polygon({CoordPt(0, 0), CoordPt(400, 0), CoordPt(400, 300), CoordPt(0, 300)},
                                              true, 2);
    static_cast<AnglemeterEdges&>(t).Line(CoordPt(500, -100), CoordPt(700, 100));
}

const EdgeCase kEdgeCases[] = {
    // Equally near the left and the top side: the left one.
    {"RectangleLeftWinsATieWithTop", BoxAndDiagonal, CoordPt(5, 95), CoordPt(-150, -50), {0, -1, -1, -1}},
    {"RectangleTopWhenStrictlyNearer", BoxAndDiagonal, CoordPt(10, 98), CoordPt(-150, -50), {1, 0, -1, -1}},
    {"RectangleBottomSide", BoxAndDiagonal, CoordPt(50, 3), CoordPt(-150, -50), {1, 0, -1, -1}},
    // 2.2 units off the slanted edge's line, inside the shape.
    {"SlantedPolygonEdgePressedOff", Triangle, CoordPt(148, 201), CoordPt(200, -100), {3, 4, 1, 0}},
    // 1 unit off a horizontal edge: that edge, not the closing one.
    {"HorizontalEdgePressedOneOff", BoxPolygon, CoordPt(200, 1), CoordPt(650, 50), {-1, 0, 1, 1}},
    {"ClosingEdgeIsMeasurableToo", BoxPolygon, CoordPt(1, 150), CoordPt(650, 50), {0, 1, 1, 1}},
};

TEST_P(AnglemeterEdges, MeasureAlongTheEdgeNearestThePress) {
    const EdgeCase& c = GetParam();
    c.build(*this);
    EXPECT_EQ(Pick(c.press), kCursorMeasure);
    EdgeToEdge(c.press, {c.onSecond});
    EXPECT_NEAR(Shown(), Degrees(c.expected[0], c.expected[1], c.expected[2], c.expected[3]), 1e-4);
    EXPECT_EQ(Beeps(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Edges, AnglemeterEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

TEST_F(AnglemeterTest, TheSameEdgeTwiceIsParallelAndShowsZero) {
    Line(CoordPt(-100, 0), CoordPt(100, 0));
    EdgeToEdge(CoordPt(50, 0), {CoordPt(-20, 0), CoordPt(-60, 0)});
    EXPECT_EQ(ShownPerStep(), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(AngleText(), "0.0000\xC2\xB0");
}

TEST_F(AnglemeterTest, LeavingEveryEdgeShowsZeroUntilAnEdgeIsUnderThePointerAgain) {
    Line(CoordPt(-100, 0), CoordPt(100, 0));
    Line(CoordPt(0, -100), CoordPt(0, 100));
    // The middle of a filled shape is under the pointer but no edge is near.
    Polygon({CoordPt(1000, 1000), CoordPt(2000, 1000), CoordPt(2000, 2000), CoordPt(1000, 2000)}, true, 2);
    EdgeToEdge(CoordPt(50, 0), {CoordPt(0, 50), CoordPt(500, 500), CoordPt(1500, 1500), CoordPt(0, -50)});
    const std::vector<double> shown = ShownPerStep();
    ASSERT_EQ(shown.size(), 5u);  // the start, then each step
    EXPECT_EQ(shown[0], 0);
    EXPECT_NEAR(shown[1], 90, 1e-9);
    EXPECT_EQ(shown[2], 0);
    EXPECT_EQ(shown[3], 0);
    EXPECT_NEAR(shown[4], 90, 1e-9);
}

// Nothing measurable under the press: a beep, no drag, the bar untouched.
TEST_F(AnglemeterTest, APressWithoutAnEdgeBeepsAndMeasuresNothing) {
    ObjectHandle oval = host.Doc().CreateInCurrentLayer(kObjOval);
    host.Doc().Obj(oval)->rect = CoordRect(500, 100, 700, -100);
    host.Doc().Obj(oval)->selected = false;
    Polygon({CoordPt(1000, 1000), CoordPt(2000, 1000), CoordPt(2000, 2000), CoordPt(1000, 2000)}, true, 2);
    for (CoordPt at : {CoordPt(-300, -300), CoordPt(500, 0), CoordPt(1500, 1500)}) {
        const size_t beeps = Beeps();
        Measure(at);
        EXPECT_EQ(Beeps(), beeps + 1) << at.x;
        EXPECT_TRUE(ShownPerStep().empty());
        EXPECT_TRUE(host.Transcript().dragFeedback.empty());
    }
    EXPECT_EQ(Pick(CoordPt(-300, -300)), kCursorNothing);
    EXPECT_EQ(Pick(CoordPt(500, 0)), kCursorNothing);
}

TEST_F(AnglemeterTest, CursorsFollowTheModeAndWhatIsUnderThePointer) {
    Line(CoordPt(-100, 0), CoordPt(100, 0));
    EXPECT_EQ(Pick(CoordPt(0, 0)), kCursorMeasure);
    EXPECT_EQ(Pick(CoordPt(0, 50)), kCursorNothing);
    Mode(1, 2);
    EXPECT_EQ(Pick(CoordPt(0, 50)), kCursorMeasure);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11000, 2));
}

// ------------------------------------------------------------ three points

TEST_F(AnglemeterTest, ThreePointsGiveTheAngleAtTheVertex) {
    ThreePointAngle(CoordPt(0, 100), CoordPt(0, 0), CoordPt(100, 0));
    EXPECT_NEAR(Shown(), 90.0, 1e-9);
    ThreePointAngle(CoordPt(-40, 70), CoordPt(10, 20), CoordPt(130, -5));
    EXPECT_NEAR(Shown(), Degrees(-50, 50, 120, -25), 1e-4);
}

// Collinear legs lie 0 or 180 apart; a dot product of unit vectors rounded
// past 1 must not make it NaN, nor a third point on the vertex.
TEST_F(AnglemeterTest, CollinearAndZeroLegsGiveNumbers) {
    for (int a = 1; a <= 9; ++a)
        for (int b = 0; b <= 9; ++b) {
            ThreePointAngle(CoordPt(a, b), CoordPt(0, 0), CoordPt(3 * a, 3 * b));
            ASSERT_EQ(AngleText(), "0.0000\xC2\xB0") << a << ',' << b;
        }
    ThreePointAngle(CoordPt(0, 100), CoordPt(0, 0), CoordPt(0, -7));
    EXPECT_NEAR(Shown(), 180.0, 1e-9);
    ThreePointAngle(CoordPt(0, 100), CoordPt(0, 0), CoordPt(0, 0));
    EXPECT_EQ(AngleText(), "0.0000\xC2\xB0");
}

TEST_F(AnglemeterTest, TheTemporaryOutlineNeverStaysAndRedrawsComeBackOn) {
    host.Transcript().keepEveryStep = true;  // every step's feedback is looked at
    const size_t objects = host.Doc().ObjectCount();
    ThreePointAngle(CoordPt(0, 100), CoordPt(0, 0), CoordPt(100, 0));
    EXPECT_EQ(host.Doc().ObjectCount(), objects);
    EXPECT_TRUE(host.Transcript().callBackInval);
    // The first leg's feedback is the outline so far and the rubber band;
    // the second's the first leg and the rubber band from the vertex.
    ASSERT_EQ(host.Transcript().drawn.size(), 3u);
}

// No outline can be made: the angle is still measured from the points.
TEST_F(AnglemeterTest, ThreePointsWithoutTheTemporaryOutline) {
    host.Doc().FailNthCreation(1);
    ThreePointAngle(CoordPt(0, 100), CoordPt(0, 0), CoordPt(100, 0));
    EXPECT_NEAR(Shown(), 90.0, 1e-9);
}

// ------------------------------------------------------------ the mode pair

TEST_F(AnglemeterTest, TheModeIsKeptAcrossChoicesOfTheTool) {
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11000, 1));
    Mode(1, 2);
    tool->PutAway();
    tool->Choose();
    EXPECT_EQ(host.ToolBar().modeBar.at(0).value, 2);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11000, 2));
    EXPECT_EQ(tool->CallTool(kToolDoDoubleClick), 0);
    EXPECT_EQ(tool->CallTool(9), 0);
}

// Short edges: the angle is taken at their crossing as computed, not at the
// crossing rounded to whole coordinates. The truth comes from the crossing
// found here by Cramer's rule and atan2 of the pressed legs.
TEST_F(AnglemeterTest, ShortEdgesMeasureAtTheExactCrossing) {
    struct Case {
        CoordPt a0, a1, b0, b1, press, pointer;
    };
    const Case cases[] = {
        {CoordPt(0, 0), CoordPt(30, 7), CoordPt(5, -20), CoordPt(8, 25), CoordPt(0, 0), CoordPt(8, 25)},
        {CoordPt(0, 0), CoordPt(30, 7), CoordPt(5, -20), CoordPt(8, 25), CoordPt(30, 7), CoordPt(5, -20)},
        {CoordPt(0, 0), CoordPt(29, 3), CoordPt(10, -15), CoordPt(13, 14), CoordPt(0, 0), CoordPt(13, 14)},
    };
    for (const Case& c : cases) {
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        Line(c.a0, c.a1);
        Line(c.b0, c.b1);
        EdgeToEdge(c.press, {c.pointer});
        const long double ux = c.a1.x - c.a0.x, uy = c.a1.y - c.a0.y, vx = c.b1.x - c.b0.x, vy = c.b1.y - c.b0.y;
        const long double t = ((c.b0.x - c.a0.x) * vy - (c.b0.y - c.a0.y) * vx) / (ux * vy - uy * vx);
        const double ix = static_cast<double>(c.a0.x + t * ux), iy = static_cast<double>(c.a0.y + t * uy);
        EXPECT_NEAR(Shown(), Degrees(c.press.x - ix, c.press.y - iy, c.pointer.x - ix, c.pointer.y - iy), 1e-4)
            << c.a1.x << "," << c.a1.y << " pressed at " << c.press.x << "," << c.press.y;
    }
    EXPECT_EQ(Beeps(), 0u);
}

}  // namespace
