// Stallrow driven through its main in the stand-in host: rows of stalls
// against their closed forms, the settings dialog, undo, and what a failed
// creation leaves behind; and the row layout itself over many random rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "architecture/stallrow/ParkDialog.h"
#include "architecture/stallrow/ParkRow.h"
#include "architecture/stallrow/ParkSettings.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "tests/support/tool_fixture.h"

using namespace standin;
using namespace stallrow;

namespace {

const double kPiValue = 3.141592653589793;

struct Seg {
    CoordPt a, b;
};

bool operator==(const CoordPt& p, const std::pair<int32_t, int32_t>& q) { return p.x == q.first && p.y == q.second; }

class StallrowTest : public kttest::ToolFixture {
protected:
    StallrowTest() : ToolFixture("Stallrow") {}

    ParkSettings& Settings() { return *static_cast<ParkSettings*>(tool->UserData()); }

    // The settings a row is drawn with: length 200, width 100, angle 90,
    // first divider and back line on, unless a test changes them.
    void Set(double angle = 90, bool fit = false) {
        // Only length, width, angle and fit are written here; every other flag keeps whatever
        // value it already had.
        ParkSettings& s = Settings();
        s.fStallLength = 200;
        s.fStallWidth = 100;
        s.fAngle = angle;
        s.fFit = fit;
    }

    // One click dragged from `from` to `to`; the group made, or 0.
    ObjectHandle Row(CoordPt from, CoordPt to) {
        // The layer's top-level members are counted before the drag, so a row that was made shows
        // up as exactly one more member.
        size_t before = host.Doc().Members(host.Doc().CurrentLayer()).size();
        // Drag is called before Click, with `to` as the only drag point; the click itself must
        // return 0.
        Drag(from, {to});
        EXPECT_EQ(tool->Click(from), 0);
        std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
        // An unchanged count means the drag made nothing, and the caller gets 0.
        if (top.size() == before) return 0;
        EXPECT_EQ(top.size(), before + 1);
        // The new group is taken to be the last member of the layer.
        return top.back();
    }

    // Flattens a group into its segments. Every member is expected to be a two-vertex line;
    // anything else fails the expectation and is left out.
    std::vector<Seg> Lines(ObjectHandle group) {
        std::vector<Seg> out;
        for (ObjectHandle m : host.Doc().Members(group)) {
            const Object* o = host.Doc().Obj(m);
            EXPECT_EQ(o->type, kObjLine);
            if (o->type == kObjLine && o->verts.size() == 2) out.push_back(Seg{o->verts[0].p, o->verts[1].p});
        }
        return out;
    }
};

// ------------------------------------------------------------ the click and the dialog

TEST_F(StallrowTest, ClickBeforeLengthAndWidthOpensTheDialogWithTheDefaults) {
    // The Cancel is set up before the click, so the dialog the click opens is cancelled. Because
    // the settings are left as they were, the stall length stays 0.
    host.Dialogs().In(kParkDialog).Cancel();
    EXPECT_EQ(tool->Click(CoordPt(0, 0)), 0);
    const DialogSnapshot* d = host.Dialogs().Last(kParkDialog);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->outcome, DialogSnapshot::Cancelled);
    EXPECT_EQ(d->Text(kItemAngle), "90");
    EXPECT_EQ(d->Value(kItemFit), 0);
    EXPECT_EQ(d->Value(kItemFirstDivider), 1);
    EXPECT_EQ(d->Value(kItemLastDivider), 0);
    EXPECT_EQ(d->Value(kItemBackLine), 1);
    EXPECT_EQ(d->Value(kItemBothSides), 0);
    EXPECT_EQ(d->Value(kItemHalfOffset), 0);
    EXPECT_TRUE(d->TextSelected(kItemLength));
    EXPECT_FALSE(d->Hidden(kItemPicturePlain));
    for (int16_t item : {kItemPictureHalfBoth, kItemPictureHalfOne, kItemPictureBoth}) EXPECT_TRUE(d->Hidden(item));
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    // Either nothing was recorded, or the last undo action has method 0, so the cancelled dialog
    // left nothing to undo.
    EXPECT_TRUE(host.UndoHistory().empty() || host.UndoHistory().back().method == 0);
    EXPECT_EQ(Settings().fStallLength, 0);
}

TEST_F(StallrowTest, DialogKeepsWhatItWasGivenAndShowsTheMatchingPictureAndLabel) {
    std::string rowLabel;
    // The first Check runs before fit is clicked, so it captures the label shown while fit is off.
    host.Dialogs()
        .In(kParkDialog)
        .Type(kItemLength, "250")
        .Type(kItemWidth, "120")
        .Type(kItemAngle, "60")
        .Check([&rowLabel](const DialogSnapshot& d) { rowLabel = d.Shown(kItemFitLabel); })
        .Click(kItemFit)
        .Click(kItemLastDivider)
        .Click(kItemBackLine)
        .Click(kItemBothSides)
        .Check([](const DialogSnapshot& d) {
            // With both sides on and half offset not yet clicked, the both-sides picture replaces
            // the plain one.
            EXPECT_FALSE(d.Hidden(kItemPictureBoth));
            EXPECT_TRUE(d.Hidden(kItemPicturePlain));
        })
        .Click(kItemHalfOffset)
        .Confirm();
    tool->Click(CoordPt(0, 0));
    const DialogSnapshot* d = host.Dialogs().Last(kParkDialog);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->outcome, DialogSnapshot::Confirmed);
    // Half offset together with both sides selects the half-both picture, and the other three
    // pictures are hidden.
    EXPECT_FALSE(d->Hidden(kItemPictureHalfBoth));
    for (int16_t item : {kItemPicturePlain, kItemPictureHalfOne, kItemPictureBoth}) EXPECT_TRUE(d->Hidden(item));
    // The label follows fit: one text without it, another with it.
    EXPECT_FALSE(rowLabel.empty());
    EXPECT_FALSE(d->Shown(kItemFitLabel).empty());
    EXPECT_NE(d->Shown(kItemFitLabel), rowLabel);

    const ParkSettings& s = Settings();
    EXPECT_EQ(s.fStallLength, 250);
    EXPECT_EQ(s.fStallWidth, 120);
    EXPECT_DOUBLE_EQ(s.fAngle, 60);
    EXPECT_TRUE(s.fFit);
    // First divider was never clicked and keeps its default of on; back line was clicked once and
    // is now off.
    EXPECT_TRUE(s.fFirstDivider);
    EXPECT_TRUE(s.fLastDivider);
    EXPECT_FALSE(s.fBackLine);
    EXPECT_TRUE(s.fBothSides);
    EXPECT_TRUE(s.fHalfOffset);
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
}

// Each case types valid values and then overwrites one item with bad text. The Confirm is refused,
// the dialog stays open, and the Cancel that follows closes it.
TEST_F(StallrowTest, DialogRefusesValuesThatMakeNoStall) {
    struct Case {
        int16_t item;
        const char* text;
        int16_t alert;
    };
    const Case cases[] = {
        {kItemLength, "0", kParkAlertLength}, {kItemLength, "-5", kParkAlertLength},
        {kItemLength, "x", kParkAlertLength}, {kItemWidth, "0", kParkAlertWidth},
        {kItemWidth, "-1", kParkAlertWidth},  {kItemAngle, "0", kParkAlertAngle},
        {kItemAngle, "180", kParkAlertAngle}, {kItemAngle, "-10", kParkAlertAngle},
        {kItemAngle, "200", kParkAlertAngle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("item ") + std::to_string(c.item) + " = " + c.text);
        // The transcript is cleared for each case, so NoteAlerts sees only the alert raised by
        // this case.
        host.Transcript().seen.clear();
        host.Dialogs().In(kParkDialog).Type(kItemLength, "200").Type(kItemWidth, "100").Type(kItemAngle, "90");
        host.Dialogs().Type(c.item, c.text).Confirm().Cancel();
        tool->Click(CoordPt(0, 0));
        const DialogSnapshot* d = host.Dialogs().Last(kParkDialog);
        ASSERT_NE(d, nullptr);
        // Exactly one Confirm is refused, and the outcome is Cancelled, which is why the settings
        // below are untouched.
        EXPECT_EQ(d->refusedConfirms, 1);
        EXPECT_EQ(d->outcome, DialogSnapshot::Cancelled);
        EXPECT_EQ(NoteAlerts(kParkStrings), std::vector<int16_t>{c.alert});
        EXPECT_EQ(Settings().fStallLength, 0);
    }
}

TEST_F(StallrowTest, ToolAnswersItsCursorAndModeBarButtonOpensTheDialog) {
    // kToolDoPick is answered with the tool's cursor id.
    EXPECT_EQ(tool->CallTool(kToolDoPick), kParkCursor);
    host.Dialogs().In(kParkDialog).Type(kItemLength, "180").Type(kItemWidth, "90").Confirm();
    // The mode bar button opens the dialog, and the values confirmed there are stored in the
    // settings.
    Mode(1, 1);
    EXPECT_EQ(Settings().fStallLength, 180);
    EXPECT_EQ(Settings().fStallWidth, 90);
}

// ------------------------------------------------------------ rows through main

TEST_F(StallrowTest, RowsAgainstTheirClosedForms) {
    // Divider feet along +x, each divider's vector, and the back line's end (no
    // back line when absent). Feet at Round(i * spacing).
    struct Case {
        const char* name;
        double angle;
        bool fit;
        int32_t rowLength;
        std::vector<int32_t> feet;
        std::pair<int32_t, int32_t> divider;
        int32_t backEnd;
    };
    // Spacing along the row at 60 degrees is width / sin(angle): 100 / 0.866 = 115.47.
    const double s60 = 100 / std::sin(60 * kPiValue / 180);  // 115.47
    std::vector<int32_t> feet90, feetFit, feet60;
    // Without fit or a last divider, a 1000 row at spacing 100 stops at the last whole stall,
    // giving feet 0 to 900 and a back line to 900.
    for (int i = 0; i <= 9; ++i) feet90.push_back(100 * i);
    // With fit, 1030 / 100 rounds to 10 stalls of 103 each: feet run 0, 103, … 927, and the end
    // divider at 1030 is added.
    for (int i = 0; i <= 9; ++i) feetFit.push_back(static_cast<int32_t>(std::lround(103.0 * i)));
    feetFit.push_back(1030);
    // At 60 degrees, 8 × 115.47 = 923.76 rounds to 924, while a ninth stall would pass 1000. That
    // gives 9 feet.
    for (int i = 0; i * s60 < 1000; ++i) feet60.push_back(static_cast<int32_t>(std::lround(i * s60)));
    ASSERT_EQ(feet60.back(), 924);
    // The 60-degree divider is the stall length plus width / tan(angle): 200 + 57.7 = 257.7. Its
    // components 257.7 × cos 60 = 128.9 and 257.7 × sin 60 = 223.2 become 128 and 223. At 120
    // degrees the x component changes sign.
    const Case cases[] = {
        {"90 degrees", 90, false, 1000, feet90, {0, 200}, 900},
        {"90 degrees fitted on 1030", 90, true, 1030, feetFit, {0, 200}, 1030},
        {"60 degrees", 60, false, 1000, feet60, {128, 223}, 924},
        {"120 degrees, the mirror of 60", 120, false, 1000, feet60, {-128, 223}, 924},
    };
    // Each case is drawn 2000 higher, so the rows stay apart and a segment lying on y can only be
    // that row's back line.
    int32_t y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.angle, c.fit);
        y += 2000;
        ObjectHandle g = Row(CoordPt(0, y), CoordPt(c.rowLength, y));
        ASSERT_NE(g, 0u);
        EXPECT_EQ(host.Doc().Obj(g)->type, kObjGroup);
        std::vector<Seg> lines = Lines(g);
        std::vector<int32_t> feet;
        int backLines = 0;
        for (const Seg& l : lines) {
            // A segment with both ends on the row line is the back line. Every other segment is a
            // divider that starts at its foot on the row.
            if (l.a.y == y && l.b.y == y) {
                ++backLines;
                EXPECT_TRUE(l.a == std::make_pair(0, y));
                EXPECT_TRUE(l.b == std::make_pair(c.backEnd, y));
                continue;
            }
            EXPECT_EQ(l.a.y, y);
            feet.push_back(l.a.x);
            EXPECT_EQ(l.b.x - l.a.x, c.divider.first);
            EXPECT_EQ(l.b.y - l.a.y, c.divider.second);
        }
        EXPECT_EQ(backLines, 1);
        // Feet are sorted first, because the order of the group's members is not checked.
        std::sort(feet.begin(), feet.end());
        EXPECT_EQ(feet, c.feet);
    }
}

TEST_F(StallrowTest, BothSidesRunFromMinusToPlusTheDivider) {
    Set(60);
    Settings().fBothSides = true;
    ObjectHandle g = Row(CoordPt(0, 0), CoordPt(1000, 0));
    ASSERT_NE(g, 0u);
    int dividers = 0;
    // With both sides on, each divider runs from its foot minus the divider vector to its foot
    // plus it. Its x ends therefore differ by 2 × 128, its y ends sit at ±223, and its midpoint is
    // the foot.
    for (const Seg& l : Lines(g)) {
        if (l.a.y == 0 && l.b.y == 0) continue;
        ++dividers;
        EXPECT_EQ(l.a.x + l.b.x, 2 * (l.a.x + 128)) << "centred on its foot";
        EXPECT_EQ(l.b.x - l.a.x, 2 * 128);
        EXPECT_EQ(l.a.y, -223);
        EXPECT_EQ(l.b.y, 223);
    }
    // Both sides changes only the shape of each divider, so the count matches the single-sided
    // 60-degree row: 9.
    EXPECT_EQ(dividers, 9);
}

TEST_F(StallrowTest, HalfOffsetRowsHaveOffsetLinesBetweenDividersAndNoBackLine) {
    Set(90);
    Settings().fHalfOffset = true;
    Settings().fBothSides = true;
    ObjectHandle g = Row(CoordPt(0, 0), CoordPt(1000, 0));
    ASSERT_NE(g, 0u);
    std::vector<Seg> offsets, dividers;
    // At 90 degrees the dividers are vertical, so any segment that is not vertical is counted as
    // an offset line. A back line would also land here and push the count past 9.
    for (const Seg& l : Lines(g)) (l.a.x == l.b.x ? dividers : offsets).push_back(l);
    ASSERT_EQ(dividers.size(), 10u);
    // Between each divider and the one before it; at 90 degrees on the row line.
    ASSERT_EQ(offsets.size(), 9u);
    for (const Seg& o : offsets) {
        EXPECT_EQ(o.a.y, 0);
        EXPECT_EQ(o.b.y, 0);
        EXPECT_EQ(o.b.x - o.a.x, 100);
        EXPECT_EQ(o.b.x % 100, 0);
    }
    // Each divider spans both sides: 2 × 200 = 400.
    for (const Seg& d : dividers) EXPECT_EQ(d.b.y - d.a.y, 400);
}

TEST_F(StallrowTest, ARowIsOneUndoableGroupAndUndoTakesItAway) {
    Set(90);
    ObjectHandle g = Row(CoordPt(0, 0), CoordPt(1000, 0));
    ASSERT_NE(g, 0u);
    ASSERT_FALSE(host.UndoHistory().empty());
    const UndoAction& undo = host.UndoHistory().back();
    // The whole row is one swap action with a single After entry, and that entry holds the group.
    EXPECT_EQ(undo.method, kUndoSwap);
    ASSERT_EQ(undo.entries.size(), 1u);
    EXPECT_EQ(undo.entries[0].kind, UndoEntry::After);
    EXPECT_EQ(undo.entries[0].handle, g);
    // The drag was previewed with its dividers; the mode bar came back.
    bool previewedDivider = false;
    // The middle divider, foot (500, 0) and length 200, must be among the lines drawn while
    // dragging.
    for (const Drawn& d : host.Transcript().drawn)
        if (d.kind == Drawn::Line && d.a == std::make_pair(500, 0) && d.b == std::make_pair(500, 200))
            previewedDivider = true;
    EXPECT_TRUE(previewedDivider);

    EXPECT_TRUE(host.Undo());
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
}

TEST_F(StallrowTest, ADragThatMakesNothingLeavesNoObjectAndNoUndoEntry) {
    Set(90);
    // A 99 row is shorter than one spacing of 100, and a zero-length drag has no direction.
    // Neither of them makes anything.
    EXPECT_EQ(Row(CoordPt(0, 0), CoordPt(99, 0)), 0u);
    EXPECT_EQ(Row(CoordPt(0, 0), CoordPt(0, 0)), 0u);
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    ASSERT_FALSE(host.UndoHistory().empty());
    // A drag that makes nothing still leaves an undo action, but that action has no entries.
    EXPECT_TRUE(host.UndoHistory().back().entries.empty());
}

// Undo after a drag that made nothing takes back the row before it.
TEST_F(StallrowTest, UndoPassesOverADragThatMadeNothing) {
    Set(90);
    ASSERT_NE(Row(CoordPt(0, 0), CoordPt(1000, 0)), 0u);
    // A 50 row makes nothing. The following Undo skips past it and removes the 1000 row. The
    // second Undo fails because nothing is left.
    EXPECT_EQ(Row(CoordPt(0, 500), CoordPt(50, 500)), 0u);
    EXPECT_TRUE(host.Undo());
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    EXPECT_FALSE(host.Undo());
}

// One spacing gives a single divider at the start, and the back line from 0 to 0 is left out.
TEST_F(StallrowTest, ARowOneSpacingLongHasNoZeroLengthBackLine) {
    Set(90);
    ObjectHandle g = Row(CoordPt(0, 0), CoordPt(100, 0));
    ASSERT_NE(g, 0u);
    std::vector<Seg> lines = Lines(g);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].a == std::make_pair(0, 0));
    EXPECT_TRUE(lines[0].b == std::make_pair(0, 200));
}

TEST_F(StallrowTest, FailedCreationLeavesTheDrawingAsBeforeAndSaysSo) {
    Set(90, true);
    // A fitted row drawn first at y 5000 gives the failure cases a prior object and a prior
    // selection to preserve.
    const ObjectHandle first = Row(CoordPt(0, 5000), CoordPt(1000, 5000));
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(host.Doc().Obj(first)->selected);
    // The group, the first divider, an inner one, the end divider.
    for (int n : {1, 2, 5, 12}) {
        SCOPED_TRACE(n);
        // The nth object creation during the next drag fails. It is set back to 0 after each
        // attempt.
        host.Doc().FailNthCreation(n);
        EXPECT_EQ(Row(CoordPt(0, 0), CoordPt(1000, 0)), 0u);
        host.Doc().FailNthCreation(0);
        // Every failure, whichever object it hits, leaves only the first row on the layer. It also
        // ends with a stop alert for the row, and records an empty undo action.
        EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()), std::vector<ObjectHandle>{first});
        EXPECT_TRUE(host.Doc().Obj(first)->selected) << "the selection is as it was";
        std::vector<int16_t> stops;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::StopAlert && s.list == kParkStrings) stops.push_back(s.index);
        ASSERT_FALSE(stops.empty());
        EXPECT_EQ(stops.back(), kParkAlertNoRow);
        EXPECT_TRUE(host.UndoHistory().back().entries.empty());
    }
}

TEST_F(StallrowTest, RowBeyondTheCoordinatesIsRefusedWhole) {
    Set(90);
    // A stall length near the int32 limit makes the divider vector leave the coordinate range. The
    // row is refused with the too-large alert before any object is made.
    Settings().fStallLength = 2147483000;
    EXPECT_EQ(Row(CoordPt(0, 1000), CoordPt(1000, 1000)), 0u);
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    EXPECT_EQ(NoteAlerts(kParkStrings), std::vector<int16_t>{kParkAlertTooLarge});
}

// ------------------------------------------------------------ the layout itself

ParkSettings Defaults() {
    // Starts from InitParkSettings rather than from the fixture's tool, so the layout tests call
    // LayParkRow directly with no host.
    ParkSettings s;
    InitParkSettings(s);
    return s;
}

struct Collected {
    std::vector<Seg> dividers, back, offsets;
};

// Sorts each laid line into one of the three lists by its kind, and returns true for every line.
// env must point at a Collected whenever a line is laid.
bool Collect(const CoordPt& a, const CoordPt& b, ParkLineKind kind, void* env) {
    Collected& c = *static_cast<Collected*>(env);
    (kind == kParkDivider ? c.dividers : kind == kParkBackLine ? c.back : c.offsets).push_back(Seg{a, b});
    return true;
}

// The coordinates are converted to double before they are subtracted.
double Dist(const CoordPt& a, const CoordPt& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Fitted rows in every direction: the first divider and n more, none on
// another, each one spacing from the next, the stalls a width apart.
TEST(StallrowLayout, RandomFittedRowsHaveEvenlySpacedDividersAWidthApart) {
    // A fixed seed makes every trial reproducible, so a failing trial number can be rerun.
    std::mt19937 rng(31);
    std::uniform_int_distribution<int32_t> coord(-1000000, 1000000), width(50, 400), length(100, 800);
    std::uniform_real_distribution<double> angle(30, 150), rowLength(1, 4000), heading(-kPiValue, kPiValue);
    std::bernoulli_distribution coin(0.5);
    for (int trial = 0; trial < 20000; ++trial) {
        ParkSettings s = Defaults();
        s.fFit = true;
        s.fStallWidth = width(rng);
        s.fStallLength = length(rng);
        s.fAngle = angle(rng);
        s.fFirstDivider = coin(rng);
        const CoordPt from(coord(rng), coord(rng));
        const double h = heading(rng), len = rowLength(rng);
        const CoordPt to(from.x + static_cast<int32_t>(std::lround(len * std::cos(h))),
                         from.y + static_cast<int32_t>(std::lround(len * std::sin(h))));
        // The length is measured after `to` has been rounded to whole coordinates, because the
        // layout only sees the rounded end.
        const double L = Dist(from, to);
        if (L == 0) continue;
        const double sp = s.fStallWidth / std::sin(s.fAngle * kPiValue / 180);
        // n is the nearest whole number of stalls. For example, a 1030 row at spacing 100 gives
        // floor(10.3 + 0.5) = 10.
        const double n = std::floor(L / sp + 0.5);
        Collected c;
        const int32_t made = LayParkRow(from, to, s, false, Collect, &c);
        // n is below 1 only when the row is shorter than half a spacing, and then nothing is laid.
        if (n < 1) {
            EXPECT_EQ(made, 0);
            continue;
        }
        const double spacing = L / n;
        // A fitted row has n dividers, plus the first one when that flag is set, and exactly one
        // back line. The count returned covers the dividers and the back line.
        ASSERT_EQ(c.dividers.size(), static_cast<size_t>(n) + (s.fFirstDivider ? 1 : 0)) << "trial " << trial;
        ASSERT_EQ(c.back.size(), 1u) << "trial " << trial;
        EXPECT_EQ(made, static_cast<int32_t>(c.dividers.size() + 1));
        const double ux = (to.x - double(from.x)) / L, uy = (to.y - double(from.y)) / L;
        for (size_t i = 1; i < c.dividers.size(); ++i) {
            const Seg& p = c.dividers[i - 1];
            const Seg& q = c.dividers[i];
            ASSERT_GT(Dist(p.a, q.a), 1.0) << "two dividers on one another, trial " << trial;
            // Each foot is rounded to whole coordinates: one unit on each axis.
            ASSERT_NEAR(q.a.x - double(p.a.x), spacing * ux, 1.0) << "trial " << trial;
            ASSERT_NEAR(q.a.y - double(p.a.y), spacing * uy, 1.0) << "trial " << trial;
            // The distance between the two parallel dividers, across them.
            const double dx = q.b.x - double(q.a.x), dy = q.b.y - double(q.a.y), dl = std::hypot(dx, dy);
            // The perpendicular distance between two parallel dividers: the cross product of the
            // step between feet with the divider direction, divided by the divider's length.
            const double across = std::fabs((q.a.x - double(p.a.x)) * dy - (q.a.y - double(p.a.y)) * dx) / dl;
            // Fit widens or narrows the stalls to fill the row: their width is
            // the fitted spacing across the dividers.
            ASSERT_NEAR(across, spacing * std::sin(s.fAngle * kPiValue / 180), 2.0) << "trial " << trial;
            // Dividers lie to the left of the row.
            ASSERT_GT(ux * dy - uy * dx, 0) << "trial " << trial;
        }
        // With fit, the last divider's foot lands exactly on the drawn end point.
        EXPECT_TRUE(c.dividers.back().a == std::make_pair(to.x, to.y)) << "trial " << trial;
    }
}

// Without fit the last inner divider never lands on the drawn end divider,
// however the spacing's multiples round.
TEST(StallrowLayout, UnfittedRowsNeverPutAnInnerDividerOnTheEndDivider) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> width(50, 400), reps(1, 40);
    std::uniform_real_distribution<double> angle(30, 150);
    for (int trial = 0; trial < 2000; ++trial) {
        ParkSettings s = Defaults();
        s.fLastDivider = true;
        s.fStallWidth = width(rng);
        s.fStallLength = 200;
        s.fAngle = angle(rng);
        // The spacing comes from ParkStallSpacing itself, so the row length is built from the same
        // value the layout uses.
        const double sp = ParkStallSpacing(s.fStallWidth, s.fAngle);
        // A row a whole number of spacings long, give or take a unit.
        const int32_t L = static_cast<int32_t>(std::lround(reps(rng) * sp));
        Collected c;
        LayParkRow(CoordPt(0, 0), CoordPt(L, 0), s, false, Collect, &c);
        for (size_t i = 1; i < c.dividers.size(); ++i)
            ASSERT_GE(c.dividers[i].a.x - c.dividers[i - 1].a.x, 1) << "trial " << trial;
    }
}

TEST(StallrowLayout, DividerLengthAllowanceIsTheSameForAnAngleAndItsMirror) {
    ParkSettings s = Defaults();
    s.fStallLength = 200;
    s.fStallWidth = 100;
    for (double a : {30.0, 45.0, 60.0, 75.0, 89.0}) {
        SCOPED_TRACE(a);
        CoordPt v, m;
        s.fAngle = a;
        ASSERT_TRUE(ParkDividerVector(s, v));
        s.fAngle = 180 - a;
        ASSERT_TRUE(ParkDividerVector(s, m));
        // A mirrored angle negates only the component along the row.
        EXPECT_EQ(m.x, -v.x);
        EXPECT_EQ(m.y, v.y);
        // Longer than the stall by the width's run along the row.
        EXPECT_NEAR(std::hypot(v.x, v.y), 200 + 100 / std::tan(a * kPiValue / 180), 1.5);
    }
}

TEST(StallrowLayout, ADividerThatTruncatesToNothingIsNotDrawn) {
    ParkSettings s = Defaults();
    s.fStallLength = 0;
    s.fStallWidth = 1;
    CoordPt v;
    // At 90 degrees the length 0 + 1 / tan 90 truncates to a zero vector. ParkDividerVector still
    // reports success.
    ASSERT_TRUE(ParkDividerVector(s, v));
    EXPECT_TRUE(v.IsZero());
    Collected c;
    // Spacing 1 on a 10 row still lays the back line. The zero-length dividers are skipped, so the
    // count is 1.
    EXPECT_EQ(LayParkRow(CoordPt(0, 0), CoordPt(10, 0), s, false, Collect, &c), 1);
    EXPECT_TRUE(c.dividers.empty());
    ASSERT_EQ(c.back.size(), 1u);
}

TEST(StallrowLayout, NoSpacingOrTooShortARowLaysNothing) {
    ParkSettings s = Defaults();
    s.fStallLength = 200;
    s.fStallWidth = 100;
    // The spacing is 0 for any angle outside the open range from 0 to 180.
    for (double a : {0.0, 180.0, -5.0, 190.0}) EXPECT_EQ(ParkStallSpacing(100, a), 0) << a;
    EXPECT_DOUBLE_EQ(ParkStallSpacing(100, 90), 100);
    s.fAngle = 0;
    // Here, and in the next call, a null env is passed. That works only because nothing is laid.
    EXPECT_EQ(LayParkRow(CoordPt(0, 0), CoordPt(1000, 0), s, false, Collect, nullptr), 0);
    s.fAngle = 90;
    s.fFit = true;
    // A fitted 49 row has 49 / 100 + 0.5 = 0.99 stalls, which floors to 0.
    EXPECT_EQ(LayParkRow(CoordPt(0, 0), CoordPt(49, 0), s, false, Collect, nullptr), 0);
    // A preview has no back line.
    Collected c;
    // A fitted 1000 row has 10 stalls, giving 11 dividers including the first. A preview lays no
    // back line, so the count is 11.
    EXPECT_EQ(LayParkRow(CoordPt(0, 0), CoordPt(1000, 0), s, true, Collect, &c), 11);
    EXPECT_TRUE(c.back.empty());
}

}  // namespace
