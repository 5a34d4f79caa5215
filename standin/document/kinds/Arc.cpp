// Arcs: part of the ellipse filling a box, from a start angle over a sweep
// (degrees, counter-clockwise from +x), arrowheads at either end.
#include <cmath>

#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/ArcData.h"

namespace standin {

// Only the definition of ArcData's declared tag is needed here.
const char ArcData::kTag = 0;
namespace {

Path Outline(const Object& o) {
    Path path;
    // Both angles come from the stored ArcData. A part with no radius either way, or with no
    // sweep, is left out. The path is then empty, so Svg returns false and the arc's points or box
    // stand in.
    PathPart e = EllipseOf(o.rect, o.Data<ArcData>().startAngle, o.Data<ArcData>().sweepAngle);
    if (e.rx > 0 && e.ry > 0 && e.dt != 0) path.parts.push_back(e);
    return path;
}

void Rotate(Object& o, const Turn& t) {
    // One side is cast to double before subtracting, so a box spanning most of the coordinate
    // range does not overflow integer arithmetic.
    double rx = std::fabs(o.rect.right - static_cast<double>(o.rect.left)) / 2;
    double ry = std::fabs(o.rect.top - static_cast<double>(o.rect.bottom)) / 2;
    XCoordPt mid((o.rect.left + static_cast<double>(o.rect.right)) / 2, (o.rect.top + static_cast<double>(o.rect.bottom)) / 2);
    // A quarter turn maps the box exactly onto whole coordinates. A circle (rx == ry) turned by
    // any angle still fills an upright box. Any other ellipse turned by, say, 30 degrees cannot,
    // so it becomes a polygon and returns before the angle update.
    if (t.quarter) {
        o.rect = t.RotBox(o.rect);
    } else if (rx == ry) {
        o.rect = t.CircleAbout(mid, rx);
    } else {
        BecomePolygon(o, t);
        return;
    }
    // The sweep is unchanged. The start is not brought into [0, 360), so 350 turned by 30 is
    // stored as 380.
    o.Edit<ArcData>().startAngle += t.degrees;
}

// Filled, it is a pie: closed through the centre.
bool Svg(SvgCanvas& c, const Object& o, int depth) {
    Path p = Outline(o);
    if (p.Empty()) return false;
    XCoordPt centre((o.rect.left + static_cast<double>(o.rect.right)) / 2, (o.rect.top + static_cast<double>(o.rect.bottom)) / 2);
    c.WritePath(o, p, o.fillPat != 0, centre, depth);
    // On the arc's own ends, not a pie's radii.
    c.MarkersAlong(o, p, depth);
    return true;
}

// Every arc answers, with its box and angles exactly as stored.
bool AsArc(const Object& o, CoordRect& box, double& start, double& sweep) {
    box = o.rect;
    start = o.Data<ArcData>().startAngle;
    sweep = o.Data<ArcData>().sweepAngle;
    return true;
}

// The key is written only when the angle differs from a fresh object's, whose start and sweep are
// 0.
void WriteStart(FieldOut& out, const Object& o) { out.DoubleField("startAngle", o.Data<ArcData>().startAngle, FreshObject().Data<ArcData>().startAngle); }
void ReadStart(const Json& v, Object& o, FieldIn&) { o.Edit<ArcData>().startAngle = FiniteReal(v, "startAngle"); }
void WriteSweep(FieldOut& out, const Object& o) { out.DoubleField("sweepAngle", o.Data<ArcData>().sweepAngle, FreshObject().Data<ArcData>().sweepAngle); }
void ReadSweep(const Json& v, Object& o, FieldIn&) { o.Edit<ArcData>().sweepAngle = FiniteReal(v, "sweepAngle"); }

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kStartAngleField = {"startAngle", WriteStart, ReadStart, true};
extern const FieldSpec kSweepAngleField = {"sweepAngle", WriteSweep, ReadSweep, true};

namespace {
const FieldSpec* const kFields[] = {&kRectField, &kStartAngleField, &kSweepAngleField, &kArrowHeadsField};
}

constexpr Kind kArcKind = Kind(kObjArc, "arc", kToPolygon | kArrowHeads)
    .Outline(Outline).Moves(MovePointsAndBox).Rotates(Rotate).Draws(Svg)
    .TrimmedInto(kObjArc).Fields(kFields).AsArc(AsArc);
const KindRegistration kArcRegistered(kArcKind);

}  // namespace standin
