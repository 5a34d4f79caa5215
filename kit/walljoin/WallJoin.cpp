/*
 * Helpers for the wall tools: pointer hits narrowed to walls, crossings of lines worked out by the
 * host, and moving one end of a wall's three lines together.
 */
#include "kit/walljoin/WallJoin.h"

#include "kit/pointer/Pointer.h"

namespace walljoin {

bool IsWall(CallBackBlock* cbp, ObjectHandle h) { return h && KT_GetObjectType(cbp, h) == kObjWall; }

ObjectHandle WallUnderPointer(CallBackBlock* cbp) {
    const pointer::Hit hit = pointer::UnderPointer(cbp);
    // A hit on part kPartHandle is refused even when the object under it is a wall.
    return hit.part != kPartHandle && IsWall(cbp, hit.object) ? hit.object : 0;
}

bool CrossLines(CallBackBlock* cbp, const TXLine& a, const TXLine& b, XCoordPt* at) {
    // parallel starts true, so if the host leaves it unset no crossing is reported.
    Boolean parallel = 1, onBoth = 0;
    XCoordPt x(0, 0);
    KT_LineLineIntersect(cbp, &a.fStart, &a.fEnd, &b.fStart, &b.fEnd, &parallel, &onBoth, &x);
    if (parallel) return false;
    *at = x;
    return true;
}

void MoveWallEnd(Wall& wall, int16_t end, const XCoordPt* const points[3]) {
    // With no point given at all, nothing is set and the wall is not touched.
    if (!points[kWallCentre] && !points[kWallFace1] && !points[kWallFace2]) return;
    for (int16_t line : {kWallFace1, kWallFace2}) {
        const TXLine& l = wall.fLines[line];
        XCoordPt here = end == kJoinStart ? l.fStart : l.fEnd;
        wall.SetWallPt(line, end, points[line] ? *points[line] : here);
    }
    if (points[kWallCentre]) wall.SetWallPt(kWallCentre, end, *points[kWallCentre]);
}

}  // namespace walljoin
