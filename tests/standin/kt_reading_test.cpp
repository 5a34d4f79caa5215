// Reading leaves the drawing as it was: a getter makes no record on the
// object it reads and marks nothing changed, so what follows the changes
// (the hit test's index) is not thrown away by a plug-in that only looks.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kt_support.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/WallData.h"
#include "standin/runner/DrawingIO.h"

using namespace standin;
using namespace kttest;

namespace {

class KtReading : public HostTest {
protected:
    ObjectHandle Definition(const char* name) {
        ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
        host.Doc().Obj(def)->name = name;
        host.Doc().Append(def, host.Doc().Header());
        KT_AddObjectToContainer(cbp, Rect(-45, 10, 45, -10), def);
        return def;
    }
    ObjectHandle Wall(CoordPt a, CoordPt b, int32_t width) {
        ObjectHandle w = host.Doc().CreateInCurrentLayer(kObjWall);
        host.Doc().Obj(w)->verts = {Vertex{a}, Vertex{b}};
        host.Doc().Obj(w)->Edit<WallData>().width = width;
        return w;
    }
    // What was handed out for change since the last call; every object
    // when too many were to be listed.
    std::vector<ObjectHandle> Changed() {
        std::vector<ObjectHandle> out;
        if (!host.Doc().TakeChanged(out)) out.assign(1, 0);
        return out;
    }
};

Boolean Walk(int32_t, int16_t, int32_t, int32_t, void*, CallBackBlock*, void*) { return 0; }

size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

TEST_F(KtReading, DefinitionsAskedOfManyLinesLeaveTheDrawingItsSize) {
    const int32_t n = 100000;
    std::vector<ObjectHandle> lines;
    lines.reserve(n);
    for (int32_t i = 0; i < n; ++i) lines.push_back(Line(i, 0, i, 10));
    const std::string saved = SaveDrawingToString(host);
    const size_t heap = HeapInUse();
    for (ObjectHandle h : lines) EXPECT_EQ(KT_GetDefinition(cbp, h), 0) << h;
    // A record per line would be megabytes; a few kilobytes of the test's own are not the drawing's.
    EXPECT_LT(HeapInUse(), heap + 64 * 1024);
    size_t holding = 0;
    for (ObjectHandle h : lines) holding += host.Doc().Obj(h)->Holds<SymbolData>();
    EXPECT_EQ(holding, 0u);
    EXPECT_EQ(SaveDrawingToString(host), saved);
}

// Every getter on every kind it reads, the drawing watched: nothing is
// handed out for change, and nothing gains a record it did not have.
TEST_F(KtReading, GettersMarkNothingChanged) {
    ObjectHandle def = Definition("Window");
    ObjectHandle wall = Wall(CoordPt(0, 0), CoordPt(600, 800), 20);
    CoordPt at(100, 100);
    ObjectHandle symbol = KT_PlaceSymbol(cbp, def, &at, 0, 0);
    ObjectHandle line = Line(0, 0, 50, 70);
    CoordRect circle(-80, 80, 80, -80);
    ObjectHandle arc = KT_CreateArc(cbp, &circle, 0, 90);
    ObjectHandle poly = Poly({CoordPt(0, 0), CoordPt(90, 0), CoordPt(0, 40)}, true, 1);
    const std::string saved = SaveDrawingToString(host);

    const std::vector<ObjectHandle> objects = {def, wall, symbol, line, arc, poly};
    struct Getter {
        const char* name;
        std::function<void(ObjectHandle)> call;
    };
    const std::vector<Getter> getters = {
        {"KT_GetObjectType", [&](ObjectHandle h) { KT_GetObjectType(cbp, h); }},
        {"KT_GetDefinition", [&](ObjectHandle h) { KT_GetDefinition(cbp, h); }},
        {"KT_GetEntityMatrix", [&](ObjectHandle h) { TransformMatrix m; KT_GetEntityMatrix(cbp, h, &m); }},
        {"KT_GetObjectBounds", [&](ObjectHandle h) { CoordRect r; KT_GetObjectBounds(cbp, h, &r); }},
        {"KT_GetObjectName", [&](ObjectHandle h) { Str255 s; KT_GetObjectName(cbp, h, s); }},
        {"KT_GetPenPat", [&](ObjectHandle h) { KT_GetPenPat(cbp, h); }},
        {"KT_GetFillPat", [&](ObjectHandle h) { KT_GetFillPat(cbp, h); }},
        {"KT_GetObjectClass", [&](ObjectHandle h) { KT_GetObjectClass(cbp, h); }},
        {"KT_FirstMemberObj", [&](ObjectHandle h) { KT_FirstMemberObj(cbp, h); }},
    };
    // Getters of one kind, asked of that kind only.
    const std::vector<std::pair<Getter, ObjectHandle>> own = {
        {{"KT_GetWallWidth", [&](ObjectHandle h) { KT_GetWallWidth(cbp, h); }}, wall},
        {{"KT_GetArcInfo", [&](ObjectHandle h) { CoordRect r; double s, w; KT_GetArcInfo(cbp, h, &r, &s, &w); }}, arc},
        {{"KT_CountVertices", [&](ObjectHandle h) { KT_CountVertices(cbp, h); }}, poly},
        {{"KT_GetVertex",
          [&](ObjectHandle h) { CoordPt p; int16_t t; int32_t r; KT_GetVertex(cbp, h, 2, &p, &t, &r); }},
         poly},
        {{"KT_GetSymbolDefinitionType", [&](ObjectHandle h) { KT_GetSymbolDefinitionType(cbp, h); }}, def},
        {{"KT_GetViewMatrix", [&](ObjectHandle h) { TransformMatrix m; KT_GetViewMatrix(cbp, h, &m); }},
         host.Doc().CurrentLayer()},
        {{"KT_ForEachBreak", [&](ObjectHandle h) { KT_ForEachBreak(cbp, h, Walk, nullptr); }}, wall},
    };

    Changed();
    host.Doc().WatchChanges();
    for (const Getter& g : getters)
        for (ObjectHandle h : objects) {
            g.call(h);
            EXPECT_EQ(Changed(), std::vector<ObjectHandle>{}) << g.name << " of " << h;
        }
    for (const auto& [g, h] : own) {
        g.call(h);
        EXPECT_EQ(Changed(), std::vector<ObjectHandle>{}) << g.name << " of " << h;
    }
    EXPECT_EQ(SaveDrawingToString(host), saved);
}

// Placing a symbol changes the new instance, not its definition: the
// definition is only read.
TEST_F(KtReading, APlacementLeavesItsDefinitionUnmarked) {
    ObjectHandle def = Definition("Tree");
    Changed();
    host.Doc().WatchChanges();
    CoordPt at(300, -200);
    ObjectHandle s = KT_PlaceSymbol(cbp, def, &at, 0, 0);
    ASSERT_NE(s, 0u);
    std::vector<ObjectHandle> changed = Changed();
    EXPECT_EQ(std::count(changed.begin(), changed.end(), def), 0) << "the definition was handed out for change";
    EXPECT_NE(std::count(changed.begin(), changed.end(), s), 0);
}

// A deleted wall is a fault, as any deleted object is to any getter.
TEST_F(KtReading, AWidthAskedOfADeletedWallIsAFault) {
    ObjectHandle wall = Wall(CoordPt(0, 0), CoordPt(100, 0), 8);
    ObjectHandle other = Wall(CoordPt(0, 50), CoordPt(100, 50), 12);
    EXPECT_EQ(KT_GetWallWidth(cbp, other), 12);
    KT_DeleteObject(cbp, wall);
    EXPECT_EQ(KT_GetWallWidth(cbp, wall), 0);
    EXPECT_EQ(host.Transcript().faults, 1u);
    EXPECT_NE(FaultTexts(host).find("KT_GetWallWidth"), std::string::npos) << FaultTexts(host);
    // Not a wall is answered 0, quietly, as before; 0 is no handle.
    EXPECT_EQ(KT_GetWallWidth(cbp, Line(0, 0, 5, 5)), 0);
    EXPECT_EQ(KT_GetWallWidth(cbp, 0), 0);
    ExpectFaults(1);
}

}  // namespace
