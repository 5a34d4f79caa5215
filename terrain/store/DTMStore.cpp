#include "terrain/store/DTMStore.h"

#include <algorithm>

namespace {

const uint8_t kEmptyName[1] = {0};
const int32_t kNone = -1;
// The smallest TIN record (a version 2 parameter record and four counts)
// with its name in the container.
const int64_t kMinTINBytes = 22 + 14 + kTINParamsSizeV2 + 16;

// Stored number -> position. Numbers written by this system are 1..n in
// order and need no table; anything else is sorted once and searched.
class TNumIndex {
public:
    // False when there is no memory; *repeated when a number occurs twice.
    bool Build(const TArr<int32_t>& keys, bool* repeated) {
        *repeated = false;
        fCount = keys.Count();
        fDense = true;
        for (int32_t i = 0; i < fCount && fDense; ++i) fDense = keys[i] == i + 1;
        if (fDense) return true;
        if (!fSorted.Resize(fCount)) return false;
        for (int32_t i = 0; i < fCount; ++i) fSorted[i] = Pack(keys[i], i);
        std::sort(fSorted.Data(), fSorted.Data() + fCount);
        for (int32_t i = 1; i < fCount && !*repeated; ++i) *repeated = (fSorted[i] >> 32) == (fSorted[i - 1] >> 32);
        return true;
    }
    // -1 for a number never stored.
    int32_t Find(int32_t key) const {
        if (fDense) return key >= 1 && key <= fCount ? key - 1 : -1;
        const uint64_t* b = fSorted.Data();
        const uint64_t* e = b + fCount;
        const uint64_t* p = std::lower_bound(b, e, Pack(key, 0));
        if (p == e || (*p >> 32) != (Pack(key, 0) >> 32)) return -1;
        return static_cast<int32_t>(*p & 0xFFFFFFFFu);
    }

private:
    bool fDense = true;
    int32_t fCount = 0;
    TArr<uint64_t> fSorted;  // key (order-preserving) in the high half, position in the low

    static uint64_t Pack(int32_t key, int32_t pos) {
        return static_cast<uint64_t>(static_cast<uint32_t>(key) ^ 0x80000000u) << 32 | static_cast<uint32_t>(pos);
    }
};

void DropGeometry(TTIN* tin) {
    tin->DeleteVtxHullAndTriLists();
    // Nothing stored can be trusted: rebuild from the drawing when needed.
    tin->fParams.alwaysRecalc = 1;
    tin->fNeedTriangles = 1;
    tin->fNeedContours = 1;
}

// The links of the stored network: corners distinct, every neighbour across
// an edge holds that edge reversed and links back across it, every high
// triangle holds its vertex with a direction of +1 or -1, every corner
// (marked in `corner` by vertex position) has a high triangle. These make
// every walk around a vertex come back or end at the hull.
bool LinksHold(const TTIN* tin, const TArr<uint8_t>& corner) {
    const TTINTriangleList* tris = tin->fTINTriangleList;
    const TTINVtxListByZ* vl = tin->fTINVtxListByZ;
    const int32_t nt = tris->Count();
    for (int32_t j = 0; j < nt; ++j) {
        // The neighbours lie anywhere in memory: ask for them ahead.
        if (j + 8 < nt) {
            const TTINTriangle* ahead = tris->At(j + 8);
            for (int i = 0; i < 3; ++i)
                if (ahead->fNeighbors[i]) __builtin_prefetch(ahead->fNeighbors[i]);
        }
        const TTINTriangle* t = tris->At(j);
        if (!t->fVtxs[0] || !t->fVtxs[1] || !t->fVtxs[2] || !t->IsClockwise()) return false;
        for (int i = 0; i < 3; ++i) {
            const TTINTriangle* n = t->fNeighbors[i];
            if (!n) continue;
            if (n == t) return false;
            const TTINVtx* a = t->fVtxs[i];
            const TTINVtx* b = t->fVtxs[(i + 1) % 3];
            int16_t k = n->GetVtxIdx(b);
            if (k < 0 || n->fVtxs[(k + 1) % 3] != a || n->fNeighbors[k] != t) return false;
        }
    }
    const int32_t nv = vl->Count();
    for (int32_t i = 0; i < nv; ++i) {
        if (i + 8 < nv && vl->Made(i + 8)->fHighestTri) __builtin_prefetch(vl->Made(i + 8)->fHighestTri);
        const TTINVtx* v = vl->Made(i);
        if (v->fHighestTri) {
            if (v->fHighestTri->GetVtxIdx(v) < 0 || (v->fHighestDir != 1 && v->fHighestDir != -1)) return false;
        } else if (corner[i]) {
            return false;
        }
    }
    return true;
}

// What the sections of one TIN's geometry leave for the ones after them:
// numbers wait for the records they name. `bad` is set by anything that
// does not hold together (the geometry is then dropped, not refused).
struct TGeometryRead {
    int32_t nv = 0;
    TArr<int32_t> highNum;   // per vertex: its high triangle's number
    TNumIndex vIdx;          // vertex numbers to positions
    TArr<int32_t> triKeys;   // per triangle: its number
    TArr<int32_t> nabrNum;   // per triangle: its neighbours' numbers
    TArr<uint8_t> corner;    // per vertex: a corner of some triangle
    bool bad = false;
};

// Vertices, in stored order; their high triangles wait as numbers. They are
// made in stored order, so a vertex's position in the section is its
// creation number in the list's pool.
int32_t ReadVertices(TDTMReader& r, const TDTMUnits& u, TTINVtxListByZ* vl, TGeometryRead* g) {
    if (!r.Count(&g->nv, kDTMVtxRecSize)) return r.Status();
    const int32_t nv = g->nv;
    TArr<int32_t> keys;
    if (!keys.Resize(nv) || !g->highNum.Resize(nv)) return kErrDTMVtxIndex;
    int32_t lastZ = INT32_MIN;
    for (int32_t i = 0; i < nv; ++i) {
        int32_t id, x, y, z, high;
        int16_t dir;
        r.I32(&id);
        r.Length(&x, u);
        r.Length(&y, u);
        r.Length(&z, u);
        r.I32(&high);
        r.I16(&dir);
        if (!r.Ok()) return r.Status();
        TTINVtx* v = vl->NewVtx(x, y, z);
        if (!v || !vl->Append(v)) return kErrDTMListSlot;
        v->fHighestDir = dir;
        if (dir != 1 && dir != -1 && dir != 999) g->bad = true;
        if (z < lastZ) g->bad = true;  // the section must be in elevation order
        lastZ = z;
        keys[i] = id;
        g->highNum[i] = high;
        ShowBusyCursor();
    }
    // The stored numbers stay with the vertices.
    if (!vl->MakeRoomForIDNums()) return kErrDTMVtxIndex;
    for (int32_t i = 0; i < nv; ++i) vl->SetIDNum(vl->Made(i), keys[i]);
    bool repeated;
    if (!g->vIdx.Build(keys, &repeated)) return kErrDTMVtxIndex;
    if (repeated) g->bad = true;
    return 0;
}

// Hull: positions in the vertex section.
int32_t ReadHull(TDTMReader& r, TTINVtxListByZ* vl, TConvexHullList* hull, TGeometryRead* g) {
    int32_t nh;
    if (!r.Count(&nh, 4)) return r.Status();
    for (int32_t i = 0; i < nh; ++i) {
        int32_t k;
        if (!r.I32(&k)) return r.Status();
        if (k < 1 || k > g->nv) return kErrDTMListSlot;
        TTINVtx* v = vl->Made(k - 1);
        if (v->fOnHull) g->bad = true;
        v->fOnHull = 1;
        if (!hull->Append(v)) return kErrDTMListSlot;
    }
    return 0;
}

// Triangles: corners by vertex number now, neighbours once all are read.
int32_t ReadTriangles(TDTMReader& r, TTINVtxListByZ* vl, TTINTriangleList* tl, TGeometryRead* g) {
    int32_t nt;
    if (!r.Count(&nt, kDTMTriRecSize)) return r.Status();
    if (!g->triKeys.Resize(nt) || !g->nabrNum.Resize(3 * nt) || !g->corner.Resize(g->nv)) return kErrDTMTriIndex;
    for (int32_t j = 0; j < nt; ++j) {
        int32_t id, vn[3];
        r.I32(&id);
        for (int k = 0; k < 3; ++k) r.I32(&g->nabrNum[3 * j + k]);
        for (int k = 0; k < 3; ++k) r.I32(&vn[k]);
        if (!r.Ok()) return r.Status();
        TTINTriangle* t = tl->NewTri();
        if (!t) return kErrDTMListSlot;
        g->triKeys[j] = id;
        for (int k = 0; k < 3; ++k) {
            int32_t p = vn[k] == kNone ? -1 : g->vIdx.Find(vn[k]);
            if (p < 0) {
                g->bad = true;
                continue;
            }
            t->fVtxs[k] = vl->Made(p);
            g->corner[p] = 1;
        }
        ShowBusyCursor();
    }
    return 0;
}

// Breaklines: positions in the vertex section.
int32_t ReadBreaklines(TDTMReader& r, const TDTMUnits& u, TTINVtxListByZ* vl, TBrklnList* bl, int32_t nv) {
    int32_t nb;
    if (!r.Count(&nb, kDTMBrkRecSize)) return r.Status();
    for (int32_t j = 0; j < nb; ++j) {
        uint8_t closed, level;
        int32_t elevation, m;
        r.Byte(&closed);
        r.Byte(&level);
        r.Length(&elevation, u);
        r.Count(&m, 4);
        if (!r.Ok()) return r.Status();
        TBrkln* b = new TBrkln;
        if (!b) return kErrDTMListSlot;
        b->SetClosed(closed);
        b->SetElevation(elevation);
        int32_t status = 0;
        for (int32_t e = 0; e < m && !status; ++e) {
            int32_t k;
            if (!r.I32(&k)) status = r.Status();
            else if (k < 1 || k > nv) status = kErrDTMBrkNoPos;
            else if (!b->AddVtx(vl->Made(k - 1))) status = kErrDTMBrkAppend;
        }
        // As written, not as the appends above would have it.
        b->SetLevel(level);
        // A breakline without vertices is not kept.
        if (status || m == 0) {
            delete b;
            if (status) return status;
            continue;
        }
        if (!bl->Append(b)) {
            delete b;
            return kErrDTMListSlot;
        }
        ShowBusyCursor();
    }
    return 0;
}

// The numbers that waited: triangle neighbours and high triangles.
int32_t LinkByNumbers(TTINVtxListByZ* vl, TTINTriangleList* tl, TGeometryRead* g) {
    TNumIndex tIdx;
    bool repeated;
    if (!tIdx.Build(g->triKeys, &repeated)) return kErrDTMTriIndex;
    if (repeated) g->bad = true;
    for (int32_t j = 0; j < g->triKeys.Count(); ++j) {
        TTINTriangle* t = tl->At(j);
        for (int k = 0; k < 3; ++k) {
            int32_t num = g->nabrNum[3 * j + k];
            if (num == kNone) continue;
            int32_t p = tIdx.Find(num);
            if (p < 0) g->bad = true;
            else t->fNeighbors[k] = tl->At(p);
        }
        ShowBusyCursor();
    }
    for (int32_t i = 0; i < g->nv; ++i) {
        if (g->highNum[i] == kNone) continue;
        int32_t p = tIdx.Find(g->highNum[i]);
        if (p < 0) g->bad = true;
        else vl->Made(i)->fHighestTri = tl->At(p);
    }
    return 0;
}

int32_t ReadGeometry(TDTMReader& r, const TDTMUnits& u, TTIN* tin, bool* dropped) {
    tin->fTINVtxListByZ = new TTINVtxListByZ;
    tin->fConvexHullVtxList = new TConvexHullList;
    tin->fTINTriangleList = new TTINTriangleList;
    tin->fBrklnList = new TBrklnList;
    TTINVtxListByZ* vl = tin->fTINVtxListByZ;
    TTINTriangleList* tl = tin->fTINTriangleList;
    if (!vl || !tin->fConvexHullVtxList || !tl || !tin->fBrklnList) return kErrDTMListSlot;
    TGeometryRead g;
    int32_t status = ReadVertices(r, u, vl, &g);
    if (!status) status = ReadHull(r, vl, tin->fConvexHullVtxList, &g);
    if (!status) status = ReadTriangles(r, vl, tl, &g);
    if (!status) status = ReadBreaklines(r, u, vl, tin->fBrklnList, g.nv);
    if (!status) status = LinkByNumbers(vl, tl, &g);
    if (status) return status;
    if (!g.bad) g.bad = !LinksHold(tin, g.corner);
    if (g.bad) {
        DropGeometry(tin);
        *dropped = true;
    }
    return 0;
}

// Base numbers into links. A number no TIN bears, the TIN itself, or a TIN
// that has bases of its own gives none: the system only makes cut-and-fill
// TINs of plain TINs, and this also breaks every cycle.
int32_t ResolveBases(TTIN* const* tins, int32_t n, const TArr<int32_t>& nums, int32_t* cut) {
    TArr<int32_t> keys, pos;
    if (!keys.Resize(n) || !pos.Resize(2 * n)) return kErrDTMNoMemRead;
    for (int32_t i = 0; i < n; ++i) keys[i] = tins[i]->fIDNum;
    // A repeated number names the first TIN that bears it.
    TNumIndex index;
    bool repeated;
    if (!index.Build(keys, &repeated)) return kErrDTMNoMemRead;
    TArr<uint8_t> hasBase;
    if (!hasBase.Resize(n)) return kErrDTMNoMemRead;
    for (int32_t i = 0; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            int32_t num = nums[2 * i + k];
            int32_t p = num == kNone ? -1 : index.Find(num);
            if (p == i) {
                p = -1;
                ++*cut;
            }
            pos[2 * i + k] = p;
            if (p >= 0) hasBase[i] = 1;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        TTIN* links[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
            int32_t p = pos[2 * i + k];
            if (p >= 0 && hasBase[p]) {
                p = -1;
                ++*cut;
            }
            if (p >= 0) links[k] = tins[p];
        }
        tins[i]->fInnerTIN = links[0];
        tins[i]->fOuterTIN = links[1];
        tins[i]->fParams.isPlainTIN = links[0] ? 0 : 1;
    }
    return 0;
}

// ---------------------------------------------------------------- writing

// Positions of pool records by address. The pools keep their records in
// chunks of kPerChunk at stable addresses, so a pointer names its position
// without being read: an empty or foreign entry is found without touching
// it, and a network of random links is numbered without a cache miss per
// link.
template <class T, int32_t kPerChunk>
class TPoolIndex {
public:
    // `at` gives the record at a position; false when there is no memory.
    template <class At>
    bool Build(int32_t count, At at) {
        fCount = count;
        fSpans.Clear();
        for (int32_t first = 0; first < count; first += kPerChunk) {
            uintptr_t base = reinterpret_cast<uintptr_t>(at(first));
            int32_t last = (count - first < kPerChunk ? count - first : kPerChunk) - 1;
            // The layout this relies on, checked at the chunk's end.
            fContiguous = fContiguous && reinterpret_cast<uintptr_t>(at(first + last)) == base + sizeof(T) * last;
            if (!fSpans.Push(Span{base, first})) return false;
        }
        std::sort(fSpans.Data(), fSpans.Data() + fSpans.Count(),
                  [](const Span& x, const Span& y) { return x.base < y.base; });
        return true;
    }
    bool Contiguous() const { return fContiguous; }
    // -1 when the address is no record of the pool.
    int32_t Pos(const T* p) const {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        int32_t n = fSpans.Count();
        if (n == 0) return -1;
        // The last span that starts at or before the address, without branches.
        const Span* s = fSpans.Data();
        while (n > 1) {
            int32_t half = n / 2;
            s = s[half].base <= a ? s + half : s;
            n -= half;
        }
        if (s->base > a) return -1;
        uintptr_t off = a - s->base;
        if (off % sizeof(T) || off / sizeof(T) >= static_cast<uintptr_t>(kPerChunk)) return -1;
        int64_t pos = s->first + static_cast<int64_t>(off / sizeof(T));
        return pos < fCount ? static_cast<int32_t>(pos) : -1;
    }

private:
    struct Span {
        uintptr_t base;
        int32_t first;
    };
    TArr<Span> fSpans;
    int32_t fCount = 0;
    bool fContiguous = true;
};

typedef TPoolIndex<TTINVtx, TRecPool<TTINVtx>::kPerChunk> TVtxPoolIndex;
typedef TPoolIndex<TTINTriangle, TRecPool<TTINTriangle>::kPerChunk> TTriPoolIndex;

bool WrittenBrkln(const TBrkln* b) { return b && b->GetVtxList().Count() > 0; }

// The bytes of a TIN record, from its counts.
int64_t TINRecordSize(const TTIN* tin) {
    int64_t size = 14 + TINParamsRecordSize(tin->fVersion) + 16;
    if (tin->fParams.alwaysRecalc) return size;
    if (tin->fTINVtxListByZ) size += static_cast<int64_t>(kDTMVtxRecSize) * tin->fTINVtxListByZ->Count();
    if (tin->fConvexHullVtxList) size += 4LL * tin->fConvexHullVtxList->Count();
    if (tin->fTINTriangleList) size += static_cast<int64_t>(kDTMTriRecSize) * tin->fTINTriangleList->Count();
    if (const TBrklnList* bl = tin->fBrklnList)
        for (int32_t i = 0; i < bl->Count(); ++i)
            if (WrittenBrkln(bl->At(i))) size += kDTMBrkRecSize + 4LL * bl->At(i)->GetVtxList().Count();
    return size;
}

struct TWriteSet {
    TTIN* const* tins;  // no empty entries; tins[i]->fIDNum == i + 1
    int32_t n;
    const TDTMUnits& u;

    int32_t TINNum(const TTIN* t) const {
        if (!t || t->fIDNum < 1 || t->fIDNum > n || tins[t->fIDNum - 1] != t) return kNone;
        return t->fIDNum;
    }
};

// Numbers the vertices 1..v in list order (kept by the list, and by pool
// position for the links) as their records are written; triangles are numbered by
// their list position + 1, which their fIDNum already holds. An empty,
// foreign or repeated entry gives 1.
class TGeometryWriter {
public:
    TGeometryWriter(TDTMWriter& w, const TDTMUnits& u, const TTIN* tin)
        : fW(w), fU(u), fTin(tin), fVl(tin->fTINVtxListByZ), fTl(tin->fTINTriangleList) {}

    int32_t Write() {
        int32_t made = fVl ? fVl->MadeCount() : 0;
        if (!fNumAtPos.Resize(made) || (fVl && !fVl->MakeRoomForIDNums())) return kErrDTMNoMemImage;
        if (fVl && !fVtxs.Build(made, [this](int32_t i) { return fVl->MadeInMemoryOrder(i); })) return kErrDTMNoMemImage;
        if (fTl && !fTris.Build(fTl->Count(), [this](int32_t i) { return fTl->At(i); })) return kErrDTMNoMemImage;
        // The pools are laid out in chunks; were they not, nothing could be
        // numbered by address.
        if (!fVtxs.Contiguous() || !fTris.Contiguous()) return kErrDTMListSlot;

        fW.I32(fVl ? fVl->Count() : 0);
        if (fVl) {
            const TVtxChunkSeq& seq = fVl->Seq();
            int32_t k = 0;
            for (int32_t c = 0; c < seq.ChunkCount(); ++c) {
                const TVtxChunkSeq::Chunk* ch = seq.ChunkAt(c);
                for (int32_t i = 0; i < ch->n; ++i) {
                    if (i + 8 < ch->n) {
                        __builtin_prefetch(ch->item[i + 8]);
                        int32_t ahead = VtxPos(ch->item[i + 8]);
                        if (ahead >= 0) __builtin_prefetch(&fNumAtPos[ahead], 1);
                    }
                    TTINVtx* v = ch->item[i];
                    int32_t ord = VtxPos(v);
                    if (ord < 0 || fNumAtPos[ord]) return kErrDTMListSlot;
                    fNumAtPos[ord] = ++k;
                    fVl->SetIDNum(v, k);
                    int32_t high = TriNum(v->fHighestTri);
                    if (!high) return kErrDTMListSlot;
                    fW.I32(k);
                    fW.Length(v->x, fU);
                    fW.Length(v->y, fU);
                    fW.Length(v->z, fU);
                    fW.I32(high);
                    fW.I16(v->fHighestDir);
                    ShowBusyCursor();
                }
            }
        }

        const TConvexHullList* hull = fTin->fConvexHullVtxList;
        fW.I32(hull ? hull->Count() : 0);
        for (int32_t i = 0; hull && i < hull->Count(); ++i) {
            int32_t k = VtxNum(hull->At(i));
            if (!k) return kErrDTMListSlot;
            fW.I32(k);
        }

        fW.I32(fTl ? fTl->Count() : 0);
        const int32_t nt = fTl ? fTl->Count() : 0;
        for (int32_t j = 0; j < nt; ++j) {
            // The corners' numbers lie anywhere in the table: ask for them ahead.
            if (j + 16 < nt) {
                const TTINTriangle* ahead = fTl->At(j + 16);
                for (int k = 0; k < 3; ++k) {
                    int32_t ord = VtxPos(ahead->fVtxs[k]);
                    if (ord >= 0) __builtin_prefetch(&fNumAtPos[ord]);
                }
            }
            const TTINTriangle* t = fTl->At(j);
            fW.I32(j + 1);
            for (int k = 0; k < 3; ++k) {
                int32_t num = TriNum(t->fNeighbors[k]);
                if (!num) return kErrDTMListSlot;
                fW.I32(num);
            }
            for (int k = 0; k < 3; ++k) {
                int32_t num = t->fVtxs[k] ? VtxNum(t->fVtxs[k]) : kNone;
                if (!num) return kErrDTMListSlot;
                fW.I32(num);
            }
            ShowBusyCursor();
        }

        // Only what was appended is counted; a breakline without vertices is
        // left out.
        const TBrklnList* bl = fTin->fBrklnList;
        int32_t nb = 0;
        for (int32_t i = 0; bl && i < bl->Count(); ++i) nb += WrittenBrkln(bl->At(i));
        fW.I32(nb);
        for (int32_t i = 0; bl && i < bl->Count(); ++i) {
            const TBrkln* b = bl->At(i);
            if (!WrittenBrkln(b)) continue;
            const TArr<TTINVtx*>& list = b->GetVtxList();
            fW.Byte(b->GetClosed());
            fW.Byte(b->GetLevel());
            fW.Length(b->GetElevation(), fU);
            fW.I32(list.Count());
            for (int32_t e = 0; e < list.Count(); ++e) {
                int32_t k = VtxNum(list[e]);
                if (!k) return kErrDTMListSlot;
                fW.I32(k);
            }
        }
        return fW.Status();
    }

private:
    TDTMWriter& fW;
    const TDTMUnits& fU;
    const TTIN* fTin;
    TTINVtxListByZ* fVl;  // numbered as it is written
    const TTINTriangleList* fTl;
    TVtxPoolIndex fVtxs;
    TTriPoolIndex fTris;
    TArr<int32_t> fNumAtPos;  // vertex number by pool position; 0 while unlisted

    int32_t VtxPos(const TTINVtx* v) const { return fVtxs.Pos(v); }
    // 0 for an entry that cannot be numbered.
    int32_t VtxNum(const TTINVtx* v) const {
        int32_t ord = VtxPos(v);
        return ord < 0 ? 0 : fNumAtPos[ord];
    }
    // -1 for none; 0 for a triangle not of this list.
    int32_t TriNum(const TTINTriangle* t) const {
        return t ? fTris.Pos(t) + 1 : kNone;
    }
};

int32_t WriteTIN(TDTMWriter& w, const TWriteSet& set, const TTIN* tin) {
    w.I16(tin->fVersion);
    w.I32(tin->fIDNum);
    w.I32(set.TINNum(tin->fInnerTIN));
    w.I32(set.TINNum(tin->fOuterTIN));
    WriteTINParamsRecord(w, tin->fParams, tin->fVersion, set.u);
    if (tin->fParams.alwaysRecalc) {
        for (int i = 0; i < 4; ++i) w.I32(0);
        return w.Status();
    }
    int32_t status = w.Status();
    if (!status) status = TGeometryWriter(w, set.u, tin).Write();
    return status;
}

int32_t WriteAll(TDTMWriter& w, const TWriteSet& set) {
    w.I32(kDTMVersion);
    w.I32(set.n);
    for (int32_t i = 0; i < set.n; ++i) w.Name(set.tins[i]->fParams.tinName);
    for (int32_t i = 0; i < set.n; ++i) {
        int32_t status = WriteTIN(w, set, set.tins[i]);
        if (status) return status;
    }
    return w.Status();
}

// Numbers the TINs and sizes the block from the counts.
int32_t Prepare(TTIN* const* tins, int32_t n, const TDTMUnits& u, TArr<TTIN*>* list, int64_t* content) {
    if (!DTMUnitsValid(u)) return kErrDTMBadUnits;
    for (int32_t i = 0; i < n; ++i)
        if (tins[i] && !list->Push(tins[i])) return kErrDTMNoMemImage;
    *content = 8 + 22LL * list->Count();
    for (int32_t i = 0; i < list->Count(); ++i) {
        (*list)[i]->fIDNum = i + 1;
        *content += TINRecordSize((*list)[i]);
    }
    if (kDTMHeaderSize + *content > INT32_MAX) return kErrDTMTooBig;
    return 0;
}

}  // namespace

int32_t DTMReadTINRecord(TDTMReader& r, const TDTMUnits& u, TTIN* tin, int32_t bases[2], bool* dropped,
                         bool* repaired) {
    *dropped = false;
    if (repaired) *repaired = false;
    bases[0] = bases[1] = kNone;
    tin->InitVars(kEmptyName, kEmptyName, kEmptyName, u.L);
    int16_t version;
    int32_t id;
    r.I16(&version);
    r.I32(&id);
    r.I32(&bases[0]);
    r.I32(&bases[1]);
    if (!r.Ok()) return r.Status();
    tin->fVersion = version;
    tin->fIDNum = id;
    int32_t status = ReadTINParamsRecord(r, &tin->fParams, &tin->fVersion, u, repaired);
    if (status) return status;
    return ReadGeometry(r, u, tin, dropped);
}

int32_t DTMReadBlock(const uint8_t* block, size_t size, const TDTMUnits& u, TArr<TTIN*>* out,
                     TDTMReadReport* report) {
    if (!DTMUnitsValid(u)) return kErrDTMBadUnits;
    TDTMReader r(block, block ? size : 0, kDTMHeaderSize);
    int32_t version;
    if (!r.I32(&version)) return r.Status();
    if (version != 2 && version != 3) return kErrDTMVersion;
    int32_t n;
    if (!r.Count(&n, kMinTINBytes)) return r.Status();
    r.Skip(22LL * n);  // the names repeat what each record holds
    TArr<int32_t> bases;
    if (!bases.Resize(2 * n)) return kErrDTMNoMemRead;

    TDTMReadReport rep;
    const int32_t start = out->Count();
    int32_t status = r.Status();
    for (int32_t i = 0; i < n && !status; ++i) {
        TTIN* tin = new TTIN;
        if (!tin) {
            status = kErrDTMNoMemTIN;
            break;
        }
        if (!tin->CreateVtxTriMgr()) {
            delete tin;
            status = kErrDTMNoMemTIN;
            break;
        }
        if (!out->Push(tin)) {
            delete tin;
            status = kErrDTMAppendTIN;
            break;
        }
        bool dropped = false, repaired = false;
        status = DTMReadTINRecord(r, u, tin, &bases[2 * i], &dropped, &repaired);
        rep.geometryDropped += dropped;
        rep.paramsRepaired += repaired;
    }
    // A block this system wrote ends with its last record.
    if (!status && r.Left() != 0) status = kErrDTMTrailing;
    if (!status) status = ResolveBases(out->Data() + start, n, bases, &rep.baseLinksCut);
    if (status) {
        // Nothing half-read is kept, and nothing read is leaked.
        for (int32_t i = start; i < out->Count(); ++i) delete (*out)[i];
        out->Resize(start);
        return status;
    }
    rep.tins = n;
    if (report) *report = rep;
    return 0;
}

void DTMFreeTINs(TArr<TTIN*>* tins) {
    for (int32_t i = 0; i < tins->Count(); ++i) delete (*tins)[i];
    tins->Clear();
}

void TDTMImage::Release() {
    TerrainMem::Free(fData);
    fData = nullptr;
    fSize = 0;
}

int32_t DTMBlockSize(TTIN* const* tins, int32_t n, const TDTMUnits& u, int64_t* size) {
    TArr<TTIN*> list;
    int64_t content = 0;
    int32_t status = Prepare(tins, n, u, &list, &content);
    *size = status ? 0 : kDTMHeaderSize + content;
    return status;
}

int32_t DTMWriteBlock(TTIN* const* tins, int32_t n, const TDTMUnits& u, uint8_t* block, int64_t size) {
    TArr<TTIN*> list;
    int64_t content = 0;
    int32_t status = Prepare(tins, n, u, &list, &content);
    if (status) return status;
    if (kDTMHeaderSize + content != size) return kErrDTMTooBig;
    TDTMWriter w(block + kDTMHeaderSize, content);
    status = WriteAll(w, TWriteSet{list.Data(), list.Count(), u});
    if (!status && w.Pos() != content) status = kErrDTMTooBig;
    return status;
}

int32_t DTMBuildImage(TTIN* const* tins, int32_t n, const TDTMUnits& u, TDTMImage* out) {
    out->Release();
    int64_t total = 0;
    int32_t status = DTMBlockSize(tins, n, u, &total);
    if (status) return status;
    uint8_t* data = static_cast<uint8_t*>(TerrainMem::Alloc(static_cast<size_t>(total)));
    if (!data) return kErrDTMNoMemImage;
    std::memset(data, 0, kDTMHeaderSize);
    status = DTMWriteBlock(tins, n, u, data, total);
    if (status) {
        TerrainMem::Free(data);
        return status;
    }
    out->fData = data;
    out->fSize = static_cast<int32_t>(total);
    return 0;
}
