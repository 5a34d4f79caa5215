/*
 * Routes every engine allocation through one failure check and then to the host's allocator when
 * one is set, else to malloc, with blocks of 1 MB and more placed on 2 MB boundaries and offered
 * huge pages. Forced test failures and real ones both reach callers as null. Host blocks store
 * their base just before the address given out, so that Free can hand the host its own pointer.
 */
#include "terrain/engine/TerrainMem.h"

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
    // Example: n = 3 lets two calls through and fails the third; sticky then fails every later
    // call until FailNthAllocation is called again.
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
    // A 3 MB request rounds up to 4 MB.
    size_t rounded = (size + kHuge - 1) & ~(kHuge - 1);
    void* p = nullptr;
    if (posix_memalign(&p, kHuge, rounded) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return p;
}

// The host's allocator, when one was handed over. Its blocks carry their
// own start just before the address given out, so that aligned and plain
// blocks are freed alike.
AllocProc gHostAlloc = nullptr;
FreeProc gHostFree = nullptr;

void* HostAlloc(size_t size, size_t align) {
    if (align < 16) align = 16;
    // Room for the base pointer plus the worst alignment padding: with align 16, a base at byte
    // 4104 gives 4112, and the base is stored at 4104.
    const size_t extra = sizeof(void*) + align - 1;
    if (size > SIZE_MAX - extra) return nullptr;
    uint8_t* base = static_cast<uint8_t*>(gHostAlloc(size + extra));
    if (!base) return nullptr;
    uintptr_t at = (reinterpret_cast<uintptr_t>(base) + sizeof(void*) + align - 1) & ~(uintptr_t(align) - 1);
    void** p = reinterpret_cast<void**>(at);
    p[-1] = base;
    return p;
}

void HostFree(void* p) {
    if (p) gHostFree(static_cast<void**>(p)[-1]);
}
}  // namespace

void SetAllocator(AllocProc alloc, FreeProc free) {
    // A single null procedure is enough to restore both to malloc and free.
    if (!alloc || !free) alloc = nullptr, free = nullptr;
    gHostAlloc = alloc;
    gHostFree = free;
}

bool UsesHostAllocator() { return gHostAlloc != nullptr; }

void* Alloc(size_t size) {
    if (NextFails()) return nullptr;
    if (gHostAlloc) return HostAlloc(size, 16);
    if (size >= kBig) return BigAlloc(size);
    return std::malloc(size ? size : 1);
}

void* Realloc(void* p, size_t oldSize, size_t size) {
    if (NextFails()) return nullptr;
    if (gHostAlloc) {
        // The host offers no resize, so the block always moves: the smaller size is copied, then
        // the old block is freed.
        void* q = HostAlloc(size, 16);
        if (!q) return nullptr;
        if (p) std::memcpy(q, p, oldSize < size ? oldSize : size);
        HostFree(p);
        return q;
    }
    // Only blocks that are small both before and after use realloc, which keeps just malloc's
    // alignment; crossing 1 MB or staying above it moves the block. On failure the old block is
    // left as it was.
    if (size < kBig && oldSize < kBig) return std::realloc(p, size ? size : 1);
    void* q = size >= kBig ? BigAlloc(size) : std::malloc(size ? size : 1);
    if (!q) return nullptr;
    if (p) std::memcpy(q, p, oldSize < size ? oldSize : size);
    std::free(p);
    return q;
}

void* AllocAligned(size_t size, size_t align) {
    if (NextFails()) return nullptr;
    if (gHostAlloc) return HostAlloc(size, align);
    // BigAlloc's 2 MB boundary also meets any smaller power-of-two alignment, so the 2 MB chunk
    // blocks take this path.
    if (size >= kBig && align <= kHuge) return BigAlloc(size);
    void* p = nullptr;
    if (posix_memalign(&p, align, size ? size : 1) != 0) return nullptr;
    return p;
}

void Free(void* p) {
    if (gHostAlloc) HostFree(p);
    else std::free(p);
}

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

TTerrainHooks CurrentTerrainHooks() { return TTerrainHooks{gTick, gEnough, gHookEnv}; }

void ShowBusyCursor() {
    if (gTick) gTick(gHookEnv);
}

bool EnoughMemory() { return gEnough ? gEnough(gHookEnv) : true; }
