// A polyshape vertex in one call, for tests that spell out outlines.
#pragma once

#include <cstdint>

#include "standin/document/Drawing.h"

namespace testgeom {

inline standin::Vertex V(int32_t x, int32_t y, int16_t type = kVertexCorner, int32_t radius = 0) {
    standin::Vertex v;
    v.p = CoordPt(x, y);
    v.type = type;
    v.radius = radius;
    return v;
}

}  // namespace testgeom
