// Stampbrush driven through its main in the stand-in host: where a drag
// places the active symbol and where what stands there stops it, replace
// mode, the layer, the help line, and that it keeps no undo.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Svg.h"
#include "tests/support/tool_fixture.h"

using namespace standin;

namespace {

// A tree and a shrub centred on their insertion points, 20 across; a bench
// 60 long with its insertion point at its left end; a short and a long line.
const char* const kDrawing = R"({
  "format": "velmora-drawing", "version": 1,
  "grid": [12, 12],
  "currentLayer": "Planting",
  "layers": [
    {"type": "symbolDefinition", "id": 1, "name": "Tree", "members": [{"type": "oval", "rect": [-10, -10, 10, 10]}]},
    {"type": "symbolDefinition", "id": 2, "name": "Shrub", "members": [{"type": "rect", "rect": [-10, -10, 10, 10]}]},
    {"type": "symbolDefinition", "id": 3, "name": "Bench", "members": [{"type": "rect", "rect": [0, -5, 60, 5]}]},
    {"type": "layer", "name": "Site", "members": []},
    {"type": "layer", "name": "Planting", "members": []}
  ]
})";

struct At {
    int32_t x, y;
    bool operator==(const At& o) const { return x == o.x && y == o.y; }
};
std::ostream& operator<<(std::ostream& os, const At& p) { return os << '(' << p.x << ", " << p.y << ')'; }

class StampbrushTest : public kttest::ToolFixture {
protected:
    StampbrushTest() : ToolFixture("Stampbrush") {}

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadDrawing(host, kDrawing, "stampbrush.json", error)) << error;
        ToolFixture::SetUp();
    }
    void BeforeChoose() override { Activate("Tree"); }

    ObjectHandle Definition(const std::string& name) const {
        for (ObjectHandle h : host.Doc().Members(host.Doc().Header()))
            if (host.Doc().Obj(h)->type == kObjSymbolDef && host.Doc().Obj(h)->name == name) return h;
        return 0;
    }
    void Activate(const std::string& name) { host.Doc().symbols.active = Definition(name); }
    ObjectHandle Layer() const { return host.Doc().CurrentLayer(); }

    // One click dragged over the steps; main's result.
    int32_t Paint(std::vector<CoordPt> steps) {
        DragScript d;
        d.anchor = steps.front();
        d.steps = std::move(steps);
        host.User().drags.push_back(d);
        return tool->Click(d.anchor);
    }
    ObjectHandle Put(const std::string& name, int32_t x, int32_t y) {
        CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
        CoordPt p(x, y);
        ObjectHandle h = KT_PlaceSymbol(cbp, Definition(name), &p, 0, 0);
        host.PlugIns().LeaveCall();
        return h;
    }
    // The insertion points of the instances of `name` in the current layer.
    std::vector<At> Placed(const std::string& name) const {
        std::vector<At> out;
        for (ObjectHandle h : host.Doc().Members(Layer())) {
            const Object& o = *host.Doc().Obj(h);
            if (o.type == kObjSymbol && o.Data<SymbolData>().definition == Definition(name)) out.push_back(At{o.Data<SymbolData>().at.x, o.Data<SymbolData>().at.y});
        }
        return out;
    }
    std::vector<CoordPt> Steps(int32_t from, int32_t to) const {
        std::vector<CoordPt> out;
        for (int32_t x = from; x <= to; ++x) out.push_back(CoordPt(x, 0));
        return out;
    }

};

}  // namespace

// Grid 12: a tolerance of 3. A tree 3 off the pointer is there already; 4
// off it is not.
TEST_F(StampbrushTest, PlacesTheActiveSymbolWhereNoneStandsWithinAQuarterOfTheGrid) {
    EXPECT_EQ(Paint({CoordPt(0, 0), CoordPt(3, 0), CoordPt(4, 0), CoordPt(24, 0)}), 0);
    EXPECT_EQ(Placed("Tree"), (std::vector<At>{{0, 0}, {4, 0}, {24, 0}}));
    // The same on the other axis, and a step back onto a tree places nothing.
    EXPECT_EQ(Paint({CoordPt(24, 3), CoordPt(24, 7), CoordPt(4, 0)}), 0);
    EXPECT_EQ(Placed("Tree"), (std::vector<At>{{0, 0}, {4, 0}, {24, 0}, {24, 7}}));
}

// The bench's box centre lies 30 from its insertion point: only the
// insertion point tells that the bench just placed stands at the pointer.
TEST_F(StampbrushTest, ASymbolCountsAtItsInsertionPointToo) {
    Activate("Bench");
    EXPECT_EQ(Paint(Steps(0, 20)), 0);
    std::vector<At> placed = Placed("Bench");
    EXPECT_EQ(placed, (std::vector<At>{{0, 0}, {4, 0}, {8, 0}, {12, 0}, {16, 0}, {20, 0}}));
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) EXPECT_GT(std::abs(placed[i].x - placed[j].x), 3);
}

TEST_F(StampbrushTest, ReplaceModeDeletesAnotherSymbolFirstPaintModeGoesOnTop) {
    ObjectHandle shrub = Put("Shrub", 0, 0);
    EXPECT_EQ(Paint({CoordPt(1, 0)}), 0);
    EXPECT_TRUE(host.Doc().Alive(shrub));
    EXPECT_EQ(Placed("Tree"), (std::vector<At>{{1, 0}}));

    Put("Shrub", 100, 0);
    tool->ModeEvent(1, 2);
    host.Transcript().redrawn.clear();
    EXPECT_EQ(Paint({CoordPt(102, -1)}), 0);
    EXPECT_EQ(Placed("Shrub"), (std::vector<At>{{0, 0}}));
    EXPECT_EQ(Placed("Tree"), (std::vector<At>{{1, 0}, {102, -1}}));
    // The new symbol's place is drawn again, and the old one's when the
    // stroke ends and it goes.
    EXPECT_EQ(host.Transcript().redrawn,
              (std::vector<CoordRect>{CoordRect(92, 9, 112, -11), CoordRect(90, 10, 110, -10)}));
}

TEST_F(StampbrushTest, TheSameSymbolOrAnObjectThatIsNotASymbolBlocksInBothModes) {
    Put("Tree", 0, 0);
    CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
    CoordPt a(198, 0), b(202, 0), c(300, 0), d(500, 0);
    KT_CreateLine(cbp, &a, &b);  // centred on (200, 0)
    KT_CreateLine(cbp, &c, &d);  // centred on (400, 0)
    host.PlugIns().LeaveCall();
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode == 1 ? "paint" : "replace");
        tool->ModeEvent(1, mode);
        EXPECT_EQ(Paint({CoordPt(2, 0), CoordPt(200, 1)}), 0);
        EXPECT_EQ(Placed("Tree"), (std::vector<At>{{0, 0}}));
        EXPECT_EQ(host.Doc().Members(Layer()).size(), 3u);
    }
    // A long line under the pointer but centred far from it does not count.
    EXPECT_EQ(Paint({CoordPt(300, 0)}), 0);
    EXPECT_EQ(Placed("Tree"), (std::vector<At>{{0, 0}, {300, 0}}));
}

// A grid finer than 4 leaves a tolerance of 0: only an exact hit blocks.
TEST_F(StampbrushTest, AFineGridBlocksOnlyAnObjectCentredExactlyAtThePointer) {
    host.Doc().sheet.grid = CoordPt(3, 3);
    Put("Tree", 0, 0);
    EXPECT_EQ(Paint({CoordPt(0, 0), CoordPt(1, 0), CoordPt(1, 0), CoordPt(1, 1)}), 0);
    EXPECT_EQ(Placed("Tree"), (std::vector<At>{{0, 0}, {1, 0}, {1, 1}}));
}

// Without a grid of its own the drawing's grid is an inch: 48 coordinates
// here, a tolerance of 12.
TEST_F(StampbrushTest, TheDefaultGridIsAnInch) {
    host.Doc().sheet.grid = CoordPt(0, 0);
    host.Doc().units.perInch = 48;
    EXPECT_EQ(Paint({CoordPt(0, 0), CoordPt(12, 0), CoordPt(13, 0)}), 0);
    EXPECT_EQ(Placed("Tree"), (std::vector<At>{{0, 0}, {13, 0}}));
}

TEST_F(StampbrushTest, WithoutAnActiveSymbolTheClickIsRefusedWithAStopAlert) {
    host.Doc().symbols.active = 0;
    host.User().drags.clear();
    EXPECT_EQ(tool->Click(CoordPt(0, 0)), 1);
    const Seen& s = host.Transcript().seen.back();
    EXPECT_EQ(s.kind, Seen::StopAlert);
    EXPECT_EQ(s.list, 11001);
    EXPECT_EQ(s.index, 1);
    EXPECT_TRUE(host.Doc().Members(Layer()).empty());
}

// The stroke starts from no selection and leaves none: neither the symbols
// it placed nor what was selected before.
TEST_F(StampbrushTest, AStrokeLeavesNothingSelected) {
    ObjectHandle shrub = Put("Shrub", 200, 0);
    host.Doc().Obj(shrub)->selected = true;
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode == 1 ? "paint" : "replace");
        tool->ModeEvent(1, mode);
        EXPECT_EQ(Paint({CoordPt(0, 100 * mode), CoordPt(50, 100 * mode)}), 0);
        size_t trees = 0;
        for (ObjectHandle h : host.Doc().Members(Layer())) {
            EXPECT_FALSE(host.Doc().Obj(h)->selected) << "#" << h;
            trees += host.Doc().Obj(h)->Data<SymbolData>().definition == Definition("Tree");
        }
        EXPECT_EQ(trees, 2u * static_cast<size_t>(mode));
    }
}

TEST_F(StampbrushTest, InstancesGoOnTheLayerCurrentAtTheStartAndAreNotUndone) {
    ObjectHandle planting = Layer();
    EXPECT_EQ(Paint({CoordPt(0, 0), CoordPt(50, 0)}), 0);
    EXPECT_EQ(host.Doc().Members(planting).size(), 2u);
    EXPECT_TRUE(host.Doc().Members(host.Doc().FindLayer("Site")).empty());
    // No undo method was declared, so the host has nothing to undo.
    EXPECT_EQ(host.UndoHistory().back().method, 0);
    EXPECT_TRUE(host.UndoHistory().back().entries.empty());
    EXPECT_FALSE(host.Undo());
    EXPECT_EQ(host.Doc().Members(planting).size(), 2u);
}

// A placement the host refuses ends the stroke and takes it back whole: the
// symbols it placed go, the one replace mode was to delete stays, the
// selection comes back, and a stop alert says so.
TEST_F(StampbrushTest, AFailedPlacementTakesTheWholeStrokeBack) {
    const ObjectHandle shrub = Put("Shrub", 40, 0);
    Put("Tree", 200, 0);
    const std::vector<CoordPt> stroke = {CoordPt(0, 0), CoordPt(40, 0), CoordPt(80, 0)};
    for (int32_t mode : {1, 2}) {
        tool->ModeEvent(1, mode);
        for (size_t n = 1; n <= stroke.size(); ++n) {  // one placement per step
            SCOPED_TRACE(std::string(mode == 1 ? "paint" : "replace") + ", placement " + std::to_string(n));
            const std::string before = SaveDrawingToString(host);
            auto stops = [&] {
                std::vector<Seen> out;
                for (const Seen& s : host.Transcript().seen)
                    if (s.kind == Seen::StopAlert) out.push_back(s);
                return out;
            };
            const size_t stopsBefore = stops().size();
            host.Doc().FailNthCreation(static_cast<int>(n));
            EXPECT_EQ(Paint(stroke), 1);
            host.Doc().FailNthCreation(0);
            EXPECT_EQ(SaveDrawingToString(host), before);
            const std::vector<Seen> after = stops();
            ASSERT_EQ(after.size(), stopsBefore + 1);
            const Seen& s = after.back();
            EXPECT_EQ(s.list, 11001);
            EXPECT_EQ(s.index, 2);
            EXPECT_FALSE(tool->Res().String(11001, 2).empty());
        }
    }
    // Without a failure the same stroke is made whole.
    EXPECT_EQ(Paint(stroke), 0);
    EXPECT_EQ(Placed("Tree"), (std::vector<At>{{200, 0}, {0, 0}, {40, 0}, {80, 0}}));
    EXPECT_FALSE(host.Doc().Alive(shrub));
}

TEST_F(StampbrushTest, ModeBarAndHelpLineFollowTheMode) {
    const std::vector<ModeGroup>& bar = host.ToolBar().modeBar;
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_TRUE(bar[0].radio);
    EXPECT_EQ(bar[0].icons, (std::vector<int16_t>{11002, 11003}));
    EXPECT_EQ(bar[0].value, 1);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11002, 1));
    tool->ModeEvent(1, 2);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11002, 2));
    EXPECT_LE(host.ToolBar().helpLine.size(), 63u);
    tool->PutAway();
    tool->Choose();
    EXPECT_EQ(host.ToolBar().modeBar[0].value, 2);
    tool->ModeEvent(1, 1);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11002, 1));
    // The cursor is the host's, and a double-click on the icon does nothing.
    EXPECT_EQ(tool->Pick(CoordPt(0, 0)), 0);
    size_t seen = host.Transcript().seen.size();
    EXPECT_EQ(tool->CallTool(kToolDoDoubleClick), 0);
    EXPECT_EQ(host.Transcript().seen.size(), seen);
}

// A definition that already holds itself (made here past the drawing
// reader, which refuses one), or one that leads into such a cycle, is
// never placed: the host gives no instance, the stroke fails as a whole
// (the user told), and the drawing is still written. A definition outside
// the cycle is painted as ever.
TEST_F(StampbrushTest, ASymbolInACycleOfDefinitionsIsNotPlaced) {
    for (const auto& [def, held] : {std::make_pair("Tree", "Tree"), std::make_pair("Shrub", "Tree")}) {
        ObjectHandle inner = host.Doc().NewObject(kObjSymbol);
        host.Doc().Obj(inner)->Edit<SymbolData>().definition = Definition(held);
        host.Doc().Append(inner, Definition(def));
    }
    for (const char* name : {"Tree", "Shrub"}) {
        SCOPED_TRACE(name);
        Activate(name);
        const size_t seen = host.Transcript().seen.size();
        EXPECT_EQ(Paint({CoordPt(0, 0), CoordPt(40, 0)}), 1);
        EXPECT_TRUE(host.Doc().Members(Layer()).empty());
        ASSERT_GT(host.Transcript().seen.size(), seen);
        EXPECT_EQ(host.Transcript().seen.back().kind, Seen::StopAlert);
    }
    EXPECT_EQ(host.Transcript().faults, 0u);
    Activate("Bench");
    EXPECT_EQ(Paint({CoordPt(0, 100)}), 0);
    EXPECT_EQ(Placed("Bench"), (std::vector<At>{{0, 100}}));
    std::ostringstream svg;
    WriteSvg(host, svg);
    EXPECT_NE(svg.str().find("</svg>"), std::string::npos);
}

// A tree 20 across placed at the range's edge: at 10 short of the edge its
// box just fits; a step further the host refuses the placement, the stroke
// is taken back and the user told, and what is left loads again.
TEST_F(StampbrushTest, APlacementWhoseBoxLeavesTheCoordinatesIsRefused) {
    const int32_t edge = INT32_MAX;
    EXPECT_EQ(Paint({CoordPt(edge - 10, 0)}), 0);
    EXPECT_EQ(Placed("Tree"), (std::vector<At>{{edge - 10, 0}}));
    const std::string before = SaveDrawingToString(host);
    const size_t seen = host.Transcript().seen.size();
    EXPECT_EQ(Paint({CoordPt(edge - 10, 100), CoordPt(edge, 100)}), 1);
    EXPECT_EQ(SaveDrawingToString(host), before);
    ASSERT_GT(host.Transcript().seen.size(), seen);
    EXPECT_EQ(host.Transcript().seen.back().kind, Seen::StopAlert);
    EXPECT_EQ(host.Transcript().faults, 0u);
    for (const CoordPt& at : {CoordPt(edge, 0), CoordPt(0, INT32_MIN), CoordPt(INT32_MIN + 9, 0)}) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        EXPECT_EQ(Put("Tree", at.x, at.y), 0u);
    }
    EXPECT_NE(Put("Tree", INT32_MIN + 10, INT32_MIN + 10), 0u);
    std::string error;
    EXPECT_TRUE(DrawingReloads(host, error)) << error;
}
