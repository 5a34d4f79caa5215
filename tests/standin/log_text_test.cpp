// Numbers in the log read at about ten significant digits, large ones grouped.
#include <gtest/gtest.h>

#include "standin/toolbox/LogText.h"

using standin::ReadableNumbers;

TEST(LogText, NumbersReadAtAboutTenDigitsLargeOnesGrouped) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"410213333.333333313", "410,213,333.33"},       // noise past the tenth digit goes, two decimals stay
        {"5515380.062642239", "5,515,380.063"},
        {"7853.981633974", "7853.981634"},
        {"48.202048712", "48.20204871"},
        {"0.000123456789012", "0.0001234567890"},       // leading zeros are not significant
        {"Area: 63317557881.00 m squared.", "Area: 63,317,557,881.00 m squared."},
        {"Cut, fill: 19318497678811.57, 2789942894311.08 m cubed.",
         "Cut, fill: 19,318,497,678,811.57, 2,789,942,894,311.08 m cubed."},
        {"9999999.9999999999", "10,000,000.000"},      // rounding carries into the integer part
        {"-1234567.5", "-1,234,567.5"},
        {"12.5mm | 3.25\"", "12.5mm | 3.25\""},        // short numbers stand as written
        {"(123456789, 5)", "(123456789, 5)"},          // whole numbers stand: they may be coordinates
        {"version 1.2.3 and 1.5e10", "version 1.2.3 and 1.5e10"},
        {"M12.123456789012", "M12.123456789012"},      // part of a word
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadableNumbers(c.in), c.out) << c.in;
}
