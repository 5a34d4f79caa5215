// Reacher driven through its main in the stand-in host: connect drags and
// extensions to the selection, with the ends worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/KTPort.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/TextData.h"
#include "standin/runner/DrawingIO.h"
#include "standin/toolbox/Patterns.h"
#include "tests/support/tool_fixture.h"
#include "tests/support/vertices.h"

using testgeom::V;

using namespace standin;

namespace {

// Tests drive the Reacher tool through the tool fixture: each test builds lines, polygons, arcs
// and other objects in the current layer, then clicks, in selection mode or with a drag in connect
// mode, and checks the moved vertices or arc angles. It also checks the alerts noted from list
// kAlerts, the help line from list kHelp and the last undo record. The table suites share the
// ReacherTest helpers: a case's build function fills the drawing, and its TEST_P runs the click
// and checks. Each drawing is saved to a string before and after, so an undo or a refusal can be
// compared whole.
const int16_t kAlerts = 11001;
// Help strings by index: 1 is shown in connect mode, 2 in selection mode and 3 while a connect
// drag is under way.
const int16_t kHelp = 11000;


// Fixture helpers that create objects straight in the host document, so that every case can lay
// out its drawing before the tool is used.
class ReacherTest : public kttest::ToolFixture {
public:
    using kttest::HostFixture::host;  // the table cases build their drawings from outside

    ReacherTest() : ToolFixture("Reacher") {}

    // Creates an object of the given kind in the current layer. The selected flag matters only in
    // selection mode, where the selected objects are the boundaries searched.
    ObjectHandle Make(int16_t type, bool selected = false) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(type);
        host.Doc().Obj(h)->selected = selected;
        return h;
    }
    // Vertex order fixes which end is the start; the end nearer the click is the one the tests
    // expect to move.
    ObjectHandle Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool selected = false) {
        ObjectHandle h = Make(kObjLine, selected);
        host.Doc().Obj(h)->verts = {V(x0, y0), V(x1, y1)};
        return h;
    }
    // Closed polygons and polylines are refused with alert 3 (see kRefusals), so the extend cases
    // leave closed false.
    ObjectHandle Poly(int16_t type, std::vector<Vertex> verts, bool closed = false) {
        ObjectHandle h = Make(type);
        host.Doc().Obj(h)->verts = std::move(verts);
        host.Doc().Obj(h)->closed = closed;
        return h;
    }
    // The arc tests read the rectangle as left, top, right, bottom with y growing upward:
    // CoordRect(-100, 100, 100, -100) is the circle of radius 100 about the origin.
    ObjectHandle Boxed(int16_t type, CoordRect r) {
        ObjectHandle h = Make(type);
        host.Doc().Obj(h)->rect = r;
        return h;
    }
    // Angles are in degrees; for example start 0 with sweep 90 runs from (100, 0) to (0, 100) on
    // that circle.
    ObjectHandle Arc(CoordRect r, double start, double sweep) {
        ObjectHandle h = Boxed(kObjArc, r);
        host.Doc().Obj(h)->Edit<ArcData>().startAngle = start;
        host.Doc().Obj(h)->Edit<ArcData>().sweepAngle = sweep;
        return h;
    }
    // Quadrant 1 runs from (r, 0) round to (0, r) about the rectangle's lower left corner, as the
    // refusal cases use it.
    ObjectHandle QuarterArc(CoordRect r, int16_t quadrant) {
        ObjectHandle h = Boxed(kObjQuarterArc, r);
        host.Doc().Obj(h)->Edit<QuarterArcData>().quadrant = quadrant;
        return h;
    }

    // A click at `at`, then a drag from there to `to` (connect mode).
    int32_t ConnectDrag(CoordPt at, CoordPt to) {
        // The drag path is set up before the click, so it is in place when the click starts
        // tracking: for (90, 0) to (250, 60) the path is (170, 30) then (250, 60). Integer
        // division truncates the midpoint.
        Drag(at, {CoordPt((at.x + to.x) / 2, (at.y + to.y) / 2), to});
        return tool->Click(at);
    }
    // Group 1, value 2 is selection mode; afterwards UserData reads 2.
    void ToSelectionMode() { Mode(1, 2); }

    // The whole drawing as saved text, so that one string comparison proves nothing else changed.
    std::string Drawing() const { return SaveDrawingToString(host); }
    std::vector<CoordPt> Points(ObjectHandle h) const {
        std::vector<CoordPt> out;
        for (const Vertex& v : host.Doc().Obj(h)->verts) out.push_back(v.p);
        return out;
    }
    // Kinds of the entries in the newest undo record: a plain extension registers one Both entry,
    // and a quarter arc replaced by an arc registers Before and After.
    std::vector<UndoEntry::Kind> Registered() const {
        std::vector<UndoEntry::Kind> out;
        for (const UndoEntry& e : host.UndoHistory().back().entries) out.push_back(e.kind);
        return out;
    }
    // After each action the mode group has to be enabled again, whether the action worked or was
    // refused.
    bool GroupEnabled() { return host.ToolBar().modeBar.at(0).enabled; }
};

// ------------------------------------------------------------ the actions

TEST_F(ReacherTest, ModeBarHelpAndCursors) {
    // The tool keeps its current mode in UserData as a plain integer, and it starts at 1
    // (connect).
    EXPECT_EQ(reinterpret_cast<intptr_t>(tool->UserData()), 1);
    ASSERT_EQ(host.ToolBar().modeBar.size(), 1u);
    const ModeGroup& g = host.ToolBar().modeBar[0];
    EXPECT_TRUE(g.radio);
    EXPECT_EQ(g.count, 2);
    EXPECT_EQ(g.value, 1);
    // One radio group with two icons, one for each mode.
    EXPECT_EQ(g.icons, (std::vector<int16_t>{11000, 11001}));
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(kHelp, 1));

    Mode(1, 2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(tool->UserData()), 2);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(kHelp, 2));
    // Chosen again, the bar starts from the stored mode.
    tool->PutAway();
    tool->Choose();
    EXPECT_EQ(host.ToolBar().modeBar.at(0).value, 2);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(kHelp, 2));
    // Other groups and values are not modes.
    tool->ModeEvent(1, 3);
    tool->ModeEvent(2, 1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(tool->UserData()), 2);

    // Pick shows cursor 17000 over any object, and a text object counts, although text is refused
    // when clicked.
    Boxed(kObjText, CoordRect(0, 40, 100, 0));
    EXPECT_EQ(tool->Pick(CoordPt(0, 20)), 17000);  // any object, extendable or not
    EXPECT_EQ(tool->Pick(CoordPt(500, 500)), 17001);
    // Double click and the unknown actions 0 and 9 are all answered with 0.
    for (int32_t action : {static_cast<int32_t>(kToolDoDoubleClick), 0, 9}) EXPECT_EQ(tool->CallTool(action, 1, 1), 0);
}

// ------------------------------------------------------------ extending

struct ExtendCase {
    // Shown as the test name and in failure output.
    const char* name;
    void (*build)(ReacherTest&, ObjectHandle& object);
    // The click picks the object and the end nearest it; in connect mode dragEnd also picks the
    // boundary object.
    CoordPt click, dragEnd;  // dragEnd: on the boundary (connect mode)
    // True runs the click in selection mode with no drag, and the selected objects serve as
    // boundaries.
    bool toSelection;
    void (*check)(ReacherTest&, ObjectHandle object);
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ExtendCase& c, std::ostream* os) { *os << c.name; }

// Horizontal line from (0, 0) to (100, 0); a click at (90, 0) is nearer the end at (100, 0).
void BaseLine(ReacherTest& t, ObjectHandle& object) { object = t.Line(0, 0, 100, 0); }

// The start stays at (0, 0) and the end runs on along y = 0 to x = 250.
void EndAt250(ReacherTest& t, ObjectHandle object) {
    EXPECT_EQ(t.Points(object), (std::vector<CoordPt>{CoordPt(0, 0), CoordPt(250, 0)}));
}

const ExtendCase kExtends[] = {
    {"LineToLine",
     [](ReacherTest& t, ObjectHandle& o) {
         BaseLine(t, o);
         // The vertical line x = 250 meets y = 0 at (250, 0); the drag end (250, 60) lies on it.
         t.Line(250, -100, 250, 100);
     },
     CoordPt(90, 0), CoordPt(250, 60), false, EndAt250},
    {"LineToCircleNearSide",
     [](ReacherTest& t, ObjectHandle& o) {
         BaseLine(t, o);
         // Circle centred (400, 0) with radius 150: y = 0 meets it at x = 250 and x = 550, and the
         // nearer crossing, 250, is taken.
         t.Boxed(kObjOval, CoordRect(250, 150, 550, -150));
     },
     CoordPt(90, 0), CoordPt(400, 150), false, EndAt250},
    {"LineToSlantedLine",
     [](ReacherTest& t, ObjectHandle& o) {
         BaseLine(t, o);
         // Along this line x = 250 + y / 2, so y = 0 gives 250 and the drag end (225, -50) lies on
         // it.
         t.Line(200, -100, 300, 100);
     },
     CoordPt(90, 0), CoordPt(225, -50), false, EndAt250},
    {"LineStartBackwards",
     [](ReacherTest& t, ObjectHandle& o) {
         BaseLine(t, o);
         // The click at (10, 0) is nearer the start, so the start runs back to x = -50 and the end
         // stays.
         t.Line(-50, -100, -50, 100);
     },
     CoordPt(10, 0), CoordPt(-50, 60), false,
     [](ReacherTest& t, ObjectHandle o) {
         EXPECT_EQ(t.Points(o), (std::vector<CoordPt>{CoordPt(-50, 0), CoordPt(100, 0)}));
     }},
    {"LineToNearestOfSelection",
     [](ReacherTest& t, ObjectHandle& o) {
         // Boundaries at x = 300, 150 and 200; the nearest ahead, 150, wins, and the clicked line
         // is passed over although it is selected.
         o = t.Line(0, 0, 100, 0, true);  // selected too: never its own boundary
         t.Line(300, -100, 300, 100, true);
         t.Line(150, -100, 150, 100, true);
         t.Line(200, -100, 200, 100, true);
     },
     CoordPt(90, 0), CoordPt(0, 0), true,
     [](ReacherTest& t, ObjectHandle o) {
         EXPECT_EQ(t.Points(o), (std::vector<CoordPt>{CoordPt(0, 0), CoordPt(150, 0)}));
     }},
    {"PolygonEndOut",
     [](ReacherTest& t, ObjectHandle& o) {
         // Open polygon whose end segment runs up from (100, 0); carried on, it meets y = 250 at
         // (100, 250).
         o = t.Poly(kObjPolygon, {V(0, 0), V(100, 0), V(100, 100)});
         t.Line(-100, 250, 200, 250);
     },
     CoordPt(100, 90), CoordPt(-50, 250), false,
     [](ReacherTest& t, ObjectHandle o) {
         EXPECT_EQ(t.Points(o), (std::vector<CoordPt>{CoordPt(0, 0), CoordPt(100, 0), CoordPt(100, 250)}));
     }},
    {"PolygonEndPulledBack",
     [](ReacherTest& t, ObjectHandle& o) {
         o = t.Poly(kObjPolygon, {V(0, 0), V(100, 0), V(100, 100)});
         // The boundary y = 50 crosses the end segment itself, so the end is pulled back from
         // (100, 100) to (100, 50).
         t.Line(-100, 50, 200, 50);
     },
     CoordPt(100, 90), CoordPt(-50, 50), false,
     [](ReacherTest& t, ObjectHandle o) {
         EXPECT_EQ(t.Points(o), (std::vector<CoordPt>{CoordPt(0, 0), CoordPt(100, 0), CoordPt(100, 50)}));
     }},
    {"PolygonStart",
     [](ReacherTest& t, ObjectHandle& o) {
         o = t.Poly(kObjPolygon, {V(0, 0), V(100, 0), V(100, 100)});
         // The click lies on the first segment near (0, 0), so the start runs back along y = 0 to
         // x = -100.
         t.Line(-100, -100, -100, 100);
     },
     CoordPt(10, 0), CoordPt(-100, 60), false,
     [](ReacherTest& t, ObjectHandle o) {
         EXPECT_EQ(t.Points(o), (std::vector<CoordPt>{CoordPt(-100, 0), CoordPt(100, 0), CoordPt(100, 100)}));
     }},
    {"PolylinePastArcVertex",
     [](ReacherTest& t, ObjectHandle& o) {
         // Only the last vertex moves; the arc vertex keeps its kind and its value 200.
         o = t.Poly(kObjPolyline, {V(0, 0), V(1000, 0, kVertexArc, 200), V(1000, 1000)});
         t.Line(-500, 1500, 2000, 1500);
     },
     CoordPt(1000, 900), CoordPt(0, 1500), false,
     [](ReacherTest& t, ObjectHandle o) {
         EXPECT_EQ(t.host.Doc().Obj(o)->verts,
                   (std::vector<Vertex>{V(0, 0), V(1000, 0, kVertexArc, 200), V(1000, 1500)}));
     }},
    {"PolylineStartToSelection",
     [](ReacherTest& t, ObjectHandle& o) {
         o = t.Poly(kObjPolyline, {V(0, 0), V(1000, 0, kVertexArc, 200), V(1000, 1000)});
         // Both selected lines lie behind the start; the nearer, x = -200, is where the start
         // lands, and the arc vertex is kept.
         t.Line(-300, -100, -300, 100, true);
         t.Line(-200, -100, -200, 100, true);
     },
     CoordPt(100, 0), CoordPt(0, 0), true,
     [](ReacherTest& t, ObjectHandle o) {
         EXPECT_EQ(t.host.Doc().Obj(o)->verts,
                   (std::vector<Vertex>{V(-200, 0), V(1000, 0, kVertexArc, 200), V(1000, 1000)}));
     }},
};

// Runs every row of kExtends through the same checks.
class ReacherExtends : public ReacherTest, public ::testing::WithParamInterface<ExtendCase> {};

TEST_P(ReacherExtends, MovesTheEndOntoTheBoundaryInOneUndoStep) {
    const ExtendCase& c = GetParam();
    // Filled in by the case's build function with the object that is expected to move.
    ObjectHandle object = 0;
    c.build(*this, object);
    const std::string before = Drawing();
    if (c.toSelection) {
        ToSelectionMode();
        EXPECT_EQ(tool->Click(c.click), 0);
    } else {
        EXPECT_EQ(ConnectDrag(c.click, c.dragEnd), 0);
    }
    // A successful extension notes no alert.
    EXPECT_TRUE(NoteAlerts(kAlerts).empty());
    c.check(*this, object);
    EXPECT_TRUE(GroupEnabled());
    // The help line is left on the mode's own string, 1 for connect or 2 for selection.
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(kHelp, c.toSelection ? 2 : 1));

    // One swap undo record with a single Both entry covers the whole change.
    EXPECT_EQ(host.UndoHistory().back().method, kUndoSwap);
    EXPECT_EQ(Registered(), std::vector<UndoEntry::Kind>{UndoEntry::Both});
    // Undoing it gives back the saved drawing exactly.
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(Drawing(), before);
}

// Names each instance after its case, so a failure reports for example
// Table/ReacherExtends.LineToLine.
INSTANTIATE_TEST_SUITE_P(Table, ReacherExtends, ::testing::ValuesIn(kExtends),
                         [](const ::testing::TestParamInfo<ExtendCase>& i) { return std::string(i.param.name); });

// A boundary that already crosses the line, at x = 50 between 0 and 100, leaves the line unchanged
// and notes no alert.
TEST_F(ReacherTest, LineAlreadyCrossingTheBoundaryStaysWithoutAlert) {
    ObjectHandle line = Line(0, 0, 100, 0);
    Line(50, -100, 50, 100);
    EXPECT_EQ(ConnectDrag(CoordPt(90, 0), CoordPt(50, 60)), 0);
    EXPECT_EQ(Points(line), (std::vector<CoordPt>{CoordPt(0, 0), CoordPt(100, 0)}));
    EXPECT_TRUE(NoteAlerts(kAlerts).empty());
}

TEST_F(ReacherTest, ConnectDragDrawsAGreyRubberBandAndShowsItsHelp) {
    // Keeps every drag step's drawing, not only the last, so both rubber bands can be counted.
    host.Transcript().keepEveryStep = true;  // every step's feedback is looked at
    Line(0, 0, 100, 0);
    Line(250, -100, 250, 100);
    ConnectDrag(CoordPt(90, 0), CoordPt(250, 60));
    Pattern grey, black;
    SystemPattern(3, grey);
    SystemPattern(1, black);
    // One rubber band for each drag point: the midpoint, then the drag end.
    ASSERT_EQ(host.Transcript().drawn.size(), 2u);
    for (const Drawn& d : host.Transcript().drawn) {
        EXPECT_EQ(d.kind, Drawn::Line);
        EXPECT_EQ(d.a, CoordPt(90, 0));
        // Pens are compared as their 8 pattern bytes.
        EXPECT_EQ(std::memcmp(d.pen.bytes, grey.bytes, 8), 0);
    }
    EXPECT_EQ(host.Transcript().drawn.back().b, CoordPt(250, 60));
    // The pen is the user's again afterwards.
    EXPECT_EQ(std::memcmp(host.Transcript().feedbackPen.bytes, black.bytes, 8), 0);
    bool draggingHelp = false, overObject = false;
    for (const Seen& s : host.Transcript().seen) {
        // Help string 3 must appear during the drag, and cursor 17000 must appear while the drag
        // passes over the boundary line.
        if (s.kind == Seen::Help && s.text == tool->Res().String(kHelp, 3)) draggingHelp = true;
        if (s.kind == Seen::Cursor && s.index == 17000) overObject = true;
    }
    EXPECT_TRUE(draggingHelp);
    EXPECT_TRUE(overObject);
}

// ------------------------------------------------------------ arcs

// An arc of radius 100 about the origin from 0 to 90 degrees, clicked at its
// 90 degree end: run on to x = -50 it ends at 120 degrees, (-50, 86.6),
// which the host gives as the whole point (-50, 87).
void ExpectArcEndOnMinus50(const Object& arc) {
    EXPECT_EQ(arc.type, kObjArc);
    EXPECT_EQ(arc.rect, CoordRect(-100, 100, 100, -100));
    EXPECT_DOUBLE_EQ(arc.Data<ArcData>().startAngle, 0);
    EXPECT_NEAR(arc.Data<ArcData>().sweepAngle, std::atan2(87.0, -50.0) * 180 / kPi, 1e-9);
    EXPECT_NEAR(arc.Data<ArcData>().sweepAngle, 119.9, 0.05);
}

TEST_F(ReacherTest, ArcEndRunsOnAlongItsCircle) {
    // Radius 100 about the origin from 0 to 90 degrees, with the boundary x = -50 ahead of its 90
    // degree end.
    ObjectHandle arc = Arc(CoordRect(-100, 100, 100, -100), 0, 90);
    Line(-50, -200, -50, 200);
    const std::string before = Drawing();
    // (0, 100) is the 90 degree end; (-50, 150) lies on the boundary.
    EXPECT_EQ(ConnectDrag(CoordPt(0, 100), CoordPt(-50, 150)), 0);
    EXPECT_TRUE(NoteAlerts(kAlerts).empty());
    ExpectArcEndOnMinus50(*host.Doc().Obj(arc));
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(Drawing(), before);
}

TEST_F(ReacherTest, ArcStartRunsBackToTheNearestSelected) {
    // Clicked at its 0 degree end; the circle run on clockwise meets y = -50
    // at -30 degrees first, y = -80 later.
    ObjectHandle arc = Arc(CoordRect(-100, 100, 100, -100), 0, 90);
    // Both lines are selected; the clockwise run from 0 degrees reaches y = -50 first.
    Line(-200, -80, 200, -80, true);
    Line(-200, -50, 200, -50, true);
    ToSelectionMode();
    // (100, 0) is the 0 degree end.
    EXPECT_EQ(tool->Click(CoordPt(100, 0)), 0);
    EXPECT_TRUE(NoteAlerts(kAlerts).empty());
    const Object& a = *host.Doc().Obj(arc);
    // The start moves to (87, -50); the end stays at 90 degrees.
    const double start = std::atan2(-50.0, 87.0) * 180 / kPi + 360;
    EXPECT_NEAR(a.Data<ArcData>().startAngle, start, 1e-9);
    // The start grew by 360 so that start plus sweep still ends at 90 + 360 = 450 degrees.
    EXPECT_NEAR(a.Data<ArcData>().startAngle + a.Data<ArcData>().sweepAngle, 450, 1e-9);
}

TEST_F(ReacherTest, QuarterArcBecomesAnArcKeepingItsLookAndPlace) {
    // The lines around the quarter arc check that its replacement takes the same place in the
    // layer.
    ObjectHandle first = Line(500, 500, 600, 500);
    ObjectHandle quarter = QuarterArc(CoordRect(0, 100, 100, 0), 1);
    ObjectHandle last = Line(500, 600, 600, 600);
    Object& q = *host.Doc().Obj(quarter);
    q.penPat = 5;
    q.fillPat = 0;
    q.lineWeight = 14;
    q.color = ObjectColor{1, 2, 3, 4};
    q.classId = host.Doc().AddClass("Doors");
    q.name = "bay";
    const int32_t doors = q.classId;  // q goes with the quarter arc
    Line(-50, -200, -50, 200);
    const std::string before = Drawing();

    EXPECT_EQ(ConnectDrag(CoordPt(0, 100), CoordPt(-50, 150)), 0);
    EXPECT_TRUE(NoteAlerts(kAlerts).empty());
    // The quarter arc is deleted and a new arc object is made in its place.
    EXPECT_FALSE(host.Doc().Alive(quarter));
    const std::vector<ObjectHandle> layer = host.Doc().Members(host.Doc().CurrentLayer());
    // The first line, the new arc, the last line and the boundary line, in that order.
    ASSERT_EQ(layer.size(), 4u);
    EXPECT_EQ(layer[0], first);
    EXPECT_EQ(layer[2], last);
    const Object& arc = *host.Doc().Obj(layer[1]);
    ExpectArcEndOnMinus50(arc);
    EXPECT_EQ(arc.penPat, 5);
    EXPECT_EQ(arc.lineWeight, 14);
    // The first and last colour fields are checked as carried over from the quarter arc.
    EXPECT_EQ(arc.color.fillFore, 1);
    EXPECT_EQ(arc.color.penBack, 4);
    EXPECT_EQ(arc.classId, doors);
    EXPECT_EQ(arc.name, "bay");

    // The quarter arc out, the arc in; undo gives the quarter arc back alone.
    EXPECT_EQ(Registered(), (std::vector<UndoEntry::Kind>{UndoEntry::Before, UndoEntry::After}));
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(Drawing(), before);
    // After undo the layer again holds four objects, the quarter arc among them.
    EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), 4u);
}

// ------------------------------------------------------------ refusals

struct RefusalCase {
    const char* name;
    // Builds the drawing; the click is at (50, 0), a drag (when the mode is
    // connect) ends at `dragEnd`.
    void (*build)(ReacherTest&);
    bool toSelection;
    CoordPt dragEnd;
    std::vector<int16_t> alerts;
    // Whether a swap undo record is declared before the refusal; when false, the newest record's
    // method is 0.
    bool undoDeclared;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Vertical line at x = 500, meeting y = 0 at (500, 0), where most connect drags end.
void FarLine(ReacherTest& t) { t.Line(500, -100, 500, 100); }

// Every case clicks at (50, 0). Alert 1 means nothing selected, 2 an object that cannot be
// extended, and 3 a shape that is picked but cannot reach a boundary; an empty list means no
// alert.
const RefusalCase kRefusals[] = {
    {"EmptySpace", FarLine, false, CoordPt(500, 0), {}, false},
    {"Text",
     [](ReacherTest& t) {
         FarLine(t);
         // Text and rectangles are refused with alert 2 before any undo is declared.
         t.host.Doc().Obj(t.Boxed(kObjText, CoordRect(0, 40, 100, 0)))->Edit<TextData>().text = "label";
     },
     false, CoordPt(500, 0), {2}, false},
    {"Rectangle",
     [](ReacherTest& t) {
         FarLine(t);
         t.Boxed(kObjRect, CoordRect(0, 40, 100, 0));
     },
     false, CoordPt(500, 0), {2}, false},
    {"ClosedPolygon",
     [](ReacherTest& t) {
         FarLine(t);
         t.Poly(kObjPolygon, {V(0, 0), V(100, 0), V(100, 100)}, true);
     },
     false, CoordPt(500, 0), {3}, true},
    {"ClosedPolylineToSelection",
     [](ReacherTest& t) {
         t.Line(500, -100, 500, 100, true);
         t.Poly(kObjPolyline, {V(0, 0), V(100, 0), V(100, 100)}, true);
     },
     true, CoordPt(0, 0), {3}, true},
    {"PolyVariant",
     [](ReacherTest& t) {
         FarLine(t);
         t.Poly(kObjPolyVariant, {V(0, 0), V(100, 0), V(100, 100)});
     },
     false, CoordPt(500, 0), {3}, true},
    {"ArcWithNothingAhead",
     [](ReacherTest& t) {
         FarLine(t);
         // A radius 50 circle never meets x = 500, so the arc has nothing ahead.
         t.Arc(CoordRect(-50, 50, 50, -50), 0, 90);  // (50, 0) is its start
     },
     false, CoordPt(500, 0), {3}, true},
    {"LineWithNothingAhead",
     [](ReacherTest& t) {
         t.Line(0, 0, 100, 0);
         // Parallel to the clicked line, so carrying y = 0 on never meets it.
         t.Line(500, 10, 600, 10);  // parallel
     },
     false, CoordPt(550, 10), {3}, true},
    {"NothingSelected",
     [](ReacherTest& t) {
         FarLine(t);
         // Only in selection mode does an empty selection give alert 1.
         t.Line(0, 0, 100, 0);
     },
     true, CoordPt(0, 0), {1}, true},
    {"OnlyItselfSelected", [](ReacherTest& t) { t.Line(0, 0, 100, 0, true); }, true, CoordPt(0, 0), {3}, true},
    {"DragEndsOnNothing",
     [](ReacherTest& t) {
         FarLine(t);
         t.Line(0, 0, 100, 0);
     },
     false, CoordPt(300, 300), {}, true},
    {"DragEndsOnItself",
     [](ReacherTest& t) {
         FarLine(t);
         t.Line(0, 0, 100, 0);
     },
     false, CoordPt(20, 0), {}, true},
    {"QuarterArcDragEndsOnItself",
     [](ReacherTest& t) {
         FarLine(t);
         t.QuarterArc(CoordRect(0, 50, 50, 0), 1);  // from (50, 0) round to (0, 50)
     },
     false, CoordPt(0, 50), {}, true},
};

class ReacherRefusal : public ReacherTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ReacherRefusal, ShowsItsAlertAndChangesNothing) {
    const RefusalCase& c = GetParam();
    c.build(*this);
    if (c.toSelection) ToSelectionMode();
    const std::string before = Drawing();
    // Counting objects as well shows that no temporary object is left behind.
    const size_t objects = host.Doc().ObjectCount();

    EXPECT_EQ(c.toSelection ? tool->Click(CoordPt(50, 0)) : ConnectDrag(CoordPt(50, 0), c.dragEnd), 0);
    EXPECT_EQ(NoteAlerts(kAlerts), c.alerts);
    EXPECT_EQ(Drawing(), before);
    EXPECT_EQ(host.Doc().ObjectCount(), objects);
    EXPECT_TRUE(GroupEnabled());
    ASSERT_FALSE(host.UndoHistory().empty());
    // The expected undo method tells how far the tool got before it refused.
    EXPECT_EQ(host.UndoHistory().back().method, c.undoDeclared ? kUndoSwap : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ReacherRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// A quarter arc converted with nothing ahead stays an arc, and says so; the
// arc that cannot be made leaves the quarter arc and tells the user.
TEST_F(ReacherTest, QuarterArcWithNothingAheadIsConvertedAndTold) {
    // Quarter arc from (50, 0) to (0, 50); the selected line x = 500 lies out of its reach.
    QuarterArc(CoordRect(0, 50, 50, 0), 1);
    Line(500, -100, 500, 100, true);
    ToSelectionMode();
    const std::string before = Drawing();
    EXPECT_EQ(tool->Click(CoordPt(50, 0)), 0);
    // The quarter arc has already become an arc when alert 3 is noted, and that arc stays in the
    // drawing.
    EXPECT_EQ(NoteAlerts(kAlerts), std::vector<int16_t>{3});
    const std::vector<ObjectHandle> layer = host.Doc().Members(host.Doc().CurrentLayer());
    ASSERT_EQ(layer.size(), 2u);
    EXPECT_EQ(host.Doc().Obj(layer[0])->type, kObjArc);
    // Undo still returns the quarter arc.
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(Drawing(), before);
}

TEST_F(ReacherTest, QuarterArcThatCannotBeMadeAnArcIsLeftAlone) {
    QuarterArc(CoordRect(0, 50, 50, 0), 1);
    Line(-50, -200, -50, 200, true);
    ToSelectionMode();
    const std::string before = Drawing();
    // Object creation is made to fail only for the click, so the arc that would replace the
    // quarter arc cannot be made.
    host.Doc().FailNthCreation(1);
    EXPECT_EQ(tool->Click(CoordPt(0, 50)), 0);
    host.Doc().FailNthCreation(0);
    // Alert 4 is noted, and its string has to exist in the resource.
    EXPECT_EQ(NoteAlerts(kAlerts), std::vector<int16_t>{4});
    EXPECT_FALSE(tool->Res().String(kAlerts, 4).empty());
    // The quarter arc is left as it was.
    EXPECT_EQ(Drawing(), before);
    EXPECT_TRUE(GroupEnabled());
}

// The end clicked is the end that moves. A boundary behind the other end
// of a line, or at or behind the start of an open shape's end segment,
// extends nothing: the user is told and the drawing stays as it was.
struct BehindCase {
    const char* name;
    void (*build)(ReacherTest&);
    CoordPt click, dragEnd;
    bool toSelection;
};
void PrintTo(const BehindCase& c, std::ostream* os) { *os << c.name; }

// The line runs from 0 to 1000 on y = 0; a click at (900, 0) picks the end, and the boundary x =
// -700 lies behind the start.
void LineWithBoundaryBehindItsStart(ReacherTest& t) {
    t.Line(0, 0, 1000, 0);
    t.Line(-700, -500, -700, 500, true);
}
// The end segment runs up from (1000, 3000) to (1000, 4000); the boundary y = 2700 lies below its
// start.
void OpenPolygonWithBoundaryBelowItsEndSegment(ReacherTest& t) {
    t.Poly(kObjPolygon, {V(0, 3000), V(1000, 3000), V(1000, 4000)});
    t.Line(-500, 2700, 2000, 2700, true);
}
void OpenPolylineWithBoundaryBelowItsEndSegment(ReacherTest& t) {
    t.Poly(kObjPolyline, {V(0, 3000), V(1000, 3000), V(1000, 4000)});
    t.Line(-500, 2700, 2000, 2700, true);
}

const BehindCase kBehind[] = {
    {"LineConnect", LineWithBoundaryBehindItsStart, CoordPt(900, 0), CoordPt(-700, 100), false},
    {"LineToSelection", LineWithBoundaryBehindItsStart, CoordPt(900, 0), CoordPt(0, 0), true},
    {"PolygonConnect", OpenPolygonWithBoundaryBelowItsEndSegment, CoordPt(1000, 3900), CoordPt(1500, 2700), false},
    {"PolygonToSelection", OpenPolygonWithBoundaryBelowItsEndSegment, CoordPt(1000, 3900), CoordPt(0, 0), true},
    {"PolylineConnect", OpenPolylineWithBoundaryBelowItsEndSegment, CoordPt(1000, 3900), CoordPt(1500, 2700), false},
};

class ReacherBehind : public ReacherTest, public ::testing::WithParamInterface<BehindCase> {};

// Each behind case notes alert 3 and leaves the drawing unchanged.
TEST_P(ReacherBehind, ExtendsNothingAndSaysSo) {
    const BehindCase& c = GetParam();
    c.build(*this);
    if (c.toSelection) ToSelectionMode();
    const std::string before = Drawing();
    if (c.toSelection) EXPECT_EQ(tool->Click(c.click), 0);
    else EXPECT_EQ(ConnectDrag(c.click, c.dragEnd), 0);
    EXPECT_EQ(NoteAlerts(kAlerts), std::vector<int16_t>{3});
    EXPECT_EQ(Drawing(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, ReacherBehind, ::testing::ValuesIn(kBehind),
                         [](const ::testing::TestParamInfo<BehindCase>& i) { return std::string(i.param.name); });

// Moves longer than a coordinate holds, ending inside the range, land on
// the boundary.
TEST_F(ReacherTest, MovesLongerThanTwoToThe31LandOnTheBoundary) {
    // The end moves from -1999999000 to 2000000000, a distance of 3999999000, beyond 2^31 - 1 =
    // 2147483647.
    ObjectHandle line = Line(-2000000000, 9000, -1999999000, 9000);
    Line(2000000000, 0, 2000000000, 20000);
    EXPECT_EQ(ConnectDrag(CoordPt(-1999999100, 9000), CoordPt(2000000000, 9500)), 0);
    // Both results are inside the int32 range and lie exactly on the boundary x = 2000000000.
    EXPECT_EQ(Points(line), (std::vector<CoordPt>{CoordPt(-2000000000, 9000), CoordPt(2000000000, 9000)}));

    // The click at y = -5200 is nearer the first vertex, so the start is extended up the vertical
    // first segment.
    ObjectHandle poly = Poly(kObjPolygon, {V(2147483000, -5000), V(2147483000, -2100000000), V(2147482000, -2100000000)});
    Line(-2147483647, 2147483600, 2147483647, 2147483600);
    // The start moves from -5000 to 2147483600, a distance of 2147488600, more than 2^31 - 1.
    EXPECT_EQ(ConnectDrag(CoordPt(2147483000, -5200), CoordPt(0, 2147483600)), 0);
    EXPECT_EQ(Points(poly), (std::vector<CoordPt>{CoordPt(2147483000, 2147483600), CoordPt(2147483000, -2100000000),
                                                  CoordPt(2147482000, -2100000000)}));
    EXPECT_TRUE(NoteAlerts(kAlerts).empty());
}

}  // namespace
