// The host's memory as plug-ins see it: relocatable blocks named by
// handles, allocations through InternalAlloc, and scripted failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "host/HostTypes.h"
#include "standin/toolbox/AddressSanitizer.h"

namespace standin {

// Every block and allocation handed to a plug-in lies between guard bytes,
// as a debugging allocator's do, so that a write even one byte past either
// end is found when the memory is released or checked (CheckGuards). Under
// AddressSanitizer the guards are poisoned instead: the write itself stops.
inline constexpr bool kGuardsPoisoned = kAddressSanitizer;
uint8_t* GuardedAlloc(size_t size);  // zeroed; nullptr when there is no memory
void GuardedFree(uint8_t* p);
// Empty while both guards of the `size` bytes at p are intact; else which
// end was written past and how far.
std::string GuardDamage(const uint8_t* p, size_t size);

struct Block {
    uint8_t* data = nullptr;
    int32_t size = 0;
    char state = 0;
    bool object = false;  // a data object's bytes, named by the object's handle
    bool resource = false;  // a copy of a resource, given out by FetchResource
    int16_t resourceId = 0;
};

class Memory {
public:
    // newId gives the next handle: blocks and drawing objects share one
    // numbering, since a data object's handle also names its block.
    explicit Memory(std::function<uint32_t()> newId);
    ~Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    // ---- blocks
    Block* Blk(Handle h);  // nullptr when h names no block
    const Block* Blk(Handle h) const;
    Handle NewBlock(int32_t size);  // a plug-in's block; 0 when memory ran out
    bool ResizeBlock(Handle h, int32_t size);  // always moves the block
    bool FreeBlock(Handle h);  // false when h names no block
    // A zeroed block of size bytes, counted as an allocation; false (and
    // memError set) when there is none.
    bool MakeBlock(int32_t size, Block* out);
    // Puts a data object's bytes under its handle (replacing any there).
    void PutObjectBlock(Handle h, Block b);
    size_t LiveHandles() const;  // blocks not owned by data objects
    // A block the host keeps for an object's record (a text's characters):
    // not a plug-in's allocation, so it never fails and is not counted.
    Handle NewHostBlock(const uint8_t* bytes, int32_t size);

    // ---- plug-in memory through InternalAlloc / InternalFree
    void* Alloc(uint32_t size);
    bool Free(void* p);  // false for memory the host did not give
    size_t LiveAllocations() const { return fLive.size(); }

    // ---- failures
    // The nth allocation from now (1 = the next one) gives no memory;
    // 0 turns failures off. Counts InternalAlloc and new blocks.
    void FailNthAllocation(int n) { fFailCountdown = n; }
    bool NextAllocationFails();
    // Allocations asked for so far, failed ones included (what
    // FailNthAllocation counts), for stepping a failure through every one.
    uint64_t AllocationsAsked() const { return fAllocationsAsked; }

    // The first damaged guard of a block or allocation still held, as the
    // fault says it; empty when every guard is intact.
    std::string CheckGuards() const;
    // Told of a damaged guard when the memory is released or moved.
    std::function<void(const std::string&)> onDamage;

    int16_t memError = 0;           // what GetMemoryError reports
    int32_t freeMemory = 64 << 20;  // what FreeMem and MeasurePurgeableSpace report

private:
    std::function<uint32_t()> fNewId;
    std::unordered_map<uint32_t, Block> fBlocks;
    std::unordered_map<void*, uint32_t> fLive;

    void Release(Handle h, const Block& b);
    int fFailCountdown = 0;
    uint64_t fAllocationsAsked = 0;
};

}  // namespace standin
