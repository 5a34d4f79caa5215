// Numbers as the host shows them in text: dialogs, the data display bar,
// dimension strings, its string class and the SVG view.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace standin {

// `decimals` digits after the point (0 to 15), correctly rounded (an exact
// half to even, as printf does); with `trim`, trailing zeros and a bare point
// are dropped. A zero never keeps a minus sign of its own ("-0" is "0").
inline void AppendDecimal(std::string& out, double v, int decimals, bool trim) {
    static constexpr uint64_t kTens[16] = {1,           10,           100,           1000,           10000,
                                           100000,      1000000,      10000000,      100000000,      1000000000,
                                           10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000,
                                           1000000000000000};
    char b[400];  // the largest double in full, 15 decimals and a sign
    // Whole values, most of a drawing's, as whole numbers: the same text, quicker.
    if ((trim || decimals <= 0) && v == std::trunc(v) && std::fabs(v) < 1e15) {
        // By length: appending a range of pointers goes through replace.
        out.append(b, static_cast<size_t>(std::to_chars(b, b + sizeof b, static_cast<int64_t>(v)).ptr - b));
        return;
    }
    const int d = std::clamp(decimals, 0, 15);
    const double a = std::fabs(v);
    if (!(a < 1e17 / static_cast<double>(kTens[d]))) {  // huge, or not a number
        const char* e = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, d).ptr;
        if (trim && std::find(static_cast<const char*>(b), e, '.') != e) {
            while (e[-1] == '0') --e;
            if (e[-1] == '.') --e;
        }
        const char* s = b;
        if (e - b == 2 && b[0] == '-' && b[1] == '0') ++s;
        out.append(s, static_cast<size_t>(e - s));
        return;
    }
    // The value in units of the last decimal, from its exact binary form
    // m * 2^-k: m * 10^d is exact in 128 bits (under 2^103), and the bits
    // shifted out decide the rounding.
    uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int field = static_cast<int>(bits >> 52);  // the sign is clear
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (field ? uint64_t{1} << 52 : 0);
    const int k = field ? 1075 - field : 1074;
    unsigned __int128 p = static_cast<unsigned __int128>(m) * kTens[d];
    uint64_t q = 0;
    if (a == 0) {
        q = 0;
    } else if (k <= 0) {
        q = static_cast<uint64_t>(p << -k);  // a whole value, under 2^57 here
    } else if (k < 110) {
        const unsigned __int128 one = 1;
        const unsigned __int128 rest = p & ((one << k) - 1), half = one << (k - 1);
        q = static_cast<uint64_t>(p >> k);
        if (rest > half || (rest == half && (q & 1))) ++q;
    }  // else below a 2^-57 of the last decimal: 0
    // Digits from the right into the end of b.
    char* const end = b + sizeof b;
    char* s = end;
    int fracDigits = d;
    if (trim)
        while (fracDigits > 0 && q % 10 == 0 && q != 0) q /= 10, --fracDigits;
    if (trim && q == 0) fracDigits = 0;
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    int i = 0;
    for (; i + 2 <= fracDigits; i += 2, q /= 100) {
        const char* pair = kPairs + 2 * (q % 100);
        *--s = pair[1];
        *--s = pair[0];
    }
    for (; i < fracDigits; ++i, q /= 10) *--s = static_cast<char>('0' + q % 10);
    if (fracDigits > 0) *--s = '.';
    for (; q >= 100; q /= 100) {
        const char* pair = kPairs + 2 * (q % 100);
        *--s = pair[1];
        *--s = pair[0];
    }
    if (q >= 10) {
        *--s = kPairs[2 * q + 1];
        *--s = kPairs[2 * q];
    } else {
        *--s = static_cast<char>('0' + q);
    }
    if (std::signbit(v) && !(end - s == 1 && s[0] == '0')) *--s = '-';
    out.append(s, static_cast<size_t>(end - s));
}

inline std::string DecimalText(double v, int decimals, bool trim) {
    std::string s;
    AppendDecimal(s, v, decimals, trim);
    return s;
}

// `digits` significant digits (1 to 17), in the scientific form when the
// value is below 1e-4 or from 10^digits up, as printf's %g does; trailing
// zeros dropped. A zero never keeps a minus sign of its own.
inline std::string SignificantText(double v, int digits) {
    char b[64];
    const char* e = std::to_chars(b, b + sizeof b, v, std::chars_format::general, std::clamp(digits, 1, 17)).ptr;
    if (e - b == 2 && b[0] == '-' && b[1] == '0') return "0";
    return std::string(static_cast<const char*>(b), e);
}

}  // namespace standin
