// The vertex, triangle and breakline records.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "terrain/engine/TINGeometry.h"
#include "terrain/engine/TINLists.h"
#include "terrain/engine/TINRecords.h"

namespace {

// Triangles link their corners by pool slot, so corners come from a pool.
TTINVtx& Vtx(int32_t x, int32_t y, int32_t z) {
    static TRecPool<TTINVtx> pool;
    TTINVtx* v = pool.New();
    v->x = x, v->y = y, v->z = z;
    return *v;
}

TEST(TerrainRecords, NewRecordsStartEmpty) {
    TTINVtx v;
    int16_t dir = 0;
    EXPECT_EQ(v.GetHighest(&dir), nullptr);
    EXPECT_EQ(dir, 999);
    TTINTriangle t;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.fVtxs[i], nullptr);
        EXPECT_EQ(t.fNeighbors[i], nullptr);
        EXPECT_FALSE(t.EdgeChecked(i));
    }
    EXPECT_EQ(t.GetContoursAnyDone(), 0);
}

TEST(TerrainRecords, FlagsShareAByteWithoutInterfering) {
    TTINTriangle t;
    uint8_t marks[3] = {1, 0, 1};
    t.SetEdgeChecked(marks);
    t.SetContoursAnyDone(1);
    t.SetHoriz(1);
    uint8_t got[3];
    t.GetEdgeChecked(got);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[1], 0);
    EXPECT_EQ(got[2], 1);
    t.ClearEdgeChecked();
    EXPECT_EQ(t.GetContoursAnyDone(), 1);
    EXPECT_EQ(t.GetHoriz(), 1);
    EXPECT_FALSE(t.EdgeChecked(0) || t.EdgeChecked(2));
}

TEST(TerrainRecords, SortByElevationRules) {
    struct Case {
        int32_t z[3];
        int16_t low, mid, high;
    } cases[] = {
        {{5, 5, 5}, 0, 2, 1},  // all equal
        {{9, 1, 1}, 1, 2, 0},  // equal lowest at 1 and 2
        {{1, 2, 3}, 0, 1, 2},
        {{3, 2, 1}, 2, 0, 0 + 0},
        {{2, 3, 3}, 0, 2, 1},  // first maximum wins
    };
    // {3,2,1}: lowest 2, highest 0, middle := lowest + 1 = 0 = highest -> lowest + 2 = 1
    cases[3].mid = 1;
    for (const Case& c : cases) {
        TTINVtx &a = Vtx(0, 0, c.z[0]), &b = Vtx(0, 10, c.z[1]), &d = Vtx(10, 0, c.z[2]);
        TTINTriangle t;
        t.fVtxs[0] = &a, t.fVtxs[1] = &b, t.fVtxs[2] = &d;
        int16_t o[3];
        t.SortVtxIdxsByZ(o);
        EXPECT_EQ(o[0], c.low) << c.z[0] << c.z[1] << c.z[2];
        EXPECT_EQ(o[1], c.mid) << c.z[0] << c.z[1] << c.z[2];
        EXPECT_EQ(o[2], c.high) << c.z[0] << c.z[1] << c.z[2];
    }
}

TEST(TerrainRecords, EdgesByLength) {
    TTINVtx &a = Vtx(0, 0, 0), &b = Vtx(0, 30, 0), &c = Vtx(40, 0, 0);
    TTINTriangle t;
    t.fVtxs[0] = &a, t.fVtxs[1] = &b, t.fVtxs[2] = &c;  // edges 30, 50, 40
    int16_t o[3];
    t.SortEdgeIdxsByLength(o);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 2);
    EXPECT_EQ(o[2], 1);
}

TEST(TerrainRecords, CornerAndNeighbourLookups) {
    TTINVtx &a = Vtx(0, 0, 0), &b = Vtx(0, 10, 0), &c = Vtx(10, 0, 0), &other = Vtx(5, 5, 0);
    TTINTriangle t;
    t.fVtxs[0] = &a, t.fVtxs[1] = &b, t.fVtxs[2] = &c;
    EXPECT_EQ(t.GetVtxIdx(&other), -1);
    EXPECT_EQ(t.GetVtxIdx(&c), 2);
    int16_t idx = 7;
    EXPECT_EQ(t.GetNabrAndVtxIdxByVtxAndDir(&a, 1, 0, &idx), nullptr);  // across a hull edge
    EXPECT_EQ(idx, -1);
    // Validity is about distinct corners only, not about geometry.
    TTINVtx &p = Vtx(0, 0, 0), &q = Vtx(1, 1, 0), &r = Vtx(2, 2, 0);
    TTINTriangle flat;
    flat.fVtxs[0] = &p, flat.fVtxs[1] = &q, flat.fVtxs[2] = &r;
    EXPECT_TRUE(flat.IsClockwise());
    flat.fVtxs[2] = &p;
    EXPECT_FALSE(flat.IsClockwise());
}

TEST(TerrainRecords, PointInTriangleWalkStep) {
    TTINVtx &a = Vtx(0, 0, 0), &b = Vtx(0, 10, 0), &c = Vtx(10, 0, 0);
    TTINTriangle t;
    t.fVtxs[0] = &a, t.fVtxs[1] = &b, t.fVtxs[2] = &c;
    TTINTriangle* next;
    TTINVtx* from;
    int16_t edge;
    EXPECT_TRUE(t.EnclosesXY(CoordPt(2, 2), nullptr, &next, &from, &edge));
    EXPECT_EQ(edge, -1);
    EXPECT_TRUE(t.EnclosesXY(CoordPt(0, 5), nullptr, &next, &from, &edge));
    EXPECT_EQ(edge, 0);
    // A corner lies on the first edge that starts or ends there.
    EXPECT_TRUE(t.EnclosesXY(CoordPt(0, 0), nullptr, &next, &from, &edge));
    EXPECT_EQ(edge, 0);
    // Outside across a hull edge: not found, nowhere to go.
    EXPECT_FALSE(t.EnclosesXY(CoordPt(-3, 5), nullptr, &next, &from, &edge));
    EXPECT_EQ(next, nullptr);
}

TEST(TerrainRecords, ElevationOnThePlane) {
    // z = 3x + 2y + 7
    TTINVtx &a = Vtx(0, 0, 7), &b = Vtx(0, 100, 207), &c = Vtx(100, 0, 307);
    TTINTriangle t;
    t.fVtxs[0] = &a, t.fVtxs[1] = &b, t.fVtxs[2] = &c;
    int32_t z = 0;
    ASSERT_TRUE(t.GetElevInTri(TXYPair{10, 20}, &z));
    EXPECT_EQ(z, 3 * 10 + 2 * 20 + 7);
    ASSERT_TRUE(t.GetElevInTri(TXYPair{0, 100}, &z));
    EXPECT_EQ(z, 207);
    // Collinear corners in plan give no elevation.
    TTINVtx &p = Vtx(0, 0, 1), &q = Vtx(5, 5, 2), &r = Vtx(9, 9, 3);
    TTINTriangle flat;
    flat.fVtxs[0] = &p, flat.fVtxs[1] = &q, flat.fVtxs[2] = &r;
    z = 42;
    EXPECT_FALSE(flat.GetElevInTri(TXYPair{2, 2}, &z));
    EXPECT_EQ(z, 42);
}

TEST(TerrainRecords, BreaklineLevelFlag) {
    TTINVtx &a = Vtx(0, 0, 5), &b = Vtx(1, 1, 0), &c = Vtx(2, 2, 3);
    TBrkln one;
    one.AddVtx(&a);
    EXPECT_EQ(one.GetLevel(), 1);
    TBrkln two;
    two.AddVtx(&b);
    two.AddVtx(&a);  // second vertex with z other than the (zero) elevation field
    EXPECT_EQ(two.GetLevel(), 0);
    EXPECT_EQ(two.GetElevation(), 0);
    TBrkln flat;
    flat.AddVtx(&c);
    flat.AddVtx(&b);  // z 0 equals the elevation field
    EXPECT_EQ(flat.GetLevel(), 1);
    EXPECT_EQ(flat.GetNumVtxs(), 2);

    // A vertex that could not be appended leaves count and level alone.
    TBrkln failed;
    ASSERT_TRUE(failed.AddVtx(&b));
    bool appended = true;
    {
        TerrainMem::FailureScope failing(1, true);
        for (int i = 0; i < 20 && appended; ++i) appended = failed.AddVtx(&a);  // until the list must grow
    }
    EXPECT_FALSE(appended);
    EXPECT_EQ(failed.GetNumVtxs(), failed.GetVtxList().Count());
    failed.SetLevel(1);
    const int32_t count = failed.GetNumVtxs();
    {
        TerrainMem::FailureScope failing(1, true);
        EXPECT_FALSE(failed.AddVtx(&c));
    }
    EXPECT_EQ(failed.GetNumVtxs(), count);
    EXPECT_EQ(failed.GetLevel(), 1);
}

// A link names the record it was made from, in every chunk of a pool and
// across pools, and null stays null.
TEST(TerrainRecords, LinksNameTheirRecordsAcrossChunks) {
    TRecPool<TTINTriangle> a, b;
    const int32_t n = 2 * TRecPool<TTINTriangle>::kPerChunk + 3;  // three chunks
    std::vector<TTINTriangle*> made;
    for (int32_t i = 0; i < n; ++i) made.push_back(a.New());
    TTINTriangle* other = b.New();
    ASSERT_NE(other, nullptr);
    std::set<uint32_t> ids;
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_NE(made[i], nullptr);
        ASSERT_EQ(made[i], a.At(i));
        TRecRef<TTINTriangle> r(made[i]);
        ASSERT_EQ(r.Get(), made[i]) << i;
        ids.insert(r.Id());
        // The link is kept in the records themselves.
        made[i]->fNeighbors[i % 3] = made[(i + 1) % n];
        made[i]->fNeighbors[(i + 1) % 3] = other;
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(n));
    EXPECT_EQ(ids.count(0u), 0u);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(made[i]->fNeighbors[i % 3], made[(i + 1) % n]) << i;
        EXPECT_TRUE(made[i]->fNeighbors[(i + 1) % 3] == other);
        EXPECT_TRUE(made[i]->fNeighbors[(i + 2) % 3] == nullptr);
        EXPECT_EQ(made[i]->NabrIdx(other), (i + 1) % 3);
    }
}

// Chunks are numbered in 32 bits shared with the slot: the number of a
// released chunk serves the next one, so building and dropping models never
// runs out of numbers.
TEST(TerrainRecords, ChunkNumbersServeAgainAfterRelease) {
    uint32_t first = 0;
    {
        TRecPool<TTINVtx> pool;
        TTINVtx* v = pool.New();
        ASSERT_NE(v, nullptr);
        first = TRecRef<TTINVtx>(v).Id() >> TerrainRecChunks::kSlotBits;
    }
    TRecPool<TTINVtx> again;
    TTINVtx* w = again.New();
    ASSERT_NE(w, nullptr);
    TRecRef<TTINVtx> link(w);
    EXPECT_EQ(link.Id() >> TerrainRecChunks::kSlotBits, first);
    EXPECT_EQ(link.Get(), w);
}

// Allocations asked for by the first record of a new pool.
template <class T>
uint64_t AllocationsOfFirstRecord(TRecPool<T>* pool, T** made) {
    const uint64_t before = TerrainMem::AllocationCount();
    *made = pool->New();
    return TerrainMem::AllocationCount() - before;
}

// Within a build the block of dropped records serves the next records made,
// of any kind, without asking the allocator for it; the records start as new
// ones and their links name them. Nested scopes keep blocks for the
// outermost. Without a scope a dropped block goes back to the allocator.
TEST(TerrainRecords, KeptBlocksServeTheNextRecords) {
    uint64_t fresh;
    {
        TRecPool<TTINTriangle> tris;
        TTINTriangle* t;
        fresh = AllocationsOfFirstRecord(&tris, &t);
        ASSERT_NE(t, nullptr);
    }
    {
        TRecPool<TTINTriangle> tris;
        TTINTriangle* t;
        EXPECT_EQ(AllocationsOfFirstRecord(&tris, &t), fresh);
    }
    TerrainRecChunks::KeepBlocks outer;
    uintptr_t dropped = 0;
    {
        TerrainRecChunks::KeepBlocks inner;
        TRecPool<TTINVtx> vtxs;
        TTINVtx* v = vtxs.New();
        ASSERT_NE(v, nullptr);
        v->x = 7;
        v->fOrd = 7;
        dropped = reinterpret_cast<uintptr_t>(v);
    }
    TRecPool<TTINTriangle> tris;
    TTINTriangle* t;
    EXPECT_EQ(AllocationsOfFirstRecord(&tris, &t) + 1, fresh);
    ASSERT_NE(t, nullptr);
    const uintptr_t chunk = ~(uintptr_t(TerrainRecChunks::kChunkBytes) - 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t) & chunk, dropped & chunk);
    EXPECT_EQ(t->fIDNum, 0);
    EXPECT_EQ(t->fFlags, 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(t->fNeighbors[k] == nullptr);
        EXPECT_TRUE(t->fVtxs[k] == nullptr);
    }
    EXPECT_EQ(TRecRef<TTINTriangle>(t).Get(), t);
}

}  // namespace
