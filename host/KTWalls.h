// Walls and symbols: symbol definitions and their placed instances, the
// placement matrix, and the walk over a wall's breaks.
#pragma once

#include <cstddef>

#include "host/HostTypes.h"

// A placement as the host hands it out, 48 bytes: the 3x3 turn in the
// row-vector convention (a point p maps to p * mat), each word a 2.30 fixed-
// point value (value * 2^30, rounded), then the insertion point.
struct TransformMatrix {
    int32_t mat[3][3];
    CoordPt3 origin;
};
static_assert(sizeof(TransformMatrix) == 48 && offsetof(TransformMatrix, origin) == 36,
              "TransformMatrix: nine words, then x, y, z");

extern "C" {

// ---- symbols
// The definition new symbols are placed from, or 0.
ObjectHandle KT_GetActiveSymbolDef(CallBackBlock* cbp);
// A new instance of the definition at `at` (angle 0, not mirrored, z 0) in
// the current layer, selected; 0 without a definition. The last two words are 0.
ObjectHandle KT_PlaceSymbol(CallBackBlock* cbp, ObjectHandle definition, const CoordPt* at, int32_t unused1,
                            int32_t unused2);
// A symbol's definition, else 0.
ObjectHandle KT_GetDefinition(CallBackBlock* cbp, ObjectHandle h);
// A symbol's placement; the identity at 0 for any other object.
void KT_GetEntityMatrix(CallBackBlock* cbp, ObjectHandle h, TransformMatrix* m);

// ---- walls
// Called per break of a wall: kind 1 a symbol, 4 a cap (offset -1 the start,
// 2147483647 the end); true stops the walk.
typedef Boolean (*ForEachBreakProc)(int32_t unused, int16_t index, int32_t offset, int32_t kind, void* breakRecord,
                                    CallBackBlock* cbp, void* env);

}  // extern "C"
