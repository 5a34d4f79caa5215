// A fixture for a menu command driven through its main: loaded and created
// before the test, disposed after it with nothing left allocated; and the
// loop that fails each allocation of a run in turn.
#pragma once

#include <cstdint>
#include <string>

#include "standin/Host.h"
#include "standin/PlugIn.h"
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

    void SetUp() override {
        p = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/" + fName + ".so");
        ASSERT_NE(p, nullptr) << host.PlugIns().loadError;
        if (fCreate) Create();
    }
    void TearDown() override {
        if (!p || !fCreated) return;
        EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
        EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
    }

    void Create() {
        ASSERT_EQ(p->CallMenu(kMenuActionCreate), 0);
        fCreated = true;
    }

    standin::PlugIn* p = nullptr;

private:
    const char* fName;
    bool fCreate;
    bool fCreated = false;
};

}  // namespace kttest
