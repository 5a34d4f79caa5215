// Numbers as the host shows them in text: dialogs, the data display bar,
// dimension strings, its string class and the SVG view.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace standin {

// `decimals` digits after the point (0 to 15), correctly rounded; with
// `trim`, trailing zeros and a bare point are dropped. A zero never keeps
// a minus sign of its own ("-0" is "0").
inline void AppendDecimal(std::string& out, double v, int decimals, bool trim) {
    char b[400];  // the largest double in full, 15 decimals and a sign
    // Whole values, most of a drawing's, as whole numbers: the same text, quicker.
    if ((trim || decimals <= 0) && v == std::trunc(v) && std::fabs(v) < 1e15) {
        out.append(b, std::to_chars(b, b + sizeof b, static_cast<int64_t>(v)).ptr);
        return;
    }
    const char* e = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, std::clamp(decimals, 0, 15)).ptr;
    if (trim && std::find(static_cast<const char*>(b), e, '.') != e) {
        while (e[-1] == '0') --e;
        if (e[-1] == '.') --e;
    }
    const char* s = b;
    if (e - b == 2 && b[0] == '-' && b[1] == '0') ++s;
    out.append(s, e);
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
