// Billow driven through its main in the stand-in host: oval clouds against
// the ellipse they must follow, polygon clouds against bulge points worked
// out by hand, undo, the mode pair, and clouds the host cannot make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/Trim.h"
#include "standin/document/kinds/ArcData.h"
#include "tests/support/tool_fixture.h"
#include "tests/support/vertices.h"

using namespace standin;

namespace {

const double kDeg = kPi / 180;

using testgeom::V;
Vertex Bulge(int32_t x, int32_t y) { return V(x, y, kVertexArc); }

// x^2/a^2 + y^2/b^2 of p about the origin: 1 on the ellipse.
double EllipseValue(double x, double y, double a, double b) { return x * x / (a * a) + y * y / (b * b); }

// An arc's point at angle t (degrees) of its ellipse.
XCoordPt ArcPoint(const Object& arc, double t) {
    const CoordRect& r = arc.rect;
    const double cx = (r.left + static_cast<double>(r.right)) / 2, cy = (r.top + static_cast<double>(r.bottom)) / 2;
    const double rx = (r.right - static_cast<double>(r.left)) / 2, ry = (r.top - static_cast<double>(r.bottom)) / 2;
    return XCoordPt(cx + rx * std::cos(t * kDeg), cy + ry * std::sin(t * kDeg));
}
XCoordPt ArcStart(const Object& arc) { return ArcPoint(arc, arc.Data<ArcData>().startAngle); }
XCoordPt ArcEnd(const Object& arc) { return ArcPoint(arc, arc.Data<ArcData>().startAngle + arc.Data<ArcData>().sweepAngle); }
XCoordPt ArcMiddle(const Object& arc) { return ArcPoint(arc, arc.Data<ArcData>().startAngle + arc.Data<ArcData>().sweepAngle / 2); }

class BillowTest : public kttest::ToolFixture {
protected:
    BillowTest() : ToolFixture("Billow") {}

    std::vector<ObjectHandle> TopLevel() const { return host.Doc().Members(host.Doc().CurrentLayer()); }
    // A selected line already in the drawing.
    ObjectHandle SelectedLine() {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjLine);
        host.Doc().Obj(h)->verts = {V(0, 0), V(10, 10)};
        host.Doc().Obj(h)->selected = true;
        return h;
    }

    // An oval cloud dragged from `centre` to `corner`.
    void Oval(CoordPt centre, CoordPt corner) {
        Drag(centre, {corner});
        EXPECT_EQ(tool->Click(centre), 0);
    }
    // A polygon cloud: a click on the first point, a drag to each next one.
    void Polygon(const std::vector<CoordPt>& clicks) {
        Mode(1, 2);
        for (size_t i = 1; i < clicks.size(); ++i) Drag(clicks[i - 1], {clicks[i]});
        EXPECT_EQ(tool->Click(clicks.front()), 0);
        EXPECT_TRUE(host.User().drags.empty()) << "the outline ended before the last click";
    }
    // The one object made, a polyshape.
    const Object& OnlyShape() {
        std::vector<ObjectHandle> top = TopLevel();
        EXPECT_EQ(top.size(), 1u);
        static Object none;
        if (top.size() != 1) return none;
        return *host.Doc().Obj(top[0]);
    }
};

// ------------------------------------------------------------ oval clouds

TEST_F(BillowTest, OvalCloudIsTwelveOutwardArcsAlongTheEllipseInOneGroup) {
    Oval(CoordPt(0, 0), CoordPt(300, -200));
    std::vector<ObjectHandle> top = TopLevel();
    ASSERT_EQ(top.size(), 1u);
    const Object& group = *host.Doc().Obj(top[0]);
    ASSERT_EQ(group.type, kObjGroup);
    std::vector<ObjectHandle> arcs = host.Doc().Members(top[0]);
    ASSERT_EQ(arcs.size(), 12u);

    const double a = 300, b = 200;
    for (size_t i = 0; i < arcs.size(); ++i) {
        SCOPED_TRACE(i);
        const Object& arc = *host.Doc().Obj(arcs[i]);
        ASSERT_EQ(arc.type, kObjArc);
        EXPECT_EQ(arc.fillPat, 0);
        // The chord's ends: every 30 degrees, each coordinate truncated toward the centre.
        const double t0 = 30.0 * i * kDeg, t1 = 30.0 * (i + 1) * kDeg;
        const XCoordPt from(std::trunc(a * std::cos(t0)), std::trunc(b * std::sin(t0)));
        const XCoordPt to = i == 11 ? XCoordPt(300, 0) : XCoordPt(std::trunc(a * std::cos(t1)), std::trunc(b * std::sin(t1)));
        for (const XCoordPt& end : {from, to}) {
            EXPECT_LE(EllipseValue(end.x, end.y, a, b), 1.0);
            EXPECT_GT(EllipseValue(std::fabs(end.x) + 1, std::fabs(end.y) + 1, a, b), 1.0);
        }
        EXPECT_LE((ArcStart(arc) - from).Length(), 1.05);
        EXPECT_LE((ArcEnd(arc) - to).Length(), 1.05);
        // Circular, bulging out of the ellipse.
        EXPECT_EQ(arc.rect.right - arc.rect.left, arc.rect.top - arc.rect.bottom);
        const XCoordPt mid = ArcMiddle(arc);
        EXPECT_GT(EllipseValue(mid.x, mid.y, a, b), 1.0);
        if (i > 0) {
            EXPECT_LE((ArcStart(arc) - ArcEnd(*host.Doc().Obj(arcs[i - 1]))).Length(), 2.0);
        }
    }
    EXPECT_LE((ArcStart(*host.Doc().Obj(arcs.front())) - XCoordPt(300, 0)).Length(), 1.0);
    EXPECT_LE((ArcEnd(*host.Doc().Obj(arcs.back())) - XCoordPt(300, 0)).Length(), 1.0);
    EXPECT_TRUE(NoteAlerts(11001).empty());
}

TEST_F(BillowTest, OneUndoTakesTheWholeOvalCloudAway) {
    Oval(CoordPt(500, 500), CoordPt(900, 700));
    ASSERT_EQ(TopLevel().size(), 1u);
    ASSERT_EQ(host.UndoHistory().back().method, kUndoSwap);
    ASSERT_TRUE(host.Undo());
    EXPECT_TRUE(TopLevel().empty()) << "an empty group or arcs were left";
}

TEST_F(BillowTest, OvalCloudTakesTheSelectionOnlyWhenMade) {
    ObjectHandle line = SelectedLine();

    // A drag back to its start makes nothing and leaves the selection alone.
    Drag(CoordPt(100, 100), {CoordPt(200, 150), CoordPt(100, 100)});
    EXPECT_EQ(tool->Click(CoordPt(100, 100)), 0);
    EXPECT_EQ(TopLevel(), std::vector<ObjectHandle>{line});
    EXPECT_TRUE(host.Doc().Obj(line)->selected);

    Oval(CoordPt(100, 100), CoordPt(200, 150));
    ASSERT_EQ(TopLevel().size(), 2u);
    EXPECT_FALSE(host.Doc().Obj(line)->selected);
    EXPECT_EQ(host.Doc().Members(TopLevel()[1]).size(), 12u) << "the line went into the cloud's group";
}

// Each step's preview is erased when the next begins: what is left is the
// last step's, the cloud made.
TEST_F(BillowTest, DragPreviewsTheCloudAtEveryStep) {
    Drag(CoordPt(0, 0), {CoordPt(100, 50), CoordPt(300, -200)});
    tool->Click(CoordPt(0, 0));
    size_t arcsInStep[3] = {0, 0, 0};
    for (const Drawn& d : host.Transcript().drawn)
        if (d.kind == Drawn::Arc && d.dragStep >= 1 && d.dragStep <= 2) ++arcsInStep[d.dragStep];
    EXPECT_EQ(arcsInStep[1], 0u);
    EXPECT_EQ(arcsInStep[2], 12u);
    // The last step's preview is the cloud made.
    std::vector<ObjectHandle> arcs = host.Doc().Members(TopLevel().at(0));
    size_t k = 0;
    for (const Drawn& d : host.Transcript().drawn)
        if (d.kind == Drawn::Arc && d.dragStep == 2 && k < arcs.size()) {
            EXPECT_EQ(d.r, host.Doc().Obj(arcs[k])->rect);
            EXPECT_DOUBLE_EQ(d.start, host.Doc().Obj(arcs[k])->Data<ArcData>().startAngle);
            ++k;
        }
}

TEST_F(BillowTest, ArcTheHostCannotMakeTakesTheCloudBack) {
    ObjectHandle line = SelectedLine();
    for (int failing : {1, 7, 12}) {
        SCOPED_TRACE(failing);
        host.Doc().FailNthCreation(failing);
        Oval(CoordPt(0, 0), CoordPt(300, -200));
        host.Doc().FailNthCreation(0);
        EXPECT_EQ(TopLevel(), std::vector<ObjectHandle>{line});
        EXPECT_TRUE(host.Doc().Obj(line)->selected);
    }
    EXPECT_EQ(NoteAlerts(11001), (std::vector<int16_t>{1, 1, 1}));
}

// Near the edge of the coordinates an oval cloud is made whole, all twelve
// arcs within the coordinates, or not at all and the user is told; never
// with a gap where an arc would pass the edge. A drag whose box leaves the
// coordinates is refused too.
TEST_F(BillowTest, OvalCloudNearTheEdgeIsWholeOrRefused) {
    const int32_t kMax = 2147483647;
    struct Case {
        CoordPt centre, corner;
        bool made;
    } cases[] = {
        {CoordPt(kMax - 100000, 0), CoordPt(kMax - 99700, 200), true},     // far enough in
        {CoordPt(kMax - 320, 0), CoordPt(kMax - 20, 200), false},          // the right arcs would pass the edge
        {CoordPt(0, -kMax + 200), CoordPt(300, -kMax - 1), false},         // the lowest ones would
        {CoordPt(-kMax + 300, 5), CoordPt(-kMax, 300), false},             // the box reaches the edge
        {CoordPt(kMax - 300, 0), CoordPt(kMax - 1000, 300), false},        // the box leaves the coordinates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.y << " to " << c.corner.x << "," << c.corner.y);
        host.Transcript().seen.clear();
        host.Doc().view.centre = c.centre;  // the drag within the window's pixels
        Oval(c.centre, c.corner);
        std::vector<ObjectHandle> top = TopLevel();
        if (!c.made) {
            EXPECT_TRUE(top.empty()) << (top.empty() ? 0 : host.Doc().Members(top[0]).size());
            EXPECT_EQ(NoteAlerts(11001), std::vector<int16_t>{2});
            continue;
        }
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(host.Doc().Members(top[0]).size(), 12u);
        for (ObjectHandle arc : host.Doc().Members(top[0])) {
            const CoordRect& r = host.Doc().Obj(arc)->rect;
            EXPECT_LT(r.left, r.right);
            EXPECT_LT(r.bottom, r.top);
        }
        EXPECT_TRUE(NoteAlerts(11001).empty());
        host.Doc().DeleteTree(top[0]);
    }
}

// ------------------------------------------------------------ polygon clouds

TEST_F(BillowTest, PolygonCloudBulgesEverySideButTheClosingOneOutwards) {
    Polygon({CoordPt(0, 0), CoordPt(1000, 0), CoordPt(1000, 1000), CoordPt(0, 1000), CoordPt(1, 1)});
    const Object& cloud = OnlyShape();
    EXPECT_EQ(cloud.verts, (std::vector<Vertex>{V(0, 0), Bulge(500, -2000), V(1000, 0), Bulge(3000, 500), V(1000, 1000),
                                                Bulge(500, 3000), V(0, 1000), Bulge(-1998, 499), V(1, 1)}));
    EXPECT_EQ(cloud.fillPat, 0);
    EXPECT_FALSE(cloud.closed);
    ASSERT_EQ(host.UndoHistory().back().method, kUndoSwap);
    ASSERT_EQ(host.UndoHistory().back().entries.size(), 1u);
    ASSERT_TRUE(host.Undo());
    EXPECT_TRUE(TopLevel().empty());
}

TEST_F(BillowTest, PolygonCloudDrawnClockwiseAlsoBulgesOutwards) {
    Polygon({CoordPt(0, 0), CoordPt(0, 1000), CoordPt(1000, 1000), CoordPt(1000, 0), CoordPt(2, 1)});
    const Object& cloud = OnlyShape();
    ASSERT_EQ(cloud.verts.size(), 9u);
    for (const Vertex& v : cloud.verts) {
        if (v.type != kVertexArc) continue;
        EXPECT_TRUE(v.p.x < 0 || v.p.x > 1000 || v.p.y < 0 || v.p.y > 1000) << v.p.x << "," << v.p.y;
    }
    // Drawn as arcs from corner to corner, each bulging out of the square.
    Path outline = PathOf(cloud);
    size_t arcs = 0;
    for (const PathPart& part : outline.parts) {
        if (part.kind != PathPart::Arc) continue;
        ++arcs;
        XCoordPt mid = part.At(0.5);
        EXPECT_TRUE(mid.x < -100 || mid.x > 1100 || mid.y < -100 || mid.y > 1100) << mid.x << "," << mid.y;
    }
    EXPECT_EQ(arcs, 4u);
}

// Twice the signed area of the clicked corners, exact: positive when they
// run counter-clockwise.
long double TwiceArea(const std::vector<CoordPt>& p) {
    long double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const CoordPt& u = p[i];
        const CoordPt& w = p[(i + 1) % p.size()];
        a += static_cast<long double>(static_cast<int64_t>(u.x) - p[0].x) * (static_cast<int64_t>(w.y) - p[0].y) -
             static_cast<long double>(static_cast<int64_t>(u.y) - p[0].y) * (static_cast<int64_t>(w.x) - p[0].x);
    }
    return a;
}

// Whether q lies inside the polygon p (crossings of a ray to the right).
bool Inside(const std::vector<CoordPt>& p, const XCoordPt& q) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double xi = p[i].x, yi = p[i].y, xj = p[j].x, yj = p[j].y;
        if ((yi > q.y) != (yj > q.y) && q.x < (xj - xi) * (q.y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// Every side of a polygon cloud bulges outwards, whichever way the corners
// were clicked and wherever, within the pixels that end the outline, the
// finishing click falls: each arc runs from corner to corner and its middle
// lies outside the polygon on the outer side of its own side, the side the
// sign of the clicked outline's area gives.
TEST_F(BillowTest, EveryFinishBesideTheFirstCornerBulgesEverySideOutwards) {
    struct Shape {
        const char* name;
        std::vector<CoordPt> corners;  // clockwise
    } shapes[] = {
        {"square", {CoordPt(0, 0), CoordPt(0, 3000), CoordPt(3000, 3000), CoordPt(3000, 0)}},
        {"triangle", {CoordPt(0, 0), CoordPt(1500, 2600), CoordPt(3000, 0)}},
        {"L", {CoordPt(0, 0), CoordPt(0, 3000), CoordPt(1000, 3000), CoordPt(1000, 1000), CoordPt(3000, 1000),
               CoordPt(3000, 0)}},
        {"pentagon", {CoordPt(0, 0), CoordPt(-900, 1800), CoordPt(1000, 3000), CoordPt(2900, 1800), CoordPt(2000, 0)}},
    };
    const CoordPt finishes[] = {CoordPt(1, 1), CoordPt(1, 0), CoordPt(0, 1), CoordPt(-1, 1), CoordPt(1, -1),
                                CoordPt(-1, -1), CoordPt(2, 1), CoordPt(-2, 0), CoordPt(0, -2), CoordPt(0, 0)};
    const CoordPt places[] = {CoordPt(0, 0), CoordPt(2000000000, -2000000000), CoordPt(-2100000000, 2100000000)};
    for (const Shape& shape : shapes) {
        for (bool clockwise : {true, false}) {
            std::vector<CoordPt> turn = shape.corners;
            if (!clockwise) std::reverse(turn.begin() + 1, turn.end());
            ASSERT_EQ(TwiceArea(turn) < 0, clockwise) << shape.name;
            for (const CoordPt& at : places) {
                std::vector<CoordPt> corners;
                for (const CoordPt& c : turn) corners.push_back(CoordPt(c.x + at.x, c.y + at.y));
                host.Doc().view.centre = at;  // the clicks within the window's pixels
                for (const CoordPt& f : finishes) {
                    SCOPED_TRACE(testing::Message() << shape.name << (clockwise ? " clockwise" : " anticlockwise")
                                                    << " at " << at.x << "," << at.y << " finished " << f.x << ","
                                                    << f.y);
                    std::vector<CoordPt> clicks = corners;
                    clicks.push_back(CoordPt(at.x + f.x, at.y + f.y));
                    Polygon(clicks);
                    std::vector<ObjectHandle> top = TopLevel();
                    ASSERT_EQ(top.size(), 1u);
                    const Object& cloud = *host.Doc().Obj(top[0]);
                    const Path outline = PathOf(cloud);
                    size_t arcs = 0;
                    for (const PathPart& part : outline.parts) {
                        if (part.kind != PathPart::Arc) continue;
                        const CoordPt& from = corners[arcs];
                        const CoordPt& to = arcs + 1 < corners.size() ? corners[arcs + 1] : clicks.back();
                        ++arcs;
                        EXPECT_LE((part.At(0) - static_cast<XCoordPt>(from)).Length(), 1.5) << arcs;
                        EXPECT_LE((part.At(1) - static_cast<XCoordPt>(to)).Length(), 1.5) << arcs;
                        const XCoordPt mid = part.At(0.5) - static_cast<XCoordPt>(from);
                        const XCoordPt side = static_cast<XCoordPt>(to) - static_cast<XCoordPt>(from);
                        const double across = side.x * mid.y - side.y * mid.x;  // > 0: left of the side
                        EXPECT_EQ(across > 0, clockwise) << "side " << arcs << " bulges inwards";
                        EXPECT_FALSE(Inside(corners, part.At(0.5))) << "side " << arcs;
                    }
                    EXPECT_EQ(arcs, corners.size());
                    EXPECT_TRUE(NoteAlerts(11001).empty());
                    host.Doc().DeleteTree(top[0]);
                }
            }
        }
    }
}

TEST_F(BillowTest, OutlineEndsBesideThePreviousClickWithThatPointLast) {
    Polygon({CoordPt(0, 0), CoordPt(1000, 0), CoordPt(1000, 1000), CoordPt(1002, 1002)});
    const Object& cloud = OnlyShape();
    ASSERT_EQ(cloud.verts.size(), 7u);
    EXPECT_EQ(cloud.verts.back(), V(1002, 1002));
    EXPECT_EQ(cloud.verts[5].type, kVertexArc);  // its side bulges too
}

TEST_F(BillowTest, ClickOnTheLastCornerAgainAddsNoBulgeOfItsOwn) {
    Polygon({CoordPt(0, 0), CoordPt(1000, 0), CoordPt(1000, 1000), CoordPt(1000, 1000)});
    const Object& cloud = OnlyShape();
    EXPECT_EQ(cloud.verts, (std::vector<Vertex>{V(0, 0), Bulge(500, -2000), V(1000, 0), Bulge(3000, 500),
                                                V(1000, 1000), V(1000, 1000)}));
}

TEST_F(BillowTest, OutlineOfFewerThanThreeCornersLeavesNothing) {
    struct Case {
        const char* what;
        std::vector<CoordPt> clicks;
    } cases[] = {
        {"ended at the second click, beside the first", {CoordPt(0, 0), CoordPt(2, 1)}},
        {"a single click", {CoordPt(50, 50)}},
        {"the last click on the one before", {CoordPt(0, 0), CoordPt(1000, 0), CoordPt(1000, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Polygon(c.clicks);
        EXPECT_TRUE(TopLevel().empty());
        EXPECT_TRUE(host.UndoHistory().back().entries.empty());
    }
    EXPECT_TRUE(NoteAlerts(11001).empty());
}

TEST_F(BillowTest, PolyshapeTheHostCannotMakeIsReported) {
    host.Doc().FailNthCreation(1);
    Mode(1, 2);
    EXPECT_EQ(tool->Click(CoordPt(0, 0)), 0);
    EXPECT_TRUE(TopLevel().empty());
    EXPECT_EQ(NoteAlerts(11001), std::vector<int16_t>{1});
}

// ------------------------------------------------------------ the mode pair

TEST_F(BillowTest, ModePairKeepsTheModeAndShowsItsHelp) {
    ASSERT_EQ(host.ToolBar().modeBar.size(), 1u);
    const ModeGroup& g = host.ToolBar().modeBar[0];
    EXPECT_TRUE(g.radio);
    EXPECT_EQ(g.count, 2);
    EXPECT_EQ(g.icons, (std::vector<int16_t>{11001, 11002}));
    EXPECT_EQ(g.value, 1);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11000, 1));

    Mode(1, 2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(tool->UserData()), 2);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11000, 2));
    tool->PutAway();
    tool->Choose();
    EXPECT_EQ(host.ToolBar().modeBar.at(0).value, 2);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11000, 2));
    EXPECT_EQ(tool->Pick(CoordPt(0, 0)), 0);
}

}  // namespace
