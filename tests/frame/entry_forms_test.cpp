// The frame's state record menu form (MenuMain) and tool object form
// (ToolObjectMain over TExternTool), each through the exported `main` of its
// demo plug-in in examples/plugins/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "tests/support/host_fixture.h"

using namespace standin;

namespace {

// The fields print in the order left, top, right, bottom, so "5,50,65,5" is left 5, top 50, right
// 65, bottom 5.
std::string Str(const CoordRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class EntryForm : public kttest::HostFixture {
protected:
    PlugIn* Load(const char* name) {
        // A failed load is reported here but still returned, so each caller asserts on the pointer
        // itself.
        PlugIn* p = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/" + name + ".so");
        EXPECT_NE(p, nullptr) << host.PlugIns().loadError;
        return p;
    }
    // The current layer's members in order; the tests take back() as the object drawn last.
    std::vector<ObjectHandle> Objects() { return host.Doc().Members(host.Doc().CurrentLayer()); }
    std::vector<Seen> SeenOf(Seen::Kind kind) const {
        std::vector<Seen> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == kind) out.push_back(s);
        return out;
    }
    // The last user action declared no undo method and registered nothing.
    bool NothingToUndo() const {
        return !host.UndoHistory().empty() && host.UndoHistory().back().method == 0 &&
               host.UndoHistory().back().entries.empty();
    }
    // Made through the host's callbacks as a user would have drawn them.
    ObjectHandle Make(int16_t type, const CoordRect& r, bool selected) {
        // The callbacks are made between EnterCall and LeaveCall, which this helper always pairs;
        // any type other than kObjOval makes a rectangle.
        CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
        ObjectHandle h = type == kObjOval ? KT_CreateOval(cbp, &r) : KT_CreateRectangle(cbp, &r);
        KT_SelectObject(cbp, h, selected);
        host.PlugIns().LeaveCall();
        return h;
    }
};

// ---------------------------------------------------------------- state record menu

TEST_F(EntryForm, RecordMenuFramesTheSelectionWiderEachRunAndKeepsItsCountInTheRecord) {
    // CoordRect takes left, top, right, bottom, so the two selected objects span left 10, bottom
    // 10, right 60 and top 45; the unselected one lies outside that span and must not widen it.
    ObjectHandle box = Make(kObjRect, CoordRect(10, 30, 40, 10), true);
    ObjectHandle oval = Make(kObjOval, CoordRect(30, 45, 60, 20), true);
    ObjectHandle other = Make(kObjRect, CoordRect(80, 50, 100, 0), false);
    PlugIn* p = Load("RecordMenu");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CallMenu(kMenuActionCreate), 0);
    ASSERT_NE(p->UserData(), nullptr);

    // The selection spans (10, 10)-(60, 45); frame n stands 5n units out.
    const char* frames[] = {"5,50,65,5", "0,55,70,0", "-5,60,75,-5"};
    for (const char* want : frames) {
        // The history size before the run lets the check demand exactly one new action per run.
        size_t undoBefore = host.UndoHistory().size();
        EXPECT_EQ(p->RunMenu(0), 0);
        std::vector<ObjectHandle> objs = Objects();
        ASSERT_FALSE(objs.empty());
        const Object* frame = host.Doc().Obj(objs.back());
        EXPECT_EQ(frame->type, kObjRect);
        EXPECT_EQ(Str(frame->rect), want);
        EXPECT_FALSE(frame->selected);  // the selection stays the user's
        ASSERT_EQ(host.UndoHistory().size(), undoBefore + 1);
        const UndoAction& undo = host.UndoHistory().back();
        // The swap undo holds one After entry naming the new frame, so undoing removes just that
        // frame.
        EXPECT_EQ(undo.method, kUndoSwap);
        ASSERT_EQ(undo.entries.size(), 1u);
        EXPECT_EQ(undo.entries[0].kind, UndoEntry::After);
        EXPECT_EQ(undo.entries[0].handle, objs.back());
    }
    EXPECT_TRUE(host.Doc().Obj(box)->selected && host.Doc().Obj(oval)->selected && !host.Doc().Obj(other)->selected);
    EXPECT_TRUE(SeenOf(Seen::NoteAlert).empty());

    // Three objects plus three frames make six; the undo takes the third frame away, leaving five
    // with the second frame last.
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(Objects().size(), 5u);
    EXPECT_EQ(Str(host.Doc().Obj(Objects().back())->rect), frames[1]);

    // Nothing selected: the user is told, nothing is drawn or registered.
    host.Doc().DeselectAll();
    // With nothing selected the run answers 1 instead of 0.
    EXPECT_EQ(p->RunMenu(0), 1);
    EXPECT_EQ(Objects().size(), 5u);
    EXPECT_TRUE(NothingToUndo());
    std::vector<Seen> alerts = SeenOf(Seen::NoteAlert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].list, 11001);
    EXPECT_EQ(alerts[0].index, 1);
    EXPECT_EQ(alerts[0].text, p->Res().String(11001, 1));
    EXPECT_FALSE(alerts[0].text.empty());

    // The record survived the undo: the next frame is the fourth.
    KT_SelectObject(host.PlugIns().EnterCall(nullptr), box, true);
    host.PlugIns().LeaveCall();
    EXPECT_EQ(p->RunMenu(0), 0);
    EXPECT_EQ(Str(host.Doc().Obj(Objects().back())->rect), "-10,50,60,-10");

    EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
    EXPECT_EQ(p->UserData(), nullptr);
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
}

// A selection at the range's edge: the frames stop at the edge, never wrap round.
TEST_F(EntryForm, RecordMenuFramesStopAtTheCoordinateEdge) {
    // The two boxes sit in opposite corners, so their union is already the whole coordinate range
    // and any outward step would overflow; both runs must give exactly the full range.
    Make(kObjRect, CoordRect(INT32_MIN, INT32_MAX, INT32_MIN + 3, INT32_MAX - 3), true);
    Make(kObjRect, CoordRect(INT32_MAX - 3, INT32_MIN + 3, INT32_MAX, INT32_MIN), true);
    PlugIn* p = Load("RecordMenu");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CallMenu(kMenuActionCreate), 0);
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(p->RunMenu(0), 0);
        const Object* frame = host.Doc().Obj(Objects().back());
        EXPECT_EQ(frame->rect, CoordRect(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN));
    }
    // A nonzero fault count would show the plug-in made a call the host rejected.
    EXPECT_EQ(host.Transcript().faults, 0u);
    EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
}

TEST_F(EntryForm, RecordMenuWithoutMemoryForItsRecordRunsNothing) {
    Make(kObjRect, CoordRect(0, 10, 10, 0), true);
    PlugIn* p = Load("RecordMenu");
    ASSERT_NE(p, nullptr);
    // The first allocation is the record itself, so create leaves no user data and the run answers
    // 1 without drawing.
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(p->CallMenu(kMenuActionCreate), 0);
    EXPECT_EQ(p->UserData(), nullptr);
    EXPECT_EQ(p->RunMenu(0), 1);
    EXPECT_EQ(Objects().size(), 1u);
    // Dispose with no record still answers 0 and leaves nothing allocated.
    EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
}

// ---------------------------------------------------------------- tool object

TEST_F(EntryForm, ObjectToolDragsBoxesInEitherModeWithTheirSizeOnTheDataBar) {
    PlugIn* t = Load("ObjectTool");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->CallTool(kToolInitialize), 0);
    ASSERT_NE(t->UserData(), nullptr);
    EXPECT_EQ(t->Choose(), 0);
    EXPECT_EQ(host.ToolBar().helpLine, t->Res().String(11000, 1));
    ASSERT_EQ(host.ToolBar().modeBar.size(), 1u);
    EXPECT_EQ(host.ToolBar().dataBar[1].label, t->Res().String(11000, 2));
    EXPECT_EQ(host.ToolBar().dataBar[2].label, t->Res().String(11000, 3));

    // Each drag's object spans its press and its last step: the oval case, (60, 40) to (45, 5),
    // gives left 45, top 40, right 60, bottom 5, so the bar reads width 15 and height 35.
    struct Case {
        int32_t mode;
        CoordPt press;
        std::vector<CoordPt> steps;
        int16_t type;
        const char* rect;
        const char* lastBar;  // what the data bar showed at the drag's end
    } cases[] = {
        {1, CoordPt(0, 0), {CoordPt(20, 10), CoordPt(40, 25)}, kObjRect, "0,25,40,0", "Width 40\" | Height 25\""},
        {2, CoordPt(60, 40), {CoordPt(50, 20), CoordPt(45, 5)}, kObjOval, "45,40,60,5", "Width 15\" | Height 35\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        // Mode 1 draws a rectangle and mode 2 an oval, as the case table expects.
        EXPECT_EQ(t->ModeEvent(1, c.mode), 0);
        size_t barsBefore = SeenOf(Seen::DataBar).size();
        // The scripted drag is queued before the click, and the tool's click consumes it.
        DragScript drag;
        drag.anchor = c.press;
        drag.steps = c.steps;
        host.User().drags.push_back(drag);
        EXPECT_EQ(t->Click(c.press), 0);
        const Object* made = host.Doc().Obj(Objects().back());
        EXPECT_EQ(made->type, c.type);
        EXPECT_EQ(Str(made->rect), c.rect);
        std::vector<Seen> bars = SeenOf(Seen::DataBar);
        // The data bar is shown once for each step of the drag, none for the press.
        ASSERT_EQ(bars.size(), barsBefore + c.steps.size());  // once a step
        EXPECT_EQ(bars.back().text, c.lastBar);
        const UndoAction& undo = host.UndoHistory().back();
        EXPECT_EQ(undo.method, kUndoSwap);
        ASSERT_EQ(undo.entries.size(), 1u);
        EXPECT_EQ(undo.entries[0].handle, Objects().back());
    }
    EXPECT_EQ(Objects().size(), 2u);

    // A click that does not drag draws nothing and registers nothing.
    EXPECT_EQ(t->Click(CoordPt(50, 30)), 1);
    // A click with no queued drag answers 1 and adds no object, and the history's last action has
    // nothing registered.
    EXPECT_EQ(Objects().size(), 2u);
    EXPECT_TRUE(NothingToUndo());

    // Undo takes away the oval, the last object made, leaving the rectangle.
    ASSERT_TRUE(host.Undo());
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(host.Doc().Obj(Objects()[0])->type, kObjRect);

    EXPECT_EQ(t->CallTool(kToolDoDoubleClick), 0);
    std::vector<Seen> alerts = SeenOf(Seen::NoteAlert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, t->Res().String(11001, 1));
    EXPECT_FALSE(alerts[0].text.empty());

    EXPECT_EQ(t->CallTool(kToolDoSetDown), 0);
    // Setting the tool down leaves every data bar field, 1 through 6, with kind 0.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(host.ToolBar().dataBar[i].kind, 0) << "field " << i;
    EXPECT_EQ(t->CallTool(kToolFree), 0);
    EXPECT_EQ(t->UserData(), nullptr);
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
}

TEST_F(EntryForm, ObjectToolWithoutMemoryForItsObjectIgnoresEveryAction) {
    PlugIn* t = Load("ObjectTool");
    ASSERT_NE(t, nullptr);
    // The first allocation is the tool's object; without it each action answers 0 and does
    // nothing, not even an alert.
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(t->CallTool(kToolInitialize), 0);
    EXPECT_EQ(t->UserData(), nullptr);
    EXPECT_EQ(t->Choose(), 0);
    EXPECT_TRUE(host.ToolBar().modeBar.empty());
    DragScript drag;
    drag.steps = {CoordPt(10, 10)};
    host.User().drags.push_back(drag);
    EXPECT_EQ(t->Click(CoordPt(0, 0)), 0);
    EXPECT_EQ(t->CallTool(kToolDoDoubleClick), 0);
    EXPECT_TRUE(Objects().empty());
    EXPECT_TRUE(SeenOf(Seen::NoteAlert).empty());
    EXPECT_EQ(t->CallTool(kToolFree), 0);
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
    // The queued drag was never consumed, so it is cleared before the fixture ends.
    host.User().drags.clear();
}

// A click whose object cannot be made, for each mode of both demo tools:
// nothing is drawn or registered, the click is answered 1 and the user gets
// the tool's stop alert.
TEST_F(EntryForm, ADemoToolWhoseObjectCannotBeMadeSaysSoAndDrawsNothing) {
    // The TestTool in mode 1 makes its object from a plain click, so that case queues no drag; the
    // two tools use different stop alert indexes.
    struct Case {
        const char* tool;
        int32_t mode;
        bool drags;
        int16_t alert;  // its index in list 11001
    } cases[] = {
        {"TestTool", 1, false, 1},
        {"TestTool", 2, true, 1},
        {"ObjectTool", 1, true, 2},
        {"ObjectTool", 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " mode " + std::to_string(c.mode));
        PlugIn* t = Load(c.tool);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->CallTool(kToolInitialize), 0);
        ASSERT_EQ(t->Choose(), 0);
        EXPECT_EQ(t->ModeEvent(1, c.mode), 0);
        if (c.drags) {
            DragScript drag;
            drag.anchor = CoordPt(0, 0);
            drag.steps = {CoordPt(20, 10)};
            host.User().drags.push_back(drag);
        }
        // Object, alert and creation counts are taken before the click so each check measures this
        // click alone.
        const size_t objects = host.Doc().ObjectCount(), alerts = SeenOf(Seen::StopAlert).size();
        const uint64_t asked = host.Doc().CreationsAsked();
        host.Doc().FailNthCreation(1);
        EXPECT_EQ(t->Click(CoordPt(0, 0)), 1);
        // The failure is turned off right after the click, before the next case loads a tool and
        // draws again.
        host.Doc().FailNthCreation(0);
        // The click asks for exactly one creation, the one made to fail, and makes no second try.
        EXPECT_EQ(host.Doc().CreationsAsked(), asked + 1);
        EXPECT_EQ(host.Doc().ObjectCount(), objects);
        EXPECT_TRUE(host.UndoHistory().back().entries.empty());
        std::vector<Seen> said = SeenOf(Seen::StopAlert);
        ASSERT_EQ(said.size(), alerts + 1);
        EXPECT_EQ(said.back().list, 11001);
        EXPECT_EQ(said.back().index, c.alert);
        EXPECT_EQ(said.back().text, t->Res().String(11001, c.alert));
        EXPECT_FALSE(said.back().text.empty());
        EXPECT_EQ(t->CallTool(kToolDoSetDown), 0);
        EXPECT_EQ(t->CallTool(kToolFree), 0);
        // Drops any drag script the click left unconsumed so the next case starts with none
        // queued.
        host.User().drags.clear();
    }
}

}  // namespace
