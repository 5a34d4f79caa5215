// Glyphtrace end to end through its `main`, as the session player runs it:
// 200 selected texts of 50 characters (10,000 glyphs) in DejaVu Sans, Serif
// and Sans Mono, at 1000 coordinates per inch, turned into outline groups by
// one menu run. Each round is a fresh drawing; the first also opens the font
// files. Prints the time of each round; the target is under 1 s a round,
// single thread.
//
//   build/bench/glyphtrace_bench [texts] [characters] [rounds] [plug-in folder]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "standin/document/kinds/TextData.h"
#include "standin/runner/Session.h"
#include "standin/toolbox/FontEngine.h"

using namespace standin;

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// No spaces, so every character is an outlined glyph; each text starts at a
// different place in the set so the texts differ.
const char kGlyphs[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789&@?!()-+.,";

void Texts(Host& host, long texts, long chars) {
    host.Doc().units.perInch = 1000;
    host.Doc().units.scale = 1;
    host.Doc().SetCurrentLayer(host.Doc().AddLayer("Plan"));
    const long set = sizeof kGlyphs - 1;
    const int32_t size = 200;  // 0.2 in
    for (long i = 0; i < texts; ++i) {
        std::string s;
        for (long k = 0; k < chars; ++k) s += kGlyphs[(i + k) % set];
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjText);  // selected
        Object* o = host.Doc().Obj(h);
        const int32_t top = -static_cast<int32_t>(i) * 3 * size;
        o->Edit<TextData>().text = s;
        o->rect = CoordRect(0, top - 2 * size, static_cast<int32_t>(chars) * size, top);
        o->Edit<TextData>().textSize = size;
        o->Edit<TextData>().font = static_cast<int16_t>(1 + i % 3);
    }
}

const char* kSession = R"({"steps": [{"menu": "Glyphtrace"}]})";

}  // namespace

int main(int argc, char** argv) {
    const long texts = argc > 1 ? std::atol(argv[1]) : 200;
    const long chars = argc > 2 ? std::atol(argv[2]) : 50;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const std::string plugins = argc > 4 ? argv[4] : VELMORA_PLUGIN_DIR;
    std::string error;
    Session session;
    if (!ParseSession(kSession, "bench session", session, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;

    for (int r = 0; r < rounds; ++r) {
        Host host;
        Texts(host, texts, chars);
        std::ostringstream log;
        size_t groups = 0, polys = 0;
        const auto t0 = std::chrono::steady_clock::now();
        {
            SessionPlayer player(host, plugins, log);
            if (!player.Load(session, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
            player.Play(session);
            player.Finish();
            if (player.Faults() || player.Problems()) return std::fprintf(stderr, "%s", log.str().c_str()), 1;
        }
        const double seconds = Since(t0);
        if (log.str().find("main -> 0") == std::string::npos) return std::fprintf(stderr, "%s", log.str().c_str()), 1;
        // Every text must have become a group, or the time means nothing.
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) {
            if (host.Doc().Obj(h)->type == kObjText) return std::fprintf(stderr, "a text was not converted\n"), 1;
            if (host.Doc().Obj(h)->type != kObjGroup) continue;
            ++groups;
            polys += host.Doc().Members(h).size();
        }
        if (groups != static_cast<size_t>(texts) || LiveFontEngineFonts() || LiveFontEngineDCs())
            return std::fprintf(stderr, "%zu groups, %zu fonts and %zu DCs left\n", groups, LiveFontEngineFonts(),
                                LiveFontEngineDCs()),
                   1;
        std::printf("round %d%s  %ld texts x %ld chars = %ld glyphs -> %zu groups, %zu polyshapes  %7.3f s  (target 1 s)\n",
                    r + 1, r == 0 ? " (opens the fonts)" : "", texts, chars, texts * chars, groups, polys, seconds);
    }
    return 0;
}
