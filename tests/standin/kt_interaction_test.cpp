// The scripted user through the host's callbacks: hit-testing, drags with
// mode events, the mode bar, help line, data bar, alerts, keys and units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "host/KTEmul.h"
#include "kt_support.h"
#include "standin/callbacks/PlugIn.h"

using namespace standin;
using namespace kttest;

namespace {

using KtHit = HostTest;
using KtUser = HostTest;
// Tests that open their own calls.
using KtDrag = HostFixture;
using KtToolBar = HostFixture;
using KtAlerts = HostFixture;

struct Tracked {
    ObjectHandle h = 0;
    int16_t part = -1;
};

Tracked Track(CallBackBlock* cbp) {
    Tracked t;
    int32_t extra = -1;
    KT_TrackTool(cbp, &t.h, &t.part, &extra);
    EXPECT_EQ(extra, 0);
    return t;
}

}  // namespace

// The last object of the current layer lies on top.
TEST_F(KtHit, TopmostFirstAndInsideFilledShapes) {
    ObjectHandle below = Rect(0, 100, 100, 0, 1);
    ObjectHandle above = Rect(50, 150, 150, 50, 1);
    ObjectHandle open = Rect(200, 100, 300, 0, 0);
    KT_DeselectAll(cbp);
    struct Case {
        CoordPt at;
        ObjectHandle h;
        int16_t part;
    } cases[] = {
        {{75, 75}, above, 3},    // inside both: the upper one
        {{25, 25}, below, 3},    // inside the lower one only
        {{100, 75}, above, 3},   // the lower one's edge, under the upper one's fill
        {{0, 50}, below, 2},     // on the lower one's edge
        {{150, 120}, above, 2},
        {{250, 50}, 0, 0},       // inside an unfilled rectangle
        {{300, 50}, open, 2},
        {{400, 400}, 0, 0},
    };
    for (const Case& c : cases) {
        host.User().pointer = c.at;
        Tracked t = Track(cbp);
        EXPECT_EQ(t.h, c.h) << c.at.x << "," << c.at.y;
        EXPECT_EQ(t.part, c.part) << c.at.x << "," << c.at.y;
    }
    // Moving the lower one up the stack puts it on top.
    KT_AddObjectToContainer(cbp, below, KT_GetCurrentLayer(cbp));
    host.User().pointer = CoordPt(75, 75);
    EXPECT_EQ(Track(cbp).h, below);
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// Distances worked by hand: the tolerance is inclusive.
TEST_F(KtHit, ToleranceAroundOutlines) {
    ObjectHandle line = Line(0, 0, 100, 0);
    CoordRect box(200, 100, 400, -100);  // a circle of radius 100 about (300, 0)
    ObjectHandle circle = KT_CreateOval(cbp, &box);
    CoordRect arcBox(500, 100, 700, -100);
    ObjectHandle arc = KT_CreateArc(cbp, &arcBox, 0, 90);  // upper right quarter about (600, 0)
    KT_DeselectAll(cbp);
    host.User().hitTolerance = 3;
    struct Case {
        CoordPt at;
        ObjectHandle h;
    } cases[] = {
        {{50, 3}, line},      // 3 off the middle
        {{50, 4}, 0},
        {{103, 0}, line},     // 3 past the end
        {{102, 3}, 0},        // sqrt(13) from the end
        {{370, 70}, circle},  // 98.99 from the centre: 1.01 inside the circle
        {{373, 73}, 0},       // 103.24: 3.24 outside
        {{300, 0}, 0},        // the centre of an unfilled oval
        {{671, 71}, arc},     // on the quarter, at 45 degrees
        {{529, 71}, 0},       // the same circle at 135 degrees: not part of the arc
    };
    for (const Case& c : cases) {
        host.User().pointer = c.at;
        EXPECT_EQ(Track(cbp).h, c.h) << c.at.x << "," << c.at.y;
    }
    host.User().pointer = CoordPt(373, 73);
    host.User().hitTolerance = 4;
    EXPECT_EQ(Track(cbp).h, circle);
}

TEST_F(KtHit, ConcaveFilledPolygonAndGroups) {
    // An L: the notch at (75, 75) is outside.
    ObjectHandle ell = Poly({CoordPt(0, 0), CoordPt(100, 0), CoordPt(100, 50), CoordPt(50, 50), CoordPt(50, 100),
                             CoordPt(0, 100)},
                            true, 1);
    host.User().pointer = CoordPt(25, 75);
    EXPECT_EQ(Track(cbp).h, ell);
    KT_DeselectAll(cbp);
    host.User().pointer = CoordPt(75, 75);
    EXPECT_EQ(Track(cbp).h, 0u);
    // An open polyline encloses nothing, filled or not.
    KT_SetPolyShapeClose(cbp, ell, 0);
    host.User().pointer = CoordPt(25, 75);
    EXPECT_EQ(Track(cbp).h, 0u);

    // A group answers for its members.
    ObjectHandle g = KT_CreateGroup(cbp);
    ObjectHandle member = Rect(200, 100, 300, 0, 1);
    KT_AddObjectToContainer(cbp, member, g);
    KT_DeselectAll(cbp);
    host.User().pointer = CoordPt(250, 50);
    Tracked t = Track(cbp);
    EXPECT_EQ(t.h, g);
    EXPECT_EQ(t.part, 3);

    // Hidden objects are not there to hit.
    KT_SetVisibility(cbp, g, 0);
    EXPECT_EQ(Track(cbp).h, 0u);
}

TEST_F(KtHit, SelectionHandlesArePartOne) {
    ObjectHandle r = Rect(0, 100, 100, 0, 1);
    host.User().pointer = CoordPt(100, 50);  // the middle of the right side
    Tracked t = Track(cbp);
    EXPECT_EQ(t.h, r);
    EXPECT_EQ(t.part, 1);
    KT_SelectObject(cbp, r, 0);
    EXPECT_EQ(Track(cbp).part, 2);
    ObjectHandle l = Line(200, 0, 300, 50);
    host.User().pointer = CoordPt(300, 50);
    EXPECT_EQ(Track(cbp).part, 1);
    KT_SelectObject(cbp, l, 0);
    EXPECT_EQ(Track(cbp).part, 2);
}

// The current layer first, then the layers beneath it; layers above it
// are not picked from.
TEST_F(KtHit, LayersBeneathTheCurrentOne) {
    ObjectHandle bottom = KT_GetCurrentLayer(cbp);
    ObjectHandle onBottom = Rect(0, 100, 100, 0, 1);
    ObjectHandle middle = KT_CreateLayer(cbp, PS(P("Middle")), 1.0);
    ObjectHandle top = KT_CreateLayer(cbp, PS(P("Top")), 1.0);
    KT_SetCurrentLayer(cbp, top);
    ObjectHandle onTop = Rect(50, 100, 150, 0, 1);
    KT_SetCurrentLayer(cbp, middle);
    KT_DeselectAll(cbp);
    host.User().pointer = CoordPt(75, 50);
    EXPECT_EQ(Track(cbp).h, onBottom);
    KT_SetCurrentLayer(cbp, top);
    EXPECT_EQ(Track(cbp).h, onTop);
    KT_SetCurrentLayer(cbp, bottom);
    host.User().pointer = CoordPt(125, 50);
    EXPECT_EQ(Track(cbp).h, 0u);
    KT_SetVisibility(cbp, bottom, 0);  // the current layer is searched even when hidden
    host.User().pointer = CoordPt(25, 50);
    EXPECT_EQ(Track(cbp).h, onBottom);
}

// ---------------------------------------------------------------- drags

namespace {

// A tool's entry for the drag tests: records what reached it.
struct ToolLog {
    std::vector<std::string> events;
    CallBackBlock* cbp = nullptr;
};
ToolLog gLog;

void DragProc(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void*) {
    gLog.events.push_back("step " + std::to_string(anchor->x) + "," + std::to_string(anchor->y) + " -> " +
                          std::to_string(current->x) + "," + std::to_string(current->y) + " mode " +
                          std::to_string(KT_GetModeValue(cbp, 1)) + " ticks " + std::to_string(TickCount()));
}

int32_t TestTool(int32_t action, intptr_t msg1, intptr_t msg2, void**, CallBackBlock* cbp) {
    switch (action) {
        case kToolDoSetup: {
            static const int16_t icons[3] = {1, 2, 3};
            KT_AddRadioMode(cbp, 1, 3, icons);
            KT_AddButtonMode(cbp, 4);
            break;
        }
        case kToolDoInterface: {
            gLog.cbp = cbp;
            KT_Interactive2DDraw(cbp, 0, 0, DragProc, nullptr);
            CoordPt end;
            KT_GetCoords(cbp, &end);
            gLog.events.push_back("end " + std::to_string(end.x) + "," + std::to_string(end.y));
            break;
        }
        case kToolDoModeEvent:
            gLog.events.push_back("mode " + std::to_string(msg1) + "=" + std::to_string(msg2));
            break;
        default: break;
    }
    return 0;
}

}  // namespace

namespace {

// Draws the line of each step, and a box before the drag and at each mode event.
void LineProc(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void*) {
    KT_DrawCoordLine(cbp, anchor, current);
}

int32_t DrawingTool(int32_t action, intptr_t, intptr_t, void**, CallBackBlock* cbp) {
    CoordRect box(0, 1, 1, 0);
    if (action == kToolDoInterface) {
        KT_DrawCoordRect(cbp, &box);
        KT_Interactive2DDraw(cbp, 0, 0, LineProc, nullptr);
    }
    if (action == kToolDoModeEvent) KT_DrawCoordRect(cbp, &box);
    if (action == kToolDoSetup) {
        static const int16_t icons[2] = {1, 2};
        KT_AddRadioMode(cbp, 1, 2, icons);
    }
    return 0;
}

}  // namespace

// Feedback drawn in a step names it (its place in dragFeedback, counted
// over every drag); feedback outside a step (a mode event) names none. What
// was drawn is off the screen once the next step begins, and goes from the
// transcript then: at the end only the last step's line and the box drawn
// before the first drag are left.
TEST_F(KtDrag, FeedbackRecordsItsDragStepAndLastsUntilTheNext) {
    PlugIn tool(host, "Test", "", nullptr, reinterpret_cast<void*>(&DrawingTool), Resources{});
    tool.CallTool(kToolDoSetup);
    for (int k = 0; k < 2; ++k) {
        DragScript d;
        d.anchor = CoordPt(0, 0);
        d.steps = {CoordPt(5, 0), CoordPt(6, 0), CoordPt(7, 0)};
        d.modeEvents = {{1, ModeEvent{1, 2}}};
        host.User().drags.push_back(d);
        tool.Click(CoordPt(0, 0));
    }
    const std::vector<Drawn>& drawn = host.Transcript().drawn;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].dragStep, 0u);
    EXPECT_EQ(drawn[0].kind, Drawn::Rect);
    EXPECT_EQ(drawn[1].dragStep, 6u);
    EXPECT_EQ(drawn[1].kind, Drawn::Line);
    ASSERT_EQ(host.Transcript().dragFeedback.size(), 6u);
    EXPECT_EQ(drawn[1].b, host.Transcript().dragFeedback[5].second);
    size_t feedback = 0;
    for (const Seen& e : host.Transcript().seen) feedback += e.kind == Seen::Feedback;
    EXPECT_EQ(feedback, 2u);
    EXPECT_EQ(host.Transcript().dragStep, 0u);
}

namespace {

// Three lines and a redraw at every step.
void BusyProc(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void*) {
    for (int i = 0; i < 3; ++i) KT_DrawCoordLine(cbp, anchor, current);
    CoordRect r(current->x, current->y + 1, current->x + 1, current->y);
    KT_RedrawRect(cbp, &r);
}

int32_t BusyTool(int32_t action, intptr_t, intptr_t, void**, CallBackBlock* cbp) {
    if (action == kToolDoInterface) KT_Interactive2DDraw(cbp, 0, 0, BusyProc, nullptr);
    return 0;
}

}  // namespace

// A long drag keeps what the user sees: every redraw (a change to the
// drawing) in order, and the feedback of the last step alone.
TEST_F(KtDrag, ALongDragKeepsTheLastStepsFeedbackAndEveryRedraw) {
    PlugIn tool(host, "Test", "", nullptr, reinterpret_cast<void*>(&BusyTool), Resources{});
    DragScript d;
    d.anchor = CoordPt(0, 0);
    const int32_t steps = 2000;
    for (int32_t i = 1; i <= steps; ++i) d.steps.push_back(CoordPt(i, 0));
    host.User().drags.push_back(d);
    tool.Click(CoordPt(0, 0));
    EXPECT_EQ(host.Transcript().drawn.size(), 3u);
    size_t feedback = 0, redraws = 0;
    for (const Seen& e : host.Transcript().seen) {
        feedback += e.kind == Seen::Feedback;
        redraws += e.kind == Seen::Redraw;
    }
    EXPECT_EQ(feedback, 3u);
    EXPECT_EQ(redraws, static_cast<size_t>(steps));
    ASSERT_EQ(host.Transcript().redrawn.size(), static_cast<size_t>(steps));
    for (int32_t i = 0; i < steps; ++i) ASSERT_EQ(host.Transcript().redrawn[static_cast<size_t>(i)].left, i + 1);
    EXPECT_EQ(host.Transcript().seen.back().kind, Seen::Redraw);
    EXPECT_EQ(host.Transcript().drawn.back().b, CoordPt(steps, 0));
}

TEST_F(KtDrag, StepsAndModeEventsReachTheTool) {
    PlugIn tool(host, "Test", "", nullptr, reinterpret_cast<void*>(&TestTool), Resources{});
    gLog = ToolLog{};
    tool.CallTool(kToolDoSetup);
    ASSERT_EQ(host.ToolBar().modeBar.size(), 2u);

    DragScript d;
    d.anchor = CoordPt(10, 10);
    d.steps = {CoordPt(20, 10), CoordPt(30, 15), CoordPt(40, 20), CoordPt(50, 25)};
    d.modeEvents = {{1, ModeEvent{1, 3}}, {3, ModeEvent{2, 0}}, {9, ModeEvent{1, 2}}};
    d.ticks = 40;
    host.User().drags.push_back(d);
    host.User().ticks = 100;
    tool.Click(CoordPt(10, 10));

    std::vector<std::string> want = {
        "step 10,10 -> 20,10 mode 1 ticks 110",
        "mode 1=3",
        "step 10,10 -> 30,15 mode 3 ticks 120",
        "step 10,10 -> 40,20 mode 3 ticks 130",
        "mode 2=0",
        "step 10,10 -> 50,25 mode 3 ticks 140",
        "mode 1=2",  // due after the last step
        "end 50,25",
    };
    EXPECT_EQ(gLog.events, want);
    EXPECT_EQ(host.ToolBar().modeBar[0].value, 2);
    ASSERT_EQ(host.Transcript().dragFeedback.size(), 4u);
    EXPECT_EQ(host.Transcript().dragFeedback[1].first, CoordPt(10, 10));
    EXPECT_EQ(host.Transcript().dragFeedback[1].second, CoordPt(30, 15));
    EXPECT_EQ(host.User().lastCoords, CoordPt(50, 25));
    EXPECT_EQ(host.User().ticks, 140);
    EXPECT_TRUE(host.User().drags.empty());
    EXPECT_EQ(host.Transcript().faults, 0u);

    // Without a script the gesture is a click: no step, the end is the click.
    gLog.events.clear();
    tool.Click(CoordPt(7, 8));
    EXPECT_EQ(gLog.events, std::vector<std::string>{"end 7,8"});
    EXPECT_EQ(host.User().ticks, 140);

    // A grey group cannot be used; a group the tool never added is a script error.
    host.ToolBar().modeBar[0].enabled = false;
    d.steps = {CoordPt(1, 1)};
    d.modeEvents = {{0, ModeEvent{1, 1}}};
    host.User().drags.push_back(d);
    gLog.events.clear();
    tool.Click(CoordPt(10, 10));
    EXPECT_EQ(gLog.events.front().substr(0, 4), "step");
    EXPECT_EQ(host.ToolBar().modeBar[0].value, 2);
    d.modeEvents = {{0, ModeEvent{5, 1}}};
    host.User().drags.push_back(d);
    tool.Click(CoordPt(10, 10));
    EXPECT_EQ(host.Transcript().faults, 1u);
    // So is a choice the radio group does not have: it reaches nobody.
    host.ToolBar().modeBar[0].enabled = true;
    d.modeEvents = {{0, ModeEvent{1, 4}}};
    host.User().drags.push_back(d);
    gLog.events.clear();
    tool.Click(CoordPt(10, 10));
    ExpectFaults(2);
    EXPECT_EQ(host.ToolBar().modeBar[0].value, 2);
    for (const std::string& ev : gLog.events) EXPECT_NE(ev.substr(0, 4), "mode");
}

// One way for a mode-bar control to reach the tool, whoever uses it.
TEST_F(KtToolBar, AControlReachesTheToolOnlyWhenItCanBeUsed) {
    PlugIn tool(host, "Test", "", nullptr, reinterpret_cast<void*>(&TestTool), Resources{});
    gLog = ToolLog{};
    ASSERT_EQ(tool.Choose(), 0);
    ASSERT_EQ(host.ToolBar().modeBar.size(), 2u);  // radio 1 of 3, then a push button
    host.ToolBar().modeBar.push_back(ModeGroup{});
    host.ToolBar().modeBar.back().enabled = false;  // a grey third group
    struct Case {
        ModeEvent ev;
        ToolBar::Use use;
        int16_t radioAfter;
    } cases[] = {
        {{1, 3}, ToolBar::Delivered, 3}, {{2, 0}, ToolBar::Delivered, 3}, {{1, 0}, ToolBar::NoChoice, 3},
        {{1, 4}, ToolBar::NoChoice, 3},  {{3, 1}, ToolBar::Grey, 3},      {{0, 1}, ToolBar::NoGroup, 3},
        {{4, 1}, ToolBar::NoGroup, 3},   {{1, 1}, ToolBar::Delivered, 1},
    };
    size_t delivered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ev.group) + "=" + std::to_string(c.ev.value));
        int32_t reply = -1;
        EXPECT_EQ(host.ToolBar().UseMode(tool, c.ev, &reply), c.use);
        EXPECT_EQ(host.ToolBar().modeBar[0].value, c.radioAfter);
        if (c.use == ToolBar::Delivered) {
            ++delivered;
            EXPECT_EQ(reply, 0);
            EXPECT_EQ(gLog.events.back(), "mode " + std::to_string(c.ev.group) + "=" + std::to_string(c.ev.value));
        }
        EXPECT_EQ(gLog.events.size(), delivered);
    }
    // Putting the tool away takes its bars with it.
    KT_SetHelpString(host.PlugIns().EnterCall(&tool), PS(P("Click.")));
    host.PlugIns().LeaveCall();
    tool.PutAway();
    EXPECT_TRUE(host.ToolBar().modeBar.empty());
    EXPECT_TRUE(host.ToolBar().helpLine.empty());
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtUser, TrackToolAfterADragLooksAtItsEnd) {
    ObjectHandle r = Rect(100, 100, 200, 0, 1);
    KT_DeselectAll(cbp);
    host.User().pointer = CoordPt(0, 0);
    DragScript d;
    d.anchor = CoordPt(0, 0);
    d.steps = {CoordPt(50, 50), CoordPt(150, 50)};
    host.User().drags.push_back(d);
    KT_Interactive2DDraw(cbp, 0, 8, nullptr, nullptr);
    CoordPt end;
    KT_GetCoords(cbp, &end);
    EXPECT_EQ(end, CoordPt(150, 50));
    EXPECT_EQ(Track(cbp).h, r);
}

// ---------------------------------------------------------------- the mode bar, help, data bar

TEST_F(KtUser, ModeBar) {
    const int16_t icons[2] = {11000, 11001};
    KT_AddRadioMode(cbp, 2, 2, icons);
    KT_AddButtonMode(cbp, 11002);
    ASSERT_EQ(host.ToolBar().modeBar.size(), 2u);
    EXPECT_EQ(host.ToolBar().modeBar[0].icons, (std::vector<int16_t>{11000, 11001}));
    EXPECT_EQ(KT_GetModeValue(cbp, 1), 2);
    KT_SetModeValue(cbp, 1, 1);
    EXPECT_EQ(KT_GetModeValue(cbp, 1), 1);
    EXPECT_EQ(KT_GetModeValue(cbp, 2), 0);
    KT_EnableMode(cbp, 2, 0);
    EXPECT_FALSE(host.ToolBar().modeBar[1].enabled);
    EXPECT_EQ(host.Transcript().faults, 0u);
    KT_SetModeValue(cbp, 1, 3);   // only two buttons
    KT_GetModeValue(cbp, 3);      // no third group
    KT_SetModeValue(cbp, 2, 1);   // a push button has no value
    ExpectFaults(3);
    EXPECT_EQ(KT_GetModeValue(cbp, 1), 1);
}

TEST_F(KtUser, HelpLineAndDataBar) {
    KT_SetHelpString(cbp, PS(P("Click the first corner")));
    EXPECT_EQ(host.ToolBar().helpLine, "Click the first corner");
    ASSERT_FALSE(host.Transcript().seen.empty());
    EXPECT_EQ(host.Transcript().seen.back().kind, Seen::Help);

    host.Doc().units.perInch = 10;  // ten steps to the millimetre
    host.Doc().units.scale = 25.4;
    host.Doc().units.mark = "mm";
    KT_ClearDataDisplayBar(cbp);
    KT_SetDataDisplayBarField(cbp, 1, 65, PS(P("Seg")));
    KT_SetDataDisplayBarField(cbp, 2, 65, PS(P("Treads")));
    KT_SetDataDisplayBarField(cbp, 3, 65, PS(P("Note")));
    KT_SetDataDisplayBarField(cbp, 5, 1, PS(P("X")));
    KT_SetDimUserBarValue(cbp, 1, 125);
    KT_SetFloatUserBarValue(cbp, 2, 11.0, 0);
    KT_SetTextUserBarValue(cbp, 3, PS(P("ok")));
    host.User().pointer = CoordPt(-30, 0);
    KT_DrawDataDisplayBar(cbp);
    EXPECT_EQ(host.ToolBar().dataBar[1].value, "12.5mm");
    EXPECT_EQ(host.ToolBar().dataBar[5].value, "-3mm");
    EXPECT_EQ(host.Transcript().seen.back().kind, Seen::DataBar);
    EXPECT_EQ(host.Transcript().seen.back().text, "Seg 12.5mm | Treads 11 | Note ok | X -3mm");

    KT_ClearDataDisplayBar(cbp);
    KT_DrawDataDisplayBar(cbp);
    EXPECT_EQ(host.Transcript().seen.back().text, "");
    EXPECT_EQ(host.Transcript().faults, 0u);
    KT_SetDataDisplayBarField(cbp, 7, 65, PS(P("x")));
    ExpectFaults(1);
}

// During a drag the host quantities follow the pointer from the anchor.
TEST_F(KtUser, DataBarHostQuantitiesInADrag) {
    for (int16_t kind = 1; kind <= 6; ++kind) KT_SetDataDisplayBarField(cbp, kind, kind, PS(P("q")));
    DragScript d;
    d.anchor = CoordPt(10, 10);
    d.steps = {CoordPt(13, 14)};
    host.User().drags.push_back(d);
    KT_Interactive2DDraw(
        cbp, 0, 0, [](const CoordPt*, const CoordPt*, CallBackBlock* c, void*) { KT_DrawDataDisplayBar(c); }, nullptr);
    EXPECT_EQ(host.Transcript().seen.back().text,
              "q 13\" | q 14\" | q 3\" | q 4\" | q 5\" | q 53.13\xC2\xB0");  // a 3-4-5 triangle
}

// The host keeps its own quantities up to date at every step of a drag,
// though the plug-in only set the bar up before it: the user sees the
// distance grow, not the zero of the click.
TEST_F(KtUser, DataBarHostQuantitiesFollowEachDragStep) {
    KT_SetDataDisplayBarField(cbp, 1, 5, PS(P("Distance:")));
    KT_SetDataDisplayBarField(cbp, 2, 65, PS(P("Copies:")));
    KT_SetTextUserBarValue(cbp, 2, PS(P("3")));
    DragScript d;
    d.anchor = CoordPt(0, 0);
    d.steps = {CoordPt(3, 4), CoordPt(6, 8), CoordPt(0, 0)};
    host.User().drags.push_back(d);
    const size_t mark = host.Transcript().seen.size();
    KT_Interactive2DDraw(cbp, 0, 0, nullptr, nullptr);
    std::vector<std::string> bars;
    for (size_t i = mark; i < host.Transcript().seen.size(); ++i)
        if (host.Transcript().seen[i].kind == Seen::DataBar) bars.push_back(host.Transcript().seen[i].text);
    EXPECT_EQ(bars, (std::vector<std::string>{"Distance: 5\" | Copies: 3", "Distance: 10\" | Copies: 3",
                                              "Distance: 0\" | Copies: 3"}));

    // A bar of the plug-in's values only is the plug-in's to redraw.
    KT_ClearDataDisplayBar(cbp);
    KT_SetDataDisplayBarField(cbp, 1, 65, PS(P("Copies:")));
    host.User().drags.push_back(d);
    const size_t again = host.Transcript().seen.size();
    KT_Interactive2DDraw(cbp, 0, 0, nullptr, nullptr);
    EXPECT_EQ(host.Transcript().seen.size(), again);
}

// ---------------------------------------------------------------- alerts and confirmations

TEST_F(KtAlerts, TextsComeFromTheCallingPlugIn) {
    Resources res;
    res.strings[11001] = {"Nothing to trim.", "Select the cutting objects first."};
    PlugIn plugin(host, "Alerts", "", nullptr, nullptr, res);
    CallBackBlock* cbp = host.PlugIns().EnterCall(&plugin);
    KT_PostNoteAlert(cbp, 11001, 2);
    KT_PostStopAlert(cbp, 11001, 1);
    ASSERT_EQ(host.Transcript().seen.size(), 2u);
    EXPECT_EQ(host.Transcript().seen[0].kind, Seen::NoteAlert);
    EXPECT_EQ(host.Transcript().seen[0].list, 11001);
    EXPECT_EQ(host.Transcript().seen[0].index, 2);
    EXPECT_EQ(host.Transcript().seen[0].text, "Select the cutting objects first.");
    EXPECT_EQ(host.Transcript().seen[1].kind, Seen::StopAlert);
    EXPECT_EQ(host.Transcript().seen[1].text, "Nothing to trim.");
    EXPECT_EQ(host.Transcript().faults, 0u);

    // Each confirmation's entry keeps the answer the user gave.
    host.User().confirms = {true, false};
    EXPECT_TRUE(KT_Confirm(cbp, 11001, 1, 0));
    EXPECT_FALSE(KT_Confirm(cbp, 11001, 2, 0));
    const std::vector<Seen>& seen = host.Transcript().seen;
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].kind, Seen::Confirm);
    EXPECT_EQ(seen[2].answer, 1);
    EXPECT_EQ(seen[3].kind, Seen::Confirm);
    EXPECT_EQ(seen[3].text, "Select the cutting objects first.");
    EXPECT_EQ(seen[3].answer, 0);
    EXPECT_EQ(host.Transcript().faults, 0u);
    // Nobody scripted an answer: no, and the session's problem, not a fault.
    EXPECT_FALSE(KT_Confirm(cbp, 11001, 1, 0));
    EXPECT_EQ(host.Transcript().faults, 0u);
    EXPECT_EQ(host.Transcript().problems, 1u);
    EXPECT_EQ(seen[4].kind, Seen::Confirm);
    EXPECT_EQ(seen[4].answer, -1);
    EXPECT_EQ(seen[5].kind, Seen::SessionProblem);
    KT_PostNoteAlert(cbp, 11001, 3);  // no such string
    KT_PostNoteAlert(cbp, 12000, 1);
    ExpectFaults(2);
    ExpectProblems(1);
    host.PlugIns().LeaveCall();
}

// ---------------------------------------------------------------- keys, units, toolbox

TEST_F(KtUser, KeyMapAndModifiers) {
    host.User().keysDown = {kOptionKey, 0, 127};
    EXPECT_TRUE(IsKeyDown(kOptionKey));
    EXPECT_FALSE(IsKeyDown(kShiftKey));
    uint32_t words[4];
    GetKeys(words);
    uint8_t bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    // Key k is bit k & 7 of byte k >> 3: 58 is bit 2 of byte 7.
    uint8_t want[16] = {0x01, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(std::memcmp(bytes, want, sizeof want), 0);
    host.User().modifierFlags = 5;
    EXPECT_EQ(KT_GetModifierFlags(cbp), 5);
}

TEST_F(KtUser, UnitsAndHostInfo) {
    host.Doc().units.perInch = 10;
    host.Doc().units.scale = 25.4;
    host.Doc().units.mark = "mm";
    UnitsRecord u;
    std::memset(&u, 0xAB, sizeof u);
    KT_GetUnits(cbp, &u);
    EXPECT_EQ(u.fUnitsPerInch, 10);
    EXPECT_EQ(ExtendedToDouble(u.fScale), 25.4);
    EXPECT_EQ(FromPStr(u.fMark), "mm");
    EXPECT_DOUBLE_EQ(CoordsPerInch(u), 254.0);
    EXPECT_DOUBLE_EQ(KT_UnitsLengthToCoordLength(cbp, 2.0), 508.0);  // two inches
    Str255 s;
    KT_CoordToDimString(cbp, 254, s);
    EXPECT_EQ(FromPStr(s), "25.4mm");
    KT_CoordToDimString(cbp, -5, s);
    EXPECT_EQ(FromPStr(s), "-0.5mm");

    int16_t product = 999, major = 0, minor = -1;
    KT_GetHostInfo(cbp, &product, &major, &minor);
    EXPECT_EQ(product, 1);
    EXPECT_EQ(major, 7);
    uint8_t firstByte;
    std::memcpy(&firstByte, &major, 1);  // read as a byte, the version is still 7
    EXPECT_EQ(firstByte, 7);
}

TEST_F(KtUser, TicksBeepCursorsAndMemory) {
    host.User().ticks = 1234;
    EXPECT_EQ(TickCount(), 1234);
    EXPECT_EQ(KT_GetTickCount(cbp), 1234);
    SoundBeep(5);
    EXPECT_EQ(host.Transcript().seen.back().kind, Seen::Beep);
    EXPECT_EQ(host.Transcript().seen.back().index, 5);
    SetCursorId(17001);
    EXPECT_EQ(host.Transcript().seen.back().kind, Seen::Cursor);
    EXPECT_EQ(host.Transcript().seen.back().index, 17001);
    EXPECT_GT(FreeMem(), 0x20000);
    host.Memory().freeMemory = 1000;
    int32_t total = 0, contiguous = 0;
    MeasurePurgeableSpace(&total, &contiguous);
    EXPECT_EQ(FreeMem(), 1000);
    EXPECT_EQ(total, 1000);
    EXPECT_EQ(contiguous, 1000);
    KT_DoMenuName(cbp, PS(P("Layer Options")));
    EXPECT_EQ(host.Transcript().seen.back().kind, Seen::MenuCommand);
    EXPECT_EQ(host.Transcript().seen.back().text, "Layer Options");
}

TEST_F(KtUser, FeedbackDrawingAndRedrawSwitch) {
    CoordPt a(1, 2), b(3, 4);
    CoordRect r(0, 10, 10, 0);
    KT_DrawCoordLine(cbp, &a, &b);
    KT_DrawCoordRect(cbp, &r);
    KT_DrawCoordArc(cbp, &r, 45, -90);
    ASSERT_EQ(host.Transcript().drawn.size(), 3u);
    EXPECT_EQ(host.Transcript().drawn[0].kind, Drawn::Line);
    EXPECT_EQ(host.Transcript().drawn[0].a, a);
    EXPECT_EQ(host.Transcript().drawn[0].b, b);
    EXPECT_EQ(host.Transcript().drawn[1].kind, Drawn::Rect);
    EXPECT_EQ(Str(host.Transcript().drawn[1].r), Str(r));
    EXPECT_EQ(host.Transcript().drawn[2].kind, Drawn::Arc);
    EXPECT_EQ(host.Transcript().drawn[2].start, 45);
    EXPECT_EQ(host.Transcript().drawn[2].sweep, -90);
    // What was drawn is also what the user saw, in order.
    std::vector<std::string> shown;
    for (const Seen& e : host.Transcript().seen)
        if (e.kind == Seen::Feedback) shown.push_back(host.Transcript().Text(e));
    EXPECT_EQ(shown, (std::vector<std::string>{"line (1, 2) to (3, 4)", "rectangle (0, 0) to (10, 10)",
                                               "arc in (0, 0) to (10, 10) from 45 degrees, sweep -90"}));

    EXPECT_TRUE(KT_GetCallBackInval(cbp));
    KT_SetCallBackInval(cbp, 0);
    EXPECT_FALSE(KT_GetCallBackInval(cbp));
    KT_SetCallBackInval(cbp, 1);
    EXPECT_TRUE(KT_GetCallBackInval(cbp));
    EXPECT_EQ(host.Transcript().faults, 0u);
}
