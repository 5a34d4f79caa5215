// The host's one number formatter, against the C library's printf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "standin/DecimalText.h"

namespace {

using standin::DecimalText;

std::string Printf(double v, int decimals) {
    char b[400];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// Untrimmed, the text is printf's fixed form (a "-0" aside); trimmed, it
// reads back as the same number with no zero or point left at its end.
TEST(DecimalText, AgreesWithPrintfAndTrimsOnlyZeros) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-6, 12), places(0, 15);
    for (int i = 0; i < 20000; ++i) {
        double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        if (i % 7 == 0) v = std::round(v * 8) / 8;  // exact binary fractions: ties and trailing zeros
        const int d = places(rng);
        const std::string want = Printf(v, d), fixed = DecimalText(v, d, false), trimmed = DecimalText(v, d, true);
        EXPECT_EQ(fixed, want == "-0" ? "0" : want) << v << " " << d;
        EXPECT_EQ(std::strtod(trimmed.c_str(), nullptr), std::strtod(want.c_str(), nullptr)) << want << " " << trimmed;
        if (trimmed.find('.') != std::string::npos) {
            EXPECT_NE(trimmed.back(), '0') << trimmed;
        }
        EXPECT_NE(trimmed.back(), '.') << trimmed;
        EXPECT_NE(trimmed, "-0");
    }
}

TEST(DecimalText, HandPickedCases) {
    struct Case {
        double v;
        int decimals;
        bool trim;
        const char* text;
    };
    for (const Case& c : {Case{12.5, 3, true, "12.5"}, Case{3, 3, true, "3"}, Case{-0.25, 9, true, "-0.25"},
                          Case{-0.0001, 3, true, "0"}, Case{-0.3, 0, false, "0"}, Case{-0.001, 2, false, "-0.00"},
                          Case{0.125, 2, false, "0.12"}, Case{2.5, 99, false, "2.500000000000000"},
                          Case{2.5, -1, false, "2"}}) {
        EXPECT_EQ(DecimalText(c.v, c.decimals, c.trim), c.text) << c.v << " " << c.decimals;
    }
    // The largest double in full.
    EXPECT_EQ(DecimalText(1.7976931348623157e308, 15, false), Printf(1.7976931348623157e308, 15));
}

// Whole values, most of a picture's numbers, up to past where a double
// stops holding every whole number: printf's text, no point when trimmed.
TEST(DecimalText, WholeValuesAgreeWithPrintf) {
    for (double v : {0.0, -0.0, 1.0, -1.0, 7.0, -300000.0, 2147483647.0, -2147483648.0, 999999999999999.0, 1e15,
                     -1e15, 9007199254740993.0, -1e17, 1e300})
        for (int d : {0, 1, 3, 15}) {
            const std::string fixed = Printf(v, d), whole = Printf(v, 0);
            EXPECT_EQ(DecimalText(v, d, false), fixed == "-0" ? "0" : fixed) << v << " " << d;
            EXPECT_EQ(DecimalText(v, d, true), whole == "-0" ? "0" : whole) << v << " " << d;
        }
}

}  // namespace
