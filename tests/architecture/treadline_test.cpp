// Treadline driven through its main in the stand-in host: the stairs it
// builds against their closed forms, its settings dialog, and what a failed
// group creation leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "architecture/treadline/StairParams.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/runner/DrawingIO.h"
#include "tests/support/tool_fixture.h"

using namespace standin;
using namespace treadline;

namespace {

enum {
    kTread = 3, kEndElev = 4, kRiserMin = 5, kRiser = 6, kRiserMax = 7, kWidth = 8, kStartElev = 9,
    kTreadThick = 10, kStringerThick = 11, kFitRise = 12, kDraw2D = 13, kRange = 17, kDraw3D = 18,
    kTwoFlights = 20, kBreakLine = 21, kHeadroom = 22, kUp = 25, kDown = 26, kDetailed = 27,
    kClearance = 30, kCeiling = 31,
};

struct Typed {
    int16_t item;
    std::string text;
};

struct Pt {
    int32_t x, y;
    bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};
std::ostream& operator<<(std::ostream& os, const Pt& p) { return os << '(' << p.x << ", " << p.y << ')'; }

class TreadlineTest : public kttest::ToolFixture {
protected:
    TreadlineTest() : ToolFixture("Treadline") {}

    TStairParams& Params() { return *static_cast<TStairTool*>(tool->UserData())->fParams; }

    // The first click: the dialog with these clicks and texts, confirmed.
    int32_t Setup(const std::vector<int16_t>& clicks, const std::vector<Typed>& typed = {}) {
        host.Dialogs().In(kStairDialog);
        for (int16_t c : clicks) host.Dialogs().Click(c);
        for (const Typed& t : typed) host.Dialogs().Type(t.item, t.text);
        host.Dialogs().Confirm();
        return tool->Click(CoordPt(0, 0));
    }
    void Drag(CoordPt from, std::vector<CoordPt> steps, std::vector<std::pair<size_t, ModeEvent>> modes = {}) {
        DragScript d;
        d.anchor = from;
        d.steps = std::move(steps);
        d.modeEvents = std::move(modes);
        host.User().drags.push_back(d);
    }
    // One click with one drag from `from` to `to`; the stair group made, or 0.
    ObjectHandle Stair(CoordPt from, CoordPt to) {
        size_t before = host.Doc().Members(host.Doc().CurrentLayer()).size();
        Drag(from, {to});
        EXPECT_EQ(tool->Click(from), 0);
        std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
        return top.size() > before ? top.back() : 0;
    }

    // A two-flight click from (0, 0): the first drag to `first`, the second
    // to `second`; the parts of the stair group made (none when none was).
    std::vector<ObjectHandle> TwoFlightStair(CoordPt first, CoordPt second) {
        size_t before = host.Doc().Members(host.Doc().CurrentLayer()).size();
        Drag(CoordPt(0, 0), {first});
        Drag(CoordPt(0, 0), {second});
        EXPECT_EQ(tool->Click(CoordPt(0, 0)), 0);
        std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
        if (top.size() != before + 1) return {};
        return host.Doc().Members(top.back());
    }

    // Every object of the type under h, depth first.
    std::vector<const Object*> All(ObjectHandle h, int16_t type) {
        std::vector<const Object*> out;
        std::function<void(ObjectHandle)> walk = [&](ObjectHandle g) {
            const Object* o = host.Doc().Obj(g);
            if (o->type == type) out.push_back(o);
            for (ObjectHandle m : host.Doc().Members(g)) walk(m);
        };
        walk(h);
        return out;
    }
    static std::vector<Pt> Points(const Object* o) {
        std::vector<Pt> out;
        for (const Vertex& v : o->verts) out.push_back(Pt{v.p.x, v.p.y});
        return out;
    }
    std::string LastDataBar() const {
        for (auto it = host.Transcript().seen.rbegin(); it != host.Transcript().seen.rend(); ++it)
            if (it->kind == Seen::DataBar) return it->text;
        return "";
    }
    std::vector<int16_t> StopAlerts() const {
        std::vector<int16_t> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::StopAlert) {
                EXPECT_EQ(s.list, kStairAlertList);
                out.push_back(s.index);
            }
        return out;
    }

};

// ------------------------------------------------------------ one flight

TEST_F(TreadlineTest, FirstClickOnlyRunsTheDialogThenADragBuildsTheStair) {
    EXPECT_EQ(Setup({}), 1);
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    ASSERT_NE(host.Dialogs().Last(kStairDialog), nullptr);
    EXPECT_EQ(host.Dialogs().Last(kStairDialog)->outcome, DialogSnapshot::Confirmed);

    ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(100, 0));
    ASSERT_NE(stair, 0u);
    EXPECT_EQ(host.Doc().Obj(stair)->type, kObjGroup);
    std::vector<const Object*> outlines = All(stair, kObjPolygon), lines = All(stair, kObjLine);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_TRUE(outlines[0]->closed);
    EXPECT_EQ(Points(outlines[0]), (std::vector<Pt>{{0, 0}, {99, 0}, {99, -48}, {0, -48}}));
    ASSERT_EQ(lines.size(), 8u);
    for (size_t i = 0; i < lines.size(); ++i) {
        int32_t x = 11 * static_cast<int32_t>(i + 1);
        EXPECT_EQ(Points(lines[i]), (std::vector<Pt>{{x, 0}, {x, -48}})) << i;
    }
    const UndoAction& undo = host.UndoHistory().back();
    EXPECT_EQ(undo.method, kUndoStair);
    ASSERT_EQ(undo.entries.size(), 1u);
    EXPECT_EQ(undo.entries[0].kind, UndoEntry::After);
    EXPECT_EQ(undo.entries[0].handle, stair);
    EXPECT_NE(LastDataBar().find("Treads 9"), std::string::npos) << LastDataBar();
    EXPECT_NE(LastDataBar().find("Total rise 70\""), std::string::npos) << LastDataBar();
    EXPECT_TRUE(host.Undo());
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
}

TEST_F(TreadlineTest, AlignmentPutsTheDraggedLineOnASideOrTheCentre) {
    Setup({});
    const int32_t raise[] = {0, 24, 48};
    for (int16_t align = 1; align <= 3; ++align) {
        tool->ModeEvent(1, align);
        ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(100, 0));
        std::vector<const Object*> outlines = All(stair, kObjPolygon);
        ASSERT_EQ(outlines.size(), 1u);
        int32_t up = raise[align - 1];
        EXPECT_EQ(Points(outlines[0]), (std::vector<Pt>{{0, up}, {99, up}, {99, up - 48}, {0, up - 48}})) << align;
    }
}

// ------------------------------------------------------------ mode bar and help

TEST_F(TreadlineTest, ModeBarAndHelpLineFollowTheModes) {
    const std::vector<ModeGroup>& bar = host.ToolBar().modeBar;
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[0].icons, (std::vector<int16_t>{11001, 11002, 11003}));
    EXPECT_EQ(bar[1].icons, (std::vector<int16_t>{11004, 11005}));
    EXPECT_FALSE(bar[2].radio);
    EXPECT_FALSE(bar[1].enabled);  // the landing waits for two flights

    // The two-flights box enables the landing group at once, even when cancelled.
    host.Dialogs().In(kStairDialog).Click(kTwoFlights).Cancel();
    EXPECT_EQ(tool->Click(CoordPt(0, 0)), 1);
    EXPECT_TRUE(bar[1].enabled);

    Setup({kTwoFlights});
    auto help = [&](int16_t a, int16_t b) {
        std::string text = tool->Res().String(kStairHelpList, a) + tool->Res().String(kStairHelpList, b);
        return text.substr(0, 63);
    };
    struct Case {
        int32_t group, value;
        int16_t first, second;
    } cases[] = {{1, 1, 1, 5}, {1, 3, 2, 5}, {1, 2, 3, 5}, {2, 2, 3, 6}};
    for (const Case& c : cases) {
        tool->ModeEvent(c.group, c.value);
        EXPECT_EQ(host.ToolBar().helpLine, help(c.first, c.second)) << c.group << "=" << c.value;
        EXPECT_LE(host.ToolBar().helpLine.size(), 63u);
    }
}

// ------------------------------------------------------------ the tread range

TEST_F(TreadlineTest, TreadRangeFollowsTheElevationsAndRiserLimits) {
    struct Case {
        const char *start, *end;
        bool up;
        const char *lo, *hi;
        const char* shown;  // item 17 after the label
        int16_t alert;      // 0: accepted
    } cases[] = {
        {"0", "107", true, "6.75", "7.5", "14", 0},
        {"107", "0", true, "6.75", "7.5", "0", 19},
        {"0", "107", false, "6.75", "7.5", "0", 20},
        {"0", "107", true, "7.2", "7.3", "0", 6},
        {"0", "0.002", true, "0.001", "7.5", "0\xE2\x80\xA6" "1", 6},
        {"0", "107", true, "0.001", "7.5", "14\xE2\x80\xA6" "32767", 0},
    };
    host.Doc().units.perInch = 1000;  // thousandths of an inch can be typed
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end + " " + c.lo + " " + c.hi);
        std::string shown;
        host.Dialogs().In(kStairDialog).Click(kFitRise);
        if (!c.up) host.Dialogs().Click(kDown);
        host.Dialogs()
            .Type(kStartElev, c.start)
            .Type(kEndElev, c.end)
            .Type(kRiserMin, c.lo)
            .Type(kRiserMax, c.hi)
            .Check([&](const DialogSnapshot& s) { shown = s.Shown(kRange); })
            .Confirm();
        size_t alertsBefore = StopAlerts().size();
        if (c.alert) host.Dialogs().Cancel();  // the refused OK leaves it open
        tool->CallTool(kToolDoDoubleClick);
        EXPECT_EQ(shown, "Treads: " + std::string(c.shown));
        std::vector<int16_t> alerts = StopAlerts();
        if (c.alert) {
            ASSERT_EQ(alerts.size(), alertsBefore + 1);
            EXPECT_EQ(alerts.back(), c.alert);
        } else {
            EXPECT_EQ(alerts.size(), alertsBefore);
            // The next case starts from the defaults' fit-to-rise off.
            Params() = TStairParams();
        }
    }
}

TEST_F(TreadlineTest, StringersMayTakeHalfTheWidthOnlyWithDetailed3D) {
    struct Case {
        const char* stringer;
        bool detailed;  // left on after typing
        bool accepted;
    } cases[] = {
        {"24", true, true},
        {"25", true, false},
        {"25", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stringer) + (c.detailed ? " detailed" : ""));
        Params() = TStairParams();
        host.Dialogs().In(kStairDialog).Click(kDraw3D).Click(kDetailed).Type(kStringerThick, c.stringer);
        if (!c.detailed) host.Dialogs().Click(kDetailed);
        host.Dialogs().Confirm();
        if (!c.accepted) host.Dialogs().Cancel();  // the refused OK leaves it open
        size_t before = StopAlerts().size();
        tool->CallTool(kToolDoDoubleClick);
        std::vector<int16_t> alerts = StopAlerts();
        EXPECT_EQ(alerts.size(), before + (c.accepted ? 0 : 1));
        if (!c.accepted && !alerts.empty()) {
            EXPECT_EQ(alerts.back(), 18);
        }
    }
}

// Up or down only changes the rise's sign: the range follows at once.
TEST_F(TreadlineTest, DirectionRefreshesTheTreadRange) {
    std::string before, after;
    host.Dialogs()
        .In(kStairDialog)
        .Click(kFitRise)
        .Check([&](const DialogSnapshot& s) { before = s.Shown(kRange); })
        .Click(kDown)
        .Check([&](const DialogSnapshot& s) { after = s.Shown(kRange); })
        .Cancel();
    tool->CallTool(kToolDoDoubleClick);
    EXPECT_EQ(before, "Treads: 14");
    EXPECT_EQ(after, "Treads: 0");
}

// ------------------------------------------------------------ fit to rise

TEST_F(TreadlineTest, FitToRiseKeepsRisersWithinTheLimits) {
    Setup({kFitRise}, {{kStartElev, "20"}, {kEndElev, "107"}, {kRiserMin, "6"}, {kRiserMax, "8"}});
    const TStairParams& p = Params();
    ASSERT_GE(p.fMaxTreads, p.fMinTreads);
    ASSERT_GE(p.fMinTreads, 1);
    uint32_t seed = 12345;
    for (int k = 0; k < 40; ++k) {
        seed = seed * 1103515245u + 12345u;
        int32_t x = static_cast<int32_t>(seed >> 16) % 400 - 200;
        seed = seed * 1103515245u + 12345u;
        int32_t y = static_cast<int32_t>(seed >> 16) % 400 - 200;
        if (x == 0 && y == 0) continue;
        ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(x, y));
        ASSERT_NE(stair, 0u);
        int n = static_cast<int>(All(stair, kObjLine).size()) + 1;
        EXPECT_GE(n, p.fMinTreads);
        EXPECT_LE(n, p.fMaxTreads);
        double riser = (107.0 - 20.0) / (n + 1);
        EXPECT_GE(riser, 6.0);
        EXPECT_LE(riser, 8.0);
        char want[32];
        std::snprintf(want, sizeof want, "Riser %d\"", static_cast<int>(riser));
        EXPECT_NE(LastDataBar().find(want), std::string::npos) << LastDataBar();
    }
}

// ------------------------------------------------------------ two flights

TEST_F(TreadlineTest, TwoFlightsTurnFromASquareLanding) {
    Setup({kTwoFlights});
    tool->ModeEvent(1, 2);
    std::vector<ObjectHandle> parts = TwoFlightStair(CoordPt(147, 0), CoordPt(123, -200));
    ASSERT_EQ(parts.size(), 3u);
    std::vector<const Object*> o1 = All(parts[0], kObjPolygon), oL = All(parts[1], kObjPolygon),
                               o2 = All(parts[2], kObjPolygon);
    ASSERT_EQ(o1.size(), 1u);
    ASSERT_EQ(oL.size(), 1u);
    ASSERT_EQ(o2.size(), 1u);
    EXPECT_EQ(Points(o1[0]), (std::vector<Pt>{{0, 24}, {99, 24}, {99, -24}, {0, -24}}));
    EXPECT_EQ(All(parts[0], kObjLine).size(), 8u);
    EXPECT_EQ(Points(oL[0]), (std::vector<Pt>{{99, 24}, {147, 24}, {147, -24}, {99, -24}}));
    // A right turn: 16 treads from the landing's right edge down.
    std::vector<Pt> f2 = Points(o2[0]);
    EXPECT_EQ(f2, (std::vector<Pt>{{147, -24}, {147, -200}, {99, -200}, {99, -24}}));
    EXPECT_EQ(All(parts[2], kObjLine).size(), 15u);
    EXPECT_NE(LastDataBar().find("Treads 26"), std::string::npos) << LastDataBar();
}

TEST_F(TreadlineTest, SecondDragDirection) {
    Setup({kTwoFlights});
    tool->ModeEvent(1, 2);
    // The landing's centre is (123, 0); the second flight leaves it along x
    // (straight), -y (right) or +y (left).
    struct Case {
        CoordPt to;
        Pt firstCorner;  // the second flight's fLeft
    } cases[] = {
        {CoordPt(223, -100), {147, 24}},   // exactly diagonal: straight on
        {CoordPt(100, -100), {147, -24}},  // behind the landing, right of it: right
        {CoordPt(100, 100), {99, 24}},     // behind, left of it: left
    };
    for (const Case& c : cases) {
        std::vector<ObjectHandle> parts = TwoFlightStair(CoordPt(147, 0), c.to);
        ASSERT_EQ(parts.size(), 3u);
        std::vector<const Object*> o2 = All(parts[2], kObjPolygon);
        ASSERT_EQ(o2.size(), 1u);
        EXPECT_EQ(Points(o2[0]).front(), c.firstCorner) << c.to.x << ", " << c.to.y;
    }
}

// With fit-to-rise and every tread used by the first flight, there is no
// second drag.
TEST_F(TreadlineTest, NoSecondDragWhenFitLeavesNoTreads) {
    Setup({kTwoFlights, kFitRise});
    tool->ModeEvent(1, 2);
    Drag(CoordPt(0, 0), {CoordPt(400, 0)});
    Drag(CoordPt(0, 0), {CoordPt(400, -400)});
    tool->Click(CoordPt(0, 0));
    EXPECT_EQ(host.User().drags.size(), 1u);
    host.User().drags.clear();
    std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(host.Doc().Members(top[0]).size(), 2u);  // flight 1 and the landing
}

// ------------------------------------------------------------ break line

TEST_F(TreadlineTest, BreakLineCutsTheFlight) {
    Setup({kBreakLine});
    ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(100, 0));
    std::vector<const Object*> outlines = All(stair, kObjPolygon), lines = All(stair, kObjLine);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(Points(outlines[0]), (std::vector<Pt>{{0, 0}, {55, 0}, {31, -48}, {0, -48}}));
    std::vector<std::vector<Pt>> want = {
        {{11, 0}, {11, -48}}, {{22, 0}, {22, -48}}, {{33, 0}, {33, -44}}, {{44, 0}, {44, -22}}};
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(Points(lines[i]), want[i]) << i;
    // Every drawn line ends on the start's side of the break line, or on it.
    for (const Object* l : lines)
        for (const Pt& p : Points(l)) EXPECT_GE((p.x - 55) * (-48) - (p.y - 0) * (31 - 55), 0);
}

// ------------------------------------------------------------ headroom

TEST_F(TreadlineTest, HeadroomMarksTheTreadsThatLackIt) {
    Setup({kHeadroom}, {{kCeiling, "107"}, {kClearance, "88"}});
    ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(100, 0));
    std::vector<const Object*> polys = All(stair, kObjPolygon);
    ASSERT_EQ(polys.size(), 2u);
    const Object* mark = polys[1]->fillPat == 15 ? polys[1] : polys[0];
    EXPECT_EQ(mark->fillPat, 15);
    EXPECT_EQ(mark->color.fillFore, 217);
    // Tread 3 at z 21 has 86 of headroom: the mark runs from tread line 2 to the top.
    EXPECT_EQ(Points(mark), (std::vector<Pt>{{22, 0}, {99, 0}, {99, -48}, {22, -48}}));

    // Going down, the last tread lacking headroom sets the mark: from the start.
    Params().fGoingUp = false;
    Params().fStartElev = 70;
    Params().fCeilingElev = 140;
    stair = Stair(CoordPt(0, 0), CoordPt(100, 0));
    polys = All(stair, kObjPolygon);
    ASSERT_EQ(polys.size(), 2u);
    mark = polys[1]->fillPat == 15 ? polys[1] : polys[0];
    // Tread j at 70 - 7j lacks room while 140 - 70 + 7j <= 88: j <= 2.
    EXPECT_EQ(Points(mark), (std::vector<Pt>{{0, 0}, {22, 0}, {22, -48}, {0, -48}}));
}

TEST_F(TreadlineTest, HeadroomWith2DAnd3DMakesTwoMarkGroups) {
    Setup({kHeadroom, kDraw3D}, {{kCeiling, "107"}});
    ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(100, 0));
    std::vector<ObjectHandle> parts = host.Doc().Members(stair);
    ASSERT_EQ(parts.size(), 3u);  // the flight, the 2D marks, the 3D marks
    EXPECT_EQ(All(parts[1], kObjPolygon).size(), 1u);
    std::vector<const Object*> marks3 = All(parts[2], kObjPoly3D);
    ASSERT_EQ(marks3.size(), 1u);
    for (const CoordPt3& q : marks3[0]->pts3) EXPECT_EQ(q.z, 107);
}

// ------------------------------------------------------------ 3D

struct Box {
    int32_t l, b, r, t;
};

Box PlanBox(const std::vector<const Object*>& polys) {
    Box box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const Object* o : polys)
        for (const Vertex& v : o->verts) {
            box.l = std::min(box.l, v.p.x);
            box.r = std::max(box.r, v.p.x);
            box.b = std::min(box.b, v.p.y);
            box.t = std::max(box.t, v.p.y);
        }
    return box;
}

// Every 3D polygon closed and inside the plan outline; z within lo..hi.
void ExpectInside(const std::vector<const Object*>& polys3, Box plan, int32_t lo, int32_t hi) {
    for (const Object* o : polys3) {
        EXPECT_TRUE(o->closed);
        EXPECT_GE(o->pts3.size(), 3u);
        for (const CoordPt3& q : o->pts3) {
            EXPECT_GE(q.x, plan.l);
            EXPECT_LE(q.x, plan.r);
            EXPECT_GE(q.y, plan.b);
            EXPECT_LE(q.y, plan.t);
            EXPECT_GE(q.z, lo);
            EXPECT_LE(q.z, hi);
        }
    }
}

TEST_F(TreadlineTest, SolidFlightRisesRiserByRiser) {
    Setup({kDraw3D});
    ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(100, 0));
    std::vector<const Object*> polys3 = All(stair, kObjPoly3D);
    ExpectInside(polys3, PlanBox(All(stair, kObjPolygon)), 0, 63);
    // Risers: upright in x; treads: flat at 7i.
    int risers = 0, treads = 0;
    for (const Object* o : polys3) {
        bool flatX = std::all_of(o->pts3.begin(), o->pts3.end(), [&](const CoordPt3& q) { return q.x == o->pts3[0].x; });
        bool flatZ = std::all_of(o->pts3.begin(), o->pts3.end(), [&](const CoordPt3& q) { return q.z == o->pts3[0].z; });
        bool full = std::any_of(o->pts3.begin(), o->pts3.end(), [](const CoordPt3& q) { return q.y == -48; });
        if (flatX && full && o->pts3[0].x % 11 == 0 && o->pts3[0].x < 99) ++risers;
        if (flatZ && o->pts3[0].z > 0 && o->pts3.size() == 4) ++treads;
    }
    EXPECT_EQ(risers, 9);
    EXPECT_EQ(treads, 9);
    // The back face, at the top of the flight, spans 56 to 63.
    bool back = std::any_of(polys3.begin(), polys3.end(), [](const Object* o) {
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (const CoordPt3& q : o->pts3) {
            if (q.x != 99) return false;
            lo = std::min(lo, q.z);
            hi = std::max(hi, q.z);
        }
        return lo == 56 && hi == 63;
    });
    EXPECT_TRUE(back);
}

TEST_F(TreadlineTest, GoingDownPutsTheLowestTreadAtTheFarEnd) {
    Setup({kDraw3D, kDown}, {{kStartElev, "70"}});
    ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(100, 0));
    std::vector<const Object*> polys3 = All(stair, kObjPoly3D);
    ExpectInside(polys3, PlanBox(All(stair, kObjPolygon)), 0, 63);
    for (const Object* o : polys3)
        for (const CoordPt3& q : o->pts3) {
            if (q.z == 0) {
                EXPECT_GE(q.x, 11) << "the floor is reached at the far end";
            }
            if (q.z == 63) {
                EXPECT_LE(q.x, 11) << "the top tread is next to the start";
            }
        }
}

TEST_F(TreadlineTest, TwoFlightLandingBoxLiesBetweenItsRisers) {
    Setup({kDraw3D, kTwoFlights});
    tool->ModeEvent(1, 2);
    std::vector<ObjectHandle> parts = TwoFlightStair(CoordPt(147, 0), CoordPt(123, -200));
    ASSERT_EQ(parts.size(), 3u);
    std::vector<const Object*> landing = All(parts[1], kObjPoly3D);
    EXPECT_EQ(landing.size(), 6u);
    ExpectInside(landing, Box{99, -24, 147, 24}, 63, 70);
    ObjectHandle stair = host.Doc().Members(host.Doc().CurrentLayer()).back();
    ExpectInside(All(stair, kObjPoly3D), PlanBox(All(stair, kObjPolygon)), 0, 70 + 16 * 7);
}

TEST_F(TreadlineTest, DetailedStringersLieOneThicknessInsideEachSide) {
    Setup({kDraw3D, kDetailed});
    ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(100, 0));
    std::vector<ObjectHandle> flight = host.Doc().Members(stair);
    ASSERT_EQ(flight.size(), 2u);  // the model, the plan
    std::vector<ObjectHandle> model = host.Doc().Members(flight[0]);
    ASSERT_EQ(model.size(), 3u);  // left stringer, right stringer, treads
    ExpectInside(All(model[0], kObjPoly3D), Box{0, -1, 99, 0}, 0, 63);
    ExpectInside(All(model[1], kObjPoly3D), Box{0, -48, 99, -47}, 0, 63);
    std::vector<const Object*> slabs = All(model[2], kObjPoly3D);
    EXPECT_EQ(slabs.size(), 9u * 6u);
    EXPECT_EQ(PlanBox(All(flight[1], kObjPolygon)).b, -48);
}

// ------------------------------------------------------------ units

TEST_F(TreadlineTest, UnchangedOKsKeepEverySetting) {
    struct Units {
        int32_t perInch;
        double scale;
    } units[] = {{1, 25.4}, {1000, 1 / 25.4}, {1, 3.2808}, {72, 1}};
    for (const Units& u : units) {
        SCOPED_TRACE(u.perInch * u.scale);
        host.Doc().units.perInch = u.perInch;
        host.Doc().units.scale = u.scale;
        Params() = TStairParams();
        Params().fHeadroom = Params().fFitRise = Params().fDraw3D = Params().fDetailed3D = true;
        Params().fCeilingElev = 107.3;
        Params().fStartElev = 1.1;
        Params().fEndElev = 108.3;
        Params().fRiser = 6.9;
        TStairParams before = Params();
        for (int i = 0; i < 3; ++i) {
            host.Dialogs().In(kStairDialog).Confirm();
            tool->CallTool(kToolDoDoubleClick);
        }
        const TStairParams& after = Params();
        EXPECT_EQ(after.fTread, before.fTread);
        EXPECT_EQ(after.fEndElev, before.fEndElev);
        EXPECT_EQ(after.fRiserMin, before.fRiserMin);
        EXPECT_EQ(after.fRiser, before.fRiser);
        EXPECT_EQ(after.fRiserMax, before.fRiserMax);
        EXPECT_EQ(after.fWidth, before.fWidth);
        EXPECT_EQ(after.fStartElev, before.fStartElev);
        EXPECT_EQ(after.fTreadThick, before.fTreadThick);
        EXPECT_EQ(after.fStringerThick, before.fStringerThick);
        EXPECT_EQ(after.fClearance, before.fClearance);
        EXPECT_EQ(after.fCeilingElev, before.fCeilingElev);

        // A typed value reads back as typed: a value each item takes,
        // given as the whole coordinates an item holds.
        struct Typing {
            int16_t item;
            double inches;
            bool fit;  // the riser is shown only without fit-to-rise
        } typings[] = {
            {kTread, 10, true},       {kEndElev, 110, true},        {kRiserMin, 6.5, true},
            {kRiser, 7.25, false},    {kRiserMax, 7.75, true},      {kWidth, 40, true},
            {kStartElev, 2, true},    {kTreadThick, 1.25, true},    {kStringerThick, 1.75, true},
            {kClearance, 80, true},   {kCeiling, 120, true},
        };
        for (const Typing& t : typings) {
            Params() = before;
            Params().fFitRise = t.fit;
            double cpi = u.perInch * u.scale;
            long long coords = std::llround(t.inches * cpi);
            char text[64];
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(coords) / u.perInch);
            host.Dialogs().In(kStairDialog).Type(t.item, text).Confirm();
            tool->CallTool(kToolDoDoubleClick);
            std::string shown;
            host.Dialogs().In(kStairDialog).Check([&](const DialogSnapshot& s) { shown = s.Text(t.item); }).Cancel();
            tool->CallTool(kToolDoDoubleClick);
            ASSERT_FALSE(shown.empty()) << t.item;
            EXPECT_EQ(std::llround(std::stod(shown) * u.perInch), coords) << t.item << " typed " << text;
        }
        Params() = before;
    }
    host.Transcript().seen.clear();
}

// In a drawing of one coordinate a millimetre, typed whole millimetres come
// out whole in the drawing: tread lines every `tread`, the run `n` treads
// long and the top tread `n` risers up, n the whole treads in the drag.
TEST_F(TreadlineTest, TypedMillimetresComeOutExact) {
    host.Doc().units.perInch = 1;
    host.Doc().units.scale = 25.4;
    struct Case {
        int32_t tread, riser;
    } cases[] = {{290, 170}, {240, 185}, {280, 175}, {250, 165}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tread) + " / " + std::to_string(c.riser));
        host.Dialogs().In(kStairDialog);
        if (first) host.Dialogs().Click(kDraw3D);
        host.Dialogs().Type(kTread, std::to_string(c.tread)).Type(kRiser, std::to_string(c.riser)).Confirm();
        if (first) EXPECT_EQ(tool->Click(CoordPt(0, 0)), 1);
        else tool->CallTool(kToolDoDoubleClick);
        first = false;
        const int32_t n = 10;
        ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(n * c.tread + c.tread / 2, 0));
        ASSERT_NE(stair, 0u);
        std::vector<const Object*> lines = All(stair, kObjLine);
        ASSERT_EQ(lines.size(), static_cast<size_t>(n - 1));
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]->verts[0].p.x, c.tread * static_cast<int32_t>(i + 1));
        EXPECT_EQ(PlanBox(All(stair, kObjPolygon)).r, n * c.tread);
        int32_t top = INT32_MIN;
        for (const Object* o : All(stair, kObjPoly3D))
            for (const CoordPt3& q : o->pts3) top = std::max(top, q.z);
        EXPECT_EQ(top, n * c.riser);
    }
}

// In a drawing of one coordinate a millimetre, a rise that is a whole number
// of risers of a typed limit allows exactly that many: the range the dialog
// shows against whole-number division, ceil(rise / most) - 1 to
// floor(rise / least) - 1, for every rise from 600 to 4500 mm in steps of
// 15 with limits that divide it and ones that do not.
TEST_F(TreadlineTest, TreadRangeOfTypedMillimetresIsExact) {
    host.Doc().units.perInch = 1;
    host.Doc().units.scale = 25.4;
    struct Limits {
        int lo, hi;
    };
    // Away from every value typed below: a typed value the same as the one
    // shown keeps the setting's own, which need not be whole millimetres.
    Params().fEndElev = Params().fRiserMin = Params().fRiserMax = 1;
    std::vector<std::pair<int, Limits>> cases = {{3300, {150, 165}}, {1080, {150, 180}}};
    for (int rise = 600; rise <= 4500; rise += 15)
        for (int lo = 140; lo <= 190; ++lo)
            for (int hi = lo + 1; hi <= 200; ++hi)
                if (rise % lo == 0 && (rise % hi == 0 || hi == lo + 7)) cases.push_back({rise, {lo, hi}});
    ASSERT_GT(cases.size(), 300u);
    for (const auto& [rise, limits] : cases) {
        SCOPED_TRACE(std::to_string(rise) + " over " + std::to_string(limits.lo) + ".." + std::to_string(limits.hi));
        const int fewest = (rise + limits.hi - 1) / limits.hi - 1, most = rise / limits.lo - 1;
        std::string want = "Treads: " + std::to_string(fewest);
        if (most != fewest) want += "\xE2\x80\xA6" + std::to_string(most);
        std::string shown;
        host.Dialogs()
            .In(kStairDialog)
            .Click(kFitRise)
            .Type(kEndElev, std::to_string(rise))
            .Type(kRiserMin, std::to_string(limits.lo))
            .Type(kRiserMax, std::to_string(limits.hi))
            .Check([&](const DialogSnapshot& d) { shown = d.Shown(kRange); })
            .Cancel();
        tool->CallTool(kToolDoDoubleClick);
        EXPECT_EQ(shown, want);
    }
}

// What a drag draws with those settings: a long fitted drag gets the most
// treads the limits allow, each riser the rise shared out exactly; a drag a
// whole number of treads long gets every one of them.
TEST_F(TreadlineTest, DraggedTreadsOfTypedMillimetresAreExact) {
    host.Doc().units.perInch = 1;
    host.Doc().units.scale = 25.4;
    struct Fitted {
        int rise, lo, hi;
    } fitted[] = {{3300, 150, 165}, {1080, 150, 180}, {2400, 160, 200}, {2730, 182, 210}};
    Params().fTread = Params().fEndElev = Params().fRiserMin = Params().fRiserMax = 1;  // none of them typed below
    bool first = true;
    for (const Fitted& f : fitted) {
        SCOPED_TRACE(std::to_string(f.rise) + " over " + std::to_string(f.lo) + ".." + std::to_string(f.hi));
        host.Dialogs().In(kStairDialog);
        if (first) host.Dialogs().Click(kFitRise);
        host.Dialogs()
            .Type(kTread, "250")
            .Type(kEndElev, std::to_string(f.rise))
            .Type(kRiserMin, std::to_string(f.lo))
            .Type(kRiserMax, std::to_string(f.hi))
            .Confirm();
        if (first) EXPECT_EQ(tool->Click(CoordPt(0, 0)), 1);
        else tool->CallTool(kToolDoDoubleClick);
        first = false;
        // A drag of one tread gets the fewest, a long one the most.
        const int fewest = (f.rise + f.hi - 1) / f.hi - 1, most = f.rise / f.lo - 1;
        for (int treads : {fewest, most}) {
            const int32_t run = 250 * (treads == fewest ? 1 : most + 5);
            ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(run, 0));
            ASSERT_NE(stair, 0u);
            EXPECT_EQ(All(stair, kObjLine).size(), static_cast<size_t>(treads - 1));
            EXPECT_EQ(PlanBox(All(stair, kObjPolygon)).r, 250 * treads);
            EXPECT_NE(LastDataBar().find("Treads " + std::to_string(treads)), std::string::npos) << LastDataBar();
            const std::string riser = "Riser " + std::to_string(f.rise / (treads + 1));
            EXPECT_NE(LastDataBar().find(riser), std::string::npos) << LastDataBar();
        }
    }

    Params().fFitRise = false;
    int failures = 0;
    for (int tread = 150; tread <= 330; tread += 3) {
        host.Dialogs().In(kStairDialog).Type(kTread, std::to_string(tread)).Confirm();
        tool->CallTool(kToolDoDoubleClick);
        for (int n = 2; n <= 9; ++n) {
            SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(tread));
            ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(n * tread, 0));
            ASSERT_NE(stair, 0u);
            const size_t lines = All(stair, kObjLine).size();
            EXPECT_EQ(lines, static_cast<size_t>(n - 1));
            EXPECT_EQ(PlanBox(All(stair, kObjPolygon)).r, n * tread);
            failures += lines != static_cast<size_t>(n - 1);
            if (failures > 5) return;
        }
    }
}

// A run of more treads than a flight can count (32,767) is not cut short in
// silence: nothing is drawn and the user is told.
TEST_F(TreadlineTest, ARunOfMoreTreadsThanACountHoldsSaysSo) {
    host.Doc().units.perInch = 1;
    host.Doc().units.scale = 25.4;
    Setup({}, {{kTread, "1"}});
    for (int32_t run : {40000, 32768}) {
        SCOPED_TRACE(run);
        host.Transcript().seen.clear();
        EXPECT_EQ(Stair(CoordPt(0, 0), CoordPt(run, 0)), 0u);
        EXPECT_EQ(NoteAlerts(kStairAlertList), std::vector<int16_t>{kStairAlertTooManyTreads});
        EXPECT_TRUE(StopAlerts().empty());
    }
    EXPECT_FALSE(tool->Res().String(kStairAlertList, kStairAlertTooManyTreads).empty());
    host.Transcript().seen.clear();
    ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(0, 300));
    ASSERT_NE(stair, 0u);
    EXPECT_EQ(All(stair, kObjLine).size(), 299u);
    EXPECT_TRUE(NoteAlerts(kStairAlertList).empty());
}

// A drag shorter than one tread lays out no flight: the user is told.
TEST_F(TreadlineTest, ADragWithoutATreadSaysSo) {
    Setup({});
    ObjectHandle stair = Stair(CoordPt(0, 0), CoordPt(10, 0));  // treads are 11 deep
    EXPECT_EQ(stair, 0u);
    std::vector<int16_t> notes;
    for (const Seen& s : host.Transcript().seen)
        if (s.kind == Seen::NoteAlert) {
            EXPECT_EQ(s.list, kStairAlertList);
            notes.push_back(s.index);
        }
    EXPECT_EQ(notes, std::vector<int16_t>{kStairAlertNoTreads});
    EXPECT_FALSE(tool->Res().String(kStairAlertList, kStairAlertNoTreads).empty());
}

// A stair is the same stair wherever it stands: moved up until its top side
// lies on the highest coordinate it is that stair moved; one unit further a
// side would be held to the edge, so the stair is refused and the drawing
// stays as it was.
TEST_F(TreadlineTest, AStairPastTheRangeIsRefused) {
    Setup({});
    ObjectHandle atOrigin = Stair(CoordPt(0, 0), CoordPt(300, 0));
    ASSERT_NE(atOrigin, 0u);
    const CoordRect home = host.Doc().Bounds(atOrigin);
    const size_t parts = All(atOrigin, kObjLine).size() + All(atOrigin, kObjPolygon).size();
    const int64_t highest = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        int64_t dy;
        bool built;
    } cases[] = {
        {"its top on the highest coordinate", highest - home.top, true},
        {"one unit higher", highest - home.top + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t y = static_cast<int32_t>(c.dy);
        const std::string before = SaveDrawingToString(host);
        const size_t alerts = StopAlerts().size();
        ObjectHandle moved = Stair(CoordPt(0, y), CoordPt(300, y));
        if (!c.built) {
            EXPECT_EQ(moved, 0u);
            EXPECT_EQ(SaveDrawingToString(host), before);
            ASSERT_EQ(StopAlerts().size(), alerts + 1);
            EXPECT_EQ(StopAlerts().back(), kStairAlertOutside);
            EXPECT_FALSE(tool->Res().String(kStairAlertList, kStairAlertOutside).empty());
            continue;
        }
        ASSERT_NE(moved, 0u);
        EXPECT_EQ(StopAlerts().size(), alerts);
        const CoordRect b = host.Doc().Bounds(moved);
        EXPECT_EQ(b.top, highest);
        EXPECT_EQ(int64_t{b.bottom}, home.bottom + c.dy);
        EXPECT_EQ(b.left, home.left);
        EXPECT_EQ(b.right, home.right);
        EXPECT_EQ(All(moved, kObjLine).size() + All(moved, kObjPolygon).size(), parts);
    }
}

// ------------------------------------------------------------ the drag

TEST_F(TreadlineTest, ModeEventRedrawsThePreviousPreviewOnce) {
    host.Transcript().keepEveryStep = true;  // every step's feedback is looked at
    Setup({});
    Drag(CoordPt(0, 0), {CoordPt(50, 0), CoordPt(100, 0), CoordPt(100, 0)}, {{2, ModeEvent{1, 2}}});
    size_t firstStep = host.Transcript().dragFeedback.size() + 1;
    tool->Click(CoordPt(0, 0));
    auto linesOf = [&](size_t step) {
        std::vector<std::pair<Pt, Pt>> out;
        for (const Drawn& d : host.Transcript().drawn)
            if (d.dragStep == step && d.kind == Drawn::Line) out.push_back({{d.a.x, d.a.y}, {d.b.x, d.b.y}});
        return out;
    };
    auto step2 = linesOf(firstStep + 1), step3 = linesOf(firstStep + 2);
    EXPECT_FALSE(step2.empty());
    EXPECT_EQ(step3.size(), step2.size());
    for (size_t i = 0; i < std::min(step2.size(), step3.size()); ++i) {
        EXPECT_EQ(step3[i].first, step2[i].first);
        EXPECT_EQ(step3[i].second, step2[i].second);
    }
}

// ------------------------------------------------------------ failures

// Each object of the stair failing in turn, groups and faces alike: the
// whole stair goes, the drawing is as before and the user is told once.
struct FailCase {
    const char* name;
    std::vector<int16_t> clicks;
    std::vector<Typed> typed;
    bool twoDrags;
};

class TreadlineFailTest : public TreadlineTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(TreadlineFailTest, EachCreationFailingTakesBackTheWholeStairAndSaysSo) {
    const FailCase& c = GetParam();
    Setup(c.clicks, c.typed);
    tool->ModeEvent(1, 2);
    int fail = 1;
    for (;; ++fail) {
        SCOPED_TRACE(fail);
        size_t objects = host.Doc().ObjectCount(), alerts = StopAlerts().size();
        uint64_t asked = host.Doc().CreationsAsked();
        Drag(CoordPt(0, 0), {CoordPt(147, 0)});
        if (c.twoDrags) Drag(CoordPt(0, 0), {CoordPt(123, -200)});
        host.Doc().FailNthCreation(fail);
        EXPECT_EQ(tool->Click(CoordPt(0, 0)), 0);
        bool failed = host.Doc().CreationsAsked() - asked >= static_cast<uint64_t>(fail);
        host.Doc().FailNthCreation(0);
        if (!failed) {
            // The clean run: the stair is there and nothing was said.
            EXPECT_EQ(host.Doc().ObjectCount() > objects, true);
            EXPECT_EQ(StopAlerts().size(), alerts);
            break;
        }
        EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
        EXPECT_EQ(host.Doc().ObjectCount(), objects);
        std::vector<int16_t> said = StopAlerts();
        ASSERT_EQ(said.size(), alerts + 1);
        EXPECT_EQ(said.back(), kStairAlertNoStair);
        ASSERT_LT(fail, 2000);
    }
    EXPECT_GT(fail, 8);  // faces were failed, not only groups
}

INSTANTIATE_TEST_SUITE_P(
    Stairs, TreadlineFailTest,
    ::testing::Values(FailCase{"TwoFlights3DHeadroom", {kDraw3D, kHeadroom, kTwoFlights}, {{kCeiling, "107"}}, true},
                      FailCase{"Detailed3D", {kDraw3D, kDetailed}, {}, false},
                      FailCase{"BreakLine2D", {kBreakLine}, {}, false}),
    [](const ::testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

// The settings dialog failing for want of memory, from the first click and
// from a double-click: the user is told, the settings and the drawing stay,
// nothing is left allocated, and the next try opens the dialog again.
TEST_F(TreadlineTest, ADialogThatCannotBeMadeIsReportedAndChangesNothing) {
    const size_t kept = host.Memory().LiveAllocations();  // the tool's state
    for (bool firstClick : {true, false}) {
        SCOPED_TRACE(firstClick ? "first click" : "double-click");
        int failedRuns = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            const bool twoFlights = Params().fTwoFlights;
            const Boolean firstUse = static_cast<TStairTool*>(tool->UserData())->fFirstUse;
            const size_t alerts = StopAlerts().size(), shown = host.Dialogs().history.size();
            const uint64_t asked = host.Memory().AllocationsAsked();
            host.Dialogs().In(kStairDialog);
            host.Dialogs().Click(kTwoFlights);
            host.Dialogs().Confirm();
            host.Memory().FailNthAllocation(n);
            if (firstClick) EXPECT_EQ(tool->Click(CoordPt(0, 0)), 1);
            else tool->CallTool(kToolDoDoubleClick);
            host.Memory().FailNthAllocation(0);
            EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
            EXPECT_EQ(host.Memory().LiveAllocations(), kept);
            if (host.Memory().AllocationsAsked() - asked < static_cast<uint64_t>(n)) {
                // None failed: the dialog was shown and its settings taken.
                EXPECT_EQ(host.Dialogs().history.size(), shown + 1);
                EXPECT_NE(Params().fTwoFlights, twoFlights);
                EXPECT_FALSE(static_cast<TStairTool*>(tool->UserData())->fFirstUse);
                EXPECT_EQ(StopAlerts().size(), alerts);
                break;
            }
            ++failedRuns;
            host.Dialogs().steps.clear();  // the answers a dialog never shown left
            EXPECT_EQ(host.Dialogs().history.size(), shown);
            ASSERT_EQ(StopAlerts().size(), alerts + 1);
            EXPECT_EQ(StopAlerts().back(), kStairAlertNoDialog);
            EXPECT_EQ(Params().fTwoFlights, twoFlights);
            EXPECT_EQ(static_cast<TStairTool*>(tool->UserData())->fFirstUse, firstUse);
            ASSERT_LT(n, 100);
        }
        EXPECT_GT(failedRuns, 0);
    }
}

// Counts far beyond 16 bits, and a tread too short to make a step.
TEST_F(TreadlineTest, ExtremeSettingsStayInRange) {
    host.Doc().units.perInch = 1000;
    std::string shown;
    host.Dialogs()
        .In(kStairDialog)
        .Click(kFitRise)
        .Type(kRiserMin, "0.001")
        .Check([&](const DialogSnapshot& s) { shown = s.Shown(kRange); })
        .Confirm();
    EXPECT_EQ(tool->Click(CoordPt(0, 0)), 1);
    EXPECT_EQ(shown, "Treads: 14\xE2\x80\xA6" "32767");
    EXPECT_EQ(Params().fMaxTreads, 32767);

    host.Doc().units.perInch = 1;
    Params() = TStairParams();
    Params().fTread = 1;
    // A 1-unit tread on a diagonal truncates to no step at all.
    EXPECT_EQ(Stair(CoordPt(0, 0), CoordPt(5, 5)), 0u);
    EXPECT_NE(Stair(CoordPt(0, 0), CoordPt(5, 0)), 0u);
}

}  // namespace
