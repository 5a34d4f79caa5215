/*
 * Checks plug-in libraries against the host's rules and prints a PASS, FAIL or SKIP line per
 * check. ValidateMain parses the command line, settles each library's kind (from --kind, then
 * example sessions, then the library's own mark) and passes the path to ValidateLibrary.
 * ValidateLibrary reads exported and imported symbols and the resource file itself, but runs every
 * check that loads the library in a child process through Isolate. Each such check builds a Bench,
 * a host with the library loaded, and drives it with UseOnce and ActAndUndo; the child reports
 * only through "FAIL", "SKIP", "at" and "missing" lines, which Isolate turns into a CheckResult.
 * The missing ids gathered across all checks feed the resource-ids result, so that one is made
 * last, and one check that runs out of time makes the rest of that library's checks skip.
 */
#include "standin/runner/Validator.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "standin/runner/DrawingCompare.h"
#include "standin/runner/DrawingIO.h"
#include "standin/callbacks/Host.h"
#include "standin/runner/Isolated.h"
#include "standin/runner/PluginImports.h"
#include "standin/toolbox/ItemLabel.h"
#include "standin/runner/Session.h"

namespace standin {

namespace {

// The items a user sets that a session writer could know only by number:
// each dialog's edit, check box, radio button and pop-up without a label.
std::string UnlabelledItems(const Resources& res) {
    // Builds one clause per dialog, joined by "; ". For example, a dialog 128 with unlabelled
    // items 3 and 5 gives "dialog 128 has items with no label: 3 (kind), 5 (kind)". An empty
    // result means every item that needs a label has one.
    std::string said;
    for (const auto& [id, d] : res.dialogs) {
        std::string items;
        for (const DialogItemRes& it : d.items)
            if (ItemNeedsLabel(it.kind) && ItemLabel(d.items, it, [](const DialogItemRes& x) { return x.text; }).empty())
                items += (items.empty() ? "" : ", ") + std::to_string(it.number) + " (" + ItemKindName(it.kind) + ")";
        if (!items.empty())
            said += (said.empty() ? "" : "; ") + std::string("dialog ") + std::to_string(id) + " has items with no label: " +
                    items;
    }
    // The hint is added once, after all dialogs, and only when something was found, so the caller
    // can still test the result for empty.
    if (!said.empty()) said += " (give each a box beside its static text, or a \"label\")";
    return said;
}

using Say = std::function<void(const std::string&)>;

// Check names, as printed and as listed by CheckNames; resource-ids is reported last because it
// sums up what the other checks found missing.
const char kLoad[] = "load";
const char kExports[] = "exports";
const char kImports[] = "imports";
const char kResources[] = "resources";
const char kResourceIds[] = "resource-ids";
const char kProtocol[] = "protocol";
const char kUnknownActions[] = "unknown-actions";
const char kFailedCreate[] = "dispose-after-failed-create";
const char kRecreate[] = "recreate";
const char kNoLeak[] = "no-leak";
const char kCursors[] = "cursors";
const char kModeBar[] = "mode-bar";
const char kSetupSetdown[] = "setup-setdown";
const char kDrawings[] = "drawings";

// Besides main, a library exports the mark of its kind (frame/Entry.h) and
// the inline members of the host's classes that the frame compiles into it
// (frame/Dialogs.h): by design, and nothing calls those by name.
const char* const kFrameExports[] = {kPlugInKindSymbol, "_ZNK7KeyList7HasKeysEv", "_ZN7TDialog7AddViewEP8TDlgView"};

// Actions neither protocol has.
const int32_t kUnknownActionCodes[] = {0, -1, 9, 1000};

// Answers queued for one action: more than any plug-in asks for in one go.
const size_t kAnswersQueued = 64;

// Everything after the last slash; a path with no slash comes back whole.
std::string Basename(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Swaps the last three characters for ".rsrc.json", so "plugins/foo.so" gives
// "plugins/foo.rsrc.json"; callers pass paths ending in ".so".
std::string ResourcePath(const std::string& path) { return path.substr(0, path.size() - 3) + ".rsrc.json"; }

// True only for an existing regular file: a folder of that name, or a failed stat, counts as
// missing.
bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ---------------------------------------------------------------- drawings

// One object of each kind a plug-in may meet on a plain drawing, as the
// drawing file writes it.
const std::vector<std::pair<const char*, const char*>>& KindObjects() {
    // Built once on first call; each entry pairs the kind's name, used in case labels, with one
    // JSON object that DrawingCases wraps in a layer.
    static const std::vector<std::pair<const char*, const char*>> objects = {
        {"line", R"({"type": "line", "points": [[0, 0], [100, 50]]})"},
        {"rect", R"({"type": "rect", "rect": [0, 0, 100, 50]})"},
        {"oval", R"({"type": "oval", "rect": [0, 0, 100, 50]})"},
        {"roundRect", R"({"type": "roundRect", "rect": [0, 0, 100, 50], "diameters": [10, 10]})"},
        {"arc", R"({"type": "arc", "rect": [0, 0, 100, 100], "startAngle": 0, "sweepAngle": 90})"},
        {"quarterArc", R"({"type": "quarterArc", "rect": [0, 0, 100, 100], "quadrant": 1})"},
        {"polygon", R"({"type": "polygon", "points": [[0, 0], [100, 0], [50, 80]], "closed": true})"},
        {"polyVariant", R"({"type": "polyVariant", "points": [[0, 0], [100, 0], [50, 80]]})"},
        {"polyline", R"({"type": "polyline", "points": [[0, 0, 3, 20], [100, 0], [100, 80]]})"},
        {"locus", R"({"type": "locus", "points": [[50, 25]]})"},
        {"locus3D", R"({"type": "locus3D", "points3": [[50, 25, 10]]})"},
        {"polygon3D", R"({"type": "polygon3D", "points3": [[0, 0, 0], [100, 0, 5], [50, 80, 10]], "closed": true})"},
        {"text", R"({"type": "text", "text": "Text", "rect": [0, 0, 100, 20]})"},
        {"group", R"({"type": "group", "members": [{"type": "rect", "rect": [0, 0, 100, 50]}]})"},
    };
    return objects;
}

// A drawing to run a check on; the label names it in failure places such as "a selected rect".
struct DrawingCase {
    std::string label;
    std::string json;  // empty: an empty drawing
};

std::vector<DrawingCase> DrawingCases() {
    // The empty drawing comes first, then each kind unselected and selected. With the 14 kinds
    // that is 1 + 14 × 2 = 29 cases, and every per-drawing check runs that many times over.
    std::vector<DrawingCase> cases{{"an empty drawing", ""}};
    for (const auto& [kind, object] : KindObjects())
        for (bool selected : {false, true}) {
            std::string o = object;
            // Inserts just before the object's closing brace, so {"type": "rect", ...} becomes
            // {..., "selected": true}.
            if (selected) o.insert(o.size() - 1, ", \"selected\": true");
            // Each non-empty case is a whole drawing file with a single layer named Plan holding
            // the one object.
            cases.push_back({std::string("a ") + (selected ? "selected " : "") + kind,
                             std::string(R"({"format": "velmora-drawing", "version": 1, "layers": [)"
                                         R"({"type": "layer", "name": "Plan", "members": [)") +
                                 o + "]}]}"});
        }
    return cases;
}

// ---------------------------------------------------------------- a plug-in in a host

// One host with the library loaded; the checks below drive it.
class Bench {
public:
    // A failed load leaves P() null and keeps the host's load error in `error`; every caller tests
    // P() before driving the plug-in.
    Bench(const std::string& path, PlugInKind kind) : fKind(kind) {
        fPlugIn = host.PlugIns().Load(path);
        if (!fPlugIn) error = host.PlugIns().loadError;
    }

    Host host;
    std::string error;
    PlugIn* P() const { return fPlugIn; }
    bool Tool() const { return fKind == PlugInKind::Tool; }

    // Create, Dispose and Action send a tool's or a menu command's codes, chosen by the kind given
    // at construction; the checks here never read their return values.
    int32_t Create() { return Tool() ? fPlugIn->CallTool(kToolInitialize) : fPlugIn->CallMenu(kMenuActionCreate); }
    int32_t Dispose() { return Tool() ? fPlugIn->CallTool(kToolFree) : fPlugIn->CallMenu(kMenuActionDispose); }
    int32_t Action(int32_t action) { return Tool() ? fPlugIn->CallTool(action) : fPlugIn->CallMenu(action); }

    // The answers the user gives to whatever the next action asks.
    // Confirming: a dialog that turns its defaults down (or greys its OK
    // button) is then cancelled, as a user would.
    void Answer(bool confirm) {
        // Each of the 64 rounds queues one confirm answer and one dialog step, so one action can
        // meet up to 64 prompts before the queue runs dry.
        std::deque<DialogStep>& steps = host.User().dialogSteps;
        for (size_t i = 0; i < kAnswersQueued; ++i) {
            host.User().confirms.push_back(confirm);
            if (!confirm) {
                // Cancelling needs no look at the dialog, so the cancel step is queued as is.
                host.Dialogs().Cancel(0);
                continue;
            }
            // The snapshot check runs when the dialog is met. If the dialog has refused a confirm
            // or its item 1 is not usable, a Cancel step goes to the front of the queue so it is
            // taken next, ahead of the other queued steps.
            host.Dialogs().Check([&steps](const DialogSnapshot& d) {
                const DialogItemState* ok = d.Item(1);
                if (d.refusedConfirms > 0 || (ok && !ok->Usable())) {
                    DialogStep cancel;
                    cancel.kind = DialogStep::Cancel;
                    steps.push_front(cancel);
                }
            });
            host.Dialogs().Confirm(0);
        }
    }
    // Called right after each answered action, so the queued answers apply to that action alone.
    void Unanswer() { host.User().Disarm(); }

    // The first fault recorded since `mark` faults, or empty.
    std::string FaultSince(size_t mark) const {
        // `faults` counts every fault so far, so a count no greater than `mark` means none is new.
        // Otherwise the Fault entries are counted in order and the one at index `mark` is
        // returned; for example, mark 2 with 3 faults gives the third fault's text. "a fault" is
        // returned when the seen list holds fewer Fault entries than the count.
        if (host.Transcript().faults <= mark) return {};
        size_t n = 0;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::Fault && n++ == mark) return s.text;
        return "a fault";
    }

    // Heap blocks and handles summed, so a check compares one number before and after.
    size_t LiveMemory() const { return host.Memory().LiveAllocations() + host.Memory().LiveHandles(); }

    // The resource ids asked for that the file lacks.
    void SayMissing(const Say& say) const {
        // Each id reaches the parent as a "missing ID" line; Isolate gathers these into one set
        // across all of a library's checks for the resource-ids result.
        for (const std::string& m : fPlugIn->Res().missing) say("missing " + m);
    }

private:
    PlugInKind fKind;
    PlugIn* fPlugIn = nullptr;
};

// A check's body, run in the child: returns its outcome; `say` carries
// "FAIL reason", "SKIP reason", "at place" and "missing id" lines.
using CheckBody = std::function<int(Bench& b, const Say& say)>;

// Returns 1 so a check can end with `return Fail(...)`; the said line is what marks the failure
// for Isolate.
int Fail(const Say& say, const std::string& reason) {
    say("FAIL " + reason);
    return 1;
}

// A fault since `mark` fails the check, named with where it happened.
bool Faulted(Bench& b, size_t mark, const std::string& where, const Say& say) {
    // On a fault, reports the place and the fault text as a failure and returns true, so the
    // caller can stop at once.
    std::string f = b.FaultSince(mark);
    if (f.empty()) return false;
    Fail(say, where + ": " + f);
    return true;
}

// At the end of a check: a block written past its end fails it even when
// nothing released the block.
int GuardsIntact(Bench& b, int result, const Say& say) {
    // An earlier failure is passed through untouched without reading the guards; only a passing
    // check is checked for damaged blocks.
    if (result != 0) return result;
    std::string damage = b.host.Memory().CheckGuards();
    return damage.empty() ? 0 : Fail(say, damage);
}

// One user action on the drawing as it is, with the undo check: an action
// that registered an undo method must be undone back to the drawing before.
bool ActAndUndo(Bench& b, const std::string& where, const std::function<void()>& act, const Say& say) {
    // The place is said first, so a crash inside the action is reported at it.
    say("at " + where);
    size_t faults = b.host.Transcript().faults;
    std::string beforeText = SaveDrawingToString(b.host);
    // The layer names from before are used again when the undone drawing is made comparable, so
    // both sides are built from the same layer set.
    std::set<std::string> layers = LayerNames(beforeText);
    std::string before = ComparableDrawing(beforeText, nullptr, false);
    size_t undoable = b.host.UndoHistory().size();
    act();
    // Leftover answers are cleared before looking for faults, whether or not the action used them.
    b.Unanswer();
    if (Faulted(b, faults, where, say)) return false;
    const std::vector<UndoAction>& history = b.host.UndoHistory();
    // Only an action that added an entry with a non-zero method is undone; an action that
    // registered nothing, or whose entry has method 0, is not held to the undo rule.
    if (history.size() > undoable && history.back().method != 0) {
        b.host.Undo();
        if (Faulted(b, faults, where + ", undone", say)) return false;
        std::string undone = ComparableDrawing(SaveDrawingToString(b.host), &layers, false);
        if (undone != before) {
            // FirstDifference names where the two drawings part, so the failure shows the first
            // thing undo left changed.
            Fail(say, where + ": undo did not restore the drawing (" + FirstDifference(before, undone) + ")");
            return false;
        }
    }
    return true;
}

// The centres of the drawing's top-level objects; (0, 0) for an empty one.
std::vector<CoordPt> Targets(Host& host) {
    // Every top-level member of every layer gives one target, the midpoint of its bounds; for
    // example, left 0 and right 100 give x 50.
    std::vector<CoordPt> out;
    for (ObjectHandle l : host.Doc().Layers())
        for (ObjectHandle h : host.Doc().Members(l)) {
            CoordRect r = host.Doc().Bounds(h);
            out.emplace_back((r.left + r.right) / 2, (r.bottom + r.top) / 2);
        }
    // An empty drawing still gets one target, so a tool is clicked at least once.
    if (out.empty()) out.emplace_back(0, 0);
    return out;
}

// Plays one use of the plug-in: a menu item, or the tool chosen, a click at
// each target and put away.
bool UseOnce(Bench& b, int16_t item, bool confirm, const std::string& where, const Say& say) {
    // A menu command gets one answered ActAndUndo of `item`; for a tool, `item` is not used.
    if (!b.Tool()) {
        return ActAndUndo(b, where + ", item " + std::to_string(item), [&] {
            b.Answer(confirm);
            b.P()->RunMenu(item);
        }, say);
    }
    // One fault mark covers set-up, the clicks and set-down; each earlier step returns on a fault,
    // so a fault found after PutAway comes from set-down.
    size_t faults = b.host.Transcript().faults;
    say("at " + where + ", set-up");
    b.Answer(confirm);
    b.P()->Choose();
    b.Unanswer();
    if (Faulted(b, faults, where + ", set-up", say)) return false;
    for (const CoordPt& at : Targets(b.host)) {
        std::string w = where + ", click at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
        // The pointer is moved over the target before each click, as a user would.
        b.P()->Pick(at);
        if (!ActAndUndo(b, w, [&] {
                b.Answer(confirm);
                b.P()->Click(at);
            }, say))
            return false;
    }
    b.P()->PutAway();
    return !Faulted(b, faults, where + ", set-down", say);
}

// ---------------------------------------------------------------- the checks

int CheckProtocol(Bench& b, const Say& say) {
    // Faults are read from mark 0, so any fault in the whole check fails it; item 1 is run with
    // its dialogs cancelled.
    say("at create");
    b.Create();
    if (Faulted(b, 0, "create", say)) return 1;
    if (!UseOnce(b, 1, false, "an empty drawing", say)) return 1;
    say("at dispose");
    b.Dispose();
    // Missing resource ids are said even when the check passes, so they still reach the
    // resource-ids result.
    b.SayMissing(say);
    return Faulted(b, 0, "dispose", say) ? 1 : 0;
}

int CheckUnknownActions(Bench& b, const Say& say) {
    // Each code belongs to neither protocol; the plug-in's answer is ignored, and only a fault
    // fails the check.
    b.Create();
    for (int32_t a : kUnknownActionCodes) {
        say("at action " + std::to_string(a));
        size_t faults = b.host.Transcript().faults;
        b.Action(a);
        if (Faulted(b, faults, "action " + std::to_string(a), say)) return 1;
    }
    b.Dispose();
    return 0;
}

// Fails each of create's allocations in turn and disposes afterwards. For example, a create that
// asks for 3 allocations gives three runs, failing the 1st, 2nd and 3rd, and each run must leave
// no fault and the same live memory as before it.
int CheckFailedCreate(Bench& b, const Say& say) {
    // How many allocations a clean create makes.
    uint64_t start = b.host.Memory().AllocationsAsked();
    b.Create();
    uint64_t asked = b.host.Memory().AllocationsAsked() - start;
    b.Dispose();
    // A create that allocates nothing has no failure to try, so the check skips rather than
    // passes.
    if (asked == 0) {
        say("SKIP create allocates nothing");
        return 0;
    }
    for (uint64_t k = 1; k <= asked; ++k) {
        std::string where = "allocation " + std::to_string(k) + " of " + std::to_string(asked) + " failed";
        say("at " + where);
        size_t faults = b.host.Transcript().faults;
        size_t live = b.LiveMemory();
        // The failure is armed just before create and reset with 0 right after, before dispose
        // runs.
        b.host.Memory().FailNthAllocation(static_cast<int>(k));
        b.Create();
        b.host.Memory().FailNthAllocation(0);
        // Dispose follows even a create that failed part way, which is what this check exercises.
        b.Dispose();
        if (Faulted(b, faults, where, say)) return 1;
        // Live memory must be back at its level before this create; any difference, more or fewer,
        // fails.
        if (b.LiveMemory() != live) return Fail(say, where + ": memory is left after dispose");
    }
    return 0;
}

// The saved drawing plus one line per transcript entry, giving its kind number and text; two runs
// that behave alike give equal strings.
std::string Outcome(Bench& b) {
    std::string out = SaveDrawingToString(b.host);
    for (const Seen& s : b.host.Transcript().seen) out += "\n" + std::to_string(s.kind) + " " + b.host.Transcript().Text(s);
    return out;
}

// Plays the same use in two fresh hosts, one after the other, and requires equal outcomes. The
// library stays loaded throughout, so state the plug-in keeps in static data from the first round
// shows up as a different second round.
int CheckRecreate(const std::string& path, PlugInKind kind, const Say& say) {
    // Kept open so that the library's static data lives on between the hosts.
    void* keep = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::string first;
    for (int round = 1; round <= 2; ++round) {
        Bench b(path, kind);
        // Each round gets its own Bench, so only the library's own state carries over between
        // rounds.
        if (!b.P()) return Fail(say, b.error);
        say("at round " + std::to_string(round));
        b.Create();
        if (!UseOnce(b, 1, true, "round " + std::to_string(round), say)) return 1;
        b.Dispose();
        // A non-zero result means the guard failure has already been said.
        if (GuardsIntact(b, 0, say)) return 1;
        std::string outcome = Outcome(b);
        if (round == 1) first = outcome;
        else if (outcome != first) return Fail(say, "after create, dispose, create it acts differently: its state did not start afresh");
    }
    if (keep) dlclose(keep);
    return 0;
}

// Compares live memory before create with live memory after a confirmed use and dispose on an
// empty drawing.
int CheckNoLeak(Bench& b, const Say& say) {
    size_t live = b.LiveMemory();
    b.Create();
    // Its result is not needed: a fault inside UseOnce has already said FAIL, which Isolate
    // counts.
    UseOnce(b, 1, true, "an empty drawing", say);
    b.Dispose();
    // Clamped so that fewer live blocks after dispose count as none left instead of wrapping the
    // unsigned difference: 5 before and 3 after give 0, 5 before and 7 after give 2.
    size_t left = b.LiveMemory() - std::min(live, b.LiveMemory());
    if (left) return Fail(say, std::to_string(left) + " allocation(s) of the plug-in left after dispose");
    return 0;
}

// All drawing cases run in the one host, with a create, set-up, pointer over each target and
// set-down per case; a cursor id of 0 is accepted without lookup, and any other must be in the
// resources.
int CheckCursors(Bench& b, const Say& say) {
    for (const DrawingCase& c : DrawingCases()) {
        std::string error;
        if (!c.json.empty() && !LoadDrawing(b.host, c.json, "drawing", error)) return Fail(say, error);
        b.Create();
        b.P()->Choose();
        for (const CoordPt& at : Targets(b.host)) {
            say("at the pointer over " + c.label);
            int32_t cursor = b.P()->Pick(at);
            if (cursor != 0 && !b.P()->Res().HasCursor(static_cast<int16_t>(cursor)))
                return Fail(say, "over " + c.label + " it asks for cursor " + std::to_string(cursor) +
                                     ", which its resources lack");
        }
        b.P()->PutAway();
        b.Dispose();
    }
    // Faults are read only once, after all cases and from mark 0, so the failure names no case; if
    // the child dies instead, the last "at" line gives the place.
    return Faulted(b, 0, "moving the pointer", say) ? 1 : 0;
}

// Every icon the mode bar names is looked up in the plug-in's resources, so
// one they lack is reported with the missing ids.
void LookUpModeIcons(Bench& b) {
    for (const ModeGroup& g : b.host.ToolBar().modeBar)
        for (int16_t id : g.icons)
            if (id != 0) b.P()->Res().Icon(id);
}

int CheckModeBar(Bench& b, const Say& say) {
    b.Create();
    b.P()->Choose();
    LookUpModeIcons(b);
    b.SayMissing(say);
    // A copy: the loop below sets the tool up again, which may rebuild the host's bar, and the
    // copy keeps the groups and their counts fixed while the loop walks them.
    const std::vector<ModeGroup> bar = b.host.ToolBar().modeBar;
    for (size_t g = 0; g < bar.size(); ++g) {
        // A radio group is tried at each of its values and any other group once; for example, a
        // radio group of 3 gives values 1, 2 and 3, numbered from 1 like the groups.
        int32_t values = bar[g].radio ? bar[g].count : 1;
        for (int32_t v = 1; v <= values; ++v) {
            std::string where = "mode group " + std::to_string(g + 1) + " set to " + std::to_string(v);
            say("at " + where);
            size_t faults = b.host.Transcript().faults;
            // A mode button may open a dialog (a tool's settings): it is
            // cancelled, as for a menu item.
            b.Answer(false);
            b.host.ToolBar().UseMode(*b.P(), ModeEvent{static_cast<int32_t>(g + 1), v});
            b.Unanswer();
            if (Faulted(b, faults, where, say)) return 1;
            // Item 0 is passed since UseOnce uses no item for a tool; UseOnce ends with set-down,
            // so the tool is set up again before the next mode.
            if (!UseOnce(b, 0, false, where, say)) return 1;
            b.P()->Choose();
        }
    }
    b.P()->PutAway();
    b.Dispose();
    return Faulted(b, 0, "the mode bar", say) ? 1 : 0;
}

int CheckSetupSetdown(Bench& b, const Say& say) {
    b.Create();
    // The mode bar's size after each of two set-ups, each followed by a set-down; a set-up must
    // make the same number of groups each time, so 2 then 4 fails.
    std::vector<size_t> groups;
    for (int round = 1; round <= 2; ++round) {
        say("at set-up " + std::to_string(round));
        b.P()->Choose();
        groups.push_back(b.host.ToolBar().modeBar.size());
        b.P()->PutAway();
    }
    b.Dispose();
    if (Faulted(b, 0, "set-up and set-down", say)) return 1;
    if (groups[0] != groups[1])
        return Fail(say, "the second set-up made " + std::to_string(groups[1]) + " mode group(s), the first " +
                             std::to_string(groups[0]));
    return 0;
}

// Runs every drawing case with dialogs cancelled and then confirmed, and for a menu command each
// item from 1 to menuItems, each run in a fresh host with the drawing loaded. With 12 items a menu
// command gets 29 × 2 × 12 = 696 runs; a tool gets 29 × 2 = 58 with item 0.
int CheckDrawings(const std::string& path, PlugInKind kind, int menuItems, const Say& say) {
    int result = 0;
    for (const DrawingCase& c : DrawingCases()) {
        for (bool confirm : {false, true}) {
            int first = kind == PlugInKind::Tool ? 0 : 1, last = kind == PlugInKind::Tool ? 0 : menuItems;
            // Once a run fails, the item loops stop and the remaining drawing and answer rounds
            // run no items, so only the first failure is said.
            for (int item = first; item <= last && result == 0; ++item) {
                Bench b(path, kind);
                if (!b.P()) return Fail(say, b.error);
                std::string error;
                if (!c.json.empty() && !LoadDrawing(b.host, c.json, "drawing", error)) return Fail(say, error);
                b.Create();
                std::string where = c.label + (confirm ? ", dialogs confirmed" : ", dialogs cancelled");
                if (!UseOnce(b, static_cast<int16_t>(item), confirm, where, say)) result = 1;
                b.Dispose();
                // A dispose fault is said only when the use passed, so one run says at most one
                // failure of its own.
                if (result == 0 && Faulted(b, 0, where + ", dispose", say)) result = 1;
                result = GuardsIntact(b, result, say);
                // Missing ids are said after every run, failed or not.
                b.SayMissing(say);
            }
        }
    }
    return result;
}

// Runs a check in a child process and reads what it said; `timedOut` is
// set when it ran out of time.
CheckResult Isolate(const std::string& name, unsigned timeout, std::set<std::string>& missing,
                    const std::function<int(const Say&)>& body, bool* timedOut = nullptr) {
    // Lines are read in order. The last FAIL line's reason wins, a SKIP counts only while nothing
    // has failed, the last "at" line is kept as the place, and each "missing" id joins the set
    // shared across the library's checks.
    IsolatedOutcome o = RunIsolated([&](const Say& say) { return body(say); }, timeout);
    if (timedOut) *timedOut = o.timedOut;
    CheckResult r;
    r.name = name;
    std::istringstream lines(o.said);
    std::string line, at;
    for (; std::getline(lines, line);) {
        if (line.compare(0, 5, "FAIL ") == 0) {
            r.outcome = CheckResult::Fail;
            r.reason = line.substr(5);
        } else if (line.compare(0, 5, "SKIP ") == 0 && r.outcome == CheckResult::Pass) {
            r.outcome = CheckResult::Skip;
            r.reason = line.substr(5);
        } else if (line.compare(0, 3, "at ") == 0) {
            at = line.substr(3);
        } else if (line.compare(0, 8, "missing ") == 0) {
            missing.insert(line.substr(8));
        }
    }
    // A child that did not finish fails with the outcome's description and the last place it said,
    // unless it had already said FAIL.
    if (!o.finished && r.outcome != CheckResult::Fail) {
        r.outcome = CheckResult::Fail;
        r.reason = o.Describe() + (at.empty() ? "" : " at " + at);
    }
    // Processes left outside the child's group fail the check even if it passed, with their note
    // added after any earlier reason.
    if (o.strays) {
        const std::string left = "left " + std::to_string(o.strays) +
                                 " process(es) running outside its process group (the battery ended them)";
        r.reason = r.outcome == CheckResult::Fail ? r.reason + "; " + left : left;
        r.outcome = CheckResult::Fail;
    }
    return r;
}

// The kind the library declares beside its main; Unknown when it declares
// none. Read in a child: loading runs the library's constructors.
PlugInKind DeclaredKind(const std::string& path, unsigned timeout) {
    // The child says the int32 at the kind symbol, or 0 when the library does not load or has no
    // such symbol. Only the last line said is compared, so anything but the menu or tool value
    // gives Unknown.
    IsolatedOutcome o = RunIsolated(
        [&](const Say& say) {
            void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            const void* mark = lib ? dlsym(lib, kPlugInKindSymbol) : nullptr;
            say(std::to_string(mark ? *static_cast<const int32_t*>(mark) : 0));
            return 0;
        },
        timeout);
    if (o.last == std::to_string(kPlugInKindMenu)) return PlugInKind::Menu;
    if (o.last == std::to_string(kPlugInKindTool)) return PlugInKind::Tool;
    return PlugInKind::Unknown;
}

}  // namespace

// Every check name, 14 in all, in the order ValidateLibrary reports them, with resource-ids last.
const std::vector<std::string>& CheckNames() {
    static const std::vector<std::string> names = {kLoad,    kExports,  kImports,  kResources, kProtocol,      kUnknownActions,
                                                   kFailedCreate, kRecreate, kNoLeak,  kCursors,      kModeBar,
                                                   kSetupSetdown, kDrawings, kResourceIds};
    return names;
}

std::vector<CheckResult> ValidateLibrary(const std::string& path, PlugInKind kind, const ValidateOptions& options) {
    std::vector<CheckResult> out;
    std::set<std::string> missing;
    unsigned timeout = options.timeoutSeconds;
    // Skips are added in place, which keeps the results in check order.
    auto skip = [&](const char* name, const std::string& why) {
        out.push_back(CheckResult{name, CheckResult::Skip, why});
    };

    // Once a check has hung, the library's other checks would most likely
    // hang too: they are skipped, so that one library costs one time limit.
    std::string hung;
    // Runs one check in a child unless an earlier one ran out of time; the first check to time out
    // is remembered by name.
    auto run = [&](const char* name, const std::function<int(const Say&)>& body) {
        if (!hung.empty()) return skip(name, "the " + hung + " check ran out of time");
        bool timedOut = false;
        out.push_back(Isolate(name, timeout, missing, body, &timedOut));
        if (timedOut) hung = name;
    };
    // Loading runs the library's constructors: a child of its own too.
    run(kLoad, [&](const Say& say) {
        // Passes only when the library loads and has a main symbol; dlerror gives the loader's
        // reason otherwise.
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) return Fail(say, std::string("cannot be loaded: ") + dlerror());
        bool entry = dlsym(lib, "main") != nullptr;
        dlclose(lib);
        return entry ? 0 : Fail(say, "exports no main");
    });
    // Read straight after the load check, whose result is the last one pushed.
    bool loads = out.back().outcome == CheckResult::Pass;

    DynamicSymbols symbols;
    std::string error;
    // When the symbol table cannot be read, exports and imports both fail with the same error.
    if (!ReadDynamicSymbols(path, symbols, error)) {
        out.push_back(CheckResult{kExports, CheckResult::Fail, error});
        out.push_back(CheckResult{kImports, CheckResult::Fail, error});
    } else {
        std::vector<std::string> others;
        // Anything defined besides main, the sanitizer's indicators and the frame's own exports
        // counts against the library.
        for (const std::string& n : symbols.defined)
            // AddressSanitizer adds an ODR indicator beside each exported variable.
            if (n != "main" && n.compare(0, 11, "__odr_asan.") != 0 &&
                std::find(std::begin(kFrameExports), std::end(kFrameExports), n) == std::end(kFrameExports))
                others.push_back(n);
        std::string list;
        for (const std::string& n : others) list += (list.empty() ? "" : ", ") + n;
        out.push_back(others.empty() ? CheckResult{kExports, CheckResult::Pass, ""}
                                     : CheckResult{kExports, CheckResult::Fail, "exports more than main: " + list});
        std::string beyond;
        for (const std::string& n : ImportsBeyondSdk(symbols)) beyond += (beyond.empty() ? "" : ", ") + n;
        out.push_back(beyond.empty() ? CheckResult{kImports, CheckResult::Pass, ""}
                                     : CheckResult{kImports, CheckResult::Fail,
                                                   "needs more than the SDK and the C/C++ runtime: " + beyond});
    }

    // The resource file is read here in the parent, without loading the library, so this result is
    // made even when the library does not load.
    std::string rsrc = ResourcePath(path);
    Resources res;
    if (!FileExists(rsrc)) out.push_back(CheckResult{kResources, CheckResult::Fail, rsrc + " is missing"});
    else if (!res.Load(rsrc)) out.push_back(CheckResult{kResources, CheckResult::Fail, res.error});
    else {
        const std::string unlabelled = UnlabelledItems(res);
        out.push_back(unlabelled.empty() ? CheckResult{kResources, CheckResult::Pass, ""}
                                         : CheckResult{kResources, CheckResult::Fail, unlabelled});
    }

    const bool tool = kind == PlugInKind::Tool;
    // The first reason that applies: a timeout in the load check, then a load failure, then an
    // unknown kind. An empty string lets the running checks go ahead.
    std::string noRun = !hung.empty() ? "the load check ran out of time"
                        : !loads ? "the library does not load"
                        : kind == PlugInKind::Unknown
                            ? "its kind is not known (it declares none; name it with --kind NAME=menu or tool)"
                            : "";
    // Wraps a check in a fresh host inside the child, fails at once if the library will not load
    // there, and adds the guard check to a passing result.
    auto bench = [&](const char* name, const std::function<int(Bench&, const Say&)>& body) {
        run(name, [&](const Say& say) {
            Bench b(path, kind);
            if (!b.P()) return Fail(say, b.error);
            return GuardsIntact(b, body(b, say), say);
        });
    };
    // The ten remaining checks are all skipped with the one reason.
    if (!noRun.empty()) {
        for (const char* n : {kProtocol, kUnknownActions, kFailedCreate, kRecreate, kNoLeak, kCursors, kModeBar,
                              kSetupSetdown, kDrawings, kResourceIds})
            skip(n, noRun);
        return out;
    }
    bench(kProtocol, CheckProtocol);
    bench(kUnknownActions, CheckUnknownActions);
    bench(kFailedCreate, CheckFailedCreate);
    // Recreate and drawings build their own hosts, several per check, so they go through run
    // rather than bench.
    run(kRecreate, [&](const Say& say) { return CheckRecreate(path, kind, say); });
    bench(kNoLeak, CheckNoLeak);
    if (tool) {
        bench(kCursors, CheckCursors);
        bench(kModeBar, CheckModeBar);
        bench(kSetupSetdown, CheckSetupSetdown);
    } else {
        for (const char* n : {kCursors, kModeBar, kSetupSetdown}) skip(n, "not a tool");
    }
    run(kDrawings, [&](const Say& say) { return CheckDrawings(path, kind, options.menuItems, say); });
    // With a check cut short, the missing set may lack what that check would have said, so
    // resource-ids is skipped instead of judged.
    if (!hung.empty()) {
        skip(kResourceIds, "the " + hung + " check ran out of time");
        return out;
    }
    // Missing ids come from every check that ran, with the set sorting them and dropping repeats.
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
    out.push_back(list.empty() ? CheckResult{kResourceIds, CheckResult::Pass, ""}
                               : CheckResult{kResourceIds, CheckResult::Fail, "asked for but not in " +
                                                                                  Basename(rsrc) + ": " + list});
    return out;
}

// Searches one folder level down: each subfolder of `examplesDir` is scanned for files named
// session*.json. Dot entries are passed over, and entries that are not folders fail to open and
// are passed over too.
std::map<std::string, PlugInKind> KindsFromSessions(const std::string& examplesDir) {
    std::map<std::string, PlugInKind> kinds;
    DIR* d = ::opendir(examplesDir.c_str());
    if (!d) return kinds;
    std::vector<std::string> files;
    while (dirent* e = ::readdir(d)) {
        std::string dir = examplesDir + "/" + e->d_name;
        if (e->d_name[0] == '.') continue;
        if (DIR* sub = ::opendir(dir.c_str())) {
            while (dirent* f = ::readdir(sub)) {
                std::string n = f->d_name;
                if (n.compare(0, 7, "session") == 0 && n.size() > 5 && n.compare(n.size() - 5, 5, ".json") == 0)
                    files.push_back(dir + "/" + n);
            }
            ::closedir(sub);
        }
    }
    ::closedir(d);
    for (const std::string& f : files) {
        Session s;
        std::string error;
        // A session that fails to load is passed over. When two sessions name one plug-in, the one
        // read later wins, and readdir order decides which that is.
        if (!LoadSessionFile(f, s, error)) continue;
        for (const SessionPlugIn& p : s.plugIns) kinds[p.name] = p.tool ? PlugInKind::Tool : PlugInKind::Menu;
    }
    return kinds;
}

// Returns 2 for a bad command line or plug-in folder, 1 when any check of any library failed, and
// 0 otherwise; skips count as neither.
int ValidateMain(const std::vector<std::string>& args, const std::string& defaultPlugInDir, std::ostream& out,
                 std::ostream& err) {
    static const char usage[] =
        "usage: velmora validate [--plugins DIR] [--examples DIR] [--kind NAME=menu|tool] [--items N] [--time-limit S]\n"
        "                        [NAME...]\n"
        "  --plugins DIR   the plug-in folder; default: plugins/ beside this program\n"
        "  --examples DIR  sessions that say which plug-ins are menu commands and which are tools\n"
        "  --kind NAME=K   the kind of plug-in NAME (menu or tool), over what it declares and the sessions say\n"
        "  --items N       a menu command's items tried: 1 to N (default 12)\n"
        "  --time-limit S  seconds each check may take before it is stopped (default 120); a library's\n"
        "                  checks after one that ran out of time are skipped\n"
        "  NAME...         the libraries to check; default: every library in the folder\n";
    std::string dir = defaultPlugInDir, examples;
    std::map<std::string, PlugInKind> named;
    std::vector<std::string> libraries;
    ValidateOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before the option is matched, so each `args[++i]` below has a value to read.
        bool hasValue = i + 1 < args.size();
        if ((a == "--plugins" || a == "--examples" || a == "--kind" || a == "--items" || a == "--time-limit") &&
            !hasValue) {
            err << "velmora validate: " << a << " needs a value\n" << usage;
            return 2;
        }
        if (a == "--plugins") dir = args[++i];
        else if (a == "--examples") examples = args[++i];
        else if (a == "--items") options.menuItems = std::max(1, std::atoi(args[++i].c_str()));
        else if (a == "--time-limit") {
            const std::string& v = args[++i];
            char* end = nullptr;
            unsigned long seconds = std::strtoul(v.c_str(), &end, 10);
            // Stricter than strtoul alone: the first character must be a digit, so " 5", "+5" and
            // "-1" are refused, and trailing text such as "5s" leaves `end` short of the string's
            // end.
            if (v.empty() || !std::isdigit(static_cast<unsigned char>(v[0])) || *end || seconds < 1 ||
                seconds > 86400) {
                err << "velmora validate: --time-limit " << v << ": a whole number of seconds from 1 to 86400\n";
                return 2;
            }
            options.timeoutSeconds = static_cast<unsigned>(seconds);
        }
        else if (a == "--kind") {
            const std::string& v = args[++i];
            size_t eq = v.find('=');
            // A value with no '=' leaves `k` empty and is refused; the name is the text before the
            // first '='.
            std::string k = eq == std::string::npos ? "" : v.substr(eq + 1);
            if (k != "menu" && k != "tool") {
                err << "velmora validate: --kind " << v << ": say NAME=menu or NAME=tool\n";
                return 2;
            }
            named[v.substr(0, eq)] = k == "tool" ? PlugInKind::Tool : PlugInKind::Menu;
        } else if (a == "--help" || a == "-h") {
            out << usage;
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            err << "velmora validate: unknown argument \"" << a << "\"\n" << usage;
            return 2;
        } else {
            libraries.push_back(a);
        }
    }
    // With no names given, every file in the folder ending in ".so" (and longer than that suffix
    // alone) is a library, named without the suffix and taken in sorted order.
    if (libraries.empty()) {
        DIR* d = ::opendir(dir.c_str());
        if (!d) {
            err << "velmora validate: " << dir << ": not a folder\n";
            return 2;
        }
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 3 && n.compare(n.size() - 3, 3, ".so") == 0) libraries.push_back(n.substr(0, n.size() - 3));
        }
        ::closedir(d);
        std::sort(libraries.begin(), libraries.end());
    }
    std::map<std::string, PlugInKind> kinds = examples.empty() ? std::map<std::string, PlugInKind>{}
                                                               : KindsFromSessions(examples);
    // Kinds named with --kind replace what the sessions say.
    for (const auto& [n, k] : named) kinds[n] = k;

    size_t passed = 0, failed = 0;
    for (const std::string& name : libraries) {
        std::string path = dir + "/" + name + ".so";
        auto k = kinds.find(name);
        // The library's declared kind is read only when neither --kind nor the sessions name it.
        PlugInKind kind = k == kinds.end() ? DeclaredKind(path, options.timeoutSeconds) : k->second;
        out << name << " (" << (kind == PlugInKind::Tool ? "tool" : kind == PlugInKind::Menu ? "menu command" : "kind unknown")
            << ", " << path << ")\n";
        // A missing file counts as one failure, and its checks are not run.
        if (!FileExists(path)) {
            out << "  FAIL load: " << path << " is missing\n";
            ++failed;
            continue;
        }
        for (const CheckResult& r : ValidateLibrary(path, kind, options)) {
            switch (r.outcome) {
                case CheckResult::Pass: out << "  PASS " << r.name << "\n"; ++passed; break;
                case CheckResult::Fail: out << "  FAIL " << r.name << ": " << r.reason << "\n"; ++failed; break;
                case CheckResult::Skip: out << "  SKIP " << r.name << ": " << r.reason << "\n"; break;
            }
        }
        // Flushed per library, so results appear as each library finishes.
        out.flush();
    }
    out << passed << " passed, " << failed << " failed\n";
    return failed ? 1 : 0;
}

}  // namespace standin
