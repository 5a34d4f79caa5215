// Sheetshift driven through its main: a drag moves every plan layer's
// objects against it, scaled to each layer, with the user origin and the
// view centre; perspective layers refuse the tool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/LayerData.h"
#include "standin/document/kinds/SymbolData.h"
#include "tests/support/tool_fixture.h"

using namespace standin;

namespace {

class SheetshiftTest : public kttest::ToolFixture {
protected:
    SheetshiftTest() : ToolFixture("Sheetshift") {}

    void SetUp() override {
        ToolFixture::SetUp();
        if (HasFatalFailure()) return;
        current = host.Doc().AddLayer("one", 1.0);
        other = host.Doc().AddLayer("two", 2.0);
        host.Doc().SetCurrentLayer(current);
        a = Locus(current, 1000, 2000);
        b = Locus(other, -300, 400);
        host.Doc().sheet.userOrigin = CoordPt(10, 20);
        host.Doc().view.centre = CoordPt(500, 600);
    }

    ObjectHandle Locus(ObjectHandle layer, int32_t x, int32_t y) {
        ObjectHandle h = host.Doc().NewObject(kObjLocus);
        host.Doc().Obj(h)->verts = {Vertex{CoordPt(x, y)}};
        host.Doc().Append(h, layer);
        return h;
    }
    CoordPt At(ObjectHandle h) { return host.Doc().Obj(h)->verts[0].p; }

    // A press at `from` dragged to `to`.
    int32_t DragPage(CoordPt from, CoordPt to) {
        DragScript d;
        d.anchor = from;
        d.steps = {to};
        host.User().drags.push_back(d);
        return tool->Click(from);
    }

    std::vector<int16_t> NoteAlerts() const {
        std::vector<int16_t> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::NoteAlert && s.list == 11000) out.push_back(s.index);
        return out;
    }

    void ExpectNothingMoved() {
        EXPECT_EQ(At(a), CoordPt(1000, 2000));
        EXPECT_EQ(At(b), CoordPt(-300, 400));
        EXPECT_EQ(host.Doc().sheet.userOrigin, CoordPt(10, 20));
        EXPECT_EQ(host.Doc().view.centre, CoordPt(500, 600));
    }

    ObjectHandle current = 0, other = 0, a = 0, b = 0;
};

TEST_F(SheetshiftTest, ObjectsMoveAgainstTheDragScaledToTheirLayer) {
    EXPECT_EQ(DragPage(CoordPt(40, 40), CoordPt(140, 90)), 0);
    EXPECT_EQ(At(a), CoordPt(1000 - 100, 2000 - 50));
    EXPECT_EQ(At(b), CoordPt(-300 - 200, 400 - 100));
    EXPECT_EQ(host.Doc().sheet.userOrigin, CoordPt(10 - 100, 20 - 50));
    EXPECT_EQ(host.Doc().view.centre, CoordPt(500 - 100, 600 - 50));
    EXPECT_TRUE(NoteAlerts().empty());
    for (const UndoAction& u : host.UndoHistory()) EXPECT_EQ(u.method, 0);
    // The page followed the drag in the grey 2 by 2 pen, with its diagonals.
    const Pattern grey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    int rects = 0, lines = 0;
    for (const Drawn& d : host.Transcript().drawn) {
        EXPECT_EQ(0, std::memcmp(d.pen.bytes, grey.bytes, 8));
        EXPECT_EQ(d.penSize.h, 2);
        EXPECT_EQ(d.penSize.v, 2);
        rects += d.kind == Drawn::Rect;
        lines += d.kind == Drawn::Line;
    }
    EXPECT_GE(rects, 1);
    EXPECT_EQ(lines, 2 * rects);
}

TEST_F(SheetshiftTest, APerspectiveLayerRefusesTheTool) {
    host.Doc().Obj(other)->Edit<LayerData>().projection = 1;
    EXPECT_EQ(DragPage(CoordPt(0, 0), CoordPt(100, 50)), 0);
    EXPECT_EQ(NoteAlerts(), std::vector<int16_t>{1});
    EXPECT_TRUE(host.Transcript().drawn.empty());
    ExpectNothingMoved();
    host.User().drags.clear();  // the drag was never played
}

TEST_F(SheetshiftTest, AZeroDragOrACurrentLayerWithoutScaleMovesNothing) {
    EXPECT_EQ(DragPage(CoordPt(70, 70), CoordPt(70, 70)), 0);
    ExpectNothingMoved();
    host.Doc().Obj(current)->Edit<LayerData>().scale = 0;
    EXPECT_EQ(DragPage(CoordPt(0, 0), CoordPt(100, 50)), 0);
    ExpectNothingMoved();
    EXPECT_TRUE(NoteAlerts().empty());
}

TEST_F(SheetshiftTest, ALayerLinkMovesItsViewTurnedByTheLinkedLayersView) {
    // The linked layer's view turns 90 degrees about z: (x, y) becomes (-y, x).
    host.Doc().Obj(other)->Edit<LayerData>().viewMatrix = TransformMatrix{{{0, 1 << 30, 0}, {-(1 << 30), 0, 0}, {0, 0, 1 << 30}}, CoordPt3(0, 0, 0)};
    host.Doc().Obj(other)->Edit<LayerData>().scale = 1.0;
    ObjectHandle link = host.Doc().NewObject(kObjLayerRef);
    host.Doc().Obj(link)->Edit<SymbolData>().definition = other;
    host.Doc().Obj(link)->Edit<LayerLinkData>().offset3 = CoordPt3(7, 8, 9);
    host.Doc().Append(link, current);
    EXPECT_EQ(DragPage(CoordPt(0, 0), CoordPt(100, 50)), 0);
    EXPECT_EQ(host.Doc().Obj(link)->Data<LayerLinkData>().offset3, CoordPt3(7 - 50 - 100, 8 + 100 - 50, 9));
}

// Near the ends of the coordinates: a move that keeps everything inside
// is made in full; one that would take an object (by its layer's share of
// the drag), the user origin or the view centre past them, or a drag longer
// than the coordinates can say, moves nothing and says so.
TEST_F(SheetshiftTest, MovesThatWouldLeaveTheCoordinatesAreRefused) {
    const int32_t kMax = 2147483647, kMin = -2147483647 - 1;
    struct Case {
        const char* what;
        CoordPt a, b, origin, centre;  // a on the current layer (scale 1), b on the layer of scale 2
        CoordPt from, to;
        bool moves;
    } cases[] = {
        {"a just inside the top", {kMax - 100, 0}, {-300, 400}, {10, 20}, {500, 600}, {0, 0}, {-100, 0}, true},
        {"a one past the top", {kMax - 100, 0}, {-300, 400}, {10, 20}, {500, 600}, {0, 0}, {-101, 0}, false},
        {"b at twice the drag, just inside the bottom", {0, 0}, {0, kMin + 100}, {10, 20}, {500, 600}, {0, 0}, {0, 50},
         true},
        {"b at twice the drag, past the bottom", {0, 0}, {0, kMin + 100}, {10, 20}, {500, 600}, {0, 0}, {0, 51}, false},
        {"the user origin past the bottom", {0, 0}, {0, 0}, {kMin + 99, 20}, {500, 600}, {0, 0}, {100, 0}, false},
        {"the view centre past the top", {0, 0}, {0, 0}, {10, 20}, {500, kMax - 99}, {0, 0}, {0, -100}, false},
        {"a drag longer than the coordinates", {0, 0}, {0, 0}, {10, 20}, {500, 600}, {-2000000000, 0},
         {2000000000, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.Doc().Obj(a)->verts[0].p = c.a;
        host.Doc().Obj(b)->verts[0].p = c.b;
        host.Doc().sheet.userOrigin = c.origin;
        host.Doc().view.centre = c.centre;
        host.Transcript().seen.clear();
        EXPECT_EQ(DragPage(c.from, c.to), 0);
        const int64_t dx = int64_t{c.to.x} - c.from.x, dy = int64_t{c.to.y} - c.from.y;
        const int64_t k = c.moves ? 1 : 0;
        EXPECT_EQ(At(a), CoordPt(static_cast<int32_t>(c.a.x - k * dx), static_cast<int32_t>(c.a.y - k * dy)));
        EXPECT_EQ(At(b), CoordPt(static_cast<int32_t>(c.b.x - 2 * k * dx), static_cast<int32_t>(c.b.y - 2 * k * dy)));
        EXPECT_EQ(host.Doc().sheet.userOrigin,
                  CoordPt(static_cast<int32_t>(c.origin.x - k * dx), static_cast<int32_t>(c.origin.y - k * dy)));
        EXPECT_EQ(host.Doc().view.centre,
                  CoordPt(static_cast<int32_t>(c.centre.x - k * dx), static_cast<int32_t>(c.centre.y - k * dy)));
        EXPECT_EQ(NoteAlerts(), c.moves ? std::vector<int16_t>{} : std::vector<int16_t>{2});
    }
}

// A box whose right side would pass the end is not moved at all, so it
// never comes back inside out.
TEST_F(SheetshiftTest, ABoxNearTheEndMovesWholeOrNotAtAll) {
    const int32_t kMax = 2147483647;
    ObjectHandle box = host.Doc().NewObject(kObjRect);
    host.Doc().Obj(box)->rect = CoordRect(kMax - 1000, 100, kMax - 600, 0);
    host.Doc().Append(box, current);
    EXPECT_EQ(DragPage(CoordPt(0, 0), CoordPt(-601, 0)), 0);
    EXPECT_EQ(host.Doc().Obj(box)->rect, CoordRect(kMax - 1000, 100, kMax - 600, 0));
    EXPECT_EQ(At(a), CoordPt(1000, 2000));
    EXPECT_EQ(NoteAlerts(), std::vector<int16_t>{2});
    EXPECT_EQ(DragPage(CoordPt(0, 0), CoordPt(-600, 0)), 0);
    EXPECT_EQ(host.Doc().Obj(box)->rect, CoordRect(kMax - 400, 100, kMax, 0));
}

}  // namespace
