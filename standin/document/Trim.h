// The outlines of the drawing's objects and their trimming: what
// standin/geometry/Path.h works on, taken from an object as its kind gives it.
//
// Conventions of the drawing model this relies on:
// - arcs and ovals: `rect` is the box of the whole ellipse;
// - a polyshape's vertices are those of PolyPath (standin/geometry/Path.h);
// - a rounded rectangle's corners are quarter ellipses of half its diameters.
#pragma once

#include <vector>

#include "standin/document/Drawing.h"
#include "standin/geometry/Path.h"

namespace standin {

// The object's plan outline, as its kind gives it: 3D polygons by their
// plan points, text and symbols by their boxes, walls by their centre
// lines; empty for kinds of points only or no geometry.
Path PathOf(const Object& o);

// A rounded rectangle's outline (RoundedBoxPath of its box and diameters).
Path RoundRectPath(const Object& o);

// A quarter arc's quarter of the ellipse centred on the corner of its box
// opposite it; rx or ry is 0 when the box is flat.
PathPart QuarterArcPart(const Object& o);

// Cuts `clicked` by the cutters (itself, by address or handle, left out) and
// removes the span between the cut points nearest the click on either side
// (TrimPath). Pieces: a line stays a line; an arc or oval becomes arcs on
// the same ellipse; polygons (5, 8) and polylines stay their type;
// rectangles and rounded rectangles become polylines.
TrimResult Trim(const Object& clicked, const std::vector<const Object*>& cutters, const CoordPt& click);

}  // namespace standin
