// Viewframe driven through its main: the window it sets (the inset screen
// at the zoom and centre the host keeps) is checked to hold every counted
// object, centred on them, filling the screen one way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/KTESDK.h"
#include "standin/Host.h"
#include "standin/PlugIn.h"
#include "tests/support/host_fixture.h"

using namespace standin;

namespace {

class ViewframeTest : public kttest::HostFixture {
protected:
    void SetUp() override {
        p = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/Viewframe.so");
        ASSERT_NE(p, nullptr) << host.PlugIns().loadError;
        ASSERT_EQ(p->CallMenu(kMenuActionCreate), 0);
        host.unitsPerInch = 1000;
    }
    void TearDown() override {
        if (!p) return;
        EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
        EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
    }

    ObjectHandle Layer(double scale) {
        ObjectHandle l = host.AddLayer("L" + std::to_string(host.Layers().size()), scale);
        if (!host.CurrentLayer()) host.SetCurrentLayer(l);
        return l;
    }
    ObjectHandle Rect(ObjectHandle layer, int32_t l, int32_t b, int32_t r, int32_t t, bool selected = false) {
        ObjectHandle h = host.NewObject(kObjRect);
        host.Obj(h)->rect = CoordRect(l, t, r, b);
        host.Obj(h)->selected = selected;
        host.Append(h, layer);
        return h;
    }
    ObjectHandle Locus(ObjectHandle layer, int32_t x, int32_t y) {
        ObjectHandle h = host.NewObject(kObjLocus);
        host.Obj(h)->verts = {Vertex{CoordPt(x, y)}};
        host.Append(h, layer);
        return h;
    }

    // The window the host shows, inset as the command insets the screen,
    // in current-layer coordinates.
    struct Window {
        double l, b, r, t;
    };
    Window Shown() const {
        double upp = host.viewUnitsPerPixel;
        double hw = (host.screenWidth - 4) / 2.0 * upp, hh = (host.screenHeight - 4) / 2.0 * upp;
        return Window{host.viewCentre.x - hw, host.viewCentre.y - hh, host.viewCentre.x + hw, host.viewCentre.y + hh};
    }

    // The properties of a fit around the union of the boxes (current-layer coordinates).
    void ExpectFits(double l, double b, double r, double t) {
        Window w = Shown();
        double upp = host.viewUnitsPerPixel;
        EXPECT_LE(w.l, l + upp);
        EXPECT_LE(w.b, b + upp);
        EXPECT_GE(w.r, r - upp);
        EXPECT_GE(w.t, t - upp);
        EXPECT_NEAR(host.viewCentre.x, (l + r) / 2, 1.0);
        EXPECT_NEAR(host.viewCentre.y, (b + t) / 2, 1.0);
        double screenW = host.screenWidth - 4, screenH = host.screenHeight - 4;
        if ((t - b) / (r - l) > screenH / screenW)
            EXPECT_NEAR((t - b) / upp, screenH, 1.0) << "a tall set fills the height";
        else
            EXPECT_NEAR((r - l) / upp, screenW, 1.0) << "a wide set fills the width";
    }

    PlugIn* p = nullptr;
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
    host.SetCurrentLayer(a);
    Rect(a, 0, 0, 4000, 10000);  // a tall set: 2000 by 5000 on the page
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(0, 0, 4000, 10000);
}

TEST_F(ViewframeTest, WithoutSelectionEveryVisibleObjectOfTheVisibleLayersCounts) {
    ObjectHandle a = Layer(1), hidden = Layer(1);
    Rect(a, 0, 0, 1000, 100);
    Rect(a, 3000, 0, 4000, 100);
    Rect(hidden, -90000, -90000, -80000, -80000);
    host.Obj(hidden)->visible = false;
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(0, 0, 4000, 100);
}

TEST_F(ViewframeTest, AHiddenObjectDoesNotStopTheWalk) {
    ObjectHandle a = Layer(1);
    ObjectHandle h = Rect(a, -90000, -90000, -80000, -80000);
    host.Obj(h)->visible = false;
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
    host.Obj(a)->scale = 0;
    host.SetCurrentLayer(a);
    Rect(a, 0, 0, 1000, 1000);
    host.viewCentre = CoordPt(-7, 9);
    host.viewUnitsPerPixel = 3;
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    EXPECT_EQ(host.viewCentre, CoordPt(-7, 9));
    EXPECT_EQ(host.viewUnitsPerPixel, 3);
    EXPECT_FALSE(host.sheetShown);
}

TEST_F(ViewframeTest, AnEmptyDrawingGetsZoomOneAtTheOrigin) {
    Layer(1);
    host.viewCentre = CoordPt(500, 500);
    host.viewUnitsPerPixel = 3;
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    EXPECT_EQ(host.viewCentre, CoordPt(0, 0));
    EXPECT_NEAR(host.Zoom(), 1.0, 1e-12);
}

TEST_F(ViewframeTest, WhileADefinitionIsEditedItsMembersAreFitted) {
    ObjectHandle a = Layer(1);
    Rect(a, -90000, -90000, 90000, 90000);
    ObjectHandle def = host.NewObject(kObjSymbolDef);
    host.AttachAux(def, host.Header());
    Rect(def, 10, 10, 210, 60);
    Rect(def, 300, 0, 400, 50);
    host.editing = def;
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    ExpectFits(10, 0, 400, 60);
}

}  // namespace
