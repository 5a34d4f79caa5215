// Quarter arcs: the quarter of the ellipse centred on the corner of the
// box opposite the quadrant it names (1 to 4, counter-clockwise from +x).
#include <algorithm>
#include <cmath>

#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/QuarterArcData.h"

namespace standin {

const char QuarterArcData::kTag = 0;
namespace {

Path Outline(const Object& o) {
    Path p;
    PathPart e = QuarterArcPart(o);
    if (e.rx > 0 && e.ry > 0) p.parts.push_back(e);
    return p;
}

void Rotate(Object& o, const Turn& t) {
    if (t.quarter) {
        o.rect = t.RotBox(o.rect);
        o.Edit<QuarterArcData>().quadrant = static_cast<int16_t>((o.Data<QuarterArcData>().quadrant - 1 + t.turns) % 4 + 1);
        return;
    }
    CoordRect box = o.rect;
    double w = std::fabs(box.right - static_cast<double>(box.left));
    double ht = std::fabs(box.top - static_cast<double>(box.bottom));
    if (w != ht) {
        BecomePolygon(o, t);
        return;
    }
    // A circular quarter at any angle is an arc of its circle.
    int quad = o.Data<QuarterArcData>().quadrant;
    XCoordPt centre(quad == 1 || quad == 4 ? std::min(box.left, box.right) : std::max(box.left, box.right),
                    quad == 1 || quad == 2 ? std::min(box.top, box.bottom) : std::max(box.top, box.bottom));
    o.type = kObjArc;
    o.rect = t.CircleAbout(centre, w);
    o.Edit<ArcData>().startAngle = (quad - 1) * 90.0 + t.degrees;
    o.Edit<ArcData>().sweepAngle = 90;
}

bool Svg(SvgCanvas& c, const Object& o, int depth) {
    PathPart e = QuarterArcPart(o);
    if (!(e.rx > 0 && e.ry > 0)) return false;
    Path p;
    p.parts.push_back(e);
    c.WritePath(o, p, o.fillPat != 0, e.c, depth);
    return true;
}

// The quarter of the ellipse centred on the corner of its box; false when
// that ellipse's box leaves the coordinates (a quarter spanning more than
// half the range), box untouched.
bool AsArc(const Object& o, CoordRect& box, double& start, double& sweep) {
    const CoordRect& r = o.rect;
    const int32_t l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
    const int32_t b = std::min(r.top, r.bottom), t = std::max(r.top, r.bottom);
    const int64_t w = Diff64(rt, l), ht = Diff64(t, b);
    const int32_t cx = (o.Data<QuarterArcData>().quadrant == 1 || o.Data<QuarterArcData>().quadrant == 4) ? l : rt;
    const int32_t cy = (o.Data<QuarterArcData>().quadrant == 1 || o.Data<QuarterArcData>().quadrant == 2) ? b : t;
    CoordRect whole;
    if (!AddCoord(cx, -w, &whole.left) || !AddCoord(cy, ht, &whole.top) || !AddCoord(cx, w, &whole.right) ||
        !AddCoord(cy, -ht, &whole.bottom))
        return false;
    box = whole;
    start = (o.Data<QuarterArcData>().quadrant - 1) * 90.0;
    sweep = 90.0;
    return true;
}

void WriteQuadrant(FieldOut& out, const Object& o) { out.IntField("quadrant", o.Data<QuarterArcData>().quadrant, FreshObject().Data<QuarterArcData>().quadrant); }
void ReadQuadrant(const Json& v, Object& o, FieldIn&) {
    o.Edit<QuarterArcData>().quadrant = static_cast<int16_t>(WholeNumber(v, INT16_MIN, INT16_MAX, "quadrant"));
}

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kQuadrantField = {"quadrant", WriteQuadrant, ReadQuadrant, true};

namespace {
const FieldSpec* const kFields[] = {&kRectField, &kQuadrantField};
}

constexpr Kind kQuarterArcKind = Kind(kObjQuarterArc, "quarterArc", kToPolygon)
    .Outline(Outline).Moves(MovePointsAndBox).Rotates(Rotate).Draws(Svg).Fields(kFields).AsArc(AsArc);
const KindRegistration kQuarterArcRegistered(kQuarterArcKind);

}  // namespace standin
