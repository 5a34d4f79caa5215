// The validator's battery on plug-ins that each break one host rule: every
// check fails on exactly the library that breaks it, and the demo plug-ins
// pass it whole.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "standin/Memory.h"
#include "standin/Session.h"
#include "standin/Sweep.h"
#include "standin/Validator.h"

namespace {

using standin::CheckResult;
using standin::PlugInKind;

std::string Failures(const std::vector<CheckResult>& results) {
    std::string out;
    for (const CheckResult& r : results)
        if (r.outcome == CheckResult::Fail) out += r.name + ": " + r.reason + "\n";
    return out;
}

struct BrokenCase {
    const char* library;
    const char* breaks;  // the one check that must fail
    PlugInKind kind = PlugInKind::Menu;
};

const BrokenCase kBroken[] = {
    {"LeakyMenu", "no-leak"},
    {"ExtraExport", "exports"},
    {"CrashOnUnknown", "unknown-actions"},
    {"IgnoresFailedAlloc", "dispose-after-failed-create"},
    {"MissingCursor", "resource-ids", PlugInKind::Tool},
    {"OverrunsByOne", "drawings"},
    {"HangsIgnoringAlarm", "unknown-actions"},
};

// Short, for the library that hangs; the others finish far within it.
const unsigned kTimeLimit = 20;

standin::ValidateOptions Limited() {
    standin::ValidateOptions o;
    o.timeoutSeconds = kTimeLimit;
    return o;
}

TEST(Validator, EachBrokenPlugInFailsExactlyTheCheckItBreaks) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.library);
        std::vector<CheckResult> results = standin::ValidateLibrary(
            std::string(VELMORA_BROKEN_PLUGIN_DIR) + "/" + c.library + ".so", c.kind, Limited());
        ASSERT_EQ(results.size(), standin::CheckNames().size());
        std::set<std::string> failed;
        for (const CheckResult& r : results)
            if (r.outcome == CheckResult::Fail) failed.insert(r.name);
        EXPECT_EQ(failed, std::set<std::string>{c.breaks}) << Failures(results);
    }
}

// A check that never returns (the plug-in ignores and blocks every signal it
// can) is killed at the limit and fails; the library's later checks are
// skipped rather than each waiting out the limit again.
TEST(Validator, AHungCheckIsStoppedAndTheLibrarysLaterChecksSkipped) {
    std::vector<CheckResult> results = standin::ValidateLibrary(
        std::string(VELMORA_BROKEN_PLUGIN_DIR) + "/HangsIgnoringAlarm.so", PlugInKind::Menu, Limited());
    bool after = false;
    for (const CheckResult& r : results) {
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

TEST(Validator, TheReasonSaysWhatBrokeTheRule) {
    const std::string dir = VELMORA_BROKEN_PLUGIN_DIR;
    auto reason = [&](const char* library, const char* check) {
        for (const CheckResult& r : standin::ValidateLibrary(dir + "/" + library + ".so", PlugInKind::Menu, {}))
            if (r.name == check) return r.reason;
        return std::string("(no such check)");
    };
    EXPECT_NE(reason("ExtraExport", "exports").find("extra_entry"), std::string::npos);
    EXPECT_NE(reason("CrashOnUnknown", "unknown-actions").find("action 0"), std::string::npos);
    EXPECT_NE(reason("IgnoresFailedAlloc", "dispose-after-failed-create").find("allocation 1"), std::string::npos);
    // The plain build finds the overrun when the memory is given back; under
    // AddressSanitizer the write itself stops the check.
    const std::string overrun = reason("OverrunsByOne", "drawings");
    EXPECT_NE(overrun.find("an empty drawing, dialogs cancelled"), std::string::npos) << overrun;
    if (!standin::kGuardsPoisoned) {
        EXPECT_NE(overrun.find("memory of 8 byte(s) from InternalAlloc was written 1 byte(s) past its end"),
                  std::string::npos)
            << overrun;
    }
    std::string missingCursor;
    for (const CheckResult& r : standin::ValidateLibrary(dir + "/MissingCursor.so", PlugInKind::Tool, {}))
        if (r.name == "resource-ids") missingCursor = r.reason;
    EXPECT_NE(missingCursor.find("cursor 17999"), std::string::npos) << missingCursor;
}

TEST(Validator, DemoPlugInsOfBothKindsPassEveryCheck) {
    for (auto [name, kind] : {std::pair{"TestMenu", PlugInKind::Menu}, std::pair{"TestTool", PlugInKind::Tool}}) {
        SCOPED_TRACE(name);
        std::vector<CheckResult> results =
            standin::ValidateLibrary(std::string(VELMORA_PLUGIN_DIR) + "/" + name + ".so", kind, {});
        EXPECT_EQ(Failures(results), "");
        for (const CheckResult& r : results) {
            if (r.outcome != CheckResult::Skip) continue;
            // A menu command has no tool checks; nothing else is skipped.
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
    EXPECT_EQ(ran, 3u);  // load, exports, resources need no run
}

TEST(Validator, CommandLineChecksEveryLibraryInTheFolderAndFailsOnAnyFailure) {
    std::ostringstream out, err;
    std::vector<std::string> args = {"--plugins", VELMORA_BROKEN_PLUGIN_DIR, "--time-limit", std::to_string(kTimeLimit)};
    for (const BrokenCase& c : kBroken) {
        args.push_back("--kind");
        args.push_back(std::string(c.library) + (c.kind == PlugInKind::Tool ? "=tool" : "=menu"));
    }
    int status = standin::ValidateMain(args, "", out, err);
    EXPECT_EQ(status, 1);
    const std::string text = out.str();
    for (const BrokenCase& c : kBroken) {
        const char* kind = c.kind == PlugInKind::Tool ? " (tool" : " (menu command";
        EXPECT_NE(text.find(std::string(c.library) + kind), std::string::npos) << c.library;
        EXPECT_NE(text.find(std::string("  FAIL ") + c.breaks + ": "), std::string::npos) << c.breaks;
    }
    EXPECT_NE(text.rfind(", " + std::to_string(std::size(kBroken)) + " failed\n"), std::string::npos) << text;

    std::ostringstream out2, err2;
    EXPECT_EQ(standin::ValidateMain({"--plugins", VELMORA_PLUGIN_DIR, "TestMenu", "--kind", "TestMenu=menu"}, "", out2,
                                    err2),
              0)
        << out2.str();
    EXPECT_NE(out2.str().find(" passed, 0 failed\n"), std::string::npos);
    EXPECT_EQ(standin::ValidateMain({"--kind", "X=both"}, "", out2, err2), 2);
    for (const char* limit : {"0", "-5", "ten", "", "99999999999"})
        EXPECT_EQ(standin::ValidateMain({"--time-limit", limit, "TestMenu"}, "", out2, err2), 2) << limit;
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

}  // namespace
