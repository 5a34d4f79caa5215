// Walls as the host keeps them: a centre line, a width, two faces whose ends
// move apart from it, caps derived from the faces, and breaks: the wall's
// member symbols, each placed by its offset along the centre line.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "standin/document/kinds/Kind.h"

namespace standin {

class Document;

// The centre line's frame: u along it, n = (-u.y, u.x) to its left.
struct WallFrame {
    explicit WallFrame(const Object& wall);
    bool ok = false;  // a centre line of some length
    XCoordPt c0{0, 0}, c1{0, 0}, u{1, 0}, n{0, 1};
    double length = 0;
    // Signed distance along the centre line from its start.
    double Along(const XCoordPt& p) const { return DotProduct(p - c0, u); }
};

// The point `along` from the centre line's start, rounded; false when it
// lies beyond the coordinates.
bool WallPointAt(const WallFrame& f, double along, CoordPt& at);
// Face k's start and end ([k][0], [k][1]): the stored ends once set apart,
// else centre -/+ (w/2) n, rounded and held within the coordinates.
void WallFaces(const Object& wall, CoordPt faces[2][2]);
// Start and end caps (c1, c2): each face's end measured along u from the
// centre line's end, positive toward the wall's end; false when a face set
// apart ends more than a coordinate from it.
bool WallCaps(const Object& wall, int32_t start[2], int32_t end[2]);
// Places the wall's members from `first` to the last where their breaks put
// them; settling the wall places them all.
void PlaceMembers(Document& doc, Object& wall, ObjectHandle first);
// The members that carry a break, by increasing offset (drawing order among equals).
std::vector<ObjectHandle> WallBreaks(const Document& doc, const Object& wall);
// The stretch of the centre line a member's opening takes; false when it
// has no extent along the wall.
bool WallOpening(const Document& doc, const Object& wall, const Object& member, double& lo, double& hi);

// The plan of a wall: its outline in closed pieces split at the openings
// (face 1, end side, face 2 back, start side), and each opening's two jambs.
struct WallPlan {
    std::vector<std::vector<XCoordPt>> pieces;
    std::vector<std::pair<XCoordPt, XCoordPt>> jambs;
};
WallPlan PlanOf(const Document& doc, const Object& wall);

// Moves one end (0 start, 1 end) of one line (0 centre, 1 face 1, 2 face 2).
// A moved centre start re-measures the breaks so the members stay put.
void SetWallPoint(Document& doc, ObjectHandle wall, int line, int end, const CoordPt& p);

// What is under p: 1 a member (within its box), 2 a face, cap or the centre
// line within tol, 3 inside the outline, 0 none.
int16_t WallHit(const Document& doc, const Object& wall, const XCoordPt& p, double tol);

}  // namespace standin
