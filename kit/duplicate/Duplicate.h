// What the two repeating tools share (Pathrepeat along a path, Wallstamp in
// a wall): the data bar they show, and the turn of a copy or preview box to
// a direction.
#pragma once

#include "host/HostTypes.h"

namespace duplicate {

const int16_t kDataBarLabels = 11003;

// Six host quantities, labelled from string list 11003.
void SetupDupDataBar(CallBackBlock* cbp);

// The angle of v in radians, in (-pi/2, 3 pi/2]; 0 for the zero vector.
double VectorAngle(const CoordPt& v);

// The turn to v's direction: (x, y) maps to (x m0 + y m2, x m1 + y m3); the
// zero vector gives the identity.
void GetRotationMatrix(const CoordPt& v, double m[4]);

// Draws box turned by m and moved to `at`, corners truncated toward zero.
void DrawTurnedBox(CallBackBlock* cbp, const CoordRect& box, const double m[4], const CoordPt& at);

}  // namespace duplicate
