// The encodings of the terrain data object: big-endian integers, 80-bit
// extended reals in their stored (big-endian) order, lengths in inches, and
// a writer and a reader that run over a byte range at a running offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/HostTypes.h"
#include "terrain/engine/TerrainStatus.h"

// The drawing's scale: coordinates per inch = L * E.
struct TDTMUnits {
    int32_t L = 1;
    double E = 1.0;
};

// The units of a units record, decoded by hand; false when they give no
// usable scale (L below 1, E not a finite positive number, or a product
// outside 1e-9 .. 1e12 coordinates per inch).
bool DTMUnitsFromRecord(const UnitsRecord& rec, TDTMUnits* out);
bool DTMUnitsValid(const TDTMUnits& u);

// 80-bit extended in its stored order (sign and exponent first). Encoding a
// double is exact; false for infinities and NaN (nothing is written then).
bool EncodeExtended80BE(double d, uint8_t out[10]);
// False for infinities, NaN, unnormals and values beyond the double range.
bool DecodeExtended80BE(const uint8_t in[10], double* d);
// Reverses the ten bytes: the memory image into the stored order and back.
void SwapExtended80(extended80* x);

// Lengths: v / E / L inches when written; read back as Round((x * L) * E),
// false when that lies outside the 32-bit range.
double CoordToInches(int32_t v, const TDTMUnits& u);
bool InchesToCoord(double x, const TDTMUnits& u, int32_t* v);
// The memory images the host's functions exchange.
extended80 CoordToExtended(int32_t v, const TDTMUnits& u);
bool ExtendedToCoord(const extended80& x, const TDTMUnits& u, int32_t* v);

// Writes big-endian at a running offset; without a buffer it only counts
// (the size pass). A real that cannot be stored sets the status and writes
// zeros in its place.
class TDTMWriter {
public:
    TDTMWriter(uint8_t* data, int64_t size) : fData(data), fSize(size), fPos(0), fStatus(0) {}
    bool Sizing() const { return fData == nullptr; }
    int64_t Pos() const { return fPos; }
    int32_t Status() const { return fStatus; }
    void Fail(int32_t s) {
        if (!fStatus) fStatus = s;
    }

    void I16(int16_t v) {
        uint8_t* p = Take(2);
        if (!p) return;
        uint16_t u = static_cast<uint16_t>(v);
        p[0] = static_cast<uint8_t>(u >> 8);
        p[1] = static_cast<uint8_t>(u);
    }
    void I32(int32_t v) {
        uint8_t* p = Take(4);
        if (!p) return;
        uint32_t u = static_cast<uint32_t>(v);
        p[0] = static_cast<uint8_t>(u >> 24);
        p[1] = static_cast<uint8_t>(u >> 16);
        p[2] = static_cast<uint8_t>(u >> 8);
        p[3] = static_cast<uint8_t>(u);
    }
    void Byte(uint8_t v) {
        if (uint8_t* p = Take(1)) *p = v;
    }
    void Bytes(const void* src, int32_t n) {
        if (uint8_t* p = Take(n)) std::memcpy(p, src, static_cast<size_t>(n));
    }
    // 22 bytes: the length byte, clamped to 21, then the bytes as they are.
    void Name(const uint8_t name[22]);
    void Real(double d);
    void Length(int32_t v, const TDTMUnits& u) { Real(CoordToInches(v, u)); }

private:
    uint8_t* fData;
    int64_t fSize;
    int64_t fPos;
    int32_t fStatus;

    uint8_t* Take(int64_t n) {
        int64_t at = fPos;
        fPos += n;
        if (!fData) return nullptr;
        if (fPos > fSize) {  // the size pass and the write pass disagree
            Fail(kErrDTMTooBig);
            return nullptr;
        }
        return fData + at;
    }
};

// Reads big-endian from a bounded byte range. The first failure sticks:
// every later read yields zeros and false.
class TDTMReader {
public:
    TDTMReader(const uint8_t* data, size_t size, size_t pos = 0)
        : fData(data), fSize(size), fPos(pos <= size ? pos : size), fStatus(pos <= size ? 0 : kErrDTMTruncated) {}
    size_t Pos() const { return fPos; }
    size_t Left() const { return fSize - fPos; }
    int32_t Status() const { return fStatus; }
    bool Ok() const { return fStatus == 0; }
    void Fail(int32_t s) {
        if (!fStatus) fStatus = s;
    }

    bool I16(int16_t* v) {
        const uint8_t* p = Take(2);
        *v = p ? static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1])) : 0;
        return p != nullptr;
    }
    bool I32(int32_t* v) {
        const uint8_t* p = Take(4);
        *v = p ? static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                                      static_cast<uint32_t>(p[2]) << 8 | p[3])
               : 0;
        return p != nullptr;
    }
    bool Byte(uint8_t* v) {
        const uint8_t* p = Take(1);
        *v = p ? *p : 0;
        return p != nullptr;
    }
    bool Bytes(void* dst, int32_t n) {
        const uint8_t* p = Take(n);
        if (p) std::memcpy(dst, p, static_cast<size_t>(n));
        else std::memset(dst, 0, static_cast<size_t>(n));
        return p != nullptr;
    }
    bool Skip(int64_t n) { return Take(n) != nullptr; }
    // The length byte is clamped to 21.
    bool Name(uint8_t name[22]);
    bool Real(double* d);
    bool Length(int32_t* v, const TDTMUnits& u);
    // A count of records of `each` bytes: not negative, and the records fit
    // in what is left (so nothing is allocated for a count the block cannot
    // hold).
    bool Count(int32_t* n, int64_t each);

private:
    const uint8_t* fData;
    size_t fSize;
    size_t fPos;
    int32_t fStatus;

    const uint8_t* Take(int64_t n) {
        if (fStatus) return nullptr;
        if (n < 0 || static_cast<uint64_t>(n) > fSize - fPos) {
            Fail(kErrDTMTruncated);
            return nullptr;
        }
        const uint8_t* p = fData + fPos;
        fPos += static_cast<size_t>(n);
        return p;
    }
};
