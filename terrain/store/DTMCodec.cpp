/*
 * Converts doubles to and from the stored big-endian 80-bit extended form, scales 32-bit
 * coordinates to and from inches by the drawing's units, and implements the reader's and writer's
 * out-of-line methods. A length goes out as v / E / L inches encoded as an extended, and comes
 * back decoded, multiplied by L and E and rounded. Failures land in the reader's or writer's
 * first-failure status through Fail.
 */
#include "terrain/store/DTMCodec.h"

#include <cmath>

#include "frame/Geometry.h"

namespace {
const int kBias80 = 16383;
const uint64_t kIntegerBit = 0x8000000000000000ULL;

int LeadingZeros64(uint64_t v) { return v ? __builtin_clzll(v) : 64; }
}  // namespace

bool EncodeExtended80BE(double d, uint8_t out[10]) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    bool negative = (bits >> 63) != 0;
    // Biased 11-bit exponent and 52-bit fraction of the double; exponent 0x7FF means infinity or
    // NaN.
    int e = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t f = bits & ((1ULL << 52) - 1);
    if (e == 0x7FF) return false;
    int exponent;
    uint64_t significand;
    if (e == 0 && f == 0) {
        exponent = 0;
        significand = 0;
    } else if (e == 0) {  // a denormal double is a normal extended
        int lz = LeadingZeros64(f);
        significand = f << lz;
        // Normalises the fraction so its top bit is the explicit integer bit: the smallest
        // denormal, f = 1, gives lz 63, significand 1 << 63 and exponent 15309, which is 2^-1074.
        exponent = kBias80 + 63 - 1074 - lz;
    } else {
        // The extended form stores the integer bit explicitly, so the fraction sits just below it.
        significand = kIntegerBit | (f << 11);
        exponent = e - 1023 + kBias80;
    }
    uint16_t se = static_cast<uint16_t>((negative ? 0x8000 : 0) | exponent);
    out[0] = static_cast<uint8_t>(se >> 8);
    out[1] = static_cast<uint8_t>(se);
    for (int i = 0; i < 8; ++i) out[2 + i] = static_cast<uint8_t>(significand >> (56 - 8 * i));
    return true;
}

bool DecodeExtended80BE(const uint8_t in[10], double* d) {
    *d = 0;
    uint16_t se = static_cast<uint16_t>(in[0] << 8 | in[1]);
    bool negative = (se & 0x8000) != 0;
    int exponent = se & 0x7FFF;
    uint64_t m = 0;
    for (int i = 0; i < 8; ++i) m = m << 8 | in[2 + i];
    if (exponent == 0x7FFF) return false;                    // infinity or NaN
    if (exponent != 0 && !(m & kIntegerBit)) return false;   // unnormal: invalid on the x87
    double v;
    if (m == 0) {
        v = 0.0;
    } else {
        // Denormals (exponent 0) count from the smallest exponent; they lie
        // far below the double range and come out as zero.
        int e2 = (exponent == 0 ? 1 : exponent) - kBias80 - 63;
        v = std::ldexp(static_cast<double>(m), e2);
        if (!std::isfinite(v)) return false;
    }
    *d = negative ? -v : v;
    return true;
}

void SwapExtended80(extended80* x) {
    for (int i = 0; i < 5; ++i) {
        uint8_t t = x->b[i];
        x->b[i] = x->b[9 - i];
        x->b[9 - i] = t;
    }
}

bool DTMUnitsValid(const TDTMUnits& u) {
    if (u.L < 1 || !std::isfinite(u.E) || !(u.E > 0)) return false;
    double perInch = static_cast<double>(u.L) * u.E;
    return perInch >= 1e-9 && perInch <= 1e12;
}

bool DTMUnitsFromRecord(const UnitsRecord& rec, TDTMUnits* out) {
    extended80 x = rec.fScale;
    // The record holds the memory image; reversing it gives the stored order the decoder reads.
    SwapExtended80(&x);
    double e;
    if (!DecodeExtended80BE(x.b, &e)) return false;
    out->L = rec.fUnitsPerInch;
    out->E = e;
    return DTMUnitsValid(*out);
}

// Divides by E then L, the reverse of the multiply order InchesToCoord uses.
double CoordToInches(int32_t v, const TDTMUnits& u) { return (static_cast<double>(v) / u.E) / u.L; }

bool InchesToCoord(double x, const TDTMUnits& u, int32_t* v) {
    double r = (x * u.L) * u.E;
    // Round half away from zero must land in the 32-bit range.
    if (!(r > -2147483648.5 && r < 2147483647.5)) {
        *v = 0;
        return false;
    }
    *v = Round(r);
    return true;
}

extended80 CoordToExtended(int32_t v, const TDTMUnits& u) {
    extended80 x;
    EncodeExtended80BE(CoordToInches(v, u), x.b);
    SwapExtended80(&x);
    return x;
}

bool ExtendedToCoord(const extended80& x, const TDTMUnits& u, int32_t* v) {
    extended80 s = x;
    SwapExtended80(&s);
    double d;
    if (!DecodeExtended80BE(s.b, &d)) {
        *v = 0;
        return false;
    }
    return InchesToCoord(d, u, v);
}

void TDTMWriter::Name(const uint8_t name[22]) {
    uint8_t* p = Take(22);
    if (!p) return;
    std::memcpy(p, name, 22);
    // Clamped in the written copy so a reader never takes more than 21 text bytes.
    if (p[0] > 21) p[0] = 21;
}

void TDTMWriter::Real(double d) {
    uint8_t* p = Take(10);
    uint8_t tmp[10];
    // The size pass has no buffer, so the value is encoded into scratch to report an unstorable
    // real there too.
    if (!EncodeExtended80BE(d, p ? p : tmp)) {
        Fail(kErrDTMUnstorable);
        if (p) std::memset(p, 0, 10);
    }
}

bool TDTMReader::Name(uint8_t name[22]) {
    if (!Bytes(name, 22)) return false;
    if (name[0] > 21) name[0] = 21;
    return true;
}

bool TDTMReader::Real(double* d) {
    const uint8_t* p = Take(10);
    if (!p) {
        *d = 0;
        return false;
    }
    if (!DecodeExtended80BE(p, d)) {
        Fail(kErrDTMBadReal);
        return false;
    }
    return true;
}

bool TDTMReader::Length(int32_t* v, const TDTMUnits& u) {
    double x;
    if (!Real(&x)) {
        *v = 0;
        return false;
    }
    if (!InchesToCoord(x, u, v)) {
        // A finite real whose coordinate falls outside 32 bits gets a status of its own.
        Fail(kErrDTMBadLength);
        return false;
    }
    return true;
}

bool TDTMReader::Count(int32_t* n, int64_t each) {
    if (!I32(n)) return false;
    // The product is taken in 64 bits so a large count cannot wrap: 1000 records of 4 bytes with
    // 3000 left fail.
    if (*n < 0 || static_cast<int64_t>(*n) * each > static_cast<int64_t>(Left())) {
        Fail(kErrDTMBadCount);
        *n = 0;
        return false;
    }
    return true;
}
