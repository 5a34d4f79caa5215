// A fixture for menu commands driven through their main: loaded and created
// before the test (or when the test first names one), disposed after it with
// nothing left allocated; and the loop that fails each allocation of a run
// in turn.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "tests/support/host_fixture.h"

namespace kttest {

// Calls `run` with its nth allocation failing, for n = 1, 2, ... until a run
// asks for fewer than n allocations, so that none failed. `check(result)`
// sees every run, that last one too, after the failure is lifted and the
// dialog steps a run that never showed its dialog left are cleared. Returns
// how many runs had one fail.
template <class Run, class Check>
int EachAllocationFailing(standin::Host& host, Run run, Check check) {
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        const uint64_t asked = host.Memory().AllocationsAsked();
        host.Memory().FailNthAllocation(n);
        const int32_t result = run();
        host.Memory().FailNthAllocation(0);
        host.Dialogs().steps.clear();
        check(result);
        if (::testing::Test::HasFatalFailure()) return n;
        if (host.Memory().AllocationsAsked() - asked < static_cast<uint64_t>(n)) return n - 1;
    }
}

class MenuFixture : public HostFixture {
protected:
    // The command's library name, e.g. "Latticer"; `create` false leaves the
    // create action to the test.
    explicit MenuFixture(const char* name, bool create = true) : fName(name), fCreate(create) {}
    // No command up front: the test names the ones it drives with Command.
    MenuFixture() = default;

    void SetUp() override {
        if (!fName) return;
        p = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/" + fName + ".so");
        ASSERT_NE(p, nullptr) << host.PlugIns().loadError;
        if (fCreate) Create();
    }
    void TearDown() override {
        bool disposed = false;
        if (p && fCreated) {
            EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
            disposed = true;
        }
        for (const auto& [name, command] : fCommands) {
            EXPECT_EQ(command->CallMenu(kMenuActionDispose), 0) << name;
            disposed = true;
        }
        if (disposed || !fName) {
            EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
        }
    }

    // The command of that library name, loaded and created the first time
    // the test names it, disposed after the test; null when it does not load.
    standin::PlugIn* Command(const std::string& name) {
        for (const auto& [loaded, command] : fCommands)
            if (loaded == name) return command;
        standin::PlugIn* command = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/" + name + ".so");
        EXPECT_NE(command, nullptr) << host.PlugIns().loadError;
        if (!command) return nullptr;
        EXPECT_EQ(command->CallMenu(kMenuActionCreate), 0) << name;
        fCommands.emplace_back(name, command);
        return command;
    }

    void Create() {
        ASSERT_EQ(p->CallMenu(kMenuActionCreate), 0);
        fCreated = true;
    }

    standin::PlugIn* p = nullptr;

private:
    const char* fName = nullptr;
    bool fCreate = false;
    bool fCreated = false;
    std::vector<std::pair<std::string, standin::PlugIn*>> fCommands;
};

}  // namespace kttest
