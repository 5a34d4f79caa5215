// 3D polygons: 3D points, seen from above as the polygon of their plan points.
#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"

namespace standin {
namespace {

Path Outline(const Object& o) {
    std::vector<Vertex> plan;
    plan.reserve(o.pts3.size());
    for (const CoordPt3& q : o.pts3) plan.push_back(Vertex{CoordPt(q.x, q.y)});
    return PolyPath(std::move(plan), o.closed);
}

// The plan outline straight to the picture, as SvgOutline would draw it
// (a terrain's millions of triangles come through here): no path built.
bool Svg(SvgCanvas& c, const Object& o, int depth) {
    const auto& p = o.pts3;
    auto same = [](const CoordPt3& a, const CoordPt3& b) { return a.x == b.x && a.y == b.y; };
    // Repeated plan points carry no edge, nor does a closing copy of the first.
    size_t n = 0;
    const CoordPt3* last = nullptr;
    for (const CoordPt3& q : p)
        if (!last || !same(*last, q)) ++n, last = &q;
    if (o.closed && n > 1 && same(p.front(), *last)) --n;
    if (n < 2) return SvgOutline(c, o, depth);
    c.Indent(depth);
    SvgOut& out = c.out();
    out << "<path d=\"";
    size_t k = 0;
    last = nullptr;
    for (const CoordPt3& q : p) {
        if (last && same(*last, q)) continue;
        if (k == n) break;
        last = &q;
        out << (k++ ? 'L' : 'M');
        c.Pt(q.x, q.y);
    }
    if (o.closed) {
        out << 'L';
        c.Pt(p.front().x, p.front().y);
        out << 'Z';
    }
    out << '"';
    c.Style(o, o.closed);
    out << "/>\n";
    return true;
}

// "points3": [[x, y, z], ...]
void WritePoints3(FieldOut& out, const Object& o) {
    if (o.pts3.empty()) return;
    out.Key("points3");
    out.Raw("[");
    for (size_t i = 0; i < o.pts3.size(); ++i) {
        if (i) out.Raw(", ");
        out.Ints({o.pts3[i].x, o.pts3[i].y, o.pts3[i].z});
    }
    out.Raw("]");
}

void ReadPoints3(const Json& v, Object& o, FieldIn&) {
    if (!v.is_array()) throw JsonBad{"", "points3 must be a list of [x, y, z]"};
    o.pts3.clear();
    o.pts3.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const Json& p = v[i];
        std::string at = "/" + std::to_string(i);
        if (!p.is_array() || p.size() != 3) throw JsonBad{at, "a 3D point is [x, y, z]"};
        o.pts3.push_back(CoordPt3(Coord(p[0], at + "/0"), Coord(p[1], at + "/1"), Coord(p[2], at + "/2")));
    }
}

}  // namespace

// 3D loci and lights have 3D points too. Registered in Kinds.cpp.
extern const FieldSpec kPoints3Field = {"points3", WritePoints3, ReadPoints3, true};

namespace {
const FieldSpec* const kFields[] = {&kPoints3Field, &kClosedField};
}

constexpr Kind kPoly3DKind = Kind(kObjPoly3D, "polygon3D", kClosable | kThreeD | kToPolygon | kPointsExtent)
    .Outline(Outline).Moves(MovePoints).Rotates(RotatePoints).Draws(Svg).ZRange(PointsZRange).Fields(kFields);
const KindRegistration kPoly3DRegistered(kPoly3DKind);

}  // namespace standin
