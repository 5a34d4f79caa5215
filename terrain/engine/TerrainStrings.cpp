/*
 * Copies and appends length-prefixed byte strings, truncated to fit each buffer's limit.
 */
#include "terrain/engine/TerrainStrings.h"

#include <cstring>

StringPtr PStrCopy(ConstStringPtr source, StringPtr dest, int16_t limit) {
    if (!dest) return nullptr;
    if (!source || limit < 1) {
        if (limit >= 1) dest[0] = 0;
        return dest;
    }
    // Limit 10 and a 15-byte source copy 9 bytes.
    int n = source[0] < limit - 1 ? source[0] : limit - 1;
    std::memmove(dest + 1, source + 1, static_cast<size_t>(n));
    dest[0] = static_cast<uint8_t>(n);
    return dest;
}

void PStrAppend(StringPtr dest, ConstStringPtr source, int16_t limit) {
    if (!dest || !source) return;
    // Dest length 5, limit 10: room 4, so a 6-byte source adds 4 and the length becomes 9.
    int room = limit - 1 - dest[0];
    int n = source[0] < room ? source[0] : room;
    if (n <= 0) return;
    std::memmove(dest + 1 + dest[0], source + 1, static_cast<size_t>(n));
    dest[0] = static_cast<uint8_t>(dest[0] + n);
}
