// A peer triangulation to time the TIN build against (present when
// VELMORA_TIN_PEER is defined).
#pragma once

#include <cstddef>
#include <vector>

#include "frame/Geometry.h"

namespace bench {

// Triangulates the points' plan positions; the number of triangles.
size_t PeerTriangulate(const std::vector<CoordPt3>& pts);

}  // namespace bench
