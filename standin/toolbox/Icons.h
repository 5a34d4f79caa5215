// Icons: 32 by 32 one-bit pictures, 128 bytes (4 a row, top row first, high
// bit leftmost). Files write them as 32 rows of 32 characters, '#' set and
// '.' clear, so a person can read and draw them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/toolbox/JsonReader.h"

namespace standin {

enum { kIconBytes = 128, kIconSide = 32 };

// The bytes of rows of '#' and '.'; throws JsonBad naming `what` when the
// value is not 32 strings of 32 such characters.
std::vector<uint8_t> IconFromRows(const Json& v, const char* what);
std::vector<std::string> IconRows(const std::vector<uint8_t>& icon);
inline bool IconBit(const uint8_t* icon, int row, int col) {
    return (icon[row * 4 + col / 8] >> (7 - col % 8)) & 1;
}

}  // namespace standin
