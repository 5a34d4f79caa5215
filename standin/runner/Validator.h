// The plug-in validator: a battery of checks that says whether a plug-in
// library keeps the host's rules, found by loading and running it in the
// stand-in host (each check in a child process of its own, so that a crash
// is a failed check). docs/validate.md says what each check means.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace standin {

enum class PlugInKind { Unknown, Menu, Tool };

struct CheckResult {
    enum Outcome { Pass, Fail, Skip };
    std::string name;
    Outcome outcome = Pass;
    std::string reason;  // Fail: what went wrong; Skip: why it was not run
};

struct ValidateOptions {
    int menuItems = 12;               // a menu command's items tried: 1 to this
    // Per check, kept by the parent process: a check past it is killed and
    // fails, and the library's remaining checks are skipped.
    unsigned timeoutSeconds = 120;
};

// The names of the checks, in the order they run.
const std::vector<std::string>& CheckNames();

// Runs every check on the library at `path` (its resources beside it).
std::vector<CheckResult> ValidateLibrary(const std::string& path, PlugInKind kind, const ValidateOptions& options);

// The kind each plug-in is used as in the sessions under `examplesDir`
// (examples/NAME/session*.json).
std::map<std::string, PlugInKind> KindsFromSessions(const std::string& examplesDir);

// `velmora validate ...`: args after "validate"; prints the battery's
// results; 0 when every check passed or was skipped, 1 on a failure, 2 on
// bad arguments.
int ValidateMain(const std::vector<std::string>& args, const std::string& defaultPlugInDir, std::ostream& out,
                 std::ostream& err);

}  // namespace standin
