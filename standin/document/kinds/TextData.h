// A text block's own data: its text and how it is set.
#pragma once

#include <cstdint>
#include <string>

#include "standin/document/Drawing.h"

namespace standin {

// Offsets in the record plug-ins read through a text's handle
// (little-endian, as the host's memory is).
enum TextRecordOffset {
    kTextBounds = 26, kTextSize = 42, kTextFont = 46, kTextStyleBits = 48, kTextWidth = 50, kTextHeight = 54,
    kTextCount = 58, kTextAngle = 62, kTextSpacing = 64, kTextChars = 66, kTextLines = 70, kTextStarts = 72,
};

struct TextData {
    static const char kTag;  // Text.cpp
    std::string text;        // UTF-8; lines end at carriage returns
    int32_t textSize = 0;    // drawing coordinates; 0 fills the box
    int16_t font = 0;        // font number
    uint8_t textStyle = 0;   // style bits, 1 bold, 2 italic
    int16_t textAngle = 0;   // degrees about the box's centre
    uint8_t spacing = 2;     // half lines between baselines; 0 the style record's advance
};

}  // namespace standin
