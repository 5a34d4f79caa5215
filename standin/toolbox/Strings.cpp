// The toolbox's strings: string lists of the plug-in being called, text
// comparison and number conversion, and the host's string classes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/HostClasses.h"
#include "host/KTEmul.h"
#include "standin/toolbox/DecimalText.h"
#include "standin/toolbox/DialogDriver.h"
#include "standin/toolbox/NumberText.h"

namespace {

// Only ASCII a to z are raised to upper case; every other byte, high bytes included, compares as
// itself.
uint8_t Fold(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

}  // namespace

extern "C" {

// Missing strings come back empty.
void GetIndexedString(Str255 out, int16_t list, int16_t index) {
    if (!out) return;
    // A missing string yields an empty std::string from the caller's resources, so `out` is set to
    // length 0.
    ToPStr(standin::CallerResources().String(list, index), out);
}

int16_t CompareText(ConstStringPtr a, ConstStringPtr b) {
    const int la = PStrLen(a), lb = PStrLen(b);
    // Compares case-blind, byte by byte; when one string is a prefix of the other, the shorter
    // sorts first, so "AB" against "abc" gives -1.
    for (int i = 0; i < la && i < lb; ++i) {
        uint8_t ca = Fold(a[i + 1]), cb = Fold(b[i + 1]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

void NumToString(int32_t n, Str255 out) {
    ToPStr(std::to_string(n), out);
}

// Decimal with an optional sign; false for anything else or out of range.
Boolean StringToNum(ConstStringPtr s, int32_t* n) {
    // Pascal string: the length byte is s[0] and the characters are s[1] to s[len].
    const int len = PStrLen(s);
    int i = 0;
    bool negative = false;
    // At most one leading sign is taken; an empty string, or a bare "+" or "-", fails at the next
    // check.
    if (i < len && (s[1 + i] == '+' || s[1 + i] == '-')) negative = s[1 + i++] == '-';
    if (i >= len) return false;
    int64_t v = 0;
    for (; i < len; ++i) {
        uint8_t c = s[1 + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return false;
    // `n` may be null, in which case only the validity is reported.
    if (n) *n = static_cast<int32_t>(v);
    return true;
}

}  // extern "C"

// ---------------------------------------------------------------- string classes

void CStr255::ToPStr(StringPtr out, int16_t limit) const {
    // The length is the stored length capped by `limit`, with the limit clamped to 0 to 255; a
    // negative limit gives an empty string.
    int16_t n = std::min<int16_t>(fStr[0], std::max<int16_t>(0, std::min<int16_t>(limit, 255)));
    out[0] = static_cast<uint8_t>(n);
    std::memmove(out + 1, fStr + 1, static_cast<size_t>(n));
}

void CStr255::LoadIndString(int16_t list, int16_t index) { GetIndexedString(fStr, list, index); }

void CStr255::Set(ConstStringPtr s) {
    int n = PStrLen(s);
    fStr[0] = static_cast<uint8_t>(n);
    // There is no truncation here: a Pascal length byte cannot exceed 255.
    std::memmove(fStr + 1, s + 1, static_cast<size_t>(n));
}

// Values too large for fixed point, and inf or nan, are printed with %g and then cut to 31
// characters.
CStr31::CStr31(double value, int16_t decimals, int16_t trim) {
    // Too long for 31 characters in fixed point: exponent form.
    if (!std::isfinite(value) || std::fabs(value) >= 1e20) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", value);
        ::ToPStr(buf, fStr, 31);
        return;
    }
    ::ToPStr(standin::DecimalText(value, decimals, trim != 0), fStr, 31);
}

void CStr31::ToPStr(StringPtr out, int16_t limit) const {
    int16_t n = std::min<int16_t>(fStr[0], std::max<int16_t>(0, std::min<int16_t>(limit, 31)));
    out[0] = static_cast<uint8_t>(n);
    std::memmove(out + 1, fStr + 1, static_cast<size_t>(n));
}

void CStr31::Set(ConstStringPtr s) {
    // Longer input is truncated to its first 31 characters.
    int n = std::min(PStrLen(s), 31);
    fStr[0] = static_cast<uint8_t>(n);
    std::memmove(fStr + 1, s + 1, static_cast<size_t>(n));
}

// A null `text` gives an empty string; copying stops at the first NUL or after 31 characters.
void CopyC2CStr(const char* text, CStr31* out) {
    if (!out) return;
    size_t n = 0;
    if (text)
        while (n < 31 && text[n]) ++n;
    out->fStr[0] = static_cast<uint8_t>(n);
    if (n) std::memcpy(out->fStr + 1, text, n);
}

double cstr2num(const CStr31& text) {
    double v = 0;
    // Text that does not parse gives 0.0, the same result as the text "0".
    return standin::ParseNumber(FromPStr(text.fStr), v) ? v : 0.0;
}
