// The failure sweeps: a session played again and again, each time with one
// more of its allocations (or of its object creations) failing, each run in a
// child process of its own. docs/validate.md says what a run must show to pass.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "standin/toolbox/Transcript.h"

namespace standin {

// Whether what the user was shown tells of the outcome (an alert, a
// message, a dialog, a help line).
bool IsReport(Seen::Kind k);
// Faults that say the session's scripted answers no longer fit what the
// plug-in asks: expected once a failure has changed its course (an alert
// where the script has a dialog), and no rule a plug-in broke.
bool ScriptMisfit(const std::string& fault);

struct Session;

struct SweepOptions {
    // What fails in turn: the plug-ins' allocations, or the host's object
    // creations (`KT_Create*`, `KT_DuplicateObject` giving 0).
    enum Target { Allocations, Creations } target = Allocations;
    uint64_t everyUpTo = 2000;  // every allocation up to this one fails in turn...
    uint64_t spread = 200;      // ...and this many beyond, spread evenly to the last
    unsigned timeoutSeconds = 120;  // per run
};

// The allocations (creations) to fail, 1-based, for a session that makes `total`.
std::vector<uint64_t> SweepSchedule(uint64_t total, const SweepOptions& options);

// Plays `session` on the drawing in `drawingPath` (empty: an empty drawing)
// once cleanly and then once per allocation (creation) in the schedule, writing a line
// per failed run and a closing summary; 0 when every run passed, 1 when one
// did not, 2 when the clean run could not be made.
int FailSweep(const Session& session, const std::string& drawingPath, const std::string& plugInDir,
              const SweepOptions& options, std::ostream& out);

}  // namespace standin
