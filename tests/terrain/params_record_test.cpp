// The stored TIN parameter record: its layout by version, the round trip of
// every field, and what a short or bad record does.
#include <gtest/gtest.h>

#include <cmath>

#include "terrain/store/TINParamsRecord.h"
#include "tests/terrain/dtm_support.h"

using dtmtest::Hex;
using dtmtest::PName;

namespace {

// Every field a value of its own (lengths small multiples of 1000, so they
// are whole inches in a units setting of 1000 per inch).
TINParams Distinct() {
    // Zeroing the whole struct first leaves every name buffer zero past its text. This matters
    // because ExpectSameParams compares name and array fields byte for byte with memcmp.
    TINParams p;
    std::memset(&p, 0, sizeof p);
    PName(p.tinName, "Ground");
    PName(p.layerName2D, "Ground-2D");
    PName(p.layerName3D, "Ground-3D");
    p.contourInterval = 3000;
    p.majorEvery = 7;
    p.cutFillDatum = -4000;
    p.contourBase = 5000;
    p.contourFrom = -6000;
    p.contourTo = 9000;
    p.contourVtxType = 3;
    p.isPlainTIN = 1;
    p.draw2DContours = 1;
    p.draw3DTriangles = 0;
    p.draw2DTriangles = 1;
    p.draw3DContours = 1;
    p.drawLabels = 1;
    p.drawHull = 1;
    p.groupObjects = 0;
    p.useBreaklines = 1;
    p.alwaysRecalc = 1;
    // A nonzero pattern, so a reserved byte that was skipped or moved would read back as zero or
    // as a neighbour's value.
    p.reservedByte = 0xA5;
    p.drawSlopeArrows = 1;
    p.colorBySlope = 1;
    p.slopeThreshold = 22.5;
    p.reservedDouble = -0.125;
    // Each byte array gets its own run of increasing values, so a hex check at one offset shows
    // which field landed there and that its bytes are in order.
    for (int i = 0; i < 4; ++i) p.reserved4[i] = static_cast<uint8_t>(0xC0 + i);
    p.draw3DMesh = 1;
    p.meshAsLines = 1;
    p.gridStep = 12000;
    p.resA = -31000;
    for (int i = 0; i < 5; ++i) p.resB[i] = static_cast<uint8_t>(10 + i);
    p.resC = 1.5e10;
    for (int i = 0; i < 7; ++i) p.resD[i] = static_cast<uint8_t>(20 + i);
    p.resE = -1000;
    for (int i = 0; i < 6; ++i) p.resF[i] = static_cast<uint8_t>(30 + i);
    // With Units(1, 1000) these lengths, 2000 and 4000, are expected at offsets 209 and 219 as 2
    // and 4 inches, so the reserved length arrays are scaled like the named lengths.
    for (int i = 0; i < 2; ++i) p.resG[i] = 2000 * (i + 1);
    for (int i = 0; i < 2; ++i) p.resH[i] = static_cast<uint8_t>(40 + i);
    for (int i = 0; i < 2; ++i) p.resI[i] = -3000 * (i + 1);
    for (int i = 0; i < 7; ++i) p.resJ[i] = static_cast<uint8_t>(50 + i);
    for (int i = 0; i < 3; ++i) p.resK[i] = 7000 * (i + 1);
    for (int i = 0; i < 25; ++i) p.resL[i] = static_cast<uint8_t>(60 + i);
    // Gives -1, -101, -201 and so on; FieldsSitAtTheirOffsets expects the first two as big-endian
    // 16-bit pairs at offset 313.
    for (int i = 0; i < 8; ++i) p.resM[i] = static_cast<int16_t>(-100 * i - 1);
    for (int i = 0; i < 20; ++i) p.resN[i] = static_cast<uint8_t>(90 + i);
    // Runs from -5000, the -5 inches expected at offset 349, up to 4000.
    for (int i = 0; i < 10; ++i) p.resO[i] = 1000 * (i - 5);
    for (int i = 0; i < 10; ++i) p.resP[i] = static_cast<int16_t>(300 + i);
    for (int i = 0; i < 10; ++i) p.resQ[i] = static_cast<uint8_t>(200 + i);
    // Runs -0.75, -0.5, up to 1.5; the first is checked at offset 479, and the last is the element
    // that ADoubleThatIsNotFiniteCannotBeStored spoils.
    for (int i = 0; i < 10; ++i) p.resR[i] = 0.25 * (i + 1) - 1;
    // Ten names "spare 0" to "spare 9", each taking 22 bytes in the record, so the first sits at
    // 579, the last at 777, and a version 3 record ends right after it at 799.
    for (int i = 0; i < 10; ++i) {
        char s[16];
        std::snprintf(s, sizeof s, "spare %d", i);
        PName(p.resS[i], s);
    }
    return p;
}

// The defaults a reader starts from (TTIN::InitVars with a units factor).
TINParams Defaults(int32_t unitsFactor) {
    // The tests rely on these defaults using the factor as the default contour interval and grid
    // step; Defaults(250) gives 250 for both, with majorEvery 5 and a slope threshold of 15. This
    // is how they tell a defaulted field from one read from the record.
    dtmtest::TINPtr tin = dtmtest::NewTIN("", unitsFactor);
    return tin->fParams;
}

// sizeof(a) must be the size of an array; given a pointer it would compare only pointer-sized
// bytes.
#define EXPECT_BYTES_EQ(a, b) EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0) << #a
// Needs the two parameter sets to be named a and b where it is used; the stringized field name
// labels a failure.
#define EXPECT_FIELD(f) EXPECT_EQ(a.f, b.f) << #f

// Compares field by field rather than with one memcmp of the struct, so padding between fields
// cannot cause a mismatch and a failure names the field; doubles are compared exactly.
void ExpectSameParams(const TINParams& a, const TINParams& b) {
    EXPECT_BYTES_EQ(a.tinName, b.tinName);
    EXPECT_BYTES_EQ(a.layerName2D, b.layerName2D);
    EXPECT_BYTES_EQ(a.layerName3D, b.layerName3D);
    EXPECT_FIELD(contourInterval);
    EXPECT_FIELD(majorEvery);
    EXPECT_FIELD(cutFillDatum);
    EXPECT_FIELD(contourBase);
    EXPECT_FIELD(contourFrom);
    EXPECT_FIELD(contourTo);
    EXPECT_FIELD(contourVtxType);
    EXPECT_FIELD(isPlainTIN);
    EXPECT_FIELD(draw2DContours);
    EXPECT_FIELD(draw3DTriangles);
    EXPECT_FIELD(draw2DTriangles);
    EXPECT_FIELD(draw3DContours);
    EXPECT_FIELD(drawLabels);
    EXPECT_FIELD(drawHull);
    EXPECT_FIELD(groupObjects);
    EXPECT_FIELD(useBreaklines);
    EXPECT_FIELD(alwaysRecalc);
    EXPECT_FIELD(reservedByte);
    EXPECT_FIELD(drawSlopeArrows);
    EXPECT_FIELD(colorBySlope);
    EXPECT_FIELD(slopeThreshold);
    EXPECT_FIELD(reservedDouble);
    EXPECT_BYTES_EQ(a.reserved4, b.reserved4);
    EXPECT_FIELD(draw3DMesh);
    EXPECT_FIELD(meshAsLines);
    EXPECT_FIELD(gridStep);
    EXPECT_FIELD(resA);
    EXPECT_BYTES_EQ(a.resB, b.resB);
    EXPECT_FIELD(resC);
    EXPECT_BYTES_EQ(a.resD, b.resD);
    EXPECT_FIELD(resE);
    EXPECT_BYTES_EQ(a.resF, b.resF);
    EXPECT_BYTES_EQ(a.resG, b.resG);
    EXPECT_BYTES_EQ(a.resH, b.resH);
    EXPECT_BYTES_EQ(a.resI, b.resI);
    EXPECT_BYTES_EQ(a.resJ, b.resJ);
    EXPECT_BYTES_EQ(a.resK, b.resK);
    EXPECT_BYTES_EQ(a.resL, b.resL);
    EXPECT_BYTES_EQ(a.resM, b.resM);
    EXPECT_BYTES_EQ(a.resN, b.resN);
    EXPECT_BYTES_EQ(a.resO, b.resO);
    EXPECT_BYTES_EQ(a.resP, b.resP);
    EXPECT_BYTES_EQ(a.resQ, b.resQ);
    EXPECT_BYTES_EQ(a.resR, b.resR);
    EXPECT_BYTES_EQ(a.resS, b.resS);
}

// Two passes: a writer with no buffer and no capacity only advances its position, giving the
// record length, and then a buffer of exactly that length is written for real. Both passes must
// end at the same position, and the second must end with status 0.
std::vector<uint8_t> Write(const TINParams& p, int16_t version, const TDTMUnits& u) {
    TDTMWriter sizer(nullptr, 0);
    WriteTINParamsRecord(sizer, p, version, u);
    std::vector<uint8_t> b(static_cast<size_t>(sizer.Pos()));
    TDTMWriter w(b.data(), static_cast<int64_t>(b.size()));
    WriteTINParamsRecord(w, p, version, u);
    EXPECT_EQ(w.Status(), 0);
    EXPECT_EQ(w.Pos(), sizer.Pos());
    return b;
}

TDTMUnits Units(int32_t L, double E) {
    TDTMUnits u;
    u.L = L;
    u.E = E;
    return u;
}

std::string Ext(double d) {
    uint8_t b[10];
    EncodeExtended80BE(d, b);
    return Hex(b, 10);
}

}  // namespace

// Version 2 gives the short 131-byte record. Every version from 3 up gives the full 799 bytes, and
// every version below 2, zero and negatives included, gives 798 bytes without the drawHull byte.
TEST(TINParamsRecord, LengthByVersion) {
    struct Row {
        int16_t version;
        int32_t size;
    } rows[] = {{3, 799}, {4, 799}, {300, 799}, {2, 131}, {1, 798}, {0, 798}, {-5, 798}};
    TINParams p = Distinct();
    for (const Row& r : rows) {
        EXPECT_EQ(TINParamsRecordSize(r.version), r.size) << r.version;
        TDTMWriter sizer(nullptr, 0);
        // The length does not depend on the units setting, so the default one is enough here.
        WriteTINParamsRecord(sizer, p, r.version, TDTMUnits());
        EXPECT_EQ(sizer.Pos(), r.size) << r.version;
    }
}

// Each field at the offset of the layout table, in its encoding; for the
// record of version 1 everything from offset 127 on sits one byte earlier.
TEST(TINParamsRecord, FieldsSitAtTheirOffsets) {
    TDTMUnits u = Units(1, 1000);  // 1000 coordinates per inch: lengths in whole inches
    TINParams p = Distinct();
    for (int16_t version : {3, 1}) {
        std::vector<uint8_t> b = Write(p, version, u);
        // Version 1 lacks only the drawHull byte at 126, so offsets before it stay as they are and
        // every later one moves down by one.
        int shift = version >= 2 ? 0 : -1;
        auto at = [&](size_t off, size_t n) {
            size_t o = off >= 127 ? off + shift : off;
            return Hex(b.data() + o, n);
        };
        EXPECT_EQ(at(0, 8), "06 47 72 6F 75 6E 64 00");
        EXPECT_EQ(at(22, 10), "09 47 72 6F 75 6E 64 2D 32 44");
        EXPECT_EQ(at(44, 10), "09 47 72 6F 75 6E 64 2D 33 44");
        EXPECT_EQ(at(66, 10), "40 00 C0 00 00 00 00 00 00 00");  // 3 inches
        EXPECT_EQ(at(76, 2), "00 07");
        EXPECT_EQ(at(78, 10), "C0 01 80 00 00 00 00 00 00 00");  // -4
        EXPECT_EQ(at(88, 10), "40 01 A0 00 00 00 00 00 00 00");  // 5
        EXPECT_EQ(at(98, 10), "C0 01 C0 00 00 00 00 00 00 00");  // -6
        EXPECT_EQ(at(108, 10), "40 02 90 00 00 00 00 00 00 00"); // 9
        EXPECT_EQ(at(118, 2), "00 03");
        EXPECT_EQ(at(120, 6), "01 01 00 01 01 01");
        // Offset 126 is drawHull, present only from version 2; for version 1, at(127) already
        // reads the byte that follows it.
        if (version >= 2) {
            EXPECT_EQ(at(126, 1), "01");
        }
        EXPECT_EQ(at(127, 4), "00 01 01 A5");  // groupObjects, useBreaklines, alwaysRecalc, reserved
        EXPECT_EQ(at(131, 2), "01 01");
        EXPECT_EQ(at(133, 10), "40 03 B4 00 00 00 00 00 00 00"); // 22.5 degrees
        EXPECT_EQ(at(143, 10), "BF FC 80 00 00 00 00 00 00 00"); // -0.125
        EXPECT_EQ(at(153, 4), "C0 C1 C2 C3");
        EXPECT_EQ(at(157, 2), "01 01");
        EXPECT_EQ(at(159, 10), "40 02 C0 00 00 00 00 00 00 00"); // 12
        // Two-byte integers are big-endian two's complement, as majorEvery at 76 also shows.
        EXPECT_EQ(at(169, 2), "86 E8");                          // -31000
        EXPECT_EQ(at(171, 5), "0A 0B 0C 0D 0E");
        EXPECT_EQ(at(176, 10), Ext(1.5e10));
        EXPECT_EQ(at(186, 7), "14 15 16 17 18 19 1A");
        EXPECT_EQ(at(193, 10), "BF FF 80 00 00 00 00 00 00 00"); // -1
        EXPECT_EQ(at(203, 6), "1E 1F 20 21 22 23");
        EXPECT_EQ(at(209, 10), "40 00 80 00 00 00 00 00 00 00"); // 2
        EXPECT_EQ(at(219, 10), "40 01 80 00 00 00 00 00 00 00"); // 4
        EXPECT_EQ(at(229, 2), "28 29");
        EXPECT_EQ(at(231, 10), "C0 00 C0 00 00 00 00 00 00 00"); // -3
        EXPECT_EQ(at(251, 7), "32 33 34 35 36 37 38");
        EXPECT_EQ(at(258, 10), "40 01 E0 00 00 00 00 00 00 00"); // 7
        // The first two of resL's 25 bytes; resL ends at 312, just before resM.
        EXPECT_EQ(at(288, 2), "3C 3D");
        EXPECT_EQ(at(312, 1), "54");
        EXPECT_EQ(at(313, 4), "FF FF FF 9B");  // -1, -101
        EXPECT_EQ(at(329, 2), "5A 5B");
        EXPECT_EQ(at(349, 10), "C0 01 A0 00 00 00 00 00 00 00"); // -5
        EXPECT_EQ(at(449, 4), "01 2C 01 2D");                     // 300, 301
        EXPECT_EQ(at(469, 2), "C8 C9");
        EXPECT_EQ(at(479, 10), "BF FE C0 00 00 00 00 00 00 00"); // -0.75
        EXPECT_EQ(at(579, 8), "07 73 70 61 72 65 20 30");
        EXPECT_EQ(at(777, 8), "07 73 70 61 72 65 20 39");
        EXPECT_EQ(b.size(), version >= 2 ? 799u : 798u);
    }
}

// 15 degrees, the default slope threshold.
TEST(TINParamsRecord, DefaultSlopeThresholdBytes) {
    // The slope threshold is not a length, so the units setting has no effect on its bytes at 133.
    TINParams p = Defaults(1);
    std::vector<uint8_t> b = Write(p, 3, TDTMUnits());
    EXPECT_EQ(Hex(b.data() + 133, 10), "40 02 F0 00 00 00 00 00 00 00");
}

TEST(TINParamsRecord, EveryFieldRoundTrips) {
    struct Row {
        int32_t L;
        double E;
    } units[] = {{1, 1.0}, {1, 1000.0}, {254, 0.1}, {1, 1.0 / 12}};
    for (const Row& ur : units) {
        TDTMUnits u = Units(ur.L, ur.E);
        TINParams p = Distinct();
        std::vector<uint8_t> b = Write(p, 3, u);
        TDTMReader r(b.data(), b.size());
        // Reading into Defaults(5) rather than a copy of Distinct means a field the reader skips
        // keeps a different value and fails the comparison.
        TINParams back = Defaults(5);
        int16_t version = 3;
        ASSERT_EQ(ReadTINParamsRecord(r, &back, &version, u), 0);
        // The reader must consume exactly the record, no more and no less.
        EXPECT_EQ(r.Left(), 0u);
        EXPECT_EQ(version, 3);
        ExpectSameParams(back, p);
        // And it writes back the same bytes.
        EXPECT_EQ(Write(back, version, u), b);
    }
}

// Settings stored under several units settings, each value 1 to 2000,
// read back as they were.
TEST(TINParamsRecord, UnitsTableReadsBackExactly) {
    // Each length goes through the units setting on write and back on read, and must come back as
    // the same integer. This includes factors such as 1/3 or 1/12 that have no exact binary form.
    struct Row {
        int32_t L;
        double E;
    } units[] = {{1, 1.0}, {1, 1000.0}, {254, 0.1}, {1, 2.54}, {1, 1.0 / 12}, {1, 0.0254}, {7, 1.0 / 3}, {64, 0.015625}};
    for (const Row& ur : units) {
        TDTMUnits u = Units(ur.L, ur.E);
        for (int32_t v = 1; v <= 2000; ++v) {
            TINParams p = Defaults(1);
            p.contourInterval = v;
            p.gridStep = v;
            p.contourBase = -v;
            // Spans -999 to 1000, so zero and negative values pass through the same conversion.
            p.contourFrom = v - 1000;
            p.contourTo = v * 1000;
            p.cutFillDatum = 3 * v;
            p.resE = -v;
            std::vector<uint8_t> b = Write(p, 3, u);
            TDTMReader r(b.data(), b.size());
            TINParams back = Defaults(1);
            int16_t version = 3;
            // ASSERT rather than EXPECT, so one failing value ends the test instead of reporting
            // up to 16,000 failures.
            ASSERT_EQ(ReadTINParamsRecord(r, &back, &version, u), 0);
            ASSERT_EQ(back.contourInterval, v) << ur.L << " " << ur.E;
            ASSERT_EQ(back.gridStep, v);
            ASSERT_EQ(back.contourBase, -v);
            ASSERT_EQ(back.contourFrom, v - 1000);
            ASSERT_EQ(back.contourTo, v * 1000);
            ASSERT_EQ(back.cutFillDatum, 3 * v);
            ASSERT_EQ(back.resE, -v);
        }
    }
}

// A version 2 record holds 131 bytes: what follows keeps its default, the
// objects are grouped, and the TIN is written back as version 3.
TEST(TINParamsRecord, Version2LoadsWithItsDefaults) {
    TDTMUnits u = Units(1, 1000);
    TINParams p = Distinct();
    // Both are stored as 0 so the test can see the reader set them to 1 instead of keeping the
    // stored bytes, which lie inside the 131.
    p.useBreaklines = 0;
    p.groupObjects = 0;
    std::vector<uint8_t> b = Write(p, 2, u);
    ASSERT_EQ(b.size(), 131u);
    TDTMReader r(b.data(), b.size());
    // Defaults(250) makes a defaulted gridStep 250, which differs from Distinct's 12000.
    TINParams back = Defaults(250);
    int16_t version = 2;
    ASSERT_EQ(ReadTINParamsRecord(r, &back, &version, u), 0);
    EXPECT_EQ(r.Left(), 0u);
    // The version is raised to 3 on read, so writing the loaded parameters back gives the full
    // record.
    EXPECT_EQ(version, 3);
    EXPECT_EQ(back.groupObjects, 1);
    EXPECT_EQ(back.useBreaklines, 1);
    EXPECT_EQ(back.drawHull, 1);  // stored in version 2
    EXPECT_EQ(back.contourInterval, 3000);
    EXPECT_EQ(back.alwaysRecalc, 1);
    // alwaysRecalc and reservedByte are the last stored bytes, at offsets 129 and 130; everything
    // from the slope-arrow flag at 131 on keeps its default.
    EXPECT_EQ(back.reservedByte, 0xA5);
    EXPECT_EQ(back.drawSlopeArrows, 0);
    EXPECT_EQ(back.colorBySlope, 0);
    EXPECT_EQ(back.draw3DMesh, 0);
    EXPECT_EQ(back.meshAsLines, 0);
    EXPECT_EQ(back.slopeThreshold, 15.0);
    EXPECT_EQ(back.gridStep, 250);
    EXPECT_EQ(back.resA, 0);
    EXPECT_EQ(back.resS[9][0], 0);
    EXPECT_EQ(Write(back, version, u).size(), 799u);
}

// Below version 2 there is no drawHull byte: it keeps its default, and the
// rest is read one byte earlier.
TEST(TINParamsRecord, Version1LoadsWithItsDefaults) {
    TDTMUnits u;
    TINParams p = Distinct();
    std::vector<uint8_t> b = Write(p, 1, u);
    ASSERT_EQ(b.size(), 798u);
    TDTMReader r(b.data(), b.size());
    // Defaults(1) has drawHull 0, unlike Distinct's 1, so a byte wrongly read at 126 would show.
    TINParams back = Defaults(1);
    int16_t version = 1;
    ASSERT_EQ(ReadTINParamsRecord(r, &back, &version, u), 0);
    EXPECT_EQ(r.Left(), 0u);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(back.drawHull, 0);
    TINParams expect = p;
    expect.drawHull = 0;
    ExpectSameParams(back, expect);
}

TEST(TINParamsRecord, StoredUseBreaklinesOfZeroLoadsAsOne) {
    TINParams p = Distinct();
    p.useBreaklines = 0;
    std::vector<uint8_t> b = Write(p, 3, TDTMUnits());
    // Offset 128 is useBreaklines in a version 3 record, and the writer keeps the 0.
    EXPECT_EQ(b[128], 0);
    TDTMReader r(b.data(), b.size());
    TINParams back = Defaults(1);
    int16_t version = 3;
    ASSERT_EQ(ReadTINParamsRecord(r, &back, &version, TDTMUnits()), 0);
    EXPECT_EQ(back.useBreaklines, 1);
}

TEST(TINParamsRecord, NamesLongerThan21AreClamped) {
    TINParams p = Distinct();
    // 22 bytes of 'Q' fill the whole buffer, and then the leading length byte is set to 0xFF.
    std::memset(p.layerName2D, 'Q', 22);
    p.layerName2D[0] = 0xFF;
    std::vector<uint8_t> b = Write(p, 3, TDTMUnits());
    // The writer clamps the length byte to 21, the most the 22-byte field can hold after that
    // byte.
    EXPECT_EQ(b[22], 21);
    b[22] = 0xFF;  // as another writer might have left it
    TDTMReader r(b.data(), b.size());
    TINParams back = Defaults(1);
    int16_t version = 3;
    ASSERT_EQ(ReadTINParamsRecord(r, &back, &version, TDTMUnits()), 0);
    // The reader also clamps an oversize stored length to 21, and it keeps the 21 characters.
    EXPECT_EQ(back.layerName2D[0], 21);
    EXPECT_EQ(back.layerName2D[21], 'Q');
}

// A spacing that is not positive (as an earlier reader's truncation could
// leave it) takes its default; the rest of the record is read.
TEST(TINParamsRecord, SpacingsThatAreNotPositiveTakeTheirDefaults) {
    TDTMUnits u = Units(1, 1000);
    struct Row {
        const char* what;
        size_t offset;
        const char* hex;
    } rows[] = {
        {"contour interval 0", 66, "00 00 00 00 00 00 00 00 00 00"},
        {"contour interval -1 inch", 66, "BF FF 80 00 00 00 00 00 00 00"},
        {"contour interval rounding to 0", 66, "3F F3 83 12 6E 97 8D 4F E0 00"},
        {"major spacing 0", 76, "00 00"},
        {"major spacing -2", 76, "FF FE"},
        {"grid step 0", 159, "00 00 00 00 00 00 00 00 00 00"},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> b = Write(Distinct(), 3, u);
        std::vector<uint8_t> patch = dtmtest::FromHex(row.hex);
        std::memcpy(b.data() + row.offset, patch.data(), patch.size());
        TDTMReader r(b.data(), b.size());
        // Defaults(250) gives contour interval 250, majorEvery 5 and grid step 250, which are the
        // values a repaired spacing must take.
        TINParams back = Defaults(250);
        int16_t version = 3;
        bool repaired = false;
        ASSERT_EQ(ReadTINParamsRecord(r, &back, &version, u, &repaired), 0) << row.what;
        // The optional flag reports that a default was put in place of the stored spacing, while
        // the call still returns 0.
        EXPECT_TRUE(repaired) << row.what;
        TINParams expect = Distinct();
        if (row.offset == 66) expect.contourInterval = 250;
        if (row.offset == 76) expect.majorEvery = 5;
        if (row.offset == 159) expect.gridStep = 250;
        ExpectSameParams(back, expect);
    }
    // With no usable default either, the record is refused.
    std::vector<uint8_t> b = Write(Distinct(), 3, u);
    // The contour interval is zeroed and the starting default is also 0, so no repair is possible.
    std::memset(b.data() + 66, 0, 10);
    TDTMReader r(b.data(), b.size());
    TINParams back = Defaults(250);
    back.contourInterval = 0;
    int16_t version = 3;
    EXPECT_EQ(ReadTINParamsRecord(r, &back, &version, u), kErrDTMBadParam);
    // A refusal leaves the output untouched: the interval stays 0, and majorEvery keeps its
    // default of 5 rather than the stored 7.
    EXPECT_EQ(back.contourInterval, 0);
    EXPECT_EQ(back.majorEvery, 5);
}

// A refused record leaves the parameters as they were.
TEST(TINParamsRecord, BadRecordsAreRefused) {
    TDTMUnits u;
    struct Row {
        const char* what;
        size_t offset;
        const char* hex;
        int32_t status;
    } rows[] = {
        {"slope threshold NaN", 133, "7F FF C0 00 00 00 00 00 00 00", kErrDTMBadReal},
        {"reserved real infinite", 479, "FF FF 80 00 00 00 00 00 00 00", kErrDTMBadReal},
        {"contour base 2^40", 88, "40 27 80 00 00 00 00 00 00 00", kErrDTMBadLength},
        {"reserved length 2^31", 349, "40 1E 80 00 00 00 00 00 00 00", kErrDTMBadLength},
        {"contour to unnormal", 108, "40 01 40 00 00 00 00 00 00 00", kErrDTMBadReal},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> b = Write(Distinct(), 3, u);
        std::vector<uint8_t> patch = dtmtest::FromHex(row.hex);
        std::memcpy(b.data() + row.offset, patch.data(), patch.size());
        TDTMReader r(b.data(), b.size());
        // The factor 42 marks the starting values. Comparing against before then requires that
        // nothing is stored into the output until the whole record has passed its checks.
        TINParams back = Defaults(42);
        TINParams before = back;
        int16_t version = 3;
        EXPECT_EQ(ReadTINParamsRecord(r, &back, &version, u), row.status) << row.what;
        ExpectSameParams(back, before);
    }
    // Cut short anywhere: the reader's status, nothing kept.
    std::vector<uint8_t> b = Write(Distinct(), 3, u);
    // Every length from 0 to one byte short of the record must give kErrDTMTruncated, not a
    // partial read or a different error.
    for (size_t n = 0; n < b.size(); ++n) {
        TDTMReader r(b.data(), n);
        TINParams back = Defaults(42);
        int16_t version = 3;
        EXPECT_EQ(ReadTINParamsRecord(r, &back, &version, u), kErrDTMTruncated) << n;
        EXPECT_EQ(back.contourInterval, 42);
    }
}

// The writer refuses NaN and both infinities with kErrDTMUnstorable, both for a named double and
// for the last element of resR. It already does so in the sizing pass, which has no buffer.
TEST(TINParamsRecord, ADoubleThatIsNotFiniteCannotBeStored) {
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        TINParams p = Distinct();
        p.slopeThreshold = bad;
        TDTMWriter sizer(nullptr, 0);
        WriteTINParamsRecord(sizer, p, 3, TDTMUnits());
        EXPECT_EQ(sizer.Status(), kErrDTMUnstorable);
        p = Distinct();
        p.resR[9] = bad;
        TDTMWriter sizer2(nullptr, 0);
        WriteTINParamsRecord(sizer2, p, 3, TDTMUnits());
        EXPECT_EQ(sizer2.Status(), kErrDTMUnstorable);
    }
}
