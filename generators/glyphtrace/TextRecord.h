// A text object's record and its style-run record, read through their
// handles and checked before anything is laid out from them.
#pragma once

#include <cstdint>

#include "host/KTESDK.h"
#include "host/KTEmul.h"

namespace glyphtrace {

struct StyleEntry {
    int16_t fFont;
    uint8_t fStyle;
    int32_t fSize;
};

struct TextRecord {
    CoordRect fBounds;
    int32_t fSize;
    int16_t fFont;
    uint8_t fStyle;
    int32_t fWidth, fHeight;
    int16_t fCount;  // characters C
    int16_t fAngle;
    uint8_t fSpacing;
    const uint8_t* fChars;
    int16_t fLines;  // N
    const uint8_t* fStarts;
    // The style-run record, when the text has one.
    bool fStyled;
    int16_t fEntries;  // M
    int16_t fRuns;     // R
    int32_t fAdvance;
    const uint8_t* fEntryBytes;
    const uint8_t* fRunBytes;
    // Set by ReadTextRecord: the characters outnumber what the record's
    // 16-bit count and line starts can say.
    bool fTooLong = false;

    int32_t First(int32_t line) const;  // first character of line 1..N
    int32_t Last(int32_t line) const;   // its last: the next line's first - 1, or C - 1
    int32_t RunStart(int32_t run) const;
    StyleEntry RunStyle(int32_t run) const;
};

// The most characters a text record can count.
const int32_t kMaxTextChars = 32767;

// False when the text's record or its style record is damaged: no lines,
// line or run starts outside 0..C or going back, a style index outside the
// entries, or a block shorter than its counts say. The pointers are valid
// until the host's memory moves.
bool ReadTextRecord(CallBackBlock* cbp, ObjectHandle text, TextRecord* out);

}  // namespace glyphtrace
