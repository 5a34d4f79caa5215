// A quarter arc's own data: the quadrant of its box's ellipse it draws.
#pragma once

#include <cstdint>

#include "standin/document/Drawing.h"

namespace standin {

struct QuarterArcData {
    static const char kTag;  // QuarterArc.cpp
    int16_t quadrant = 1;
};

}  // namespace standin
