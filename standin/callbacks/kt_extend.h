// Extension geometry of the stand-in host: where a line, or the ellipse of an
// arc, run on past one of its ends meets another object's outline. The
// crossings are the trimming ones (Trim.h).
#pragma once

#include <vector>

#include "standin/document/Trim.h"

namespace standin {

// The signed distances from `origin` along the unit vector `dir` at which
// the whole line through origin in that direction meets `outline`,
// ascending, coincident points once.
std::vector<double> LineCrossings(const Path& outline, const XCoordPt& origin, const XCoordPt& dir);

// Of the crossings, the one nearest the position `at`; a tie goes to the
// one beyond `at` in the direction `ahead` (+1 or -1). False for none.
bool NearestCrossing(const std::vector<double>& crossings, double at, double ahead, double& nearest);

// `end` of an arc part: 0 the end at t0, 1 the end at t0 + dt.

// How far the arc runs on past that end along its ellipse to reach the
// angle of p, in radians: in [0, 2 pi - |dt|) ahead of the end, negative
// when the angle lies on the arc itself (behind the end).
double ArcRunOn(const PathPart& arc, int end, const XCoordPt& p);

// The first point where the arc, run on past that end along its ellipse,
// meets `outline` short of coming round to its other end; false when it
// meets nothing there. An end already on the outline meets it at once.
bool ArcReach(const PathPart& arc, int end, const Path& outline, XCoordPt& at);

}  // namespace standin
