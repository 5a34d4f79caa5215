// The triangulation: the hull fan made Delaunay, then every other vertex,
// lowest first (large sets: in plan order, then the groups of points on one
// circle given the triangles the elevation order makes), located, split in
// and spread by edge flips.
#include "terrain/engine/TIN.h"

#include <algorithm>
#include <functional>

namespace {

// Below this many vertices the model stays in the caches whatever the order,
// and the elevation order is kept.
const int32_t kPlanOrderMin = 1 << 15;
const int64_t kTiesBeforeGivingUp = 64;

// The round of the record at position i of the plan order, 0 to top: round
// r or above with chance 2^-r, from a hash of i (splitmix64), so that every
// build takes the same order.
int32_t RoundOf(int32_t i, int32_t top) {
    uint64_t z = (static_cast<uint64_t>(i) + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return __builtin_ctzll(z | (uint64_t(1) << top));
}

}  // namespace

bool TTIN::PlanOrderReady() const {
    const TTINVtxListByZ* list = fTINVtxListByZ;
    return fUseShortcuts && list && list->Count() >= kPlanOrderMin && list->LaidOutInPlan() &&
           list->MadeCount() == list->Count();
}

bool TTIN::BreaklinesFollow() const { return fParams.useBreaklines && fBrklnList && !fBrklnList->Empty(); }

int32_t TTIN::AddVerticesInPlanOrder(bool* gaveUp) {
    *gaveUp = false;
    const bool keepElevationOrder = BreaklinesFollow();
    fTriLastFoundIn = nullptr;
    // The flips facing each new vertex test every edge they meet (its
    // triangles are new or remade, their marks clear), and every inner edge
    // is marked once all points are in: the marks across each edge need no
    // upkeep, which spares a read of every neighbour of a remade triangle.
    fSymMarks = false;
    fFlipFacingOnly = true;
    TTINTriangle* last = fTINTriangleList->First();
    int32_t status = 0;
    // The records lie along the curve: memory order is plan order. Taken in
    // rounds, each along the curve: a sparse sample over the whole plan
    // first, then ever denser ones, which keeps the triangles of the early
    // steps from growing long and thin (fewer flips per point). Any order
    // gives the same triangles: ties are settled afterwards.
    const TTINVtxListByZ* list = fTINVtxListByZ;
    const int32_t n = list->MadeCount();
    TArr<int32_t> order;
    int32_t top = 0;
    while (top < 30 && (n >> (top + 9)) > 0) ++top;
    if (order.Resize(n)) {
        int32_t start[32] = {};
        for (int32_t i = 0; i < n; ++i) ++start[RoundOf(i, top)];
        // The highest round first.
        for (int32_t r = top, at = 0; r >= 0; --r) {
            int32_t c = start[r];
            start[r] = at;
            at += c;
        }
        for (int32_t i = 0; i < n; ++i) order[start[RoundOf(i, top)]++] = i;
    }
    for (int32_t at = 0; at < n && !status; ++at) {
        const int32_t i = order.Count() ? order[at] : at;
        if (order.Count() && at + 8 < n) __builtin_prefetch(list->MadeInMemoryOrder(order[at + 8]));
        TTINVtx* v = list->MadeInMemoryOrder(i);
        if (v->fOnHull) continue;
        if (!EnoughMemory()) {
            status = kErrMemLowInsert;
            break;
        }
        int16_t e;
        TTINTriangle* t = Locate(last, v->GetXY(), &e);
        // The walk does not test the edge it came in by: read the edge V
        // lies on from all three corners.
        int zeros = 0, outside = 0;
        e = -1;
        for (int16_t k = 0; t && k < 3; ++k) {
            const TTINVtx* a = t->fVtxs[k];
            const TTINVtx* b = t->fVtxs[RotateIdx(k, 1)];
            int o = Orient2D(a->x, a->y, b->x, b->y, v->x, v->y);
            if (o > 0) ++outside;
            if (o == 0) {
                ++zeros;
                e = k;
            }
        }
        if (!t || outside || zeros > 1) {
            t = fTINVtxTriMgr->GetTriangleInWhichXYFalls(v->GetXY(), &e);
            if (!t) status = kErrSplitNoTri;
        }
        if (!status) status = SplitAndFlip(v, t, e, true);
        last = t;
        ShowBusyCursor();
        // Points on shared circles with breaklines to follow: go to the
        // elevation order before much is built.
        if (keepElevationOrder && fCircleTies.count > kTiesBeforeGivingUp) {
            *gaveUp = true;
            break;
        }
    }
    fFlipFacingOnly = false;
    fTriLastFoundIn = nullptr;
    return status;
}

namespace {

// Per triangle, while ties are settled: bit k, the far corner across edge k
// lies on the triangle's circle; kInGroup, taken into a group.
const uint8_t kTiedEdges = 7;
const uint8_t kInGroup = 8;

// Tests the inner edges of triangle t that it reaches first in the list
// (its neighbour's number is not below its own): marks each whose far
// corner lies on t's circle, on both of its triangles; *any when one does.
// False on a neighbour that does not know t, or a corner inside a circle
// (not Delaunay): then *gaveUp.
bool MarkTiesOf(const TTINTriangle* t, TArr<uint8_t>& tie, bool* any, bool* gaveUp) {
    const int32_t i = t->fIDNum - 1;
    const TTINVtx* a = t->fVtxs[0];
    const TTINVtx* b = t->fVtxs[1];
    const TTINVtx* c = t->fVtxs[2];
    for (int16_t k = 0; k < 3; ++k) {
        const TTINTriangle* n = t->fNeighbors[k];
        if (!n || n->fIDNum < t->fIDNum) continue;  // each inner edge once
        int16_t j = n->NabrIdx(t);
        if (j < 0) {
            *gaveUp = true;
            return false;
        }
        const TTINVtx* q = n->fVtxs[RotateIdx(j, 2)];
        // The corners run clockwise: inside is negative.
        int s = InCircle(a->x, a->y, b->x, b->y, c->x, c->y, q->x, q->y);
        if (s < 0) {
            *gaveUp = true;
            return false;
        }
        if (s == 0) {
            tie[i] = static_cast<uint8_t>(tie[i] | 1u << k);
            tie[n->fIDNum - 1] = static_cast<uint8_t>(tie[n->fIDNum - 1] | 1u << j);
            *any = true;
        }
    }
    return true;
}

// Marks every inner edge whose far corner lies on the triangle's circle, on
// both of its triangles; *any when one does. *gaveUp: a neighbour that does
// not know the triangle, or a corner inside a circle (not Delaunay).
//
// Such an edge was found so by the last test it had: the test that met it
// in the records that hold it now (a remade triangle has its edges facing
// the new point tested again). So where the log kept every triangle such a
// test started from, the edges of those triangles are all there is to mark.
int32_t MarkCircleTies(const TTINTriangleList* list, const TTieLog& log, TArr<uint8_t>& tie, bool* any,
                       bool* gaveUp) {
    const int32_t count = list->Count();
    if (!tie.Resize(count)) return kErrNoMemWorkList;
    if (!log.overflow) {
        for (int32_t m = 0; m < log.at.Count(); ++m) {
            const TTINTriangle* t = log.at[m];
            if (!MarkTiesOf(t, tie, any, gaveUp)) return 0;
            // The edges t reaches second, from their first triangle.
            for (int k = 0; k < 3; ++k) {
                const TTINTriangle* n = t->fNeighbors[k];
                if (n && n->fIDNum < t->fIDNum && !MarkTiesOf(n, tie, any, gaveUp)) return 0;
            }
        }
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Neighbours a few triangles ahead, then their corners.
        if (i + 16 < count) {
            const TTINTriangle* ahead = list->At(i + 16);
            for (int k = 0; k < 3; ++k) __builtin_prefetch(ahead->fNeighbors[k]);
        }
        if (i + 8 < count) {
            const TTINTriangle* ahead = list->At(i + 8);
            for (int k = 0; k < 3; ++k)
                if (const TTINTriangle* n = ahead->fNeighbors[k])
                    for (int c = 0; c < 3; ++c) __builtin_prefetch(n->fVtxs[c]);
        }
        if (!MarkTiesOf(list->At(i), tie, any, gaveUp)) return 0;
    }
    return 0;
}

// Insertion rank by a vertex's memory position: hull corners (-1) before
// all others, then the list's order. The corners' links give the position
// without a read of the vertex, and corners of triangles near in the list
// lie near in memory. *gaveUp: a listed vertex outside the pool.
struct InsertionRanks {
    TVtxPositions pos;
    TArr<int32_t> rank;
    int32_t Of(TRecRef<TTINVtx> v) const { return rank[pos.Of(v)]; }
    int32_t Of(const TTINVtx* v) const { return Of(TRecRef<TTINVtx>(const_cast<TTINVtx*>(v))); }

    int32_t Make(const TTINVtxListByZ* vl, const TConvexHullList* hull, bool* gaveUp) {
        if (!pos.Make(*vl) || !rank.Resize(vl->MadeCount())) return kErrNoMemWorkList;
        int32_t at = 0;
        for (int32_t c = 0; c < vl->Seq().ChunkCount(); ++c) {
            const TVtxChunkSeq::Chunk* ch = vl->Seq().ChunkAt(c);
            for (int32_t k = 0; k < ch->n; ++k, ++at) {
                const int32_t p = pos.Of(TRecRef<TTINVtx>(ch->item[k]));
                if (p < 0) {
                    *gaveUp = true;
                    return 0;
                }
                rank[p] = at;
            }
        }
        for (int32_t i = 0; hull && i < hull->Count(); ++i) {
            const int32_t p = pos.Of(TRecRef<TTINVtx>(hull->At(i)));
            if (p < 0) {
                *gaveUp = true;
                return 0;
            }
            rank[p] = -1;
        }
        return 0;
    }
};

// Most groups are four points in two triangles: the diagonal must not end at
// the one of the four that goes in last. True when triangle i's group is
// such a pair, now settled (or *gaveUp: all four are hull corners).
bool SettlePairTie(TTINTriangleList* list, TArr<uint8_t>& tie, const InsertionRanks& rank, int32_t i, bool* gaveUp) {
    const uint8_t ti = tie[i];
    if (ti != 1 && ti != 2 && ti != 4) return false;
    const int16_t k0 = ti == 1 ? 0 : ti == 2 ? 1 : 2;
    TTINTriangle* t = list->At(i);
    TTINTriangle* n = t->fNeighbors[k0];
    uint8_t& tn = tie[n->fIDNum - 1];
    const int16_t j = n->NabrIdx(t);
    if (tn != (1u << j)) return false;
    tie[i] = static_cast<uint8_t>(ti | kInGroup);
    tn = static_cast<uint8_t>(tn | kInGroup);
    const int32_t r[4] = {rank.Of(t->fVtxs[k0]), rank.Of(t->fVtxs[RotateIdx(k0, 1)]),
                          rank.Of(t->fVtxs[RotateIdx(k0, 2)]), rank.Of(n->fVtxs[RotateIdx(j, 2)])};
    if (r[0] < 0 && r[1] < 0 && r[2] < 0 && r[3] < 0) {
        *gaveUp = true;
        return true;
    }
    if (std::max(r[0], r[1]) > std::max(r[2], r[3])) {
        TTINTriangle* pair[2] = {t, n};
        SwapPairOfTriangles(pair);
    }
    return true;
}

// One group of triangles on a shared circle, and the work lists that settle
// it (kept from group to group).
struct CircleGroup {
    struct Side {
        TTINVtx* a;  // from a to b, clockwise round the group
        TTINVtx* b;
        TTINTriangle* outer;
        int16_t back;  // the outer triangle's edge toward the group
    };
    struct Tri {
        int32_t p[3];  // positions round the group, clockwise
        bool operator<(const Tri& o) const {
            return p[0] != o.p[0] ? p[0] < o.p[0] : p[1] != o.p[1] ? p[1] < o.p[1] : p[2] < o.p[2];
        }
        bool operator!=(const Tri& o) const { return p[0] != o.p[0] || p[1] != o.p[1] || p[2] != o.p[2]; }
        // From its least position on, the turn kept.
        Tri Canonical() const {
            int m = p[0] < p[1] ? (p[0] < p[2] ? 0 : 2) : (p[1] < p[2] ? 1 : 2);
            return Tri{{p[m], p[(m + 1) % 3], p[(m + 2) % 3]}};
        }
    };
    TArr<TTINTriangle*> cell, stack;
    TArr<Side> sides;
    TArr<int32_t> order;
    TArr<uint8_t> in;
    TArr<Tri> want, have, sortedWant;
};

// The group of triangle i: its triangles (cell), reached across tied edges,
// and the edges round it (sides), each marked kInGroup.
int32_t CollectGroup(TTINTriangleList* list, TArr<uint8_t>& tie, int32_t i, CircleGroup& g) {
    g.cell.Clear();
    g.sides.Clear();
    g.stack.Clear();
    tie[i] = static_cast<uint8_t>(tie[i] | kInGroup);
    if (!g.stack.Push(list->At(i))) return kErrNoMemWorkList;
    while (!g.stack.Empty()) {
        TTINTriangle* t = g.stack.Last();
        g.stack.Pop();
        if (!g.cell.Push(t)) return kErrNoMemWorkList;
        for (int16_t k = 0; k < 3; ++k) {
            TTINTriangle* n = t->fNeighbors[k];
            if ((tie[t->fIDNum - 1] >> k) & 1) {
                uint8_t& nt = tie[n->fIDNum - 1];
                if (nt & kInGroup) continue;
                nt = static_cast<uint8_t>(nt | kInGroup);
                if (!g.stack.Push(n)) return kErrNoMemWorkList;
            } else if (!g.sides.Push(CircleGroup::Side{t->fVtxs[k], t->fVtxs[RotateIdx(k, 1)], n,
                                                       n ? n->NabrIdx(t) : int16_t(-1)})) {
                return kErrNoMemWorkList;
            }
        }
    }
    return 0;
}

// A triangulated convex polygon: k sides, k - 2 triangles, the sides one
// closed chain. Puts the sides in chain order; false when the group is not
// such a polygon.
bool ChainSides(CircleGroup& g) {
    const int32_t k = g.sides.Count();
    if (k != g.cell.Count() + 2) return false;
    for (int32_t m = 0; m + 1 < k; ++m) {
        int32_t s = m + 1;
        while (s < k && g.sides[s].a != g.sides[m].b) ++s;
        if (s == k) return false;
        std::swap(g.sides[m + 1], g.sides[s]);
    }
    return g.sides[k - 1].b == g.sides[0].a;
}

// The triangles the elevation order makes of the group (want): its first
// three points, then each later one with its two neighbours on the circle
// among those before it. *gaveUp: more than three hull corners.
int32_t WantedTriangles(CircleGroup& g, const InsertionRanks& rank, bool* gaveUp) {
    const int32_t k = g.sides.Count();
    auto rankAt = [&](int32_t m) { return rank.Of(g.sides[m].a); };
    int32_t hull = 0;
    if (!g.order.Resize(k) || !g.in.Resize(k)) return kErrNoMemWorkList;
    for (int32_t m = 0; m < k; ++m) {
        g.order[m] = m;
        g.in[m] = 0;
        if (rankAt(m) < 0) ++hull;
    }
    if (hull > 3) {
        *gaveUp = true;
        return 0;
    }
    std::sort(g.order.Data(), g.order.Data() + k, [&](int32_t x, int32_t y) {
        return rankAt(x) != rankAt(y) ? rankAt(x) < rankAt(y) : x < y;
    });
    g.want.Clear();
    {
        int32_t f[3] = {g.order[0], g.order[1], g.order[2]};
        std::sort(f, f + 3);
        if (!g.want.Push(CircleGroup::Tri{{f[0], f[1], f[2]}})) return kErrNoMemWorkList;
        for (int32_t x : f) g.in[x] = 1;
    }
    for (int32_t r = 3; r < k; ++r) {
        int32_t p = g.order[r];
        int32_t pred = (p + k - 1) % k, succ = (p + 1) % k;
        while (!g.in[pred]) pred = (pred + k - 1) % k;
        while (!g.in[succ]) succ = (succ + 1) % k;
        if (!g.want.Push(CircleGroup::Tri{{pred, p, succ}}.Canonical())) return kErrNoMemWorkList;
        g.in[p] = 1;
    }
    return 0;
}

// *same: the group's triangles (have) are the wanted ones, in any order.
int32_t HasWantedTriangles(CircleGroup& g, bool* same) {
    const int32_t k = g.sides.Count();
    auto posOf = [&](const TTINVtx* v) {
        for (int32_t m = 0; m < k; ++m)
            if (g.sides[m].a == v) return m;
        return int32_t(-1);
    };
    g.have.Clear();
    for (int32_t j = 0; j < g.cell.Count(); ++j) {
        CircleGroup::Tri h{{posOf(g.cell[j]->fVtxs[0]), posOf(g.cell[j]->fVtxs[1]), posOf(g.cell[j]->fVtxs[2])}};
        if (!g.have.Push(h.Canonical())) return kErrNoMemWorkList;
    }
    if (!g.sortedWant.Resize(g.want.Count())) return kErrNoMemWorkList;
    for (int32_t j = 0; j < g.want.Count(); ++j) g.sortedWant[j] = g.want[j];
    std::sort(g.sortedWant.Data(), g.sortedWant.Data() + k - 2);
    std::sort(g.have.Data(), g.have.Data() + k - 2);
    *same = true;
    for (int32_t j = 0; j < k - 2 && *same; ++j) *same = !(g.sortedWant[j] != g.have[j]);
    return 0;
}

// The group's records take the wanted triangles: their corners, their
// neighbours inside the group and across its sides, and each corner's
// highest triangle where it no longer holds the corner.
void RebuildGroup(CircleGroup& g) {
    const int32_t k = g.sides.Count();
    for (int32_t j = 0; j < k - 2; ++j) {
        TTINTriangle* r = g.cell[j];
        for (int e = 0; e < 3; ++e) r->fVtxs[e] = g.sides[g.want[j].p[e]].a;
        r->ClearEdgeChecked();
    }
    for (int32_t j = 0; j < k - 2; ++j) {
        TTINTriangle* r = g.cell[j];
        for (int e = 0; e < 3; ++e) {
            int32_t x = g.want[j].p[e], y = g.want[j].p[(e + 1) % 3];
            if (y == (x + 1) % k) {
                const CircleGroup::Side& s = g.sides[x];
                r->fNeighbors[e] = s.outer;
                if (s.outer) s.outer->fNeighbors[s.back] = r;
                continue;
            }
            TTINTriangle* other = nullptr;
            for (int32_t j2 = 0; j2 < k - 2 && !other; ++j2)
                for (int e2 = 0; e2 < 3; ++e2)
                    if (j2 != j && g.want[j2].p[e2] == y && g.want[j2].p[(e2 + 1) % 3] == x) other = g.cell[j2];
            r->fNeighbors[e] = other;
        }
    }
    for (int32_t m = 0; m < k; ++m) {
        TTINVtx* v = g.sides[m].a;
        if (v->fHighestTri && v->fHighestTri->GetVtxIdx(v) >= 0) continue;
        for (int32_t j = 0; j < k - 2; ++j)
            if (g.cell[j]->GetVtxIdx(v) >= 0) {
                v->SetHighest(g.cell[j], 1);
                break;
            }
    }
}

}  // namespace

// Why this gives the elevation order's triangles: each step of that build
// leaves a Delaunay triangulation of the points in so far (the hull corners
// first). Take a circle with no point inside and k >= 4 points on it. Its
// first three points make a triangle as soon as the third is in: no point in
// so far is on or in that circle. Each later one lies outside what those
// before it span and adds the triangle with its two neighbours on the circle
// among them; a triangle on an empty circle is neither split nor flipped
// again. So the group's triangles follow from the order of its points alone,
// unless four or more of them are hull corners, whose first triangles are
// the hull fan's.
int32_t TTIN::SettleCircleTies(bool* gaveUp) {
    *gaveUp = false;
    // Every diagonal of such a group was tested against a point on its
    // circle when it was made: by the hull phase (which tests every edge) or
    // as the edge facing a new point. No tie seen then: there is none.
    if (fCircleTies.count == 0) return 0;
    TTINTriangleList* list = fTINTriangleList;
    TArr<uint8_t> tie;
    bool any = false;
    int32_t status = MarkCircleTies(list, fCircleTies, tie, &any, gaveUp);
    if (status || *gaveUp || !any) return status;
    // The flat-area fill after the breaklines visits the triangles in list
    // order, and on shared circles its swaps may depend on that order: there
    // the build keeps to the elevation order's list.
    if (BreaklinesFollow()) {
        *gaveUp = true;
        return 0;
    }
    InsertionRanks rank;
    status = rank.Make(fTINVtxListByZ, fConvexHullVtxList, gaveUp);
    if (status || *gaveUp) return status;

    CircleGroup g;
    for (int32_t i = 0; i < tie.Count(); ++i) {
        if (!(tie[i] & kTiedEdges) || (tie[i] & kInGroup)) continue;
        if (SettlePairTie(list, tie, rank, i, gaveUp)) {
            if (*gaveUp) return 0;
            continue;
        }
        status = CollectGroup(list, tie, i, g);
        if (status) return status;
        if (!ChainSides(g)) {
            *gaveUp = true;
            return 0;
        }
        status = WantedTriangles(g, rank, gaveUp);
        if (status || *gaveUp) return status;
        bool same = false;
        status = HasWantedTriangles(g, &same);
        if (status) return status;
        if (!same) RebuildGroup(g);
    }
    return 0;
}

int32_t TTIN::TriangulateFromScratch() {
    if (PlanOrderReady()) {
        // Room to log the ties of a few points in a hundred; past it every
        // edge is tested again.
        fCircleTies.Start(fTINVtxListByZ->Count() / 32 + 64);
        int32_t status = fTINVtxTriMgr->TriangulateConvexHull();
        if (!status) status = DelauneyizeFirstTrianglesOfHull();
        if (!status) status = fTINVtxTriMgr->AssignAllTrisToAllVtxs();
        bool gaveUp = false;
        if (!status) status = AddVerticesInPlanOrder(&gaveUp);
        if (!status && !gaveUp) status = SettleCircleTies(&gaveUp);
        fCircleTies.Drop();
        if (!status && !gaveUp) {
            // The flips tested only the edges facing each new vertex; every
            // inner edge has passed the test now: marked on both sides, as
            // the hull phase leaves its edges.
            for (int32_t i = 0; i < fTINTriangleList->Count(); ++i) {
                TTINTriangle* t = fTINTriangleList->At(i);
                for (int16_t k = 0; k < 3; ++k)
                    if (t->fNeighbors[k]) t->MarkEdgeChecked(k);
            }
            return 0;
        }
        if (status) return status;
        // A group of points on one circle that the rule above cannot settle:
        // start again in the elevation order.
        delete fTINTriangleList;
        fTINTriangleList = nullptr;
        TVtxSeqIter it(fTINVtxListByZ->Seq());
        for (TTINVtx* v = it.Next(); v; v = it.Next()) v->SetHighest(nullptr, 999);
    }
    delete fVtxArrayByX;
    fVtxArrayByX = new TXYAndHdlArray;
    if (fVtxArrayByX && fVtxArrayByX->InitTavoXYAndHdlArray(*fTINVtxListByZ)) {
        delete fVtxArrayByX;
        fVtxArrayByX = nullptr;
    }
    if (fVtxArrayByX && fConvexHullVtxList && !EnterHullVertices()) {
        // The index is optional here: the build goes on without it.
        delete fVtxArrayByX;
        fVtxArrayByX = nullptr;
    }
    int32_t status = fTINVtxTriMgr->TriangulateConvexHull();
    if (!status) status = DelauneyizeFirstTrianglesOfHull();
    if (!status) status = fTINVtxTriMgr->AssignAllTrisToAllVtxs();
    if (!status) status = AddInteriorVerticesAndTriangulate();
    delete fVtxArrayByX;
    fVtxArrayByX = nullptr;
    return status;
}

// Each hull vertex goes into the plan index once, in hull order (a vertex
// on a line can be listed twice). Vertices are unique by position, so being
// listed before is the same as already having an entry there, and asking the
// index would make it build its search tree before anything needs it.
bool TTIN::EnterHullVertices() {
    struct Listed {
        TTINVtx* v;
        int32_t at;
    };
    const int32_t h = fConvexHullVtxList->Count();
    TArr<Listed> byVtx;
    TArr<uint8_t> first;
    if (!byVtx.Resize(h) || !first.Resize(h)) return false;
    for (int32_t i = 0; i < h; ++i) byVtx[i] = Listed{fConvexHullVtxList->At(i), i};
    std::sort(byVtx.Data(), byVtx.Data() + h, [](const Listed& a, const Listed& b) {
        return a.v != b.v ? std::less<TTINVtx*>()(a.v, b.v) : a.at < b.at;
    });
    for (int32_t i = 0; i < h; ++i) first[byVtx[i].at] = i == 0 || byVtx[i - 1].v != byVtx[i].v;
    for (int32_t i = 0; i < h; ++i) {
        TTINVtx* v = fConvexHullVtxList->At(i);
        if (first[i] && fVtxArrayByX->AddXYAndHdl(TXYPair{v->x, v->y}, v)) return false;
    }
    return true;
}

int32_t TTIN::DelauneyizeFirstTrianglesOfHull() {
    TTINTriangleList* list = fTINTriangleList;
    if (!list) return kErrFirstNoTriList;
    if (list->Empty()) return kErrFirstEmptyTriList;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (!list->At(i)->CheckNabrsForCommonVtxs()) return kErrFirstLinks;
    TTINTriangle* t = list->First();
    int32_t from = 0;
    for (;;) {
        int32_t status = DelauneyizeWithNeighbors(t);
        if (status) return status;
        // Flips clear the marks of the pairs they touch, so the scan for an
        // unfinished triangle starts over from the head.
        t = nullptr;
        for (int32_t i = from; i < list->Count() && !t; ++i)
            if (!list->At(i)->AllNabrEdgesChecked()) t = list->At(i);
        ShowBusyCursor();
        if (!t) break;
    }
    for (int32_t i = 0; i < list->Count(); ++i)
        if (!list->At(i)->CheckNabrsForCommonVtxs()) return kErrFirstLinksAfter;
    return 0;
}

// The recursion of the original (test each neighbour taken as it was on
// entry; after a flip spread to both triangles and stop; after a passed test
// spread to the neighbour) run on an explicit stack, in the same order.
int32_t TTIN::DelauneyizeWithNeighbors(TTINTriangle* t) {
    enum { kNext = 0, kAfterSelf = 1, kAfterBoth = 2, kAfterNabr = 3 };
    fFlipStack.Clear();
    auto push = [&](TTINTriangle* tri) -> bool {
        FlipFrame f;
        f.t = tri;
        bool work = !fSymMarks || fFlipStack.Empty();
        for (int k = 0; k < 3; ++k) {
            TTINTriangle* n = tri->fNeighbors[k];
            f.nb[k] = n;
            if (!n) continue;
            if (fSymMarks) {
                int16_t e0 = tri->NabrIdx(n);
                if (e0 < 0 || tri->EdgeChecked(e0)) continue;
                work = true;
            }
            __builtin_prefetch(n);
        }
        // With marks on both sides a triangle whose edges are all done tests
        // nothing; only the outermost call's own status would count.
        if (!work) return true;
        // Then the far corners of those neighbours, all at once.
        for (int k = 0; k < 3; ++k) {
            TTINTriangle* n = f.nb[k];
            if (!n || (fSymMarks && tri->EdgeChecked(k))) continue;
            int16_t j = n->NabrIdx(tri);
            if (j >= 0) __builtin_prefetch(n->fVtxs[RotateIdx(j, 2)]);
        }
        f.i = 0;
        f.stage = kNext;
        return fFlipStack.Push(f);
    };
    if (!push(t)) return kErrNoMemWorkList;
    int32_t result = 0;
    while (!fFlipStack.Empty()) {
        FlipFrame& f = fFlipStack.Last();
        bool bottom = fFlipStack.Count() == 1;
        int32_t status = 0;
        bool done = false;
        if (f.stage == kAfterSelf) {
            f.stage = kAfterBoth;
            if (!push(f.nb[f.i])) return kErrNoMemWorkList;
            continue;
        }
        if (f.stage == kAfterBoth) {
            done = true;
        } else {
            if (f.stage == kAfterNabr) {
                ++f.i;
                f.stage = kNext;
            }
            while (f.i < 3 && !f.nb[f.i]) ++f.i;
            if (f.i >= 3) {
                done = true;
            } else {
                TTINTriangle* n = f.nb[f.i];
                if (fSymMarks) {
                    int16_t e0 = f.t->NabrIdx(n);
                    if (e0 < 0 || f.t->EdgeChecked(e0)) {  // done on both sides
                        ++f.i;
                        continue;
                    }
                    // The pair about to be tested must be sound.
                    if (!f.t->IsClockwise() || !n->IsClockwise()) status = kErrFlipClockwise;
                    else if (n->NabrIdx(f.t) < 0) status = kErrFlipLinks;
                } else {
                    if (!f.t->IsClockwise()) status = kErrFlipClockwise;
                    else if (!f.t->CheckNabrsForCommonVtxs()) status = kErrFlipLinks;
                    else if (!n->IsClockwise()) status = kErrFlipClockwise;
                    else if (!n->CheckNabrsForCommonVtxs()) status = kErrFlipLinks;
                }
                if (!status) {
                    TTINTriangle* pair[2] = {f.t, n};
                    bool already;
                    bool ok = TrianglePairIsDelaunay(pair, &already, &fCircleTies);
                    if (!ok) {
                        SwapPairOfTriangles(pair, fSymMarks);
                        f.stage = kAfterSelf;
                        if (!push(pair[0])) return kErrNoMemWorkList;
                        continue;
                    }
                    if (!already) {
                        f.stage = kAfterNabr;
                        if (!push(n)) return kErrNoMemWorkList;
                        continue;
                    }
                    ++f.i;
                    continue;
                }
            }
        }
        if (done && !status && !f.t->IsClockwise()) status = kErrFlipClockwiseEnd;
        fFlipStack.Pop();
        // Only the outermost call's status counts.
        if (bottom) result = status;
    }
    return result;
}

int32_t TTIN::FlipFacing(TTINVtx* v, TTINTriangle* const* made, int32_t count) {
    fFacingStack.Clear();
    for (int32_t i = 0; i < count; ++i)
        if (!fFacingStack.Push(made[i])) return kErrNoMemWorkList;
    // Corners and neighbours are compared by their links, each record's
    // link found once, rather than by looking up every link's record.
    const uint32_t vid = TRecRef<TTINVtx>::IdOf(v);
    while (!fFacingStack.Empty()) {
        TTINTriangle* t = fFacingStack.Last();
        fFacingStack.Pop();
        const int16_t at = t->VtxIdxById(vid);
        if (at < 0) return kErrFlipLinks;
        const TRecRef<TTINTriangle> nref = t->fNeighbors[RotateIdx(at, 1)];
        if (nref == nullptr) continue;
        TTINTriangle* n = nref;
        if (!t->IsClockwise() || !n->IsClockwise()) return kErrFlipClockwise;
        const int16_t e1 = n->NabrIdxById(TRecRef<TTINTriangle>::IdOf(t));
        if (e1 < 0) return kErrFlipLinks;
        const int16_t e0 = t->NabrIdxById(nref.Id());
        bool already;
        if (TrianglePairIsDelaunayAt(t, e0, n, e1, &already, &fCircleTies)) continue;
        // Both triangles of the new diagonal have V as a corner.
        SwapPairOfTrianglesAt(t, e0, n, e1, fSymMarks);
        if (!fFacingStack.Push(t) || !fFacingStack.Push(n)) return kErrNoMemWorkList;
    }
    return 0;
}

int32_t TTINVtxTriMgr::AssignAllTrisToAllVtxs() {
    TTINTriangleList* list = fTIN->fTINTriangleList;
    if (!list || list->Empty()) return kErrAssignEmptyTriList;
    const int32_t count = list->Count();
    for (int32_t i = 0; i < count; ++i) {
        if (i + 16 < count) {
            const TTINTriangle* ahead = list->At(i + 16);
            for (int k = 0; k < 3; ++k) __builtin_prefetch(ahead->fVtxs[k], 1);
        }
        TTINTriangle* t = list->At(i);
        for (int k = 0; k < 3; ++k) t->fVtxs[k]->SetHighest(t, 1);
        ShowBusyCursor();
    }
    return 0;
}

void TTIN::MakeHints() {
    fHints.Release();
    fHintG = 0;
    fHintLevels = 0;
    int32_t n = fTINVtxListByZ->Count();
    if (n < 64) return;
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    TVtxSeqIter it(fTINVtxListByZ->Seq());
    for (const TTINVtx* v = it.Next(); v; v = it.Next()) {
        if (v->x < minX) minX = v->x;
        if (v->x > maxX) maxX = v->x;
        if (v->y < minY) minY = v->y;
        if (v->y > maxY) maxY = v->y;
    }
    int32_t g = 1;
    while (static_cast<int64_t>(g) * g * 4 < n) ++g;
    // Level k has cells of 2^k fine cells a side, down to a single cell.
    int64_t total = 0;
    int32_t levels = 0;
    for (int32_t w = g;; w = (w + 1) / 2) {
        total += static_cast<int64_t>(w) * w;
        ++levels;
        if (w == 1) break;
    }
    if (!fHints.Resize(static_cast<int32_t>(total))) return;  // only a shortcut: go on without it
    for (int32_t i = 0; i < fHints.Count(); ++i) fHints[i] = nullptr;
    fHintG = g;
    fHintLevels = levels;
    fHintMinX = minX;
    fHintMinY = minY;
    fHintSX = static_cast<double>(g) / static_cast<double>(maxX - minX + 1);
    fHintSY = static_cast<double>(g) / static_cast<double>(maxY - minY + 1);
}

bool TTIN::HintCell(const CoordPt& p, int32_t* cx, int32_t* cy) const {
    if (!fHintG) return false;
    // Scaled by multiplication: this runs several times per insertion.
    int64_t x = static_cast<int64_t>(static_cast<double>(p.x - fHintMinX) * fHintSX);
    int64_t y = static_cast<int64_t>(static_cast<double>(p.y - fHintMinY) * fHintSY);
    if (x < 0 || y < 0 || x >= fHintG || y >= fHintG) return false;
    *cx = static_cast<int32_t>(x);
    *cy = static_cast<int32_t>(y);
    return true;
}

TTINTriangle* TTIN::HintFor(const CoordPt& p) const {
    int32_t cx, cy;
    if (!HintCell(p, &cx, &cy)) return nullptr;
    int32_t base = 0;
    for (int32_t k = 0, w = fHintG; k < fHintLevels; ++k, w = (w + 1) / 2) {
        if (TTINTriangle* t = fHints[base + (cy >> k) * w + (cx >> k)]) return t;
        base += w * w;
    }
    return nullptr;
}

void TTIN::PrefetchHint(const CoordPt& p) const {
    int32_t cx, cy;
    if (HintCell(p, &cx, &cy)) __builtin_prefetch(&fHints[cy * fHintG + cx]);
}

void TTIN::SetHint(const CoordPt& p, TTINTriangle* t) {
    int32_t cx, cy;
    if (!HintCell(p, &cx, &cy)) return;
    int32_t base = 0;
    for (int32_t k = 0, w = fHintG; k < fHintLevels; ++k, w = (w + 1) / 2) {
        fHints[base + (cy >> k) * w + (cx >> k)] = t;
        base += w * w;
    }
}

int32_t TTIN::AddInteriorVerticesAndTriangulate() {
    fTriLastFoundIn = nullptr;
    int32_t status = 0;
    // The hull phase ends with every edge marked on both sides.
    fSymMarks = fUseShortcuts;
    if (fUseShortcuts) MakeHints();
    // The vertices come in elevation order, scattered over the plan: what
    // the next few insertions will read first (the vertex, its hint cell,
    // the hint triangle and its corners) is asked for a few steps ahead.
    enum { kAhead = 6 };
    TTINVtx* ring[kAhead] = {};
    TVtxSeqIter it(fTINVtxListByZ->Seq());
    for (int k = 0; k < kAhead; ++k) ring[k] = it.Next();
    for (int32_t i = 0; ring[i % kAhead] && !status; ++i) {
        TTINVtx* v = ring[i % kAhead];
        if (fHintG) {
            if (TTINVtx* a = ring[(i + 5) % kAhead]) __builtin_prefetch(a);
            if (TTINVtx* a = ring[(i + 3) % kAhead]) PrefetchHint(a->GetXY());
            if (TTINVtx* a = ring[(i + 2) % kAhead])
                if (TTINTriangle* t = HintFor(a->GetXY())) __builtin_prefetch(t);
            if (TTINVtx* a = ring[(i + 1) % kAhead])
                if (TTINTriangle* t = HintFor(a->GetXY()))
                    for (int k = 0; k < 3; ++k) __builtin_prefetch(t->fVtxs[k]);
        }
        status = AddOneVertexAndTriangulate(v);
        ring[i % kAhead] = it.Next();
        ShowBusyCursor();
    }
    fSymMarks = false;
    fHints.Release();
    fHintG = 0;
    fHintLevels = 0;
    fTriLastFoundIn = nullptr;
    return status;
}

int32_t TTIN::AddOneVertexAndTriangulate(TTINVtx* v) {
    if (!EnoughMemory()) return kErrMemLowInsert;
    if (!fConvexHullVtxList || fConvexHullVtxList->Empty()) return kErrInsertNoHull;
    if (v->fOnHull) return 0;
    return AddOneVertexAndAdjustTriangles(v, nullptr, -1);
}

int32_t TTIN::AddOneVertexAndAdjustTriangles(TTINVtx* v, TTINTriangle* t, int16_t e) {
    bool located = t == nullptr;
    if (located) {
        t = fTINVtxTriMgr->GetTriangleInWhichXYFalls(v->GetXY(), &e);
        if (!t) return fVtxArrayByX && fVtxArrayByX->Failed() ? kErrNoMemVtxIndex : kErrSplitNoTri;
    }
    return SplitAndFlip(v, t, e, located);
}

int32_t TTIN::SplitAndFlip(TTINVtx* v, TTINTriangle* t, int16_t e, bool located) {
    if (located) {
        // A point on an inner edge lies in two triangles and the walk may end
        // in either, depending on where it started (the plan index, the
        // hints). The flips spread from the one found, and where points lie
        // on one circle the spread decides the triangles: take the earlier
        // of the two in list order, so that the result does not depend on
        // the walk.
        if (e >= 0 && t->fNeighbors[e] && t->fNeighbors[e]->fIDNum < t->fIDNum) {
            TTINTriangle* n = t->fNeighbors[e];
            int16_t back = n->NabrIdx(t);
            if (back >= 0) {
                t = n;
                e = back;
            }
        }
    }
    // Links are copied and compared as they are, each record's own link
    // found once: no record is looked up only to compare or relink it.
    typedef TRecRef<TTINTriangle> TriRef;
    typedef TRecRef<TTINVtx> VtxRef;
    const TriRef tref(t);
    const VtxRef vref(v);
    const uint32_t tid = tref.Id();
    // The flips that follow test the far corners of the triangle's
    // neighbours: ask for them while the split is made.
    for (int k = 0; k < 3; ++k)
        if (const TTINTriangle* o = t->fNeighbors[k]) {
            int16_t j = o->NabrIdxById(tid);
            if (j >= 0) __builtin_prefetch(o->fVtxs[RotateIdx(j, 2)].Get());
        }
    TTINTriangleList* list = fTINTriangleList;
    int32_t status = 0;
    if (e < 0) {
        TTINTriangle* n1 = list->NewTri();
        TTINTriangle* n2 = n1 ? list->NewTri() : nullptr;
        if (!n2) return kErrSplitNoMem;
        const TriRef n1ref(n1), n2ref(n2);
        const VtxRef d0 = t->fVtxs[0];
        const VtxRef d1 = t->fVtxs[1];
        const VtxRef d2 = t->fVtxs[2];
        const TriRef o0 = t->fNeighbors[0];
        const TriRef o1 = t->fNeighbors[1];
        const TriRef o2 = t->fNeighbors[2];
        t->fVtxs[2] = vref;
        t->fNeighbors[0] = o0, t->fNeighbors[1] = n1ref, t->fNeighbors[2] = n2ref;
        t->ClearEdgeChecked();
        if (o0 == tref) return kErrSplitSelfNabrT;
        if (!t->IsClockwise()) return kErrSplitClockwiseT;
        n1->fVtxs[0] = vref, n1->fVtxs[1] = d1, n1->fVtxs[2] = d2;
        n1->fNeighbors[0] = tref, n1->fNeighbors[1] = o1, n1->fNeighbors[2] = n2ref;
        if (o1 == n1ref) return kErrSplitSelfNabr1;
        if (!n1->IsClockwise()) return kErrSplitClockwise1;
        n2->fVtxs[0] = d0, n2->fVtxs[1] = vref, n2->fVtxs[2] = d2;
        n2->fNeighbors[0] = tref, n2->fNeighbors[1] = n1ref, n2->fNeighbors[2] = o2;
        if (o2 == n2ref) return kErrSplitSelfNabr2;
        if (!n2->IsClockwise()) return kErrSplitClockwise2;
        RelinkNabrIds(o1, tid, n1ref, d2.Id(), d1.Id());
        RelinkNabrIds(o2, tid, n2ref, d0.Id(), d2.Id());
        TTINVtx* d2p = d2;
        if (d2p->fHighestTri == tref) d2p->fHighestTri = n1ref;
        if (!t->LinksBack(tid) || !n1->LinksBack(n1ref.Id()) || !n2->LinksBack(n2ref.Id())) return kErrSplitLinks;
        if (fSymMarks) {
            t->ClearNabrMarksTowardMe();
            n1->ClearNabrMarksTowardMe();
            n2->ClearNabrMarksTowardMe();
        }
        if (fFlipFacingOnly) {
            TTINTriangle* made[3] = {t, n1, n2};
            status = FlipFacing(v, made, 3);
        } else {
            status = DelauneyizeWithNeighbors(t);
        }
    } else {
        const TriRef nref = t->fNeighbors[e];
        TTINTriangle* n = nref;
        TTINTriangle* n1 = list->NewTri();
        TTINTriangle* n3 = (n1 && n) ? list->NewTri() : nullptr;
        if (!n1 || (n && !n3)) return kErrSplitNoMem;
        const TriRef n1ref(n1);
        int16_t e1 = RotateIdx(e, 1), e2 = RotateIdx(e, 2);
        const VtxRef ve1 = t->fVtxs[e1];
        const VtxRef ve2 = t->fVtxs[e2];
        const TriRef oe1 = t->fNeighbors[e1];
        // new1 is T with V in place of corner e; T gets V in place of corner e+1.
        for (int k = 0; k < 3; ++k) {
            n1->fVtxs[k] = t->fVtxs[k];
            n1->fNeighbors[k] = t->fNeighbors[k];
        }
        n1->fVtxs[e] = vref;
        n1->fNeighbors[e2] = tref;
        t->fVtxs[e1] = vref;
        t->fNeighbors[e1] = n1ref;
        t->ClearEdgeChecked();
        RelinkNabrIds(oe1, tid, n1ref, ve2.Id(), ve1.Id());
        TTINVtx* ve1p = ve1;
        if (ve1p->fHighestTri == tref) ve1p->fHighestTri = n1ref;
        if (n) {
            const TriRef n3ref(n3);
            int16_t h = n->VtxIdxById(ve1.Id());
            int16_t h1 = RotateIdx(h, 1), h2 = RotateIdx(h, 2);
            const VtxRef nh1 = n->fVtxs[h1];
            const VtxRef nh2 = n->fVtxs[h2];
            const TriRef nOld1 = n->fNeighbors[h1];
            for (int k = 0; k < 3; ++k) {
                n3->fVtxs[k] = n->fVtxs[k];
                n3->fNeighbors[k] = n->fNeighbors[k];
            }
            n3->fVtxs[h] = vref;
            n3->fNeighbors[h] = tref;
            n3->fNeighbors[h2] = nref;
            n->fVtxs[h1] = vref;
            n->fNeighbors[h] = n1ref;
            n->fNeighbors[h1] = n3ref;
            n->ClearEdgeChecked();
            t->fNeighbors[e] = n3ref;
            RelinkNabrIds(nOld1, nref.Id(), n3ref, nh2.Id(), nh1.Id());
            TTINVtx* nh1p = nh1;
            if (nh1p->fHighestTri == nref) nh1p->fHighestTri = n3ref;
        }
        if (!t->IsClockwise()) return kErrEdgeClockwiseT;
        if (!n1->IsClockwise()) return kErrEdgeClockwise1;
        if (n && !n->IsClockwise()) return kErrEdgeClockwiseN;
        if (n && !n3->IsClockwise()) return kErrEdgeClockwise3;
        if (fSymMarks) {
            t->ClearNabrMarksTowardMe();
            n1->ClearNabrMarksTowardMe();
            if (n) {
                n->ClearNabrMarksTowardMe();
                n3->ClearNabrMarksTowardMe();
            }
        }
        if (located && fFlipFacingOnly) {
            TTINTriangle* made[4] = {t, n1, n, n3};
            status = FlipFacing(v, made, n ? 4 : 2);
        } else if (located) {
            status = DelauneyizeWithNeighbors(t);
        }
    }
    if (!status && fVtxArrayByX) status = fVtxArrayByX->AddXYAndHdl(TXYPair{v->x, v->y}, v);
    // Given with or without the plan index: the final pass of high
    // triangles starts from it, and its ties must not depend on the index.
    if (!status) v->fHighestTri = tref, v->fHighestDir = 1;
    if (!status) SetHint(v->GetXY(), t);
    return status;
}

int32_t TTINVtxTriMgr::AssignHighTrianglesToVertices() {
    TTINTriangleList* list = fTIN->fTINTriangleList;
    if (!list || list->Empty()) return kErrHighEmptyTriList;
    // The elevation each vertex is offered so far is kept by its memory
    // position (with a bit saying it is kept), so a triangle compares with it
    // instead of reading the vertex's triangle and its corner again. The
    // positions follow the plan where the vertices were laid out along it,
    // as the triangles' corners do. Without the memory for it every
    // comparison reads them.
    const TTINVtxListByZ* vl = fTIN->fTINVtxListByZ;
    const int32_t made = vl ? vl->MadeCount() : 0;
    TVtxPositions pos;
    TArr<int32_t> offered;
    TArr<uint64_t> kept;
    const bool cached =
        made > 0 && pos.Make(*vl) && offered.Resize(made) && kept.Resize((made + 63) / 64);
    auto isKept = [&](int32_t at) { return (kept[at >> 6] >> (at & 63)) & 1; };
    auto keep = [&](int32_t at, int32_t z) {
        offered[at] = z;
        kept[at >> 6] |= uint64_t(1) << (at & 63);
    };
    // What the triangle the insertion left on each vertex offers, read once
    // in memory order: the first comparison at each vertex starts from it.
    // v is the vertex whose link is vid.
    auto firstOffer = [](const TTINVtx* v, uint32_t vid, int32_t* z) {
        const TTINTriangle* s = v->fHighestTri;
        const int16_t sIdx = s ? s->VtxIdxById(vid) : -1;
        const int16_t d = v->fHighestDir;
        if (!s || sIdx < 0 || (d != 1 && d != -1)) return false;
        *z = s->fVtxs[RotateIdx(sIdx, d)]->z;
        return true;
    };
    if (cached) {
        for (int32_t k = 0; k < kept.Count(); ++k) kept[k] = 0;
        for (int32_t at = 0; at < made; ++at) {
            if (at + 16 < made) __builtin_prefetch(vl->MadeInMemoryOrder(at + 16)->fHighestTri);
            const TTINVtx* v = vl->MadeInMemoryOrder(at);
            int32_t z;
            if (firstOffer(v, TRecRef<TTINVtx>::IdOf(v), &z)) keep(at, z);
        }
    }
    const int32_t count = list->Count();
    for (int32_t i = 0; i < count; ++i) {
        // The corners lie anywhere in memory: ask for them a few triangles
        // ahead, then for what is kept on them.
        if (i + 16 < count) {
            const TTINTriangle* ahead = list->At(i + 16);
            for (int k = 0; k < 3; ++k) __builtin_prefetch(ahead->fVtxs[k]);
        }
        if (cached && i + 8 < count) {
            const TTINTriangle* ahead = list->At(i + 8);
            for (int k = 0; k < 3; ++k) {
                const int32_t at = pos.Of(ahead->fVtxs[k]);
                if (at >= 0) __builtin_prefetch(&offered[at]);
            }
        }
        TTINTriangle* t = list->At(i);
        // Each corner looked up once.
        TTINVtx* const c[3] = {t->fVtxs[0], t->fVtxs[1], t->fVtxs[2]};
        const int32_t cz[3] = {c[0]->z, c[1]->z, c[2]->z};
        int16_t o[3];
        TTINTriangle::SortIdxsByZ(cz, o);
        for (int r = 0; r < 3; ++r) {
            int16_t vi = o[r];
            TTINVtx* v = c[vi];
            const int16_t ci = r < 2 ? o[2] : o[1];
            const uint32_t vid = t->fVtxs[vi].Id();
            const int32_t at = cached ? pos.Of(t->fVtxs[vi]) : -1;
            bool take;
            if (at >= 0 && isKept(at)) {
                take = cz[ci] > offered[at];
            } else {
                int32_t z;
                take = !firstOffer(v, vid, &z) || cz[ci] > z;
                if (at >= 0 && !take) keep(at, z);
            }
            if (take) {
                v->fHighestTri = TRecRef<TTINTriangle>(t);
                v->fHighestDir = t->fVtxs[RotateIdx(vi, 1)].Id() == t->fVtxs[ci].Id() ? 1 : -1;
                // A triangle with a repeated corner may name another corner
                // next time: leave that to the full comparison.
                if (at >= 0) {
                    if (t->IsClockwise()) keep(at, cz[ci]);
                    else kept[at >> 6] &= ~(uint64_t(1) << (at & 63));
                }
            }
        }
        ShowBusyCursor();
    }
    return 0;
}
