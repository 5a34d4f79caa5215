// Drawing files and SVG at scale: a drawing of a million objects (by
// default; the first argument gives another count) is saved, loaded, saved
// again and rendered, and the time of each is printed.
//
//   build/bench/io_bench [objects] [folder for the files, default /tmp]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "standin/runner/DrawingIO.h"
#include "standin/runner/Svg.h"

using namespace standin;

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
}

// Mostly terrain triangles (3D polygons), as a large TIN draws them, with
// contour polylines, loci, and every hundredth object a small group.
void Build(Host& host, long n) {
    ObjectHandle layer = host.Doc().CurrentLayer();
    const int32_t side = 1000;
    for (long i = 0; i < n; ++i) {
        int32_t x = static_cast<int32_t>(i % side) * 10, y = static_cast<int32_t>(i / side % side) * 10;
        int32_t z = static_cast<int32_t>((i * 7919) % 5000);
        ObjectHandle h;
        switch (i % 10) {
            case 0:
                h = host.Doc().NewObject(kObjPolyline);
                host.Doc().Obj(h)->verts = {Vertex{CoordPt(x, y)}, Vertex{CoordPt(x + 5, y + 3)}, Vertex{CoordPt(x + 9, y + 1)}};
                break;
            case 1:
                h = host.Doc().NewObject(kObjLocus3D);
                host.Doc().Obj(h)->pts3 = {CoordPt3(x, y, z)};
                break;
            default:
                h = host.Doc().NewObject(kObjPoly3D);
                host.Doc().Obj(h)->pts3 = {CoordPt3(x, y, z), CoordPt3(x + 10, y, z + 3), CoordPt3(x, y + 10, z - 2)};
                host.Doc().Obj(h)->closed = true;
                break;
        }
        if (i % 100 == 0) host.Doc().Obj(h)->color = ObjectColor{0, 255, 215, 0};
        host.Doc().Append(h, layer);
    }
}

}  // namespace

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::string dir = argc > 2 ? argv[2] : "/tmp";
    std::string json = dir + "/io_bench_" + std::to_string(::getpid()) + ".json";
    std::string json2 = json + ".again";
    std::string svg = dir + "/io_bench_" + std::to_string(::getpid()) + ".svg";
    std::string error;

    Host host;
    auto t0 = std::chrono::steady_clock::now();
    Build(host, n);
    std::printf("build   %ld objects           %7.2f s\n", n, Since(t0));

    t0 = std::chrono::steady_clock::now();
    if (!SaveDrawingFile(host, json, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    std::printf("save    %8.1f MB             %7.2f s\n", FileSize(json) / 1e6, Since(t0));

    Host back;
    t0 = std::chrono::steady_clock::now();
    if (!LoadDrawingFile(back, json, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    std::printf("load    %8zu objects        %7.2f s\n", back.Doc().Members(back.Doc().CurrentLayer()).size(), Since(t0));

    t0 = std::chrono::steady_clock::now();
    if (!SaveDrawingFile(back, json2, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    double again = Since(t0);
    std::string a, b;
    ReadFile(json, a, error);
    ReadFile(json2, b, error);
    std::printf("save again                     %7.2f s   (%s)\n", again, a == b ? "same bytes" : "DIFFERENT BYTES");

    // The same objects each in a class, as Landform draws them: a class is
    // looked up by name, and its place is kept only for a message.
    double unclassed = 0;
    {
        Host again;
        t0 = std::chrono::steady_clock::now();
        if (!LoadDrawingFile(again, json, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        unclassed = Since(t0);
    }
    int32_t cls = host.Doc().AddClass("Terrain");
    for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().Obj(h)->classId = cls;
    std::string classed = json + ".classed";
    if (!SaveDrawingFile(host, classed, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    {
        Host c;
        t0 = std::chrono::steady_clock::now();
        if (!LoadDrawingFile(c, classed, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        double t = Since(t0);
        std::printf("load    classed                %7.2f s   (%.2f times unclassed, %.2f s)\n", t, t / unclassed,
                    unclassed);
    }
    std::remove(classed.c_str());

    t0 = std::chrono::steady_clock::now();
    if (!WriteSvgFile(back, svg, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    std::printf("svg     %8.1f MB             %7.2f s\n", FileSize(svg) / 1e6, Since(t0));

    std::remove(json.c_str());
    std::remove(json2.c_str());
    std::remove(svg.c_str());
    return a == b ? 0 : 1;
}
