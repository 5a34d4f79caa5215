// Breaklines forced into the triangulation, and the filling of flat areas,
// on small hand-made fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "TinTestSupport.h"

namespace {

using namespace tintest;

struct Poly {
    std::vector<CoordPt3> v;
    bool closed;
};

TINPtr Build(const std::vector<Poly>& polys, const std::vector<CoordPt3>& loci, int32_t* status, bool breaklines = true) {
    static std::vector<TTINSourcePoly> sp;  // kept alive for the build only
    sp.clear();
    for (const Poly& p : polys) sp.push_back(TTINSourcePoly{p.v.data(), static_cast<int32_t>(p.v.size()), p.closed});
    TTINSource src;
    src.polys = sp.data();
    src.polyCount = static_cast<int32_t>(sp.size());
    src.loci = loci.data();
    src.lociCount = static_cast<int32_t>(loci.size());
    return BuildFromSource(src, status, breaklines);
}

// Distance of P from the line through A and B, and P's place along A->B (0..1).
void OnSegment(const TTINVtx* a, const TTINVtx* b, const TTINVtx* p, double* off, double* t) {
    double dx = double(b->x) - a->x, dy = double(b->y) - a->y, len = std::hypot(dx, dy);
    double px = double(p->x) - a->x, py = double(p->y) - a->y;
    *off = std::fabs(dx * py - dy * px) / len;
    *t = (dx * px + dy * py) / (len * len);
}

// Every segment of every breakline runs along TIN edges: a path of edges
// from A to B through vertices within a unit and a half of the segment,
// each farther along it than the one before.
void ExpectBreaklinesCovered(const TTIN* tin) {
    ASSERT_NE(tin->fBrklnList, nullptr);
    auto tris = Triangles(tin);
    std::map<const TTINVtx*, std::set<const TTINVtx*>> adj;
    for (const TTINTriangle* t : tris)
        for (int i = 0; i < 3; ++i) adj[t->fVtxs[i]].insert(t->fVtxs[(i + 1) % 3]), adj[t->fVtxs[(i + 1) % 3]].insert(t->fVtxs[i]);
    for (int32_t b = 0; b < tin->fBrklnList->Count(); ++b) {
        const TBrkln* brk = tin->fBrklnList->At(b);
        const TArr<TTINVtx*>& vl = brk->GetVtxList();
        int32_t n = vl.Count();
        for (int32_t k = 0; k < n - 1 + (brk->GetClosed() ? 1 : 0); ++k) {
            const TTINVtx* a = vl[k];
            const TTINVtx* e = vl[(k + 1) % n];
            std::vector<std::pair<const TTINVtx*, double>> todo = {{a, 0.0}};
            std::set<const TTINVtx*> seen = {a};
            bool reached = false;
            while (!todo.empty() && !reached) {
                auto [cur, curT] = todo.back();
                todo.pop_back();
                for (const TTINVtx* w : adj[cur]) {
                    if (w == e) reached = true;
                    double off, t;
                    OnSegment(a, e, w, &off, &t);
                    if (off <= 1.5 && t > curT && t < 1 && seen.insert(w).second) todo.push_back({w, t});
                }
            }
            EXPECT_TRUE(reached) << "segment " << k << " of breakline " << b << " from (" << a->x << "," << a->y << ")";
        }
    }
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const TTINVtx* v : Vertices(tin)) EXPECT_TRUE(seen.insert({v->x, v->y}).second) << "two vertices at " << v->x << "," << v->y;
}

TEST(TerrainBreaklines, AlreadyAnEdgeChangesNothing) {
    int32_t status;
    TINPtr tin = Build({{{{0, 0, 1}, {10, 0, 2}}, false}}, {{5, 8, 3}, {5, -8, 4}}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Vertices(tin.get()).size(), 4u);
    ExpectBreaklinesCovered(tin.get());
    ExpectSoundTIN(tin.get());
}

TEST(TerrainBreaklines, OneCrossingInsertsOneInterpolatedVertex) {
    struct Case {
        int32_t za, zb, zv;
    } cases[] = {{10, 30, 20}, {7, 7, 7}, {-5, 20, 7}};
    for (const Case& c : cases) {
        // Without the breakline the diagonal would be (5,2)-(5,8).
        int32_t status;
        TINPtr tin = Build({{{{0, 5, c.za}, {10, 5, c.zb}}, false}}, {{5, 2, 0}, {5, 8, 0}}, &status);
        ASSERT_EQ(status, 0);
        const TTINVtx* v = VertexAt(tin.get(), 5, 5);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->z, c.zv);  // truncated toward zero: 7.5 -> 7
        EXPECT_TRUE(Joined(tin.get(), VertexAt(tin.get(), 0, 5), v));
        EXPECT_TRUE(Joined(tin.get(), v, VertexAt(tin.get(), 10, 5)));
        ExpectBreaklinesCovered(tin.get());
        ExpectSoundTIN(tin.get());
    }
}

TEST(TerrainBreaklines, LongBreaklinesThroughRandomPoints) {
    std::vector<CoordPt3> loci;
    uint32_t s = 5;
    for (int i = 0; i < 400; ++i) {
        s = s * 1103515245u + 12345u;
        int32_t x = (s >> 8) % 10000;
        s = s * 1103515245u + 12345u;
        int32_t y = (s >> 8) % 10000;
        loci.push_back(CoordPt3(x, y, (x + y) / 100));
    }
    std::vector<Poly> polys = {
        {{{100, 200, 50}, {9800, 9700, 500}, {9900, 300, 80}}, true},  // closed: its closing segment too
        {{{500, 9000, 0}, {5000, 5100, 0}, {9500, 1000, 0}}, false},   // level
        {{{2000, 100, 10}, {2000, 9900, 990}}, false},                 // vertical
    };
    int32_t status;
    TINPtr tin = Build(polys, loci, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(tin->fBrklnList->Count(), 3);
    EXPECT_EQ(tin->fBrklnList->At(0)->GetClosed(), 1);
    ExpectBreaklinesCovered(tin.get());
    // A vertex made on the way belongs to the last breakline through it
    // (where two cross, the later one splits the earlier one's edge) and
    // takes an elevation between that segment's ends; on the level one, its
    // elevation exactly.
    for (const TTINVtx* v : Vertices(tin.get())) {
        bool made = true;
        for (const CoordPt3& p : loci) made = made && !(p.x == v->x && p.y == v->y);
        for (const Poly& p : polys)
            for (const CoordPt3& q : p.v) made = made && !(q.x == v->x && q.y == v->y);
        if (!made) continue;
        int owner = -1;
        CoordPt3 a(0, 0, 0), b(0, 0, 0);
        for (int k = 0; k < 3; ++k) {
            const Poly& p = polys[k];
            size_t segs = p.v.size() - (p.closed ? 0 : 1);
            for (size_t j = 0; j < segs; ++j) {
                TTINVtx pa, pb;
                pa.x = p.v[j].x, pa.y = p.v[j].y, pb.x = p.v[(j + 1) % p.v.size()].x, pb.y = p.v[(j + 1) % p.v.size()].y;
                double off, t;
                OnSegment(&pa, &pb, v, &off, &t);
                if (off <= 1.5 && t > 0 && t < 1) owner = k, a = p.v[j], b = p.v[(j + 1) % p.v.size()];
            }
        }
        ASSERT_GE(owner, 0) << "a made vertex off every breakline at " << v->x << "," << v->y;
        if (owner == 1) {
            EXPECT_EQ(v->z, 0);
        } else {
            EXPECT_GE(v->z, std::min(a.z, b.z) - 1);
            EXPECT_LE(v->z, std::max(a.z, b.z) + 1);
        }
    }
}

TEST(TerrainBreaklines, CrossingTruncatedOntoAVertexContinuesFromIt) {
    // The segment (0,-1)-(20,2) crosses the edge (10,0)-(10,40) at (10, 0.5),
    // which truncates to the vertex (10,0) itself.
    int32_t status;
    TINPtr tin = Build({{{{0, -1, 0}, {20, 2, 20}}, false}}, {{10, 0, 5}, {10, 40, 5}}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Vertices(tin.get()).size(), 4u);
    const TTINVtx* r = VertexAt(tin.get(), 10, 0);
    EXPECT_TRUE(Joined(tin.get(), VertexAt(tin.get(), 0, -1), r));
    EXPECT_TRUE(Joined(tin.get(), r, VertexAt(tin.get(), 20, 2)));
    ExpectBreaklinesCovered(tin.get());
    ExpectSoundTIN(tin.get());
}

TEST(TerrainBreaklines, LeavingAlongAnEdgeGoesOnFromItsFarEnd) {
    // From (0,0) the segment runs along the edge to (10,0), then must cross
    // the edge (20,5)-(20,-5) on the way to (30,0).
    int32_t status;
    TINPtr tin = Build({{{{0, 0, 0}, {30, 0, 30}}, false}}, {{10, 0, 10}, {20, 5, 99}, {20, -5, 99}}, &status);
    ASSERT_EQ(status, 0);
    const TTINVtx* v = VertexAt(tin.get(), 20, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->z, 20);
    EXPECT_TRUE(Joined(tin.get(), v, VertexAt(tin.get(), 30, 0)));
    ExpectBreaklinesCovered(tin.get());
    ExpectSoundTIN(tin.get());
}

// A flat regular heptagon around a vertex at the same elevation, inside a
// lower square: seven flat triangles whose rim edges are their shortest.
std::vector<CoordPt3> Plateau() {
    std::vector<CoordPt3> p = {{0, 0, 100}};
    for (int i = 0; i < 7; ++i) {
        double a = 2 * kPi * i / 7;
        p.push_back(CoordPt3(static_cast<int32_t>(std::lround(1000 * std::cos(a))),
                             static_cast<int32_t>(std::lround(1000 * std::sin(a))), 100));
    }
    for (int32_t x : {-3000, 3000})
        for (int32_t y : {-3000, 3000}) p.push_back(CoordPt3(x, y, 0));
    return p;
}

int FlatCount(const TTIN* tin) {
    int n = 0;
    for (const TTINTriangle* t : Triangles(tin)) n += t->IsExactlyHorizontal() ? 1 : 0;
    return n;
}

TEST(TerrainBreaklines, FlatPlateauFill) {
    std::vector<CoordPt3> pts = Plateau();
    std::vector<CoordPt3> rim(pts.begin() + 1, pts.begin() + 8);
    std::vector<CoordPt3> others = {pts[0]};
    others.insert(others.end(), pts.begin() + 8, pts.end());
    Poly far = {{{2500, -200, 50}, {2500, 200, 60}}, false};
    int32_t status;

    // No breakline: nothing is filled.
    TINPtr none = Build({}, pts, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(FlatCount(none.get()), 7);

    // A breakline elsewhere: the chain search goes round the fan, stops where
    // it started, and the fill ends with fewer flat triangles.
    TINPtr filled = Build({far}, pts, &status);
    ASSERT_EQ(status, 0);
    EXPECT_LT(FlatCount(filled.get()), 7);
    ExpectSoundTIN(filled.get());
    ExpectBreaklinesCovered(filled.get());

    // The rim is a breakline: the only sloping neighbours lie across it.
    TINPtr fenced = Build({{rim, true}, far}, others, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(FlatCount(fenced.get()), 7);
    ExpectSoundTIN(fenced.get());
    ExpectBreaklinesCovered(fenced.get());
}

TEST(TerrainBreaklines, CollectionRules) {
    int32_t status;
    // Two polygons sharing a corner: one vertex, and the second breakline skips it.
    TINPtr shared = Build({{{{0, 0, 1}, {10, 0, 1}}, false}, {{{10, 0, 9}, {10, 10, 1}, {0, 10, 1}}, false}}, {}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Vertices(shared.get()).size(), 4u);
    ASSERT_EQ(shared->fBrklnList->Count(), 2);
    EXPECT_EQ(shared->fBrklnList->At(1)->GetVtxList().Count(), 2);
    EXPECT_EQ(VertexAt(shared.get(), 10, 0)->z, 1);

    // A closed polygon repeating its first vertex keeps one occurrence.
    TINPtr closed = Build({{{{0, 0, 1}, {10, 0, 1}, {5, 8, 1}, {0, 0, 1}}, true}}, {}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(closed->fBrklnList->Count(), 1);
    EXPECT_EQ(closed->fBrklnList->At(0)->GetVtxList().Count(), 3);
    EXPECT_EQ(closed->fBrklnList->At(0)->GetClosed(), 1);

    // A polygon of two vertices at one plan position is ignored; a locus at a
    // polygon vertex's position is dropped.
    TINPtr ignored =
        Build({{{{3, 3, 1}, {3, 3, 9}}, false}, {{{0, 0, 1}, {10, 0, 1}, {5, 8, 1}}, false}}, {{10, 0, 50}, {5, 3, 2}}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Vertices(ignored.get()).size(), 4u);
    EXPECT_EQ(ignored->fBrklnList->Count(), 1);
    EXPECT_EQ(VertexAt(ignored.get(), 10, 0)->z, 1);

    // Breaklines off: polygons give vertices but no breaklines.
    TINPtr off = Build({{{{0, 0, 1}, {10, 0, 1}, {5, 8, 1}}, false}}, {}, &status, false);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(off->fBrklnList == nullptr || off->fBrklnList->Empty());
}

TEST(TerrainBreaklines, BoundaryLimitsLoci) {
    std::vector<CoordPt3> loci = {{0, 0, 1}, {10, 0, 1}, {5, 8, 1}, {10, 10, 1}, {11, 5, 1}};
    TTINSource src;
    src.loci = loci.data();
    src.lociCount = static_cast<int32_t>(loci.size());
    src.hasBoundary = true;
    src.boundary = CoordRect(0, 10, 10, 0);  // left, top, right, bottom
    int32_t status;
    TINPtr tin = BuildFromSource(src, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Vertices(tin.get()).size(), 4u);  // (11,5) is outside; edges count as inside
    EXPECT_EQ(VertexAt(tin.get(), 11, 5), nullptr);
}

}  // namespace
