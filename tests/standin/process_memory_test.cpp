// A session run keeps the memory it frees: a large block freed and taken
// again is written without being faulted in afresh.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

#include "standin/runner/ProcessMemory.h"
#include "standin/toolbox/AddressSanitizer.h"

namespace {

constexpr bool kOwnAllocator = standin::kAddressSanitizer;  // its allocator ignores the setting

long MinorFaults() {
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

// Touches every page of a fresh block of `bytes`, then frees it.
void TouchBlock(size_t bytes, size_t page) {
    auto* p = static_cast<volatile char*>(std::malloc(bytes));
    if (!p) ::_exit(3);
    for (size_t i = 0; i < bytes; i += page) p[i] = 1;
    std::free(const_cast<char*>(p));
}

// In a child process, so that the setting stays out of this one: whether a
// block of 40 MB written, freed, taken and written again costs fewer faults
// the second time than a sixteenth of its pages. (Past 32 MB the allocator's
// own rules always give a block a mapping of its own.)
bool ReusedWithoutFaults(bool keep) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (keep) standin::KeepFreedMemory();
        const size_t bytes = size_t(40) << 20, page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        TouchBlock(bytes, page);
        const long before = MinorFaults();
        TouchBlock(bytes, page);
        ::_exit(MinorFaults() - before < static_cast<long>(bytes / page / 16) ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        ADD_FAILURE() << "the child did not run";
        return false;
    }
    return WEXITSTATUS(status) == 0;
}

TEST(ProcessMemory, AFreedLargeBlockIsTakenAgainWithoutFaults) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own rules";
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the setting is for the GNU C library's allocator";
#endif
    // Without it such a block has a mapping of its own, returned when freed.
    EXPECT_FALSE(ReusedWithoutFaults(false));
    EXPECT_TRUE(ReusedWithoutFaults(true));
}

}  // namespace
