// Changing a TIN's view options or settings, and rebuilding it: exactly the
// parts asked for end up drawn, once, on the TIN's own layers; the nesting
// of the dialogs; failures to open a dialog; undo.
#include <cstring>
#include <map>
#include <set>

#include "tests/terrain/landmgr_fixture.h"

using namespace landtest;

namespace {

int32_t Plane(int32_t x, int32_t y) { return 2 * x + 3 * y + 500; }

// View-option check boxes.
enum : int16_t {
    kCont2D = 3,
    kLabels = 4,
    kHull = 5,
    kArrows = 6,
    kSmooth = 7,
    kTri2D = 8,
    kColour = 18,
    kMesh = 20,
    kCont3D = 28,
    kTri3D = 29,
    kLines = 33,
};

class TINRedrawTest : public LandTest {
protected:
    TTIN* tin = nullptr;
    ObjectHandle decoys = 0;

    void SetUp() override {
        LandTest::SetUp();
        tin = PlainTIN("Ground", 0, 0, 1000, 1000, 250, Plane);
        ASSERT_NE(nullptr, tin);
        // One object of every terrain class on a layer of its own: no
        // command on the TIN may touch them.
        decoys = MakeLayer("Decoys");
        UseLayer(decoys);
        for (int entry = 1; entry <= 12; ++entry) {
            CoordRect r(entry * 10, 20, entry * 10 + 5, 10);
            KT_SetObjectClass(cbp, KT_CreateRectangle(cbp, &r), ClassId(entry));
        }
        UseLayer(LayerNamed("Ground"));
    }

    std::string LayerPrint(ObjectHandle layer) const {
        std::string out;
        for (ObjectHandle h : host.Doc().Members(layer))
            out += std::to_string(host.Doc().Obj(h)->type) + ":" + std::to_string(host.Doc().Obj(h)->classId) + " ";
        return out;
    }

    uint8_t TINParams::*FieldOf(int16_t item) const {
        static const std::map<int16_t, uint8_t TINParams::*> fields = {
            {kCont2D, &TINParams::draw2DContours}, {kLabels, &TINParams::drawLabels},
            {kHull, &TINParams::drawHull},         {kArrows, &TINParams::drawSlopeArrows},
            {kTri2D, &TINParams::draw2DTriangles}, {kColour, &TINParams::colorBySlope},
            {kMesh, &TINParams::draw3DMesh},       {kCont3D, &TINParams::draw3DContours},
            {kTri3D, &TINParams::draw3DTriangles}, {kLines, &TINParams::meshAsLines},
        };
        return fields.at(item);
    }
    bool IsOn(int16_t item) const {
        return item == kSmooth ? tin->fParams.contourVtxType != 0 : tin->fParams.*FieldOf(item) != 0;
    }
};

struct ViewRow {
    const char* name;
    std::set<int16_t> on;
};

TEST_F(TINRedrawTest, ViewOptionsRedrawExactlyThePartsAskedForOnTheTINsLayers) {
    const int32_t triangles = tin->fTINTriangleList->Count();
    ASSERT_EQ(32, triangles);
    const std::string decoyPrint = LayerPrint(decoys);
    const std::string dataPrint = LayerPrint(LayerNamed("Ground"));
    const ViewRow rows[] = {
        {"defaults", {kCont2D, kTri3D}},
        {"hull and 2D triangles", {kHull, kTri2D}},
        {"coloured triangles alone", {kColour}},
        {"contours both ways, labelled and smoothed", {kCont2D, kLabels, kCont3D, kSmooth}},
        {"mesh cells and arrows", {kMesh, kArrows}},
        {"mesh lines and 3D triangles", {kMesh, kLines, kTri3D}},
        {"labels without contours", {kLabels}},
        {"nothing", {}},
    };
    const int16_t boxes[] = {kCont2D, kLabels, kHull,   kArrows, kSmooth, kTri2D,
                             kColour, kMesh,   kCont3D, kTri3D,  kLines};
    int contours2D = -1;
    for (const ViewRow& row : rows) {
        SCOPED_TRACE(row.name);
        standin::DialogDriver& d = host.Dialogs().In(kDlgTINViewOptions);
        for (int16_t box : boxes)
            if (IsOn(box) != (row.on.count(box) != 0)) d.Click(box);
        d.Type(22, "250").Confirm();
        ASSERT_EQ(0, Settings(tin, kSelViewOptions));
        for (int16_t box : boxes) EXPECT_EQ(row.on.count(box) != 0, IsOn(box)) << box;

        auto on = [&](int16_t box) { return row.on.count(box) != 0; };
        const int cont2D = CountClass("Ground-2D", 1) + CountClass("Ground-2D", 2);
        EXPECT_EQ(on(kCont2D), cont2D > 0);
        if (on(kCont2D)) {
            // Redrawn, never added to: the same polylines whatever else changes.
            if (contours2D < 0) contours2D = cont2D;
            EXPECT_EQ(contours2D, cont2D);
        }
        EXPECT_EQ(on(kLabels) && on(kCont2D), CountClass("Ground-2D", 7) > 0);
        EXPECT_EQ(on(kHull) ? 1 : 0, CountClass("Ground-2D", 8));
        EXPECT_EQ(on(kArrows), CountClass("Ground-2D", 12) > 0);
        EXPECT_EQ(on(kTri2D) || on(kColour) ? triangles : 0, CountClass("Ground-2D", 5));
        EXPECT_EQ(on(kCont3D), CountClass("Ground-3D", 3) + CountClass("Ground-3D", 4) > 0);
        EXPECT_EQ(on(kTri3D) ? triangles : 0, CountClass("Ground-3D", 6));
        EXPECT_EQ(on(kMesh), CountClass("Ground-3D", 11) > 0);
        // Nothing of a 2D part on the 3D layer or the other way round.
        for (int entry : {1, 2, 5, 7, 8, 12}) EXPECT_EQ(0, CountClass("Ground-3D", entry)) << entry;
        for (int entry : {3, 4, 6, 11}) EXPECT_EQ(0, CountClass("Ground-2D", entry)) << entry;
        EXPECT_EQ(decoyPrint, LayerPrint(decoys));
        EXPECT_EQ(dataPrint, LayerPrint(LayerNamed("Ground")));
    }
}

TEST_F(TINRedrawTest, SettingsRedrawTheContoursAtTheNewInterval) {
    const int before = CountClass("Ground-2D", 1) + CountClass("Ground-2D", 2);
    ASSERT_GT(before, 0);
    host.Dialogs().In(kDlgTINSettings).Check([](const standin::DialogSnapshot& d) {
        EXPECT_EQ("500", d.Text(5));
        EXPECT_TRUE(d.TextSelected(5));
        EXPECT_EQ("5", d.Text(6));
        EXPECT_EQ("5500", d.Text(9));
        EXPECT_EQ("500", d.Text(10));
        EXPECT_EQ("Ground", d.Text(17));
        EXPECT_FALSE(d.Hidden(15));
    }).Type(5, "250").Type(23, "1200").Confirm();
    ASSERT_EQ(0, Settings(tin, kSelSettings));
    EXPECT_EQ(250, tin->fParams.contourInterval);
    EXPECT_EQ(1200, tin->fParams.cutFillDatum);
    const int after = CountClass("Ground-2D", 1) + CountClass("Ground-2D", 2);
    // Twice the levels in the same range.
    EXPECT_GE(after, 2 * before - 2);
    EXPECT_LE(after, 2 * before + 2);
    EXPECT_EQ(32, CountClass("Ground-3D", 6));
}

TEST_F(TINRedrawTest, RebuildReadsTheDrawingAndDeletesOnlyFlaggedPartsOfItsLayers) {
    ObjectHandle layer2D = LayerNamed("Ground-2D");
    // On the TIN's 2D layer: a group led by a 2D contour goes whole; a group
    // led by a 2D triangle and a hull outline are parts that are not drawn
    // now, so they stay.
    UseLayer(layer2D);
    auto groupLedBy = [&](int entry) {
        ObjectHandle g = KT_CreateGroup(cbp);
        for (int k = 0; k < 2; ++k) {
            CoordRect r(k * 10, 10, k * 10 + 5, 0);
            ObjectHandle m = KT_CreateRectangle(cbp, &r);
            KT_SetObjectClass(cbp, m, ClassId(k == 0 ? entry : 9));
            KT_AddObjectToContainer(cbp, m, g);
        }
        KT_AddObjectToContainer(cbp, g, layer2D);
        return g;
    };
    ObjectHandle contourGroup = groupLedBy(1);
    ObjectHandle triangleGroup = groupLedBy(5);
    CoordRect r(0, 10, 5, 0);
    ObjectHandle hull = KT_CreateRectangle(cbp, &r);
    KT_SetObjectClass(cbp, hull, ClassId(8));
    UseLayer(LayerNamed("Ground"));
    Locus(500, 125, Plane(500, 125));
    const std::string decoyPrint = LayerPrint(decoys);

    host.BeginUserAction("rebuild");
    ASSERT_EQ(0, TINCmd::ChangeTIN(Ctx(), tin));
    EXPECT_EQ(26, tin->fTINVtxListByZ->Count());
    EXPECT_EQ(tin->fTINTriangleList->Count(), CountClass("Ground-3D", 6));
    EXPECT_FALSE(host.Doc().Alive(contourGroup));
    EXPECT_TRUE(host.Doc().Alive(triangleGroup));
    EXPECT_TRUE(host.Doc().Alive(hull));
    EXPECT_EQ(decoyPrint, LayerPrint(decoys));
}

TEST_F(TINRedrawTest, RebuildOfACutAndFillTINWithARecalculatedBaseIsRefused) {
    PlainTIN("Pad", 250, 250, 750, 750, 250, [](int32_t, int32_t) { return 4000; });
    UseLayer(MakeLayer("Earthworks"));
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Create());
    TTIN* diff = tins.GetTINByName(PStr("Earthworks"), false);
    ASSERT_NE(nullptr, diff);
    diff->fOuterTIN->fParams.alwaysRecalc = 1;
    const std::string before = Fingerprint();
    host.BeginUserAction("rebuild");
    EXPECT_EQ(kLandBaseAlwaysRecalc, TINCmd::ChangeTIN(Ctx(), diff));
    EXPECT_EQ(before, Fingerprint());
    EXPECT_EQ(0, host.UndoHistory().back().method);
}

TEST_F(TINRedrawTest, ADialogThatCannotBeMadeIsReportedNotTakenForACancel) {
    struct Case {
        const char* name;
        int16_t selector;
        bool noMemory;  // else the dialog's resource is missing
        int32_t status;
    } cases[] = {
        {"settings, no memory", kSelSettings, true, kLandNoMemSettingsDlg},
        {"settings, no resource", kSelSettings, false, kLandSettingsDlgInit},
        {"view options, no memory", kSelViewOptions, true, kLandNoMemViewDlg},
        {"view options, no resource", kSelViewOptions, false, kLandViewDlgInit},
    };
    const std::string before = Fingerprint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::Resources missing = res;
        missing.dialogs.erase(c.selector == kSelSettings ? kDlgTINSettings : kDlgTINViewOptions);
        if (c.noMemory) host.Memory().FailNthAllocation(1);
        else host.Dialogs().SetResourcesForTest(&missing);
        const int32_t status = Settings(tin, c.selector);
        host.Dialogs().SetResourcesForTest(nullptr);
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(4, TINStatusClass(status));
        EXPECT_EQ(before, Fingerprint());
        host.Dialogs().In(kDlgMsg).Confirm();
        ReportTINStatus(cbp, status);
        EXPECT_EQ(res.String(kStatusTitles, 4), LastMessage());
    }
}

TEST_F(TINRedrawTest, OnlyTheOutermostDialogRedraws) {
    // Settings from the menu, view options from the settings: the inner one
    // hands its choice back; one redraw follows the outer confirmation.
    int hullsDuringInner = -1;
    host.Dialogs().In(kDlgTINSettings).Click(15);
    host.Dialogs().In(kDlgTINViewOptions).Check([](const standin::DialogSnapshot& d) {
        EXPECT_TRUE(d.Hidden(39));
        EXPECT_TRUE(d.Hidden(41));
    }).Click(kHull).Confirm();
    host.Dialogs().In(kDlgTINSettings).Check([&](const standin::DialogSnapshot&) {
        hullsDuringInner = CountClass("Ground-2D", 8);
    }).Type(5, "250").Confirm();
    ASSERT_EQ(0, Settings(tin, kSelSettings));
    EXPECT_EQ(0, hullsDuringInner);
    EXPECT_EQ(1, CountClass("Ground-2D", 8));
    EXPECT_EQ(1, tin->fParams.drawHull);
    EXPECT_EQ(250, tin->fParams.contourInterval);

    // A cancelled inner dialog changes nothing.
    host.Dialogs().In(kDlgTINSettings).Click(15);
    host.Dialogs().In(kDlgTINViewOptions).Click(kHull).Cancel();
    host.Dialogs().In(kDlgTINSettings).Confirm();
    ASSERT_EQ(0, Settings(tin, kSelSettings));
    EXPECT_EQ(1, tin->fParams.drawHull);
    EXPECT_EQ(1, CountClass("Ground-2D", 8));

    // From the new-TIN dialog the nested dialogs are one level deeper: the
    // settings dialog offers no further view options.
    DataLayer("Hill", 0, 0, 500, 500, 250, Plane);
    host.Dialogs().In(kDlgNewTIN).Click(5);
    host.Dialogs().In(kDlgTINSettings).Check([](const standin::DialogSnapshot& d) {
        EXPECT_TRUE(d.Hidden(15));
    }).Type(5, "7").Cancel();
    host.Dialogs().In(kDlgNewTIN).Click(6);
    host.Dialogs().In(kDlgTINViewOptions).Check([](const standin::DialogSnapshot& d) {
        EXPECT_TRUE(d.Hidden(39));
    }).Confirm();
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Create());
    TTIN* hill = tins.GetTINByName(PStr("Hill"), false);
    ASSERT_NE(nullptr, hill);
    // The default of a range of 500 to 3000, untouched by the cancelled settings.
    EXPECT_EQ(250, hill->fParams.contourInterval);
}

// A view-options change fails at each allocation in turn, the host's and
// the terrain engine's: either it is done as in a clean run, or it reports
// and leaves the drawing and the TIN as they were (the old parts were not
// deleted before the new ones were all drawn).
TEST_F(TINRedrawTest, ARedrawThatFailsLeavesTheDrawingAndTheTINAsTheyWere) {
    const TINParams params = tin->fParams;
    auto run = [&] {
        host.Dialogs().In(kDlgTINViewOptions).Click(kHull).Click(kTri2D).Click(kTri3D).Confirm();
        return Settings(tin, kSelViewOptions);
    };
    const std::string before = Fingerprint();
    const int32_t triangles = tin->fTINTriangleList->Count();
    const uint64_t hostBase = host.Memory().AllocationsAsked();
    const uint64_t engineBase = TerrainMem::AllocationCount();
    ASSERT_EQ(0, run());
    const int hostTotal = static_cast<int>(host.Memory().AllocationsAsked() - hostBase);
    const int engineTotal = static_cast<int>(TerrainMem::AllocationCount() - engineBase);
    const std::string after = Fingerprint();
    ASSERT_NE(before, after);
    ASSERT_TRUE(host.Undo());
    tin->fParams = params;
    int failed = 0;
    for (int engine = 0; engine < 2; ++engine)
        for (int n = 1; n <= (engine ? engineTotal : hostTotal); ++n) {
            SCOPED_TRACE((engine ? "engine allocation " : "host allocation ") + std::to_string(n));
            if (engine) TerrainMem::FailNthAllocation(n);
            else host.Memory().FailNthAllocation(n);
            const int32_t status = run();
            TerrainMem::FailNthAllocation(0);
            host.Memory().FailNthAllocation(0);
            if (status == 0) {
                EXPECT_EQ(after, Fingerprint());
                ASSERT_TRUE(host.Undo());
                tin->fParams = params;
                continue;
            }
            ++failed;
            host.Dialogs().steps.clear();  // what the dialog that could not open did not take
            EXPECT_EQ(before, Fingerprint());
            EXPECT_EQ(0, std::memcmp(&params, &tin->fParams, sizeof params));
            ASSERT_NE(nullptr, tin->fTINTriangleList);
            EXPECT_EQ(triangles, tin->fTINTriangleList->Count());
        }
    EXPECT_GT(failed, 0);
}

// The same when the host cannot make one of the objects: each creation of
// the redraw failing in turn.
TEST_F(TINRedrawTest, ARedrawWhoseObjectsCannotBeMadeLeavesTheDrawingAndTheTINAsTheyWere) {
    const TINParams params = tin->fParams;
    auto run = [&] {
        host.Dialogs().In(kDlgTINViewOptions).Click(kHull).Click(kTri2D).Click(kMesh).Click(kArrows).Type(22, "250").Confirm();
        return Settings(tin, kSelViewOptions);
    };
    const std::string before = Fingerprint();
    const int32_t triangles = tin->fTINTriangleList->Count();
    const uint64_t base = host.Doc().CreationsAsked();
    ASSERT_EQ(0, run());
    const int total = static_cast<int>(host.Doc().CreationsAsked() - base);
    const std::string after = Fingerprint();
    ASSERT_NE(before, after);
    ASSERT_TRUE(host.Undo());
    tin->fParams = params;
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("creation " + std::to_string(n) + " of " + std::to_string(total));
        host.Doc().FailNthCreation(n);
        const int32_t status = run();
        host.Doc().FailNthCreation(0);
        EXPECT_TRUE(status == kErrDrawNoObject || status == kLandNoTINLayer) << std::hex << status;
        if (status == 0) {
            ASSERT_TRUE(host.Undo());
            tin->fParams = params;
            continue;
        }
        EXPECT_EQ(before, Fingerprint());
        EXPECT_EQ(0, std::memcmp(&params, &tin->fParams, sizeof params));
        ASSERT_NE(nullptr, tin->fTINTriangleList);
        EXPECT_EQ(triangles, tin->fTINTriangleList->Count());
    }
}

// A redraw whose TINs cannot be stored takes back what it drew: the
// drawing, the stored data and the TIN stay as they were, and it says so.
TEST_F(TINRedrawTest, ARedrawWhoseTINsCannotBeStoredLeavesTheDrawingAsItWas) {
    const TINParams params = tin->fParams;
    const std::string before = Fingerprint();
    for (int16_t selector : {kSelViewOptions, kSelSettings}) {
        SCOPED_TRACE(selector);
        if (selector == kSelViewOptions) host.Dialogs().In(kDlgTINViewOptions).Click(kHull).Click(kTri2D).Confirm();
        else host.Dialogs().In(kDlgTINSettings).Type(5, "250").Confirm();
        host.BeginUserAction("settings");
        TLandContext ctx = Ctx();
        ctx.saveTINs = [](void*) { return int32_t(kErrDTMNoMemImage); };
        int16_t depth = 0;
        EXPECT_EQ(kErrDTMNoMemImage, TINCmd::ChangeTINSettingsOrViewOptions(ctx, tin, selector, &tin->fParams, &depth));
        EXPECT_EQ(before, Fingerprint());
        EXPECT_EQ(0, std::memcmp(&params, &tin->fParams, sizeof params));
    }
    host.BeginUserAction("rebuild");
    TLandContext ctx = Ctx();
    ctx.saveTINs = [](void*) { return int32_t(kErrDTMNoMemImage); };
    EXPECT_EQ(kErrDTMNoMemImage, TINCmd::ChangeTIN(ctx, tin));
    EXPECT_EQ(before, Fingerprint());
}

TEST_F(TINRedrawTest, UndoRestoresWhatEachRedrawChanged) {
    struct Case {
        const char* name;
        bool changes;  // a rebuild of an unchanged drawing draws the same again
        std::function<int32_t()> run;
    } cases[] = {
        {"view options", true,
         [&] {
             host.Dialogs().In(kDlgTINViewOptions).Click(kHull).Click(kTri2D).Click(kTri3D).Confirm();
             return Settings(tin, kSelViewOptions);
         }},
        {"settings", true,
         [&] {
             host.Dialogs().In(kDlgTINSettings).Type(5, "100").Confirm();
             return Settings(tin, kSelSettings);
         }},
        {"rebuild", false,
         [&] {
             host.BeginUserAction("rebuild");
             return TINCmd::ChangeTIN(Ctx(), tin);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Fingerprint();
        const TINParams params = tin->fParams;
        ASSERT_EQ(0, c.run());
        EXPECT_EQ(c.changes, before != Fingerprint());
        ASSERT_TRUE(host.Undo());
        EXPECT_EQ(before, Fingerprint());
        // The TIN outlives the command here; in the plug-in it is read
        // again from the drawing's data.
        tin->fParams = params;
    }
}

}  // namespace
