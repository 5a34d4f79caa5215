// Rounded rectangles: a box with quarter-ellipse corners of half its diameters.
#include <utility>

#include "standin/kinds/Kind.h"

namespace standin {
namespace {

void Rotate(Object& o, const Turn& t) {
    if (!t.quarter) {
        BecomePolygon(o, t);
        return;
    }
    o.rect = t.RotBox(o.rect);
    if (t.turns % 2) std::swap(o.xDiam, o.yDiam);
}

}  // namespace

// Drawn by its outline.
// Registered in Kinds.cpp.
extern const Kind kRoundRectKind = {kObjRoundRect, "roundRect", kClosedByNature | kBoxed | kToPolygon, RoundRectPath,
    MovePointsAndBox, Rotate, SvgOutline, nullptr, kObjPolyline};

}  // namespace standin
