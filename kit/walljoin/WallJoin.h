// What the wall-joining tools share: the wall under the pointer, crossings
// of wall lines, where a point lies along a line, and moving one end of a
// wall's three lines.
#pragma once

#include "frame/Geometry.h"
#include "host/KTESDK.h"

namespace walljoin {

bool IsWall(CallBackBlock* cbp, ObjectHandle h);

// The wall under the pointer (KT_TrackTool); 0 over no object, another kind
// of object, or a part with code 1 (a member or handle, not the wall itself).
ObjectHandle WallUnderPointer(CallBackBlock* cbp);

// Where the infinite lines a and b cross; false, with `at` left alone, when
// they are parallel or either has no length.
bool CrossLines(CallBackBlock* cbp, const TXLine& a, const TXLine& b, XCoordPt* at);

// Where p, rounded to a drawing point, projects on the line: 0 at its start, 1 at its end.
inline double TAlong(const TXLine& line, const XCoordPt& p) { return line.TFromP(static_cast<CoordPt>(p)); }

// Moves end `end` (kJoinStart, kJoinEnd) of each of the wall's lines whose
// point is given (indexed kWallCentre, kWallFace1, kWallFace2). The faces go
// first and a face without a point is set where it ends already, so that a
// face the join does not reach stays put when the centre line moves.
void MoveWallEnd(Wall& wall, int16_t end, const XCoordPt* const points[3]);

}  // namespace walljoin
