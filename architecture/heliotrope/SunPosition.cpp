#include "architecture/heliotrope/SunPosition.h"

#include <cmath>

namespace heliotrope {

namespace {

// asin and acos of values that rounding pushed past 1.
double Clamped(double v) { return v < -1 ? -1 : v > 1 ? 1 : v; }

// Below this cos(latitude) * cos(altitude) the sun has no azimuth.
const double kNoAzimuth = 1e-12;

const int16_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

}  // namespace

void SetSunDefaults(SunSettings* s) {
    s->fLatitude = kDefaultLatitude;
    s->fLongitude = kDefaultLongitude;
    s->fNorthAngle = 0;
    s->fMonth = 1;
    s->fDay = 31;
    s->fHour = 12;
    s->fMinute = 0;
    s->fDaylightSaving = false;
    s->fZoneMeridian = kDefaultZoneMeridian;
}

int16_t DaysBeforeMonth(int16_t month) { return month >= 1 && month <= 12 ? kDaysBefore[month - 1] : 0; }

int16_t DaysInMonth(int16_t month) {
    if (month < 1 || month > 12) return 0;
    return static_cast<int16_t>((month == 12 ? 365 : kDaysBefore[month]) - kDaysBefore[month - 1]);
}

double SunDeclination(int16_t n) {
    const double g = (n - 1) * kSunTwoPi * 0.0027397260273972603;
    return 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
           0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
}

double EquationOfTime(int16_t n) {
    return 0.17 * std::sin((n - 80) * 0.03369000165147453) - 0.129 * std::sin((n - 8) * 0.017699113543661972);
}

double SolarTime(double clock, double longitude, double meridian, double equationOfTime, Boolean daylightSaving) {
    return clock + equationOfTime + (meridian - longitude) * kSunDegreesPerRadian * 0.06666666666666667 -
           (daylightSaving ? 1 : 0);
}

double WrapInto(double v, double period) {
    double w = std::fmod(v, period);
    if (w < 0) w += period;
    return w >= period ? 0 : w;  // a tiny negative plus the period rounds to it
}

double WrapHours(double t) { return WrapInto(t, 24.0); }

double SettingsSolarTime(const SunSettings& s) {
    const int16_t n = DayOfYear(s);
    return WrapHours(SolarTime(ClockHours(s), s.fLongitude, s.fZoneMeridian, EquationOfTime(n), s.fDaylightSaving));
}

Boolean SunAtSolarTime(double latitude, double d, double t, double* azimuth, double* altitude) {
    const double h = t * kRadiansPerSolarHour;  // hour angle from midnight
    const double a = std::asin(Clamped(std::sin(d) * std::sin(latitude) - std::cos(latitude) * std::cos(d) * std::cos(h)));
    *altitude = a;
    const double c = std::cos(latitude) * std::cos(a);
    if (!(c >= kNoAzimuth)) {
        *azimuth = 0;
        return false;
    }
    const double az = std::acos(Clamped((std::sin(d) - std::sin(latitude) * std::sin(a)) / c));
    *azimuth = h > 0 && h <= kSunPi ? az : kSunTwoPi - az;
    return true;
}

Boolean SunAltitudeAzimuth(double latitude, double longitude, double meridian, int16_t dayOfYear, double clock,
                           Boolean daylightSaving, double* azimuth, double* altitude) {
    const double t = WrapHours(SolarTime(clock, longitude, meridian, EquationOfTime(dayOfYear), daylightSaving));
    return SunAtSolarTime(latitude, SunDeclination(dayOfYear), t, azimuth, altitude);
}

void SunLightAngles(const SunSettings* s, double* direction, double* altitude) {
    double azimuth;
    SunAltitudeAzimuth(s->fLatitude, s->fLongitude, s->fZoneMeridian, DayOfYear(*s), ClockHours(*s),
                       s->fDaylightSaving, &azimuth, altitude);
    *direction = kSunPi - (s->fNorthAngle + azimuth);
}

void SunReadoutAngles(const SunSettings* s, double* azimuth, double* altitude) {
    double a;
    const Boolean has = SunAltitudeAzimuth(s->fLatitude, s->fLongitude, s->fZoneMeridian, DayOfYear(*s),
                                           ClockHours(*s), s->fDaylightSaving, &a, altitude);
    *azimuth = has ? kSunPi - a : 0;
}

int16_t ZoneChoiceOf(double meridian) {
    const double k = std::trunc((meridian * kSunDegreesPerRadian + 187.5) / 15 + 1);
    if (!(k >= 1)) return 1;
    return k > kZoneChoices ? kZoneChoices : static_cast<int16_t>(k);
}

double ZoneMeridianOf(int16_t choice) { return ((choice - 1) * 15 - 180) * kSunRadiansPerDegree; }

int16_t Hour12(int16_t hour) {
    const int16_t h = static_cast<int16_t>(hour % 12);
    return h == 0 ? 12 : h;
}

int16_t Hour24(int16_t hour12, Boolean am) {
    if (hour12 == 12) return am ? 0 : 12;
    return am ? hour12 : static_cast<int16_t>(hour12 + 12);
}

}  // namespace heliotrope
