// Rectangles: a box.
#include <algorithm>

#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"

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

// "rect": [left, bottom, right, top]
void WriteRect(FieldOut& out, const Object& o) {
    if (o.rect == FreshObject().rect) return;
    out.Key("rect");
    out.Ints({o.rect.left, o.rect.bottom, o.rect.right, o.rect.top});
}

void ReadRect(const Json& v, Object& o, FieldIn&) {
    auto r = Ints(v, 4, "rect is [left, bottom, right, top]");
    o.rect = CoordRect(r[0], r[3], r[2], r[1]);
}

}  // namespace

// Every kind with a box has it. Registered in Kinds.cpp.
extern const FieldSpec kRectField = {"rect", WriteRect, ReadRect, true};

namespace {
const FieldSpec* const kFields[] = {&kRectField};
}

constexpr Kind kRectKind = Kind(kObjRect, "rect", kClosedByNature | kBoxed | kToPolygon)
    .Outline(BoxOutline).Moves(MovePointsAndBox).Rotates(Rotate).Draws(Svg).TrimmedInto(kObjPolyline).Fields(kFields);
const KindRegistration kRectRegistered(kRectKind);

}  // namespace standin
