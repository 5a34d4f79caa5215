// The host's memory, and the toolbox calls that reach it.
#include "standin/toolbox/Memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "host/KTEmul.h"
#include "standin/toolbox/ToolboxHost.h"

#include "standin/toolbox/AddressSanitizer.h"
#if VELMORA_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace standin {

namespace {

// Guard bytes each side. The size is kept in a header as wide as malloc's
// alignment, so that with the front guard the data stays as aligned as
// malloc's (plug-ins put 16-byte aligned objects there).
constexpr size_t kGuard = 16;
// The header holds the block's size. Because it is as wide as max_align_t, the data at raw +
// kHeader + kGuard keeps calloc's alignment.
constexpr size_t kHeader = alignof(std::max_align_t);
static_assert(kGuard % alignof(std::max_align_t) == 0 && kHeader >= sizeof(size_t), "guards keep the alignment");
// Any other value found in a guard means something wrote outside the block.
constexpr uint8_t kGuardByte = 0xFD;

}  // namespace

// The layout is [size header | 16 guard bytes | size data bytes | 16 guard bytes], and the pointer
// returned is to the data, which starts zeroed.
uint8_t* GuardedAlloc(size_t size) {
    // Zeroed by calloc, which skips pages the system hands over zeroed
    // already: plug-ins ask for blocks of a hundred megabytes and more.
    auto* raw = static_cast<uint8_t*>(std::calloc(1, size + 2 * kGuard + kHeader));
    if (!raw) return nullptr;
    // The size sits in front of the guards, for GuardedFree.
    std::memcpy(raw, &size, sizeof size);
    uint8_t* p = raw + kHeader + kGuard;
    std::memset(p - kGuard, kGuardByte, kGuard);
    std::memset(p + size, kGuardByte, kGuard);
#ifdef ASAN_POISON_MEMORY_REGION
    // Under AddressSanitizer the guards are poisoned, so a stray write is stopped at once instead
    // of being found later by GuardDamage.
    ASAN_POISON_MEMORY_REGION(p - kGuard, kGuard);
    ASAN_POISON_MEMORY_REGION(p + size, kGuard);
#endif
    return p;
}

// The pointer must come from GuardedAlloc: the raw allocation starts kGuard + kHeader bytes before
// it.
void GuardedFree(uint8_t* p) {
    if (!p) return;
    uint8_t* raw = p - kGuard - kHeader;
#ifdef ASAN_UNPOISON_MEMORY_REGION
    size_t size;
    std::memcpy(&size, raw, sizeof size);
    // The size read from the header unpoisons both guards and the data before the memory goes back
    // to free.
    ASAN_UNPOISON_MEMORY_REGION(p - kGuard, size + 2 * kGuard);
#endif
    std::free(raw);
}

// Reports the farthest changed byte on each side: if bytes 0 and 3 past the end differ, it reads
// "4 byte(s) past its end". Damage past the end is reported ahead of damage before the start.
std::string GuardDamage(const uint8_t* p, size_t size) {
    if (kGuardsPoisoned) return {};  // AddressSanitizer stopped any such write
    size_t before = 0, after = 0;
    for (size_t i = 0; i < kGuard; ++i) {
        if (p[-1 - static_cast<std::ptrdiff_t>(i)] != kGuardByte) before = i + 1;
        if (p[size + i] != kGuardByte) after = i + 1;
    }
    if (after) return "written " + std::to_string(after) + " byte(s) past its end";
    if (before) return "written " + std::to_string(before) + " byte(s) before its start";
    return {};
}

// fNewId supplies the handle number for each new block.
Memory::Memory(std::function<uint32_t()> newId) : fNewId(std::move(newId)) {}

// Frees the handle blocks and the InternalAlloc memory still held, without checking their guards.
Memory::~Memory() {
    for (auto& [id, b] : fBlocks) GuardedFree(b.data);
    for (auto& [p, size] : fLive) GuardedFree(static_cast<uint8_t*>(p));
}

namespace {

std::string BlockName(Handle h, const Block& b) {
    return std::string(b.object ? "the data object's block " : "the block ") + std::to_string(h) + " of " +
           std::to_string(b.size) + " byte(s)";
}

}  // namespace

// Checks the guards before freeing and passes any damage to onDamage when it is set.
void Memory::Release(Handle h, const Block& b) {
    std::string damage = GuardDamage(b.data, static_cast<size_t>(b.size));
    if (!damage.empty() && onDamage) onDamage(BlockName(h, b) + " was " + damage);
    GuardedFree(b.data);
}

// Returns the first damage found, handle blocks before InternalAlloc memory, or empty when there
// is none. It frees nothing.
std::string Memory::CheckGuards() const {
    for (const auto& [h, b] : fBlocks) {
        std::string damage = GuardDamage(b.data, static_cast<size_t>(b.size));
        if (!damage.empty()) return BlockName(h, b) + " was " + damage;
    }
    for (const auto& [p, size] : fLive) {
        std::string damage = GuardDamage(static_cast<const uint8_t*>(p), size);
        if (!damage.empty()) return "memory of " + std::to_string(size) + " byte(s) from InternalAlloc was " + damage;
    }
    return {};
}

Block* Memory::Blk(Handle h) {
    auto it = fBlocks.find(h);
    return it == fBlocks.end() ? nullptr : &it->second;
}

const Block* Memory::Blk(Handle h) const { return const_cast<Memory*>(this)->Blk(h); }

// Counts every request. A countdown of n makes the nth request from now fail, once: with 2, the
// next call returns false, the one after returns true, and later ones return false.
bool Memory::NextAllocationFails() {
    ++fAllocationsAsked;
    if (fFailCountdown <= 0) return false;
    return --fFailCountdown == 0;
}

// memError is -108 for a negative size, a scripted failure or a failed allocation, and 0 on
// success.
bool Memory::MakeBlock(int32_t size, Block* out) {
    if (size < 0 || NextAllocationFails()) {
        memError = -108;
        return false;
    }
    out->size = size;
    out->data = GuardedAlloc(static_cast<size_t>(size));
    if (!out->data) {
        memError = -108;
        return false;
    }
    memError = 0;
    return true;
}

Handle Memory::NewBlock(int32_t size) {
    Block b;
    // Handle 0 means failure, and memError says why.
    if (!MakeBlock(size, &b)) return 0;
    Handle h = fNewId();
    fBlocks[h] = b;
    return h;
}

// Skips the scripted failures. PutObjectBlock marks the block as an object block, so LiveHandles
// leaves it out.
Handle Memory::NewHostBlock(const uint8_t* bytes, int32_t size) {
    Block b;
    b.size = size;
    b.data = GuardedAlloc(static_cast<size_t>(size));
    if (size > 0) std::memcpy(b.data, bytes, static_cast<size_t>(size));
    Handle h = fNewId();
    PutObjectBlock(h, b);
    return h;
}

// Any block already stored under h is checked and freed before it is replaced.
void Memory::PutObjectBlock(Handle h, Block b) {
    b.object = true;
    auto it = fBlocks.find(h);
    if (it != fBlocks.end()) Release(h, it->second);
    fBlocks[h] = b;
}

bool Memory::ResizeBlock(Handle h, int32_t size) {
    Block* b = Blk(h);
    // memError is -109 for an unknown handle and -108 for a negative size.
    if (!b || size < 0) {
        memError = b ? -108 : -109;
        return false;
    }
    // Only growing can meet a scripted failure.
    if (size > b->size && NextAllocationFails()) {
        memError = -108;
        return false;
    }
    // Always move, so that a pointer kept across a resize is caught.
    uint8_t* data = GuardedAlloc(static_cast<size_t>(size));
    if (!data) {
        memError = -108;
        return false;
    }
    // Copies the smaller of the two sizes; any grown part stays zeroed from calloc.
    std::memcpy(data, b->data, static_cast<size_t>(std::min(size, b->size)));
    Release(h, *b);
    b->data = data;
    b->size = size;
    memError = 0;
    return true;
}

// Returns false for an unknown handle and leaves it to the caller to decide whether that is a
// fault.
bool Memory::FreeBlock(Handle h) {
    auto it = fBlocks.find(h);
    if (it == fBlocks.end()) return false;
    Release(h, it->second);
    fBlocks.erase(it);
    return true;
}

// Counts only blocks made by NewBlock, not object blocks.
size_t Memory::LiveHandles() const {
    size_t n = 0;
    for (auto& [id, b] : fBlocks)
        if (!b.object) ++n;
    return n;
}

// The memory is recorded in fLive with its size, so its guards can be checked at Free and in
// CheckGuards. memError is left untouched.
void* Memory::Alloc(uint32_t size) {
    if (NextAllocationFails()) return nullptr;
    void* p = GuardedAlloc(size);
    if (p) fLive[p] = size;
    return p;
}

bool Memory::Free(void* p) {
    // Null is accepted as nothing to do. A pointer not in fLive returns false, which InternalFree
    // reports as a fault.
    if (!p) return true;
    auto it = fLive.find(p);
    if (it == fLive.end()) return false;
    std::string damage = GuardDamage(static_cast<const uint8_t*>(p), it->second);
    if (!damage.empty() && onDamage)
        onDamage("memory of " + std::to_string(it->second) + " byte(s) from InternalAlloc was " + damage);
    fLive.erase(it);
    GuardedFree(static_cast<uint8_t*>(p));
    return true;
}

}  // namespace standin

// ---------------------------------------------------------------- toolbox calls

using standin::ToolboxHost;

namespace {
// These calls carry no callback block: they reach the host being called.
ToolboxHost& H() { return *ToolboxHost::Current(); }
standin::Memory& M() { return H().Memory(); }
}  // namespace

extern "C" {

void InternalAlloc(uint32_t size, void** out) { *out = M().Alloc(size); }

void InternalFree(void* p) {
    if (!M().Free(p)) H().Fault("InternalFree of memory the host did not give");
}

Handle NewHandleBlock(int32_t size) { return M().NewBlock(size); }

void FreeHandleBlock(Handle h) {
    // Object handles are freed by the host first. A handle of 0 that matches nothing is not
    // treated as a fault.
    if (H().FreeObjectHandle(h)) return;
    if (!M().FreeBlock(h) && h) H().Fault("FreeHandleBlock of an unknown handle");
}

int32_t HandleBlockSize(Handle h) {
    standin::Block* b = M().Blk(h);
    // An unknown handle gives size 0 and memError -109.
    M().memError = b ? 0 : -109;
    return b ? b->size : 0;
}

void SetHandleSize(Handle h, int32_t size) { M().ResizeBlock(h, size); }

char HGetState(Handle h) {
    standin::Block* b = M().Blk(h);
    M().memError = b ? 0 : -109;
    return b ? b->state : 0;
}

void HSetState(Handle h, char flags) {
    standin::Block* b = M().Blk(h);
    M().memError = b ? 0 : -109;
    if (b) b->state = flags;
}

int16_t GetMemoryError(void) { return M().memError; }

Handle CopyHandleBlock(Handle h) {
    Handle c = 0;
    // The host copies object handles. Otherwise the copy is a new plain block with the same size
    // and bytes, or 0 when the handle is unknown or the allocation fails.
    if (H().CopyObjectHandle(h, c)) return c;
    standin::Block* b = M().Blk(h);
    if (!b) return 0;
    int32_t size = b->size;
    c = M().NewBlock(size);
    if (c) std::memcpy(M().Blk(c)->data, M().Blk(h)->data, static_cast<size_t>(size));
    return c;
}

void* HandleData(Handle h) {
    // The block is refreshed by the host before its data pointer is handed out. The pointer only
    // holds until the next resize or free, since ResizeBlock always moves the data.
    if (ToolboxHost* host = ToolboxHost::Current()) host->RefreshBlock(h);
    standin::Block* b = M().Blk(h);
    return b ? b->data : nullptr;
}

int32_t FreeMem(void) {
    ToolboxHost* host = ToolboxHost::Current();
    // Returns the host's freeMemory figure rather than a measured amount, or 0 without a current
    // host.
    return host ? host->Memory().freeMemory : 0;
}

void MeasurePurgeableSpace(int32_t* total, int32_t* contiguous) {
    ToolboxHost* host = ToolboxHost::Current();
    int32_t free = host ? host->Memory().freeMemory : 0;
    // Both outputs get the same figure; null outputs are skipped.
    if (total) *total = free;
    if (contiguous) *contiguous = free;
}

}  // extern "C"
