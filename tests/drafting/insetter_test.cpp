// Insetter driven through its main in the stand-in host, 1000 coordinates
// to the inch: offsets of every kind of shape on the clicked side, drags,
// all objects, undo, refusals and the settings dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "drafting/insetter/OffsetDialog.h"
#include "drafting/insetter/OffsetJob.h"
#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/RoundRectData.h"
#include "standin/document/kinds/TextData.h"
#include "tests/support/tool_fixture.h"
#include "tests/support/vertices.h"

using namespace standin;
using insetter::OffsetSettings;

namespace {

using testgeom::V;

std::string Str(const CompactVector<Vertex>& v) {
    std::string s;
    for (const Vertex& x : v) s += "(" + std::to_string(x.p.x) + "," + std::to_string(x.p.y) + ")";
    return s;
}
std::string Str(const CoordRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.bottom) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.top);
}

class InsetterTest : public kttest::ToolFixture {
public:
    using kttest::ToolFixture::host;  // the case tables build their drawings from outside

protected:
    InsetterTest() : ToolFixture("Insetter") {}

    void SetUp() override {
        host.Doc().units.perInch = 1000;
        host.Doc().units.scale = 1;
        ToolFixture::SetUp();
        if (HasFatalFailure()) return;
        Settings().fDistance = 0.1;
    }

    OffsetSettings& Settings() { return *static_cast<OffsetSettings*>(tool->UserData()); }
    void Drag(CoordPt anchor, CoordPt end) {
        DragScript d;
        d.anchor = anchor;
        d.steps = {end};
        host.User().drags.push_back(d);
    }
    void Mode(int32_t group, int32_t value) { host.ToolBar().UseMode(*tool, ModeEvent{group, value}); }

    ObjectHandle Make(int16_t type, bool selected = true) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(type);
        host.Doc().Obj(h)->selected = selected;
        return h;
    }
    ObjectHandle Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool selected = true) {
        ObjectHandle h = Make(kObjLine, selected);
        host.Doc().Obj(h)->verts = {V(x0, y0), V(x1, y1)};
        return h;
    }
    ObjectHandle Box(int16_t type, CoordRect r) {
        ObjectHandle h = Make(type);
        host.Doc().Obj(h)->rect = r;
        return h;
    }
    ObjectHandle Poly(int16_t type, std::vector<Vertex> verts, bool closed) {
        ObjectHandle h = Make(type);
        host.Doc().Obj(h)->verts = std::move(verts);
        host.Doc().Obj(h)->closed = closed;
        return h;
    }
    ObjectHandle Arc(CoordRect frame, double start, double sweep) {
        ObjectHandle h = Box(kObjArc, frame);
        host.Doc().Obj(h)->Edit<ArcData>().startAngle = start;
        host.Doc().Obj(h)->Edit<ArcData>().sweepAngle = sweep;
        return h;
    }

    // Objects of the layer made by the last click (after the first `before`).
    std::vector<ObjectHandle> Made(size_t before) const {
        std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
        return std::vector<ObjectHandle>(top.begin() + static_cast<std::ptrdiff_t>(before), top.end());
    }
    size_t Count() const { return host.Doc().Members(host.Doc().CurrentLayer()).size(); }

    std::vector<int16_t> Alerts() const {
        std::vector<int16_t> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::NoteAlert || s.kind == Seen::StopAlert) {
                EXPECT_EQ(s.list, insetter::kAlertList);
                out.push_back(s.index);
            }
        return out;
    }
    std::vector<int16_t> Cursors() const {
        std::vector<int16_t> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::Cursor) out.push_back(s.index);
        return out;
    }
    // Every object the host holds is in a container.
    void ExpectNoStrays() const {
        for (ObjectHandle l : host.Doc().Layers())
            for (ObjectHandle h : host.Doc().Members(l)) EXPECT_NE(host.Doc().Obj(h)->parent, 0u);
        size_t placed = 0;
        for (ObjectHandle l : host.Doc().Layers()) placed += 1 + host.Doc().Members(l).size();
        EXPECT_EQ(host.Doc().ObjectCount(), placed + 1);  // and the header
    }

    // One distance-mode click; the one object it made (or 0).
    ObjectHandle ClickOne(CoordPt at) {
        const size_t before = Count();
        EXPECT_EQ(tool->Click(at), 0);
        std::vector<ObjectHandle> made = Made(before);
        EXPECT_LE(made.size(), 1u);
        ExpectNoStrays();
        return made.empty() ? 0 : made[0];
    }

};

// ------------------------------------------------------------ every kind, both sides

struct ShapeCase {
    const char* name;
    ObjectHandle (*make)(InsetterTest&);
    CoordPt click;
    int16_t type;
    std::string expected;  // vertices, or the bounds
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

const std::vector<Vertex> kL = {V(0, 0),       V(2000, 0),    V(2000, 1000),
                                V(1000, 1000), V(1000, 2000), V(0, 2000)};

class InsetterShape : public InsetterTest, public ::testing::WithParamInterface<ShapeCase> {
public:
    using InsetterTest::Arc;
    using InsetterTest::Box;
    using InsetterTest::Line;
    using InsetterTest::Poly;
};

const ShapeCase kShapes[] = {
    {"LineLeft", [](InsetterTest& t) { return static_cast<InsetterShape&>(t).Line(0, 0, 1000, 0); }, CoordPt(500, 300),
     kObjLine, "(0,100)(1000,100)"},
    {"LineRight", [](InsetterTest& t) { return static_cast<InsetterShape&>(t).Line(0, 0, 1000, 0); },
     CoordPt(500, -300), kObjLine, "(0,-100)(1000,-100)"},
    {"RectOutside", [](InsetterTest& t) { return static_cast<InsetterShape&>(t).Box(kObjRect, CoordRect(0, 1000, 2000, 0)); },
     CoordPt(2500, 500), kObjRect, "-100,-100-2100,1100"},
    {"RectInside", [](InsetterTest& t) { return static_cast<InsetterShape&>(t).Box(kObjRect, CoordRect(0, 1000, 2000, 0)); },
     CoordPt(1000, 700), kObjRect, "100,100-1900,900"},
    {"PolygonOutside", [](InsetterTest& t) { return static_cast<InsetterShape&>(t).Poly(kObjPolygon, kL, true); },
     CoordPt(-50, 500), kObjPolygon, "(-100,-100)(2100,-100)(2100,1100)(1100,1100)(1100,2100)(-100,2100)"},
    {"PolygonInside", [](InsetterTest& t) { return static_cast<InsetterShape&>(t).Poly(kObjPolygon, kL, true); },
     CoordPt(500, 500), kObjPolygon, "(100,100)(1900,100)(1900,900)(900,900)(900,1900)(100,1900)"},
    {"OpenPolyline",
     [](InsetterTest& t) {
         return static_cast<InsetterShape&>(t).Poly(kObjPolyline, {V(0, 0), V(1000, 0), V(1000, 1000)}, false);
     },
     CoordPt(500, 300), kObjPolygon, "(0,100)(900,100)(900,1000)"},
};

TEST_P(InsetterShape, ClickMakesTheOffsetOnThatSide) {
    const ShapeCase& c = GetParam();
    ObjectHandle source = c.make(*this);
    host.Doc().Obj(source)->penPat = 5;
    host.Doc().Obj(source)->lineWeight = 21;
    ObjectHandle made = ClickOne(c.click);
    ASSERT_NE(made, 0u);
    const Object& o = *host.Doc().Obj(made);
    EXPECT_EQ(o.type, c.type);
    if (o.verts.empty()) EXPECT_EQ(Str(o.rect), c.expected);
    else EXPECT_EQ(Str(o.verts), c.expected);
    EXPECT_EQ(o.penPat, 5);
    EXPECT_EQ(o.lineWeight, 21);
    EXPECT_TRUE(o.selected);
    EXPECT_FALSE(host.Doc().Obj(source)->selected);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Cursors(), std::vector<int16_t>{17002});
}

INSTANTIATE_TEST_SUITE_P(Table, InsetterShape, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

TEST_F(InsetterTest, RoundedRectangleGrowsItsCorners) {
    ObjectHandle h = Box(kObjRoundRect, CoordRect(0, 1000, 2000, 0));
    host.Doc().Obj(h)->Edit<RoundRectData>().xDiam = host.Doc().Obj(h)->Edit<RoundRectData>().yDiam = 400;
    ObjectHandle made = ClickOne(CoordPt(1000, 1200));
    ASSERT_NE(made, 0u);
    EXPECT_EQ(host.Doc().Obj(made)->type, kObjRoundRect);
    EXPECT_EQ(Str(host.Doc().Obj(made)->rect), "-100,-100-2100,1100");
    EXPECT_EQ(host.Doc().Obj(made)->Data<RoundRectData>().xDiam, 600);
    EXPECT_EQ(host.Doc().Obj(made)->Data<RoundRectData>().yDiam, 600);
    // Inside, the corners shrink with the sides.
    host.Doc().DeselectAll();
    host.Doc().Obj(h)->selected = true;
    made = ClickOne(CoordPt(1000, 800));
    ASSERT_NE(made, 0u);
    EXPECT_EQ(Str(host.Doc().Obj(made)->rect), "100,100-1900,900");
    EXPECT_EQ(host.Doc().Obj(made)->Data<RoundRectData>().xDiam, 200);
    // The new object is the selection now: shrunk past its corners, they are square.
    Settings().fDistance = 0.15;
    made = ClickOne(CoordPt(1000, 800));
    ASSERT_NE(made, 0u);
    EXPECT_EQ(Str(host.Doc().Obj(made)->rect), "250,250-1750,750");
    EXPECT_EQ(host.Doc().Obj(made)->Data<RoundRectData>().xDiam, 0);
}

TEST_F(InsetterTest, ArcsMoveTheirRadiusAndKeepTheirAngles) {
    for (bool outside : {true, false}) {
        ObjectHandle h = Arc(CoordRect(-1000, 1000, 1000, -1000), 0, 90);
        ObjectHandle made = ClickOne(outside ? CoordPt(800, 800) : CoordPt(600, 600));
        ASSERT_NE(made, 0u);
        const int32_t r = outside ? 1100 : 900;
        EXPECT_EQ(host.Doc().Obj(made)->type, kObjArc);
        EXPECT_EQ(Str(host.Doc().Obj(made)->rect), Str(CoordRect(-r, r, r, -r)));
        EXPECT_EQ(host.Doc().Obj(made)->Data<ArcData>().startAngle, 0);
        EXPECT_EQ(host.Doc().Obj(made)->Data<ArcData>().sweepAngle, 90);
        host.Doc().Obj(made)->selected = false;
        host.Doc().Obj(h)->selected = false;
    }
}

TEST_F(InsetterTest, AnOvalIsOffsetAsItsOutlineAndMadeAnOvalAgain) {
    ObjectHandle h = Box(kObjOval, CoordRect(0, 1000, 2000, 0));
    host.Doc().Obj(h)->fillPat = 3;
    host.Doc().Obj(h)->color.penFore = 7;
    ObjectHandle made = ClickOne(CoordPt(1000, 1300));
    ASSERT_NE(made, 0u);
    const Object& o = *host.Doc().Obj(made);
    EXPECT_EQ(o.type, kObjOval);
    EXPECT_NEAR(o.rect.left, -100, 1);
    EXPECT_NEAR(o.rect.bottom, -100, 1);
    EXPECT_NEAR(o.rect.right, 2100, 1);
    EXPECT_NEAR(o.rect.top, 1100, 1);
    EXPECT_EQ(o.fillPat, 3);
    EXPECT_EQ(o.color.penFore, 7);
}

// An oval shrunk is the oval in the box of its shrunk outline. The points
// a distance d inside an ellipse of half axes a < b reach b - d along the
// long axis only while d is at most the curvature's radius there, a^2 / b;
// deeper, the inset folds over itself there and the region inside it stops
// at sqrt((a^2 - d^2)(b^2 - a^2)) / a from the centre. So 400 x 600 shrunk
// by 150 is 100 wide and 295.8 high, not 300.
TEST_F(InsetterTest, AShrunkOvalTakesTheBoxOfItsInsetRegion) {
    struct Case {
        double a, b, d;  // half axes along x and y, the inset
    };
    const Case cases[] = {{200, 300, 150}, {200, 300, 100}, {300, 200, 150}, {500, 800, 400}, {800, 500, 200}};
    auto reach = [](double a, double b, double d) {  // along the axis of b
        if (b <= a || d <= a * a / b) return b - d;
        return std::sqrt((a * a - d * d) * (b * b - a * a)) / a;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " x " + std::to_string(c.b) + " by " + std::to_string(c.d));
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        Settings().fDistance = c.d / 1000;
        const int32_t a = static_cast<int32_t>(c.a), b = static_cast<int32_t>(c.b);
        Box(kObjOval, CoordRect(-a, b, a, -b));
        ObjectHandle made = ClickOne(CoordPt(0, 0));
        ASSERT_NE(made, 0u);
        const CoordRect r = host.Doc().Obj(made)->rect;
        EXPECT_NEAR(std::abs(r.right - r.left) / 2.0, reach(c.b, c.a, c.d), 1);
        EXPECT_NEAR(std::abs(r.top - r.bottom) / 2.0, reach(c.a, c.b, c.d), 1);
    }
}

TEST_F(InsetterTest, AClosedCornerOnlyPolylineKeepsEveryCorner) {
    ObjectHandle h = Poly(kObjPolyline, kL, true);
    ObjectHandle made = ClickOne(CoordPt(-50, 500));
    ASSERT_NE(made, 0u);
    EXPECT_EQ(Str(host.Doc().Obj(made)->verts), "(-100,-100)(2100,-100)(2100,1100)(1100,1100)(1100,2100)(-100,2100)");
    for (const Vertex& v : host.Doc().Obj(made)->verts) EXPECT_EQ(v.type, kVertexCorner);
    EXPECT_EQ(host.Doc().Obj(h)->verts.size(), kL.size());  // the source as it was
}

TEST_F(InsetterTest, ACurvedPolylineKeepsItsCornersAndCurves) {
    // A closed shape with one curve vertex: the copy is flattened, then its
    // points are marked again, corners where the source has them.
    std::vector<Vertex> shape = {V(0, 0), V(2000, 0), V(2000, 1000, kVertexBezier), V(0, 1000)};
    ObjectHandle h = Poly(kObjPolyline, shape, true);
    ObjectHandle made = ClickOne(CoordPt(1000, -50));
    ASSERT_NE(made, 0u);
    const Object& o = *host.Doc().Obj(made);
    EXPECT_EQ(o.type, kObjPolyline);
    ASSERT_GE(o.verts.size(), 4u);
    EXPECT_EQ(o.verts[0].type, kVertexCorner);
    EXPECT_EQ(o.verts[0].p, CoordPt(-100, -100));
    EXPECT_EQ(o.verts[1].type, kVertexCorner);
    EXPECT_EQ(o.verts.back().type, kVertexCorner);
    EXPECT_EQ(o.verts.back().p, CoordPt(-100, 1100));
    size_t curves = 0;
    for (const Vertex& v : o.verts) curves += v.type == kVertexBezier;
    EXPECT_EQ(curves, o.verts.size() - 3);  // everything between the second and the last corner
    (void)h;
}

// A 2000 x 1000 outline grown by 100: its corners go to the corners of the
// 2200 x 1200 box round it. The made outline has a corner there for each
// distinct corner of the source (repeats and a closing point on the first
// make none of their own), in the source's order from its vertex 1; every
// other point is on a curve the source bends, and is marked so. A corner
// next to a flattened curve lands a few units off the box: the curve's
// first chord leans.
TEST_F(InsetterTest, AGrownPolylineHasACornerForEachCornerOfItsSource) {
    const CoordPt a(-100, -100), b(2100, -100), c(2100, 1100), d(-100, 1100);
    struct Case {
        const char* what;
        std::vector<Vertex> source;
        std::vector<CoordPt> corners;
    } cases[] = {
        {"repeated corners, the last on the first",
         {V(0, 0), V(2000, 0), V(2000, 0), V(2000, 1000), V(0, 1000), V(0, 1000), V(0, 0)},
         {a, b, c, d}},
        {"a control point", {V(0, 0), V(2000, 0), V(2000, 1000, kVertexBezier), V(0, 1000)}, {a, b, d}},
        {"a repeated control point between repeated corners",
         {V(0, 0), V(2000, 0), V(2000, 0), V(2000, 1000, kVertexBezier), V(2000, 1000, kVertexBezier), V(0, 1000),
          V(0, 1000)},
         {a, b, d}},
        {"a rounded corner", {V(0, 0), V(2000, 0), V(2000, 1000, kVertexArc, 300), V(0, 1000)}, {a, b, d}},
        {"two rounded corners in a row",
         {V(0, 0), V(2000, 0, kVertexArc, 300), V(2000, 1000, kVertexArc, 200), V(0, 1000)},
         {a, d}},
    };
    const int32_t lean = 5;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ObjectHandle h = Poly(kObjPolyline, k.source, true);
        const ObjectHandle made = ClickOne(CoordPt(1000, -50));
        ASSERT_NE(made, 0u);
        const Object& o = *host.Doc().Obj(made);
        ASSERT_FALSE(o.verts.empty());
        EXPECT_EQ(o.verts[0].p, a);
        std::vector<CoordPt> corners;
        for (const Vertex& v : o.verts) {
            if (v.type == kVertexCorner) corners.push_back(v.p);
            else EXPECT_EQ(v.type, kVertexBezier);
        }
        ASSERT_EQ(corners.size(), k.corners.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            EXPECT_NEAR(corners[i].x, k.corners[i].x, lean) << i;
            EXPECT_NEAR(corners[i].y, k.corners[i].y, lean) << i;
        }
        EXPECT_EQ(host.Doc().Obj(h)->verts.size(), k.source.size());  // the source as it was
        // The next case starts from an empty layer.
        host.Doc().DeleteTree(made);
        host.Doc().DeleteTree(h);
    }
}

// ------------------------------------------------------------ the selection, all objects, undo

TEST_F(InsetterTest, OnlyTheFirstLineUnlessAllObjects) {
    for (bool all : {false, true}) {
        host.Doc().DeselectAll();
        ObjectHandle a = Line(0, 0, 1000, 0), b = Line(0, 2000, 1000, 2000), c = Line(0, 4000, 1000, 4000);
        Settings().fAllObjects = all;
        const size_t before = Count();
        const size_t undoSteps = host.UndoHistory().size();
        EXPECT_EQ(tool->Click(CoordPt(500, -300)), 0);
        ExpectNoStrays();
        std::vector<ObjectHandle> made = Made(before);
        ASSERT_EQ(made.size(), all ? 3u : 1u);
        const ObjectHandle sources[] = {a, b, c};
        for (size_t i = 0; i < made.size(); ++i) {
            const Object& o = *host.Doc().Obj(made[i]);
            const int32_t y = host.Doc().Obj(sources[i])->verts[0].p.y - 100;  // the first line's side for all
            EXPECT_EQ(Str(o.verts), Str({V(0, y), V(1000, y)})) << i;
        }
        EXPECT_FALSE(host.Doc().Obj(a)->selected);
        EXPECT_EQ(host.Doc().Obj(b)->selected, !all);
        EXPECT_EQ(host.Doc().Obj(c)->selected, !all);
        ASSERT_EQ(host.UndoHistory().size(), undoSteps + 1);
        EXPECT_EQ(host.UndoHistory().back().method, kUndoSwap);

        ASSERT_TRUE(host.Undo());
        EXPECT_EQ(Count(), before);
        for (ObjectHandle s : sources) EXPECT_TRUE(host.Doc().Obj(s)->selected);
        ExpectNoStrays();
    }
}

// ------------------------------------------------------------ drag mode

TEST_F(InsetterTest, DragPreviewsEachStepAndMakesTheOffsetWhereItEnds) {
    host.Transcript().keepEveryStep = true;  // every step's feedback is looked at
    Mode(insetter::kModeGroup, 2);
    EXPECT_TRUE(Settings().fDragMode);
    ObjectHandle a = Box(kObjRect, CoordRect(0, 1000, 2000, 0));
    Box(kObjRect, CoordRect(5000, 1000, 7000, 0));
    Settings().fAllObjects = true;
    DragScript d;
    d.anchor = CoordPt(2000, 500);
    d.steps = {CoordPt(2100, 500), CoordPt(2300, 500), CoordPt(2250, 500)};
    host.User().drags.push_back(d);
    const size_t before = Count();
    const size_t objects = host.Doc().ObjectCount();
    host.Transcript().drawn.clear();
    EXPECT_EQ(tool->Click(d.anchor), 0);
    // Each step drew the first object's offset only, as a rectangle, and took it away.
    ASSERT_EQ(host.Transcript().drawn.size(), 3u);
    EXPECT_EQ(Str(host.Transcript().drawn[1].r), "-300,-300-2300,1300");
    std::vector<ObjectHandle> made = Made(before);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Str(host.Doc().Obj(made[0])->rect), "-250,-250-2250,1250");
    EXPECT_EQ(Str(host.Doc().Obj(made[1])->rect), "4750,-250-7250,1250");
    EXPECT_EQ(host.Doc().ObjectCount(), objects + 2);
    EXPECT_EQ(Cursors(), (std::vector<int16_t>{17002, 17002}));
    EXPECT_FALSE(host.Doc().Obj(a)->selected);
    ExpectNoStrays();
}

TEST_F(InsetterTest, ADragEndingOnTheObjectOrWithoutStepsAtZeroMakesNothing) {
    Mode(insetter::kModeGroup, 2);
    for (bool steps : {true, false}) {
        Line(0, 0, 1000, 0);
        Settings().fDistance = 0;
        DragScript d;
        d.anchor = CoordPt(500, 300);
        if (steps) d.steps = {CoordPt(500, 200), CoordPt(700, 0)};
        host.User().drags.push_back(d);
        const size_t before = Count();
        EXPECT_EQ(tool->Click(d.anchor), 0);
        EXPECT_EQ(Count(), before);
        EXPECT_EQ(Alerts().back(), insetter::kAlertZeroDistance);
        ExpectNoStrays();
    }
}

// ------------------------------------------------------------ refusals

struct RefusalCase {
    const char* name;
    void (*build)(InsetterTest&);
    double distance;
    int32_t result;
    std::vector<int16_t> alerts;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class InsetterRefusal : public InsetterTest, public ::testing::WithParamInterface<RefusalCase> {
public:
    using InsetterTest::Arc;
    using InsetterTest::Box;
    using InsetterTest::Line;
};
InsetterRefusal& R(InsetterTest& t) { return static_cast<InsetterRefusal&>(t); }

const RefusalCase kRefusals[] = {
    {"NothingSelected", [](InsetterTest& t) { R(t).Line(0, 0, 1000, 0, false); }, 0.1, 2, {2}},
    {"EllipticalArc", [](InsetterTest& t) { R(t).Arc(CoordRect(-2000, 1000, 2000, -1000), 0, 90); }, 0.1, 0, {1}},
    {"QuarterArc",
     [](InsetterTest& t) { t.host.Doc().Obj(R(t).Box(kObjQuarterArc, CoordRect(0, 1000, 1000, 0)))->Edit<QuarterArcData>().quadrant = 1; }, 0.1,
     0, {1}},
    {"Text", [](InsetterTest& t) { t.host.Doc().Obj(R(t).Box(kObjText, CoordRect(0, 100, 1000, 0)))->Edit<TextData>().text = "note"; }, 0.1, 0,
     {1}},
    {"ZeroDistance", [](InsetterTest& t) { R(t).Line(0, 0, 1000, 0); }, 0, 0, {1}},
    {"ClickOnTheObject", [](InsetterTest& t) { R(t).Line(0, 0, 1000, 0); }, 0.1, 0, {1}},
    {"BeyondTheCoordinates", [](InsetterTest& t) { R(t).Line(0, 0, 1000, 0); }, 1e7, 0, {}},
    {"ShrunkAway", [](InsetterTest& t) { R(t).Box(kObjRect, CoordRect(0, 100, 1000, 0)); }, 0.1, 0,
     {insetter::kAlertNotMade}},
    // An oval of no height or no width has no outline to offset.
    {"FlatOval", [](InsetterTest& t) { R(t).Box(kObjOval, CoordRect(0, 0, 1000, 0)); }, 0.1, 0, {1}},
    {"UprightFlatOval", [](InsetterTest& t) { R(t).Box(kObjOval, CoordRect(0, 1000, 0, 0)); }, 0.1, 0, {1}},
};

TEST_P(InsetterRefusal, MakesNothing) {
    const RefusalCase& c = GetParam();
    c.build(*this);
    Settings().fDistance = c.distance;
    const size_t before = Count();
    const std::vector<ObjectHandle> selected = host.Doc().Selected();
    const CoordPt at = std::string(c.name) == "ClickOnTheObject" ? CoordPt(500, 0) : CoordPt(50, 20);
    EXPECT_EQ(tool->Click(at), c.result);
    EXPECT_EQ(Count(), before);
    EXPECT_EQ(host.Doc().Selected(), selected);  // nothing made: the selection as it was
    EXPECT_EQ(Alerts(), c.alerts);
    EXPECT_EQ(host.Transcript().faults, 0u);
    ExpectNoStrays();
}

INSTANTIATE_TEST_SUITE_P(Table, InsetterRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------ the mode bar and the dialog

TEST_F(InsetterTest, ModeBarFollowsTheSettings) {
    ASSERT_EQ(host.ToolBar().modeBar.size(), 2u);
    EXPECT_EQ(host.ToolBar().modeBar[0].value, 1);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(insetter::kHelpList, 1));
    Mode(insetter::kModeGroup, 2);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(insetter::kHelpList, 2));
    tool->PutAway();
    tool->Choose();
    EXPECT_EQ(host.ToolBar().modeBar[0].value, 2);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(insetter::kHelpList, 2));
    EXPECT_EQ(tool->Pick(CoordPt(0, 0)), 17000);
}

TEST_F(InsetterTest, DialogShowsTheMagnitudeAndRefusesWhatMakesNothing) {
    Settings().fDistance = -0.25;
    std::string shown;
    host.Dialogs()
        .In(insetter::kDialog)
        .Check([&](const DialogSnapshot& s) { shown = s.Text(insetter::kItemDistance); })
        .Type(insetter::kItemDistance, "0")
        .Confirm()  // refused in distance mode: stays open
        .Type(insetter::kItemDistance, "abc")
        .Confirm()  // unreadable: stays open
        .Type(insetter::kItemDistance, "-0.5")
        .Click(insetter::kItemAllObjects)
        .Confirm();
    Mode(insetter::kSettingsGroup, 1);
    EXPECT_NE(shown.find("0.25"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('-'), std::string::npos) << shown;
    EXPECT_EQ(Alerts(), std::vector<int16_t>{insetter::kAlertZeroDistance});
    EXPECT_DOUBLE_EQ(Settings().fDistance, 0.5);
    EXPECT_TRUE(Settings().fAllObjects);

    // In drag mode 0 is taken.
    Mode(insetter::kModeGroup, 2);
    host.Dialogs().In(insetter::kDialog).Type(insetter::kItemDistance, "0").Confirm();
    Mode(insetter::kSettingsGroup, 1);
    EXPECT_EQ(Settings().fDistance, 0);
    EXPECT_EQ(Alerts().size(), 1u);
}

// ------------------------------------------------------------ objects left in no container

TEST_F(InsetterTest, ReleasingAPlugInThatLeftADuplicateInNoContainerIsAFault) {
    // The host's rule, seen through a plug-in call that breaks it.
    ObjectHandle h = Line(0, 0, 1000, 0);
    ObjectHandle copy = 0;
    CallBackBlock* cbp = host.PlugIns().EnterCall(tool);
    copy = KT_DuplicateObject(cbp, h);
    host.PlugIns().LeaveCall();
    ASSERT_NE(copy, 0u);
    tool->CallTool(kToolDoPick);  // a call ending with the copy still loose is no fault yet
    EXPECT_EQ(host.Transcript().faults, 0u);
    tool->CallTool(kToolFree);
    EXPECT_EQ(host.Transcript().faults, 1u);
    EXPECT_NE(kttest::FaultTexts(host).find("in no container"), std::string::npos);
    ExpectFaults(1);
    host.Doc().DeleteTree(copy);
    tool->CallTool(kToolInitialize);
}

}  // namespace

namespace {

// Each creation of an all-objects click failing in turn: whether a working
// copy or an offset could not be made, nothing is offset, the selection is
// as it was and the user is told.
TEST_F(InsetterTest, WhicheverCreationFailsTheClickMakesNothingAndSaysSo) {
    Settings().fAllObjects = true;
    const int lines = 3;
    for (int i = 0; i < lines; ++i) Line(0, 2000 * i, 1000, 2000 * i);
    const std::vector<ObjectHandle> selected = host.Doc().Selected();
    const size_t before = Count();
    int failed = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        host.Transcript().seen.clear();
        const uint64_t asked = host.Doc().CreationsAsked();
        host.Doc().FailNthCreation(n);
        EXPECT_EQ(tool->Click(CoordPt(500, 300)), 0);
        host.Doc().FailNthCreation(0);
        if (host.Doc().CreationsAsked() - asked < static_cast<uint64_t>(n)) {
            // None failed: the clean click offsets every line.
            EXPECT_EQ(Made(before).size(), static_cast<size_t>(lines));
            break;
        }
        ++failed;
        EXPECT_EQ(Count(), before);
        EXPECT_EQ(host.Doc().Selected(), selected);
        const int16_t told = n <= lines ? insetter::kAlertNoMemory : insetter::kAlertNotMade;
        EXPECT_EQ(Alerts(), std::vector<int16_t>{told});
        ExpectNoStrays();
    }
    EXPECT_EQ(failed, 2 * lines);
}

// An inset deeper than one of the shapes cannot make the whole set either:
// none is made, and the user is told rather than left one short.
TEST_F(InsetterTest, AnInsetThatWouldVanishOneShapeMakesNoneAndSaysSo) {
    Settings().fAllObjects = true;
    Settings().fDistance = 0.25;
    Box(kObjRect, CoordRect(0, 4000, 4000, 0));
    Box(kObjRect, CoordRect(5000, 300, 5300, 0));
    const std::vector<ObjectHandle> selected = host.Doc().Selected();
    const size_t before = Count();
    EXPECT_EQ(tool->Click(CoordPt(2000, 2000)), 0);
    EXPECT_EQ(Count(), before);
    EXPECT_EQ(host.Doc().Selected(), selected);
    EXPECT_EQ(Alerts(), std::vector<int16_t>{insetter::kAlertNotMade});
    ExpectNoStrays();
}

// An outline grown past the edge of the range is refused saying so, not
// blamed on memory or on an inset; grown to the edge exactly, it is made.
// Each shape is 100 inside one edge, grown by 100 or by 101.
TEST_F(InsetterTest, AnOffsetThatWouldLeaveTheRangeMakesNoneAndSaysSo) {
    const int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        std::function<ObjectHandle()> draw;
        CoordPt click;  // outside the shape: it grows
    };
    const Case cases[] = {
        {"rectangle at the right edge", [&] { return Box(kObjRect, CoordRect(kMax - 1100, 500, kMax - 100, 0)); },
         CoordPt(kMax - 1300, 250)},
        {"polygon at the bottom edge", [&] {
             return Poly(kObjPolygon, {V(0, kMin + 100), V(1000, kMin + 100), V(500, kMin + 900)}, true); },
         CoordPt(500, kMin + 1000)},
        {"arc at the top edge", [&] { return Arc(CoordRect(-500, kMax - 100, 500, kMax - 1100), 0, 180); },
         CoordPt(0, kMax - 50)},
        {"line at the left edge", [&] { return Line(kMin + 100, 0, kMin + 100, 1000); },
         CoordPt(kMin + 50, 500)},
    };
    for (const Case& c : cases)
        for (double inches : {0.1, 0.101}) {
            SCOPED_TRACE(std::string(c.name) + " by " + std::to_string(inches));
            for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
            host.Transcript().seen.clear();
            Settings().fDistance = inches;
            c.draw();
            const size_t before = Count();
            EXPECT_EQ(tool->Click(c.click), 0);
            if (inches == 0.1) {
                EXPECT_EQ(Count(), before + 1);
                EXPECT_TRUE(Alerts().empty());
            } else {
                EXPECT_EQ(Count(), before);
                EXPECT_EQ(Alerts(), std::vector<int16_t>{insetter::kAlertPastTheRange});
            }
            ExpectNoStrays();
        }
}

// A distance that rounds to no whole coordinate would put the copy on its
// source: a drag ending 0.4 off a slanted line, or a set distance of 0.4
// coordinates, is refused; 0.6 makes an offset of one coordinate.
TEST_F(InsetterTest, ADistanceUnderHalfACoordinateMakesNothing) {
    struct Case {
        bool drag;
        double inches;
        CoordPt end;  // where the drag ends, or the click
        bool made;
    };
    // The line runs along (3, 4): a point is |3y - 4x| / 5 off it.
    const Case cases[] = {
        {true, 0.1, CoordPt(1, 2), false},
        {true, 0.1, CoordPt(0, 1), true},
        {false, 0.0004, CoordPt(-100, 300), false},
        {false, 0.0006, CoordPt(-100, 300), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drag ? "drag to " : "click at ") + std::to_string(c.end.x) + "," +
                     std::to_string(c.end.y));
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        host.Transcript().seen.clear();
        Mode(insetter::kModeGroup, c.drag ? 2 : 1);
        Settings().fDistance = c.inches;
        ObjectHandle source = Line(0, 0, 750, 1000);
        if (c.drag) Drag(CoordPt(300, 400), c.end);
        const size_t before = Count();
        EXPECT_EQ(tool->Click(c.drag ? CoordPt(300, 400) : c.end), 0);
        if (c.made) {
            ASSERT_EQ(Count(), before + 1);
            const Object& made = *host.Doc().Obj(Made(before)[0]);
            EXPECT_NE(Str(made.verts), Str(host.Doc().Obj(source)->verts));
            EXPECT_TRUE(Alerts().empty());
        } else {
            EXPECT_EQ(Count(), before);
            EXPECT_EQ(Alerts(), std::vector<int16_t>{insetter::kAlertZeroDistance});
            EXPECT_TRUE(host.Doc().Obj(source)->selected);
        }
        ExpectNoStrays();
    }
}

// A 4000 x 2000 outline with a recess 200 wide and 1200 deep from its top
// edge. Grown by 100 the recess closes to a slit of no width, which goes;
// grown by 400 it is filled; shrunk by 400 the strip under the recess
// (800 high) narrows to nothing and the outline comes apart into two, each
// its own selected object, and the user is told. Areas by closed forms,
// measured here by the shoelace sum of the made outlines.
TEST_F(InsetterTest, AnOutlineWhosePartsMeetOrComeApartGivesItsOffsetRegion) {
    const std::vector<Vertex> recess = {V(0, 0),       V(4000, 0),   V(4000, 2000), V(2100, 2000),
                                        V(2100, 800),  V(1900, 800), V(1900, 2000), V(0, 2000)};
    struct Case {
        const char* name;
        double inches;
        CoordPt click;
        std::vector<double> areas;  // of the objects made, in order
        bool apart;
    };
    const Case cases[] = {
        {"in by 100", 0.1, CoordPt(500, 500), {3800.0 * 1800 - 400.0 * 1200}, false},
        {"out by 100", 0.1, CoordPt(-500, 1000), {4200.0 * 2200}, false},
        {"out by 400", 0.4, CoordPt(-500, 1000), {4800.0 * 2800}, false},
        {"in by 400", 0.4, CoordPt(500, 500), {1100.0 * 1200, 1100.0 * 1200}, true},
    };
    auto area = [](const CompactVector<Vertex>& v) {
        long long twice = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const CoordPt a = v[i].p, b = v[(i + 1) % v.size()].p;
            twice += static_cast<long long>(a.x) * b.y - static_cast<long long>(b.x) * a.y;
        }
        return std::fabs(static_cast<double>(twice)) / 2;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
        host.Transcript().seen.clear();
        Settings().fDistance = c.inches;
        ObjectHandle source = Poly(kObjPolygon, recess, true);
        const size_t before = Count();
        EXPECT_EQ(tool->Click(c.click), 0);
        const std::vector<ObjectHandle> made = Made(before);
        ASSERT_EQ(made.size(), c.areas.size());
        for (size_t i = 0; i < made.size(); ++i) {
            const Object& o = *host.Doc().Obj(made[i]);
            EXPECT_EQ(o.type, kObjPolygon);
            EXPECT_TRUE(o.closed);
            EXPECT_TRUE(o.selected);
            EXPECT_TRUE(host.Doc().AuxObjects(made[i]).empty());
            EXPECT_DOUBLE_EQ(area(o.verts), c.areas[i]) << Str(o.verts);
            // No two corners stand on one point, as a slit's would.
            for (size_t j = 0; j < o.verts.size(); ++j)
                for (size_t k = j + 1; k < o.verts.size(); ++k) EXPECT_NE(o.verts[j].p, o.verts[k].p) << Str(o.verts);
        }
        EXPECT_FALSE(host.Doc().Obj(source)->selected);
        EXPECT_EQ(Alerts(), c.apart ? std::vector<int16_t>{insetter::kAlertCameApart} : std::vector<int16_t>{});
        ExpectNoStrays();
        // One undo step takes every part away.
        ASSERT_TRUE(host.Undo());
        EXPECT_EQ(Count(), before);
    }
}

// A C-shaped outline grown until its mouth closes keeps the enclosed gap
// as a hole of the one outline made.
TEST_F(InsetterTest, AGapClosedByGrowingBecomesAHole) {
    // 3000 square, walls 500 thick, a mouth 100 wide in the middle of the top.
    ObjectHandle c = Poly(kObjPolyline,
                          {V(0, 0), V(3000, 0), V(3000, 3000), V(1550, 3000), V(1550, 2500), V(2500, 2500),
                           V(2500, 500), V(500, 500), V(500, 2500), V(1450, 2500), V(1450, 3000), V(0, 3000)},
                          true);
    Settings().fDistance = 0.1;
    const size_t before = Count(), objects = host.Doc().ObjectCount();
    EXPECT_EQ(tool->Click(CoordPt(-500, 1000)), 0);
    // The outline and its hole, nothing left over.
    EXPECT_EQ(host.Doc().ObjectCount(), objects + 2);
    const std::vector<ObjectHandle> made = Made(before);
    ASSERT_EQ(made.size(), 1u);
    auto corners = [&](ObjectHandle h) {
        std::vector<CoordPt> out;
        for (const Vertex& v : host.Doc().Obj(h)->verts) out.push_back(v.p);
        std::sort(out.begin(), out.end(), [](CoordPt a, CoordPt b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return out;
    };
    EXPECT_EQ(corners(made[0]), (std::vector<CoordPt>{CoordPt(-100, -100), CoordPt(-100, 3100), CoordPt(3100, -100),
                                                      CoordPt(3100, 3100)}));
    const std::vector<ObjectHandle> holes = host.Doc().AuxObjects(made[0]);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(corners(holes[0]), (std::vector<CoordPt>{CoordPt(600, 600), CoordPt(600, 2400), CoordPt(2400, 600),
                                                       CoordPt(2400, 2400)}));
    EXPECT_FALSE(host.Doc().Obj(c)->selected);
}

}  // namespace
