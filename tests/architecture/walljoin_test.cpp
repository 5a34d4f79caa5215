// Abutter and Forkjoint driven through their main in the stand-in host. The
// joined walls' ends are checked against crossings worked out by hand from
// the walls as drawn (faces half the width either side of the centre line).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/WallData.h"
#include "standin/document/kinds/Walls.h"
#include "standin/toolbox/Patterns.h"
#include "tests/support/tool_fixture.h"

using namespace standin;

namespace {

struct WallSpec {
    CoordPt a, b;
    int32_t width;
};

// Where one end of a wall's three lines (centre, face 1, face 2) should be.
struct EndSpec {
    int16_t end;  // 0: the wall is unchanged; 1 start, 2 end
    XCoordPt at[3];
};
const EndSpec kUnchanged = {0, {}};

class WallJoinTest : public kttest::ToolFixture {
protected:
    using ToolFixture::ToolFixture;

    void TearDown() override {
        ToolFixture::TearDown();
        // Freed, the tool leaves no object behind.
        if (tool) {
            EXPECT_EQ(tool->UserData(), nullptr);
        }
    }

    ObjectHandle NewWall(const WallSpec& s, bool selected = false) {
        ObjectHandle w = host.Doc().CreateInCurrentLayer(kObjWall);
        Object& o = *host.Doc().Obj(w);
        o.verts = {Vertex{s.a}, Vertex{s.b}};
        o.Edit<WallData>().width = s.width;
        o.selected = selected;
        return w;
    }

    // A window 40 along the wall and 20 across, standing at `offset`.
    void AddWindow(ObjectHandle wall, int32_t offset) {
        CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
        ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
        host.Doc().Obj(def)->name = "Window";
        host.Doc().Append(def, host.Doc().Header());
        CoordRect box(-20, 10, 20, -10);
        KT_AddObjectToContainer(cbp, KT_CreateRectangle(cbp, &box), def);
        CoordPt origin(0, 0);
        ObjectHandle s = KT_PlaceSymbol(cbp, def, &origin, 0, 0);
        uint8_t rec[kBreakRecordSize] = {};
        std::memcpy(rec, &s, 4);
        EXPECT_TRUE(KT_AddBreak(cbp, wall, offset, kSymbolBreak, rec));
        KT_DeleteObject(cbp, s);
        host.PlugIns().LeaveCall();
    }

    // Each line's start [k][0] and end [k][1].
    struct Lines {
        XCoordPt p[3][2];
    };
    Lines LinesOf(ObjectHandle w) const {
        const Object& o = *host.Doc().Obj(w);
        CoordPt faces[2][2];
        WallFaces(o, faces);
        Lines l;
        l.p[kWallCentre][0] = o.verts[0].p;
        l.p[kWallCentre][1] = o.verts[1].p;
        for (int k = 0; k < 2; ++k)
            for (int e = 0; e < 2; ++e) l.p[k + 1][e] = faces[k][e];
        return l;
    }

    // The wall's lines against `before` and the expected end.
    void ExpectEnds(ObjectHandle w, const Lines& before, const EndSpec& want, const char* what) {
        SCOPED_TRACE(what);
        Lines now = LinesOf(w);
        for (int k = 0; k < 3; ++k)
            for (int e = 0; e < 2; ++e) {
                SCOPED_TRACE("line " + std::to_string(k) + " end " + std::to_string(e + 1));
                XCoordPt expected = want.end == e + 1 ? want.at[k] : before.p[k][e];
                EXPECT_NEAR(now.p[k][e].x, expected.x, 0.5);
                EXPECT_NEAR(now.p[k][e].y, expected.y, 0.5);
            }
    }

    // Everything about the walls that undo must bring back.
    std::string Dump() const {
        std::ostringstream s;
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) {
            const Object& o = *host.Doc().Obj(h);
            s << '#' << h << " type " << o.type << " sel " << o.selected << " width " << o.Data<WallData>().width << " own "
              << o.Data<WallData>().facesOwn;
            for (const Vertex& v : o.verts) s << " (" << v.p.x << ',' << v.p.y << ')';
            for (const auto& f : o.Data<WallData>().faces)
                for (const CoordPt& p : f) s << " [" << p.x << ',' << p.y << ']';
            s << '\n';
        }
        return s.str();
    }

    std::vector<UndoEntry::Kind> Registered() const {
        std::vector<UndoEntry::Kind> out;
        if (!host.UndoHistory().empty())
            for (const UndoEntry& e : host.UndoHistory().back().entries) out.push_back(e.kind);
        return out;
    }

    std::vector<int16_t> Alerts() const {
        std::vector<int16_t> out;
        for (const Seen& x : host.Transcript().seen)
            if (x.kind == Seen::NoteAlert || x.kind == Seen::StopAlert) out.push_back(x.index);
        return out;
    }
};

class AbutterTest : public WallJoinTest {
protected:
    AbutterTest() : WallJoinTest("Abutter") {}
};

class ForkjointTest : public WallJoinTest {
protected:
    ForkjointTest() : WallJoinTest("Forkjoint") {}
};

// ------------------------------------------------------------ Abutter

const WallSpec kA = {CoordPt(0, 0), CoordPt(100, 0), 10};  // faces y = -5 (1) and 5 (2)

struct ButtCase {
    const char* name;
    WallSpec b;
    CoordPt release;
    bool windowAtRelease;
    EndSpec a, bEnds;
    bool registered;
};

void PrintTo(const ButtCase& c, std::ostream* os) { *os << c.name; }

// B's faces: face 1 is the centre line moved by -w/2 n, n = (-u.y, u.x).
// Oblique B runs along u = (3, 4)/5 with width 20: face 1 = centre + (8, -6),
// face 2 = centre + (-8, 6); face 2 is the one nearer the press at (20, 0).
const ButtCase kButtCases[] = {
    // A's whole width meets B between its ends: B stays.
    {"T", {CoordPt(120, -50), CoordPt(120, 50), 10}, CoordPt(120, 40), false,
     {2, {XCoordPt(115, 0), XCoordPt(115, -5), XCoordPt(115, 5)}}, kUnchanged, true},
    // B starts on A's centre line: its start runs to A's face farther from the release, y = -5.
    {"L", {CoordPt(120, 0), CoordPt(120, 50), 10}, CoordPt(120, 40), false,
     {2, {XCoordPt(115, 0), XCoordPt(115, -5), XCoordPt(115, 5)}},
     {1, {XCoordPt(120, -5), XCoordPt(125, -5), XCoordPt(115, -5)}}, true},
    // A ends on face 2 of B, the line through (102, -4) along (3, 4).
    {"ObliqueT", {CoordPt(110, -10), CoordPt(170, 70), 20}, CoordPt(155, 50), false,
     {2, {XCoordPt(105, 0), XCoordPt(101.25, -5), XCoordPt(108.75, 5)}}, kUnchanged, true},
    // B from (120, 0): A ends on face 2 through (112, 6); B's start on y = -5.
    {"ObliqueL", {CoordPt(120, 0), CoordPt(180, 80), 20}, CoordPt(165, 60), false,
     {2, {XCoordPt(107.5, 0), XCoordPt(103.75, -5), XCoordPt(111.25, 5)}},
     {1, {XCoordPt(116.25, -5), XCoordPt(128.75, -5), XCoordPt(103.75, -5)}}, true},
    // A crossing B from the far side: the press side is kept, the start moves.
    {"PressOnTheOtherSide", {CoordPt(-20, -50), CoordPt(-20, 50), 10}, CoordPt(-20, 40), false,
     {1, {XCoordPt(-15, 0), XCoordPt(-15, -5), XCoordPt(-15, 5)}}, kUnchanged, true},
    {"ReleaseOnTheFirstWall", {CoordPt(120, -50), CoordPt(120, 50), 10}, CoordPt(60, 0), false, kUnchanged,
     kUnchanged, false},
    {"ReleaseOnAWindow", {CoordPt(120, -50), CoordPt(120, 50), 10}, CoordPt(120, 40), true, kUnchanged, kUnchanged,
     false},
    {"ReleaseOnNothing", {CoordPt(120, -50), CoordPt(120, 50), 10}, CoordPt(300, 300), false, kUnchanged, kUnchanged,
     false},
    // Registered, then nothing to join.
    {"Parallel", {CoordPt(0, 50), CoordPt(100, 50), 10}, CoordPt(50, 50), false, kUnchanged, kUnchanged, true},
};

class AbutterJoin : public AbutterTest, public ::testing::WithParamInterface<ButtCase> {};

TEST_P(AbutterJoin, MovesTheEndsToTheCrossings) {
    const ButtCase& c = GetParam();
    ObjectHandle a = NewWall(kA);
    ObjectHandle b = NewWall(c.b);
    if (c.windowAtRelease) AddWindow(b, 90);  // (120, 40): 90 along B from (120, -50)
    Lines aBefore = LinesOf(a), bBefore = LinesOf(b);
    std::string before = Dump();

    DragScript d;
    d.anchor = CoordPt(20, 0);
    d.steps = {CoordPt(70, 20), c.release};
    host.User().drags.push_back(d);
    EXPECT_EQ(tool->Click(CoordPt(20, 0)), 0);

    ExpectEnds(a, aBefore, c.a, "first wall");
    ExpectEnds(b, bBefore, c.bEnds, "second wall");
    EXPECT_TRUE(Alerts().empty());
    ASSERT_FALSE(host.UndoHistory().empty());
    EXPECT_EQ(host.UndoHistory().back().method, kUndoSwap);
    const std::vector<UndoEntry::Kind> both = {UndoEntry::Both, UndoEntry::Both};
    EXPECT_EQ(Registered(), c.registered ? both : std::vector<UndoEntry::Kind>{});
    if (c.registered) {
        EXPECT_EQ(host.UndoHistory().back().entries[0].handle, a);
        EXPECT_TRUE(host.Undo());
        EXPECT_EQ(Dump(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AbutterJoin, ::testing::ValuesIn(kButtCases),
                         [](const ::testing::TestParamInfo<ButtCase>& i) { return std::string(i.param.name); });

TEST_F(AbutterTest, PressOffAWallDoesNothing) {
    ObjectHandle a = NewWall(kA);
    AddWindow(a, 50);
    NewWall({CoordPt(120, -50), CoordPt(120, 50), 10});
    std::string before = Dump();
    for (CoordPt press : {CoordPt(300, 300), CoordPt(50, 0)}) {  // empty space, A's window
        host.User().drags.push_back(DragScript{press, {CoordPt(120, 40)}, {}, 60});
        EXPECT_EQ(tool->Click(press), 0);
        EXPECT_EQ(host.User().drags.size(), 1u);  // no rubber line was dragged
        host.User().drags.clear();
    }
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(host.Transcript().drawn.empty());
}

// The rubber line follows the drag in grey; the pen is black again after it.
TEST_F(AbutterTest, RubberLineIsGreyAndThePressDeselects) {
    host.Transcript().keepEveryStep = true;  // every step's feedback is looked at
    ObjectHandle a = NewWall(kA, true);
    ObjectHandle b = NewWall({CoordPt(120, -50), CoordPt(120, 50), 10}, true);
    std::string before = Dump();
    host.User().drags.push_back(DragScript{CoordPt(20, 0), {CoordPt(70, 20), CoordPt(120, 40)}, {}, 60});
    EXPECT_EQ(tool->Click(CoordPt(20, 0)), 0);

    Pattern grey, black;
    ASSERT_TRUE(SystemPattern(3, grey));
    ASSERT_TRUE(SystemPattern(1, black));
    const std::vector<Drawn>& drawn = host.Transcript().drawn;
    ASSERT_EQ(drawn.size(), 2u);
    const CoordPt ends[] = {CoordPt(70, 20), CoordPt(120, 40)};
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].kind, Drawn::Line);
        EXPECT_EQ(drawn[i].a, CoordPt(20, 0));
        EXPECT_EQ(drawn[i].b, ends[i]);
        EXPECT_EQ(std::memcmp(drawn[i].pen.bytes, grey.bytes, 8), 0);
    }
    EXPECT_EQ(std::memcmp(host.Transcript().feedbackPen.bytes, black.bytes, 8), 0);
    EXPECT_FALSE(host.Doc().Obj(a)->selected);
    EXPECT_FALSE(host.Doc().Obj(b)->selected);
    EXPECT_TRUE(host.Undo());  // the selection comes back with the walls
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(tool->Pick(CoordPt(20, 0)), 0);  // the host's own cursor
    EXPECT_TRUE(host.ToolBar().modeBar.empty());
}

// A face of no length crosses nothing: the walls are registered and left alone.
TEST_F(AbutterTest, FaceOfNoLengthChangesNothing) {
    ObjectHandle a = NewWall(kA);
    Object& o = *host.Doc().Obj(a);
    o.Edit<WallData>().facesOwn = true;
    o.Edit<WallData>().faces[0][0] = o.Edit<WallData>().faces[0][1] = CoordPt(100, -5);
    o.Edit<WallData>().faces[1][0] = CoordPt(0, 5);
    o.Edit<WallData>().faces[1][1] = CoordPt(100, 5);
    NewWall({CoordPt(120, -50), CoordPt(120, 50), 10});
    std::string before = Dump();
    host.User().drags.push_back(DragScript{CoordPt(20, 0), {CoordPt(120, 40)}, {}, 60});
    EXPECT_EQ(tool->Click(CoordPt(20, 0)), 0);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Registered().size(), 2u);
}

// Near-parallel walls meet far away. A (0, 0)-(1000, 0) and B (0, 100)-(X, 99),
// both 2 thick: B's lines are y = c - x / X for c = 99, 100, 101 and A's
// y = -1, 0, 1, so the nine crossings lie at x = 98X .. 102X. With X =
// 21053761 the farthest, 102X = 2147483622, is a coordinate and the join is
// made; one more and it is 2147483724, past the range: nothing changes.
TEST_F(AbutterTest, CrossingsBeyondTheCoordinateRangeAreRefused) {
    for (int32_t X : {21053761, 21053762}) {
        SCOPED_TRACE(X);
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        ObjectHandle a = NewWall({CoordPt(0, 0), CoordPt(1000, 0), 2});
        ObjectHandle b = NewWall({CoordPt(0, 100), CoordPt(X, 99), 2});
        Lines aBefore = LinesOf(a), bBefore = LinesOf(b);
        std::string before = Dump();
        host.User().drags.push_back(DragScript{CoordPt(500, 0), {CoordPt(500000, 100)}, {}, 60});
        EXPECT_EQ(tool->Click(CoordPt(500, 0)), 0);
        const bool inside = 102.0 * X <= 2147483647.0;
        if (!inside) {
            EXPECT_EQ(Dump(), before);
            continue;
        }
        // A ends on B's face 1 (c = 99): centre at 99X, face 1 (y = -1) at
        // 100X, face 2 (y = 1) at 98X. B runs to A's far face y = -1: its
        // centre at 101X, face 1 at 100X, face 2 at 102X.
        const double x = X;
        ExpectEnds(a, aBefore, {2, {XCoordPt(99 * x, 0), XCoordPt(100 * x, -1), XCoordPt(98 * x, 1)}}, "first wall");
        ExpectEnds(b, bBefore, {2, {XCoordPt(101 * x, -1), XCoordPt(100 * x, -1), XCoordPt(102 * x, -1)}},
                   "second wall");
    }
}

// The caps follow the faces: B's start, cut square to A's face y = -5, has
// its faces' ends 7.5 either way along B (half its width 20, times 3/4).
TEST_F(AbutterTest, ObliqueJoinSetsTheCaps) {
    NewWall(kA);
    ObjectHandle b = NewWall({CoordPt(120, 0), CoordPt(180, 80), 20});
    host.User().drags.push_back(DragScript{CoordPt(20, 0), {CoordPt(165, 60)}, {}, 60});
    EXPECT_EQ(tool->Click(CoordPt(20, 0)), 0);

    CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
    std::vector<int32_t> caps;
    KT_ForEachBreak(
        cbp, b,
        [](int32_t, int16_t, int32_t, int32_t kind, void* rec, CallBackBlock*, void* env) -> Boolean {
            if (kind != kCapBreak) return false;
            int32_t c[2];
            std::memcpy(c, rec, 8);
            static_cast<std::vector<int32_t>*>(env)->insert(static_cast<std::vector<int32_t>*>(env)->end(), c, c + 2);
            return false;
        },
        &caps);
    host.PlugIns().LeaveCall();
    ASSERT_EQ(caps.size(), 4u);
    EXPECT_NEAR(caps[0], 7.5, 1.0);   // face 1 starts past the centre line's start
    EXPECT_NEAR(caps[1], -7.5, 1.0);  // face 2 short of it
    EXPECT_EQ(caps[2], 0);            // the far end is untouched
    EXPECT_EQ(caps[3], 0);
}

// ------------------------------------------------------------ Forkjoint

const int16_t kForkStrings = 11000;

struct ForkCase {
    const char* name;
    std::vector<WallSpec> selected;
    bool clickedSelected;
    EndSpec a;
    bool registered;  // and A selected afterwards
    std::vector<int16_t> alerts;
};

void PrintTo(const ForkCase& c, std::ostream* os) { *os << c.name; }


const ForkCase kForkCases[] = {
    // B's face x = 145 scores 0.95 against 1.0 and 1.05.
    {"Extend", {{CoordPt(150, -50), CoordPt(150, 50), 10}}, false,
     {2, {XCoordPt(145, 0), XCoordPt(145, -5), XCoordPt(145, 5)}}, true, {}},
    // The crossing with the face x = 111 comes out a hair past 111: it
    // still lies on that upright face.
    {"ExtendToAnUprightFace", {{CoordPt(116, -50), CoordPt(116, 50), 10}}, false,
     {2, {XCoordPt(111, 0), XCoordPt(111, -5), XCoordPt(111, 5)}}, true, {}},
    {"Trim", {{CoordPt(80, -50), CoordPt(80, 50), 10}}, false,
     {2, {XCoordPt(75, 0), XCoordPt(75, -5), XCoordPt(75, 5)}}, true, {}},
    {"TrimAtTheStart", {{CoordPt(20, -50), CoordPt(20, 50), 10}}, false,
     {1, {XCoordPt(25, 0), XCoordPt(25, -5), XCoordPt(25, 5)}}, true, {}},
    // Faces at 115 (score 0.65) beat -35 (0.85).
    {"NearerOfTwo", {{CoordPt(-40, -50), CoordPt(-40, 50), 10}, {CoordPt(120, -50), CoordPt(120, 50), 10}}, false,
     {2, {XCoordPt(115, 0), XCoordPt(115, -5), XCoordPt(115, 5)}}, true, {}},
    {"InLineBeyondTheEnd", {{CoordPt(150, 0), CoordPt(250, 0), 10}}, false,
     {2, {XCoordPt(150, 0), XCoordPt(150, -5), XCoordPt(150, 5)}}, true, {}},
    {"InLineRunningBack", {{CoordPt(250, 0), CoordPt(150, 0), 10}}, false,
     {2, {XCoordPt(150, 0), XCoordPt(150, -5), XCoordPt(150, 5)}}, true, {}},
    // C (width 2) would give face 1 a better hit near A's start; every line
    // takes B, so the wall keeps its shape. B's face 2, (70, -50) to
    // (170, 50) moved by 5 (-1, 1) / sqrt 2, is kept with its ends rounded:
    // (66, -46) to (166, 54), the line y = x - 112.
    {"FacesFollowTheCentreLinesWall",
     {{CoordPt(70, -50), CoordPt(170, 50), 10}, {CoordPt(-75, 5), CoordPt(30, -10), 2}}, false,
     {2, {XCoordPt(112, 0), XCoordPt(107, -5), XCoordPt(117, 5)}}, true, {}},
    // A wall of no width in line has a point for an edge: nothing to meet.
    {"InLineOfNoWidth", {{CoordPt(150, 0), CoordPt(250, 0), 0}}, false, kUnchanged, true, {}},
    {"WallOfNoLength", {{CoordPt(150, 0), CoordPt(150, 0), 10}}, false, kUnchanged, true, {}},
    {"NoHit", {{CoordPt(300, 100), CoordPt(300, 200), 10}}, false, kUnchanged, true, {}},
    {"NothingSelected", {}, false, kUnchanged, false, {1}},
    {"OnlyTheClickedWallSelected", {}, true, kUnchanged, false, {}},
};

class ForkjointJoin : public ForkjointTest, public ::testing::WithParamInterface<ForkCase> {};

TEST_P(ForkjointJoin, BringsTheClickedWallToTheBestMeeting) {
    const ForkCase& c = GetParam();
    ObjectHandle a = NewWall(kA, c.clickedSelected);
    for (const WallSpec& s : c.selected) NewWall(s, true);
    Lines before = LinesOf(a);
    std::string dump = Dump();

    EXPECT_EQ(tool->Click(CoordPt(50, 0)), 0);

    ExpectEnds(a, before, c.a, "clicked wall");
    EXPECT_EQ(Alerts(), c.alerts);
    for (const Seen& x : host.Transcript().seen)
        if (x.kind == Seen::NoteAlert) {
            EXPECT_EQ(x.list, kForkStrings);
        }
    ASSERT_FALSE(host.UndoHistory().empty());
    EXPECT_EQ(host.UndoHistory().back().method, kUndoSwap);
    EXPECT_EQ(Registered(), c.registered ? std::vector<UndoEntry::Kind>(1, UndoEntry::Both)
                                         : std::vector<UndoEntry::Kind>());
    EXPECT_EQ(host.Doc().Obj(a)->selected, c.registered || c.clickedSelected);
    if (c.registered) {
        EXPECT_TRUE(host.Undo());
    }
    EXPECT_EQ(Dump(), dump);
}

INSTANTIATE_TEST_SUITE_P(Table, ForkjointJoin, ::testing::ValuesIn(kForkCases),
                         [](const ::testing::TestParamInfo<ForkCase>& i) { return std::string(i.param.name); });

TEST_F(ForkjointTest, ShowsItsHelpAndIgnoresClicksOffAWall) {
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(kForkStrings, 2));
    EXPECT_FALSE(host.ToolBar().helpLine.empty());
    EXPECT_FALSE(tool->Res().String(kForkStrings, 1).empty());

    ObjectHandle a = NewWall(kA);
    AddWindow(a, 50);
    NewWall({CoordPt(150, -50), CoordPt(150, 50), 10}, true);
    std::string before = Dump();
    for (CoordPt at : {CoordPt(300, 300), CoordPt(50, 0)}) {  // empty space, A's window
        EXPECT_EQ(tool->Click(at), 0);
        EXPECT_TRUE(Registered().empty());
    }
    EXPECT_EQ(tool->Pick(CoordPt(50, 0)), 0);
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(Alerts().empty());
}

// ------------------------------------------------------------ Forkjoint: the joins' shapes

using Poly = std::vector<XCoordPt>;

double SignedArea(const Poly& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const XCoordPt& u = p[i];
        const XCoordPt& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// The area two convex outlines share: one clipped by each edge of the other
// in turn (both counter-clockwise).
double SharedArea(Poly subject, Poly clip) {
    if (SignedArea(subject) < 0) std::reverse(subject.begin(), subject.end());
    if (SignedArea(clip) < 0) std::reverse(clip.begin(), clip.end());
    for (size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        const XCoordPt a = clip[i], b = clip[(i + 1) % clip.size()];
        auto inside = [&](const XCoordPt& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0; };
        Poly out;
        for (size_t j = 0; j < subject.size(); ++j) {
            const XCoordPt p = subject[j], q = subject[(j + 1) % subject.size()];
            if (inside(p)) out.push_back(p);
            if (inside(p) != inside(q)) {
                const double dp = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                const double dq = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
                const double t = dp / (dp - dq);
                out.push_back(XCoordPt(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t));
            }
        }
        subject = out;
    }
    return subject.size() < 3 ? 0 : std::fabs(SignedArea(subject));
}

struct ShapeCase {
    const char* name;
    WallSpec a, b;  // A is clicked, B selected
    EndSpec ends;
    double areaA;  // B keeps its shape: its width times its length
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// Walls 100 thick. B upright at x = 1200 has faces x = 1250 (1) and 1150 (2).
// Oblique B runs along (3, 4) / 5 through (1200, 0): its face 2, moved by
// 50 (-0.8, 0.6), passes (1160, 30), x = 1137.5 + 0.75 y; its face 1 passes
// (1240, -30), x = 1262.5 + 0.75 y.
const ShapeCase kShapeCases[] = {
    // A stops square on B's near face on all three lines; A's lower face,
    // below B's start, too.
    {"PlainL", {CoordPt(0, 0), CoordPt(1000, 0), 100}, {CoordPt(1200, 0), CoordPt(1200, 1000), 100},
     {2, {XCoordPt(1150, 0), XCoordPt(1150, -50), XCoordPt(1150, 50)}}, 1150.0 * 100},
    {"T", {CoordPt(0, 0), CoordPt(1000, 0), 100}, {CoordPt(1200, -1000), CoordPt(1200, 1000), 100},
     {2, {XCoordPt(1150, 0), XCoordPt(1150, -50), XCoordPt(1150, 50)}}, 1150.0 * 100},
    // Ends at y = -50, 0, 50 on face 2: a trapezoid 100 high, 1100 and 1175 long.
    {"ObliqueExtend", {CoordPt(0, 0), CoordPt(1000, 0), 100}, {CoordPt(900, -400), CoordPt(1500, 400), 100},
     {2, {XCoordPt(1137.5, 0), XCoordPt(1100, -50), XCoordPt(1175, 50)}}, 100 * (1100.0 + 1175) / 2},
    {"ObliqueTrim", {CoordPt(0, 0), CoordPt(1500, 0), 100}, {CoordPt(900, -400), CoordPt(1500, 400), 100},
     {2, {XCoordPt(1137.5, 0), XCoordPt(1100, -50), XCoordPt(1175, 50)}}, 100 * (1100.0 + 1175) / 2},
    // From the other side A ends on face 1; A runs leftward, so its face 1 is y = 50.
    {"ObliqueFromTheRight", {CoordPt(2500, 0), CoordPt(1500, 0), 100}, {CoordPt(900, -400), CoordPt(1500, 400), 100},
     {2, {XCoordPt(1262.5, 0), XCoordPt(1300, 50), XCoordPt(1225, -50)}}, 100 * (1200.0 + 1275) / 2},
};

class ForkjointShape : public ForkjointTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    Poly Outline(ObjectHandle w) const {
        CoordPt f[2][2];
        WallFaces(*host.Doc().Obj(w), f);
        return {f[0][0], f[0][1], f[1][1], f[1][0]};
    }
};

TEST_P(ForkjointShape, TheJoinedWallMeetsTheNearFaceWithoutOverlap) {
    const ShapeCase& c = GetParam();
    ObjectHandle a = NewWall(c.a);
    ObjectHandle b = NewWall(c.b, true);
    Lines before = LinesOf(a);
    const double lengthB = (XCoordPt(c.b.b) - XCoordPt(c.b.a)).Length();
    tool->Click(CoordPt(MidCoord(c.a.a.x, c.a.b.x), MidCoord(c.a.a.y, c.a.b.y)));
    ExpectEnds(a, before, c.ends, "clicked wall");
    const double areaA = std::fabs(SignedArea(Outline(a))), areaB = std::fabs(SignedArea(Outline(b)));
    EXPECT_NEAR(areaA, c.areaA, 1e-6 * c.areaA);
    EXPECT_NEAR(areaB, lengthB * c.b.width, 1e-6 * areaB);
    // The union is the two areas: the walls meet along a line and share none.
    EXPECT_NEAR(SharedArea(Outline(a), Outline(b)), 0, 1e-6 * c.areaA);
}

INSTANTIATE_TEST_SUITE_P(Table, ForkjointShape, ::testing::ValuesIn(kShapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

// A tool object the host had no memory for when the tool was loaded is
// made on the next call: the tool works once memory is back.
using WallJoinLoading = kttest::HostFixture;

TEST_F(WallJoinLoading, ToolsLoadedWithoutMemoryWorkOnTheNextCall) {
    for (const char* name : {"Abutter", "Forkjoint"}) {
        SCOPED_TRACE(name);
        PlugIn* tool = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/" + name + ".so");
        ASSERT_NE(tool, nullptr);
        host.Memory().FailNthAllocation(1);
        EXPECT_EQ(tool->CallTool(kToolInitialize), 0);
        host.Memory().FailNthAllocation(0);
        EXPECT_EQ(tool->UserData(), nullptr);
        tool->Choose();
        EXPECT_NE(tool->UserData(), nullptr);
        tool->CallTool(kToolFree);
        EXPECT_EQ(tool->UserData(), nullptr);
    }
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
}

}  // namespace
