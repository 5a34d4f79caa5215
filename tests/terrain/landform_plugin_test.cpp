// The Landform plug-in as the host sees it: loaded from its library and
// driven through `main` alone, with the user scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/runner/DrawingIO.h"
#include "standin/toolbox/DialogDriver.h"
#include "terrain/commands/ElevEdit.h"
#include "terrain/commands/Filter3DPolys.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/store/DTMCodec.h"
#include "tests/support/menu_fixture.h"
#include "tests/terrain/landform_support.h"

using namespace landform;

namespace {

// The site: layer "Ground" with an 11 by 11 grid of 3D loci 100 apart on
// the plane, made current; layer "Trees" with a few 3D loci at 0.
struct Site {
    ObjectHandle ground = 0, trees = 0;

    explicit Site(standin::Host& host) {
        ground = host.Doc().AddLayer("Ground");
        AddGrid(host, ground, 0, 0, 11, 100);
        trees = host.Doc().AddLayer("Trees");
        host.Doc().SetCurrentLayer(ground);
    }
};

// The status a report stands for, from its detail ("... class, location");
// a detail left empty says the location was 0, and the title the class.
int32_t StatusOfReport(const standin::Resources& res, const standin::DialogSnapshot& report) {
    const std::string detail = report.Text(3);
    const size_t comma = detail.rfind(", ");
    if (comma == std::string::npos) {
        for (int16_t c = 1; c < 0x20; ++c)
            if (!res.String(kStatusTitles, c).empty() && res.String(kStatusTitles, c) == report.Text(2)) return c << 16;
        return -1;
    }
    const size_t start = detail.find_last_not_of("-0123456789", comma - 1) + 1;
    return std::stoi(detail.substr(start, comma - start)) << 16 | (std::stoi(detail.substr(comma + 2)) & 0xFFFF);
}

class LandformPluginTest : public kttest::MenuFixture {
public:
    using kttest::HostFixture::host;
    standin::PlugIn* landform = nullptr;
    size_t liveAtLoad = 0;

protected:
    LandformPluginTest() : MenuFixture("Landform", false) {}

    void SetUp() override {
        MenuFixture::SetUp();
        if (HasFatalFailure()) return;
        landform = p;
        liveAtLoad = host.Memory().LiveAllocations();
        Create();
        if (HasFatalFailure()) return;
        ASSERT_NE(nullptr, landform->UserData());
    }

    void TearDown() override {
        if (!landform) return;
        void* state = landform->UserData();
        MenuFixture::TearDown();
        EXPECT_EQ(state, landform->UserData());  // Landform leaves the word
        EXPECT_EQ(liveAtLoad, host.Memory().LiveAllocations());
        EXPECT_TRUE(host.Dialogs().steps.empty()) << "unplayed dialog steps: " << host.Dialogs().steps.size();
        EXPECT_TRUE(host.User().confirms.empty()) << "unasked confirmations: " << host.User().confirms.size();
    }

public:
    // One use of the command; between uses only the state object is live.
    int32_t Use(int16_t item, bool option = false) {
        if (option) host.User().keysDown.insert(kOptionKey);
        int32_t result = landform->RunMenu(item);
        host.User().keysDown.clear();
        EXPECT_EQ(liveAtLoad + 1, host.Memory().LiveAllocations()) << "item " << item;
        return result;
    }

    int Shown(int16_t dialog) const {
        int n = 0;
        for (const standin::Seen& s : host.Transcript().seen)
            n += s.kind == standin::Seen::Dialog && s.list == dialog && s.index == standin::kSeenDialogShown;
        return n;
    }

    std::vector<int16_t> Notes() const {
        std::vector<int16_t> out;
        for (const standin::Seen& s : host.Transcript().seen)
            if (s.kind == standin::Seen::NoteAlert) out.push_back(s.index);
        return out;
    }

    // A length of the first stored TIN's parameter record, in coordinates
    // (one coordinate per inch here).
    double StoredLength(size_t paramOffset) {
        std::vector<uint8_t> b = DTMBytes(host);
        const size_t at = 30 + 22 * static_cast<size_t>(BigEndian32(b, 26)) + 14 + paramOffset;
        double d = -1;
        if (b.size() >= at + 10) DecodeExtended80BE(b.data() + at, &d);
        return d;
    }
};

TEST_F(LandformPluginTest, EveryMenuItemThroughMain) {
    Site site(host);
    // 2n - 2 - h triangles for n points, h of them on the hull.
    const int triangles = 2 * 121 - 2 - 40;

    // 1: a TIN of the current layer, drawn and stored.
    host.Dialogs().In(kDlgNewTIN).Confirm();
    EXPECT_EQ(0, Use(1));
    EXPECT_EQ((std::vector<std::string>{"Ground"}), StoredNames(host));
    EXPECT_EQ(triangles, CountClass(host, "TIN 3D Triangles"));
    EXPECT_GT(CountClass(host, "TIN 2D Major Contours") + CountClass(host, "TIN 2D Minor Contours"), 0);
    // The default interval is a tenth of the elevation range.
    EXPECT_EQ((PlaneZ(1000, 1000) - PlaneZ(0, 0)) / 10, StoredLength(66));

    // 3: new settings are stored.
    host.Dialogs().In(kDlgTINSettings).Type(5, "500").Confirm();
    EXPECT_EQ(0, Use(3));
    EXPECT_EQ(500, StoredLength(66));

    // 4: the mesh and slope arrows, on a grid of 100, are drawn at once.
    host.Dialogs().In(kDlgTINViewOptions).Click(20).Click(6).Type(22, "100").Confirm();
    EXPECT_EQ(0, Use(4));
    EXPECT_GT(CountClass(host, "TIN 3D Mesh"), 0);
    EXPECT_GT(CountClass(host, "TIN Slope Arrows"), 0);

    // 2: a rebuild replaces what was drawn.
    EXPECT_EQ(0, Use(2));
    EXPECT_EQ(triangles, CountClass(host, "TIN 3D Triangles"));

    // 5: showing makes the data layer current and hides all but the 2D one.
    host.Doc().SetCurrentLayer(site.trees);
    EXPECT_EQ(1, Use(5));
    EXPECT_EQ(site.ground, host.Doc().CurrentLayer());
    for (ObjectHandle layer : host.Doc().Layers()) {
        const std::string& name = host.Doc().Obj(layer)->name;
        EXPECT_EQ(name == "Ground" || name == "Ground-2D", host.Doc().Obj(layer)->visible) << name;
    }

    // 6: the plan area of the 1000 by 1000 TIN, shown and not placed.
    const std::vector<uint8_t> stored = DTMBytes(host);
    host.Dialogs().In(kDlgDisplayStr).Confirm();
    EXPECT_EQ(1, Use(6));
    const standin::DialogSnapshot* shown = host.Dialogs().Last(kDlgDisplayStr);
    ASSERT_NE(nullptr, shown);
    std::string text = shown->Text(2);
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    EXPECT_NE(std::string::npos, text.find(" 1000000.00")) << shown->Text(2);

    // 7: loci and a symbol of the current layer land on the surface; a
    // locus beyond the TIN stays where it is.
    host.Doc().SetCurrentLayer(site.trees);
    const ObjectHandle in = AddLocus3D(host, site.trees, 250, 730, 0);
    const ObjectHandle out = AddLocus3D(host, site.trees, 1500, 730, 0);
    const ObjectHandle tree = AddObject(host, site.trees, kObjSymbol);
    host.Doc().Obj(tree)->rect = CoordRect(400, 220, 440, 180);
    host.Doc().Obj(tree)->Edit<standin::SymbolData>().zLow = 0;
    host.Doc().Obj(tree)->Edit<standin::SymbolData>().zHigh = 50;
    EXPECT_EQ(0, Use(7));
    EXPECT_EQ(PlaneZ(250, 730), host.Doc().Obj(in)->pts3[0].z);
    EXPECT_EQ(0, host.Doc().Obj(out)->pts3[0].z);
    // The symbol stands on the surface at its centre.
    EXPECT_EQ(PlaneZ(420, 200), host.Doc().Obj(tree)->Data<standin::SymbolData>().zLow);
    EXPECT_EQ(PlaneZ(420, 200) + 50, host.Doc().Obj(tree)->Data<standin::SymbolData>().zHigh);

    // Option + 7: the selected locus gets the elevation typed.
    host.Doc().DeselectAll();
    host.Doc().Obj(out)->selected = true;
    host.Dialogs().In(kDlgEditElevs).Type(5, "77").Confirm();
    EXPECT_EQ(0, Use(7, true));
    EXPECT_EQ(77, host.Doc().Obj(out)->pts3[0].z);

    // 9: the selected 3D polygon of the current layer, thinned onto the
    // layer chosen (the second: Layer-1, Ground, ...); the terrain data is
    // not touched.
    host.Doc().DeselectAll();
    const ObjectHandle path =
        AddPoly3D(host, site.trees, {CoordPt3(0, 0, 5), CoordPt3(500, 0, 5), CoordPt3(1000, 0, 5)}, false);
    host.Doc().Obj(path)->selected = true;
    const size_t groundMembers = host.Doc().Members(site.ground).size();
    host.Dialogs().In(kDlgFilter3DPolys).Type(4, "10").Choose(7, 2).Confirm();
    EXPECT_EQ(0, Use(9));
    EXPECT_EQ(groundMembers + 1, host.Doc().Members(site.ground).size());
    EXPECT_EQ(stored, DTMBytes(host));

    // 8: deleting the last TIN, its objects too, removes the data object.
    host.User().confirms = {true, true};
    EXPECT_EQ(0, Use(8));
    EXPECT_EQ(0u, DTMObject(host));
    EXPECT_EQ(0, CountClass(host, "TIN 3D Triangles"));

    // Option + 8 with no terrain data left says so.
    EXPECT_EQ(1, Use(8, true));
    EXPECT_EQ((std::vector<int16_t>{38}), Notes());
    EXPECT_EQ(0, Shown(kDlgMsg));
}

TEST_F(LandformPluginTest, TINsPersistInTheSavedDrawing) {
    Site site(host);
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Use(1));
    host.Dialogs().In(kDlgTINSettings).Type(5, "250").Type(6, "4").Confirm();
    ASSERT_EQ(0, Use(3));
    const std::vector<uint8_t> stored = DTMBytes(host);
    const std::string saved = standin::SaveDrawingToString(host);

    // Another run of the host on the saved drawing.
    standin::Host again;
    kttest::FaultCheck againFaults(again);
    std::string error;
    ASSERT_TRUE(standin::LoadDrawing(again, saved, "saved", error)) << error;
    standin::PlugIn* reloaded = again.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/Landform.so");
    ASSERT_NE(nullptr, reloaded) << again.PlugIns().loadError;
    const size_t live = again.Memory().LiveAllocations();
    ASSERT_EQ(0, reloaded->CallMenu(kMenuActionCreate));
    EXPECT_EQ(stored, DTMBytes(again));

    // The settings dialog opens on the stored TIN, with its values.
    again.Dialogs().In(kDlgTINSettings).Check([](const standin::DialogSnapshot& d) {
        EXPECT_EQ("Ground", d.Text(17));
        EXPECT_EQ("250", d.Text(5));
        EXPECT_EQ("4", d.Text(6));
    }).Cancel();
    EXPECT_EQ(1, reloaded->RunMenu(3));
    EXPECT_EQ(1u, again.Dialogs().history.size());

    // A rebuild from the same points stores the same bytes.
    EXPECT_EQ(0, reloaded->RunMenu(2));
    EXPECT_EQ(stored, DTMBytes(again));

    // And floating uses the stored surface.
    const ObjectHandle trees = again.Doc().FindLayer("Trees");
    ASSERT_NE(0u, trees);
    again.Doc().SetCurrentLayer(trees);
    const ObjectHandle locus = AddLocus3D(again, trees, 333, 666, 0);
    EXPECT_EQ(0, reloaded->RunMenu(7));
    EXPECT_EQ(PlaneZ(333, 666), again.Doc().Obj(locus)->pts3[0].z);

    EXPECT_EQ(0, reloaded->CallMenu(kMenuActionDispose));
    EXPECT_EQ(live, again.Memory().LiveAllocations());
}

TEST_F(LandformPluginTest, ACutAndFillTINKeepsItsBasesFromRunToRun) {
    // Existing ground, and a design surface 100 higher over a 500 by 500
    // pad inside it: between them 25,000,000 cubic units.
    const ObjectHandle existing = host.Doc().AddLayer("Existing");
    AddGrid(host, existing, 0, 0, 11, 100);
    const ObjectHandle design = host.Doc().AddLayer("Design");
    for (int j = 0; j <= 5; ++j)
        for (int i = 0; i <= 5; ++i) {
            const int32_t x = 200 + 100 * i, y = 200 + 100 * j;
            AddLocus3D(host, design, x, y, PlaneZ(x, y) + 100);
        }
    const ObjectHandle earthworks = host.Doc().AddLayer("Earthworks");
    for (ObjectHandle layer : {existing, design}) {
        host.Doc().SetCurrentLayer(layer);
        host.Dialogs().In(kDlgNewTIN).Confirm();
        ASSERT_EQ(0, Use(1));
    }
    // Too few points on the current layer and two TINs: cut and fill, the
    // first TIN subtracted from the second.
    host.Doc().SetCurrentLayer(earthworks);
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Use(1));
    ASSERT_EQ((std::vector<std::string>{"Existing", "Design", "Earthworks"}), StoredNames(host));
    const std::string saved = standin::SaveDrawingToString(host);

    standin::Host again;
    kttest::FaultCheck againFaults(again);
    std::string error;
    ASSERT_TRUE(standin::LoadDrawing(again, saved, "saved", error)) << error;
    standin::PlugIn* reloaded = again.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/Landform.so");
    ASSERT_NE(nullptr, reloaded) << again.PlugIns().loadError;
    ASSERT_EQ(0, reloaded->CallMenu(kMenuActionCreate));
    ASSERT_EQ(again.Doc().FindLayer("Earthworks"), again.Doc().CurrentLayer());
    // A rebuild needs both bases: a TIN that lost one would be dropped.
    EXPECT_EQ(0, reloaded->RunMenu(2));
    EXPECT_EQ((std::vector<std::string>{"Existing", "Design", "Earthworks"}), StoredNames(again));
    again.Dialogs().In(kDlgDisplayStr).Confirm();
    EXPECT_EQ(1, reloaded->RunMenu(6));
    const standin::DialogSnapshot* shown = again.Dialogs().Last(kDlgDisplayStr);
    ASSERT_NE(nullptr, shown);
    std::string text = shown->Text(2);
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    // All of it on one side of the datum (the commas are gone from the text).
    EXPECT_NE(std::string::npos, text.find(" 250000.00")) << shown->Text(2);
    EXPECT_NE(std::string::npos, text.find(" 0.00 25000000.00")) << shown->Text(2);
    EXPECT_EQ(0, reloaded->CallMenu(kMenuActionDispose));
}

TEST_F(LandformPluginTest, TheHostHoldsEveryBlockOfACommand) {
    Site site(host);
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Use(1));
    // While the settings dialog is open the TIN read from the drawing is
    // in memory: its blocks are the host's.
    size_t during = 0;
    host.Dialogs().In(kDlgTINSettings).Check([&](const standin::DialogSnapshot&) {
        during = host.Memory().LiveAllocations();
    }).Cancel();
    EXPECT_EQ(1, Use(3));
    EXPECT_GT(during, liveAtLoad + 10);
}

TEST_F(LandformPluginTest, EveryAllocationFailureOfACreateEndsCleanly) {
    // A clean run first, to count what it asks for.
    Site site(host);
    host.Dialogs().In(kDlgNewTIN).Confirm();
    const uint64_t before = host.Memory().AllocationsAsked();
    ASSERT_EQ(0, Use(1));
    const uint64_t total = host.Memory().AllocationsAsked() - before;
    ASSERT_GT(total, 20u);

    // The statuses reported, by the result that came with them.
    std::set<std::pair<int32_t, int32_t>> reported;
    const standin::Resources& res = landform->Res();
    for (uint64_t n = 1; n <= total; ++n) {
        standin::Host h;
        Site s(h);
        standin::PlugIn* p = h.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/Landform.so");
        ASSERT_NE(nullptr, p) << h.PlugIns().loadError;
        const size_t live = h.Memory().LiveAllocations();
        ASSERT_EQ(0, p->CallMenu(kMenuActionCreate));
        h.Dialogs().In(kDlgNewTIN).Confirm();
        h.Memory().FailNthAllocation(static_cast<int>(n));
        const int32_t result = p->RunMenu(1);
        h.Memory().FailNthAllocation(0);
        const standin::DialogSnapshot* report = h.Dialogs().Last(kDlgMsg);
        // Dialogs the failure kept from opening leave their steps behind.
        h.Dialogs().steps.clear();
        EXPECT_EQ(live + 1, h.Memory().LiveAllocations()) << "failure " << n;
        EXPECT_TRUE(result == 0 || result == 1) << "failure " << n;
        if (report) reported.insert({StatusOfReport(res, *report), result});
        // Saved only when nothing was reported.
        if (report) {
            EXPECT_EQ(0u, DTMObject(h)) << "failure " << n;
        } else if (result == 0) {
            EXPECT_EQ(1, StoredTINs(h)) << "failure " << n;
        }
        EXPECT_EQ(0, p->CallMenu(kMenuActionDispose));
        EXPECT_EQ(live, h.Memory().LiveAllocations()) << "failure " << n;
        // The only faults allowed are of the script: the report comes in
        // place of the dialog it was written for.
        for (const standin::Seen& seen : h.Transcript().seen) {
            if (seen.kind != standin::Seen::Fault) continue;
            const bool script = seen.text.find("left open") != std::string::npos ||
                                seen.text.find("meant for dialog") != std::string::npos;
            EXPECT_TRUE(script) << "failure " << n << ": " << seen.text;
        }
    }
    // Failures of the load, the engine's build and the save's resize were
    // each reported, the drawing left as it was.
    EXPECT_EQ(1u, reported.count({0x1000B, 1}));
    EXPECT_TRUE(std::any_of(reported.begin(), reported.end(),
                            [](const std::pair<int32_t, int32_t>& r) { return r.first >> 16 == 9 && r.second == 1; }));
    EXPECT_EQ(1u, reported.count({0x10002, 1}));
}

using LandformEntryActions = kttest::HostFixture;

TEST_F(LandformEntryActions, NoStateMeansNoRun) {
    standin::PlugIn* p = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/Landform.so");
    ASSERT_NE(nullptr, p) << host.PlugIns().loadError;
    for (int32_t action : {0, 4, -1, 0x10001}) EXPECT_EQ(0, p->CallMenu(action, 1)) << action;
    EXPECT_EQ(0u, host.Memory().AllocationsAsked());
    // No memory for the state: nothing runs and nothing is disposed.
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(0, p->CallMenu(kMenuActionCreate));
    EXPECT_EQ(nullptr, p->UserData());
    host.Dialogs().In(kDlgNewTIN).Confirm();
    EXPECT_EQ(0, p->RunMenu(1));
    EXPECT_EQ(1u, host.Dialogs().steps.size());
    host.Dialogs().steps.clear();
    EXPECT_EQ(0, p->CallMenu(kMenuActionDispose));
    EXPECT_EQ(0u, host.Memory().LiveAllocations());
}

}  // namespace
