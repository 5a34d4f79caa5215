// Rounded rectangles: a box with quarter-ellipse corners of half its diameters.
#include <utility>

#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/RoundRectData.h"

namespace standin {

const char RoundRectData::kTag = 0;
namespace {

// Any angle that is not a quarter turn turns the shape into a polygon; quarter turns only rotate
// the box.
void Rotate(Object& o, const Turn& t) {
    if (!t.quarter) {
        BecomePolygon(o, t);
        return;
    }
    o.rect = t.RotBox(o.rect);
    // An odd number of quarter turns swaps the corner diameters: xDiam 10 and yDiam 4 turned 90
    // degrees become 4 and 10, while 180 degrees keeps them.
    if (t.turns % 2) std::swap(o.Edit<RoundRectData>().xDiam, o.Edit<RoundRectData>().yDiam);
}

// "diameters": [x, y] of the corners
void WriteDiameters(FieldOut& out, const Object& o) {
    // Skipped only when both diameters equal a fresh object's.
    if (o.Data<RoundRectData>().xDiam == FreshObject().Data<RoundRectData>().xDiam && o.Data<RoundRectData>().yDiam == FreshObject().Data<RoundRectData>().yDiam) return;
    out.Key("diameters");
    out.Ints({o.Data<RoundRectData>().xDiam, o.Data<RoundRectData>().yDiam});
}

void ReadDiameters(const Json& v, Object& o, FieldIn&) {
    // Read as [x, y] and stored as given, with no check against the box's size.
    auto r = Ints(v, 2, "diameters is [x, y]");
    o.Edit<RoundRectData>().xDiam = r[0];
    o.Edit<RoundRectData>().yDiam = r[1];
}

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kDiametersField = {"diameters", WriteDiameters, ReadDiameters, true};

namespace {
// The box comes first, then the corner diameters.
const FieldSpec* const kFields[] = {&kRectField, &kDiametersField};
}

// Drawn by its outline.
constexpr Kind kRoundRectKind = Kind(kObjRoundRect, "roundRect", kClosedByNature | kBoxed | kToPolygon)
    .Outline(RoundRectPath).Moves(MovePointsAndBox).Rotates(Rotate).Draws(SvgOutline)
    .TrimmedInto(kObjPolyline).Fields(kFields);
const KindRegistration kRoundRectRegistered(kRoundRectKind);

}  // namespace standin
