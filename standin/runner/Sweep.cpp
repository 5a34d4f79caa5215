/*
 * Plays a recorded session once untouched, then again in isolated child runs that each make one
 * chosen allocation or creation fail, and reports every run whose outcome the clean run does not
 * explain. FailSweep drives it: PlayCleanIsolated brings back the clean Trace from a child,
 * SweepSchedule picks the failure indexes to try, and Play, given a Checker that points at the
 * clean trace, judges the drawing left by the step the failure fell in, then looks at faults and
 * at what is still allocated after the release. Every count is taken from just before the load, so
 * one index means the same request in every run.
 */
#include "standin/runner/Sweep.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

#include "standin/runner/DrawingCompare.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Isolated.h"
#include "standin/runner/Session.h"

namespace standin {

namespace {

// What a run of the session left at each step and at its end.
// The counts are of allocations or of creations, as the sweep's target.
struct Trace {
    uint64_t loadAllocations = 0;        // asked while the plug-ins were loaded (action 1)
    std::vector<uint64_t> stepStart;     // asked before step i (counted from the load)
    std::vector<std::string> drawing;    // the drawing before step i; the last entry: after the last step
    uint64_t total = 0;                  // asked by the whole run, the release included
    // A failing run is searched for a fault only when it has more of them than the clean run.
    size_t faults = 0;
    size_t liveAtEnd = 0;  // plug-in allocations and blocks left after the release
};

// Plays the session; with fail > 0 that allocation (counted from the load)
// fails, and `check` looks at the step it fell in as soon as that step is
// over. Returns the trace of a clean run.
struct Checker {
    // Play dereferences clean on every step and after the run, so it must be set whenever a
    // Checker is passed; problem keeps the first problem found, and each later check is skipped
    // once it is set.
    const Trace* clean = nullptr;
    uint64_t fail = 0;
    std::string problem;
};

Trace Play(const Session& session, const std::string& drawingPath, const std::string& plugInDir,
           SweepOptions::Target target, Checker* checker, std::string& error) {
    Trace t;
    Host host;
    if (!drawingPath.empty() && !LoadDrawingFile(host, drawingPath, error)) return t;
    // A stream with no buffer discards everything the player writes.
    std::ostream nowhere(nullptr);
    SessionPlayer player(host, plugInDir, nowhere);
    auto asked = [&] {
        return target == SweepOptions::Creations ? host.Doc().CreationsAsked() : host.Memory().AllocationsAsked();
    };
    // Taken before the failure is armed and before the load, so fail == 1 is the first request the
    // load makes, and loadAllocations and stepStart are on the same scale as fail.
    uint64_t base = asked();
    if (checker && target == SweepOptions::Creations) host.Doc().FailNthCreation(static_cast<int>(checker->fail));
    else if (checker) host.Memory().FailNthAllocation(static_cast<int>(checker->fail));
    if (!player.Load(session, error)) return t;
    t.loadAllocations = asked() - base;
    size_t reportsMark = 0;
    int32_t failedStep = -1;
    // In a clean run this also saves the drawing as it stands, so drawing[i] is the drawing before
    // step i.
    player.beforeStep = [&](size_t step) {
        t.stepStart.push_back(asked() - base);
        if (!checker) {
            t.drawing.push_back(SaveDrawingToString(host));
            return;
        }
        const Trace& c = *checker->clean;
        // The step the failure fell in is over: its drawing is the one before or the clean one after.
        if (checker->problem.empty() && failedStep < 0 && step > 0 && checker->fail > c.stepStart[step - 1] &&
            checker->fail <= c.stepStart[step]) {
            failedStep = static_cast<int32_t>(step - 1);
            // All three texts are made comparable over the layers the clean drawing had before the
            // step, so they are compared on those layers only.
            std::set<std::string> layers = LayerNames(c.drawing[step - 1]);
            const std::string now = ComparableDrawing(SaveDrawingToString(host), &layers, true);
            const std::string before = ComparableDrawing(c.drawing[step - 1], &layers, true);
            const std::string after = ComparableDrawing(c.drawing[step], &layers, true);
            bool reported = false;
            // Any report raised since the previous step began counts as the step having said so.
            for (size_t i = reportsMark; i < host.Transcript().seen.size(); ++i)
                reported = reported || IsReport(host.Transcript().seen[i].kind);
            const SessionStep& s = session.steps[step - 1];
            bool refused = s.kind == SessionStep::Menu && player.LastResult() != 0;
            std::string where = "step " + std::to_string(step) + " (" + s.where + ")";
            // A step whose request failed may leave the drawing as it was or as the clean run left
            // it; left unchanged where the clean run changed it, it must have reported, or for a
            // menu step returned nonzero.
            if (now != before && now != after)
                checker->problem = where + ": the drawing is neither the one before the step nor the clean run's (" +
                                   FirstDifference(before, now) + ")";
            else if (now == before && before != after && !reported && !refused)
                checker->problem = where + ": the step did nothing, and neither said so nor was refused";
        }
        // Moved on every step, so only the reports raised since the previous step are looked at.
        reportsMark = host.Transcript().seen.size();
    };
    player.Play(session);
    player.Finish();
    std::string unread;
    // The drawing must reload after the run: in the clean run a failure becomes the error, in a
    // failing run the problem.
    if (!DrawingReloads(host, unread)) {
        if (!checker) error = unread;
        else if (checker->problem.empty()) checker->problem = unread;
    }
    t.total = asked() - base;
    t.faults = host.Transcript().faults;
    t.liveAtEnd = host.Memory().LiveAllocations() + host.Memory().LiveHandles();
    if (checker && checker->problem.empty()) {
        const Trace& c = *checker->clean;
        if (t.faults > c.faults) {
            // The first fault whose text has no ScriptMisfit phrase becomes the problem.
            for (const Seen& s : host.Transcript().seen)
                if (s.kind == Seen::Fault && !ScriptMisfit(s.text) && checker->problem.empty())
                    checker->problem = "fault: " + s.text;
        }
        if (checker->problem.empty() && t.liveAtEnd > c.liveAtEnd)
            checker->problem = std::to_string(t.liveAtEnd - c.liveAtEnd) + " allocation(s) left after the release";
    }
    return t;
}

// With loadAllocations 10 and stepStart {10, 25, 40}: k 7 gives "loading", k 30 gives "step 2", k
// 55 gives "the release".
std::string StepOf(const Trace& clean, uint64_t k) {
    if (k <= clean.loadAllocations) return "loading";
    for (size_t i = 0; i + 1 < clean.stepStart.size(); ++i)
        if (k > clean.stepStart[i] && k <= clean.stepStart[i + 1]) return "step " + std::to_string(i + 1);
    return "the release";
}

// The clean run, played in a child with the same time limit as the others
// (a plug-in that never returns must not hang the sweep), its trace passed
// back line by line.
bool PlayCleanIsolated(const Session& session, const std::string& drawingPath, const std::string& plugInDir,
                       const SweepOptions& options, Trace& t, std::string& error) {
    IsolatedOutcome o = RunIsolated(
        [&](const std::function<void(const std::string&)>& say) {
            std::string e;
            Trace c = Play(session, drawingPath, plugInDir, options.target, nullptr, e);
            if (!e.empty()) {
                say("error " + OneLine(e));
                return 1;
            }
            say("load " + std::to_string(c.loadAllocations));
            for (uint64_t s : c.stepStart) say("step " + std::to_string(s));
            for (const std::string& d : c.drawing) say("drawing " + OneLine(d));
            say("total " + std::to_string(c.total));
            say("faults " + std::to_string(c.faults));
            say("live " + std::to_string(c.liveAtEnd));
            return 0;
        },
        options.timeoutSeconds);
    // Unknown keys are ignored and a missing or non-numeric value reads as 0; step and drawing
    // lines append in the order they were said.
    for (const std::string& line : SaidLines(o.said)) {
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
        const uint64_t n = std::strtoull(value.c_str(), nullptr, 10);
        if (key == "error") error = FromOneLine(value);
        else if (key == "load") t.loadAllocations = n;
        else if (key == "step") t.stepStart.push_back(n);
        else if (key == "drawing") t.drawing.push_back(FromOneLine(value));
        else if (key == "total") t.total = n;
        else if (key == "faults") t.faults = static_cast<size_t>(n);
        else if (key == "live") t.liveAtEnd = static_cast<size_t>(n);
    }
    // A child that ended without saying an error but did not finish (crashed or ran out of time)
    // is described by its outcome.
    if (error.empty() && !o.finished) error = session.source + ": the clean run " + o.Describe();
    return error.empty();
}

}  // namespace

bool IsReport(Seen::Kind k) {
    return k == Seen::NoteAlert || k == Seen::StopAlert || k == Seen::Message || k == Seen::Dialog ||
           k == Seen::Help;
}

bool ScriptMisfit(const std::string& fault) {
    for (const char* s : {" meant for dialog ", "the script has no more steps", "with no scripted answer", " turned down "})
        if (fault.find(s) != std::string::npos) return true;
    return false;
}

// With total 1000, everyUpTo 100 and spread 50: 1 to 100, then 118, 136 and so on up to 1000. A
// total of 0 gives no indexes.
std::vector<uint64_t> SweepSchedule(uint64_t total, const SweepOptions& options) {
    std::vector<uint64_t> ks;
    uint64_t every = std::min(total, options.everyUpTo);
    for (uint64_t k = 1; k <= every; ++k) ks.push_back(k);
    uint64_t rest = total - every;
    if (rest == 0) return ks;
    uint64_t spread = std::min(rest, options.spread);
    // Evenly over (every, total], the last allocation always among them.
    for (uint64_t i = 1; i <= spread; ++i) ks.push_back(every + (rest * i) / spread);
    ks.erase(std::unique(ks.begin(), ks.end()), ks.end());
    return ks;
}

int FailSweep(const Session& session, const std::string& drawingPath, const std::string& plugInDir,
              const SweepOptions& options, std::ostream& out) {
    std::string error;
    Trace clean;
    if (!PlayCleanIsolated(session, drawingPath, plugInDir, options, clean, error)) {
        out << "fail-sweep: " << error << "\n";
        return 2;
    }
    std::vector<uint64_t> ks = SweepSchedule(clean.total, options);
    const char* what = options.target == SweepOptions::Creations ? "creation" : "allocation";
    size_t failed = 0;
    for (uint64_t k : ks) {
        // Each index runs in its own child under the same time limit; the child returns 0 when
        // Play found no problem, otherwise says the problem and returns 1.
        IsolatedOutcome o = RunIsolated(
            [&](const std::function<void(const std::string&)>& say) {
                Checker c;
                c.clean = &clean;
                c.fail = k;
                std::string e;
                Play(session, drawingPath, plugInDir, options.target, &c, e);
                if (!e.empty()) c.problem = e;
                if (c.problem.empty()) return 0;
                say(c.problem);
                return 1;
            },
            options.timeoutSeconds);
        // A child that finished counts as passed and prints nothing.
        if (o.finished) continue;
        ++failed;
        // The problem the child said is printed only when it returned 1 and said something;
        // otherwise its outcome is described.
        out << "  " << what << " " << k << " (" << StepOf(clean, k) << "): "
            << (o.returned && o.exitCode == 1 && !o.last.empty() ? o.last : o.Describe()) << "\n";
    }
    out << "fail-sweep: " << session.source << ": " << clean.total << " " << what << "(s); failed ";
    // The schedule held every index from 1 to the total only when its size equals the total.
    if (ks.size() == clean.total) out << "each in turn";
    else out << "each of the first " << std::min(clean.total, options.everyUpTo) << " and " << ks.size() - std::min(clean.total, options.everyUpTo)
              << " spread evenly over the other " << clean.total - std::min(clean.total, options.everyUpTo);
    out << ": " << ks.size() - failed << " run(s) passed, " << failed << " failed\n";
    // 2 when the clean run failed, 1 when any failing run did, 0 otherwise.
    return failed ? 1 : 0;
}

}  // namespace standin
