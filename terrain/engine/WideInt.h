// The wide integers of the exact geometric predicates: 128-bit products and
// sums of 64-bit differences, and the 256-bit sum of three 128 x 128-bit
// products the in-circle test needs for coordinates of any 32-bit size.
#pragma once

#include <cstdint>

typedef __int128 Int128;
typedef unsigned __int128 UInt128;

// a * b - c * d, exact for any 64-bit operands whose products fit 127 bits
// (differences of 32-bit coordinates always do).
inline Int128 CrossWide(int64_t a, int64_t b, int64_t c, int64_t d) {
    return static_cast<Int128>(a) * b - static_cast<Int128>(c) * d;
}

// a * b + c * d under the same condition.
inline Int128 DotWide(int64_t a, int64_t b, int64_t c, int64_t d) {
    return static_cast<Int128>(a) * b + static_cast<Int128>(c) * d;
}

inline int SignOf(Int128 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Signed 256-bit integer in two's complement, four little-endian limbs.
struct Int256 {
    uint64_t w[4];
};

// The exact product of two 128-bit values.
inline Int256 MulWide(Int128 a, Int128 b) {
    const bool neg = (a < 0) != (b < 0);
    const UInt128 ua = a < 0 ? -static_cast<UInt128>(a) : static_cast<UInt128>(a);
    const UInt128 ub = b < 0 ? -static_cast<UInt128>(b) : static_cast<UInt128>(b);
    const uint64_t a0 = static_cast<uint64_t>(ua), a1 = static_cast<uint64_t>(ua >> 64);
    const uint64_t b0 = static_cast<uint64_t>(ub), b1 = static_cast<uint64_t>(ub >> 64);
    const UInt128 p00 = static_cast<UInt128>(a0) * b0;
    const UInt128 p01 = static_cast<UInt128>(a0) * b1;
    const UInt128 p10 = static_cast<UInt128>(a1) * b0;
    const UInt128 p11 = static_cast<UInt128>(a1) * b1;
    Int256 r;
    r.w[0] = static_cast<uint64_t>(p00);
    const UInt128 mid = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
    r.w[1] = static_cast<uint64_t>(mid);
    const UInt128 hi = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<uint64_t>(p11);
    r.w[2] = static_cast<uint64_t>(hi);
    r.w[3] = static_cast<uint64_t>((hi >> 64) + (p11 >> 64));
    if (neg) {
        uint64_t carry = 1;
        for (int i = 0; i < 4; ++i) {
            const UInt128 s = static_cast<UInt128>(~r.w[i]) + carry;
            r.w[i] = static_cast<uint64_t>(s);
            carry = static_cast<uint64_t>(s >> 64);
        }
    }
    return r;
}

inline Int256 AddWide(const Int256& a, const Int256& b) {
    Int256 r;
    uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
        const UInt128 s = static_cast<UInt128>(a.w[i]) + b.w[i] + carry;
        r.w[i] = static_cast<uint64_t>(s);
        carry = static_cast<uint64_t>(s >> 64);
    }
    return r;
}

inline int SignOf(const Int256& v) {
    if (v.w[3] >> 63) return -1;
    return (v.w[0] | v.w[1] | v.w[2] | v.w[3]) ? 1 : 0;
}
