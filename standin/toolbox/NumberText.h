// Numbers as users and resource texts write them, read the same way whatever
// the process's locale: blanks around, a sign, digits with an optional point
// and exponent, then optionally one of `marks` (a unit); nothing else.
#pragma once

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>

namespace standin {

inline bool ParseNumber(const std::string& text, double& out, std::initializer_list<std::string> marks = {}) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && blank(text[i])) ++i;
    size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && digit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < n && digit(text[j])) ++j, ++expDigits;
        if (expDigits) i = j;
    }
    const size_t end = i;
    while (i < n && blank(text[i])) ++i;
    for (const std::string& mark : marks)
        if (!mark.empty() && text.compare(i, mark.size(), mark) == 0) {
            i += mark.size();
            break;
        }
    while (i < n && blank(text[i])) ++i;
    if (i != n) return false;
    if (text[start] == '+') ++start;  // from_chars takes no plus sign
    double v = 0;
    const auto r = std::from_chars(text.data() + start, text.data() + end, v);
    if (r.ec != std::errc() || r.ptr != text.data() + end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace standin
