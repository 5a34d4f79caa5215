// The host's own classes keep their memory in the plug-in allocator
// (InternalAlloc), so the host accounts for it and scripted allocation
// failures reach them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/KTEmul.h"

namespace standin {

// nullptr when there is no memory (or the size passes what the allocator takes).
inline void* PlugInAlloc(size_t size) {
    if (size > UINT32_MAX) return nullptr;
    void* p = nullptr;
    InternalAlloc(static_cast<uint32_t>(size), &p);
    return p;
}

inline void PlugInFree(void* p) {
    if (p) InternalFree(p);
}

}  // namespace standin
