/*
 * Rewrites the numbers inside log text so they read easily. ReadableNumbers scans the text and
 * finds each digit run that begins a number. It copies whole numbers, and decimals followed by
 * another point or a letter, unchanged. Each plain decimal "whole.frac" goes to Readable, which
 * cuts the fraction by rounding through strtod and snprintf and puts commas into long integer
 * parts.
 */
#include "standin/toolbox/LogText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace standin {

namespace {

bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The constants are the ten significant digits, a floor of two decimals, and grouping from seven
// integer digits on.
constexpr size_t kSignificant = 10, kLeastDecimals = 2, kGroupFrom = 7;

// One number "int.frac" (digits only) as it should read.
std::string Readable(const std::string& whole, const std::string& frac) {
    size_t zeros = 0;  // after the point, before the first significant digit of a number under 1
    // For "0.000123", whole is "0", so the three zeros after the point do not count toward the
    // significant digits.
    bool underOne = whole.find_first_not_of('0') == std::string::npos;
    if (underOne)
        while (zeros < frac.size() && frac[zeros] == '0') ++zeros;
    size_t intDigits = underOne ? 0 : whole.size() - whole.find_first_not_of('0');
    // For "410213333.333333313", intDigits is 9, so keep = max(2, 10-9) = 2. For
    // "0.000123456789012", keep = max(2, 10+3) = 13, which is under the 15 digits written.
    size_t keep = intDigits >= kSignificant ? kLeastDecimals : std::max(kLeastDecimals, kSignificant - intDigits + zeros);
    keep = std::min(keep, frac.size());
    std::string digits;
    // Rounding happens only when digits are dropped; otherwise the text is kept as written, so
    // "1.50" stays "1.50".
    if (keep < frac.size()) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(keep), std::strtod((whole + "." + frac).c_str(), nullptr));
        digits = buf;
    } else {
        digits = whole + "." + frac;
    }
    size_t point = digits.find('.');
    std::string head = digits.substr(0, point), tail = point == std::string::npos ? "" : digits.substr(point);
    if (head.size() >= kGroupFrom) {
        std::string grouped;
        for (size_t i = 0; i < head.size(); ++i) {
            // A comma goes before each digit whose count of digits remaining is a multiple of
            // three: "1234567" becomes "1,234,567".
            if (i && (head.size() - i) % 3 == 0) grouped += ',';
            grouped += head[i];
        }
        head = grouped;
    }
    return head + tail;
}

}  // namespace

std::string ReadableNumbers(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // A number starts at a digit that does not continue a word or another number.
        bool starts = Digit(text[i]) && (i == 0 || (!std::isalnum(static_cast<unsigned char>(text[i - 1])) &&
                                                    text[i - 1] != '.' && text[i - 1] != ','));
        if (!starts) {
            out += text[i++];
            continue;
        }
        size_t a = i;
        while (i < text.size() && Digit(text[i])) ++i;
        std::string whole = text.substr(a, i - a);
        // A digit must follow the point, so the "3." of "3." at a sentence's end stays a whole
        // number.
        if (i + 1 < text.size() && text[i] == '.' && Digit(text[i + 1])) {
            size_t b = ++i;
            while (i < text.size() && Digit(text[i])) ++i;
            // "1.2.3" and "1.5e10" are not numbers to touch.
            bool plain = i >= text.size() || (text[i] != '.' && !std::isalnum(static_cast<unsigned char>(text[i])));
            // A number that is not plain is copied from a to i as written. The loop then copies
            // the next '.' or letter, and any digits after it do not start a number.
            out += plain ? Readable(whole, text.substr(b, i - b)) : text.substr(a, i - a);
        } else {
            out += whole;
        }
    }
    return out;
}

}  // namespace standin
