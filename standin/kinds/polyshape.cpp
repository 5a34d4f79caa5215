// Polygons and polylines: vertices with types and radii (rounded corners),
// open or closed; holes are polyshapes attached to them.
#include "standin/kinds/Kind.h"

namespace standin {
namespace {

Path Outline(const Object& o) { return PolyPath(o.verts, o.closed); }

const uint32_t kTraits = kClosable | kPolyshape | kToPolygon;

}  // namespace

// Registered in Kinds.cpp.
extern const Kind kPolygonKind = {kObjPolygon, "polygon", kTraits, Outline, MovePoints, RotatePoints, SvgOutline,
    nullptr, kObjPolygon};
extern const Kind kPolyVariantKind = {kObjPolyVariant, "polyVariant", kTraits, Outline, MovePoints, RotatePoints,
    SvgOutline, nullptr, kObjPolyVariant};
extern const Kind kPolylineKind = {kObjPolyline, "polyline", kTraits, Outline, MovePoints, RotatePoints, SvgOutline,
    nullptr, kObjPolyline};

}  // namespace standin
