// Wallstamp driven through its main in the stand-in host: where the breaks
// go along a wall, the preview boxes, the caps, the typed offset kept
// across dialogs, undo and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/WallData.h"
#include "tests/support/tool_fixture.h"

using namespace standin;

namespace {

const int16_t kAlerts = 11002;
const int16_t kDialog = 11000;
enum { kItemOffset = 3, kItemSpacing = 4, kItemCount = 8, kTypedOffset = 9, kTypedSpacing = 11, kLimit = 13 };

class WallstampTest : public kttest::ToolFixture {
protected:
    WallstampTest() : ToolFixture("Wallstamp") {}

    ObjectHandle NewWall(CoordPt a, CoordPt b, int32_t width = 20) {
        ObjectHandle w = host.Doc().CreateInCurrentLayer(kObjWall);
        host.Doc().Obj(w)->verts = {Vertex{a}, Vertex{b}};
        host.Doc().Obj(w)->Edit<WallData>().width = width;
        host.Doc().Obj(w)->selected = false;
        return w;
    }
    // The active symbol: a box from `left` to `right` along its x axis, 20 across.
    ObjectHandle Symbol(int32_t left, int32_t right) {
        ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
        host.Doc().Obj(def)->name = "Window";
        host.Doc().Append(def, host.Doc().Header());
        ObjectHandle box = host.Doc().NewObject(kObjRect);
        host.Doc().Obj(box)->rect = CoordRect(left, 10, right, -10);
        host.Doc().Append(box, def);
        host.Doc().symbols.active = def;
        return def;
    }
    // The first click's dialog: typed offset and spacing, maybe a limit.
    void Settings(const std::string& offset, const std::string& spacing, int32_t limit = 0) {
        auto& d = host.Dialogs().In(kDialog);
        d.Click(kTypedOffset).Type(kItemOffset, offset).Click(kTypedSpacing).Type(kItemSpacing, spacing);
        if (limit > 0) d.Click(kLimit).Type(kItemCount, std::to_string(limit));
        d.Confirm();
        EXPECT_EQ(tool->Click(CoordPt(-5000, -5000)), 0);
    }
    std::vector<int32_t> Breaks(ObjectHandle wall) {
        std::vector<int32_t> out;
        for (ObjectHandle m : host.Doc().Members(wall))
            if (host.Doc().Obj(m)->Data<WallBreak>().on) out.push_back(host.Doc().Obj(m)->Data<WallBreak>().offset);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The boxes drawn in the drag's last step, as bounds.
    std::vector<CoordRect> LastPreview() const {
        std::vector<CoordRect> out;
        const auto& drawn = host.Transcript().drawn;
        size_t last = host.Transcript().dragFeedback.size();
        std::vector<const Drawn*> lines;
        for (const Drawn& d : drawn)
            if (d.dragStep == last && d.kind == Drawn::Line) lines.push_back(&d);
        for (size_t i = 0; i + 3 < lines.size(); i += 4) {
            CoordRect r(INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX);
            for (size_t k = i; k < i + 4; ++k)
                for (CoordPt p : {lines[k]->a, lines[k]->b}) {
                    r.left = std::min(r.left, p.x);
                    r.right = std::max(r.right, p.x);
                    r.bottom = std::min(r.bottom, p.y);
                    r.top = std::max(r.top, p.y);
                }
            out.push_back(r);
        }
        return out;
    }

};

struct StampCase {
    const char* name;
    int32_t left, right;  // the symbol's extent along the wall
    int32_t limit;
    bool mirror;
    CoordPt click, dragTo;
    std::vector<int32_t> want;
};

TEST_F(WallstampTest, BreaksGoAtTheSpacingWhileTheyFit) {
    const std::vector<StampCase> cases = {
        {"30 each side", -30, 30, 0, false, {200, 0}, {300, 5}, {100, 300, 500, 700, 900}},
        {"120 each side: the first does not fit", -120, 120, 0, false, {200, 0}, {300, 5}, {}},
        {"click near the end, drag back", -30, 30, 0, false, {800, 0}, {700, 5}, {100, 300, 500, 700, 900}},
        {"limit 2", -30, 30, 2, false, {200, 0}, {300, 5}, {100, 300}},
        {"10 left, 150 right", -10, 150, 0, false, {200, 0}, {300, 5}, {100, 300, 500, 700}},
        {"the same mirrored: 150 left does not fit", -10, 150, 0, true, {200, 0}, {300, 5}, {}},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh tool: its first click is the dialog.
        tool->CallTool(kToolFree);
        tool->CallTool(kToolInitialize);
        tool->Choose();
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        ObjectHandle wall = NewWall(CoordPt(0, 0), CoordPt(1000, 0));
        Symbol(c.left, c.right);
        Settings("100", "200", c.limit);
        Mode(1, c.mirror ? 1 : 2);
        Drag(c.click, {c.dragTo});
        EXPECT_EQ(tool->Click(c.click), 0);
        EXPECT_EQ(Breaks(wall), c.want);
        // The temporary instance is gone: the wall is all there is.
        EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), 1u);
        // In the order placed, each break's member stands on the last preview's box.
        std::vector<CoordRect> boxes = LastPreview();
        ASSERT_EQ(boxes.size(), c.want.size());
        std::vector<ObjectHandle> members = host.Doc().Members(wall);
        ASSERT_EQ(members.size(), c.want.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            CoordRect m = host.Doc().Bounds(members[i]);
            bool found = false;
            for (const CoordRect& b : boxes)
                found |= std::abs(b.left - m.left) <= 1 && std::abs(b.right - m.right) <= 1 &&
                         std::abs(b.top - m.top) <= 1 && std::abs(b.bottom - m.bottom) <= 1;
            EXPECT_TRUE(found) << "member " << i;
        }
    }
}

TEST_F(WallstampTest, CloseCopiesGoInUnpreviewed) {
    ObjectHandle wall = NewWall(CoordPt(0, 0), CoordPt(1000, 0));
    Symbol(-30, 30);
    Settings("100", "6");  // a tenth of the symbol's width
    Drag(CoordPt(200, 0), {CoordPt(300, 5)});
    tool->Click(CoordPt(200, 0));
    EXPECT_TRUE(LastPreview().empty());
    EXPECT_EQ(Breaks(wall).size(), (970u - 100u) / 6u + 1u);
}

TEST_F(WallstampTest, AJoinedWallsCapsBoundTheStretch) {
    ObjectHandle wall = NewWall(CoordPt(0, 0), CoordPt(1000, 0), 20);
    // Joined at both ends: face 1 runs 40 past the start and stops 40 short of the end.
    Object& w = *host.Doc().Obj(wall);
    w.Edit<WallData>().faces[0][0] = CoordPt(40, -10);
    w.Edit<WallData>().faces[0][1] = CoordPt(960, -10);
    w.Edit<WallData>().faces[1][0] = CoordPt(0, 10);
    w.Edit<WallData>().faces[1][1] = CoordPt(1000, 10);
    w.Edit<WallData>().facesOwn = true;
    Symbol(-30, 30);
    Settings("30", "100");
    Drag(CoordPt(200, 0), {CoordPt(300, 5)});
    tool->Click(CoordPt(200, 0));
    // Usable from 40 to 960; the typed offset counts from the start cap of
    // the face clicked (face 1, 40 in).
    EXPECT_EQ(Breaks(wall), (std::vector<int32_t>{70, 170, 270, 370, 470, 570, 670, 770, 870}));
}

// Both faces start 40 before the centre line (a corner joined square): a
// typed offset of 10 from that cap puts the first copy at -30, before the
// centre line's start, and the walk goes on from there.
TEST_F(WallstampTest, AFirstPlaceBeforeTheStartKeepsItsSign) {
    ObjectHandle wall = NewWall(CoordPt(0, 0), CoordPt(400, 0), 20);
    Object& w = *host.Doc().Obj(wall);
    w.Edit<WallData>().faces[0][0] = CoordPt(-40, -10);
    w.Edit<WallData>().faces[0][1] = CoordPt(400, -10);
    w.Edit<WallData>().faces[1][0] = CoordPt(-40, 10);
    w.Edit<WallData>().faces[1][1] = CoordPt(400, 10);
    w.Edit<WallData>().facesOwn = true;
    Symbol(-5, 5);
    Settings("10", "200");
    Drag(CoordPt(200, 0), {CoordPt(300, 5)});
    tool->Click(CoordPt(200, 0));
    EXPECT_EQ(Breaks(wall), (std::vector<int32_t>{-30, 170, 370}));
}

// A wall whose ends coincide has no stretch to walk: the click ends at once
// with a note, even for a symbol of no extent along the wall (one line
// across it), which fits at every place.
TEST_F(WallstampTest, AWallOfNoLengthIsRefusedWithANote) {
    ObjectHandle wall = NewWall(CoordPt(100, 100), CoordPt(100, 100));
    Symbol(0, 0);
    for (const char* spacing : {"100", "0"}) {
        SCOPED_TRACE(spacing);
        tool->CallTool(kToolFree);
        tool->CallTool(kToolInitialize);
        tool->Choose();
        host.Transcript().seen.clear();
        Settings("0", spacing);
        Drag(CoordPt(100, 100), {CoordPt(150, 100), CoordPt(200, 100)});
        EXPECT_EQ(tool->Click(CoordPt(100, 100)), 0);
        EXPECT_EQ(NoteAlerts(kAlerts), (std::vector<int16_t>{5}));
        EXPECT_FALSE(tool->Res().String(kAlerts, 5).empty());
        EXPECT_TRUE(Breaks(wall).empty());
        EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), 1u);
        host.User().drags.clear();
    }
}

TEST_F(WallstampTest, ATypedOffsetKeepsItsMillimetres) {
    host.Doc().units.perInch = 1;
    host.Doc().units.scale = 25.4;
    Symbol(-30, 30);
    Settings("300", "600");
    for (int i = 0; i < 3; ++i) {
        host.Dialogs().In(kDialog).Cancel();
        Mode(2, 1);
    }
    std::string shown;
    host.Dialogs().In(kDialog).Check([&](const DialogSnapshot& d) { shown = d.items[kItemOffset - 1].text; }).Cancel();
    Mode(2, 1);
    EXPECT_EQ(std::stod(shown), 300.0);
    ObjectHandle wall = NewWall(CoordPt(0, 0), CoordPt(3000, 0));
    Drag(CoordPt(200, 0), {CoordPt(300, 5)});
    tool->Click(CoordPt(200, 0));
    ASSERT_FALSE(Breaks(wall).empty());
    EXPECT_EQ(Breaks(wall).front(), 300);
}

TEST_F(WallstampTest, OneUndoTakesEveryBreakAway) {
    ObjectHandle wall = NewWall(CoordPt(0, 0), CoordPt(1000, 0));
    Symbol(-30, 30);
    Settings("100", "200");
    Drag(CoordPt(200, 0), {CoordPt(300, 5)});
    tool->Click(CoordPt(200, 0));
    EXPECT_EQ(Breaks(wall).size(), 5u);
    ASSERT_TRUE(host.Undo());
    EXPECT_TRUE(Breaks(wall).empty());
    EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), 1u);
}

TEST_F(WallstampTest, RefusalsSayWhy) {
    ObjectHandle wall = NewWall(CoordPt(0, 0), CoordPt(1000, 0));
    Settings("100", "0");
    tool->Click(CoordPt(500, 500));  // not a wall
    tool->Click(CoordPt(200, 0));    // no active symbol
    Symbol(-30, 30);
    Drag(CoordPt(200, 0), {CoordPt(300, 5)});
    tool->Click(CoordPt(200, 0));  // spacing 0
    EXPECT_EQ(NoteAlerts(kAlerts), (std::vector<int16_t>{1, 3, 2}));
    EXPECT_TRUE(Breaks(wall).empty());
}

}  // namespace

// Far from the origin the dragged spacing is the same as near it; a wall
// longer than the coordinates reach is refused, the drawing unchanged.
// A drag backward from a wall near the top of the range turns the typed
// spacing backward however far it goes: from the typed offset of 100 the
// next place, -100, is before the wall, so 100 is the only one.
TEST_F(WallstampTest, ADragAcrossTheRangeKeepsItsDirection) {
    const int32_t x0 = INT32_MAX - 1010;
    ObjectHandle wall = NewWall(CoordPt(x0, 0), CoordPt(x0 + 1000, 0));
    Symbol(-30, 30);
    Settings("100", "200");
    for (int32_t to : {x0 - 500, INT32_MIN + 10}) {
        SCOPED_TRACE(to);
        for (ObjectHandle m : host.Doc().Members(wall)) host.Doc().DeleteTree(m);
        Drag(CoordPt(x0 + 200, 0), {CoordPt(to, 5)});
        EXPECT_EQ(tool->Click(CoordPt(x0 + 200, 0)), 0);
        EXPECT_EQ(Breaks(wall), (std::vector<int32_t>{100}));
    }
}

TEST_F(WallstampTest, FarAwayWallsKeepTheirPlacesOrAreRefused) {
    const int32_t far = INT32_MAX - 2000;
    for (int32_t at : {0, far, INT32_MIN + 1000}) {
        SCOPED_TRACE(at);
        tool->CallTool(kToolFree);
        tool->CallTool(kToolInitialize);
        tool->Choose();
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        const int32_t x0 = at == far ? at - 1000 : at;
        ObjectHandle wall = NewWall(CoordPt(x0, at), CoordPt(x0 + 1000, at));
        Symbol(-30, 30);
        // A typed offset of 100; the spacing from the drag, 200 along the wall.
        host.Dialogs().In(kDialog).Click(kTypedOffset).Type(kItemOffset, "100").Click(12).Confirm();
        EXPECT_EQ(tool->Click(CoordPt(-5000, -5000)), 0);
        Drag(CoordPt(x0 + 200, at), {CoordPt(x0 + 400, at + 5)});
        EXPECT_EQ(tool->Click(CoordPt(x0 + 200, at)), 0);
        EXPECT_EQ(Breaks(wall), (std::vector<int32_t>{100, 300, 500, 700, 900}));
        host.User().drags.clear();
    }

    tool->CallTool(kToolFree);
    tool->CallTool(kToolInitialize);
    tool->Choose();
    for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
    ObjectHandle wall = NewWall(CoordPt(INT32_MIN + 10, 0), CoordPt(INT32_MAX - 10, 0));
    Symbol(-30, 30);
    Settings("100", "200");
    host.Transcript().seen.clear();
    Drag(CoordPt(0, 0), {CoordPt(200, 5)});
    EXPECT_EQ(tool->Click(CoordPt(0, 0)), 0);
    EXPECT_EQ(NoteAlerts(kAlerts), (std::vector<int16_t>{6}));
    EXPECT_FALSE(tool->Res().String(kAlerts, 6).empty());
    EXPECT_TRUE(Breaks(wall).empty());
    EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), 1u);
}
