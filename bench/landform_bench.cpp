// Landform's create-TIN command end to end, as a user runs it: the velmora
// program reads a drawing of 3D loci, plays one use of menu item 1 with the
// New TIN dialog's defaults (build, contours at the default interval,
// triangles and contours drawn, every TIN written into DTM0), and writes the
// drawing, its SVGs and the log.
//
// For each size, K times over (default 3), the runner's CPU time, peak
// memory and minor page faults (targets: under 1 s at 100,000 points; under
// 10 s and 1 GB at 1,000,000), and in the same loop the floor: the least any
// program doing this job must do - tokenizing the input with the runner's
// own JSON library, triangulating the same points (with the peer library
// when it was found at configure time, else this project's TIN build), and
// writing the runner's output files' bytes from memory - and the ratio of the
// two. The fastest of each and their ratio close the size; then the same
// work in this process, phase by phase, with each phase's page faults:
// reading the drawing, the plug-in (TIN, drawing objects through the host),
// writing the drawing, the plan SVG and the 3D SVG. The processor, the cores
// allowed (pin with taskset -c N) and the load average head the output, and
// the load is printed again with each run.
//
//   build/bench/landform_bench [points ...] [--repeat K] [--dir FOLDER]
//                              [--velmora PROGRAM --plugins DIR] [--keep] [--no-phases]
//
// Default sizes 100000 and 1000000; FOLDER default /tmp; PROGRAM and DIR
// default to this build's (another build's, to compare); --keep leaves the
// drawing, session and outputs there (for a profiler).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_machine.h"
#ifdef VELMORA_TIN_PEER
#include "bench/tin_peer.h"
#endif
#include "standin/document/kinds/DataObjectData.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/IsoSvg.h"
#include "standin/runner/ProcessMemory.h"
#include "standin/runner/Session.h"
#include "standin/runner/Svg.h"
#include "terrain/engine/TINBuilder.h"

using namespace standin;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// This process's CPU seconds so far (user and system): phases are compared
// by CPU time, which a busy machine disturbs less than the clock.
double Cpu() {
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// Minor page faults of this process so far: each is a page touched for the
// first time (or again after it went back to the system), which on some
// machines costs more than most work on it.
long Faults() {
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

// The page faults since `faults0`, then this process's resident and peak
// resident memory in MB.
std::string Memory(long faults0) {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    char text[96];
    std::snprintf(text, sizeof text, "[%7ld faults, %.0f MB resident, %.0f MB peak]", Faults() - faults0,
                  resident * (::sysconf(_SC_PAGESIZE) / 1e6), ru.ru_maxrss / 1024.0);
    return text;
}

// A jittered grid over rolling ground with a valley, in centimetres: the
// points of a survey 3 km across.
std::vector<CoordPt3> Survey(Host& host, long n) {
    std::vector<CoordPt3> pts;
    pts.reserve(static_cast<size_t>(n));
    host.Doc().units.perInch = 1;
    host.Doc().units.scale = 2.54;  // a coordinate is a centimetre
    ObjectHandle layer = host.Doc().AddLayer("Survey");
    host.Doc().SetCurrentLayer(layer);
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
        ObjectHandle h = host.Doc().NewObject(kObjLocus3D);
        host.Doc().Obj(h)->pts3 = {CoordPt3(x, y, static_cast<int32_t>(z))};
        host.Doc().Append(h, layer);
        pts.push_back(host.Doc().Obj(h)->pts3[0]);
    }
    return pts;
}

const char* kSession =
    R"({"name": "landform_bench", "steps": [{"menu": "Landform", "item": 1, "dialogs": ["confirm"]}]})";

// Runs the velmora program on the files; its CPU seconds (user + system),
// peak resident memory in MB and minor page faults, or false when it could
// not run or failed.
bool RunVelmora(const std::string& velmora, const std::string& plugins, const std::string& session,
                const std::string& drawing, const std::string& out, double& cpu, double& peakMB, double& wall,
                long& faults) {
    const auto t0 = Clock::now();
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // A forked child starts with its parent's peak; reset it to what it
        // holds now, so the peak reported is the runner's.
        if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        ::execl(velmora.c_str(), velmora.c_str(), "--session", session.c_str(), "--drawing", drawing.c_str(),
                "--plugins", plugins.c_str(), "--out", out.c_str(), "--quiet", static_cast<char*>(nullptr));
        std::perror(velmora.c_str());
        ::_exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (::wait4(pid, &status, 0, &ru) != pid) return false;
    wall = Since(t0);
    cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
    peakMB = ru.ru_maxrss / 1024.0;  // kilobytes on Linux
    faults = ru.ru_minflt;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long FileSize(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? static_cast<long>(f.tellg()) : -1;
}

// Counts what is written and keeps none of it.
class CountingBuf : public std::streambuf {
public:
    long long count = 0;

protected:
    int overflow(int c) override {
        if (c != EOF) ++count;
        return c == EOF ? 0 : c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += n;
        return n;
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

const char* const kOutputs[] = {".json", ".svg", ".before.svg", ".iso.svg", ".log"};

#ifdef VELMORA_TIN_PEER
const char* const kFloorTin = "the peer library's triangulation";
#else
const char* const kFloorTin = "this project's TIN build (no peer library found)";
#endif

struct Floor {
    double tokenize = 0, tin = 0, write = 0;
    double Total() const { return tokenize + tin + write; }
};

// The floor's three parts in CPU seconds: the input read and tokenized
// (validated, no document built), the points triangulated, and the bytes of
// the runner's outputs (read beforehand from `out`) written to files.
bool MeasureFloor(const std::string& drawing, const std::vector<CoordPt3>& pts, const std::string& out, Floor& f) {
    double t0 = Cpu();
    {
        const std::string text = ReadFile(drawing);
        if (!nlohmann::json::accept(text)) return std::fprintf(stderr, "%s: not JSON\n", drawing.c_str()), false;
    }
    f.tokenize = Cpu() - t0;

    t0 = Cpu();
#ifdef VELMORA_TIN_PEER
    const long triangles = static_cast<long>(bench::PeerTriangulate(pts));
#else
    long triangles = -1;
    {
        TTINSource src;
        src.loci = pts.data();
        src.lociCount = static_cast<int32_t>(pts.size());
        int32_t status = 0;
        TTIN* tin = BuildPlainTIN(src, TTINBuildOptions(), &status);
        if (tin && tin->fTINTriangleList && !status) triangles = tin->fTINTriangleList->Count();
        delete tin;
    }
#endif
    f.tin = Cpu() - t0;
    if (triangles <= 0) return std::fprintf(stderr, "the floor's triangulation failed\n"), false;

    std::vector<std::string> bytes;
    for (const char* o : kOutputs) bytes.push_back(ReadFile(out + "/landform_bench" + o));
    t0 = Cpu();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const std::string path = out + "/floor" + kOutputs[i];
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return std::perror(path.c_str()), false;
        const bool ok = std::fwrite(bytes[i].data(), 1, bytes[i].size(), file) == bytes[i].size();
        if (std::fclose(file) != 0 || !ok) return std::perror(path.c_str()), false;
    }
    f.write = Cpu() - t0;
    for (const char* o : kOutputs) std::remove((out + "/floor" + o).c_str());
    return true;
}

// The floor measured in a child process: like the runner it starts from a
// fresh heap, and this process's peak does not grow by the floor's buffers
// (a forked child starts with its parent's peak, which would then be
// reported as the runner's).
bool MeasureFloorApart(const std::string& drawing, const std::vector<CoordPt3>& pts, const std::string& out,
                       Floor& f) {
    int fds[2];
    if (::pipe(fds) != 0) return std::perror("pipe"), false;
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0) return std::perror("fork"), false;
    if (pid == 0) {
        ::close(fds[0]);
        Floor mine;
        const bool ok = MeasureFloor(drawing, pts, out, mine);
        const double parts[3] = {mine.tokenize, mine.tin, mine.write};
        const bool sent = ok && ::write(fds[1], parts, sizeof parts) == static_cast<ssize_t>(sizeof parts);
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    double parts[3] = {};
    const bool got = ::read(fds[0], parts, sizeof parts) == static_cast<ssize_t>(sizeof parts);
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !got) return false;
    f.tokenize = parts[0];
    f.tin = parts[1];
    f.write = parts[2];
    return true;
}

// The same work as the runner, in this process, phase by phase.
bool Phases(const std::string& drawing, const std::string& plugins, const Session& session) {
    std::string error;
    Host host;
    double t0 = Cpu();
    long f0 = Faults();
    if (!LoadDrawingFile(host, drawing, error)) return std::fprintf(stderr, "%s\n", error.c_str()), false;
    std::printf("  read drawing        %7.3f s CPU  %s\n", Cpu() - t0, Memory(f0).c_str());

    std::ostringstream log;
    t0 = Cpu();
    f0 = Faults();
    const size_t objectsBefore = host.Doc().ObjectCount();
    SvgOptions svgOptions;
    svgOptions.overlay = true;
    {
        SessionPlayer player(host, plugins, log);
        if (!player.Load(session, error)) return std::fprintf(stderr, "%s\n", error.c_str()), false;
        player.Play(session);
        player.Finish();
        if (player.Faults() || player.Problems()) return std::fprintf(stderr, "%s", log.str().c_str()), false;
        svgOptions.results = player.Results();
    }
    if (log.str().find("main -> 0") == std::string::npos) return std::fprintf(stderr, "%s", log.str().c_str()), false;
    long dtm = 0;
    for (ObjectHandle h : host.Doc().AuxObjects(host.Doc().Header()))
        if (host.Doc().Obj(h)->Data<DataObjectData>().tag == 0x44544D30) dtm = host.Memory().Blk(h)->size;
    std::printf("  create TIN          %7.3f s CPU  (%zu objects drawn, DTM0 %.1f MB) %s\n", Cpu() - t0,
                host.Doc().ObjectCount() - objectsBefore, dtm / 1e6, Memory(f0).c_str());

    // Written nowhere: the phase's own work, not the disk's or a growing buffer's.
    auto timed = [&](const char* what, auto write) {
        CountingBuf buf;
        std::ostream os(&buf);
        const double t = Cpu();
        const long faults0 = Faults();
        write(os);
        std::printf("  %-19s %7.3f s CPU  (%.1f MB) %s\n", what, Cpu() - t, buf.count / 1e6, Memory(faults0).c_str());
    };
    timed("write drawing", [&](std::ostream& os) { SaveDrawing(host, os); });
    timed("plan SVG", [&](std::ostream& os) { WriteSvg(host, os, svgOptions); });
    timed("3D SVG", [&](std::ostream& os) { WriteIsoSvg(host, os); });
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    KeepFreedMemory();  // as the velmora program does: the phases below are its work
    std::vector<long> sizes;
    std::string dir = "/tmp";
    std::string velmora = VELMORA_PROGRAM;
    std::string plugins = VELMORA_PLUGIN_DIR;
    bool keep = false, phases = true;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dir" && i + 1 < argc) dir = argv[++i];
        else if (a == "--velmora" && i + 1 < argc) velmora = argv[++i];
        else if (a == "--plugins" && i + 1 < argc) plugins = argv[++i];
        else if (a == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--keep") keep = true;
        else if (a == "--no-phases") phases = false;
        else sizes.push_back(std::atol(a.c_str()));
    }
    if (sizes.empty()) sizes = {100000, 1000000};

    bench::PrintMachine();
    std::printf("runner: %s\nfloor: tokenizing the input with the runner's JSON library + %s + writing the outputs' "
                "bytes from memory; CPU seconds\n",
                velmora.c_str(), kFloorTin);
    std::string error;
    Session session;
    if (!ParseSession(kSession, "bench session", session, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    for (long n : sizes) {
        const std::string stem = dir + "/landform_bench_" + std::to_string(n);
        const std::string in = stem + ".json", sessionFile = stem + ".session.json", out = stem + ".out";
        std::vector<CoordPt3> pts;
        {
            Host host;
            pts = Survey(host, n);
            if (!SaveDrawingFile(host, in, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
            std::ofstream(sessionFile) << kSession;
        }
        std::printf("%ld points (drawing %.1f MB)\n", n, FileSize(in) / 1e6);
        double bestRun = 1e300, bestFloor = 1e300;
        for (int r = 1; r <= repeat; ++r) {
            double cpu = 0, peak = 0, wall = 0;
            long faults = 0;
            const std::string load = bench::LoadAverage();
            if (!RunVelmora(velmora, plugins, sessionFile, in, out, cpu, peak, wall, faults))
                return std::fprintf(stderr, "velmora failed; see %s/landform_bench.log\n", out.c_str()), 1;
            Floor f;
            if (!MeasureFloorApart(in, pts, out, f)) return 1;
            bestRun = std::min(bestRun, cpu);
            bestFloor = std::min(bestFloor, f.Total());
            std::printf("  run %d  end to end (velmora) %6.2f s CPU  %7.1f MB peak  %ld faults  (%.2f s wall; target %s)\n"
                        "         floor %6.2f s CPU (tokenize %.2f, triangulate %.2f, write %.2f)  ratio %.2fx  "
                        "(load %s)\n",
                        r, cpu, peak, faults, wall, n <= 100000 ? "< 1 s" : "< 10 s, < 1000 MB", f.Total(), f.tokenize,
                        f.tin, f.write, cpu / f.Total(), load.c_str());
            std::fflush(stdout);
        }
        std::printf("  fastest of %d: end to end %.2f s, floor %.2f s, ratio %.2fx (load now %s)\n", repeat, bestRun,
                    bestFloor, bestRun / bestFloor, bench::LoadAverage().c_str());
        std::printf("  outputs:");
        for (const char* o : kOutputs) std::printf(" %s %.1f MB", o + 1, FileSize(out + "/landform_bench" + o) / 1e6);
        std::printf("\n");
        std::fflush(stdout);
        if (phases && !Phases(in, plugins, session)) return 1;
        if (!keep) {
            std::remove(in.c_str());
            std::remove(sessionFile.c_str());
            for (const char* o : kOutputs) std::remove((out + "/landform_bench" + o).c_str());
            std::remove((out + "/index.html").c_str());
            ::rmdir(out.c_str());
        }
    }
    return 0;
}
