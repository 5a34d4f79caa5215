// Walls through the host's callbacks and wall classes: faces, caps, symbol
// breaks and their openings, the walk over the breaks, picking, copies and
// undo, and walls in drawing files and the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "kt_support.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/Symbols.h"
#include "standin/document/kinds/WallData.h"
#include "standin/document/kinds/Walls.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Svg.h"

using namespace standin;
using namespace kttest;

namespace {

class KtWalls : public HostTest {
protected:
    ObjectHandle NewWall(CoordPt a, CoordPt b, int32_t width) {
        ObjectHandle w = host.Doc().CreateInCurrentLayer(kObjWall);
        host.Doc().Obj(w)->verts = {Vertex{a}, Vertex{b}};
        host.Doc().Obj(w)->Edit<WallData>().width = width;
        return w;
    }
    ObjectHandle Definition(const char* name) {
        ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
        host.Doc().Obj(def)->name = name;
        host.Doc().Append(def, host.Doc().Header());
        return def;
    }
    // A window: a box 90 along the wall and 20 across, centred on its insertion point.
    ObjectHandle Window() {
        ObjectHandle def = Definition("Window");
        KT_AddObjectToContainer(cbp, Rect(-45, 10, 45, -10), def);
        return def;
    }
    // A door: its leaf up the local y axis, its swing a quarter circle of radius 80 from +x to +y.
    ObjectHandle Door() {
        ObjectHandle def = Definition("Door");
        CoordRect circle(-80, 80, 80, -80);
        KT_AddObjectToContainer(cbp, Rect(0, 80, 4, 0), def);
        KT_AddObjectToContainer(cbp, KT_CreateArc(cbp, &circle, 0, 90), def);
        return def;
    }
    // Adds a break through the record the host reads, then deletes the caller's instance.
    Boolean AddBreak(ObjectHandle wall, ObjectHandle def, int32_t offset, uint8_t side, uint8_t flip,
                     int32_t height = 0) {
        CoordPt origin(0, 0);
        ObjectHandle s = KT_PlaceSymbol(cbp, def, &origin, 0, 0);
        uint8_t rec[kBreakRecordSize] = {};
        std::memcpy(rec, &s, 4);
        rec[kBreakSideAt] = side;
        rec[kBreakFlipAt] = flip;
        std::memcpy(rec + kBreakHeightAt, &height, 4);
        Boolean added = KT_AddBreak(cbp, wall, offset, kSymbolBreak, rec);
        KT_DeleteObject(cbp, s);
        return added;
    }
    ObjectHandle LastMember(ObjectHandle wall) { return KT_LastMemberObj(cbp, wall); }
};

struct BreakSeen {
    int16_t index;
    int32_t offset, kind;
    uint8_t record[kBreakRecordSize];
};

struct Walk {
    std::vector<BreakSeen> seen;
    int16_t stopAt = -1;
};

Boolean Record(int32_t, int16_t index, int32_t offset, int32_t kind, void* record, CallBackBlock*, void* env) {
    Walk& w = *static_cast<Walk*>(env);
    BreakSeen s{index, offset, kind, {}};
    std::memcpy(s.record, record, kind == kCapBreak ? 10 : kBreakRecordSize);
    w.seen.push_back(s);
    return index == w.stopAt;
}

int32_t Int32At(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::string Pt(const XCoordPt& p) { return std::to_string(Round(p.x)) + ", " + std::to_string(Round(p.y)); }

}  // namespace

// u = (0.6, 0.8), n = (-0.8, 0.6): the faces lie 10 either side; the window's
// corners are 250 u +- 45 u +- 10 n.
TEST_F(KtWalls, FacesAndAWindowInASlantedWall) {
    ObjectHandle w = NewWall(CoordPt(0, 0), CoordPt(300, 400), 20);
    Wall lines;
    lines.Setup(cbp, w);
    EXPECT_EQ(Pt(lines.fLines[kWallFace1].fStart) + " / " + Pt(lines.fLines[kWallFace1].fEnd), "8, -6 / 308, 394");
    EXPECT_EQ(Pt(lines.fLines[kWallFace2].fStart) + " / " + Pt(lines.fLines[kWallFace2].fEnd), "-8, 6 / 292, 406");
    EXPECT_EQ(Pt(lines.fLines[kWallCentre].fEnd), "300, 400");

    ASSERT_TRUE(AddBreak(w, Window(), 250, 0, 0));
    ObjectHandle m = LastMember(w);
    EXPECT_EQ(Str(Bounds(m)), Str(CoordRect(115, 242, 185, 158)));
    double lo = 0, hi = 0;
    ASSERT_TRUE(WallOpening(host.Doc(), *host.Doc().Obj(w), *host.Doc().Obj(m), lo, hi));
    EXPECT_DOUBLE_EQ(lo, 205);
    EXPECT_DOUBLE_EQ(hi, 295);

    TVLWall tv(cbp, w);
    ASSERT_TRUE(tv.IsValid());
    EXPECT_DOUBLE_EQ(tv.Length(), 500);
    EXPECT_EQ(Pt(tv.UnitVector() * 100) + " / " + Pt(tv.UnitPerpVector() * 100), "60, 80 / -80, 60");
    EXPECT_EQ(tv.ScalarProjection(XCoordPt(100, 0)), 60);
    EXPECT_EQ(tv.ScalarProjection(XCoordPt(-0.5, -0.5)), -1);  // -0.7 rounds away from zero
    for (ObjectHandle h : {ObjectHandle(0), Rect(0, 1, 1, 0)}) {
        TVLWall none(cbp, h);
        EXPECT_FALSE(none.IsValid());
        EXPECT_EQ(none.Length(), 0);
        EXPECT_EQ(none.ScalarProjection(XCoordPt(5, 5)), 0);
    }
}

// A door at offset 500 of a wall along +x: the side byte mirrors it across
// the wall, side xor flip along it.
TEST_F(KtWalls, SideAndFlipFaceTheSymbol) {
    ObjectHandle w = NewWall(CoordPt(0, 0), CoordPt(1000, 0), 20);
    ObjectHandle door = Door();
    const struct {
        uint8_t side, flip;
        CoordRect bounds;
        double lo, hi;
    } cases[] = {
        {0, 0, CoordRect(500, 80, 580, 0), 500, 580},   // as drawn
        {0, 1, CoordRect(420, 80, 500, 0), 420, 500},   // mirrored along
        {1, 1, CoordRect(500, 0, 580, -80), 500, 580},  // mirrored across
        {1, 0, CoordRect(420, 0, 500, -80), 420, 500},  // turned half round
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + std::to_string(c.flip));
        ASSERT_TRUE(AddBreak(w, door, 500, c.side, c.flip, 30));
        ObjectHandle m = LastMember(w);
        EXPECT_EQ(Str(Bounds(m)), Str(c.bounds));
        double lo, hi;
        ASSERT_TRUE(WallOpening(host.Doc(), *host.Doc().Obj(w), *host.Doc().Obj(m), lo, hi));
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
        TransformMatrix mx;
        KT_GetEntityMatrix(cbp, m, &mx);
        EXPECT_EQ(mx.origin, CoordPt3(500, 0, 30));
        KT_DeleteObject(cbp, m);
    }
}

TEST_F(KtWalls, CapsAndTheWalkOverTheBreaks) {
    ObjectHandle w = NewWall(CoordPt(0, 0), CoordPt(1000, 0), 10);
    Wall lines;
    lines.Setup(cbp, w);
    lines.SetWallPt(kWallFace2, kJoinEnd, XCoordPt(980, 5));
    EXPECT_EQ(Pt(lines.fLines[kWallFace2].fEnd), "980, 5");  // read back after the change
    EXPECT_EQ(Pt(lines.fLines[kWallFace1].fEnd), "1000, -5");
    ObjectHandle win = Window();
    ASSERT_TRUE(AddBreak(w, win, 700, 1, 0, -4));
    ObjectHandle late = LastMember(w);
    ASSERT_TRUE(AddBreak(w, win, 300, 0, 1, 2000));
    ObjectHandle early = LastMember(w);

    Walk walk;
    KT_ForEachBreak(cbp, w, Record, &walk);
    ASSERT_EQ(walk.seen.size(), 4u);
    for (int16_t i = 0; i < 4; ++i) EXPECT_EQ(walk.seen[static_cast<size_t>(i)].index, i);
    const BreakSeen &start = walk.seen[0], &first = walk.seen[1], &second = walk.seen[2], &end = walk.seen[3];
    EXPECT_EQ(start.kind, kCapBreak);
    EXPECT_EQ(start.offset, -1);
    EXPECT_EQ(Int32At(start.record), 0);
    EXPECT_EQ(Int32At(start.record + 4), 0);
    EXPECT_EQ(start.record[8] | start.record[9], 0);
    EXPECT_EQ(end.kind, kCapBreak);
    EXPECT_EQ(end.offset, 2147483647);
    EXPECT_EQ(Int32At(end.record), 0);
    EXPECT_EQ(Int32At(end.record + 4), -20);
    EXPECT_EQ(first.kind, kSymbolBreak);
    EXPECT_EQ(first.offset, 300);
    EXPECT_EQ(static_cast<ObjectHandle>(Int32At(first.record)), early);
    EXPECT_EQ(first.record[4], 0);
    EXPECT_EQ(first.record[5], 1);
    EXPECT_EQ(Int32At(first.record + 6), 2000);
    EXPECT_EQ(second.offset, 700);
    EXPECT_EQ(static_cast<ObjectHandle>(Int32At(second.record)), late);
    EXPECT_EQ(second.record[4], 1);
    EXPECT_EQ(Int32At(second.record + 6), -4);

    Walk stopped;
    stopped.stopAt = 1;
    KT_ForEachBreak(cbp, w, Record, &stopped);
    EXPECT_EQ(stopped.seen.size(), 2u);

    // Only symbol breaks are added.
    uint8_t rec[kBreakRecordSize] = {};
    EXPECT_EQ(KT_AddBreak(cbp, w, 10, kCapBreak, rec), 0);
    EXPECT_EQ(KT_AddBreak(cbp, w, 10, kSymbolBreak, rec), 0);  // no symbol at byte 0
    KT_ForEachBreak(cbp, 0, Record, &walk);
    EXPECT_EQ(walk.seen.size(), 4u);
}

TEST_F(KtWalls, MembersOutliveTheCallersSymbolAndFollowTheWall) {
    ObjectHandle w = NewWall(CoordPt(0, 0), CoordPt(1000, 0), 20);
    ASSERT_TRUE(AddBreak(w, Window(), 500, 0, 0));  // deletes its own instance
    ObjectHandle m = LastMember(w);
    ASSERT_TRUE(host.Doc().Alive(m));
    EXPECT_EQ(KT_ParentObject(cbp, m), w);
    EXPECT_EQ(Str(Bounds(m)), Str(CoordRect(455, 10, 545, -10)));

    // A new centre start: the window stays where it stands.
    Wall lines;
    lines.Setup(cbp, w);
    lines.SetWallPt(kWallCentre, kJoinStart, XCoordPt(-200, 0));
    EXPECT_EQ(host.Doc().Obj(m)->Data<WallBreak>().offset, 700);
    EXPECT_EQ(Str(Bounds(m)), Str(CoordRect(455, 10, 545, -10)));

    // Turned a quarter about the origin, the window goes with the wall.
    CoordPt origin(0, 0);
    KT_RotateObject(cbp, &w, &origin, 90);
    EXPECT_EQ(Str(Bounds(m)), Str(CoordRect(-10, 545, 10, 455)));
    CoordPt a, b;
    KT_GetEndPoints(cbp, w, &a, &b);
    EXPECT_EQ(a, CoordPt(0, -200));
    EXPECT_EQ(b, CoordPt(0, 1000));

    ObjectHandle copy = KT_DuplicateObject(cbp, w);
    ObjectHandle cm = LastMember(copy);
    ASSERT_NE(cm, 0u);
    EXPECT_NE(cm, m);
    KT_MoveObject(cbp, copy, 100, 0);
    EXPECT_EQ(Str(Bounds(cm)), Str(CoordRect(90, 545, 110, 455)));
    EXPECT_EQ(Str(Bounds(m)), Str(CoordRect(-10, 545, 10, 455)));
}

// KT_SetEndPoints on a wall moves its centre line as the wall calls do: the
// faces follow it again and the members stay where they stand.
TEST_F(KtWalls, NewEndPointsMoveTheCentreLineAndLeaveTheMembers) {
    ObjectHandle w = NewWall(CoordPt(0, 0), CoordPt(1000, 0), 20);
    ASSERT_TRUE(AddBreak(w, Window(), 500, 0, 0));
    ObjectHandle m = LastMember(w);
    host.Doc().Obj(w)->Edit<WallData>().facesOwn = true;

    CoordPt start(-200, 0), end(1000, 0);
    KT_SetEndPoints(cbp, w, &start, &end);
    CoordPt a, b;
    KT_GetEndPoints(cbp, w, &a, &b);
    EXPECT_EQ(a, start);
    EXPECT_EQ(b, end);
    EXPECT_FALSE(host.Doc().Obj(w)->Data<WallData>().facesOwn);
    EXPECT_EQ(host.Doc().Obj(m)->Data<WallBreak>().offset, 700);
    EXPECT_EQ(Str(Bounds(m)), Str(CoordRect(455, 10, 545, -10)));

    // A wall with no centre line yet takes the two ends as its points.
    ObjectHandle bare = host.Doc().CreateInCurrentLayer(kObjWall);
    KT_SetEndPoints(cbp, bare, &start, &end);
    ASSERT_EQ(host.Doc().Obj(bare)->verts.size(), 2u);
    EXPECT_EQ(host.Doc().Obj(bare)->verts[0].p, start);
    EXPECT_EQ(host.Doc().Obj(bare)->verts[1].p, end);
}

TEST_F(KtWalls, UndoOfABothSwapWallRestoresFacesAndBreaks) {
    ObjectHandle w = NewWall(CoordPt(0, 0), CoordPt(1000, 0), 10);
    ObjectHandle win = Window();
    ASSERT_TRUE(AddBreak(w, win, 200, 0, 0));
    std::string before = SaveDrawingToString(host);

    host.BeginUserAction("join");
    KT_SetUndoMethod(cbp, 21);
    KT_AddBothSwapObject(cbp, w);
    Wall lines;
    lines.Setup(cbp, w);
    lines.SetWallPt(kWallFace1, kJoinEnd, XCoordPt(1200, -5));
    lines.SetWallPt(kWallCentre, kJoinStart, XCoordPt(100, 0));
    ASSERT_TRUE(AddBreak(w, win, 600, 1, 1));
    ASSERT_NE(SaveDrawingToString(host), before);
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(SaveDrawingToString(host), before);
}

// Part codes as a tool sees them over a wall 100 thick along +x with a
// window (90 by 20) at 500; tolerance 2.
TEST_F(KtWalls, TrackToolPartCodes) {
    ObjectHandle w = NewWall(CoordPt(0, 0), CoordPt(1000, 0), 100);
    ASSERT_TRUE(AddBreak(w, Window(), 500, 0, 0));
    const struct {
        const char* what;
        bool selected;
        CoordPt at;
        ObjectHandle handle;
        int16_t part;
    } cases[] = {
        {"face", false, CoordPt(200, 51), w, 2},
        {"cap", false, CoordPt(1, 20), w, 2},
        {"centre line", false, CoordPt(200, 0), w, 2},
        {"inside", false, CoordPt(200, 20), w, 3},
        {"member", false, CoordPt(520, 5), w, 1},
        {"handle of the selected wall", true, CoordPt(1000, 1), w, 1},
        {"end, not selected", false, CoordPt(1000, 1), w, 2},
        {"off", false, CoordPt(200, 300), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KT_SelectObject(cbp, w, c.selected);
        host.User().pointer = c.at;
        ObjectHandle h = 99;
        int16_t part = 99;
        KT_TrackTool(cbp, &h, &part, nullptr);
        EXPECT_EQ(h, c.handle);
        EXPECT_EQ(part, c.part);
    }
}

TEST_F(KtWalls, FilesRoundTripWallsAndTheirBreaks) {
    ObjectHandle w = NewWall(CoordPt(0, 0), CoordPt(300, 400), 20);
    ObjectHandle plain = NewWall(CoordPt(0, 1000), CoordPt(500, 1000), 8);
    ObjectHandle door = Door();
    ASSERT_TRUE(AddBreak(w, door, 250, 1, 0, 12));
    ASSERT_TRUE(AddBreak(plain, door, 100, 0, 1));
    Wall lines;
    lines.Setup(cbp, w);
    lines.SetWallPt(kWallFace2, kJoinStart, XCoordPt(-20, 5));
    KT_DeselectAll(cbp);
    std::string text = SaveDrawingToString(host);
    EXPECT_NE(text.find("\"width\": 20, \"faces\": [[[8, -6], [308, 394]], [[-20, 5], [292, 406]]]"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"width\": 8, \"members\""), std::string::npos) << text;  // default faces are not written
    EXPECT_NE(text.find("\"offset\": 250, \"side\": 1, \"height\": 12}"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"at\""), std::string::npos) << text;  // members are placed by the wall

    Host back;
    FaultCheck check(back);
    std::string error;
    ASSERT_TRUE(LoadDrawing(back, text, "walls.json", error)) << error;
    EXPECT_EQ(SaveDrawingToString(back), text);
    ObjectHandle bw = back.Doc().Members(back.Doc().CurrentLayer()).at(0);
    ObjectHandle bm = back.Doc().Obj(bw)->lastMember;
    EXPECT_EQ(back.Doc().Obj(bm)->Data<SymbolData>().at, host.Doc().Obj(LastMember(w))->Data<SymbolData>().at);
    EXPECT_EQ(back.Doc().Bounds(bm), host.Doc().Bounds(LastMember(w)));
}

// A wall with one opening: two outline pieces either side of it and its two jambs.
TEST_F(KtWalls, ThePictureSplitsTheOutlineAtOpenings) {
    ObjectHandle w = NewWall(CoordPt(0, 0), CoordPt(1000, 0), 20);
    ASSERT_TRUE(AddBreak(w, Window(), 500, 0, 0));
    WallPlan plan = PlanOf(host.Doc(), *host.Doc().Obj(w));
    ASSERT_EQ(plan.pieces.size(), 2u);
    ASSERT_EQ(plan.jambs.size(), 2u);
    EXPECT_EQ(Pt(plan.pieces[0][0]) + " " + Pt(plan.pieces[0][1]) + " " + Pt(plan.pieces[0][2]) + " " +
                  Pt(plan.pieces[0][3]),
              "0, -10 455, -10 455, 10 0, 10");
    EXPECT_EQ(Pt(plan.jambs[1].first) + " " + Pt(plan.jambs[1].second), "545, -10 545, 10");

    std::ostringstream svg;
    WriteSvg(host, svg);
    std::string s = svg.str();
    size_t g = s.find("<g data-name=\"wall\">");
    ASSERT_NE(g, std::string::npos) << s;
    std::string wall = s.substr(g, s.find("\n  </g>", g) - g);
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = wall.find(what); at != std::string::npos; at = wall.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(" Z\""), 2u) << wall;
    EXPECT_EQ(count("class=\"jamb\""), 2u) << wall;
    EXPECT_EQ(count("class=\"centre\""), 1u) << wall;
    EXPECT_EQ(count("data-name=\"Window\""), 1u) << wall;
}

// A face set apart may end further from the centre line's end than a
// coordinate reaches: the walk is refused, not handed a wrapped cap.
TEST_F(KtWalls, CapsBeyondACoordinateAreRefused) {
    ObjectHandle w = NewWall(CoordPt(INT32_MAX - 20, 0), CoordPt(INT32_MAX - 10, 0), 20);
    Object& o = *host.Doc().Obj(w);
    o.Edit<WallData>().facesOwn = true;
    o.Edit<WallData>().faces[0][0] = CoordPt(-10, 10);  // just inside: -(INT32_MAX - 10)
    o.Edit<WallData>().faces[0][1] = CoordPt(INT32_MAX - 10, 10);
    o.Edit<WallData>().faces[1][0] = CoordPt(INT32_MAX - 20, -10);
    o.Edit<WallData>().faces[1][1] = CoordPt(INT32_MAX - 10, -10);
    Walk walk;
    KT_ForEachBreak(cbp, w, Record, &walk);
    ASSERT_EQ(walk.seen.size(), 2u);
    EXPECT_EQ(Int32At(walk.seen[0].record), -(INT32_MAX - 10));
    o.Edit<WallData>().faces[0][0] = CoordPt(INT32_MIN, 10);
    Walk refused;
    KT_ForEachBreak(cbp, w, Record, &refused);
    EXPECT_TRUE(refused.seen.empty());
    ExpectFaults(1);
}

namespace {

// A member's place is its wall's start plus its offset along the wall; one
// that would stand past the coordinate range refuses the file, named where
// the member is given, and the drawing already open stays as it was. One
// just inside stands at its place.
TEST_F(KtWalls, MembersThatWouldStandPastTheRangeRefuseTheFile) {
    const int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    const int64_t far = 1000000000;
    struct Case {
        const char* name;
        int64_t start, end;  // the wall's x, along y = 0
        int64_t offset;
        bool loads;          // and then stands at start +- offset
    };
    const Case cases[] = {
        {"to the highest x", far, far + 1000, kMax - far, true},
        {"one past it", far, far + 1000, kMax - far + 1, false},
        {"three billion from the origin", 2 * far, 2 * far + 1000, far, false},
        {"backwards to the lowest x", -far, -far - 1000, -kMin - far, true},
        {"one past it, backwards", -far, -far - 1000, -kMin - far + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        FaultCheck check(h);
        std::string error;
        ASSERT_TRUE(LoadDrawingFile(h, VELMORA_SOURCE_DIR "/examples/landform-site/drawing.json", error)) << error;
        const std::string before = SaveDrawingToString(h);
        // The post lies behind its insertion point along the wall, so its box
        // stays inside wherever the point does.
        const std::string file =
            "{\"format\": \"velmora-drawing\", \"version\": 1, \"layers\": [\n"
            "  {\"type\": \"symbolDefinition\", \"id\": 1, \"name\": \"Post\", \"members\": [\n"
            "    {\"type\": \"rect\", \"rect\": [-10, -5, 0, 5]}]},\n"
            "  {\"type\": \"layer\", \"name\": \"Plan\", \"members\": [\n"
            "    {\"type\": \"wall\", \"points\": [[" + std::to_string(c.start) + ", 0], [" + std::to_string(c.end) +
            ", 0]], \"width\": 20, \"members\": [\n"
            "      {\"type\": \"symbol\", \"definition\": 1, \"offset\": " + std::to_string(c.offset) + "}]}]}]}\n";
        const bool loaded = LoadDrawing(h, file, "far.json", error);
        ASSERT_EQ(loaded, c.loads) << error;
        if (!loaded) {
            EXPECT_NE(error.find("far.json:"), std::string::npos) << error;
            EXPECT_NE(error.find("/layers/1/members/0/members/0/definition: this symbol of \"Post\" would be placed "
                                 "outside the coordinate range"), std::string::npos) << error;
            EXPECT_EQ(SaveDrawingToString(h), before);
            continue;
        }
        ObjectHandle wall = h.Doc().Members(h.Doc().FindLayer("Plan")).at(0);
        const Object& m = *h.Doc().Obj(h.Doc().Obj(wall)->firstMember);
        const int64_t x = c.end > c.start ? c.start + c.offset : c.start - c.offset;
        EXPECT_EQ(m.Data<SymbolData>().at.x, x);
        EXPECT_EQ(m.Data<SymbolData>().at.y, 0);
    }
}

}  // namespace
