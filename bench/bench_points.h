// Point files for the benchmarks: "x y z" per line, separated by spaces,
// commas, semicolons or tabs; lines without three numbers (headers, blank
// lines) are skipped.
#pragma once

#include <cstdio>
#include <cstdlib>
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

}  // namespace bench
