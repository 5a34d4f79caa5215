// The host's one number formatter, against the C library's printf and
// against the exact decimal expansion of each double, worked out digit by
// digit here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "standin/toolbox/DecimalText.h"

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

// The exact value of a finite double as decimal digits: `digits` with the
// point `point` digits from the right. A double is m * 2^e, and for e < 0
// that is m * 5^-e / 10^-e, so schoolbook multiplication of a digit string
// by 2 or 5 gives every digit with no rounding anywhere.
struct Exact {
    bool negative = false;
    std::string digits;  // most significant first, no sign
    size_t point = 0;
};

void MultiplyDigits(std::string& digits, int by) {
    int carry = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        const int d = (digits[i] - '0') * by + carry;
        digits[i] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    while (carry) {
        digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
        carry /= 10;
    }
}

Exact ExactOf(double v) {
    Exact x;
    x.negative = std::signbit(v);
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    if (field) m |= uint64_t{1} << 52;
    int e = field ? field - 1075 : -1074;
    x.digits = std::to_string(m);
    for (; e > 0; --e) MultiplyDigits(x.digits, 2);
    for (; e < 0; ++e, ++x.point) MultiplyDigits(x.digits, 5);
    if (x.digits.size() <= x.point) x.digits.insert(0, x.point + 1 - x.digits.size(), '0');
    return x;
}

// The exact value rounded to `decimals` places, an exact half to the even
// last digit, printed in full ("-" kept on a zero).
std::string RoundedExact(double v, int decimals) {
    const Exact x = ExactOf(v);
    const size_t whole = x.digits.size() - x.point;
    std::string kept = x.digits.substr(0, whole + static_cast<size_t>(decimals));
    if (kept.size() < whole + static_cast<size_t>(decimals)) kept.append(whole + decimals - kept.size(), '0');
    const std::string rest = x.digits.size() > kept.size() ? x.digits.substr(kept.size()) : "";
    const bool above = !rest.empty() && (rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos));
    const bool half = !rest.empty() && rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    if (above || (half && (kept.back() - '0') % 2 == 1)) {
        size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) kept.insert(kept.begin(), '1');
        else ++kept[i - 1];
    }
    const size_t intLen = kept.size() - static_cast<size_t>(decimals);
    size_t lead = 0;
    while (lead + 1 < intLen && kept[lead] == '0') ++lead;
    std::string text = (x.negative ? "-" : "") + kept.substr(lead, intLen - lead);
    if (decimals > 0) text += "." + kept.substr(intLen);
    return text;
}

// What the formatter should give: the rounded exact value, trimmed of
// trailing zeros and a bare point when asked, with no "-0".
std::string Expected(double v, int decimals, bool trim) {
    std::string t = RoundedExact(v, decimals);
    if (trim && t.find('.') != std::string::npos) {
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
    }
    return t == "-0" ? "0" : t;
}

// Values whose shortest text reads back exactly but whose exact binary value
// sits just off it, exact halves (to even), negative zero and tiny
// negatives, 1e-7 at every width, and 2^31 with fractions.
TEST(DecimalText, AgreesWithTheExactDecimal) {
    struct Case {
        double v;
        int decimals;
        bool trim;
        const char* text;
    };
    const Case cases[] = {
        // 2.675 is 2.67499999999999982236431605997495353221893310546875.
        {2.675, 2, false, "2.67"},
        // 1.0005 is 1.000499999999999944932938...; 0.1 is 0.1000000000000000055511151231257827...
        {1.0005, 3, true, "1"},
        {1.0005, 3, false, "1.000"},
        {0.1, 15, false, "0.100000000000000"},
        {0.3, 3, true, "0.3"},
        {123456.789, 3, true, "123456.789"},
        {-123456.789, 2, false, "-123456.79"},
        // Exact halves go to the even digit.
        {0.125, 2, false, "0.12"},
        {0.375, 2, false, "0.38"},
        {2.5, 0, false, "2"},
        {3.5, 0, false, "4"},
        {0.0625, 3, true, "0.062"},
        {1.0625, 3, true, "1.062"},
        {1.1875, 3, true, "1.188"},
        {-0.0005, 3, false, "-0.001"},  // 0.0005 is a little above a half: 5.00000000000000010408e-4
        {-0.5, 0, false, "0"},
        // Negative zero and what rounds to zero.
        {-0.0, 3, true, "0"},
        {-0.0, 3, false, "-0.000"},
        {-0.0, 0, false, "0"},
        {-0.0004, 3, true, "0"},
        {-0.0004, 3, false, "-0.000"},
        // 1e-7 is 9.99999999999999954748111825886e-8.
        {1e-7, 3, true, "0"},
        {1e-7, 7, false, "0.0000001"},
        {1e-7, 15, false, "0.000000100000000"},
        {-1e-7, 6, true, "0"},
        {-1e-7, 7, true, "-0.0000001"},
        // 2^31, with and without fractions.
        {2147483648.0, 3, true, "2147483648"},
        {2147483648.0, 3, false, "2147483648.000"},
        {2147483648.5, 0, false, "2147483648"},
        {2147483649.5, 0, false, "2147483650"},
        {-2147483648.25, 1, false, "-2147483648.2"},
        {2147483647.9995, 3, true, "2147483648"},
        // Carries through every digit.
        {9.9996, 3, true, "10"},
        {-99.99999, 3, false, "-100.000"},
        // Past where a double holds every whole number.
        {9007199254740993.0, 3, false, "9007199254740992.000"},
        {1e20 + 0.0, 2, false, "100000000000000000000.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalText(c.v, c.decimals, c.trim), c.text) << c.v << " " << c.decimals << " " << c.trim;
        EXPECT_EQ(Expected(c.v, c.decimals, c.trim), c.text) << "the table's own truth: " << c.v;
    }
}

// Every width, trimmed or not, over values of every size the pictures and
// dialogs see: fractions of a unit, coordinates in the millions, binary
// fractions (exact halves), doubles next to a half, subnormals.
TEST(DecimalText, RoundTripsAndRoundsAsTheExactDecimal) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-9, 16), places(0, 15);
    for (int i = 0; i < 5000; ++i) {
        double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        if (i % 5 == 0) v = std::ldexp(std::round(std::ldexp(v, 10)), -10);        // an exact binary fraction
        if (i % 5 == 1) v = std::nextafter(std::round(v * 1000) / 1000 + 0.0005, 0);  // next to a half
        if (i % 97 == 0) v = std::ldexp(mantissa(rng), -1070);                      // subnormal
        const int d = places(rng);
        for (bool trim : {false, true}) {
            const std::string got = DecimalText(v, d, trim);
            ASSERT_EQ(got, Expected(v, d, trim)) << v << " " << d << " " << trim;
        }
        // Three places are what the pictures use: the text reads back to
        // within half a thousandth.
        const std::string three = DecimalText(v, 3, true);
        EXPECT_LE(std::fabs(std::strtod(three.c_str(), nullptr) - v), 0.0005 * (1 + 1e-9) + std::fabs(v) * 1e-15) << v;
    }
}

}  // namespace
