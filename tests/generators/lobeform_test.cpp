// Lobeform driven through its main in the stand-in host: the motion laws
// against their closed forms, the outline read back from the drawing, the
// editing of the lift schedule, the recorded diagram and the run of the
// command as a whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "generators/lobeform/CamDialog.h"
#include "generators/lobeform/CamLaws.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "tests/support/menu_fixture.h"

using namespace standin;
using namespace lobeform;

namespace {

const double kPi = 3.141592653589793;

// ---------------------------------------------------------------- laws

struct LawCase {
    int32_t law;
    double quarter, threeQuarters;  // s(0.25), s(0.75)
    double atOne;                   // s(1)
    double symmetry;                // how far s(1 - u) may stray from 1 - s(u)
};

const double kParabolicEnd = 0.999994962;
const LawCase kLaws[] = {
    {kUniformLaw, 0.25, 0.75, 1.0, 1e-12},
    {kParabolicLaw, 0.125, 0.8749999620, kParabolicEnd, 1e-5},
    {kHarmonicLaw, 0.1464466, 0.8535534, 1.0, 1e-12},
    {kCycloidalLaw, 0.0908451, 0.9091549, 1.0, 1e-12},
    {kParabolicCycloidalLaw, (0.125 + 0.0908451) / 2, (0.8749999620 + 0.9091549) / 2, (kParabolicEnd + 1) / 2, 1e-5},
    {kHarmonicCycloidalLaw, (0.1464466 + 0.0908451) / 2, (0.8535534 + 0.9091549) / 2, 1.0, 1e-12},
};

TEST(LobeformLaws, ClosedFormsSymmetryMonotonyAndEndSlopes) {
    for (const LawCase& c : kLaws) {
        SCOPED_TRACE("law " + std::to_string(c.law));
        const CamLaw s = LawFunction(c.law);
        auto at = [&](double u) { return s(&u); };
        EXPECT_NEAR(at(0.25), c.quarter, 1e-7);
        EXPECT_NEAR(at(0.75), c.threeQuarters, 1e-7);
        EXPECT_NEAR(at(0.5), 0.5, 1e-12);
        EXPECT_NEAR(at(0.0), 0.0, 1e-12);
        EXPECT_NEAR(at(1.0), c.atOne, 1e-9);
        double last = at(0.0);
        for (int i = 1; i <= 1000; ++i) {
            const double u = i / 1000.0;
            EXPECT_NEAR(at(1 - u), 1 - at(u), c.symmetry) << "u " << u;
            EXPECT_GE(at(u), last) << "u " << u;
            last = at(u);
        }
        if (c.law != kUniformLaw) {
            const double h = 1e-4;
            EXPECT_LT(at(h) / h, 1e-3) << "slope at the start";
            EXPECT_LT((at(1.0) - at(1 - h)) / h, 1e-3) << "slope at the end";
        }
    }
    // Any other law number is the uniform law.
    EXPECT_EQ(LawFunction(0), LawFunction(kUniformLaw));
    EXPECT_EQ(LawFunction(7), LawFunction(kUniformLaw));
}

// ---------------------------------------------------------------- the plug-in

struct Vertex {
    int32_t x, y;
    double Angle() const {  // clockwise from +y, 0 to 360
        double a = std::atan2(x, y) * 180 / kPi;
        return a < 0 ? a + 360 : a;
    }
    double Radius() const { return std::hypot(x, y); }
};

class LobeformTest : public kttest::MenuFixture {
protected:
    LobeformTest() : MenuFixture("Lobeform") {}

    void SetUp() override {
        // One coordinate a unit, so typed lengths are coordinates.
        host.Doc().units.perInch = 1;
        host.Doc().units.scale = 1;
        host.Doc().units.mark = "";
        MenuFixture::SetUp();
    }
    void TearDown() override {
        MenuFixture::TearDown();
        EXPECT_EQ(host.Memory().LiveHandles(), 0u);
    }

    DialogDriver& D() { return host.Dialogs().In(kCamDialog); }
    std::vector<ObjectHandle> TopLevel() { return host.Doc().Members(host.Doc().CurrentLayer()); }

    // The one outline drawn by the last run.
    std::vector<Vertex> Outline() {
        std::vector<Vertex> out;
        std::vector<ObjectHandle> objs = TopLevel();
        EXPECT_EQ(objs.size(), 1u);
        if (objs.empty()) return out;
        const Object* o = host.Doc().Obj(objs.back());
        EXPECT_EQ(o->type, kObjPolygon);
        EXPECT_TRUE(o->closed);
        for (const auto& v : o->verts) {
            EXPECT_EQ(v.type, kVertexCorner);
            out.push_back({v.p.x, v.p.y});
        }
        return out;
    }
    // Base radius and offset typed, confirmed; the outline drawn.
    std::vector<Vertex> Confirm(const std::string& base, const std::string& offset = "0") {
        D().Type(kItemBaseRadius, base).Type(kItemOffset, offset).Confirm();
        EXPECT_EQ(p->RunMenu(0), 0);
        return Outline();
    }
    // The diagram's last drawing.
    const ViewDrawing& Diagram() {
        const ViewDrawing* d = host.Dialogs().Drawing(kCamDialog, kItemDiagram);
        EXPECT_NE(d, nullptr);
        static const ViewDrawing none;
        return d ? *d : none;
    }
};

TEST_F(LobeformTest, BareCamIsACircleOfBaseLessOffset) {
    const std::vector<Vertex> v = Confirm("1000", "200");
    ASSERT_EQ(v.size(), 120u);
    EXPECT_EQ(v[0].x, 0);
    EXPECT_EQ(v[0].y, 800);
    for (size_t k = 0; k < v.size(); ++k) {
        EXPECT_NEAR(v[k].Radius(), 800, 0.71) << k;
        double a = v[k].Angle();
        if (k == 0 && a > 359) a -= 360;
        EXPECT_NEAR(a, 3.0 * k, 0.1) << k;
    }
}

// Vertices of the segment starting at 0 and ending at `end` degrees.
struct SpanCase {
    const char* end;
    std::vector<double> angles;
};

TEST_F(LobeformTest, ShortSpansTakeFiveStepsLongerOnesThreeDegrees) {
    const SpanCase cases[] = {{"10", {2, 4, 6, 8, 10}}, {"10.5", {3, 6, 9}}};
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.end);
        D().Click(kItemInsert).Type(kItemAngle, c.end);
        const std::vector<Vertex> v = Confirm("10000");
        const double end = std::stod(c.end);
        std::vector<double> got;
        for (size_t k = 1; k < v.size(); ++k)
            if (v[k].Angle() <= end + 0.01) got.push_back(v[k].Angle());
        ASSERT_EQ(got.size(), c.angles.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.angles[i], 0.01);
        // The rest in 3-degree steps, the last below 360.
        EXPECT_NEAR(v.back().Angle(), end + 3 * std::floor((360 - end) / 3 - 1e-9), 0.01);
        ASSERT_TRUE(host.Undo());
    }
}

// Points at 0 and 180 (lift 100) with the first segment's law; the second
// segment falls back linearly.
TEST_F(LobeformTest, RadiusFollowsTheLawOfEachSegment) {
    struct {
        int16_t law;
        std::function<double(double)> s;
    } cases[] = {{kUniformLaw, [](double u) { return u; }},
                 {kHarmonicLaw, [](double u) { return 0.5 - std::cos(kPi * u) / 2; }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.law);
        // Insert gives 180 with the first point's lift; pick the first
        // segment by a click at 90 degrees and choose its law.
        D().Click(kItemInsert).Type(kItemLift, "100").ClickView(kItemDiagram, 90, 60).Choose(kItemLaw, c.law);
        const std::vector<Vertex> v = Confirm("1000");
        ASSERT_EQ(v.size(), 120u);
        for (const Vertex& x : v) {
            const double t = x.Angle() > 359.9 ? 0 : x.Angle();
            const double lift = t <= 180 ? 100 * c.s(t / 180) : 100 * (1 - (t - 180) / 180);
            EXPECT_NEAR(x.Radius(), 1000 + lift, 0.71) << t;
        }
        ASSERT_TRUE(host.Undo());
    }
}

TEST_F(LobeformTest, TwoPointsAtOneAngleEndAndStepBetweenTheirLifts) {
    // 0 (0), 90 (100), and a second point moved onto 90 with lift 200.
    D().Click(kItemInsert).Type(kItemAngle, "90").Type(kItemLift, "100");
    D().Click(kItemInsert).Type(kItemAngle, "90").Type(kItemLift, "200");
    const std::vector<Vertex> v = Confirm("1000");
    ASSERT_EQ(v.size(), 120u);
    for (const Vertex& x : v) {
        const double t = x.Angle() > 359.9 ? 0 : x.Angle();
        const double lift = t <= 90 ? 100 * t / 90 : 200 * (1 - (t - 90) / 270);
        EXPECT_NEAR(x.Radius(), 1000 + lift, 0.71) << t;
    }
}

// ---- editing: what the fields show after each step

struct EditCase {
    const char* name;
    std::function<void(DialogDriver&)> steps;
    const char* angle;  // item 15, or nullptr when hidden (the 0 degree point: 27 shows "0")
    const char* lift;   // item 17 or 28
};

TEST_F(LobeformTest, EditingTheSchedule) {
    const EditCase cases[] = {
        {"insert after the only point", [](DialogDriver& d) { d.Type(kItemFirstLift, "x").Refused().Click(kItemInsert); },
         "180", "0"},
        {"insert after the last of several",
         [](DialogDriver& d) { d.Click(kItemInsert).Type(kItemLift, "7").Click(kItemInsert); }, "270", "3"},
        {"359.9 moves a point last",
         [](DialogDriver& d) { d.Click(kItemInsert).Type(kItemAngle, "359.9").Click(kItemInsert); }, "359.95", "0"},
        // A delete value waits until the user leaves the field (here for
        // the diagram's scale).
        {"0 deletes on leaving the field and shows the point before",
         [](DialogDriver& d) {
             d.Click(kItemInsert).Type(kItemAngle, "90").Type(kItemLift, "40").Click(kItemInsert).Type(kItemAngle, "0");
             d.Type(kItemScale, "100");
         },
         "90", "40"},
        {"deleting the only other point shows the 0 degree point",
         [](DialogDriver& d) {
             d.Click(kItemInsert).Type(kItemAngle, "0").Type(kItemScale, "100").Type(kItemAngle, "0.5").Refused();
         },
         nullptr, "0"},
        {"360 deletes too",
         [](DialogDriver& d) { d.Click(kItemInsert).Type(kItemAngle, "360").Type(kItemScale, "100"); }, nullptr, "0"},
        {"a 0 left again before the user leaves deletes nothing",
         [](DialogDriver& d) { d.Click(kItemInsert).Type(kItemAngle, "0").Type(kItemAngle, "").Type(kItemScale, "100"); },
         "", "0"},
        // Both updates of the typed "0" reach the dialog; the 0 degree point
        // shown after the first must not go with the second.
        {"the 0 degree point outlives the deleting keystroke",
         [](DialogDriver& d) { d.Click(kItemInsert).Type(kItemAngle, "0").Click(kItemInsert); }, "180", "0"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver& d = D();
        c.steps(d);
        d.Check([&](const DialogSnapshot& s) {
            if (c.angle) {
                EXPECT_FALSE(s.Hidden(kItemAngle));
                EXPECT_TRUE(s.Hidden(kItemFirstAngle));
                EXPECT_EQ(s.Text(kItemAngle), c.angle);
                EXPECT_EQ(s.Text(kItemLift), c.lift);
            } else {
                EXPECT_TRUE(s.Hidden(kItemAngle));
                EXPECT_TRUE(s.Hidden(kItemLift));
                EXPECT_FALSE(s.Hidden(kItemFirstAngle));
                EXPECT_EQ(s.Text(kItemFirstAngle), "0");
                EXPECT_EQ(s.Text(kItemFirstLift), c.lift);
            }
        });
        d.Cancel();
        EXPECT_EQ(p->RunMenu(0), 1);
    }
}

// Typed key by key, "0.5" passes through "0": nothing is deleted on the way,
// the point moves to 0.5 degrees and every other point stays as it was.
TEST_F(LobeformTest, TypingKeyByKeyNeverDeletesOnTheWay) {
    // Points 0 (lift 0), 90 (lift 40) and 225 (lift 20); 225 is current.
    D().Click(kItemInsert).Type(kItemAngle, "90").Type(kItemLift, "40").Click(kItemInsert);
    for (const char* keys : {"0", "0.", "0.5"}) D().Type(kItemAngle, keys);
    // Leaving the field by a click near 90 degrees selects that point.
    D().ClickView(kItemDiagram, 90, 60).Check([](const DialogSnapshot& s) {
        EXPECT_EQ(s.Text(kItemAngle), "90");
        EXPECT_EQ(s.Text(kItemLift), "40");
    });
    D().ClickView(kItemDiagram, 1, 60).Check([](const DialogSnapshot& s) {
        EXPECT_EQ(s.Text(kItemAngle), "0.5");
        EXPECT_EQ(s.Text(kItemLift), "20");
    });
    // The outline rises from 1000 to 1020 over the first half degree in five
    // steps of 0.1 degree, then goes on in steps of 3 from 0.5 degrees.
    const std::vector<Vertex> v = Confirm("1000");
    ASSERT_GT(v.size(), 6u);
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(v[k].Radius(), 1000 + 4 * k, 0.71) << k;
    EXPECT_NEAR(v[6].Angle(), 3.5, 0.1);
}

// A 0 still in the angle field when OK is pressed deletes its point before
// the outline is made.
TEST_F(LobeformTest, AZeroLeftInTheFieldDeletesItsPointOnOK) {
    D().Click(kItemInsert).Type(kItemAngle, "90").Type(kItemLift, "100").Type(kItemAngle, "0");
    for (const Vertex& x : Confirm("1000")) EXPECT_NEAR(x.Radius(), 1000, 0.71);
}

// Radii whose outline would leave the coordinate range are refused with an
// alert, the dialog kept open and nothing drawn; just inside, the outline is
// drawn with its extreme vertex on the range's edge.
TEST_F(LobeformTest, OutlinesPastTheCoordinateRangeAreRefused) {
    const struct {
        const char* base;
        const char* offset;
        const char* lift;  // of a point at 180 degrees, or none
        bool drawn;
        int32_t edge;      // drawn: the farthest vertex's distance from the origin
    } cases[] = {
        {"2147483647", "0", nullptr, true, 2147483647},
        {"2147483647", "-1", nullptr, false, 0},
        {"2000000000", "-2000000000", nullptr, false, 0},
        {"-2147483647", "0", nullptr, true, 2147483647},
        {"-2147483647", "1", nullptr, false, 0},
        {"2147483000", "0", "647", true, 2147483647},  // at 90 degrees: x = 2147483647
        {"2147483000", "0", "648", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " - " + c.offset + (c.lift ? std::string(" + ") + c.lift : ""));
        if (c.lift) D().Click(kItemInsert).Type(kItemAngle, "90").Type(kItemLift, c.lift);
        D().Type(kItemBaseRadius, c.base).Type(kItemOffset, c.offset).Confirm();
        if (c.drawn) {
            ASSERT_EQ(p->RunMenu(0), 0);
            double farthest = 0;
            for (const Vertex& x : Outline()) farthest = std::max(farthest, x.Radius());
            EXPECT_NEAR(farthest, c.edge, 0.71);
            ASSERT_TRUE(host.Undo());
        } else {
            D().Check([](const DialogSnapshot& s) { EXPECT_EQ(s.refusedConfirms, 1); }).Cancel();
            EXPECT_EQ(p->RunMenu(0), 1);
            EXPECT_TRUE(TopLevel().empty());
            std::vector<int16_t> alerts;
            for (const Seen& x : host.Transcript().seen)
                if (x.kind == Seen::StopAlert && x.list == kAlertList) alerts.push_back(x.index);
            ASSERT_FALSE(alerts.empty());
            EXPECT_EQ(alerts.back(), kAlertOutOfRange);
        }
    }
}

// The marker under the diagram: a 6-pixel box under a point, a bar under a
// segment (from 3 pixels right of its start to 3 right of its end).
TEST_F(LobeformTest, ClicksSelectAPointOrTheSegmentUnderThem) {
    struct {
        int16_t h;
        bool point;
        double markLeft, markRight;  // pixels from the strip's left edge
    } cases[] = {
        {183, true, 180, 186},  // 2.9 degrees from 180.1
        {177, false, 3, 183},   // 3.1 degrees: the segment from 0
        {300, false, 183, 363}, // right of the last point: to the strip's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        D().Click(kItemInsert).Type(kItemAngle, "180.1").ClickView(kItemDiagram, c.h, 60).Check([&](const DialogSnapshot& s) {
            EXPECT_EQ(s.Hidden(kItemAngle), !c.point);
            EXPECT_EQ(s.Hidden(kItemLaw), c.point);
            EXPECT_EQ(s.Hidden(kItemSegmentLabel), c.point);
            if (c.point) {
                EXPECT_EQ(s.Text(kItemAngle), "180.1");
            }
            const Rect strip = s.Item(kItemMarker)->box;
            const std::vector<ViewDrawOp> marks = Diagram().Ops(ViewDrawOp::InvertRect);
            ASSERT_FALSE(marks.empty());
            EXPECT_EQ(marks.back().h1 - strip.left, c.markLeft);
            EXPECT_EQ(marks.back().h2 - strip.left, c.markRight);
            EXPECT_EQ(marks.back().v1, strip.top);
            EXPECT_EQ(marks.back().v2, strip.top + 5);
            // The strip's picture is drawn first, which wipes the old marker.
            const std::vector<ViewDrawOp> pictures = Diagram().Ops(ViewDrawOp::Picture);
            ASSERT_FALSE(pictures.empty());
            EXPECT_EQ(pictures.back().picture, kMarkerPicture);
        });
        D().Cancel();
        EXPECT_EQ(p->RunMenu(0), 1);
    }
}

// ---- the diagram as drawn

struct Lines {
    std::vector<ViewDrawOp> verticals, crosses, curves;
};

// The diagram's lines sorted: full-height point lines, cross strokes and
// the rest (curves). The marker strip's picture, drawn below the diagram
// in the same view, is left out.
Lines Sorted(const ViewDrawing& d) {
    Lines out;
    const int32_t height = d.box.bottom - d.box.top;
    for (const ViewDrawOp& op : d.Ops(ViewDrawOp::Line)) {
        if (op.v1 > d.box.bottom && op.v2 > d.box.bottom) continue;
        if (op.h1 == op.h2 && std::abs(op.v2 - op.v1) == height) out.verticals.push_back(op);
        else if (std::abs(op.h2 - op.h1) == 4 && std::abs(op.v2 - op.v1) == 4) out.crosses.push_back(op);
        else out.curves.push_back(op);
    }
    return out;
}

TEST_F(LobeformTest, DiagramStaysInsideTheViewWhateverTheScale) {
    // Points 0 (0), 90 (500) and 225 (250), under scales that used to wrap.
    struct {
        const char* scale;
        bool onBottom;  // every cross on the bottom edge
    } cases[] = {{"0", true}, {"100", false}, {"-5", true}, {"1", false}, {"100000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        D().Click(kItemInsert)
            .Type(kItemLift, "500")
            .Type(kItemAngle, "90")
            .Click(kItemInsert)
            .Type(kItemScale, c.scale)
            .Check([&](const DialogSnapshot&) {
                const ViewDrawing& d = Diagram();
                const Lines l = Sorted(d);
                EXPECT_EQ(l.verticals.size(), 3u);
                ASSERT_EQ(l.crosses.size(), 6u);
                for (const ViewDrawOp& x : l.crosses) {
                    const int32_t centre = (x.v1 + x.v2) / 2;
                    EXPECT_GE(centre, d.box.top);
                    EXPECT_LE(centre, d.box.bottom);
                    if (c.onBottom) {
                        EXPECT_EQ(centre, d.box.bottom);
                    }
                }
                for (const ViewDrawOp& x : l.curves) {
                    for (int32_t v : {x.v1, x.v2}) {
                        EXPECT_GE(v, d.box.top - 1);  // a falling curve starts a pixel up
                        EXPECT_LE(v, d.box.bottom);
                    }
                    for (int32_t h : {x.h1, x.h2}) {
                        EXPECT_GE(h, d.box.left);
                        EXPECT_LE(h, d.box.right);
                    }
                }
            });
        D().Cancel();
        EXPECT_EQ(p->RunMenu(0), 1);
    }
}

TEST_F(LobeformTest, StraightSegmentsAreOneLineAndFallingCurvesStartAPixelUp) {
    // 0 (0) and 180 at the full scale; the segment from 180 falls by law 3.
    D().Click(kItemInsert)
        .Type(kItemLift, "120")
        .Type(kItemScale, "120")
        .ClickView(kItemDiagram, 270, 60)
        .Choose(kItemLaw, kHarmonicLaw)
        .Check([&](const DialogSnapshot&) {
            const ViewDrawing& d = Diagram();
            const Lines l = Sorted(d);
            size_t rising = 0;
            const ViewDrawOp* firstFalling = nullptr;
            for (const ViewDrawOp& x : l.curves) {
                if (x.h1 < d.box.left + 180) ++rising;
                else if (!firstFalling) firstFalling = &x;
            }
            EXPECT_EQ(rising, 1u);
            ASSERT_NE(firstFalling, nullptr);
            EXPECT_EQ(firstFalling->h1, d.box.left + 180);
            EXPECT_EQ(firstFalling->v1, d.box.bottom - 121);
            EXPECT_EQ(firstFalling->v2, d.box.bottom - 120);
        })
        .Cancel();
    EXPECT_EQ(p->RunMenu(0), 1);

    // Equal lifts under law 3: one line a segment.
    D().Click(kItemInsert)
        .ClickView(kItemDiagram, 90, 60)
        .Choose(kItemLaw, kHarmonicLaw)
        .Check([&](const DialogSnapshot&) { EXPECT_EQ(Sorted(Diagram()).curves.size(), 2u); })
        .Cancel();
    EXPECT_EQ(p->RunMenu(0), 1);
}

// ---- the command as a whole

TEST_F(LobeformTest, DrawsOneUndoableOutlineThroughMain) {
    D().Click(kItemInsert).Type(kItemLift, "500").ClickView(kItemDiagram, 90, 60).Choose(kItemLaw, kCycloidalLaw);
    const std::vector<Vertex> v = Confirm("1000");
    ASSERT_EQ(v.size(), 120u);
    auto through = [&](int32_t x, int32_t y) {
        return std::any_of(v.begin(), v.end(), [&](const Vertex& a) { return a.x == x && a.y == y; });
    };
    EXPECT_TRUE(through(0, 1000));
    EXPECT_TRUE(through(1250, 0));
    EXPECT_TRUE(through(0, -1500));
    EXPECT_TRUE(through(-1250, 0));

    const ObjectHandle outline = TopLevel().back();
    const UndoAction& undo = host.UndoHistory().back();
    EXPECT_EQ(undo.method, kUndoSwap);
    ASSERT_EQ(undo.entries.size(), 1u);
    EXPECT_EQ(undo.entries[0].kind, UndoEntry::After);
    EXPECT_EQ(undo.entries[0].handle, outline);
    ASSERT_TRUE(host.Undo());
    EXPECT_TRUE(TopLevel().empty());

    D().Type(kItemBaseRadius, "1000").Cancel();
    EXPECT_EQ(p->RunMenu(0), 1);
    EXPECT_TRUE(TopLevel().empty());
}

TEST_F(LobeformTest, EachRunOpensOnTheDefaultsRecord) {
    // The record: scale 1, angle 0, base 2, offset 0, option 0, choice 1.
    auto showsRecord = [](const DialogSnapshot& s) {
        EXPECT_EQ(s.Text(kItemBaseRadius), "2");
        EXPECT_TRUE(s.TextSelected(kItemBaseRadius));
        EXPECT_EQ(s.Text(kItemScale), "1");
        EXPECT_EQ(s.Text(kItemOffset), "0");
        EXPECT_EQ(s.Text(kItemOptionLength), "0");
        EXPECT_EQ(s.Choice(kItemOption), 1);
        EXPECT_TRUE(s.Hidden(kItemOption));
        EXPECT_TRUE(s.Hidden(kItemAngle));
        EXPECT_EQ(s.Text(kItemFirstAngle), "0");
    };
    D().Check(showsRecord).Type(kItemBaseRadius, "700").Type(kItemScale, "50").Type(kItemOffset, "5").Confirm();
    EXPECT_EQ(p->RunMenu(0), 0);
    D().Check(showsRecord).Cancel();
    EXPECT_EQ(p->RunMenu(0), 1);
}

TEST_F(LobeformTest, AMissingOrShortRecordGivesZerosAndTheFirstChoice) {
    for (size_t size : {size_t(0), size_t(193)}) {
        SCOPED_TRACE(size);
        Resources res = p->Res();
        if (size == 0) res.records.erase("CPrf");
        else res.records["CPrf"][kPrefsId].resize(size);
        host.Dialogs().SetResourcesForTest(&res);
        D().Check([](const DialogSnapshot& s) {
               for (int16_t item : {kItemBaseRadius, kItemScale, kItemOffset, kItemOptionLength})
                   EXPECT_EQ(s.Text(item), "0") << item;
               EXPECT_EQ(s.Choice(kItemOption), 1);
           })
            .Cancel();
        EXPECT_EQ(p->RunMenu(0), 1);
        host.Dialogs().SetResourcesForTest(nullptr);
    }
}

TEST_F(LobeformTest, AnUnreadableRadiusKeepsTheDialogOpen) {
    D().Type(kItemBaseRadius, "wide").Confirm().Check([](const DialogSnapshot& s) {
        EXPECT_EQ(s.refusedConfirms, 1);
    }).Type(kItemBaseRadius, "300").Confirm();
    EXPECT_EQ(p->RunMenu(0), 0);
    const std::vector<Vertex> v = Outline();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].y, 300);
}

// Every allocation of a run failing in turn: nothing is left allocated, and
// the run draws its outline or reports that it did not.
TEST_F(LobeformTest, NoMemoryLeftBehindWhicheverAllocationFails) {
    const size_t kept = host.Memory().LiveAllocations();  // the command's state
    auto run = [&] {
        D().Click(kItemInsert).Type(kItemBaseRadius, "100").Confirm();
        return p->RunMenu(0);
    };
    kttest::EachAllocationFailing(host, run, [&](int32_t result) {
        EXPECT_EQ(host.Memory().LiveAllocations(), kept);
        EXPECT_EQ(host.Memory().LiveHandles(), 0u);
        EXPECT_EQ(result == 0, TopLevel().size() == 1);
        if (result == 0) {
            ASSERT_TRUE(host.Undo());
        }
    });
}

// Every allocation of a run that inserts four points failing in turn: a lost
// insert is told at once and the cam is then not drawn, so the drawing is
// the clean run's outline or nothing, never an outline of another schedule.
// (With a point lost, the outline's corners fall elsewhere past 315 degrees.)
TEST_F(LobeformTest, ALostInsertIsToldAndNothingIsDrawn) {
    auto script = [&] {
        D().Click(kItemInsert).Click(kItemInsert).Click(kItemInsert).Click(kItemInsert).Type(kItemBaseRadius, "1000").Confirm();
    };
    auto alerts = [&] {
        std::vector<int16_t> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::NoteAlert) {
                EXPECT_EQ(s.list, kAlertList);
                out.push_back(s.index);
            }
        return out;
    };
    script();
    ASSERT_EQ(p->RunMenu(0), 0);
    const std::vector<Vertex> clean = Outline();
    ASSERT_TRUE(host.Undo());
    bool lost = false;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        host.Transcript().seen.clear();
        const uint64_t asked = host.Memory().AllocationsAsked();
        host.Memory().FailNthAllocation(n);
        script();
        const int32_t result = p->RunMenu(0);
        host.Memory().FailNthAllocation(0);
        host.Dialogs().steps.clear();  // what a run that never showed the dialog left
        const std::vector<int16_t> told = alerts();
        if (!told.empty() && told.front() == kAlertInsertNoMemory) {
            lost = true;
            EXPECT_EQ(told, (std::vector<int16_t>{kAlertInsertNoMemory, kAlertNotDrawn}));
            EXPECT_EQ(result, 1);
        }
        if (result == 0) {
            const std::vector<Vertex> v = Outline();
            EXPECT_TRUE(v.size() == clean.size() &&
                        std::equal(v.begin(), v.end(), clean.begin(),
                                   [](const Vertex& a, const Vertex& b) { return a.x == b.x && a.y == b.y; }));
            ASSERT_TRUE(host.Undo());
        } else {
            EXPECT_TRUE(TopLevel().empty());
        }
        if (host.Memory().AllocationsAsked() - asked < static_cast<uint64_t>(n)) break;  // none failed
    }
    EXPECT_TRUE(lost);
}

TEST_F(LobeformTest, ExtrasAreFramedInGreyAndThePenComesBack) {
    D().Type(kItemScale, "2").Cancel();  // the diagram redrawn after the extras
    EXPECT_EQ(p->RunMenu(0), 1);
    const ViewDrawing* own = host.Dialogs().Drawing(kCamDialog, 0);
    ASSERT_NE(own, nullptr);
    DrawingGlobals g;
    GetDrawingGlobals(&g);
    const std::vector<ViewDrawOp> frames = own->Ops(ViewDrawOp::FrameRect);
    ASSERT_EQ(frames.size(), 3u);
    for (const ViewDrawOp& f : frames) EXPECT_EQ(std::memcmp(&f.pattern, &g.gray, sizeof g.gray), 0);
    // The diagram's frame, redrawn after them, is solid again.
    const std::vector<ViewDrawOp> diagramFrames = Diagram().Ops(ViewDrawOp::FrameRect);
    ASSERT_FALSE(diagramFrames.empty());
    EXPECT_EQ(std::memcmp(&diagramFrames[0].pattern, &g.black, sizeof g.black), 0);
}

}  // namespace
