// Lights in the stand-in host: making them, their object variables, the
// drawing file and the SVG; alerts with buttons; ovals and redraws in
// dialog views.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

#include "frame/Dialogs.h"
#include "host/HostClasses.h"
#include "host/KTEmul.h"
#include "host/KTLights.h"
#include "standin/document/kinds/LightData.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Svg.h"
#include "standin/toolbox/DialogDriver.h"
#include "tests/standin/kt_support.h"

using namespace standin;

namespace {

// Angles here are in radians; kPi / 7 has no short decimal form, so saving it must keep every
// digit for the exact comparison after loading.
const double kPi = 3.141592653589793;

// Channels 0, 1 and 2 take the arguments in order, so Color(1, 0.5, 0.25) reads back with color[1]
// == 0.5 and color[2] == 0.25.
TLightColor Color(double r, double g, double b) {
    TLightColor c;
    c.Set(0, r);
    c.Set(1, g);
    c.Set(2, b);
    return c;
}

// Light makes one light at (100, 200, 300) with colour (1, 0.5, 0.25) and brightness 0.75, which
// the tests below read back. Set wraps a real in a TVariableBlock and returns whether the host
// took it.
class KtLights : public kttest::HostTest {
protected:
    ObjectHandle Light(int16_t kind = kLightDirectional) {
        const CoordPt3 at(100, 200, 300);
        const TLightColor c = Color(1, 0.5, 0.25);
        return KT_CreateLight(cbp, &at, kind, 1, 0.75, &c, 0);
    }
    Boolean Set(ObjectHandle h, int16_t variable, double v) {
        TVariableBlock b;
        b.SetReal(v);
        return KT_SetObjectVariable(cbp, h, variable, &b);
    }
};

// A new light comes out selected. Its kind reads back as a short, while direction and elevation go
// in and come back as exact reals.
TEST_F(KtLights, CreateAndVariables) {
    const ObjectHandle h = Light();
    ASSERT_NE(h, 0u);
    const Object& o = *host.Doc().Obj(h);
    EXPECT_EQ(o.type, kObjLight);
    EXPECT_EQ(KT_GetObjectType(cbp, h), kObjLight);
    EXPECT_TRUE(o.selected);
    EXPECT_EQ(o.pts3[0], CoordPt3(100, 200, 300));
    EXPECT_EQ(o.Data<LightData>().brightness, 0.75);
    EXPECT_EQ(o.Data<LightData>().color[1], 0.5);
    EXPECT_TRUE(o.Data<LightData>().on);
    EXPECT_FALSE(o.Data<LightData>().shadows);

    TVariableBlock b;
    ASSERT_TRUE(KT_GetObjectVariable(cbp, h, kVarLightKind, &b));
    EXPECT_EQ(b.fType, TVariableBlock::kShort);
    EXPECT_EQ(b.Short(), kLightDirectional);
    EXPECT_TRUE(Set(h, kVarLightDirection, 1.25));
    EXPECT_TRUE(Set(h, kVarLightElevation, -0.5));
    ASSERT_TRUE(KT_GetObjectVariable(cbp, h, kVarLightDirection, &b));
    EXPECT_EQ(b.Real(), 1.25);
    ASSERT_TRUE(KT_GetObjectVariable(cbp, h, kVarLightElevation, &b));
    EXPECT_EQ(b.Real(), -0.5);
    KT_ResetObject(cbp, h);
}

// Each of these is a plug-in's mistake: refused and recorded.
TEST_F(KtLights, RefusedCallsAreFaults) {
    const ObjectHandle h = Light();
    const ObjectHandle rect = Rect(0, 10, 10, 0);
    TVariableBlock b;
    b.SetShort(1);
    const CoordPt3 at(0, 0, 0);
    const TLightColor bright = Color(2, 0, 0);
    size_t faults = 0;
    // Each refused call must return false and raise the fault count by exactly one. A call that
    // records no fault, or two, fails on its own line, named by what.
    auto refused = [&](bool result, const char* what) {
        EXPECT_FALSE(result) << what;
        EXPECT_EQ(host.Transcript().faults, ++faults) << what;
    };
    refused(KT_GetObjectVariable(cbp, rect, kVarLightKind, &b), "a rectangle's variable");
    refused(KT_GetObjectVariable(cbp, h, 56, &b), "variable 56");
    refused(KT_GetObjectVariable(cbp, h, kVarLightKind, nullptr), "no block");
    refused(KT_GetObjectVariable(cbp, 0, kVarLightKind, &b), "no object");
    refused(KT_SetObjectVariable(cbp, h, kVarLightKind, &b), "the kind");
    refused(KT_SetObjectVariable(cbp, h, kVarLightDirection, &b), "a short for a real");
    refused(Set(h, kVarLightElevation, std::nan("")), "NaN");
    // KT_CreateLight returns a handle, so any nonzero handle counts as accepted here.
    refused(KT_CreateLight(cbp, &at, 7, 1, 0.5, &bright, 1) != 0, "kind 7");
    refused(KT_CreateLight(cbp, &at, kLightPoint, 1, 0.5, &bright, 1) != 0, "a colour above 1");
    refused(KT_CreateLight(cbp, nullptr, kLightPoint, 1, 0.5, &bright, 1) != 0, "no position");
    // None of the refused sets reached the light, so its direction is still the initial 0.
    EXPECT_EQ(host.Doc().Obj(h)->Data<LightData>().direction, 0);
    ExpectFaults(faults);
}

TEST_F(KtLights, DrawingFileKeepsThemExactly) {
    const ObjectHandle h = Light();
    // 0.1 + 0.2 is not 0.3 in doubles. The file must therefore keep full precision for EXPECT_EQ
    // to hold after loading.
    Set(h, kVarLightDirection, 0.1 + 0.2);  // not a short decimal
    Set(h, kVarLightElevation, kPi / 7);
    std::ostringstream saved;
    SaveDrawing(host, saved);
    Host other;
    std::string error;
    ASSERT_TRUE(LoadDrawing(other, saved.str(), "saved", error)) << error;
    const Object* back = nullptr;
    // The light is found by scanning the current layer of the loaded drawing; with one light
    // there, the last match is it.
    for (ObjectHandle m : other.Doc().Members(other.Doc().CurrentLayer()))
        if (other.Doc().Obj(m)->type == kObjLight) back = other.Doc().Obj(m);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Data<LightData>().direction, 0.1 + 0.2);
    EXPECT_EQ(back->Data<LightData>().elevation, kPi / 7);
    EXPECT_EQ(back->Data<LightData>().brightness, 0.75);
    EXPECT_EQ(back->Data<LightData>().color[2], 0.25);
    EXPECT_FALSE(back->Data<LightData>().shadows);
    EXPECT_EQ(back->pts3, host.Doc().Obj(h)->pts3);
    // Saving the loaded copy must give byte-identical text, so a load followed by a save changes
    // nothing.
    std::ostringstream again;
    SaveDrawing(other, again);
    EXPECT_EQ(again.str(), saved.str());

    Host bad;
    // Direction is given as a string where a number belongs; loading must fail, and the error must
    // name the field.
    const std::string text =
        R"({"format": "velmora-drawing", "version": 1, "layers": [{"type": "layer", "name": "L", "members": [
           {"type": "light", "points3": [[0, 0, 0]], "light": {"kind": 0, "direction": "up"}}]}]})";
    EXPECT_FALSE(LoadDrawing(bad, text, "bad", error));
    EXPECT_NE(error.find("direction"), std::string::npos) << error;
}

// The arrow points the way the light shines, as long as cos(elevation).
TEST_F(KtLights, SvgArrowShowsDirectionAndElevation) {
    const ObjectHandle h = Light();
    // A quarter turn appears in the SVG as data-direction 90, in degrees.
    Set(h, kVarLightDirection, kPi / 2);  // toward -x
    // cos(pi / 3) = 0.5, so the arrow is drawn at half its full length.
    Set(h, kVarLightElevation, kPi / 3);  // half the length
    // A 2000-unit square gives the picture an extent around the single light point.
    Rect(-1000, 1000, 1000, -1000);
    std::ostringstream svg;
    WriteSvg(host, svg);
    const std::string s = svg.str();
    std::smatch m;
    // The path starts at the light's x, 100, and its y negated, -200, then runs to the arrow tip
    // captured as x and y.
    ASSERT_TRUE(std::regex_search(s, m, std::regex("data-direction=\"90\"[^>]* d=\"M100 -200L([-0-9.]+) ([-0-9.]+)M")));
    const double x = std::stod(m[1]), y = std::stod(m[2]);
    EXPECT_NEAR(y, -200, 1e-3);
    EXPECT_LT(x, 100);
    // The full arrow is 80 pixels; the picture's units per pixel from its width.
    std::smatch vb;
    ASSERT_TRUE(std::regex_search(s, vb, std::regex("width=\"([0-9.]+)\" height=\"[0-9.]+\" viewBox=\"[-0-9.]+ [-0-9.]+ ([0-9.]+)")));
    // The viewBox width divided by the width attribute gives picture units per pixel. For example,
    // a 2000-unit box drawn 500 pixels wide gives 4.
    const double unitsPerPixel = std::stod(vb[2]) / std::stod(vb[1]);
    EXPECT_NEAR((100 - x) / unitsPerPixel, 80 * 0.5, 0.5);
    // pi / 3 shown in degrees with one decimal is 60.0.
    EXPECT_NE(s.find("elevation 60.0\xC2\xB0"), std::string::npos);
}

// ---------------------------------------------------------------- alerts with buttons

class ButtonAlerts : public kttest::HostFixture {
protected:
    // Alert 300 has three buttons numbered from 1, with button 2 as the default. The call is
    // entered with no plug-in; TearDown leaves it before dropping the resources.
    void SetUp() override {
        AlertRes a;
        a.id = 300;
        a.text = "Really?";
        a.buttons = {"Go back", "Go on", "Stop"};
        a.defaultButton = 2;
        res.alerts[300] = a;
        host.Dialogs().SetResourcesForTest(&res);
        cbp = host.PlugIns().EnterCall(nullptr);
    }
    void TearDown() override {
        host.PlugIns().LeaveCall();
        host.Dialogs().SetResourcesForTest(nullptr);
    }
    Resources res;
    CallBackBlock* cbp = nullptr;
};

TEST_F(ButtonAlerts, AnsweredByButtonNumber) {
    // Scripted answers are used from the front: the first alert gets 3, the second gets 1.
    host.User().alerts = {3, 1};
    EXPECT_EQ(ShowAlert(300), 3);
    EXPECT_EQ(ShowAlert(300), 1);
    const Seen& s = host.Transcript().seen.back();
    EXPECT_EQ(s.kind, Seen::ButtonAlert);
    EXPECT_EQ(s.list, 300);
    EXPECT_EQ(s.answer, 1);
    EXPECT_NE(s.text.find("Really?"), std::string::npos);
    // The transcript records the chosen number with its label; 1 is "Go back", the first in the
    // list.
    EXPECT_NE(s.text.find("-> 1 (Go back)"), std::string::npos);
    // No answer left: the default button, and the session's problem, not a
    // fault; no such alert or no such button: the plug-in's, a fault.
    EXPECT_EQ(ShowAlert(300), 2);
    EXPECT_EQ(host.Transcript().faults, 0u);
    ASSERT_EQ(host.Transcript().problems, 1u);
    EXPECT_EQ(host.Transcript().seen.back().kind, Seen::SessionProblem);
    EXPECT_NE(host.Transcript().seen.back().text.find("alert 300 was left unanswered"), std::string::npos);
    // Alert 301 is not defined, so the call returns 0 and records a fault.
    EXPECT_EQ(ShowAlert(301), 0);
    // 4 is past the three buttons, so the default 2 is used and a fault is recorded. The problem
    // count stays at 1.
    host.User().alerts = {4};
    EXPECT_EQ(ShowAlert(300), 2);
    EXPECT_EQ(host.Transcript().problems, 1u);
    ExpectFaults(2);
    ExpectProblems(1);
}

// Alert 12000 parses with its kind and default. Asking for alert 1, which is not defined, returns
// null and records "alert 1" in missing.
TEST(ButtonAlertResources, ReadAndRefused) {
    Resources r;
    ASSERT_TRUE(r.Parse(R"({"alerts": {"12000": {"kind": "stop", "text": "t", "buttons": ["a", "b"], "default": 2}}})",
                        "x"))
        << r.error;
    ASSERT_NE(r.Alert(12000), nullptr);
    EXPECT_EQ(r.Alert(12000)->kind, AlertRes::Stop);
    EXPECT_EQ(r.Alert(12000)->defaultButton, 2);
    EXPECT_EQ(r.Alert(1), nullptr);
    EXPECT_EQ(r.missing.count("alert 1"), 1u);
    // Each alert is refused for one reason: no buttons; a default past the last button; no text;
    // an unknown kind.
    for (const char* bad : {R"({"alerts": {"1": {"text": "t", "buttons": []}}})",
                            R"({"alerts": {"1": {"text": "t", "buttons": ["a"], "default": 2}}})",
                            R"({"alerts": {"1": {"buttons": ["a"]}}})",
                            R"({"alerts": {"1": {"text": "t", "buttons": ["a"], "kind": "loud"}}})"}) {
        Resources b;
        EXPECT_FALSE(b.Parse(bad, "bad")) << bad;
    }
}

// ---------------------------------------------------------------- ovals and redraws in dialog views

const int16_t kDialog = 500;
// Item 3 is the user item of dialog 500, which the view is attached to.
const int16_t kView = 3;

// A circle filled and framed in its box; a click changes its inset and asks
// for the box to be redrawn.
class TCircleView : public TDlgView {
public:
    // The oval is inset from fBox by fInset on every side, then painted and framed with the same
    // rectangle.
    void Draw() override {
        SetPortOrigin(0, 0);
        Rect r = fBox;
        InsetRectBy(&r, fInset, fInset);
        PaintOvalArea(&r);
        FrameOvalArea(&r);
        InvalidateRectArea(&fBox);  // while drawing: no second drawing
    }
    // The click widens the inset to 10 and invalidates the whole box, which brings the view's
    // second drawing.
    void DoMouseDown(Point) override {
        fInset = 10;
        SetPortOrigin(0, 0);
        InvalidateRectArea(&fBox);
    }
    int16_t fInset = 2;
};

class OvalViews : public kttest::HostFixture {
protected:
    void SetUp() override {
        DialogItemRes ok{1, DialogItemRes::Button, "OK", 0, false, {}, {}};
        DialogItemRes cancel{2, DialogItemRes::Button, "Cancel", 0, false, {}, {}};
        // The rectangle is top 40, left 20, bottom 160, right 140. An inset of 10 gives 50, 30,
        // 150, 130, and the test below reads these back as h1 30, v1 50, h2 130, v2 150.
        DialogItemRes view{kView, DialogItemRes::UserItem, "", 0, true, Rect{40, 20, 160, 140}, {}};
        res.dialogs[kDialog] = DialogRes{kDialog, "Circles", {ok, cancel, view}};
        host.Dialogs().SetResourcesForTest(&res);
        cbp = host.PlugIns().EnterCall(nullptr);
    }
    void TearDown() override {
        host.PlugIns().LeaveCall();
        host.Dialogs().SetResourcesForTest(nullptr);
    }
    Resources res;
    CallBackBlock* cbp = nullptr;
};

TEST_F(OvalViews, CirclesAndInvalidatedBoxesAreRedrawn) {
    TVLDialog* d = new TVLDialog;
    ASSERT_TRUE(d->IVLDialog(kDialog, 3, cbp));
    TCircleView* v = new TCircleView;
    ASSERT_TRUE(v->IDlgView(d->fWindow, kView));
    d->AddView(v);
    int redrawsBefore = -1, redrawsAfter = -1;
    // The check runs while the dialog is first shown, before any click, when the view has been
    // drawn once.
    host.Dialogs().In(kDialog).Check([&](const DialogSnapshot&) {
        redrawsBefore = host.Dialogs().Drawing(kDialog, kView)->redraws;
    });
    // The scripted click lands at (5, 5) inside the view. The check afterwards sees the redraw the
    // click asked for.
    host.Dialogs().ClickView(kView, 5, 5).Check([&](const DialogSnapshot&) {
        redrawsAfter = host.Dialogs().Drawing(kDialog, kView)->redraws;
    });
    // Cancel ends the scripted session, so DoDialog returns false once the queued steps have run.
    host.Dialogs().Cancel();
    EXPECT_FALSE(d->DoDialog());
    d->Free();
    delete d;
    EXPECT_EQ(redrawsBefore, 1);
    EXPECT_EQ(redrawsAfter, 2);
    const ViewDrawing* drawn = host.Dialogs().Drawing(kDialog, kView);
    ASSERT_NE(drawn, nullptr);
    const std::vector<ViewDrawOp> framed = drawn->Ops(ViewDrawOp::OutlineOval);
    const std::vector<ViewDrawOp> painted = drawn->Ops(ViewDrawOp::FillOval);
    // The view was drawn twice, yet there is one outline and one fill, so the drawing holds only
    // the latest pass at inset 10.
    ASSERT_EQ(framed.size(), 1u);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(framed[0].h1, 30);  // inset 10 after the click
    EXPECT_EQ(framed[0].v1, 50);
    EXPECT_EQ(framed[0].h2, 130);
    EXPECT_EQ(framed[0].v2, 150);
    std::ostringstream svg;
    WriteViewSvg(*drawn, svg);
    // The box from 30 to 130 and from 50 to 150 has its centre at (80, 100) and radius 50. The
    // outline ellipse has radius 49.5 and the fill has radius 50.
    EXPECT_NE(svg.str().find("<ellipse cx=\"80\" cy=\"100\" rx=\"49.5\" ry=\"49.5\" fill=\"none\""), std::string::npos)
        << svg.str();
    EXPECT_NE(svg.str().find("<ellipse cx=\"80\" cy=\"100\" rx=\"50\" ry=\"50\" fill=\"#000000\""), std::string::npos);
}

}  // namespace
