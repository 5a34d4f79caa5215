// Trimming geometry of the stand-in host: an object's outline as exact
// segments and axis-aligned elliptical arcs, the points where other outlines
// cross it, and the pieces left when the span around a click is cut away.
//
// Conventions of the drawing model this relies on:
// - arcs and ovals: `rect` is the box of the whole ellipse; an angle a names
//   the point centre + (rx cos a, ry sin a) (for a circle, the polar angle);
// - a polyshape vertex of type 3 with a radius > 0 is a rounded corner: the
//   outline runs along a circular arc of that radius tangent to both edges
//   at the vertex. With radius 0 the arc is the widest the edges allow: its
//   tangent length is the shorter edge's. When two rounded corners want more
//   of an edge than it has, both shrink in proportion. A vertex of type 2 is
//   a point the outline passes through: the circular arc through it and its
//   two neighbours. End vertices of an open polyshape, and every other
//   vertex type, are plain corners;
// - a rounded rectangle's corners are quarter ellipses of half its diameters.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/document/Drawing.h"

namespace standin {

// A segment a -> b, or the arc centre + (rx cos t, ry sin t) for t from t0
// over the signed sweep dt (radians, ccw positive).
struct PathPart {
    enum Kind { Segment, Arc };
    Kind kind = Segment;
    XCoordPt a{0, 0}, b{0, 0};
    XCoordPt c{0, 0};
    double rx = 0, ry = 0, t0 = 0, dt = 0;

    static PathPart Line(const XCoordPt& a, const XCoordPt& b);
    static PathPart Ellipse(const XCoordPt& c, double rx, double ry, double t0, double dt);

    XCoordPt At(double u) const;  // u in [0, 1] along the part
    bool Circular() const { return kind == Arc && rx == ry; }
};

// A quadratic span flattened into parts [first, first + count): from the
// first part's start through control point ctrl to end.
struct QuadSpan {
    size_t first = 0, count = 0;
    XCoordPt ctrl{0, 0}, end{0, 0};
};

// Parameter s along a path: the part index plus the fraction along that part.
struct Path {
    std::vector<PathPart> parts;
    bool closed = false;
    std::vector<QuadSpan> quads;  // in part order; empty but for curved polyshapes

    bool Empty() const { return parts.empty(); }
    double End() const { return static_cast<double>(parts.size()); }
    XCoordPt At(double s) const;
};

// The object's plan outline, as its kind gives it: 3D polygons by their
// plan points, text and symbols by their boxes, walls by their centre
// lines; empty for kinds of points only or no geometry.
Path PathOf(const Object& o);

// Outlines the kinds are made of. A polyshape's outline (repeated points
// dropped, rounded corners as circular arcs); a box's four sides, counter-
// clockwise from its top right corner (none of no length); a rounded
// rectangle's; the arc of the ellipse filling box r, angles in degrees.
Path PolyPath(std::vector<Vertex> v, bool closed);
Path RectPath(const CoordRect& r);
Path RoundRectPath(const Object& o);
PathPart EllipseOf(const CoordRect& r, double startDeg, double sweepDeg);

// A quarter arc's quarter of the ellipse centred on the corner of its box
// opposite it; rx or ry is 0 when the box is flat.
PathPart QuarterArcPart(const Object& o);

struct CutPoint {
    double s;
    XCoordPt p;
};

// Where the cutters meet `path`, in path order, coincident points merged
// (on a closed path the end is the start). An overlapping stretch cuts at
// the cutter's ends.
std::vector<CutPoint> CutPoints(const Path& path, const std::vector<Path>& cutters);

// The parameter of the point of `path` nearest to p.
double NearestParameter(const Path& path, const XCoordPt& p);

struct TrimPiece {
    int16_t type = kObjNone;                // kObjNone: no piece
    std::vector<Vertex> verts;              // line: start, end; polyshape: open
    CoordRect rect{0, 0, 0, 0};             // arc: box of its ellipse
    double startAngle = 0, sweepAngle = 0;  // arc: degrees, ccw from +x
    explicit operator bool() const { return type != kObjNone; }
};

struct TrimResult {
    TrimPiece first, second;
};

// Cuts `clicked` by the cutters and removes the span between the cut points
// nearest the click on either side. An open outline keeps the part before
// the span (first) and the part after it (second), either missing when it
// would be shorter than half a unit; a closed outline with two or more cut
// points keeps the rest of the loop as one open first piece. No piece at all
// when nothing was cut. Pieces: a line stays a line; an arc or oval becomes
// arcs on the same ellipse; polygons (5, 8) and polylines stay their type;
// rectangles and rounded rectangles become polylines. Circular arcs of a
// polyshape stay exact as rounded corners; elliptical corners become chords.
TrimResult Trim(const Object& clicked, const std::vector<const Object*>& cutters, const CoordPt& click);

}  // namespace standin
