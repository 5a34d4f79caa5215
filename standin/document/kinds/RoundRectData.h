// A round rectangle's own data: its corners' diameters.
#pragma once

#include <cstdint>

#include "standin/document/Drawing.h"

namespace standin {

struct RoundRectData {
    static const char kTag;  // RoundRect.cpp
    int32_t xDiam = 0, yDiam = 0;
};

}  // namespace standin
