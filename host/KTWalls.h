// Walls and symbols: what the host offers on them so far, the walk over a
// wall's breaks.
#pragma once

#include "host/HostTypes.h"

extern "C" {

// Called per break of a wall: kind 1 a symbol, 4 a cap (offset -1 the start,
// 2147483647 the end); true stops the walk.
typedef Boolean (*ForEachBreakProc)(int32_t unused, int16_t index, int32_t offset, int32_t kind, void* breakRecord,
                                    CallBackBlock* cbp, void* env);

}  // extern "C"
