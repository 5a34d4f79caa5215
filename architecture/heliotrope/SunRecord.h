// The sun settings as the drawing keeps them: the `SuPo` data object, 66
// bytes: the host's 22-byte header, a byte-order mark (2: little-endian), the
// version (3), then the settings field by field at fixed offsets.
#pragma once

#include <cstdint>

#include "architecture/heliotrope/SunPosition.h"

namespace heliotrope {

const int32_t kSunTag = ('S' << 24) | ('u' << 16) | ('P' << 8) | 'o';
const int32_t kSunRecordSize = 66;
const uint8_t kSunLittleEndian = 2;
const uint8_t kSunVersion = 3;

// Byte offsets in the object's block.
enum : int32_t {
    kSunMarkAt = 22,
    kSunVersionAt = 23,
    kSunLatitudeAt = 24,
    kSunLongitudeAt = 32,
    kSunNorthAt = 40,
    kSunMonthAt = 48,
    kSunDayAt = 50,
    kSunHourAt = 52,
    kSunMinuteAt = 54,
    kSunDaylightAt = 56,
    kSunReservedAt = 57,
    kSunMeridianAt = 58,
};

// What a stored block is good for.
enum SunRecordState {
    kSunRecordUsable,    // version 3, little-endian
    kSunRecordSwapped,   // version 3 in the other byte order
    kSunRecordReplace,   // too short or another version: made afresh
};
SunRecordState SunRecordStateOf(const uint8_t* block, int32_t size);

// Reverses every multi-byte field of a version 3 block of at least 66 bytes
// and marks it little-endian.
void SwapSunRecord(uint8_t* block);

// Writes the mark, the version and the settings (the reserved byte 0) into
// a block of at least 66 bytes; the host's header is left alone.
void EncodeSunRecord(const SunSettings& s, uint8_t* block);

// The settings of a usable block; a field that does not hold a value the
// settings can have takes its default alone.
void DecodeSunRecord(const uint8_t* block, SunSettings* s);

// Each field within its range (see DecodeSunRecord): finite angles,
// latitudes within a quarter turn, longitudes and meridians within a half.
bool SunLatitudeOK(double v);
bool SunLongitudeOK(double v);

}  // namespace heliotrope
