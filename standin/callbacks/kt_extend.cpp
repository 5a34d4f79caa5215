// The host's members that extend an object to a boundary: lines, arcs and
// the polyline's control points, and the quarter arc made an arc. The
// geometry is the trimming crossings: the extension is cut by the boundary.
#include "standin/callbacks/kt_extend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/Geometry.h"
#include "host/HostClasses.h"
#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/geometry/OffsetGeometry.h"

namespace standin {

namespace {

const double kTwoPi = 2 * kPi;
// A sweep or a remaining gap no larger than this angle counts as nothing.
const double kSameAngle = 1e-9;  // radians


// Reduces an angle into [0, period).
double Wrap(double a, double period) {
    a = std::fmod(a, period);
    if (a < 0) a += period;
    // After a small negative remainder, adding period can round to exactly period; mapping that
    // case to 0 keeps the result strictly below period.
    return a >= period ? 0 : a;
}

double ParamAngle(const PathPart& arc, const XCoordPt& p) {
    // Dividing by the radii gives the ellipse's parameter angle, not the geometric angle of p. For
    // a circle the two are the same.
    return std::atan2((p.y - arc.c.y) / arc.ry, (p.x - arc.c.x) / arc.rx);
}

// Along the arc from fraction u0 to u1: exact for a circle, in short chords
// for an ellipse.
double ArcLength(const PathPart& arc, double u0, double u1) {
    // For a circle the length is radius × |sweep| × fraction; with r = 10, dt = π/2 and u from 0
    // to 1, that is 5π, about 15.7.
    if (arc.Circular()) return arc.rx * std::fabs(arc.dt) * (u1 - u0);
    // An ellipse is measured as 64 chords. Picked only compares such lengths with each other.
    const int n = 64;
    double length = 0;
    XCoordPt prev = arc.At(u0);
    for (int i = 1; i <= n; ++i) {
        const XCoordPt cur = arc.At(u0 + (u1 - u0) * i / n);
        length += (cur - prev).Length();
        prev = cur;
    }
    return length;
}

}  // namespace

std::vector<double> LineCrossings(const Path& outline, const XCoordPt& origin, const XCoordPt& dir) {
    std::vector<double> out;
    // An empty outline, or a direction that is zero or NaN, gives no crossings; the negated > also
    // catches NaN.
    if (outline.Empty() || !(dir.Length() > 0)) return out;
    // A segment of the line long enough to pass the whole outline.
    double lo = 0, hi = 0;
    // reach widens [lo, hi] to each outline point's projection on the line. Because lo and hi
    // start at 0, the range always includes the origin.
    auto reach = [&](const XCoordPt& p) {
        const double t = DotProduct(p - origin, dir);
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    };
    for (const PathPart& p : outline.parts) {
        if (p.kind == PathPart::Segment) {
            reach(p.a);
            reach(p.b);
            continue;
        }
        // The four corners of an ellipse's box bound every point of the ellipse, whatever part of
        // it the path uses.
        for (double sx : {-1.0, 1.0})
            for (double sy : {-1.0, 1.0}) reach(p.c + XCoordPt(sx * p.rx, sy * p.ry));
    }
    // Padding by the whole range plus 1 makes the segment overhang the outline at both ends. For
    // example, lo = -5 and hi = 20 give pad = 26, so the segment runs from -31 to 46.
    const double pad = 1 + (hi - lo);
    Path line;
    line.parts.push_back(PathPart::Line(origin + dir * (lo - pad), origin + dir * (hi + pad)));
    // Each cut point is turned back into a signed distance from origin along dir.
    for (const CutPoint& c : CutPoints(line, {outline})) out.push_back(DotProduct(c.p - origin, dir));
    std::sort(out.begin(), out.end());
    return out;
}

bool NearestCrossing(const std::vector<double>& crossings, double at, double ahead, double& nearest) {
    bool any = false;
    double bestGap = 0;
    for (double c : crossings) {
        const double gap = std::fabs(c - at);
        // At equal gaps, the crossing on the ahead side wins. With crossings -2 and 2, at = 0 and
        // ahead = -1, -2 is taken first and 2 does not replace it; with ahead = +1, 2 replaces it.
        if (!any || gap < bestGap || (gap == bestGap && (c - at) * ahead > 0)) {
            any = true;
            bestGap = gap;
            nearest = c;
        }
    }
    return any;
}

double ArcRunOn(const PathPart& arc, int end, const XCoordPt& p) {
    // sign is the arc's direction of travel; a zero sweep counts as forward.
    const double sign = arc.dt >= 0 ? 1 : -1;
    const double from = end ? arc.t0 + arc.dt : arc.t0;
    const double way = end ? sign : -sign;
    // The run is measured away from the arc: forward from the end at t0 + dt, backward from the
    // end at t0. It is then wrapped into [0, 2π).
    const double run = Wrap(way * (ParamAngle(arc, p) - from), kTwoPi);
    // A run longer than the gap 2π - |dt| lands back on the arc and is made negative. For example,
    // with t0 = 0, dt = π/2, end 1 and p at π/4, the run is 7π/4, which exceeds 3π/2, so the
    // result is -π/4.
    return run > kTwoPi - std::fabs(arc.dt) ? run - kTwoPi : run;
}

bool ArcReach(const PathPart& arc, int end, const Path& outline, XCoordPt& at) {
    // span is the part of the ellipse the arc does not cover. A full or nearly full arc has
    // nowhere left to run.
    const double span = kTwoPi - std::fabs(arc.dt);
    if (outline.Empty() || !(arc.rx > 0 && arc.ry > 0) || span <= kSameAngle) return false;
    const double sign = arc.dt >= 0 ? 1 : -1;
    Path runOn;
    // The run-on part starts at the chosen end and sweeps the gap away from the arc, ending at the
    // arc's other end.
    runOn.parts.push_back(PathPart::Ellipse(arc.c, arc.rx, arc.ry, end ? arc.t0 + arc.dt : arc.t0,
                                            (end ? sign : -sign) * span));
    // In order along the run; the last point reached would be the other end.
    for (const CutPoint& c : CutPoints(runOn, {outline})) {
        // Only the first cut point matters. If it lies within kSameAngle of the run's far end, the
        // run has come round to the arc's other end, and that counts as no meeting.
        if (c.s * span >= span - kSameAngle) break;
        at = c.p;
        return true;
    }
    return false;
}

}  // namespace standin

using standin::Host;
using standin::Path;
using standin::PathPart;

namespace {

// kNoExtendCoord in both coordinates marks "no point"; IsNoExtendPoint recognises it below.
CoordPt NoPoint() { return CoordPt(kNoExtendCoord, kNoExtendCoord); }

// Vertex i + step, indexes cyclic; (0, 0) without vertices.
CoordPt Neighbour(const TVLPolygon& poly, int32_t i, int step) {
    const int64_t n = poly.CountVertices();
    if (n == 0) return CoordPt(0, 0);
    // Vertices are numbered from 1. Subtracting 1 makes the index 0-based, and the double modulo
    // keeps negative steps in range before adding 1 back. With n = 4, i = 1 and step -1 the result
    // is vertex 4; with i = 4 and step 1 it is vertex 1.
    const int64_t k = ((static_cast<int64_t>(i) - 1 + step) % n + n) % n + 1;
    return poly.VertexAt(static_cast<int32_t>(k));
}

PathPart ArcPart(const TVLArc& arc) { return standin::EllipseOf(arc.fFrame, arc.fStartAngle, arc.fSweepAngle); }

// The boundary's outline; empty for a handle that names nothing.
Path OutlineOf(Host& host, ObjectHandle boundary, const char* fn) {
    // A boundary that Live rejects gives an empty path, so the callers below find no crossing.
    const standin::Object* o = standin::kt::Live(host, boundary, fn);
    return o ? standin::PathOf(*o) : Path();
}

}  // namespace

// ---------------------------------------------------------------- lines

double TLine::NearestExtendOffset(CallBackBlock* cbp, ObjectHandle boundary, uint8_t end, const CoordPt&) const {
    KT_HOST(cbp, 0.0);
    const Path outline = OutlineOf(host, boundary, "TLine::NearestExtendOffset");
    const double length = Length();
    // A line of no length has no direction, so the offset is 0.
    if (!(length > 0)) return 0.0;
    double nearest = 0.0;
    // Crossings are distances from fStart along the unit direction. End 1 looks around the far end
    // at length, end 0 around fStart at 0, and a tie prefers the crossing beyond that end.
    const std::vector<double> crossings = standin::LineCrossings(outline, static_cast<XCoordPt>(fStart), UnitVector());
    // The result is a distance from fStart, not from the end, and 0 when nothing crosses. For
    // example, with length 10, crossings {-3, 14} and end 1, the gaps are 13 and 4, so the result
    // is 14.
    return standin::NearestCrossing(crossings, end ? length : 0.0, end ? 1 : -1, nearest) ? nearest : 0.0;
}

// ---------------------------------------------------------------- polylines

int32_t TVLPolyline::PathLengthFromStart(const CoordPt& p) const {
    const double length = TVLPolygon::PathLengthFromStart(p);
    // Lengths at or above INT32_MAX are clamped before rounding, so the int32 result cannot
    // overflow.
    return length >= INT32_MAX ? INT32_MAX : Round(length);
}

CoordPt TVLPolyline::NextControlPoint(int32_t i) const { return Neighbour(*this, i, 1); }

CoordPt TVLPolyline::PriorControlPoint(int32_t i) const { return Neighbour(*this, i, -1); }

// ---------------------------------------------------------------- arcs

Boolean TVLArc::Picked(const XCoordPt& pt, uint8_t* end) const {
    // The hit tolerance comes from the host, so without a host nothing is picked.
    Host* host = standin::kt::Enter(fCBP);
    if (!host) return false;
    const PathPart arc = ArcPart(*this);
    if (!(arc.rx > 0 && arc.ry > 0) || arc.dt == 0) return false;
    Path path;
    path.parts.push_back(arc);
    const double u = standin::NearestParameter(path, pt);
    // The point is picked only if its distance to the nearest point on the arc is within the
    // scripted user's hit tolerance.
    if ((path.At(u) - pt).Length() > host->User().hitTolerance) return false;
    // The result is end 1 when the point is nearer the arc's t0 + dt end along the curve; equal
    // lengths give end 0.
    if (end) *end = standin::ArcLength(arc, u, 1) < standin::ArcLength(arc, 0, u) ? 1 : 0;
    return true;
}

CoordPt TVLArc::NearestExtendPt(CallBackBlock* cbp, ObjectHandle boundary, uint8_t end) const {
    KT_HOST(cbp, NoPoint());
    const Path outline = OutlineOf(host, boundary, "TVLArc::NearestExtendPt");
    XCoordPt at;
    CoordPt p;
    // The result is NoPoint when the arc reaches nothing, when a coordinate will not round into
    // range, or when the rounded point equals the no-point marker itself.
    if (!standin::ArcReach(ArcPart(*this), end ? 1 : 0, outline, at) ||
        !RoundCoord(at.x, &p.x) || !RoundCoord(at.y, &p.y) || IsNoExtendPoint(p))
        return NoPoint();
    return p;
}

CoordPt TVLArc::MinExtendPt(const CoordPt& found, const CoordPt& best, uint8_t end) const {
    // A no-point on either side lets the other side win, so a search can start from NoPoint.
    if (IsNoExtendPoint(found)) return best;
    if (IsNoExtendPoint(best)) return found;
    const PathPart arc = ArcPart(*this);
    const int e = end ? 1 : 0;
    // The shorter run from the same end wins, and a tie keeps best. A negative run, meaning a
    // point on the arc itself, beats any point ahead of the end.
    return standin::ArcRunOn(arc, e, static_cast<XCoordPt>(found)) < standin::ArcRunOn(arc, e, static_cast<XCoordPt>(best)) ? found : best;
}

// Measured from the end that stays, so a point a rounding off the ellipse
// moves the end by as little.
void TVLArc::Extend2(const CoordPt& pt, uint8_t end) {
    // This test comes before KT_HOST, so a no-point changes nothing.
    if (IsNoExtendPoint(pt)) return;
    KT_HOST(fCBP, );
    KT_OBJ(o, fHandle, );
    if (!standin::kt::Is(host, *o, "TVLArc::Extend2", "an arc", kObjArc)) return;
    // The ellipse is rebuilt from the stored object, not from this wrapper's fields, so the
    // drawing's own data is what gets extended.
    const PathPart arc = standin::EllipseOf(o->rect, o->Data<standin::ArcData>().startAngle, o->Data<standin::ArcData>().sweepAngle);
    if (!(arc.rx > 0 && arc.ry > 0)) return;
    // The target angle is in degrees, the same unit as the ArcData angles.
    const double to = standin::ParamAngle(arc, static_cast<XCoordPt>(pt)) * 180 / kPi;
    const double sign = o->Data<standin::ArcData>().sweepAngle >= 0 ? 1 : -1;
    double start = o->Data<standin::ArcData>().startAngle;
    double sweep;
    if (end) {
        // When the far end moves, the start stays and the new sweep is the wrapped angle from
        // start to the target. For example, start 0 and target 120 give a sweep of 120.
        sweep = standin::Wrap(sign * (to - start), 360.0);
    } else {
        // When the start moves, the end angle start + sweep stays and the target becomes the new
        // start. For example, start 30 with sweep 60 ends at 90; a target of 10 gives start 10 and
        // sweep 80.
        sweep = standin::Wrap(sign * (start + o->Data<standin::ArcData>().sweepAngle - to), 360.0);
        start = standin::Wrap(to, 360.0);
    }
    // A sweep that would vanish leaves the arc as it was.
    if (sweep * kPi / 180 <= standin::kSameAngle) return;
    // The document object and this wrapper are written together so they agree. Reapplying sign
    // keeps the arc's direction.
    o->Edit<standin::ArcData>().startAngle = fStartAngle = start;
    o->Edit<standin::ArcData>().sweepAngle = fSweepAngle = sign * sweep;
}

// ---------------------------------------------------------------- quarter arcs

ObjectHandle TVLQArc::ArcFromQArc(CallBackBlock* cbp) const {
    // The quarter arc's own kind says which ellipse it lies on.
    standin::Object quarter;
    // This is a scratch Object, never added to the drawing. It exists only so the quarter-arc kind
    // can convert it.
    quarter.type = kObjQuarterArc;
    quarter.rect = fBounds;
    // A quadrant outside 1..4 is treated as 1.
    quarter.Edit<standin::QuarterArcData>().quadrant = fQuadrant >= 1 && fQuadrant <= 4 ? fQuadrant : 1;  // as it is drawn
    CoordRect box;
    double start = 0, sweep = 0;
    // If the kind cannot express the quarter arc as an arc, nothing is created and 0 is returned.
    if (!standin::KindOf(quarter).asArc(quarter, box, start, sweep)) return 0;
    return KT_CreateArc(cbp, &box, start, sweep);
}
