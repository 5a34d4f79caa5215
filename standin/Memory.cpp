// The host's memory, and the toolbox calls that reach it.
#include "standin/Memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/KTEmul.h"
#include "standin/BlockObjects.h"
#include "standin/Host.h"
#include "standin/PlugIn.h"
#include "standin/TextRecords.h"

namespace standin {

// The handle for each new block comes from newId.
Memory::Memory(std::function<uint32_t()> newId) : fNewId(std::move(newId)) {}

// Frees every block and every plug-in allocation still outstanding, so nothing handed out outlives
// the Memory.
Memory::~Memory() {
    for (auto& [id, b] : fBlocks) std::free(b.data);
    for (auto& [p, size] : fLive) std::free(p);
}

Block* Memory::Blk(Handle h) {
    auto it = fBlocks.find(h);
    return it == fBlocks.end() ? nullptr : &it->second;
}

// The const lookup reuses the non-const one and changes nothing.
const Block* Memory::Blk(Handle h) const { return const_cast<Memory*>(this)->Blk(h); }

// Every call counts as an ask. With a countdown of 2, the first call drops it to 1 and succeeds,
// the second drops it to 0 and fails, and later calls succeed again, so each setting fails one
// allocation.
bool Memory::NextAllocationFails() {
    ++fAllocationsAsked;
    if (fFailCountdown <= 0) return false;
    return --fFailCountdown == 0;
}

bool Memory::MakeBlock(int32_t size, Block* out) {
    // A negative size fails the way an exhausted heap does, with memError -108.
    if (size < 0 || NextAllocationFails()) {
        memError = -108;
        return false;
    }
    out->size = size;
    // One extra zeroed byte past size keeps a zero-size block non-null and puts a 0 after the
    // data.
    out->data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (!out->data) {
        memError = -108;
        return false;
    }
    memError = 0;
    return true;
}

Handle Memory::NewBlock(int32_t size) {
    Block b;
    if (!MakeBlock(size, &b)) return 0;
    Handle h = fNewId();
    fBlocks[h] = b;
    return h;
}

// Blocks the host makes for objects skip the failure countdown and are not counted as asks.
Handle Memory::NewHostBlock(const uint8_t* bytes, int32_t size) {
    Block b;
    b.size = size;
    b.data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (size > 0) std::memcpy(b.data, bytes, static_cast<size_t>(size));
    Handle h = fNewId();
    PutObjectBlock(h, b);
    return h;
}

void Memory::PutObjectBlock(Handle h, Block b) {
    // Marked as an object's block so that LiveHandles leaves it out; any block already under h is
    // freed and replaced.
    b.object = true;
    auto it = fBlocks.find(h);
    if (it != fBlocks.end()) std::free(it->second.data);
    fBlocks[h] = b;
}

bool Memory::ResizeBlock(Handle h, int32_t size) {
    Block* b = Blk(h);
    if (!b || size < 0) {
        // -109 for an unknown handle, -108 for a negative size.
        memError = b ? -108 : -109;
        return false;
    }
    // Only growth can be made to fail, and only growth counts as an ask; shrinking fails only if
    // calloc does.
    if (size > b->size && NextAllocationFails()) {
        memError = -108;
        return false;
    }
    // Always move, so that a pointer kept across a resize is caught.
    auto* data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (!data) {
        memError = -108;
        return false;
    }
    // Copies the bytes that both sizes share; any grown bytes stay zero.
    std::memcpy(data, b->data, static_cast<size_t>(std::min(size, b->size)));
    std::free(b->data);
    b->data = data;
    b->size = size;
    memError = 0;
    return true;
}

bool Memory::FreeBlock(Handle h) {
    auto it = fBlocks.find(h);
    // Returns false for an unknown handle and leaves it to the caller to decide what that means.
    if (it == fBlocks.end()) return false;
    std::free(it->second.data);
    fBlocks.erase(it);
    return true;
}

size_t Memory::LiveHandles() const {
    size_t n = 0;
    for (auto& [id, b] : fBlocks)
        if (!b.object) ++n;
    return n;
}

void* Memory::Alloc(uint32_t size) {
    if (NextAllocationFails()) return nullptr;
    // A zero-size request still gets a distinct pointer, recorded with size 0.
    void* p = std::malloc(size ? size : 1);
    if (p) fLive[p] = size;
    return p;
}

bool Memory::Free(void* p) {
    // Freeing null is accepted. A pointer that did not come from Alloc returns false and is not
    // freed.
    if (!p) return true;
    auto it = fLive.find(p);
    if (it == fLive.end()) return false;
    fLive.erase(it);
    std::free(p);
    return true;
}

}  // namespace standin

// ---------------------------------------------------------------- toolbox calls

using standin::Host;

namespace {
// These calls carry no callback block: they reach the host being called.
Host& H() { return *Host::Current(); }
standin::Memory& M() { return H().Memory(); }
}  // namespace

extern "C" {

void InternalAlloc(uint32_t size, void** out) { *out = M().Alloc(size); }

void InternalFree(void* p) {
    // Memory that InternalAlloc did not give is recorded as a fault and left alone.
    if (!M().Free(p)) H().Fault("InternalFree of memory the host did not give");
}

Handle NewHandleBlock(int32_t size) { return M().NewBlock(size); }

void FreeHandleBlock(Handle h) {
    // An auxiliary object of type 69 out of every list is the plug-in's to free.
    if (standin::IsLooseBlockObject(H(), h)) {
        // An attached auxiliary object is refused as a fault; a loose one is removed together with
        // its tree.
        if (H().Obj(h)->parent) H().Fault("FreeHandleBlock of an attached auxiliary object");
        else H().DeleteTree(h);
        return;
    }
    // Any other drawing object's handle is refused before the plain-block lookup. An unknown
    // nonzero handle is a fault, and handle 0 is ignored.
    if (H().Obj(h)) {
        H().Fault("FreeHandleBlock of a drawing object's block");
        return;
    }
    if (!M().FreeBlock(h) && h) H().Fault("FreeHandleBlock of an unknown handle");
}

int32_t HandleBlockSize(Handle h) {
    standin::Block* b = M().Blk(h);
    // An unknown handle gives memError -109 and size 0.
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
    if (standin::IsLooseBlockObject(H(), h)) {
        const Handle c = standin::CopyBlockObject(H(), h);
        // A loose auxiliary object is copied as an object, and the calling plug-in, if there is
        // one, is told about the detached copy.
        if (standin::PlugIn* caller = H().PlugIns().Calling()) caller->NoteDetached(c);
        return c;
    }
    standin::Block* b = M().Blk(h);
    if (!b) return 0;
    int32_t size = b->size;
    // The copy goes through NewBlock, so it counts as an allocation and can fail, in which case 0
    // is returned.
    Handle c = M().NewBlock(size);
    if (c) std::memcpy(M().Blk(c)->data, M().Blk(h)->data, static_cast<size_t>(size));
    return c;
}

void* HandleData(Handle h) {
    // RefreshTextRecord runs for the handle before the block is looked up, so the pointer returned
    // is taken after that call.
    if (Host* host = Host::Current()) standin::RefreshTextRecord(*host, h);
    standin::Block* b = M().Blk(h);
    return b ? b->data : nullptr;
}

int32_t FreeMem(void) {
    Host* host = Host::Current();
    // Returns the scripted freeMemory value, or 0 when no host is being called.
    return host ? host->Memory().freeMemory : 0;
}

void MeasurePurgeableSpace(int32_t* total, int32_t* contiguous) {
    Host* host = Host::Current();
    int32_t free = host ? host->Memory().freeMemory : 0;
    // Both outputs get the same figure, and null out-pointers are skipped.
    if (total) *total = free;
    if (contiguous) *contiguous = free;
}

}  // extern "C"
