// Landform's create-TIN command end to end, as the velmora program runs it:
// read a drawing of 3D loci (100,000 by default), play one use of menu
// item 1 with the New TIN dialog's defaults (build, contours at the default
// interval, triangles and contours drawn, every TIN written into DTM0) and
// write the drawing. Prints the time of each phase; the target for the
// whole is under 5 s.
//
//   build/bench/landform_bench [points] [folder for the files, default /tmp] [plug-in folder]
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "standin/DrawingIO.h"
#include "standin/Session.h"

using namespace standin;

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A jittered grid over rolling ground with a valley, in centimetres: the
// points of a survey 3 km across.
void Survey(Host& host, long n) {
    host.unitsPerInch = 1;
    host.unitsScale = 2.54;  // a coordinate is a centimetre
    ObjectHandle layer = host.AddLayer("Survey");
    host.SetCurrentLayer(layer);
    const long side = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int32_t spacing = 300000 / static_cast<int32_t>(side);
    uint32_t seed = 12345;
    auto jitter = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>(seed >> 8) % (spacing / 3) - spacing / 6;
    };
    for (long i = 0; i < n; ++i) {
        const int32_t x = static_cast<int32_t>(i % side) * spacing + jitter();
        const int32_t y = static_cast<int32_t>(i / side) * spacing + jitter();
        const double u = x / 30000.0, v = y / 30000.0;
        const double z = 20000 + 3000 * std::sin(u) * std::cos(0.7 * v) + 1500 * std::sin(2.3 * u + v) -
                         4000 * std::exp(-std::pow((u - v) / 2.0, 2));
        ObjectHandle h = host.NewObject(kObjLocus3D);
        host.Obj(h)->pts3 = {CoordPt3(x, y, static_cast<int32_t>(z))};
        host.Append(h, layer);
    }
}

const char* kSession = R"({"steps": [{"menu": "Landform", "item": 1, "dialogs": ["confirm"]}]})";

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 100000;
    const std::string dir = argc > 2 ? argv[2] : "/tmp";
    const std::string plugins = argc > 3 ? argv[3] : VELMORA_PLUGIN_DIR;
    const std::string stem = dir + "/landform_bench_" + std::to_string(::getpid());
    const std::string in = stem + ".json", out = stem + ".out.json";
    std::string error;
    {
        Host host;
        Survey(host, n);
        if (!SaveDrawingFile(host, in, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    }
    Session session;
    if (!ParseSession(kSession, "bench session", session, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;

    const auto start = std::chrono::steady_clock::now();
    Host host;
    auto t0 = std::chrono::steady_clock::now();
    if (!LoadDrawingFile(host, in, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    std::printf("load drawing   %8ld loci        %7.3f s\n", n, Since(t0));

    std::ostringstream log;
    t0 = std::chrono::steady_clock::now();
    const size_t objectsBefore = host.ObjectCount();
    {
        SessionPlayer player(host, plugins, log);
        if (!player.Load(session, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        player.Play(session);
        player.Finish();
        if (player.Faults() || player.Problems()) return std::fprintf(stderr, "%s", log.str().c_str()), 1;
    }
    if (log.str().find("main -> 0") == std::string::npos) return std::fprintf(stderr, "%s", log.str().c_str()), 1;
    long dtm = 0;
    for (ObjectHandle h : host.AuxObjects(host.Header()))
        if (host.Obj(h)->tag == 0x44544D30) dtm = host.Memory().Blk(h)->size;
    std::printf("create TIN     %8zu objects drawn %6.3f s  (DTM0 %.1f MB)\n", host.ObjectCount() - objectsBefore,
                Since(t0), dtm / 1e6);

    t0 = std::chrono::steady_clock::now();
    if (!SaveDrawingFile(host, out, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    std::printf("write drawing                      %7.3f s\n", Since(t0));
    std::printf("end to end                         %7.3f s  (target 5 s)\n", Since(start));
    std::remove(in.c_str());
    std::remove(out.c_str());
    return 0;
}
