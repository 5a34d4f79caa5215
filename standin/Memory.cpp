// The toolbox's memory: plug-in allocations and relocatable blocks.
#include <cstring>

#include "host/KTEmul.h"
#include "standin/Host.h"

using standin::Host;

namespace {
Host& H() { return *Host::Current(); }
}

extern "C" {

void InternalAlloc(uint32_t size, void** out) { *out = H().Alloc(size); }

void InternalFree(void* p) { H().Free(p); }

Handle NewHandleBlock(int32_t size) { return H().NewBlock(size); }

void FreeHandleBlock(Handle h) {
    if (H().Obj(h)) {
        H().Fault("FreeHandleBlock of a drawing object's block");
        return;
    }
    H().FreeBlock(h);
}

int32_t HandleBlockSize(Handle h) {
    standin::Block* b = H().Blk(h);
    if (!b) {
        H().memError = -109;
        return 0;
    }
    H().memError = 0;
    return b->size;
}

void SetHandleSize(Handle h, int32_t size) { H().ResizeBlock(h, size); }

char HGetState(Handle h) {
    standin::Block* b = H().Blk(h);
    H().memError = b ? 0 : -109;
    return b ? b->state : 0;
}

void HSetState(Handle h, char flags) {
    standin::Block* b = H().Blk(h);
    H().memError = b ? 0 : -109;
    if (b) b->state = flags;
}

int16_t GetMemoryError(void) { return H().memError; }

Handle CopyHandleBlock(Handle h) {
    standin::Block* b = H().Blk(h);
    if (!b) return 0;
    int32_t size = b->size;
    Handle c = H().NewBlock(size);
    if (c) std::memcpy(H().Blk(c)->data, H().Blk(h)->data, static_cast<size_t>(size));
    return c;
}

void* HandleData(Handle h) {
    standin::Block* b = H().Blk(h);
    return b ? b->data : nullptr;
}

}  // extern "C"
