// The grid, the object near a point and redraw requests through the host's
// callbacks, and the grid in drawing files.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "kt_support.h"
#include "standin/runner/DrawingIO.h"

using namespace standin;
using namespace kttest;

namespace {

using DrawingAids = HostTest;

CoordPt Grid(CallBackBlock* cbp) {
    CoordPt g(-1, -1);
    KT_GetGridUnits(cbp, &g);
    return g;
}

}  // namespace

// Without a grid of its own the drawing's grid is an inch each way, in
// whatever coordinates an inch is.
TEST_F(DrawingAids, TheGridIsAnInchUnlessTheDrawingSaysAndIsKeptInItsFile) {
    EXPECT_EQ(Grid(cbp), CoordPt(1, 1));
    host.Doc().units.perInch = 1000;
    EXPECT_EQ(Grid(cbp), CoordPt(1000, 1000));
    host.Doc().units.perInch = 1;
    host.Doc().units.scale = 25.4;  // millimetres
    EXPECT_EQ(Grid(cbp), CoordPt(25, 25));
    EXPECT_EQ(SaveDrawingToString(host).find("\"grid\""), std::string::npos);

    host.Doc().sheet.grid = CoordPt(12, 30);
    EXPECT_EQ(Grid(cbp), CoordPt(12, 30));
    const std::string text = SaveDrawingToString(host);
    EXPECT_NE(text.find("\"grid\": [12, 30]"), std::string::npos) << text;
    Host back;
    std::string error;
    ASSERT_TRUE(LoadDrawing(back, text, "grid.json", error)) << error;
    EXPECT_EQ(back.Doc().sheet.grid, CoordPt(12, 30));
    EXPECT_EQ(SaveDrawingToString(back), text);

    const std::pair<const char*, const char*> bad[] = {
        {"{\"grid\": [12], \"layers\": [{}]}", "/grid: grid is [x, y]"},
        {"{\"grid\": [0, 12], \"layers\": [{}]}", "/grid/0: the grid's x spacing must lie between 1 and"},
        {"{\"grid\": [12, -3], \"layers\": [{}]}", "/grid/1: the grid's y spacing must lie between 1 and"},
        {"{\"grid\": [12, 2.5], \"layers\": [{}]}", "/grid/1: the grid's y spacing must be a whole number"},
    };
    for (const auto& [file, message] : bad) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(LoadDrawing(back, file, "bad.json", error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(back.Doc().sheet.grid, CoordPt(12, 30));  // a refused file changes nothing
    }
    // A file without one goes back to the inch.
    ASSERT_TRUE(LoadDrawing(back, "{\"layers\": [{}]}", "plain.json", error)) << error;
    EXPECT_EQ(back.Doc().sheet.grid, CoordPt(0, 0));
}

// The pick KT_TrackTool makes, at a point of the caller's: the topmost
// object within the pick distance, a symbol anywhere in its box.
TEST_F(DrawingAids, ObjectNearAPointIsTheTopmostWithinThePickDistance) {
    ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().Append(def, host.Doc().Header());
    KT_AddObjectToContainer(cbp, Rect(-10, 10, 10, -10), def);
    ObjectHandle line = Line(0, 0, 100, 0);
    CoordPt at(100, 0);
    ObjectHandle symbol = KT_PlaceSymbol(cbp, def, &at, 0, 0);
    KT_DeselectAll(cbp);
    host.User().hitTolerance = 2;
    const struct {
        CoordPt p;
        ObjectHandle near;
    } cases[] = {
        {{50, 2}, line},        // on the line, within the pick distance
        {{50, 3}, 0},
        {{100, 0}, symbol},     // the symbol lies over the line's end
        {{95, 7}, symbol},      // inside its box, away from its outline
        {{112, 0}, symbol},     // 2 outside its box
        {{113, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KT_ObjectNearCoordPt(cbp, &c.p), c.near) << c.p.x << ", " << c.p.y;
        // KT_TrackTool finds the same under the pointer.
        host.User().pointer = c.p;
        ObjectHandle tracked = 99;
        KT_TrackTool(cbp, &tracked, nullptr, nullptr);
        EXPECT_EQ(tracked, c.near) << c.p.x << ", " << c.p.y;
    }
}

TEST_F(DrawingAids, RedrawRequestsAreRecordedAndLogged) {
    CoordRect r(-5, 20, 15, 0);
    KT_RedrawRect(cbp, &r);
    ASSERT_EQ(host.Transcript().redrawn.size(), 1u);
    EXPECT_EQ(host.Transcript().redrawn[0], r);
    const Seen& s = host.Transcript().seen.back();
    EXPECT_EQ(s.kind, Seen::Redraw);
    EXPECT_EQ(s.text, "(-5, 0) to (15, 20)");
}

TEST_F(DrawingAids, NullAddressesAreFaults) {
    KT_GetGridUnits(cbp, nullptr);
    EXPECT_EQ(KT_ObjectNearCoordPt(cbp, nullptr), 0u);
    KT_RedrawRect(cbp, nullptr);
    EXPECT_TRUE(host.Transcript().redrawn.empty());
    ExpectFaults(3);
}
