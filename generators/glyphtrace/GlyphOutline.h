// Glyphtrace's engine: TrueType outlines of single characters from the
// system font engine, turned into closed polyshapes in drawing coordinates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/Geometry.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"

namespace glyphtrace {

// Drawing coordinates per point of type are the text's size over its points
// times this: the font engine's outline units against points.
const double kEngineUnitsPerPoint = 1.0538459;
// The port's 16-bit text size is asked for within these, so huge texts do
// not wrap and tiny ones do not vanish.
const int16_t kSmallestPortSize = 1;
const int16_t kLargestPortSize = 2048;

// One character request; the advances are in the engine's units, y up.
struct GlyphRecord {
    uint32_t fCode;
    int16_t fAdvanceX;
    int16_t fAdvanceY;
};

bool TrueTypeEnabled();
// The port size for a size in points: rounded, within the limits above.
int16_t PortSize(double points);
void SetIdentityMatrix(MAT2* m);
FIXED DoubleToFixed(double v);
// Integer part plus fraction / 65536, times the scale, plus the pen.
XCoordPt FixedToDrawing(FIXED x, FIXED y, double scale, const CoordPt& pen);

// The outline's byte size (0 or less: none), with the advances set.
int32_t GetGlyphSize(GlyphRecord* g);
// The bytes written into the buffer, 0 without one or on failure.
int32_t GetGlyphOutlineData(GlyphRecord* g, void* buffer, int32_t size);

// One closed polyshape per contour of a native outline, into the group.
// Every read stays inside the bytes: a damaged contour ends the walk, a
// damaged record ends its contour. False when a polyshape could not be made,
// or (with *outOfRange set, nothing of the contour left) when a vertex falls
// outside the coordinate range.
bool ConvertGlyphContours(CallBackBlock* cbp, const uint8_t* buffer, size_t bytes, double scale, const CoordPt& pen,
                          ObjectHandle group, bool* outOfRange = nullptr);

// Lays characters first..last (inclusive) of chars (count bytes) in the
// font, style bits and size (drawing coordinates), moving the pen. False
// for no group or a size of no points, and when there is no memory for a
// letter's outline or one of its polyshapes (then *noMemory is set and the
// run stops there), or when a letter or the pen would leave the coordinate
// range (then *outOfRange is set).
bool OutlineTextRun(CallBackBlock* cbp, const uint8_t* chars, int32_t count, int32_t first, int32_t last, int32_t size,
                    int16_t font, uint8_t style, CoordPt* pen, ObjectHandle group, bool* noMemory = nullptr,
                    bool* outOfRange = nullptr);

}  // namespace glyphtrace
