// What one drawing object of each common kind costs the host: a drawing of
// many objects of the kind is loaded, and the heap and the pooled slots it
// keeps afterwards (the objects and their small arrays) are shared out
// among them.
//
//   build/bench/object_memory_bench [objects per kind, default 200000]
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "standin/callbacks/Host.h"
#include "standin/runner/DrawingIO.h"

using namespace standin;

namespace {

struct Case {
    const char* kind;
    const char* object;  // one object's JSON; %d stands for a coordinate that varies
};

// Objects as plug-ins make them: a line's two ends, a four-corner polygon,
// a TIN's triangle, a locus, a one-line label.
const Case kCases[] = {
    {"line", R"({"type": "line", "points": [[%d, 0], [100, 50]]})"},
    {"polygon", R"({"type": "polygon", "points": [[%d, 0], [100, 0], [100, 100], [0, 100]], "closed": true})"},
    {"3D polygon", R"({"type": "polygon3D", "points3": [[%d, 0, 5], [10, 0, 7], [0, 10, 9]], "closed": true})"},
    {"locus", R"({"type": "locus", "points": [[%d, 0]]})"},
    {"text", R"({"type": "text", "rect": [%d, 0, 600, -40], "text": "Label 12", "font": [1, 0, 250, 0, 2]})"},
};

size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::string Drawing(const Case& c, long n) {
    std::string text =
        "{\"format\": \"velmora-drawing\", \"version\": 1, \"layers\": [{\"type\": \"layer\", \"name\": \"Plan\", "
        "\"members\": [\n";
    char buf[256];
    for (long i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, c.object, static_cast<int>(i % 100000));
        if (i) text += ",\n";
        text += buf;
    }
    text += "]}]}\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 200000;
    std::printf("sizeof(Object) %zu bytes\n", sizeof(Object));
    std::printf("%-12s %12s %12s %12s\n", "kind", "heap/object", "pool/object", "bytes/object");
    for (const Case& c : kCases) {
        const std::string text = Drawing(c, n);
        std::string error;
        Host host;
        malloc_trim(0);
        const size_t before = HeapInUse(), pooledBefore = PooledBytesInUse();
        if (!LoadDrawing(host, text, c.kind, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        auto per = [n](size_t after, size_t before) {
            return (static_cast<double>(after) - static_cast<double>(before)) / static_cast<double>(n);
        };
        const double heap = per(HeapInUse(), before), pool = per(PooledBytesInUse(), pooledBefore);
        std::printf("%-12s %12.1f %12.1f %12.1f\n", c.kind, heap, pool, heap + pool);
    }
    return 0;
}
