// Insetter end to end through its `main`, as the session player runs it: one
// selected closed polyline of n corners (a wavy ring, by default 100,000 and
// 1,000,000 of them) at 1000 coordinates per inch, grown by 10,000 inches
// (1e7 coordinates) with one click outside it: more than the radius of its
// inward bends, so long runs of the moved edges turn round there. Prints the processor and wall time of each
// click and the growth exponent of the processor time between the counts.
//
//   build/bench/insetter_bench [vertices ...] [--plugins DIR]
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "standin/runner/Session.h"

using namespace standin;

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

const double kRadius = 1e8;

// A ring of radius 1e8 with 7 waves of a fifth of that, n corners.
void WavyRing(Host& host, long n) {
    host.Doc().units.perInch = 1000;
    host.Doc().units.scale = 1;
    host.Doc().SetCurrentLayer(host.Doc().AddLayer("Plan"));
    ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjPolyline);  // selected
    Object* o = host.Doc().Obj(h);
    o->closed = true;
    o->verts.resize(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n);
        const double r = kRadius * (1 + 0.2 * std::sin(7 * a));
        o->verts[static_cast<size_t>(i)].p =
            CoordPt(static_cast<int32_t>(std::lround(r * std::cos(a))), static_cast<int32_t>(std::lround(r * std::sin(a))));
    }
}

const char* kSession = R"({"steps": [
  {"tool": "Insetter", "events": [{"mode": [2, 1], "dialogs": [{"type": [5, "10000"]}, "confirm"]}]},
  {"tool": "Insetter", "events": [{"click": [150000000, 0]}]}
]})";

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> counts;
    std::string plugins = VELMORA_PLUGIN_DIR;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plugins") == 0 && i + 1 < argc) plugins = argv[++i];
        else counts.push_back(std::atol(argv[i]));
    }
    if (counts.empty()) counts = {100000, 1000000};
    std::string error;
    Session session;
    if (!ParseSession(kSession, "bench session", session, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;

    double lastN = 0, lastT = 0;
    for (long n : counts) {
        if (n < 3) continue;
        Host host;
        WavyRing(host, n);
        std::ostringstream log;
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        {
            SessionPlayer player(host, plugins, log);
            if (!player.Load(session, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
            player.Play(session);
            player.Finish();
            if (player.Faults() || player.Problems()) return std::fprintf(stderr, "%s", log.str().c_str()), 1;
        }
        const double seconds = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC, wall = Since(t0);
        // The offset must have been made, or the time means nothing. Where the
        // moved outline comes apart, each part is an object of its own.
        const std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
        if (top.size() < 2) return std::fprintf(stderr, "%zu objects after the click\n%s", top.size(), log.str().c_str()), 1;
        size_t made = 0;
        for (size_t i = 1; i < top.size(); ++i) made += host.Doc().Obj(top[i])->verts.size();
        std::printf("%9ld vertices -> %9zu in %4zu objects  %8.3f s processor, %8.3f s wall", n, made, top.size() - 1,
                    seconds, wall);
        if (lastN > 0 && lastT > 0)
            std::printf("  (growth exponent %.2f)", std::log(seconds / lastT) / std::log(static_cast<double>(n) / lastN));
        std::printf("\n");
        lastN = static_cast<double>(n);
        lastT = seconds;
    }
    return 0;
}
