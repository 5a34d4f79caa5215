// 32-bit links between pooled records. A TIN has about two triangles per
// vertex and each triangle links six records, so links as pointers would be
// most of its memory. Pool chunks are 2 MB blocks on 2 MB boundaries whose
// first bytes name the chunk; a link is the chunk's number and the record's
// slot in it, and a record's link is found from its address alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TerrainRecChunks {

const size_t kChunkBytes = size_t(2) << 20;
const size_t kHeaderBytes = 64;
const uint32_t kSlotBits = 17;
const uint32_t kSlotMask = (uint32_t(1) << kSlotBits) - 1;
const uint32_t kMaxChunks = uint32_t(1) << (32 - kSlotBits);
const uint32_t kMagic = 0x544E4348u;

struct Header {
    uint32_t id;
    uint32_t magic;
};

// First record of each numbered chunk; entry 0 is never used, so link 0 is
// no record.
extern void* gFirst[kMaxChunks];

// A number for a new chunk at `block` (kChunkBytes on a kChunkBytes
// boundary), written into its header; 0 when all are taken.
uint32_t Acquire(void* block);
void Release(void* block);
// A record outside any chunk was linked: a programming fault.
[[noreturn]] void Foreign();

// A block for a new chunk (kChunkBytes on a kChunkBytes boundary): one kept
// by a KeepBlocks on this thread, else a new one; 0 without memory.
void* NewBlock();
// Takes back a released chunk's block: kept while a KeepBlocks lives on
// this thread, else freed.
void DeleteBlock(void* block);
// While one lives, the blocks given back on its thread serve the next chunks
// made there; the outermost frees what is left. A build drops the vertex
// records of its collection and then makes its triangles: taking the same
// blocks again spares the first touch of fresh pages.
class KeepBlocks {
public:
    KeepBlocks();
    ~KeepBlocks();
    KeepBlocks(const KeepBlocks&) = delete;
    KeepBlocks& operator=(const KeepBlocks&) = delete;
};

}  // namespace TerrainRecChunks

template <class T>
class TRecRef {
public:
    TRecRef() : fId(0) {}
    explicit TRecRef(T* p) : fId(IdOf(p)) {}
    TRecRef(std::nullptr_t) : fId(0) {}
    TRecRef& operator=(T* p) {
        fId = IdOf(p);
        return *this;
    }
    TRecRef& operator=(std::nullptr_t) {
        fId = 0;
        return *this;
    }
    T* Get() const {
        using namespace TerrainRecChunks;
        return fId ? static_cast<T*>(gFirst[fId >> kSlotBits]) + (fId & kSlotMask) : nullptr;
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    uint32_t Id() const { return fId; }

    friend bool operator==(TRecRef a, TRecRef b) { return a.fId == b.fId; }
    friend bool operator!=(TRecRef a, TRecRef b) { return a.fId != b.fId; }
    friend bool operator==(TRecRef a, const T* p) { return a.Get() == p; }
    friend bool operator!=(TRecRef a, const T* p) { return a.Get() != p; }
    friend bool operator==(const T* p, TRecRef a) { return a.Get() == p; }
    friend bool operator!=(const T* p, TRecRef a) { return a.Get() != p; }
    friend bool operator==(TRecRef a, T* p) { return a.Get() == p; }
    friend bool operator!=(TRecRef a, T* p) { return a.Get() != p; }
    friend bool operator==(T* p, TRecRef a) { return a.Get() == p; }
    friend bool operator!=(T* p, TRecRef a) { return a.Get() != p; }
    friend bool operator==(TRecRef a, std::nullptr_t) { return a.fId == 0; }
    friend bool operator!=(TRecRef a, std::nullptr_t) { return a.fId != 0; }

    static uint32_t IdOf(const T* p) {
        using namespace TerrainRecChunks;
        if (!p) return 0;
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        const uintptr_t block = a & ~(uintptr_t(kChunkBytes) - 1);
        const Header* h = reinterpret_cast<const Header*>(block);
        if (h->magic != kMagic) Foreign();
        const uintptr_t slot = (a - block - kHeaderBytes) / sizeof(T);
        return h->id << kSlotBits | static_cast<uint32_t>(slot);
    }

private:
    uint32_t fId;
};
