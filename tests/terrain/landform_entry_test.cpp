// The Landform command cycle driven directly: checks, load, one item, save,
// clean-up and the one report, on a drawing that already holds a TIN.
#include <gtest/gtest.h>

#include <functional>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/toolbox/DialogDriver.h"
#include "terrain/LandMgr.h"
#include "terrain/commands/Filter3DPolys.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/commands/TerrainLayers.h"
#include "terrain/store/DTMStore.h"
#include "tests/support/host_fixture.h"
#include "tests/terrain/landform_support.h"

using namespace landform;

namespace {

// How a path's stored terrain bytes are checked after the command: Unchanged compares them with
// the bytes taken after the path's setup, Changed with those taken before it and also wants
// exactly one stored TIN, and Removed wants no terrain data object at all.
enum class Data { Unchanged, Changed, Removed };

// A drawing whose layer "Ground" holds an 11 by 11 grid of 3D loci and the
// TIN made of them, stored; the manager that runs the commands.
class Cycle {
public:
    // Only a reference: the host must outlive the Cycle, which neither creates nor destroys it.
    standin::Host& host;
    standin::Resources res;
    std::unique_ptr<standin::PlugIn> landform;
    // Created in Start and deleted in Finish, so each Start needs exactly one Finish; the pointer
    // is not reset after the delete.
    TLandMgr* mgr = nullptr;
    ObjectHandle ground = 0;

    // Only stores the host; nothing else is usable until Start has run.
    explicit Cycle(standin::Host& h) : host(h) {}

    // Builds the plug-in and manager, puts an 11 by 11 grid on Ground, makes Ground current and
    // runs item 1 once to store its TIN, so every later use starts from a drawing with one stored
    // TIN.
    void Start() {
        // An ASSERT in a void member returns from Start only, not from the test, which is why the
        // path loop checks HasFatalFailure after calling Start.
        ASSERT_TRUE(res.Load(VELMORA_SOURCE_DIR "/terrain/Landform.rsrc.json")) << res.error;
        landform = std::make_unique<standin::PlugIn>(host, "Landform", "", nullptr, nullptr, res);
        mgr = new TLandMgr(nullptr);
        ground = host.Doc().AddLayer("Ground");
        AddGrid(host, ground, 0, 0, 11, 100);
        host.Doc().SetCurrentLayer(ground);
        // The dialog step must be queued before Use(1), because the command plays it during that
        // call.
        host.Dialogs().In(kDlgNewTIN).Confirm();
        ASSERT_EQ(0, Use(1));
        ASSERT_EQ(1, StoredTINs(host));
        // Clearing the transcript makes Shown and ExpectReport count only what later uses show.
        host.Transcript().seen.clear();
    }

    // Every queued dialog step and confirmation answer must have been used up; a leftover means
    // the command took another path than the case planned.
    void Finish() {
        EXPECT_EQ(nullptr, mgr->fTINs.fTINList);
        delete mgr;
        EXPECT_TRUE(host.Dialogs().steps.empty()) << "unplayed dialog steps: " << host.Dialogs().steps.size();
        EXPECT_TRUE(host.User().confirms.empty()) << "unasked confirmations: " << host.User().confirms.size();
    }

    // One use of the command, in a call and user action of its own.
    int32_t Use(int16_t item) {
        host.BeginUserAction("Landform");
        // The manager needs the callback block of this call, so SetCallBackBlock comes after
        // EnterCall and before DoInterface, and LeaveCall closes the call whatever the result.
        CallBackBlock* cbp = host.PlugIns().EnterCall(landform.get());
        mgr->SetCallBackBlock(cbp);
        // Value-initialized, so every field but fItem is zero.
        MenuMessage message{};
        message.fItem = item;
        int32_t result = mgr->DoInterface(&message);
        host.PlugIns().LeaveCall();
        // Whatever the result, no TIN list may outlive a use.
        EXPECT_EQ(nullptr, mgr->fTINs.fTINList) << "item " << item;
        return result;
    }

    // Adds the layer and its gridSize by gridSize grid but does not make it current; callers do
    // that where they need it.
    ObjectHandle Layer(const std::string& name, int gridSize, int32_t x0 = 0) {
        ObjectHandle layer = host.Doc().AddLayer(name);
        AddGrid(host, layer, x0, 0, gridSize, 100);
        return layer;
    }

    // Counts the times the dialog was shown since the transcript was last cleared, not the steps
    // queued for it.
    int Shown(int16_t dialog) const {
        int n = 0;
        for (const standin::Seen& s : host.Transcript().seen)
            n += s.kind == standin::Seen::Dialog && s.list == dialog && s.index == standin::kSeenDialogShown;
        return n;
    }

    // The one report expected of a command: 0 for none.
    void ExpectReport(int32_t status, const std::string& what) {
        // Status 0 means no message dialog and no beep; any other status means exactly one of
        // each, with the last message's texts 2 and 3 equal to the title and detail the resources
        // give for that status.
        if (status == 0) {
            EXPECT_EQ(0, Shown(kDlgMsg)) << what;
            EXPECT_EQ(0, CountSeen(host, standin::Seen::Beep)) << what;
            return;
        }
        EXPECT_EQ(1, Shown(kDlgMsg)) << what;
        EXPECT_EQ(1, CountSeen(host, standin::Seen::Beep)) << what;
        const standin::DialogSnapshot* msg = host.Dialogs().Last(kDlgMsg);
        ASSERT_NE(nullptr, msg) << what;
        EXPECT_EQ(ReportTitle(res, status), msg->Text(2)) << what;
        EXPECT_EQ(ReportDetail(res, status), msg->Text(3)) << what;
    }
};

// A block of the right container with a version this plug-in cannot read.
std::vector<uint8_t> Version4Block() {
    // Thirty bytes, all zero but one.
    std::vector<uint8_t> b(30, 0);
    b[25] = 4;
    return b;
}

// The terrain data object must already exist; its block is resized to exactly the bytes' length
// before they are copied in, so a shorter vector also shortens the stored block.
void PutDTMBytes(standin::Host& host, const std::vector<uint8_t>& bytes) {
    ObjectHandle h = DTMObject(host);
    ASSERT_NE(0u, h);
    ASSERT_TRUE(host.Memory().ResizeBlock(h, static_cast<int32_t>(bytes.size())));
    std::copy(bytes.begin(), bytes.end(), host.Memory().Blk(h)->data);
}

// The bases are built in the order listed, so the fixture's host exists before Cycle takes a
// reference to it; SetUp and TearDown wrap each test in Start and Finish.
class LandformEntryTest : public kttest::HostFixture, public Cycle {
protected:
    using kttest::HostFixture::host;

    LandformEntryTest() : Cycle(kttest::HostFixture::host) {}
    void SetUp() override { Start(); }
    void TearDown() override { Finish(); }
};

// Each path gets its own host, fault check and cycle, so no queued step, memory setting or stored
// byte carries over to the next path.
TEST(LandformEntry, EveryPathEndsWithOneResultAndAtMostOneReport) {
    typedef std::function<void(Cycle&)> Setup;
    const Setup none = [](Cycle&) {};
    const struct Path {
        const char* what;
        Setup setup;
        int16_t item;
        bool option;
        int32_t result;
        int32_t report;
        Data data;
    } paths[] = {
        {"low memory stops a create before its dialog",
         [](Cycle& t) { t.host.Memory().freeMemory = 0x1000; }, 1, false, 1, 0x10010, Data::Unchanged},
        {"low memory stops the 3D polygon filter",
         [](Cycle& t) { t.host.Memory().freeMemory = 0x1000; }, 9, false, 1, 0x10010, Data::Unchanged},
        {"low memory stops removing all terrain data",
         [](Cycle& t) { t.host.Memory().freeMemory = 0x1000; }, 8, true, 1, 0x10010, Data::Unchanged},
        {"low memory stops the elevation edit",
         [](Cycle& t) { t.host.Memory().freeMemory = 0x1000; }, 7, true, 1, 0x10010, Data::Unchanged},
        {"another version of the host", [](Cycle& t) { t.host.majorVersion = 6; }, 3, false, 1,
         0x120000, Data::Unchanged},
        {"another product", [](Cycle& t) { t.host.productKind = 2; }, 1, false, 1, 0x120000,
         Data::Unchanged},
        {"item 0", none, 0, false, 5, 0, Data::Unchanged},
        {"item 10", none, 10, false, 5, 0, Data::Unchanged},
        {"item 10 with the Option key", none, 10, true, 5, 0, Data::Unchanged},
        {"the new-TIN dialog cancelled",
         [](Cycle& t) {
             // The new layer is made current first, so the cancelled dialog is the only thing that
             // stops the build.
             t.host.Doc().SetCurrentLayer(t.Layer("Hill", 4, 2000));
             t.host.Dialogs().In(kDlgNewTIN).Cancel();
         },
         1, false, 1, 0, Data::Unchanged},
        {"the settings dialog cancelled", [](Cycle& t) { t.host.Dialogs().In(kDlgTINSettings).Cancel(); },
         3, false, 1, 0, Data::Unchanged},
        {"the view options dialog cancelled",
         [](Cycle& t) { t.host.Dialogs().In(kDlgTINViewOptions).Cancel(); }, 4, false, 1, 0,
         Data::Unchanged},
        {"deleting answered No", [](Cycle& t) { t.host.User().confirms = {false}; }, 8, false, 1, 0,
         Data::Unchanged},
        {"showing changes nothing stored", none, 5, false, 1, 0, Data::Unchanged},
        {"floating with nothing to float",
         [](Cycle& t) { t.host.Doc().SetCurrentLayer(t.host.Doc().AddLayer("Empty")); }, 7, false, 1, 0,
         Data::Unchanged},
        {"nothing to build from",
         [](Cycle& t) { t.host.Doc().SetCurrentLayer(t.Layer("Sparse", 1)); }, 1, false, 1, 0x130000,
         Data::Unchanged},
        {"the current layer is a TIN's", none, 1, false, 1, 0x100000, Data::Unchanged},
        {"unreadable terrain data", [](Cycle& t) { PutDTMBytes(t.host, Version4Block()); }, 3, false, 1,
         0xD0000, Data::Unchanged},
        {"unreadable terrain data with an unknown item",
         [](Cycle& t) { PutDTMBytes(t.host, Version4Block()); }, 10, false, 1, 0xD0000,
         Data::Unchanged},
        {"the filter ignores unreadable terrain data and the host",
         [](Cycle& t) {
             // The unreadable data and the other host version both stay in place, yet the filter
             // still reaches its dialog, and the cancel makes the result 1 with no report.
             PutDTMBytes(t.host, Version4Block());
             t.host.majorVersion = 6;
             t.host.Dialogs().In(kDlgFilter3DPolys).Cancel();
         },
         9, false, 1, 0, Data::Unchanged},
        {"removing all terrain data answered No at the second question",
         [](Cycle& t) { t.host.User().confirms = {true, false}; }, 8, true, 1, 0, Data::Unchanged},
        {"removing all terrain data", [](Cycle& t) { t.host.User().confirms = {true, true}; }, 8, true, 0, 0,
         Data::Removed},
        {"the elevation edit with nothing selected", [](Cycle& t) { t.host.Doc().DeselectAll(); }, 7, true, 1, 0,
         Data::Unchanged},
        {"new settings", [](Cycle& t) { t.host.Dialogs().In(kDlgTINSettings).Type(5, "150").Confirm(); },
         3, false, 0, 0, Data::Changed},
        {"the last TIN deleted", [](Cycle& t) { t.host.User().confirms = {true, false}; }, 8, false, 0, 0,
         Data::Removed},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        standin::Host host;
        kttest::FaultCheck faults(host);
        Cycle t(host);
        t.Start();
        if (::testing::Test::HasFatalFailure()) return;
        // Taken before setup for the Changed check: a path whose setup writes the data itself
        // would otherwise compare against its own bytes.
        const std::vector<uint8_t> before = DTMBytes(t.host);
        p.setup(t);
        // Taken after setup, so Unchanged means the command itself wrote nothing, even where setup
        // replaced the stored bytes.
        const std::vector<uint8_t> stored = DTMBytes(t.host);
        if (p.option) t.host.User().keysDown.insert(kOptionKey);
        // A path that expects a report queues the answer to its message dialog; without it the
        // message would find no queued step.
        if (p.report) t.host.Dialogs().Confirm(kDlgMsg);
        EXPECT_EQ(p.result, t.Use(p.item)) << p.what;
        t.ExpectReport(p.report, p.what);
        switch (p.data) {
            case Data::Unchanged: EXPECT_EQ(stored, DTMBytes(t.host)) << p.what; break;
            case Data::Changed:
                EXPECT_NE(before, DTMBytes(t.host)) << p.what;
                EXPECT_EQ(1, StoredTINs(t.host)) << p.what;
                break;
            case Data::Removed: EXPECT_EQ(0u, DTMObject(t.host)) << p.what; break;
        }
        t.Finish();
    }
}

// Memory that runs low once one more 3D triangle is drawn.
struct LowAfterATriangle {
    standin::Host* host;
    int before;
    // True as long as the triangle count is still the count recorded before the command, false
    // once one more 3D triangle has been drawn.
    static bool Enough(void* env) {
        const LowAfterATriangle* low = static_cast<const LowAfterATriangle*>(env);
        return CountClass(*low->host, "TIN 3D Triangles") == low->before;
    }
};

TEST_F(LandformEntryTest, DrawnInPartIsReportedAndTakenBack) {
    const std::vector<uint8_t> stored = DTMBytes(host);
    host.Doc().SetCurrentLayer(Layer("Hill", 4, 2000));
    // One step confirms the new-TIN dialog and one confirms the report, so both must be reached
    // for Finish to pass.
    host.Dialogs().In(kDlgNewTIN).Confirm().Confirm(kDlgMsg);
    LowAfterATriangle low{&host, CountClass(host, "TIN 3D Triangles")};
    int32_t result;
    {
        // The scope covers only the Use call, so the checks after it run without the hook.
        TTerrainHooksScope hooks(nullptr, LowAfterATriangle::Enough, &low);
        result = Use(1);
    }
    EXPECT_EQ(1, result);  // nothing of the TIN is left
    ExpectReport(0x30002, "memory low after a triangle");
    EXPECT_EQ(stored, DTMBytes(host));
    // The triangle drawn before memory ran low has been deleted again.
    EXPECT_EQ(low.before, CountClass(host, "TIN 3D Triangles"));
}

TEST_F(LandformEntryTest, ASaveThatFailsIsReportedAndTakesTheTINBack) {
    // Units with no scale cannot turn lengths into inches; with no data to
    // read the command gets as far as the save.
    host.Doc().DeleteTree(DTMObject(host));
    host.Doc().units.scale = 0;
    host.Doc().SetCurrentLayer(Layer("Hill", 4, 2000));
    const int triangles = CountClass(host, "TIN 3D Triangles");
    host.Dialogs().In(kDlgNewTIN).Confirm().Confirm(kDlgMsg);
    EXPECT_EQ(1, Use(1));
    ExpectReport(kErrDTMBadUnits, "save without units");
    EXPECT_NE(std::string::npos, host.Dialogs().Last(kDlgMsg)->Text(2).find("units"));
    // The failed save leaves no data object behind, and the count check shows the triangles are
    // gone too.
    EXPECT_EQ(0u, DTMObject(host));
    EXPECT_EQ(triangles, CountClass(host, "TIN 3D Triangles"));
}

TEST_F(LandformEntryTest, TINsAreReadBackWholeAndWrittenInListOrder) {
    host.Doc().SetCurrentLayer(Layer("Hill", 4, 2000));
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Use(1));
    EXPECT_EQ((std::vector<std::string>{"Ground", "Hill"}), StoredNames(host));

    // The manager is called outside Use here, so the call is entered and its block set by hand;
    // FreeAllTINs must come before LeaveCall so that Finish finds no list.
    CallBackBlock* cbp = host.PlugIns().EnterCall(landform.get());
    mgr->SetCallBackBlock(cbp);
    ASSERT_EQ(0, mgr->GetAllTINInfoFromDrawing());
    ASSERT_EQ(2, mgr->fTINs.GetNumOfTINs());
    // An n-point triangulation with h points on its hull has 2n - 2 - h
    // triangles: 11 by 11 points with 40 on the hull, 4 by 4 with 12.
    const struct {
        int16_t num;
        const char* name;
        int32_t vertices, hull, triangles;
    } expected[] = {{1, "Ground", 121, 40, 200}, {2, "Hill", 16, 12, 18}};
    for (const auto& e : expected) {
        TTIN* tin = mgr->fTINs.GetTINByNum(e.num);
        ASSERT_NE(nullptr, tin);
        EXPECT_EQ(std::string(e.name), FromPStr(tin->fParams.tinName));
        EXPECT_EQ(e.vertices, tin->fTINVtxListByZ ? tin->fTINVtxListByZ->Count() : -1) << e.name;
        EXPECT_EQ(e.hull, tin->fConvexHullVtxList ? tin->fConvexHullVtxList->Count() : -1) << e.name;
        EXPECT_EQ(e.triangles, tin->fTINTriangleList ? tin->fTINTriangleList->Count() : -1) << e.name;
        // The stored surface is the plane it was built from.
        int32_t z = 0;
        // x picks a point of Ground for the first TIN and of Hill for the second.
        EXPECT_TRUE(tin->GetElevAtXY(TXYPair{e.num == 1 ? 555 : 2150, 123}, &z)) << e.name;
        EXPECT_EQ(PlaneZ(e.num == 1 ? 555 : 2150, 123), z) << e.name;
    }
    // The size pass and the write pass give the block the save wrote.
    const std::vector<uint8_t> stored = DTMBytes(host);
    int32_t size = 0;
    // A null block asks only for the size; the second call writes into a block of exactly that
    // size and must report the same count.
    EXPECT_EQ(0, mgr->AttachDataToDrawing(0, &size));
    EXPECT_EQ(static_cast<int32_t>(stored.size()), size);
    Handle block = NewHandleBlock(size);
    ASSERT_NE(0u, block);
    int32_t written = 0;
    EXPECT_EQ(0, mgr->AttachDataToDrawing(block, &written));
    EXPECT_EQ(size, written);
    const uint8_t* bytes = static_cast<const uint8_t*>(HandleData(block));
    // Only the bytes after the header are compared; the header bytes are not checked.
    EXPECT_TRUE(std::equal(stored.begin() + kDTMHeaderSize, stored.end(), bytes + kDTMHeaderSize));
    // A block too small for the data is left alone.
    SetHandleSize(block, size - 1);
    // One byte short is enough for the write to fail.
    EXPECT_NE(0, mgr->AttachDataToDrawing(block, &written));
    FreeHandleBlock(block);
    mgr->FreeAllTINs();
    host.PlugIns().LeaveCall();

    // Deleting the first keeps the second alone in the data.
    host.Doc().SetCurrentLayer(ground);
    // Both queued answers are Yes, and Finish fails unless both are asked.
    host.User().confirms = {true, true};
    EXPECT_EQ(0, Use(8));
    EXPECT_EQ((std::vector<std::string>{"Hill"}), StoredNames(host));
}

TEST_F(LandformEntryTest, ThreePointTINNeedsTheBlockSizeOfTheStoredLayout) {
    // 52 bytes of container with one name and a 989-byte TIN record.
    ObjectHandle tri = host.Doc().AddLayer("Tri");
    AddLocus3D(host, tri, 0, 0, 10);
    AddLocus3D(host, tri, 1000, 0, 20);
    AddLocus3D(host, tri, 0, 1000, 30);
    host.Doc().SetCurrentLayer(tri);
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Use(1));
    host.User().confirms = {true, false};
    host.Doc().SetCurrentLayer(ground);
    ASSERT_EQ(0, Use(8));
    // 52 bytes of container and 989 of the TIN record: 52 + 989 = 1041, with only Tri left stored
    // after Ground is deleted.
    EXPECT_EQ(1041u, DTMBytes(host).size());
}

TEST_F(LandformEntryTest, ATINWhoseDataLayerIsGoneIsDroppedAtTheNextSave) {
    // The layer no longer bears the name the stored data uses for it.
    host.Doc().Obj(ground)->name = "Renamed";
    // Showing does not save: the data still names it.
    EXPECT_EQ(1, Use(5));
    EXPECT_EQ((std::vector<std::string>{"Ground"}), StoredNames(host));
    host.Doc().SetCurrentLayer(Layer("Hill", 4, 2000));
    host.Dialogs().In(kDlgNewTIN).Confirm();
    // The save made by the new TIN writes only Hill: the TIN whose layer name is no longer found
    // is not written.
    EXPECT_EQ(0, Use(1));
    EXPECT_EQ((std::vector<std::string>{"Hill"}), StoredNames(host));
}

TEST_F(LandformEntryTest, ALoadThatFailsKeepsNoTINAndChangesNothing) {
    host.Doc().SetCurrentLayer(Layer("Hill", 4, 2000));
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Use(1));
    std::vector<uint8_t> cut = DTMBytes(host);
    // The second TIN's record ends early: the first, read whole, goes too.
    cut.resize(cut.size() - 9);
    PutDTMBytes(host, cut);
    const size_t objects = host.Doc().ObjectCount();
    host.Dialogs().Confirm(kDlgMsg);
    EXPECT_EQ(1, Use(2));
    EXPECT_EQ(1, Shown(kDlgMsg));
    // Neither the stored bytes nor the objects of the drawing change after the failed load.
    EXPECT_EQ(cut, DTMBytes(host));
    EXPECT_EQ(objects, host.Doc().ObjectCount());

    // Read directly into a list: on failure the list holds none of them.
    CallBackBlock* cbp = host.PlugIns().EnterCall(landform.get());
    mgr->SetCallBackBlock(cbp);
    // The list is made and initialized by hand so that the test can see what ReadAllData leaves in
    // it.
    mgr->fTINs.fTINList = new TLinkedList;
    ASSERT_TRUE(mgr->fTINs.fTINList->ILinkedList());
    EXPECT_NE(0, mgr->ReadAllData(DTMObject(host)));
    EXPECT_EQ(0, mgr->fTINs.fTINList->Count());
    mgr->FreeAllTINs();
    // Going through the usual load path, the failure also leaves the manager with no list at all.
    EXPECT_NE(0, mgr->GetAllTINInfoFromDrawing());
    EXPECT_EQ(nullptr, mgr->fTINs.fTINList);
    host.PlugIns().LeaveCall();
}

// An allocator that knows its blocks, as the host does.
struct CountingAllocator {
    // A function-local static, made on first use, so any call to Alloc or Free finds the set
    // already built.
    static std::set<void*>& Blocks() {
        static std::set<void*> blocks;
        return blocks;
    }
    static void* Alloc(size_t size) {
        void* p = std::malloc(size);
        if (p) Blocks().insert(p);
        return p;
    }
    static void Free(void* p) {
        // Exactly one entry must be removed: a pointer freed twice or never handed out fails here.
        EXPECT_EQ(1u, Blocks().erase(p)) << "a block the allocator did not give";
        std::free(p);
    }
};

TEST(LandformMemory, TheEngineTakesItsBlocksFromTheAllocatorHandedOver) {
    // Before the scope the engine uses its own allocation; the final check shows the scope's end
    // restores that.
    ASSERT_FALSE(TerrainMem::UsesHostAllocator());
    {
    TerrainMem::AllocatorScope allocator(CountingAllocator::Alloc, CountingAllocator::Free);
    EXPECT_TRUE(TerrainMem::UsesHostAllocator());
    uint8_t* plain = static_cast<uint8_t*>(TerrainMem::Alloc(10));
    void* aligned = TerrainMem::AllocAligned(3000, 4096);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, aligned);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(plain) % 16);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(aligned) % 4096);
    for (int i = 0; i < 10; ++i) plain[i] = static_cast<uint8_t>(i + 1);
    // Grows the block from 10 bytes to 1 << 21 = 2,097,152 bytes; the loop below shows the first
    // 10 bytes carried over.
    uint8_t* grown = static_cast<uint8_t*>(TerrainMem::Realloc(plain, 10, 1 << 21));
    ASSERT_NE(nullptr, grown);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(i + 1, grown[i]);
    // Only the grown and the aligned blocks are counted; the block behind plain is no longer in
    // the set.
    EXPECT_EQ(2u, CountingAllocator::Blocks().size());
    // A failure the engine's own hook scripts never reaches the allocator.
    {
        TerrainMem::FailureScope failing(1);
        EXPECT_EQ(nullptr, TerrainMem::Alloc(8));
    }
    EXPECT_EQ(2u, CountingAllocator::Blocks().size());
    // Nor does a size beyond what the allocator can be asked for.
    EXPECT_EQ(nullptr, TerrainMem::Alloc(SIZE_MAX - 8));
    TerrainMem::Free(grown);
    TerrainMem::Free(aligned);
    // Freeing null must not call the allocator's Free, which would fail its erase check.
    TerrainMem::Free(nullptr);
    EXPECT_TRUE(CountingAllocator::Blocks().empty());
    }
    EXPECT_FALSE(TerrainMem::UsesHostAllocator());
}

}  // namespace
