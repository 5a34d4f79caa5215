// The sun's position for a place, a date and a clock time, and the settings
// that name them. No host calls: the command and its dialog share it.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace heliotrope {

// The constants of the solar formulas, as they have always been written.
const double kSunPi = 3.141592654;
const double kSunTwoPi = 6.283185308;
const double kSunDegreesPerRadian = 57.29577950560105;
const double kSunRadiansPerDegree = 0.017453292522222223;  // pi/180 with pi as above
const double kRadiansPerSolarHour = 0.26179938783333334;   // pi/12

// What the user sets; angles in radians, longitudes and the zone meridian
// positive west.
struct SunSettings {
    double fLatitude;
    double fLongitude;
    double fNorthAngle;  // true north on the page
    int16_t fMonth;      // 1-12
    int16_t fDay;        // 1 to the month's length
    int16_t fHour;       // 0-23
    int16_t fMinute;     // 0-59
    Boolean fDaylightSaving;
    double fZoneMeridian;
};

// A new drawing's place: Greenwich, on its own meridian.
const double kDefaultLatitude = 51.4769 * kSunRadiansPerDegree;
const double kDefaultLongitude = 0.0;
const double kDefaultZoneMeridian = 0.0;

void SetSunDefaults(SunSettings* s);

// Days of the months before `month` (no leap years); 0 outside 1-12.
int16_t DaysBeforeMonth(int16_t month);
// 28 for February, 30 or 31 for the others; 0 outside 1-12.
int16_t DaysInMonth(int16_t month);
inline int16_t DayOfYear(const SunSettings& s) { return static_cast<int16_t>(s.fDay + DaysBeforeMonth(s.fMonth)); }

// Radians.
double SunDeclination(int16_t dayOfYear);
// Hours the sun is ahead of the mean sun.
double EquationOfTime(int16_t dayOfYear);
// Local solar time in hours, not yet wrapped into a day.
double SolarTime(double clock, double longitude, double meridian, double equationOfTime, Boolean daylightSaving);
// v brought into [0, period); for finite v.
double WrapInto(double v, double period);
// Hours brought into [0, 24).
double WrapHours(double t);
// The clock of the settings in hours.
inline double ClockHours(const SunSettings& s) { return s.fHour + s.fMinute * 0.016666666666666666; }
// Solar time of the settings in [0, 24).
double SettingsSolarTime(const SunSettings& s);

// The same for a declination and a solar time already in [0, 24) hours.
Boolean SunAtSolarTime(double latitude, double declination, double solarTime, double* azimuth, double* altitude);

// Altitude above the horizon and azimuth clockwise from north, radians. The
// azimuth is 0 and the result false when the sun stands at the zenith or the
// place is a pole: there it has no direction.
Boolean SunAltitudeAzimuth(double latitude, double longitude, double meridian, int16_t dayOfYear, double clock,
                           Boolean daylightSaving, double* azimuth, double* altitude);

// The light's plan direction (counter-clockwise from the page's +y, with
// north turned by the north angle) and altitude.
void SunLightAngles(const SunSettings* s, double* direction, double* altitude);
// The dialog's read-out: the azimuth as pi minus the true one (0 when there
// is none) and the altitude.
void SunReadoutAngles(const SunSettings* s, double* azimuth, double* altitude);

// Time zones 1-25: zone k is the meridian (k - 1) * 15 - 180 degrees,
// positive west (zone 1 is 12 hours ahead of UTC, 13 is UTC).
const int16_t kZoneChoices = 25;
int16_t ZoneChoiceOf(double meridian);
double ZoneMeridianOf(int16_t choice);

// 12-hour clock: 0 shows as 12.
int16_t Hour12(int16_t hour);
int16_t Hour24(int16_t hour12, Boolean am);

}  // namespace heliotrope
