// Both entry protocols through the real loader, on the two test plug-ins.
#include <gtest/gtest.h>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "tests/support/host_fixture.h"

using namespace standin;

namespace {

// Builds the path of a built test plug-in from its bare name: "TestMenu" gives VELMORA_PLUGIN_DIR
// + "/TestMenu.so".
std::string PlugInPath(const char* name) { return std::string(VELMORA_PLUGIN_DIR) + "/" + name + ".so"; }

// Handles of the current layer's members in member order, so the tests can both count the objects
// and index them by the order they were drawn.
std::vector<ObjectHandle> LayerObjects(Host& host) { return host.Doc().Members(host.Doc().CurrentLayer()); }

using MenuProtocol = kttest::HostFixture;
using ToolProtocol = kttest::HostFixture;
using Loader = kttest::HostFixture;

}  // namespace

// Runs the menu protocol in its required order: create sets the plug-in's user data word, two runs
// of item 1 draw, and dispose must clear the word and give back every host allocation.
TEST_F(MenuProtocol, StateCarriesBetweenRuns) {
    PlugIn* p = host.PlugIns().Load(PlugInPath("TestMenu"));
    // On failure loadError holds the loader's reason, streamed into the test message.
    ASSERT_NE(p, nullptr) << host.PlugIns().loadError;
    EXPECT_EQ(p->CallMenu(kMenuActionCreate), 0);
    ASSERT_NE(p->UserData(), nullptr);
    EXPECT_EQ(p->RunMenu(1), 0);
    EXPECT_EQ(p->RunMenu(1), 0);
    auto objs = LayerObjects(host);
    ASSERT_EQ(objs.size(), 2u);
    // The second run saw the count of the first.
    CoordPt a, b;
    // KT_GetEndPoints takes a callback block, so the test opens a call of its own with EnterCall,
    // reads the second line's ends, and closes it with LeaveCall before checking anything.
    CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
    KT_GetEndPoints(cbp, objs[1], &a, &b);
    host.PlugIns().LeaveCall();
    EXPECT_EQ(b, CoordPt(2, 1));
    EXPECT_EQ(p->RunMenu(2), 1);  // the command's failure comes back as 1
    EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
    EXPECT_EQ(p->UserData(), nullptr);
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
    // A fresh block on every call, and the plug-in always used the current one.
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// Actions outside create, run and dispose must return 0 and touch nothing, whether or not the user
// data word is set.
TEST_F(MenuProtocol, OtherActionsDoNothing) {
    PlugIn* p = host.PlugIns().Load(PlugInPath("TestMenu"));
    ASSERT_NE(p, nullptr) << host.PlugIns().loadError;
    EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);  // word 0: nothing to dispose
    p->CallMenu(kMenuActionCreate);
    // Codes on both sides of the protocol's range, including negative and very large ones, each
    // traced by value on failure.
    for (int32_t action : {0, 4, -1, 1000}) EXPECT_EQ(p->CallMenu(action), 0) << action;
    EXPECT_TRUE(LayerObjects(host).empty());
    p->CallMenu(kMenuActionDispose);
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
}

// FailNthAllocation(1) makes the plug-in's first host allocation fail: create still returns 0 but
// leaves the word null, and later runs and dispose must then do nothing.
TEST_F(MenuProtocol, NoMemoryAtCreateLeavesWordZero) {
    PlugIn* p = host.PlugIns().Load(PlugInPath("TestMenu"));
    ASSERT_NE(p, nullptr) << host.PlugIns().loadError;
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(p->CallMenu(kMenuActionCreate), 0);
    EXPECT_EQ(p->UserData(), nullptr);
    EXPECT_EQ(p->RunMenu(1), 0);  // runs nothing
    EXPECT_TRUE(LayerObjects(host).empty());
    EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
}

// One run leaves exactly one undo entry, of method kUndoSwap, and undoing it removes the line from
// the layer again.
TEST_F(MenuProtocol, UndoRemovesTheRunsLine) {
    PlugIn* p = host.PlugIns().Load(PlugInPath("TestMenu"));
    ASSERT_NE(p, nullptr) << host.PlugIns().loadError;
    p->CallMenu(kMenuActionCreate);
    p->RunMenu(1);
    ASSERT_EQ(LayerObjects(host).size(), 1u);
    ASSERT_EQ(host.UndoHistory().size(), 1u);
    EXPECT_EQ(host.UndoHistory()[0].method, kUndoSwap);
    EXPECT_TRUE(host.Undo());
    EXPECT_TRUE(LayerObjects(host).empty());
    p->CallMenu(kMenuActionDispose);
}

// Walks the tool protocol through initialize, setup, pick, click, a mode change, a scripted drag,
// unknown actions, set-down and free, checking the host's view after each.
TEST_F(ToolProtocol, ActionsAndState) {
    PlugIn* t = host.PlugIns().Load(PlugInPath("TestTool"));
    ASSERT_NE(t, nullptr) << host.PlugIns().loadError;
    EXPECT_EQ(t->CallTool(kToolInitialize), 0);
    ASSERT_NE(t->UserData(), nullptr);
    EXPECT_EQ(t->CallTool(kToolDoSetup), 0);
    EXPECT_EQ(host.ToolBar().helpLine, "Click to drop a locus; in line mode, drag a line.");
    ASSERT_EQ(host.ToolBar().modeBar.size(), 1u);
    // Pick returns 0 over empty space; once the locus lies at (50, 50) it returns 17001, the
    // cursor number the session log reports for the same point.
    EXPECT_EQ(t->Pick(CoordPt(50, 50)), 0);  // nothing under the pointer

    EXPECT_EQ(t->Click(CoordPt(50, 50)), 0);
    auto objs = LayerObjects(host);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(host.Doc().Obj(objs[0])->type, kObjLocus);
    EXPECT_EQ(t->Pick(CoordPt(50, 50)), 17001);

    // Mode 2: a scripted drag gives the line's end.
    EXPECT_EQ(t->ModeEvent(1, 2), 0);
    // The host plays queued drags from User().drags: this one starts at the click and passes three
    // points, and the line must end at the last of them.
    DragScript drag;
    drag.anchor = CoordPt(0, 0);
    drag.steps = {CoordPt(10, 0), CoordPt(20, 5), CoordPt(30, 10)};
    host.User().drags.push_back(drag);
    EXPECT_EQ(t->Click(CoordPt(0, 0)), 0);
    objs = LayerObjects(host);
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(host.Doc().Obj(objs[1])->type, kObjLine);
    EXPECT_EQ(host.Doc().Obj(objs[1])->verts.back().p, CoordPt(30, 10));
    // One feedback entry is recorded per drag step, three here.
    EXPECT_EQ(host.Transcript().dragFeedback.size(), 3u);

    // Actions the tool protocol does not define return 0.
    for (int32_t action : {0, 9, -1}) EXPECT_EQ(t->CallTool(action), 0) << action;
    EXPECT_EQ(t->CallTool(kToolDoSetDown), 0);
    EXPECT_EQ(t->CallTool(kToolFree), 0);
    EXPECT_EQ(t->UserData(), nullptr);
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// With the allocation at initialize failing, the data word stays null and every later action must
// return 0 without drawing or leaking.
TEST_F(ToolProtocol, NoMemoryAtInitializeMakesLaterActionsHarmless) {
    PlugIn* t = host.PlugIns().Load(PlugInPath("TestTool"));
    ASSERT_NE(t, nullptr) << host.PlugIns().loadError;
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(t->CallTool(kToolInitialize), 0);
    EXPECT_EQ(t->UserData(), nullptr);
    EXPECT_EQ(t->CallTool(kToolDoSetup), 0);
    EXPECT_EQ(t->Click(CoordPt(1, 1)), 0);
    EXPECT_EQ(t->ModeEvent(1, 2), 0);
    EXPECT_EQ(t->CallTool(kToolFree), 0);
    EXPECT_TRUE(LayerObjects(host).empty());
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
}

// Two loader failures: a missing file is named with "cannot be loaded", and a library that opens
// but has no entry point says "exports no main"; loadError holds the latest failure's text.
TEST_F(Loader, MissingLibraryAndMissingEntry) {
    EXPECT_EQ(host.PlugIns().Load(PlugInPath("NoSuchPlugIn")), nullptr);
    EXPECT_NE(host.PlugIns().loadError.find("NoSuchPlugIn"), std::string::npos);
    EXPECT_NE(host.PlugIns().loadError.find("cannot be loaded"), std::string::npos) << host.PlugIns().loadError;
    // This one loads but has no entry.
    EXPECT_EQ(host.PlugIns().Load(VELMORA_NO_ENTRY_LIBRARY), nullptr);
    EXPECT_NE(host.PlugIns().loadError.find("exports no main"), std::string::npos) << host.PlugIns().loadError;
}
