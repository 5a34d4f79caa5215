// Point files for the benchmarks: "x y z" per line, separated by spaces,
// commas, semicolons or tabs; lines without three numbers (headers, blank
// lines) are skipped.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "frame/Geometry.h"

namespace bench {

// False when the file cannot be opened.
inline bool ReadPoints(const char* path, std::vector<CoordPt3>* pts) {
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        for (char* c = line; *c; ++c)
            if (*c == ',' || *c == ';' || *c == '\t') *c = ' ';
        char* p = line;
        char* end;
        double v[3];
        int n = 0;
        for (; n < 3; ++n) {
            v[n] = std::strtod(p, &end);
            if (end == p) break;
            p = end;
        }
        if (n < 3) continue;
        pts->push_back(CoordPt3(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2])));
    }
    std::fclose(f);
    return true;
}

// ReadPoints, saying on stderr when the file cannot be read.
inline bool LoadPoints(const char* path, std::vector<CoordPt3>* pts) {
    if (ReadPoints(path, pts)) return true;
    std::fprintf(stderr, "cannot read %s\n", path);
    return false;
}

// n points with x and y uniform in 0..extent-1; z uniform in 0..100000, or
// with `hills` from rolling hills over the same square.
inline std::vector<CoordPt3> RandomPoints(long n, unsigned long seed, long extent, bool hills) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<long> xy(0, extent - 1), z(0, 100000);
    std::vector<CoordPt3> pts;
    pts.reserve(static_cast<size_t>(n));
    const double k = 2 * kPi / static_cast<double>(extent);
    for (long i = 0; i < n; ++i) {
        long x = xy(rng), y = xy(rng);
        int32_t h;
        if (hills)
            h = static_cast<int32_t>(50000 + 20000 * std::sin(3 * k * x) * std::cos(2 * k * y) +
                                     15000 * std::sin(7 * k * (x + y)) + 5000 * std::cos(13 * k * x - 11 * k * y));
        else
            h = static_cast<int32_t>(z(rng));
        pts.push_back(CoordPt3(static_cast<int32_t>(x), static_cast<int32_t>(y), h));
    }
    return pts;
}

}  // namespace bench
