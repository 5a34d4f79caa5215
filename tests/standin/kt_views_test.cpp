// The view model: the window's centre and zoom on the screen, pixels,
// layer views, the page, layer links, and how the drawing file and the
// picture keep them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "standin/document/kinds/LayerData.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Svg.h"
#include "tests/standin/kt_support.h"

using namespace standin;

namespace {

class Views : public kttest::HostTest {
protected:
    void SetUp() override {
        kttest::HostTest::SetUp();
        host.Doc().units.perInch = 1000;
    }
    std::string Svg() {
        std::ostringstream os;
        WriteSvg(host, os);
        return os.str();
    }
};

// At 10 units per pixel, 300 units right is 30 pixels right, while 200 units up is 20 pixels up,
// so pixel v falls as coordinate y rises.
TEST_F(Views, TheViewCentreIsMidWindowAndPixelsGrowRightAndDown) {
    host.Doc().view.centre = CoordPt(1000, 2000);
    host.Doc().view.SetUnitsPerPixel(10);
    Point mid = host.Doc().PixelOf(CoordPt(1000, 2000));
    // The centre lands on half the screen size, with integer division for odd sizes.
    EXPECT_EQ(mid.h, host.Doc().view.ScreenWidth() / 2);
    EXPECT_EQ(mid.v, host.Doc().view.ScreenHeight() / 2);
    Point p = host.Doc().PixelOf(CoordPt(1000 + 30 * 10, 2000 + 20 * 10));
    EXPECT_EQ(p.h, mid.h + 30);
    EXPECT_EQ(p.v, mid.v - 20);
}

// However far a plug-in zooms, or the units per pixel are set, the view
// stays one a drawing file takes back.
TEST_F(Views, TheUnitsPerPixelStayWithinWhatDrawingFilesTake) {
    using V = Document::View;
    // A zoom too large or too small for the view is clamped to the nearest bound rather than
    // refused, so the saved view still loads.
    struct Case {
        double zoom;
        double upp;  // what the view holds after
    } cases[] = {{1e300, V::kFewestUnitsPerPixel}, {1e-300, V::kMostUnitsPerPixel}};
    for (const Case& c : cases) {
        KT_SetZoomFactor(cbp, c.zoom);
        EXPECT_EQ(host.Doc().view.UnitsPerPixel(), c.upp) << c.zoom;
        std::string error;
        EXPECT_TRUE(DrawingReloads(host, error)) << c.zoom << ": " << error;
    }
    // Zero, negative and minus infinity all clamp to the fewest units per pixel, while plus
    // infinity and NaN go to the most.
    for (double upp : {0.0, -5.0, -HUGE_VAL}) {
        host.Doc().view.SetUnitsPerPixel(upp);
        EXPECT_EQ(host.Doc().view.UnitsPerPixel(), V::kFewestUnitsPerPixel) << upp;
    }
    host.Doc().view.SetUnitsPerPixel(HUGE_VAL);
    EXPECT_EQ(host.Doc().view.UnitsPerPixel(), V::kMostUnitsPerPixel);
    host.Doc().view.SetUnitsPerPixel(NAN);
    EXPECT_EQ(host.Doc().view.UnitsPerPixel(), V::kMostUnitsPerPixel);
    std::string error;
    EXPECT_TRUE(DrawingReloads(host, error)) << error;
}

// A screen or resolution a drawing file would refuse is not taken.
TEST_F(Views, TheScreenAndDpiStayWithinWhatDrawingFilesTake) {
    ASSERT_TRUE(host.Doc().view.SetScreen(1024, 768));
    ASSERT_TRUE(host.Doc().view.SetDpi(120, 100));
    const struct {
        int16_t a, b;
    } refused[] = {{15, 768}, {1024, 0}, {-1, -1}, {16385, 768}, {1024, INT16_MAX}};
    for (const auto& r : refused) {
        EXPECT_FALSE(host.Doc().view.SetScreen(r.a, r.b)) << r.a << " x " << r.b;
        EXPECT_EQ(host.Doc().view.ScreenWidth(), 1024);
        EXPECT_EQ(host.Doc().view.ScreenHeight(), 768);
    }
    // A zero or negative resolution, or one of 10001, is refused, and 120 by 100 stays.
    for (const auto& r : {std::pair<int16_t, int16_t>{0, 100}, {120, -3}, {10001, 100}}) {
        EXPECT_FALSE(host.Doc().view.SetDpi(r.first, r.second)) << r.first << ", " << r.second;
        EXPECT_EQ(host.Doc().view.DpiH(), 120);
        EXPECT_EQ(host.Doc().view.DpiV(), 100);
    }
    std::string error;
    EXPECT_TRUE(DrawingReloads(host, error)) << error;
}

// The host starts with an 800 x 600 screen at 96 dots per inch each way, which the zoom arithmetic
// below relies on.
TEST_F(Views, TheZoomIsScreenPixelsPerPrintedPixel) {
    ::Rect screen;
    KT_GetScreenSize(cbp, &screen);
    EXPECT_EQ(screen.right - screen.left, 800);
    EXPECT_EQ(screen.bottom - screen.top, 600);
    int16_t h = 0, v = 0;
    GetScreenDotsPerInch(&h, &v);
    EXPECT_EQ(h, 96);
    EXPECT_EQ(v, 96);

    KT_SetZoomFactor(cbp, 2.0);
    EXPECT_NEAR(KT_GetZoomFactor(cbp), 2.0, 1e-12);
    // An inch of the drawing spans 2 x 96 pixels.
    EXPECT_NEAR(1000 / host.Doc().view.UnitsPerPixel(), 192, 1e-9);
    // On a layer at 1:4 an inch of page is 4000 coordinates, still 192 pixels.
    host.Doc().Obj(host.Doc().CurrentLayer())->Edit<LayerData>().scale = 4;
    // Setting zoom 2 again after the layer scale changes gives 4000 / 192, about 20.83 units per
    // pixel.
    KT_SetZoomFactor(cbp, 2.0);
    EXPECT_NEAR(4000 / host.Doc().view.UnitsPerPixel(), 192, 1e-9);
    // At 1:4 and 1000 units per inch, 4000 coordinates are one inch of page.
    EXPECT_NEAR(KT_CoordLengthToPageLength(cbp, 4000), 1.0, 1e-12);

    // A zero, negative or NaN zoom leaves the view as it was, unlike SetUnitsPerPixel, which
    // clamps.
    const double before = host.Doc().view.UnitsPerPixel();
    KT_SetZoomFactor(cbp, 0);
    KT_SetZoomFactor(cbp, -1);
    KT_SetZoomFactor(cbp, NAN);
    EXPECT_EQ(host.Doc().view.UnitsPerPixel(), before);

    CoordPt c(-40, 70);
    // A negative x is kept through the round trip exactly.
    KT_SetViewCenter(cbp, &c);
    CoordPt back;
    KT_GetViewCenter(cbp, &back);
    EXPECT_EQ(back, c);
}

// Matrix entries are fixed point, with 1 << 30 standing for 1.0.
TEST_F(Views, VectorTransformTurnsByTheRowsAndTruncatesTowardZero) {
    TransformMatrix quarter{{{0, 1 << 30, 0}, {-(1 << 30), 0, 0}, {0, 0, 1 << 30}}, CoordPt3(5, 5, 5)};
    CoordPt3 v(100, 50, 7), out;
    VectorTransform(&v, &quarter, &out);
    // The vector multiplies the rows: x' = 100 x 0 + 50 x -1 = -50 and y' = 100 x 1 = 100, and the
    // origin (5, 5, 5) is not added.
    EXPECT_EQ(out, CoordPt3(-50, 100, 7)) << "the origin plays no part";

    // A third of a turn about z: results that are not whole go toward zero.
    const double a = 2 * 3.141592653589793 / 3, cs = std::cos(a), sn = std::sin(a);
    // Scales a value by 2^30 and rounds it to the nearest integer, giving the fixed-point form.
    auto w = [](double x) { return static_cast<int32_t>(std::lround(x * 1073741824.0)); };
    TransformMatrix third{{{w(cs), w(sn), 0}, {w(-sn), w(cs), 0}, {0, 0, 1 << 30}}, CoordPt3(0, 0, 0)};
    CoordPt3 p(0, 1000, 0);
    VectorTransform(&p, &third, &out);
    // For (0, 1000, 0) only the second row counts: x' = 1000 x -sin 120 degrees, about -866.03,
    // and y' = 1000 x cos 120 degrees = -500.
    EXPECT_EQ(out, CoordPt3(-866, -500, 0)) << "-866.03 truncated to -866";
}

// The page is kept in the current layer's coordinates, so at 1000 units per inch a letter sheet
// reads 8500 by 11000.
TEST_F(Views, TheDefaultPageIsALetterSheetFromTheOriginInEachLayersCoordinates) {
    CoordRect r;
    KT_GetPageBounds(cbp, &r);
    EXPECT_EQ(r, CoordRect(0, 8500, 11000, 0));
    host.Doc().Obj(host.Doc().CurrentLayer())->Edit<LayerData>().scale = 2;
    KT_GetPageBounds(cbp, &r);
    // At scale 2 each figure doubles: 8500 to 17000 and 11000 to 22000.
    EXPECT_EQ(r, CoordRect(0, 17000, 22000, 0));
}

TEST_F(Views, LayerLinksNameTheirLayerAndMoveTheirViewOffset) {
    ObjectHandle other = host.Doc().AddLayer("other", 2.0);
    ObjectHandle link = host.Doc().CreateInCurrentLayer(kObjLayerRef);
    host.Doc().Obj(link)->Edit<SymbolData>().definition = other;
    EXPECT_EQ(KT_GetDefinition(cbp, link), other);
    // The two moves add up: (3, -4, 0) + (10, 20, 30) = (13, 16, 30).
    KT_MoveObject(cbp, link, 3, -4);
    KT_MoveObject3D(cbp, link, 10, 20, 30);
    EXPECT_EQ(host.Doc().Obj(link)->Data<LayerLinkData>().offset3, CoordPt3(13, 16, 30));
    // A link to anything but a layer names nothing.
    ObjectHandle r = Rect(0, 10, 10, 0);
    host.Doc().Obj(link)->Edit<SymbolData>().definition = r;
    EXPECT_EQ(KT_GetDefinition(cbp, link), 0);
}

// The default container is the current layer until a symbol definition is being edited, and it is
// the layer again once that definition is deleted.
TEST_F(Views, TheDefaultContainerIsTheDefinitionBeingEdited) {
    EXPECT_EQ(KT_GetDefaultContainer(cbp), host.Doc().CurrentLayer());
    ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().AttachAux(def, host.Doc().Header());
    host.Doc().symbols.editing = def;
    EXPECT_EQ(KT_GetDefaultContainer(cbp), def);
    host.Doc().DeleteTree(def);
    EXPECT_EQ(KT_GetDefaultContainer(cbp), host.Doc().CurrentLayer());
}

TEST_F(Views, TheDrawingFileKeepsScreenPageEditingLayerViewsAndLinks) {
    // viewMatrix values are scaled by 2^30, so 1 becomes 1 << 30 and 0.5 becomes 1 << 29, and its
    // fourth row is the origin; "editing" 2 names the aux definition, and the link's "definition"
    // 1 names the layer itself.
    const char* text = R"({"format": "velmora-drawing", "version": 1,
        "units": {"unitsPerInch": 1000, "scale": 1, "mark": "\""},
        "view": {"centre": [5, 6], "unitsPerPixel": 2.5, "screen": [1024, 768], "dpi": [120, 100]},
        "page": [-100, -200, 11000, 8500],
        "editing": 2,
        "layers": [{"type": "layer", "name": "A", "id": 1, "viewMatrix": [[0, 1, 0], [-1, 0, 0], [0, 0, 0.5], [1, 2, 3]],
                    "members": [{"type": "layerRef", "definition": 1, "offset3": [7, 8, 9]}]}],
        "aux": [{"type": "symbolDefinition", "name": "S", "id": 2}]})";
    Host loaded;
    std::string error;
    ASSERT_TRUE(LoadDrawing(loaded, text, "test", error)) << error;
    EXPECT_EQ(loaded.Doc().view.ScreenWidth(), 1024);
    EXPECT_EQ(loaded.Doc().view.ScreenHeight(), 768);
    EXPECT_EQ(loaded.Doc().view.DpiH(), 120);
    EXPECT_EQ(loaded.Doc().view.DpiV(), 100);
    // The page [-100, -200, 11000, 8500] is read back as CoordRect(-100, 8500, 11000, -200).
    EXPECT_EQ(loaded.Doc().PageBounds(), CoordRect(-100, 8500, 11000, -200));
    ASSERT_NE(loaded.Doc().symbols.editing, 0u);
    EXPECT_EQ(loaded.Doc().Obj(loaded.Doc().symbols.editing)->type, kObjSymbolDef);
    ObjectHandle layer = loaded.Doc().Layers().at(0);
    const TransformMatrix& m = loaded.Doc().Obj(layer)->Data<LayerData>().viewMatrix;
    EXPECT_EQ(m.mat[0][1], 1 << 30);
    EXPECT_EQ(m.mat[1][0], -(1 << 30));
    EXPECT_EQ(m.mat[2][2], 1 << 29);
    EXPECT_EQ(m.origin, CoordPt3(1, 2, 3));
    ObjectHandle link = loaded.Doc().Members(layer).at(0);
    EXPECT_EQ(loaded.Doc().Obj(link)->Data<SymbolData>().definition, layer);
    EXPECT_EQ(loaded.Doc().Obj(link)->Data<LayerLinkData>().offset3, CoordPt3(7, 8, 9));

    std::string saved = SaveDrawingToString(loaded);
    Host again;
    ASSERT_TRUE(LoadDrawing(again, saved, "saved", error)) << error;
    // Saving, loading and saving again must give the same text, so nothing drifts through the
    // file.
    EXPECT_EQ(SaveDrawingToString(again), saved);
    EXPECT_TRUE(again.Doc().sheet.shown);

    // Refused in turn: a page with its corners reversed, a zero screen width, editing an id that
    // no object has, a view matrix with an entry of 3 and no origin row, and an offset3 of only
    // two numbers.
    const char* bad[] = {
        R"({"page": [10, 0, 0, 10], "layers": [{}]})",
        R"({"view": {"screen": [0, 600]}, "layers": [{}]})",
        R"({"editing": 5, "layers": [{}]})",
        R"({"layers": [{"type": "layer", "viewMatrix": [[3, 0, 0], [0, 1, 0], [0, 0, 1]]}]})",
        R"({"layers": [{"type": "layer", "members": [{"type": "layerRef", "offset3": [1, 2]}]}]})",
    };
    for (const char* b : bad) {
        Host h;
        EXPECT_FALSE(LoadDrawing(h, b, "bad", error)) << b;
    }
}

// Assigning view.centre directly does not show the sheet, while KT_SetViewCenter does.
TEST_F(Views, ThePictureShowsTheSheetOnlyOnceAViewPageOrOriginWasSet) {
    Rect(0, 100, 100, 0);
    host.Doc().view.centre = CoordPt(50, 50);  // as older files and the session's view step set it
    EXPECT_EQ(Svg().find("id=\"sheet\""), std::string::npos);
    // While the sheet is not shown, no "page" key is written.
    EXPECT_EQ(SaveDrawingToString(host).find("\"page\""), std::string::npos);

    CoordPt c(50, 50);
    KT_SetViewCenter(cbp, &c);
    std::string svg = Svg();
    EXPECT_NE(svg.find("id=\"sheet\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"page\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"window\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"origin\""), std::string::npos);
    // Saved and read back, the sheet stays shown.
    Host back;
    std::string error;
    ASSERT_TRUE(LoadDrawing(back, SaveDrawingToString(host), "saved", error)) << error;
    // The flag is carried by the file, so a reloaded drawing shows the sheet too.
    EXPECT_TRUE(back.Doc().sheet.shown);
}

}  // namespace
