// The host's placement matrix, shared by the symbol calls (KTWalls.h) and
// the layer views (KTViews.h): in a header of its own so that a view call
// does not bring the host's classes with it.
#pragma once

#include <cstddef>

#include "host/Coords.h"

// A placement as the host hands it out, 48 bytes: the 3x3 turn in the
// row-vector convention (a point p maps to p * mat), each word a 2.30 fixed-
// point value (value * 2^30, rounded), then the insertion point.
struct TransformMatrix {
    int32_t mat[3][3];
    CoordPt3 origin;
};
static_assert(sizeof(TransformMatrix) == 48 && offsetof(TransformMatrix, origin) == 36,
              "TransformMatrix: nine words, then x, y, z");
