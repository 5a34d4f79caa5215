// Symbols through the host's callbacks: placement from the definition at any
// angle, mirrored or not, the placement matrix, moves, turns, copies and undo,
// the active symbol, and symbols in drawing files and the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>

#include "kt_support.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Svg.h"
#include "host/KTWalls.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/Symbols.h"
#include "standin/document/kinds/WallData.h"

using namespace standin;
using namespace kttest;

namespace {

class KtSymbols : public HostTest {
protected:
    // A door: a leaf 4 wide and 80 long up the local y axis from the
    // insertion point, and its swing, a quarter circle of radius 80 from +x to +y.
    ObjectHandle Door() {
        ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
        host.Doc().Obj(def)->name = "Door";
        host.Doc().Append(def, host.Doc().Header());
        ObjectHandle leaf = Rect(0, 80, 4, 0);
        CoordRect circle(-80, 80, 80, -80);
        ObjectHandle swing = KT_CreateArc(cbp, &circle, 0, 90);
        KT_AddObjectToContainer(cbp, leaf, def);
        KT_AddObjectToContainer(cbp, swing, def);
        return def;
    }
    ObjectHandle Place(ObjectHandle def, int32_t x, int32_t y, double angle, bool mirror) {
        CoordPt at(x, y);
        ObjectHandle s = KT_PlaceSymbol(cbp, def, &at, 0, 0);
        host.Doc().Obj(s)->Edit<SymbolData>().angle = angle;
        host.Doc().Obj(s)->Edit<SymbolData>().mirror = mirror;
        Settle(host.Doc(), s);
        return s;
    }
};

double Word(int32_t w) { return w / 1073741824.0; }

}  // namespace

// Corners worked by hand from the door's leaf corners and the swing's ends
// and the axis points it passes over.
TEST_F(KtSymbols, BoundsAreThePlacedDefinitionsBox) {
    ObjectHandle def = Door();
    struct Case {
        double angle;
        bool mirror;
        CoordRect bounds;
    } cases[] = {
        {0, false, CoordRect(1000, 580, 1080, 500)},
        {0, true, CoordRect(1000, 500, 1080, 420)},
        {90, false, CoordRect(920, 580, 1000, 500)},
        {90, true, CoordRect(1000, 580, 1080, 500)},
        // leaf top (-40, 69.28), swing (69.28, 40) .. (-40, 69.28) over (0, 80)
        {30, false, CoordRect(960, 580, 1069, 500)},
        // leaf (40, -69.28), swing (69.28, 40) .. (40, -69.28) over (80, 0)
        {30, true, CoordRect(1000, 540, 1080, 431)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + (c.mirror ? " mirrored" : ""));
        ObjectHandle s = Place(def, 1000, 500, c.angle, c.mirror);
        EXPECT_EQ(Str(Bounds(s)), Str(c.bounds));
        EXPECT_EQ(KT_GetDefinition(cbp, s), def);

        TransformMatrix m;
        KT_GetEntityMatrix(cbp, s, &m);
        double a = c.angle * kPi / 180, flip = c.mirror ? -1 : 1;
        const double expected[3][3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a) * flip, std::cos(a) * flip, 0}, {0, 0, 1}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(Word(m.mat[i][j]), expected[i][j], 1.0 / 1073741824.0) << i << j;
        EXPECT_EQ(m.origin, CoordPt3(1000, 500, 0));
    }
}

TEST_F(KtSymbols, OtherObjectsAndNoHandleGiveTheIdentity) {
    ObjectHandle line = Line(5, 5, 9, 9);
    for (ObjectHandle h : {line, ObjectHandle(0)}) {
        TransformMatrix m;
        std::memset(static_cast<void*>(&m), 0x5A, sizeof m);
        KT_GetEntityMatrix(cbp, h, &m);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(m.mat[i][j], i == j ? 1 << 30 : 0);
        EXPECT_EQ(m.origin, CoordPt3(0, 0, 0));
        EXPECT_EQ(KT_GetDefinition(cbp, h), 0u);
    }
    CoordPt at(0, 0);
    EXPECT_EQ(KT_PlaceSymbol(cbp, 0, &at, 0, 0), 0u);
    EXPECT_EQ(KT_GetActiveSymbolDef(cbp), 0u);
}

TEST_F(KtSymbols, PlacedSymbolsAreNewObjectsInTheCurrentLayer) {
    ObjectHandle def = Door();
    KT_DeselectAll(cbp);
    CoordPt at(7, 9);
    ObjectHandle s = KT_PlaceSymbol(cbp, def, &at, 0, 0);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(KT_ParentObject(cbp, s), host.Doc().CurrentLayer());
    EXPECT_TRUE(KT_IsSelected(cbp, s));
    EXPECT_EQ(KT_GetObjectType(cbp, s), kObjSymbol);
    host.Doc().symbols.active = def;
    EXPECT_EQ(KT_GetActiveSymbolDef(cbp), def);
    KT_DeleteObject(cbp, def);
    EXPECT_EQ(KT_GetActiveSymbolDef(cbp), 0u);
}

// A quarter turn of an upright symbol turns its box: an independent truth.
TEST_F(KtSymbols, MovesTurnsCopiesAndUndoCarryThePlacement) {
    ObjectHandle s = Place(Door(), 1000, 500, 0, false);
    CoordPt origin(0, 0);
    KT_RotateObject(cbp, &s, &origin, 90);
    TransformMatrix m;
    KT_GetEntityMatrix(cbp, s, &m);
    EXPECT_EQ(m.origin, CoordPt3(-500, 1000, 0));
    EXPECT_EQ(m.mat[0][1], 1 << 30);
    EXPECT_EQ(Str(Bounds(s)), Str(Turn(XCoordPt(0, 0), 90).RotBox(CoordRect(1000, 580, 1080, 500))));

    KT_RotateObject(cbp, &s, &origin, 30);  // 120 degrees in all: matches a symbol placed there at 120
    CoordPt3 turned = host.Doc().Obj(s)->Data<SymbolData>().at;
    ObjectHandle fresh = Place(host.Doc().Obj(s)->Data<SymbolData>().definition, turned.x, turned.y, 120, false);
    EXPECT_EQ(Str(Bounds(s)), Str(Bounds(fresh)));

    ObjectHandle copy = KT_DuplicateObject(cbp, s);
    KT_MoveObject3D(cbp, copy, 10, 20, 30);
    TransformMatrix c;
    KT_GetEntityMatrix(cbp, copy, &c);
    EXPECT_EQ(c.origin, CoordPt3(turned.x + 10, turned.y + 20, 30));
    EXPECT_EQ(std::memcmp(c.mat, m.mat, sizeof c.mat) == 0, false);  // 120 degrees now, not 90
    CoordRect b = Bounds(s), cb = Bounds(copy);
    EXPECT_EQ(Str(cb), Str(CoordRect(b.left + 10, b.top + 20, b.right + 10, b.bottom + 20)));

    host.BeginUserAction("turn");
    KT_SetUndoMethod(cbp, 21);
    KT_AddBothSwapObject(cbp, copy);
    KT_RotateObject(cbp, &copy, &origin, 45);
    ASSERT_TRUE(host.Undo());
    TransformMatrix u;
    KT_GetEntityMatrix(cbp, copy, &u);
    EXPECT_EQ(std::memcmp(&u, &c, sizeof u), 0);
    EXPECT_EQ(Str(Bounds(copy)), Str(cb));
}

TEST_F(KtSymbols, FilesRoundTripPlacementsAndTheActiveSymbol) {
    ObjectHandle def = Door();
    Place(def, 1000, 500, 30, true);
    ObjectHandle s2 = Place(def, -20, 40, 0, false);
    KT_MoveObject3D(cbp, s2, 0, 0, 12);
    host.Doc().symbols.active = def;
    std::string text = SaveDrawingToString(host);
    EXPECT_NE(text.find("\"activeSymbol\": \"Door\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"at\": [1000, 500], \"angle\": 30, \"mirror\": true"), std::string::npos) << text;
    EXPECT_NE(text.find("\"at\": [-20, 40, 12]"), std::string::npos) << text;

    Host copy;
    FaultCheck check(copy);
    std::string error;
    ASSERT_TRUE(LoadDrawing(copy, text, "t.json", error)) << error;
    EXPECT_EQ(SaveDrawingToString(copy), text);
    EXPECT_EQ(copy.Doc().Obj(copy.Doc().symbols.active)->name, "Door");
}

// An older file gives a symbol only its box: the insertion point lands the
// definition's box on it, and the file is written back as it was.
TEST_F(KtSymbols, BoxOnlySymbolsArePlacedByTheirBox) {
    std::string error;
    ASSERT_TRUE(LoadDrawingFile(host, VELMORA_SOURCE_DIR "/examples/landform-site/drawing.json", error)) << error;
    ObjectHandle shed = 0;
    for (ObjectHandle layer : host.Doc().Layers())
        for (ObjectHandle h : host.Doc().Members(layer))
            if (host.Doc().Obj(h)->name == "shed") shed = h;
    ASSERT_NE(shed, 0u);
    TransformMatrix m;
    KT_GetEntityMatrix(cbp, shed, &m);
    EXPECT_EQ(m.origin, CoordPt3(3300, 2500, 0));
    EXPECT_EQ(Str(Bounds(shed)), Str(CoordRect(3300, 2700, 3600, 2500)));
    std::string text = SaveDrawingToString(host);
    EXPECT_NE(text.find("{\"type\": \"symbol\", \"name\": \"shed\", \"rect\": [3300, 2500, 3600, 2700], \"z\": [0, 250], \"definition\": 1}"),
              std::string::npos);
}

// A symbol whose insertion point (from an older file's box) or placed box
// would leave the coordinate range refuses the whole file, and the drawing
// already open stays as it was; one just inside lands on its box.
TEST_F(KtSymbols, SymbolsThatWouldLeaveTheRangeRefuseTheFile) {
    const int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    const int64_t half = int64_t{1} << 30;
    struct Case {
        const char* name;
        int64_t defLeft, defRight;  // the definition's rectangle, 10 high from y = 0
        std::string placing;        // the instance's own keys
        bool loads;
        int64_t atX;                // where it then stands
        int64_t left, right;        // and its box
    };
    auto box = [](int64_t l, int64_t r) { return "\"rect\": [" + std::to_string(l) + ", 0, " + std::to_string(r) + ", 10]"; };
    const Case cases[] = {
        // An old box far left of a definition far right: the insertion point is their difference.
        {"box only, at the lowest x", half, half + 10, box(-half, -half + 10), true, kMin, -half, -half + 10},
        {"box only, one past it", half, half + 10, box(-half - 1, -half + 9), false, 0, 0, 0},
        {"box only, definition far left", -half, -half + 10, box(half - 1, half + 9), true, kMax, half - 1, half + 9},
        {"placed, turned past the edge", 0, 10, box(0, 10) + ", \"angle\": 45, \"at\": [" + std::to_string(kMax - 5) + ", 0]",
         false, 0, 0, 0},
        {"placed, box to the highest x", 0, 5, box(0, 5) + ", \"at\": [" + std::to_string(kMax - 5) + ", 0]", true, kMax - 5,
         kMax - 5, kMax},
        {"placed, box one past it", 0, 6, box(0, 6) + ", \"at\": [" + std::to_string(kMax - 5) + ", 0]", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host& h = host;
        std::string error;
        ASSERT_TRUE(LoadDrawingFile(h, VELMORA_SOURCE_DIR "/examples/landform-site/drawing.json", error)) << error;
        const std::string before = SaveDrawingToString(h);
        const std::string file = "{\"format\": \"velmora-drawing\", \"version\": 1, \"layers\": [\n"
                                 "  {\"type\": \"symbolDefinition\", \"id\": 1, \"name\": \"Post\", \"members\": [\n"
                                 "    {\"type\": \"rect\", " + box(c.defLeft, c.defRight) + "}]},\n"
                                 "  {\"type\": \"layer\", \"name\": \"Plan\", \"members\": [\n"
                                 "    {\"type\": \"symbol\", " + c.placing + ", \"definition\": 1}]}]}\n";
        const bool loaded = LoadDrawing(h, file, "far.json", error);
        ASSERT_EQ(loaded, c.loads) << error;
        if (!loaded) {
            EXPECT_EQ(error.rfind("far.json:", 0), 0u) << error;
            EXPECT_NE(error.find("/layers/1/members/0/definition: this symbol of \"Post\" would be placed outside the "
                                 "coordinate range"), std::string::npos) << error;
            EXPECT_EQ(SaveDrawingToString(h), before);
            continue;
        }
        std::vector<ObjectHandle> placed = h.Doc().Members(h.Doc().FindLayer("Plan"));
        ASSERT_EQ(placed.size(), 1u);
        TransformMatrix m;
        KT_GetEntityMatrix(cbp, placed[0], &m);
        EXPECT_EQ(m.origin.x, c.atX);
        EXPECT_EQ(Str(Bounds(placed[0])), Str(CoordRect(static_cast<int32_t>(c.left), 10, static_cast<int32_t>(c.right), 0)));
    }
}

// An insertion point at the origin is an insertion point like any other: the
// symbol stays there, with its definition's box about it, and the file keeps it.
TEST_F(KtSymbols, ASymbolStoredAtTheOriginStaysThere) {
    const std::string line = "{\"type\": \"symbol\", \"rect\": [-10, -10, 10, 10], \"definition\": 1, \"at\": [0, 0]}";
    const std::string file = "{\"format\": \"velmora-drawing\", \"version\": 1, \"layers\": [\n"
                             "  {\"type\": \"symbolDefinition\", \"id\": 1, \"name\": \"Post\", \"members\": [\n"
                             "    {\"type\": \"rect\", \"rect\": [-10, -10, 10, 10]}]},\n"
                             "  {\"type\": \"layer\", \"name\": \"Plan\", \"members\": [\n    " + line + "]}]}\n";
    std::string error;
    ASSERT_TRUE(LoadDrawing(host, file, "origin.json", error)) << error;
    std::vector<ObjectHandle> placed = host.Doc().Members(host.Doc().FindLayer("Plan"));
    ASSERT_EQ(placed.size(), 1u);
    TransformMatrix m;
    KT_GetEntityMatrix(cbp, placed[0], &m);
    EXPECT_EQ(m.origin, CoordPt3(0, 0, 0));
    EXPECT_EQ(Str(Bounds(placed[0])), Str(CoordRect(-10, 10, 10, -10)));
    std::string text = SaveDrawingToString(host);
    EXPECT_NE(text.find(line), std::string::npos) << text;

    Host copy;
    FaultCheck check(copy);
    ASSERT_TRUE(LoadDrawing(copy, text, "t.json", error)) << error;
    EXPECT_EQ(SaveDrawingToString(copy), text);
}

TEST_F(KtSymbols, ThePictureDrawsTheDefinitionWhereItIsPlaced) {
    ObjectHandle def = Door();
    Place(def, 1000, 500, 30, true);
    std::ostringstream svg;
    WriteSvg(host, svg);
    std::string s = svg.str();
    size_t g = s.find("<g data-name=\"Door\" transform=\"translate(1000 -500) rotate(-30) scale(1 -1)\">");
    ASSERT_NE(g, std::string::npos) << s;
    size_t end = s.find("</g>", g);
    std::string inside = s.substr(g, end - g);
    EXPECT_NE(inside.find("<rect x=\"0\" y=\"-80\" width=\"4\" height=\"80\""), std::string::npos) << inside;
    EXPECT_NE(inside.find("<path"), std::string::npos) << inside;  // the swing and the cross
}

// Every call that puts an instance into a definition refuses one that would
// make a definition hold itself, directly or through another; the drawing
// stays as it was. An instance of another definition goes in as ever.
TEST_F(KtSymbols, CallsThatWouldMakeADefinitionHoldItselfAreRefused) {
    ExpectFaults(5);  // every refusal but the wall's, which answers 0
    ObjectHandle door = Door();
    ObjectHandle frame = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().Obj(frame)->name = "Frame";
    host.Doc().Append(frame, host.Doc().Header());
    // The frame holds a door, so a frame in the door closes a cycle through it.
    ObjectHandle doorInFrame = Place(door, 0, 0, 0, false);
    KT_AddObjectToContainer(cbp, doorInFrame, frame);
    ASSERT_EQ(host.Doc().Obj(doorInFrame)->parent, frame);
    ASSERT_EQ(host.Transcript().faults, 0u);
    ObjectHandle wall = host.Doc().CreateInCurrentLayer(kObjWall);
    host.Doc().Obj(wall)->verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(400, 0)}};
    host.Doc().Obj(wall)->Edit<WallData>().width = 10;
    KT_AddObjectToContainer(cbp, wall, door);
    ASSERT_EQ(host.Doc().Obj(wall)->parent, door);

    // Each case: what is put (made from a fresh instance of def in the
    // current layer), and the call that puts it; 1 when the call reports a
    // fault, 0 when it answers with a failure.
    struct Case {
        const char* name;
        ObjectHandle def;
        std::function<ObjectHandle(ObjectHandle)> make;
        std::function<void(ObjectHandle)> put;
        size_t faults;
    };
    auto same = [](ObjectHandle s) { return s; };
    const Case cases[] = {
        {"itself", door, same, [&](ObjectHandle h) { KT_AddObjectToContainer(cbp, h, door); }, 1},
        {"through another", frame, same, [&](ObjectHandle h) { KT_AddObjectToContainer(cbp, h, door); }, 1},
        {"in a group", door, [&](ObjectHandle) { return KT_GroupSelection(cbp); },
         [&](ObjectHandle h) { KT_AddObjectToContainer(cbp, h, door); }, 1},
        {"before a member", frame, same,
         [&](ObjectHandle h) { KT_InsertObjectBefore(cbp, h, host.Doc().Obj(door)->firstMember); }, 1},
        {"as a wall's break", frame, same,
         [&](ObjectHandle h) {
             uint8_t rec[kBreakRecordSize] = {};
             std::memcpy(rec, &h, 4);
             EXPECT_EQ(KT_AddBreak(cbp, wall, 100, kSymbolBreak, rec), 0);
         },
         0},
        {"by its definition", door, same, [&](ObjectHandle) { KT_SetDefinition(cbp, doorInFrame, frame); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KT_DeselectAll(cbp);
        ObjectHandle put = c.make(Place(c.def, 10, 10, 0, false));
        const std::string before = SaveDrawingToString(host);
        const size_t faults = host.Transcript().faults;
        c.put(put);
        EXPECT_EQ(host.Transcript().faults, faults + c.faults);
        EXPECT_EQ(SaveDrawingToString(host), before);
        EXPECT_EQ(FirstSymbolInCycle(host.Doc(), host.Doc().Header()), 0u);
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
    }
    // Another definition's instance goes in, also as a break.
    ObjectHandle window = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().Append(window, host.Doc().Header());
    KT_AddObjectToContainer(cbp, Rect(0, 5, 5, 0), window);
    ObjectHandle s = Place(window, 0, 0, 0, false);
    uint8_t rec[kBreakRecordSize] = {};
    std::memcpy(rec, &s, 4);
    EXPECT_EQ(KT_AddBreak(cbp, wall, 100, kSymbolBreak, rec), 1);
    KT_AddObjectToContainer(cbp, s, door);
    EXPECT_EQ(host.Doc().Obj(s)->parent, door);
}

// A cycle made past every refusal (here by hand) is still drawn and saved:
// the picture follows instances within instances only so deep.
TEST_F(KtSymbols, APictureOfADefinitionHoldingItselfEnds) {
    ObjectHandle door = Door();
    ObjectHandle inner = host.Doc().NewObject(kObjSymbol);
    host.Doc().Obj(inner)->Edit<SymbolData>().definition = door;
    host.Doc().Append(inner, door);
    for (int i = 0; i < 2; ++i) {
        ObjectHandle outer = host.Doc().NewObject(kObjSymbol);
        host.Doc().Obj(outer)->Edit<SymbolData>().definition = door;
        host.Doc().Append(outer, host.Doc().CurrentLayer());
    }
    SettleDrawing(host.Doc(), host.Doc().Header());
    std::ostringstream svg;
    WriteSvg(host, svg);
    const std::string s = svg.str();
    size_t placed = 0;
    for (size_t at = s.find("<g data-name=\"Door\""); at != std::string::npos; at = s.find("<g data-name=\"Door\"", at + 1))
        ++placed;
    // Each of the two instances in the layer, and the door within it down to the bound.
    EXPECT_EQ(placed, 2u * kMaxSymbolNesting);
    EXPECT_NE(s.find("</svg>"), std::string::npos);
    EXPECT_FALSE(SaveDrawingToString(host).empty());
}
