/*
 * Builds contour polylines for every level of a triangulated surface. For each level it first
 * outlines flat triangles lying exactly at the level, then, from each vertex at or below the
 * level, threads the contour through neighbouring triangles one crossing at a time. Per-level done
 * flags are epoch stamps in a per-triangle table indexed by list position, so advancing the epoch
 * clears them all at once. A pattern test on each triangle's sorted corner elevations also counts
 * triangles that cannot carry the level as done. MakeSomethingOfMyself runs
 * FlagHorizontalTriangles once, then for each level the flat outlines, FlagSkippableTriangles and
 * StartSearch, in that order.
 */
#include "terrain/engine/ContourMap.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Sign of z against the level: -1 below, 1 above, 0 exactly on it; a product of two signs below 0
// means a strict crossing.
inline int Rel(int32_t z, int32_t level) { return z < level ? -1 : (z > level ? 1 : 0); }

inline TXYPair XYOf(const TTINVtx* v) { return TXYPair{v->x, v->y}; }

inline CoordPt3 P3(const TTINVtx* v) { return CoordPt3(v->x, v->y, v->z); }

// The crossing point of edge k (vertex k to vertex k+1).
TXYPair Crossing(const TTINTriangle* t, int16_t k, int32_t level) {
    return InterpolateXYAtZ(P3(t->fVtxs[k]), P3(t->fVtxs[RotateIdx(k, 1)]), level);
}

bool EdgeCrossed(const TTINTriangle* t, int16_t k, int32_t level) {
    // An edge with one end exactly on the level is not crossed, since the product is then 0; such
    // corners are handled as on-level vertices by the threading.
    return Rel(t->fVtxs[k]->z, level) * Rel(t->fVtxs[RotateIdx(k, 1)]->z, level) < 0;
}

// A point equal to the one before it is not stored: truncated crossings near
// a vertex coincide, and the contour goes on from there.
bool AddPoint(TTINContourPolyline* p, const TXYPair& xy) {
    if (p->Count() > 0) {
        const TXYPair& last = p->XY(p->Count() - 1);
        if (last.x == xy.x && last.y == xy.y) return true;
    }
    return p->AddXY(xy);
}

// Process-wide start hook, set through SetContourStartHook and called once per
// MakeSomethingOfMyself before its first level.
TContourStartProc gStartProc = nullptr;
void* gStartEnv = nullptr;

inline bool Same(const TXYPair& a, const TXYPair& b) { return a.x == b.x && a.y == b.y; }

// A closed polyline does not repeat its first point at the end. A closing
// edge that would run back along its first or last edge (a contour that
// returned to its start and went on along an edge at the level) leaves the
// polyline open, so that no edge is drawn twice.
void Close(TTINContourPolyline* p) {
    while (p->Count() > 1 && Same(p->XY(0), p->XY(p->Count() - 1))) p->RemoveLastXY();
    // After trailing copies of the first point are removed, take points A, B, ..., Y, Z: if Y
    // equals A, the closing edge Z-A repeats Y-Z backwards, and if Z equals B, it repeats A-B;
    // either case keeps the polyline open.
    int32_t n = p->Count();
    if (n >= 3 && (Same(p->XY(n - 2), p->XY(0)) || Same(p->XY(n - 1), p->XY(1)))) return;
    // SetClosedFlag still ignores this when fewer than 3 points remain.
    p->SetClosedFlag(1);
}

}  // namespace

// ---------------------------------------------------------------- polyline

TTINContourPolyline::TTINContourPolyline()
    : fXYs(nullptr), fMaxXYs(0), fClosed(0), fMajor(0), fNumXYs(0), fElevation(0) {}

TTINContourPolyline::~TTINContourPolyline() { TerrainMem::Free(fXYs); }

// Resets the polyline for reuse and replaces any earlier buffer with a fresh block of 50 points.
// On failure it is left empty with capacity 0, so a later AddXY tries again from 50.
bool TTINContourPolyline::ITINContourPolyline(int32_t elevation, bool major) {
    fElevation = elevation;
    fClosed = 0;
    fMajor = major ? 1 : 0;
    fNumXYs = 0;
    TerrainMem::Free(fXYs);
    fXYs = static_cast<TXYPair*>(TerrainMem::Alloc(50 * sizeof(TXYPair)));
    fMaxXYs = fXYs ? 50 : 0;
    return fXYs != nullptr;
}

bool TTINContourPolyline::AddXY(const TXYPair& p) {
    if (fNumXYs == fMaxXYs) {
        // Geometric growth: long contours cost amortised constant time per point.
        int32_t cap = fMaxXYs < 50 ? 50 : fMaxXYs + fMaxXYs / 2;
        TXYPair* b = static_cast<TXYPair*>(TerrainMem::Alloc(static_cast<size_t>(cap) * sizeof(TXYPair)));
        // On failure the old block and its points are kept unchanged.
        if (!b) return false;
        if (fNumXYs) std::memcpy(b, fXYs, static_cast<size_t>(fNumXYs) * sizeof(TXYPair));
        TerrainMem::Free(fXYs);
        fXYs = b;
        fMaxXYs = cap;
    }
    fXYs[fNumXYs++] = p;
    return true;
}

void TTINContourPolyline::Reverse() {
    for (int32_t i = 0; i < fNumXYs / 2; ++i) std::swap(fXYs[i], fXYs[fNumXYs - 1 - i]);
}

void TTINContourPolyline::SetClosedFlag(uint8_t flag) {
    // A closed ring needs at least three points; any other flag value is stored as given.
    if (flag == 1 && fNumXYs < 3) return;
    fClosed = flag;
}

// ---------------------------------------------------------------- map

TTINContourMap::TTINContourMap() : fTIN(nullptr), fLevel(0), fSkipActive(false), fEpoch(0), fStepBound(0) {}

TTINContourMap::~TTINContourMap() { ReleaseAll(); }

// Deletes the owned polylines as well as the work tables; the destructor and each new
// MakeSomethingOfMyself start from here.
void TTINContourMap::ReleaseAll() {
    for (int32_t i = 0; i < fTINContourPolylineList.Count(); ++i) delete fTINContourPolylineList[i];
    fTINContourPolylineList.Release();
    ReleaseWork();
}

// Drops only the per-tracing tables; the traced polylines stay available through Count and At.
void TTINContourMap::ReleaseWork() {
    fInfo.Release();
    fPosByAddr.Release();
    fFlatPos.Release();
    fFlatZ.Release();
    fVz.Release();
    fHz.Release();
    fNoHigh.Release();
    fVtx.Release();
    fSkipActive = false;
}

TTINContourPolyline* TTINContourMap::NewContourPolyline(int32_t level, bool major) {
    TTINContourPolyline* p = new TTINContourPolyline;
    // A polyline without its first block is never returned, so callers test only for null.
    if (p && !p->ITINContourPolyline(level, major)) {
        delete p;
        p = nullptr;
    }
    return p;
}

bool TTINContourMap::Append(TTINContourPolyline* p) { return fTINContourPolylineList.Push(p); }

int32_t TTINContourMap::Pos(const TTINTriangle* t) const {
    // An empty address table means FlagHorizontalTriangles found every triangle's fIDNum equal to
    // its position plus one, so the number gives the position; otherwise a binary search runs over
    // the address-sorted table.
    if (fPosByAddr.Empty()) return t->fIDNum - 1;
    int32_t lo = 0, hi = fPosByAddr.Count() - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        const TTINTriangle* m = fPosByAddr[mid].t;
        if (m == t) return fPosByAddr[mid].pos;
        if (std::less<const TTINTriangle*>()(m, t)) lo = mid + 1;
        else hi = mid - 1;
    }
    // A triangle not in the table gets -1, which IsDone treats as done and SetDone ignores.
    return -1;
}

bool TTINContourMap::IsDone(const TTINTriangle* t) const {
    int32_t p = Pos(t);
    if (p < 0) return true;  // not a triangle of this TIN: never thread into it
    const TriInfo& info = fInfo[p];
    // A stamp equal to the current epoch was set during this level; older stamps count as not done
    // without ever being cleared.
    if (info.stamp == fEpoch) return true;
    if (!fSkipActive) return false;
    // Flat; all above or all below; one corner on the level and the other two
    // on one side of it.
    int32_t l = fLevel;
    // Corners are sorted lo <= mid <= hi against level l. For example, corners 10, 20, 20 at l =
    // 10 touch the level at one corner only and are skipped, while 10, 10, 20 at l = 10 keep an
    // edge on the level and stay open.
    return info.lo == info.hi || info.lo > l || info.hi < l || (info.lo == l && info.mid > l) ||
           (info.hi == l && info.mid < l);
}

void TTINContourMap::SetDone(const TTINTriangle* t) {
    if (!t) return;
    int32_t p = Pos(t);
    if (p >= 0) fInfo[p].stamp = fEpoch;
}

int32_t CheckContourParams(int32_t interval, int32_t majorEvery) {
    if (interval <= 0) return kErrContourInterval;
    if (majorEvery <= 0) return kErrContourMajorEvery;
    return 0;
}

// Fills the per-triangle table in list order with each triangle's horizontal flag, its corner
// elevations sorted by three exchanges, and a zero stamp. Flat triangles are collected as
// (elevation, position) pairs, sorted, then split into the parallel arrays fFlatZ and fFlatPos.
int32_t TTINContourMap::FlagHorizontalTriangles(TTIN* tin) {
    const TTINTriangleList* list = tin->fTINTriangleList;
    fPosByAddr.Release();
    fFlatPos.Release();
    fFlatZ.Release();
    int32_t n = list ? list->Count() : 0;
    if (!fInfo.Resize(0) || !fInfo.Resize(n)) return kErrNoMemContour;
    // Every fresh stamp is 0, but each level increments the epoch before use, so no triangle
    // starts a level as done.
    fEpoch = 0;
    bool numbered = true;
    struct Flat {
        int32_t z;
        int32_t pos;
    };
    TArr<Flat> flats;
    for (int32_t i = 0; i < n; ++i) {
        TTINTriangle* t = list->At(i);
        t->SetHoriz(t->IsExactlyHorizontal() ? 1 : 0);
        int32_t a = t->fVtxs[0]->z, b = t->fVtxs[1]->z, c = t->fVtxs[2]->z;
        if (a > b) std::swap(a, b);
        if (b > c) std::swap(b, c);
        if (a > b) std::swap(a, b);
        fInfo[i] = TriInfo{0, a, b, c};
        // A single triangle whose number is not its position plus one switches Pos to the address
        // table for all of them.
        if (t->fIDNum != i + 1) numbered = false;
        if (t->GetHoriz() && !flats.Push(Flat{t->fVtxs[0]->z, i})) return kErrNoMemContour;
    }
    if (!numbered) {
        if (!fPosByAddr.Resize(n)) return kErrNoMemContour;
        for (int32_t i = 0; i < n; ++i) fPosByAddr[i] = PosEntry{list->At(i), i};
        // Sorted with std::less so that ordering unrelated triangle pointers is well defined,
        // matching the comparison used by the binary search in Pos.
        std::sort(fPosByAddr.Data(), fPosByAddr.Data() + n, [](const PosEntry& a, const PosEntry& b) {
            return std::less<const TTINTriangle*>()(a.t, b.t);
        });
    }
    // By elevation, list order within one elevation.
    std::sort(flats.Data(), flats.Data() + flats.Count(),
              [](const Flat& a, const Flat& b) { return a.z != b.z ? a.z < b.z : a.pos < b.pos; });
    if (!fFlatPos.Resize(flats.Count()) || !fFlatZ.Resize(flats.Count())) return kErrNoMemContour;
    for (int32_t i = 0; i < flats.Count(); ++i) {
        fFlatPos[i] = flats[i].pos;
        fFlatZ[i] = flats[i].z;
    }
    return 0;
}

// Gives the half-open run [lo, hi) of flat triangles exactly at level, by binary search on the
// ascending fFlatZ; for example, fFlatZ = 5, 10, 10, 20 at level 10 gives lo 1 and hi 3.
void TTINContourMap::FlatRange(int32_t level, int32_t* lo, int32_t* hi) const {
    const int32_t* b = fFlatZ.Data();
    const int32_t* e = b + fFlatZ.Count();
    *lo = static_cast<int32_t>(std::lower_bound(b, e, level) - b);
    *hi = static_cast<int32_t>(std::upper_bound(b, e, level) - b);
}

// Marks every neighbour of a flat triangle at this level done, so threading does not retrace
// outlined rims, then turns on the pattern test in IsDone. It must follow DrawContAroundHorizTris,
// which would otherwise find every flat triangle done, since lo equals hi.
int32_t TTINContourMap::FlagSkippableTriangles(TTIN* tin, int32_t level) {
    int32_t lo, hi;
    FlatRange(level, &lo, &hi);
    for (int32_t i = lo; i < hi; ++i) {
        const TTINTriangle* t = tin->fTINTriangleList->At(fFlatPos[i]);
        for (int k = 0; k < 3; ++k) SetDone(t->fNeighbors[k]);
    }
    fLevel = level;
    fSkipActive = true;
    return 0;
}

int32_t TTINContourMap::DrawContAroundHorizTris(TTIN* tin, int32_t level, bool major) {
    int32_t lo, hi;
    FlatRange(level, &lo, &hi);
    for (int32_t i = lo; i < hi; ++i) {
        TTINTriangle* t = tin->fTINTriangleList->At(fFlatPos[i]);
        // A flat triangle reached while outlining an earlier seed's area is done, so that area is
        // not outlined again.
        if (IsDone(t)) continue;
        int32_t status = DrawContAroundThisTriAndNabrs(tin, t, level, major);
        if (status) return status;
    }
    return 0;
}

// Walks the rim of the flat area around seed, adding rim vertices in turn. For example, an
// isolated flat triangle whose neighbours are not flat gives v0, v1, v2, and the step from v2 back
// to v0 closes it.
int32_t TTINContourMap::DrawContAroundThisTriAndNabrs(TTIN*, TTINTriangle* seed, int32_t level, bool major) {
    int16_t s = -1;
    // The first edge of seed facing a non-flat neighbour or the hull gives the starting vertex; a
    // done flat neighbour met before that edge means the area was already outlined from another
    // seed.
    for (int16_t i = 0; i < 3; ++i) {
        const TTINTriangle* n = seed->fNeighbors[i];
        if (n && n->GetHoriz()) {
            if (IsDone(n)) {
                SetDone(seed);
                return 0;
            }
            continue;
        }
        s = i;
        break;
    }
    if (s < 0) {  // inside the flat area: its rim triangles outline it
        SetDone(seed);
        return 0;
    }
    TTINContourPolyline* poly = NewContourPolyline(level, major);
    if (!poly || !poly->AddXY(XYOf(seed->fVtxs[s]))) {
        delete poly;
        return kErrNoMemContour;
    }
    const TTINVtx* sv = seed->fVtxs[s];
    TTINTriangle* t = seed;
    int16_t i = s;
    // Pivots around each rim vertex through the flat triangles.
    for (int32_t guard = 0; guard <= fStepBound; ++guard) {
        TTINTriangle* n = t->fNeighbors[i];
        if (n && n->GetHoriz()) {
            int16_t j = n->NabrIdx(t);
            if (j < 0) break;
            i = RotateIdx(j, 1);
            t = n;
            continue;
        }
        i = RotateIdx(i, 1);
        SetDone(t);
        if (t->fVtxs[i] == sv) {
            Close(poly);
            break;
        }
        if (!AddPoint(poly, XYOf(t->fVtxs[i]))) {
            delete poly;
            return kErrNoMemContour;
        }
    }
    if (!Append(poly)) {
        delete poly;
        return kErrNoMemContour;
    }
    return 0;
}

// Makes one step of a trace through t. It reads the look-from index, continuing flag, start S and
// entry E from s and writes the rest back. It returns the next triangle, t itself when the contour
// leaves through an on-level vertex V, or null when it cannot go on.
TTINTriangle* TTINContourMap::ThreadContourThruTri(TTINTriangle* t, int32_t level, TThreadStep* s) {
    TTINVtx* entry = s->entry;
    s->crossed = false;
    s->vtx = nullptr;
    s->backAtStart = false;
    s->exitIdx = kNotFound;
    s->pt = TXYPair{0, 0};
    s->nextLookFrom = kNotFound;
    s->entryEdge = kNotFound;
    int16_t a = s->lookFrom;
    // A lookFrom outside 0..2, kNotFound included, ends the step with every output already reset.
    if (a < 0 || a > 2) return nullptr;
    TTINVtx* v[3];
    t->GetVtxs(v);

    int rel[3];
    int onCount = 0;
    int16_t onIdx = -1;
    for (int16_t i = 0; i < 3; ++i) {
        rel[i] = Rel(v[i]->z, level);
        if (rel[i] == 0) {
            ++onCount;
            onIdx = i;
        }
    }
    bool done = IsDone(t);

    // Vertices on the level other than the entry: the first is V (not in a
    // done triangle), a second one is the exit index of a starting call.
    int16_t vIdx = -1;
    int candidates = 0;
    for (int16_t k = 0; k < 3; ++k) {
        int16_t i = RotateIdx(a, k);
        if (rel[i] != 0 || v[i] == entry) continue;
        if (++candidates == 1) {
            if (!done) vIdx = i;
        } else if (candidates == 2 && !s->continuing) {
            s->exitIdx = i;
        }
    }
    // Only a continuing step can come back to its start: a corner after the look-from one that
    // lies on the level and equals S marks it.
    if (s->continuing && s->start && s->start != entry) {
        for (int16_t k = 1; k < 3; ++k) {
            int16_t i = RotateIdx(a, k);
            if (rel[i] == 0 && v[i] == s->start) s->backAtStart = true;
        }
    }

    // Crossed edges in the order: entry edge, then exit edge.
    int16_t cross[2] = {-1, -1};
    int nc = 0;
    for (int16_t k = 0; k < 3 && nc < 2; ++k) {
        int16_t e = RotateIdx(a, k);
        if (rel[e] * rel[RotateIdx(e, 1)] < 0) cross[nc++] = e;
    }
    // The level passes through the interior if two edges are crossed with no corner on it, or if
    // one corner is on it and the opposite edge is crossed. For example, corners 5, 10, 15 at
    // level 10 have corner 10 on the level and the 15-5 edge crossed.
    bool crossed = (onCount == 0 && nc == 2) || (onCount == 1 && nc == 1 && cross[0] == RotateIdx(onIdx, 1));

    if (!s->continuing) {
        s->entryEdge = cross[0];
        if (onCount == 1 && !crossed) return nullptr;  // touches the level at one corner only
        // A start through an on-level vertex reports V and returns t itself, so Trace carries on
        // from t with V as the entry.
        if (vIdx >= 0) {
            s->crossed = crossed;
            s->vtx = v[vIdx];
            s->pt = XYOf(v[vIdx]);
            s->nextLookFrom = vIdx;
            return t;
        }
        // Otherwise the first crossing in look-from order starts the contour; the next look-from
        // index is the neighbour's index of that edge's far end, the vertex both triangles share.
        if (nc == 2) {
            s->crossed = crossed;
            s->pt = Crossing(t, cross[0], level);
            TTINTriangle* n = t->fNeighbors[cross[0]];
            s->nextLookFrom = n ? n->GetVtxIdx(v[RotateIdx(cross[0], 1)]) : kNotFound;
            return n;
        }
        return nullptr;
    }

    // Entered through an edge crossing: leave through V if there is one, otherwise through the
    // second crossed edge.
    if (!entry) {
        if (vIdx >= 0) {
            s->crossed = true;
            s->vtx = v[vIdx];
            s->pt = XYOf(v[vIdx]);
            s->exitIdx = s->nextLookFrom = vIdx;
            return t;
        }
        if (nc == 2) {
            s->crossed = crossed;
            s->pt = Crossing(t, cross[1], level);
            TTINTriangle* n = t->fNeighbors[cross[1]];
            s->nextLookFrom = n ? n->GetVtxIdx(v[RotateIdx(cross[1], 1)]) : kNotFound;
            return n;
        }
        // A done triangle with its opposite corner on the level: the trace ends here.
        return nullptr;
    }

    int16_t e = t->GetVtxIdx(entry);
    if (e < 0) return nullptr;
    // A done triangle may still be pivoted through, but it is not crossed again.
    if (done) crossed = false;
    if (vIdx >= 0) {  // along the edge E-V
        s->vtx = v[vIdx];
        s->pt = XYOf(v[vIdx]);
        s->exitIdx = s->nextLookFrom = vIdx;
        SetDone(t);
        // The edge E-V is shared with the neighbour across edge e when V follows E, or across edge
        // vIdx when V precedes it; both sides are marked so the edge is not traced again.
        SetDone(t->fNeighbors[vIdx == RotateIdx(e, 1) ? e : vIdx]);
        return t;
    }
    if (crossed) {  // through the edge opposite E
        int16_t oe = RotateIdx(e, 1);
        s->crossed = true;
        s->pt = Crossing(t, oe, level);
        SetDone(t);
        TTINTriangle* n = t->fNeighbors[oe];
        s->nextLookFrom = n ? n->GetVtxIdx(v[RotateIdx(oe, 1)]) : kNotFound;
        return n;
    }

    // Around E, direction 1 first.
    int16_t dir = 1, p = -1;
    TTINTriangle* n = t->GetNabrAndVtxIdxByVtxAndDir(entry, 1, e, &p);
    if (!n) {
        dir = -1;
        n = t->GetNabrAndVtxIdxByVtxAndDir(entry, -1, e, &p);
    }
    // Fans around E through the triangles sharing it, taking the first not-done one whose far
    // corner W is on the level or whose edge opposite E is crossed. The fan stops on returning to
    // t, on a lost index, or after fStepBound triangles.
    for (int32_t guard = 0; n && n != t && p >= 0 && guard <= fStepBound; ++guard) {
        int16_t wIdx = RotateIdx(p, dir == 1 ? 2 : 1);
        TTINVtx* w = n->fVtxs[wIdx];
        bool nDone = IsDone(n);
        if (!nDone && s->start && w == s->start) s->backAtStart = true;
        if (!nDone && w->z == level) {
            s->vtx = w;
            s->pt = XYOf(w);
            s->exitIdx = s->nextLookFrom = wIdx;
            SetDone(n);
            SetDone(n->fNeighbors[dir == 1 ? wIdx : p]);
            return n;
        }
        int16_t oe = RotateIdx(p, 1);
        if (!nDone && EdgeCrossed(n, oe, level)) {
            s->crossed = true;
            s->pt = Crossing(n, oe, level);
            SetDone(n);
            TTINTriangle* nx = n->fNeighbors[oe];
            s->nextLookFrom = nx ? nx->GetVtxIdx(n->fVtxs[RotateIdx(oe, 1)]) : kNotFound;
            return nx;
        }
        int16_t q = -1;
        TTINTriangle* nx = n->GetNabrAndVtxIdxByVtxAndDir(entry, dir, p, &q);
        // At the hull the fan turns to direction -1, at most once.
        if (!nx && dir == 1) {
            dir = -1;
            nx = n->GetNabrAndVtxIdxByVtxAndDir(entry, -1, p, &q);
        }
        n = nx;
        p = q;
    }
    return nullptr;
}

// Traces one contour starting in t0 from corner a and appends it if it has at least two points.
// base is the vertex StartSearch is fanning around; it is used to mark the triangles on edge
// E-base when a trace ends back at its start.
int32_t TTINContourMap::Trace(TTINTriangle* t0, int16_t a, TTINVtx* base, int32_t level, bool major) {
    TThreadStep st{};
    st.lookFrom = a;
    st.continuing = false;
    TTINTriangle* far = ThreadContourThruTri(t0, level, &st);
    // With no crossing and no on-level vertex from this corner there is nothing to trace, and no
    // polyline is made.
    if (!st.crossed && !st.vtx) return 0;
    TTINContourPolyline* poly = NewContourPolyline(level, major);
    if (!poly || !poly->AddXY(st.pt)) {
        delete poly;
        return kErrNoMemContour;
    }
    TTINVtx* startV = st.vtx;
    int16_t startNextLookFrom = st.nextLookFrom;
    const TTINVtx* s = startV;
    TTINVtx* e = startV;
    int16_t dir = kDirCW;
    TTINTriangle* cur = t0;
    // far is where the first step led (t0 itself for a start at V). The trace runs first in
    // direction kDirCW from t0; if that meets the hull, it reverses the points and continues from
    // far, so the second half extends the first.
    int16_t lookFrom = startV ? a : st.entryEdge;
    int32_t status = 0;
    // Each triangle is crossed once per level; the bound only stops a trace
    // that makes no progress (it then ends open).
    for (int32_t steps = 0; steps <= fStepBound; ++steps) {
        if (lookFrom == kNotFound) {
            status = kErrContourNoLookFrom;
            break;
        }
        TThreadStep c{};
        c.lookFrom = lookFrom;
        c.continuing = true;
        c.start = s;
        c.entry = e;
        TTINTriangle* next = ThreadContourThruTri(cur, level, &c);
        // Closes when the trace returns to where it began: a crossing back into t0 on the first
        // pass, or a step ending at the start vertex S.
        if ((c.crossed && next == t0 && dir == kDirCW && !c.vtx) || (!c.crossed && c.backAtStart && c.vtx && c.vtx == s) ||
            (c.crossed && c.vtx && c.vtx == s)) {
            Close(poly);
            SetDone(cur);
            break;
        }
        if ((c.crossed || c.vtx) && !AddPoint(poly, c.pt)) {
            status = kErrNoMemContour;
            break;
        }
        if (c.crossed) SetDone(cur);
        lookFrom = c.vtx ? c.exitIdx : c.nextLookFrom;
        // Crossing into far on the first pass means the contour has gone round to the far side of
        // its first point, so the ring is complete.
        if (next && next == far && c.crossed && dir == kDirCW) {
            SetDone(far);
            Close(poly);
            break;
        }
        if (!next && dir == kDirCW) {
            if (!far) break;
            // The hull or a dead end: trace the other way from the start.
            poly->Reverse();
            cur = far;
            lookFrom = startNextLookFrom;
            dir = -1;
            // For the second pass, S becomes the vertex the first pass ended at (none if it ended
            // on a crossing), and E becomes the start vertex.
            s = c.crossed ? nullptr : e;
            e = startV;
            continue;
        }
        if (!c.crossed && !c.vtx) {
            if (c.backAtStart && e) {
                Close(poly);
                const TTINTriangleList* list = fTIN->fTINTriangleList;
                // Marks both triangles on the edge between E and base, one per direction, so the
                // fan around base does not start the same contour again.
                SetDone(FindTriWithEdge(list, e, base));
                SetDone(FindTriWithEdge(list, base, e));
            }
            break;
        }
        if (!next) break;
        cur = next;
        e = c.vtx;
    }
    // A polyline whose points all truncated to one is no contour.
    if (status || poly->Count() < 2) {
        delete poly;
        return status;
    }
    if (!Append(poly)) {
        delete poly;
        return kErrNoMemContour;
    }
    return 0;
}

// Searches for unstarted contours from every vertex at or below the level; upper_bound relies on
// fVz being ascending. A vertex whose recorded highest-neighbour elevation is below the level is
// skipped; otherwise each not-done triangle around it is traced from its corner at that vertex.
int32_t TTINContourMap::StartSearch(int32_t level, bool major) {
    const int32_t* zb = fVz.Data();
    int32_t m = static_cast<int32_t>(std::upper_bound(zb, zb + fVz.Count(), level) - zb);
    for (int32_t i = 0; i < m; ++i) {
        // ShowBusyCursor runs every 256 vertices (i = 0, 256, 512, ...).
        if ((i & 255) == 0) ShowBusyCursor();
        // A vertex without a usable highest triangle ends the whole map with an error instead of
        // being skipped.
        if (fNoHigh[i]) return kErrContourNoHighTri;
        if (fHz[i] < level) continue;  // its highest neighbour is below the level
        TTINVtx* v = fVtx[i];
        int16_t unusedDir;
        TTINTriangle* t0 = v->GetHighest(&unusedDir);
        int16_t idx0 = t0->GetVtxIdx(v);
        TTINTriangle* t = t0;
        int16_t idx = idx0, dir = 1;
        // Fans around v from its highest triangle in direction 1; at the hull it restarts from t0
        // in direction -1, and a full circle back to t0 ends the fan.
        for (int32_t guard = 0; guard <= fStepBound; ++guard) {
            if (!IsDone(t)) {
                int32_t status = Trace(t, idx, v, level, major);
                if (status) return status;
            }
            int16_t nidx = -1;
            TTINTriangle* nx = t->GetNabrAndVtxIdxByVtxAndDir(v, dir, idx, &nidx);
            if (!nx) {
                if (dir != 1) break;
                dir = -1;
                nx = t0->GetNabrAndVtxIdxByVtxAndDir(v, -1, idx0, &nidx);
                if (!nx) break;
            }
            if (nx == t0 || nidx < 0) break;
            t = nx;
            idx = nidx;
        }
    }
    return 0;
}

TContourStartHook CurrentContourStartHook() { return TContourStartHook{gStartProc, gStartEnv}; }

// Replaces the process-wide hook; TContourStartHookScope saves and restores it around a scope.
void SetContourStartHook(TContourStartProc proc, void* env) {
    gStartProc = proc;
    gStartEnv = env;
}

int32_t TTINContourMap::MakeSomethingOfMyself(TTIN* tin) {
    // All earlier polylines are dropped first; on an error the polylines traced so far remain,
    // while the work tables are released at the end.
    ReleaseAll();
    fTIN = tin;
    const TINParams& prm = tin->fParams;
    int32_t status = CheckContourParams(prm.contourInterval, prm.majorEvery);
    if (status) return status;
    const TTINVtxListByZ* vl = tin->fTINVtxListByZ;
    const TTINTriangleList* tl = tin->fTINTriangleList;
    // An empty vertex or triangle list is no error: the map simply has no polylines.
    if (!vl || vl->Empty() || !tl || tl->Empty()) return 0;
    // Bounds every walk below at three steps per triangle plus a margin; for example, 1000
    // triangles allow 3016 steps.
    fStepBound = 3 * tl->Count() + 16;

    status = FlagHorizontalTriangles(tin);
    int32_t n = vl->Count();
    if (!status && (!fVz.Resize(n) || !fHz.Resize(n) || !fNoHigh.Resize(n) || !fVtx.Resize(n))) status = kErrNoMemContour;
    if (!status) {
        TVtxSeqIter it(vl->Seq());
        for (int32_t i = 0; i < n && !status; ++i) {
            TTINVtx* v = it.Next();
            if (!v) {
                status = kErrContourEmptySlot;
                break;
            }
            fVtx[i] = v;
            fVz[i] = v->z;
            int16_t dir;
            TTINTriangle* h = v->GetHighest(&dir);
            int16_t idx = h ? h->GetVtxIdx(v) : -1;
            // fNoHigh marks a vertex whose highest triangle is missing or does not contain it;
            // StartSearch reports it only when a level reaches that vertex.
            fNoHigh[i] = idx < 0;
            fHz[i] = idx < 0 ? 0 : h->fVtxs[RotateIdx(idx, dir)]->z;
        }
    }

    if (!status) {
        if (gStartProc) gStartProc(gStartEnv);
        int64_t interval = prm.contourInterval, base = prm.contourBase;
        int32_t lowZ = vl->First()->z, highZ = vl->Last()->z;
        // Index of the lowest level at or above a, rounding the truncated quotient up. With base 0
        // and interval 10, a = 25 gives k = 3 (level 30), and a = -25 gives k = -2 (level -20).
        auto firstAtOrAbove = [&](int64_t a) {
            int64_t k = (a - base) / interval;
            if (base + interval * k < a) ++k;
            return k;
        };
        // Levels start at the higher of contourFrom and the lowest vertex, and stop at the lower
        // of contourTo and the highest vertex; base + interval * k is computed in 64 bits.
        int64_t k = std::max(firstAtOrAbove(prm.contourFrom), firstAtOrAbove(lowZ));
        int64_t high = prm.contourTo < highZ ? prm.contourTo : highZ;
        for (int64_t level = base + interval * k; level <= high; ++k, level += interval) {
            if (!EnoughMemory()) {
                status = kErrContourMemLow;
                break;
            }
            if (++fEpoch == 0) {  // the stamps wrapped: clear them once
                for (int32_t i = 0; i < fInfo.Count(); ++i) fInfo[i].stamp = 0;
                fEpoch = 1;
            }
            fSkipActive = false;
            // Level k is major when k is a multiple of majorEvery; with base 0, interval 10 and
            // majorEvery 5, the levels 0, 50 and 100 are major.
            bool major = k % prm.majorEvery == 0;
            int32_t lv = static_cast<int32_t>(level);
            // The order matters: flat outlines with the pattern test off, then the skip flags,
            // then the threaded contours.
            status = DrawContAroundHorizTris(tin, lv, major);
            if (!status) status = FlagSkippableTriangles(tin, lv);
            if (!status) status = StartSearch(lv, major);
            if (status) break;
        }
    }
    ReleaseWork();
    return status;
}

int32_t MakeTINContourMap(TTIN* tin) {
    // The old map is deleted before building and a failed new map is deleted too, so on any error
    // the TIN has none.
    DeleteTINContourMap(tin);
    TTINContourMap* map = new TTINContourMap;
    if (!map) return kErrNoContourMap;
    int32_t status = map->MakeSomethingOfMyself(tin);
    if (status) {
        delete map;
        return status;
    }
    tin->fContourMap = map;
    return 0;
}

void DeleteTINContourMap(TTIN* tin) {
    // Leaves fContourMap null, so a second call deletes nothing.
    delete tin->fContourMap;
    tin->fContourMap = nullptr;
}
