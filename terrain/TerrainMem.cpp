#include "terrain/TerrainMem.h"

#include <cstdlib>
#include <cstring>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
int gFailCountdown = 0;
bool gFailSticky = false;
bool gFailing = false;
uint64_t gAllocations = 0;

TTerrainTickProc gTick = nullptr;
TTerrainMemoryProc gEnough = nullptr;
void* gHookEnv = nullptr;

bool NextFails() {
    ++gAllocations;
    if (gFailing) return true;
    if (gFailCountdown > 0 && --gFailCountdown == 0) {
        gFailing = gFailSticky;
        return true;
    }
    return false;
}
}  // namespace

namespace TerrainMem {

namespace {
// Large blocks are placed on 2 MB boundaries and offered huge pages: a
// triangulation touches hundreds of megabytes once, and first touches of
// small pages dominate its time on some machines.
const size_t kBig = size_t(1) << 20;
const size_t kHuge = size_t(2) << 20;

void* BigAlloc(size_t size) {
    size_t rounded = (size + kHuge - 1) & ~(kHuge - 1);
    void* p = nullptr;
    if (posix_memalign(&p, kHuge, rounded) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return p;
}
}  // namespace

void* Alloc(size_t size) {
    if (NextFails()) return nullptr;
    if (size >= kBig) return BigAlloc(size);
    return std::malloc(size ? size : 1);
}

void* Realloc(void* p, size_t oldSize, size_t size) {
    if (NextFails()) return nullptr;
    if (size < kBig && oldSize < kBig) return std::realloc(p, size ? size : 1);
    void* q = size >= kBig ? BigAlloc(size) : std::malloc(size ? size : 1);
    if (!q) return nullptr;
    if (p) std::memcpy(q, p, oldSize < size ? oldSize : size);
    std::free(p);
    return q;
}

void* AllocAligned(size_t size, size_t align) {
    if (NextFails()) return nullptr;
    if (size >= kBig && align <= kHuge) return BigAlloc(size);
    void* p = nullptr;
    if (posix_memalign(&p, align, size ? size : 1) != 0) return nullptr;
    return p;
}

void Free(void* p) { std::free(p); }

void FailNthAllocation(int n, bool sticky) {
    gFailCountdown = n;
    gFailSticky = sticky;
    gFailing = false;
}

uint64_t AllocationCount() { return gAllocations; }

}  // namespace TerrainMem

void SetTerrainHooks(TTerrainTickProc tick, TTerrainMemoryProc enoughMemory, void* env) {
    gTick = tick;
    gEnough = enoughMemory;
    gHookEnv = env;
}

void ShowBusyCursor() {
    if (gTick) gTick(gHookEnv);
}

bool EnoughMemory() { return gEnough ? gEnough(gHookEnv) : true; }
