// The own data of walls and of their members.
#pragma once

#include <cstdint>

#include "standin/document/Drawing.h"

namespace standin {

// A wall: its width and both faces' ends ([face][0 start, 1 end]); the
// faces follow the centre line and width until one of their ends is set apart.
struct WallData {
    static const char kTag;  // Wall.cpp
    int32_t width = 0;
    CoordPt faces[2][2] = {{CoordPt(0, 0), CoordPt(0, 0)}, {CoordPt(0, 0), CoordPt(0, 0)}};
    bool facesOwn = false;
};

// A wall member's break; its placement follows from it and the wall.
struct WallBreak {
    static const char kTag;  // Wall.cpp
    bool on = false;
    int32_t offset = 0;  // along the centre line from its start
    uint8_t side = 0, flip = 0;
    int32_t height = 0;
    uint8_t spare[2] = {0, 0};
};

}  // namespace standin
