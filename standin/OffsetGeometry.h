// Offsets of plan shapes by a signed distance, and the signed distance of a
// point from them. One sign rule for every shape: positive is outside a
// closed shape and left of the direction of an open one.
#pragma once

#include <vector>

#include "host/HostTypes.h"
#include "standin/Drawing.h"

namespace standin {
namespace offset {

// The distance from q to the nearest edge of the vertices taken as corners,
// signed by the rule above; 0 on the outline. A closed shape counts its
// inside by the even-odd rule. Fewer than 2 vertices give 0.
double SignedDistance(const std::vector<Vertex>& verts, bool closed, const CoordPt& q);

// Each edge moved by d along its outward (closed) or left (open) normal,
// the vertices where neighbouring moved edges meet; an edge the move turns
// round is dropped and its neighbours meet instead. Vertex types are kept
// (an arc vertex's radius grows or shrinks with the turn it rounds). False,
// and `out` untouched, when the shape vanishes (fewer than 2 edges open, 3
// closed, a closed shape turned inside out) or a vertex leaves the
// coordinate range. Repeated points are passed over.
bool OffsetVertices(const std::vector<Vertex>& verts, bool closed, double d, std::vector<Vertex>& out);

// The rectangle's signed distance: outside positive, inside negative.
double SignedDistance(const CoordRect& r, const CoordPt& q);

// Each side moved out by d; false when it vanishes or leaves the range.
bool OffsetRect(const CoordRect& r, double d, CoordRect& out);

}  // namespace offset
}  // namespace standin
