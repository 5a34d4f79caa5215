// Fuzz target that plays inputs through the real plug-ins, on the examples'
// drawings and sessions. The first byte says what the input is, the second
// which example it is played on:
//   0 a drawing: the example's session is played on it
//   1 a resource record: the bytes of one raw record in the resource file of
//     a plug-in the session uses (third byte: which record)
//   2 a data object's bytes in the example's drawing (third byte: which one)
//   3 a file beside the plug-ins the session uses, in a private copy of the
//     plug-in folder (third byte: which file)
//   4 a session, played on the example's drawing
// After the session: both pictures are drawn, the drawing saves, reads back
// and saves to the same bytes, and nothing the plug-ins allocated is left
// beyond what the unchanged example leaves (and no guard byte is written).
//
// PLUGINS_FUZZ_SEEDS=DIR writes the seed inputs (every example in every
// form above) to DIR and exits; PLUGINS_FUZZ_KIND=K plays every input as
// kind K whatever its first byte. At exit the executions of each kind are
// printed.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/IsoSvg.h"
#include "standin/runner/Session.h"
#include "standin/runner/Svg.h"
#include "standin/toolbox/JsonReader.h"

namespace {

using Json = nlohmann::ordered_json;

enum Kind : uint8_t { kDrawing, kRecord, kDataObject, kPlugInFile, kSession, kKinds };

struct Example {
    std::string name;
    std::string drawing;  // empty: an empty drawing
    std::string sessionText;
    standin::Session session;
    std::vector<std::string> files;                            // beside its plug-ins, in the private folder
    std::vector<std::pair<std::string, std::string>> records;  // (resource file, "TYPE/ID")
    size_t dataObjects = 0;
    size_t liveAtEnd = 0;  // what the unchanged example leaves allocated
};

std::string gPlugIns;  // the private copy of the plug-in folder
std::vector<Example> gExamples;
int gKind = -1;  // every input played as this kind
unsigned long long gExecutions[kKinds];
const char* const kKindNames[kKinds] = {"drawing", "resource record", "data object", "plug-in file", "session"};

void PrintExecutions() {
    std::cerr << "plugins_fuzz: executions by kind:";
    for (int k = 0; k < kKinds; ++k) std::cerr << (k ? ", " : " ") << kKindNames[k] << " " << gExecutions[k];
    std::cerr << "\n";
}

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool IsDir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The plug-in folder copied: libraries linked (and kept loaded for good, as
// libFuzzer needs of instrumented code), every other file copied, so that an
// input may replace one.
void CopyPlugIns(const std::string& from, const std::string& to, std::vector<std::string>& files,
                 const std::string& rel = "") {
    ::mkdir(to.c_str(), 0700);
    for (const std::string& n : Entries(from)) {
        const std::string src = from + "/" + n, dst = to + "/" + n;
        if (IsDir(src)) {
            CopyPlugIns(src, dst, files, rel + n + "/");
        } else if (n.size() > 3 && n.compare(n.size() - 3, 3, ".so") == 0) {
            if (::symlink(src.c_str(), dst.c_str()) != 0) std::perror(dst.c_str());
            if (!::dlopen(dst.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) std::cerr << ::dlerror() << "\n";
        } else {
            std::string text;
            ReadText(src, text);
            WriteText(dst, text);
            files.push_back(rel + n);
        }
    }
}

// Every "base64" or "hex" value in a drawing file: the data objects' bytes.
void DataValues(Json& j, std::vector<Json*>& out) {
    if (j.is_object()) {
        if (j.contains("base64") || j.contains("hex")) out.push_back(&j);
        for (auto& [k, v] : j.items()) DataValues(v, out);
    } else if (j.is_array()) {
        for (auto& v : j) DataValues(v, out);
    }
}

// Plays the session on the drawing through the plug-ins in the private
// folder and checks what it leaves.
void Play(const Example& e, const std::string& drawing, const standin::Session& session) {
    standin::Host host;
    std::string error;
    if (!drawing.empty() && !standin::LoadDrawing(host, drawing, "input", error)) return;
    {
        std::ostream nowhere(nullptr);
        standin::SessionPlayer player(host, gPlugIns, nowhere);
        if (!player.Load(session, error)) return;
        player.Play(session);
        player.Finish();
    }
    std::ostringstream svg, iso;
    standin::WriteSvg(host, svg);
    if (standin::HasIsoContent(host)) standin::WriteIsoSvg(host, iso);
    const std::string saved = standin::SaveDrawingToString(host);
    standin::Host again;
    if (!standin::LoadDrawing(again, saved, "saved", error)) {
        std::cerr << e.name << ": the saved drawing does not read back: " << error << "\n";
        __builtin_trap();
    }
    if (standin::SaveDrawingToString(again) != saved) {
        std::cerr << e.name << ": the saved drawing reads back to another\n";
        __builtin_trap();
    }
    const std::string damage = host.Memory().CheckGuards();
    if (!damage.empty()) {
        std::cerr << e.name << ": " << damage << "\n";
        __builtin_trap();
    }
    const size_t live = host.Memory().LiveAllocations() + host.Memory().LiveHandles();
    if (live > e.liveAtEnd) {
        std::cerr << e.name << ": " << live - e.liveAtEnd << " allocation(s) of the plug-ins left\n";
        __builtin_trap();
    }
}

size_t LiveAfter(const Example& e) {
    standin::Host host;
    std::string error;
    if (!e.drawing.empty() && !standin::LoadDrawing(host, e.drawing, "example", error)) return 0;
    {
        std::ostream nowhere(nullptr);
        standin::SessionPlayer player(host, gPlugIns, nowhere);
        if (!player.Load(e.session, error)) return 0;
        player.Play(e.session);
        player.Finish();
    }
    return host.Memory().LiveAllocations() + host.Memory().LiveHandles();
}

// Examples with a larger drawing are left out: one play of such an example
// (thousands of points through the TIN) takes longer under the sanitizers
// than the fuzzer gives an input, so every input that chose it would be
// reported as a hang.
const size_t kLargestDrawing = 64 << 10;

void LoadExamples() {
    const std::string root = std::string(VELMORA_SOURCE_DIR) + "/examples";
    for (const std::string& n : Entries(root)) {
        Example e;
        e.name = n;
        std::string error;
        if (!ReadText(root + "/" + n + "/session.json", e.sessionText) ||
            !standin::ParseSession(e.sessionText, n, e.session, error))
            continue;
        ReadText(root + "/" + n + "/drawing.json", e.drawing);
        if (e.drawing.size() > kLargestDrawing) continue;
        gExamples.push_back(std::move(e));
    }
}

// The files and raw records beside the plug-ins each example uses.
void IndexExamples(const std::vector<std::string>& files) {
    for (Example& e : gExamples) {
        for (const standin::SessionPlugIn& p : e.session.plugIns) {
            for (const std::string& f : files)
                if (f.compare(0, p.name.size(), p.name) == 0 &&
                    (f.size() == p.name.size() || f[p.name.size()] == '.' || f.compare(p.name.size(), 7, "Tables/") == 0))
                    e.files.push_back(f);
            std::string text;
            const std::string rsrc = p.name + ".rsrc.json";
            if (!ReadText(gPlugIns + "/" + rsrc, text)) continue;
            Json j = Json::parse(text, nullptr, false);
            if (!j.is_object() || !j.contains("records") || !j["records"].is_object()) continue;
            for (auto& [type, ids] : j["records"].items())
                if (ids.is_object())
                    for (auto& [id, hex] : ids.items()) e.records.emplace_back(rsrc, type + "/" + id);
        }
        if (!e.drawing.empty()) {
            Json d = Json::parse(e.drawing, nullptr, false);
            std::vector<Json*> values;
            DataValues(d, values);
            e.dataObjects = values.size();
        }
        e.liveAtEnd = LiveAfter(e);
    }
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A file of the private folder replaced for one input, put back after it.
class Replaced {
public:
    Replaced(const std::string& rel, const std::string& text) : fPath(gPlugIns + "/" + rel) {
        ReadText(fPath, fOld);
        WriteText(fPath, text);
    }
    ~Replaced() { WriteText(fPath, fOld); }

private:
    std::string fPath, fOld;
};

std::string RecordBytes(const std::string& rsrcText, const std::string& record) {
    Json j = Json::parse(rsrcText, nullptr, false);
    size_t slash = record.find('/');
    const std::string hex = j["records"][record.substr(0, slash)][record.substr(slash + 1)].get<std::string>();
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return bytes;
}

std::string WithRecord(const std::string& rsrcText, const std::string& record, const std::string& bytes) {
    Json j = Json::parse(rsrcText, nullptr, false);
    size_t slash = record.find('/');
    j["records"][record.substr(0, slash)][record.substr(slash + 1)] = Hex(bytes);
    return j.dump(1);
}

std::string WithDataObject(const std::string& drawing, size_t which, const std::string& bytes) {
    Json d = Json::parse(drawing, nullptr, false);
    std::vector<Json*> values;
    DataValues(d, values);
    Json& o = *values[which];
    o.erase("hex");
    o["base64"] = standin::Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return d.dump(1);
}

std::string DataObjectBytes(const std::string& drawing, size_t which) {
    Json d = Json::parse(drawing, nullptr, false);
    std::vector<Json*> values;
    DataValues(d, values);
    const Json& o = *values[which];
    std::string bytes;
    if (o.contains("base64") && o["base64"].is_string()) standin::Base64Decode(o["base64"].get<std::string>(), bytes);
    else if (o.contains("hex") && o["hex"].is_string()) standin::HexDecode(o["hex"].get<std::string>(), bytes);
    return bytes;
}

void WriteSeeds(const std::string& dir) {
    ::mkdir(dir.c_str(), 0777);
    size_t n = 0;
    auto seed = [&](Kind k, size_t example, int which, const std::string& payload) {
        std::string s(1, static_cast<char>(k));
        s += static_cast<char>(example);
        if (which >= 0) s += static_cast<char>(which);
        WriteText(dir + "/seed-" + std::to_string(k) + "-" + std::to_string(++n), s + payload);
    };
    for (size_t x = 0; x < gExamples.size() && x < 256; ++x) {
        const Example& e = gExamples[x];
        // Every session of the example, each played on its drawing.
        const std::string folder = std::string(VELMORA_SOURCE_DIR) + "/examples/" + e.name;
        for (const std::string& f : Entries(folder)) {
            std::string text;
            if (f.compare(0, 7, "session") == 0 && ReadText(folder + "/" + f, text)) seed(kSession, x, -1, text);
        }
        if (!e.drawing.empty()) seed(kDrawing, x, -1, e.drawing);
        for (size_t i = 0; i < e.records.size() && i < 256; ++i) {
            std::string text;
            ReadText(gPlugIns + "/" + e.records[i].first, text);
            seed(kRecord, x, static_cast<int>(i), RecordBytes(text, e.records[i].second));
        }
        for (size_t i = 0; i < e.dataObjects && i < 256; ++i)
            seed(kDataObject, x, static_cast<int>(i), DataObjectBytes(e.drawing, i));
        for (size_t i = 0; i < e.files.size() && i < 256; ++i) {
            std::string text;
            ReadText(gPlugIns + "/" + e.files[i], text);
            seed(kPlugInFile, x, static_cast<int>(i), text);
        }
    }
    std::cerr << "plugins_fuzz: " << n << " seed(s) written to " << dir << "\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/plugins-fuzz-XXXXXX";
    if (!::mkdtemp(&dir[0])) return 1;
    gPlugIns = dir + "/plugins";
    std::vector<std::string> files;
    CopyPlugIns(VELMORA_PLUGIN_DIR, gPlugIns, files);
    LoadExamples();
    IndexExamples(files);
    if (const char* seeds = std::getenv("PLUGINS_FUZZ_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    if (const char* k = std::getenv("PLUGINS_FUZZ_KIND")) gKind = std::atoi(k) % kKinds;
    std::atexit(PrintExecutions);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || gExamples.empty()) return 0;
    const Kind kind = static_cast<Kind>(gKind >= 0 ? gKind : data[0] % kKinds);
    ++gExecutions[kind];
    const Example& e = gExamples[data[1] % gExamples.size()];
    const bool indexed = kind == kRecord || kind == kDataObject || kind == kPlugInFile;
    if (indexed && size < 3) return 0;
    const size_t which = indexed ? data[2] : 0;
    const size_t skip = indexed ? 3 : 2;
    const std::string payload(reinterpret_cast<const char*>(data) + skip, size - skip);
    switch (kind) {
        case kDrawing: Play(e, payload, e.session); break;
        case kSession: {
            standin::Session s;
            std::string error;
            if (standin::ParseSession(payload, "input", s, error)) Play(e, e.drawing, s);
            break;
        }
        case kRecord: {
            if (e.records.empty()) break;
            const auto& [rsrc, record] = e.records[which % e.records.size()];
            std::string text;
            ReadText(gPlugIns + "/" + rsrc, text);
            Replaced r(rsrc, WithRecord(text, record, payload));
            Play(e, e.drawing, e.session);
            break;
        }
        case kDataObject:
            if (e.dataObjects) Play(e, WithDataObject(e.drawing, which % e.dataObjects, payload), e.session);
            break;
        case kPlugInFile: {
            if (e.files.empty()) break;
            Replaced r(e.files[which % e.files.size()], payload);
            Play(e, e.drawing, e.session);
            break;
        }
        default: break;
    }
    return 0;
}
