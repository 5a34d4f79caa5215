// Rectangles: a box.
#include <algorithm>

#include "standin/SvgCanvas.h"
#include "standin/kinds/Kind.h"

namespace standin {
namespace {

// Quarter turns keep it a rectangle; any other angle makes it a polygon.
void Rotate(Object& o, const Turn& t) {
    if (!t.quarter) BecomePolygon(o, t);
    else o.rect = t.RotBox(o.rect);
}

bool Svg(SvgCanvas& c, const Object& o, int depth) {
    SvgOut& out = c.out();
    int64_t l = std::min(o.rect.left, o.rect.right), r = std::max(o.rect.left, o.rect.right);
    int64_t b = std::min(o.rect.top, o.rect.bottom), t = std::max(o.rect.top, o.rect.bottom);
    c.Indent(depth);
    out << "<rect x=\"";
    out.Int(l) << "\" y=\"";
    out.Int(-t) << "\" width=\"";
    out.Int(r - l) << "\" height=\"";
    out.Int(t - b) << '"';
    c.Style(o, true);
    out << "/>\n";
    return true;
}

}  // namespace

// Registered in Kinds.cpp.
extern const Kind kRectKind = {kObjRect, "rect", kClosedByNature | kBoxed | kToPolygon, BoxOutline, MovePointsAndBox,
    Rotate, Svg, nullptr, kObjPolyline};

}  // namespace standin
