// The convex hull of the vertices (gift wrapping, clockwise from the lowest
// vertex) and the fan of triangles over the hull polygon.
#include <algorithm>

#include "terrain/engine/TIN.h"
#include "terrain/engine/WideInt.h"

namespace {

typedef Int128 Wide;

struct Vec {
    int64_t x, y;
};

Vec Sub(const TTINVtx* a, const TTINVtx* b) {
    return Vec{static_cast<int64_t>(a->x) - b->x, static_cast<int64_t>(a->y) - b->y};
}
Wide Cross(const Vec& a, const Vec& b) { return static_cast<Wide>(a.x) * b.y - static_cast<Wide>(a.y) * b.x; }
Wide Dot(const Vec& a, const Vec& b) { return static_cast<Wide>(a.x) * b.x + static_cast<Wide>(a.y) * b.y; }
Wide Len2(const Vec& a) { return Dot(a, a); }

// Every vertex of the list, once each. The hull does not depend on the
// order (the walk's choice is unique, vertices having distinct positions),
// so when every vertex made is listed their records are read in memory
// order.
template <class F>
void ForEachVtx(const TTINVtxListByZ& list, F f) {
    int32_t made = list.MadeCount();
    if (made == list.Count()) {
        for (int32_t i = 0; i < made; ++i) f(list.MadeInMemoryOrder(i));
    } else {
        TVtxSeqIter it(list.Seq());
        for (TTINVtx* v = it.Next(); v; v = it.Next()) f(v);
    }
}

// The lowest vertex (the leftmost of the lowest) and the extremes in eight
// directions, in one pass; every hull mark is cleared on the way.
void ScanVtxs(const TTINVtxListByZ& list, TTINVtx** low, const TTINVtx* ext[8]) {
    TTINVtx* s = nullptr;
    int64_t best[8] = {};
    ForEachVtx(list, [&](TTINVtx* v) {
        v->fOnHull = 0;
        int64_t x = v->x, y = v->y;
        int64_t k[8] = {x, -x, y, -y, x + y, -(x + y), x - y, -(x - y)};
        if (!s || v->y < s->y || (v->y == s->y && v->x < s->x)) s = v;
        for (int i = 0; i < 8; ++i)
            if (!ext[i] || k[i] > best[i]) {
                best[i] = k[i];
                ext[i] = v;
            }
        ShowBusyCursor();
    });
    *low = s;
}

// Vertices that cannot lie on the hull: strictly inside the polygon of the
// extreme vertices in eight directions.
bool BuildFilter(const TTINVtx* const ext[8], TArr<const TTINVtx*>* poly) {
    // Counter-clockwise hull of the extremes (monotone chain).
    const TTINVtx* pts[8];
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        bool dup = false;
        for (int j = 0; j < n; ++j) dup = dup || pts[j] == ext[i];
        if (!dup) pts[n++] = ext[i];
    }
    for (int i = 1; i < n; ++i)  // at most eight points
        for (int j = i; j > 0 && (pts[j]->x < pts[j - 1]->x || (pts[j]->x == pts[j - 1]->x && pts[j]->y < pts[j - 1]->y)); --j) {
            const TTINVtx* t = pts[j];
            pts[j] = pts[j - 1];
            pts[j - 1] = t;
        }
    const TTINVtx* h[17];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross(Sub(h[k - 1], h[k - 2]), Sub(pts[i], h[k - 2])) <= 0) --k;
        h[k++] = pts[i];
    }
    for (int i = n - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && Cross(Sub(h[k - 1], h[k - 2]), Sub(pts[i], h[k - 2])) <= 0) --k;
        h[k++] = pts[i];
    }
    --k;
    if (k < 3) return true;
    for (int i = 0; i < k; ++i)
        if (!poly->Push(h[i])) return false;
    return true;
}

bool StrictlyInside(const TArr<const TTINVtx*>& poly, const TTINVtx* v) {
    int n = poly.Count();
    if (n < 3) return false;
    for (int i = 0; i < n; ++i) {
        const TTINVtx* a = poly[i];
        const TTINVtx* b = poly[(i + 1) % n];
        if (Cross(Sub(b, a), Sub(v, a)) <= 0) return false;
    }
    return true;
}

// The filter's edges, ready for the test of every vertex. While the plan
// spans less than 2^31 each way, every product and difference of the test
// fits in 64 bits.
struct Filter {
    explicit Filter(const TArr<const TTINVtx*>& p, const TTINVtx* const ext[8]) : poly(p), n(p.Count()) {
        int64_t spanX = static_cast<int64_t>(ext[0]->x) - ext[1]->x;
        int64_t spanY = static_cast<int64_t>(ext[2]->y) - ext[3]->y;
        narrow = n >= 3 && n <= 8 && spanX < (int64_t(1) << 31) && spanY < (int64_t(1) << 31);
        for (int i = 0; i < n && narrow; ++i) {
            const TTINVtx* a = poly[i];
            const TTINVtx* b = poly[(i + 1) % n];
            ax[i] = a->x;
            ay[i] = a->y;
            ex[i] = static_cast<int64_t>(b->x) - a->x;
            ey[i] = static_cast<int64_t>(b->y) - a->y;
        }
    }
    bool StrictlyInside(const TTINVtx* v) const {
        if (!narrow) return ::StrictlyInside(poly, v);
        bool in = true;
        for (int i = 0; i < n; ++i) in &= ex[i] * (v->y - ay[i]) - ey[i] * (v->x - ax[i]) > 0;
        return in;
    }

    const TArr<const TTINVtx*>& poly;
    int n;
    bool narrow;
    int64_t ax[8], ay[8], ex[8], ey[8];
};

}  // namespace

int32_t TTINVtxTriMgr::MakeConvexHullVtxList() {
    TTINVtxListByZ* list = fTIN->fTINVtxListByZ;
    if (!list) return kErrHullNoVtxList;
    if (list->Empty()) return kErrHullEmptyVtxList;

    TTINVtx* s = nullptr;
    const TTINVtx* ext[8] = {};
    ScanVtxs(*list, &s, ext);

    // Candidates: the vertices not strictly inside the polygon of the
    // extremes, which the walk could never choose.
    TArr<const TTINVtx*> poly;
    TArr<TTINVtx*> cand;
    if (!BuildFilter(ext, &poly)) return kErrNoMemHullList;
    Filter filter(poly, ext);
    bool full = false;
    ForEachVtx(*list, [&](TTINVtx* v) {
        if (!full && !filter.StrictlyInside(v) && !cand.Push(v)) full = true;
    });
    if (full) return kErrNoMemHullList;

    // All on one line: the walk goes out nearest first and comes back,
    // listing the inner points twice.
    bool collinear = true;
    const TTINVtx* far = nullptr;
    for (int32_t i = 0; i < cand.Count() && collinear; ++i) {
        if (cand[i] == s) continue;
        if (!far) far = cand[i];
        else collinear = Cross(Sub(far, s), Sub(cand[i], s)) == 0;
    }

    int32_t status = 0;
    auto append = [&](TTINVtx* v) -> int32_t {
        if (!fTIN->fConvexHullVtxList) {
            fTIN->fConvexHullVtxList = new TConvexHullList;
            if (!fTIN->fConvexHullVtxList) return kErrNoMemHullList;
            if (!fTIN->fConvexHullVtxList->Append(s)) return kErrHullFirst;
            s->fOnHull = 1;
        }
        if (!fTIN->fConvexHullVtxList->Append(v)) return kErrHullAppend;
        v->fOnHull = 1;
        return 0;
    };

    if (collinear && far) {
        TArr<TTINVtx*> line;
        for (int32_t i = 0; i < cand.Count(); ++i)
            if (cand[i] != s && !line.Push(cand[i])) return kErrNoMemHullList;
        std::sort(line.Data(), line.Data() + line.Count(),
                  [s](const TTINVtx* a, const TTINVtx* b) { return Len2(Sub(a, s)) < Len2(Sub(b, s)); });
        for (int32_t i = 0; i < line.Count() && !status; ++i) status = append(line[i]);
        for (int32_t i = line.Count() - 2; i >= 0 && !status; --i) status = append(line[i]);
        return status;
    }

    // Monotone chain over the candidates, collinear boundary points kept:
    // the same list the clockwise walk from S makes (smallest turn first,
    // the nearest of equal turns), in n log n instead of n times h.
    TArr<TTINVtx*> ring;
    if (!ring.Reserve(2 * cand.Count() + 2)) return kErrNoMemHullList;
    std::sort(cand.Data(), cand.Data() + cand.Count(),
              [](const TTINVtx* a, const TTINVtx* b) { return a->x != b->x ? a->x < b->x : a->y < b->y; });
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t base = ring.Count();
        for (int32_t i = 0; i < cand.Count(); ++i) {
            TTINVtx* v = cand[pass == 0 ? i : cand.Count() - 1 - i];
            while (ring.Count() >= base + 2 &&
                   Cross(Sub(ring[ring.Count() - 1], ring[ring.Count() - 2]), Sub(v, ring[ring.Count() - 2])) < 0)
                ring.Pop();
            ring.Push(v);  // reserved above
        }
        ring.Pop();  // each chain's last point starts the other
        ShowBusyCursor();
    }
    // The ring runs counter-clockwise; the list goes clockwise from S.
    int32_t at = -1;
    for (int32_t i = 0; i < ring.Count() && at < 0; ++i)
        if (ring[i] == s) at = i;
    if (at < 0) return kErrHullAppend;
    for (int32_t i = 1; i < ring.Count() && !status; ++i) {
        status = append(ring[(at - i + ring.Count()) % ring.Count()]);
        ShowBusyCursor();
    }
    return status;
}

// The Delaunay triangulation of the hull polygon, by the randomised
// method for convex polygons: take the vertices off the polygon one by one
// in a shuffled order (three that do not lie in a line stay), then put them
// back in the reverse order, each making a triangle with the polygon edge it
// was cut off by (or splitting the triangle on that edge when it lies on
// it), spread by edge flips that test only the edges opposite the new
// vertex. Each return costs a constant number of flips on average, where a
// fan from one corner can need a number of flips that grows with the square
// of the hull (long straight runs, as along a road). Pairs on one circle are
// not flipped, as everywhere in the build.
int32_t TTINVtxTriMgr::TriangulateConvexHull() {
    TConvexHullList* hull = fTIN->fConvexHullVtxList;
    if (!hull) return kErrFanNoHull;
    if (hull->Empty()) return kErrFanEmptyHull;
    const int32_t n = hull->Count();
    for (int32_t i = 0; i < n; ++i)
        if (!hull->At(i)) return kErrFanHullEntry;
    auto H = [&](int32_t q) -> TTINVtx* { return hull->At(q - 1); };  // 1-based
    auto turn = [](double t) {
        t = NormalizeAngle(t);
        return t >= 3 * kPi / 2 ? t - kTINTwoPi : t;
    };
    if (n < 3) return kErrFanNoTurn;

    // The hull must turn away from its first direction, both ways round.
    int32_t k = 0;
    double ref = BearingOfVtxs(H(1), H(2));
    for (int32_t q = 3; q <= n && !k; ++q)
        if (turn(BearingOfVtxs(H(1), H(q)) - ref) > 0.001) k = q;
    if (!k) return kErrFanNoTurn;
    if (n > 3 && k < n) {
        int32_t w = 0;
        double back = BearingOfVtxs(H(1), H(n));
        for (int32_t q = n - 1; q >= 2 && !w; --q)
            if (turn(back - BearingOfVtxs(H(1), H(q))) > 0.001) w = q;
        if (!w) return kErrFanNoTurn;
    }
    // h1, h2 and hk are the triangle the others return to; they turn
    // clockwise, being in hull order and not in a line.
    const int32_t keep[3] = {0, 1, k - 1};
    if (Orient2D(H(1), H(2), H(k)) >= 0) return kErrFanNoTurn;

    if (fTIN->fTINTriangleList) return kErrFanTriListExists;
    fTIN->fTINTriangleList = new TTINTriangleList;
    if (!fTIN->fTINTriangleList) return kErrNoMemTriList;
    TTINTriangleList* list = fTIN->fTINTriangleList;

    // Polygon links, the removal order and what each removal cut off, and
    // for each polygon vertex the triangle holding the boundary edge that
    // leaves it (indexed by the vertex's creation number).
    const int32_t made = fTIN->fTINVtxListByZ ? fTIN->fTINVtxListByZ->MadeCount() : 0;
    TArr<int32_t> prev, next, order;
    TArr<int32_t> posOf;
    TArr<TTINTriangle*> edgeTri;
    if (!prev.Resize(n) || !next.Resize(n) || !order.Resize(n - 3) || !posOf.Resize(made) ||
        !edgeTri.Resize(n))
        return kErrNoMemFanTriangle;
    for (int32_t i = 0; i < n; ++i) {
        TTINVtx* v = hull->At(i);
        if (v->fOrd < 0 || v->fOrd >= made) return kErrFanHullEntry;
        posOf[v->fOrd] = i;
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i)
        if (i != keep[0] && i != keep[1] && i != keep[2]) order[m++] = i;
    // A fixed seed: the same points give the same triangles every time.
    uint64_t seed = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(n);
    for (int32_t i = m - 1; i > 0; --i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        int32_t j = static_cast<int32_t>(seed % static_cast<uint64_t>(i + 1));
        int32_t t = order[i];
        order[i] = order[j];
        order[j] = t;
    }
    for (int32_t i = 0; i < m; ++i) {
        // The removed vertex keeps its links: they name the edge it returns to.
        int32_t v = order[i];
        next[prev[v]] = next[v];
        prev[next[v]] = prev[v];
    }

    auto noteBoundary = [&](TTINTriangle* t) {
        for (int e = 0; e < 3; ++e)
            if (!t->fNeighbors[e]) edgeTri[posOf[t->fVtxs[e]->fOrd]] = t;
    };
    TTINTriangle* first = list->NewTri();
    if (!first) return kErrNoMemFanTriangle;
    first->fVtxs[0] = H(keep[0] + 1), first->fVtxs[1] = H(keep[1] + 1), first->fVtxs[2] = H(keep[2] + 1);
    noteBoundary(first);

    struct Pending {
        TTINTriangle* t;
        int16_t e;  // the edge opposite the new vertex
    };
    TArr<Pending> stack;
    for (int32_t i = m - 1; i >= 0; --i) {
        const int32_t pv = order[i];
        TTINVtx* p = hull->At(pv);
        TTINTriangle* t = edgeTri[prev[pv]];
        int16_t e = t->GetVtxIdx(hull->At(prev[pv]));
        if (e < 0 || t->fNeighbors[e]) return kErrFanLinks;
        TTINVtx* q = t->fVtxs[e];
        TTINVtx* r = t->fVtxs[RotateIdx(e, 1)];
        if (r != hull->At(next[pv]) || Orient2D(q, p, r) > 0) return kErrFanClockwise;
        next[prev[pv]] = pv;
        prev[next[pv]] = pv;
        TTINTriangle* made1 = list->NewTri();
        if (!made1) return kErrNoMemFanTriangle;
        stack.Clear();
        bool pushed;
        if (Orient2D(q, p, r) == 0) {
            // On the edge: (q, r, s) becomes (q, p, s) and (p, r, s).
            int16_t e1 = RotateIdx(e, 1), e2 = RotateIdx(e, 2);
            TTINVtx* sv = t->fVtxs[e2];
            TTINTriangle* o1 = t->fNeighbors[e1];
            made1->fVtxs[e] = p, made1->fVtxs[e1] = r, made1->fVtxs[e2] = sv;
            made1->fNeighbors[e] = nullptr, made1->fNeighbors[e1] = o1, made1->fNeighbors[e2] = t;
            t->fVtxs[e1] = p;
            t->fNeighbors[e1] = made1;
            RelinkNabr(o1, t, made1, sv, r);
            noteBoundary(t);
            noteBoundary(made1);
            pushed = stack.Push(Pending{t, e2}) && stack.Push(Pending{made1, e1});
        } else {
            // Outside it: the triangle (q, p, r) across q -> r.
            made1->fVtxs[0] = q, made1->fVtxs[1] = p, made1->fVtxs[2] = r;
            made1->fNeighbors[2] = t;
            t->fNeighbors[e] = made1;
            noteBoundary(made1);
            pushed = stack.Push(Pending{made1, 2});
        }
        if (!pushed) return kErrNoMemFanTriangle;
        while (!stack.Empty()) {
            Pending f = stack.Last();
            stack.Pop();
            TTINTriangle* o = f.t->fNeighbors[f.e];
            if (!o) continue;
            int16_t back = o->NabrIdx(f.t);
            if (back < 0) return kErrFanLinks;
            // The test alone: no edge stays marked while the polygon grows.
            f.t->UnmarkEdgeChecked(f.e);
            o->UnmarkEdgeChecked(back);
            TTINTriangle* pair[2] = {f.t, o};
            bool already;
            if (TrianglePairIsDelaunay(pair, &already)) continue;
            SwapPairOfTriangles(pair);
            for (TTINTriangle* u : pair) {
                noteBoundary(u);
                int16_t at = u->GetVtxIdx(p);
                if (at >= 0 && !stack.Push(Pending{u, RotateIdx(at, 1)})) return kErrNoMemFanTriangle;
            }
        }
        ShowBusyCursor();
    }
    // Every inner edge has passed the test: marked on both sides, as the
    // insertion of the inner vertices expects.
    for (int32_t i = 0; i < list->Count(); ++i) {
        TTINTriangle* t = list->At(i);
        t->ClearEdgeChecked();
        for (int e = 0; e < 3; ++e)
            if (t->fNeighbors[e]) t->MarkEdgeChecked(e);
    }
    for (int32_t i = 0; i < list->Count(); ++i)
        if (!list->At(i)->IsClockwise()) return kErrFanClockwise;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (!list->At(i)->CheckNabrsForCommonVtxs()) return kErrFanLinks;
    return 0;
}
