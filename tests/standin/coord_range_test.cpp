// The host's calls at the edge of the coordinate range: results just inside
// are made as anywhere else, results that would leave it are refused with
// the drawing unchanged, never wrapped to the far side; and the runner's
// move of a whole drawing and session far from the origin.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "geometry/CoordMath.h"
#include "kt_support.h"
#include "standin/document/kinds/WallData.h"
#include "standin/document/kinds/Walls.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Session.h"
#include "standin/runner/ShiftSweep.h"

using namespace standin;
using namespace kttest;

namespace {

const int32_t kTop = INT32_MAX;

class CoordRangeHost : public HostTest {
protected:
    std::string Drawing() { return SaveDrawingToString(host); }
    size_t Faults() { return host.Transcript().faults; }
};

// A quarter arc's whole ellipse is twice its box across: it fits only while
// the corner it turns about is far enough from the edge.
TEST_F(CoordRangeHost, QuarterArcsGiveTheirEllipseOnlyWhenItIsACoordinateBox) {
    struct Case {
        const char* what;
        CoordRect quarter;
        int16_t quadrant;
        bool fits;
        CoordRect ellipse;
    } cases[] = {
        {"turning about the origin, reaching both edges", CoordRect(0, kTop, kTop, 0), 1, true,
         CoordRect(-kTop, kTop, kTop, -kTop)},
        {"the same box turning about its far corner", CoordRect(0, kTop, kTop, 0), 3, false, CoordRect(0, 0, 0, 0)},
        {"a box wider than half the range", CoordRect(INT32_MIN, 10, kTop, 0), 1, false, CoordRect(0, 0, 0, 0)},
        {"a small one near the top corner", CoordRect(kTop - 10, kTop, kTop, kTop - 20), 1, true,
         CoordRect(kTop - 20, kTop, kTop, kTop - 40)},
        {"the same turning about its top right corner", CoordRect(kTop - 10, kTop, kTop, kTop - 20), 3, false,
         CoordRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectHandle q = KT_CreateQArc(cbp, &c.quarter, c.quadrant);
        ASSERT_NE(q, 0u);
        CoordRect box(1, 1, 1, 1);
        double start = -1, sweep = -1;
        KT_GetArcInfo(cbp, q, &box, &start, &sweep);
        EXPECT_EQ(Str(box), Str(c.ellipse));
        EXPECT_EQ(sweep, c.fits ? 90.0 : 0.0);
    }
    EXPECT_EQ(Faults(), 0u);
}

// Moves and turns that keep the object's box inside are made; one that
// would wrap it is a fault and leaves it where it was.
TEST_F(CoordRangeHost, MovesStopAtTheEdgeOfTheRange) {
    ObjectHandle r = Rect(kTop - 100, 50, kTop - 10, 0);
    KT_MoveObject(cbp, r, 10, -50);
    EXPECT_EQ(Str(Bounds(r)), Str(CoordRect(kTop - 90, 0, kTop, -50)));
    const std::string before = Drawing();
    KT_MoveObject(cbp, r, 1, 0);
    EXPECT_EQ(Drawing(), before);
    EXPECT_EQ(Faults(), 1u);
    KT_MoveObject3D(cbp, r, 0, INT32_MIN, 0);
    EXPECT_EQ(Drawing(), before);
    EXPECT_EQ(Faults(), 2u);

    // Turned a half about its own centre it lands on itself; a quarter about
    // the range's corner would swing it past the right edge.
    CoordPt own(kTop - 45, -25), corner(kTop, kTop);
    KT_RotateObject(cbp, &r, &own, 180);
    EXPECT_EQ(Str(Bounds(r)), Str(CoordRect(kTop - 90, 0, kTop, -50)));
    EXPECT_EQ(Faults(), 2u);
    const std::string turned = Drawing();
    KT_RotateObject(cbp, &r, &corner, 90);
    EXPECT_EQ(Drawing(), turned);
    EXPECT_EQ(Faults(), 3u);
    ExpectFaults(3);
}

// A text block is as long as its text: near the right edge a short one is
// made, a longer one that would reach past the edge is not.
TEST_F(CoordRangeHost, TextBlocksThatWouldReachPastTheEdgeAreNotMade) {
    CoordPt at(kTop - 5, 0);
    ObjectHandle shortText = KT_CreateTextBlock(cbp, PS(P("ab")), &at);
    ASSERT_NE(shortText, 0u);
    EXPECT_EQ(Bounds(shortText).left, kTop - 5);
    EXPECT_GT(Bounds(shortText).right, kTop - 5);
    const std::string before = Drawing();
    const std::string longLine(200, 'x');
    EXPECT_EQ(KT_CreateTextBlock(cbp, PS(P(longLine.c_str())), &at), 0u);
    EXPECT_EQ(Drawing(), before);
}

// A text block's box stays upright and moves with its centre: turned a
// quarter about the origin from near the top edge, a wide one would reach
// past the right edge though its turned corners stay inside.
TEST_F(CoordRangeHost, TurnedTextBoxesStayInsideTheRange) {
    CoordPt origin(0, 0);
    ObjectHandle inside = host.Doc().CreateInCurrentLayer(kObjText);
    host.Doc().Obj(inside)->rect = CoordRect(-500, kTop - 595, 500, kTop - 605);
    KT_RotateObject(cbp, &inside, &origin, -90);
    EXPECT_EQ(Str(Bounds(inside)), Str(CoordRect(kTop - 1100, 5, kTop - 100, -5)));
    EXPECT_EQ(Faults(), 0u);
    ObjectHandle outside = host.Doc().CreateInCurrentLayer(kObjText);
    host.Doc().Obj(outside)->rect = CoordRect(-500, kTop - 295, 500, kTop - 305);
    const std::string before = Drawing();
    KT_RotateObject(cbp, &outside, &origin, -90);
    EXPECT_EQ(Drawing(), before);
    ExpectFaults(1);
}

class CoordRangeWalls : public CoordRangeHost {
protected:
    ObjectHandle wall = 0, window = 0;
    const int32_t x0 = kTop - 1000;

    void SetUp() override {
        CoordRangeHost::SetUp();
        wall = host.Doc().CreateInCurrentLayer(kObjWall);
        host.Doc().Obj(wall)->verts = {Vertex{CoordPt(x0, 0)}, Vertex{CoordPt(kTop - 100, 0)}};
        host.Doc().Obj(wall)->Edit<WallData>().width = 20;
        // A window 90 along the wall and 20 across, centred on its insertion point.
        window = host.Doc().NewObject(kObjSymbolDef);
        host.Doc().Obj(window)->name = "Window";
        host.Doc().Append(window, host.Doc().Header());
        KT_AddObjectToContainer(cbp, Rect(-45, 10, 45, -10), window);
    }
    Boolean AddBreak(int32_t offset) {
        CoordPt origin(0, 0);
        ObjectHandle s = KT_PlaceSymbol(cbp, window, &origin, 0, 0);
        uint8_t rec[kBreakRecordSize] = {};
        std::memcpy(rec, &s, 4);
        Boolean added = KT_AddBreak(cbp, wall, offset, kSymbolBreak, rec);
        KT_DeleteObject(cbp, s);
        return added;
    }
};

// The window reaches hypot(45, 10) < 47 from its insertion point, however
// it is turned: it may stand 47 short of the edge, not 40.
TEST_F(CoordRangeWalls, BreaksStandOnlyWhereTheirSymbolStaysInside) {
    struct Case {
        int32_t offset;
        bool added;
    } cases[] = {{500, true}, {953, true}, {960, false}, {INT32_MAX, false}, {INT32_MIN, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::string before = Drawing();
        EXPECT_EQ(AddBreak(c.offset) != 0, c.added);
        if (!c.added) {
            EXPECT_EQ(Drawing(), before);
            continue;
        }
        ObjectHandle m = KT_LastMemberObj(cbp, wall);
        const int32_t at = x0 + c.offset;
        EXPECT_EQ(Str(Bounds(m)), Str(CoordRect(at - 45, 10, at + 45, -10)));
    }
    // Moving the first break past the edge is refused too, the break kept.
    uint8_t rec[kBreakRecordSize] = {};
    const std::string before = Drawing();
    EXPECT_EQ(KT_SetBreak(cbp, wall, 1, 1000, kSymbolBreak, rec), 0);
    EXPECT_EQ(Drawing(), before);
    EXPECT_EQ(Faults(), 0u);
}

// A wall end handed over as a real point beyond the range is the caller's
// fault; the wall keeps its ends and faces.
TEST_F(CoordRangeWalls, WallEndsBeyondTheRangeAreRefused) {
    Wall lines;
    lines.Setup(cbp, wall);
    lines.SetWallPt(kWallCentre, kJoinEnd, XCoordPt(kTop, 0));
    CoordPt a, b;
    KT_GetEndPoints(cbp, wall, &a, &b);
    EXPECT_EQ(b, CoordPt(kTop, 0));
    const std::string before = Drawing();
    lines.Setup(cbp, wall);
    lines.SetWallPt(kWallFace1, kJoinEnd, XCoordPt(kTop + 1.0, 10));
    lines.SetWallPt(kWallCentre, kJoinEnd, XCoordPt(4e9, 0));
    EXPECT_EQ(Drawing(), before);
    EXPECT_EQ(Faults(), 2u);
    ExpectFaults(2);
}

// ---- the runner's move of a drawing and a session

TEST(ShiftRun, ParsesTwoCoordinates) {
    struct Case {
        const char* text;
        bool ok;
        int32_t dx, dy;
    } cases[] = {
        {"10,-20", true, 10, -20},          {"2147483647,-2147483648", true, INT32_MAX, INT32_MIN},
        {"2147483648,0", false, 0, 0},       {"1", false, 0, 0},
        {"1,", false, 0, 0},                 {",1", false, 0, 0},
        {"1,2,3", false, 0, 0},              {"1.5,2", false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t dx = 0, dy = 0;
        EXPECT_EQ(ParseShift(c.text, dx, dy), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(CoordPt(dx, dy), CoordPt(c.dx, c.dy)) << c.text;
        }
    }
}

// Every object on every layer moves, the definitions keep their own plane,
// the user origin and view centre go with the drawing; a move that would
// take any of it past the edge changes nothing.
TEST_F(CoordRangeWalls, ADrawingMovesWholeOrNotAtAll) {
    ASSERT_TRUE(AddBreak(500));
    ObjectHandle line = Line(-50, 0, 50, 0);
    host.Doc().sheet.userOrigin = CoordPt(7, 8);
    const CoordRect windowBox = Bounds(KT_LastMemberObj(cbp, wall));
    std::string error;
    const std::string before = Drawing();
    EXPECT_FALSE(ShiftDrawing(host, 101, 0, error));  // the wall's end is 100 short of the edge
    EXPECT_NE(error, "");
    EXPECT_EQ(Drawing(), before);

    ASSERT_TRUE(ShiftDrawing(host, -x0, 5, error)) << error;
    CoordPt a, b;
    KT_GetEndPoints(cbp, line, &a, &b);
    EXPECT_EQ(a, CoordPt(-50 - x0, 5));
    EXPECT_EQ(b, CoordPt(50 - x0, 5));
    KT_GetEndPoints(cbp, wall, &a, &b);
    EXPECT_EQ(a, CoordPt(0, 5));
    CoordRect moved = windowBox;
    moved.MoveBy(CoordPt(-x0, 5));
    EXPECT_EQ(Str(Bounds(KT_LastMemberObj(cbp, wall))), Str(moved));
    EXPECT_EQ(Str(Bounds(KT_FirstMemberObj(cbp, window))), Str(CoordRect(-45, 10, 45, -10)));
    EXPECT_EQ(host.Doc().sheet.userOrigin, CoordPt(7 - x0, 13));
}

TEST(ShiftRun, ASessionMovesEveryPointItGivesOrNone) {
    const char* text = R"({"steps": [
        {"view": {"centre": [1, 2]}},
        {"tool": "T", "events": [{"pick": [3, 4]}, {"click": [5, 6], "drag": {"anchor": [7, 8], "steps": [[9, 10]]}}]},
        {"menu": "M", "dialogs": [{"type": [3, "100"]}]}]})";
    Session s;
    std::string error;
    ASSERT_TRUE(ParseSession(text, "s.json", s, error)) << error;
    Session far = s;
    EXPECT_FALSE(ShiftSession(far, INT32_MAX - 8, 0, error));  // the drag's x of 9 would pass the edge by one
    EXPECT_EQ(far.steps[1].events[1].drags[0].steps[0], CoordPt(9, 10));
    ASSERT_TRUE(ShiftSession(far, INT32_MAX - 10, -100, error)) << error;
    const int32_t d = INT32_MAX - 10;
    EXPECT_EQ(far.steps[0].centre, CoordPt(1 + d, -98));
    EXPECT_EQ(far.steps[1].events[0].at, CoordPt(3 + d, -96));
    EXPECT_EQ(far.steps[1].events[1].at, CoordPt(5 + d, -94));
    EXPECT_EQ(far.steps[1].events[1].drags[0].anchor, CoordPt(7 + d, -92));
    EXPECT_EQ(far.steps[1].events[1].drags[0].steps[0], CoordPt(INT32_MAX - 1, -90));
}

}  // namespace
