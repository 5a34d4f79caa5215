// The host's 80-bit extended real, converted by hand so the result does not
// depend on the compiler's long double (which is not 80-bit everywhere).
#include <cstdint>
#include <cstring>

#include "host/HostTypes.h"

namespace {

const int kBias80 = 16383;
const int kBias64 = 1023;
const uint64_t kIntegerBit = 0x8000000000000000ULL;
const uint64_t kFraction52 = (1ULL << 52) - 1;

int LeadingZeros(uint64_t v) {
    int n = 0;
    while (!(v & kIntegerBit)) {
        v <<= 1;
        ++n;
    }
    return n;
}

void Store(extended80* x, bool negative, int exponent, uint64_t significand) {
    for (int i = 0; i < 8; ++i) x->b[i] = static_cast<uint8_t>(significand >> (8 * i));
    uint16_t se = static_cast<uint16_t>((negative ? 0x8000 : 0) | (exponent & 0x7FFF));
    x->b[8] = static_cast<uint8_t>(se);
    x->b[9] = static_cast<uint8_t>(se >> 8);
}

double FromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Rounds v >> shift to nearest, ties to even (shift in 1..63).
uint64_t ShiftRoundEven(uint64_t v, int shift) {
    uint64_t q = v >> shift;
    uint64_t rem = v & ((1ULL << shift) - 1);
    uint64_t half = 1ULL << (shift - 1);
    if (rem > half || (rem == half && (q & 1))) ++q;
    return q;
}

}  // namespace

extern "C" {

void ldtox80(const double* d, extended80* x) {
    uint64_t bits;
    std::memcpy(&bits, d, sizeof bits);
    bool negative = (bits >> 63) != 0;
    int e = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t f = bits & kFraction52;
    if (e == 0x7FF) {  // infinity or NaN: the payload keeps its place
        Store(x, negative, 0x7FFF, kIntegerBit | (f << 11));
    } else if (e == 0) {
        if (f == 0) {
            Store(x, negative, 0, 0);
        } else {  // a denormal double is a normal extended
            int lz = LeadingZeros(f);
            Store(x, negative, kBias80 + 63 - 1074 - lz, f << lz);
        }
    } else {
        Store(x, negative, e - kBias64 + kBias80, kIntegerBit | (f << 11));
    }
}

double x80told(const extended80* x) {
    uint64_t m = 0;
    for (int i = 0; i < 8; ++i) m |= static_cast<uint64_t>(x->b[i]) << (8 * i);
    uint16_t se = static_cast<uint16_t>(x->b[8] | (x->b[9] << 8));
    uint64_t sign = static_cast<uint64_t>(se >> 15) << 63;
    int e = se & 0x7FFF;

    if (e == 0x7FFF) {
        if ((m & ~kIntegerBit) == 0) return FromBits(sign | (0x7FFULL << 52));
        // NaN: keep the top of the payload, always quiet
        return FromBits(sign | (0x7FFULL << 52) | (1ULL << 51) | ((m >> 11) & kFraction52));
    }
    if (m == 0) return FromBits(sign);

    // value = m * 2^e2; exponent 0 stands for the smallest exponent (denormals),
    // and an unnormal (integer bit clear) is taken at its value.
    int e2 = (e == 0 ? 1 : e) - kBias80 - 63;
    int lz = LeadingZeros(m);
    m <<= lz;
    e2 -= lz;
    int exponent = e2 + 63;  // of the leading bit

    if (exponent > kBias64) return FromBits(sign | (0x7FFULL << 52));
    if (exponent >= 1 - kBias64) {
        uint64_t q = ShiftRoundEven(m, 11);  // 53 bits, maybe 2^53 after rounding
        if (q == (1ULL << 53)) {
            q >>= 1;
            ++exponent;
            if (exponent > kBias64) return FromBits(sign | (0x7FFULL << 52));
        }
        return FromBits(sign | (static_cast<uint64_t>(exponent + kBias64) << 52) | (q & kFraction52));
    }
    // Below the normal range: count in units of 2^-1074. A carry out of the
    // fraction lands in the exponent field, giving the smallest normal.
    int shift = -(e2 + 1074);
    uint64_t q;
    if (shift >= 65) {
        q = 0;  // under a quarter of the smallest denormal
    } else if (shift == 64) {
        q = (m > kIntegerBit) ? 1 : 0;  // exactly half rounds to even zero
    } else {
        q = ShiftRoundEven(m, shift);
    }
    return FromBits(sign | q);
}

}  // extern "C"
