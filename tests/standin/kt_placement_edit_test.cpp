// Editing placements through the host's callbacks: a symbol's matrix set
// back, its definition replaced, a wall's break changed by its walk index,
// the walk that brings walls holding a selected member, the undo of an edit
// of the selection; and the toolbox's regions and hex patterns.
#include <gtest/gtest.h>

#include <cstring>

#include "host/KTPort.h"
#include "host/KTUndo.h"
#include "kt_support.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/WallData.h"
#include "standin/runner/DrawingIO.h"

using namespace standin;
using namespace kttest;

namespace {

// Fixture whose Load builds a drawing that holds definitions A and B plus one layer L, and whose
// Named looks up loaded objects by name.
class KtPlacementEdit : public HostTest {
protected:
    // The caller's text is spliced into layer L's members array. A is id 1 with definitionKind 2,
    // and B is id 2 with no kind. A failing ASSERT_TRUE here returns only from this helper, as
    // gtest fatal assertions do in a void function.
    void Load(const std::string& objects) {
        const std::string text =
            R"({"format": "velmora-drawing", "version": 1, "layers": [
              {"type": "symbolDefinition", "id": 1, "name": "A", "definitionKind": 2, "members": [{"type": "rect", "rect": [0, 0, 10, 5]}]},
              {"type": "symbolDefinition", "id": 2, "name": "B", "members": [{"type": "rect", "rect": [-3, -3, 3, 3]}]},
              {"type": "layer", "name": "L", "members": [)" + objects + "]}]}";
        std::string error;
        ASSERT_TRUE(LoadDrawing(host, text, "t", error)) << error;
    }
    // Searches depth-first in preorder: each object's own name is checked before its members, and
    // siblings come after. The search starts at `in`, or at the header when `in` is 0, and returns
    // 0 when nothing matches. Definitions are found too, since Named("A") is used by the tests.
    ObjectHandle Named(const std::string& name, ObjectHandle in = 0) {
        for (ObjectHandle h : host.Doc().Members(in ? in : host.Doc().Header())) {
            if (host.Doc().Obj(h)->name == name) return h;
            if (host.Doc().Obj(h)->firstMember)
                if (ObjectHandle m = Named(name, h)) return m;
        }
        return 0;
    }
};

// Two objects for the layer. Wall w runs along x from 0 to 300 with width 20 and holds m1 at
// offset 50 and m2 at offset 200, both from definition B. Symbol free, from definition A, stands
// outside the wall at (500, 500).
const char* kWall = R"({"type": "wall", "name": "w", "points": [[0, 0], [300, 0]], "width": 20, "members": [
    {"type": "symbol", "name": "m1", "definition": 2, "offset": 50},
    {"type": "symbol", "name": "m2", "definition": 2, "offset": 200}]},
  {"type": "symbol", "name": "free", "definition": 1, "at": [500, 500]})";

}  // namespace

TEST_F(KtPlacementEdit, MatrixSetBackGivesAngleMirrorAndPlace) {
    Load(kWall);
    const ObjectHandle s = Named("free");
    // The negative angle is included; the check below compares modulo 360, so a stored 225 for
    // -135 also passes.
    for (double a : {0.0, 30.0, 90.0, -135.0}) {
        TransformMatrix m;
        const CoordPt3 at(7, 8, 9);
        SetMultiAxisSpinMatrix(&m, 3, 0, 0, a, 0, 0, &at, 1);
        KT_SetEntityMatrix(cbp, s, &m);
        // std::remainder folds the difference into [-180, 180], so a result of 360 or -360 still
        // counts as 0 within 1e-9.
        EXPECT_NEAR(std::remainder(host.Doc().Obj(s)->Data<SymbolData>().angle - a, 360.0), 0, 1e-9) << a;
        EXPECT_FALSE(host.Doc().Obj(s)->Data<SymbolData>().mirror);
        EXPECT_EQ(host.Doc().Obj(s)->Data<SymbolData>().at, at);
        TransformMatrix back;
        KT_GetEntityMatrix(cbp, s, &back);
        // Only the upper-left 2x2 block is compared, and with a tolerance of 2.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) EXPECT_NEAR(back.mat[r][c], m.mat[r][c], 2) << a;
    }
    // A mirrored matrix: the second row flipped.
    TransformMatrix m;
    SetMultiAxisSpinMatrix(&m, 3, 0, 0, 0, 0, 0, nullptr, 1);
    // Negating both entries of row 1 turns the sign of the 2x2 block's determinant from positive
    // to negative; the test expects that to set mirror.
    m.mat[1][0] = -m.mat[1][0];
    m.mat[1][1] = -m.mat[1][1];
    KT_SetEntityMatrix(cbp, s, &m);
    EXPECT_TRUE(host.Doc().Obj(s)->Data<SymbolData>().mirror);
}

TEST_F(KtPlacementEdit, DefinitionKindIconAndReplacement) {
    Load(kWall);
    // definitionKind 2 in the text reports as hybrid, and B, with no kind, reports as 2D.
    EXPECT_EQ(KT_GetSymbolDefinitionType(cbp, Named("A")), kSymbolDefHybrid);
    EXPECT_EQ(KT_GetSymbolDefinitionType(cbp, Named("B")), kSymbolDef2D);
    uint8_t icon[kSymbolIconBytes];
    // The icon is filled with 7 first, so the all-zero check proves the call wrote every byte.
    std::memset(icon, 7, sizeof icon);
    KT_GetSymbolDefinitionIcon(cbp, Named("A"), icon);
    for (uint8_t b : icon) EXPECT_EQ(b, 0);  // none: all clear
    EXPECT_EQ(KT_GetSymbolLibraryHeader(cbp), host.Doc().Header());
    // free is switched from definition A to B.
    KT_SetDefinition(cbp, Named("free"), Named("B"));
    EXPECT_EQ(KT_GetDefinition(cbp, Named("free")), Named("B"));
    EXPECT_EQ(KT_GetWallWidth(cbp, Named("w")), 20);
}

// The walk counts the start cap as index 0, so the members are 1 and 2.
TEST_F(KtPlacementEdit, SetBreakByWalkIndex) {
    Load(kWall);
    uint8_t rec[kBreakRecordSize] = {};
    const ObjectHandle m2 = Named("m2");
    // The record starts with the member's 4-byte handle; side and height go at their own offsets.
    std::memcpy(rec, &m2, 4);
    rec[kBreakSideAt] = 1;
    const int32_t height = 40;
    std::memcpy(rec + kBreakHeightAt, &height, 4);
    EXPECT_TRUE(KT_SetBreak(cbp, Named("w"), 2, 120, kSymbolBreak, rec));
    EXPECT_EQ(host.Doc().Obj(m2)->Data<WallBreak>().offset, 120);
    EXPECT_EQ(host.Doc().Obj(m2)->Data<WallBreak>().side, 1);
    EXPECT_EQ(host.Doc().Obj(m2)->Data<WallBreak>().height, 40);
    // The wall lies on the x axis from 0, so a break offset of 120 puts the symbol at x = 120.
    EXPECT_EQ(host.Doc().Obj(m2)->Data<SymbolData>().at.x, 120);  // the member follows
    EXPECT_FALSE(KT_SetBreak(cbp, Named("w"), 0, 10, kSymbolBreak, rec));  // the cap
    EXPECT_FALSE(KT_SetBreak(cbp, Named("w"), 3, 10, kSymbolBreak, rec));  // the end cap
}

// m1 and m2 are both selected, yet w must appear once and before free, and the members themselves
// are not reported.
TEST_F(KtPlacementEdit, WalkOfSymbolsAndWallsBringsAWallOnceForItsSelectedMembers) {
    Load(kWall);
    host.Doc().Obj(Named("m1"))->selected = true;
    host.Doc().Obj(Named("m2"))->selected = true;
    host.Doc().Obj(Named("free"))->selected = true;
    std::vector<ObjectHandle> seen;
    KT_ForEachObject(
        cbp, kEachSelectedSymbolsAndWalls,
        [](ObjectHandle h, CallBackBlock*, void* env) { static_cast<std::vector<ObjectHandle>*>(env)->push_back(h); },
        &seen);
    EXPECT_EQ(seen, (std::vector<ObjectHandle>{Named("w"), Named("free")}));
    // DeselectAll also reaches members nested inside the wall.
    host.Doc().DeselectAll();
    EXPECT_FALSE(host.Doc().Obj(Named("m1"))->selected);
}

TEST_F(KtPlacementEdit, UndoOfAnEditOfTheSelectionPutsSelectedAndHoldingWallsBack) {
    Load(kWall);
    host.Doc().Obj(Named("m1"))->selected = true;
    host.Doc().Obj(Named("free"))->selected = true;
    // The saved text taken before the action is the reference that the undo must reproduce
    // exactly.
    const std::string before = SaveDrawingToString(host);
    host.BeginUserAction("edit");
    // The undo method is set inside the user action, before any edit it must cover.
    KT_SetUndoMethod(cbp, kUndoEditSelection);
    uint8_t rec[kBreakRecordSize] = {};
    const ObjectHandle m1 = Named("m1");
    std::memcpy(rec, &m1, 4);
    KT_SetBreak(cbp, Named("w"), 1, 250, kSymbolBreak, rec);
    // The move adds to the position: (500, 500, 0) plus (5, 5, 70) gives (505, 505, 70).
    KT_MoveObject3D(cbp, Named("free"), 5, 5, 70);
    EXPECT_EQ(host.Doc().Obj(Named("free"))->Data<SymbolData>().at, CoordPt3(505, 505, 70));
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(SaveDrawingToString(host), before);
}

TEST_F(KtPlacementEdit, HexPatternsAndRegions) {
    Pattern p{};
    // 16 hex digits fill 8 bytes, and lowercase is accepted, since "aa" gives bytes[2].
    EXPECT_EQ(HexTextToBytes("AA55aa55AA55AA55", p.bytes, 8), 8);
    EXPECT_EQ(p.bytes[0], 0xAA);
    EXPECT_EQ(p.bytes[3], 0x55);
    uint8_t keep[2] = {1, 2};
    EXPECT_EQ(HexTextToBytes("A", keep, 2), 0);   // half a byte
    EXPECT_EQ(HexTextToBytes("zz", keep, 2), 0);  // not hex
    // Failed conversions return 0 and leave the buffer as it was.
    EXPECT_EQ(keep[0], 1);

    RgnHandle r = NewRegion();
    ASSERT_NE(r, 0);
    BeginRegionCapture();  // no port is needed: the lines outline the region
    MovePenTo(0, 0);
    DrawLineTo(10, 0);
    DrawLineTo(10, 10);
    DrawLineTo(0, 10);
    DrawLineTo(0, 0);
    EndRegionCapture(r);
    // The outline is the square from 0 to 10: (5, 12) lies above it and (-1, 5) to its left.
    EXPECT_TRUE(PointInRegion(Point{5, 5}, r));
    EXPECT_FALSE(PointInRegion(Point{5, 12}, r));
    EXPECT_FALSE(PointInRegion(Point{-1, 5}, r));
    DisposeRegion(r);
    const ::Rect box{0, 0, 10, 10};
    // The rect holds its top-left corner but not the right edge at x = 10.
    EXPECT_TRUE(PointInRect(Point{0, 0}, &box));
    EXPECT_FALSE(PointInRect(Point{10, 5}, &box));
}
