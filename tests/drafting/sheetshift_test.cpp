// Sheetshift driven through its main: a drag moves every plan layer's
// objects against it, scaled to each layer, with the user origin and the
// view centre; perspective layers refuse the tool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/KTESDK.h"
#include "standin/Host.h"
#include "standin/PlugIn.h"
#include "tests/support/host_fixture.h"

using namespace standin;

namespace {

class SheetshiftTest : public kttest::HostFixture {
protected:
    void SetUp() override {
        tool = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/Sheetshift.so");
        ASSERT_NE(tool, nullptr) << host.PlugIns().loadError;
        tool->CallTool(kToolInitialize);
        ASSERT_NE(tool->UserData(), nullptr);
        tool->Choose();
        current = host.AddLayer("one", 1.0);
        other = host.AddLayer("two", 2.0);
        host.SetCurrentLayer(current);
        a = Locus(current, 1000, 2000);
        b = Locus(other, -300, 400);
        host.userOrigin = CoordPt(10, 20);
        host.viewCentre = CoordPt(500, 600);
    }
    void TearDown() override {
        if (!tool) return;
        tool->CallTool(kToolFree);
        EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
    }

    ObjectHandle Locus(ObjectHandle layer, int32_t x, int32_t y) {
        ObjectHandle h = host.NewObject(kObjLocus);
        host.Obj(h)->verts = {Vertex{CoordPt(x, y)}};
        host.Append(h, layer);
        return h;
    }
    CoordPt At(ObjectHandle h) { return host.Obj(h)->verts[0].p; }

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
        EXPECT_EQ(host.userOrigin, CoordPt(10, 20));
        EXPECT_EQ(host.viewCentre, CoordPt(500, 600));
    }

    PlugIn* tool = nullptr;
    ObjectHandle current = 0, other = 0, a = 0, b = 0;
};

TEST_F(SheetshiftTest, ObjectsMoveAgainstTheDragScaledToTheirLayer) {
    EXPECT_EQ(DragPage(CoordPt(40, 40), CoordPt(140, 90)), 0);
    EXPECT_EQ(At(a), CoordPt(1000 - 100, 2000 - 50));
    EXPECT_EQ(At(b), CoordPt(-300 - 200, 400 - 100));
    EXPECT_EQ(host.userOrigin, CoordPt(10 - 100, 20 - 50));
    EXPECT_EQ(host.viewCentre, CoordPt(500 - 100, 600 - 50));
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
    host.Obj(other)->projection = 1;
    EXPECT_EQ(DragPage(CoordPt(0, 0), CoordPt(100, 50)), 0);
    EXPECT_EQ(NoteAlerts(), std::vector<int16_t>{1});
    EXPECT_TRUE(host.Transcript().drawn.empty());
    ExpectNothingMoved();
    host.User().drags.clear();  // the drag was never played
}

TEST_F(SheetshiftTest, AZeroDragOrACurrentLayerWithoutScaleMovesNothing) {
    EXPECT_EQ(DragPage(CoordPt(70, 70), CoordPt(70, 70)), 0);
    ExpectNothingMoved();
    host.Obj(current)->scale = 0;
    EXPECT_EQ(DragPage(CoordPt(0, 0), CoordPt(100, 50)), 0);
    ExpectNothingMoved();
    EXPECT_TRUE(NoteAlerts().empty());
}

TEST_F(SheetshiftTest, ALayerLinkMovesItsViewTurnedByTheLinkedLayersView) {
    // The linked layer's view turns 90 degrees about z: (x, y) becomes (-y, x).
    host.Obj(other)->viewMatrix = TransformMatrix{{{0, 1 << 30, 0}, {-(1 << 30), 0, 0}, {0, 0, 1 << 30}}, CoordPt3(0, 0, 0)};
    host.Obj(other)->scale = 1.0;
    ObjectHandle link = host.NewObject(kObjLayerRef);
    host.Obj(link)->definition = other;
    host.Obj(link)->offset3 = CoordPt3(7, 8, 9);
    host.Append(link, current);
    EXPECT_EQ(DragPage(CoordPt(0, 0), CoordPt(100, 50)), 0);
    EXPECT_EQ(host.Obj(link)->offset3, CoordPt3(7 - 50 - 100, 8 + 100 - 50, 9));
}

}  // namespace
