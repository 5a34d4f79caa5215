// Pathrepeat driven through its main in the stand-in host: where the copies
// land against arc-length positions worked out by hand, turning, undo, the
// settings dialog and the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drafting/pathrepeat/PathParams.h"
#include "host/HostTypes.h"
#include "host/KTWalls.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/Symbols.h"
#include "tests/support/tool_fixture.h"
#include "tests/support/vertices.h"

using testgeom::V;

using namespace standin;
using pathrepeat::DupPathPrefs;

namespace {

// Integer point used to compare where copies landed; holding plain int32 values keeps expected
// lists exact and printable.
struct Pt {
    int32_t x, y;
};
// Orders by x, then by y. Centres sorts with it, so each expected list in the tests is written in
// this order rather than in the order the copies were made.
bool operator<(const Pt& a, const Pt& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }
// Renders the whole list as one string, so a failed EXPECT_EQ prints every centre at once. Each
// point is followed by a space, and both sides of a comparison are built the same way.
std::string Str(const std::vector<Pt>& pts) {
    std::string s;
    for (const Pt& p : pts) s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return s;
}

// Resource id of the tool's alert list. It is passed to NoteAlerts and Res().String to read which
// alerts were shown.
const int16_t kAlerts = 11002;
// Resource id of the settings dialog that the dialog tests confirm or cancel.
const int16_t kDialog = 11000;

class PathrepeatTest : public kttest::ToolFixture {
protected:
    // The base fixture loads the tool by this name and supplies host, tool, Drag, Mode, Settle and
    // NoteAlerts.
    PathrepeatTest() : ToolFixture("Pathrepeat") {}

    // The tool keeps its settings in its user data. Writing through this reference changes what
    // the next click reads, so tests set values here instead of going through the dialog.
    DupPathPrefs& Prefs() { return *static_cast<DupPathPrefs*>(tool->UserData()); }
    // Typed settings (the drawing has one unit per inch).
    void Typed(int32_t spacing, int32_t offset, int32_t count = 0, bool rotate = false) {
        // Both mouse flags are cleared, so the typed spacing and offset are used as given rather
        // than measured from the drag.
        DupPathPrefs& s = Prefs();
        s.fSpacingInches = spacing;
        s.fSpacingByMouse = false;
        // A count of zero walks by distance, so Typed(30, 0) puts a copy every 30 units. Any other
        // count places that many copies, so Typed(0, 10, 4) puts four copies from offset 10 on.
        s.fByDistance = count == 0;
        s.fCount = count;
        s.fOffset = offset;
        s.fOffsetByMouse = false;
        s.fRotate = rotate;
    }

    // Objects are unselected by default, so paths are never among the selection the tool repeats.
    ObjectHandle Make(int16_t type, bool selected = false) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(type);
        host.Doc().Obj(h)->selected = selected;
        return h;
    }
    ObjectHandle Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        ObjectHandle h = Make(kObjLine);
        host.Doc().Obj(h)->verts = {V(x0, y0), V(x1, y1)};
        return h;
    }
    // The closed flag decides whether the walk continues from the last vertex back to the first.
    ObjectHandle Polygon(std::vector<Vertex> verts, bool closed) {
        ObjectHandle h = Make(kObjPolygon);
        host.Doc().Obj(h)->verts = std::move(verts);
        host.Doc().Obj(h)->closed = closed;
        return h;
    }
    // Boxes are selected by default because they are what the tool repeats.
    ObjectHandle Box(CoordRect r, bool selected = true) {
        ObjectHandle h = Make(kObjRect, selected);
        host.Doc().Obj(h)->rect = r;
        return h;
    }
    // The object to repeat: a 10 x 10 box far from the paths, centred on (-1000, -1000).
    ObjectHandle Marker() { return Box(CoordRect(-1005, -995, -995, -1005)); }

    // Top-level rectangles of the current layer other than `except`: the copies.
    std::vector<ObjectHandle> Copies(int16_t type, ObjectHandle except) {
        // Passing 0 as `except` keeps every object of the type, so the originals are counted along
        // with the copies.
        std::vector<ObjectHandle> out;
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer()))
            if (h != except && host.Doc().Obj(h)->type == type) out.push_back(h);
        return out;
    }
    // Centres are taken from the bounds and sorted, so the comparison does not depend on the order
    // in which copies were created.
    std::vector<Pt> Centres(const std::vector<ObjectHandle>& hs) {
        std::vector<Pt> out;
        for (ObjectHandle h : hs) {
            CoordRect r = host.Doc().Bounds(h);
            // The sum is taken in 64 bits because two coordinates near the ends of the range
            // overflow int32 when added. The division truncates toward zero, so bounds from -6 to
            // 4 give -1.
            out.push_back(Pt{static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
                             static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2)});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Copies' places against arc lengths along the path, measured by hand.
struct WalkCase {
    // Shown through SCOPED_TRACE when a case fails.
    const char* name;
    // Two points make a Line, where `closed` is ignored; more points make a Polygon.
    std::vector<Pt> path;
    bool closed;
    // Passed straight to Typed, so a count of 0 means the walk goes by spacing.
    int32_t spacing, offset, count;
    Pt click, dragTo;  // the drag's direction along the path sets the walk's
    // Expected centres in Pt order.
    std::vector<Pt> want;
    // Alerts expected from this case alone, in the order shown; empty when the copies are made.
    std::vector<int16_t> alerts = {};
};

TEST_F(PathrepeatTest, CopiesLandAtTheirArcLengths) {
    // Each side is 100, so arc length 400 brings the walk back to (0, 0).
    const std::vector<Pt> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // Worked examples: a count of 4 from offset 10 on a 100-long line leaves 90 for three steps of
    // 30, giving 10, 40, 70, 100. On the 50 + 50 polygon, step 30 gives arc lengths 0, 30, 60 and
    // 90, and the last two turn the corner to (50, 10) and (50, 40). On the square, offset 20 and
    // step 100 give 20, 120, 220 and 320. A count of 5 gives steps of 400 / 5 = 80. Offset 150
    // with step 70 gives 150, 220, 290, 360, 430 and 500, the last two taken past 400 back onto
    // the first side.
    const std::vector<WalkCase> cases = {
        {"line 100, offset 10, count 4", {{0, 0}, {100, 0}}, false, 0, 10, 4, {50, 0}, {60, 0},
         {{10, 0}, {40, 0}, {70, 0}, {100, 0}}},
        {"line backward, offset 60, count 3", {{0, 0}, {100, 0}}, false, 0, 60, 3, {50, 0}, {40, 0},
         {{0, 0}, {30, 0}, {60, 0}}},
        {"open polygon 50 + 50, step 30", {{0, 0}, {50, 0}, {50, 50}}, false, 30, 0, 0, {20, 0}, {30, 0},
         {{0, 0}, {30, 0}, {50, 10}, {50, 40}}},
        {"closed square, offset 20, step 100", square, true, 100, 20, 0, {50, 0}, {60, 0},
         {{0, 80}, {20, 0}, {80, 100}, {100, 20}}},
        {"closed square, count 5", square, true, 0, 0, 5, {50, 0}, {60, 0},
         {{0, 0}, {0, 80}, {60, 100}, {80, 0}, {100, 60}}},
        {"closed square, offset 150 forward", square, true, 70, 150, 0, {50, 0}, {60, 0},
         {{0, 40}, {10, 100}, {30, 0}, {80, 100}, {100, 0}, {100, 50}}},
        {"closed square, offset 150 backward", square, true, 70, 150, 0, {50, 0}, {40, 0},
         {{0, 60}, {10, 0}, {30, 100}, {80, 0}, {100, 50}, {100, 100}}},
        // Across the whole range: a step as long as the line is no
        // coordinate, and nothing is placed.
        {"line across the range, count 2", {{INT32_MIN + 10, 0}, {INT32_MAX - 10, 0}}, false, 0, 0, 2, {0, 0}, {10, 0},
         {}},
        // Half of it is a coordinate: the ends' copies (the 10-wide marker
        // just inside) are more than a coordinate's move from the marker.
        {"line across the range, count 3", {{INT32_MIN + 10, 0}, {INT32_MAX - 10, 0}}, false, 0, 0, 3, {0, 0},
         {10, 0}, {{INT32_MIN + 10, 0}, {-1, 0}, {INT32_MAX - 11, 0}}},
        // The first copy's box would cross the range's edge: none is made.
        {"line across the range, the ends' copies outside", {{INT32_MIN + 2, 0}, {INT32_MAX - 2, 0}}, false, 0, 0,
         3, {0, 0}, {10, 0}, {}, {pathrepeat::kAlertCopyOutside}},
    };
    for (const WalkCase& c : cases) {
        // Each case clears the layer first, so earlier cases' copies cannot land in this one's
        // lists.
        SCOPED_TRACE(c.name);
        // The selection is cleared before the objects are deleted, so no deleted object is still
        // counted as selected.
        host.Doc().DeselectAll();
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        ObjectHandle marker = Marker();
        std::vector<Vertex> verts;
        for (const Pt& p : c.path) verts.push_back(V(p.x, p.y));
        ObjectHandle path = c.path.size() == 2 ? Line(c.path[0].x, c.path[0].y, c.path[1].x, c.path[1].y)
                                               : Polygon(verts, c.closed);
        Typed(c.spacing, c.offset, c.count);
        // The alert count is recorded before the click, so only alerts raised by this case are
        // compared.
        size_t alertsBefore = NoteAlerts(kAlerts).size();
        // The drag from the click toward dragTo sets which way along the path the walk goes. The
        // click then runs the placement and should return 0 even when the run is refused.
        Drag(CoordPt(c.click.x, c.click.y), {CoordPt(c.dragTo.x, c.dragTo.y)});
        EXPECT_EQ(tool->Click(CoordPt(c.click.x, c.click.y)), 0);
        // The marker is excluded, so only the new rectangles are checked.
        std::vector<ObjectHandle> copies = Copies(kObjRect, marker);
        std::vector<Pt> got = Centres(copies);
        // Within a unit of the arc-length place (here all whole numbers).
        EXPECT_EQ(Str(got), Str(c.want));
        std::vector<int16_t> alerts = NoteAlerts(kAlerts);
        EXPECT_EQ(std::vector<int16_t>(alerts.begin() + alertsBefore, alerts.end()), c.alerts);
        // No two copies on one place, also round a closed path.
        for (size_t i = 1; i < got.size(); ++i) EXPECT_FALSE(got[i].x == got[i - 1].x && got[i].y == got[i - 1].y);
        // A successful run leaves the copies selected. The marker is deselected unless the run was
        // refused.
        for (ObjectHandle h : copies) EXPECT_TRUE(host.Doc().Obj(h)->selected);
        // A refusal leaves the selection as it was.
        EXPECT_EQ(host.Doc().Obj(marker)->selected, !c.alerts.empty());
        (void)path;
    }
}

// The preview at each place is the marker's 10 x 10 box, upright or drawn
// as four turned sides; a place whose box would leave the coordinates shows
// nothing rather than a box wrapped or squashed against the edge.
TEST_F(PathrepeatTest, PreviewBoxesThatWouldLeaveTheRangeAreNotDrawn) {
    struct Case {
        const char* name;
        // Bounds of a line along y = 0; both ends are 10 or 2 units inside the int32 range.
        int32_t from, to;  // the line along y = 0
        bool rotate;
        // Number of previews expected: all three places, or only the middle one when the end boxes
        // would cross the range.
        size_t boxes;
    } cases[] = {
        {"upright, all inside", INT32_MIN + 10, INT32_MAX - 10, false, 3},
        {"upright, the ends' boxes outside", INT32_MIN + 2, INT32_MAX - 2, false, 1},
        {"turned, all inside", INT32_MIN + 10, INT32_MAX - 10, true, 3},
        {"turned, the ends' boxes outside", INT32_MIN + 2, INT32_MAX - 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Doc().DeselectAll();
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        // Only this case's previews are counted, because earlier drawing is cleared from the
        // transcript.
        host.Transcript().drawn.clear();
        Marker();
        Line(c.from, 0, c.to, 0);
        Typed(0, 0, 3, c.rotate);
        Drag(CoordPt(0, 0), {CoordPt(10, 0)});
        tool->Click(CoordPt(0, 0));
        size_t rects = 0, lines = 0;
        for (const Drawn& d : host.Transcript().drawn) {
            if (d.kind == Drawn::Rect) {
                ++rects;
                // The widths are taken in 64 bits so a box near the range's edge still measures 10
                // without overflow.
                EXPECT_EQ(int64_t{d.r.right} - d.r.left, 10) << d.r.left;
                EXPECT_EQ(int64_t{d.r.top} - d.r.bottom, 10) << d.r.bottom;
            } else if (d.kind == Drawn::Line) {
                ++lines;
                // On a line along y = 0 the turned sides stay axis-aligned, so each side measures
                // exactly 10.
                const double len = std::hypot(double(d.b.x) - d.a.x, double(d.b.y) - d.a.y);
                EXPECT_EQ(len, 10) << d.a.x << " " << d.b.x;
            }
        }
        // A turned box is drawn as four lines, so three boxes give 12 lines and a single box gives
        // 4.
        EXPECT_EQ(c.rotate ? lines : rects, c.rotate ? 4 * c.boxes : c.boxes);
        EXPECT_EQ(c.rotate ? rects : lines, 0u);
    }
}

// Along a line across the whole range, dragged settings are measured
// exactly however far apart the points: an offset up to the largest
// coordinate starts the copies at the click; one unit further it is no
// coordinate and the user is told; a spacing dragged longer than a
// coordinate places nothing.
TEST_F(PathrepeatTest, DragsAcrossTheRangeMeasureExactlyOrRefuse) {
    // The line runs from INT32_MIN + 10 to INT32_MAX - 10, so it is 2^32 - 21 long, which is more
    // than any int32 can hold.
    const int32_t from = INT32_MIN + 10;
    struct Case {
        const char* name;
        bool offsetByMouse, spacingByMouse;
        Pt click, dragTo;
        std::vector<Pt> want;
        std::vector<int16_t> alerts;
    } cases[] = {
        {"offset of the largest coordinate", true, false, {9, 0}, {19, 0}, {{9, 0}, {2000000009, 0}}, {}},
        {"offset a unit longer", true, false, {10, 0}, {20, 0}, {}, {pathrepeat::kAlertOffsetOutside}},
        {"spacing longer than a coordinate", false, true, {from + 10, 0}, {INT32_MAX - 20, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Doc().DeselectAll();
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        ObjectHandle marker = Marker();
        Line(from, 0, INT32_MAX - 10, 0);
        // A typed spacing of 2000000000 applies in the two offset cases. In the third case it is
        // replaced by the dragged spacing.
        Typed(2000000000, 0);
        Prefs().fOffsetByMouse = c.offsetByMouse;
        Prefs().fSpacingByMouse = c.spacingByMouse;
        const size_t alertsBefore = NoteAlerts(kAlerts).size();
        Drag(CoordPt(c.click.x, c.click.y), {CoordPt(c.dragTo.x, c.dragTo.y)});
        tool->Click(CoordPt(c.click.x, c.click.y));
        EXPECT_EQ(Str(Centres(Copies(kObjRect, marker))), Str(c.want));
        std::vector<int16_t> alerts = NoteAlerts(kAlerts);
        EXPECT_EQ(std::vector<int16_t>(alerts.begin() + alertsBefore, alerts.end()), c.alerts);
    }
    // The refusal's alert has text in the tool's resources, so the user sees a message.
    EXPECT_FALSE(tool->Res().String(kAlerts, pathrepeat::kAlertOffsetOutside).empty());
}

TEST_F(PathrepeatTest, ADrawnPathEndsOnADoubleClick) {
    ObjectHandle marker = Marker();
    Typed(50, 0);
    // Mode(1, 2) selects the mode that this test uses to draw the path by clicks.
    Mode(1, 2);
    Drag(CoordPt(0, 0), {CoordPt(100, 0)});
    Drag(CoordPt(100, 0), {CoordPt(100, 100)});
    // The drawn path runs 100 along x and then 100 up, 200 in all, so step 50 gives the five
    // places checked below.
    Drag(CoordPt(100, 100), {CoordPt(100, 100)}, 5);  // the second click of a double click
    // Layer size is taken after the path is drawn and before the click that repeats the marker.
    size_t before = host.Doc().Members(host.Doc().CurrentLayer()).size();
    EXPECT_EQ(tool->Click(CoordPt(0, 0)), 0);
    EXPECT_EQ(Str(Centres(Copies(kObjRect, marker))), Str({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}}));
    // The drawn path is gone with the click.
    EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), before + 5);
}

TEST_F(PathrepeatTest, AQuickSecondClickDrawsNoPath) {
    ObjectHandle marker = Marker();
    Typed(50, 0);
    Mode(1, 2);
    // A single drag with the extra argument 10 is expected to draw no path and make no copy.
    Drag(CoordPt(0, 0), {CoordPt(100, 0)}, 10);
    EXPECT_EQ(tool->Click(CoordPt(0, 0)), 0);
    EXPECT_TRUE(Copies(kObjRect, marker).empty());
}

TEST_F(PathrepeatTest, ASymbolTurnsToEachSideOfASquare) {
    // A symbol definition holding a 20 x 10 rectangle is appended to the header. The selected
    // instance sits far from the square and is settled before the click.
    ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().Obj(def)->name = "Chair";
    host.Doc().Append(def, host.Doc().Header());
    ObjectHandle seat = host.Doc().NewObject(kObjRect);
    host.Doc().Obj(seat)->rect = CoordRect(-10, 5, 10, -5);
    host.Doc().Append(seat, def);
    ObjectHandle chair = Make(kObjSymbol, true);
    host.Doc().Obj(chair)->Edit<SymbolData>().definition = def;
    host.Doc().Obj(chair)->Edit<SymbolData>().at = CoordPt3(-500, -500, 0);
    Settle(host.Doc(), chair);
    Polygon({V(0, 0), V(100, 0), V(100, 100), V(0, 100)}, true);
    // Offset 50 with step 100 on the 400-long square puts copies at the middle of each side. With
    // turning on, these are 0, 90, 180 and 270 degrees.
    Typed(100, 50, 0, true);
    Drag(CoordPt(50, 0), {CoordPt(60, 0)});
    tool->Click(CoordPt(50, 0));
    std::vector<std::pair<Pt, long>> got;
    for (ObjectHandle h : Copies(kObjSymbol, chair)) {
        const Object& o = *host.Doc().Obj(h);
        TransformMatrix m;
        // The matrix is read through the plug-in callback, which needs a call block entered before
        // it and left after it.
        CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
        KT_GetEntityMatrix(cbp, h, &m);
        host.PlugIns().LeaveCall();
        // The turn is read from the matrix's first row with atan2 and rounded to whole degrees.
        // The +360 and % 360 bring -90 to 270.
        long deg = std::lround(std::atan2(m.mat[0][1], m.mat[0][0]) * 180 / 3.141592653589793);
        got.push_back({Pt{o.Data<SymbolData>().at.x, o.Data<SymbolData>().at.y}, (deg + 360) % 360});
    }
    // Sorting by angle pairs each copy with its side's expected place, in turn order.
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_EQ(got.size(), 4u);
    const Pt wantAt[4] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].second, 90 * i);
        EXPECT_EQ(got[i].first.x, wantAt[i].x);
        EXPECT_EQ(got[i].first.y, wantAt[i].y);
    }
}

TEST_F(PathrepeatTest, TurnedRectanglesGoWithOneUndo) {
    // Both selected boxes are repeated together. A 40 x 20 and a 20 x 30 box are far from the
    // line.
    ObjectHandle a = Box(CoordRect(-300, -300, -260, -320));
    ObjectHandle b = Box(CoordRect(-250, -300, -230, -330));
    // A line at 30 degrees, 200 long.
    Line(0, 0, 173, 100);
    // 173, 100 is within a unit of 200 at 30 degrees. Step 50 therefore gives five places, and
    // each of the two boxes is made as a polygon at each place.
    Typed(50, 0, 0, true);
    Drag(CoordPt(87, 50), {CoordPt(130, 75)});
    // Snapshot of the layer before the click; one undo must bring back exactly this list.
    std::vector<ObjectHandle> before = host.Doc().Members(host.Doc().CurrentLayer());
    tool->Click(CoordPt(87, 50));
    // Only polygons are collected, so the two original rectangles are not counted.
    std::vector<ObjectHandle> polys = Copies(kObjPolygon, 0);
    ASSERT_EQ(polys.size(), 10u);  // two objects at 0, 50, 100, 150 and 200 along it
    for (ObjectHandle h : polys) EXPECT_TRUE(host.Doc().Obj(h)->selected);
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()), before);
    // Undo also brings back the selection the click replaced.
    EXPECT_TRUE(host.Doc().Obj(a)->selected);
    EXPECT_TRUE(host.Doc().Obj(b)->selected);
}

TEST_F(PathrepeatTest, OkWithoutEditsKeepsTheSettingsInEachMode) {
    struct Setting {
        bool byDistance;
        bool spacingByMouse;
    };
    for (Setting m : {Setting{true, false}, Setting{false, false}, Setting{true, true}}) {
        SCOPED_TRACE(std::string(m.byDistance ? "by distance" : "by number") + (m.spacingByMouse ? ", mouse" : ""));
        // In the by-number case the count is 5. It is forced to 5 in every case, so the check
        // below shows the count is kept even when it is not in use.
        Typed(40, 30, m.byDistance ? 0 : 5);
        Prefs().fCount = 5;
        Prefs().fSpacingByMouse = m.spacingByMouse;
        // The dialog is confirmed untouched, then Mode(2, 1) opens it, and every setting must come
        // out as it went in.
        host.Dialogs().In(kDialog).Confirm();
        Mode(2, 1);
        EXPECT_EQ(Prefs().fSpacingInches, 40);
        EXPECT_EQ(Prefs().fCount, 5);
        EXPECT_EQ(Prefs().fOffset, 30);
        EXPECT_EQ(Prefs().fByDistance, m.byDistance);
        EXPECT_EQ(Prefs().fSpacingByMouse, m.spacingByMouse);
        ASSERT_NE(host.Dialogs().Last(kDialog), nullptr);
        EXPECT_EQ(host.Dialogs().Last(kDialog)->outcome, DialogSnapshot::Confirmed);
    }
}

TEST_F(PathrepeatTest, ACountBelowTwoIsRefusedAndCorrected) {
    Typed(40, 0, 5);
    std::string shown;
    // Item 6 is typed as 1 and then confirmed. The snapshot's items are indexed from zero, so
    // items[5] is item 6, and the dialog is expected to show 2 after the refusal.
    host.Dialogs().In(kDialog).Type(6, "1").Confirm().Check([&](const DialogSnapshot& d) { shown = d.items[5].text; });
    // The corrected dialog is then cancelled, so the settings must keep the count of 5.
    host.Dialogs().Cancel();
    Mode(2, 1);
    EXPECT_EQ(NoteAlerts(kAlerts), std::vector<int16_t>{3});
    EXPECT_EQ(shown, "2");
    EXPECT_EQ(Prefs().fCount, 5);  // cancelled: kept
}

TEST_F(PathrepeatTest, NothingSelectedIsRefused) {
    Line(0, 0, 100, 0);
    Typed(10, 0);
    for (int mode : {1, 2}) {
        Mode(1, mode);
        // With nothing selected, a click returns 2 in both modes, alert 4 is shown each time, and
        // nothing is added beside the line.
        EXPECT_EQ(tool->Click(CoordPt(50, 0)), 2);
    }
    EXPECT_EQ(NoteAlerts(kAlerts), (std::vector<int16_t>{4, 4}));
    EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), 1u);
}

TEST_F(PathrepeatTest, NoPathUnderThePointer) {
    Marker();
    Typed(10, 0);
    // A click away from every path returns 0 and shows alert 2.
    EXPECT_EQ(tool->Click(CoordPt(5000, 5000)), 0);
    EXPECT_EQ(NoteAlerts(kAlerts), std::vector<int16_t>{2});
}

TEST_F(PathrepeatTest, FortySelectedObjectsAreAllRepeated) {
    // Forty selected 5 x 5 boxes sit 10 apart.
    for (int i = 0; i < 40; ++i) Box(CoordRect(-1000 + 10 * i, -1000, -995 + 10 * i, -1005));
    Line(0, 0, 100, 0);
    // Step 100 on the 100-long line gives places at 0 and 100.
    Typed(100, 0);
    Drag(CoordPt(50, 0), {CoordPt(60, 0)});
    tool->Click(CoordPt(50, 0));
    // Two places (0 and 100), forty copies each.
    EXPECT_EQ(Copies(kObjRect, 0).size(), 40u * 3);
}

TEST_F(PathrepeatTest, ALocusAtTheOriginCountsInTheBounds) {
    // A one-point locus at the origin, selected along with the box, widens the selection's bounds
    // to (0, 0).
    ObjectHandle locus = Make(kObjLocus, true);
    host.Doc().Obj(locus)->verts = {V(0, 0)};
    ObjectHandle box = Box(CoordRect(100, 200, 200, 100));
    // The selection spans (0, 0)-(200, 200): its centre (100, 100) lands on the path.
    Line(1000, 0, 1100, 0);
    Typed(1000, 0);
    Drag(CoordPt(1050, 0), {CoordPt(1060, 0)});
    tool->Click(CoordPt(1050, 0));
    std::vector<ObjectHandle> copies = Copies(kObjRect, box);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Str(Centres(copies)), Str({{1050, 50}}));
}

TEST_F(PathrepeatTest, APickedPolygonKeepsItsVertexOrder) {
    Marker();
    std::vector<Vertex> verts = {V(0, 0), V(100, 0), V(100, 100), V(0, 100)};
    ObjectHandle square = Polygon(verts, true);
    Typed(100, 0);
    // The click falls on the second side, from (100, 0) to (100, 100).
    Drag(CoordPt(100, 50), {CoordPt(100, 60)});  // on the second side
    tool->Click(CoordPt(100, 50));
    EXPECT_EQ(host.Doc().Obj(square)->verts, verts);
    // The walk started on the side clicked: copies at its start and round.
    EXPECT_EQ(Copies(kObjRect, 0).size(), 5u);
}

}  // namespace

namespace {

TEST_F(PathrepeatTest, ZoomedOutNoCopyLandsPastTheEnd) {
    // At 40 units per pixel the hit distance covers several places. The check is that no copy
    // appears at 120, past the line's end at 100.
    host.Doc().view.SetUnitsPerPixel(40);  // a pixel spans 40 units
    ObjectHandle marker = Marker();
    Line(0, 0, 100, 0);
    Typed(30, 0);
    Drag(CoordPt(50, 0), {CoordPt(60, 0)});
    tool->Click(CoordPt(50, 0));
    EXPECT_EQ(Str(Centres(Copies(kObjRect, marker))), Str({{0, 0}, {30, 0}, {60, 0}, {90, 0}}));
}

}  // namespace

// Past the copies made without asking the user is asked once, with the
// count, and nothing is made without a yes; a spacing giving more copies
// than the drawing can hold is refused outright.
TEST_F(PathrepeatTest, ManyCopiesAreMadeOnlyWhenTheUserAgrees) {
    using pathrepeat::kCopiesWithoutAsking;
    using pathrepeat::kMostCopies;
    // The walk step used for the bound case.
    const int32_t unit = 10;
    // A line of 10 x (kCopiesWithoutAsking - 1) holds exactly kCopiesWithoutAsking places at step
    // 10, counting both ends.
    const int32_t length = unit * static_cast<int32_t>(kCopiesWithoutAsking - 1);  // the bound's copies at `unit`
    struct Case {
        const char* name;
        int32_t lineLength, spacing;
        std::vector<bool> answers;
        int64_t copies;
        std::vector<std::string> shown;  // confirmations and alerts, in order
    };
    // At step 9 on the same line, length / 9 + 1 places fall inside the line, which is past the
    // bound.
    const int64_t many = length / (unit - 1) + 1;
    const Case cases[] = {
        {"at the bound", length, unit, {}, kCopiesWithoutAsking, {}},
        {"past it, no", length, unit - 1, {false}, 0, {"confirm " + std::to_string(many)}},
        {"past it, yes", length, unit - 1, {true}, many, {"confirm " + std::to_string(many)}},
        {"more than the drawing holds", 1000000000, 20, {}, 0, {"note 6 " + std::to_string(kMostCopies)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Doc().DeselectAll();
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        ObjectHandle marker = Marker();
        Line(0, 0, c.lineLength, 0);
        Typed(c.spacing, 0);
        host.User().confirms.assign(c.answers.begin(), c.answers.end());
        // Only messages shown from this point on are read back.
        const size_t mark = host.Transcript().seen.size();
        Drag(CoordPt(50, 0), {CoordPt(60, 0)});
        EXPECT_EQ(tool->Click(CoordPt(50, 0)), 0);
        EXPECT_EQ(static_cast<int64_t>(Copies(kObjRect, marker).size()), c.copies);
        std::vector<std::string> shown;
        for (size_t i = mark; i < host.Transcript().seen.size(); ++i) {
            const Seen& e = host.Transcript().seen[i];
            std::string count;
            // Only the digits of the message are kept, so the count is compared whatever the
            // wording around it.
            for (char ch : e.text)
                if (ch >= '0' && ch <= '9') count += ch;
            if (e.kind == Seen::Confirm) shown.push_back("confirm " + count);
            if (e.kind == Seen::NoteAlert) shown.push_back("note " + std::to_string(e.index) + " " + count);
        }
        EXPECT_EQ(shown, c.shown);
        // Every queued answer was used, so exactly as many questions were asked as answers were
        // given.
        EXPECT_TRUE(host.User().confirms.empty());
        EXPECT_EQ(host.Transcript().faults, 0u);
    }
}
