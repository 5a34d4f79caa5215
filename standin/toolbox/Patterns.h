// The system's pattern list (list 0 of GetListedPattern).
#pragma once

#include <cstdint>

#include "host/KTPort.h"

namespace standin {

// Pattern `index` (1 to kSystemPatternCount) of the system list; false, and
// black, for any other index.
bool SystemPattern(int16_t index, Pattern& out);
// "black", "dark grey", "grey", "light grey", "white"; "" for another index.
const char* SystemPatternName(int16_t index);

}  // namespace standin
