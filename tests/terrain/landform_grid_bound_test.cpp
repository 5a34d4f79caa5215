// Landform as the host runs it: a grid mesh or slope arrows whose step would
// give more lines than the view options draw without asking are left out,
// whichever command draws them, and the report of a damaged terrain data
// object has words of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/toolbox/DialogDriver.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/engine/TINMeshGrid.h"
#include "terrain/engine/TerrainStatus.h"
#include "terrain/store/DTMCodec.h"
#include "tests/support/menu_fixture.h"
#include "tests/terrain/dtm_support.h"
#include "tests/terrain/landform_support.h"

using namespace landform;

namespace {

// Offsets in the stored parameter record.
constexpr size_t kArrowsByte = 131, kMeshByte = 157, kAsLinesByte = 158, kStepLength = 159;

// The side of the square TIN; one coordinate is one inch (and the
// default grid step) in the stand-in.
constexpr int32_t kSide = 100000;

class LandformGridBoundTest : public kttest::MenuFixture {
protected:
    standin::PlugIn* landform = nullptr;
    ObjectHandle ground = 0;

    LandformGridBoundTest() : MenuFixture("Landform") {}

    void SetUp() override {
        MenuFixture::SetUp();
        landform = p;
    }

    void TearDown() override {
        MenuFixture::TearDown();
        EXPECT_TRUE(host.Dialogs().steps.empty()) << "unplayed dialog steps: " << host.Dialogs().steps.size();
        EXPECT_TRUE(host.User().confirms.empty()) << "unasked confirmations: " << host.User().confirms.size();
    }

    // The square's corners and centre on a tilted plane, on the current
    // layer "Ground".
    void AddSquare() {
        ground = host.Doc().AddLayer("Ground");
        for (CoordPt p : {CoordPt(0, 0), CoordPt(kSide, 0), CoordPt(kSide, kSide), CoordPt(0, kSide),
                          CoordPt(kSide / 2, kSide / 2)})
            AddLocus3D(host, ground, p.x, p.y, PlaneZ(p.x, p.y));
        host.Doc().SetCurrentLayer(ground);
    }

    // Landform's TIN of the square with the defaults of the new-TIN dialog.
    void MakeSquareTIN() {
        AddSquare();
        host.Dialogs().In(kDlgNewTIN).Confirm();
        ASSERT_EQ(0, landform->RunMenu(1));
        ASSERT_EQ(1, StoredTINs(host));
    }

    // The first TIN's stored parameter record, to read and to change as a
    // drawing from elsewhere would have it.
    uint8_t* Param(size_t offset) {
        const ObjectHandle h = DTMObject(host);
        if (!h) return nullptr;
        const dtmtest::OneTINLayout layout;
        return host.Memory().Blk(h)->data + layout.params + offset;
    }
    void StoreFlags(uint8_t mesh, uint8_t arrows, uint8_t asLines = 0) {
        *Param(kMeshByte) = mesh;
        *Param(kArrowsByte) = arrows;
        *Param(kAsLinesByte) = asLines;
    }
    void StoreStep(double step) { ASSERT_TRUE(EncodeExtended80BE(step, Param(kStepLength))); }
    double StoredStep() {
        double d = -1;
        DecodeExtended80BE(Param(kStepLength), &d);
        return d;
    }
    int32_t StoredVertices() { return dtmtest::LayoutOf(DTMBytes(host)).v; }

    // Runs a rebuild (2) or an unchanged settings confirmation (3); the
    // user reads a report when one is expected.
    int32_t Redraw(int16_t item, bool report) {
        if (item == 3) host.Dialogs().In(kDlgTINSettings).Confirm();
        if (report) host.Dialogs().In(kDlgMsg).Confirm();
        return landform->RunMenu(item);
    }

    std::vector<const standin::DialogSnapshot*> Reports() {
        std::vector<const standin::DialogSnapshot*> out;
        for (const standin::DialogSnapshot& d : host.Dialogs().history)
            if (d.id == kDlgMsg) out.push_back(&d);
        return out;
    }
    int Asked(int16_t index) const {
        int n = 0;
        for (const standin::Seen& s : host.Transcript().seen)
            n += s.kind == standin::Seen::Confirm && s.list == kLandStrings && s.index == index;
        return n;
    }
    std::string GridReportTitle() const { return ReportTitle(landform->Res(), kLandGridTooFine); }

    int Triangles() const { return CountClass(host, "TIN 3D Triangles"); }
    int Mesh() const { return CountClass(host, "TIN 3D Mesh"); }
    int Arrows() const { return CountClass(host, "TIN Slope Arrows"); }
};

// 2n - 2 - h triangles for n points, h of them on the hull.
int TrianglesOf(int points, int onHull) { return 2 * points - 2 - onHull; }

struct FlagCase {
    const char* what;
    uint8_t mesh, arrows;
    int16_t item;
};
const FlagCase kFlagCases[] = {
    {"mesh, rebuild", 1, 0, 2},
    {"mesh, settings", 1, 0, 3},
    {"arrows, rebuild", 0, 1, 2},
    {"arrows, settings", 0, 1, 3},
};

TEST(GridStepNeedsConsent, MoreThanTwoHundredLinesEitherWay) {
    const struct {
        int32_t width, height, step;
        bool ask;
    } rows[] = {
        {100000, 100000, 500, false},  // exactly 200 lines each way
        {100000, 100000, 499, true},
        {100000, 10, 499, true},       // one way is enough
        {10, 100000, 499, true},
        {100000, 100000, 100000, false},
        {0, 0, 1, false},              // no hull, no grid
        {100000, 100000, 0, false},    // refused as a step on its own
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.ask, GridStepNeedsConsent(r.width, r.height, r.step)) << r.width << " x " << r.height << " / " << r.step;
}

TEST_F(LandformGridBoundTest, AStoredFlagWithTheDefaultStepDrawsTheTINWithoutTheGrid) {
    ASSERT_NO_FATAL_FAILURE(MakeSquareTIN());
    ASSERT_EQ(1.0, StoredStep());
    ASSERT_TRUE(GridStepNeedsConsent(kSide, kSide, 1));
    int points = 5;
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(c.what);
        StoreFlags(c.mesh, c.arrows);
        // A point more each time: the stored vertices show the TIN was saved.
        AddLocus3D(host, ground, 1000 * points, 2000, PlaneZ(1000 * points, 2000));
        ++points;
        const size_t reportsBefore = Reports().size();
        EXPECT_EQ(0, Redraw(c.item, true));
        EXPECT_EQ(TrianglesOf(points, 4), Triangles());
        EXPECT_EQ(0, Mesh());
        EXPECT_EQ(0, Arrows());
        // No question, one report.
        EXPECT_EQ(0, Asked(28));
        ASSERT_EQ(reportsBefore + 1, Reports().size());
        EXPECT_EQ(GridReportTitle(), Reports().back()->Text(2));
        EXPECT_FALSE(Reports().back()->Text(2).empty());
        EXPECT_EQ("", Reports().back()->Text(3));
        // Saved, with the flags and the step as they were.
        EXPECT_EQ(points, StoredVertices());
        EXPECT_EQ(c.mesh, *Param(kMeshByte));
        EXPECT_EQ(c.arrows, *Param(kArrowsByte));
        EXPECT_EQ(1.0, StoredStep());
    }
}

TEST_F(LandformGridBoundTest, AStepOfAHundredAndFiftyLinesIsDrawnAsBefore) {
    ASSERT_NO_FATAL_FAILURE(MakeSquareTIN());
    // 150 steps fit into the side: 151 grid points a row, all on the TIN;
    // every row but the first closes 150 cells, each with a downhill arrow.
    const int32_t step = kSide / 150;
    ASSERT_FALSE(GridStepNeedsConsent(kSide, kSide, step));
    const int cells = 150 * 150;
    StoreFlags(1, 1);
    StoreStep(step);
    for (int16_t item : {2, 3}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(0, Redraw(item, false));
        EXPECT_EQ(TrianglesOf(5, 4), Triangles());
        EXPECT_EQ(cells, Mesh());
        EXPECT_EQ(cells, Arrows());
        EXPECT_TRUE(Reports().empty());
        EXPECT_EQ(1, *Param(kMeshByte));
        EXPECT_EQ(1, *Param(kArrowsByte));
        EXPECT_EQ(step, StoredStep());
    }
}

TEST_F(LandformGridBoundTest, TheUsersYesInTheViewOptionsHoldsForThatCommandOnly) {
    ASSERT_NO_FATAL_FAILURE(MakeSquareTIN());
    // 250 lines each way: the view options ask. As lines, the mesh is one
    // polyline per grid row and column.
    const int32_t step = kSide / 250;
    ASSERT_TRUE(GridStepNeedsConsent(kSide, kSide, step));
    const int lines = 2 * 251;

    host.Dialogs().In(kDlgTINViewOptions).Click(20).Click(33).Type(22, std::to_string(step)).Confirm();
    host.User().confirms = {true};
    EXPECT_EQ(0, landform->RunMenu(4));
    EXPECT_EQ(1, Asked(28));
    EXPECT_EQ(lines, Mesh());
    EXPECT_TRUE(Reports().empty());

    // The next command has no word from the user: the lines go, the flags stay.
    host.Dialogs().In(kDlgMsg).Confirm();
    EXPECT_EQ(0, landform->RunMenu(2));
    EXPECT_EQ(0, Mesh());
    EXPECT_EQ(TrianglesOf(5, 4), Triangles());
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(GridReportTitle(), Reports().back()->Text(2));
    EXPECT_EQ(1, *Param(kMeshByte));
    EXPECT_EQ(1, *Param(kAsLinesByte));
    EXPECT_EQ(step, StoredStep());

    // The view options opened from the settings ask, and their yes counts
    // for the settings' redraw.
    host.Dialogs().In(kDlgTINSettings).Click(15);
    host.Dialogs().In(kDlgTINViewOptions).Confirm();
    host.Dialogs().In(kDlgTINSettings).Confirm();
    host.User().confirms = {true};
    EXPECT_EQ(0, landform->RunMenu(3));
    EXPECT_EQ(2, Asked(28));
    EXPECT_EQ(lines, Mesh());
    EXPECT_EQ(1u, Reports().size());
}

TEST_F(LandformGridBoundTest, ANewTINAsksNothingAndLeavesOutATooFineMesh) {
    // The new TIN has no hull while its dialogs are open: nothing to ask by.
    AddSquare();
    host.Dialogs().In(kDlgNewTIN).Click(6);
    host.Dialogs().In(kDlgTINViewOptions).Click(6).Click(20).Confirm();
    host.Dialogs().In(kDlgNewTIN).Confirm();
    host.Dialogs().In(kDlgMsg).Confirm();
    EXPECT_EQ(0, landform->RunMenu(1));
    EXPECT_EQ(0, Asked(28));
    EXPECT_EQ(TrianglesOf(5, 4), Triangles());
    EXPECT_EQ(0, Mesh());
    EXPECT_EQ(0, Arrows());
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(GridReportTitle(), Reports().back()->Text(2));
    ASSERT_EQ(1, StoredTINs(host));
    EXPECT_EQ(1, *Param(kMeshByte));
    EXPECT_EQ(1, *Param(kArrowsByte));
}

TEST_F(LandformGridBoundTest, ADamagedTerrainDataObjectIsReportedWithATitleAndAText) {
    ASSERT_NO_FATAL_FAILURE(MakeSquareTIN());
    // The vertex section cut to `keep` records: the hull then names
    // vertices the record does not hold.
    const std::vector<uint8_t> built = DTMBytes(host);
    const dtmtest::OneTINLayout layout = dtmtest::LayoutOf(built);
    for (int32_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        std::vector<uint8_t> damaged(built.begin(), built.begin() + static_cast<long>(layout.Vtx(keep)));
        damaged.insert(damaged.end(), built.begin() + static_cast<long>(layout.hCount()), built.end());
        dtmtest::Put32(damaged, layout.vCount, keep);
        const ObjectHandle h = DTMObject(host);
        ASSERT_TRUE(host.Memory().ResizeBlock(h, static_cast<int32_t>(damaged.size())));
        std::copy(damaged.begin(), damaged.end(), host.Memory().Blk(h)->data);

        host.Dialogs().steps.clear();
        host.Dialogs().history.clear();
        host.Dialogs().In(kDlgMsg).Confirm();
        EXPECT_EQ(1, landform->RunMenu(2));
        ASSERT_EQ(1u, Reports().size());
        const std::string title = Reports().back()->Text(2), text = Reports().back()->Text(3);
        EXPECT_EQ(landform->Res().String(kLandStrings, kDamagedDataTitle), title);
        EXPECT_EQ(landform->Res().String(kLandStrings, kDamagedDataText), text);
        EXPECT_NE(std::string::npos, title.find("damaged"));
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(std::string::npos, text.find(landform->Res().String(kLandStrings, 5)));
        // Nothing was drawn again and the block is as it was.
        EXPECT_EQ(TrianglesOf(5, 4), Triangles());
        EXPECT_EQ(damaged, DTMBytes(host));
    }
}

}  // namespace
