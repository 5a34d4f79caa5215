// The terrain data object's image: the container and the TIN records, what
// reads back, and what a damaged block does.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "terrain/store/DTMStore.h"
#include "tests/terrain/dtm_support.h"

using namespace dtmtest;

namespace {

// Three stored vertices (0,0,1), (0,8,2), (4,0,3), the hull 1 2 3, one
// triangle 1 2 3 with no neighbours, no breakline; lengths in whole inches.
const char* kHandGeometry =
    "00 00 00 03 "
    // vertex 1: x 0, y 0, z 1, high triangle 1, direction -1
    "00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "3F FF 80 00 00 00 00 00 00 00 00 00 00 01 FF FF "
    // vertex 2: x 0, y 8, z 2, high triangle 1, direction +1
    "00 00 00 02 00 00 00 00 00 00 00 00 00 00 40 02 80 00 00 00 00 00 00 00 "
    "40 00 80 00 00 00 00 00 00 00 00 00 00 01 00 01 "
    // vertex 3: x 4, y 0, z 3, high triangle 1, direction -1
    "00 00 00 03 40 01 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "40 00 C0 00 00 00 00 00 00 00 00 00 00 01 FF FF "
    // hull
    "00 00 00 03 00 00 00 01 00 00 00 02 00 00 00 03 "
    // one triangle: number 1, neighbours none, vertices 1 2 3
    "00 00 00 01 00 00 00 01 FF FF FF FF FF FF FF FF FF FF FF FF 00 00 00 01 00 00 00 02 00 00 00 03 "
    // no breakline
    "00 00 00 00";

std::vector<CoordPt3> SquareAndCentre() {
    return {CoordPt3(0, 0, 10), CoordPt3(1000, 0, 20), CoordPt3(1000, 1000, 30), CoordPt3(0, 1000, 40),
            CoordPt3(500, 500, 5)};
}

// Scattered loci with an open and a closed breakline.
TINPtr SiteWithBreaklines(uint32_t seed, int n = 300) {
    std::vector<CoordPt3> loci = Scatter(n, seed, 20000);
    std::vector<std::vector<CoordPt3>> polys = {
        {CoordPt3(2001, 3001, 50), CoordPt3(9001, 4001, 50), CoordPt3(15001, 9001, 60)},
        {CoordPt3(5003, 12003, 0), CoordPt3(11003, 12003, 0), CoordPt3(11003, 17003, 0), CoordPt3(5003, 17003, 0)},
    };
    return Build(loci, polys, {false, true});
}

TINPtr AlwaysRecalc(const char* name) {
    TINPtr t = NewTIN(name);
    t->fParams.alwaysRecalc = 1;
    return t;
}

// Record starts of a block whose TINs all store no geometry (829 bytes each).
size_t RecalcRecord(int32_t n, int32_t i) { return 30 + 22 * static_cast<size_t>(n) + 829 * static_cast<size_t>(i); }

}  // namespace

// One TIN of three vertices, three hull entries and one triangle needs
// 1041 bytes; with alwaysRecalc set, 881.
TEST(DTMStore, ThreeVertexTINBlock) {
    TINPtr tin = HandTIN("Site");
    TTIN* list[] = {tin.get()};
    int64_t size = 0;
    ASSERT_EQ(DTMBlockSize(list, 1, TDTMUnits(), &size), 0);
    EXPECT_EQ(size, 1041);
    std::vector<uint8_t> b = Image(list, 1);
    ASSERT_EQ(b.size(), 1041u);
    EXPECT_EQ(Hex(b.data() + 22, 8), "00 00 00 03 00 00 00 01");
    EXPECT_EQ(Hex(b.data() + 30, 22), "04 53 69 74 65 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(Hex(b.data() + 52, 14), "00 03 00 00 00 01 FF FF FF FF FF FF FF FF");
    EXPECT_EQ(Hex(b.data() + 66, 5), "04 53 69 74 65");  // the parameter record opens with the name
    EXPECT_EQ(Hex(b.data() + 865, b.size() - 865), Hex(FromHex(kHandGeometry).data(), 176));

    tin->fParams.alwaysRecalc = 1;
    ASSERT_EQ(DTMBlockSize(list, 1, TDTMUnits(), &size), 0);
    EXPECT_EQ(size, 881);
    b = Image(list, 1);
    ASSERT_EQ(b.size(), 881u);
    EXPECT_EQ(Hex(b.data() + 865, 16), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(DTMStore, TheHandTINReadsBack) {
    TINPtr tin = HandTIN("Site");
    std::vector<uint8_t> b = Image({tin.get()});
    TINSet got;
    TDTMReadReport rep;
    ASSERT_EQ(Read(b, &got, &rep), 0);
    ASSERT_EQ(got.Count(), 1);
    EXPECT_EQ(rep.tins, 1);
    EXPECT_EQ(rep.geometryDropped, 0);
    ExpectSameShape(got[0], tin.get());
    EXPECT_EQ(got[0]->fVersion, 3);
    EXPECT_EQ(got[0]->fIDNum, 1);
    EXPECT_EQ(got[0]->fInnerTIN, nullptr);
    EXPECT_EQ(got[0]->fParams.isPlainTIN, 1);
    EXPECT_NE(got[0]->fTINVtxTriMgr, nullptr);
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(got[0]->fConvexHullVtxList->At(i)->IsOnHull());
    EXPECT_EQ(Image({got[0]}), b);
}

// Built TINs of several kinds read back link for link, and write back the
// very same bytes.
TEST(DTMStore, BuiltTINsRoundTrip) {
    std::vector<CoordPt3> terraces;
    for (int i = 0; i < 400; ++i) terraces.push_back(CoordPt3((i * 7919) % 3001, (i * 104729) % 2999, (i % 3) * 100));
    std::vector<CoordPt3> far = {CoordPt3(-1000000000, -1000000000, -2000000000), CoordPt3(1000000000, -999999999, 0),
                                 CoordPt3(999999999, 1000000000, 2000000000), CoordPt3(-999999998, 999999998, 7),
                                 CoordPt3(3, 5, -7)};
    struct Case {
        const char* what;
        TINPtr tin;
        TDTMUnits u;
    };
    std::vector<Case> cases;
    cases.push_back({"square and centre", Build(SquareAndCentre()), TDTMUnits()});
    cases.push_back({"breaklines", SiteWithBreaklines(11), TDTMUnits()});
    cases.push_back({"equal elevations", Build(terraces), TDTMUnits()});
    TDTMUnits mm;
    mm.L = 254;
    mm.E = 0.1;
    cases.push_back({"far coordinates in mm", Build(far), mm});
    TDTMUnits feet;
    feet.E = 1.0 / 12;
    cases.push_back({"breaklines in feet", SiteWithBreaklines(12, 120), feet});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.tin && c.tin->fTINTriangleList);
        std::vector<uint8_t> b = Image({c.tin.get()}, c.u);
        TINSet got;
        ASSERT_EQ(Read(b, &got, nullptr, c.u), 0);
        ASSERT_EQ(got.Count(), 1);
        ExpectSameShape(got[0], c.tin.get());
        EXPECT_EQ(Image({got[0]}, c.u), b);
    }
    EXPECT_GT(ShapeOf(cases[1].tin.get()).brkV.size(), 0u);
}

// Vertices of equal elevation stay in their stored order (the list's own
// insertion would put each after the one its search stops at).
TEST(DTMStore, EqualElevationsKeepTheStoredOrder) {
    TINPtr tin = NewTIN("Flat");
    tin->fTINVtxListByZ = new TTINVtxListByZ;
    std::vector<TTINVtx*> made;
    for (int i = 0; i < 9; ++i) {
        made.push_back(tin->fTINVtxListByZ->NewVtx(i, 2 * i, 0));
        ASSERT_TRUE(tin->fTINVtxListByZ->Insert(made.back()));
    }
    std::vector<uint8_t> b = Image({tin.get()});
    TINSet got;
    ASSERT_EQ(Read(b, &got), 0);
    std::vector<int32_t> before, after;
    for (int32_t i = 0; i < 9; ++i) {
        before.push_back(tin->fTINVtxListByZ->At(i)->x);
        after.push_back(got[0]->fTINVtxListByZ->At(i)->x);
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(Image({got[0]}), b);
}

// A cut and fill TIN stored before its bases still gets them.
TEST(DTMStore, CutAndFillPairStoredBeforeItsBases) {
    std::vector<CoordPt3> upper = SquareAndCentre(), lower = SquareAndCentre();
    for (CoordPt3& p : lower) p.z -= 3;
    TINPtr inner = Build(upper), outer = Build(lower);
    int32_t status = 0;
    TINPtr cf(BuildCutAndFillTIN(inner.get(), outer.get(), &status));
    ASSERT_EQ(status, 0);
    std::vector<uint8_t> b = Image({cf.get(), inner.get(), outer.get()});
    EXPECT_EQ(Get32(b, 30 + 3 * 22 + 6), 2);  // inner base: the second TIN
    EXPECT_EQ(Get32(b, 30 + 3 * 22 + 10), 3);
    TINSet got;
    ASSERT_EQ(Read(b, &got), 0);
    ASSERT_EQ(got.Count(), 3);
    EXPECT_EQ(got[0]->fInnerTIN, got[1]);
    EXPECT_EQ(got[0]->fOuterTIN, got[2]);
    EXPECT_EQ(got[0]->fParams.isPlainTIN, 0);
    EXPECT_EQ(got[1]->fParams.isPlainTIN, 1);
    ExpectSameShape(got[0], cf.get());
    ExpectSameShape(got[1], inner.get());
    int32_t range[2], want[2];
    got[0]->GetElevRange(range);
    cf->GetElevRange(want);
    EXPECT_EQ(range[0], want[0]);
    EXPECT_EQ(range[1], want[1]);
    EXPECT_EQ(Image({got[0], got[1], got[2]}), b);
}

// Stored base numbers become links only when they name another TIN that has
// no bases of its own.
TEST(DTMStore, BaseLinks) {
    struct Row {
        const char* what;
        std::vector<int32_t> ids;              // stored TIN numbers
        std::vector<std::array<int32_t, 2>> bases;  // stored inner, outer numbers
        std::vector<std::array<int32_t, 2>> links;  // expected: positions, -1 none
        int32_t cut;
    } rows[] = {
        {"plain pair and its cut and fill", {1, 2, 3}, {{-1, -1}, {-1, -1}, {1, 2}}, {{-1, -1}, {-1, -1}, {0, 1}}, 0},
        {"a number no TIN bears", {1, 2, 3}, {{-1, -1}, {-1, -1}, {7, 2}}, {{-1, -1}, {-1, -1}, {-1, 1}}, 0},
        {"only an outer base", {1, 2}, {{-1, -1}, {-1, 1}}, {{-1, -1}, {-1, 0}}, 0},
        {"itself", {1, 2}, {{1, -1}, {2, 1}}, {{-1, -1}, {-1, 0}}, 2},
        {"a cycle of two", {1, 2}, {{2, -1}, {1, -1}}, {{-1, -1}, {-1, -1}}, 2},
        {"a cycle of three", {1, 2, 3}, {{2, -1}, {3, -1}, {1, -1}}, {{-1, -1}, {-1, -1}, {-1, -1}}, 3},
        {"a base with bases of its own", {1, 2, 3}, {{-1, -1}, {1, -1}, {2, 1}}, {{-1, -1}, {0, -1}, {-1, 0}}, 1},
        {"numbers out of order", {30, 10, 20}, {{10, 20}, {-1, -1}, {-1, -1}}, {{1, 2}, {-1, -1}, {-1, -1}}, 0},
        {"a repeated number: the first", {5, 5, 9}, {{-1, -1}, {-1, -1}, {5, -1}}, {{-1, -1}, {-1, -1}, {0, -1}}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int32_t n = static_cast<int32_t>(row.ids.size());
        std::vector<TINPtr> own;
        std::vector<TTIN*> list;
        for (int32_t i = 0; i < n; ++i) {
            own.push_back(AlwaysRecalc("T"));
            list.push_back(own.back().get());
        }
        std::vector<uint8_t> b = Image(list.data(), n);
        for (int32_t i = 0; i < n; ++i) {
            size_t rec = RecalcRecord(n, i);
            Put32(b, rec + 2, row.ids[i]);
            Put32(b, rec + 6, row.bases[i][0]);
            Put32(b, rec + 10, row.bases[i][1]);
        }
        TINSet got;
        TDTMReadReport rep;
        ASSERT_EQ(Read(b, &got, &rep), 0);
        ASSERT_EQ(got.Count(), n);
        EXPECT_EQ(rep.baseLinksCut, row.cut);
        for (int32_t i = 0; i < n; ++i) {
            TTIN* want[2];
            for (int k = 0; k < 2; ++k) want[k] = row.links[i][k] < 0 ? nullptr : got[row.links[i][k]];
            EXPECT_EQ(got[i]->fInnerTIN, want[0]) << "TIN " << i;
            EXPECT_EQ(got[i]->fOuterTIN, want[1]) << "TIN " << i;
            EXPECT_EQ(got[i]->fParams.isPlainTIN, want[0] ? 0 : 1) << "TIN " << i;
            EXPECT_EQ(got[i]->fIDNum, row.ids[i]);
        }
    }
}

TEST(DTMStore, ContainerVersions) {
    struct Row {
        int32_t version;
        int32_t status;
    } rows[] = {{1, kErrDTMVersion}, {4, kErrDTMVersion}, {0, kErrDTMVersion}, {-1, kErrDTMVersion}, {2, 0}, {3, 0}};
    TINPtr tin = HandTIN();
    std::vector<uint8_t> good = Image({tin.get()});
    for (const Row& row : rows) {
        std::vector<uint8_t> b = good;
        Put32(b, 22, row.version);
        TINSet got;
        EXPECT_EQ(Read(b, &got), row.status) << row.version;
        EXPECT_EQ(got.Count(), row.status ? 0 : 1);
        // The version is refused before anything else is read.
        if (row.status) {
            std::vector<uint8_t> bare(b.begin(), b.begin() + 26);
            EXPECT_EQ(Read(bare, &got), row.status);
        }
    }
}

TEST(DTMStore, AnEmptyContainerReadsAsNoTIN) {
    std::vector<uint8_t> b = FromHex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 00");
    TINSet got;
    ASSERT_EQ(Read(b, &got), 0);
    EXPECT_EQ(got.Count(), 0);
    int64_t size = 0;
    EXPECT_EQ(DTMBlockSize(nullptr, 0, TDTMUnits(), &size), 0);
    EXPECT_EQ(size, 30);
}

// A valid block cut short reads as a status and leaves the caller's array
// as it was: cut at every length through the block's header (host bytes,
// version, TIN count), then at a stride that falls on every offset within
// the 4- and 8-byte fields, and one byte short; every other length is the
// fuzzer's. The block holds a TIN without geometry, one with a breakline,
// and a version 2 record.
TEST(DTMStore, EveryTruncationIsAStatus) {
    TINPtr recalc = AlwaysRecalc("Later"), hand = HandTIN("Hand"), old = Build(SquareAndCentre());
    old->fVersion = 2;
    TBrkln* ring = new TBrkln;
    ring->SetClosed(1);
    for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(ring->AddVtx(hand->fTINVtxListByZ->At(i)));
    ASSERT_TRUE(hand->fBrklnList->Append(ring));
    std::vector<uint8_t> b = Image({recalc.get(), hand.get(), old.get()});
    {
        TINSet whole;
        ASSERT_EQ(Read(b, &whole), 0);
        ASSERT_EQ(whole.Count(), 3);
        ASSERT_EQ(whole[1]->fBrklnList->Count(), 1);
    }
    TINSet got;
    TINPtr keep = NewTIN("Already there");
    ASSERT_TRUE(got.tins.Push(keep.release()));
    const size_t header = kDTMHeaderSize + 8;
    std::vector<size_t> lengths;
    for (size_t n = 0; n < b.size(); n += n < header ? 1 : 7) lengths.push_back(n);
    lengths.push_back(b.size() - 1);
    for (size_t n : lengths) {
        std::vector<uint8_t> cut(b.begin(), b.begin() + static_cast<long>(n));
        int32_t s = Read(cut, &got);
        ASSERT_NE(s, 0) << n;
        ASSERT_EQ(got.Count(), 1) << n;
    }
    // One byte more is as wrong as one byte less.
    b.push_back(0);
    EXPECT_EQ(Read(b, &got), kErrDTMTrailing);
    EXPECT_EQ(got.Count(), 1);
}

TEST(DTMStore, CorruptCountsAreRefusedBeforeAllocating) {
    TINPtr tin = SiteWithBreaklines(5, 30);
    std::vector<uint8_t> good = Image({tin.get()});
    OneTINLayout l = LayoutOf(good);
    size_t brk = l.bCount() + 4;  // the first breakline
    ASSERT_GT(Get32(good, l.bCount()), 0);
    struct Row {
        const char* what;
        size_t at;
        int32_t value;
    } rows[] = {
        {"TIN count huge", 26, INT32_MAX},
        {"TIN count negative", 26, -1},
        {"vertex count huge", l.vCount, 0x7FFFFFFF},
        {"vertex count whose 40 n wraps", l.vCount, 0x6666667},
        {"vertex count negative", l.vCount, INT32_MIN},
        {"hull count huge", l.hCount(), 0x40000000},
        {"triangle count huge", l.tCount(), 0x10000000},
        {"breakline count huge", l.bCount(), 0x7FFFFFFF},
        {"breakline entries huge", brk + 12, 0x40000001},
        {"breakline entries negative", brk + 12, -5},
        {"vertex count one more", l.vCount, l.v + 1},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> b = good;
        Put32(b, row.at, row.value);
        TINSet got;
        int32_t s = Read(b, &got);
        EXPECT_TRUE(s == kErrDTMBadCount || s == kErrDTMTruncated || s == kErrDTMBadReal || s == kErrDTMBadLength ||
                    s == kErrDTMTrailing)
            << row.what << ": " << std::hex << s;
        EXPECT_EQ(got.Count(), 0) << row.what;
    }
}

// Geometry whose links do not hold together is dropped whole: the TIN comes
// back without lists, set to be rebuilt from the drawing.
TEST(DTMStore, InconsistentGeometryIsDropped) {
    TINPtr tin = Build(SquareAndCentre());
    std::vector<uint8_t> good = Image({tin.get()});
    OneTINLayout l = LayoutOf(good);
    ASSERT_EQ(l.v, 5);
    ASSERT_EQ(l.t, 4);
    // Triangle 1's first neighbour and a triangle that is not next to it.
    int32_t nabrSlot = -1;
    for (int k = 0; k < 3 && nabrSlot < 0; ++k)
        if (Get32(good, l.Tri(0) + 4 + 4 * k) != -1) nabrSlot = k;
    ASSERT_GE(nabrSlot, 0);
    size_t nabr = l.Tri(0) + 4 + 4 * nabrSlot;
    int32_t stranger = -1;
    for (int32_t j = 2; j <= 4; ++j) {
        bool adjacent = false;
        for (int k = 0; k < 3; ++k) adjacent = adjacent || Get32(good, l.Tri(0) + 4 + 4 * k) == j;
        if (!adjacent) stranger = j;
    }
    ASSERT_GT(stranger, 0);
    // A corner of the square (the second lowest vertex; the lowest is the
    // centre, which every triangle holds) and a triangle that does not hold it.
    int32_t corner = Get32(good, l.Vtx(1)), notHolding = -1;
    for (int32_t j = 0; j < 4 && notHolding < 0; ++j) {
        bool holds = false;
        for (int k = 0; k < 3; ++k) holds = holds || Get32(good, l.Tri(j) + 16 + 4 * k) == corner;
        if (!holds) notHolding = j + 1;
    }
    ASSERT_GT(notHolding, 0);
    int32_t v1 = Get32(good, l.Tri(0) + 16);

    struct Row {
        const char* what;
        std::vector<std::pair<size_t, int32_t>> put32;
        std::vector<std::pair<size_t, int16_t>> put16;
    };
    std::vector<Row> rows = {
        {"a neighbour no triangle bears", {{nabr, 99}}, {}},
        {"a neighbour that is the triangle itself", {{nabr, 1}}, {}},
        {"a neighbour that does not link back", {{nabr, stranger}}, {}},
        {"a corner of -1", {{l.Tri(0) + 16, -1}}, {}},
        {"a corner no vertex bears", {{l.Tri(0) + 16, 77}}, {}},
        {"two equal corners", {{l.Tri(0) + 20, v1}}, {}},
        {"a high triangle no triangle bears", {{l.Vtx(0) + 34, 50}}, {}},
        {"a high triangle without its vertex", {{l.Vtx(1) + 34, notHolding}}, {}},
        {"a corner without a high triangle", {{l.Vtx(0) + 34, -1}}, {}},
        {"a direction of 5", {}, {{l.Vtx(0) + 38, 5}}},
        {"no direction with a high triangle", {}, {{l.Vtx(0) + 38, 999}}},
        {"a repeated vertex number", {{l.Vtx(1), 1}}, {}},
        {"a repeated triangle number", {{l.Tri(1), 1}}, {}},
        {"a hull vertex twice", {{l.Hull(1), Get32(good, l.Hull(0))}}, {}},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> b = good;
        for (auto& p : row.put32) Put32(b, p.first, p.second);
        for (auto& p : row.put16) Put16(b, p.first, p.second);
        TINSet got;
        TDTMReadReport rep;
        ASSERT_EQ(Read(b, &got, &rep), 0) << row.what;
        ASSERT_EQ(got.Count(), 1);
        EXPECT_EQ(rep.geometryDropped, 1) << row.what;
        TTIN* t = got[0];
        EXPECT_EQ(t->fTINVtxListByZ, nullptr) << row.what;
        EXPECT_EQ(t->fTINTriangleList, nullptr) << row.what;
        EXPECT_EQ(t->fConvexHullVtxList, nullptr) << row.what;
        EXPECT_EQ(t->fParams.alwaysRecalc, 1) << row.what;
        EXPECT_EQ(t->fNeedTriangles, 1) << row.what;
        // What is saved next stores no geometry and loads cleanly.
        std::vector<uint8_t> again = Image({t});
        EXPECT_EQ(again.size(), 881u);
        TINSet reread;
        EXPECT_EQ(Read(again, &reread), 0);
    }
    // Vertices out of elevation order: the z of the first and the last swapped.
    std::vector<uint8_t> b = good;
    std::vector<uint8_t> z0(b.begin() + l.Vtx(0) + 24, b.begin() + l.Vtx(0) + 34);
    std::copy(b.begin() + l.Vtx(4) + 24, b.begin() + l.Vtx(4) + 34, b.begin() + l.Vtx(0) + 24);
    std::copy(z0.begin(), z0.end(), b.begin() + l.Vtx(4) + 24);
    TINSet got;
    TDTMReadReport rep;
    ASSERT_EQ(Read(b, &got, &rep), 0);
    EXPECT_EQ(rep.geometryDropped, 1);
    EXPECT_EQ(got[0]->fTINVtxListByZ, nullptr);
}

// A drop is the TIN's own: the others of the block are read as stored.
TEST(DTMStore, ADropKeepsTheOtherTINs) {
    TINPtr a = Build(SquareAndCentre()), c = SiteWithBreaklines(8, 50);
    std::vector<uint8_t> b = Image({a.get(), c.get()});
    size_t vCount = 30 + 2 * 22 + 14 + 799;
    size_t tri0 = vCount + 4 + 5 * 40 + 4 + 4 * Get32(b, vCount + 4 + 5 * 40) + 4;
    Put32(b, tri0 + 16, -1);
    TINSet got;
    TDTMReadReport rep;
    ASSERT_EQ(Read(b, &got, &rep), 0);
    EXPECT_EQ(rep.geometryDropped, 1);
    EXPECT_EQ(got[0]->fTINTriangleList, nullptr);
    ExpectSameShape(got[1], c.get());
}

// Hull and breakline entries are positions in the vertex section: one that
// names no vertex is a status.
TEST(DTMStore, EntriesThatNameNoVertex) {
    TINPtr tin = SiteWithBreaklines(9, 30);
    std::vector<uint8_t> good = Image({tin.get()});
    OneTINLayout l = LayoutOf(good);
    size_t entry = l.bCount() + 4 + 16;
    struct Row {
        size_t at;
        int32_t value;
        int32_t status;
    } rows[] = {
        {l.Hull(0), 0, kErrDTMListSlot},
        {l.Hull(0), l.v + 1, kErrDTMListSlot},
        {l.Hull(0), -1, kErrDTMListSlot},
        {entry, 0, kErrDTMBrkNoPos},
        {entry, l.v + 1, kErrDTMBrkNoPos},
        {entry, INT32_MIN, kErrDTMBrkNoPos},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> b = good;
        Put32(b, row.at, row.value);
        TINSet got;
        EXPECT_EQ(Read(b, &got), row.status) << row.at << " " << row.value;
        EXPECT_EQ(got.Count(), 0);
    }
}

// Numbers another writer chose (in any order, with gaps) resolve through the
// stored numbers: the same network comes back.
TEST(DTMStore, StoredNumbersNeedNotBeOneToN) {
    TINPtr tin = SiteWithBreaklines(4, 60);
    std::vector<uint8_t> b = Image({tin.get()});
    OneTINLayout l = LayoutOf(b);
    auto vmap = [](int32_t k) { return k == -1 ? -1 : 1000003 - 17 * k; };
    auto tmap = [](int32_t k) { return k == -1 ? -1 : -5 - 3 * k; };  // negative numbers too, but never -1
    for (int32_t i = 0; i < l.v; ++i) {
        Put32(b, l.Vtx(i), vmap(Get32(b, l.Vtx(i))));
        Put32(b, l.Vtx(i) + 34, tmap(Get32(b, l.Vtx(i) + 34)));
    }
    for (int32_t j = 0; j < l.t; ++j) {
        Put32(b, l.Tri(j), tmap(Get32(b, l.Tri(j))));
        for (int k = 0; k < 3; ++k) Put32(b, l.Tri(j) + 4 + 4 * k, tmap(Get32(b, l.Tri(j) + 4 + 4 * k)));
        for (int k = 0; k < 3; ++k) Put32(b, l.Tri(j) + 16 + 4 * k, vmap(Get32(b, l.Tri(j) + 16 + 4 * k)));
    }
    TINSet got;
    TDTMReadReport rep;
    ASSERT_EQ(Read(b, &got, &rep), 0);
    EXPECT_EQ(rep.geometryDropped, 0);
    ExpectSameShape(got[0], tin.get());
    EXPECT_EQ(got[0]->fTINVtxListByZ->IDNum(got[0]->fTINVtxListByZ->At(0)), vmap(1));
    // Saved again, everything is numbered 1..n.
    EXPECT_EQ(Image({got[0]}), Image({tin.get()}));
}

// Only appended vertices are counted, and breaklines without vertices are
// left out, so the records after them stay in place.
TEST(DTMStore, BreaklineCountsFollowTheirLists) {
    TINPtr tin = HandTIN();
    TTINVtx* v[3];
    for (int32_t i = 0; i < 3; ++i) v[i] = tin->fTINVtxListByZ->At(i);
    TBrkln* failed = new TBrkln;
    {
        TerrainMem::FailureScope failing(1);
        EXPECT_FALSE(failed->AddVtx(v[0]));  // neither counted nor listed
    }
    EXPECT_EQ(failed->GetNumVtxs(), 0);
    ASSERT_TRUE(failed->AddVtx(v[1]));
    ASSERT_TRUE(failed->AddVtx(v[2]));
    ASSERT_EQ(failed->GetNumVtxs(), 2);
    ASSERT_EQ(failed->GetVtxList().Count(), 2);
    TBrkln* empty = new TBrkln;
    TBrkln* closed = new TBrkln;
    closed->SetClosed(1);
    for (TTINVtx* x : {v[2], v[0], v[1]}) ASSERT_TRUE(closed->AddVtx(x));
    for (TBrkln* x : {failed, empty, static_cast<TBrkln*>(nullptr), closed}) ASSERT_TRUE(tin->fBrklnList->Append(x));

    std::vector<uint8_t> b = Image({tin.get()});
    OneTINLayout l = LayoutOf(b);
    EXPECT_EQ(Hex(b.data() + l.bCount(), b.size() - l.bCount()),
              "00 00 00 02 "
              // closed 0, level 0 (z 2 and 3 differ from 0), elevation 0, two entries
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 02 00 00 00 03 "
              "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 03 00 00 00 01 00 00 00 02");
    TINSet got;
    ASSERT_EQ(Read(b, &got), 0);
    ASSERT_EQ(got[0]->fBrklnList->Count(), 2);
    EXPECT_EQ(got[0]->fBrklnList->At(0)->GetNumVtxs(), 2);
    EXPECT_EQ(got[0]->fBrklnList->At(1)->GetClosed(), 1);
    EXPECT_EQ(ShapeOf(got[0]).brkV, (std::vector<std::vector<int32_t>>{{1, 2}, {2, 0, 1}}));
}

// A breakline's level byte and elevation are read as they were written,
// not worked out again from its vertices.
TEST(DTMStore, BreaklineLevelAndElevationReadBack) {
    const struct {
        const char* name;
        int32_t elevation;
        std::vector<int> vtxs;  // positions in the hand TIN (z 1, 2, 3)
        int level;              // -1: as the appends leave it
        uint8_t wantLevel;
    } cases[] = {
        {"level at its elevation", 2, {0, 1}, -1, 1},
        {"not level", 3, {0, 1, 2}, -1, 0},
        {"level byte set by hand", 0, {1, 2}, 1, 1},
        {"cleared by hand", 2, {0, 1}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TINPtr tin = HandTIN();
        TBrkln* b = new TBrkln;
        b->SetElevation(c.elevation);
        for (int k : c.vtxs) ASSERT_TRUE(b->AddVtx(tin->fTINVtxListByZ->At(k)));
        if (c.level >= 0) b->SetLevel(static_cast<uint8_t>(c.level));
        ASSERT_EQ(b->GetLevel(), c.wantLevel);
        ASSERT_TRUE(tin->fBrklnList->Append(b));
        std::vector<uint8_t> image = Image({tin.get()});
        TINSet got;
        ASSERT_EQ(Read(image, &got), 0);
        ASSERT_EQ(got[0]->fBrklnList->Count(), 1);
        const TBrkln* r = got[0]->fBrklnList->At(0);
        EXPECT_EQ(r->GetLevel(), c.wantLevel);
        EXPECT_EQ(r->GetElevation(), c.elevation);
        EXPECT_EQ(r->GetNumVtxs(), static_cast<int32_t>(c.vtxs.size()));
        EXPECT_EQ(Image({got[0]}), image);
    }
}

// Entries that cannot be numbered stop the save with status 1.
TEST(DTMStore, EntriesThatCannotBeNumbered) {
    TINPtr other = HandTIN("Other");
    TTINVtx* foreign = other->fTINVtxListByZ->At(0);
    TTINTriangle* foreignTri = other->fTINTriangleList->At(0);
    struct Row {
        const char* what;
        void (*spoil)(TTIN* tin, TTINVtx* fv, TTINTriangle* ft);
    } rows[] = {
        {"an empty hull entry", [](TTIN* t, TTINVtx*, TTINTriangle*) { t->fConvexHullVtxList->Append(nullptr); }},
        {"a hull vertex of another TIN", [](TTIN* t, TTINVtx* fv, TTINTriangle*) { t->fConvexHullVtxList->Append(fv); }},
        {"a high triangle of another TIN",
         [](TTIN* t, TTINVtx*, TTINTriangle* ft) { t->fTINVtxListByZ->At(1)->fHighestTri = ft; }},
        {"a neighbour of another TIN",
         [](TTIN* t, TTINVtx*, TTINTriangle* ft) { t->fTINTriangleList->At(0)->fNeighbors[2] = ft; }},
        {"a corner of another TIN",
         [](TTIN* t, TTINVtx* fv, TTINTriangle*) { t->fTINTriangleList->At(0)->fVtxs[1] = fv; }},
        {"a breakline vertex of another TIN",
         [](TTIN* t, TTINVtx* fv, TTINTriangle*) {
             TBrkln* b = new TBrkln;
             b->AddVtx(fv);
             t->fBrklnList->Append(b);
         }},
        {"a vertex made but never listed",
         [](TTIN* t, TTINVtx*, TTINTriangle*) { t->fConvexHullVtxList->Append(t->fTINVtxListByZ->NewVtx(9, 9, 9)); }},
    };
    for (const Row& row : rows) {
        TINPtr tin = HandTIN();
        row.spoil(tin.get(), foreign, foreignTri);
        TTIN* list[] = {tin.get()};
        TDTMImage img;
        EXPECT_EQ(DTMBuildImage(list, 1, TDTMUnits(), &img), kErrDTMListSlot) << row.what;
        EXPECT_EQ(img.Size(), 0) << row.what;
    }
    // A triangle without a corner is written with -1 (none) there; it
    // reads back as geometry to rebuild.
    TINPtr tin = HandTIN();
    tin->fTINTriangleList->At(0)->fVtxs[2] = nullptr;
    std::vector<uint8_t> b = Image({tin.get()});
    TINSet got;
    TDTMReadReport rep;
    ASSERT_EQ(Read(b, &got, &rep), 0);
    EXPECT_EQ(rep.geometryDropped, 1);
}

// Empty entries of the TIN list are skipped; a base that is not saved is
// written as none; the numbers stay in the objects.
TEST(DTMStore, NumberingAtSave) {
    TINPtr a = HandTIN("A"), b = HandTIN("B"), gone = HandTIN("Gone");
    b->fInnerTIN = a.get();
    b->fOuterTIN = gone.get();
    gone->fIDNum = 2;  // a stale number must not name a saved TIN
    TTIN* list[] = {nullptr, a.get(), nullptr, b.get()};
    TDTMImage img;
    ASSERT_EQ(DTMBuildImage(list, 4, TDTMUnits(), &img), 0);
    std::vector<uint8_t> bytes(img.Data(), img.Data() + img.Size());
    EXPECT_EQ(Get32(bytes, 26), 2);
    EXPECT_EQ(a->fIDNum, 1);
    EXPECT_EQ(b->fIDNum, 2);
    size_t second = 30 + 2 * 22 + 1041 - 52;
    EXPECT_EQ(Get32(bytes, second + 2), 2);
    EXPECT_EQ(Get32(bytes, second + 6), 1);
    EXPECT_EQ(Get32(bytes, second + 10), -1);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(a->fTINVtxListByZ->IDNum(a->fTINVtxListByZ->At(i)), i + 1);
}

// Whichever allocation fails, a read ends in a status with nothing kept,
// and a build of the image likewise.
TEST(DTMStore, EveryAllocationFailureIsAStatus) {
    TINPtr site = SiteWithBreaklines(21, 12), hand = HandTIN();
    std::vector<uint8_t> b = Image({site.get(), hand.get()});
    uint64_t before = TerrainMem::AllocationCount();
    {
        TINSet whole;
        ASSERT_EQ(Read(b, &whole), 0);
    }
    int allocations = static_cast<int>(TerrainMem::AllocationCount() - before);
    ASSERT_GT(allocations, 10);
    for (int k = 1; k <= allocations; ++k) {
        TINSet got;
        int32_t s;
        {
            TerrainMem::FailureScope failing(k);
            s = Read(b, &got);
        }
        EXPECT_NE(s, 0) << k;
        EXPECT_EQ(got.Count(), 0) << k;
    }
    TTIN* list[] = {site.get(), hand.get()};
    before = TerrainMem::AllocationCount();
    {
        TDTMImage img;
        ASSERT_EQ(DTMBuildImage(list, 2, TDTMUnits(), &img), 0);
    }
    allocations = static_cast<int>(TerrainMem::AllocationCount() - before);
    for (int k = 1; k <= allocations; ++k) {
        TDTMImage img;
        int32_t s;
        {
            TerrainMem::FailureScope failing(k);
            s = DTMBuildImage(list, 2, TDTMUnits(), &img);
        }
        EXPECT_NE(s, 0) << k;
        EXPECT_EQ(img.Size(), 0) << k;
    }
}

TEST(DTMStore, UnusableUnitsAreAStatus) {
    TINPtr tin = HandTIN();
    std::vector<uint8_t> b = Image({tin.get()});
    TDTMUnits bad;
    bad.L = 0;
    TINSet got;
    EXPECT_EQ(Read(b, &got, nullptr, bad), kErrDTMBadUnits);
    TTIN* list[] = {tin.get()};
    TDTMImage img;
    EXPECT_EQ(DTMBuildImage(list, 1, bad, &img), kErrDTMBadUnits);
}

// A contour interval an earlier reader truncated to 0 loads with the default
// (one inch in the drawing's units) instead of refusing the whole block.
TEST(DTMStore, AZeroContourIntervalLoadsWithItsDefault) {
    TINPtr tin = HandTIN();
    tin->fParams.contourInterval = 7;
    TDTMUnits u;
    u.L = 96;
    std::vector<uint8_t> b = Image({tin.get()}, u);
    std::memset(b.data() + 52 + 14 + 66, 0, 10);
    TINSet got;
    TDTMReadReport rep;
    ASSERT_EQ(Read(b, &got, &rep, u), 0);
    EXPECT_EQ(rep.paramsRepaired, 1);
    EXPECT_EQ(got[0]->fParams.contourInterval, 96);
    ExpectSameShape(got[0], tin.get());
}

// TIN records of versions 1 and 2 load with the defaults of what they lack
// and are saved back as version 3.
TEST(DTMStore, OlderRecordVersionsLoadAndSaveAsVersion3) {
    struct Row {
        int16_t version;
        size_t size;
        uint8_t drawHull, groupObjects;
        double slope;
    } rows[] = {{1, 1040, 0, 0, 30.0}, {2, 373, 1, 1, 15.0}};
    for (const Row& row : rows) {
        TINPtr tin = HandTIN();
        tin->fVersion = row.version;
        tin->fParams.drawHull = 1;
        tin->fParams.groupObjects = 0;
        tin->fParams.slopeThreshold = 30.0;
        std::vector<uint8_t> b = Image({tin.get()});
        ASSERT_EQ(b.size(), row.size) << row.version;
        EXPECT_EQ(Hex(b.data() + 52, 2), row.version == 1 ? "00 01" : "00 02");
        TINSet got;
        ASSERT_EQ(Read(b, &got), 0) << row.version;
        EXPECT_EQ(got[0]->fVersion, 3);
        EXPECT_EQ(got[0]->fParams.drawHull, row.drawHull);
        EXPECT_EQ(got[0]->fParams.groupObjects, row.groupObjects);
        EXPECT_EQ(got[0]->fParams.slopeThreshold, row.slope);
        ExpectSameShape(got[0], tin.get());
        EXPECT_EQ(Image({got[0]}).size(), 1041u);
    }
}
