// The plan picture of a drawing full of text: every label is checked
// against those drawn before it so that none overlaps another. Labels a
// few characters long stand on a jittered grid, about half of them over
// a neighbour. Each count (by default 10,000, 100,000 and 300,000 labels;
// arguments give others) is written once, the time and how many were kept
// printed.
//
//   build/bench/svg_labels_bench [labels ...]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/document/kinds/TextData.h"
#include "standin/runner/Svg.h"

int main(int argc, char** argv) {
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
    if (counts.empty()) counts = {10000, 100000, 300000};
    for (long n : counts) {
        if (n < 1) continue;
        standin::Host host;
        const long side = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(n))));
        unsigned seed = 12345;
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16 & 0x7fff; };
        for (long i = 0; i < n; ++i) {
            const ObjectHandle h = host.Doc().NewObject(kObjText);
            host.Doc().Append(h, host.Doc().CurrentLayer());
            standin::Object& t = *host.Doc().Obj(h);
            t.Edit<standin::TextData>().text = std::to_string(i % 2000) + " m";
            const int32_t x = static_cast<int32_t>((i % side) * 40 + next() % 30);
            const int32_t y = static_cast<int32_t>((i / side) * 12 + next() % 8);
            t.rect = CoordRect(x, y + 10, x + 60, y);
        }
        std::ostringstream svg;
        const auto t0 = std::chrono::steady_clock::now();
        standin::WriteSvg(host, svg);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const std::string out = svg.str();
        const size_t note = out.find("\" fill=\"#808080\">");
        const long left = note == std::string::npos ? 0 : std::atol(out.c_str() + note + 17);
        std::printf("%8ld labels: %8.3f s, %ld left out\n", n, s, left);
    }
    return 0;
}
