// Builds a TIN from a point file or from random points and reports the time
// and the peak memory. Usage:
//   tin_bench --random N [--seed S] [--extent E]
//   tin_bench --file points.xyz|points.csv
//   tin_bench --road N (the two edges of a road: N points on y = 0 and
//                       y = 1, every 10 units, all on the hull)
//   tin_bench --road-sizes (the road at 1,000 to 1,000,000 points, one line
//                           each, to show how the time grows)
// Options: --triangles (print each triangle as three 0-based input indexes),
//          --repeat K (build K times, report the fastest).
#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_points.h"
#include "terrain/engine/TINBuilder.h"

namespace {

long PeakRssKb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: tin_bench (--random N [--seed S] [--extent E] | --file PATH) [--triangles] [--repeat K]\n");
}

std::vector<CoordPt3> RoadPoints(long n) {
    std::vector<CoordPt3> pts;
    pts.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i)
        pts.push_back(CoordPt3(static_cast<int32_t>(10 * (i / 2)), static_cast<int32_t>(i % 2), static_cast<int32_t>(i % 97)));
    return pts;
}

// Time per point stays flat when the build grows as n log n.
int RoadSizes() {
    for (long n : {1000L, 4000L, 16000L, 100000L, 1000000L}) {
        std::vector<CoordPt3> pts = RoadPoints(n);
        TTINSource src;
        src.loci = pts.data();
        src.lociCount = static_cast<int32_t>(pts.size());
        int32_t status = 0;
        auto t0 = std::chrono::steady_clock::now();
        TTIN* tin = BuildPlainTIN(src, TTINBuildOptions(), &status);
        double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        int32_t tris = tin && tin->fTINTriangleList ? tin->fTINTriangleList->Count() : 0;
        std::printf("road %8ld points  %8d triangles  status 0x%X  %.3f s  (%.0f ns/point)  peak RSS %.1f MB\n", n, tris,
                    static_cast<unsigned>(status), sec, sec * 1e9 / static_cast<double>(n), PeakRssKb() / 1024.0);
        delete tin;
        if (status) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    long n = 0;
    unsigned seed = 1;
    long extent = 1 << 24;
    const char* file = nullptr;
    bool printTriangles = false;
    int repeat = 1;
    long road = 0;
    bool roadSizes = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--random" && (v = next())) n = std::atol(v);
        else if (a == "--seed" && (v = next())) seed = static_cast<unsigned>(std::atol(v));
        else if (a == "--extent" && (v = next())) extent = std::atol(v);
        else if (a == "--file" && (v = next())) file = v;
        else if (a == "--repeat" && (v = next())) repeat = std::atoi(v);
        else if (a == "--road" && (v = next())) road = std::atol(v);
        else if (a == "--road-sizes") roadSizes = true;
        else if (a == "--triangles") printTriangles = true;
        else {
            Usage();
            return 2;
        }
    }
    if (roadSizes) return RoadSizes();
    if ((!file && n <= 0 && road <= 0) || repeat < 1) {
        Usage();
        return 2;
    }

    std::vector<CoordPt3> pts;
    if (file) {
        if (!bench::LoadPoints(file, &pts)) return 1;
    } else if (road > 0) {
        pts = RoadPoints(road);
    } else {
        pts = bench::RandomPoints(n, seed, extent, false);
    }
    long rssBefore = PeakRssKb();

    TTINSource src;
    src.loci = pts.data();
    src.lociCount = static_cast<int32_t>(pts.size());
    TTINBuildOptions opt;

    double bestSec = 1e100;
    TTIN* tin = nullptr;
    int32_t status = 0;
    for (int r = 0; r < repeat; ++r) {
        delete tin;
        auto t0 = std::chrono::steady_clock::now();
        tin = BuildPlainTIN(src, opt, &status);
        auto t1 = std::chrono::steady_clock::now();
        double sec = std::chrono::duration<double>(t1 - t0).count();
        if (sec < bestSec) bestSec = sec;
        if (status) break;
    }
    long rssPeak = PeakRssKb();

    int32_t vtxs = tin && tin->fTINVtxListByZ ? tin->fTINVtxListByZ->Count() : 0;
    int32_t tris = tin && tin->fTINTriangleList ? tin->fTINTriangleList->Count() : 0;
    int32_t hull = tin && tin->fConvexHullVtxList ? tin->fConvexHullVtxList->Count() : 0;
    int32_t brk = tin && tin->fBrklnList ? tin->fBrklnList->Count() : 0;
    std::fprintf(stderr,
                 "points %zu  vertices %d  triangles %d  hull %d  breaklines %d  status 0x%X\n"
                 "build %.3f s  (%.0f ns/point)  peak RSS %.1f MB  build memory %.0f bytes/point (before the build %.0f)\n",
                 pts.size(), vtxs, tris, hull, brk, static_cast<unsigned>(status), bestSec,
                 bestSec * 1e9 / static_cast<double>(pts.size() ? pts.size() : 1), rssPeak / 1024.0,
                 (rssPeak - rssBefore) * 1024.0 / static_cast<double>(pts.size() ? pts.size() : 1),
                 rssBefore * 1024.0 / static_cast<double>(pts.size() ? pts.size() : 1));

    if (printTriangles && tin && tin->fTINTriangleList) {
        std::unordered_map<uint64_t, long> first;
        first.reserve(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(pts[i].x)) << 32) | static_cast<uint32_t>(pts[i].y);
            first.emplace(key, static_cast<long>(i));
        }
        auto indexOf = [&](const TTINVtx* v) -> long {
            uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(v->x)) << 32) | static_cast<uint32_t>(v->y);
            auto it = first.find(key);
            return it == first.end() ? -1 : it->second;
        };
        for (int32_t i = 0; i < tris; ++i) {
            const TTINTriangle* t = tin->fTINTriangleList->At(i);
            std::printf("%ld %ld %ld\n", indexOf(t->fVtxs[0]), indexOf(t->fVtxs[1]), indexOf(t->fVtxs[2]));
        }
    }
    delete tin;
    return status ? 1 : 0;
}
