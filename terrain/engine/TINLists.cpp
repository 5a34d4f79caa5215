#include "terrain/engine/TINLists.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "terrain/engine/TerrainStatus.h"

int32_t SortedSearchHit(int32_t n, int32_t s, int32_t e) {
    // No probe can hit, or the only one that can is s: a search for s meets
    // it when it is in range.
    if (e <= s) return s;
    int32_t lo = 0, hi = n - 1;
    while (hi >= lo) {
        // hi >= lo: the halving is a shift.
        const int32_t p = lo + static_cast<int32_t>(static_cast<uint32_t>(hi - lo) >> 1);
        if (static_cast<uint32_t>(p - s) <= static_cast<uint32_t>(e - s)) return p;  // s <= p <= e
        // Masks rather than a branch: the side taken is unpredictable.
        const int32_t up = -static_cast<int32_t>(p < s);
        lo = (up & (p + 1)) | (~up & lo);
        hi = (up & hi) | (~up & (p - 1));
    }
    return s;
}

// ---------------------------------------------------------------- chunk sequence

void TVtxChunkSeq::Release() {
    for (int32_t c = 0; c < fChunks.Count(); ++c) TerrainMem::Free(fChunks[c]);
    fChunks.Release();
    fFen.Release();
    fLastKey.Release();
    fOwner.Release();
    fCount = 0;
}

int32_t TVtxChunkSeq::Prefix(int32_t c) const {
    int32_t s = 0;
    for (int32_t i = c; i > 0; i -= i & -i) s += fFen[i];
    return s;
}

void TVtxChunkSeq::FenAdd(int32_t c, int32_t d) {
    int32_t n = fChunks.Count();
    for (int32_t i = c + 1; i <= n; i += i & -i) fFen[i] += d;
}

void TVtxChunkSeq::FenRebuild() {
    int32_t n = fChunks.Count();
    for (int32_t i = 1; i <= n; ++i) fFen[i] = fChunks[i - 1]->n;
    for (int32_t i = 1; i <= n; ++i) {
        int32_t j = i + (i & -i);
        if (j <= n) fFen[j] += fFen[i];
    }
}

int32_t TVtxChunkSeq::Locate(int32_t i, int32_t* offset) const {
    int32_t n = fChunks.Count();
    int32_t pos = 0, rem = i;
    int32_t step = 1;
    while (step * 2 <= n) step *= 2;
    for (; step > 0; step >>= 1) {
        if (pos + step <= n && fFen[pos + step] <= rem) {
            pos += step;
            rem -= fFen[pos];
        }
    }
    if (pos == n) {  // one past the end: the end of the last chunk
        *offset = fChunks[n - 1]->n;
        return n - 1;
    }
    *offset = rem;
    return pos;
}

TVtxChunkSeq::Chunk* TVtxChunkSeq::NewChunk() const {
    size_t size = sizeof(Chunk) + (fKind == kByX ? sizeof(int32_t) * kChunkCap : 0);
    return static_cast<Chunk*>(TerrainMem::Alloc(size));
}

int32_t TVtxChunkSeq::KeyAt(int32_t i) const {
    int32_t off;
    int32_t c = Locate(i, &off);
    return KeyIn(fChunks[c], off);
}

TTINVtx* TVtxChunkSeq::At(int32_t i) const {
    int32_t off;
    int32_t c = Locate(i, &off);
    return fChunks[c]->item[off];
}

bool TVtxChunkSeq::TrackOwners(int32_t ordLimit) {
    if (!fOwner.Resize(ordLimit)) return false;
    for (int32_t c = 0; c < fChunks.Count(); ++c)
        for (int32_t k = 0; k < fChunks[c]->n; ++k) fOwner[fChunks[c]->item[k]->fOrd] = fChunks[c];
    return true;
}

int32_t TVtxChunkSeq::IndexOf(const TTINVtx* v) const {
    if (v->fOrd < 0 || v->fOrd >= fOwner.Count()) return -1;
    const Chunk* c = fOwner[v->fOrd];
    if (!c) return -1;
    int32_t k = 0, end = c->n;
    if (fKind == kByX) {
        // Only the run of the vertex's own x can hold it.
        const int32_t* keys = Keys(c);
        k = static_cast<int32_t>(std::lower_bound(keys, keys + c->n, v->x) - keys);
        end = static_cast<int32_t>(std::upper_bound(keys + k, keys + c->n, v->x) - keys);
    }
    for (; k < end; ++k)
        if (c->item[k] == v) return Prefix(c->pos) + k;
    return -1;
}

bool TVtxChunkSeq::AddChunkAtEnd() {
    int32_t n = fChunks.Count();
    if (!fChunks.Reserve(n + 1) || !fFen.Resize(n + 2) || !fLastKey.Reserve(n + 1)) return false;
    Chunk* c = NewChunk();
    if (!c) return false;
    c->n = 0;
    c->pos = n;
    fChunks.Push(c);
    fLastKey.Push(INT32_MIN);
    FenRebuild();
    return true;
}

bool TVtxChunkSeq::Split(int32_t ci) {
    int32_t n = fChunks.Count();
    if (!fChunks.Reserve(n + 1) || !fFen.Resize(n + 2) || !fLastKey.Reserve(n + 1)) return false;
    Chunk* c = NewChunk();
    if (!c) return false;
    Chunk* old = fChunks[ci];
    int32_t keep = old->n / 2;
    c->n = old->n - keep;
    std::memcpy(c->item, old->item + keep, sizeof(TTINVtx*) * static_cast<size_t>(c->n));
    if (fKind == kByX) std::memcpy(Keys(c), Keys(old) + keep, sizeof(int32_t) * static_cast<size_t>(c->n));
    old->n = keep;
    fChunks.InsertAt(ci + 1, c);
    fLastKey.InsertAt(ci + 1, KeyIn(c, c->n - 1));
    fLastKey[ci] = KeyIn(old, old->n - 1);
    for (int32_t k = ci + 1; k <= n; ++k) fChunks[k]->pos = k;
    if (fOwner.Count())
        for (int32_t k = 0; k < c->n; ++k) fOwner[c->item[k]->fOrd] = c;
    FenRebuild();
    return true;
}

bool TVtxChunkSeq::InsertAt(int32_t i, TTINVtx* v) {
    if (fOwner.Count() && (v->fOrd < 0 || v->fOrd >= fOwner.Count())) return false;
    if (fChunks.Count() == 0 && !AddChunkAtEnd()) return false;
    int32_t off;
    int32_t ci = Locate(i, &off);
    if (fChunks[ci]->n == kChunkCap) {
        if (ci == fChunks.Count() - 1 && off == kChunkCap) {
            if (!AddChunkAtEnd()) return false;
            ci = fChunks.Count() - 1;
            off = 0;
        } else {
            if (!Split(ci)) return false;
            ci = Locate(i, &off);
        }
    }
    Chunk* c = fChunks[ci];
    std::memmove(c->item + off + 1, c->item + off, sizeof(TTINVtx*) * static_cast<size_t>(c->n - off));
    c->item[off] = v;
    if (fKind == kByX) {
        int32_t* keys = Keys(c);
        std::memmove(keys + off + 1, keys + off, sizeof(int32_t) * static_cast<size_t>(c->n - off));
        keys[off] = v->x;
    }
    ++c->n;
    if (off == c->n - 1) fLastKey[ci] = Key(v);
    FenAdd(ci, 1);
    if (fOwner.Count()) fOwner[v->fOrd] = c;
    ++fCount;
    return true;
}

bool TVtxChunkSeq::StartBulk(int32_t n) {
    if (fChunks.Count() != 0 || n <= 0) return n == 0 && fChunks.Count() == 0;
    int32_t nc = (n - 1) / kChunkCap + 1;
    if (!fChunks.Reserve(nc) || !fFen.Resize(nc + 1) || !fLastKey.Reserve(nc)) return false;
    for (int32_t c = 0; c < nc; ++c) {
        Chunk* k = NewChunk();
        if (!k) {
            Release();
            return false;
        }
        k->n = c == nc - 1 ? n - c * kChunkCap : kChunkCap;
        k->pos = c;
        fChunks.Push(k);
        fLastKey.Push(INT32_MIN);
    }
    return true;
}

bool TVtxChunkSeq::EndBulk(int32_t n) {
    if (fOwner.Count()) {
        for (int32_t c = 0; c < fChunks.Count(); ++c)
            for (int32_t k = 0; k < fChunks[c]->n; ++k) {
                int32_t ord = fChunks[c]->item[k]->fOrd;
                if (ord < 0 || ord >= fOwner.Count()) {
                    for (int32_t j = 0; j < fChunks.Count(); ++j) TerrainMem::Free(fChunks[j]);
                    fChunks.Clear();
                    fFen.Clear();
                    fLastKey.Clear();
                    return false;
                }
                fOwner[ord] = fChunks[c];
            }
    }
    for (int32_t c = 0; c < fChunks.Count(); ++c) {
        Chunk* ch = fChunks[c];
        if (fKind == kByX)
            for (int32_t k = 0; k < ch->n; ++k) Keys(ch)[k] = ch->item[k]->x;
        fLastKey[c] = KeyIn(ch, ch->n - 1);
    }
    FenRebuild();
    fCount = n;
    return true;
}

// ---------------------------------------------------------------- sorted lists

bool TTavoSortedLList::Insert(TTINVtx* v) { return InsertByKey(fKey(v), v); }

namespace {
int32_t KeyZ(const TTINVtx* v) { return v->z; }
}  // namespace

TTINVtxListByZ::TTINVtxListByZ() : TTavoSortedLList(KeyZ, TVtxChunkSeq::kByZ) {}

bool TTINVtxListByZ::Insert(TTINVtx* v) { return InsertByKey(v->z, v); }

bool TTINVtxListByZ::InsertAll(TTINVtx* const* vs, int32_t m, TArr<uint64_t>* work) {
    if (fSeq.Count() != 0) {
        for (int32_t i = 0; i < m; ++i)
            if (!Insert(vs[i])) return false;
        return true;
    }
    if (m <= 0) return true;
    auto fill = [vs, m](uint64_t* r) {
        for (int32_t i = 0; i < m; ++i) {
            // The vertices need not lie in the order given.
            if (i + 16 < m) __builtin_prefetch(vs[i + 16]);
            r[i] = (static_cast<uint64_t>(static_cast<uint32_t>(vs[i]->z) ^ 0x80000000u) << 32) | static_cast<uint32_t>(i);
        }
    };
    return InsertAllWith(m, work, fill, [vs](uint32_t i) { return vs[i]; }, [vs](uint32_t i) { return &vs[i]; });
}

template <class Fill, class VtxOf, class AheadOf>
bool TTINVtxListByZ::InsertAllWith(int32_t m, TArr<uint64_t>* work, Fill fill, VtxOf vtxOf, AheadOf aheadOf) {
    // Each insertion lands in the run of its elevation at an offset that
    // depends only on how many entries lie below and in the run at that
    // moment; the runs are then put in order by replaying the offsets.
    //
    // A stable radix sort of (elevation, index) gives the runs, each in
    // insertion order, without comparisons. The two buffers of the sort are
    // then reused: one for each insertion's rank and place, the other for
    // the offsets.
    TArr<uint64_t> ownA, ownB;
    TArr<uint64_t>& bufA = work ? work[0] : ownA;
    TArr<uint64_t>& bufB = work ? work[1] : ownB;
    if (!bufA.Reserve(m) || !bufB.Reserve(m)) return false;
    uint64_t* r = bufA.Data();
    uint64_t* aux = bufB.Data();
    // Elevation (signed order as unsigned) above, insertion number below.
    fill(r);
    uint32_t minZ = UINT32_MAX, maxZ = 0;
    for (int32_t i = 0; i < m; ++i) {
        uint32_t z = static_cast<uint32_t>(r[i] >> 32);
        minZ = z < minZ ? z : minZ;
        maxZ = z > maxZ ? z : maxZ;
    }
    uint32_t span = maxZ - minZ;
    int bits = 0;
    while (bits < 32 && (span >> bits) != 0) ++bits;
    if (bits > 0) {
        int passes = (bits + 10) / 11;
        int width = (bits + passes - 1) / passes;
        uint32_t mask = (1u << width) - 1;
        TArr<int32_t> count;  // one table per pass, all counted in one read
        if (!count.Resize(passes << width)) return false;
        int32_t* cnt = count.Data();
        for (int32_t i = 0; i < m; ++i) {
            uint32_t k = static_cast<uint32_t>(r[i] >> 32) - minZ;
            for (int q = 0; q < passes; ++q) ++cnt[(q << width) + ((k >> (q * width)) & mask)];
        }
        for (int q = 0; q < passes; ++q) {
            int32_t* c = cnt + (q << width);
            int32_t sum = 0;
            bool trivial = false;
            for (uint32_t b = 0; b <= mask; ++b) {
                trivial = trivial || c[b] == m;
                int32_t t = c[b];
                c[b] = sum;
                sum += t;
            }
            if (trivial) continue;  // one digit for all: the pass would keep the order
            int shift = q * width;
            for (int32_t i = 0; i < m; ++i) {
                uint32_t k = static_cast<uint32_t>(r[i] >> 32) - minZ;
                aux[c[(k >> shift) & mask]++] = r[i];
            }
            uint64_t* t = r;
            r = aux;
            aux = t;
        }
    }

    // By insertion: the run's rank among the elevations (from 1) and the
    // place in the sorted order; by rank: where the run starts.
    TArr<int32_t> runStartArr;
    if (!runStartArr.Reserve(m + 2)) return false;
    uint64_t* info = aux;
    int32_t* runStart = runStartArr.Data();
    int32_t d = 0, maxRun = 1;
    for (int32_t p = 0; p < m; ++p) {
        if (p == 0 || (r[p] >> 32) != (r[p - 1] >> 32)) runStart[++d] = p;
        info[static_cast<uint32_t>(r[p])] = (static_cast<uint64_t>(d) << 32) | static_cast<uint32_t>(p);
    }
    runStart[d + 1] = m;
    for (int32_t k = 1; k <= d; ++k)
        if (runStart[k + 1] - runStart[k] > maxRun) maxRun = runStart[k + 1] - runStart[k];
    uint64_t* offs = r;

    // In insertion order, with the counts below each run so far: the offset
    // each takes in its run (kept by insertion). Then in the sorted order,
    // each offset and vertex put at its place there (the chunks hold the
    // vertices there until the runs are replayed): the scattered accesses
    // are reads, asked for ahead, rather than stores.
    if (!fSeq.StartBulk(m)) return false;
    {
        TArr<int32_t> fenArr;  // entries so far by rank, 1-based
        if (!fenArr.Resize(d + 1)) {
            fSeq.Release();
            return false;
        }
        int32_t* fen = fenArr.Data();
        for (int32_t i = 0; i < m; ++i) {
            int32_t rank = static_cast<int32_t>(info[i] >> 32), p = static_cast<int32_t>(static_cast<uint32_t>(info[i]));
            int32_t c = p - runStart[rank];
            int32_t off = 0;
            if (c > 0) {
                int32_t below = 0;
                for (int32_t j = rank - 1; j > 0; j -= j & -j) below += fen[j];
                off = SortedSearchHit(i, below, below + c - 1) + 1 - below;
            }
            for (int32_t j = rank; j <= d; j += j & -j) ++fen[j];
            info[i] = static_cast<uint64_t>(off);
        }
    }
    // r and offs share their buffer: each entry is read before it is replaced.
    for (int32_t p = 0; p < m; ++p) {
        if (p + 16 < m) {
            const uint32_t ahead = static_cast<uint32_t>(r[p + 16]);
            __builtin_prefetch(&info[ahead]);
            __builtin_prefetch(aheadOf(ahead));
        }
        const uint32_t i = static_cast<uint32_t>(r[p]);
        *fSeq.BulkSlot(p) = vtxOf(i);
        offs[p] = info[i];
    }

    // Short runs are replayed forwards; long ones backwards, where the j-th
    // insertion takes the (offset+1)-th slot still free.
    enum { kShortRun = 48 };
    TArr<int32_t> slotFenArr;
    TArr<TTINVtx*> longRun;
    if (maxRun > kShortRun && (!slotFenArr.Resize(maxRun + 1) || !longRun.Reserve(maxRun))) {
        fSeq.Release();
        return false;
    }
    int32_t* slotFen = slotFenArr.Data();
    TTINVtx* shortRun[kShortRun];
    for (int32_t k = 1; k <= d; ++k) {
        int32_t b = runStart[k], c = runStart[k + 1] - b;
        if (c == 1) continue;
        if (c <= kShortRun) {
            for (int32_t j = 0; j < c; ++j) {
                int32_t at = static_cast<int32_t>(offs[b + j]);
                for (int32_t q = j; q > at; --q) shortRun[q] = shortRun[q - 1];
                shortRun[at] = *fSeq.BulkSlot(b + j);
            }
            for (int32_t j = 0; j < c; ++j) *fSeq.BulkSlot(b + j) = shortRun[j];
        } else {
            TTINVtx** run = longRun.Data();
            for (int32_t j = 0; j < c; ++j) run[j] = *fSeq.BulkSlot(b + j);
            for (int32_t q = 1; q <= c; ++q) slotFen[q] = q & -q;
            int32_t top = 1;
            while (top * 2 <= c) top *= 2;
            for (int32_t j = c - 1; j >= 0; --j) {
                int32_t want = static_cast<int32_t>(offs[b + j]) + 1, pos = 0;
                for (int32_t step = top; step > 0; step >>= 1)
                    if (pos + step <= c && slotFen[pos + step] < want) {
                        pos += step;
                        want -= slotFen[pos];
                    }
                *fSeq.BulkSlot(b + pos) = run[j];
                for (int32_t q = pos + 1; q <= c; q += q & -q) --slotFen[q];
            }
        }
    }
    return fSeq.EndBulk(m);
}

TTINVtx* TTINVtxListByZ::NewVtx(int32_t x, int32_t y, int32_t z) {
    int32_t ord = fPool.Count();
    TTINVtx* v = fPool.New();
    if (!v) return nullptr;
    v->x = x;
    v->y = y;
    v->z = z;
    v->fOrd = ord;
    return v;
}

namespace {
// Position along a Z-order curve over a 65536 x 65536 grid: the bits of x
// and y interleaved.
uint32_t CurveKey(uint32_t x, uint32_t y) {
    auto spread = [](uint32_t v) {
        v &= 0xFFFF;
        v = (v | (v << 8)) & 0x00FF00FF;
        v = (v | (v << 4)) & 0x0F0F0F0F;
        v = (v | (v << 2)) & 0x33333333;
        v = (v | (v << 1)) & 0x55555555;
        return v;
    };
    return spread(x) | (spread(y) << 1);
}

// The n points' positions along the curve over their box above, label(i)
// below, in keys, sorted stably by position (points at one position keep
// their order) with spare as the radix sort's other buffer: three passes of
// 11 bits, all counted in one read. Gives the buffer that holds the result,
// keys or spare; false (nullptr) when the counts cannot be made.
template <class At, class Label>
uint64_t* SortByCurve(int32_t n, At at, Label label, uint64_t* keys, uint64_t* spare) {
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (int32_t i = 0; i < n; ++i) {
        minX = std::min<int64_t>(minX, at(i).x);
        maxX = std::max<int64_t>(maxX, at(i).x);
        minY = std::min<int64_t>(minY, at(i).y);
        maxY = std::max<int64_t>(maxY, at(i).y);
    }
    const int64_t w = maxX - minX + 1, h = maxY - minY + 1;
    for (int32_t i = 0; i < n; ++i) {
        uint32_t gx = static_cast<uint32_t>((at(i).x - minX) * 65536 / w);
        uint32_t gy = static_cast<uint32_t>((at(i).y - minY) * 65536 / h);
        keys[i] = static_cast<uint64_t>(CurveKey(gx, gy)) << 32 | static_cast<uint32_t>(label(i));
    }
    TArr<int32_t> countArr;
    if (!countArr.Resize(3 << 11)) return nullptr;
    int32_t* count = countArr.Data();
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t k = static_cast<uint32_t>(keys[i] >> 32);
        ++count[k & 0x7FF];
        ++count[(1 << 11) + ((k >> 11) & 0x7FF)];
        ++count[(2 << 11) + (k >> 22)];
    }
    for (int q = 0; q < 3; ++q) {
        int32_t* c = count + (q << 11);
        bool trivial = false;
        for (int32_t b = 0, sum = 0; b < (1 << 11); ++b) {
            trivial = trivial || c[b] == n;
            const int32_t t = c[b];
            c[b] = sum;
            sum += t;
        }
        if (trivial) continue;  // one digit for all: the order stays
        const int shift = 32 + 11 * q;
        for (int32_t i = 0; i < n; ++i) spare[c[(keys[i] >> shift) & 0x7FF]++] = keys[i];
        std::swap(keys, spare);
    }
    return keys;
}
}  // namespace

bool TTINVtxListByZ::BeginPlanLayout(TArr<uint64_t>* work) {
    const int32_t n = fPool.Count();
    if (n < 2 || fSlotOfOrd.Count() || fOldPool.Count()) return false;
    // Curve position above, creation number below.
    TArr<uint64_t> ownKeys, ownSpare;
    TArr<uint64_t>& keyArr = work ? work[0] : ownKeys;
    TArr<uint64_t>& spareArr = work ? work[1] : ownSpare;
    if (!keyArr.Reserve(n) || !spareArr.Reserve(n)) return false;
    const uint64_t* keys = SortByCurve(
        n, [this](int32_t i) -> const TTINVtx& { return *fPool.At(i); }, [this](int32_t i) { return fPool.At(i)->fOrd; },
        keyArr.Data(), spareArr.Data());
    if (!keys) return false;
    if (!work) (keys == keyArr.Data() ? spareArr : keyArr).Release();
    TRecPool<TTINVtx> moved;
    if (!fSlotOfOrd.Resize(n)) return false;
    for (int32_t s = 0; s < n; ++s) {
        TTINVtx* v = moved.New();
        if (!v) {
            fSlotOfOrd.Release();
            return false;
        }
        // The old records are read in curve order, all over their pool.
        if (s + 16 < n) __builtin_prefetch(fPool.At(static_cast<int32_t>(keys[s + 16] & 0xFFFFFFFFu)));
        int32_t ord = static_cast<int32_t>(keys[s] & 0xFFFFFFFFu);
        *v = *fPool.At(ord);
        fSlotOfOrd[ord] = s;
    }
    fOldPool.Swap(fPool);
    fPool.Swap(moved);
    return true;
}

bool TTINVtxListByZ::MakeInPlanOrder(const CoordPt3* pts, int32_t n, TArr<uint64_t>* work, bool* listed) {
    *listed = false;
    if (n < 2 || fPool.Count() || fSlotOfOrd.Count() || fOldPool.Count()) return false;
    // Curve position above, point number below.
    TArr<uint64_t> ownKeys, ownSpare;
    TArr<uint64_t>& keyArr = work ? work[0] : ownKeys;
    TArr<uint64_t>& spareArr = work ? work[1] : ownSpare;
    if (!keyArr.Reserve(n) || !spareArr.Reserve(n)) return false;
    uint64_t* keys = SortByCurve(
        n, [pts](int32_t i) -> const CoordPt3& { return pts[i]; }, [](int32_t i) { return i; }, keyArr.Data(),
        spareArr.Data());
    if (!keys) return false;
    uint64_t* spare = keys == keyArr.Data() ? spareArr.Data() : keyArr.Data();
    // Points at one position share a curve position, and each run of one
    // curve position is in point order: the first of each position is kept
    // (copied to the spare buffer, in order), and its point marked.
    TArr<uint64_t> keptArr;
    if (!keptArr.Resize((n + 63) / 64)) return false;
    uint64_t* kept = keptArr.Data();
    TArr<int32_t> sorter;
    TArr<uint8_t> twin;
    auto same = [&](int32_t a, int32_t b) {
        const CoordPt3& p = pts[static_cast<uint32_t>(keys[a])];
        const CoordPt3& q = pts[static_cast<uint32_t>(keys[b])];
        return p.x == q.x && p.y == q.y;
    };
    int32_t m = 0;
    for (int32_t s = 0; s < n;) {
        int32_t e = s + 1;
        while (e < n && (keys[e] >> 32) == (keys[s] >> 32)) ++e;
        if (e - s <= 16) {
            for (int32_t a = s; a < e; ++a) {
                bool seen = false;
                for (int32_t b = s; b < a && !seen; ++b) seen = same(a, b);
                if (!seen) spare[m++] = keys[a];
            }
        } else {
            // By position, then point: all but the first of each position
            // are twins.
            if (!sorter.Resize(e - s) || !twin.Resize(e - s)) return false;
            for (int32_t a = s; a < e; ++a) {
                sorter[a - s] = a;
                twin[a - s] = 0;
            }
            std::sort(sorter.Data(), sorter.Data() + (e - s), [&](int32_t a, int32_t b) {
                const CoordPt3& p = pts[static_cast<uint32_t>(keys[a])];
                const CoordPt3& q = pts[static_cast<uint32_t>(keys[b])];
                return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : a < b;
            });
            for (int32_t j = 1; j < e - s; ++j)
                if (same(sorter[j], sorter[j - 1])) twin[sorter[j] - s] = 1;
            for (int32_t a = s; a < e; ++a)
                if (!twin[a - s]) spare[m++] = keys[a];
        }
        s = e;
    }
    keys = spare;
    for (int32_t s = 0; s < m; ++s) {
        const uint32_t i = static_cast<uint32_t>(keys[s]);
        kept[i >> 6] |= uint64_t(1) << (i & 63);
    }
    // A point's vertex number: the kept points before it.
    TArr<int32_t> wordBase;
    if (!wordBase.Resize(keptArr.Count())) return false;
    for (int32_t w64 = 0, sum = 0; w64 < keptArr.Count(); ++w64) {
        wordBase[w64] = sum;
        sum += __builtin_popcountll(kept[w64]);
    }
    if (!fSlotOfOrd.Resize(m)) return false;
    for (int32_t s = 0; s < m; ++s) {
        TTINVtx* v = fPool.New();
        if (!v) {
            fPool.Release();
            fSlotOfOrd.Release();
            return false;
        }
        // The points are read in curve order, all over the input.
        if (s + 16 < m) __builtin_prefetch(&pts[static_cast<uint32_t>(keys[s + 16])]);
        const uint32_t i = static_cast<uint32_t>(keys[s]);
        const int32_t ord = wordBase[static_cast<int32_t>(i >> 6)] +
                            __builtin_popcountll(kept[i >> 6] & ((uint64_t(1) << (i & 63)) - 1));
        v->x = pts[i].x;
        v->y = pts[i].y;
        v->z = pts[i].z;
        v->fOrd = ord;
        fSlotOfOrd[ord] = s;
    }
    // The elevations by number: the kept points in input order.
    auto fill = [pts, n, kept](uint64_t* r) {
        for (int32_t i = 0, ord = 0; i < n; ++i)
            if ((kept[i >> 6] >> (i & 63)) & 1) {
                r[ord] = (static_cast<uint64_t>(static_cast<uint32_t>(pts[i].z) ^ 0x80000000u) << 32) |
                         static_cast<uint32_t>(ord);
                ++ord;
            }
    };
    const int32_t* slot = fSlotOfOrd.Data();
    *listed = InsertAllWith(m, work, fill, [this, slot](uint32_t i) { return fPool.At(slot[i]); },
                            [slot](uint32_t i) { return &slot[i]; });
    return true;
}

bool TVtxPositions::Make(const TTINVtxListByZ& list) {
    const int32_t n = list.MadeCount(), per = TRecPool<TTINVtx>::kPerChunk;
    uint32_t top = 0;
    for (int32_t i = 0; i < n; i += per)
        top = std::max(top, TRecRef<TTINVtx>::IdOf(list.MadeInMemoryOrder(i)) >> TerrainRecChunks::kSlotBits);
    if (!fFirst.Resize(static_cast<int32_t>(top) + 1)) return false;
    for (int32_t c = 0; c < fFirst.Count(); ++c) fFirst[c] = -1;
    for (int32_t i = 0; i < n; i += per)
        fFirst[TRecRef<TTINVtx>::IdOf(list.MadeInMemoryOrder(i)) >> TerrainRecChunks::kSlotBits] = i;
    return true;
}

TTINTriangle* TTINTriangleList::NewTri() {
    TTINTriangle* t = fPool.New();
    if (t) t->fIDNum = fPool.Count();
    return t;
}

TBrklnList::~TBrklnList() {
    for (int32_t i = 0; i < fItems.Count(); ++i) delete fItems[i];
}

// ---------------------------------------------------------------- number index

int32_t TKeyAndHdlArray::Init(int32_t n) {
    fUsed = 0;
    fEntries.Release();
    if (n < 0 || !fEntries.Resize(n)) return kErrKeyArrayInit;
    return 0;
}

void TKeyAndHdlArray::Append(int32_t key, void* ptr) {
    if (fUsed >= fEntries.Count()) return;
    fEntries[fUsed].key = key;
    fEntries[fUsed].ptr = ptr;
    ++fUsed;
}

// Only the appended entries: the cells beyond them hold no number.
void TKeyAndHdlArray::Sort() {
    int32_t n = fUsed;
    for (int32_t gap = n / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < n; ++i)
            for (int32_t j = i - gap; j >= 0 && fEntries[j + gap].key < fEntries[j].key; j -= gap) {
                Entry t = fEntries[j];
                fEntries[j] = fEntries[j + gap];
                fEntries[j + gap] = t;
            }
}

void* TKeyAndHdlArray::Find(int32_t key) const {
    int32_t lo = 0, hi = fUsed - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (key < fEntries[mid].key) hi = mid - 1;
        else if (key > fEntries[mid].key) lo = mid + 1;
        else return fEntries[mid].ptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------- plan-position index

namespace {
uint64_t HashXY(int32_t x, int32_t y) {
    uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}
int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }
}  // namespace

struct TXYAndHdlArray::Query {
    int64_t qx, qy;
    int64_t best;
    int32_t win;
    // Ties: the entry the original scan starts from, its array index, and
    // the winner's side of it (-1 not yet known) and index (-1 not read).
    bool anchorReady;
    const TTINVtx* anchor;
    int32_t anchorIdx;
    int32_t anchorOrd;
    int32_t anchorX;
    int32_t winSide;
    int32_t winIdx;
};

TXYAndHdlArray::TXYAndHdlArray()
    : fCount(0),
      fNearest(false),
      fUniverse(nullptr),
      fByX(TVtxChunkSeq::kByX),
      fFailed(false),
      fDisabled(false),
      fTreeBuilt(false),
      fScanned(0) {}

TXYAndHdlArray::~TXYAndHdlArray() {}

int32_t TXYAndHdlArray::InitTavoXYAndHdlArray(int32_t expected) {
    fCount = 0;
    fNearest = false;
    fPending.Clear();
    fFailed = false;
    fDisabled = false;
    fTreeBuilt = false;
    fScanned = 0;
    int32_t cap = 64;
    while (cap < expected * 2 && cap < (1 << 30)) cap *= 2;
    if (!fTable.Resize(cap)) return kErrVtxArrayInit;
    return 0;
}

namespace {

// A k-d node moved as two words: whole-cell copies keep the partition's
// stores and loads the same size, which the store-to-load forwarding needs.
struct KdCell {
    uint64_t w[2];
};
template <class T>
KdCell LoadCell(const T* p) {
    static_assert(sizeof(T) == sizeof(KdCell), "a node is one cell");
    KdCell c;
    std::memcpy(&c, p, sizeof c);
    return c;
}
template <class T>
void StoreCell(T* p, const KdCell& c) {
    std::memcpy(static_cast<void*>(p), &c, sizeof c);
}

// Puts the node of rank k (by the coordinate at byte `off`) at a[k], the
// smaller ones before it and the larger after. Partitions without branches
// on the keys, which are in no order the branch predictor could learn; runs
// of equal keys are split off, so that repeated coordinates cost no more
// than distinct ones.
template <class T>
void KdSelect(T* a, int32_t n, int32_t k, int off) {
    auto ckey = [off](const KdCell& c) {
        int32_t v;
        std::memcpy(&v, reinterpret_cast<const char*>(&c) + off, sizeof v);
        return v;
    };
    auto key = [off](const T& t) {
        int32_t v;
        std::memcpy(&v, reinterpret_cast<const char*>(&t) + off, sizeof v);
        return v;
    };
    int32_t lo = 0, hi = n;
    int rounds = 0;
    while (hi - lo > 16) {
        if (++rounds > 64) {  // a run of poor pivots: the library's guarantee
            std::nth_element(a + lo, a + k, a + hi, [&](const T& x, const T& y) { return key(x) < key(y); });
            return;
        }
        int32_t len = hi - lo;
        auto med3 = [&](int32_t i, int32_t j, int32_t m) {
            int32_t x = key(a[i]), y = key(a[j]), z = key(a[m]);
            return std::max(std::min(x, y), std::min(std::max(x, y), z));
        };
        int32_t p;
        if (len > 1024) {
            int32_t s = len / 8;
            int32_t c = lo + len / 2;
            int32_t m1 = med3(lo, lo + s, lo + 2 * s), m2 = med3(c - s, c, c + s), m3 = med3(hi - 1 - 2 * s, hi - 1 - s, hi - 1);
            p = std::max(std::min(m1, m2), std::min(std::max(m1, m2), m3));
        } else {
            p = med3(lo, lo + len / 2, hi - 1);
        }
        // [lo, j) below the pivot, [j, hi) not.
        int32_t j = lo;
        for (int32_t i = lo; i < hi; ++i) {
            KdCell x = LoadCell(a + i);
            StoreCell(a + i, LoadCell(a + j));
            StoreCell(a + j, x);
            j += ckey(x) < p;
        }
        if (k < j) {
            hi = j;
            continue;
        }
        // [j, e) equal to the pivot, [e, hi) above.
        int32_t e = j;
        for (int32_t i = j; i < hi; ++i) {
            KdCell x = LoadCell(a + i);
            StoreCell(a + i, LoadCell(a + e));
            StoreCell(a + e, x);
            e += ckey(x) <= p;
        }
        if (k < e) return;
        lo = e;
    }
    for (int32_t i = lo + 1; i < hi; ++i) {
        KdCell x = LoadCell(a + i);
        int32_t kx = ckey(x), j = i;
        for (; j > lo && key(a[j - 1]) > kx; --j) StoreCell(a + j, LoadCell(a + j - 1));
        StoreCell(a + j, x);
    }
}

}  // namespace

bool TXYAndHdlArray::BuildKd(int32_t lo, int32_t hi, int depth) {
    if (hi - lo <= 0) return true;
    if (depth > 200) return false;
    int32_t mid = lo + (hi - lo) / 2;
    KdNode* base = fKd.Data();
    int32_t minX = base[lo].x, maxX = minX, minY = base[lo].y, maxY = minY;
    for (int32_t i = lo + 1; i < hi; ++i) {
        minX = std::min(minX, base[i].x);
        maxX = std::max(maxX, base[i].x);
        minY = std::min(minY, base[i].y);
        maxY = std::max(maxY, base[i].y);
    }
    bool byY = (static_cast<int64_t>(maxX) - minX) < (static_cast<int64_t>(maxY) - minY);
    KdSelect(base + lo, hi - lo, mid - lo,
             byY ? static_cast<int>(offsetof(KdNode, y)) : static_cast<int>(offsetof(KdNode, x)));
    base[mid].meta = byY ? static_cast<uint32_t>(kAxisY) : 0u;
    return BuildKd(lo, mid, depth + 1) && BuildKd(mid + 1, hi, depth + 1);
}

int32_t TXYAndHdlArray::InitTavoXYAndHdlArray(const TTINVtxListByZ& universe) {
    fCount = 0;
    fNearest = true;
    fPending.Clear();
    fFailed = false;
    fDisabled = false;
    fTreeBuilt = false;
    fScanned = 0;
    fUniverse = &universe;
    return 0;
}

// The search tree is built at the first query: a build whose points all fall
// inside triangles never asks for a nearest vertex.
bool TXYAndHdlArray::BuildTree() {
    const TTINVtxListByZ& universe = *fUniverse;
    int32_t n = universe.Count();
    int32_t ords = universe.MadeCount();
    if (!fKd.Resize(n) || !fKdPosOf.Resize(ords) || !fByX.TrackOwners(ords)) return false;
    // Which node a vertex lands on does not change any answer, so when every
    // vertex made is listed they are read in memory order.
    if (n == ords) {
        for (int32_t k = 0; k < n; ++k) {
            const TTINVtx* v = universe.MadeInMemoryOrder(k);
            fKd[k] = KdNode{v->x, v->y, v->fOrd, 0};
        }
    } else {
        TVtxSeqIter it(universe.Seq());
        int32_t i = 0;
        for (TTINVtx* v = it.Next(); v; v = it.Next()) fKd[i++] = KdNode{v->x, v->y, v->fOrd, 0};
    }
    if (!BuildKd(0, n, 0)) return false;
    if (n != ords)
        for (int32_t k = 0; k < ords; ++k) fKdPosOf[k] = -1;
    for (int32_t k = 0; k < n; ++k) fKdPosOf[fKd[k].ord] = k;
    fTreeBuilt = true;
    return true;
}

bool TXYAndHdlArray::TableInsert(const TXYPair& xy, TTINVtx* v) {
    if ((fCount + 1) * 2 > fTable.Count()) {
        TArr<Slot> bigger;
        if (!bigger.Resize(fTable.Count() * 2)) return false;
        uint64_t mask = static_cast<uint64_t>(bigger.Count() - 1);
        for (int32_t i = 0; i < fTable.Count(); ++i) {
            const Slot& s = fTable[i];
            if (s.v == nullptr) continue;
            uint64_t h = HashXY(s.v->x, s.v->y) & mask;
            while (bigger[static_cast<int32_t>(h)].v != nullptr) h = (h + 1) & mask;
            bigger[static_cast<int32_t>(h)] = s;
        }
        fTable.Swap(bigger);
    }
    uint64_t mask = static_cast<uint64_t>(fTable.Count() - 1);
    const uint64_t hash = HashXY(xy.x, xy.y);
    uint64_t h = hash & mask;
    while (fTable[static_cast<int32_t>(h)].v != nullptr) h = (h + 1) & mask;
    fTable[static_cast<int32_t>(h)] = Slot{static_cast<uint32_t>(hash >> 32), TRecRef<TTINVtx>(v)};
    return true;
}

int32_t TXYAndHdlArray::AddXYAndHdl(const TXYPair& xy, TTINVtx* v) {
    if (!fNearest) {
        if (fTable.Count() == 0 || !TableInsert(xy, v)) return kErrNoMemVtxIndex;
        ++fCount;
        return 0;
    }
    // Over a vertex set an entry is the vertex at its own position.
    (void)xy;
    if (fDisabled) return 0;
    if (fFailed || v->fOrd < 0 || v->fOrd >= fUniverse->MadeCount()) return kErrNoMemVtxIndex;
    if (!fPending.Push(v)) return kErrNoMemVtxIndex;
    ++fCount;
    return 0;
}

bool TXYAndHdlArray::TakeInPending() {
    if (fFailed || fDisabled) return false;
    if (!fTreeBuilt && !BuildTree()) {
        // Without memory for the tree the index is left out, as when it
        // cannot be made at all.
        fKd.Release();
        fKdPosOf.Release();
        fPending.Release();
        fDisabled = true;
        return false;
    }
    for (int32_t i = 0; i < fPending.Count(); ++i)
        if (!Enter(fPending[i])) {
            fFailed = true;
            return false;
        }
    fPending.Clear();
    return true;
}

// Entries go in one at a time, in the order they were added, since where an
// entry lands among equal x depends on what was entered before it.
bool TXYAndHdlArray::Enter(TTINVtx* v) {
    if (fKdPosOf[v->fOrd] < 0) return false;  // not of the vertex set
    int32_t n = fByX.Count();
    int32_t s = fByX.CountBelow(v->x);
    int32_t e = s == n || fByX.KeyAt(s) != v->x ? s : fByX.CountAtMost(v->x);
    // A new entry goes in front of the equal one the search meets.
    int32_t at = e > s ? SortedSearchHit(n, s, e - 1) : s;
    if (!fByX.InsertAt(at, v)) return false;
    // The path from the root follows from the index alone; marks are set
    // from the node upward until a subtree already marked.
    int32_t pos = fKdPosOf[v->fOrd];
    int32_t path[64];
    int depth = 0;
    int32_t lo = 0, hi = fKd.Count();
    while (lo < hi && depth < 64) {
        int32_t mid = lo + (hi - lo) / 2;
        path[depth++] = mid;
        if (pos == mid) break;
        if (pos < mid) hi = mid;
        else lo = mid + 1;
    }
    fKd[pos].meta |= kEntered;
    for (int k = depth - 1; k >= 0; --k) {
        uint32_t& m = fKd[path[k]].meta;
        if (m & kNonEmpty) break;
        m |= kNonEmpty;
    }
    return true;
}

void TXYAndHdlArray::Prefetch(const TXYPair& xy) const {
    if (fNearest || fTable.Count() == 0) return;
    uint64_t mask = static_cast<uint64_t>(fTable.Count() - 1);
    __builtin_prefetch(fTable.Data() + (HashXY(xy.x, xy.y) & mask), 1);
}

TTINVtx* TXYAndHdlArray::Find(const TXYPair& xy) {
    if (!fNearest) {
        if (fTable.Count() == 0) return nullptr;
        uint64_t mask = static_cast<uint64_t>(fTable.Count() - 1);
        const uint64_t hash = HashXY(xy.x, xy.y);
        const uint32_t tag = static_cast<uint32_t>(hash >> 32);
        for (uint64_t h = hash & mask;; h = (h + 1) & mask) {
            const Slot& s = fTable[static_cast<int32_t>(h)];
            if (s.v == nullptr) return nullptr;
            if (s.tag != tag) continue;
            TTINVtx* v = s.v;
            if (v->x == xy.x && v->y == xy.y) return v;
        }
    }
    bool exact = false;
    TTINVtx* v = GetHdlByXYNearest(xy, &exact);
    return exact ? v : nullptr;
}

void TXYAndHdlArray::ResolveTieAnchor(Query& q) const {
    q.anchorReady = true;
    int32_t n = fByX.Count();
    int32_t x = static_cast<int32_t>(q.qx);
    int32_t s = fByX.CountBelow(x);
    int32_t e = fByX.CountAtMost(x);
    int32_t m;
    if (e > s) {
        m = SortedSearchHit(n, s, e - 1);
    } else if (s == n) {
        m = n - 1;
    } else if (s == 0) {
        m = 0;
    } else {
        // The nearer in x of the last entry below and the first above; ties
        // keep the one above.
        int64_t below = q.qx - fByX.KeyAt(s - 1);
        int64_t above = fByX.KeyAt(s) - q.qx;
        m = below < above ? s - 1 : s;
    }
    q.anchorIdx = m;
    q.anchor = fByX.At(m);
    q.anchorOrd = q.anchor->fOrd;
    q.anchorX = fByX.KeyAt(m);
}

// Where an entry lies against the anchor in the x-ordered array: 0 the
// anchor, 1 before it, 2 after it. Only an entry of the anchor's own x needs
// its index for that; it is left in *idx (-1 when not read).
int32_t TXYAndHdlArray::SideOfAnchor(const Query& q, const KdNode& k, int32_t* idx) const {
    *idx = -1;
    if (k.ord == q.anchorOrd) return 0;
    if (k.x != q.anchorX) return k.x < q.anchorX ? 1 : 2;
    *idx = fByX.IndexOf(fUniverse->Made(k.ord));
    return *idx < q.anchorIdx ? 1 : 2;
}

void TXYAndHdlArray::Consider(Query& q, int32_t i) const {
    const KdNode& k = fKd[i];
    int64_t d = Abs64(q.qx - k.x) + Abs64(q.qy - k.y);
    if (d > q.best) return;
    if (d == q.best && q.win >= 0) {
        // Equal distance: the original scan keeps the entry nearest below its
        // start (the start itself first), else the nearest above it. The
        // array is in x order, so x settles all but entries of one x.
        if (!q.anchorReady) ResolveTieAnchor(q);
        const KdNode& w = fKd[q.win];
        if (q.winSide < 0) q.winSide = SideOfAnchor(q, w, &q.winIdx);
        int32_t idx;
        int32_t side = SideOfAnchor(q, k, &idx);
        bool takes;
        if (side != q.winSide) {
            takes = side < q.winSide;
        } else if (k.x != w.x) {
            takes = side == 1 ? k.x > w.x : k.x < w.x;
        } else {
            if (idx < 0) idx = fByX.IndexOf(fUniverse->Made(k.ord));
            if (q.winIdx < 0) q.winIdx = fByX.IndexOf(fUniverse->Made(w.ord));
            takes = side == 1 ? idx > q.winIdx : idx < q.winIdx;
        }
        if (takes) {
            q.win = i;
            q.winSide = side;
            q.winIdx = idx;
        }
        return;
    }
    q.best = d;
    q.win = i;
    q.winSide = -1;
    q.winIdx = -1;
}

void TXYAndHdlArray::Search(Query& q, int32_t lo, int32_t hi) const {
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        const KdNode& k = fKd[mid];
        if (!(k.meta & kNonEmpty)) return;
        int64_t diff = (k.meta & kAxisY) ? q.qy - k.y : q.qx - k.x;
        if (k.meta & kEntered) Consider(q, mid);
        if (diff < 0) {
            Search(q, lo, mid);
            if (-diff > q.best) return;
            lo = mid + 1;
        } else {
            Search(q, mid + 1, hi);
            if (diff > q.best) return;
            hi = mid;
        }
    }
}

TTINVtx* TXYAndHdlArray::GetHdlByXYNearest(const TXYPair& xy, bool* exact) {
    *exact = false;
    if (!fNearest || fCount == 0) return nullptr;
    // Until the tree is built every entry waits in fPending. A build whose
    // points almost all fall inside triangles asks a handful of times: a
    // scan answers those, unless two entries tie for the nearest (the tie
    // rules need the x-ordered array). The scans are bounded by a few times
    // the vertex count; past that the tree pays.
    const int64_t budget = 2 * static_cast<int64_t>(fUniverse->MadeCount()) + 64;
    if (!fTreeBuilt && !fFailed && !fDisabled && fScanned + fPending.Count() <= budget) {
        fScanned += fPending.Count();
        int64_t best = INT64_MAX;
        TTINVtx* win = nullptr;
        bool tie = false;
        const int32_t n = fPending.Count();
        for (int32_t i = 0; i < n; ++i) {
            if (i + 16 < n) __builtin_prefetch(fPending[i + 16]);
            TTINVtx* v = fPending[i];
            int64_t d = Abs64(static_cast<int64_t>(xy.x) - v->x) + Abs64(static_cast<int64_t>(xy.y) - v->y);
            if (d < best) {
                best = d;
                win = v;
                tie = false;
            } else if (d == best) {
                tie = true;
            }
        }
        if (win && !tie) {
            *exact = best == 0;
            return win;
        }
    }
    if (!TakeInPending()) return nullptr;
    Query q;
    q.qx = xy.x;
    q.qy = xy.y;
    q.best = INT64_MAX;
    q.win = -1;
    q.anchorReady = false;
    q.anchor = nullptr;
    q.anchorIdx = 0;
    q.anchorOrd = -1;
    q.anchorX = 0;
    q.winSide = -1;
    q.winIdx = -1;
    Search(q, 0, fKd.Count());
    if (q.win < 0) return nullptr;
    *exact = q.best == 0;
    return fUniverse->Made(fKd[q.win].ord);
}
