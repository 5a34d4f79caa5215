// The trim geometry against cut points and pieces worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "standin/document/Trim.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/RoundRectData.h"
#include "standin/document/kinds/TextData.h"
#include "tests/support/vertices.h"

using namespace standin;

namespace {

// Degrees per radian: multiplying radians by it gives degrees, as the oval case does with atan2
// and acos, and dividing degrees by it gives radians, as the `at` lambda does.
const double kDeg = 180 / kPi;

using testgeom::V;
// An arc vertex with an explicit radius; a radius-20 vertex at (100, 0) between edges along x and
// y becomes the quarter circle about (80, 20) that the outline test checks.
Vertex A(int32_t x, int32_t y, int32_t radius) { return V(x, y, kVertexArc, radius); }

Object MakeLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Object o;
    o.type = kObjLine;
    o.verts = {V(x0, y0), V(x1, y1)};
    return o;
}
// The caller picks the type. `closed` decides whether the outline also runs from the last vertex
// back to the first, which the square cases count on for their fourth side.
Object MakePoly(int16_t type, std::vector<Vertex> verts, bool closed) {
    Object o;
    o.type = type;
    o.verts = std::move(verts);
    o.closed = closed;
    return o;
}
// Box kinds are given only by their rect. The tests pass the larger y as `t`, so (0, 50, 100, 0)
// is a box whose top edge is at y = 50.
Object MakeBox(int16_t type, int32_t l, int32_t t, int32_t r, int32_t b) {
    Object o;
    o.type = type;
    o.rect = CoordRect(l, t, r, b);
    return o;
}
// xd and yd are corner diameters: 40 by 40 gives circular corners of radius 20, and 40 by 20 gives
// quarter ellipses with rx 20 and ry 10, as the cut cases work out.
Object MakeRoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t xd, int32_t yd) {
    Object o = MakeBox(kObjRoundRect, l, t, r, b);
    o.Edit<RoundRectData>().xDiam = xd;
    o.Edit<RoundRectData>().yDiam = yd;
    return o;
}
// Angles are in degrees, measured from +x, with a positive sweep running counter-clockwise; (0,
// 180) is the upper half, which x = 50 meets at (50, 50√3).
Object MakeArc(int32_t l, int32_t t, int32_t r, int32_t b, double start, double sweep) {
    Object o = MakeBox(kObjArc, l, t, r, b);
    o.Edit<ArcData>().startAngle = start;
    o.Edit<ArcData>().sweepAngle = sweep;
    return o;
}

// Each cutter becomes its outline path, and CutPoints returns the crossings ordered by parameter s
// along the clicked object's path.
std::vector<CutPoint> Cuts(const Object& o, const std::vector<Object>& cutters) {
    std::vector<Path> paths;
    for (const Object& c : cutters) paths.push_back(PathOf(c));
    return CutPoints(PathOf(o), paths);
}

// Trim takes pointers, so they point into the caller's vector and must not outlive the call.
TrimResult DoTrim(const Object& o, const std::vector<Object>& cutters, CoordPt click) {
    std::vector<const Object*> ptrs;
    for (const Object& c : cutters) ptrs.push_back(&c);
    return Trim(o, ptrs, click);
}

// Renders vertices as text, so one EXPECT_EQ compares whole lists and prints both on failure. Only
// arc vertices add their radius: {V(0, 0), A(100, 0, 20)} gives "(0,0)(100,0 r20)". An empty list
// gives "", which is how the cases expect that no piece exists.
std::string Show(const std::vector<Vertex>& vs) {
    std::string s;
    for (const Vertex& v : vs)
        s += "(" + std::to_string(v.p.x) + "," + std::to_string(v.p.y) +
             (v.type == kVertexArc ? " r" + std::to_string(v.radius) : std::string()) + ")";
    return s;
}

// Sums chord lengths over 2000 equal parameter steps per part. Chords fall slightly short on
// curves, and integer piece vertices move the ends, so callers compare with a tolerance of 0.5 or
// 1.
double OutlineLength(const Object& o) {
    Path p = PathOf(o);
    double len = 0;
    for (size_t i = 0; i < p.parts.size(); ++i) {
        const int n = 2000;
        XCoordPt prev = p.parts[i].At(0);
        for (int k = 1; k <= n; ++k) {
            XCoordPt cur = p.parts[i].At(static_cast<double>(k) / n);
            len += (cur - prev).Length();
            prev = cur;
        }
    }
    return len;
}

// Rebuilds an Object from a trim piece so PathOf can trace it. The arc angles are copied whatever
// the piece's type.
Object AsObject(const TrimPiece& piece) {
    Object o;
    o.type = piece.type;
    o.verts = piece.verts;
    o.rect = piece.rect;
    o.Edit<ArcData>().startAngle = piece.startAngle;
    o.Edit<ArcData>().sweepAngle = piece.sweepAngle;
    return o;
}

}  // namespace

// ------------------------------------------------------------ cut points

struct CutCase {
    const char* name;
    // The object being trimmed; the crossings are measured along its outline.
    Object clicked;
    std::vector<Object> cutters;
    std::vector<XCoordPt> expected;  // in path order
};

TEST(TrimCutPoints, MatchHandComputedCrossings) {
    // √3 comes from crossings at 30 and 60 degrees: on the circle about (80, 20) with radius 20,
    // the point at -30 degrees has x = 80 + 20 cos 30 = 80 + 10√3.
    const double r3 = std::sqrt(3.0);
    std::vector<CutCase> cases = {
        {"line by a slanted line and a circle", MakeLine(0, 0, 100, 0),
         {MakeLine(20, -10, 40, 10), MakeBox(kObjOval, 50, 10, 70, -10)},
         {XCoordPt(30, 0), XCoordPt(50, 0), XCoordPt(70, 0)}},
        {"line by a collinear line cuts at its ends", MakeLine(0, 0, 100, 0), {MakeLine(30, 0, 60, 0)},
         {XCoordPt(30, 0), XCoordPt(60, 0)}},
        {"line through a corner of a polygon counts once", MakeLine(0, 0, 100, 100),
         {MakePoly(kObjPolygon, {V(50, 0), V(50, 50), V(100, 50)}, false)}, {XCoordPt(50, 50)}},
        {"line missed by a short line", MakeLine(0, 0, 100, 0), {MakeLine(50, 1, 50, 10)}, {}},
        {"rounded corner of a polyline", MakePoly(kObjPolyline, {V(0, 0), A(100, 0, 20), V(100, 100)}, false),
         {MakeLine(50, 10, 150, 10), MakeLine(40, -5, 40, 5)},
         // the corner's arc: centre (80, 20), radius 20; y = 10 at -30 degrees
         {XCoordPt(40, 0), XCoordPt(80 + 10 * r3, 10)}},
        {"square by its diagonal: two corners", MakePoly(kObjPolygon, {V(0, 0), V(100, 0), V(100, 100), V(0, 100)}, true),
         {MakeLine(0, 0, 100, 100)}, {XCoordPt(0, 0), XCoordPt(100, 100)}},
        {"rectangle, counter-clockwise from its top right", MakeBox(kObjRect, 0, 50, 100, 0),
         {MakeLine(30, -10, 30, 60), MakeLine(70, -10, 70, 60)},
         {XCoordPt(70, 50), XCoordPt(30, 50), XCoordPt(30, 0), XCoordPt(70, 0)}},
        {"rounded rectangle: circular corners", MakeRoundRect(0, 60, 100, 0, 40, 40), {MakeLine(10, -10, 10, 70)},
         // corners of radius 20 centred (20, 40) and (20, 20)
         {XCoordPt(10, 40 + 10 * r3), XCoordPt(10, 20 - 10 * r3)}},
        {"rounded rectangle: elliptical corners", MakeRoundRect(0, 60, 100, 0, 40, 20), {MakeLine(10, -10, 10, 70)},
         // quarter ellipses rx 20, ry 10 centred (20, 50) and (20, 10)
         {XCoordPt(10, 50 + 5 * r3), XCoordPt(10, 10 - 5 * r3)}},
        {"circle by a chord, from angle 0", MakeBox(kObjOval, 0, 100, 100, 0), {MakeLine(-10, 80, 110, 80)},
         {XCoordPt(90, 80), XCoordPt(10, 80)}},
        {"ellipse by a circle", MakeBox(kObjOval, -100, 50, 100, -50), {MakeBox(kObjOval, 50, 50, 150, -50)},
         // x^2/100^2 + y^2/50^2 = 1 and (x-100)^2 + y^2 = 50^2 give x = 200/3
         {XCoordPt(200.0 / 3, std::sqrt(12500.0 / 9)), XCoordPt(200.0 / 3, -std::sqrt(12500.0 / 9))}},
        {"circle by a circle", MakeBox(kObjOval, -50, 50, 50, -50), {MakeBox(kObjOval, 10, 50, 110, -50)},
         {XCoordPt(30, 40), XCoordPt(30, -40)}},
        {"ellipse by an ellipse", MakeBox(kObjOval, -100, 50, 100, -50), {MakeBox(kObjOval, -50, 100, 50, -100)},
         // x^2/100^2 + y^2/50^2 = 1 and x^2/50^2 + y^2/100^2 = 1 meet at |x| = |y| = 100/sqrt(5)
         {XCoordPt(100 / std::sqrt(5.0), 100 / std::sqrt(5.0)), XCoordPt(-100 / std::sqrt(5.0), 100 / std::sqrt(5.0)),
          XCoordPt(-100 / std::sqrt(5.0), -100 / std::sqrt(5.0)), XCoordPt(100 / std::sqrt(5.0), -100 / std::sqrt(5.0))}},
        {"arc cut only within its sweep", MakeArc(-100, 100, 100, -100, 0, 180),
         {MakeLine(50, -200, 50, 200), MakeArc(0, 100, 200, -100, 90, 180)},
         // x = 50 meets the upper half once; the circle about (100, 0) meets it at 60 degrees too
         {XCoordPt(50, 50 * r3)}},
        {"arc by an arc that misses its sweep", MakeArc(-100, 100, 100, -100, 0, 90), {MakeArc(-200, 100, 0, -100, 0, 45)},
         {}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CutPoint> cuts = Cuts(c.clicked, c.cutters);
        // The count is checked before indexing, so a missing or extra crossing stops the case
        // instead of reading past `expected`.
        ASSERT_EQ(cuts.size(), c.expected.size());
        for (size_t i = 0; i < cuts.size(); ++i) {
            EXPECT_NEAR(cuts[i].p.x, c.expected[i].x, 1e-6) << i;
            EXPECT_NEAR(cuts[i].p.y, c.expected[i].y, 1e-6) << i;
            if (i) {
                // s must rise strictly. This is why a polygon corner lying on two edges, or a
                // cutter passing through the square's corners, must yield a single cut and not two
                // equal ones.
                EXPECT_LT(cuts[i - 1].s, cuts[i].s);
            }
        }
    }
}

// A cut's s is the part index plus the fraction along that part.
TEST(TrimCutPoints, ParameterRunsAlongTheParts) {
    // Square from (0,0) counter-clockwise: part 0 bottom, 1 right, 2 top, 3 left.
    Object sq = MakePoly(kObjPolygon, {V(0, 0), V(100, 0), V(100, 100), V(0, 100)}, true);
    std::vector<CutPoint> cuts = Cuts(sq, {MakeLine(25, -10, 25, 110)});
    ASSERT_EQ(cuts.size(), 2u);
    // x = 25 is a quarter of the way along the bottom edge, giving 0.25. The top edge runs from
    // (100, 100) to (0, 100), so x = 25 lies 3/4 along part 2, giving 2.75.
    EXPECT_NEAR(cuts[0].s, 0.25, 1e-12);
    EXPECT_NEAR(cuts[1].s, 2.75, 1e-12);
    // (120, 40) is nearest to (100, 40), which is 0.4 of the way up part 1, giving 1.4. (-5, 90)
    // is nearest to (0, 90), which is 0.1 of the way down the left edge from (0, 100), giving 3.1.
    EXPECT_NEAR(NearestParameter(PathOf(sq), XCoordPt(120, 40)), 1.4, 1e-12);
    EXPECT_NEAR(NearestParameter(PathOf(sq), XCoordPt(-5, 90)), 3.1, 1e-12);
}

TEST(TrimOutline, RoundedCornerIsTangentArc) {
    // 90-degree corner at (100, 0) of radius 20: from (80, 0) to (100, 20) about (80, 20).
    Path p = PathOf(MakePoly(kObjPolyline, {V(0, 0), A(100, 0, 20), V(100, 100)}, false));
    // The parts are the straight edge to (80, 0), the corner's arc, and the edge from (100, 20)
    // up.
    ASSERT_EQ(p.parts.size(), 3u);
    EXPECT_EQ(p.parts[1].kind, PathPart::Arc);
    EXPECT_NEAR(p.parts[1].c.x, 80, 1e-9);
    EXPECT_NEAR(p.parts[1].c.y, 20, 1e-9);
    EXPECT_NEAR(p.parts[1].rx, 20, 1e-9);
    // dt is the arc's signed sweep in radians; a quarter turn to the left gives +π/2.
    EXPECT_NEAR(p.parts[1].dt, kPi / 2, 1e-12);  // turning left
    EXPECT_NEAR(p.parts[0].b.x, 80, 1e-9);
    EXPECT_NEAR(p.parts[2].a.y, 20, 1e-9);

    // Two corners wanting 30 + 50 of a 40-long edge get 15 and 25.
    Path q = PathOf(MakePoly(kObjPolyline, {V(0, 100), A(0, 0, 30), A(40, 0, 50), V(40, 100)}, false));
    ASSERT_EQ(q.parts.size(), 4u);  // edge, corner, corner, edge: nothing left between the corners
    // The wanted tangent lengths add up to 80 on a 40-long edge, so both scale by 40/80. On a
    // right angle the radius equals the tangent length: 30 becomes 15 and 50 becomes 25.
    EXPECT_NEAR(q.parts[1].rx, 15, 1e-9);
    EXPECT_NEAR(q.parts[2].rx, 25, 1e-9);
    EXPECT_NEAR(q.parts[1].b.x, 15, 1e-9);
    EXPECT_NEAR(q.parts[2].a.x, 15, 1e-9);
}

// ------------------------------------------------------------ pieces

struct LineCase {
    const char* name;
    CoordPt click;
    // `first` and `second` say whether that piece should exist; f0 and f1, and s0 and s1, are its
    // end points.
    bool first;
    CoordPt f0, f1;
    bool second;
    CoordPt s0, s1;
};

TEST(TrimPieces, LineKeepsWhatLiesOutsideTheNearestCuts) {
    Object line = MakeLine(0, 0, 100, 0);
    std::vector<Object> cutters = {MakeLine(30, -10, 30, 10), MakeLine(70, -10, 70, 10)};
    std::vector<LineCase> cases = {
        {"between the cuts", CoordPt(50, 3), true, CoordPt(0, 0), CoordPt(30, 0), true, CoordPt(70, 0), CoordPt(100, 0)},
        {"before the first cut", CoordPt(10, 0), false, {}, {}, true, CoordPt(30, 0), CoordPt(100, 0)},
        {"after the last cut", CoordPt(90, -2), true, CoordPt(0, 0), CoordPt(70, 0), false, {}, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrimResult r = DoTrim(line, cutters, c.click);
        // A TrimPiece tests true only when it holds a piece, so a missing piece on either side
        // fails here before its vertices are read.
        ASSERT_EQ(static_cast<bool>(r.first), c.first);
        ASSERT_EQ(static_cast<bool>(r.second), c.second);
        if (c.first) {
            EXPECT_EQ(r.first.type, kObjLine);
            EXPECT_EQ(Show(r.first.verts), Show({V(c.f0.x, c.f0.y), V(c.f1.x, c.f1.y)}));
        }
        if (c.second) {
            EXPECT_EQ(r.second.type, kObjLine);
            EXPECT_EQ(Show(r.second.verts), Show({V(c.s0.x, c.s0.y), V(c.s1.x, c.s1.y)}));
        }
    }
}

TEST(TrimPieces, NothingWhenUncutOrCutOnlyAtAnEnd) {
    Object line = MakeLine(0, 0, 100, 0);
    struct Case {
        const char* name;
        std::vector<Object> cutters;
    } cases[] = {
        {"no cutters", {}},
        {"cutter apart", {MakeLine(0, 10, 100, 10)}},
        {"cutter through the end point", {MakeLine(100, -10, 100, 10)}},
        {"the object itself", {line}},
    };
    // The fourth case holds a copy made before this line, so both copies are given handle 7. The
    // cutter then matches the trimmed object's handle, and the case expects nothing to be cut.
    cases[3].cutters[0].handle = line.handle = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrimResult r = DoTrim(line, c.cutters, CoordPt(50, 0));
        EXPECT_FALSE(r.first);
        EXPECT_FALSE(r.second);
    }
}

TEST(TrimPieces, PolylinePiecesKeepPartialRoundedCornersExact) {
    Object pl = MakePoly(kObjPolyline, {V(0, 0), A(100, 0, 20), V(100, 100)}, false);
    // These cutters cross at (40, 0) on the straight edge and at (97.32, 10) on the corner's arc.
    std::vector<Object> cutters = {MakeLine(50, 10, 150, 10), MakeLine(40, -5, 40, 5)};
    // Cuts at (40, 0) and on the corner's arc at -30 degrees, (97.32, 10).
    // The rest of the arc, from -30 to 0 degrees, has its tangents meet at
    // (100, 20 - 20 tan 15) = (100, 14.64); from -90 to -30 degrees at
    // (80 + 20 tan 30, 0) = (91.55, 0).
    struct Case {
        const char* name;
        CoordPt click;
        // The click picks the span to remove. Arc vertices land on integers, so the tangent
        // meeting point (100, 14.64) is kept as (100, 15) and the cut (97.32, 10) as (97, 10),
        // each still with radius 20.
        std::vector<Vertex> first, second;
    } cases[] = {
        {"between the cuts", CoordPt(60, 0), {V(0, 0), V(40, 0)}, {V(97, 10), A(100, 15, 20), V(100, 100)}},
        {"after both cuts", CoordPt(100, 60), {V(0, 0), A(92, 0, 20), V(97, 10)}, {}},
        {"before both", CoordPt(5, 0), {}, {V(40, 0), A(100, 0, 20), V(100, 100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrimResult r = DoTrim(pl, cutters, c.click);
        EXPECT_EQ(Show(r.first.verts), Show(c.first));
        EXPECT_EQ(Show(r.second.verts), Show(c.second));
        if (r.first) {
            EXPECT_EQ(r.first.type, kObjPolyline);
        }
        if (r.second) {
            EXPECT_EQ(r.second.type, kObjPolyline);
        }
    }
    // The second piece of the first case runs along the arc it came from:
    // 20 * pi/6 of arc and 80 of straight edge.
    TrimResult r = DoTrim(pl, cutters, CoordPt(60, 0));
    // 20π/6 is 30 degrees of the radius-20 arc, and 80 is the edge from (100, 20) to (100, 100).
    // The 0.5 tolerance allows for the rounded vertices.
    EXPECT_NEAR(OutlineLength(AsObject(r.second)), 20 * kPi / 6 + 80, 0.5);
}

TEST(TrimPieces, ClosedPolygonLeavesTheRestOfTheLoop) {
    Object sq = MakePoly(kObjPolygon, {V(0, 0), V(100, 0), V(100, 100), V(0, 100)}, true);
    Object variant = sq;
    variant.type = kObjPolyVariant;
    struct Case {
        const char* name;
        const Object* shape;
        std::vector<Object> cutters;
        CoordPt click;
        std::vector<Vertex> piece;  // empty: nothing trimmed
    } cases[] = {
        {"right half clicked", &sq, {MakeLine(50, -10, 50, 110)}, CoordPt(100, 50),
         {V(50, 100), V(0, 100), V(0, 0), V(50, 0)}},
        {"left half clicked: the rest runs across the start", &sq, {MakeLine(50, -10, 50, 110)}, CoordPt(0, 50),
         {V(50, 0), V(100, 0), V(100, 100), V(50, 100)}},
        {"cut through two corners", &sq, {MakeLine(-10, -10, 110, 110)}, CoordPt(100, 50),
         {V(100, 100), V(0, 100), V(0, 0)}},
        {"type 8 stays type 8", &variant, {MakeLine(50, -10, 50, 110)}, CoordPt(100, 50),
         {V(50, 100), V(0, 100), V(0, 0), V(50, 0)}},
        {"one cut is not enough", &sq, {MakeLine(50, -10, 50, 10)}, CoordPt(100, 50), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrimResult r = DoTrim(*c.shape, c.cutters, c.click);
        // Trimming a closed shape leaves one connected run, so it always comes back in `first`,
        // and `second` stays empty.
        EXPECT_FALSE(r.second);
        EXPECT_EQ(Show(r.first.verts), Show(c.piece));
        if (!c.piece.empty()) {
            // A piece keeps the source's type: the variant kind stays the variant kind, and the
            // square stays a polygon.
            EXPECT_EQ(r.first.type, c.shape->type);
        }
    }
}

TEST(TrimPieces, RectangleBecomesOpenPolyline) {
    Object rect = MakeBox(kObjRect, 0, 50, 100, 0);
    TrimResult r = DoTrim(rect, {MakeLine(30, -10, 30, 60), MakeLine(70, -10, 70, 60)}, CoordPt(50, 50));
    ASSERT_TRUE(r.first);
    EXPECT_FALSE(r.second);
    EXPECT_EQ(r.first.type, kObjPolyline);
    // The top span between x = 30 and x = 70 is removed. The rest starts at the cut after the
    // click, (30, 50), and runs left, down, along the bottom and up to the other cut, (70, 50).
    EXPECT_EQ(Show(r.first.verts), Show({V(30, 50), V(0, 50), V(0, 0), V(100, 0), V(100, 50), V(70, 50)}));
}

TEST(TrimPieces, RoundedRectangleKeepsItsCorners) {
    // Radius-20 corners; x = 10 cuts the left ones at 120 and 240 degrees,
    // (10, 57.32) and (10, 2.68). Clicking the left edge removes it.
    Object rr = MakeRoundRect(0, 60, 100, 0, 40, 40);
    // x = 10 crosses only the two left corners, so clicking (0, 30) between them removes the left
    // edge with parts of both corners.
    TrimResult r = DoTrim(rr, {MakeLine(10, -10, 10, 70)}, CoordPt(0, 30));
    ASSERT_TRUE(r.first);
    EXPECT_FALSE(r.second);
    EXPECT_EQ(r.first.type, kObjPolyline);
    // Partial corners from 240 to 270 and 90 to 120 degrees have their
    // tangents meet at (20 - 20 tan 15, 0) and (20 - 20 tan 15, 60).
    EXPECT_EQ(Show(r.first.verts),
              Show({V(10, 3), A(15, 0, 20), A(100, 0, 20), A(100, 60, 20), A(15, 60, 20), V(10, 57)}));
    // Perimeter 2*60 + 2*20 + 40 pi less the left edge and 2 * 60 degrees of arc.
    EXPECT_NEAR(OutlineLength(AsObject(r.first)), 160 + 40 * kPi - 20 - 2 * 20 * kPi / 3, 1.0);

    // Elliptical corners become chords within a quarter unit of the curve.
    Object er = MakeRoundRect(0, 60, 100, 0, 40, 20);
    TrimResult e = DoTrim(er, {MakeLine(10, -10, 10, 70)}, CoordPt(0, 30));
    ASSERT_TRUE(e.first);
    // 10 - 5√3 = 1.34 rounds to 1, and 50 + 5√3 = 58.66 rounds to 59.
    EXPECT_EQ(e.first.verts.front().p, CoordPt(10, 1));  // (10, 10 - 5 sqrt 3)
    EXPECT_EQ(e.first.verts.back().p, CoordPt(10, 59));  // (10, 50 + 5 sqrt 3)
    // Elliptical corners have no arc-vertex form, so every kept vertex is a plain corner.
    for (const Vertex& v : e.first.verts) EXPECT_EQ(v.type, kVertexCorner);
}

TEST(TrimPieces, OvalBecomesAnArcOfTheSameEllipse) {
    // The chord y = 80 is 30 above the centre of the radius-50 circle about (50, 50), with a
    // horizontal offset of 40. So it crosses at angle a and at 180 - a, and removing the top cap
    // leaves a sweep of 360 - (180 - 2a) starting at 180 - a.
    const double a = std::atan2(3.0, 4.0) * kDeg;  // 36.87 degrees
    struct Case {
        const char* name;
        Object oval;
        std::vector<Object> cutters;
        CoordPt click;
        double start, sweep;
    } cases[] = {
        {"circle, top cap clicked", MakeBox(kObjOval, 0, 100, 100, 0), {MakeLine(-10, 80, 110, 80)}, CoordPt(50, 100),
         180 - a, 360 - (180 - 2 * a)},
        {"circle, rest crossing angle 0", MakeBox(kObjOval, 0, 100, 100, 0), {MakeLine(-10, 80, 110, 80)},
         CoordPt(50, 0), a, 180 - 2 * a},
        {"ellipse, right cap clicked", MakeBox(kObjOval, 0, 100, 200, 0), {MakeLine(150, -10, 150, 110)},
         CoordPt(200, 50), 60, 240},
        {"ellipse by a circle", MakeBox(kObjOval, -100, 50, 100, -50), {MakeBox(kObjOval, 50, 50, 150, -50)},
         CoordPt(100, 0), std::acos(2.0 / 3) * kDeg, 360 - 2 * std::acos(2.0 / 3) * kDeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrimResult r = DoTrim(c.oval, c.cutters, c.click);
        ASSERT_TRUE(r.first);
        EXPECT_FALSE(r.second);
        EXPECT_EQ(r.first.type, kObjArc);
        // The arc keeps the oval's own box, so it stays on the same ellipse. For example, x = 150
        // on the ellipse about (100, 50) with rx 100 gives cos θ = 1/2, so crossings at ±60
        // degrees.
        EXPECT_EQ(r.first.rect, c.oval.rect);
        EXPECT_NEAR(r.first.startAngle, c.start, 1e-6);
        EXPECT_NEAR(r.first.sweepAngle, c.sweep, 1e-6);
    }
    // A single crossing leaves the oval as it was.
    TrimResult none = DoTrim(MakeBox(kObjOval, 0, 100, 100, 0), {MakeLine(50, 50, 50, 150)}, CoordPt(50, 100));
    EXPECT_FALSE(none.first);
    EXPECT_FALSE(none.second);
}

TEST(TrimPieces, ArcPiecesFollowItsSweep) {
    // Upper half circle of radius 100; x = 50 meets it at 60 degrees, x = 0 at 90.
    std::vector<Object> cutters = {MakeLine(50, -200, 50, 200), MakeLine(0, 10, 0, 200)};
    // Rounded point on the radius-100 circle about the origin at `deg` degrees, used as the click.
    auto at = [](double deg) { return CoordPt(Round(100 * std::cos(deg / kDeg)), Round(100 * std::sin(deg / kDeg))); };
    struct Case {
        const char* name;
        double start, sweep;
        CoordPt click;
        bool first;
        double fStart, fSweep;
        bool second;
        double sStart, sSweep;
    } cases[] = {
        {"between the cuts", 0, 180, at(75), true, 0, 60, true, 90, 90},
        {"before both", 0, 180, at(30), false, 0, 0, true, 60, 120},
        {"after both", 0, 180, at(135), true, 0, 90, false, 0, 0},
        {"clockwise sweep", 180, -180, at(75), true, 180, -90, true, 60, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrimResult r = DoTrim(MakeArc(-100, 100, 100, -100, c.start, c.sweep), cutters, c.click);
        ASSERT_EQ(static_cast<bool>(r.first), c.first);
        ASSERT_EQ(static_cast<bool>(r.second), c.second);
        if (c.first) {
            EXPECT_EQ(r.first.type, kObjArc);
            EXPECT_EQ(r.first.rect, CoordRect(-100, 100, 100, -100));
            EXPECT_NEAR(r.first.startAngle, c.fStart, 1e-6);
            EXPECT_NEAR(r.first.sweepAngle, c.fSweep, 1e-6);
        }
        if (c.second) {
            EXPECT_NEAR(r.second.startAngle, c.sStart, 1e-6);
            EXPECT_NEAR(r.second.sweepAngle, c.sSweep, 1e-6);
        }
    }
}

TEST(TrimPieces, ClosedPolylineWithRoundedStartCorner) {
    // A square whose first vertex is a radius-10 corner: the loop starts and
    // ends on that corner's arc. A cut across the opposite corner removes it;
    // the rest keeps the rounded corner inside the piece.
    Object pl = MakePoly(kObjPolyline, {A(0, 0, 10), V(100, 0), V(100, 100), V(0, 100)}, true);
    // The line x + y = 170 crosses the top edge at (70, 100) and the right edge at (100, 70),
    // isolating the corner at (100, 100).
    TrimResult r = DoTrim(pl, {MakeLine(60, 110, 110, 60)}, CoordPt(100, 100));
    ASSERT_TRUE(r.first);
    EXPECT_FALSE(r.second);
    // The piece starts at the cut after the click and runs round the loop, past the rounded start
    // vertex, to the other cut.
    EXPECT_EQ(Show(r.first.verts), Show({V(70, 100), V(0, 100), A(0, 0, 10), V(100, 0), V(100, 70)}));
    // The square's 400, less 20 of straight edge for a quarter circle of
    // radius 10, less the cut-off 2 x 30.
    EXPECT_NEAR(OutlineLength(AsObject(r.first)), 400 - 20 + 5 * kPi - 60, 0.5);
}

// Every kind cuts by the outline it is drawn and hit by: a text block or a
// symbol by its box, a 3D polygon by its plan, a quarter arc by its quarter.
TEST(TrimPieces, EveryOutlinedKindCutsByItsOutline) {
    Object line = MakeLine(0, 0, 100, 0);
    Object text = MakeBox(kObjText, 40, 10, 60, -10);
    text.Edit<TextData>().text = "t";
    Object symbol = MakeBox(kObjSymbol, 40, 10, 60, -10);
    // The 3D polygon has no plain vertices. Its outline comes from pts3, and the differing z
    // values do not move the cuts at x = 40 and x = 60.
    Object poly3 = MakePoly(kObjPoly3D, {}, true);
    poly3.pts3 = {CoordPt3(40, -10, 5), CoordPt3(60, -10, 6), CoordPt3(60, 10, 7), CoordPt3(40, 10, 8)};
    Object qarc = MakeBox(kObjQuarterArc, 40, 20, 60, 0);  // quadrant 1 about (40, 0): radius 20 across x
    qarc.Edit<QuarterArcData>().quadrant = 1;
    const std::pair<const char*, Object> cases[] = {{"text", text}, {"symbol", symbol}, {"3D polygon", poly3}};
    // Each cutter spans x from 40 to 60 across the line, so all three must give the same two
    // pieces.
    for (const auto& [name, cutter] : cases) {
        SCOPED_TRACE(name);
        TrimResult r = DoTrim(line, {cutter}, CoordPt(50, 0));
        ASSERT_TRUE(r.first && r.second);
        EXPECT_EQ(Show(r.first.verts), Show({V(0, 0), V(40, 0)}));
        EXPECT_EQ(Show(r.second.verts), Show({V(60, 0), V(100, 0)}));
    }
    // The quarter arc meets the line only at its end on the axis, (60, 0).
    TrimResult r = DoTrim(line, {qarc}, CoordPt(80, 0));
    ASSERT_TRUE(r.first);
    EXPECT_EQ(Show(r.first.verts), Show({V(0, 0), V(60, 0)}));
}

// ------------------------------------------------------------ quadratic outlines

namespace {

// Measures to each part's straight chord from a to b, ignoring any curvature. It is accurate only
// as far as the parts are straight, which the 0.25 tolerance below depends on.
double DistanceToPath(const Path& p, const XCoordPt& q) {
    double best = 1e300;
    for (const PathPart& part : p.parts) {
        XCoordPt d = part.b - part.a;
        double len2 = d.x * d.x + d.y * d.y;
        // The projection is clamped to the segment. A zero-length part falls back to its start
        // point.
        double u = len2 > 0 ? std::clamp(((q.x - part.a.x) * d.x + (q.y - part.a.y) * d.y) / len2, 0.0, 1.0) : 0;
        best = std::min(best, (part.a + d * u - q).Length());
    }
    return best;
}

}  // namespace

TEST(QuadOutline, ControlPointsMakeABSplineWithImpliedCorners) {
    struct Case {
        const char* what;
        std::vector<Vertex> verts;
        bool closed;
        // Points the curve passes through (closed forms of B(u) = (1-u)^2 a + 2u(1-u) c + u^2 b).
        std::vector<XCoordPt> on;
        // The number of quadratic spans the path records in `quads`.
        size_t spans;
    } cases[] = {
        {"one control between corners, open", {V(0, 0), V(100, 200, kVertexBezier), V(200, 0)}, false,
         {XCoordPt(0, 0), XCoordPt(100, 100), XCoordPt(50, 75), XCoordPt(200, 0)}, 1},
        {"two controls: an implied corner at their midpoint", {V(0, 0), V(0, 100, kVertexBezier), V(100, 100, kVertexBezier), V(100, 0)},
         true, {XCoordPt(50, 100), XCoordPt(12.5, 75), XCoordPt(100, 0)}, 2},
        {"all control points: a closed loop through the midpoints",
         {V(100, 100, kVertexBezier), V(-100, 100, kVertexBezier), V(-100, -100, kVertexBezier), V(100, -100, kVertexBezier)}, true,
         {XCoordPt(100, 0), XCoordPt(0, 100), XCoordPt(-100, 0), XCoordPt(0, -100), XCoordPt(75, 75)}, 4},
        {"starting on a control point", {V(100, 100, kVertexBezier), V(0, 100), V(0, 0), V(100, 0)}, true,
         {XCoordPt(100, 0), XCoordPt(75, 75), XCoordPt(0, 100)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Path p = PolyPath(c.verts, c.closed);
        ASSERT_FALSE(p.Empty());
        // Two consecutive control points imply a corner at their midpoint, so every control point
        // opens its own span. All four control points make 4 spans; a single control point between
        // corners makes 1.
        EXPECT_EQ(p.quads.size(), c.spans);
        for (const XCoordPt& q : c.on) EXPECT_LE(DistanceToPath(p, q), 0.25) << q.x << "," << q.y;
        // The parts join up, and a closed outline ends where it began.
        for (size_t i = 1; i < p.parts.size(); ++i) EXPECT_LT((p.parts[i - 1].b - p.parts[i].a).Length(), 1e-9);
        if (c.closed) {
            EXPECT_LT((p.parts.back().b - p.parts.front().a).Length(), 1e-9);
        }
    }
}
