// Runs a piece of work in a child process, so that a plug-in that crashes,
// hangs or trips a sanitizer is reported instead of taking the host down.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace standin {

struct IsolatedOutcome {
    bool finished = false;  // the work returned and the child exited 0
    bool returned = false;  // the work returned (the child did not end the process from inside it)
    int exitCode = 0;       // when it exited
    int signal = 0;         // when a signal ended it
    bool timedOut = false;  // it ran past the time limit and was killed (with its process group)
    unsigned timeoutSeconds = 0;
    std::string said;       // what the work wrote through `say`, in order
    std::string last;       // the last line it wrote: where it got to
    // Processes the child started that left its process group (a new
    // session) and outlived it; they were killed.
    size_t strays = 0;
    // "exit 3", "ended the process (exit 0)", "crashed (Segmentation fault)", "ran out of time (60 s)" ...
    std::string Describe() const;
};

// Calls `work` in a forked child, in a process group of its own; `say`
// passes a line back to the parent. The child ends with _exit(work's
// result), so nothing of the parent's state is torn down twice. The parent
// keeps the time: past `timeoutSeconds` (0: no limit) it kills the child's
// process group, which nothing the child does can stop. This process becomes
// the subreaper of what the child starts, so that a process that left the
// child's group (setsid) comes back to it when orphaned; every such process
// still there when the child has ended is killed and counted in `strays`.
IsolatedOutcome RunIsolated(const std::function<int(const std::function<void(const std::string&)>& say)>& work,
                            unsigned timeoutSeconds);

// A text of any bytes as one line for `say` (newlines and backslashes
// escaped), and back.
std::string OneLine(const std::string& text);
std::string FromOneLine(const std::string& line);

// The lines of what a child said, without their newlines.
std::vector<std::string> SaidLines(const std::string& said);

}  // namespace standin
