/*
 * Reads a host text object's block and its optional style block into a TextRecord, checking sizes
 * and orders so that the accessors can later index without bounds checks. ReadTextRecord fills the
 * fixed fields, checks the line-start table and the character block, then ReadStyle checks the
 * entry and run tables; afterwards First, Last, RunStart and RunStyle read straight through the
 * stored pointers.
 */
#include "generators/glyphtrace/TextRecord.h"

namespace glyphtrace {
namespace {

// Little-endian, with 16-bit values signed.
int16_t R16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int32_t R32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Offsets of the host's text record and style record.
enum {
    kBounds = 26, kSize = 42, kFont = 46, kStyleBits = 48, kWidth = 50, kHeight = 54, kCount = 58, kAngle = 62,
    kSpacing = 64, kChars = 66, kLines = 70, kStarts = 72,
};
// Each style entry takes 14 bytes; each run takes 4, a start word followed by an entry index word.
enum { kEntryCount = 18, kRunCount = 20, kAdvance = 22, kEntries = 26, kEntrySize = 14, kRunSize = 4 };

bool ReadStyle(CallBackBlock* cbp, ObjectHandle text, TextRecord* t) {
    t->fStyled = false;
    ObjectHandle style = KT_FindAuxObject(cbp, text, kObjTextStyle);
    // No style object leaves the text unstyled, which is not an error.
    if (!style) return true;
    const uint8_t* s = static_cast<const uint8_t*>(HandleData(style));
    const int32_t size = HandleBlockSize(style);
    if (!s || size < kEntries) return false;
    t->fEntries = R16(s + kEntryCount);
    t->fRuns = R16(s + kRunCount);
    t->fAdvance = R32(s + kAdvance);
    if (t->fEntries < 0 || t->fRuns < 0) return false;
    // Both tables must fit: for 2 entries and 3 runs that is 26 + 28 + 12 = 66 bytes.
    if (size < kEntries + kEntrySize * int32_t{t->fEntries} + kRunSize * int32_t{t->fRuns}) return false;
    t->fEntryBytes = s + kEntries;
    t->fRunBytes = s + kEntries + kEntrySize * t->fEntries;
    int32_t previous = 0;
    for (int32_t r = 0; r < t->fRuns; ++r) {
        const int32_t start = t->RunStart(r), entry = R16(t->fRunBytes + kRunSize * r + 2);
        // Run starts must not go down and must stay within 0..fCount, and each run must name an
        // existing entry, so RunStyle never reads past the entries.
        if (start < previous || start > t->fCount || entry < 0 || entry >= t->fEntries) return false;
        previous = start;
    }
    // Set only after every run has passed; a failed check leaves fStyled false.
    t->fStyled = true;
    return true;
}

}  // namespace

int32_t TextRecord::First(int32_t line) const { return R16(fStarts + 2 * (line - 1)); }
// Lines count from 1; the last line ends at the last character, and an empty line gives Last =
// First - 1.
int32_t TextRecord::Last(int32_t line) const { return line < fLines ? First(line + 1) - 1 : fCount - 1; }
int32_t TextRecord::RunStart(int32_t run) const { return R16(fRunBytes + kRunSize * run); }
StyleEntry TextRecord::RunStyle(int32_t run) const {
    const uint8_t* e = fEntryBytes + kEntrySize * R16(fRunBytes + kRunSize * run + 2);
    // Font word at 4, style byte at 6 and 32-bit size at 10 within the entry.
    return StyleEntry{R16(e + 4), e[6], R32(e + 10)};
}

bool ReadTextRecord(CallBackBlock* cbp, ObjectHandle text, TextRecord* t) {
    const uint8_t* b = static_cast<const uint8_t*>(HandleData(text));
    const int32_t size = HandleBlockSize(text);
    // The fixed fields end where the line table starts at 72, so a shorter block is refused before
    // any read.
    if (!b || size < kStarts) return false;
    t->fBounds.top = R32(b + kBounds);
    t->fBounds.left = R32(b + kBounds + 4);
    t->fBounds.bottom = R32(b + kBounds + 8);
    t->fBounds.right = R32(b + kBounds + 12);
    t->fSize = R32(b + kSize);
    t->fFont = R16(b + kFont);
    t->fStyle = b[kStyleBits];
    t->fWidth = R32(b + kWidth);
    t->fHeight = R32(b + kHeight);
    t->fCount = R16(b + kCount);
    t->fAngle = R16(b + kAngle);
    t->fSpacing = b[kSpacing];
    t->fLines = R16(b + kLines);
    // A text longer than the record can count is refused whole, never cut.
    const Handle chars = static_cast<Handle>(R32(b + kChars));
    t->fTooLong = chars && HandleBlockSize(chars) > kMaxTextChars;
    if (t->fTooLong) return false;
    // At least one line is needed, with room for a 16-bit start per line.
    if (t->fCount < 0 || t->fLines < 1 || size < kStarts + 2 * int32_t{t->fLines}) return false;
    t->fStarts = b + kStarts;
    int32_t previous = 0;
    for (int32_t l = 1; l <= t->fLines; ++l) {
        const int32_t first = t->First(l);
        // Line starts must not go down and must stay within the text, so First and Last stay in
        // range.
        if (first < previous || first > t->fCount) return false;
        previous = first;
    }
    t->fChars = static_cast<const uint8_t*>(HandleData(chars));
    // The character block must hold every counted character.
    if (t->fCount > 0 && (!t->fChars || HandleBlockSize(chars) < t->fCount)) return false;
    // The style record is read last: looking it up may move the text's block.
    if (!ReadStyle(cbp, text, t)) return false;
    // Re-read the pointers into the text's block after the style's lookup.
    b = static_cast<const uint8_t*>(HandleData(text));
    if (!b) return false;
    t->fStarts = b + kStarts;
    t->fChars = static_cast<const uint8_t*>(HandleData(chars));
    if (t->fCount > 0 && !t->fChars) return false;
    return true;
}

}  // namespace glyphtrace
