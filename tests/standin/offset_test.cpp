// Offsets of the host's shapes and the signed distance of a point from
// them, against closed forms: parallel edges at the distance, mitre points
// at known angles, the area of a grown convex polygon, edges the offset
// turns round dropped, and one sign rule (outside / left / away from the
// centre) shared by the distance and the offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/Geometry.h"
#include "host/HostClasses.h"
#include "standin/geometry/OffsetGeometry.h"
#include "tests/standin/kt_support.h"
#include "tests/support/vertices.h"

using namespace standin;
using namespace kttest;

namespace {

using testgeom::V;

std::vector<Vertex> Pts(std::initializer_list<std::pair<int32_t, int32_t>> pts) {
    std::vector<Vertex> v;
    for (auto& p : pts) v.push_back(V(p.first, p.second));
    return v;
}

std::string Str(const std::vector<Vertex>& v) {
    std::string s;
    for (const Vertex& x : v) s += "(" + std::to_string(x.p.x) + "," + std::to_string(x.p.y) + ")";
    return s;
}

std::vector<Vertex> Reversed(std::vector<Vertex> v) { return std::vector<Vertex>(v.rbegin(), v.rend()); }

double Area(const std::vector<Vertex>& v) {
    double a = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const CoordPt& p = v[i].p;
        const CoordPt& q = v[(i + 1) % v.size()].p;
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::fabs(a) / 2;
}

const std::vector<Vertex> kL = Pts({{0, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}, {1000, 2000}, {0, 2000}});

// ------------------------------------------------------------ polygons

TEST(OffsetGeometry, LShapeMitresOutAndInWhicheverWayItRuns) {
    struct Case {
        double d;
        const char* expected;
    } cases[] = {
        {100, "(-100,-100)(2100,-100)(2100,1100)(1100,1100)(1100,2100)(-100,2100)"},
        {-100, "(100,100)(1900,100)(1900,900)(900,900)(900,1900)(100,1900)"},
    };
    for (const Case& c : cases) {
        std::vector<Vertex> out;
        ASSERT_TRUE(offset::OffsetVertices(kL, true, c.d, out)) << c.d;
        EXPECT_EQ(Str(out), c.expected) << c.d;
        // Clockwise, the same outline comes out: outside is outside.
        ASSERT_TRUE(offset::OffsetVertices(Reversed(kL), true, c.d, out)) << c.d;
        EXPECT_EQ(Str(Reversed(out)), c.expected) << c.d;
    }
}

TEST(OffsetGeometry, SquareGrowsToTheSquareOfSidePlusTwiceTheDistance) {
    const int32_t s = 1000;
    for (double d : {1.0, 37.0, 250.0, -250.0, -499.0}) {
        std::vector<Vertex> out;
        ASSERT_TRUE(offset::OffsetVertices(Pts({{0, 0}, {s, 0}, {s, s}, {0, s}}), true, d, out)) << d;
        EXPECT_DOUBLE_EQ(Area(out), (s + 2 * d) * (s + 2 * d)) << d;
    }
    // Shrunk to nothing, or past it: no shape.
    std::vector<Vertex> out;
    EXPECT_FALSE(offset::OffsetVertices(Pts({{0, 0}, {s, 0}, {s, s}, {0, s}}), true, -500, out));
    EXPECT_FALSE(offset::OffsetVertices(Pts({{0, 0}, {s, 0}, {s, s}, {0, s}}), true, -900, out));
    EXPECT_TRUE(out.empty());
}

// Convex polygons grown by d: every new edge lies at d from its source edge,
// and the area is A + P d + d^2 sum cot(theta_i / 2).
TEST(OffsetGeometry, ConvexPolygonsGrowByTheSteinerFormula) {
    const std::vector<std::vector<Vertex>> shapes = {
        Pts({{0, 0}, {400000, 0}, {500000, 300000}, {100000, 450000}, {-80000, 200000}}),
        Pts({{0, 0}, {600000, 0}, {300000, 519615}}),  // near equilateral
        Pts({{-300000, -10000}, {300000, -10000}, {310000, 10000}, {-290000, 10000}}),  // thin, sharp corners
    };
    for (const auto& shape : shapes) {
        const size_t n = shape.size();
        double perimeter = 0, cotSum = 0;
        for (size_t i = 0; i < n; ++i) {
            const XCoordPt a = shape[(i + n - 1) % n].p, b = shape[i].p, c = shape[(i + 1) % n].p;
            const XCoordPt u = a - b, w = c - b;
            const double theta = std::acos(DotProduct(u, w) / (u.Length() * w.Length()));
            cotSum += 1 / std::tan(theta / 2);
            perimeter += w.Length();
        }
        for (double d : {1000.0, 20000.0}) {
            std::vector<Vertex> out;
            ASSERT_TRUE(offset::OffsetVertices(shape, true, d, out));
            ASSERT_EQ(out.size(), n);
            const double expected = Area(shape) + perimeter * d + d * d * cotSum;
            // Each vertex is rounded to whole coordinates.
            EXPECT_NEAR(Area(out), expected, perimeter) << Str(out);
            for (size_t i = 0; i < n; ++i) {
                const TLine source(shape[i].p, shape[(i + 1) % n].p);
                // Counter-clockwise: outside is on the right, negative by the line's rule.
                EXPECT_NEAR(source.Offset(out[i].p), -d, 1.0);
                EXPECT_NEAR(source.Offset(out[(i + 1) % n].p), -d, 1.0);
            }
        }
    }
}

TEST(OffsetGeometry, AnEdgeTheOffsetTurnsRoundIsDropped) {
    // A trapezoid with 45 degree legs and a short top: shrunk by t, the top
    // turns round once t (2 sqrt 2 - 2) > 40 and the legs meet at
    // (500, 500 - t sqrt 2) above the base at y = t.
    const std::vector<Vertex> trapezoid = Pts({{0, 0}, {1000, 0}, {520, 480}, {480, 480}});
    const double t = 100, r2 = std::sqrt(2.0);
    std::vector<Vertex> out;
    ASSERT_TRUE(offset::OffsetVertices(trapezoid, true, -t, out));
    ASSERT_EQ(out.size(), 3u) << Str(out);
    EXPECT_EQ(out[0].p, CoordPt(Round(t + t * r2), Round(t)));
    EXPECT_EQ(out[1].p, CoordPt(Round(1000 - t - t * r2), Round(t)));
    EXPECT_EQ(out[2].p, CoordPt(500, Round(500 - t * r2)));
    // Past the triangle's inradius nothing is left.
    EXPECT_FALSE(offset::OffsetVertices(trapezoid, true, -210, out));
    // Short of the turn the top stays.
    ASSERT_TRUE(offset::OffsetVertices(trapezoid, true, -40, out));
    EXPECT_EQ(out.size(), 4u);
}

TEST(OffsetGeometry, OpenPolylinesMoveLeftAndKeepTheirEnds) {
    std::vector<Vertex> out;
    const std::vector<Vertex> hook = Pts({{0, 0}, {1000, 0}, {1000, 1000}});
    ASSERT_TRUE(offset::OffsetVertices(hook, false, 100, out));
    EXPECT_EQ(Str(out), "(0,100)(900,100)(900,1000)");
    ASSERT_TRUE(offset::OffsetVertices(hook, false, -100, out));
    EXPECT_EQ(Str(out), "(0,-100)(1100,-100)(1100,1000)");
    // A 60 degree turn: the mitre lies d / sin(60) from the corner along the bisector.
    const std::vector<Vertex> bend = Pts({{0, 0}, {100000, 0}, {150000, 86603}});
    ASSERT_TRUE(offset::OffsetVertices(bend, false, 1000, out));
    EXPECT_EQ(out[1].p, CoordPt(Round(100000 - 1000 * std::tan(kPi / 6)), 1000));
    // One segment is enough; a lone point is not.
    ASSERT_TRUE(offset::OffsetVertices(Pts({{0, 0}, {0, 500}}), false, 50, out));
    EXPECT_EQ(Str(out), "(-50,0)(-50,500)");
    EXPECT_FALSE(offset::OffsetVertices(Pts({{7, 7}, {7, 7}}), false, 50, out));
}

TEST(OffsetGeometry, VertexTypesAreKeptAndArcRadiiFollowTheTurn) {
    // A counter-clockwise square with a rounded corner: growing it by d
    // grows the rounding by d, shrinking it shrinks the rounding (not below 0).
    std::vector<Vertex> shape = Pts({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    shape[2].type = kVertexArc;
    shape[2].radius = 200;
    shape[3].type = kVertexBezier;
    std::vector<Vertex> out;
    ASSERT_TRUE(offset::OffsetVertices(shape, true, 50, out));
    EXPECT_EQ(out[2].type, kVertexArc);
    EXPECT_EQ(out[2].radius, 250);
    EXPECT_EQ(out[3].type, kVertexBezier);
    EXPECT_EQ(out[0].type, kVertexCorner);
    ASSERT_TRUE(offset::OffsetVertices(Reversed(shape), true, -300, out));
    EXPECT_EQ(out[1].radius, 0);  // the reversed list holds the arc vertex second
}

TEST(OffsetGeometry, RepeatedPointsAreIgnoredAndOutOfRangeRefused) {
    std::vector<Vertex> out;
    ASSERT_TRUE(offset::OffsetVertices(Pts({{0, 0}, {0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}}), true, 10, out));
    EXPECT_EQ(Str(out), "(-10,-10)(1010,-10)(1010,1010)(-10,1010)");
    EXPECT_FALSE(offset::OffsetVertices(Pts({{0, 0}, {2147483600, 0}, {2147483600, 10}}), true, 100, out));
    EXPECT_FALSE(offset::OffsetVertices(kL, true, std::nan(""), out));
    // A closed outline with no area has no outside.
    EXPECT_FALSE(offset::OffsetVertices(Pts({{0, 0}, {100, 0}, {200, 0}}), true, 10, out));
}

TEST(OffsetGeometry, PartsThatCloseUpGoAndAGapThatClosesIsFilled) {
    // The L's arms are 1000 wide: shrunk by 600 they close up, though
    // only two edges turn round.
    std::vector<Vertex> out;
    EXPECT_FALSE(offset::OffsetVertices(kL, true, -600, out));
    EXPECT_FALSE(offset::OffsetVertices(kL, true, -500, out));
    ASSERT_TRUE(offset::OffsetVertices(kL, true, -499, out));
    EXPECT_EQ(out.size(), 6u);
    // A U whose gap (200 wide) closes when grown by 100 or more: then the
    // outline is the square grown, the gap gone.
    const std::vector<Vertex> u =
        Pts({{0, 0}, {1000, 0}, {1000, 1000}, {600, 1000}, {600, 200}, {400, 200}, {400, 1000}, {0, 1000}});
    ASSERT_TRUE(offset::OffsetVertices(u, true, 90, out));
    EXPECT_EQ(Str(out), "(-90,-90)(1090,-90)(1090,1090)(510,1090)(510,290)(490,290)(490,1090)(-90,1090)");
    ASSERT_TRUE(offset::OffsetVertices(u, true, 150, out));
    EXPECT_EQ(Str(out), "(-150,-150)(1150,-150)(1150,1150)(-150,1150)");
    ASSERT_TRUE(offset::OffsetVertices(Reversed(u), true, 150, out));
    EXPECT_EQ(Str(out), "(-150,1150)(1150,1150)(1150,-150)(-150,-150)");
}

// A C of 30000 with arms 5000 wide and a mouth of the given width centred on
// its top; `step` > 0 cuts the bottom edge, or with `everyEdge` every edge,
// into pieces that long (points on the edges, the shape unchanged).
std::vector<Vertex> CShape(int32_t mouth, int32_t step, bool everyEdge) {
    const int32_t l = 15000 - mouth / 2, r = 15000 + mouth / 2;
    const std::vector<Vertex> corners = Pts({{0, 0}, {30000, 0}, {30000, 30000}, {r, 30000}, {r, 25000}, {25000, 25000},
                                             {25000, 5000}, {5000, 5000}, {5000, 25000}, {l, 25000}, {l, 30000}, {0, 30000}});
    std::vector<Vertex> v;
    for (size_t i = 0; i < corners.size(); ++i) {
        const CoordPt a = corners[i].p, b = corners[(i + 1) % corners.size()].p;
        v.push_back(V(a.x, a.y));
        if (step <= 0 || (!everyEdge && i > 0)) continue;
        const int32_t len = std::abs(b.x - a.x) + std::abs(b.y - a.y), dx = (b.x > a.x) - (b.x < a.x),
                      dy = (b.y > a.y) - (b.y < a.y);
        for (int32_t t = step; t < len; t += step) v.push_back(V(a.x + dx * t, a.y + dy * t));
    }
    return v;
}

std::vector<CoordPt> SortedCorners(const std::vector<Vertex>& v) {
    std::vector<CoordPt> out;
    for (const Vertex& x : v) out.push_back(x.p);
    std::sort(out.begin(), out.end(), [](CoordPt a, CoordPt b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return out;
}

// The ways of cutting the C's edges: none; the bottom edge into more corners
// than the union's own splitting of touching rings takes; every edge, into
// more corners than the union takes in one piece (its straight sides come
// out longer than a band, so the bands give way to one union here); every
// edge more finely, so that bands end within the mouth, where a stretch of
// the outline beyond a band leaves the mouth's side and comes back to the
// same point on the other side.
struct Cut {
    const char* name;
    int32_t step;
    bool everyEdge;
};
const Cut kCuts[] = {{"few corners", 0, false},
                     {"bottom edge cut", 2, false},
                     {"every edge cut", 8, true},
                     {"every edge cut finely", 2, true}};

// A C grown until its mouth closes: the enclosed gap is a hole, and where
// the mouth's sides meet exactly the slit between them goes. However the
// edges are cut, the region is the same: the square grown, the gap shrunk.
TEST(OffsetGeometry, AClosedGapIsAHoleHoweverManyCornersTheOutlineHas) {
    struct Case {
        const char* name;
        int32_t mouth;  // width, centred on the top
    };
    const Case cases[] = {{"mouth closes past touching", 1000}, {"mouth sides meet exactly", 2000}};
    for (const Case& k : cases)
        for (const Cut& cut : kCuts)
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(std::string(k.name) + ", " + cut.name + (reversed ? ", clockwise" : ""));
                std::vector<Vertex> outline = CShape(k.mouth, cut.step, cut.everyEdge);
                if (reversed) outline = Reversed(outline);
                if (cut.step == 2) {
                    ASSERT_GT(outline.size(), offset::kStrictlySimpleLimit);
                }
                if (cut.everyEdge) {
                    ASSERT_GE(outline.size(), offset::kBandedLimit);
                }
                std::vector<offset::OffsetPart> parts;
                ASSERT_TRUE(offset::OffsetRegion(outline, 1000, parts));
                ASSERT_EQ(parts.size(), 1u);
                EXPECT_EQ(SortedCorners(parts[0].outline),
                          (std::vector<CoordPt>{CoordPt(-1000, -1000), CoordPt(-1000, 31000), CoordPt(31000, -1000),
                                                CoordPt(31000, 31000)}));
                ASSERT_EQ(parts[0].holes.size(), 1u);
                EXPECT_EQ(SortedCorners(parts[0].holes[0]),
                          (std::vector<CoordPt>{CoordPt(6000, 6000), CoordPt(6000, 24000), CoordPt(24000, 6000),
                                                CoordPt(24000, 24000)}));
                // The hole runs against the outline.
                EXPECT_GT(Area(parts[0].outline), Area(parts[0].holes[0]));
            }
}

// The C shrunk: every edge moved in by the distance, the mouth kept open, one
// part without holes whichever way the outline runs and however its edges
// are cut.
TEST(OffsetGeometry, AShrunkCKeepsItsMouthHoweverManyCornersTheOutlineHas) {
    const std::vector<CoordPt> expected = SortedCorners(
        Pts({{1000, 1000}, {29000, 1000}, {29000, 29000}, {16500, 29000}, {16500, 26000}, {26000, 26000}, {26000, 4000},
             {4000, 4000}, {4000, 26000}, {13500, 26000}, {13500, 29000}, {1000, 29000}}));
    for (const Cut& cut : kCuts)
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(cut.name) + (reversed ? ", clockwise" : ""));
            std::vector<Vertex> outline = CShape(1000, cut.step, cut.everyEdge);
            if (reversed) outline = Reversed(outline);
            std::vector<offset::OffsetPart> parts;
            ASSERT_TRUE(offset::OffsetRegion(outline, -1000, parts));
            ASSERT_EQ(parts.size(), 1u);
            EXPECT_TRUE(parts[0].holes.empty());
            EXPECT_EQ(SortedCorners(parts[0].outline), expected);
        }
}

// A disc of radius R with two round pockets of radius r centred at (-c, 0)
// and (c, 0), each opened to the outside by a slit 2h wide along the x axis;
// every circle a fine polygon (edges a few hundred long, no long straight
// side), so the moved outline is long enough to be united in bands and no
// edge of the union is taller than a band.
struct PocketDisc {
    double R, r, c, h;
    int outer, pocket;  // corners on each circle
};

std::vector<Vertex> PocketDiscOutline(const PocketDisc& s) {
    const double pi = std::acos(-1.0);
    std::vector<Vertex> v;
    auto add = [&](double x, double y) {
        int32_t cx = 0, cy = 0;
        ASSERT_TRUE(RoundCoord(x, &cx) && RoundCoord(y, &cy));
        v.push_back(V(cx, cy));
    };
    // Round the disc counter-clockwise from the top. Where the circle enters
    // a slit (the right one from below, the left one from above) the outline
    // runs in along the slit's first side, clockwise the long way round the
    // pocket, and out along the other side.
    const double a = std::asin(s.h / s.r), w = std::sqrt(s.r * s.r - s.h * s.h);
    bool inSlit = false;
    for (int j = 0; j < s.outer; ++j) {
        const double t = pi / 2 + 2 * pi * (j + 0.5) / s.outer;
        const double x = s.R * std::cos(t), y = s.R * std::sin(t);
        if (std::fabs(y) > s.h) {
            add(x, y);
            inSlit = false;
            continue;
        }
        if (inSlit) continue;
        inSlit = true;
        const double side = x > 0 ? 1 : -1, cx = side * s.c;
        add(side * std::sqrt(s.R * s.R - s.h * s.h), -side * s.h);
        add(cx + side * w, -side * s.h);
        const double from = std::atan2(-side * s.h, side * w);
        for (int k = 1; k < s.pocket; ++k) {
            const double f = from - k * (2 * pi - 2 * a) / s.pocket;
            add(cx + s.r * std::cos(f), s.r * std::sin(f));
        }
        add(cx + side * w, side * s.h);
        add(side * std::sqrt(s.R * s.R - s.h * s.h), side * s.h);
    }
    return v;
}

// Grown by more than half the slits' width, the slits close and the pockets
// become holes: one part, its outline the circle of radius R + d, one hole
// round each pocket's centre, the circle of radius r - d. Every corner lies
// on its circle within the coordinates' rounding (half a unit's diagonal in
// the source and in the result) and the flats where a slit's sides meet
// (the sagitta of their chord, h^2 / 2(r - d) in a pocket, (d - h)^2 /
// 2(R + d) at the mouth). Outlines this long are joined from bands and nested
// along rows, so a hole given to the wrong ring, or a ring lost or joined
// wrongly between bands, shows here.
TEST(OffsetGeometry, GrownPocketsOfAFinelyDrawnDiscBecomeRoundHoles) {
    const double pi = std::acos(-1.0);
    const PocketDisc cases[] = {
        {1000000, 300000, 500000, 700, 20000, 6000},
        {2000000, 500000, 1100000, 1500, 24000, 9000},
    };
    const double d = 2000;
    for (const PocketDisc& s : cases)
        for (bool reversed : {false, true}) {
            SCOPED_TRACE("R " + std::to_string(s.R) + (reversed ? ", clockwise" : ""));
            std::vector<Vertex> outline = PocketDiscOutline(s);
            ASSERT_GE(outline.size(), offset::kBandedLimit);
            if (reversed) outline = Reversed(outline);
            std::vector<offset::OffsetPart> parts;
            ASSERT_TRUE(offset::OffsetRegion(outline, d, parts));
            ASSERT_EQ(parts.size(), 1u);
            const double tol = std::sqrt(2.0) + std::max(s.h * s.h / (2 * (s.r - d)), (d - s.h) * (d - s.h) / (2 * (s.R + d)));
            auto onCircle = [&](const std::vector<Vertex>& ring, double cx, double rho) {
                double worst = 0;
                for (const Vertex& x : ring) worst = std::max(worst, std::fabs(std::hypot(x.p.x - cx, x.p.y) - rho));
                EXPECT_LE(worst, tol) << "circle at " << cx << " of radius " << rho;
                // No stretch of the circle missing.
                EXPECT_NEAR(Area(ring), pi * rho * rho, 2 * pi * rho * tol);
            };
            onCircle(parts[0].outline, 0, s.R + d);
            ASSERT_EQ(parts[0].holes.size(), 2u);
            std::vector<double> sides;
            for (const auto& hole : parts[0].holes) {
                const double side = hole[0].p.x > 0 ? 1 : -1;
                sides.push_back(side);
                onCircle(hole, side * s.c, s.r - d);
            }
            EXPECT_NE(sides[0], sides[1]);
        }
}

// A row of square beads on a thin thread, big and small in turn, each edge
// cut into pieces `step` long (0: uncut), counter-clockwise.
std::vector<Vertex> BeadRow(int beads, int32_t big, int32_t small, int32_t thread, int32_t gap, int32_t step) {
    struct Span {
        int32_t x0, x1, half;
    };
    std::vector<Span> spans;
    int32_t x = 0;
    for (int i = 0; i < beads; ++i) {
        if (i > 0) spans.push_back({x, x + gap, thread / 2}), x += gap;
        const int32_t side = i % 2 == 0 ? big : small;
        spans.push_back({x, x + side, side / 2});
        x += side;
    }
    std::vector<CoordPt> corners;
    for (const Span& s : spans) corners.push_back(CoordPt(s.x0, -s.half)), corners.push_back(CoordPt(s.x1, -s.half));
    for (auto s = spans.rbegin(); s != spans.rend(); ++s)
        corners.push_back(CoordPt(s->x1, s->half)), corners.push_back(CoordPt(s->x0, s->half));
    std::vector<Vertex> v;
    for (size_t i = 0; i < corners.size(); ++i) {
        const CoordPt a = corners[i], b = corners[(i + 1) % corners.size()];
        v.push_back(V(a.x, a.y));
        const int32_t len = std::abs(b.x - a.x) + std::abs(b.y - a.y), dx = (b.x > a.x) - (b.x < a.x),
                      dy = (b.y > a.y) - (b.y < a.y);
        for (int32_t t = step; step > 0 && t < len; t += step) v.push_back(V(a.x + dx * t, a.y + dy * t));
    }
    return v;
}

// Shrunk by more than half a small bead's side, the small beads and the
// thread turn inside out and go; each big bead is left as a square of its
// side less twice the distance, about its own centre. With the edges cut
// finely the moved outline runs over itself at many places and the many
// parts are checked against a long source.
TEST(OffsetGeometry, ShrunkBeadsOnAThreadLeaveOnlyTheBigOnesSquare) {
    const int beads = 41;
    const int32_t big = 4000, small = 1000, thread = 200, gap = 1000, d = 520;
    for (int32_t step : {0, 8}) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::vector<Vertex> outline = BeadRow(beads, big, small, thread, gap, step);
        if (step > 0) {
            ASSERT_GE(outline.size(), offset::kBandedLimit);
        }
        std::vector<offset::OffsetPart> parts;
        ASSERT_TRUE(offset::OffsetRegion(outline, -d, parts));
        ASSERT_EQ(parts.size(), static_cast<size_t>(beads / 2 + 1));
        std::vector<int32_t> lefts;
        for (const offset::OffsetPart& part : parts) {
            EXPECT_TRUE(part.holes.empty());
            const std::vector<CoordPt> c = SortedCorners(part.outline);
            ASSERT_EQ(c.size(), 4u) << Str(part.outline);
            EXPECT_EQ(c[3].x - c[0].x, big - 2 * d);
            EXPECT_EQ(c[0].y, -(big / 2 - d));
            EXPECT_EQ(c[3].y, big / 2 - d);
            EXPECT_EQ(Area(part.outline), static_cast<double>(big - 2 * d) * (big - 2 * d));
            lefts.push_back(c[0].x);
        }
        // Bead k (even) starts at k / 2 * (big + small + 2 * gap).
        std::sort(lefts.begin(), lefts.end());
        for (size_t k = 0; k < lefts.size(); ++k)
            EXPECT_EQ(lefts[k], static_cast<int32_t>(k) * (big + small + 2 * gap) + d);
    }
}

// The big beads left by shrinking a long row of them come in the order of
// their lowest, then leftmost, corners: left to right along a row lying
// down, bottom to top along the same row stood up (turned a quarter round
// counter-clockwise, so that it still runs counter-clockwise).
TEST(OffsetGeometry, PartsOfALongOutlineComeLowestFirstThenLeftmost) {
    const int beads = 41;
    const int32_t big = 4000, small = 1000, thread = 200, gap = 1000, d = 520;
    const int32_t pitch = big + small + 2 * gap;  // from one big bead to the next
    for (bool standing : {false, true}) {
        SCOPED_TRACE(standing ? "standing" : "lying");
        std::vector<Vertex> outline = BeadRow(beads, big, small, thread, gap, 8);
        ASSERT_GE(outline.size(), offset::kBandedLimit);
        if (standing)
            for (Vertex& v : outline) v.p = CoordPt(-v.p.y, v.p.x);
        std::vector<offset::OffsetPart> parts;
        ASSERT_TRUE(offset::OffsetRegion(outline, -d, parts));
        ASSERT_EQ(parts.size(), static_cast<size_t>(beads / 2 + 1));
        for (size_t k = 0; k < parts.size(); ++k) {
            const std::vector<CoordPt> c = SortedCorners(parts[k].outline);
            ASSERT_EQ(c.size(), 4u) << Str(parts[k].outline);
            // Bead k's near side, along the row.
            const int32_t along = static_cast<int32_t>(k) * pitch + d;
            if (standing) EXPECT_EQ(std::min({c[0].y, c[1].y, c[2].y, c[3].y}), along) << "part " << k;
            else EXPECT_EQ(c[0].x, along) << "part " << k;
        }
    }
}

// A circle drawn finely and rounded to whole coordinates: the rounding
// turns each short edge by up to about 1/length, so with a distance large
// against the edges each corner's mitre overshoots its edges and most moved
// edges run backwards. Grown or shrunk, it is still one clear ring near the
// circle of radius R + d: no holes, no islands, every corner at least |d|
// from the source less the rounding, none far out, the area that of the
// circle.
TEST(OffsetGeometry, ACircleWithRoundingNoiseMovesToOneClearRing) {
    const double pi = std::acos(-1.0);
    const struct {
        double R;
        int corners;
        double d;
    } cases[] = {{1e6, 12000, 9e5}, {1e6, 12000, -9e5}, {1e6, 30000, 4e5}, {1e6, 30000, -4e5}, {1e6, 30000, 2e6}, {1e6, 40000, 1e7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.corners) + " corners, d " + std::to_string(c.d));
        std::vector<Vertex> circle;
        for (int i = 0; i < c.corners; ++i) {
            const double a = 2 * pi * i / c.corners;
            circle.push_back(V(static_cast<int32_t>(std::lround(c.R * std::cos(a))),
                               static_cast<int32_t>(std::lround(c.R * std::sin(a)))));
        }
        std::vector<offset::OffsetPart> parts;
        ASSERT_TRUE(offset::OffsetRegion(circle, c.d, parts));
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_TRUE(parts[0].holes.empty()) << parts[0].holes.size() << " holes";
        const double rho = c.R + c.d;
        double nearest = 1e300, farthest = 0;
        for (const Vertex& x : parts[0].outline) {
            const double r = std::hypot(x.p.x, x.p.y);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
        }
        // The source's corners lie within half a diagonal of the circle;
        // a mitre reaches past the circle by d (1 / cos(turn / 2) - 1), and
        // the corners turn by hundredths of a radian.
        const double mitre = 1e-4 * std::fabs(c.d);
        EXPECT_GE(nearest, rho - 2 - (c.d < 0 ? mitre : 0));
        EXPECT_LE(farthest, rho + 2 + (c.d > 0 ? mitre : 0));
        EXPECT_NEAR(Area(parts[0].outline), pi * rho * rho, 2 * pi * rho * (2 + mitre));
    }
}

// A square of many corners shrunk to just short of its middle is a small
// square; shrunk just past it, the moved outline comes round the same way
// as a small square whose corners lie barely nearer the source than the
// distance, and there is no shape.
TEST(OffsetGeometry, AFinelyCutSquareShrunkPastItsMiddleIsGone) {
    const int32_t s = 100000, step = 8;
    const std::vector<Vertex> square = BeadRow(1, s, s, 0, 0, step);
    ASSERT_GE(square.size(), offset::kBandedLimit);
    std::vector<offset::OffsetPart> parts;
    ASSERT_TRUE(offset::OffsetRegion(square, -(s / 2 - 100), parts));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(Area(parts[0].outline), 200.0 * 200.0);
    parts.clear();
    EXPECT_FALSE(offset::OffsetRegion(square, -(s / 2 + 100), parts));
    EXPECT_TRUE(parts.empty());
}

// ------------------------------------------------------------ signed distances

TEST(OffsetGeometry, SignedDistanceIsPositiveOutsideWhicheverWayTheOutlineRuns) {
    for (const auto& shape : {kL, Reversed(kL)}) {
        EXPECT_DOUBLE_EQ(offset::SignedDistance(shape, true, CoordPt(500, -300)), 300);
        EXPECT_DOUBLE_EQ(offset::SignedDistance(shape, true, CoordPt(500, 100)), -100);
        EXPECT_DOUBLE_EQ(offset::SignedDistance(shape, true, CoordPt(2300, 1400)), 500);  // nearest the corner
        EXPECT_DOUBLE_EQ(offset::SignedDistance(shape, true, CoordPt(1500, 1000)), 0);
        EXPECT_DOUBLE_EQ(offset::SignedDistance(shape, true, CoordPt(950, 1500)), -50);
    }
}

TEST(OffsetGeometry, OpenShapesAreSignedByTheSideOfTheirDirection) {
    const std::vector<Vertex> hook = Pts({{0, 0}, {1000, 0}, {1000, 1000}});
    EXPECT_DOUBLE_EQ(offset::SignedDistance(hook, false, CoordPt(500, 300)), 300);
    EXPECT_DOUBLE_EQ(offset::SignedDistance(hook, false, CoordPt(500, -300)), -300);
    EXPECT_DOUBLE_EQ(offset::SignedDistance(hook, false, CoordPt(1200, 500)), -200);
    // Beyond the corner: the side of the bisector, so the two edges' offsets agree.
    EXPECT_DOUBLE_EQ(offset::SignedDistance(hook, false, CoordPt(1300, -400)), -500);
    EXPECT_DOUBLE_EQ(offset::SignedDistance(hook, false, CoordPt(950, 50)), 50);
    EXPECT_DOUBLE_EQ(offset::SignedDistance(hook, false, CoordPt(1000, 500)), 0);
    // The sign and the offset agree: an offset by the signed distance passes the point.
    for (CoordPt p : {CoordPt(500, 300), CoordPt(1200, 500), CoordPt(400, -70)}) {
        std::vector<Vertex> out;
        ASSERT_TRUE(offset::OffsetVertices(hook, false, offset::SignedDistance(hook, false, p), out));
        EXPECT_NEAR(offset::SignedDistance(out, false, p), 0, 1) << p.x << "," << p.y;
    }
}

TEST(OffsetGeometry, RectanglesMeasureToTheOutlineAndGrowEachSide) {
    const CoordRect r(0, 1000, 2000, 0);
    EXPECT_DOUBLE_EQ(offset::SignedDistance(r, CoordPt(1000, 1300)), 300);
    EXPECT_DOUBLE_EQ(offset::SignedDistance(r, CoordPt(-300, -400)), 500);
    EXPECT_DOUBLE_EQ(offset::SignedDistance(r, CoordPt(1900, 500)), -100);
    EXPECT_DOUBLE_EQ(offset::SignedDistance(r, CoordPt(2000, 500)), 0);
    CoordRect out;
    ASSERT_TRUE(offset::OffsetRect(r, 100, out));
    EXPECT_EQ(kttest::Str(out), LTRB(-100, 1100, 2100, -100));
    ASSERT_TRUE(offset::OffsetRect(r, -499, out));
    EXPECT_EQ(kttest::Str(out), LTRB(499, 501, 1501, 499));
    EXPECT_FALSE(offset::OffsetRect(r, -500, out));  // no height left
    EXPECT_FALSE(offset::OffsetRect(r, 3e9, out));    // beyond the coordinates
}

// ------------------------------------------------------------ the host's members

class OffsetMembersTest : public HostTest {};

TEST_F(OffsetMembersTest, LineOffsetIsTheParallelAtTheSignedDistance) {
    const TLine line(CoordPt(0, 0), CoordPt(1000, 0));
    EXPECT_DOUBLE_EQ(line.Offset(CoordPt(500, 300)), 300);
    EXPECT_DOUBLE_EQ(line.Offset(CoordPt(-700, -300)), -300);  // perpendicular to the whole line
    EXPECT_DOUBLE_EQ(TLine(CoordPt(5, 5), CoordPt(5, 5)).Offset(CoordPt(0, 0)), 0);
    const TLine slant(CoordPt(0, 0), CoordPt(3000, 4000));
    CoordPt s, e;
    ASSERT_TRUE(slant.OffsetEnds(500, s, e));
    EXPECT_EQ(s, CoordPt(-400, 300));
    EXPECT_EQ(e, CoordPt(2600, 4300));
    EXPECT_DOUBLE_EQ(slant.Offset(CoordPt(-400, 300)), 500);
    EXPECT_FALSE(TLine(CoordPt(5, 5), CoordPt(5, 5)).OffsetEnds(10, s, e));
    EXPECT_FALSE(TLine(CoordPt(0, 2147483000), CoordPt(10, 2147483000)).OffsetEnds(1000, s, e));
}

TEST_F(OffsetMembersTest, PolygonMembersWorkOnTheObjectAndMakeTheSameType) {
    ObjectHandle h = Poly({CoordPt(0, 0), CoordPt(0, 0), CoordPt(2000, 0), CoordPt(2000, 1000), CoordPt(1000, 1000),
                           CoordPt(1000, 2000), CoordPt(0, 2000), CoordPt(0, 0)},
                          true);
    const CoordPt notch(1000, 1000);
    KT_SetVertex(cbp, h, 5, &notch, kVertexBezier, 0);
    ASSERT_EQ(KT_GetObjectType(cbp, h), kObjPolyline);
    TVLPolyline poly(cbp, h);
    poly.RemoveDuplicateVertices();
    EXPECT_EQ(KT_CountVertices(cbp, h), 6);
    EXPECT_DOUBLE_EQ(poly.Offset(CoordPt(1000, -250)), 250);

    ObjectHandle made = poly.OffsetPoly(100);
    ASSERT_NE(made, 0);
    EXPECT_EQ(KT_GetObjectType(cbp, made), kObjPolyline);
    EXPECT_TRUE(KT_GetPolyShapeClose(cbp, made));
    EXPECT_TRUE(KT_IsSelected(cbp, made));
    EXPECT_EQ(KT_ParentObject(cbp, made), host.Doc().CurrentLayer());
    CoordPt p;
    int16_t type;
    int32_t radius;
    KT_GetVertex(cbp, made, 4, &p, &type, &radius);
    EXPECT_EQ(p, CoordPt(1100, 1100));
    EXPECT_EQ(type, kVertexBezier);

    host.Transcript().drawn.clear();
    TVLPolygon(cbp, made).DrawCoordPoly();
    EXPECT_EQ(host.Transcript().drawn.size(), 6u);  // closed: six sides
    EXPECT_EQ(poly.OffsetPoly(-1200), 0);            // shrunk away
}

}  // namespace
