// 3D polygons: 3D points, seen from above as the polygon of their plan points.
#include "standin/kinds/Kind.h"

namespace standin {
namespace {

Path Outline(const Object& o) {
    std::vector<Vertex> plan;
    plan.reserve(o.pts3.size());
    for (const CoordPt3& q : o.pts3) plan.push_back(Vertex{CoordPt(q.x, q.y)});
    return PolyPath(std::move(plan), o.closed);
}

}  // namespace

// Registered in Kinds.cpp.
extern const Kind kPoly3DKind = {kObjPoly3D, "polygon3D", kClosable | kThreeD | kToPolygon, Outline, MovePoints,
    RotatePoints, SvgOutline, PointsZRange, kObjNone};

}  // namespace standin
