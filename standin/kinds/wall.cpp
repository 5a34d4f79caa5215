// Walls as far as the host knows them today: a centre line between two
// points, holding what stands in it.
#include "standin/Host.h"
#include "standin/SvgCanvas.h"
#include "standin/kinds/Kind.h"

namespace standin {
namespace {

// The centre line, then what stands in the wall.
bool Svg(SvgCanvas& c, const Object& o, int depth) {
    Path p = TwoPointOutline(o);
    if (!p.Empty()) c.WritePath(o, p, false, XCoordPt(0, 0), depth);
    else if (!o.verts.empty()) c.Crosses(PointsOf(o), o, depth);
    for (ObjectHandle m = o.firstMember; m; m = c.host().Obj(m)->next) c.WriteObject(*c.host().Obj(m), depth);
    return true;
}

const FieldSpec* const kFields[] = {&kPointsField};

}  // namespace

// Registered in Kinds.cpp.
extern const Kind kWallKind = {kObjWall, "wall", kAcceptsMembers | kEndHandles, TwoPointOutline, MovePoints,
    RotatePoints, Svg, nullptr, kObjNone, kFields, 1};

}  // namespace standin
