// The own data of symbols and of their definitions.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/document/Drawing.h"

namespace standin {

// An instance: its definition, its 3D box's heights and its placement,
// the definition's plane mirrored across its x axis when flagged, turned by
// angle (degrees ccw) and moved to `at`. A layer link names its layer as
// `definition` too.
struct SymbolData {
    static const char kTag;  // Symbol.cpp
    int32_t zLow = 0, zHigh = 0;
    ObjectHandle definition = 0;
    CoordPt3 at{0, 0, 0};
    double angle = 0;
    bool mirror = false;
    bool atFromBox = false;  // read without `at`: placed by its box, and written that way
};

// A definition: 0 2D, 1 3D, 2 hybrid, and its 32 by 32 one-bit icon (4
// bytes a row, top row first, high bit leftmost), or none.
struct SymbolDefData {
    static const char kTag;  // SymbolDefinition.cpp
    int16_t defKind = 0;
    std::vector<uint8_t> icon;
};

}  // namespace standin
