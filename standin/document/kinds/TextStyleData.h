// A text style record's own data: its styles, the runs set in them and
// the line advance.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/document/Drawing.h"

namespace standin {

// One style: font number, style bits, size in drawing coordinates.
struct TextStyleEntry {
    int16_t font = 0;
    uint8_t style = 0;
    int32_t size = 0;
    bool operator==(const TextStyleEntry& o) const { return font == o.font && style == o.style && size == o.size; }
};

// A style run: its first character and the entry it is set in.
struct TextRun {
    int16_t start = 0;
    int16_t entry = 0;
    bool operator==(const TextRun& o) const { return start == o.start && entry == o.entry; }
};

// Offsets in the record plug-ins read through a style record's handle; each
// entry is 14 bytes (font +4, style +6, size +10), each run 4 (first
// character, entry).
enum StyleRecordOffset { kStyleEntryCount = 18, kStyleRunCount = 20, kStyleAdvance = 22, kStyleEntries = 26 };

struct TextStyleData {
    static const char kTag;  // TextStyle.cpp
    std::vector<TextStyleEntry> styleEntries;
    std::vector<TextRun> runs;
    int32_t lineAdvance = 0;
};

}  // namespace standin
