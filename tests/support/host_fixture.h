// The base of every test fixture that runs a stand-in host. A plug-in that
// breaks a host rule is a bug even when the test's own checks pass, so a test
// that ends with recorded faults fails, unless it says how many it expects.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"

namespace kttest {

// The fault texts still in the record of what the user was shown, one a line.
// The indexes of the note alerts the user was shown, each checked to come
// from string list `list`.
inline std::vector<int16_t> NoteAlertIndexes(const standin::Host& host, int16_t list) {
    std::vector<int16_t> out;
    for (const standin::Seen& s : host.Transcript().seen)
        if (s.kind == standin::Seen::NoteAlert) {
            EXPECT_EQ(s.list, list);
            out.push_back(s.index);
        }
    return out;
}

inline std::string FaultTexts(const standin::Host& host) {
    std::string out;
    for (const standin::Seen& s : host.Transcript().seen)
        if (s.kind == standin::Seen::Fault) out += "  FAULT: " + s.text + "\n";
        else if (s.kind == standin::Seen::SessionProblem) out += "  SESSION: " + s.text + "\n";
    return out;
}

// The same check for a host a test makes itself (a test of several hosts):
// declared after the host, it fails the test when it goes out of scope with
// other than the expected number of faults recorded.
class FaultCheck {
public:
    explicit FaultCheck(const standin::Host& host) : fHost(host) {}
    FaultCheck(const FaultCheck&) = delete;
    FaultCheck& operator=(const FaultCheck&) = delete;

    // The host ends with exactly n faults, recorded on purpose.
    void Expect(size_t n) { fExpected = n; }
    // And with exactly n session problems (script mistakes), on purpose.
    void ExpectProblems(size_t n) { fExpectedProblems = n; }

    ~FaultCheck() {
        // A test stopped by a fatal failure never said what it expects.
        if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
        if (fHost.Transcript().faults != fExpected)
            ADD_FAILURE() << "the test ended with " << fHost.Transcript().faults << " plug-in fault(s) recorded, expected "
                          << fExpected << " (ExpectFaults)\n"
                          << FaultTexts(fHost);
        if (fHost.Transcript().problems != fExpectedProblems)
            ADD_FAILURE() << "the test ended with " << fHost.Transcript().problems
                          << " session problem(s) recorded, expected " << fExpectedProblems << " (ExpectProblems)\n"
                          << FaultTexts(fHost);
    }

private:
    const standin::Host& fHost;
    size_t fExpected = 0;
    size_t fExpectedProblems = 0;
};

class HostFixture : public ::testing::Test {
protected:
    standin::Host host;

    // The test breaks host rules on purpose and ends with exactly n faults.
    void ExpectFaults(size_t n) { fFaultCheck.Expect(n); }
    // The test's script asks for what cannot be done on purpose, n times.
    void ExpectProblems(size_t n) { fFaultCheck.ExpectProblems(n); }

private:
    // Checked after the derived fixture's members are gone, so faults their
    // destructors record count too.
    FaultCheck fFaultCheck{host};
};

}  // namespace kttest
