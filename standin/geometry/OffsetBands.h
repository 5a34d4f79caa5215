// The union a long moved outline is taken with, band by band, and the
// nesting of its rings: open to the tests, which give them fewer corners and
// more bands than OffsetRegion does.
#pragma once

#include <polyclipping/clipper.hpp>

#include <cstddef>
#include <vector>

namespace standin {
namespace offset {

// The rings of the positive-winding union of the closed `ring` (not strictly
// simple; each from its lowest point, then leftmost), worked out in about
// `bands` bands of rows and joined again. False when the bands do not fit,
// and `out` untouched: the union is then to be taken in one piece.
bool UnionInBands(const ClipperLib::Path& ring, size_t bands, std::vector<ClipperLib::Path>& out);

// The parent of each of a union's rings (outlines counter-clockwise, holes
// clockwise; rings may touch, and slivers may overlap where rounding put
// them): a hole's is the outline round it, an outline's the hole it stands
// in or -1.
std::vector<long> NestingOf(const std::vector<ClipperLib::Path>& rings);

}  // namespace offset
}  // namespace standin
