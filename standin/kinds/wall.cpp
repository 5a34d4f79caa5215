// Walls as far as the host knows them today: a centre line between two
// points, holding what stands in it.
#include "standin/Host.h"
#include "standin/SvgCanvas.h"
#include "standin/kinds/Kind.h"

namespace standin {
namespace {

Path Outline(const Object& o) {
    Path p;
    if (o.verts.size() >= 2 && o.verts[0].p != o.verts[1].p)
        p.parts.push_back(PathPart::Line(XCoordPt(o.verts[0].p.x, o.verts[0].p.y), XCoordPt(o.verts[1].p.x, o.verts[1].p.y)));
    return p;
}

// The centre line, then what stands in the wall.
bool Svg(SvgCanvas& c, const Object& o, int depth) {
    Path p = Outline(o);
    if (!p.Empty()) c.WritePath(o, p, false, XCoordPt(0, 0), depth);
    else if (!o.verts.empty()) c.Crosses(PointsOf(o), o, depth);
    for (ObjectHandle m = o.firstMember; m; m = c.host().Obj(m)->next) c.WriteObject(*c.host().Obj(m), depth);
    return true;
}

}  // namespace

const Kind kWallKind = {kObjWall, "wall", kAcceptsMembers | kEndHandles, Outline, MovePoints, RotatePoints, Svg};

}  // namespace standin
