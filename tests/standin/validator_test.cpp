// The validator's battery on plug-ins that each break one host rule: every
// check fails on exactly the library that breaks it, and the demo plug-ins
// pass it whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "standin/runner/Isolated.h"
#include "standin/runner/Session.h"
#include "standin/runner/ShiftSweep.h"
#include "standin/runner/Sweep.h"
#include "standin/runner/Validator.h"
#include "standin/toolbox/Memory.h"

namespace {

using standin::CheckResult;
using standin::PlugInKind;

struct BrokenCase {
    const char* library;
    const char* breaks;  // the checks that must fail, and no other, apart by spaces
    PlugInKind kind = PlugInKind::Menu;
};

const BrokenCase kBroken[] = {
    {"LeakyMenu", "no-leak"},
    {"ExtraExport", "exports"},
    {"CrashOnUnknown", "unknown-actions"},
    {"IgnoresFailedAlloc", "dispose-after-failed-create"},
    {"MissingCursor", "resource-ids", PlugInKind::Tool},
    {"OverrunsByOne", "drawings"},
    {"OverrunsKeptBlock", "drawings"},
    {"HangsIgnoringAlarm", "unknown-actions"},
    {"ReachesIntoHost", "imports"},
    {"UnlabelledItem", "resources"},
    {"ExitsInRun", "drawings"},
    {"ExitsAtCreate", "protocol unknown-actions dispose-after-failed-create recreate no-leak drawings"},
    {"ExitsWhenLoaded", "load"},
    {"EscapesGroup", "drawings"},
};

std::set<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    return std::set<std::string>(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
}

// Short, for the library that hangs; the others finish far within it.
const unsigned kTimeLimit = 20;

// What `velmora validate` printed for one library.
struct Printed {
    std::string heading;  // "NAME (kind, path)"
    std::vector<CheckResult> results;
};

// The command's output read back: a heading line per library, then one line
// per check ("  PASS name", "  FAIL name: reason", "  SKIP name: reason").
std::map<std::string, Printed> ReadOutput(const std::string& text) {
    std::map<std::string, Printed> out;
    Printed* library = nullptr;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 2, "  ") != 0) {
            const size_t paren = line.find(" (");
            library = paren == std::string::npos ? nullptr : &out[line.substr(0, paren)];
            if (library) library->heading = line;
            continue;
        }
        if (!library || line.size() < 7) continue;
        CheckResult r;
        const std::string word = line.substr(2, 4);
        r.outcome = word == "PASS" ? CheckResult::Pass : word == "FAIL" ? CheckResult::Fail : CheckResult::Skip;
        const size_t colon = line.find(": ", 7);
        r.name = line.substr(7, colon == std::string::npos ? std::string::npos : colon - 7);
        if (colon != std::string::npos) r.reason = line.substr(colon + 2);
        library->results.push_back(r);
    }
    return out;
}

std::string ReasonOf(const Printed& p, const std::string& check) {
    for (const CheckResult& r : p.results)
        if (r.name == check) return r.reason;
    return "(no such check)";
}

// The battery runs once over the folder of broken plug-ins, through the
// command line, and every verdict below is read from that one run: the hang
// costs its time limit once.
TEST(Validator, BrokenPlugInsEachFailExactlyTheCheckTheyBreakAndSayWhy) {
    // The library that starts processes outside the battery's process group
    // writes down each one's id here.
    const std::string strayFile = ::testing::TempDir() + "velmora-strays-" + std::to_string(::getpid());
    std::remove(strayFile.c_str());
    ::setenv("VELMORA_STRAY_PIDS", strayFile.c_str(), 1);
    std::ostringstream out, err;
    std::vector<std::string> args = {"--plugins", VELMORA_BROKEN_PLUGIN_DIR, "--time-limit", std::to_string(kTimeLimit)};
    for (const BrokenCase& c : kBroken) {
        args.push_back("--kind");
        args.push_back(std::string(c.library) + (c.kind == PlugInKind::Tool ? "=tool" : "=menu"));
    }
    EXPECT_EQ(standin::ValidateMain(args, "", out, err), 1);
    ::unsetenv("VELMORA_STRAY_PIDS");
    const std::string text = out.str();
    size_t failures = 0;
    for (const BrokenCase& c : kBroken) failures += Words(c.breaks).size();
    EXPECT_NE(text.rfind(", " + std::to_string(failures) + " failed\n"), std::string::npos) << text;
    const std::map<std::string, Printed> printed = ReadOutput(text);
    EXPECT_EQ(printed.size(), std::size(kBroken)) << text;  // every library in the folder, no other

    // Each library: every check reported, and exactly the one it breaks failed.
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.library);
        auto it = printed.find(c.library);
        ASSERT_NE(it, printed.end()) << text;
        const Printed& p = it->second;
        const char* kind = c.kind == PlugInKind::Tool ? " (tool" : " (menu command";
        EXPECT_EQ(p.heading.compare(0, std::strlen(c.library) + std::strlen(kind), c.library + std::string(kind)), 0)
            << p.heading;
        std::vector<std::string> names;
        std::set<std::string> failed;
        for (const CheckResult& r : p.results) {
            names.push_back(r.name);
            if (r.outcome == CheckResult::Fail) failed.insert(r.name);
        }
        EXPECT_EQ(names, standin::CheckNames());
        EXPECT_EQ(failed, Words(c.breaks)) << text;
    }

    // The reason says what broke the rule.
    auto reason = [&](const char* library, const char* check) {
        auto it = printed.find(library);
        return it == printed.end() ? std::string("(no such library)") : ReasonOf(it->second, check);
    };
    EXPECT_NE(reason("ExtraExport", "exports").find("extra_entry"), std::string::npos);
    EXPECT_NE(reason("CrashOnUnknown", "unknown-actions").find("action 0"), std::string::npos);
    EXPECT_NE(reason("IgnoresFailedAlloc", "dispose-after-failed-create").find("allocation 1"), std::string::npos);
    EXPECT_NE(reason("MissingCursor", "resource-ids").find("cursor 17999"), std::string::npos);
    // Dialog 12000 labels its fields by a static text beside the box, by a
    // "label" or by its own title; in 12001 a static text before a stacked
    // field, one placed on another row, and an empty title label nothing.
    EXPECT_EQ(reason("UnlabelledItem", "resources"),
              "dialog 12001 has items with no label: 3 (edit), 5 (pop-up), 6 (check box) (give each a box beside its "
              "static text, or a \"label\")");
    // The plain build finds an overrun when the memory is given back, or, for
    // a block the drawing keeps, when the check ends; under AddressSanitizer
    // the write itself stops the check.
    const std::string overrun = reason("OverrunsByOne", "drawings");
    EXPECT_NE(overrun.find("an empty drawing, dialogs cancelled"), std::string::npos) << overrun;
    if (!standin::kGuardsPoisoned) {
        EXPECT_NE(reason("OverrunsByOne", "drawings")
                      .find("memory of 8 byte(s) from InternalAlloc was written 1 byte(s) past its end"),
                  std::string::npos)
            << text;
        const std::string kept = reason("OverrunsKeptBlock", "drawings");
        EXPECT_NE(kept.find("the data object's block "), std::string::npos) << kept;
        EXPECT_NE(kept.find(" was written 1 byte(s) past its end"), std::string::npos) << kept;
    }

    // A library that ends the process, in a run, at create or while it is
    // loaded, fails where it did so, though the process ended with 0.
    EXPECT_EQ(reason("ExitsInRun", "drawings"), "ended the process (exit 0) at an empty drawing, dialogs cancelled, item 2");
    EXPECT_EQ(reason("ExitsAtCreate", "protocol"), "ended the process (exit 0) at create");
    EXPECT_EQ(reason("ExitsWhenLoaded", "load"), "ended the process (exit 0)");

    // Every process started outside the group was counted and is gone.
    {
        std::vector<long> strays;
        std::ifstream in(strayFile);
        for (long pid; in >> pid;) strays.push_back(pid);
        std::remove(strayFile.c_str());
        EXPECT_FALSE(strays.empty());
        EXPECT_EQ(reason("EscapesGroup", "drawings"),
                  "left " + std::to_string(strays.size()) +
                      " process(es) running outside its process group (the battery ended them)");
        for (long pid : strays) {
            errno = 0;
            EXPECT_TRUE(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) << "process " << pid << " runs on";
        }
    }

    // A check that never returns (the plug-in ignores and blocks every
    // signal it can) is killed at the limit and fails; the library's later
    // checks are skipped rather than each waiting out the limit again.
    {
        SCOPED_TRACE("HangsIgnoringAlarm");
        bool after = false;
        for (const CheckResult& r : printed.at("HangsIgnoringAlarm").results) {
            SCOPED_TRACE(r.name);
            if (r.name == "unknown-actions") {
                EXPECT_EQ(r.outcome, CheckResult::Fail);
                EXPECT_EQ(r.reason, "ran out of time (" + std::to_string(kTimeLimit) + " s) at action 0");
                after = true;
            } else if (after) {
                EXPECT_EQ(r.outcome, CheckResult::Skip);
                if (r.reason != "not a tool") {
                    EXPECT_EQ(r.reason, "the unknown-actions check ran out of time");
                }
            } else {
                EXPECT_EQ(r.outcome, CheckResult::Pass) << r.reason;
            }
        }
        EXPECT_TRUE(after);
    }
}

// The demo plug-ins of both kinds pass the battery whole, through the
// command line: a menu command has no tool checks, and nothing else is
// skipped.
TEST(Validator, DemoPlugInsOfBothKindsPassEveryCheck) {
    std::ostringstream out, err;
    EXPECT_EQ(standin::ValidateMain({"--plugins", VELMORA_PLUGIN_DIR, "TestMenu", "TestTool", "--kind", "TestMenu=menu",
                                     "--kind", "TestTool=tool"},
                                    "", out, err),
              0)
        << out.str();
    EXPECT_NE(out.str().find(" passed, 0 failed\n"), std::string::npos);
    const std::map<std::string, Printed> printed = ReadOutput(out.str());
    for (auto [name, kind] : {std::pair{"TestMenu", PlugInKind::Menu}, std::pair{"TestTool", PlugInKind::Tool}}) {
        SCOPED_TRACE(name);
        auto it = printed.find(name);
        ASSERT_NE(it, printed.end()) << out.str();
        EXPECT_EQ(it->second.results.size(), standin::CheckNames().size());
        for (const CheckResult& r : it->second.results) {
            EXPECT_NE(r.outcome, CheckResult::Fail) << r.name << ": " << r.reason;
            if (r.outcome != CheckResult::Skip) continue;
            EXPECT_TRUE(kind == PlugInKind::Menu &&
                        (r.name == "cursors" || r.name == "mode-bar" || r.name == "setup-setdown"))
                << r.name << ": " << r.reason;
        }
    }
}

// What hidden visibility leaves visible stays inside the library all the
// same: a host class's vtable and type info (Boltcraft, Threadwork), a
// standard template instance, and a callback handed to the host by pointer
// (Massprops, Glyphtrace).
TEST(Validator, PlugInsBuiltHereExportOnlyTheirEntry) {
    for (const char* name : {"Boltcraft", "Threadwork", "Massprops", "Glyphtrace"}) {
        SCOPED_TRACE(name);
        bool checked = false;
        for (const CheckResult& r :
             standin::ValidateLibrary(std::string(VELMORA_PLUGIN_DIR) + "/" + name + ".so", PlugInKind::Unknown, {}))
            if (r.name == "exports") {
                checked = true;
                EXPECT_EQ(r.outcome, CheckResult::Pass) << r.reason;
            }
        EXPECT_TRUE(checked);
    }
}

// Treadline's settings button on the mode bar opens a dialog: the battery
// cancels it, and the tool goes on.
TEST(Validator, AModeButtonThatOpensADialogHasItCancelled) {
    for (const CheckResult& r :
         standin::ValidateLibrary(std::string(VELMORA_PLUGIN_DIR) + "/Treadline.so", PlugInKind::Tool, {}))
        if (r.name == "mode-bar") {
            EXPECT_EQ(r.outcome, CheckResult::Pass) << r.reason;
            return;
        }
    ADD_FAILURE() << "no mode-bar check";
}

TEST(Validator, UnknownKindSkipsTheRunningChecksAndSaysWhy) {
    std::vector<CheckResult> results =
        standin::ValidateLibrary(std::string(VELMORA_PLUGIN_DIR) + "/TestMenu.so", PlugInKind::Unknown, {});
    size_t ran = 0;
    for (const CheckResult& r : results) {
        if (r.outcome != CheckResult::Skip) {
            ++ran;
            continue;
        }
        EXPECT_NE(r.reason.find("kind"), std::string::npos) << r.name;
    }
    EXPECT_EQ(ran, 4u);  // load, exports, imports, resources need no run
}

TEST(Validator, CommandLineRefusesBadArguments) {
    std::ostringstream out, err;
    EXPECT_EQ(standin::ValidateMain({"--kind", "X=both"}, "", out, err), 2);
    for (const char* limit : {"0", "-5", "ten", "", "99999999999"})
        EXPECT_EQ(standin::ValidateMain({"--time-limit", limit, "TestMenu"}, "", out, err), 2) << limit;
}

TEST(FailSweep, ScheduleTakesEveryAllocationUpToTheLimitThenAnEvenSpreadEndingAtTheLast) {
    standin::SweepOptions o;
    o.everyUpTo = 10;
    o.spread = 5;
    struct Case {
        uint64_t total;
        size_t runs;
    } cases[] = {{0, 0}, {7, 7}, {10, 10}, {12, 12}, {110, 15}};
    for (const Case& c : cases) {
        std::vector<uint64_t> ks = standin::SweepSchedule(c.total, o);
        EXPECT_EQ(ks.size(), c.runs) << c.total;
        for (size_t i = 0; i < ks.size(); ++i) {
            if (i < 10) {
                EXPECT_EQ(ks[i], i + 1);
            }
            if (i) {
                EXPECT_LT(ks[i - 1], ks[i]);
            }
        }
        if (!ks.empty()) {
            EXPECT_EQ(ks.back(), c.total);
        }
    }
}

// Each object creation failing in turn: a command that refuses the run when
// its line cannot be made passes, and so does a tool that says so; a tool
// that keeps part of what its step stores does not, and the line names the
// creation and step.
TEST(FailSweep, CreationSweepJudgesEachFailedCreation) {
    struct Case {
        const char* example;
        bool drawing;  // played on the example's drawing.json
        int status;
        const char* line;  // a failure line the output holds; "" for none
    } cases[] = {
        {"testmenu", false, 0, ""},
        {"objecttool", false, 0, ""},
        {"heliotrope", true, 1, "  creation 1 (step 1): step 1 (/steps/0): the drawing is neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example);
        standin::Session session;
        std::string error;
        ASSERT_TRUE(standin::LoadSessionFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + c.example + "/session.json",
                                             session, error))
            << error;
        standin::SweepOptions o;
        o.target = standin::SweepOptions::Creations;
        std::ostringstream out;
        const std::string drawing =
            c.drawing ? std::string(VELMORA_SOURCE_DIR) + "/examples/" + c.example + "/drawing.json" : "";
        EXPECT_EQ(standin::FailSweep(session, drawing, VELMORA_PLUGIN_DIR, o, out), c.status) << out.str();
        EXPECT_NE(out.str().find(" creation(s); failed each in turn"), std::string::npos) << out.str();
        if (*c.line) {
            EXPECT_NE(out.str().find(c.line), std::string::npos) << out.str();
        } else {
            EXPECT_EQ(out.str().find("  creation "), std::string::npos) << out.str();
        }
    }
}

// A plug-in that never returns in the session's first step: both sweeps stop
// its clean run at their time limit, as they do every later run, and say so.
TEST(FailSweep, CleanRunOfAHangingPlugInIsStoppedAtTheTimeLimit) {
    standin::Session session;
    std::string error;
    ASSERT_TRUE(standin::ParseSession(
        R"({"format": "velmora-session", "version": 1, "steps": [{"menu": "HangsIgnoringAlarm", "item": 7}]})",
        "hang.json", session, error))
        << error;
    const unsigned limit = 2;
    {
        standin::SweepOptions o;
        o.timeoutSeconds = limit;
        std::ostringstream out;
        EXPECT_EQ(standin::FailSweep(session, "", VELMORA_BROKEN_PLUGIN_DIR, o, out), 2);
        EXPECT_EQ(out.str(), "fail-sweep: hang.json: the clean run ran out of time (2 s)\n");
    }
    {
        standin::ShiftSweepOptions o;
        o.timeoutSeconds = limit;
        std::ostringstream out;
        EXPECT_EQ(standin::ShiftSweep(session, "", VELMORA_BROKEN_PLUGIN_DIR, o, out), 2);
        EXPECT_EQ(out.str(), "shift-sweep: hang.json: the clean run ran out of time (2 s)\n");
    }
}

// What a child leaves behind: a process kept in its group ends with it and
// is not counted; one that left the group (a session of its own) is ended
// and counted; a child ended from inside the work did not finish, whatever
// its status.
TEST(Isolated, ProcessesLeftBehindAndAnEndedProcessAreToldApart) {
    using Say = std::function<void(const std::string&)>;
    // Returns once the new process has left the group, when it is to.
    auto spawn = [](bool leave) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        const pid_t p = ::fork();
        if (p == 0) {
            if (leave) ::setsid();
            ::close(ready[1]);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c;
        while (::read(ready[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
    };
    const struct {
        const char* name;
        std::function<int(const Say&)> work;
        bool finished;
        size_t strays;
        const char* describe;
    } cases[] = {
        {"returns", [](const Say&) { return 0; }, true, 0, "finished"},
        {"keeps a child in its group", [&](const Say&) { spawn(false); return 0; }, true, 0, "finished"},
        {"starts two sessions", [&](const Say&) { spawn(true); spawn(true); return 0; }, true, 2, "finished"},
        {"exits 0", [](const Say& say) { say("about to go"); std::exit(0); return 0; }, false, 0,
         "ended the process (exit 0)"},
        {"returns 3", [](const Say&) { return 3; }, false, 0, "exit 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const standin::IsolatedOutcome o = standin::RunIsolated(c.work, 20);
        EXPECT_EQ(o.finished, c.finished);
        EXPECT_EQ(o.strays, c.strays);
        EXPECT_EQ(o.Describe(), c.describe);
        if (std::string(c.name) == "exits 0") {
            EXPECT_EQ(o.last, "about to go");
        }
    }
}

}  // namespace
