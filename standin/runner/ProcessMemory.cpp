#include "standin/runner/ProcessMemory.h"

#include <cstdlib>  // defines __GLIBC__ where it applies
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace standin {

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // Large blocks from the heap too, where a freed one serves the next.
    mallopt(M_MMAP_MAX, 0);
    // -1: never give the heap's free top back.
    mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

}  // namespace standin
