// Long gestures end to end through the session player, as the velmora
// program runs them, at growing sizes: the time per step should stay flat
// (linear, or n log n) as the gesture grows.
//
//   spanmeter  one measuring drag of n steps (the bar shows every step)
//   spanpath   one measured path of n segments, one drag per segment; each
//              step previews every segment so far (n^2 / 2 lines drawn)
//   stampbrush one stroke of n steps, each placing a symbol on a new spot
//              of a square patch, so the drawing grows with the stroke
//   stampline  one stroke of n one-unit steps on a grid of 1, a tree
//              placed at every step over the ones before it
//   billow     one polygon cloud of n corners, one drag per corner; each
//              step previews every side drawn so far, so the whole cloud
//              is n^2 / 2 sides drawn (linear per step)
//
//   build/bench/drag_bench [spanmeter|spanpath|stampbrush|stampline|billow|all] [largest n] [plug-in folder]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "bench/bench_machine.h"
#include "standin/runner/Session.h"

using namespace standin;

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Processor time: on a shared machine the clock on the wall says little.
double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

std::string Pt(long x, long y) { return "[" + std::to_string(x) + ", " + std::to_string(y) + "]"; }

std::string SpanmeterSession(long n) {
    std::string steps;
    for (long i = 1; i <= n; ++i) steps += (i > 1 ? ", " : "") + Pt(i % 1000, i / 1000);
    return R"({"steps": [{"tool": "Spanmeter", "events": [{"click": [0, 0], "drag": [)" + steps + "]}]}]}";
}

// A zigzag of n segments, each dragged slowly in one step; a quick click
// on the last point ends the path.
std::string SpanpathSession(long n) {
    std::string drags;
    long px = 0, py = 0;
    for (long i = 1; i <= n; ++i) {
        const long x = 100 * i, y = i % 2 ? 100 : 0;
        drags += std::string(i > 1 ? ", " : "") + R"({"anchor": )" + Pt(px, py) + R"(, "steps": [)" + Pt(x, y) + "]}";
        px = x;
        py = y;
    }
    drags += R"(, {"anchor": )" + Pt(px, py) + R"(, "steps": [], "ticks": 3})";
    return R"({"steps": [{"tool": "Spanmeter", "events": [{"click": [0, 0], "drags": [)" + drags + "]}]}]}";
}

// Spots 10 apart (the grid is 12, so none is within a quarter of it of
// another), row by row over a square.
std::string StampbrushSession(long n) {
    const long side = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(n))));
    std::string steps;
    for (long i = 0; i < n; ++i) steps += (i ? ", " : "") + Pt(10 * (i % side), 10 * (i / side));
    return R"({"steps": [{"activeSymbol": "Dot"}, {"tool": "Stampbrush", "events": [{"click": [0, 0], "drag": [)" +
           steps + "]}]}]}";
}

// Along x one unit a step: each spot lies inside the tree placed a step
// before, so each step's pick finds it and the placement goes on.
std::string StamplineSession(long n) {
    std::string steps;
    for (long i = 1; i <= n; ++i) steps += (i > 1 ? ", " : "") + Pt(i, 0);
    return R"({"steps": [{"activeSymbol": "Tree"}, {"tool": "Stampbrush", "events": [{"click": [0, 0], "drag": [)" +
           steps + "]}]}]}";
}

// Corners round a circle of 10,000 pixels' radius, clicked slowly; the
// last lands on the first and ends the cloud.
std::string BillowSession(long n) {
    const double r = 1000000;
    std::string drags;
    long px = static_cast<long>(r), py = 0;
    for (long i = 1; i <= n; ++i) {
        const double a = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(n);
        long x = i == n ? static_cast<long>(r) : std::lround(r * std::cos(a)), y = i == n ? 0 : std::lround(r * std::sin(a));
        drags += std::string(i > 1 ? ", " : "") + R"({"anchor": )" + Pt(px, py) + R"(, "steps": [)" + Pt(x, y) + "]}";
        px = x;
        py = y;
    }
    return R"({"steps": [{"tool": "Billow", "events": [{"mode": [1, 2]}, {"click": )" + Pt(static_cast<long>(r), 0) +
           R"(, "drags": [)" + drags + "]}]}]}";
}

void StampbrushDrawing(Host& host) {
    host.Doc().sheet.grid = CoordPt(12, 12);
    ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().Obj(def)->name = "Dot";
    host.Doc().Append(def, host.Doc().Header());
    ObjectHandle dot = host.Doc().NewObject(kObjOval);
    host.Doc().Obj(dot)->rect = CoordRect(-3, 3, 3, -3);
    host.Doc().Append(dot, def);
}

void StamplineDrawing(Host& host) {
    host.Doc().sheet.grid = CoordPt(1, 1);
    ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().Obj(def)->name = "Tree";
    host.Doc().Append(def, host.Doc().Header());
    ObjectHandle crown = host.Doc().NewObject(kObjOval);
    host.Doc().Obj(crown)->rect = CoordRect(-10, 10, 10, -10);
    host.Doc().Append(crown, def);
}

// Plays one session on a fresh drawing; the processor seconds it took
// (wall seconds in `wall`), or -1.
double Play(const std::string& which, const std::string& text, const std::string& plugins, size_t& objects,
            double& wall) {
    Session session;
    std::string error;
    if (!ParseSession(text, "bench session", session, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return -1;
    }
    Host host;
    host.Doc().view.SetUnitsPerPixel(100);
    if (which == "stampbrush") StampbrushDrawing(host);
    if (which == "stampline") StamplineDrawing(host);
    std::ostringstream log;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = Cpu();
    {
        SessionPlayer player(host, plugins, log);
        if (!player.Load(session, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return -1;
        }
        player.Play(session);
        player.Finish();
        if (player.Faults() || player.Problems()) {
            std::fprintf(stderr, "%s", log.str().c_str());
            return -1;
        }
    }
    wall = Since(t0);
    objects = host.Doc().ObjectCount();
    return Cpu() - c0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "all";
    const long largest = argc > 2 ? std::atol(argv[2]) : 0;
    const std::string plugins = argc > 3 ? argv[3] : VELMORA_PLUGIN_DIR;
    struct Run {
        const char* name;
        std::string (*session)(long);
        long largest;
        const char* unit;
    };
    const Run runs[] = {
        {"spanmeter", SpanmeterSession, 100000, "steps"},
        {"spanpath", SpanpathSession, 8000, "segments"},
        {"stampbrush", StampbrushSession, 100000, "steps"},
        {"stampline", StamplineSession, 8000, "steps"},
        {"billow", BillowSession, 10000, "corners"},
    };
    bench::PrintMachine(stdout);
    for (const Run& r : runs) {
        if (what != "all" && what != r.name) continue;
        const long top = largest > 0 ? largest : r.largest;
        for (long n = top / 8; n <= top; n *= 2) {
            size_t objects = 0;
            double wall = 0;
            const double s = Play(r.name, r.session(n), plugins, objects, wall);
            if (s < 0) return 1;
            std::printf(
                "%-10s %8ld %-8s %8.3f s processor (%.3f s wall)  %8.2f us per %s  (%zu objects at the end)  load %s\n",
                r.name, n, r.unit, s, wall, 1e6 * s / static_cast<double>(n),
                r.unit[1] == 't' ? "step" : r.unit[1] == 'e' ? "segment" : "corner", objects, bench::LoadAverage().c_str());
        }
    }
    return 0;
}
