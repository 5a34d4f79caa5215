// The host's polygon offset at scale: a wavy closed outline of n vertices
// (by default 1,000, 10,000 and 100,000; arguments give other counts) grown
// and shrunk, and the time of each printed.
//
//   build/bench/offset_bench [vertices ...]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "standin/geometry/OffsetGeometry.h"

using namespace standin;

int main(int argc, char** argv) {
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
    if (counts.empty()) counts = {1000, 10000, 100000};
    for (long n : counts) {
        if (n < 3) continue;
        std::vector<Vertex> outline(static_cast<size_t>(n));
        for (long i = 0; i < n; ++i) {
            const double a = 2 * 3.141592653589793 * i / n, r = 1e7 * (1 + 0.2 * std::sin(7 * a));
            outline[static_cast<size_t>(i)].p =
                CoordPt(static_cast<int32_t>(std::lround(r * std::cos(a))), static_cast<int32_t>(std::lround(r * std::sin(a))));
        }
        for (double d : {10000.0, -500000.0}) {
            std::vector<Vertex> out;
            const auto t0 = std::chrono::steady_clock::now();
            const bool made = offset::OffsetVertices(outline, true, d, out);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("%8ld vertices, offset %9.0f: %s, %zu vertices, %.3f s\n", n, d, made ? "made" : "none",
                        out.size(), s);
        }
    }
    return 0;
}
