// Length-prefixed strings as the terrain modeller's names and texts use
// them, each bounded by its buffer.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

// At most `limit` bytes are written, length byte included; a null source
// gives the empty string.
StringPtr PStrCopy(ConstStringPtr source, StringPtr dest, int16_t limit);
// Appends what fits in `limit` bytes, length byte included.
void PStrAppend(StringPtr dest, ConstStringPtr source, int16_t limit);
