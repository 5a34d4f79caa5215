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

// The clockwise turn from direction d to u, taken in [-pi/2, 3pi/2), as a
// class: 0 [-pi/2, 0), 1 zero, 2 (0, pi), 3 pi, 4 (pi, 3pi/2).
int TurnClass(const Vec& d, const Vec& u) {
    Wide c = Cross(d, u), t = Dot(d, u);
    if (c > 0) return t >= 0 ? 0 : 4;
    if (c < 0) return 2;
    return t > 0 ? 1 : 3;
}

// < 0 when the turn from d to u is smaller than the turn to v, 0 when equal.
int CompareTurns(const Vec& d, const Vec& u, const Vec& v) {
    int cu = TurnClass(d, u), cv = TurnClass(d, v);
    if (cu != cv) return cu < cv ? -1 : 1;
    if (cu == 1 || cu == 3) return 0;
    Wide c = Cross(u, v);  // v clockwise from u: its turn is larger
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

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

    TTINVtx* cur = s;
    Vec d{-1, 0};  // the walk starts heading toward -x
    int32_t guard = 2 * cand.Count() + 2;
    while (!status && guard-- > 0) {
        TTINVtx* best = nullptr;
        Vec bu{0, 0};
        for (int32_t i = 0; i < cand.Count(); ++i) {
            TTINVtx* v = cand[i];
            if (v == cur) continue;
            Vec u = Sub(v, cur);
            if (!best) {
                best = v;
                bu = u;
                continue;
            }
            int c = CompareTurns(d, u, bu);
            if (c < 0 || (c == 0 && Len2(u) < Len2(bu))) {
                best = v;
                bu = u;
            }
        }
        if (!best || best == s) break;
        status = append(best);
        cur = best;
        d = bu;
        ShowBusyCursor();
    }
    return status;
}

int32_t TTINVtxTriMgr::TriangulateConvexHull() {
    TConvexHullList* hull = fTIN->fConvexHullVtxList;
    if (!hull) return kErrFanNoHull;
    if (hull->Empty()) return kErrFanEmptyHull;
    const int32_t n = hull->Count();
    auto H = [&](int32_t q) -> TTINVtx* {  // 1-based, wrapping past n
        while (q > n) q -= n;
        return hull->At(q - 1);
    };
    auto turn = [](double t) {
        t = NormalizeAngle(t);
        return t >= 3 * kPi / 2 ? t - kTINTwoPi : t;
    };
    if (n < 3) return kErrFanNoTurn;

    int32_t k = 0;
    double ref = BearingOfVtxs(H(1), H(2));
    for (int32_t q = 3; q <= n && !k; ++q)
        if (turn(BearingOfVtxs(H(1), H(q)) - ref) > 0.001) k = q;
    if (!k) return kErrFanNoTurn;

    int32_t s = 1, v = 2, a = 3, w = 0;
    bool fanA = false, fanB = false;
    if (n == 3) {
        s = 1, v = 2, a = 3;
    } else if (k == n) {
        s = n, v = 1, a = n - 1;
    } else {
        double back = BearingOfVtxs(H(1), H(n));
        for (int32_t q = n - 1; q >= 2 && !w; --q)
            if (turn(back - BearingOfVtxs(H(1), H(q))) > 0.001) w = q;
        if (!w) return kErrFanNoTurn;
        if (w == 2) {
            s = 2, v = 3, a = n + 1;
        } else if (k == 3 && w == n - 1) {
            s = 1, v = 2, a = n;
        } else if (w == k) {
            s = k, v = k + 1, a = n + k - 1;
        } else if (w > k) {
            fanA = fanB = true;
            s = 1, v = k, a = w;
        } else {
            fanB = true;
            s = k - 1, v = k, a = n;
        }
    }

    if (fTIN->fTINTriangleList) return kErrFanTriListExists;
    fTIN->fTINTriangleList = new TTINTriangleList;
    if (!fTIN->fTINTriangleList) return kErrNoMemTriList;
    TTINTriangleList* list = fTIN->fTINTriangleList;

    auto make = [&](TTINVtx* p0, TTINVtx* p1, TTINVtx* p2, TTINTriangle* n0, TTINTriangle* n1,
                    TTINTriangle* n2) -> TTINTriangle* {
        TTINTriangle* t = list->NewTri();
        if (!t) return nullptr;
        t->fVtxs[0] = p0, t->fVtxs[1] = p1, t->fVtxs[2] = p2;
        t->fNeighbors[0] = n0, t->fNeighbors[1] = n1, t->fNeighbors[2] = n2;
        return t;
    };

    TTINTriangle* lastA = nullptr;
    if (fanA) {
        TTINVtx* apex = H(k);
        TTINVtx* d = H(k - 1);
        TTINTriangle* e = nullptr;
        for (int32_t q = k - 2; q >= 1; --q) {
            TTINTriangle* t = make(apex, H(q), d, nullptr, nullptr, e);
            if (!t) return kErrNoMemFanTriangle;
            if (e) e->fNeighbors[0] = t;
            e = t;
            d = H(q);
        }
        lastA = e;
    }
    TTINTriangle* lastB = nullptr;
    if (fanB) {
        int32_t from = w > k ? w : n;
        int32_t to = w > k ? n + 1 : n + w;
        TTINVtx* apex = H(from);
        TTINVtx* d = H(from + 1);
        TTINTriangle* e = nullptr;
        for (int32_t q = from + 2; q <= to; ++q) {
            TTINTriangle* t = make(apex, d, H(q), e, nullptr, nullptr);
            if (!t) return kErrNoMemFanTriangle;
            if (e) e->fNeighbors[2] = t;
            e = t;
            d = H(q);
        }
        lastB = e;
    }
    {
        TTINVtx* apex = H(s);
        TTINVtx* d = H(v);
        TTINTriangle* e = lastA;
        for (int32_t q = v + 1; q <= a; ++q) {
            bool last = q == a;
            TTINTriangle* t = make(apex, d, H(q), e, nullptr, last ? lastB : nullptr);
            if (!t) return kErrNoMemFanTriangle;
            if (e) {
                if (q == v + 1) e->fNeighbors[0] = t;
                else e->fNeighbors[2] = t;
            }
            if (last && lastB) lastB->fNeighbors[2] = t;
            e = t;
            d = H(q);
            ShowBusyCursor();
        }
    }
    for (int32_t i = 0; i < list->Count(); ++i)
        if (!list->At(i)->IsClockwise()) return kErrFanClockwise;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (!list->At(i)->CheckNabrsForCommonVtxs()) return kErrFanLinks;
    return 0;
}
