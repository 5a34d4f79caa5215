// The host's 80-bit real against hand-worked memory images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "host/HostTypes.h"

namespace {

// The memory image from its parts: significand (explicit integer bit),
// then sign and biased exponent.
extended80 Make(bool negative, uint16_t exponent, uint64_t significand) {
    extended80 x;
    for (int i = 0; i < 8; ++i) x.b[i] = static_cast<uint8_t>(significand >> (8 * i));
    uint16_t se = static_cast<uint16_t>((negative ? 0x8000 : 0) | exponent);
    x.b[8] = static_cast<uint8_t>(se);
    x.b[9] = static_cast<uint8_t>(se >> 8);
    return x;
}

std::string Hex(const extended80& x) {
    char buf[32];
    std::string s;
    for (int i = 9; i >= 0; --i) {
        std::snprintf(buf, sizeof buf, "%02x", x.b[i]);
        s += buf;
    }
    return s;
}

uint64_t Bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

double FromBits(uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

const uint64_t kTop = 0x8000000000000000ULL;

}  // namespace

TEST(Extended80, ExactValuesBothWays) {
    struct Case {
        double d;
        extended80 x;
    } cases[] = {
        {2.5, Make(false, 0x4000, 0xA000000000000000ULL)},     // 1.01b x 2^1
        {15.0, Make(false, 0x4002, 0xF000000000000000ULL)},    // 1.111b x 2^3
        {-1.0, Make(true, 0x3FFF, kTop)},                     // 1 x 2^0
        {0.1, Make(false, 0x3FFB, 0xCCCCCCCCCCCCD000ULL)},     // the double nearest 0.1, padded
        {std::numeric_limits<double>::max(), Make(false, 0x43FE, 0xFFFFFFFFFFFFF800ULL)},
        {std::numeric_limits<double>::min(), Make(false, 0x3C01, kTop)},          // 2^-1022
        {std::numeric_limits<double>::denorm_min(), Make(false, 0x3BCD, kTop)},   // 2^-1074
        {FromBits(0x000FFFFFFFFFFFFFULL), Make(false, 0x3C00, 0xFFFFFFFFFFFFF000ULL)},  // largest denormal
        {FromBits(0x0000000000000003ULL), Make(false, 0x3BCE, 0xC000000000000000ULL)},  // 3 x 2^-1074
        {std::numeric_limits<double>::infinity(), Make(false, 0x7FFF, kTop)},
        {-std::numeric_limits<double>::infinity(), Make(true, 0x7FFF, kTop)},
        {0.0, Make(false, 0, 0)},
        {-0.0, Make(true, 0, 0)},
    };
    for (const Case& c : cases) {
        extended80 got = DoubleToExtended(c.d);
        EXPECT_EQ(Hex(got), Hex(c.x)) << c.d;
        EXPECT_EQ(Bits(ExtendedToDouble(c.x)), Bits(c.d)) << c.d;
    }
}

TEST(Extended80, NaNStaysNaN) {
    double qnan = std::numeric_limits<double>::quiet_NaN();
    extended80 x = DoubleToExtended(qnan);
    EXPECT_EQ(x.b[9] & 0x7F, 0x7F);
    EXPECT_EQ(x.b[8], 0xFF);
    EXPECT_TRUE(std::isnan(ExtendedToDouble(x)));
    // A signalling pattern in the extended form still reads as a NaN.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Make(false, 0x7FFF, kTop | 1))));
}

TEST(Extended80, RandomDoublesRoundTrip) {
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        double d = FromBits(bits);
        if (std::isnan(d)) continue;
        EXPECT_EQ(Bits(ExtendedToDouble(DoubleToExtended(d))), bits) << std::hex << bits;
    }
}

// Bits below a double's precision round to nearest, ties to even.
TEST(Extended80, RoundingToDouble) {
    const double ulp1 = std::ldexp(1.0, -52);  // the spacing of doubles just above 1
    struct Case {
        uint64_t significand;
        double want;
    } cases[] = {
        {kTop | 0x400, 1.0},                    // exactly half an ulp above 1: down to even
        {kTop | 0xC00, 1.0 + 2 * ulp1},         // 1 + 1.5 ulp: up to even
        {kTop | 0x401, 1.0 + ulp1},             // just over half
        {kTop | 0x3FF, 1.0},                    // just under half
        {kTop | 0x800, 1.0 + ulp1},             // exactly representable
        {0xFFFFFFFFFFFFFC00ULL, 2.0},           // carries into the exponent
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendedToDouble(Make(false, 0x3FFF, c.significand)), c.want) << std::hex << c.significand;
    EXPECT_EQ(ExtendedToDouble(Make(true, 0x3FFF, kTop | 0xC00)), -(1.0 + 2 * ulp1));
}

// Extended values beyond double's range: overflow to infinity, underflow to
// denormals (rounded) and to zero.
TEST(Extended80, OutsideDoubleRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(ExtendedToDouble(Make(false, 0x43FF, kTop)), inf);             // 2^1024
    EXPECT_EQ(ExtendedToDouble(Make(true, 0x7FFE, kTop)), -inf);             // largest extended
    EXPECT_EQ(ExtendedToDouble(Make(false, 0x43FE, 0xFFFFFFFFFFFFFC00ULL)), inf);  // rounds up past max
    EXPECT_EQ(ExtendedToDouble(Make(false, 0x43FE, 0xFFFFFFFFFFFFFBFFULL)), std::numeric_limits<double>::max());
    EXPECT_EQ(ExtendedToDouble(Make(false, 0x3BCC, kTop)), 0.0);             // 2^-1075: half, ties to 0
    EXPECT_EQ(ExtendedToDouble(Make(false, 0x3BCC, kTop | 1)), tiny);        // just over half
    EXPECT_EQ(ExtendedToDouble(Make(false, 0x3BCD, 0xC000000000000000ULL)), 2 * tiny);  // 1.5: to even 2
    EXPECT_EQ(ExtendedToDouble(Make(false, 0x3BCE, 0xA000000000000000ULL)), 2 * tiny);  // 2.5: to even 2
    EXPECT_EQ(ExtendedToDouble(Make(false, 0x3BCB, 0xFFFFFFFFFFFFFFFFULL)), 0.0);       // under half
    EXPECT_EQ(ExtendedToDouble(Make(false, 1, kTop)), 0.0);
    double negZero = ExtendedToDouble(Make(true, 1, kTop));
    EXPECT_EQ(negZero, 0.0);
    EXPECT_TRUE(std::signbit(negZero));
    // Just below the smallest normal, the largest denormal rounds up into it.
    EXPECT_EQ(ExtendedToDouble(Make(false, 0x3C00, 0xFFFFFFFFFFFFFFFFULL)), std::numeric_limits<double>::min());
}

// Exponent 0 with bits set (an extended denormal) and an unnormal read at their values.
TEST(Extended80, DenormalAndUnnormalExtended) {
    EXPECT_EQ(ExtendedToDouble(Make(false, 0, kTop)), 0.0);  // 2^-16382 is far below double
    EXPECT_EQ(ExtendedToDouble(Make(false, 0x4000, 0x4000000000000000ULL)), 1.0);  // 0.5 x 2^1
}
