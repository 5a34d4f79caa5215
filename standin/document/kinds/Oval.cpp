// Ovals: the ellipse filling a box.
#include <cmath>

#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"

namespace standin {
namespace {

// A box with zero width or height gives an empty path, which is still marked closed.
Path Outline(const Object& o) {
    Path path;
    PathPart e = EllipseOf(o.rect, 0, 360);
    if (e.rx > 0 && e.ry > 0) path.parts.push_back(e);
    path.closed = true;
    return path;
}

// A circle stays one at any angle; an ellipse only at quarter turns.
void Rotate(Object& o, const Turn& t) {
    // Widened to double so that the subtraction cannot overflow int32_t.
    double rx = std::fabs(o.rect.right - static_cast<double>(o.rect.left)) / 2;
    double ry = std::fabs(o.rect.top - static_cast<double>(o.rect.bottom)) / 2;
    XCoordPt mid((o.rect.left + static_cast<double>(o.rect.right)) / 2, (o.rect.top + static_cast<double>(o.rect.bottom)) / 2);
    // Quarter turns map the box onto a box. Any other angle re-centres a circle; for example a box
    // 0..10 by 0..4 turned 30 degrees becomes a polygon.
    if (t.quarter) o.rect = t.RotBox(o.rect);
    else if (rx == ry) o.rect = t.CircleAbout(mid, rx);
    else BecomePolygon(o, t);
}

// Unlike Outline, it draws an ellipse even for a flat box.
bool Svg(SvgCanvas& c, const Object& o, int depth) {
    SvgOut& out = c.out();
    double cx = (o.rect.left + static_cast<double>(o.rect.right)) / 2;
    double cy = (o.rect.top + static_cast<double>(o.rect.bottom)) / 2;
    c.Indent(depth);
    out << "<ellipse cx=\"";
    out.Num(cx) << "\" cy=\"";
    out.Num(-cy) << "\" rx=\"";
    out.Num(std::fabs(o.rect.right - static_cast<double>(o.rect.left)) / 2) << "\" ry=\"";
    out.Num(std::fabs(o.rect.top - static_cast<double>(o.rect.bottom)) / 2) << '"';
    c.Style(o, true);
    out << "/>\n";
    return true;
}

// A full turn.
bool AsArc(const Object& o, CoordRect& box, double& start, double& sweep) {
    // The oval's own box with a 360-degree sweep from 0, so the whole ellipse is the arc.
    box = o.rect;
    start = 0;
    sweep = 360;
    return true;
}

const FieldSpec* const kFields[] = {&kRectField};

}  // namespace

constexpr Kind kOvalKind = Kind(kObjOval, "oval", kClosedByNature | kBoxed | kToPolygon)
    .Outline(Outline).Moves(MovePointsAndBox).Rotates(Rotate).Draws(Svg)
    .TrimmedInto(kObjArc).Fields(kFields).AsArc(AsArc);
const KindRegistration kOvalRegistered(kOvalKind);

}  // namespace standin
