// The host's offset region of the wavy ring Insetter's bench grows (radius
// 1e8 with 7 waves of a fifth of that, grown by 1e7): the time of each count
// and a digest of the rings it gives, part by part, outline then holes,
// vertex by vertex (point, type, radius), so two builds of the engine can be
// compared ring for ring, and a digest of the same rings taken in no order
// (parts sorted, each part's holes sorted). --dump FILE writes the rings
// themselves as text.
//
//   build/bench/offset_region_bench [vertices ...] [--distance D] [--dump FILE]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "standin/geometry/OffsetGeometry.h"

using namespace standin;

namespace {

// FNV-1a over the bytes of each value, written in a fixed order and width.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
};

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

uint64_t RingDigest(const std::vector<Vertex>& ring) {
    Digest dg;
    dg.Add(static_cast<int64_t>(ring.size()));
    for (const Vertex& v : ring) {
        dg.Add(v.p.x);
        dg.Add(v.p.y);
        dg.Add(v.type);
        dg.Add(v.radius);
    }
    return dg.h;
}

// The same rings whatever their order: each part's outline with its holes'
// digests sorted, then the parts' digests sorted.
uint64_t SetDigest(const std::vector<offset::OffsetPart>& parts) {
    std::vector<uint64_t> byPart;
    for (const offset::OffsetPart& part : parts) {
        std::vector<uint64_t> holes;
        for (const std::vector<Vertex>& hole : part.holes) holes.push_back(RingDigest(hole));
        std::sort(holes.begin(), holes.end());
        Digest dg;
        dg.Add(static_cast<int64_t>(RingDigest(part.outline)));
        dg.Add(static_cast<int64_t>(holes.size()));
        for (uint64_t h : holes) dg.Add(static_cast<int64_t>(h));
        byPart.push_back(dg.h);
    }
    std::sort(byPart.begin(), byPart.end());
    Digest dg;
    for (uint64_t h : byPart) dg.Add(static_cast<int64_t>(h));
    return dg.h;
}

void AddRing(Digest& dg, std::FILE* dump, const char* what, const std::vector<Vertex>& ring) {
    dg.Add(static_cast<int64_t>(ring.size()));
    if (dump) std::fprintf(dump, "%s %zu\n", what, ring.size());
    for (const Vertex& v : ring) {
        dg.Add(v.p.x);
        dg.Add(v.p.y);
        dg.Add(v.type);
        dg.Add(v.radius);
        if (dump) std::fprintf(dump, "%d %d %d %d\n", v.p.x, v.p.y, static_cast<int>(v.type), static_cast<int>(v.radius));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> counts;
    double d = 1e7;
    const char* dumpPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--distance") == 0 && i + 1 < argc) d = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) dumpPath = argv[++i];
        else counts.push_back(std::atol(argv[i]));
    }
    if (counts.empty()) counts = {100000, 300000, 1000000};
    std::FILE* dump = dumpPath ? std::fopen(dumpPath, "w") : nullptr;
    if (dumpPath && !dump) return std::fprintf(stderr, "cannot write %s\n", dumpPath), 1;
    double lastN = 0, lastT = 0;
    for (long n : counts) {
        if (n < 3) continue;
        std::vector<Vertex> outline(static_cast<size_t>(n));
        for (long i = 0; i < n; ++i) {
            const double a = 2 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n);
            const double r = 1e8 * (1 + 0.2 * std::sin(7 * a));
            outline[static_cast<size_t>(i)].p =
                CoordPt(static_cast<int32_t>(std::lround(r * std::cos(a))), static_cast<int32_t>(std::lround(r * std::sin(a))));
        }
        std::vector<offset::OffsetPart> parts;
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        const bool made = offset::OffsetRegion(outline, d, parts);
        const double s = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC, wall = Since(t0);
        Digest dg;
        size_t points = 0, holes = 0;
        if (dump) std::fprintf(dump, "n %ld d %.17g parts %zu\n", n, d, parts.size());
        for (const offset::OffsetPart& part : parts) {
            AddRing(dg, dump, "outline", part.outline);
            points += part.outline.size();
            dg.Add(static_cast<int64_t>(part.holes.size()));
            for (const std::vector<Vertex>& hole : part.holes) {
                AddRing(dg, dump, "hole", hole);
                points += hole.size();
                ++holes;
            }
        }
        std::printf("%8ld vertices, offset %.0f: %s, %zu parts, %zu holes, %zu points, digest %016llx, set %016llx, %.3f s processor, %.3f s wall",
                    n, d, made ? "made" : "none", parts.size(), holes, points, static_cast<unsigned long long>(dg.h),
                    static_cast<unsigned long long>(SetDigest(parts)), s, wall);
        if (lastN > 0 && lastT > 0)
            std::printf("  (growth exponent %.2f)", std::log(s / lastT) / std::log(static_cast<double>(n) / lastN));
        std::printf("\n");
        std::fflush(stdout);
        lastN = static_cast<double>(n);
        lastT = s;
    }
    if (dump) std::fclose(dump);
    return 0;
}
