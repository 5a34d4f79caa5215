// The arithmetic of Blockinfo's edits, free of the host: a placement's
// angle, the orientation states of wall symbols and the six reference
// points an offset along a wall is measured from.
#pragma once

#include "host/KTWalls.h"

namespace blockinfo {

// Orientation states 0-3 of a wall symbol and the break's flags A (side
// byte) and B (flip byte): (off, off), (off, on), (on, on), (on, off).
void OrientationFlags(int32_t state, uint8_t& a, uint8_t& b);
int32_t OrientationFromFlags(uint8_t a, uint8_t b);

// A placement's angle in degrees, -180 to 180, from its first row.
double SymbolAngle(const TransformMatrix* m);

// The state as shown for a definition with these bounds: +2 when they reach
// further below than above, the parity flipped when further left than
// right, modulo 4. Doing it twice gives the state back.
long AdjustedOrientation(long state, const CoordRect& bounds);

// Reference points: 0 start and 1 end of the centre line, 2 start and 3 end
// of the first face, 4 start and 5 end of the second.
enum { kReferenceCount = 6 };

// A wall's caps as the wall picture reads them: each value used only when
// its cap is there.
struct TWallCaps {
    int32_t s1 = 0, s2 = 0, e1 = 0, e2 = 0;
    int16_t startWord = 0, endWord = 0;
    Boolean hasStart = false, hasEnd = false;
};

// An offset v measured from reference r as the distance from the centre
// line's start, and back.
int32_t DistanceFromStart(int32_t r, int32_t v, int32_t length, const TWallCaps& caps);
int32_t OffsetFromReference(int32_t r, int32_t d, int32_t length, const TWallCaps& caps);

}  // namespace blockinfo
