// A light's own data: its kind (0 directional), the plan direction it
// shines in (radians counter-clockwise from +y), its elevation (radians
// above the horizontal), its two switches, brightness and colour (0 to 1 each).
#pragma once

#include <cstdint>

#include "standin/document/Drawing.h"

namespace standin {

struct LightData {
    static const char kTag;  // Light.cpp
    int16_t kind = 0;
    double direction = 0;
    double elevation = 0;
    bool on = true;
    bool shadows = false;
    double brightness = 1.0;
    double color[3] = {1.0, 1.0, 1.0};
};

}  // namespace standin
