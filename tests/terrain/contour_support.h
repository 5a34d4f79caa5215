// TINs built from hand fixtures and closed-form surfaces, their contours,
// and an independent check of a level's polylines against the triangles.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "terrain/engine/ContourMap.h"
#include "terrain/engine/TINBuilder.h"

namespace contourtest {

// Owns a built TIN (which owns its contour map).
class Tin {
public:
    explicit Tin(const std::vector<CoordPt3>& pts) : fSource() {
        fPts = pts;
        fSource.loci = fPts.data();
        fSource.lociCount = static_cast<int32_t>(fPts.size());
        TTINBuildOptions opt;
        fTIN = BuildPlainTIN(fSource, opt, &fBuildStatus);
    }
    ~Tin() { delete fTIN; }
    Tin(const Tin&) = delete;
    Tin& operator=(const Tin&) = delete;

    TTIN* operator->() const { return fTIN; }
    TTIN* get() const { return fTIN; }
    int32_t BuildStatus() const { return fBuildStatus; }
    bool Built() const { return fTIN && fBuildStatus == 0 && fTIN->fTINTriangleList; }

    // Sets the contour parameters and traces.
    int32_t Contour(int32_t base, int32_t interval, int32_t from, int32_t to, int16_t majorEvery = 5) {
        TINParams& p = fTIN->fParams;
        p.contourBase = base;
        p.contourInterval = interval;
        p.contourFrom = from;
        p.contourTo = to;
        p.majorEvery = majorEvery;
        return MakeTINContourMap(fTIN);
    }

    // The polylines of one level, in map order.
    std::vector<const TTINContourPolyline*> AtLevel(int32_t level) const {
        std::vector<const TTINContourPolyline*> out;
        const TTINContourMap* m = fTIN->fContourMap;
        for (int32_t i = 0; m && i < m->Count(); ++i)
            if (m->At(i)->GetElevation() == level) out.push_back(m->At(i));
        return out;
    }
    std::set<int32_t> Levels() const {
        std::set<int32_t> out;
        const TTINContourMap* m = fTIN->fContourMap;
        for (int32_t i = 0; m && i < m->Count(); ++i) out.insert(m->At(i)->GetElevation());
        return out;
    }

private:
    std::vector<CoordPt3> fPts;
    TTINSource fSource;
    TTIN* fTIN = nullptr;
    int32_t fBuildStatus = 0;
};

// Distinct plan positions, uniformly in a disk (or square) of the given
// radius around (cx, cy), with z from a closed form.
inline std::vector<CoordPt3> Sample(int n, unsigned seed, int32_t cx, int32_t cy, int32_t radius, bool disk,
                                    const std::function<int32_t(int32_t, int32_t)>& z) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> d(-radius, radius);
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<CoordPt3> out;
    while (static_cast<int>(out.size()) < n) {
        int32_t x = d(rng), y = d(rng);
        if (disk && static_cast<double>(x) * x + static_cast<double>(y) * y > static_cast<double>(radius) * radius)
            continue;
        if (!seen.insert({x, y}).second) continue;
        out.push_back(CoordPt3(cx + x, cy + y, z(cx + x, cy + y)));
    }
    return out;
}

// A jittered lattice of nx by ny points: well shaped triangles.
inline std::vector<CoordPt3> Jittered(int nx, int ny, int32_t spacing, int32_t jitter, unsigned seed,
                                      const std::function<int32_t(int32_t, int32_t)>& z) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> d(-jitter, jitter);
    std::vector<CoordPt3> out;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            int32_t x = i * spacing + d(rng), y = j * spacing + d(rng);
            out.push_back(CoordPt3(x, y, z(x, y)));
        }
    return out;
}

struct Seg {
    double ax, ay, bx, by;
};

inline double Dist(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// The segments the level cuts from the triangles, computed without the
// tracer: per triangle the crossing points of its edges (exact) and its
// corners on the level; an edge lying on the level counts once. A flat
// triangle at the level adds only its hull edges (its other rim edges come
// from the sloping triangles beside it).
inline std::vector<Seg> LevelSegments(const TTIN* tin, int32_t level) {
    std::vector<Seg> out;
    std::set<std::pair<const TTINVtx*, const TTINVtx*>> edgesOnLevel;
    const TTINTriangleList* list = tin->fTINTriangleList;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        const TTINTriangle* t = list->At(i);
        if (t->IsExactlyHorizontal()) {
            for (int k = 0; k < 3 && t->fVtxs[0]->z == level; ++k) {
                if (t->fNeighbors[k]) continue;
                const TTINVtx* a = t->fVtxs[k];
                const TTINVtx* b = t->fVtxs[(k + 1) % 3];
                out.push_back(Seg{static_cast<double>(a->x), static_cast<double>(a->y), static_cast<double>(b->x),
                                  static_cast<double>(b->y)});
            }
            continue;
        }
        std::vector<std::pair<double, double>> pts;
        std::vector<const TTINVtx*> onLevel;
        for (int k = 0; k < 3; ++k) {
            const TTINVtx* a = t->fVtxs[k];
            const TTINVtx* b = t->fVtxs[(k + 1) % 3];
            if (a->z == level) {
                pts.push_back({static_cast<double>(a->x), static_cast<double>(a->y)});
                onLevel.push_back(a);
            }
            if ((a->z < level && b->z > level) || (a->z > level && b->z < level)) {
                double u = (static_cast<double>(level) - a->z) / (static_cast<double>(b->z) - a->z);
                pts.push_back({a->x + (b->x - static_cast<double>(a->x)) * u, a->y + (b->y - static_cast<double>(a->y)) * u});
            }
        }
        if (pts.size() != 2) continue;
        if (onLevel.size() == 2) {
            auto key = onLevel[0] < onLevel[1] ? std::make_pair(onLevel[0], onLevel[1]) : std::make_pair(onLevel[1], onLevel[0]);
            if (!edgesOnLevel.insert(key).second) continue;
        }
        out.push_back(Seg{pts[0].first, pts[0].second, pts[1].first, pts[1].second});
    }
    return out;
}

inline bool SameSeg(const Seg& a, const Seg& b, double tol) {
    return (Dist(a.ax, a.ay, b.ax, b.ay) <= tol && Dist(a.bx, a.by, b.bx, b.by) <= tol) ||
           (Dist(a.ax, a.ay, b.bx, b.by) <= tol && Dist(a.bx, a.by, b.ax, b.ay) <= tol);
}

// Every segment the level cuts from the triangles is traced exactly once,
// and every traced segment (the closing one included) is one of them, up
// to the truncation of the crossing points (which may merge the ends of a
// cut shorter than a few units).
inline ::testing::AssertionResult LevelTracedOnce(const Tin& tin, int32_t level) {
    std::vector<Seg> want = LevelSegments(tin.get(), level);
    std::vector<int> used(want.size(), 0);
    int traced = 0;
    for (const TTINContourPolyline* p : tin.AtLevel(level)) {
        int32_t n = p->Count();
        int32_t segs = p->GetClosedFlag() ? n : n - 1;
        for (int32_t i = 0; i < segs; ++i) {
            const TXYPair& a = p->XY(i);
            const TXYPair& b = p->XY((i + 1) % n);
            Seg s{static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x), static_cast<double>(b.y)};
            ++traced;
            size_t k = 0;
            while (k < want.size() && !(used[k] == 0 && SameSeg(want[k], s, 1.5))) ++k;
            if (k == want.size())
                return ::testing::AssertionFailure() << "level " << level << ": traced segment (" << a.x << "," << a.y
                                                     << ")-(" << b.x << "," << b.y << ") is no cut of a triangle, or twice";
            used[k] = 1;
        }
    }
    for (size_t k = 0; k < want.size(); ++k)
        if (!used[k] && Dist(want[k].ax, want[k].ay, want[k].bx, want[k].by) >= 5.0)
            return ::testing::AssertionFailure() << "level " << level << ": cut (" << want[k].ax << "," << want[k].ay
                                                 << ")-(" << want[k].bx << "," << want[k].by << ") not traced";
    return ::testing::AssertionSuccess() << traced << " segments";
}

// No polyline holds two equal consecutive points.
inline ::testing::AssertionResult NoRepeatedPoints(const TTIN* tin) {
    const TTINContourMap* m = tin->fContourMap;
    for (int32_t i = 0; m && i < m->Count(); ++i) {
        const TTINContourPolyline* p = m->At(i);
        for (int32_t k = 1; k < p->Count(); ++k)
            if (p->XY(k).x == p->XY(k - 1).x && p->XY(k).y == p->XY(k - 1).y)
                return ::testing::AssertionFailure() << "polyline " << i << " repeats point " << k;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace contourtest
