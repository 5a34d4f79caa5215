// Lines: two end points, arrowheads at either end.
#include "standin/SvgCanvas.h"
#include "standin/kinds/Kind.h"

namespace standin {

// Builds an empty path unless there are at least two vertices and the first two differ, so a
// zero-length line leaves trimming nothing to cut.
Path TwoPointOutline(const Object& o) {
    Path p;
    if (o.verts.size() >= 2 && o.verts[0].p != o.verts[1].p)
        p.parts.push_back(PathPart::Line(XCoordPt(o.verts[0].p.x, o.verts[0].p.y), XCoordPt(o.verts[1].p.x, o.verts[1].p.y)));
    return p;
}

namespace {

bool Svg(SvgCanvas& c, const Object& o, int depth) {
    // Draws nothing and returns false unless there are exactly two distinct vertices.
    if (o.verts.size() != 2 || o.verts[0].p == o.verts[1].p) return false;
    SvgOut& out = c.out();
    c.Indent(depth);
    out << "<line x1=\"";
    out.Int(o.verts[0].p.x) << "\" y1=\"";
    // SVG's y axis points down, so y is negated, after widening to int64_t.
    out.Int(-static_cast<int64_t>(o.verts[0].p.y)) << "\" x2=\"";
    out.Int(o.verts[1].p.x) << "\" y2=\"";
    out.Int(-static_cast<int64_t>(o.verts[1].p.y)) << '"';
    c.Style(o, false);
    std::string pen;
    // Arrow markers are added only when some arrowhead is set and c.PenColor reports a pen colour.
    if (o.arrows.Any() && c.PenColor(o, pen)) {
        if (o.arrows.atStart) out << " marker-start=\"url(#" << c.ArrowMarker(o, true) << ")\"";
        if (o.arrows.atEnd) out << " marker-end=\"url(#" << c.ArrowMarker(o, false) << ")\"";
    }
    out << "/>\n";
    return true;
}

}  // namespace

const Kind kLineKind = {kObjLine, "line", kToPolygon | kEndHandles, TwoPointOutline, MovePoints, RotatePoints, Svg, nullptr, kObjLine};

}  // namespace standin
