// The containers of a TIN: record pools, the elevation-sorted vertex list,
// the triangle and hull lists, the number index used when reading, and the
// plan-position index of the vertices.
#pragma once

#include <cstdint>
#include <new>

#include "terrain/engine/TINRecords.h"
#include "terrain/engine/TerrainMem.h"

// Records in fixed chunks: stable addresses, creation order, no per-record
// allocation, 32-bit links (see TRecRef). Records must need no destructor.
template <class T>
class TRecPool {
public:
    // Records a chunk holds after its header.
    static constexpr int32_t kPerChunk =
        static_cast<int32_t>((TerrainRecChunks::kChunkBytes - TerrainRecChunks::kHeaderBytes) / sizeof(T));
    static_assert(kPerChunk <= int32_t(TerrainRecChunks::kSlotMask) + 1, "a slot names every record of a chunk");
    static_assert(TerrainRecChunks::kHeaderBytes % alignof(T) == 0, "records follow the header");

    TRecPool() : fCount(0) {}
    ~TRecPool() { Release(); }
    TRecPool(const TRecPool&) = delete;
    TRecPool& operator=(const TRecPool&) = delete;

    T* New() {
        if (fCount == fChunks.Count() * kPerChunk) {
            void* c = TerrainRecChunks::NewBlock();
            if (!c) return nullptr;
            if (!TerrainRecChunks::Acquire(c)) {
                TerrainRecChunks::DeleteBlock(c);
                return nullptr;
            }
            if (!fChunks.Push(First(c))) {
                TerrainRecChunks::Release(c);
                TerrainRecChunks::DeleteBlock(c);
                return nullptr;
            }
        }
        T* p = new (fChunks[fCount / kPerChunk] + fCount % kPerChunk) T();
        ++fCount;
        return p;
    }
    int32_t Count() const { return fCount; }
    T* At(int32_t i) const { return fChunks[i / kPerChunk] + i % kPerChunk; }
    void Swap(TRecPool& o) {
        fChunks.Swap(o.fChunks);
        int32_t c = fCount;
        fCount = o.fCount;
        o.fCount = c;
    }
    void Release() {
        for (int32_t i = 0; i < fChunks.Count(); ++i) {
            void* block = reinterpret_cast<char*>(fChunks[i]) - TerrainRecChunks::kHeaderBytes;
            TerrainRecChunks::Release(block);
            TerrainRecChunks::DeleteBlock(block);
        }
        fChunks.Release();
        fCount = 0;
    }

private:
    static T* First(void* block) { return reinterpret_cast<T*>(static_cast<char*>(block) + TerrainRecChunks::kHeaderBytes); }
    TArr<T*> fChunks;
    int32_t fCount;
};

// The index its binary search stops at in a sorted list of n entries whose
// equal run is [s, e] (the search halves the whole index range, so the entry
// met depends on where the run lies).
int32_t SortedSearchHit(int32_t n, int32_t s, int32_t e);

// Vertex pointers in order, in chunks: insertion anywhere costs a search and
// a move within one chunk.
class TVtxChunkSeq {
public:
    enum { kChunkCap = 512 };
    struct Chunk {
        int32_t n;
        int32_t pos;
        TTINVtx* item[kChunkCap];
    };

    enum KeyKind { kByX, kByZ };
    explicit TVtxChunkSeq(KeyKind kind) : fCount(0), fKind(kind) {}
    int32_t Key(const TTINVtx* v) const { return fKind == kByX ? v->x : v->z; }
    // The key of entry m of a chunk. The x-ordered sequence, searched at
    // every nearest-vertex query, keeps its keys beside the entries so that
    // a search reads no vertex.
    int32_t KeyIn(const Chunk* c, int32_t m) const { return fKind == kByX ? Keys(c)[m] : c->item[m]->z; }
    int32_t KeyAt(int32_t i) const;
    ~TVtxChunkSeq() { Release(); }
    TVtxChunkSeq(const TVtxChunkSeq&) = delete;
    TVtxChunkSeq& operator=(const TVtxChunkSeq&) = delete;

    void Release();
    int32_t Count() const { return fCount; }
    TTINVtx* At(int32_t i) const;
    bool InsertAt(int32_t i, TTINVtx* v);
    // Keeps each vertex's chunk, for IndexOf, for vertices numbered below n.
    bool TrackOwners(int32_t ordLimit);
    int32_t IndexOf(const TTINVtx* v) const;
    // Entries whose key is below k / at most k (the sequence is in key order).
    int32_t CountBelow(int32_t k) const { return Bound(k, false); }
    int32_t CountAtMost(int32_t k) const { return Bound(k, true); }

    int32_t ChunkCount() const { return fChunks.Count(); }
    const Chunk* ChunkAt(int32_t c) const { return fChunks[c]; }

    // Filling an empty sequence in one go: StartBulk makes room for n entries
    // (the chunks full, as appending one by one leaves them), the caller sets
    // every slot, EndBulk makes them the sequence. False when there is no
    // memory; the sequence stays empty then.
    bool StartBulk(int32_t n);
    TTINVtx** BulkSlot(int32_t i) { return &fChunks[i / kChunkCap]->item[i % kChunkCap]; }
    bool EndBulk(int32_t n);

private:
    TArr<Chunk*> fChunks;
    TArr<int32_t> fFen;  // sizes of the chunks, as a Fenwick tree (1-based)
    TArr<int32_t> fLastKey;  // key of each chunk's last entry
    TArr<Chunk*> fOwner;
    int32_t fCount;
    KeyKind fKind;

    static int32_t* Keys(Chunk* c) { return reinterpret_cast<int32_t*>(c + 1); }
    static const int32_t* Keys(const Chunk* c) { return reinterpret_cast<const int32_t*>(c + 1); }
    Chunk* NewChunk() const;
    int32_t Prefix(int32_t c) const;
    int32_t Locate(int32_t i, int32_t* offset) const;
    void FenAdd(int32_t c, int32_t d);
    void FenRebuild();
    bool Split(int32_t c);
    bool AddChunkAtEnd();
    int32_t Bound(int32_t k, bool upper) const {
        int32_t lo = 0, hi = fChunks.Count();
        while (lo < hi) {
            int32_t mid = lo + (hi - lo) / 2;
            if (upper ? fLastKey[mid] <= k : fLastKey[mid] < k) lo = mid + 1;
            else hi = mid;
        }
        if (lo == fChunks.Count()) return fCount;
        const Chunk* c = fChunks[lo];
        int32_t a = 0, b = c->n;
        while (a < b) {
            int32_t m = a + (b - a) / 2;
            int32_t km = KeyIn(c, m);
            if (upper ? km <= k : km < k) a = m + 1;
            else b = m;
        }
        return Prefix(lo) + a;
    }
};

// Forward walk over a chunk sequence.
class TVtxSeqIter {
public:
    explicit TVtxSeqIter(const TVtxChunkSeq& s) : fSeq(s), fChunk(0), fOff(-1) {}
    TTINVtx* Next() {
        while (fChunk < fSeq.ChunkCount()) {
            const TVtxChunkSeq::Chunk* c = fSeq.ChunkAt(fChunk);
            if (++fOff < c->n) return c->item[fOff];
            ++fChunk;
            fOff = -1;
        }
        return nullptr;
    }

private:
    const TVtxChunkSeq& fSeq;
    int32_t fChunk;
    int32_t fOff;
};

// A list sorted by a key with binary-search insertion: an entry equal to
// existing ones goes right after the one the search stopped on.
class TTavoSortedLList : public TTerrainAlloc {
public:
    typedef int32_t (*KeyProc)(const TTINVtx*);
    TTavoSortedLList(KeyProc key, TVtxChunkSeq::KeyKind kind) : fSeq(kind), fKey(key) {}

    // False when the list could not grow.
    bool Insert(TTINVtx* v);
    int32_t Count() const { return fSeq.Count(); }
    bool Empty() const { return fSeq.Count() == 0; }
    TTINVtx* At(int32_t i) const { return fSeq.At(i); }
    TTINVtx* First() const { return fSeq.Count() ? fSeq.At(0) : nullptr; }
    TTINVtx* Last() const { return fSeq.Count() ? fSeq.At(fSeq.Count() - 1) : nullptr; }
    const TVtxChunkSeq& Seq() const { return fSeq; }

protected:
    TVtxChunkSeq fSeq;
    KeyProc fKey;

    bool InsertByKey(int32_t k, TTINVtx* v) {
        int32_t n = fSeq.Count();
        int32_t s = fSeq.CountBelow(k);
        int32_t e = s == n || fSeq.KeyAt(s) != k ? s : fSeq.CountAtMost(k);
        int32_t at = e > s ? SortedSearchHit(n, s, e - 1) + 1 : s;
        return fSeq.InsertAt(at, v);
    }
};

// All vertices of a TIN in ascending elevation; owns them.
class TTINVtxListByZ : public TTavoSortedLList {
public:
    TTINVtxListByZ();
    bool Insert(TTINVtx* v);
    // After the last entry, whatever its elevation: a stored list keeps its
    // order (Insert may reorder equal elevations). The caller appends in
    // elevation order or drops the list. False when the list could not grow.
    bool Append(TTINVtx* v) { return fSeq.InsertAt(fSeq.Count(), v); }
    // The same as inserting the m vertices one by one, in order, computed
    // for all of them at once. `work`, when given, is two arrays it sorts
    // in, kept for the caller (see BeginPlanLayout).
    bool InsertAll(TTINVtx* const* vs, int32_t m, TArr<uint64_t>* work = nullptr);
    // A new vertex, not yet listed; 0 when there is no memory.
    TTINVtx* NewVtx(int32_t x, int32_t y, int32_t z);
    // Vertices made so far (listed or not), by creation number.
    int32_t MadeCount() const { return fPool.Count(); }
    TTINVtx* Made(int32_t ord) const { return fPool.At(ord < fSlotOfOrd.Count() ? fSlotOfOrd[ord] : ord); }
    // The same vertices in the order they lie in memory.
    TTINVtx* MadeInMemoryOrder(int32_t i) const { return fPool.At(i); }

    // A vertex's number in the stored form, as read or as the last save gave
    // it; 0 for one never numbered.
    int32_t IDNum(const TTINVtx* v) const {
        return v->fOrd >= 0 && v->fOrd < fIDNums.Count() ? fIDNums[v->fOrd] : 0;
    }
    // Room for the number of every vertex made so far; false when there is
    // none (the numbers given stay).
    bool MakeRoomForIDNums() { return fIDNums.Resize(fPool.Count()); }
    // Only within the room made.
    void SetIDNum(const TTINVtx* v, int32_t id) {
        if (v->fOrd >= 0 && v->fOrd < fIDNums.Count()) fIDNums[v->fOrd] = id;
    }

    // Moves the vertices made so far so that vertices near each other in
    // plan lie near each other in memory: the triangulation visits them in
    // elevation order, all over the plan, and reads each one's neighbours.
    // Creation numbers stay. Until EndPlanLayout the old records remain
    // readable and MovedTo gives each one's new place; every pointer held
    // elsewhere must be replaced in between. False (nothing moved) when
    // there is no memory for it or it was done before. `work`, when given,
    // is two arrays it sorts in, kept for the caller: InsertAll sorts as many
    // words in them again without fresh memory.
    bool BeginPlanLayout(TArr<uint64_t>* work = nullptr);
    TTINVtx* MovedTo(const TTINVtx* old) const { return Made(old->fOrd); }
    // Into an empty list's pool: a vertex for the first point at each plan
    // position of `pts`, numbered in the order of the points, laid out as
    // BeginPlanLayout lays them out, with no record made twice; then all
    // listed as InsertAll lists them in the order of their numbers (*listed;
    // false when there was no memory for it). `work` as for BeginPlanLayout.
    // False (nothing made) when there is no memory for the records.
    bool MakeInPlanOrder(const CoordPt3* pts, int32_t n, TArr<uint64_t>* work, bool* listed);
    void EndPlanLayout() { fOldPool.Release(); }
    bool LaidOutInPlan() const { return fSlotOfOrd.Count() > 0; }

private:
    // InsertAll's work: fill(r) sets r[i] to the (sign-flipped) elevation of
    // insertion i above and i below; vtxOf(i) is that vertex, aheadOf(i)
    // what to ask for before reading it.
    template <class Fill, class VtxOf, class AheadOf>
    bool InsertAllWith(int32_t m, TArr<uint64_t>* work, Fill fill, VtxOf vtxOf, AheadOf aheadOf);

    TRecPool<TTINVtx> fPool;
    TRecPool<TTINVtx> fOldPool;
    TArr<int32_t> fSlotOfOrd;  // empty until laid out; later vertices: slot = number
    TArr<int32_t> fIDNums;     // by creation number
};

// The memory position (0 .. MadeCount() - 1) of a list's vertices from their
// links, without reading the vertex: a table from the pool's chunk numbers to
// the first position of each. Valid while no vertex is made.
class TVtxPositions {
public:
    // False when there is no memory for the table.
    bool Make(const TTINVtxListByZ& list);
    // -1 for a link to no vertex of the list.
    int32_t Of(TRecRef<TTINVtx> r) const {
        const uint32_t id = r.Id(), c = id >> TerrainRecChunks::kSlotBits;
        if (c >= static_cast<uint32_t>(fFirst.Count()) || fFirst[c] < 0) return -1;
        return fFirst[c] + static_cast<int32_t>(id & TerrainRecChunks::kSlotMask);
    }

private:
    TArr<int32_t> fFirst;  // by chunk number; -1 for another pool's chunk
};

// All triangles of a TIN in list order; owns them. A triangle's fIDNum is
// its position + 1 from the moment it is made.
class TTINTriangleList : public TTerrainAlloc {
public:
    TTINTriangle* NewTri();
    int32_t Count() const { return fPool.Count(); }
    bool Empty() const { return fPool.Count() == 0; }
    TTINTriangle* At(int32_t i) const { return fPool.At(i); }
    TTINTriangle* First() const { return fPool.Count() ? fPool.At(0) : nullptr; }

    // What the drawing passes work out per triangle (the contour spacing, or
    // the slope in degrees), kept apart from the records, which the build
    // reads all the time and never needs it. By list position; 0 until set.
    // False when there is no room for every triangle's value.
    bool MakeRoomForSlopes() { return fSlopes.Resize(fPool.Count()); }
    double Slope(const TTINTriangle* t) const {
        const int32_t i = t->fIDNum - 1;
        return i >= 0 && i < fSlopes.Count() ? fSlopes[i] : 0;
    }
    void SetSlope(const TTINTriangle* t, double s) {
        const int32_t i = t->fIDNum - 1;
        if (i >= 0 && i < fSlopes.Count()) fSlopes[i] = s;
    }

private:
    TRecPool<TTINTriangle> fPool;
    TArr<double> fSlopes;
};

// The hull vertices, clockwise; does not own them.
class TConvexHullList : public TTerrainAlloc {
public:
    bool Append(TTINVtx* v) { return fVtxs.Push(v); }
    int32_t Count() const { return fVtxs.Count(); }
    bool Empty() const { return fVtxs.Count() == 0; }
    TTINVtx* At(int32_t i) const { return fVtxs[i]; }

private:
    TArr<TTINVtx*> fVtxs;
};

// The breaklines of a TIN; owns them.
class TBrklnList : public TTerrainAlloc {
public:
    ~TBrklnList();
    bool Append(TBrkln* b) { return fItems.Push(b); }
    int32_t Count() const { return fItems.Count(); }
    bool Empty() const { return fItems.Count() == 0; }
    TBrkln* At(int32_t i) const { return fItems[i]; }

private:
    TArr<TBrkln*> fItems;
};

// Number -> object, filled in any order, then sorted by number.
class TKeyAndHdlArray : public TTerrainAlloc {
public:
    struct Entry {
        int32_t key;
        void* ptr;
    };
    // 0, or 0x9003A when the entries cannot be had.
    int32_t Init(int32_t n);
    // Beyond the capacity nothing is entered.
    void Append(int32_t key, void* ptr);
    void Sort();
    // The object of a stored number; 0 for a number never stored.
    void* Find(int32_t key) const;
    int32_t Capacity() const { return fEntries.Count(); }
    int32_t Count() const { return fUsed; }

private:
    TArr<Entry> fEntries;  // capacity n, all cells present
    int32_t fUsed = 0;
};

// Vertices by plan position. Made without a vertex set it answers exact
// lookups (collection); made over a vertex set it also answers the nearest
// vertex by |dx| + |dy|, with the ties decided as the x-sorted array of the
// original design decides them.
class TXYAndHdlArray : public TTerrainAlloc {
public:
    TXYAndHdlArray();
    ~TXYAndHdlArray();

    // Exact lookups only, sized for `expected` entries. 0, or 0x9003E when
    // the index cannot be had.
    int32_t InitTavoXYAndHdlArray(int32_t expected = 0);
    // Over the listed vertices of `universe`, each to be entered later.
    int32_t InitTavoXYAndHdlArray(const TTINVtxListByZ& universe);

    // 0, or 0x10019 when the index cannot grow (nothing is entered then).
    // `xy` is the position of `v`, a vertex of a list's pool, which stays
    // readable while the index answers. Over a vertex set, entries wait until
    // a query needs them: most builds ask seldom or never.
    int32_t AddXYAndHdl(const TXYPair& xy, TTINVtx* v);
    TTINVtx* Find(const TXYPair& xy);
    // A hint that Find or an entry at xy follows soon (exact lookups only).
    void Prefetch(const TXYPair& xy) const;
    // 0 when the index is empty or has no vertex set, or could not take in
    // its waiting entries (then Failed()).
    TTINVtx* GetHdlByXYNearest(const TXYPair& xy, bool* exact);
    int32_t Count() const { return fCount; }
    bool Failed() const { return fFailed; }

private:
    // An exact-lookup slot: the high half of the position's hash (the low
    // bits pick the slot) and the vertex, whose own position settles a
    // match. Eight bytes: a million points fill the table's fresh pages
    // with half the bytes of position and pointer.
    struct Slot {
        uint32_t tag;
        TRecRef<TTINVtx> v;
    };
    // One node of the k-d tree over the vertex set, in one 16-byte cell:
    // whether any vertex of its subtree is entered, its split axis, and
    // whether its own vertex is entered.
    struct KdNode {
        int32_t x;
        int32_t y;
        int32_t ord;
        uint32_t meta;
    };
    enum : uint32_t { kNonEmpty = 1u, kAxisY = 2u, kEntered = 4u };
    struct Query;

    int32_t fCount;
    // exact-lookup mode
    TArr<Slot> fTable;
    // nearest mode
    bool fNearest;
    const TTINVtxListByZ* fUniverse;
    TArr<KdNode> fKd;
    TArr<int32_t> fKdPosOf;  // by vertex creation number
    TVtxChunkSeq fByX;       // entered vertices as the x-sorted array orders them
    TArr<TTINVtx*> fPending;  // entered, not yet in fByX and the tree
    bool fFailed;
    bool fDisabled;   // no memory for the tree: answers nothing
    bool fTreeBuilt;
    int64_t fScanned;  // entries read by scans before the tree

    bool TableInsert(const TXYPair& xy, TTINVtx* v);
    bool Enter(TTINVtx* v);
    bool TakeInPending();
    bool BuildTree();
    bool BuildKd(int32_t lo, int32_t hi, int depth);
    void Search(Query& q, int32_t lo, int32_t hi) const;
    void Consider(Query& q, int32_t i) const;
    void ResolveTieAnchor(Query& q) const;
    int32_t SideOfAnchor(const Query& q, const KdNode& k, int32_t* idx) const;
};
