// Builds a TIN from a point file or from random points on a smooth surface,
// traces its contours at an interval and reports the time; optionally walks
// a grid mesh over it. Usage:
//   contour_bench --random N [--seed S] [--extent E] [--rough]
//   contour_bench --file points.xyz|points.csv
// Options: --interval I (default: a hundredth of the elevation range),
//          --levels L (instead of an interval: L levels over the range),
//          --grid G (also walk a G by G grid mesh with cells and arrows),
//          --repeat K (trace K times, report the fastest),
//          --print (each polyline as "level closed n x1 y1 ... xn yn").
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_points.h"
#include "terrain/engine/ContourMap.h"
#include "terrain/engine/TINBuilder.h"
#include "terrain/engine/TINMeshGrid.h"

namespace {

// Elapsed seconds between two steady-clock times, as a real.
double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Tallies from the grid mesh walk; each sink callback gets a pointer to one of these as env.
struct MeshCount {
    long lines = 0, cells = 0, arrows = 0;
};
// The callbacks ignore their data and only count calls.
void CountLine(void* env, const CoordPt3*, int32_t) { ++static_cast<MeshCount*>(env)->lines; }
void CountCell(void* env, const CoordPt3*) { ++static_cast<MeshCount*>(env)->cells; }
void CountArrow(void* env, const CoordPt&, const CoordPt&) { ++static_cast<MeshCount*>(env)->arrows; }

// Printed to stderr; main then returns 2.
void Usage() {
    std::fprintf(stderr,
                 "usage: contour_bench (--random N [--seed S] [--extent E] [--rough] | --file PATH)\n"
                 "                     [--interval I | --levels L] [--grid G] [--repeat K] [--print]\n");
}

}  // namespace

int main(int argc, char** argv) {
    // interval 0 means derive it from levels; grid 0 means no grid walk.
    long n = 0, extent = 1 << 24, interval = 0, levels = 100, grid = 0;
    unsigned seed = 1;
    const char* file = nullptr;
    bool rough = false, print = false;
    int repeat = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument only if there is one; a flag without a value falls to the usage
        // branch.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--random" && (v = next())) n = std::atol(v);
        else if (a == "--seed" && (v = next())) seed = static_cast<unsigned>(std::atol(v));
        else if (a == "--extent" && (v = next())) extent = std::atol(v);
        else if (a == "--file" && (v = next())) file = v;
        else if (a == "--interval" && (v = next())) interval = std::atol(v);
        else if (a == "--levels" && (v = next())) levels = std::atol(v);
        else if (a == "--grid" && (v = next())) grid = std::atol(v);
        else if (a == "--repeat" && (v = next())) repeat = std::atoi(v);
        else if (a == "--rough") rough = true;
        else if (a == "--print") print = true;
        else {
            Usage();
            return 2;
        }
    }
    // --random is needed only without --file; when both are given the file is used.
    if ((!file && n <= 0) || repeat < 1 || levels < 1 || grid < 0 || interval < 0) {
        Usage();
        return 2;
    }

    std::vector<CoordPt3> pts;
    if (file) {
        if (!bench::LoadPoints(file, &pts)) return 1;
    } else {
        // Rolling hills (or, with --rough, independent random heights).
        pts = bench::RandomPoints(n, seed, extent, !rough);
    }

    TTINSource src;
    src.loci = pts.data();
    // The point count is narrowed to 32 bits for the builder.
    src.lociCount = static_cast<int32_t>(pts.size());
    TTINBuildOptions opt;
    int32_t status = 0;
    auto b0 = std::chrono::steady_clock::now();
    // Only the build is timed here; a null TIN or nonzero status exits with 1.
    TTIN* tin = BuildPlainTIN(src, opt, &status);
    auto b1 = std::chrono::steady_clock::now();
    if (!tin || status) {
        std::fprintf(stderr, "build failed: status 0x%X\n", static_cast<unsigned>(status));
        if (tin) delete tin;
        return 1;
    }
    int32_t range[2];
    tin->GetElevRange(range);
    // Example: elevations 0..100000 with 100 levels give 1000; a range of 50 gives 0, raised to 1.
    if (interval == 0) interval = std::max(1L, (static_cast<long>(range[1]) - range[0]) / levels);
    TINParams& p = tin->fParams;
    // Contours span the whole elevation range, with every fifth level major.
    p.contourBase = 0;
    p.contourInterval = static_cast<int32_t>(interval);
    p.contourFrom = range[0];
    p.contourTo = range[1];
    p.majorEvery = 5;

    double best = 1e100;
    // Each repeat remakes the map; a nonzero status stops the repeats, and the fastest time is
    // kept.
    for (int r = 0; r < repeat && !status; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        status = MakeTINContourMap(tin);
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, Seconds(t0, t1));
    }
    const TTINContourMap* map = tin->fContourMap;
    // Counted from the map left by the last run.
    long polylines = map ? map->Count() : 0, points = 0, closed = 0;
    for (long i = 0; i < polylines; ++i) {
        points += map->At(static_cast<int32_t>(i))->Count();
        closed += map->At(static_cast<int32_t>(i))->GetClosedFlag();
    }
    // Approximate: 0..100000 at 1000 gives 101.
    long nLevels = (static_cast<long>(range[1]) - range[0]) / interval + 1;
    std::fprintf(stderr,
                 "points %zu  triangles %d  elevations %d..%d  interval %ld (~%ld levels)  status 0x%X\n"
                 "build %.3f s  contours %.3f s  polylines %ld (closed %ld)  contour points %ld\n",
                 pts.size(), tin->fTINTriangleList->Count(), range[0], range[1], interval, nLevels,
                 static_cast<unsigned>(status), Seconds(b0, b1), best, polylines, closed, points);

    if (grid > 0) {
        int32_t mn[2] = {0, 0}, mx[2] = {0, 0};
        // The grid covers the bounding box of the convex hull's vertices.
        const TConvexHullList* hull = tin->fConvexHullVtxList;
        for (int32_t i = 0; hull && i < hull->Count(); ++i) {
            const TTINVtx* v = hull->At(i);
            if (i == 0 || v->x < mn[0]) mn[0] = v->x;
            if (i == 0 || v->y < mn[1]) mn[1] = v->y;
            if (i == 0 || v->x > mx[0]) mx[0] = v->x;
            if (i == 0 || v->y > mx[1]) mx[1] = v->y;
        }
        long span = std::max(static_cast<long>(mx[0]) - mn[0], static_cast<long>(mx[1]) - mn[1]);
        // The longer side divided by G-1 so G lines span it: a span of 1000 with grid 11 gives
        // step 100; grid 1 divides by 1.
        int32_t step = static_cast<int32_t>(std::max(1L, span / (grid - (grid > 1 ? 1 : 0))));
        MeshCount count;
        TGridMeshSink sink{&count, CountLine, CountCell, CountArrow};
        auto g0 = std::chrono::steady_clock::now();
        // Walked twice: this walk is reported as cells and arrows with its status, the second as
        // lines only, its status unused.
        int32_t gs = WalkGridMesh(tin, step, false, true, true, sink);
        auto g1 = std::chrono::steady_clock::now();
        MeshCount lineCount;
        TGridMeshSink lineSink{&lineCount, CountLine, CountCell, CountArrow};
        auto l0 = std::chrono::steady_clock::now();
        WalkGridMesh(tin, step, true, false, false, lineSink);
        auto l1 = std::chrono::steady_clock::now();
        std::fprintf(stderr, "grid step %d  cells+arrows %.3f s (cells %ld arrows %ld, status 0x%X)  lines %.3f s (%ld)\n",
                     step, Seconds(g0, g1), count.cells, count.arrows, static_cast<unsigned>(gs), Seconds(l0, l1),
                     lineCount.lines);
    }

    // Polylines go to stdout while all statistics go to stderr, so stdout holds just the
    // polylines.
    if (print && map) {
        for (int32_t i = 0; i < map->Count(); ++i) {
            const TTINContourPolyline* c = map->At(i);
            std::printf("%d %d %d", c->GetElevation(), c->GetClosedFlag(), c->Count());
            for (int32_t k = 0; k < c->Count(); ++k) std::printf(" %d %d", c->XY(k).x, c->XY(k).y);
            std::printf("\n");
        }
    }
    delete tin;
    // The exit code reports whether contouring failed.
    return status ? 1 : 0;
}
