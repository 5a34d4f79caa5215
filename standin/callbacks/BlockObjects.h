// Drawing objects whose handle also names a block of bytes, beyond data
// objects: records, record formats and auxiliary objects of type 69.
#pragma once

#include <cstdint>
#include <vector>

#include "host/HostTypes.h"

namespace standin {

class Host;

// A new object of the type, in no container, whose block holds the bytes;
// 0 when memory ran out.
ObjectHandle NewBlockObject(Host& host, int16_t type, const std::vector<uint8_t>& bytes);

// A detached copy of the object, its block copied: what the toolbox's block
// copy gives for an auxiliary object of type 69. 0 when memory ran out.
ObjectHandle CopyBlockObject(Host& host, ObjectHandle h);

// Whether the toolbox's block calls treat the object's handle as a block
// of its own (copied and freed as an object).
bool IsLooseBlockObject(const Host& host, ObjectHandle h);

}  // namespace standin
