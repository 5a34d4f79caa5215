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
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "standin/runner/Describe.h"
#include "standin/toolbox/DialogView.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/IndexPage.h"
#include "standin/runner/OutputFiles.h"
#include "standin/runner/PluginImports.h"
#include "standin/runner/PictureCompare.h"
#include "standin/runner/ProcessMemory.h"
#include "standin/runner/Session.h"
#include "standin/runner/IsoSvg.h"
#include "standin/runner/Svg.h"
#include "standin/runner/ShiftSweep.h"
#include "standin/runner/Sweep.h"
#include "standin/runner/Validator.h"
#include "standin/document/kinds/LayerData.h"

using namespace standin;

namespace {

// Printed to standard output for --help and to standard error after each argument fault; the exit
// codes it lists are the ones main and RunSession return.
const char kUsage[] =
    "usage: velmora --session FILE [--drawing FILE] [--plugins DIR] [--out DIR] [--name NAME] [--quiet]\n"
    "       velmora validate [--plugins DIR] [NAME...]   (see velmora validate --help)\n"
    "       velmora describe [--plugins DIR] NAME...     (a plug-in's mode bar, dialogs, items and pop-ups)\n"
    "       velmora imports LIBRARY...                   (fails when a library needs more than the SDK)\n"
    "       velmora compare-picture STORED MADE          (which elements of a picture differ from the stored one)\n"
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

// Always returns 1, the status for bad input, so a caller can end with return Fail(...).
int Fail(const std::string& message) {
    std::cerr << "velmora: " << message << "\n";
    return 1;
}

// Writes what the log gets to the terminal as well.
class Tee : public std::streambuf {
public:
    // `b` may be null, which is how --quiet keeps the log out of the terminal while it still goes
    // to `a`.
    Tee(std::streambuf* a, std::streambuf* b) : fA(a), fB(b) {}

protected:
    // The Tee never sets a put area, so every single character that sputc writes lands here and is
    // passed straight through to both buffers.
    int overflow(int c) override {
        // An EOF argument only asks for a flush; !EOF is 0, a value other than EOF, so the call
        // reports success without writing anything.
        if (c == EOF) return !EOF;
        if (fA->sputc(static_cast<char>(c)) == EOF) return EOF;
        if (fB && fB->sputc(static_cast<char>(c)) == EOF) return EOF;
        return c;
    }
    // Whole runs of text go to both buffers in one call each, skipping the per-character path
    // through overflow.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        fA->sputn(s, n);
        if (fB) fB->sputn(s, n);
        return n;
    }
    // Flushes the terminal buffer first, then returns the result of syncing the log buffer.
    int sync() override {
        if (fB) fB->pubsync();
        return fA->pubsync();
    }

private:
    std::streambuf* fA;
    std::streambuf* fB;
};

// "a/b/c" gives "a/b", "file" gives ".", "/x" gives "/", and "a/b/" gives "a/b".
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

// Reading /proc/self/exe gives the program's real path whatever folder it was started from;
// argv[0]'s folder is only the fallback when that read fails.
std::string ProgramDir(const char* argv0) {
    char buf[4096];
    // readlink does not add a terminating zero, so one byte is kept free for it on the next lines.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        return Dirname(buf);
    }
    return Dirname(argv0);
}

// Makes each prefix of `dir` that ends before a slash, then the whole path. For "out/a/b" that is
// "out", "out/a", "out/a/b". For "/tmp/x" the search starts at 1, so the root itself is never
// made.
bool MakeDirs(const std::string& dir, std::string& error) {
    std::string path;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        path = dir.substr(0, pos);
        if (path.empty()) continue;
        // EEXIST is accepted so folders that already exist pass. mkdir also gives EEXIST when the
        // path is an ordinary file, which is why the stat below checks the last part is a folder.
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            error = path + ": cannot make the folder (" + std::strerror(errno) + ")";
            return false;
        }
    }
    struct stat st;
    // An empty `dir` makes no folder in the loop and is caught here, because stat of "" fails.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir + ": not a folder";
        return false;
    }
    return true;
}

// "runs/door.json" gives "door". A bare ".json" is five characters and stays as it is.
// "examples/door/session.json" gives "door".
std::string DefaultName(const Session& s, const std::string& path) {
    if (!s.name.empty()) return s.name;
    std::string base = Basename(path);
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
    if (base == "session") {
        char real[PATH_MAX];
        // realpath resolves "." and "..", so "./session.json" is named after the real folder. If
        // realpath fails, the folder's name is taken as written, and ".", "/", ".." or "" fall
        // through to "session".
        std::string dir = ::realpath(Dirname(path).c_str(), real) ? Basename(real) : Basename(Dirname(path));
        if (!dir.empty() && dir != "." && dir != "/" && dir != "..") return dir;
    }
    return base.empty() ? "session" : base;
}

// The folder's index page, rewritten after every run under the lock the
// outputs are committed under: runners sharing the folder each list it
// whole. False with `error` when the page cannot be written.
bool WriteIndex(const std::string& outDir, std::string& error) {
    OutputFolderLock lock(outDir);
    // The listing is taken after the lock is held, so it includes every run already committed to
    // the folder.
    std::vector<std::string> names = FolderFiles(outDir);
    return WriteFileAtomically(outDir + "/index.html", [&](std::ostream& os) { WriteIndexPage(names, os); }, error);
}

// A run's options as given on the command line, checked.
struct RunArgs {
    // Only outDir has a default here; plugInDir is filled in by ParseRunArgs once every argument
    // has been read.
    std::string sessionPath, drawingPath, plugInDir, outDir = "out", name;
    bool quiet = false;
    bool sweep = false, shiftSweep = false;  // a sweep instead of one run
    long long failAllocation = 0, failCreation = 0;  // 0: none made to fail
    SweepOptions sweepOptions;
    // The --shift offsets, both 0 when no shift is asked for.
    int32_t shiftX = 0, shiftY = 0;
};

// Reads the options; false when the run ends here, with its exit status in
// `exitCode` (0 for the usage asked for, 1 for a fault in the arguments).
bool ParseRunArgs(int argc, char** argv, RunArgs& args, int& exitCode) {
    // Number-valued options are gathered as text and checked after the loop. Their order on the
    // command line does not matter, and a repeated option keeps its last value.
    bool creationSweep = false;
    std::string shift, failAt, failCreation, failEvery, failSpread;
    // Set before the loop so that every early false return below, except --help, reports a
    // bad-argument status.
    exitCode = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value, and fails only when the option is the
        // last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--session") ok = value(args.sessionPath);
        else if (a == "--drawing") ok = value(args.drawingPath);
        else if (a == "--plugins") ok = value(args.plugInDir);
        else if (a == "--out") ok = value(args.outDir);
        else if (a == "--name") ok = value(args.name);
        else if (a == "--quiet") args.quiet = true;
        else if (a == "--fail-allocation") ok = value(failAt);
        else if (a == "--fail-sweep") args.sweep = true;
        else if (a == "--fail-creation") ok = value(failCreation);
        else if (a == "--fail-creation-sweep") args.sweep = creationSweep = true;
        else if (a == "--fail-every") ok = value(failEvery);
        else if (a == "--fail-spread") ok = value(failSpread);
        else if (a == "--shift") ok = value(shift);
        else if (a == "--shift-sweep") args.shiftSweep = true;
        else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            exitCode = 0;
            return false;
        } else {
            std::cerr << "velmora: unknown argument \"" << a << "\"\n" << kUsage;
            return false;
        }
        if (!ok) {
            std::cerr << "velmora: " << a << " needs a value\n" << kUsage;
            return false;
        }
    }
    if (args.sessionPath.empty()) {
        std::cerr << "velmora: --session is required\n" << kUsage;
        return false;
    }
    // Resolved after the loop so that a --plugins given anywhere on the command line wins.
    if (args.plugInDir.empty()) args.plugInDir = ProgramDir(argv[0]) + "/plugins";
    // Prints the message and returns false, leaving exitCode at 1.
    auto bad = [&](const std::string& message) {
        Fail(message);
        return false;
    };
    if (!args.name.empty() && !UsableFileName(args.name)) return bad("--name: not usable as a file name");
    if (!args.name.empty() && EndsLikeAnOutput(args.name))
        return bad("--name: ends as an output's name does (" + std::string(kOutputEndings) + ")");

    // The whole text must be a base-10 number between `low` and INT_MAX. "12x" stops at 'x' and is
    // rejected, "" is rejected, and an overflow gives LLONG_MAX, which is also rejected. The
    // INT_MAX cap matters because the fail counts are cast to int when they are applied.
    auto count = [](const std::string& text, long long low, long long& into) {
        char* end = nullptr;
        into = std::strtoll(text.c_str(), &end, 10);
        return !text.empty() && *end == 0 && into >= low && into <= INT_MAX;
    };
    long long every = 0, spread = 0;
    // The low bound of 1 rejects "--fail-allocation 0"; a value of 0 would mean that nothing is
    // made to fail.
    if (!failAt.empty() && !count(failAt, 1, args.failAllocation))
        return bad("--fail-allocation " + failAt + ": a whole number from 1");
    if (!failCreation.empty() && !count(failCreation, 1, args.failCreation))
        return bad("--fail-creation " + failCreation + ": a whole number from 1");
    if (!failEvery.empty() && !count(failEvery, 0, every)) return bad("--fail-every " + failEvery + ": a whole number");
    if (!failSpread.empty() && !count(failSpread, 0, spread)) return bad("--fail-spread " + failSpread + ": a whole number");
    // The sweep settings are overwritten only when their option was given, so SweepOptions keeps
    // its own defaults otherwise.
    if (!failEvery.empty()) args.sweepOptions.everyUpTo = static_cast<uint64_t>(every);
    if (!failSpread.empty()) args.sweepOptions.spread = static_cast<uint64_t>(spread);
    if (creationSweep) args.sweepOptions.target = SweepOptions::Creations;

    if (!shift.empty() && !ParseShift(shift, args.shiftX, args.shiftY))
        return bad("--shift " + shift + ": two whole coordinates, DX,DY");
    return true;
}

// The drawing the session starts from: the file (or an empty drawing),
// moved when asked.
bool LoadStart(Host& host, const RunArgs& args, Session* session, std::string& error) {
    // With no --drawing, the host keeps the empty drawing it starts with.
    if (!args.drawingPath.empty() && !LoadDrawingFile(host, args.drawingPath, error)) return false;
    // The drawing and the session's points are moved by the same (DX, DY) so that they stay
    // aligned. A null `session` moves only the drawing, which is how WriteOutputs reloads the
    // start.
    if ((args.shiftX || args.shiftY) &&
        (!ShiftDrawing(host, args.shiftX, args.shiftY, error) ||
         (session && !ShiftSession(*session, args.shiftX, args.shiftY, error)))) {
        error = "--shift: " + error;
        return false;
    }
    return true;
}

// The log's closing lines: the dialogs' pictures, the view and the layers
// when the sheet is shown, and the counts.
void LogSummary(std::ostream& log, Host& host, const std::string& name, size_t faults, size_t problems) {
    // Counted by walking each layer's member chain from firstMember along next until a handle of
    // 0.
    size_t objects = 0, selected = 0;
    const Document& doc = host.Doc();  // read along the lists, no layer copied
    for (ObjectHandle l : doc.Layers())
        for (ObjectHandle h = doc.Obj(l)->firstMember; h; h = doc.Obj(h)->next) {
            ++objects;
            if (doc.Obj(h)->selected) ++selected;
        }
    // Each dialog view's last drawing goes beside the log as a small SVG.
    for (const auto& [key, d] : host.Dialogs().drawings)
        if (d.item > 0)
            log << "dialog " << d.dialog << " item " << d.item << ": last drawing in " << ViewSvgName(name, d) << "\n";
    if (host.Doc().sheet.shown) {
        log << "view: zoom " << host.Doc().Zoom() << ", centre (" << host.Doc().view.centre.x << ", " << host.Doc().view.centre.y
            << "), user origin (" << host.Doc().sheet.userOrigin.x << ", " << host.Doc().sheet.userOrigin.y << ")\n";
        for (ObjectHandle l : host.Doc().Layers()) {
            const Object& layer = *host.Doc().Obj(l);
            log << "layer \"" << layer.name << "\": scale " << layer.Data<LayerData>().scale << ", projection " << layer.Data<LayerData>().projection
                << (l == host.Doc().CurrentLayer() ? " (current)" : "") << "\n";
        }
    }
    log << "drawing: " << host.Doc().Layers().size() << " layer(s), " << objects << " object(s) on them, " << selected
        << " selected\n";
    log << "faults: " << faults << ", session problems: " << problems << "\n";
}

// The before view drawn at the start, in the frame of the drawing as
// loaded: the views share one frame, the union of both drawings' extents,
// and where the session's drawing lies inside the loaded one's (as what is
// made from a drawing's own points does) that frame is already this one.
struct EarlyBefore {
    Extent extent;
    std::string svg;
};

// Called before the session plays, while the host still holds the drawing as loaded. Its own
// extent is both the picture's and the frame's.
EarlyBefore DrawBefore(const Host& host) {
    EarlyBefore early;
    SvgOptions options;
    options.overlay = true;
    early.extent = PictureExtent(host, options);
    options.alsoFramed = early.extent;
    options.alsoFramedHoldsAll = true;
    std::ostringstream os;
    WriteSvg(host, os, options);
    early.svg = os.str();
    return early;
}

// Two empty extents count as equal whatever their coordinates hold. Otherwise all four edges must
// match exactly.
bool SameExtent(const Extent& a, const Extent& b) {
    return a.any == b.any && (!a.any || (a.l == b.l && a.b == b.b && a.r == b.r && a.t == b.t));
}

// The drawing, its pictures and the log, all or none: a run never leaves its
// drawing beside another run's SVG and log.
bool WriteOutputs(OutputFiles& files, Host& host, const RunArgs& args, const SvgOptions& svgOptions,
                  EarlyBefore& early, const std::string& logText, std::string& error) {
    const std::string base = args.outDir + "/" + args.name;
    // The shared frame is the union of the loaded drawing's extent and the played drawing's
    // extent.
    Extent frame = early.extent;
    frame.Add(PictureExtent(host, svgOptions));
    SvgOptions afterOptions = svgOptions;
    afterOptions.alsoFramed = frame;
    afterOptions.alsoFramedHoldsAll = true;
    // Else the drawing as loaded, loaded again, is drawn in the wider frame.
    // Its selection is outlined as the after view's is.
    Host before;
    SvgOptions beforeOptions;
    beforeOptions.overlay = true;
    beforeOptions.alsoFramed = frame;
    beforeOptions.alsoFramedHoldsAll = true;
    // When the union is no wider than the loaded extent, the SVG drawn at the start already fits
    // the frame. Only when the frame has grown is the start reloaded, without the session, into a
    // fresh host and drawn again.
    const bool drawn = SameExtent(frame, early.extent);
    if (!drawn && !LoadStart(before, args, nullptr, error)) return false;
    bool ok = files.Add(base + ".before.svg",
                        [&](std::ostream& os) {
                            if (drawn) os << early.svg;
                            else WriteSvg(before, os, beforeOptions);
                        },
                        error);
    // Swapping with an empty string gives up the text's memory, which clear() need not do.
    std::string().swap(early.svg);
    ok = ok && files.Add(base + ".json", [&](std::ostream& os) { SaveDrawing(host, os); }, error) &&
              files.Add(base + ".svg", [&](std::ostream& os) { WriteSvg(host, os, afterOptions); }, error);
    // Adds one picture for each dialog drawing whose item is above 0, and stops adding after the
    // first failure. The init-capture is there because a structured binding cannot be captured by
    // a lambda before C++20.
    for (const auto& [key, d] : host.Dialogs().drawings)
        if (ok && d.item > 0)
            ok = files.Add(args.outDir + "/" + ViewSvgName(args.name, d),
                           [&d = d](std::ostream& os) { WriteViewSvg(d, os); }, error);
    const bool iso = HasIsoContent(host);
    if (ok && iso) ok = files.Add(base + ".iso.svg", [&](std::ostream& os) { WriteIsoSvg(host, os); }, error);
    // No 3D: no picture, and none left from an earlier run; nor dialog
    // pictures this run did not draw.
    if (!iso) files.Remove(base + ".iso.svg");
    std::set<std::string> views;
    for (const auto& [key, d] : host.Dialogs().drawings)
        if (d.item > 0) views.insert(ViewSvgName(args.name, d));
    // Matches files of this run's name that have "-dialog-" right after the name and that no
    // dialog view of this run produced.
    for (const std::string& f : FolderFiles(args.outDir))
        if (IsOutputOf(args.name, f) && f.compare(args.name.size(), 8, "-dialog-") == 0 && !views.count(f))
            files.Remove(args.outDir + "/" + f);
    // The log is added last, and only a successful Commit makes the whole set visible.
    return ok && files.Add(base + ".log", [&](std::ostream& os) { os << logText; }, error) && files.Commit(error);
}

// One session played on its drawing (both moved first when asked), the
// outputs written; the exit status.
int RunSession(const RunArgs& args, Session& session) {
    std::string error;
    Host host;
    if (!LoadStart(host, args, &session, error)) return Fail(error);
    // Must come before the session plays, because playing changes the host's drawing.
    EarlyBefore early = DrawBefore(host);

    const std::string base = args.outDir + "/" + args.name;
    OutputFiles files;
    std::ostringstream logText;
    // With --quiet the second buffer is null, so the log goes only into logText, which is later
    // written as NAME.log.
    Tee tee(logText.rdbuf(), args.quiet ? nullptr : std::cout.rdbuf());
    std::ostream log(&tee);
    log << "velmora: session " << args.sessionPath << " on "
        << (args.drawingPath.empty() ? std::string("an empty drawing") : "drawing " + args.drawingPath) << "\n";
    size_t faults = 0, problems = 0;
    SvgOptions svgOptions;
    svgOptions.overlay = true;
    {
        SessionPlayer player(host, args.plugInDir, log);
        // Armed after the player is made and before Load, so the K-th allocation is counted from
        // the plug-ins' loading on, as the usage says.
        if (args.failAllocation) host.Memory().FailNthAllocation(static_cast<int>(args.failAllocation));
        if (args.failCreation) host.Doc().FailNthCreation(static_cast<int>(args.failCreation));
        if (!player.Load(session, error)) return Fail(error);
        // The output folder is made only after the session has loaded, so a session that fails to
        // load leaves nothing on disk.
        if (!MakeDirs(args.outDir, error)) return Fail(error);
        // What a run of this name killed on the way left behind.
        RemoveStaleTemporaries(args.outDir, [&](const std::string& f) { return f == "index.html" || IsOutputOf(args.name, f); });
        player.Play(session);
        player.Finish();
        faults = player.Faults();
        problems = player.Problems();
        svgOptions.results = player.Results();
    }
    LogSummary(log, host, args.name, faults, problems);
    log.flush();

    if (!WriteOutputs(files, host, args, svgOptions, early, logText.str(), error))
        return Fail(error + (files.Replaced() ? "" : "; nothing was written"));
    if (!WriteIndex(args.outDir, error)) return Fail(error);
    if (!args.quiet) std::cout << "wrote " << base << ".json, " << base << ".svg, " << base << ".log\n";
    if (faults || problems) {
        std::cerr << "velmora: " << args.sessionPath << ": " << faults << " fault(s), " << problems
                  << " session problem(s); see " << base << ".log\n";
        // A run with both faults and session problems returns the fault status, 2.
        return faults ? kExitFault : kExitSessionProblem;
    }
    return 0;
}

}  // namespace

// Each subcommand is recognised only as the first argument, and is handed the arguments that
// follow it.
int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "describe")
        return DescribeMain(std::vector<std::string>(argv + 2, argv + argc), ProgramDir(argv[0]) + "/plugins", std::cout,
                            std::cerr);
    if (argc > 1 && std::string(argv[1]) == "imports")
        return ImportsMain(std::vector<std::string>(argv + 2, argv + argc), std::cerr);
    if (argc > 1 && std::string(argv[1]) == "compare-picture")
        return ComparePictureMain(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    if (argc > 1 && std::string(argv[1]) == "validate")
        return ValidateMain(std::vector<std::string>(argv + 2, argv + argc), ProgramDir(argv[0]) + "/plugins", std::cout,
                            std::cerr);
    RunArgs args;
    int exitCode = 0;
    // exitCode is 0 after --help and 1 after a bad argument.
    if (!ParseRunArgs(argc, argv, args, exitCode)) return exitCode;

    std::string error;
    Session session;
    if (!LoadSessionFile(args.sessionPath, session, error)) return Fail(error);
    // The default name can come from the session's own "name", so it is chosen only after the
    // session file is loaded.
    if (args.name.empty()) {
        args.name = DefaultName(session, args.sessionPath);
        // Checked as --name is: a file ".x.json" would give hidden outputs.
        if (!UsableFileName(args.name) || EndsLikeAnOutput(args.name))
            return Fail(args.sessionPath + ": its file name gives outputs no usable name (leading \".\", control "
                        "characters, or ending as an output's does: " + std::string(kOutputEndings) + "); give --name");
    }
    // The shift sweep is checked first, so when both sweeps are asked for, only it runs. Each
    // sweep is given only the session, the drawing path and the plug-in folder.
    if (args.shiftSweep) return ShiftSweep(session, args.drawingPath, args.plugInDir, ShiftSweepOptions(), std::cout);
    if (args.sweep) return FailSweep(session, args.drawingPath, args.plugInDir, args.sweepOptions, std::cout);
    // One session, then exit: freed memory is worth more kept than returned.
    KeepFreedMemory();
    return RunSession(args, session);
}
