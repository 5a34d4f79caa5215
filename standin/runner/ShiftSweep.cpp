/*
 * Checks that a session behaves the same when the drawing and every point of the session are moved
 * far out toward each corner of the coordinate range. A clean run is played first in an isolated
 * child, which records the drawing text before each step and after the last, the faults, and a box
 * around every drawing and session point. For each corner, an offset is computed that places that
 * box near the corner. The recorded drawings are shifted by it to give the expected ones. A
 * shifted copy of the session is then played in its own child, which compares the drawing at each
 * step and reports problems and refusals as lines.
 */
#include "standin/runner/ShiftSweep.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <vector>

#include "geometry/CoordMath.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/Kind.h"
#include "standin/runner/DrawingCompare.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Isolated.h"
#include "standin/runner/Session.h"
#include "standin/runner/Sweep.h"

namespace standin {

namespace {

// A box of coordinates that may hold nothing yet.
struct Box {
    // While false, l, b, r and t hold nothing meaningful and must not be read.
    bool any = false;
    int64_t l = 0, b = 0, r = 0, t = 0;
    // The first point sets all four edges and later points only widen them: Add(5, -2) then Add(1,
    // 7) gives l=1, r=5, b=-2, t=7.
    void Add(int64_t x, int64_t y) {
        if (!any) {
            l = r = x;
            b = t = y;
            any = true;
            return;
        }
        l = std::min(l, x);
        r = std::max(r, x);
        b = std::min(b, y);
        t = std::max(t, y);
    }
    // Both corners are added, so the box covers the rectangle whichever way its edges are ordered.
    void Add(const CoordRect& q) {
        Add(q.left, q.bottom);
        Add(q.right, q.top);
    }
    // An empty box fits any move. The sums are done in 64 bits, so an edge pushed past the range
    // reaches FitsCoord instead of wrapping.
    bool FitsMoved(int64_t dx, int64_t dy) const {
        return !any || (FitsCoord(l + dx) && FitsCoord(r + dx) && FitsCoord(b + dy) && FitsCoord(t + dy));
    }
};

// What moves with the drawing: every object on every layer, the user origin
// and the view centre.
Box DrawingBox(const Host& host) {
    // Objects for which BoundsOf fails are left out. Because the origin and centre are always
    // added, the returned box is never empty.
    Box box;
    for (ObjectHandle l : host.Doc().Layers())
        for (ObjectHandle h : host.Doc().Members(l)) {
            CoordRect r;
            if (BoundsOf(host.Doc(), *host.Doc().Obj(h), r)) box.Add(r);
        }
    box.Add(host.Doc().sheet.userOrigin.x, host.Doc().sheet.userOrigin.y);
    box.Add(host.Doc().view.centre.x, host.Doc().view.centre.y);
    return box;
}

// Visits each point by reference: a View step's centre, the spot of a Click or Pick, and every
// drag's anchor and steps on any event. Measuring (SessionBox) and moving (ShiftSession) both go
// through here, so they always see the same points.
template <typename Fn>
void ForEachPoint(Session& s, Fn fn) {
    for (SessionStep& step : s.steps) {
        if (step.kind == SessionStep::View) fn(step.centre);
        for (ToolEvent& e : step.events) {
            if (e.kind == ToolEvent::Click || e.kind == ToolEvent::Pick) fn(e.at);
            for (DragScript& d : e.drags) {
                fn(d.anchor);
                for (CoordPt& p : d.steps) fn(p);
            }
        }
    }
}

Box SessionBox(const Session& session) {
    Box box;
    // ForEachPoint takes a mutable session; this lambda only reads the points.
    ForEachPoint(const_cast<Session&>(session), [&](CoordPt& p) { box.Add(p.x, p.y); });
    return box;
}

// Pair(3, -4) gives "(3, -4)".
std::string Pair(int64_t x, int64_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The clean run: the drawing before each step and after the last, the
// faults, and the box of everything the run's drawings and session held.
struct CleanRun {
    // One entry per beforeStep call: entry i is the drawing before step i, and the last entry is
    // the drawing after the last step.
    std::vector<std::string> drawing;
    // A multiset, so a fault text that occurs twice is counted twice.
    std::multiset<std::string> faults;
    Box box;
};

// The log is thrown away. The box grows with each recorded drawing and then with the session's own
// points. The run fails when the drawing cannot be loaded, the plug-ins cannot be loaded, or
// DrawingReloads rejects the final drawing.
bool PlayClean(const Session& session, const std::string& drawingPath, const std::string& plugInDir, CleanRun& run,
               std::string& error) {
    Host host;
    if (!drawingPath.empty() && !LoadDrawingFile(host, drawingPath, error)) return false;
    // A stream with no buffer discards everything written to it.
    std::ostream nowhere(nullptr);
    SessionPlayer player(host, plugInDir, nowhere);
    if (!player.Load(session, error)) return false;
    player.beforeStep = [&](size_t) {
        run.drawing.push_back(SaveDrawingToString(host));
        Box b = DrawingBox(host);
        if (b.any) {
            run.box.Add(b.l, b.b);
            run.box.Add(b.r, b.t);
        }
    };
    player.Play(session);
    player.Finish();
    if (!DrawingReloads(host, error)) return false;
    for (const Seen& s : host.Transcript().seen)
        if (s.kind == Seen::Fault) run.faults.insert(s.text);
    Box b = SessionBox(session);
    if (b.any) {
        run.box.Add(b.l, b.b);
        run.box.Add(b.r, b.t);
    }
    return true;
}

// PlayClean in a child, with the same time limit as the moved runs (a
// plug-in that never returns must not hang the sweep); the run is passed back
// line by line.
bool PlayCleanIsolated(const Session& session, const std::string& drawingPath, const std::string& plugInDir,
                       unsigned timeoutSeconds, CleanRun& run, std::string& error) {
    // The child passes its result as tagged lines. OneLine and FromOneLine carry multi-line texts
    // such as drawings through a single line each.
    IsolatedOutcome o = RunIsolated(
        [&](const std::function<void(const std::string&)>& say) {
            CleanRun c;
            std::string e;
            if (!PlayClean(session, drawingPath, plugInDir, c, e)) {
                say("error " + OneLine(e));
                return 1;
            }
            for (const std::string& d : c.drawing) say("drawing " + OneLine(d));
            for (const std::string& f : c.faults) say("fault " + OneLine(f));
            if (c.box.any)
                say("box " + std::to_string(c.box.l) + " " + std::to_string(c.box.b) + " " + std::to_string(c.box.r) +
                    " " + std::to_string(c.box.t));
            return 0;
        },
        timeoutSeconds);
    // The key is the text before the first space. Unknown keys and a box line without four numbers
    // are ignored.
    for (const std::string& line : SaidLines(o.said)) {
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "error") {
            error = FromOneLine(value);
        } else if (key == "drawing") {
            run.drawing.push_back(FromOneLine(value));
        } else if (key == "fault") {
            run.faults.insert(FromOneLine(value));
        } else if (key == "box") {
            long long l = 0, b = 0, r = 0, t = 0;
            if (std::sscanf(value.c_str(), "%lld %lld %lld %lld", &l, &b, &r, &t) == 4) {
                run.box.Add(l, b);
                run.box.Add(r, t);
            }
        }
    }
    // Covers a child that timed out or broke down without saying an error.
    if (error.empty() && !o.finished) error = session.source + ": the clean run " + o.Describe();
    return error.empty();
}

// The clean run's drawings moved by the offset.
bool MovedDrawings(const CleanRun& clean, int32_t dx, int32_t dy, std::vector<std::string>& out, std::string& error) {
    // Each drawing is loaded into a fresh host, shifted and saved again, so out[i] is the clean
    // run's drawing i moved by (dx, dy).
    out.clear();
    for (const std::string& text : clean.drawing) {
        Host h;
        if (!LoadDrawing(h, text, "the clean run's drawing", error) || !ShiftDrawing(h, dx, dy, error)) return false;
        out.push_back(SaveDrawingToString(h));
    }
    return true;
}

// Plays the moved session; the first broken rule, or empty.
std::string PlayMoved(const Session& moved, const std::string& drawingPath, const std::string& plugInDir,
                      const CleanRun& clean, const std::vector<std::string>& expected, int32_t dx, int32_t dy,
                      const std::function<void(const std::string&)>& say) {
    // The drawing is moved by the same offset before loading, so the moved run starts from
    // expected[0].
    std::string error;
    Host host;
    if (!drawingPath.empty() && !LoadDrawingFile(host, drawingPath, error)) return error;
    if (!ShiftDrawing(host, dx, dy, error)) return error;
    std::ostream nowhere(nullptr);
    SessionPlayer player(host, plugInDir, nowhere);
    if (!player.Load(moved, error)) return error;
    std::string problem, before;
    bool apart = false;  // a step was refused: the runs no longer play on the same drawing
    // Index into the transcript where the current step's entries begin.
    size_t reportsMark = 0;
    player.beforeStep = [&](size_t step) {
        const std::string now = SaveDrawingToString(host);
        // Comparison stops at the first refusal or problem and covers only the steps the clean run
        // recorded.
        if (!apart && problem.empty() && step < expected.size()) {
            // The layer names come from the expected drawing before the step (the first one for
            // step 0). They are given to every ComparableDrawing call, so got, want and before are
            // reduced the same way.
            std::set<std::string> layers = LayerNames(expected[step ? step - 1 : 0]);
            const std::string got = ComparableDrawing(now, &layers, true);
            const std::string want = ComparableDrawing(expected[step], &layers, true);
            if (got != want) {
                // At beforeStep(step), the step just played is steps[step - 1], so beforeStep(3)
                // checks steps[2] and calls it "step 3".
                std::string where = step ? "step " + std::to_string(step) + " (" + moved.steps[step - 1].where + ")"
                                         : "before the first step";
                // The clean run's step shows the same dialogs, their texts and
                // help lines: only an alert says why nothing was done.
                bool reported = false;
                for (size_t i = reportsMark; i < host.Transcript().seen.size(); ++i) {
                    const Seen::Kind k = host.Transcript().seen[i].kind;
                    reported = reported || k == Seen::NoteAlert || k == Seen::StopAlert || k == Seen::ButtonAlert;
                }
                // A menu step counts as refused when the plug-in answered anything but 0.
                const bool refused = step && moved.steps[step - 1].kind == SessionStep::Menu && player.LastResult() != 0;
                // An unchanged drawing with an alert or refusal is noted and ends comparison. An
                // unchanged drawing with neither is a problem. A changed but different drawing is
                // a problem, and so is any mismatch before the first step.
                if (step && got == ComparableDrawing(before, &layers, true) && (reported || refused)) {
                    say("refused at " + where);
                    apart = true;
                } else if (step && got == ComparableDrawing(before, &layers, true)) {
                    problem = where + ": the step did nothing, and neither said so nor was refused";
                } else {
                    problem = where + ": the drawing is not the clean run's moved (" + FirstDifference(want, got) + ")";
                }
            }
        }
        // Updated on every call, even after a refusal, so each step is judged against the drawing
        // just before it and only its own transcript entries.
        before = now;
        reportsMark = host.Transcript().seen.size();
    };
    player.Play(moved);
    player.Finish();
    // A drawing problem is reported ahead of reload and fault checks.
    if (!problem.empty()) return problem;
    if (!DrawingReloads(host, error)) return error;
    // Each clean-run fault excuses one moved-run fault with the same text. Any extra fault fails
    // the run, except that after a refusal, faults for which ScriptMisfit holds are let through.
    std::multiset<std::string> known = clean.faults;
    for (const Seen& s : host.Transcript().seen) {
        if (s.kind != Seen::Fault) continue;
        auto it = known.find(s.text);
        if (it != known.end()) known.erase(it);
        else if (!(apart && ScriptMisfit(s.text))) return "fault: " + s.text;
    }
    return "";
}

}  // namespace

// Splits at the first comma. Each side must be a decimal whole number with nothing after it and
// must lie within FitsCoord. "10,-20" gives 10 and -20, and "1,2,3" fails because the second part
// stops at a comma.
bool ParseShift(const std::string& text, int32_t& dx, int32_t& dy) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    auto whole = [](const std::string& t, int32_t& into) {
        if (t.empty()) return false;
        char* end = nullptr;
        // Cleared so that only a range error from this strtoll call is seen.
        errno = 0;
        long long v = std::strtoll(t.c_str(), &end, 10);
        if (errno || *end || !FitsCoord(static_cast<int64_t>(v))) return false;
        into = static_cast<int32_t>(v);
        return true;
    };
    return whole(text.substr(0, comma), dx) && whole(text.substr(comma + 1), dy);
}

// The whole drawing box is checked before anything moves, so a refusal leaves the drawing as it
// was.
bool ShiftDrawing(Host& host, int32_t dx, int32_t dy, std::string& error) {
    if (!DrawingBox(host).FitsMoved(dx, dy)) {
        error = "moved by " + Pair(dx, dy) + ", the drawing would leave the coordinates";
        return false;
    }
    for (ObjectHandle l : host.Doc().Layers())
        for (ObjectHandle h : host.Doc().Members(l)) kt::MoveTree(host, h, dx, dy, 0);
    host.Doc().sheet.userOrigin = CoordPt(host.Doc().sheet.userOrigin.x + dx, host.Doc().sheet.userOrigin.y + dy);
    host.Doc().view.centre = CoordPt(host.Doc().view.centre.x + dx, host.Doc().view.centre.y + dy);
    return true;
}

// As with ShiftDrawing, the check comes first, so a failure leaves the session unchanged.
bool ShiftSession(Session& session, int32_t dx, int32_t dy, std::string& error) {
    if (!SessionBox(session).FitsMoved(dx, dy)) {
        error = session.source + ": moved by " + Pair(dx, dy) + ", a point of the session would leave the coordinates";
        return false;
    }
    ForEachPoint(session, [&](CoordPt& p) { p = CoordPt(p.x + dx, p.y + dy); });
    return true;
}

int ShiftSweep(const Session& session, const std::string& drawingPath, const std::string& plugInDir,
               const ShiftSweepOptions& options, std::ostream& out) {
    std::string error;
    CleanRun clean;
    if (!PlayCleanIsolated(session, drawingPath, plugInDir, options.timeoutSeconds, clean, error)) {
        out << "shift-sweep: " << error << "\n";
        return 2;
    }
    // failed counts both corners that could not be played and runs that did not finish.
    size_t failed = 0, refused = 0, runs = 0;
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 picks +x and bit 1 picks +y, so corner 3 is +x+y.
        const bool right = corner & 1, top = corner & 2;
        // As near the corner as a 32-bit move takes it.
        auto offset = [&](bool high, int64_t low, int64_t hi) {
            int64_t d = high ? kCoordMax - options.margin - hi : kCoordMin + options.margin - low;
            return static_cast<int32_t>(std::max(kCoordMin, std::min(kCoordMax, d)));
        };
        // With nothing in the box, the run is played unmoved.
        const int32_t dx = clean.box.any ? offset(right, clean.box.l, clean.box.r) : 0;
        const int32_t dy = clean.box.any ? offset(top, clean.box.b, clean.box.t) : 0;
        const std::string name = std::string("corner ") + (right ? "+x" : "-x") + (top ? "+y" : "-y") + " by " +
                                 Pair(dx, dy);
        std::vector<std::string> expected;
        Session moved = session;
        // A box wider than the range minus the margins may still not fit after clamping. That case
        // is reported as spanning the range.
        if (!clean.box.FitsMoved(dx, dy) || !MovedDrawings(clean, dx, dy, expected, error) ||
            !ShiftSession(moved, dx, dy, error)) {
            out << "  " << name << ": not played: " << (error.empty() ? "the drawing spans the range" : error) << "\n";
            ++failed;
            continue;
        }
        ++runs;
        // The child says its first broken rule as its last line and exits with 1.
        IsolatedOutcome o = RunIsolated(
            [&](const std::function<void(const std::string&)>& say) {
                std::string problem = PlayMoved(moved, drawingPath, plugInDir, clean, expected, dx, dy, say);
                if (problem.empty()) return 0;
                say(problem);
                return 1;
            },
            options.timeoutSeconds);
        // Refusal lines are counted and printed even for runs that pass.
        for (size_t at = 0; at < o.said.size();) {
            size_t end = o.said.find('\n', at);
            std::string line = o.said.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? o.said.size() : end + 1;
            if (line.compare(0, 11, "refused at ") == 0) {
                ++refused;
                out << "    note: " << name << ": " << line << "\n";
            }
        }
        // Any outcome other than finished counts as a failure.
        if (o.finished) continue;
        ++failed;
        // The child's own problem line is printed when it returned 1 with one. Otherwise the
        // outcome's description is printed, for example a timeout.
        const bool said = o.returned && o.exitCode == 1 && !o.last.empty() && o.last.compare(0, 11, "refused at ") != 0;
        out << "  " << name << ": " << (said ? o.last : o.Describe()) << "\n";
    }
    out << "shift-sweep: " << session.source << ": extent " << Pair(clean.box.l, clean.box.b) << " to "
        << Pair(clean.box.r, clean.box.t) << "; " << runs << " corner run(s), " << failed << " failed, " << refused
        << " refused a step\n";
    // 2 is returned earlier when the clean run could not be made.
    return failed ? 1 : 0;
}

}  // namespace standin
