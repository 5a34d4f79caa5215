// The terrain dialogs' checks: every refusal with its message and the item
// it selects, the confirmations of the settings and view options, the grid
// counts, the message dialog and the status report, the result text.
#include <deque>

#include "tests/terrain/landmgr_fixture.h"

using namespace landtest;

namespace {

int32_t Plane(int32_t x, int32_t y) { return 2 * x + 3 * y + 500; }
// A constant height, so the "Pad" TIN is level, while Plane gives the "Site" and "Ground" TINs and
// layers a sloped surface.
int32_t Flat(int32_t, int32_t) { return 4000; }

// Which drawing Prepare builds before a refusal row opens its dialog: kChangeGround opens the
// settings or view options of an existing TIN, and the other three open the new-TIN dialog through
// Create.
enum Drawing {
    kChangeGround,    // a TIN "Ground" whose settings or view options change
    kNewBesideOne,    // one TIN, a data layer with points current
    kNewCutFill,      // TINs "Site" and "Pad", an empty layer current
    kNewCutFillDiff,  // as above, and a cut-and-fill TIN "Diff" as third TIN
};

// One row of the parameterised refusal test. `problem` is the index handed to Problem for the
// expected message text. `tweak`, when set, runs on the fixture after Prepare but before the
// baseline fingerprint is taken.
struct Refusal {
    const char* name;
    Drawing setup;
    int16_t dialog;
    // Applied to the dialog's driver before any confirmation; a row that relies on the dialog's
    // default state passes an empty lambda.
    std::function<void(standin::DialogDriver&)> input;
    int16_t problem;
    int16_t focus;  // the item selected after the message; 0: a radio button was turned back
    std::function<void(LandTest&)> tweak;
};

// Instantiated over kRefusals, with each instance named after its row's name field.
class TerrainDialogRefusalTest : public LandTest, public ::testing::WithParamInterface<Refusal> {
protected:
    // Prepares the drawing; returns the command that opens the dialog.
    std::function<int32_t()> Prepare(Drawing setup) {
        switch (setup) {
            case kChangeGround: {
                TTIN* tin = PlainTIN("Ground", 0, 0, 1000, 1000, 250, Plane);
                // The row's dialog picks the selector passed to Settings, so kChangeGround serves
                // both the settings rows and the view-options rows.
                const int16_t selector = GetParam().dialog == kDlgTINSettings ? kSelSettings : kSelViewOptions;
                // The command is returned rather than run, so the test can take its baseline and
                // queue the dialog input before the dialog opens.
                return [this, tin, selector] { return Settings(tin, selector); };
            }
            case kNewBesideOne:
                PlainTIN("Site", 0, 0, 1000, 1000, 250, Plane);
                DataLayer("Ground", 0, 0, 1000, 1000, 250, Plane);
                break;
            case kNewCutFillDiff:
                PlainTIN("Site", 0, 0, 1000, 1000, 250, Plane);
                PlainTIN("Pad", 250, 250, 750, 750, 250, Flat);
                // The third TIN is made by running the new-TIN command once, with its dialog
                // confirmed as it opens; BaseIsCutAndFill then chooses this "Diff" TIN as the
                // third entry.
                UseLayer(MakeLayer("Diff"));
                host.Dialogs().In(kDlgNewTIN).Confirm();
                EXPECT_EQ(0, Create());
                // A fresh empty layer is made current afterwards, so the refusal runs with the
                // same kind of current layer as kNewCutFill.
                UseLayer(MakeLayer("Works"));
                break;
            case kNewCutFill:
                PlainTIN("Site", 0, 0, 1000, 1000, 250, Plane);
                PlainTIN("Pad", 250, 250, 750, 750, 250, Flat);
                UseLayer(MakeLayer("Works"));
                break;
        }
        // Every setup other than kChangeGround opens the new-TIN dialog through Create.
        return [this] { return Create(); };
    }
};

// Each row opens its dialog once. The input is given, a text-field row confirms to trigger the
// check, the message box is dismissed, and then the dialog's state is checked and the dialog
// cancelled. The command must then return kLandCancel and leave the TIN count and the fingerprint
// as they were.
TEST_P(TerrainDialogRefusalTest, IsShownWithItsProblemAndChangesNothing) {
    const Refusal& row = GetParam();
    std::function<int32_t()> open = Prepare(row.setup);
    // The tweak runs before the baseline is taken, so its own changes are not counted against the
    // command.
    if (row.tweak) row.tweak(*this);
    const std::string before = Fingerprint();
    const int count = tins.GetNumOfTINs();
    const int messages = Shown(kDlgMsg);

    standin::DialogDriver& d = host.Dialogs().In(row.dialog);
    row.input(d);
    // A radio-button row has focus 0 and gets no Confirm: its refusal follows the click itself, so
    // the message box comes straight after the input.
    if (row.focus) d.Confirm();
    d.In(kDlgMsg).Confirm();
    const int16_t focus = row.focus;
    int16_t radio = 0;
    // This snapshot is taken after the message is dismissed: a field refusal leaves its text
    // selected, and a radio refusal has turned the clicked button back off.
    d.In(row.dialog).Check([&](const standin::DialogSnapshot& s) {
        if (focus) {
            EXPECT_TRUE(s.TextSelected(focus)) << "focus " << s.focus;
        } else {
            // The clicked button is turned back off, the other stays on.
            radio = s.Value(7) ? 7 : (s.Value(8) ? 8 : 0);
            EXPECT_EQ(1, s.Value(7) + s.Value(8));
        }
    }).Cancel();

    // Only here does the dialog actually run; all the queued steps are used up inside open().
    EXPECT_EQ(kLandCancel, open());
    // The last message must be exactly the row's problem text, must not be empty, and must be the
    // only message added.
    EXPECT_EQ(Problem(row.problem), LastMessage());
    EXPECT_FALSE(LastMessage().empty());
    EXPECT_EQ(messages + 1, Shown(kDlgMsg));
    if (!focus) {
        // PlainWithTooFewPoints (problem 18) clicks 7, so 8 must be left on;
        // CutAndFillBesideOneTIN (problem 19) clicks 8, so 7 must be left on.
        EXPECT_EQ(row.problem == 18 ? 8 : 7, radio);
    }
    EXPECT_EQ(count, tins.GetNumOfTINs());
    EXPECT_EQ(before, Fingerprint());
}

// Builds a row's input that types one text into one item; Clicks below clicks the given items in
// order.
auto Types = [](int16_t item, const char* text) {
    return [item, text](standin::DialogDriver& d) { d.Type(item, text); };
};
auto Clicks = [](std::initializer_list<int16_t> items) {
    // The items are copied into a vector because the array behind an initializer_list does not
    // outlive the call that made it, and the lambda runs later.
    std::vector<int16_t> all(items);
    return [all](standin::DialogDriver& d) {
        for (int16_t item : all) d.Click(item);
    };
};

// Items 3 and 4 are the 2D and 3D name fields. They are refused when empty (9), 21 characters long
// (14), or equal to the other TIN or its "Site-3D" layer (10), or to the data layer "Ground" or
// "Ground-2D" (13), whatever the letter case. The later rows refuse a TIN chosen twice, an inner
// TIN outside the outer one, a recalculated base, a cut-and-fill base, and bad numbers in the
// settings and view options.
const Refusal kRefusals[] = {
    {"NoName2D", kNewBesideOne, kDlgNewTIN, Types(3, ""), 9, 3, nullptr},
    {"Name2DOf21", kNewBesideOne, kDlgNewTIN, Types(3, "abcdefghijklmnopqrstu"), 14, 3, nullptr},
    {"Name2DOfAnotherTINsLayer", kNewBesideOne, kDlgNewTIN, Types(3, "Site-3D"), 10, 3, nullptr},
    {"Name2DOfAnotherTIN", kNewBesideOne, kDlgNewTIN, Types(3, "SITE"), 10, 3, nullptr},
    {"Name2DOfTheDataLayer", kNewBesideOne, kDlgNewTIN, Types(3, "Ground"), 13, 3, nullptr},
    {"NoName3D", kNewBesideOne, kDlgNewTIN, Types(4, ""), 9, 4, nullptr},
    {"Name3DOf21", kNewBesideOne, kDlgNewTIN, Types(4, "abcdefghijklmnopqrstu"), 14, 4, nullptr},
    {"Name3DAs2D", kNewBesideOne, kDlgNewTIN, Types(4, "Ground-2D"), 13, 4, nullptr},
    {"Name3DOfTheDataLayer", kNewBesideOne, kDlgNewTIN, Types(4, "ground"), 13, 4, nullptr},
    {"SameTINTwice", kNewCutFill, kDlgNewTIN, [](standin::DialogDriver& d) { d.Choose(17, 1); }, 7, 4, nullptr},
    {"InnerNotInsideOuter", kNewCutFill, kDlgNewTIN,
     [](standin::DialogDriver& d) { d.Choose(15, 2).Choose(17, 1); }, 8, 4, nullptr},
    {"BaseRecalculated", kNewCutFill, kDlgNewTIN, [](standin::DialogDriver&) {}, 17, 4,
     [](LandTest& t) { t.tins.GetTINByNum(2)->fParams.alwaysRecalc = 1; }},
    {"BaseIsCutAndFill", kNewCutFillDiff, kDlgNewTIN, [](standin::DialogDriver& d) { d.Choose(17, 3); }, 15, 4,
     nullptr},
    {"PlainWithTooFewPoints", kNewCutFill, kDlgNewTIN, Clicks({7}), 18, 0, nullptr},
    {"CutAndFillBesideOneTIN", kNewBesideOne, kDlgNewTIN, Clicks({8}), 19, 0, nullptr},
    {"IntervalUnreadable", kChangeGround, kDlgTINSettings, Types(5, "abc"), 6, 5, nullptr},
    {"IntervalZero", kChangeGround, kDlgTINSettings, Types(5, "0"), 12, 5, nullptr},
    {"IntervalNegative", kChangeGround, kDlgTINSettings, Types(5, "-3"), 12, 5, nullptr},
    {"MajorZero", kChangeGround, kDlgTINSettings, Types(6, "0"), 11, 6, nullptr},
    {"MajorUnreadable", kChangeGround, kDlgTINSettings, Types(6, "2.5"), 11, 6, nullptr},
    {"BaseUnreadable", kChangeGround, kDlgTINSettings, Types(14, "?"), 6, 14, nullptr},
    {"ToUnreadable", kChangeGround, kDlgTINSettings, Types(19, ""), 6, 19, nullptr},
    {"FromUnreadable", kChangeGround, kDlgTINSettings, Types(21, "1..2"), 6, 21, nullptr},
    {"DatumUnreadable", kChangeGround, kDlgTINSettings, Types(23, "z"), 6, 23, nullptr},
    {"ThresholdUnreadable", kChangeGround, kDlgTINViewOptions, Types(10, "steep"), 6, 10, nullptr},
    {"ThresholdOf90", kChangeGround, kDlgTINViewOptions,
     [](standin::DialogDriver& d) { d.Click(8).Click(18).Type(10, "90"); }, 20, 10, nullptr},
    {"ThresholdBelow0", kChangeGround, kDlgTINViewOptions,
     [](standin::DialogDriver& d) { d.Click(8).Click(18).Type(10, "-1"); }, 20, 10, nullptr},
    {"StepUnreadable", kChangeGround, kDlgTINViewOptions, Types(22, ""), 6, 22, nullptr},
    {"ArrowsWithStepZero", kChangeGround, kDlgTINViewOptions,
     [](standin::DialogDriver& d) { d.Click(6).Type(22, "0"); }, 21, 22, nullptr},
    {"MeshWithNegativeStep", kChangeGround, kDlgTINViewOptions,
     [](standin::DialogDriver& d) { d.Click(20).Type(22, "-5"); }, 21, 22, nullptr},
};

// The row's name becomes the test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Terrain, TerrainDialogRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

class TerrainDialogTest : public LandTest {};

// The rows are confirmed in turn on the same TIN, so the values left at the end come from the last
// row that set each one: 95 from the second row, step 0 from the third and major 1 from the
// fourth.
TEST_F(TerrainDialogTest, ValuesAtTheEdgeOfARefusalAreAccepted) {
    TTIN* tin = PlainTIN("Ground", 0, 0, 1000, 1000, 250, Plane);
    // No arrows or mesh: the grid is not drawn, so drawing it is skipped here.
    const struct {
        const char* name;
        int16_t dialog;
        std::function<void(standin::DialogDriver&)> input;
    } rows[] = {
        {"threshold just below 90", kDlgTINViewOptions,
         [](standin::DialogDriver& d) { d.Click(8).Click(18).Type(10, "89.9"); }},
        {"threshold of 95 without 2D triangles", kDlgTINViewOptions,
         [](standin::DialogDriver& d) { d.Click(8).Type(10, "95"); }},
        {"step 0 without arrows or mesh", kDlgTINViewOptions, [](standin::DialogDriver& d) { d.Type(22, "0"); }},
        {"major every 1", kDlgTINSettings, [](standin::DialogDriver& d) { d.Type(6, "1"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        standin::DialogDriver& d = host.Dialogs().In(row.dialog);
        row.input(d);
        d.Confirm();
        EXPECT_EQ(0, Settings(tin, row.dialog == kDlgTINSettings ? kSelSettings : kSelViewOptions));
    }
    EXPECT_EQ(95.0, tin->fParams.slopeThreshold);
    EXPECT_EQ(0, tin->fParams.gridStep);
    EXPECT_EQ(1, tin->fParams.majorEvery);
    // No message box appeared for any of the four rows.
    EXPECT_EQ(0, Shown(kDlgMsg));

    // A 2D layer name of 20 characters is accepted.
    DataLayer("Hill", 0, 0, 500, 500, 250, Plane);
    // One character fewer than the 21 refused by the Name2DOf21 row.
    host.Dialogs().In(kDlgNewTIN).Type(3, "abcdefghijklmnopqrst").Confirm();
    ASSERT_EQ(0, Create());
    EXPECT_NE(0u, LayerNamed("abcdefghijklmnopqrst"));
}

// Each row types an interval, a major count and a base over a range of 0 to 1000. The queued
// answers go to the confirmation alerts in order, and the alerts actually shown must match `asked`
// exactly. A refused row leaves the dialog open with `focus` selected, and the command cancels.
TEST_F(TerrainDialogTest, SettingsAskBeforeTakingUnusualValues) {
    TTIN* tin = PlainTIN("Ground", 0, 0, 1000, 1000, 250, Plane);
    const struct {
        const char *interval, *major, *base;
        std::deque<bool> answers;
        std::vector<int16_t> asked;
        int16_t focus;  // 0: accepted
    } rows[] = {
        {"10", "5", "0", {false}, {16}, 5},            // 50 levels and more in 0..1000
        {"10", "5", "0", {true}, {16}, 0},
        {"20", "5", "0", {}, {}, 0},                   // exactly 50
        {"20", "51", "0", {false}, {25}, 6},
        {"20", "50", "0", {}, {}, 0},
        {"20", "5", "20", {false}, {26}, 14},          // the base as large as the interval
        {"20", "5", "-20", {true}, {26}, 0},
        {"20", "5", "19", {}, {}, 0},
        {"10", "51", "10", {false, true, false}, {16, 25, 26}, 14},
        {"10", "51", "10", {false, false, true}, {16, 25, 26}, 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.interval) + " " + row.major + " " + row.base);
        // Cleared so that Alerts reports only this row's confirmations.
        host.Transcript().seen.clear();
        host.User().confirms = row.answers;
        standin::DialogDriver& d = host.Dialogs().In(kDlgTINSettings);
        // The range is the same in every row, so the number of levels depends only on the
        // interval: 1000 / 20 = 50 passes unasked, while 1000 / 10 = 100 brings alert 16.
        d.Type(5, row.interval).Type(6, row.major).Type(14, row.base).Type(21, "0").Type(19, "1000").Confirm();
        // A refused row keeps the dialog open, so its field is checked and the dialog cancelled;
        // an accepted row closes on Confirm.
        if (row.focus) {
            const int16_t focus = row.focus;
            d.Check([focus](const standin::DialogSnapshot& s) { EXPECT_TRUE(s.TextSelected(focus)); }).Cancel();
        }
        EXPECT_EQ(row.focus ? kLandCancel : 0, Settings(tin, kSelSettings));
        EXPECT_EQ(row.asked, Alerts(standin::Seen::Confirm));
        EXPECT_EQ(0, Shown(kDlgMsg));
    }
    // The last values taken.
    EXPECT_EQ(20, tin->fParams.contourInterval);
    EXPECT_EQ(5, tin->fParams.majorEvery);
    EXPECT_EQ(19, tin->fParams.contourBase);
}

// Alert 27 comes with slope arrows on and a step of 1500, larger than the 1000 side. Alert 28
// comes with the mesh on and a step of 4, since 1000 / 4 = 250 is over two hundred, while 5 gives
// exactly 200 and passes. With both options off, no alert is shown at any step.
TEST_F(TerrainDialogTest, ViewOptionsAskAboutGridsOfNoneOrOverTwoHundredLines) {
    TTIN* tin = PlainTIN("Ground", 0, 0, 1000, 1000, 250, Plane);
    draw.makeMeshAndArrows = nullptr;
    const struct {
        bool arrows, mesh;
        const char* step;
        std::deque<bool> answers;
        std::vector<int16_t> asked;
        bool accepted;
    } rows[] = {
        {true, false, "1500", {false}, {27}, false}, {true, false, "1500", {true}, {27}, true},
        {false, false, "1500", {}, {}, true},        {false, true, "4", {false}, {28}, false},
        {false, true, "5", {}, {}, true},            {true, true, "999", {}, {}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        host.Transcript().seen.clear();
        host.User().confirms = row.answers;
        standin::DialogDriver& d = host.Dialogs().In(kDlgTINViewOptions);
        // A click toggles the box, so each box is clicked only when the TIN's stored state, as
        // left by the last accepted row, differs from the row's.
        if ((tin->fParams.drawSlopeArrows != 0) != row.arrows) d.Click(6);
        if ((tin->fParams.draw3DMesh != 0) != row.mesh) d.Click(20);
        d.Type(22, row.step).Confirm();
        if (!row.accepted) d.Check([](const standin::DialogSnapshot& s) { EXPECT_TRUE(s.TextSelected(22)); }).Cancel();
        EXPECT_EQ(row.accepted ? 0 : kLandCancel, Settings(tin, kSelViewOptions));
        EXPECT_EQ(row.asked, Alerts(standin::Seen::Confirm));
    }
}

// The Strip hull is 1000 by 500. The counts fit each side divided by the step, less one: at step
// 250, 500 / 250 - 1 = 1 in item 26 and 1000 / 250 - 1 = 3 in item 27; at step 100 they are 4 and
// 9. A step of 0 leaves the last counts shown, and 2000 gives 0 and 0.
TEST_F(TerrainDialogTest, GridCountsFollowTheStepOverTheHull) {
    TTIN* tin = PlainTIN("Strip", 0, 0, 1000, 500, 250, Plane);
    tin->fParams.gridStep = 250;
    // Stored vertex type 2 opens the dialog with item 7 on; confirming stores 4, and clicking 7
    // off stores 0.
    tin->fParams.contourVtxType = 2;
    host.Dialogs().In(kDlgTINViewOptions).Check([](const standin::DialogSnapshot& s) {
        EXPECT_EQ("1", s.Text(26));
        EXPECT_EQ("3", s.Text(27));
        EXPECT_EQ(1, s.Value(7));
        EXPECT_EQ("Strip", s.Text(35));
        EXPECT_TRUE(s.TextSelected(10));
        EXPECT_TRUE(s.Hidden(41));
        EXPECT_FALSE(s.Hidden(39));
    }).Type(22, "100").Check([](const standin::DialogSnapshot& s) {
        EXPECT_EQ("4", s.Text(26));
        EXPECT_EQ("9", s.Text(27));
    }).Type(22, "0").Check([](const standin::DialogSnapshot& s) {
        EXPECT_EQ("4", s.Text(26));
        EXPECT_EQ("9", s.Text(27));
    }).Type(22, "2000").Check([](const standin::DialogSnapshot& s) {
        EXPECT_EQ("0", s.Text(26));
        EXPECT_EQ("0", s.Text(27));
    }).Type(22, "250").Confirm();
    ASSERT_EQ(0, Settings(tin, kSelViewOptions));
    // Smoothing stays on, stored in the one form the drawing knows.
    EXPECT_EQ(4, tin->fParams.contourVtxType);
    host.Dialogs().In(kDlgTINViewOptions).Click(7).Confirm();
    ASSERT_EQ(0, Settings(tin, kSelViewOptions));
    EXPECT_EQ(0, tin->fParams.contourVtxType);
}

// TINStatusTexts and ReportTINStatus must give the same pair of texts: the title is the
// status-titles string at the row's index, and the detail is either a location line or empty. The
// report shows both in the message dialog, items 2 and 3, with one beep.
TEST_F(TerrainDialogTest, TheReportNamesTheClassAndThePlace) {
    const struct {
        int32_t status;
        int16_t title;
        const char* detail;
    } rows[] = {
        {0x90021, 9, "Location: 9, 33"},
        {0x120000, 18, ""},
        {kLandListAppend, 1, "Location: 1, 65"},
        {kLandLayerNameTooLong, 20, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        // Pascal strings, converted with FromPStr for comparison.
        Str255 title, detail;
        TINStatusTexts(row.status, title, detail);
        EXPECT_EQ(res.String(kStatusTitles, row.title), FromPStr(title));
        EXPECT_EQ(row.detail, FromPStr(detail));

        // Cleared so the beep count covers this report alone.
        host.Transcript().seen.clear();
        // Queued before the report, so the message box is dismissed when it appears.
        host.Dialogs().In(kDlgMsg).Confirm();
        ReportTINStatus(cbp, row.status);
        ASSERT_NE(nullptr, host.Dialogs().Last(kDlgMsg));
        EXPECT_EQ(FromPStr(title), host.Dialogs().Last(kDlgMsg)->Text(2));
        EXPECT_EQ(row.detail, host.Dialogs().Last(kDlgMsg)->Text(3));
        EXPECT_EQ(1u, Alerts(standin::Seen::Beep).size());
    }
    // Every class the code reports has a title of its own.
    for (int16_t cls : {1, 3, 4, 7, 9, 0xC, 0xD, 0xE, 0xF, 0x10, 0x11, 0x12, 0x13, 0x14})
        EXPECT_FALSE(res.String(kStatusTitles, cls).empty()) << cls;

    // Without memory for the message dialog nothing is shown.
    const int shown = Shown(kDlgMsg);
    // With the next allocation failing, ShowProblem has no memory for its dialog and must return
    // without adding to the count of dialogs shown.
    host.Memory().FailNthAllocation(1);
    ShowProblem(cbp, 12);
    EXPECT_EQ(shown, Shown(kDlgMsg));
}

// Runs twice, leaving the box off and then clicking it on, so GetPlaceText is checked in both
// states. Either way the dialog opens with box 3 off and shows the text as passed, quote mark
// included.
TEST_F(TerrainDialogTest, TheResultTextOpensWithItsBoxOff) {
    for (bool place : {true, false}) {
        // IDisplayStrDlg must succeed before DoDialog; the dialog is released with Free and then
        // deleted, in that order.
        TDisplayStrDlg* dialog = new TDisplayStrDlg;
        ASSERT_TRUE(dialog->IDisplayStrDlg(cbp, PStr("Area: 12.00\" squared.")));
        standin::DialogDriver& d = host.Dialogs().In(kDlgDisplayStr).Check([](const standin::DialogSnapshot& s) {
            EXPECT_EQ(0, s.Value(3));
            EXPECT_EQ("Area: 12.00\" squared.", s.Text(2));
        });
        if (place) d.Click(3);
        d.Confirm();
        EXPECT_TRUE(dialog->DoDialog());
        EXPECT_EQ(place, dialog->GetPlaceText() != 0);
        dialog->Free();
        delete dialog;
    }
}

}  // namespace
