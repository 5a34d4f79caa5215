// The encodings of the terrain data object: extended reals, lengths, and the
// bounded reader and the writer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "terrain/store/DTMCodec.h"
#include "tests/terrain/dtm_support.h"

using dtmtest::FromHex;
using dtmtest::Hex;

namespace {

// Encodes d into the ten stored bytes and returns them as the spaced hex text the golden rows use.
std::string Enc(double d) {
    uint8_t b[10];
    EXPECT_TRUE(EncodeExtended80BE(d, b));
    return Hex(b, 10);
}

}  // namespace

// Sign and 15-bit exponent (bias 16383) first, then the 64-bit significand
// with its explicit integer bit: each row worked out by hand.
TEST(DTMExtended80, GoldenBytes) {
    struct Row {
        double d;
        const char* hex;
    } rows[] = {
        {2.5, "40 00 A0 00 00 00 00 00 00 00"},   // 1.25 * 2^1
        {15.0, "40 02 F0 00 00 00 00 00 00 00"},  // 1.875 * 2^3
        {-1.0, "BF FF 80 00 00 00 00 00 00 00"},
        {1.0, "3F FF 80 00 00 00 00 00 00 00"},
        {0.5, "3F FE 80 00 00 00 00 00 00 00"},
        {3.0, "40 00 C0 00 00 00 00 00 00 00"},
        {0.0, "00 00 00 00 00 00 00 00 00 00"},
        {-0.0, "80 00 00 00 00 00 00 00 00 00"},
        {1000.0, "40 08 FA 00 00 00 00 00 00 00"},  // 1.953125 * 2^9
        {0.1, "3F FB CC CC CC CC CC CC D0 00"},     // the double nearest 0.1, widened
    };
    // Worked example: 2.5 is 1.25 * 2^1, so its exponent field is 16383 + 1 = 16384 = 0x4000, and
    // 1.01 in binary with the integer bit shown gives the significand A0 00 ...; 15.0 gives 16386
    // = 0x4002 and 1.111 binary, F0.
    for (const Row& r : rows) {
        EXPECT_EQ(Enc(r.d), r.hex) << r.d;
        // Preset to a value no row holds, so a decode that writes nothing cannot pass.
        double back = 12345;
        std::vector<uint8_t> b = FromHex(r.hex);
        ASSERT_TRUE(DecodeExtended80BE(b.data(), &back)) << r.hex;
        EXPECT_EQ(back, r.d) << r.hex;
        // 0.0 == -0.0 compares equal, so only the sign bit tells the two zero rows apart.
        EXPECT_EQ(std::signbit(back), std::signbit(r.d)) << r.hex;
    }
}

// The stored form is the byte-reversed memory image the host converts.
TEST(DTMExtended80, StoredFormIsTheReversedHostImage) {
    for (double d : {2.5, 15.0, -1.0, 1e-300, 6.02e23, -0.1}) {
        extended80 x = DoubleToExtended(d);
        // Reversing the host's ten-byte image must give exactly the big-endian encoding. Swapping
        // again restores the host order before ExtendedToDouble reads it.
        SwapExtended80(&x);
        EXPECT_EQ(Hex(x.b, 10), Enc(d)) << d;
        SwapExtended80(&x);
        EXPECT_EQ(ExtendedToDouble(x), d);
    }
}

TEST(DTMExtended80, DoublesRoundTripExactly) {
    // A fixed seed keeps the random values, and so any failure, the same on every run.
    std::mt19937_64 rng(7);
    // The smallest subnormal, the smallest normal, both largest magnitudes, and a subnormal with
    // several significand bits set.
    std::vector<double> values = {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                  5e-324 * 12345};
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        double d;
        // Random 64-bit patterns taken as doubles reach every exponent and sign. Infinities and
        // NaNs are dropped because encoding refuses them.
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) values.push_back(d);
    }
    for (double d : values) {
        uint8_t b[10];
        ASSERT_TRUE(EncodeExtended80BE(d, b));
        double back;
        ASSERT_TRUE(DecodeExtended80BE(b, &back));
        // Comparing bits is stricter than ==: the sign of zero and every significand bit must
        // survive.
        ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << d;
    }
}

TEST(DTMExtended80, NonFiniteAndInvalidAreRefused) {
    uint8_t b[10];
    EXPECT_FALSE(EncodeExtended80BE(std::numeric_limits<double>::infinity(), b));
    EXPECT_FALSE(EncodeExtended80BE(std::nan(""), b));
    // Worked example for the last row: 0x43FF is 17407 = 16383 + 1024, so the value is 2^1024, one
    // step past the double range.
    const char* refused[] = {
        "7F FF 80 00 00 00 00 00 00 00",  // +infinity
        "FF FF 80 00 00 00 00 00 00 00",  // -infinity
        "7F FF C0 00 00 00 00 00 00 00",  // quiet NaN
        "7F FF 00 00 00 00 00 00 00 01",  // pseudo-NaN
        "40 00 20 00 00 00 00 00 00 00",  // unnormal: integer bit clear
        "3F FF 00 00 00 00 00 00 00 00",  // pseudo-zero
        "7F FE 80 00 00 00 00 00 00 00",  // 2^16383: beyond every double
        "43 FF 80 00 00 00 00 00 00 00",  // 2^1024
    };
    for (const char* h : refused) {
        std::vector<uint8_t> x = FromHex(h);
        double d = 7;
        EXPECT_FALSE(DecodeExtended80BE(x.data(), &d)) << h;
    }
    // Far below the double range: zero, with its sign.
    for (const char* h : {"00 00 80 00 00 00 00 00 00 01", "80 00 00 00 00 00 00 00 00 05", "00 01 80 00 00 00 00 00 00 00"}) {
        std::vector<uint8_t> x = FromHex(h);
        double d = 7;
        EXPECT_TRUE(DecodeExtended80BE(x.data(), &d)) << h;
        EXPECT_EQ(d, 0.0) << h;
    }
    // The largest double still decodes.
    std::vector<uint8_t> top = FromHex("43 FE FF FF FF FF FF FF F8 00");
    double d;
    ASSERT_TRUE(DecodeExtended80BE(top.data(), &d));
    EXPECT_EQ(d, std::numeric_limits<double>::max());
}

TEST(DTMLengths, TwoAndAHalfInches) {
    // With one coordinate per inch and a scale of 1000, 2500 coordinates store as 2.5, the same
    // bytes as the golden 2.5 row.
    TDTMUnits u;
    u.L = 1;
    u.E = 1000;
    uint8_t b[10];
    // The writer gets exactly ten bytes, so status 0 shows that one real fills it without overrun.
    TDTMWriter w(b, 10);
    w.Length(2500, u);
    EXPECT_EQ(w.Status(), 0);
    EXPECT_EQ(Hex(b, 10), "40 00 A0 00 00 00 00 00 00 00");
    TDTMReader r(b, 10);
    int32_t v = 0;
    ASSERT_TRUE(r.Length(&v, u));
    EXPECT_EQ(v, 2500);
}

// Every value written under a setting reads back as itself: several
// coordinates-per-inch settings, the values 1 to 2000 of both signs, and the
// ends of the 32-bit range.
TEST(DTMLengths, UnitsTableReadsBackExactly) {
    struct Setting {
        int32_t L;
        double E;
    } settings[] = {
        {1, 1.0},       {1, 1000.0},     {254, 0.1},   {1, 25.4},    {1, 2.54},      {1, 1.0 / 12},
        {1, 1.0 / 36},  {1, 0.0254},     {7, 1.0 / 3}, {64, 1.0 / 64}, {25, 1.016},  {1, 1.0 / 63360},
        {100000, 0.01}, {3, 0.1},        {12, 8.0},    {5, 25.4},    {1, 10000.0},  {2880, 1.0},
    };
    std::vector<int32_t> values;
    for (int32_t v = 1; v <= 2000; ++v) {
        values.push_back(v);
        values.push_back(-v);
    }
    for (int32_t v : {0, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1, 1 << 30, -(1 << 30), 123456789})
        values.push_back(v);
    for (const Setting& s : settings) {
        TDTMUnits u;
        u.L = s.L;
        u.E = s.E;
        // Each setting must pass validation first, or the round trip below would test units the
        // codec refuses.
        ASSERT_TRUE(DTMUnitsValid(u)) << s.L << " " << s.E;
        // Each length takes ten bytes, so the buffer fits every value exactly.
        std::vector<uint8_t> buf(10 * values.size());
        TDTMWriter w(buf.data(), static_cast<int64_t>(buf.size()));
        for (int32_t v : values) w.Length(v, u);
        ASSERT_EQ(w.Status(), 0);
        TDTMReader r(buf.data(), buf.size());
        for (int32_t v : values) {
            int32_t back = 0;
            ASSERT_TRUE(r.Length(&back, u));
            ASSERT_EQ(back, v) << "L " << s.L << " E " << s.E;
        }
        // Nothing is left over, so the reader consumed exactly what the writer produced, value for
        // value.
        EXPECT_EQ(r.Left(), 0u);
    }
}

// A stored value just under an integer is that integer; truncation would
// turn a contour interval of 1 into 0.
TEST(DTMLengths, ReadingRoundsAndChecksTheRange) {
    // The default units map inches to coordinates one to one, so each row's v is the inches
    // rounded half away from zero.
    TDTMUnits u;
    struct Row {
        double inches;
        bool ok;
        int32_t v;
    } rows[] = {
        {std::nextafter(1.0, 0.0), true, 1},
        {0.9999999, true, 1},
        {-0.9999999, true, -1},
        {0.5, true, 1},
        {-0.5, true, -1},
        {0.49, true, 0},
        {2147483647.4, true, INT32_MAX},
        {2147483647.5, false, 0},
        {-2147483648.4, true, INT32_MIN},
        {-2147483648.5, false, 0},
        {1e300, false, 0},
        {-1e19, false, 0},
    };
    for (const Row& row : rows) {
        int32_t v = 99;
        // The conversion is checked directly and again through the reader, which must agree on
        // both the value and the status.
        EXPECT_EQ(InchesToCoord(row.inches, u, &v), row.ok) << row.inches;
        if (row.ok) {
            EXPECT_EQ(v, row.v) << row.inches;
        }

        uint8_t b[10];
        ASSERT_TRUE(EncodeExtended80BE(row.inches, b));
        TDTMReader r(b, 10);
        EXPECT_EQ(r.Length(&v, u), row.ok);
        // A refused length leaves kErrDTMBadLength as the reader's status, not a truncation
        // status.
        EXPECT_EQ(r.Status(), row.ok ? 0 : static_cast<int32_t>(kErrDTMBadLength));
    }
    // The host's memory image goes the same way.
    TDTMUnits k;
    // Only the scale is set; L keeps its default.
    k.E = 1000;
    int32_t v = 0;
    ASSERT_TRUE(ExtendedToCoord(CoordToExtended(-7777, k), k, &v));
    EXPECT_EQ(v, -7777);
    // A NaN in the host image is refused, as it is in the stored form.
    EXPECT_FALSE(ExtendedToCoord(DoubleToExtended(std::nan("")), k, &v));
}

// Zero or negative per-inch counts and scales, NaN, infinity and the two extreme scale rows are
// all refused.
TEST(DTMUnits, FromTheUnitsRecord) {
    struct Row {
        int32_t L;
        double E;
        bool ok;
    } rows[] = {
        {1, 1000.0, true},  {254, 0.1, true}, {0, 1.0, false},         {-3, 1.0, false},
        {1, 0.0, false},    {1, -2.0, false}, {1, std::nan(""), false}, {1, INFINITY, false},
        {1, 1e-12, false},  {1000, 1e10, false},
    };
    for (const Row& row : rows) {
        UnitsRecord rec;
        // Zeroed, so the fields the test does not set hold known values.
        std::memset(&rec, 0, sizeof rec);
        rec.fUnitsPerInch = row.L;
        // The scale is stored in the host's extended image, not the big-endian form.
        rec.fScale = DoubleToExtended(row.E);
        TDTMUnits u;
        EXPECT_EQ(DTMUnitsFromRecord(rec, &u), row.ok) << row.L << " " << row.E;
        if (row.ok) {
            EXPECT_EQ(u.L, row.L);
            EXPECT_EQ(u.E, row.E);
        }
    }
}

TEST(DTMCursor, BigEndianFieldsAndTheSizePass) {
    uint8_t name[22];
    dtmtest::PName(name, "Hill");
    uint8_t buf[64];
    TDTMWriter w(buf, sizeof buf);
    w.I16(-2);
    w.I32(0x01020304);
    w.Byte(7);
    w.Name(name);
    w.Real(-1.0);
    ASSERT_EQ(w.Status(), 0);
    // 2 + 4 + 1 + 22 + 10 = 39 bytes, so the name begins at offset 7 and the real at 29.
    EXPECT_EQ(w.Pos(), 2 + 4 + 1 + 22 + 10);
    // -2 is FF FE and the 32-bit value is written most significant byte first.
    EXPECT_EQ(Hex(buf, 7), "FF FE 01 02 03 04 07");
    EXPECT_EQ(Hex(buf + 7, 5), "04 48 69 6C 6C");
    EXPECT_EQ(Hex(buf + 29, 10), "BF FF 80 00 00 00 00 00 00 00");

    // A writer with no buffer still advances Pos by each field's size, here 2 + 4 + 22 + 10 = 38,
    // so it can measure a block. The NaN is counted but sets kErrDTMUnstorable.
    TDTMWriter sizer(nullptr, 0);
    sizer.I16(1);
    sizer.I32(1);
    sizer.Name(name);
    sizer.Real(std::nan(""));
    EXPECT_EQ(sizer.Pos(), 2 + 4 + 22 + 10);
    EXPECT_EQ(sizer.Status(), kErrDTMUnstorable);

    // The reader is bounded by the bytes written, so Left reaches 0 only if every field reads back
    // at its full size.
    TDTMReader r(buf, static_cast<size_t>(w.Pos()));
    int16_t a;
    int32_t b;
    uint8_t c;
    uint8_t n[22];
    double d;
    ASSERT_TRUE(r.I16(&a) && r.I32(&b) && r.Byte(&c) && r.Name(n) && r.Real(&d));
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 0x01020304);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(std::memcmp(n, name, 22), 0);
    EXPECT_EQ(d, -1.0);
    EXPECT_EQ(r.Left(), 0u);
}

// Past the end nothing is read and the first failure sticks.
TEST(DTMCursor, TheReaderStopsAtTheEnd) {
    uint8_t buf[6] = {0, 0, 0, 5, 0xAA, 0xBB};
    TDTMReader r(buf, 6);
    int32_t v;
    // The first four bytes read as 5; only two bytes then remain, too few for the second I32.
    ASSERT_TRUE(r.I32(&v));
    EXPECT_FALSE(r.I32(&v));
    // A failed read sets the output to 0 and leaves Pos at 4.
    EXPECT_EQ(v, 0);
    EXPECT_EQ(r.Status(), kErrDTMTruncated);
    int16_t s;
    EXPECT_FALSE(r.I16(&s));  // two bytes are left, but the failure sticks
    EXPECT_EQ(r.Pos(), 4u);

    // Built with 7 as its third argument over a six-byte buffer, the reader is not Ok from the
    // start.
    TDTMReader start(buf, 6, 7);
    EXPECT_FALSE(start.Ok());
}

// Count reads a 32-bit count and accepts it only if count * each fits in the bytes that remain: 3
// * 4 = 12 fits in 12 but not in 11.
TEST(DTMCursor, CountsMustFitInWhatIsLeft) {
    struct Row {
        int32_t count;
        int64_t each;
        size_t extra;
        bool ok;
    } rows[] = {
        {3, 4, 12, true},
        {3, 4, 11, false},
        {-1, 4, 100, false},
        {INT32_MIN, 40, 100, false},
        {INT32_MAX, 40, 100, false},   // 40 * n would pass 32 bits
        {0x40000000, 8, 100, false},   // 8 * n would wrap to 0 in 32 bits
        {0, 40, 0, true},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> b(4 + row.extra);
        dtmtest::Put32(b, 0, row.count);
        TDTMReader r(b.data(), b.size());
        int32_t n = 77;
        EXPECT_EQ(r.Count(&n, row.each), row.ok) << row.count;
        // On success n holds the count; on refusal the status is kErrDTMBadCount.
        EXPECT_EQ(row.ok ? n : r.Status(), row.ok ? row.count : static_cast<int32_t>(kErrDTMBadCount)) << row.count;
    }
}

TEST(DTMCursor, NamesAreClampedTo21) {
    uint8_t name[22];
    std::memset(name, 'x', 22);
    // A length byte of 200 claims more than the 21 characters a 22-byte name can hold.
    name[0] = 200;
    uint8_t buf[22];
    TDTMWriter w(buf, 22);
    w.Name(name);
    // The writer clamps the length to 21 and still copies the last character byte.
    EXPECT_EQ(buf[0], 21);
    EXPECT_EQ(buf[21], 'x');
    name[0] = 200;
    // The reader applies the same clamp to a stored length byte of 200.
    TDTMReader r(name, 22);
    uint8_t back[22];
    ASSERT_TRUE(r.Name(back));
    EXPECT_EQ(back[0], 21);
}
