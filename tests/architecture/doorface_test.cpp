// Doorface driven through its main in the stand-in host: each style's door
// against the objects its box and settings give by hand, the settings
// dialog and what it refuses, undo, and doors that cannot be drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "architecture/doorface/DoorDialog.h"
#include "architecture/doorface/DoorShapes.h"
#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/ArcData.h"
#include "tests/support/tool_fixture.h"

using namespace standin;
using namespace doorface;

namespace {

// One object of a door as the test compares it: its type and four numbers,
// left, top, right, bottom of its box (arcs: of their whole ellipse), or a
// line's x1, y1, x2, y2.
struct Part {
    int16_t type;
    int32_t a, b, c, d;
    bool operator==(const Part& o) const { return type == o.type && a == o.a && b == o.b && c == o.c && d == o.d; }
};
std::ostream& operator<<(std::ostream& os, const Part& p) {
    return os << "{type " << p.type << ": " << p.a << ", " << p.b << ", " << p.c << ", " << p.d << "}";
}
Part R(int32_t l, int32_t t, int32_t r, int32_t b) { return Part{kObjRect, l, t, r, b}; }
Part L(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return Part{kObjLine, x1, y1, x2, y2}; }
Part A(int32_t l, int32_t t, int32_t r, int32_t b) { return Part{kObjArc, l, t, r, b}; }
Part O(int32_t l, int32_t t, int32_t r, int32_t b) { return Part{kObjOval, l, t, r, b}; }

// A door dragged from `from` to `to` and the parts it must have, in order.
struct DoorCase {
    const char* what;
    CoordPt from, to;
    std::vector<Part> parts;
};

struct Settings {
    std::string stile = "0", arch = "0", panel = "0", frame = "0", rows = "2", columns = "2";
};

class DoorfaceTest : public kttest::ToolFixture {
protected:
    DoorfaceTest() : ToolFixture("Doorface") {}

    void TypeSettings(const Settings& s) {
        host.Dialogs()
            .In(kDoorDialog)
            .Type(kItemStile, s.stile)
            .Type(kItemArchInset, s.arch)
            .Type(kItemPanelInset, s.panel)
            .Type(kItemPaneFrame, s.frame)
            .Type(kItemRows, s.rows)
            .Type(kItemColumns, s.columns);
    }
    // The first click: only the dialog, confirmed with these settings.
    void Setup(const Settings& s) {
        size_t before = host.Doc().Members(host.Doc().CurrentLayer()).size();
        TypeSettings(s);
        host.Dialogs().Confirm();
        ASSERT_EQ(tool->Click(CoordPt(0, 0)), 0);
        ASSERT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), before);
    }
    // A click at `from` dragged to `to`: the new top-level object, or 0.
    ObjectHandle Door(CoordPt from, CoordPt to) {
        size_t before = host.Doc().Members(host.Doc().CurrentLayer()).size();
        DragScript d;
        d.anchor = from;
        d.steps = {to};
        host.User().drags.push_back(d);
        EXPECT_EQ(tool->Click(from), 0);
        std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
        return top.size() > before ? top.back() : 0;
    }
    std::vector<Part> Parts(ObjectHandle group) const {
        std::vector<Part> out;
        for (ObjectHandle m : host.Doc().Members(group)) {
            const Object& o = *host.Doc().Obj(m);
            if (o.type == kObjLine) out.push_back(L(o.verts[0].p.x, o.verts[0].p.y, o.verts[1].p.x, o.verts[1].p.y));
            else out.push_back(Part{o.type, o.rect.left, o.rect.top, o.rect.right, o.rect.bottom});
            if (o.type == kObjArc) {
                EXPECT_EQ(o.Data<ArcData>().startAngle, 0);
                EXPECT_EQ(o.Data<ArcData>().sweepAngle, 180);
            }
        }
        return out;
    }
    // Each case's door: one group whose members are the expected parts in
    // order, each inside the box.
    void ExpectDoors(const std::vector<DoorCase>& cases) {
        for (const DoorCase& c : cases) {
            SCOPED_TRACE(c.what);
            ObjectHandle g = Door(c.from, c.to);
            ASSERT_NE(g, 0u);
            EXPECT_EQ(host.Doc().Obj(g)->type, kObjGroup);
            EXPECT_EQ(Parts(g), c.parts);
            CoordRect box(std::min(c.from.x, c.to.x), std::max(c.from.y, c.to.y), std::max(c.from.x, c.to.x),
                          std::min(c.from.y, c.to.y));
            for (ObjectHandle m : host.Doc().Members(g)) {
                CoordRect b = host.Doc().Bounds(m);
                EXPECT_TRUE(box.Contains(CoordPt(b.left, b.bottom)) && box.Contains(CoordPt(b.right, b.top)))
                    << "a member of type " << host.Doc().Obj(m)->type << " reaches out of the box";
            }
        }
    }
    std::vector<Seen> Alerts(Seen::Kind kind) const {
        std::vector<Seen> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == kind) out.push_back(s);
        return out;
    }

};

}  // namespace

// ------------------------------------------------------------ the four styles

TEST_F(DoorfaceTest, FlushDoorHasStilesAtTheSidesAndTopAndAKnobOnTheLeftStile) {
    Settings s;
    s.stile = "10";
    Setup(s);
    // e = bottom + 300 / 2.22 = bottom + 135.14, k = 300 / 26.66 = 11.25; the
    // knob's corners are truncated toward zero after the sums.
    ExpectDoors((std::vector<DoorCase>{
        {"the worked box", {0, 0}, {100, 300},
         {R(0, 300, 100, 0), R(10, 290, 90, 0), L(0, 300, 10, 290), L(100, 300, 90, 290), O(10, 146, 21, 135)}},
        {"below the origin: truncation toward zero moves the knob up", {-200, -300}, {-100, 0},
         {R(-200, 0, -100, -300), R(-190, -10, -110, -300), L(-200, 0, -190, -10), L(-100, 0, -110, -10),
          O(-190, -153, -178, -164)}},
    }));
}

TEST_F(DoorfaceTest, RaisedPanelHasCornerLinesAndAMiddleLineOnlyWhenWide) {
    Settings s;
    s.panel = "20";
    Setup(s);
    tool->ModeEvent(1, kRaisedPanel);
    const std::vector<Part> corners = {L(20, 180, 0, 200), L(280, 20, 300, 0), L(20, 20, 0, 0), L(280, 180, 300, 200)};
    std::vector<Part> wide = {R(0, 200, 300, 0), R(20, 180, 280, 20)};
    wide.insert(wide.end(), corners.begin(), corners.end());
    wide.push_back(L(170, 180, 170, 20));  // left + 300 / 2 + 20
    ExpectDoors((std::vector<DoorCase>{
        {"wider than high", {0, 0}, {300, 200}, wide},
        {"as high as wide", {0, 0}, {100, 100},
         {R(0, 100, 100, 0), R(20, 80, 80, 20), L(20, 80, 0, 100), L(80, 20, 100, 0), L(20, 20, 0, 0),
          L(80, 80, 100, 100), L(70, 80, 70, 20)}},
        {"higher than wide", {0, 0}, {100, 300},
         {R(0, 300, 100, 0), R(20, 280, 80, 20), L(20, 280, 0, 300), L(80, 20, 100, 0), L(20, 20, 0, 0),
          L(80, 280, 100, 300)}},
    }));
}

TEST_F(DoorfaceTest, ArchedDoorIsTheUpperHalfOfAnEllipseOnItsBottomEdge) {
    Settings s;
    s.arch = "10";
    Setup(s);
    tool->ModeEvent(1, kArchedDoor);
    ExpectDoors((std::vector<DoorCase>{
        {"the worked box", {0, 0}, {100, 300},
         {A(0, 300, 100, -300), A(10, 290, 90, -290), L(0, 0, 100, 0), L(50, 0, 50, 290)}},
        {"away from the origin", {1000, 500}, {1201, 600},
         {A(1000, 600, 1201, 400), A(1010, 590, 1191, 410), L(1000, 500, 1201, 500), L(1100, 500, 1100, 590)}},
    }));
}

TEST_F(DoorfaceTest, ArchedDoorWithoutInsetDrawsTheArcTwiceAndTheFullCentreLine) {
    Setup(Settings());
    tool->ModeEvent(1, kArchedDoor);
    ExpectDoors((std::vector<DoorCase>{
        {"no inset", {0, 0}, {100, 300}, {A(0, 300, 100, -300), A(0, 300, 100, -300), L(0, 0, 100, 0), L(50, 0, 50, 300)}},
    }));
}

TEST_F(DoorfaceTest, GlazedDoorIsAGridOfFramedPanesWithoutAnOuterBox) {
    Settings s;
    s.frame = "5";
    s.columns = "2";
    s.rows = "3";
    Setup(s);
    tool->ModeEvent(1, kGlazedDoor);
    // pw = (200 - 10) / 2 = 95, ph = (300 - 20) / 3 = 93; 10 between panes.
    ExpectDoors((std::vector<DoorCase>{
        {"the worked box", {0, 0}, {200, 300},
         {R(0, 300, 95, 207), R(5, 295, 90, 212), R(105, 300, 200, 207), R(110, 295, 195, 212),
          R(0, 197, 95, 104), R(5, 192, 90, 109), R(105, 197, 200, 104), R(110, 192, 195, 109),
          R(0, 94, 95, 1), R(5, 89, 90, 6), R(105, 94, 200, 1), R(110, 89, 195, 6)}},
    }));
}

TEST_F(DoorfaceTest, GlazedDoorOfOnePaneWithoutFrameIsTheBoxTwice) {
    Settings s;
    s.columns = "1";
    s.rows = "1";
    Setup(s);
    tool->ModeEvent(1, kGlazedDoor);
    ExpectDoors((std::vector<DoorCase>{{"one pane", {0, 0}, {80, 200}, {R(0, 200, 80, 0), R(0, 200, 80, 0)}}}));
}

// Insets more than half the part (a stile, a panel, an inner arch, a pane's
// frame) would turn inside out and reach out of the door: they are left out
// with their lines, and what remains stays inside the box.
TEST_F(DoorfaceTest, InsetsThatWouldTurnInsideOutAreLeftOut) {
    Settings s;
    s.stile = "60";
    s.panel = "60";
    s.arch = "60";
    s.frame = "30";
    Setup(s);
    // e = 300 / 2.22 = 135.1, k = 300 / 26.66 = 11.25: the knob on the door's edge.
    tool->ModeEvent(1, kFlushDoor);
    ExpectDoors({{"stiles 60 on a door 100 wide", {0, 0}, {100, 300}, {R(0, 300, 100, 0), O(0, 146, 11, 135)}}});
    tool->ModeEvent(1, kRaisedPanel);
    ExpectDoors({{"panel inset 60 on a door 100 wide", {0, 0}, {100, 300}, {R(0, 300, 100, 0)}}});
    tool->ModeEvent(1, kArchedDoor);
    ExpectDoors({{"arch inset 60 on a door 100 wide", {0, 0}, {100, 300},
                  {A(0, 300, 100, -300), L(0, 0, 100, 0), L(50, 0, 50, 300)}}});
    // pw = ph = (100 - 60) / 2 = 20: each pane 20 square, 60 apart.
    tool->ModeEvent(1, kGlazedDoor);
    ExpectDoors({{"frame 30 round panes 20 square", {0, 0}, {100, 100},
                  {R(0, 100, 20, 80), R(80, 100, 100, 80), R(0, 20, 20, 0), R(80, 20, 100, 0)}}});
}

// The box is the same whichever corner the drag starts from.
TEST_F(DoorfaceTest, TheSameDoorForADragInAnyDirection) {
    Settings s;
    s.stile = "10";
    s.panel = "20";
    s.arch = "10";
    s.frame = "5";
    Setup(s);
    const CoordPt corners[4][2] = {{{0, 0}, {100, 300}}, {{100, 300}, {0, 0}}, {{0, 300}, {100, 0}}, {{100, 0}, {0, 300}}};
    for (int32_t style = kFlushDoor; style <= kGlazedDoor; ++style) {
        tool->ModeEvent(1, style);
        std::vector<Part> first;
        for (const auto& c : corners) {
            SCOPED_TRACE("style " + std::to_string(style) + " from (" + std::to_string(c[0].x) + ", " +
                         std::to_string(c[0].y) + ")");
            ObjectHandle g = Door(c[0], c[1]);
            ASSERT_NE(g, 0u);
            if (first.empty()) first = Parts(g);
            else EXPECT_EQ(Parts(g), first);
        }
    }
}

// ------------------------------------------------------------ empty doors

TEST_F(DoorfaceTest, DoorsWithNothingToDrawLeaveNoObject) {
    struct Case {
        const char* what;
        int32_t style;
        Settings settings;
        CoordPt from, to;
    } cases[] = {
        {"a click without a drag", kFlushDoor, Settings(), {50, 50}, {50, 50}},
        {"no width", kRaisedPanel, Settings(), {50, 0}, {50, 300}},
        {"no height", kArchedDoor, Settings(), {0, 50}, {300, 50}},
        {"no rows", kGlazedDoor, {"0", "0", "0", "0", "0", "2"}, {0, 0}, {200, 300}},
        {"no columns", kGlazedDoor, {"0", "0", "0", "0", "3", "0"}, {0, 0}, {200, 300}},
        // (100 - 2 x 60) / 2 is below 0: the frames leave no glass.
        {"frames wider than the door", kGlazedDoor, {"0", "0", "0", "60", "1", "2"}, {0, 0}, {100, 300}},
        // (300 - 2 x 150) / 2 = 0.
        {"panes of no height", kGlazedDoor, {"0", "0", "0", "150", "2", "1"}, {0, 0}, {100, 300}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeSettings(c.settings);
        host.Dialogs().Confirm();
        if (first) tool->Click(CoordPt(0, 0));
        else tool->ModeEvent(2, 0);
        first = false;
        tool->ModeEvent(1, c.style);
        EXPECT_EQ(Door(c.from, c.to), 0u);
        EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
        EXPECT_TRUE(Alerts(Seen::NoteAlert).empty());
    }
}

// Only a door drawn takes the selection's place; every other click leaves
// the drawing as its undo finds it.
TEST_F(DoorfaceTest, ClicksThatDrawNothingKeepTheSelection) {
    CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
    CoordRect r(500, 600, 700, 400);
    ObjectHandle kept = KT_CreateRectangle(cbp, &r);
    host.PlugIns().LeaveCall();
    ASSERT_TRUE(host.Doc().Obj(kept)->selected);
    Setup(Settings());
    EXPECT_TRUE(host.Doc().Obj(kept)->selected);
    EXPECT_EQ(Door(CoordPt(10, 10), CoordPt(10, 10)), 0u);
    EXPECT_TRUE(host.Doc().Obj(kept)->selected);
    ObjectHandle g = Door(CoordPt(0, 0), CoordPt(100, 300));
    ASSERT_NE(g, 0u);
    EXPECT_FALSE(host.Doc().Obj(kept)->selected);
    EXPECT_TRUE(host.Doc().Obj(g)->selected);
}

// ------------------------------------------------------------ the dialog

TEST_F(DoorfaceTest, FirstClickOpensTheDialogAndDrawsNothingUntilItIsAccepted) {
    auto expectDefaults = [](const DialogSnapshot& d) {
        EXPECT_EQ(d.Text(kItemStile), "0");
        EXPECT_EQ(d.Text(kItemArchInset), "0");
        EXPECT_EQ(d.Text(kItemPanelInset), "0");
        EXPECT_EQ(d.Text(kItemPaneFrame), "0");
        EXPECT_EQ(d.Text(kItemRows), "2");
        EXPECT_EQ(d.Text(kItemColumns), "2");
        EXPECT_TRUE(d.TextSelected(kItemStile));
    };
    // Cancelled: the next click asks again.
    host.Dialogs().In(kDoorDialog).Check(expectDefaults).Cancel();
    DragScript d;
    d.steps = {CoordPt(100, 300)};
    host.User().drags.push_back(d);
    EXPECT_EQ(tool->Click(CoordPt(0, 0)), 0);
    EXPECT_EQ(host.Dialogs().history.size(), 1u);
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    host.User().drags.clear();

    Settings s;
    s.stile = "12";
    s.rows = "4";
    Setup(s);
    ASSERT_EQ(host.Dialogs().history.size(), 2u);
    EXPECT_EQ(host.Dialogs().history.back().outcome, DialogSnapshot::Confirmed);
    EXPECT_NE(Door(CoordPt(0, 0), CoordPt(100, 300)), 0u);
    EXPECT_EQ(host.Dialogs().history.size(), 2u);  // no dialog once accepted

    // The mode bar's button opens it again, on the same values, not the tool's.
    host.Dialogs().In(kDoorDialog).Check(expectDefaults).Cancel();
    tool->ModeEvent(2, 0);
    EXPECT_EQ(host.Dialogs().history.size(), 3u);
}

TEST_F(DoorfaceTest, SettingsDialogRefusesNegativeLengthsAndPaneCountsOutOfRange) {
    struct Case {
        int16_t item;
        const char* text;
        int16_t alert;  // 0: accepted
    } cases[] = {
        {kItemStile, "-1", kAlertNegativeLength},
        {kItemArchInset, "-0.5", kAlertNegativeLength},
        {kItemPanelInset, "-20", kAlertNegativeLength},
        {kItemPaneFrame, "-3", kAlertNegativeLength},
        {kItemStile, "wide", kAlertNotALength},
        {kItemRows, "101", kAlertPaneCount},
        {kItemRows, "-1", kAlertPaneCount},
        {kItemColumns, "32767", kAlertPaneCount},
        {kItemColumns, "two", kAlertPaneCount},
        {kItemRows, "100", 0},
        {kItemColumns, "0", 0},
        {kItemPaneFrame, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("item ") + std::to_string(c.item) + " \"" + c.text + "\"");
        size_t notes = Alerts(Seen::NoteAlert).size();
        host.Dialogs().In(kDoorDialog).Type(c.item, c.text).Confirm();
        if (c.alert) host.Dialogs().Cancel();
        tool->ModeEvent(2, 0);
        const DialogSnapshot* d = host.Dialogs().Last(kDoorDialog);
        ASSERT_NE(d, nullptr);
        std::vector<Seen> alerts = Alerts(Seen::NoteAlert);
        if (!c.alert) {
            EXPECT_EQ(d->outcome, DialogSnapshot::Confirmed);
            EXPECT_EQ(alerts.size(), notes);
            continue;
        }
        EXPECT_EQ(d->outcome, DialogSnapshot::Cancelled);
        EXPECT_EQ(d->refusedConfirms, 1);
        EXPECT_TRUE(d->TextSelected(c.item));
        ASSERT_EQ(alerts.size(), notes + 1);
        EXPECT_EQ(alerts.back().list, kDoorAlerts);
        EXPECT_EQ(alerts.back().index, c.alert);
    }
    // Only accepted settings end the first-click dialog: a refused one was cancelled.
    EXPECT_EQ(host.Dialogs().history.size(), std::size(cases));
}

TEST_F(DoorfaceTest, ARefusedDialogLeavesTheToolAsking) {
    host.Dialogs().In(kDoorDialog).Type(kItemRows, "500").Confirm().Cancel();
    tool->Click(CoordPt(0, 0));
    host.Dialogs().In(kDoorDialog).Cancel();
    tool->Click(CoordPt(0, 0));
    EXPECT_EQ(host.Dialogs().history.size(), 2u);
}

// ------------------------------------------------------------ the mode bar

TEST_F(DoorfaceTest, ModeBarChoosesTheStyleAndTheCursorFollows) {
    const std::vector<ModeGroup>& bar = host.ToolBar().modeBar;
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_TRUE(bar[0].radio);
    EXPECT_EQ(bar[0].value, 1);
    EXPECT_EQ(bar[0].icons, (std::vector<int16_t>{10000, 10001, 10002, 10003}));
    EXPECT_FALSE(bar[1].radio);
    EXPECT_EQ(bar[1].icons, (std::vector<int16_t>{10004}));
    EXPECT_EQ(tool->Pick(CoordPt(0, 0)), 17000);
    for (int32_t style : {3, 4, 2}) {
        tool->ModeEvent(1, style);
        EXPECT_EQ(tool->Pick(CoordPt(0, 0)), 16999 + style);
    }
    tool->ModeEvent(1, 5);  // not a style: the last one stays
    EXPECT_EQ(tool->Pick(CoordPt(0, 0)), 17001);
    // Chosen again, the bar shows the style in use.
    tool->PutAway();
    tool->Choose();
    EXPECT_EQ(host.ToolBar().modeBar[0].value, 2);
}

// ------------------------------------------------------------ undo and failures

TEST_F(DoorfaceTest, OneUndoTakesTheWholeDoorAway) {
    Settings s;
    s.frame = "5";
    Setup(s);
    tool->ModeEvent(1, kGlazedDoor);
    ObjectHandle g = Door(CoordPt(0, 0), CoordPt(200, 300));
    ASSERT_NE(g, 0u);
    EXPECT_EQ(host.Doc().Members(g).size(), 8u);
    const UndoAction& undo = host.UndoHistory().back();
    EXPECT_EQ(undo.method, kUndoSwap);
    ASSERT_EQ(undo.entries.size(), 1u);
    EXPECT_EQ(undo.entries[0].kind, UndoEntry::After);
    EXPECT_EQ(undo.entries[0].handle, g);
    EXPECT_TRUE(host.Undo());
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    EXPECT_FALSE(host.Doc().Alive(g));
}

// A part the host cannot make: the door is not left half drawn, and the
// selection it would have replaced is still selected.
TEST_F(DoorfaceTest, AFailedCreationLeavesNoPartOfTheDoor) {
    CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
    CoordRect r(500, 600, 700, 400);
    const ObjectHandle kept = KT_CreateRectangle(cbp, &r);
    host.PlugIns().LeaveCall();
    Settings s;
    s.stile = "10";
    Setup(s);
    for (int n = 1; n <= 6; ++n) {  // the group, then its five parts
        SCOPED_TRACE("creation " + std::to_string(n));
        size_t stops = Alerts(Seen::StopAlert).size();
        host.Doc().FailNthCreation(n);
        EXPECT_EQ(Door(CoordPt(0, 0), CoordPt(100, 300)), 0u);
        host.Doc().FailNthCreation(0);
        EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()), std::vector<ObjectHandle>{kept});
        EXPECT_TRUE(host.Doc().Obj(kept)->selected);
        std::vector<Seen> alerts = Alerts(Seen::StopAlert);
        ASSERT_EQ(alerts.size(), stops + 1);
        EXPECT_EQ(alerts.back().index, kAlertNoDoor);
        EXPECT_TRUE(host.UndoHistory().back().entries.empty());
    }
}

TEST_F(DoorfaceTest, ADialogWithoutMemoryIsReported) {
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(tool->Click(CoordPt(0, 0)), 0);
    std::vector<Seen> alerts = Alerts(Seen::StopAlert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].index, kAlertNoDialog);
    EXPECT_TRUE(host.Dialogs().history.empty());
}

// The arch's ellipse reaches as far below the door as the door is high.
TEST_F(DoorfaceTest, ADoorBeyondTheDrawingsCoordinatesIsRefused) {
    Setup(Settings());
    tool->ModeEvent(1, kArchedDoor);
    EXPECT_EQ(Door(CoordPt(0, -2000000000), CoordPt(100, 1000)), 0u);
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    std::vector<Seen> notes = Alerts(Seen::NoteAlert);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].index, kAlertTooLarge);
    // The same box as a flush door fits.
    tool->ModeEvent(1, kFlushDoor);
    EXPECT_NE(Door(CoordPt(0, -2000000000), CoordPt(100, 1000)), 0u);
}

// ------------------------------------------------------------ the shapes alone

// The engine's bounds: every pane of a large grid inside the box, none
// overlapping, and the sink's stop obeyed.
TEST(DoorShapes, PaneGridTilesTheBoxAndStopsWhenTheSinkSays) {
    DoorSettings s;
    s.paneFrame = 3;
    s.rows = 100;
    s.columns = 100;
    const DoorBox box = BoxOf(-5000, 7000, 5000, -7000);
    int64_t count = 0, area = 0;
    bool inside = true;
    EXPECT_TRUE(DrawDoor(kGlazedDoor, box, s, [&](const DoorShape& p) {
        inside = inside && p.a >= box.left && p.c <= box.right && p.d >= box.bottom && p.b <= box.top;
        if (count++ % 2 == 0) area += (p.c - p.a) * (p.b - p.d);
        return true;
    }));
    EXPECT_TRUE(inside);
    EXPECT_EQ(count, 2 * 100 * 100);
    // pw = (10000 - 99 x 6) / 100 = 94, ph = (14000 - 594) / 100 = 134.
    EXPECT_EQ(area, 100 * 100 * 94 * 134);
    int64_t calls = 0;
    EXPECT_FALSE(DrawDoor(kGlazedDoor, box, s, [&](const DoorShape&) { return ++calls < 7; }));
    EXPECT_EQ(calls, 7);
    EXPECT_TRUE(DrawDoor(0, box, s, [&](const DoorShape&) { return false; }));  // no such style: nothing
}
