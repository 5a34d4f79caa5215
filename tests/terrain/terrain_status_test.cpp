// The status values of the terrain modeller: one value per site, and a
// report title for every class that can reach the user.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "standin/Resources.h"
#include "terrain/TerrainDialogs.h"
#include "terrain/TerrainStatus.h"

namespace {

static_assert(kErrContourInterval == 0xE0007 && kErrContourMajorEvery == 0xE0008, "contour parameters");
static_assert(kErrNoMemContour == 0x10020 && kErrNoMemGrid == 0x10021 && kErrGridStep == 0x90040, "contours, grid");

struct Defined {
    std::string name;
    int32_t value;
    std::string file;
};

// Every `kName = 0x...` of the terrain sources, and every bare hex status
// a function returns or assigns.
std::vector<Defined> ScanTerrainSources(std::vector<std::string>* bare) {
    std::vector<Defined> out;
    const std::string dir = VELMORA_SOURCE_DIR "/terrain";
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    const std::regex named(R"(\b(k\w+)\s*=\s*(0x[0-9A-Fa-f]{5,6})\b)");
    const std::regex raw(R"((return|status\s*=)\s*(0x[0-9A-Fa-f]{5,6})\s*;)");
    while (dirent* e = readdir(d)) {
        const std::string file = e->d_name;
        const size_t dot = file.rfind('.');
        if (dot == std::string::npos || (file.substr(dot) != ".h" && file.substr(dot) != ".cpp")) continue;
        std::ifstream in(dir + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), named), end; it != end; ++it)
            out.push_back({(*it)[1], static_cast<int32_t>(std::stol((*it)[2], nullptr, 16)), file});
        for (std::sregex_iterator it(s.begin(), s.end(), raw), end; it != end; ++it)
            bare->push_back(file + ": " + it->str());
    }
    closedir(d);
    return out;
}

TEST(TerrainStatus, EveryValueNamesOneSite) {
    std::vector<std::string> bare;
    const std::vector<Defined> all = ScanTerrainSources(&bare);
    ASSERT_GT(all.size(), 100u);
    EXPECT_TRUE(bare.empty()) << "unnamed status values, e.g. " << bare.front();
    // Two names of one value, on purpose: the hull's "no turn" is the split's
    // clockwise failure.
    const std::set<std::string> aliases = {"kErrFanNoTurn"};
    std::map<int32_t, std::string> seen;
    for (const Defined& d : all) {
        if (aliases.count(d.name)) continue;
        auto [it, fresh] = seen.emplace(d.value, d.name + " (" + d.file + ")");
        EXPECT_TRUE(fresh) << std::hex << d.value << ": " << d.name << " (" << d.file << ") and " << it->second;
    }
}

TEST(TerrainStatus, EveryClassReportedHasATitle) {
    standin::Resources res;
    ASSERT_TRUE(res.Load(VELMORA_SOURCE_DIR "/terrain/Landform.rsrc.json")) << res.error;
    std::vector<std::string> bare;
    std::set<int32_t> classes;
    for (const Defined& d : ScanTerrainSources(&bare)) classes.insert(TINStatusClass(d.value));
    // The scan reaches the values of the core, the drawing, the store and the commands.
    for (int32_t c : {1, 3, 4, 5, 7, 9, 0xA, 0xC, 0xD, 0xE, 0xF, 0x10, 0x11, 0x12, 0x13, 0x14})
        EXPECT_TRUE(classes.count(c)) << "class " << c;
    for (int32_t c : classes) {
        // Class 0 (status 1) has no entry: its title is the list's entry 0.
        if (c == 0) continue;
        EXPECT_FALSE(res.String(kStatusTitles, static_cast<int16_t>(c)).empty()) << "class " << c;
    }
}

}  // namespace
