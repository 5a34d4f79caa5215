// Viewframe driven through its main: the window it sets (the inset screen
// at the zoom and centre the host keeps) is checked to hold every counted
// object, centred on them, filling the screen one way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/LayerData.h"
#include "tests/support/menu_fixture.h"

using namespace standin;

namespace {

class ViewframeTest : public kttest::MenuFixture {
protected:
    ViewframeTest() : MenuFixture("Viewframe") {}

    void SetUp() override {
        MenuFixture::SetUp();
        host.Doc().units.perInch = 1000;
    }

    ObjectHandle Layer(double scale) {
        ObjectHandle l = host.Doc().AddLayer("L" + std::to_string(host.Doc().Layers().size()), scale);
        if (!host.Doc().CurrentLayer()) host.Doc().SetCurrentLayer(l);
        return l;
    }
    ObjectHandle Rect(ObjectHandle layer, int32_t l, int32_t b, int32_t r, int32_t t, bool selected = false) {
        ObjectHandle h = host.Doc().NewObject(kObjRect);
        host.Doc().Obj(h)->rect = CoordRect(l, t, r, b);
        host.Doc().Obj(h)->selected = selected;
        host.Doc().Append(h, layer);
        return h;
    }
    ObjectHandle Locus(ObjectHandle layer, int32_t x, int32_t y) {
        ObjectHandle h = host.Doc().NewObject(kObjLocus);
        host.Doc().Obj(h)->verts = {Vertex{CoordPt(x, y)}};
        host.Doc().Append(h, layer);
        return h;
    }

    // The window the host shows, inset as the command insets the screen,
    // in current-layer coordinates.
    struct Window {
        double l, b, r, t;
    };
    Window Shown() const {
        double upp = host.Doc().view.UnitsPerPixel();
        double hw = (host.Doc().view.ScreenWidth() - 4) / 2.0 * upp, hh = (host.Doc().view.ScreenHeight() - 4) / 2.0 * upp;
        return Window{host.Doc().view.centre.x - hw, host.Doc().view.centre.y - hh, host.Doc().view.centre.x + hw, host.Doc().view.centre.y + hh};
    }

    // The properties of a fit around the union of the boxes (current-layer coordinates).
    void ExpectFits(double l, double b, double r, double t) {
        Window w = Shown();
        double upp = host.Doc().view.UnitsPerPixel();
        EXPECT_LE(w.l, l + upp);
        EXPECT_LE(w.b, b + upp);
        EXPECT_GE(w.r, r - upp);
        EXPECT_GE(w.t, t - upp);
        EXPECT_NEAR(host.Doc().view.centre.x, (l + r) / 2, 1.0);
        EXPECT_NEAR(host.Doc().view.centre.y, (b + t) / 2, 1.0);
        double screenW = host.Doc().view.ScreenWidth() - 4, screenH = host.Doc().view.ScreenHeight() - 4;
        if ((t - b) / (r - l) > screenH / screenW)
            EXPECT_NEAR((t - b) / upp, screenH, 1.0) << "a tall set fills the height";
        else
            EXPECT_NEAR((r - l) / upp, screenW, 1.0) << "a wide set fills the width";
    }

    std::vector<int16_t> NoteAlerts() const {
        return kttest::NoteAlertIndexes(host, 11000);
    }

};

TEST_F(ViewframeTest, TwoSelectedOnLayersOfDifferentScalesFillTheWindow) {
    ObjectHandle a = Layer(1), b = Layer(48);
    Rect(a, -5000, -5000, 5000, 5000);  // unselected, walked before the selection is noticed
    Rect(a, 100, 200, 1100, 700, true);
    Rect(b, 48 * 2000, 48 * 100, 48 * 3000, 48 * 400, true);
    Rect(b, 0, 0, 48 * 90000, 48 * 90000);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(100, 100, 3000, 700);
}

TEST_F(ViewframeTest, TheCurrentLayersScaleTakesThePageBackToItsCoordinates) {
    ObjectHandle a = Layer(2);
    Layer(1);
    host.Doc().SetCurrentLayer(a);
    Rect(a, 0, 0, 4000, 10000);  // a tall set: 2000 by 5000 on the page
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(0, 0, 4000, 10000);
}

TEST_F(ViewframeTest, WithoutSelectionEveryVisibleObjectOfTheVisibleLayersCounts) {
    ObjectHandle a = Layer(1), hidden = Layer(1);
    Rect(a, 0, 0, 1000, 100);
    Rect(a, 3000, 0, 4000, 100);
    Rect(hidden, -90000, -90000, -80000, -80000);
    host.Doc().Obj(hidden)->visible = false;
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(0, 0, 4000, 100);
}

TEST_F(ViewframeTest, AHiddenObjectDoesNotStopTheWalk) {
    ObjectHandle a = Layer(1);
    ObjectHandle h = Rect(a, -90000, -90000, -80000, -80000);
    host.Doc().Obj(h)->visible = false;
    Rect(a, 0, 0, 100, 1000);
    Rect(a, 0, 2000, 100, 3000);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(0, 0, 100, 3000);
}

TEST_F(ViewframeTest, ALocusAtTheOriginCountsAsBounds) {
    ObjectHandle a = Layer(1);
    Locus(a, 0, 0);
    Locus(a, 1000, 1000);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(0, 0, 1000, 1000);
}

TEST_F(ViewframeTest, ACurrentLayerWithoutScaleChangesNothing) {
    ObjectHandle a = Layer(1);
    host.Doc().Obj(a)->Edit<LayerData>().scale = 0;
    host.Doc().SetCurrentLayer(a);
    Rect(a, 0, 0, 1000, 1000);
    host.Doc().view.centre = CoordPt(-7, 9);
    host.Doc().view.SetUnitsPerPixel(3);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    EXPECT_EQ(host.Doc().view.centre, CoordPt(-7, 9));
    EXPECT_EQ(host.Doc().view.UnitsPerPixel(), 3);
    EXPECT_FALSE(host.Doc().sheet.shown);
}

TEST_F(ViewframeTest, AnEmptyDrawingGetsZoomOneAtTheOrigin) {
    Layer(1);
    host.Doc().view.centre = CoordPt(500, 500);
    host.Doc().view.SetUnitsPerPixel(3);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    EXPECT_EQ(host.Doc().view.centre, CoordPt(0, 0));
    EXPECT_NEAR(host.Doc().Zoom(), 1.0, 1e-12);
}

// Its object lost to a failed allocation at create, the command makes it on
// the next run and still fits the view; it is left with nothing allocated.
TEST_F(ViewframeTest, WithoutMemoryAtCreateTheNextRunStillFits) {
    EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
    EXPECT_EQ(p->UserData(), nullptr);
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(p->CallMenu(kMenuActionCreate), 0);
    EXPECT_EQ(p->UserData(), nullptr);
    Layer(1);
    host.Doc().view.centre = CoordPt(500, 500);
    host.Doc().view.SetUnitsPerPixel(3);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    EXPECT_NE(p->UserData(), nullptr);
    EXPECT_EQ(host.Doc().view.centre, CoordPt(0, 0));
    EXPECT_NEAR(host.Doc().Zoom(), 1.0, 1e-12);
}

TEST_F(ViewframeTest, WhileADefinitionIsEditedItsMembersAreFitted) {
    ObjectHandle a = Layer(1);
    Rect(a, -90000, -90000, 90000, 90000);
    ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().AttachAux(def, host.Doc().Header());
    Rect(def, 10, 10, 210, 60);
    Rect(def, 300, 0, 400, 50);
    host.Doc().symbols.editing = def;
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(10, 0, 400, 60);
}

// A selection the user cannot see leaves nothing to frame: the view stays
// and the user is told. With something selected on a visible layer too,
// that is what is framed.
TEST_F(ViewframeTest, ASelectionOnHiddenLayersIsNotFramedButSaidSo) {
    ObjectHandle a = Layer(1), hidden = Layer(1);
    host.Doc().Obj(hidden)->visible = false;
    Rect(a, 0, 0, 1000, 100);
    Rect(hidden, 5000, 5000, 6000, 6000, true);
    host.Doc().view.centre = CoordPt(-7, 9);
    host.Doc().view.SetUnitsPerPixel(3);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    EXPECT_EQ(host.Doc().view.centre, CoordPt(-7, 9));
    EXPECT_EQ(host.Doc().view.UnitsPerPixel(), 3);
    EXPECT_EQ(NoteAlerts(), std::vector<int16_t>{1});

    Rect(a, 200, 300, 700, 500, true);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(200, 300, 700, 500);
    EXPECT_EQ(NoteAlerts(), std::vector<int16_t>{1});
}

// At one unit per inch a small object on a 1:48 layer spans about two page
// units; the fit keeps their fractions and holds the whole object.
TEST_F(ViewframeTest, ASmallObjectOnALargeScaleLayerStaysInsideItsFit) {
    host.Doc().units.perInch = 1;
    ObjectHandle a = Layer(48);
    host.Doc().SetCurrentLayer(a);
    struct Box {
        int32_t l, b, r, t;
    } boxes[] = {{0, 0, 100, 50}, {0, 0, 47, 130}, {-71, 13, 29, 61}};
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.r);
        for (ObjectHandle h : host.Doc().Members(a)) host.Doc().DeleteTree(h);
        Rect(a, box.l, box.b, box.r, box.t);
        EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
        ExpectFits(box.l, box.b, box.r, box.t);
    }
}

// Page coordinates are the layer's divided by its scale: fractions whose
// sum can be whole (25/48 + 119/48 = 3), and whole ones whose half is not
// (96/96 + 384/96 = 5). Either way the centre is the box's own, (l + r) / 2
// in the layer's coordinates, and the box stays inside the window. One unit
// an inch, so that each object spans only a few page units.
TEST_F(ViewframeTest, TheCentreOfADividedBoxKeepsItsFraction) {
    host.Doc().units.perInch = 1;
    struct Case {
        double scale;
        int32_t l, b, r, t;
    } cases[] = {
        {48, 25, 0, 119, 94},    // the cabinet: page x sum 3, y sum 94/48
        {96, 96, 0, 384, 96},    // the shelf: page sums 5 and 1
        {4, 1, -6, 11, 2},       // sums 3 and -1
        {10, -35, 5, 15, 45},    // sums -2 and 5
        {2, 1, 1, 5, 9},         // sums 3 and 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "1:" << c.scale << " " << c.l << ".." << c.r << " x " << c.b << ".." << c.t);
        Document& doc = host.Doc();
        ObjectHandle layer = Layer(c.scale);
        doc.SetCurrentLayer(layer);
        Rect(layer, c.l, c.b, c.r, c.t);
        EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
        ExpectFits(c.l, c.b, c.r, c.t);
        EXPECT_TRUE(NoteAlerts().empty());
        doc.Obj(layer)->visible = false;  // out of the next case's way
    }
}

// A file can hide every layer: nothing is framed, the view stays and the
// user is told why. A drawing with a visible layer but no objects still
// goes to zoom 1 at the origin.
TEST_F(ViewframeTest, EveryLayerHiddenLeavesTheViewAndSaysSo) {
    ObjectHandle a = Layer(1), b = Layer(48);
    Rect(a, 0, 0, 1000, 100);
    Rect(b, 4800, 4800, 9600, 9600);
    for (ObjectHandle layer : host.Doc().Layers()) host.Doc().Obj(layer)->visible = false;
    host.Doc().view.centre = CoordPt(-7, 9);
    host.Doc().view.SetUnitsPerPixel(3);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    EXPECT_EQ(host.Doc().view.centre, CoordPt(-7, 9));
    EXPECT_EQ(host.Doc().view.UnitsPerPixel(), 3);
    EXPECT_EQ(NoteAlerts(), std::vector<int16_t>{3});
    EXPECT_FALSE(p->Res().String(11000, 3).empty());

    host.Doc().Obj(b)->visible = true;
    host.Doc().SetCurrentLayer(b);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(4800, 4800, 9600, 9600);
    EXPECT_EQ(NoteAlerts(), std::vector<int16_t>{3});
}

// Objects far out are framed about their own centre; a centre the current
// layer's coordinates cannot hold leaves the view as it was, and says so.
TEST_F(ViewframeTest, FarObjectsAreFramedAndACentreBeyondTheRangeIsRefused) {
    ObjectHandle one = Layer(1);
    Rect(one, 2000000000, 2100000000, 2140000000, 2147483647);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(2000000000, 2100000000, 2140000000, 2147483647);

    // Page coordinates times the current layer's scale 2: 2 x 1.05e9 just
    // fits, 2 x 1.25e9 does not.
    ObjectHandle two = Layer(2);
    host.Doc().SetCurrentLayer(two);
    for (ObjectHandle h : host.Doc().Members(one)) host.Doc().DeleteTree(h);
    Rect(one, 1000000000, -1000, 1100000000, 1000);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    EXPECT_EQ(host.Doc().view.centre, CoordPt(2100000000, 0));
    EXPECT_TRUE(NoteAlerts().empty());
    for (ObjectHandle h : host.Doc().Members(one)) host.Doc().DeleteTree(h);
    Rect(one, 1200000000, -1000, 1300000000, 1000);
    host.Doc().view.centre = CoordPt(-7, 9);
    host.Doc().view.SetUnitsPerPixel(3);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    EXPECT_EQ(host.Doc().view.centre, CoordPt(-7, 9));
    EXPECT_EQ(host.Doc().view.UnitsPerPixel(), 3);
    EXPECT_EQ(NoteAlerts(), std::vector<int16_t>{2});
}

}  // namespace
