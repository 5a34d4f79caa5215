// The status values of the terrain modeller: one value per site, and a
// report title for every class that can reach the user.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cctype>
#include <fstream>
#include <map>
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

bool Word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier that ends just before `end` (spaces skipped), or "".
std::string WordBefore(const std::string& s, size_t end) {
    while (end > 0 && s[end - 1] == ' ') --end;
    size_t start = end;
    while (start > 0 && Word(s[start - 1])) --start;
    return s.substr(start, end - start);
}

// Every `kName = 0x...` of the terrain sources (five or six hex digits, as
// status values have), and every such value a function returns or assigns
// to a status without a name.
std::vector<Defined> ScanTerrainSources(std::vector<std::string>* bare) {
    std::vector<Defined> out;
    const std::string dir = VELMORA_SOURCE_DIR "/terrain";
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const std::string file = e->d_name;
        const size_t dot = file.rfind('.');
        if (dot == std::string::npos || (file.substr(dot) != ".h" && file.substr(dot) != ".cpp")) continue;
        std::ifstream in(dir + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (size_t at = s.find("0x"); at != std::string::npos; at = s.find("0x", at + 2)) {
            if (at > 0 && Word(s[at - 1])) continue;
            size_t end = at + 2;
            while (end < s.size() && std::isxdigit(static_cast<unsigned char>(s[end]))) ++end;
            if (end - at - 2 < 5 || end - at - 2 > 6 || (end < s.size() && Word(s[end]))) continue;
            const int32_t value = static_cast<int32_t>(std::stol(s.substr(at + 2, end - at - 2), nullptr, 16));
            size_t before = at;
            while (before > 0 && s[before - 1] == ' ') --before;
            const bool assigned = before > 0 && s[before - 1] == '=' && (before < 2 || s[before - 2] != '=');
            const std::string word = assigned ? WordBefore(s, before - 1) : WordBefore(s, before);
            if (assigned && word.size() > 1 && word[0] == 'k') out.push_back({word, value, file});
            else if ((word == "return" && !assigned) || (assigned && word == "status"))
                bare->push_back(file + ": " + s.substr(at, end - at));
        }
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
