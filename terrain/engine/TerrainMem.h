// Memory of the terrain engine: every block comes from malloc through these
// functions, so that a failed allocation is a null result the caller turns
// into a status value instead of an exception or a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace TerrainMem {

void* Alloc(size_t size);
// Grows or shrinks a block of `oldSize` bytes (its first bytes kept).
void* Realloc(void* p, size_t oldSize, size_t size);
// A block aligned to `align` (a power of two), released with Free.
void* AllocAligned(size_t size, size_t align);
void Free(void* p);

// Where the blocks come from: malloc and free unless a host hands over its
// own allocator (a plug-in's memory is the host's to account for). Set it
// before the first allocation and not again while any block is live; null
// procedures restore malloc and free. The host's blocks need only be
// aligned to 16 bytes.
typedef void* (*AllocProc)(size_t size);
typedef void (*FreeProc)(void* p);
void SetAllocator(AllocProc alloc, FreeProc free);
bool UsesHostAllocator();
// The allocator for a scope; malloc and free again after it.
class AllocatorScope {
public:
    AllocatorScope(AllocProc alloc, FreeProc free) { SetAllocator(alloc, free); }
    ~AllocatorScope() { SetAllocator(nullptr, nullptr); }
    AllocatorScope(const AllocatorScope&) = delete;
    AllocatorScope& operator=(const AllocatorScope&) = delete;
};

// Test hook: the nth allocation from now (1 = the next one) fails, and so
// does every later one while `sticky`; 0 turns failures off.
void FailNthAllocation(int n, bool sticky = false);
// The same for a scope: failures are off again after it.
class FailureScope {
public:
    explicit FailureScope(int n, bool sticky = false) { FailNthAllocation(n, sticky); }
    ~FailureScope() { FailNthAllocation(0); }
    FailureScope(const FailureScope&) = delete;
    FailureScope& operator=(const FailureScope&) = delete;
};
// Allocations made since the process started (for tests that step a
// failure through every site).
uint64_t AllocationCount();

}  // namespace TerrainMem

// Records allocated one by one take this base: `new T` yields 0 when there is
// no memory, as the host's allocation operators do.
struct TTerrainAlloc {
    static void* operator new(size_t size) noexcept { return TerrainMem::Alloc(size); }
    static void operator delete(void* p) noexcept { TerrainMem::Free(p); }
    static void* operator new[](size_t) = delete;
    static void operator delete[](void*) = delete;
};

// Growable array of trivially copyable cells. Every growing call reports
// failure by its result and leaves the array as it was.
template <class T>
class TArr {
    static_assert(std::is_trivially_copyable<T>::value, "TArr holds plain cells");

public:
    TArr() : fData(nullptr), fCount(0), fCap(0) {}
    ~TArr() { TerrainMem::Free(fData); }
    TArr(const TArr&) = delete;
    TArr& operator=(const TArr&) = delete;

    int32_t Count() const { return fCount; }
    bool Empty() const { return fCount == 0; }
    T* Data() { return fData; }
    const T* Data() const { return fData; }
    T& operator[](int32_t i) { return fData[i]; }
    const T& operator[](int32_t i) const { return fData[i]; }
    T& Last() { return fData[fCount - 1]; }

    bool Reserve(int32_t cap) {
        if (cap <= fCap) return true;
        void* p = TerrainMem::Realloc(fData, static_cast<size_t>(fCap) * sizeof(T), static_cast<size_t>(cap) * sizeof(T));
        if (!p) return false;
        fData = static_cast<T*>(p);
        fCap = cap;
        return true;
    }
    // Cells past the old count are zeroed.
    bool Resize(int32_t n) {
        if (n > fCap && !Reserve(n)) return false;
        if (n > fCount) std::memset(static_cast<void*>(fData + fCount), 0, static_cast<size_t>(n - fCount) * sizeof(T));
        fCount = n;
        return true;
    }
    bool Push(const T& v) {
        if (fCount == fCap && !Reserve(Grown())) return false;
        fData[fCount++] = v;
        return true;
    }
    bool InsertAt(int32_t i, const T& v) {
        if (fCount == fCap && !Reserve(Grown())) return false;
        std::memmove(static_cast<void*>(fData + i + 1), fData + i, static_cast<size_t>(fCount - i) * sizeof(T));
        fData[i] = v;
        ++fCount;
        return true;
    }
    void Swap(TArr& o) {
        T* d = fData; fData = o.fData; o.fData = d;
        int32_t c = fCount; fCount = o.fCount; o.fCount = c;
        c = fCap; fCap = o.fCap; o.fCap = c;
    }
    void Pop() { --fCount; }
    void Clear() { fCount = 0; }
    void Release() {
        TerrainMem::Free(fData);
        fData = nullptr;
        fCount = fCap = 0;
    }

private:
    T* fData;
    int32_t fCount;
    int32_t fCap;

    int32_t Grown() const { return fCap < 8 ? 8 : fCap + fCap / 2; }
};

// Progress and memory hooks the host adapter sets; the engine works without.
typedef void (*TTerrainTickProc)(void* env);
typedef bool (*TTerrainMemoryProc)(void* env);
void SetTerrainHooks(TTerrainTickProc tick, TTerrainMemoryProc enoughMemory, void* env);
struct TTerrainHooks {
    TTerrainTickProc tick;
    TTerrainMemoryProc enoughMemory;
    void* env;
};
TTerrainHooks CurrentTerrainHooks();
// Sets the hooks for a scope and puts back the ones it found.
class TTerrainHooksScope {
public:
    TTerrainHooksScope(TTerrainTickProc tick, TTerrainMemoryProc enoughMemory, void* env)
        : fOld(CurrentTerrainHooks()) {
        SetTerrainHooks(tick, enoughMemory, env);
    }
    ~TTerrainHooksScope() { SetTerrainHooks(fOld.tick, fOld.enoughMemory, fOld.env); }
    TTerrainHooksScope(const TTerrainHooksScope&) = delete;
    TTerrainHooksScope& operator=(const TTerrainHooksScope&) = delete;

private:
    TTerrainHooks fOld;
};
// The busy-cursor tick of the long loops.
void ShowBusyCursor();
// False when the host reports memory running low; true without a hook.
bool EnoughMemory();
