// Loading and saving the TINs through the drawing's DTM0 data object.
#include <gtest/gtest.h>

#include "host/KTEmul.h"
#include "terrain/store/DTMHost.h"
#include "tests/standin/kt_support.h"
#include "tests/terrain/dtm_support.h"

using namespace dtmtest;

namespace {

class DTMHostTest : public kttest::HostTest {
protected:
    ObjectHandle Header() { return KT_GetDrawingHeader(cbp); }
    ObjectHandle Object() { return KT_FindDataObject(cbp, Header(), kDTMTag); }
    std::vector<uint8_t> Bytes() {
        ObjectHandle o = Object();
        if (!o) return {};
        const uint8_t* p = static_cast<const uint8_t*>(HandleData(o));
        return std::vector<uint8_t>(p, p + HandleBlockSize(o));
    }
    int32_t Save(std::initializer_list<TTIN*> tins) {
        std::vector<TTIN*> v(tins);
        return DTMSaveToDrawing(cbp, v.data(), static_cast<int32_t>(v.size()));
    }
};

}  // namespace

TEST_F(DTMHostTest, SavedTINsLoadBack) {
    host.Doc().units.perInch = 1;
    host.Doc().units.scale = 1000;  // lengths stored in inches: a thousandth of the coordinates
    TINPtr a = HandTIN("North"), b = Build({CoordPt3(0, 0, 2500), CoordPt3(5000, 0, 0), CoordPt3(0, 5000, 1000)});
    ASSERT_EQ(Save({a.get(), b.get()}), 0);
    std::vector<uint8_t> bytes = Bytes();
    TDTMUnits u;
    u.E = 1000;
    std::vector<uint8_t> image = Image({a.get(), b.get()}, u);
    ASSERT_EQ(bytes.size(), image.size());
    EXPECT_TRUE(std::equal(bytes.begin() + 22, bytes.end(), image.begin() + 22));
    // The host's own bytes are left alone.
    EXPECT_EQ(Hex(bytes.data(), 4), "44 54 4D 30");
    // The highest vertex of the second TIN, 2500 units up: 2.5 inches.
    size_t second = 30 + 2 * 22 + 989 + 14 + 799;
    EXPECT_EQ(Hex(bytes.data() + second + 4 + 2 * 40 + 24, 10), "40 00 A0 00 00 00 00 00 00 00");

    TINSet got;
    TDTMReadReport rep;
    ASSERT_EQ(DTMLoadFromDrawing(cbp, &got.tins, &rep), 0);
    ASSERT_EQ(got.Count(), 2);
    EXPECT_EQ(rep.tins, 2);
    ExpectSameShape(got[0], a.get());
    ExpectSameShape(got[1], b.get());
    EXPECT_EQ(got[1]->fTINVtxListByZ->Last()->z, 2500);
}

TEST_F(DTMHostTest, NoDataObjectLoadsNothing) {
    TINSet got;
    EXPECT_EQ(DTMLoadFromDrawing(cbp, &got.tins), 0);
    EXPECT_EQ(got.Count(), 0);
}

TEST_F(DTMHostTest, SavingNoTINRemovesTheObject) {
    TINPtr a = HandTIN();
    ASSERT_EQ(Save({a.get()}), 0);
    ASSERT_NE(Object(), 0u);
    ASSERT_EQ(Save({nullptr}), 0);
    EXPECT_EQ(Object(), 0u);
    ASSERT_EQ(DTMSaveToDrawing(cbp, nullptr, 0), 0);
    EXPECT_EQ(Object(), 0u);
}

// A resize that fails keeps every stored TIN.
TEST_F(DTMHostTest, AFailedResizeKeepsTheOldBytes) {
    TINPtr a = HandTIN("Kept");
    ASSERT_EQ(Save({a.get()}), 0);
    std::vector<uint8_t> before = Bytes();
    TINPtr big = Build(Scatter(50, 3));
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(Save({a.get(), big.get()}), kErrDTMResize);
    host.Memory().FailNthAllocation(0);
    EXPECT_EQ(Bytes(), before);
    TINSet got;
    ASSERT_EQ(DTMLoadFromDrawing(cbp, &got.tins), 0);
    ASSERT_EQ(got.Count(), 1);
    ExpectSameShape(got[0], a.get());
}

// An image that cannot be built leaves the drawing as it was: the old bytes,
// or no object at all.
TEST_F(DTMHostTest, AnImageThatCannotBeBuiltChangesNothing) {
    TINPtr bad = HandTIN("Bad");
    bad->fParams.slopeThreshold = std::nan("");
    EXPECT_EQ(Save({bad.get()}), kErrDTMUnstorable);
    EXPECT_EQ(Object(), 0u);
    TINPtr a = HandTIN("Good");
    ASSERT_EQ(Save({a.get()}), 0);
    std::vector<uint8_t> before = Bytes();
    EXPECT_EQ(Save({a.get(), bad.get()}), kErrDTMUnstorable);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(DTMHostTest, AnObjectThatCannotBeMade) {
    TINPtr a = HandTIN();
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(Save({a.get()}), kErrDTMNoObject);
    host.Memory().FailNthAllocation(0);
    EXPECT_EQ(Object(), 0u);
}

// A block cut to the host's 22 bytes (as an interrupted save of old left
// it) is a status, never a read past its end.
TEST_F(DTMHostTest, AShortBlockIsAStatus) {
    for (int32_t size : {22, 25, 29, 30, 60}) {
        TINPtr a = HandTIN();
        ASSERT_EQ(Save({a.get()}), 0);
        SetHandleSize(Object(), size);
        TINSet got;
        int32_t s = DTMLoadFromDrawing(cbp, &got.tins);
        EXPECT_TRUE(s == kErrDTMTruncated || s == kErrDTMBadCount) << size << ": " << std::hex << s;
        EXPECT_EQ(got.Count(), 0);
    }
}

TEST_F(DTMHostTest, UnitsTheHostGives) {
    host.Doc().units.perInch = 254;
    host.Doc().units.scale = 0.1;
    TDTMUnits u;
    ASSERT_EQ(DTMGetUnits(cbp, &u), 0);
    EXPECT_EQ(u.L, 254);
    EXPECT_EQ(u.E, 0.1);
    host.Doc().units.perInch = 0;
    EXPECT_EQ(DTMGetUnits(cbp, &u), kErrDTMBadUnits);
    TINPtr a = HandTIN();
    EXPECT_EQ(Save({a.get()}), kErrDTMBadUnits);
    EXPECT_EQ(Object(), 0u);
}
