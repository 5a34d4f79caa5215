// Builds a TIN from a point file or from random points and reports the time
// and the peak memory. Usage:
//   tin_bench --random N [--seed S] [--extent E]
//   tin_bench --file points.xyz|points.csv
//   tin_bench --road N (the two edges of a road: N points on y = 0 and
//                       y = 1, every 10 units, all on the hull)
//   tin_bench --road-sizes (the road at 1,000 to 1,000,000 points, one line
//                           each, to show how the time grows)
//   tin_bench --clustered N | --grid N | --exact-grid N (one of the table's
//                           sets alone: to profile it or list its triangles)
//   tin_bench --table [N] [--repeat K] (N uniform, 4N uniform, N clustered,
//                           a jittered and an exact grid of N: CPU time and
//                           bytes per point while building, against the peer
//                           triangulation when it was found; the growth
//                           exponent from N to 4N)
// Options: --triangles (print each triangle as three 0-based input indexes),
//          --repeat K (build K times, report the fastest).
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_machine.h"
#include "bench/bench_points.h"
#ifdef VELMORA_TIN_PEER
#include "bench/tin_peer.h"
#endif
#include "terrain/engine/TINBuilder.h"

namespace {

// Reads the process's peak resident size so far, which getrusage reports in kilobytes on Linux. It
// never falls, so a later reading minus an earlier one shows how far the peak rose in between.
long PeakRssKb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// Written to standard error; main returns 2 after it.
void Usage() {
    std::fprintf(stderr,
                 "usage: tin_bench (--random N [--seed S] [--extent E] | --file PATH | --clustered N | --grid N | --exact-grid N)\n"
                 "                 [--triangles] [--repeat K]\n");
}

// Pairs of points share an x, so they form two parallel rows. For example, i = 0 gives (0,0), i =
// 1 gives (0,1), i = 2 gives (10,0) and i = 3 gives (10,1). The height z cycles through 0 to 96.
std::vector<CoordPt3> RoadPoints(long n) {
    std::vector<CoordPt3> pts;
    pts.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i)
        pts.push_back(CoordPt3(static_cast<int32_t>(10 * (i / 2)), static_cast<int32_t>(i % 2), static_cast<int32_t>(i % 97)));
    return pts;
}

// Time per point stays flat when the build grows as n log n.
int RoadSizes() {
    // All sizes run in this one process, so the peak RSS on each line is the highest reached by
    // that size or any earlier one.
    for (long n : {1000L, 4000L, 16000L, 100000L, 1000000L}) {
        std::vector<CoordPt3> pts = RoadPoints(n);
        TTINSource src;
        src.loci = pts.data();
        src.lociCount = static_cast<int32_t>(pts.size());
        int32_t status = 0;
        auto t0 = std::chrono::steady_clock::now();
        // A nonzero status counts as failure. The line is still printed, then the TIN is freed and
        // the run returns 1.
        TTIN* tin = BuildPlainTIN(src, TTINBuildOptions(), &status);
        double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Zero triangles are shown when no TIN or triangle list came back.
        int32_t tris = tin && tin->fTINTriangleList ? tin->fTINTriangleList->Count() : 0;
        std::printf("road %8ld points  %8d triangles  status 0x%X  %.3f s  (%.0f ns/point)  peak RSS %.1f MB\n", n, tris,
                    static_cast<unsigned>(status), sec, sec * 1e9 / static_cast<double>(n), PeakRssKb() / 1024.0);
        delete tin;
        if (status) return 1;
    }
    return 0;
}

// n points around 40 centres of different spreads.
std::vector<CoordPt3> ClusteredPoints(long n, unsigned long seed) {
    // A fixed seed gives the same point set on every run.
    std::mt19937_64 rng(seed);
    const int kClusters = 40;
    std::vector<long> cx, cy, spread;
    for (int c = 0; c < kClusters; ++c) {
        cx.push_back(static_cast<long>(rng() % (1u << 24)));
        cy.push_back(static_cast<long>(rng() % (1u << 24)));
        // Each cluster's spread lies between 200 and 200,199 units.
        spread.push_back(200 + static_cast<long>(rng() % 200000));
    }
    std::vector<CoordPt3> pts;
    pts.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
        int c = static_cast<int>(rng() % kClusters);
        long dx = 0, dy = 0;
        // The sum of three uniform offsets in [-spread, spread] bunches points toward the centre.
        // With spread 200, each draw falls in [-200, 200] and the sum in [-600, 600].
        for (int k = 0; k < 3; ++k) {
            dx += static_cast<long>(rng() % static_cast<unsigned long>(2 * spread[c] + 1)) - spread[c];
            dy += static_cast<long>(rng() % static_cast<unsigned long>(2 * spread[c] + 1)) - spread[c];
        }
        // Coordinates that would fall below zero are put on zero, so clusters near an axis heap
        // points along it.
        pts.push_back(CoordPt3(static_cast<int32_t>(std::max(0L, cx[c] + dx)), static_cast<int32_t>(std::max(0L, cy[c] + dy)),
                               static_cast<int32_t>(rng() % 100000)));
    }
    return pts;
}

// A square grid of about n points 1000 apart, each moved by up to `jitter`.
std::vector<CoordPt3> GridPoints(long n, long jitter, unsigned long seed) {
    std::mt19937_64 rng(seed);
    // This finds the largest side whose square is at most n. With n = 1000 the side is 31, giving
    // 961 points. Any n below 4 still gives side 1 and a single point.
    long side = 1;
    while ((side + 1) * (side + 1) <= n) ++side;
    std::vector<CoordPt3> pts;
    pts.reserve(static_cast<size_t>(side * side));
    for (long i = 0; i < side; ++i)
        for (long j = 0; j < side; ++j) {
            // With jitter 0 no random number is drawn for x or y, only for z, so an exact grid
            // uses the generator differently from a jittered one.
            long jx = jitter ? static_cast<long>(rng() % static_cast<unsigned long>(2 * jitter + 1)) - jitter : 0;
            long jy = jitter ? static_cast<long>(rng() % static_cast<unsigned long>(2 * jitter + 1)) - jitter : 0;
            // The 1000 offset keeps every coordinate positive under a jitter of 100.
            pts.push_back(CoordPt3(static_cast<int32_t>(1000 + i * 1000 + jx), static_cast<int32_t>(1000 + j * 1000 + jy),
                                   static_cast<int32_t>(rng() % 100000)));
        }
    return pts;
}

// A value of -1 means not measured or failed. Fastest, Table and InChild's parent side rely on
// this.
struct Measured {
    double cpuSec = -1;
    double bytesPerPoint = -1;
    long triangles = -1;
};

// Reports the CPU time used by the whole process, all threads included, in seconds.
double CpuNow() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// The second field of /proc/self/statm is the resident size in pages. If the file cannot be read,
// the result is 0.
long RssNowKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // Converts pages to kilobytes. With 4096-byte pages the factor is 4.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `build` in a child process, so that its peak memory is its own:
// CPU seconds, bytes per point above what the child started with.
template <class F>
Measured InChild(size_t points, F build) {
    Measured m;
    int fd[2];
    // If the pipe cannot be made, every field of the result stays at -1.
    if (pipe(fd)) return m;
    pid_t pid = fork();
    // Only the child runs build. It sends its Measured back through the pipe as raw bytes, which
    // works because both sides are the same program and the struct holds only plain numbers.
    if (pid == 0) {
        close(fd[0]);
        long rss0 = RssNowKb();
        double t0 = CpuNow();
        long tris = build();
        Measured r;
        r.cpuSec = CpuNow() - t0;
        // The peak is taken against the resident size at the child's start. A zero point count is
        // treated as 1 so the division stays defined.
        r.bytesPerPoint = (PeakRssKb() - rss0) * 1024.0 / static_cast<double>(points ? points : 1);
        r.triangles = tris;
        ssize_t w = write(fd[1], &r, sizeof r);
        // _exit skips the destructors and exit handlers of the state copied from the parent. The
        // exit code only records whether the whole struct was written.
        _exit(w == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    close(fd[1]);
    // If fork failed (pid < 0), nothing is read and the -1 defaults come back.
    if (pid > 0) {
        // A short read, such as from a child that crashed before writing, resets the result to the
        // -1 defaults.
        if (read(fd[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) m = Measured();
        int st;
        // Reaping the child keeps finished children from piling up as zombies over many repeats.
        waitpid(pid, &st, 0);
    }
    close(fd[0]);
    return m;
}

// Keeps the lower CPU time. An unmeasured best takes any m, and an unmeasured m never replaces a
// measured best.
Measured Fastest(const Measured& best, const Measured& m) {
    return best.cpuSec < 0 || (m.cpuSec >= 0 && m.cpuSec < best.cpuSec) ? m : best;
}

long TinTriangles(const std::vector<CoordPt3>& pts) {
    TTINSource src;
    src.loci = pts.data();
    src.lociCount = static_cast<int32_t>(pts.size());
    int32_t status = 0;
    TTIN* tin = BuildPlainTIN(src, TTINBuildOptions(), &status);
    // Returns -1 on any failure or nonzero status, so the table can report the build as failed.
    long tris = tin && tin->fTINTriangleList && !status ? tin->fTINTriangleList->Count() : -1;
    delete tin;
    return tris;
}

int Table(long n, int repeat) {
    struct Case {
        const char* name;
        std::vector<CoordPt3> pts;
    };
    std::vector<Case> cases;
    cases.push_back({"uniform N", bench::RandomPoints(n, 1, 1 << 24, false)});
    cases.push_back({"uniform 4N", bench::RandomPoints(4 * n, 1, 1 << 24, false)});
    cases.push_back({"clustered N", ClusteredPoints(n, 2)});
    cases.push_back({"jittered grid N", GridPoints(n, 100, 3)});
    cases.push_back({"exact grid N", GridPoints(n, 0, 3)});
    bench::PrintMachine();
    std::printf("N = %ld, fastest of %d, the TIN build and the peer's in turn\n", n, repeat);
    std::printf("%-16s %10s %10s %12s %10s %10s %7s  %s\n", "case", "points", "TIN CPU s", "TIN B/point", "peer CPU s",
                "peer B/pt", "ratio", "load after");
    // Index 0 holds uniform N and index 1 holds uniform 4N. They are filled at the bottom of the
    // loop, because those two sets are pushed first.
    double tinUni[2] = {0, 0}, peerUni[2] = {0, 0};
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::vector<CoordPt3>& pts = cases[c].pts;
        // Ours and the peer's in turn, each in a fresh child, so that both see the same load.
        Measured tin, peer;
        for (int r = 0; r < repeat; ++r) {
            // Every repeat forks a fresh child for each build, so the same case never reuses
            // memory from an earlier run.
            tin = Fastest(tin, InChild(pts.size(), [&] { return TinTriangles(pts); }));
#ifdef VELMORA_TIN_PEER
            peer = Fastest(peer, InChild(pts.size(), [&] { return static_cast<long>(bench::PeerTriangulate(pts)); }));
#endif
        }
        // Counts are compared only when both builds succeeded.
        if (tin.triangles < 0) std::printf("%-16s the TIN build failed\n", cases[c].name);
        else if (peer.triangles >= 0 && peer.triangles != tin.triangles)
            std::printf("%-16s triangle counts differ: TIN %ld, peer %ld\n", cases[c].name, tin.triangles, peer.triangles);
        // The peer columns are filled only when a peer build was compiled in and its child
        // reported a time.
        if (peer.cpuSec >= 0)
            std::printf("%-16s %10zu %10.3f %12.0f %10.3f %10.0f %6.2fx  %s\n", cases[c].name, pts.size(), tin.cpuSec,
                        tin.bytesPerPoint, peer.cpuSec, peer.bytesPerPoint, tin.cpuSec / peer.cpuSec,
                        bench::LoadAverage().c_str());
        else
            std::printf("%-16s %10zu %10.3f %12.0f %10s %10s %7s  %s\n", cases[c].name, pts.size(), tin.cpuSec,
                        tin.bytesPerPoint, "-", "-", "-", bench::LoadAverage().c_str());
        if (c < 2) {
            tinUni[c] = tin.cpuSec;
            peerUni[c] = peer.cpuSec;
        }
        std::fflush(stdout);
    }
    // n log n gives a little over 1.
    std::printf("growth exponent N to 4N: TIN %.2f", std::log(tinUni[1] / tinUni[0]) / std::log(4.0));
    // For example, if 4N took 4.5 times as long as N, the exponent would be log 4.5 / log 4 ≈
    // 1.08.
    if (peerUni[0] > 0) std::printf(", peer %.2f", std::log(peerUni[1] / peerUni[0]) / std::log(4.0));
    std::printf("\n");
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
    long table = 0;
    long clustered = 0, grid = 0, exactGrid = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The lambda consumes the next argument only if there is one. A value-taking option given
        // last therefore falls through to Usage.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--random" && (v = next())) n = std::atol(v);
        else if (a == "--seed" && (v = next())) seed = static_cast<unsigned>(std::atol(v));
        else if (a == "--extent" && (v = next())) extent = std::atol(v);
        else if (a == "--file" && (v = next())) file = v;
        else if (a == "--repeat" && (v = next())) repeat = std::atoi(v);
        else if (a == "--road" && (v = next())) road = std::atol(v);
        else if (a == "--road-sizes") roadSizes = true;
        else if (a == "--clustered" && (v = next())) clustered = std::atol(v);
        else if (a == "--grid" && (v = next())) grid = std::atol(v);
        else if (a == "--exact-grid" && (v = next())) exactGrid = std::atol(v);
        else if (a == "--table") {
            table = 1000000;
            // The count after --table is optional. The next argument is taken as N only when it
            // does not start with '-', otherwise N stays at 1,000,000.
            if (i + 1 < argc && argv[i + 1][0] != '-') table = std::atol(argv[++i]);
        }
        else if (a == "--triangles") printTriangles = true;
        else {
            Usage();
            return 2;
        }
    }
    // --road-sizes wins over --table, and both bypass the point-source checks below.
    if (roadSizes) return RoadSizes();
    if (table > 0) return Table(table, repeat);
    if ((!file && n <= 0 && road <= 0 && clustered <= 0 && grid <= 0 && exactGrid <= 0) || repeat < 1) {
        Usage();
        return 2;
    }

    std::vector<CoordPt3> pts;
    // Only one source is used, in this order: file, road, clustered, exact-spaced grid, grid with
    // no jitter, then random.
    if (file) {
        if (!bench::LoadPoints(file, &pts)) return 1;
    } else if (road > 0) {
        pts = RoadPoints(road);
    } else if (clustered > 0) {
        pts = ClusteredPoints(clustered, 2);
    } else if (grid > 0) {
        pts = GridPoints(grid, 100, 3);
    } else if (exactGrid > 0) {
        pts = GridPoints(exactGrid, 0, 3);
    } else {
        pts = bench::RandomPoints(n, seed, extent, false);
    }
    // This peak already includes the memory for generating or loading the points, so build memory
    // is the rise above it.
    long rssBefore = PeakRssKb();

    TTINSource src;
    src.loci = pts.data();
    src.lociCount = static_cast<int32_t>(pts.size());
    TTINBuildOptions opt;

    double bestSec = 1e100;
    TTIN* tin = nullptr;
    int32_t status = 0;
    for (int r = 0; r < repeat; ++r) {
        // The previous repeat's TIN is freed before the next build. On the first pass tin is null
        // and delete does nothing.
        delete tin;
        auto t0 = std::chrono::steady_clock::now();
        tin = BuildPlainTIN(src, opt, &status);
        auto t1 = std::chrono::steady_clock::now();
        double sec = std::chrono::duration<double>(t1 - t0).count();
        // Only the fastest time is kept, but the peak RSS read afterwards covers all the repeats.
        if (sec < bestSec) bestSec = sec;
        // A nonzero status stops the repeats and keeps that TIN for the counts and the exit code.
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
            // The key packs x into the high 32 bits and y into the low 32 bits. The uint32 casts
            // keep negative coordinates distinct, and z plays no part.
            uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(pts[i].x)) << 32) | static_cast<uint32_t>(pts[i].y);
            // emplace keeps the first index for a repeated position, so points that share x and y
            // all print the lowest of their indexes.
            first.emplace(key, static_cast<long>(i));
        }
        auto indexOf = [&](const TTINVtx* v) -> long {
            uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(v->x)) << 32) | static_cast<uint32_t>(v->y);
            auto it = first.find(key);
            // Returns -1 when a TIN vertex's x and y match no input point.
            return it == first.end() ? -1 : it->second;
        };
        for (int32_t i = 0; i < tris; ++i) {
            const TTINTriangle* t = tin->fTINTriangleList->At(i);
            std::printf("%ld %ld %ld\n", indexOf(t->fVtxs[0]), indexOf(t->fVtxs[1]), indexOf(t->fVtxs[2]));
        }
    }
    delete tin;
    // Exits with 1 when the last build reported a nonzero status.
    return status ? 1 : 0;
}
