#include "architecture/heliotrope/SunRecord.h"

#include <cmath>
#include <cstring>

namespace heliotrope {

namespace {

double GetDouble(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void PutDouble(uint8_t* p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i, bits >>= 8) p[i] = static_cast<uint8_t>(bits & 0xFF);
}

int16_t GetShort(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

void PutShort(uint8_t* p, int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}

void Reverse(uint8_t* p, int n) {
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        const uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

const int32_t kDoubles[] = {kSunLatitudeAt, kSunLongitudeAt, kSunNorthAt, kSunMeridianAt};
const int32_t kShorts[] = {kSunMonthAt, kSunDayAt, kSunHourAt, kSunMinuteAt};

}  // namespace

// A whole number of degrees converted with the rounded pi may pass the
// bound by an ulp or two.
bool SunLatitudeOK(double v) { return std::isfinite(v) && std::fabs(v) <= kSunPi / 2 + 1e-9; }
bool SunLongitudeOK(double v) { return std::isfinite(v) && std::fabs(v) <= kSunPi + 1e-9; }

SunRecordState SunRecordStateOf(const uint8_t* block, int32_t size) {
    if (!block || size < kSunRecordSize || block[kSunVersionAt] != kSunVersion) return kSunRecordReplace;
    return block[kSunMarkAt] == kSunLittleEndian ? kSunRecordUsable : kSunRecordSwapped;
}

void SwapSunRecord(uint8_t* block) {
    for (int32_t at : kDoubles) Reverse(block + at, 8);
    for (int32_t at : kShorts) Reverse(block + at, 2);
    block[kSunMarkAt] = kSunLittleEndian;
}

void EncodeSunRecord(const SunSettings& s, uint8_t* block) {
    block[kSunMarkAt] = kSunLittleEndian;
    block[kSunVersionAt] = kSunVersion;
    PutDouble(block + kSunLatitudeAt, s.fLatitude);
    PutDouble(block + kSunLongitudeAt, s.fLongitude);
    PutDouble(block + kSunNorthAt, s.fNorthAngle);
    PutShort(block + kSunMonthAt, s.fMonth);
    PutShort(block + kSunDayAt, s.fDay);
    PutShort(block + kSunHourAt, s.fHour);
    PutShort(block + kSunMinuteAt, s.fMinute);
    block[kSunDaylightAt] = s.fDaylightSaving ? 1 : 0;
    block[kSunReservedAt] = 0;
    PutDouble(block + kSunMeridianAt, s.fZoneMeridian);
}

void DecodeSunRecord(const uint8_t* block, SunSettings* s) {
    SunSettings d;
    SetSunDefaults(&d);
    *s = d;
    const double lat = GetDouble(block + kSunLatitudeAt), lon = GetDouble(block + kSunLongitudeAt);
    const double north = GetDouble(block + kSunNorthAt), meridian = GetDouble(block + kSunMeridianAt);
    const int16_t month = GetShort(block + kSunMonthAt), day = GetShort(block + kSunDayAt);
    const int16_t hour = GetShort(block + kSunHourAt), minute = GetShort(block + kSunMinuteAt);
    const uint8_t dst = block[kSunDaylightAt];
    if (SunLatitudeOK(lat)) s->fLatitude = lat;
    if (SunLongitudeOK(lon)) s->fLongitude = lon;
    if (std::isfinite(north)) s->fNorthAngle = WrapInto(north, kSunTwoPi);
    if (SunLongitudeOK(meridian)) s->fZoneMeridian = meridian;
    if (month >= 1 && month <= 12) s->fMonth = month;
    // The day is judged by the month kept, so 31 February falls back alone.
    if (day >= 1 && day <= DaysInMonth(s->fMonth)) s->fDay = day;
    else if (d.fDay > DaysInMonth(s->fMonth)) s->fDay = 1;
    if (hour >= 0 && hour <= 23) s->fHour = hour;
    if (minute >= 0 && minute <= 59) s->fMinute = minute;
    if (dst <= 1) s->fDaylightSaving = dst;
}

}  // namespace heliotrope
