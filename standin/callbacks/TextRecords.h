// The records plug-ins read through a text's handle and its style record's
// handle, laid out at fixed offsets (little-endian, as the host's memory is).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/HostTypes.h"

namespace standin {

class Host;
struct Object;

// Offsets in a text's record.
enum TextRecordOffset {
    kTextBounds = 26, kTextSize = 42, kTextFont = 46, kTextStyleBits = 48, kTextWidth = 50, kTextHeight = 54,
    kTextCount = 58, kTextAngle = 62, kTextSpacing = 64, kTextChars = 66, kTextLines = 70, kTextStarts = 72,
};
// Offsets in a style record; each entry is 14 bytes (font +4, style +6,
// size +10), each run 4 (first character, entry).
enum StyleRecordOffset { kStyleEntryCount = 18, kStyleRunCount = 20, kStyleAdvance = 22, kStyleEntries = 26 };

// A text as Windows-1252 bytes (characters it lacks become '?'); line feeds
// become carriage returns.
std::string ToWindows1252(const std::string& utf8);

// Makes h's block the record of the text or style record it names, when
// the object changed since the block was made; a block left as it was
// keeps whatever was written into it. Nothing for other handles.
void RefreshTextRecord(Host& host, Handle h);

// True when h's block is a record the host made for a text or style record
// and nothing was written into it since: derived from the object, so a saved
// drawing leaves it out (reading a text must not change the drawing).
bool IsMadeTextRecord(const Host& host, Handle h);

}  // namespace standin
