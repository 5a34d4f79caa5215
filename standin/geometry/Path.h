// Plan outlines as exact segments and axis-aligned elliptical arcs, the
// points where other outlines cross them, and the pieces left when the span
// around a click is cut away: the trimming geometry, on plain outlines.
//
// Conventions:
// - an ellipse is given by the box of the whole of it; an angle a names the
//   point centre + (rx cos a, ry sin a) (for a circle, the polar angle);
// - a polyshape vertex of type 3 with a radius > 0 is a rounded corner: the
//   outline runs along a circular arc of that radius tangent to both edges
//   at the vertex. With radius 0 the arc is the widest the edges allow: its
//   tangent length is the shorter edge's. When two rounded corners want more
//   of an edge than it has, both shrink in proportion. A vertex of type 2 is
//   a point the outline passes through: the circular arc through it and its
//   two neighbours. End vertices of an open polyshape, and every other
//   vertex type, are plain corners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/CoordMath.h"
#include "host/HostTypes.h"
#include "standin/geometry/Vertex.h"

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

// Outlines shapes are made of. A polyshape's outline (repeated points
// dropped, rounded corners as circular arcs); a box's four sides, counter-
// clockwise from its top right corner (none of no length); the arc of the
// ellipse filling box r, angles in degrees.
Path PolyPath(std::vector<Vertex> v, bool closed);
Path RectPath(const CoordRect& r);
PathPart EllipseOf(const CoordRect& r, double startDeg, double sweepDeg);

// Box r's outline with its corners rounded to quarter ellipses of half the
// diameters (signs dropped, each at most the box's width or height), counter-
// clockwise from the top edge's right end: a rounded rectangle's. The plain
// box (RectPath) when either is 0.
Path RoundedBoxPath(const CoordRect& r, double xDiam, double yDiam);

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

// Cuts `path` by the cutters and removes the span between the cut points
// nearest the click on either side. An open path keeps the part before the
// span (first) and the part after it (second), either missing when it
// would be shorter than half a unit; a closed path with two or more cut
// points keeps the rest of the loop as one open first piece. No piece at
// all when nothing was cut. Pieces are of type `into`: a line from the
// piece's start to its end, an arc on the ellipse of box `ellipse` (the
// path's own), or a polyshape of that type, whose circular arcs stay exact
// as rounded corners and elliptical ones become chords; kObjNone makes none.
TrimResult TrimPath(const Path& path, int16_t into, const CoordRect& ellipse, const std::vector<Path>& cutters,
                    const CoordPt& click);

}  // namespace standin
