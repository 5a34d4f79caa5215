// The geometry of Billow's revision clouds: the box of an oval cloud, the
// arcs laid along its ellipse, and the bulge point of a polygon cloud's side.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "frame/Geometry.h"

namespace billow {

const int32_t kCloudArcs = 12;
const double kCloudStartDeg = 0.0;
const double kCloudBulge = 0.8;  // sagitta in half-chords
const int32_t kEndPixels = 3;     // a click this near the last or first ends the outline
const double kBulgeReach = 2.0;   // the bulge point's distance from a side's midpoint, in side lengths

// The box centred on `centre` with `corner` on it; the zero box when the two
// are the same point or the box leaves the coordinates.
inline CoordRect CenteredRect(const CoordPt& centre, const CoordPt& corner) {
    const CoordRect none(0, 0, 0, 0);
    if (centre == corner) return none;
    const int64_t dh = std::llabs(static_cast<int64_t>(corner.x) - centre.x);
    const int64_t dv = std::llabs(static_cast<int64_t>(corner.y) - centre.y);
    const int64_t top = centre.y + dv, left = centre.x - dh, bottom = centre.y - dv, right = centre.x + dh;
    if (!FitsCoord(top) || !FitsCoord(left) || !FitsCoord(bottom) || !FitsCoord(right)) return none;
    return CoordRect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                     static_cast<int32_t>(bottom));
}

// Calls arc(frame, start, sweep) for each of the n arcs of the cloud along
// the ellipse filling `rect`: chords between points every 360/n degrees from
// `startDeg` (each coordinate truncated toward the centre, so every point
// lies on or inside the ellipse), each made an arc bulging outwards by
// `factor`. The last chord ends on c + (trunc(a), 0), the first point for a
// start of 0. Nothing for the zero box or no arcs; a chord of no length
// (a box a few units across) gives no arc. False when a chord of some length
// gives none either: its circle would leave the coordinates, and the cloud
// would have a gap.
template <class ArcFn>
bool ForEachCloudArc(CallBackBlock* cbp, const CoordRect& rect, double startDeg, int32_t n, double factor,
                     ArcFn arc) {
    if (rect.IsZero() || n <= 0) return true;
    const double start = startDeg * kPi / 180;
    const double a = (static_cast<double>(rect.right) - rect.left) / 2.0;
    const double b = (static_cast<double>(rect.top) - rect.bottom) / 2.0;
    const double step = 2 * kPi / n;
    const CoordPt c = rect.Center();
    auto pointAt = [&](double angle) {
        return c + CoordPt(static_cast<int32_t>(std::cos(angle) * a), static_cast<int32_t>(std::sin(angle) * b));
    };
    CoordPt previous = pointAt(start);
    bool whole = true;
    const double end = start + 2 * kPi;
    for (double angle = start + step; angle < end + kPi / n; angle += step) {
        const CoordPt p = std::fabs(angle - end) < kPi / n ? c + CoordPt(static_cast<int32_t>(a), 0) : pointAt(angle);
        CoordRect frame;
        double arcStart, sweep;
        if (TLine(previous, p).AsChord(cbp, factor, 0, frame, arcStart, sweep)) arc(frame, arcStart, sweep);
        else if (p != previous) whole = false;
        previous = p;
    }
    return whole;
}

// The bulge point of the side p -> q: from the side's midpoint (halved in
// whole coordinates, toward zero), twice the side's length along its normal,
// outwards for an outline that runs counter-clockwise (reverse false) and
// for one that runs clockwise (reverse true). False when it would leave the
// coordinates.
inline bool CloudBulgePoint(const CoordPt& p, const CoordPt& q, bool reverse, CoordPt& bulge) {
    const TLine side(p, q);
    const int64_t mx = p.x + (static_cast<int64_t>(q.x) - p.x) / 2;
    const int64_t my = p.y + (static_cast<int64_t>(q.y) - p.y) / 2;
    const XCoordPt n = reverse ? side.UnitPerpVector() : -side.UnitPerpVector();
    const double reach = kBulgeReach * side.Length();
    const double x = static_cast<double>(mx) + std::round(n.x * reach);
    const double y = static_cast<double>(my) + std::round(n.y * reach);
    return RoundCoordPt(XCoordPt(x, y), &bulge);
}

}  // namespace billow
