// Independent checks of a built TIN: exact integer geometry written here,
// apart from the engine, plus small helpers to build TINs from points.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "terrain/engine/TINBuilder.h"

namespace tintest {

typedef Int128 I128;

// Twice the signed area of a, b, c: positive counter-clockwise.
inline I128 Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
    return static_cast<I128>(bx - ax) * (cy - ay) - static_cast<I128>(by - ay) * (cx - ax);
}

// > 0 when d is strictly inside the circle through the counter-clockwise
// a, b, c (coordinates below 2^30 in size keep this exact in 128 bits).
inline int InCircleSign(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy) {
    I128 adx = ax - dx, ady = ay - dy, bdx = bx - dx, bdy = by - dy, cdx = cx - dx, cdy = cy - dy;
    I128 det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
               (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

struct Pt {
    int64_t x, y;
    bool operator<(const Pt& o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};

// The corners of the convex hull, counter-clockwise (monotone chain).
inline std::vector<Pt> HullCorners(std::vector<Pt> p) {
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    std::vector<Pt> h;
    for (int pass = 0; pass < 2; ++pass) {
        size_t base = h.size();
        for (size_t k = 0; k < p.size(); ++k) {
            const Pt& q = pass == 0 ? p[k] : p[p.size() - 1 - k];
            while (h.size() >= base + 2 &&
                   Cross(h[h.size() - 2].x, h[h.size() - 2].y, h.back().x, h.back().y, q.x, q.y) <= 0)
                h.pop_back();
            h.push_back(q);
        }
        h.pop_back();
    }
    return h;
}

// Every point on the boundary of the convex hull, collinear ones included.
inline std::vector<Pt> HullBoundary(std::vector<Pt> p) {
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    std::vector<Pt> h = HullCorners(p), out;
    for (const Pt& q : p) {
        for (size_t i = 0; i < h.size(); ++i) {
            const Pt& a = h[i];
            const Pt& b = h[(i + 1) % h.size()];
            if (Cross(a.x, a.y, b.x, b.y, q.x, q.y) == 0 && std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) &&
                std::min(a.y, b.y) <= q.y && q.y <= std::max(a.y, b.y)) {
                out.push_back(q);
                break;
            }
        }
    }
    return out;
}

// The number of points on the hull's boundary, and twice the hull's area.
inline void HullOf(const std::vector<Pt>& p, size_t* boundary, I128* twiceArea) {
    std::vector<Pt> h = HullCorners(p);
    I128 area = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        const Pt& a = h[i];
        const Pt& b = h[(i + 1) % h.size()];
        area += static_cast<I128>(a.x) * b.y - static_cast<I128>(b.x) * a.y;
    }
    *twiceArea = area;
    *boundary = HullBoundary(p).size();
}

inline std::vector<const TTINTriangle*> Triangles(const TTIN* tin) {
    std::vector<const TTINTriangle*> out;
    if (!tin->fTINTriangleList) return out;
    for (int32_t i = 0; i < tin->fTINTriangleList->Count(); ++i) out.push_back(tin->fTINTriangleList->At(i));
    return out;
}

inline std::vector<const TTINVtx*> Vertices(const TTIN* tin) {
    std::vector<const TTINVtx*> out;
    if (!tin->fTINVtxListByZ) return out;
    TVtxSeqIter it(tin->fTINVtxListByZ->Seq());
    for (const TTINVtx* v = it.Next(); v; v = it.Next()) out.push_back(v);
    return out;
}

// Structure: clockwise triangles of positive area, mutual links across equal
// edges, 2n - 2 - h triangles, areas adding up to the hull's, every vertex a
// corner of the triangle it keeps as its high triangle.
inline void ExpectSoundTIN(const TTIN* tin) {
    auto tris = Triangles(tin);
    auto vtxs = Vertices(tin);
    ASSERT_FALSE(tris.empty());
    std::vector<Pt> pts;
    for (const TTINVtx* v : vtxs) pts.push_back(Pt{v->x, v->y});
    size_t h;
    I128 hullArea2;
    HullOf(pts, &h, &hullArea2);
    EXPECT_EQ(tris.size(), 2 * vtxs.size() - 2 - h);

    I128 sum = 0;
    std::set<const TTINTriangle*> all(tris.begin(), tris.end());
    for (const TTINTriangle* t : tris) {
        TTINVtx* v[3];
        t->GetVtxs(v);
        I128 a2 = Cross(v[0]->x, v[0]->y, v[1]->x, v[1]->y, v[2]->x, v[2]->y);
        EXPECT_LT(a2, 0) << "triangle " << t->fIDNum << " is not clockwise";
        sum -= a2;
        for (int i = 0; i < 3; ++i) {
            const TTINTriangle* n = t->fNeighbors[i];
            if (!n) continue;
            ASSERT_TRUE(all.count(n));
            int back = -1;
            for (int j = 0; j < 3; ++j)
                if (n->fNeighbors[j] == t) back = j;
            ASSERT_GE(back, 0) << "link " << t->fIDNum << " -> " << n->fIDNum << " is one-way";
            EXPECT_EQ(n->fVtxs[back], t->fVtxs[(i + 1) % 3]);
            EXPECT_EQ(n->fVtxs[(back + 1) % 3], t->fVtxs[i]);
        }
    }
    EXPECT_TRUE(sum == hullArea2) << "triangle areas do not add up to the hull's";
    for (const TTINVtx* v : vtxs) {
        ASSERT_NE(v->fHighestTri, nullptr);
        EXPECT_GE(v->fHighestTri->GetVtxIdx(v), 0);
    }
}

// No vertex strictly inside any triangle's circumcircle.
inline void ExpectEmptyCircles(const TTIN* tin) {
    auto tris = Triangles(tin);
    auto vtxs = Vertices(tin);
    std::vector<Pt> pts;
    for (const TTINVtx* v : vtxs) pts.push_back(Pt{v->x, v->y});
    std::sort(pts.begin(), pts.end());
    size_t bad = 0;
    for (const TTINTriangle* t : tris) {
        TTINVtx* v[3];
        t->GetVtxs(v);
        // Counter-clockwise order for the in-circle sign.
        int64_t ax = v[0]->x, ay = v[0]->y, bx = v[2]->x, by = v[2]->y, cx = v[1]->x, cy = v[1]->y;
        // Circumcircle bounds (with slack) limit the candidates by x.
        double d = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        double a2 = double(ax) * ax + double(ay) * ay, b2 = double(bx) * bx + double(by) * by,
               c2 = double(cx) * cx + double(cy) * cy;
        double ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
        double uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
        double r = std::hypot(ux - ax, uy - ay);
        double lo = ux - r * 1.000001 - 2, hi = ux + r * 1.000001 + 2;
        auto first = pts.begin(), last = pts.end();
        if (std::isfinite(lo) && std::isfinite(hi)) {
            first = std::lower_bound(pts.begin(), pts.end(), Pt{static_cast<int64_t>(std::floor(lo)), INT64_MIN});
            last = std::upper_bound(pts.begin(), pts.end(), Pt{static_cast<int64_t>(std::ceil(hi)), INT64_MAX});
        }
        for (auto it = first; it != last; ++it)
            if (InCircleSign(ax, ay, bx, by, cx, cy, it->x, it->y) > 0) ++bad;
    }
    EXPECT_EQ(bad, 0u) << "points strictly inside circumcircles";
}

// Triangles as sorted corner positions, for comparing two builds.
inline std::vector<std::vector<Pt>> TriangleSet(const TTIN* tin) {
    std::vector<std::vector<Pt>> out;
    for (const TTINTriangle* t : Triangles(tin)) {
        std::vector<Pt> c;
        for (int i = 0; i < 3; ++i) c.push_back(Pt{t->fVtxs[i]->x, t->fVtxs[i]->y});
        out.push_back(c);  // list order and corner order kept: the same build gives the same records
    }
    return out;
}

// Two builds of one source made the same records: triangles in list order
// with their corners in order, and each vertex's high triangle.
inline void ExpectSameRecords(const TTIN* a, const TTIN* b) {
    EXPECT_TRUE(TriangleSet(a) == TriangleSet(b));
    auto va = Vertices(a), vb = Vertices(b);
    ASSERT_EQ(va.size(), vb.size());
    for (size_t i = 0; i < va.size(); ++i) {
        EXPECT_EQ(va[i]->fOrd, vb[i]->fOrd);
        EXPECT_EQ(va[i]->fHighestDir, vb[i]->fHighestDir);
        EXPECT_EQ(va[i]->fHighestTri->fIDNum, vb[i]->fHighestTri->fIDNum);
    }
}

struct TINDeleter {
    void operator()(TTIN* t) const { delete t; }
};
typedef std::unique_ptr<TTIN, TINDeleter> TINPtr;

inline TINPtr BuildWithShortcuts(const TTINSource& src, int32_t* status, bool shortcuts) {
    // Built by hand to choose the shortcuts before the build starts.
    static const uint8_t name[] = {3, 'T', 'I', 'N'};
    TTIN* tin = new TTIN;
    if (!tin) {  // allocation failures are being tried
        *status = kErrDTMNoMemTIN;
        return TINPtr();
    }
    tin->InitVars(name, name, name, 1);
    tin->fParams.isPlainTIN = 1;
    tin->fUseShortcuts = shortcuts;
    if (!tin->CreateVtxTriMgr()) {
        *status = kLandNoMemVtxTriMgr;
        return TINPtr(tin);
    }
    tin->SetSource(&src);
    tin->fNeedTriangles = 1;
    *status = tin->MakeSomethingOfMyself();
    tin->SetSource(nullptr);
    return TINPtr(tin);
}

inline TINPtr BuildFromPoints(const std::vector<CoordPt3>& pts, int32_t* status, bool shortcuts = true) {
    TTINSource src;
    src.loci = pts.data();
    src.lociCount = static_cast<int32_t>(pts.size());
    return BuildWithShortcuts(src, status, shortcuts);
}

inline TINPtr BuildFromSource(const TTINSource& src, int32_t* status, bool breaklines = true) {
    TTINBuildOptions opt;
    opt.useBreaklines = breaklines;
    return TINPtr(BuildPlainTIN(src, opt, status));
}

inline const TTINVtx* VertexAt(const TTIN* tin, int64_t x, int64_t y) {
    for (const TTINVtx* v : Vertices(tin))
        if (v->x == x && v->y == y) return v;
    return nullptr;
}

// Whether a and b are joined by an edge of the TIN.
inline bool Joined(const TTIN* tin, const TTINVtx* a, const TTINVtx* b) {
    for (const TTINTriangle* t : Triangles(tin))
        for (int i = 0; i < 3; ++i)
            if ((t->fVtxs[i] == a && t->fVtxs[(i + 1) % 3] == b) || (t->fVtxs[i] == b && t->fVtxs[(i + 1) % 3] == a))
                return true;
    return false;
}

}  // namespace tintest
