// Saves and loads a large TIN through the terrain data object and reports
// the times. Usage:
//   dtm_bench [--random N] [--seed S] [--breaklines K] [--repeat R]
// The TIN is built from N random points (default 1,000,000) with K closed
// breaklines of 8 vertices each; then, R times, the TIN is saved into the
// DTM0 object of a stand-in drawing and every TIN loaded back from it. The
// fastest round is reported, split into the image build, the copy into the
// block and the read.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "standin/callbacks/Host.h"
#include "terrain/engine/TINBuilder.h"
#include "terrain/store/DTMHost.h"

namespace {

// Seconds on the steady clock since its epoch; only the difference between two calls is used, so
// the epoch itself never matters.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Usage() { std::fprintf(stderr, "usage: dtm_bench [--random N] [--seed S] [--breaklines K] [--repeat R]\n"); }

}  // namespace

// Exit codes: 2 for a bad command line, 1 when the build, a save, a load or the round-trip check
// fails, 0 otherwise.
int main(int argc, char** argv) {
    long n = 1000000, breaklines = 200;
    unsigned seed = 1;
    int repeat = 5;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Every option takes a value: a flag given last, with nothing after it, prints the usage.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) {
            Usage();
            return 2;
        }
        // The value is skipped before the flag is checked, so an unknown flag also uses up the
        // argument after it.
        ++i;
        if (a == "--random") n = std::atol(v);
        else if (a == "--seed") seed = static_cast<unsigned>(std::atol(v));
        else if (a == "--breaklines") breaklines = std::atol(v);
        else if (a == "--repeat") repeat = std::atoi(v);
        else {
            Usage();
            return 2;
        }
    }
    // A TIN needs at least three points, and at least one round is needed to report a best time.
    if (n < 3 || repeat < 1 || breaklines < 0) {
        Usage();
        return 2;
    }

    // Points fall on a square 2^24 = 16,777,216 units on a side, with heights from 0 to 100,000.
    const int32_t extent = 1 << 24;
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int32_t> xy(0, extent - 1), z(0, 100000);
    std::vector<CoordPt3> pts;
    pts.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) pts.push_back(CoordPt3(xy(rng), xy(rng), z(rng)));
    std::vector<std::vector<CoordPt3>> rings(static_cast<size_t>(breaklines));
    std::vector<TTINSourcePoly> polys;
    for (auto& ring : rings) {
        // Each centre stays at least 2000 units inside every edge: the remainder lies in [0,
        // extent - 4001], and adding 2000 gives [2000, extent - 2001].
        int32_t cx = xy(rng) % (extent - 4000) + 2000, cy = xy(rng) % (extent - 4000) + 2000, cz = z(rng);
        for (int k = 0; k < 8; ++k)
            ring.push_back(CoordPt3(cx + ((k * 37) % 1000) - 500 + 2 * k, cy + ((k * 91) % 1000) - 500 + 3 * k, cz));
        // data() is taken only after all eight pushes, so later growth of this ring cannot move
        // the storage behind the pointer.
        polys.push_back(TTINSourcePoly{ring.data(), static_cast<int32_t>(ring.size()), true});
    }
    TTINSource src;
    src.loci = pts.data();
    src.lociCount = static_cast<int32_t>(pts.size());
    src.polys = polys.data();
    src.polyCount = static_cast<int32_t>(polys.size());
    TTINBuildOptions opt;
    int32_t status = 0;
    double t0 = Now();
    TTIN* tin = BuildPlainTIN(src, opt, &status);
    double built = Now() - t0;
    // A null TIN and a nonzero status both count as failure.
    if (!tin || status) {
        std::fprintf(stderr, "build failed: 0x%X\n", static_cast<unsigned>(status));
        return 1;
    }

    standin::Host host;
    // This callback block serves every DTM call until LeaveCall after the loop.
    CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
    TDTMUnits u;
    DTMGetUnits(cbp, &u);

    // Each best starts huge, so the first successful round replaces it.
    double bestImage = 1e100, bestSave = 1e100, bestLoad = 1e100, bestRound = 1e100;
    int64_t size = 0;
    int32_t loadedVtx = 0, loadedTri = 0;
    for (int r = 0; r < repeat; ++r) {
        TDTMImage image;
        double a = Now();
        // The image is built and freed here only to time it and read its size; the save builds it
        // again.
        status = DTMBuildImage(&tin, 1, u, &image);
        double b = Now();
        // A failed round leaves status set and skips the rest; the error is reported only after
        // LeaveCall.
        if (status) break;
        size = image.Size();
        image.Release();
        double c = Now();
        status = DTMSaveToDrawing(cbp, &tin, 1);
        double d = Now();
        if (status) break;
        TArr<TTIN*> got;
        status = DTMLoadFromDrawing(cbp, &got);
        double e = Now();
        // Exactly one TIN must come back, since exactly one was saved.
        if (status || got.Count() != 1) break;
        loadedVtx = got[0]->fTINVtxListByZ->Count();
        loadedTri = got[0]->fTINTriangleList->Count();
        DTMFreeTINs(&got);
        bestImage = std::min(bestImage, b - a);
        bestSave = std::min(bestSave, d - c);
        bestLoad = std::min(bestLoad, e - d);
        // A round is the save and the load together, from c to e.
        bestRound = std::min(bestRound, e - c);
    }
    host.PlugIns().LeaveCall();
    if (status) {
        std::fprintf(stderr, "save or load failed: 0x%X\n", static_cast<unsigned>(status));
        return 1;
    }
    std::printf(
        "vertices %d  triangles %d  breaklines %d  block %.1f MB  (build %.2f s)\n"
        "image %.3f s  save (image + block) %.3f s  load %.3f s  save + load %.3f s  (best of %d)\n",
        tin->fTINVtxListByZ->Count(), tin->fTINTriangleList->Count(), tin->fBrklnList ? tin->fBrklnList->Count() : 0,
        static_cast<double>(size) / (1 << 20), built, bestImage, bestSave, bestLoad, bestRound, repeat);
    // The counts checked are those of the last round that finished.
    if (loadedVtx != tin->fTINVtxListByZ->Count() || loadedTri != tin->fTINTriangleList->Count()) {
        std::fprintf(stderr, "the TIN did not come back whole\n");
        return 1;
    }
    delete tin;
    return 0;
}
