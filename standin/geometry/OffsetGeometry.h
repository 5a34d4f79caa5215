// Offsets of plan shapes by a signed distance, and the signed distance of a
// point from them. One sign rule for every shape: positive is outside a
// closed shape and left of the direction of an open one.
#pragma once

#include <vector>

#include "host/HostTypes.h"
#include "standin/geometry/Vertex.h"

namespace standin {
namespace offset {

// The distance from q to the nearest edge of the vertices taken as corners,
// signed by the rule above; 0 on the outline. A closed shape counts its
// inside by the even-odd rule. Fewer than 2 vertices give 0.
double SignedDistance(const std::vector<Vertex>& verts, bool closed, const CoordPt& q);
double SignedDistance(const Vertex* verts, size_t count, bool closed, const CoordPt& q);

// Each edge moved by d along its outward (closed) or left (open) normal,
// the vertices where neighbouring moved edges meet; an edge the move turns
// round is dropped and its neighbours meet instead. Vertex types are kept
// (an arc vertex's radius grows or shrinks with the turn it rounds). False,
// and `out` untouched, when the shape vanishes (fewer than 2 edges open, 3
// closed, a closed shape turned inside out) or a vertex leaves the
// coordinate range. Repeated points are passed over. A closed shape is
// OffsetRegion's, when that is one outline without holes.
bool OffsetVertices(const std::vector<Vertex>& verts, bool closed, double d, std::vector<Vertex>& out);
bool OffsetVertices(const Vertex* verts, size_t count, bool closed, double d, std::vector<Vertex>& out);

// One part of a closed shape's offset: its outline and its holes, each
// running the way the source runs.
struct OffsetPart {
    std::vector<Vertex> outline;
    std::vector<std::vector<Vertex>> holes;
};

// The offset region of a closed shape: each edge moved by d as above, with
// the same mitred corners and arc vertices, and where the moved outline runs
// over itself the region it encloses: parts that meet are merged, a part
// that closes up or narrows to no width is gone, parts that come apart are
// parts of their own, an enclosed gap is a hole. Parts and holes narrower
// than a unit are left out. False, and `out` untouched, when nothing
// remains or a vertex leaves the coordinate range.
bool OffsetRegion(const std::vector<Vertex>& verts, double d, std::vector<OffsetPart>& out);
bool OffsetRegion(const Vertex* verts, size_t count, double d, std::vector<OffsetPart>& out);

// Moved outlines of more corners than this are split where they touch
// themselves by a pass of their own, not the union's quadratic one; where a
// crossing rounds to may differ by a unit between the two.
constexpr size_t kStrictlySimpleLimit = 10000;

// Moved outlines of at least this many corners are united in bands of rows:
// the union's cost grows with the square of the corners it holds at once
// where the outline turns round often. Their parts come in the order of
// their outlines' lowest (then leftmost) points, and each part's holes
// likewise, whatever the bands.
constexpr size_t kBandedLimit = 16384;

// About this many corners a band: the union walks the output ring it grows
// each time it joins another to it, so a band costs the square of its size.
constexpr size_t kBandCorners = 2048;

// The rectangle's signed distance: outside positive, inside negative.
double SignedDistance(const CoordRect& r, const CoordPt& q);

// Each side moved out by d; false when it vanishes or leaves the range.
bool OffsetRect(const CoordRect& r, double d, CoordRect& out);

}  // namespace offset
}  // namespace standin
