// Heliotrope's solar formulas against published values and closed forms,
// and its stored `SuPo` record byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "architecture/heliotrope/SunPosition.h"
#include "architecture/heliotrope/SunRecord.h"

using namespace heliotrope;

namespace {

const double kDeg = 3.141592653589793 / 180;

double Deg(double radians) { return radians / kDeg; }

// The declination's sign changes between day n and n + 1.
int SignChangeAfter(int from, int to) {
    for (int n = from; n < to; ++n)
        if ((SunDeclination(static_cast<int16_t>(n)) < 0) != (SunDeclination(static_cast<int16_t>(n + 1)) < 0)) return n;
    return -1;
}

struct Sun {
    double azimuth = 0, altitude = 0;
    bool hasAzimuth = false;
};

Sun At(double latDeg, double declDeg, double solarHours) {
    Sun s;
    s.hasAzimuth = SunAtSolarTime(latDeg * kDeg, declDeg * kDeg, solarHours, &s.azimuth, &s.altitude);
    return s;
}

Sun AtPlace(double latDeg, double lonDeg, double meridianDeg, int day, double clock, bool dst) {
    Sun s;
    s.hasAzimuth = SunAltitudeAzimuth(latDeg * kDeg, lonDeg * kDeg, meridianDeg * kDeg, static_cast<int16_t>(day), clock,
                                      dst, &s.azimuth, &s.altitude);
    return s;
}

}  // namespace

TEST(HeliotropeSolar, DayOfYearHasNoLeapYears) {
    SunSettings s;
    SetSunDefaults(&s);
    s.fMonth = 12;
    s.fDay = 31;
    EXPECT_EQ(DayOfYear(s), 365);
    s.fMonth = 3;
    s.fDay = 1;
    EXPECT_EQ(DayOfYear(s), 60);
    int total = 0;
    for (int16_t m = 1; m <= 12; ++m) total += DaysInMonth(m);
    EXPECT_EQ(total, 365);
    EXPECT_EQ(DaysInMonth(2), 28);
    EXPECT_EQ(DaysInMonth(4), 30);
    EXPECT_EQ(DaysInMonth(13), 0);
    EXPECT_EQ(DaysBeforeMonth(0), 0);
}

// Published values for a common year.
TEST(HeliotropeSolar, DeclinationAndEquationOfTimeMatchPublishedValues) {
    EXPECT_NEAR(Deg(SunDeclination(172)), 23.44, 0.2);   // 21 June
    EXPECT_NEAR(Deg(SunDeclination(355)), -23.44, 0.2);  // 21 December
    EXPECT_NEAR(SignChangeAfter(60, 100), 79, 2);        // 20 March
    EXPECT_NEAR(SignChangeAfter(250, 290), 265, 2);      // 22 September
    double low = 1e9, high = -1e9;
    int lowDay = 0, highDay = 0;
    for (int n = 1; n <= 365; ++n) {
        const double e = EquationOfTime(static_cast<int16_t>(n)) * 60;
        if (n < 100 && e < low) low = e, lowDay = n;
        if (n > 250 && e > high) high = e, highDay = n;
    }
    EXPECT_NEAR(low, -14.2, 0.5);
    EXPECT_NEAR(lowDay, 42, 3);  // 11-12 February
    EXPECT_NEAR(high, 16.4, 0.5);
    EXPECT_NEAR(highDay, 307, 3);  // 3 November
}

TEST(HeliotropeSolar, NoonAltitudeIsNinetyLessTheZenithDistance) {
    struct Case {
        double lat, decl;
    };
    const Case cases[] = {{40, 23.44}, {40, -23.44}, {51.48, 0}, {-30, 10}, {10, 23}, {-60, -23.44}, {0, 0},
                          {66.56, -23.44}, {-33.9, 23.44}, {89.5, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "latitude " << c.lat << ", declination " << c.decl);
        const Sun s = At(c.lat, c.decl, 12);
        ASSERT_TRUE(std::isfinite(s.altitude) && std::isfinite(s.azimuth));
        EXPECT_NEAR(Deg(s.altitude), 90 - std::fabs(c.lat - c.decl), 1e-6);
        if (c.lat == c.decl) continue;  // at the zenith
        EXPECT_NEAR(Deg(s.azimuth), c.lat > c.decl ? 180 : 0, 1e-3);
    }
    // Straight overhead there is no azimuth, and the light gets 0.
    const Sun zenith = At(23, 23, 12);
    EXPECT_NEAR(Deg(zenith.altitude), 90, 1e-6);
    EXPECT_FALSE(zenith.hasAzimuth);
    EXPECT_EQ(zenith.azimuth, 0);
}

TEST(HeliotropeSolar, PolesEquatorAndHorizonCrossings) {
    for (double decl : {23.44, 5.0, -17.0}) {
        for (double t = 0; t < 24; t += 0.75) {
            const Sun north = At(90, decl, t), south = At(-90, decl, t);
            EXPECT_NEAR(Deg(north.altitude), decl, 1e-6) << t;
            EXPECT_NEAR(Deg(south.altitude), -decl, 1e-6) << t;
            EXPECT_FALSE(north.hasAzimuth);
            EXPECT_EQ(north.azimuth, 0);
        }
        const Sun six = At(0, decl, 6), eighteen = At(0, decl, 18);
        EXPECT_NEAR(Deg(six.altitude), 0, 1e-6);
        EXPECT_NEAR(Deg(six.azimuth), 90 - decl, 1e-6);
        EXPECT_NEAR(Deg(eighteen.altitude), 0, 1e-6);
        EXPECT_NEAR(Deg(eighteen.azimuth), 270 + decl, 1e-6);
        for (double lat : {40.0, -35.0, 60.0}) {
            // Sunrise: cos H = tan(lat) tan(decl), H from midnight.
            const double h = std::acos(std::tan(lat * kDeg) * std::tan(decl * kDeg));
            EXPECT_NEAR(Deg(At(lat, decl, h * 12 / 3.141592653589793).altitude), 0, 1e-6) << lat;
            EXPECT_NEAR(Deg(At(lat, decl, 24 - h * 12 / 3.141592653589793).altitude), 0, 1e-6) << lat;
        }
    }
}

TEST(HeliotropeSolar, MorningAndAfternoonMirrorAboutNoon) {
    for (double lat : {-70.0, -20.0, 0.0, 35.0, 52.0})
        for (double decl : {-23.44, 0.0, 12.0})
            for (double t = 0.5; t < 12; t += 1.25) {
                const Sun am = At(lat, decl, 12 - t), pm = At(lat, decl, 12 + t);
                EXPECT_NEAR(am.altitude, pm.altitude, 1e-9);
                EXPECT_NEAR(Deg(pm.azimuth), 360 - Deg(am.azimuth), 1e-6) << lat << " " << decl << " " << t;
            }
}

TEST(HeliotropeSolar, LongitudeAndDaylightSavingShiftTheClock) {
    for (double clock : {7.25, 11.5, 16.0}) {
        const Sun here = AtPlace(40, 105, 105, 172, clock, false);
        // 15 degrees further west: the same sun an hour of clock later.
        const Sun west = AtPlace(40, 120, 105, 172, clock + 1, false);
        EXPECT_NEAR(here.altitude, west.altitude, 1e-9);
        EXPECT_NEAR(here.azimuth, west.azimuth, 1e-9);
        const Sun saving = AtPlace(40, 105, 105, 172, clock + 1, true);
        EXPECT_NEAR(here.altitude, saving.altitude, 1e-9);
        EXPECT_NEAR(here.azimuth, saving.azimuth, 1e-9);
    }
    // Late evening east of the zone meridian runs past 24 solar hours: the
    // time wraps to the early morning of the same sun.
    const double t = SolarTime(23.9, -10 * kDeg, 0, EquationOfTime(307), false);
    ASSERT_GE(t, 24);
    const Sun late = AtPlace(50, -10, 0, 307, 23.9, false);
    const Sun early = At(50, Deg(SunDeclination(307)), t - 24);
    EXPECT_TRUE(late.hasAzimuth);
    EXPECT_NEAR(late.azimuth, early.azimuth, 1e-9);
    EXPECT_NEAR(late.altitude, early.altitude, 1e-9);
    EXPECT_EQ(WrapHours(-1e-17), 0);
    EXPECT_EQ(WrapHours(48.5), 0.5);
}

// Every latitude, every day, at exact solar noon and every 21 minutes:
// finite altitude and azimuth (no NaN from asin or acos arguments rounding
// past 1); the light's direction every 7 minutes at the poles, next to
// them and between.
TEST(HeliotropeSolar, EveryPlaceDayAndTimeIsFinite) {
    struct Moment {
        double declination, solarTime;
    };
    std::vector<Moment> moments;
    SunSettings s;
    SetSunDefaults(&s);
    for (int16_t m = 1; m <= 12; ++m)
        for (int16_t d = 1; d <= DaysInMonth(m); ++d)
            for (int minute = 0; minute < 24 * 60; minute += 7) {
                s.fMonth = m;
                s.fDay = d;
                if (minute == 0) moments.push_back({SunDeclination(DayOfYear(s)), 12.0});  // exact solar noon
                s.fHour = static_cast<int16_t>(minute / 60);
                s.fMinute = static_cast<int16_t>(minute % 60);
                if (minute % 21 == 0) moments.push_back({SunDeclination(DayOfYear(s)), SettingsSolarTime(s)});
                for (double lat : {-90.0, -89.0, -45.0, 0.0, 45.0, 89.0, 90.0}) {
                    s.fLatitude = lat * kSunRadiansPerDegree;
                    double direction, altitude;
                    SunLightAngles(&s, &direction, &altitude);
                    ASSERT_TRUE(std::isfinite(direction) && std::isfinite(altitude)) << lat << " " << m << "/" << d;
                }
            }
    int bad = 0;
    for (int lat = -90; lat <= 90; ++lat)
        for (const Moment& t : moments) {
            double azimuth, altitude;
            SunAtSolarTime(lat * kSunRadiansPerDegree, t.declination, t.solarTime, &azimuth, &altitude);
            if (!std::isfinite(azimuth) || !std::isfinite(altitude)) ++bad;
        }
    EXPECT_EQ(bad, 0);
}

TEST(HeliotropeSolar, LightAndReadoutAngles) {
    SunSettings s;
    SetSunDefaults(&s);
    s.fLatitude = 40 * kDeg;
    s.fMonth = 6;
    s.fDay = 21;
    s.fNorthAngle = 30 * kDeg;
    double direction, altitude, readout, readAltitude, azimuth, alt2;
    SunLightAngles(&s, &direction, &altitude);
    SunReadoutAngles(&s, &readout, &readAltitude);
    SunAltitudeAzimuth(s.fLatitude, s.fLongitude, s.fZoneMeridian, DayOfYear(s), ClockHours(s), false, &azimuth, &alt2);
    EXPECT_EQ(altitude, alt2);
    EXPECT_EQ(readAltitude, alt2);
    EXPECT_NEAR(direction, kSunPi - (30 * kDeg + azimuth), 1e-12);
    EXPECT_NEAR(readout, kSunPi - azimuth, 1e-12);
    // At a pole there is no azimuth: the read-out shows 0, the light takes 0.
    s.fLatitude = kSunPi / 2;
    SunReadoutAngles(&s, &readout, &readAltitude);
    SunLightAngles(&s, &direction, &altitude);
    EXPECT_EQ(readout, 0);
    EXPECT_NEAR(direction, kSunPi - 30 * kDeg, 1e-12);
}

TEST(HeliotropeSolar, TwelveHourClock) {
    EXPECT_EQ(Hour12(0), 12);
    EXPECT_EQ(Hour12(12), 12);
    EXPECT_EQ(Hour12(13), 1);
    EXPECT_EQ(Hour12(23), 11);
    EXPECT_EQ(Hour24(12, true), 0);
    EXPECT_EQ(Hour24(12, false), 12);
    EXPECT_EQ(Hour24(1, false), 13);
    EXPECT_EQ(Hour24(11, true), 11);
}

// ---------------------------------------------------------------- the stored record

namespace {

SunSettings Golden() {
    SunSettings s;
    SetSunDefaults(&s);
    s.fLatitude = 0.5;
    s.fLongitude = -1.25;
    s.fNorthAngle = 0.75;
    s.fMonth = 6;
    s.fDay = 21;
    s.fHour = 15;
    s.fMinute = 42;
    s.fDaylightSaving = true;
    s.fZoneMeridian = 105 * kSunRadiansPerDegree;
    return s;
}

std::vector<uint8_t> Encoded(const SunSettings& s) {
    std::vector<uint8_t> b(kSunRecordSize, 0xAA);
    EncodeSunRecord(s, b.data());
    return b;
}

void ExpectSame(const SunSettings& a, const SunSettings& b) {
    EXPECT_EQ(a.fLatitude, b.fLatitude);
    EXPECT_EQ(a.fLongitude, b.fLongitude);
    EXPECT_EQ(a.fNorthAngle, b.fNorthAngle);
    EXPECT_EQ(a.fMonth, b.fMonth);
    EXPECT_EQ(a.fDay, b.fDay);
    EXPECT_EQ(a.fHour, b.fHour);
    EXPECT_EQ(a.fMinute, b.fMinute);
    EXPECT_EQ(a.fDaylightSaving, b.fDaylightSaving);
    EXPECT_EQ(a.fZoneMeridian, b.fZoneMeridian);
}

}  // namespace

TEST(HeliotropeRecord, GoldenBytes) {
    SunSettings s = Golden();
    const std::vector<uint8_t> b = Encoded(s);
    ASSERT_EQ(b.size(), 66u);
    EXPECT_EQ(b[22], 0x02);
    EXPECT_EQ(b[23], 0x03);
    const uint8_t half[8] = {0, 0, 0, 0, 0, 0, 0xE0, 0x3F};  // 0.5
    EXPECT_EQ(std::memcmp(&b[24], half, 8), 0);
    EXPECT_EQ(b[48], 0x06);
    EXPECT_EQ(b[49], 0x00);
    EXPECT_EQ(b[50], 21);
    EXPECT_EQ(b[52], 15);
    EXPECT_EQ(b[54], 42);
    EXPECT_EQ(b[56], 1);
    EXPECT_EQ(b[57], 0);  // reserved
    const uint8_t seventyFive[8] = {0, 0, 0, 0, 0, 0, 0xE8, 0x3F};  // 0.75, the north angle at 40
    EXPECT_EQ(std::memcmp(&b[40], seventyFive, 8), 0);
    double meridian;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[58 + i];
    std::memcpy(&meridian, &bits, 8);
    EXPECT_EQ(meridian, s.fZoneMeridian);
    EXPECT_EQ(b[0], 0xAA);  // the host's header is not touched
    EXPECT_EQ(SunRecordStateOf(b.data(), 66), kSunRecordUsable);
    SunSettings back;
    DecodeSunRecord(b.data(), &back);
    ExpectSame(back, s);
}

TEST(HeliotropeRecord, OtherByteOrderIsSwappedOnceAndReadsAlike) {
    const std::vector<uint8_t> golden = Encoded(Golden());
    std::vector<uint8_t> b = golden;
    b[22] = 1;
    for (int at : {24, 32, 40, 58}) std::reverse(b.begin() + at, b.begin() + at + 8);
    for (int at : {48, 50, 52, 54}) std::swap(b[at], b[at + 1]);
    ASSERT_EQ(SunRecordStateOf(b.data(), 66), kSunRecordSwapped);
    SwapSunRecord(b.data());
    EXPECT_EQ(b, golden);
    EXPECT_EQ(SunRecordStateOf(b.data(), 66), kSunRecordUsable);
}

TEST(HeliotropeRecord, ShortOrOtherVersionIsReplaced) {
    std::vector<uint8_t> b = Encoded(Golden());
    for (int32_t size : {0, 22, 24, 30, 65})
        EXPECT_EQ(SunRecordStateOf(b.data(), size), kSunRecordReplace) << size;
    EXPECT_EQ(SunRecordStateOf(nullptr, 66), kSunRecordReplace);
    b[23] = 2;
    EXPECT_EQ(SunRecordStateOf(b.data(), 66), kSunRecordReplace);
    b[23] = 3;
    EXPECT_EQ(SunRecordStateOf(b.data(), 200), kSunRecordUsable);
}

// Each field out of range falls back to its default alone.
TEST(HeliotropeRecord, OutOfRangeFieldsFallBackAlone) {
    SunSettings defaults;
    SetSunDefaults(&defaults);
    struct Case {
        const char* what;
        void (*spoil)(SunSettings&);
        void (*expect)(SunSettings&, const SunSettings&);
    };
    const Case cases[] = {
        {"NaN latitude", [](SunSettings& s) { s.fLatitude = std::numeric_limits<double>::quiet_NaN(); },
         [](SunSettings& s, const SunSettings& d) { s.fLatitude = d.fLatitude; }},
        {"latitude past the pole", [](SunSettings& s) { s.fLatitude = 1.6; },
         [](SunSettings& s, const SunSettings& d) { s.fLatitude = d.fLatitude; }},
        {"infinite longitude", [](SunSettings& s) { s.fLongitude = std::numeric_limits<double>::infinity(); },
         [](SunSettings& s, const SunSettings& d) { s.fLongitude = d.fLongitude; }},
        {"NaN north", [](SunSettings& s) { s.fNorthAngle = std::numeric_limits<double>::quiet_NaN(); },
         [](SunSettings& s, const SunSettings& d) { s.fNorthAngle = d.fNorthAngle; }},
        {"month 13", [](SunSettings& s) { s.fMonth = 13; },
         [](SunSettings& s, const SunSettings& d) { s.fMonth = d.fMonth; }},
        {"31 February", [](SunSettings& s) { s.fMonth = 2, s.fDay = 31; },
         [](SunSettings& s, const SunSettings&) { s.fDay = 1; }},
        {"day 0", [](SunSettings& s) { s.fDay = 0; }, [](SunSettings& s, const SunSettings&) { s.fDay = 31; }},
        {"hour -1", [](SunSettings& s) { s.fHour = -1; }, [](SunSettings& s, const SunSettings& d) { s.fHour = d.fHour; }},
        {"hour 24", [](SunSettings& s) { s.fHour = 24; }, [](SunSettings& s, const SunSettings& d) { s.fHour = d.fHour; }},
        {"minute 60", [](SunSettings& s) { s.fMinute = 60; },
         [](SunSettings& s, const SunSettings& d) { s.fMinute = d.fMinute; }},
        {"meridian 1e308", [](SunSettings& s) { s.fZoneMeridian = 1e308; },
         [](SunSettings& s, const SunSettings& d) { s.fZoneMeridian = d.fZoneMeridian; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SunSettings spoilt = Golden();
        spoilt.fMonth = 1;  // a 31-day month, so only the case's own field is wrong
        spoilt.fDay = 31;
        c.spoil(spoilt);
        SunSettings want = spoilt;
        c.expect(want, defaults);
        SunSettings got;
        DecodeSunRecord(Encoded(spoilt).data(), &got);
        ExpectSame(got, want);
    }
    // A daylight-saving byte other than 0 or 1.
    std::vector<uint8_t> b = Encoded(Golden());
    b[56] = 7;
    SunSettings got;
    DecodeSunRecord(b.data(), &got);
    EXPECT_EQ(got.fDaylightSaving, defaults.fDaylightSaving);
    EXPECT_EQ(got.fMinute, 42);
}
