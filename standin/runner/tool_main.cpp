// velmora: the stand-in host as a program. Loads a drawing (or starts an
// empty one), plays a session of user steps through real plug-ins, and
// writes the resulting drawing, an SVG plan view and a log of what the user
// saw.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "standin/Describe.h"
#include "standin/DialogView.h"
#include "standin/DrawingIO.h"
#include "standin/IndexPage.h"
#include "standin/OutputFiles.h"
#include "standin/Session.h"
#include "standin/IsoSvg.h"
#include "standin/Svg.h"
#include "standin/ShiftSweep.h"
#include "standin/Sweep.h"
#include "standin/Validator.h"

using namespace standin;

namespace {

const char kUsage[] =
    "usage: velmora --session FILE [--drawing FILE] [--plugins DIR] [--out DIR] [--name NAME] [--quiet]\n"
    "       velmora validate [--plugins DIR] [NAME...]   (see velmora validate --help)\n"
    "       velmora describe [--plugins DIR] NAME...     (a plug-in's mode bar, dialogs, items and pop-ups)\n"
    "\n"
    "  --session FILE   the steps to play (docs/session-format.md)\n"
    "  --drawing FILE   the drawing to start from (docs/drawing-format.md); default: an empty drawing\n"
    "  --plugins DIR    where the plug-ins are; default: plugins/ beside this program\n"
    "  --out DIR        where to write NAME.json, NAME.svg, NAME.before.svg (the drawing as loaded)\n"
    "                   and NAME.log (and NAME.iso.svg when the drawing holds 3D objects), and\n"
    "                   index.html, a page of every session there; default: out\n"
    "  --name NAME      default: the session's \"name\", else the session file's name without .json\n"
    "                   (for a file named session.json: the name of its folder)\n"
    "  --quiet          do not print the log\n"
    "  --fail-allocation K  the K-th allocation from the plug-ins' loading on fails (K from 1)\n"
    "  --fail-sweep     play the session again with each allocation failing in turn, each run in a\n"
    "                   child process; write nothing, say which runs broke a rule (docs/validate.md)\n"
    "  --fail-creation K  the K-th object creation (KT_Create*, KT_DuplicateObject) gives 0\n"
    "  --fail-creation-sweep  the same sweep with each object creation failing in turn\n"
    "  --fail-every N   the sweep fails every allocation up to N (default 2000)...\n"
    "  --fail-spread N  ...and N more spread evenly beyond (default 200)\n"
    "  --shift DX,DY    the drawing and every point of the session moved by (DX, DY) before playing\n"
    "  --shift-sweep    play the session where it is, then moved close to each corner of the\n"
    "                   coordinate range, each run in a child process; write nothing, say which runs\n"
    "                   did not give the same drawing moved (docs/validate.md)\n"
    "\n"
    "Exit status: 0 done; 1 bad input (nothing written); 2 written, but a plug-in broke a host rule\n"
    "(FAULT in the log); 3 written, no rule broken, but the session asked for what cannot be done\n"
    "(SESSION in the log: a grey item, a pop-up entry past its end, a dialog left open).\n";

// A plug-in broke a host rule; else the session's script asked the impossible.
constexpr int kExitFault = 2, kExitSessionProblem = 3;

int Fail(const std::string& message) {
    std::cerr << "velmora: " << message << "\n";
    return 1;
}

// Writes what the log gets to the terminal as well.
class Tee : public std::streambuf {
public:
    Tee(std::streambuf* a, std::streambuf* b) : fA(a), fB(b) {}

protected:
    int overflow(int c) override {
        if (c == EOF) return !EOF;
        if (fA->sputc(static_cast<char>(c)) == EOF) return EOF;
        if (fB && fB->sputc(static_cast<char>(c)) == EOF) return EOF;
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        fA->sputn(s, n);
        if (fB) fB->sputn(s, n);
        return n;
    }
    int sync() override {
        if (fB) fB->pubsync();
        return fA->pubsync();
    }

private:
    std::streambuf* fA;
    std::streambuf* fB;
};

std::string Dirname(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Basename(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ProgramDir(const char* argv0) {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        return Dirname(buf);
    }
    return Dirname(argv0);
}

bool MakeDirs(const std::string& dir, std::string& error) {
    std::string path;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        path = dir.substr(0, pos);
        if (path.empty()) continue;
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            error = path + ": cannot make the folder (" + std::strerror(errno) + ")";
            return false;
        }
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir + ": not a folder";
        return false;
    }
    return true;
}

std::string DefaultName(const Session& s, const std::string& path) {
    if (!s.name.empty()) return s.name;
    std::string base = Basename(path);
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
    if (base == "session") {
        char real[PATH_MAX];
        std::string dir = ::realpath(Dirname(path).c_str(), real) ? Basename(real) : Basename(Dirname(path));
        if (!dir.empty() && dir != "." && dir != "/" && dir != "..") return dir;
    }
    return base.empty() ? "session" : base;
}

bool AddBeforePicture(OutputFiles& files, const Host& host, const std::string& base, std::string& error) {
    return files.Add(base + ".before.svg", [&](std::ostream& os) { WriteSvg(host, os); }, error);
}

// The folder's index page, rewritten after every run; a page that cannot
// be written is said, and spoils nothing else.
void WriteIndex(const std::string& outDir) {
    std::string error;
    std::vector<std::string> names = FolderFiles(outDir);
    if (!WriteFileAtomically(outDir + "/index.html", [&](std::ostream& os) { WriteIndexPage(names, os); }, error))
        std::cerr << "velmora: " << error << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "describe")
        return DescribeMain(std::vector<std::string>(argv + 2, argv + argc), ProgramDir(argv[0]) + "/plugins", std::cout,
                            std::cerr);
    if (argc > 1 && std::string(argv[1]) == "validate")
        return ValidateMain(std::vector<std::string>(argv + 2, argv + argc), ProgramDir(argv[0]) + "/plugins", std::cout,
                            std::cerr);
    std::string sessionPath, drawingPath, plugInDir, outDir = "out", name;
    bool quiet = false, sweep = false;
    bool creationSweep = false, shiftSweep = false;
    std::string shift;
    std::string failAt, failCreation, failEvery, failSpread;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--session") ok = value(sessionPath);
        else if (a == "--drawing") ok = value(drawingPath);
        else if (a == "--plugins") ok = value(plugInDir);
        else if (a == "--out") ok = value(outDir);
        else if (a == "--name") ok = value(name);
        else if (a == "--quiet") quiet = true;
        else if (a == "--fail-allocation") ok = value(failAt);
        else if (a == "--fail-sweep") sweep = true;
        else if (a == "--fail-creation") ok = value(failCreation);
        else if (a == "--fail-creation-sweep") sweep = creationSweep = true;
        else if (a == "--fail-every") ok = value(failEvery);
        else if (a == "--fail-spread") ok = value(failSpread);
        else if (a == "--shift") ok = value(shift);
        else if (a == "--shift-sweep") shiftSweep = true;
        else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "velmora: unknown argument \"" << a << "\"\n" << kUsage;
            return 1;
        }
        if (!ok) {
            std::cerr << "velmora: " << a << " needs a value\n" << kUsage;
            return 1;
        }
    }
    if (sessionPath.empty()) {
        std::cerr << "velmora: --session is required\n" << kUsage;
        return 1;
    }
    if (plugInDir.empty()) plugInDir = ProgramDir(argv[0]) + "/plugins";
    if (!name.empty() && !UsableFileName(name)) return Fail("--name: not usable as a file name");

    long long failK = 0, failC = 0;
    SweepOptions sweepOptions;
    auto count = [](const std::string& text, long long low, long long& into) {
        char* end = nullptr;
        into = std::strtoll(text.c_str(), &end, 10);
        return !text.empty() && *end == 0 && into >= low && into <= INT_MAX;
    };
    long long every = 0, spread = 0;
    if (!failAt.empty() && !count(failAt, 1, failK)) return Fail("--fail-allocation " + failAt + ": a whole number from 1");
    if (!failCreation.empty() && !count(failCreation, 1, failC))
        return Fail("--fail-creation " + failCreation + ": a whole number from 1");
    if (!failEvery.empty() && !count(failEvery, 0, every)) return Fail("--fail-every " + failEvery + ": a whole number");
    if (!failSpread.empty() && !count(failSpread, 0, spread)) return Fail("--fail-spread " + failSpread + ": a whole number");
    if (!failEvery.empty()) sweepOptions.everyUpTo = static_cast<uint64_t>(every);
    if (!failSpread.empty()) sweepOptions.spread = static_cast<uint64_t>(spread);
    if (creationSweep) sweepOptions.target = SweepOptions::Creations;

    int32_t shiftX = 0, shiftY = 0;
    if (!shift.empty() && !ParseShift(shift, shiftX, shiftY))
        return Fail("--shift " + shift + ": two whole coordinates, DX,DY");

    std::string error;
    Session session;
    if (!LoadSessionFile(sessionPath, session, error)) return Fail(error);
    if (name.empty()) name = DefaultName(session, sessionPath);
    if (shiftSweep) return ShiftSweep(session, drawingPath, plugInDir, ShiftSweepOptions(), std::cout);
    if (sweep) return FailSweep(session, drawingPath, plugInDir, sweepOptions, std::cout);

    Host host;
    if (!drawingPath.empty() && !LoadDrawingFile(host, drawingPath, error)) return Fail(error);
    if ((shiftX || shiftY) &&
        (!ShiftDrawing(host, shiftX, shiftY, error) || !ShiftSession(session, shiftX, shiftY, error)))
        return Fail("--shift: " + error);

    const std::string base = outDir + "/" + name;
    OutputFiles files;
    std::ostringstream logText;
    Tee tee(logText.rdbuf(), quiet ? nullptr : std::cout.rdbuf());
    std::ostream log(&tee);
    log << "velmora: session " << sessionPath << " on "
        << (drawingPath.empty() ? std::string("an empty drawing") : "drawing " + drawingPath) << "\n";
    size_t faults = 0, problems = 0;
    SvgOptions svgOptions;
    svgOptions.overlay = true;
    {
        SessionPlayer player(host, plugInDir, log);
        if (failK) host.Memory().FailNthAllocation(static_cast<int>(failK));
        if (failC) host.FailNthCreation(static_cast<int>(failC));
        if (!player.Load(session, error)) return Fail(error);
        // The drawing as loaded, staged now and renamed into place with the rest.
        if (!MakeDirs(outDir, error)) return Fail(error);
        if (!AddBeforePicture(files, host, base, error)) return Fail(error + "; nothing was written");
        player.Play(session);
        player.Finish();
        faults = player.Faults();
        problems = player.Problems();
        svgOptions.results = player.Results();
    }
    size_t objects = 0, selected = 0;
    for (ObjectHandle l : host.Layers())
        for (ObjectHandle h : host.Members(l)) {
            ++objects;
            if (host.Obj(h)->selected) ++selected;
        }
    // Each dialog view's last drawing goes beside the log as a small SVG.
    for (const auto& [key, d] : host.Dialogs().drawings)
        if (d.item > 0)
            log << "dialog " << d.dialog << " item " << d.item << ": last drawing in " << ViewSvgName(name, d) << "\n";
    if (host.sheetShown) {
        log << "view: zoom " << host.Zoom() << ", centre (" << host.viewCentre.x << ", " << host.viewCentre.y
            << "), user origin (" << host.userOrigin.x << ", " << host.userOrigin.y << ")\n";
        for (ObjectHandle l : host.Layers()) {
            const Object& layer = *host.Obj(l);
            log << "layer \"" << layer.name << "\": scale " << layer.scale << ", projection " << layer.projection
                << (l == host.CurrentLayer() ? " (current)" : "") << "\n";
        }
    }
    log << "drawing: " << host.Layers().size() << " layer(s), " << objects << " object(s) on them, " << selected
        << " selected\n";
    log << "faults: " << faults << ", session problems: " << problems << "\n";
    log.flush();

    // All or none: a run never leaves its drawing beside another run's SVG and log.
    std::string logCopy = logText.str();
    bool ok = files.Add(base + ".json", [&](std::ostream& os) { SaveDrawing(host, os); }, error) &&
              files.Add(base + ".svg", [&](std::ostream& os) { WriteSvg(host, os, svgOptions); }, error);
    for (const auto& [key, d] : host.Dialogs().drawings)
        if (ok && d.item > 0)
            ok = files.Add(outDir + "/" + ViewSvgName(name, d), [&d = d](std::ostream& os) { WriteViewSvg(d, os); },
                           error);
    const bool iso = HasIsoContent(host);
    if (ok && iso) ok = files.Add(base + ".iso.svg", [&](std::ostream& os) { WriteIsoSvg(host, os); }, error);
    // No 3D: no picture, and none left from an earlier run.
    if (!iso) files.Remove(base + ".iso.svg");
    ok = ok && files.Add(base + ".log", [&](std::ostream& os) { os << logCopy; }, error) && files.Commit(error);
    if (!ok) return Fail(error + (files.Replaced() ? "" : "; nothing was written"));
    WriteIndex(outDir);
    if (!quiet) std::cout << "wrote " << base << ".json, " << base << ".svg, " << base << ".log\n";
    if (faults || problems) {
        std::cerr << "velmora: " << sessionPath << ": " << faults << " fault(s), " << problems
                  << " session problem(s); see " << base << ".log\n";
        return faults ? kExitFault : kExitSessionProblem;
    }
    return 0;
}
