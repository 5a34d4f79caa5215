// Snipper driven through its main in the stand-in host.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "tests/support/tool_fixture.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/TextData.h"
#include "tests/support/vertices.h"

using testgeom::V;

using namespace standin;

namespace {

// Every test counts only the note alerts taken from this list; the help line at setup comes from
// list 11000 instead.
const int16_t kAlerts = 11001;

class SnipperTest : public kttest::ToolFixture {
public:
    using kttest::HostFixture::host;  // the refusal cases build their drawings from outside

    SnipperTest() : ToolFixture("Snipper", kKeepsNothing) {}

    // Every builder goes through here, so each object it makes is a direct member of the current
    // layer; selected objects act as cutters, and the clicked object is left unselected unless a
    // case says otherwise.
    ObjectHandle Make(int16_t type, bool selected) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(type);
        host.Doc().Obj(h)->selected = selected;
        return h;
    }
    ObjectHandle Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool selected) {
        ObjectHandle h = Make(kObjLine, selected);
        host.Doc().Obj(h)->verts = {V(x0, y0), V(x1, y1)};
        return h;
    }
    ObjectHandle Box(int16_t type, CoordRect r, bool selected) {
        ObjectHandle h = Make(type, selected);
        host.Doc().Obj(h)->rect = r;
        return h;
    }
    ObjectHandle Polyline(std::vector<Vertex> verts, bool closed, bool selected) {
        ObjectHandle h = Make(kObjPolyline, selected);
        host.Doc().Obj(h)->verts = std::move(verts);
        host.Doc().Obj(h)->closed = closed;
        return h;
    }
    // The hole is made outside any layer and hung on its owner as an aux object, traced
    // bottom-left, bottom-right, top-right, top-left; for example CoordRect(20, 60, 40, 40) gives
    // (20,40), (40,40), (40,60), (20,60), as the two-piece test expects.
    ObjectHandle Hole(ObjectHandle owner, CoordRect r) {
        ObjectHandle h = host.Doc().NewObject(kObjPolyline);
        Object* o = host.Doc().Obj(h);
        o->verts = {V(r.left, r.bottom), V(r.right, r.bottom), V(r.right, r.top), V(r.left, r.top)};
        o->closed = true;
        host.Doc().AttachAux(h, owner);
        return h;
    }

    // The whole drawing, handles included, for before-and-after comparisons.
    std::string Dump() const {
        std::ostringstream s;
        // Walks depth first, indenting two spaces per level: each layer, then its members, then
        // its aux objects. Because handles are printed, an undo that rebuilt objects under new
        // handles would not compare equal.
        std::function<void(ObjectHandle, int)> walk = [&](ObjectHandle h, int depth) {
            const Object& o = *host.Doc().Obj(h);
            s << std::string(static_cast<size_t>(depth) * 2, ' ') << (o.isAux ? "aux " : "") << '#' << h << " type "
              << o.type << " pen " << o.penPat << " fill " << o.fillPat << " lw " << o.lineWeight << " col "
              << int(o.color.fillFore) << '/' << int(o.color.fillBack) << '/' << int(o.color.penFore) << '/'
              << int(o.color.penBack) << " sel " << o.selected << " lock " << o.locked << " closed " << o.closed
              << " rect " << o.rect.left << ',' << o.rect.top << ',' << o.rect.right << ',' << o.rect.bottom
              << " arc " << o.Data<ArcData>().startAngle << ',' << o.Data<ArcData>().sweepAngle << " verts";
            for (const Vertex& v : o.verts) s << " (" << v.p.x << ',' << v.p.y << ' ' << v.type << ' ' << v.radius << ')';
            s << '\n';
            for (ObjectHandle m : host.Doc().Members(h)) walk(m, depth + 1);
            for (ObjectHandle a : host.Doc().AuxObjects(h)) walk(a, depth + 1);
        };
        for (ObjectHandle l : host.Doc().Layers()) walk(l, 0);
        return s.str();
    }
};

// ------------------------------------------------------------ the actions

TEST_F(SnipperTest, SetupShowsTheHelpLineAndOtherActionsDoNothing) {
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11000, 1));
    // Guards the line above: without it, an empty resource string and an empty help line would
    // match and prove nothing.
    EXPECT_FALSE(host.ToolBar().helpLine.empty());
    std::string before = Dump();
    // Unknown action codes (0, 9, -1) are included with the named ones; each must return 0 and
    // leave the drawing unchanged.
    for (int32_t action : std::vector<int32_t>{kToolDoSetDown, kToolDoModeEvent, kToolDoDoubleClick, 0, 9, -1})
        EXPECT_EQ(tool->CallTool(action, 1, 1), 0) << action;
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(NoteAlerts(kAlerts).empty());
    EXPECT_EQ(tool->UserData(), nullptr);  // no state
}

// ------------------------------------------------------------ refusals

struct RefusalCase {
    const char* name;
    // Builds the drawing; the object (or empty space) clicked lies at (50, 0).
    void (*build)(SnipperTest&);
    // What Click returns: 2 for empty space and 0 for every other refusal in the table.
    int32_t result;
    // The note alerts expected from kAlerts, in the order they were shown; empty means no alert.
    std::vector<int16_t> alerts;
    int16_t cursor;
    // Whether the last undo action uses kUndoSwap; either way it must hold no entries.
    bool undoDeclared;
};

// Makes gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// A selected vertical cutter at x = 200, well away from the click at (50, 0), so it is never the
// clicked object itself.
void Cutter(SnipperTest& t) { t.Line(200, -50, 200, 50, true); }

// Refusals with a selection present give alert 5 on unsupported kinds and 4 on a locked object.
// With nothing selected they give 2, even when the object is locked. With nothing crossed they
// give 1, followed by 6 when the object is filled.
const RefusalCase kRefusals[] = {
    {"EmptySpace", [](SnipperTest& t) { Cutter(t); }, 2, {}, 17000, false},
    {"QuarterArcWithSelection",
     [](SnipperTest& t) {
         Cutter(t);
         // Quadrant 1 of the box about (0, 0): from (50, 0) round to (0, 50).
         t.host.Doc().Obj(t.Box(kObjQuarterArc, CoordRect(0, 50, 50, 0), false))->Edit<QuarterArcData>().quadrant = 1;
     },
     0, {5}, 17000, false},
    {"TextWithSelection",
     [](SnipperTest& t) {
         Cutter(t);
         t.host.Doc().Obj(t.Box(kObjText, CoordRect(0, 40, 100, 0), false))->Edit<TextData>().text = "label";
     },
     0, {5}, 17000, false},
    {"SymbolWithSelection",
     [](SnipperTest& t) {
         Cutter(t);
         t.Box(kObjSymbol, CoordRect(0, 40, 100, 0), false);
     },
     0, {5}, 17000, false},
    {"NothingSelected", [](SnipperTest& t) { t.Line(0, 0, 100, 0, false); }, 0, {2}, 17001, false},
    {"LockedWithSelection",
     [](SnipperTest& t) {
         Cutter(t);
         // A locked line runs through the click point; the cutter at x = 200 does not cross it.
         t.host.Doc().Obj(t.Line(0, 0, 100, 0, false))->locked = true;
     },
     0, {4}, 17001, false},
    {"LockedWithoutSelection", [](SnipperTest& t) { t.host.Doc().Obj(t.Line(0, 0, 100, 0, false))->locked = true; }, 0,
     {2}, 17001, false},
    {"NothingTrimmedUnfilled",
     [](SnipperTest& t) {
         t.Line(500, -50, 500, 50, true);  // crosses nothing
         t.host.Doc().Obj(t.Box(kObjRect, CoordRect(0, 40, 100, 0), false))->fillPat = 0;
     },
     0, {1}, 17001, true},
    {"NothingTrimmedFilled",
     [](SnipperTest& t) {
         t.Line(500, -50, 500, 50, true);
         t.host.Doc().Obj(t.Box(kObjRect, CoordRect(0, 40, 100, 0), false))->fillPat = 1;
     },
     0, {1, 6}, 17001, true},
};

class SnipperRefusal : public SnipperTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SnipperRefusal, ShowsItsAlertAndChangesNothing) {
    const RefusalCase& c = GetParam();
    c.build(*this);
    // The snapshot is taken after building, so only the click itself can make it differ.
    std::string before = Dump();
    size_t objects = host.Doc().ObjectCount();

    // Pick is asked before Click; the cursor it returns depends only on what lies under the point.
    EXPECT_EQ(tool->Pick(CoordPt(50, 0)), c.cursor);
    EXPECT_EQ(tool->Click(CoordPt(50, 0)), c.result);
    EXPECT_EQ(NoteAlerts(kAlerts), c.alerts);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(host.Doc().ObjectCount(), objects);
    // Only a trim the host could not do declares undo, and it registers nothing.
    ASSERT_FALSE(host.UndoHistory().empty());
    EXPECT_EQ(host.UndoHistory().back().method, c.undoDeclared ? kUndoSwap : 0);
    EXPECT_TRUE(host.UndoHistory().back().entries.empty());
}

// Test names come from RefusalCase::name, so every name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Table, SnipperRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------ trimming

// An open polyline along the x axis turning up at a radius-20 corner at
// (200, 0), filled and styled, with two holes. Cutters cross it at x = 50
// and x = 150.
class SnipperTrim : public SnipperTest {
protected:
    // The polyline runs (0,0) to (200,0), where it has an arc corner of radius 20, and then up to
    // (200,100). A cutter at x = 50 always crosses it, and one at x = 150 crosses it only when
    // twoCutters is set. The snapshot is taken last, so it includes the cutters.
    void Build(bool objectSelected, bool twoCutters) {
        object = Polyline({V(0, 0), V(200, 0, kVertexArc, 20), V(200, 100)}, false, objectSelected);
        Object& o = *host.Doc().Obj(object);
        o.penPat = 5;
        o.fillPat = 3;
        o.lineWeight = 14;
        o.color = ObjectColor{1, 2, 3, 4};
        hole1 = Hole(object, CoordRect(20, 60, 40, 40));
        hole2 = Hole(object, CoordRect(120, 60, 140, 40));
        // The cutters span y from -30 to 30, so they cross only the horizontal run and miss both
        // holes, which lie between y = 40 and 60.
        Line(50, -30, 50, 30, true);
        if (twoCutters) Line(150, -30, 150, 30, true);
        before = Dump();
    }

    // Each piece must keep the object's kind, pen, fill, line weight, all four colours and
    // selection state, and sit in the current layer.
    void ExpectStyled(ObjectHandle piece, bool selected) {
        const Object& p = *host.Doc().Obj(piece);
        EXPECT_EQ(p.type, kObjPolyline);
        EXPECT_EQ(p.penPat, 5);
        EXPECT_EQ(p.fillPat, 3);
        EXPECT_EQ(p.lineWeight, 14);
        EXPECT_EQ(p.color.fillFore, 1);
        EXPECT_EQ(p.color.fillBack, 2);
        EXPECT_EQ(p.color.penFore, 3);
        EXPECT_EQ(p.color.penBack, 4);
        EXPECT_EQ(p.selected, selected);
        EXPECT_EQ(p.parent, host.Doc().CurrentLayer());
    }

    std::vector<Vertex> Verts(ObjectHandle h) const { return host.Doc().Obj(h)->verts.ToStd(); }

    // The kinds of the entries in the newest undo action, in the order they were registered.
    std::vector<UndoEntry::Kind> Registered() const {
        std::vector<UndoEntry::Kind> out;
        for (const UndoEntry& e : host.UndoHistory().back().entries) out.push_back(e.kind);
        return out;
    }

    ObjectHandle object = 0, hole1 = 0, hole2 = 0;
    std::string before;
};

class SnipperTwoPieces : public SnipperTrim, public ::testing::WithParamInterface<bool> {};

TEST_P(SnipperTwoPieces, TakeHolesStyleAndSelectionAndUndoRestoresAll) {
    const bool objectSelected = GetParam();
    Build(objectSelected, true);
    // Three members beforehand: the object and two cutters. Afterwards the object is gone and two
    // pieces stand in its place, hence size + 1.
    std::vector<ObjectHandle> layerBefore = host.Doc().Members(host.Doc().CurrentLayer());

    // The click at x = 100 falls between the cuts at 50 and 150, so the part from 50 to 150 is
    // removed and the parts before and after it remain.
    EXPECT_EQ(tool->Click(CoordPt(100, 0)), 0);
    EXPECT_TRUE(NoteAlerts(kAlerts).empty());
    EXPECT_FALSE(host.Doc().Alive(object));
    EXPECT_FALSE(host.Doc().Alive(hole1));
    EXPECT_FALSE(host.Doc().Alive(hole2));

    // The pieces stand where the object stood, first then second.
    std::vector<ObjectHandle> layer = host.Doc().Members(host.Doc().CurrentLayer());
    ASSERT_EQ(layer.size(), layerBefore.size() + 1);
    // The first piece takes the object's place, so it comes ahead of both cutters in the layer.
    ObjectHandle first = layer[0], second = layer[1];
    ExpectStyled(first, objectSelected);
    ExpectStyled(second, objectSelected);
    EXPECT_EQ(Verts(first), (std::vector<Vertex>{V(0, 0), V(50, 0)}));
    EXPECT_EQ(Verts(second), (std::vector<Vertex>{V(150, 0), V(200, 0, kVertexArc, 20), V(200, 100)}));

    // Both holes, as they were, on the first piece; none on the second.
    std::vector<ObjectHandle> holes = host.Doc().AuxObjects(first);
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_EQ(Verts(holes[0]), (std::vector<Vertex>{V(20, 40), V(40, 40), V(40, 60), V(20, 60)}));
    EXPECT_EQ(Verts(holes[1]), (std::vector<Vertex>{V(120, 40), V(140, 40), V(140, 60), V(120, 60)}));
    EXPECT_TRUE(host.Doc().Obj(holes[0])->closed);
    EXPECT_TRUE(host.Doc().AuxObjects(second).empty());

    // The object is registered before anything of it changes; both pieces after.
    EXPECT_EQ(host.UndoHistory().back().method, kUndoSwap);
    EXPECT_EQ(Registered(), (std::vector<UndoEntry::Kind>{UndoEntry::Before, UndoEntry::After, UndoEntry::After}));
    EXPECT_EQ(host.UndoHistory().back().entries[0].handle, object);
    // Three: the object itself plus its two holes, all captured before the trim.
    EXPECT_EQ(host.UndoHistory().back().entries[0].snapshot.size(), 3u);  // with its two holes

    ASSERT_TRUE(host.Undo());
    // The dump includes handles, so undo must bring back the object and its holes under their old
    // handles.
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(host.Doc().Alive(hole1));
    EXPECT_TRUE(host.Doc().Alive(hole2));
}

INSTANTIATE_TEST_SUITE_P(ObjectSelected, SnipperTwoPieces, ::testing::Bool());

TEST_F(SnipperTrim, OnlySecondPieceIsRegisteredAndStyledAndGetsNoHoles) {
    Build(false, false);
    // With a single cut at 50, clicking at x = 20 removes the part from 0 to 50 and keeps only the
    // part from 50 to the end.
    EXPECT_EQ(tool->Click(CoordPt(20, 0)), 0);  // before the only cut
    EXPECT_TRUE(NoteAlerts(kAlerts).empty());
    EXPECT_FALSE(host.Doc().Alive(object));
    EXPECT_FALSE(host.Doc().Alive(hole1));
    EXPECT_FALSE(host.Doc().Alive(hole2));

    std::vector<ObjectHandle> layer = host.Doc().Members(host.Doc().CurrentLayer());
    ASSERT_EQ(layer.size(), 2u);  // the piece and the cutter
    ObjectHandle piece = layer[0];
    ExpectStyled(piece, false);
    EXPECT_EQ(Verts(piece), (std::vector<Vertex>{V(50, 0), V(200, 0, kVertexArc, 20), V(200, 100)}));
    EXPECT_TRUE(host.Doc().AuxObjects(piece).empty());
    EXPECT_EQ(Registered(), (std::vector<UndoEntry::Kind>{UndoEntry::Before, UndoEntry::After}));

    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(Dump(), before);
}

// Each copy of a hole failing in turn: the pieces go, the object keeps its
// holes untouched, nothing is registered for undo and the user is told.
TEST_F(SnipperTrim, AHoleThatCannotBeCopiedLeavesTheObjectAsItWas) {
    Build(false, true);
    // Fails creation number fail on each click. A run counts as a failure case only if the click
    // asked for at least fail creations. The first run that asks for fewer completes normally and
    // ends the loop.
    int fail = 1;
    for (;; ++fail) {
        SCOPED_TRACE(fail);
        uint64_t asked = host.Doc().CreationsAsked();
        size_t alerts = NoteAlerts(kAlerts).size();
        host.Doc().FailNthCreation(fail);
        EXPECT_EQ(tool->Click(CoordPt(100, 0)), 0);
        bool failed = host.Doc().CreationsAsked() - asked >= static_cast<uint64_t>(fail);
        // Disarmed at once, so the next run or the teardown is not hit by a stale failure.
        host.Doc().FailNthCreation(0);
        if (!failed) break;
        EXPECT_EQ(Dump(), before);
        // A failing run may either declare no undo action at all or leave the newest one empty.
        EXPECT_TRUE(host.UndoHistory().empty() || host.UndoHistory().back().entries.empty());
        std::vector<int16_t> said = NoteAlerts(kAlerts);
        ASSERT_EQ(said.size(), alerts + 1);
        // The alert shown must exist as a non-empty string in the tool's resources.
        EXPECT_FALSE(tool->Res().String(kAlerts, said.back()).empty());
        EXPECT_NE(said.back(), 1);  // not "nothing was trimmed": it would have been
    }
    EXPECT_EQ(fail, 3);  // one copy for each of the two holes
    // The run that ended the loop had nothing fail, so the trim went through and the object is
    // gone.
    EXPECT_FALSE(host.Doc().Alive(object));
}

}  // namespace
