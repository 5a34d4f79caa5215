// Latticer driven through its main in the stand-in host: the grids it draws
// checked against their closed forms, the settings it refuses, and the
// settings it keeps from one run to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "generators/latticer/GridParams.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "tests/support/menu_fixture.h"

using namespace standin;
using namespace latticer;

namespace {

struct Typed {
    int16_t item;
    std::string text;
};

// The drawing's units: coordinates per typed unit and typed units per inch.
struct Units {
    int32_t unitsPerInch;
    double scale;
    const char* mark;
};
const Units kInches1000 = {1000, 1, "\""};
const Units kInches100 = {100, 1, "\""};
const Units kMillimetres254 = {10, 25.4, "mm"};  // 10 coordinates a millimetre

// A grid as drawn, read back from the drawing.
struct DrawnLine {
    int64_t ax, ay, bx, by;
    int16_t weight;
    bool major;
};

class LatticerTest : public kttest::MenuFixture {
protected:
    LatticerTest() : MenuFixture("Latticer") {}

    void SetUp() override {
        SetUnits(kInches1000);
        MenuFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(p->UserData(), nullptr);
    }

    void SetUnits(const Units& u) {
        host.Doc().units.perInch = u.unitsPerInch;
        host.Doc().units.scale = u.scale;
        host.Doc().units.mark = u.mark;
    }
    std::vector<ObjectHandle> TopLevel() { return host.Doc().Members(host.Doc().CurrentLayer()); }

    // The stop alerts shown, all of which must come from the plug-in's list.
    std::vector<int16_t> StopAlerts() const {
        std::vector<int16_t> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::StopAlert) {
                EXPECT_EQ(s.list, kGridAlerts);
                out.push_back(s.index);
            }
        return out;
    }
    size_t DialogsShown() const {
        size_t n = 0;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::Dialog && s.index == kSeenDialogShown) ++n;
        return n;
    }

    // Runs the command with `typed` entered and confirmed.
    int32_t Run(const std::vector<Typed>& typed) {
        host.Dialogs().In(kGridDialog);
        for (const Typed& t : typed) host.Dialogs().Type(t.item, t.text);
        host.Dialogs().Confirm();
        return p->RunMenu(0);
    }

    // A length of `coords` coordinates as the user types it.
    std::string Length(int64_t coords) const {
        char text[64];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(coords) / host.Doc().units.perInch);
        return text;
    }
    // What a length item shows, in coordinates (an item holds whole coordinates).
    int64_t ShownCoords(const DialogSnapshot& s, int16_t item) const {
        return std::llround(std::stod(s.Text(item)) * host.Doc().units.perInch);
    }

    // The lines of the grid group `grid`, which must hold a group of minor
    // lines then a group of major lines and nothing else.
    std::vector<DrawnLine> GridLines(ObjectHandle grid) {
        std::vector<DrawnLine> out;
        const Object* g = host.Doc().Obj(grid);
        EXPECT_EQ(g->type, kObjGroup);
        std::vector<ObjectHandle> parts = host.Doc().Members(grid);
        EXPECT_EQ(parts.size(), 2u);
        if (parts.size() != 2) return out;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(host.Doc().Obj(parts[i])->type, kObjGroup);
            for (ObjectHandle h : host.Doc().Members(parts[i])) {
                const Object* o = host.Doc().Obj(h);
                EXPECT_EQ(o->type, kObjLine);
                if (o->type != kObjLine || o->verts.size() != 2) continue;
                out.push_back({o->verts[0].p.x, o->verts[0].p.y, o->verts[1].p.x, o->verts[1].p.y, o->lineWeight,
                               i == 1});
            }
        }
        return out;
    }
};

// ------------------------------------------------------------ grids against their closed forms

struct GridCase {
    const char* name;
    Units units;
    std::vector<Typed> typed;  // on top of the settings the dialog opens with
    // What must come of it.
    int16_t columns, rows;
    int64_t dx, dy;
    int16_t everyColumns, everyRows;
    int16_t minorWeight, majorWeight;
    int64_t x0, x1, y0, y1;
    // The emphasised lines when the case lists them (else the closed form alone).
    std::vector<int64_t> majorX, majorY;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

std::vector<Typed> Settings(const char* columns, const char* rows, const char* width, const char* height,
                            const char* everyColumns, const char* everyRows) {
    return {{kItemColumns, columns}, {kItemRows, rows},           {kItemCellWidth, width},
            {kItemCellHeight, height}, {kItemMajorColumns, everyColumns}, {kItemMajorRows, everyRows}};
}

const GridCase kGrids[] = {
    {"Defaults", kInches1000, {}, 30, 40, 250, 250, 10, 10, 1, 14, -3750, 3750, -5000, 5000,
     {-3750, -2500, 0, 2500, 3750}, {-5000, -2500, 0, 2500, 5000}},
    {"ThreeColumnsOddOneRightOfTheOrigin", kInches1000, Settings("3", "4", "0.1", "0.1", "10", "10"), 3, 4, 100, 100,
     10, 10, 1, 14, -100, 200, -200, 200, {-100, 0, 200}, {-200, 0, 200}},
    {"ThreeByTwoOfOneByHalfInchEverySecond", kInches1000, Settings("3", "2", "1", "0.5", "2", "2"), 3, 2, 1000, 500, 2,
     2, 1, 14, -1000, 2000, -500, 500, {-1000, 0, 2000}, {-500, 0, 500}},
    {"IntervalLargerThanTheGrid", kInches1000, Settings("6", "5", "0.1", "0.1", "50", "50"), 6, 5, 100, 100, 50, 50,
     1, 14, -300, 300, -200, 300, {-300, 0, 300}, {-200, 0, 300}},
    {"IntervalOfOneEmphasisesEveryLine", kInches1000, Settings("4", "3", "0.1", "0.2", "1", "1"), 4, 3, 100, 200, 1,
     1, 1, 14, -200, 200, -200, 400, {-200, -100, 0, 100, 200}, {-200, 0, 200, 400}},
    {"WeightsAsTyped",
     kInches1000,
     {{kItemColumns, "4"}, {kItemRows, "2"}, {kItemMinorWeight, "0"}, {kItemMajorWeight, "3"}},
     4, 2, 250, 250, 10, 10, 0, 3, -500, 500, -250, 250, {-500, 0, 500}, {-250, 0, 250}},
    {"MillimetreCellTypedInMillimetres", kMillimetres254, Settings("4", "2", "2.5", "1.7", "2", "2"), 4, 2, 25, 17, 2,
     2, 1, 14, -50, 50, -17, 17, {-50, 0, 50}, {-17, 0, 17}},
    // The largest cell the coordinates hold: the step past the last line
    // leaves the 32-bit range.
    {"OneCellReachingTheTopOfTheRange", kInches1000, Settings("1", "1", "2147483.647", "2147483.647", "10", "10"), 1,
     1, 2147483647, 2147483647, 10, 10, 1, 14, 0, 2147483647, 0, 2147483647, {0, 2147483647}, {0, 2147483647}},
    // 16,384 x 262,144 is 2^32: the interval's span is beyond the frame.
    {"IntervalSpanOfTwoToThe32", kInches1000, Settings("16382", "1", "262.144", "1", "16384", "1"), 16382, 1, 262144,
     1000, 16384, 1, 1, 14, -2147221504, 2147221504, 0, 1000, {-2147221504, 0, 2147221504}, {0, 1000}},
};

class LatticerGrid : public LatticerTest, public ::testing::WithParamInterface<GridCase> {};

// The emphasised positions of one direction: the frame, and the multiples of
// the interval's span from the origin.
std::set<int64_t> MajorSet(int64_t lo, int64_t hi, int64_t span) {
    std::set<int64_t> out{lo, hi};
    for (int64_t k = lo / span; k * span <= hi; ++k)
        if (k * span >= lo) out.insert(k * span);
    return out;
}

TEST_P(LatticerGrid, DrawsItsClosedForm) {
    const GridCase& c = GetParam();
    SetUnits(c.units);
    const std::vector<ObjectHandle> before = TopLevel();

    ASSERT_EQ(Run(c.typed), 0);
    EXPECT_TRUE(StopAlerts().empty());

    std::vector<ObjectHandle> after = TopLevel();
    ASSERT_EQ(after.size(), before.size() + 1);
    const ObjectHandle grid = after.back();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    const UndoAction& undo = host.UndoHistory().back();
    EXPECT_EQ(undo.method, kUndoSwap);
    ASSERT_EQ(undo.entries.size(), 1u);
    EXPECT_EQ(undo.entries[0].kind, UndoEntry::After);
    EXPECT_EQ(undo.entries[0].handle, grid);

    // The extent: n cells about the origin, the odd one on the positive side.
    EXPECT_EQ(c.x1 - c.x0, c.columns * c.dx);
    EXPECT_EQ(c.x0, -(c.columns / 2) * c.dx);
    EXPECT_EQ(c.y1 - c.y0, c.rows * c.dy);
    EXPECT_EQ(c.y0, -(c.rows / 2) * c.dy);

    std::vector<int64_t> xs, ys;
    std::set<int64_t> majorX, majorY;
    for (const DrawnLine& l : GridLines(grid)) {
        EXPECT_EQ(l.weight, l.major ? c.majorWeight : c.minorWeight);
        if (l.ax == l.bx) {  // vertical, top to bottom
            EXPECT_EQ(l.ay, c.y1);
            EXPECT_EQ(l.by, c.y0);
            xs.push_back(l.ax);
            if (l.major) majorX.insert(l.ax);
        } else {  // horizontal, left to right
            EXPECT_EQ(l.ay, l.by);
            EXPECT_EQ(l.ax, c.x0);
            EXPECT_EQ(l.bx, c.x1);
            ys.push_back(l.ay);
            if (l.major) majorY.insert(l.ay);
        }
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    ASSERT_EQ(xs.size(), static_cast<size_t>(c.columns) + 1);
    ASSERT_EQ(ys.size(), static_cast<size_t>(c.rows) + 1);
    for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(xs[i], c.x0 + static_cast<int64_t>(i) * c.dx) << i;
    for (size_t i = 0; i < ys.size(); ++i) ASSERT_EQ(ys[i], c.y0 + static_cast<int64_t>(i) * c.dy) << i;

    EXPECT_EQ(majorX, MajorSet(c.x0, c.x1, c.everyColumns * c.dx));
    EXPECT_EQ(majorY, MajorSet(c.y0, c.y1, c.everyRows * c.dy));
    EXPECT_EQ(majorX, std::set<int64_t>(c.majorX.begin(), c.majorX.end()));
    EXPECT_EQ(majorY, std::set<int64_t>(c.majorY.begin(), c.majorY.end()));

    // One undo takes the whole grid away.
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(TopLevel(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, LatticerGrid, ::testing::ValuesIn(kGrids),
                         [](const ::testing::TestParamInfo<GridCase>& i) { return std::string(i.param.name); });

// Typed as k coordinates, a cell is drawn k coordinates wide and shown as k
// in the next dialog, although coordinates -> inches -> coordinates often
// lands just below k in floating point.
TEST_F(LatticerTest, EveryCellOfOneToAThousandCoordinatesIsDrawnAndShownAsTyped) {
    for (const Units& u : {kInches100, kMillimetres254}) {
        SetUnits(u);
        for (int64_t k = 1; k <= 1000; ++k) {
            const int64_t previous = k - 1;
            host.Dialogs().In(kGridDialog).Check([this, previous](const DialogSnapshot& s) {
                if (previous > 0) {
                    EXPECT_EQ(ShownCoords(s, kItemCellWidth), previous);
                    EXPECT_EQ(ShownCoords(s, kItemCellHeight), previous);
                }
            });
            ASSERT_EQ(Run({{kItemColumns, "1"}, {kItemRows, "1"}, {kItemCellWidth, Length(k)},
                           {kItemCellHeight, Length(k)}}),
                      0)
                << u.mark << " " << k;
            int64_t lo = INT64_MAX, hi = INT64_MIN, bottom = INT64_MAX, top = INT64_MIN;
            for (const DrawnLine& l : GridLines(TopLevel().back())) {
                lo = std::min({lo, l.ax, l.bx});
                hi = std::max({hi, l.ax, l.bx});
                bottom = std::min({bottom, l.ay, l.by});
                top = std::max({top, l.ay, l.by});
            }
            ASSERT_EQ(hi - lo, k) << u.mark << " " << k;
            ASSERT_EQ(top - bottom, k) << u.mark << " " << k;
            ASSERT_TRUE(host.Undo());
        }
    }
}

// ------------------------------------------------------------ refusals

struct RefusalCase {
    const char* name;
    std::vector<Typed> bad;
    std::vector<int16_t> alerts;  // none: refused silently
    std::vector<Typed> fix;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusals[] = {
    {"NoColumns", {{kItemColumns, "0"}}, {kAlertNoCells}, {{kItemColumns, "3"}}},
    {"NegativeRows", {{kItemRows, "-1"}}, {kAlertNoCells}, {{kItemRows, "2"}}},
    {"NegativeMinorWeight", {{kItemMinorWeight, "-1"}}, {kAlertNegativeWeight}, {{kItemMinorWeight, "0"}}},
    {"NegativeMajorWeight", {{kItemMajorWeight, "-1"}}, {kAlertNegativeWeight}, {{kItemMajorWeight, "0"}}},
    {"CellOfZero", {{kItemCellWidth, "0"}}, {kAlertCellTooSmall}, {{kItemCellWidth, "0.1"}}},
    {"CellUnderOneCoordinate", {{kItemCellHeight, "0.0001"}}, {kAlertCellTooSmall}, {{kItemCellHeight, "0.001"}}},
    {"IntervalOfZero", {{kItemMajorRows, "0"}}, {kAlertNoInterval}, {{kItemMajorRows, "1"}}},
    {"UnreadableField", {{kItemRows, "two"}}, {}, {{kItemRows, "2"}}},
    // Whole numbers past the 16-bit fields are refused with a reason.
    {"ColumnsPastAWord", {{kItemColumns, "70000"}}, {kAlertTooLarge}, {{kItemColumns, "3"}}},
    {"RowsPastAWordBelow", {{kItemRows, "-70000"}}, {kAlertNoCells}, {{kItemRows, "2"}}},
    {"WeightPastAWord", {{kItemMajorWeight, "32768"}}, {kAlertBeyondWord}, {{kItemMajorWeight, "32767"}}},
    {"IntervalPastAWord", {{kItemMajorColumns, "100000"}}, {kAlertBeyondWord}, {{kItemMajorColumns, "2"}}},
    {"ColumnsPastALong", {{kItemColumns, "1e12"}}, {kAlertTooLarge}, {{kItemColumns, "3"}}},
    {"FractionalColumns", {{kItemColumns, "2.5"}}, {}, {{kItemColumns, "3"}}},
    {"FrameBeyondTheCoordinates", {{kItemColumns, "32767"}, {kItemCellWidth, "100000"}}, {kAlertTooLarge},
     {{kItemColumns, "3"}}},
};

class LatticerRefusal : public LatticerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LatticerRefusal, ShowsItsAlertKeepsTheDialogOpenAndAcceptsTheCorrection) {
    const RefusalCase& c = GetParam();
    const size_t before = TopLevel().size();
    // A small grid, so that the correction draws quickly.
    std::vector<Typed> steps = Settings("3", "2", "0.1", "0.1", "2", "2");
    host.Dialogs().In(kGridDialog);
    for (const Typed& t : steps) host.Dialogs().Type(t.item, t.text);
    for (const Typed& t : c.bad) host.Dialogs().Type(t.item, t.text);
    host.Dialogs().Confirm();
    for (const Typed& t : c.fix) host.Dialogs().Type(t.item, t.text);
    host.Dialogs().Confirm();

    EXPECT_EQ(p->RunMenu(0), 0);
    EXPECT_EQ(StopAlerts(), c.alerts);
    for (int16_t a : c.alerts) EXPECT_FALSE(p->Res().String(kGridAlerts, a).empty());
    const DialogSnapshot* d = host.Dialogs().Last(kGridDialog);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->refusedConfirms, 1);
    EXPECT_EQ(d->outcome, DialogSnapshot::Confirmed);
    EXPECT_EQ(DialogsShown(), 1u);
    ASSERT_EQ(TopLevel().size(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, LatticerRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------ kept settings

TEST_F(LatticerTest, TheNextDialogOpensOnTheLastAcceptedSettings) {
    // The first dialog: the columns' text selected, ready to be typed over.
    host.Dialogs().In(kGridDialog).Check([](const DialogSnapshot& s) { EXPECT_TRUE(s.TextSelected(kItemColumns)); });
    const std::vector<Typed> accepted = {{kItemColumns, "5"},      {kItemRows, "7"},         {kItemMinorWeight, "2"},
                                         {kItemMajorWeight, "20"}, {kItemCellWidth, "0.3"},  {kItemCellHeight, "0.2"},
                                         {kItemMajorColumns, "3"}, {kItemMajorRows, "4"}};
    ASSERT_EQ(Run(accepted), 0);
    const size_t drawn = TopLevel().size();

    auto showsAccepted = [this](const DialogSnapshot& s) {
        EXPECT_EQ(s.Text(kItemColumns), "5");
        EXPECT_EQ(s.Text(kItemRows), "7");
        EXPECT_EQ(s.Text(kItemMinorWeight), "2");
        EXPECT_EQ(s.Text(kItemMajorWeight), "20");
        EXPECT_EQ(ShownCoords(s, kItemCellWidth), 300);
        EXPECT_EQ(ShownCoords(s, kItemCellHeight), 200);
        EXPECT_EQ(s.Text(kItemMajorColumns), "3");
        EXPECT_EQ(s.Text(kItemMajorRows), "4");
        EXPECT_TRUE(s.TextSelected(kItemColumns));
    };
    // A cancelled run, with other values typed, keeps the accepted ones and
    // touches neither the drawing nor the selection.
    ObjectHandle grid = TopLevel().back();
    host.Doc().Obj(grid)->selected = true;
    host.Dialogs().In(kGridDialog).Check(showsAccepted).Type(kItemColumns, "9").Type(kItemCellWidth, "1").Cancel();
    EXPECT_EQ(p->RunMenu(0), 1);
    EXPECT_EQ(TopLevel().size(), drawn);
    EXPECT_TRUE(host.Doc().Obj(grid)->selected);
    EXPECT_EQ(host.UndoHistory().back().method, 0);

    host.Dialogs().In(kGridDialog).Check(showsAccepted).Cancel();
    EXPECT_EQ(p->RunMenu(0), 1);
    EXPECT_EQ(TopLevel().size(), drawn);
    EXPECT_TRUE(StopAlerts().empty());
}

TEST_F(LatticerTest, ACellKeepsItsLengthWhenTheDrawingsUnitsChange) {
    SetUnits(kMillimetres254);
    ASSERT_EQ(Run({{kItemColumns, "1"}, {kItemRows, "1"}, {kItemCellWidth, "25.4"}, {kItemCellHeight, "12.7"}}), 0);

    SetUnits(kInches1000);  // one inch and half an inch
    host.Dialogs().In(kGridDialog).Check([this](const DialogSnapshot& s) {
        EXPECT_EQ(ShownCoords(s, kItemCellWidth), 1000);
        EXPECT_EQ(ShownCoords(s, kItemCellHeight), 500);
    });
    ASSERT_EQ(Run({}), 0);
    std::vector<DrawnLine> lines = GridLines(TopLevel().back());
    ASSERT_EQ(lines.size(), 4u);
    for (const DrawnLine& l : lines) {
        if (l.ax == l.bx) EXPECT_EQ(l.ay - l.by, 500);
        else EXPECT_EQ(l.bx - l.ax, 1000);
    }
}

// ------------------------------------------------------------ the entry

TEST_F(LatticerTest, ABuiltGridReplacesTheSelection) {
    ObjectHandle other = host.Doc().CreateInCurrentLayer(kObjRect);
    host.Doc().Obj(other)->selected = true;
    ASSERT_EQ(Run(Settings("2", "2", "0.1", "0.1", "1", "1")), 0);
    EXPECT_FALSE(host.Doc().Obj(other)->selected);
}

// Each creation failing in turn, on grids of a few lines: the run deletes
// what it made, gives the selection back, says so and is not carried out.
TEST_F(LatticerTest, AFailedCreationLeavesTheDrawingAsBeforeAndTellsTheUser) {
    for (const char* columns : {"1", "2", "3"}) {
        SCOPED_TRACE(columns);
        const ObjectHandle other = host.Doc().CreateInCurrentLayer(kObjRect);
        int failures = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            host.Doc().Obj(other)->selected = true;
            const size_t objects = host.Doc().ObjectCount(), top = TopLevel().size(), alerts = StopAlerts().size();
            const uint64_t asked = host.Doc().CreationsAsked();
            host.Doc().FailNthCreation(n);
            const int32_t result = Run(Settings(columns, "2", "0.1", "0.1", "1", "1"));
            host.Doc().FailNthCreation(0);
            if (host.Doc().CreationsAsked() - asked < static_cast<uint64_t>(n)) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(TopLevel().size(), top + 1);
                EXPECT_FALSE(host.Doc().Obj(other)->selected);
                break;
            }
            ++failures;
            EXPECT_EQ(result, 1);
            EXPECT_EQ(host.Doc().ObjectCount(), objects);
            EXPECT_EQ(TopLevel().size(), top);
            EXPECT_TRUE(host.Doc().Obj(other)->selected);
            const std::vector<int16_t> shown = StopAlerts();
            ASSERT_EQ(shown.size(), alerts + 1);
            EXPECT_EQ(shown.back(), kAlertNoMemory);
            ASSERT_LT(n, 100);
        }
        // Three groups, then a line for each column and row edge.
        EXPECT_EQ(failures, 3 + (std::stoi(columns) + 1) + 3);
        for (ObjectHandle h : TopLevel()) host.Doc().DeleteTree(h);
    }
}

TEST_F(LatticerTest, OtherActionsDoNothing) {
    const size_t seen = host.Transcript().seen.size();
    for (int32_t action : {0, 4, -1}) EXPECT_EQ(p->CallMenu(action), 0) << action;
    EXPECT_EQ(host.Transcript().seen.size(), seen);
    EXPECT_NE(p->UserData(), nullptr);
}

// Without its settings record a run shows no dialog, draws nothing, answers
// not carried out and tells the user why.
TEST(LatticerEntry, WithoutMemoryForItsSettingsARunShowsNoDialog) {
    Host host;
    kttest::FaultCheck faults(host);
    PlugIn* p = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/Latticer.so");
    ASSERT_NE(p, nullptr) << host.PlugIns().loadError;
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(p->CallMenu(kMenuActionCreate), 0);
    EXPECT_EQ(p->UserData(), nullptr);
    EXPECT_EQ(p->RunMenu(0), 1);
    EXPECT_TRUE(host.Dialogs().history.empty());
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    std::vector<int16_t> alerts;
    for (const Seen& s : host.Transcript().seen)
        if (s.kind == Seen::StopAlert && s.list == kGridAlerts) alerts.push_back(s.index);
    EXPECT_EQ(alerts, std::vector<int16_t>{kAlertNoSettings});
    EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
}

}  // namespace
