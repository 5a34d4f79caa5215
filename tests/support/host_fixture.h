// The base of every test fixture that runs a stand-in host. A plug-in that
// breaks a host rule is a bug even when the test's own checks pass, so a test
// that ends with recorded faults fails, unless it says how many it expects.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "standin/Host.h"

namespace kttest {

// The fault texts still in the record of what the user was shown, one a line.
inline std::string FaultTexts(const standin::Host& host) {
    std::string out;
    for (const standin::Seen& s : host.Transcript().seen)
        if (s.kind == standin::Seen::Fault) out += "  FAULT: " + s.text + "\n";
    return out;
}

class HostFixture : public ::testing::Test {
protected:
    standin::Host host;

    // The test breaks host rules on purpose and ends with exactly n faults.
    void ExpectFaults(size_t n) { fExpectedFaults = n; }

    // Checked after the derived fixture's members are gone, so faults their
    // destructors record count too.
    ~HostFixture() override {
        if (HasFatalFailure() || IsSkipped()) return;  // the test stopped before saying what it expects
        if (host.Transcript().faults != fExpectedFaults)
            ADD_FAILURE() << "the test ended with " << host.Transcript().faults << " plug-in fault(s) recorded, expected "
                          << fExpectedFaults << " (ExpectFaults)\n"
                          << FaultTexts(host);
    }

private:
    size_t fExpectedFaults = 0;
};

}  // namespace kttest
