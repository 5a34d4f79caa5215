// A vertex of a plan outline as the drawing keeps it: its point, its type
// (host/HostTypes.h's kVertex values) and a rounded corner's radius.
#pragma once

#include <cstdint>

#include "geometry/CoordMath.h"
#include "host/HostTypes.h"

namespace standin {

struct Vertex {
    CoordPt p;
    int16_t type = kVertexCorner;
    int32_t radius = 0;
    bool operator==(const Vertex& o) const { return p == o.p && type == o.type && radius == o.radius; }
};

}  // namespace standin
