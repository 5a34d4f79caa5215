#include "standin/geometry/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace standin {

void AdviseHugePages(void* p, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
    if (bytes < kHugeCopyBytes) return;
    // Only the whole huge pages inside the block: its neighbours are not ours.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(p) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHugePageBytes - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace standin
