// Arc vertices of radius 0, the widest arc tangent to both edges, as every
// use of a polyshape's outline sees them (the outline itself, trimming, the
// SVG); and the turning of the host's polygon class.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/CoordMath.h"
#include "host/HostClasses.h"
#include "standin/document/Trim.h"
#include "standin/runner/Svg.h"
#include "tests/standin/kt_support.h"
#include "tests/support/vertices.h"

using namespace standin;

namespace {

using testgeom::V;
Vertex A0(int32_t x, int32_t y) { return V(x, y, kVertexArc, 0); }

XCoordPt X(int32_t x, int32_t y) { return XCoordPt(x, y); }
double Dist(const XCoordPt& a, const XCoordPt& b) { return (a - b).Length(); }

// The arc is tangent at `at` to the line through at and `toward`.
void ExpectTangent(const PathPart& arc, const XCoordPt& at, const XCoordPt& toward) {
    const XCoordPt radius = at - arc.c, along = toward - at;
    EXPECT_NEAR(DotProduct(radius, along) / (radius.Length() * along.Length()), 0, 1e-9);
}

}  // namespace

TEST(TangentArcVertex, EqualEdgesGiveOneArcFromCornerToCorner) {
    // The bulge of a cloud side: (0, 0) to (1000, 0) through the arc vertex (500, -2000).
    const XCoordPt p = X(0, 0), b = X(500, -2000), q = X(1000, 0);
    Path path = PolyPath({V(0, 0), A0(500, -2000), V(1000, 0)}, false);
    ASSERT_EQ(path.parts.size(), 1u);
    const PathPart& arc = path.parts[0];
    ASSERT_TRUE(arc.Circular());
    EXPECT_LT(Dist(arc.a, p), 1e-6);
    EXPECT_LT(Dist(arc.b, q), 1e-6);
    ExpectTangent(arc, p, b);
    ExpectTangent(arc, q, b);
    // Tangent at both ends to edges that meet at b: its radius is the tangent
    // length times tan of half the turn, and it bulges toward b.
    const double tangent = Dist(p, b), halfAngle = std::atan2(500, 2000);
    EXPECT_NEAR(arc.rx, tangent * std::tan(halfAngle), 1e-6);
    EXPECT_LT(arc.At(0.5).y, -arc.rx / 2);
}

TEST(TangentArcVertex, TangentLengthIsTheShorterEdgeShrunkAsRoundedCornersAre) {
    // Edges of 100 and 50 about a right angle: the arc takes 50 of each, radius 50.
    Path p = PolyPath({V(0, 0), A0(100, 0), V(100, 50)}, false);
    ASSERT_EQ(p.parts.size(), 2u);
    EXPECT_EQ(p.parts[0].kind, PathPart::Segment);
    EXPECT_LT(Dist(p.parts[0].b, X(50, 0)), 1e-9);
    ASSERT_TRUE(p.parts[1].Circular());
    EXPECT_NEAR(p.parts[1].rx, 50, 1e-9);
    EXPECT_LT(Dist(p.parts[1].c, X(50, 50)), 1e-9);
    EXPECT_LT(Dist(p.parts[1].b, X(100, 50)), 1e-9);

    // Two such corners on a 40-long edge each want all of it: both get half.
    Path q = PolyPath({V(0, 100), A0(0, 0), A0(40, 0), V(40, 100)}, false);
    ASSERT_EQ(q.parts.size(), 4u);
    EXPECT_NEAR(q.parts[1].rx, 20, 1e-9);
    EXPECT_NEAR(q.parts[2].rx, 20, 1e-9);
    EXPECT_LT(Dist(q.parts[1].b, X(20, 0)), 1e-9);
    EXPECT_LT(Dist(q.parts[2].a, X(20, 0)), 1e-9);

    // Beside a rounded corner of radius 30 (tangent length 30 on a right
    // angle) on a 40-long edge: 30 + 40 wanted, each shrinks by 4/7.
    Path r = PolyPath({V(0, 100), V(0, 0, kVertexArc, 30), A0(40, 0), V(40, 100)}, false);
    ASSERT_EQ(r.parts.size(), 4u);
    EXPECT_NEAR(r.parts[1].rx, 30 * 4.0 / 7, 1e-9);
    EXPECT_NEAR(r.parts[2].rx, 40 * 4.0 / 7, 1e-9);
}

TEST(TangentArcVertex, EndsOfAnOpenShapeAndNegativeRadiiStayCorners) {
    Path p = PolyPath({A0(0, 0), V(100, 0), A0(100, 100)}, false);
    ASSERT_EQ(p.parts.size(), 2u);
    EXPECT_EQ(p.parts[0].kind, PathPart::Segment);
    EXPECT_EQ(p.parts[1].kind, PathPart::Segment);
    Path q = PolyPath({V(0, 0), V(100, 0, kVertexArc, -5), V(100, 100)}, false);
    ASSERT_EQ(q.parts.size(), 2u);
    EXPECT_EQ(q.parts[0].kind, PathPart::Segment);

    // On a closed shape every vertex may be one: a square of them is a circle.
    Path c = PolyPath({A0(0, 0), A0(100, 0), A0(100, 100), A0(0, 100)}, true);
    ASSERT_EQ(c.parts.size(), 4u);
    for (const PathPart& part : c.parts) {
        ASSERT_TRUE(part.Circular());
        EXPECT_NEAR(part.rx, 50, 1e-9);
        EXPECT_LT(Dist(part.c, X(50, 50)), 1e-9);
    }
}

// A cloud: two scallops meeting at a kink in (1000, 0). Each piece keeps
// what is left of the cut scallop on its circle, and the second keeps the
// untouched scallop on its own.
TEST(TangentArcVertex, TrimmingACloudSideKeepsItsArc) {
    Object cloud;
    cloud.type = kObjPolyline;
    cloud.verts = {V(0, 0), A0(500, -2000), V(1000, 0), A0(3000, 500), V(1000, 1000)};
    const Path whole = PolyPath(cloud.verts.ToStd(), false);
    ASSERT_EQ(whole.parts.size(), 2u);
    const PathPart bulge = whole.parts[0], beside = whole.parts[1];
    ASSERT_TRUE(bulge.Circular());
    ASSERT_TRUE(beside.Circular());
    // The line y = -300 crosses the first bulge twice; the click at its
    // lowest point cuts the span between away.
    Object cutter;
    cutter.type = kObjLine;
    cutter.verts = {V(-5000, -300), V(5000, -300)};
    const double dy = -300 - bulge.c.y, dx = std::sqrt(bulge.rx * bulge.rx - dy * dy);
    TrimResult r = Trim(cloud, {&cutter}, CoordPt(500, Round(bulge.c.y - bulge.rx)));
    ASSERT_TRUE(r.first);
    ASSERT_TRUE(r.second);
    EXPECT_EQ(r.first.verts.front().p, CoordPt(0, 0));
    EXPECT_EQ(r.first.verts.back().p, CoordPt(Round(bulge.c.x - dx), -300));
    EXPECT_EQ(r.second.verts.front().p, CoordPt(Round(bulge.c.x + dx), -300));
    EXPECT_EQ(r.second.verts.back().p, CoordPt(1000, 1000));
    // The kink between the scallops is still a point of the outline.
    bool kink = false;
    for (const Vertex& v : r.second.verts) kink = kink || v.p == CoordPt(1000, 0);
    EXPECT_TRUE(kink);
    auto arcs = [](const TrimPiece& piece) {
        Object o;
        o.type = piece.type;
        o.verts = piece.verts;
        std::vector<PathPart> out;
        for (const PathPart& part : PathOf(o).parts)
            if (part.kind == PathPart::Arc) out.push_back(part);
        return out;
    };
    auto expectOn = [](const PathPart& arc, const PathPart& circle) {
        ASSERT_TRUE(arc.Circular());
        for (double u : {0.0, 0.25, 0.5, 0.75, 1.0}) EXPECT_NEAR(Dist(arc.At(u), circle.c), circle.rx, 1.5) << u;
    };
    const std::vector<PathPart> first = arcs(r.first), second = arcs(r.second);
    ASSERT_EQ(first.size(), 1u);
    expectOn(first[0], bulge);
    ASSERT_EQ(second.size(), 2u);
    expectOn(second[0], bulge);
    expectOn(second[1], beside);
}

TEST(TangentArcVertex, SvgDrawsTheArc) {
    Host host;
    ObjectHandle h = host.Doc().NewObject(kObjPolyline);
    host.Doc().Append(h, host.Doc().CurrentLayer());
    host.Doc().Obj(h)->verts = {V(0, 0), A0(500, -2000), V(1000, 0)};
    std::ostringstream svg;
    WriteSvg(host, svg);
    const std::string s = svg.str();
    const size_t d = s.find(" d=\"");
    ASSERT_NE(d, std::string::npos) << s;
    const std::string data = s.substr(d + 4, s.find('"', d + 4) - d - 4);
    EXPECT_NE(data.find('A'), std::string::npos) << data;
    EXPECT_EQ(data.find('L'), std::string::npos) << data;
}

// ------------------------------------------------------------ turning

class PolygonTurns : public kttest::HostTest {};

TEST_F(PolygonTurns, CounterClockwiseIsPlusOneTurnClockwiseMinusOne) {
    struct Case {
        const char* what;
        std::initializer_list<CoordPt> pts;
        bool closed;
        double want;
    } cases[] = {
        {"square, counter-clockwise", {CoordPt(0, 0), CoordPt(10, 0), CoordPt(10, 10), CoordPt(0, 10)}, true, 360},
        {"square, clockwise", {CoordPt(0, 0), CoordPt(0, 10), CoordPt(10, 10), CoordPt(10, 0)}, true, -360},
        {"open: the closing side still counts", {CoordPt(0, 0), CoordPt(0, 10), CoordPt(10, 10), CoordPt(10, 0)}, false, -360},
        {"a concave outline", {CoordPt(0, 0), CoordPt(10, 0), CoordPt(5, 2), CoordPt(10, 10), CoordPt(0, 10)}, true, 360},
        {"repeated points and the first again at the end",
         {CoordPt(0, 0), CoordPt(10, 0), CoordPt(10, 0), CoordPt(10, 10), CoordPt(0, 10), CoordPt(0, 0)}, false, 360},
        {"a figure of eight", {CoordPt(0, 0), CoordPt(10, 10), CoordPt(10, 0), CoordPt(0, 10)}, true, 0},
        {"two distinct points", {CoordPt(0, 0), CoordPt(10, 0), CoordPt(10, 0)}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(TVLPolygon(cbp, Poly(c.pts, c.closed)).TurnsThroughDeg(), c.want, 1e-9);
    }
    EXPECT_EQ(TVLPolygon(cbp, Rect(0, 10, 10, 0)).TurnsThroughDeg(), 0);
}
