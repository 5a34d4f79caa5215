// Fuzz target of Heliotrope's stored sun settings (`SuPo`): any block, of
// any size, is judged without reading past its end; a block in the other
// byte order swaps into a usable one; whatever a usable block decodes to is
// within range and survives writing and reading again.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "architecture/heliotrope/SunPosition.h"
#include "architecture/heliotrope/SunRecord.h"

using namespace heliotrope;

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    // An exact-size copy, so a read past the block's end is caught.
    std::vector<uint8_t> block(data, data + size);
    const int32_t n = static_cast<int32_t>(size);
    SunRecordState state = SunRecordStateOf(block.empty() ? nullptr : block.data(), n);
    if (state == kSunRecordReplace) return 0;
    if (state == kSunRecordSwapped) {
        SwapSunRecord(block.data());
        state = SunRecordStateOf(block.data(), n);
        Check(state == kSunRecordUsable);
    }
    SunSettings s;
    DecodeSunRecord(block.data(), &s);
    Check(SunLatitudeOK(s.fLatitude) && SunLongitudeOK(s.fLongitude) && SunLongitudeOK(s.fZoneMeridian));
    Check(std::isfinite(s.fNorthAngle));
    Check(s.fMonth >= 1 && s.fMonth <= 12 && s.fDay >= 1 && s.fDay <= DaysInMonth(s.fMonth));
    Check(s.fHour >= 0 && s.fHour <= 23 && s.fMinute >= 0 && s.fMinute <= 59 && s.fDaylightSaving <= 1);
    double direction, altitude, azimuth, readAltitude;
    SunLightAngles(&s, &direction, &altitude);
    SunReadoutAngles(&s, &azimuth, &readAltitude);
    Check(std::isfinite(direction) && std::isfinite(altitude) && std::isfinite(azimuth));
    Check(ZoneChoiceOf(s.fZoneMeridian) >= 1 && ZoneChoiceOf(s.fZoneMeridian) <= kZoneChoices);
    std::vector<uint8_t> again(static_cast<size_t>(kSunRecordSize), 0);
    EncodeSunRecord(s, again.data());
    SunSettings back;
    DecodeSunRecord(again.data(), &back);
    Check(std::memcmp(&back.fLatitude, &s.fLatitude, sizeof(double)) == 0 && back.fMonth == s.fMonth &&
          back.fDay == s.fDay && back.fHour == s.fHour && back.fMinute == s.fMinute &&
          back.fDaylightSaving == s.fDaylightSaving && back.fZoneMeridian == s.fZoneMeridian &&
          back.fNorthAngle == s.fNorthAngle && back.fLongitude == s.fLongitude);
    return 0;
}
