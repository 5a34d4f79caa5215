// Writes the seeds of the data object's fuzz target: blocks made by the
// writer, without the host's 22 bytes (the target puts its own in front).
// Usage: dtm_fuzz_seeds DIR
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "terrain/engine/TINBuilder.h"
#include "terrain/store/DTMStore.h"

namespace {

// Stores the name through ToPStr with a limit of 21 and returns the same terrain, so a seed can be
// built and named in one expression.
TTIN* Named(TTIN* tin, const char* name) {
    ToPStr(name, tin->fParams.tinName, 21);
    return tin;
}

// Each ring becomes a source polygon that points into that ring's own storage, so the loci and
// rings must outlive the BuildPlainTIN call. A nonzero build status is only printed, and the
// terrain is returned anyway.
TTIN* FromPoints(const std::vector<CoordPt3>& loci, const std::vector<std::vector<CoordPt3>>& rings = {}) {
    std::vector<TTINSourcePoly> polys;
    for (const auto& r : rings) polys.push_back(TTINSourcePoly{r.data(), static_cast<int32_t>(r.size()), true});
    TTINSource src;
    src.loci = loci.data();
    src.lociCount = static_cast<int32_t>(loci.size());
    src.polys = polys.data();
    src.polyCount = static_cast<int32_t>(polys.size());
    int32_t status = 0;
    TTIN* tin = BuildPlainTIN(src, TTINBuildOptions(), &status);
    if (status) std::fprintf(stderr, "build: 0x%X\n", static_cast<unsigned>(status));
    return tin;
}

// Takes ownership of the terrains and deletes each one once the image is built, even when building
// failed. It returns false on a build, open, write or close failure.
bool WriteSeed(const std::string& dir, const char* name, std::vector<TTIN*> tins) {
    TDTMImage image;
    int32_t status = DTMBuildImage(tins.data(), static_cast<int32_t>(tins.size()), TDTMUnits(), &image);
    for (TTIN* t : tins) delete t;
    if (status) {
        std::fprintf(stderr, "%s: 0x%X\n", name, static_cast<unsigned>(status));
        return false;
    }
    std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The file holds the image minus its first kDTMHeaderSize bytes, because the fuzz target
    // writes its own header in front.
    size_t n = static_cast<size_t>(image.Size() - kDTMHeaderSize);
    bool ok = std::fwrite(image.Data() + kDTMHeaderSize, 1, n, f) == n;
    return std::fclose(f) == 0 && ok;
}

// Builds the four corners of a 1000-unit square rising from 10 to 40, plus a lower centre at 5,
// all shifted by dz. For example, dz = -6 puts the centre at -1.
std::vector<CoordPt3> SquareAndCentre(int32_t dz) {
    return {CoordPt3(0, 0, 10 + dz), CoordPt3(1000, 0, 20 + dz), CoordPt3(1000, 1000, 30 + dz),
            CoordPt3(0, 1000, 40 + dz), CoordPt3(500, 500, 5 + dz)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dtm_fuzz_seeds DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    bool ok = true;
    // Using &= keeps writing after a failed seed, so every seed is attempted, and main returns 1
    // if any of them failed.
    ok &= WriteSeed(dir, "three-points", {Named(FromPoints({CoordPt3(0, 0, 1), CoordPt3(0, 8, 2), CoordPt3(4, 0, 3)}), "Three")});
    ok &= WriteSeed(dir, "square-centre", {Named(FromPoints(SquareAndCentre(0)), "Square")});
    std::vector<CoordPt3> loci = {CoordPt3(0, 0, 0),     CoordPt3(3000, 0, 10),  CoordPt3(3000, 3000, 20),
                                  CoordPt3(0, 3000, 30), CoordPt3(1500, 200, 5), CoordPt3(2700, 1600, 15)};
    std::vector<std::vector<CoordPt3>> rings = {
        {CoordPt3(1000, 1000, 40), CoordPt3(2000, 1000, 40), CoordPt3(2000, 2000, 40), CoordPt3(1000, 2000, 40)},
        {CoordPt3(300, 2500, 7), CoordPt3(900, 2700, 9), CoordPt3(600, 2900, 8)}};
    ok &= WriteSeed(dir, "breaklines", {Named(FromPoints(loci, rings), "Ridge")});
    TTIN* later = Named(FromPoints(SquareAndCentre(0)), "Later");
    later->fParams.alwaysRecalc = 1;
    ok &= WriteSeed(dir, "always-recalc", {later});
    TTIN* v1 = Named(FromPoints(SquareAndCentre(3)), "One");
    v1->fVersion = 1;
    ok &= WriteSeed(dir, "params-version-1", {v1});
    TTIN* v2 = Named(FromPoints(SquareAndCentre(4)), "Two");
    v2->fVersion = 2;
    ok &= WriteSeed(dir, "params-version-2", {v2});
    TTIN* inner = Named(FromPoints(SquareAndCentre(0)), "Upper");
    // The lower surface is the same shape 6 units down, so the upper one lies 6 above it at every
    // vertex.
    TTIN* outer = Named(FromPoints(SquareAndCentre(-6)), "Lower");
    int32_t status = 0;
    TTIN* cf = Named(BuildCutAndFillTIN(inner, outer, &status), "Difference");
    // When the difference build fails, the && stops WriteSeed from being called, and this seed
    // counts as a failure.
    ok &= status == 0 && WriteSeed(dir, "cut-and-fill", {cf, inner, outer});
    return ok ? 0 : 1;
}
