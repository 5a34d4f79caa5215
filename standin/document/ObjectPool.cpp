// Objects live in large blocks carved into equal slots, one free list per
// slot size. Blocks are asked for huge pages: filling a drawing of millions
// of objects then touches a few hundred pages instead of a million.
// Slots are reused, never handed back to the system before exit. The small
// blocks of objects' point arrays are pooled the same way.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "standin/document/Drawing.h"
#include "standin/toolbox/AddressSanitizer.h"

namespace standin {

namespace {

constexpr bool kPooled = !kAddressSanitizer;  // the sanitizer sees each object's own allocation

// Slots only ever hold objects and their small arrays: the objects' own
// alignment is enough, and a drawing of millions saves the padding to
// sixteen bytes.
constexpr size_t kAlign = alignof(Object);
static_assert(kAlign >= alignof(void*), "a free slot holds a link");
constexpr size_t kHuge = size_t(2) << 20;

class Pool {
public:
    void* Take(size_t size) {
        std::lock_guard<std::mutex> lock(fMutex);
        Shelf& shelf = ShelfFor(size);
        fInUse += shelf.size;
        if (shelf.free) {
            Slot* s = shelf.free;
            shelf.free = s->next;
            return s;
        }
        if (shelf.left < shelf.size) Refill(shelf);
        void* p = shelf.cursor;
        shelf.cursor += shelf.size;
        shelf.left -= shelf.size;
        return p;
    }

    void Give(void* p, size_t size) {
        std::lock_guard<std::mutex> lock(fMutex);
        Shelf& shelf = ShelfFor(size);
        fInUse -= shelf.size;
        Slot* s = static_cast<Slot*>(p);
        s->next = shelf.free;
        shelf.free = s;
    }

private:
    struct Slot {
        Slot* next;
    };
    struct Shelf {
        size_t size = 0;
        Slot* free = nullptr;
        char* cursor = nullptr;
        size_t left = 0;
        size_t nextBlock = kHuge;
    };

public:
    size_t InUse() {
        std::lock_guard<std::mutex> lock(fMutex);
        return fInUse;
    }

private:
    std::mutex fMutex;
    std::vector<Shelf> fShelves;
    size_t fInUse = 0;  // bytes of the slots taken and not given back

    Shelf& ShelfFor(size_t size) {
        size = (size + kAlign - 1) / kAlign * kAlign;
        for (Shelf& s : fShelves)
            if (s.size == size) return s;
        fShelves.emplace_back();
        fShelves.back().size = size;
        return fShelves.back();
    }

    // A new block, twice the last up to 64 MB, aligned to a huge page so
    // that the kernel can back it with them.
    static void Refill(Shelf& shelf) {
        const size_t bytes = shelf.nextBlock;
        if (shelf.nextBlock < (size_t(64) << 20)) shelf.nextBlock *= 2;
        void* raw = ::mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        char* base = static_cast<char*>(raw);
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + kHuge - 1) & ~(kHuge - 1));
        if (aligned > base) ::munmap(base, static_cast<size_t>(aligned - base));
        const size_t tail = static_cast<size_t>(base + bytes + kHuge - (aligned + bytes));
        if (tail) ::munmap(aligned + bytes, tail);
#ifdef MADV_HUGEPAGE
        ::madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
        shelf.cursor = aligned;
        shelf.left = bytes;
    }
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // outlives every object, even static ones
    return *pool;
}

}  // namespace

void* Object::operator new(std::size_t size) {
    if (!kPooled) return ::operator new(size);
    return ThePool().Take(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled) return ::operator delete(p);
    ThePool().Give(p, size);
}

void* TakePooledBlock(std::size_t bytes) { return Object::operator new(bytes); }

void GivePooledBlock(void* p, std::size_t bytes) noexcept { Object::operator delete(p, bytes); }

size_t PooledBytesInUse() { return kPooled ? ThePool().InUse() : 0; }

void AdviseHugePages(void* p, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
    if (bytes < kHugeCopyBytes) return;
    // Only the whole huge pages inside the block: its neighbours are not ours.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace standin
