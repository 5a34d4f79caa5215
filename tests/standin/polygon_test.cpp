// The stand-in's polygon support the screw plug-ins draw with: a regular
// polygon of a given apothem, and the polyshape vertex the outline passes
// through (type 2), drawn as the arc through it and its neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/HostClasses.h"
#include "standin/document/kinds/Kind.h"
#include "tests/standin/kt_support.h"
#include "tests/support/vertices.h"

using namespace standin;
using namespace kttest;

namespace {

class PolygonTest : public HostTest {
protected:
    ObjectHandle Shape(const std::vector<Vertex>& verts, bool closed) {
        ObjectHandle h = KT_CreatePolyshape(cbp);
        for (const Vertex& v : verts) KT_AddVertex(cbp, h, &v.p, v.type, v.radius);
        KT_SetPolyShapeClose(cbp, h, closed);
        return h;
    }
};

using testgeom::V;

// Corners at size / cos(pi / n) from the centre, the first at `degrees`
// from +x, counter-clockwise; every edge's middle at the apothem `size`.
TEST_F(PolygonTest, MakeRegularClosedForms) {
    struct Case {
        int16_t sides;
        double size, degrees;
        CoordPt centre;
    } cases[] = {
        {6, 93.75, 0, CoordPt(3000, -2000)},  // a socket 187.5 across flats
        {4, 100, 45, CoordPt(0, 0)},
        {3, 50, 90, CoordPt(-40, 70)},
        {8, 1000, 22.5, CoordPt(5, 5)},
        {5, 33.3, -18, CoordPt(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sides) + " sides, apothem " + std::to_string(c.size) + " at " +
                     std::to_string(c.degrees));
        const ObjectHandle h = Shape({V(1, 1), V(2, 2)}, false);
        TVLPolygon poly(cbp, h);
        ASSERT_TRUE(poly.MakeRegular(c.centre, c.sides, c.size, c.degrees));
        const Object* o = host.Doc().Obj(h);
        ASSERT_EQ(o->verts.size(), static_cast<size_t>(c.sides));
        EXPECT_TRUE(o->closed);
        const double R = c.size / std::cos(M_PI / c.sides);
        for (int i = 0; i < c.sides; ++i) {
            const double a = (c.degrees + 360.0 * i / c.sides) * M_PI / 180;
            EXPECT_NEAR(o->verts[i].p.x, c.centre.x + R * std::cos(a), 0.5) << i;
            EXPECT_NEAR(o->verts[i].p.y, c.centre.y + R * std::sin(a), 0.5) << i;
            EXPECT_EQ(o->verts[i].type, kVertexCorner);
            const Vertex& n = o->verts[(i + 1) % c.sides];
            const double mx = (o->verts[i].p.x + n.p.x) / 2.0 - c.centre.x, my = (o->verts[i].p.y + n.p.y) / 2.0 - c.centre.y;
            EXPECT_NEAR(std::hypot(mx, my), c.size, 1) << i;
        }
    }
    // The hexagon's flats are horizontal: 187.5 high, 2R wide.
    const ObjectHandle hex = Shape({V(0, 0), V(1, 1)}, false);
    ASSERT_TRUE(TVLPolygon(cbp, hex).MakeRegular(CoordPt(0, 0), 6, 93.75, 0));
    const CoordRect b = Bounds(hex);
    EXPECT_NEAR(b.top - b.bottom, 187.5, 1);
    EXPECT_NEAR(b.right - b.left, 2 * 93.75 / std::cos(M_PI / 6), 1);
}

TEST_F(PolygonTest, MakeRegularRefusesWhatIsNoPolygon) {
    struct Case {
        int16_t sides;
        double size, degrees;
    } cases[] = {{2, 10, 0}, {6, 0, 0}, {6, -5, 0}, {6, NAN, 0}, {6, 10, INFINITY}, {6, 3e9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sides) + " " + std::to_string(c.size) + " " + std::to_string(c.degrees));
        const ObjectHandle h = Shape({V(1, 1), V(2, 2)}, false);
        EXPECT_FALSE(TVLPolygon(cbp, h).MakeRegular(CoordPt(0, 0), c.sides, c.size, c.degrees));
        // Left as it was.
        EXPECT_EQ(host.Doc().Obj(h)->verts.size(), 2u);
        EXPECT_FALSE(host.Doc().Obj(h)->closed);
    }
}

// A type 2 vertex bends the outline into the circle through it and its two
// neighbours: the bounds are that arc's, and the flattened outline lies on
// the circle, its chords within a quarter unit of it.
TEST_F(PolygonTest, ThroughVertexIsTheArcThroughThreePoints) {
    const int16_t kThrough = 2;
    struct Case {
        const char* what;
        std::vector<Vertex> verts;
        bool closed;
        CoordRect bounds;  // left, top, right, bottom
        double cx, cy, r;  // the circle through the three points
    } cases[] = {
        {"upper half", {V(-100, 0), V(0, 100, kThrough), V(100, 0)}, false, CoordRect(-100, 100, 100, 0), 0, 0, 100},
        {"lower half: the side of the middle point", {V(-100, 0), V(0, -100, kThrough), V(100, 0)}, false,
         CoordRect(-100, 0, 100, -100), 0, 0, 100},
        {"more than half: past the neighbours' box", {V(-60, -80), V(0, 100, kThrough), V(60, -80)}, false,
         CoordRect(-100, 100, 100, -80), 0, 0, 100},
        {"a quarter, off the origin", {V(3050, -2000), V(3030, -1960, kThrough), V(3000, -1950)}, false,
         CoordRect(3000, -1950, 3050, -2000), 3000, -2000, 50},
        {"closed, one side bent", {V(-100, 0), V(0, 100, kThrough), V(100, 0), V(0, -100)}, true,
         CoordRect(-100, 100, 100, -100), 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectHandle h = Shape(c.verts, c.closed);
        EXPECT_EQ(Str(Bounds(h)), Str(c.bounds));
        std::vector<XCoordPt> pts;
        bool closed = false;
        ASSERT_TRUE(Flatten(*host.Doc().Obj(h), pts, closed));
        EXPECT_EQ(closed, c.closed);
        // Points on the arc (the straight sides of the closed case aside).
        size_t onArc = 0;
        for (const XCoordPt& p : pts) {
            const double d = std::hypot(p.x - c.cx, p.y - c.cy);
            EXPECT_LE(d, c.r + 0.5);
            if (std::abs(d - c.r) < 0.5) ++onArc;
        }
        // Flattened into many chords, not the three points.
        EXPECT_GE(onArc, 6u);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const double d0 = std::hypot(pts[i].x - c.cx, pts[i].y - c.cy);
            const double d1 = std::hypot(pts[i + 1].x - c.cx, pts[i + 1].y - c.cy);
            // Chords of the arc only: the closed case's straight sides are longer than r.
            const double chord = std::hypot(pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y);
            if (std::abs(d0 - c.r) > 0.5 || std::abs(d1 - c.r) > 0.5 || chord >= c.r) continue;
            const double mid = std::hypot((pts[i].x + pts[i + 1].x) / 2 - c.cx, (pts[i].y + pts[i + 1].y) / 2 - c.cy);
            EXPECT_GE(mid, c.r - 0.25 - 0.5) << i;
        }
    }
    // Three points on a line: two straight segments.
    const ObjectHandle line = Shape({V(0, 0), V(50, 0, kThrough), V(100, 0)}, false);
    EXPECT_EQ(Str(Bounds(line)), LTRB(0, 0, 100, 0));
    std::vector<XCoordPt> pts;
    bool closed = false;
    ASSERT_TRUE(Flatten(*host.Doc().Obj(line), pts, closed));
    for (const XCoordPt& p : pts) EXPECT_EQ(p.y, 0);
}

}  // namespace
