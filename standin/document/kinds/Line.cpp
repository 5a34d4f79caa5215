// Lines: two end points, arrowheads at either end. The arrowhead field
// is also an arc's.
#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"

namespace standin {

// Outside the unnamed namespace, so other kinds can use it. It uses the first two vertices in plan
// only. Fewer than two vertices, or two equal ends, give an empty path.
Path TwoPointOutline(const Object& o) {
    Path p;
    if (o.verts.size() >= 2 && o.verts[0].p != o.verts[1].p)
        p.parts.push_back(PathPart::Line(XCoordPt(o.verts[0].p.x, o.verts[0].p.y), XCoordPt(o.verts[1].p.x, o.verts[1].p.y)));
    return p;
}

namespace {

bool Svg(SvgCanvas& c, const Object& o, int depth) {
    // Drawing needs exactly two distinct vertices, while the outline accepts a longer list.
    if (o.verts.size() != 2 || o.verts[0].p == o.verts[1].p) return false;
    SvgOut& out = c.out();
    c.Indent(depth);
    out << "<line x1=\"";
    out.Int(o.verts[0].p.x) << "\" y1=\"";
    // y is widened before it is negated, so INT32_MIN does not overflow; it becomes 2147483648.
    out.Int(-static_cast<int64_t>(o.verts[0].p.y)) << "\" x2=\"";
    out.Int(o.verts[1].p.x) << "\" y2=\"";
    out.Int(-static_cast<int64_t>(o.verts[1].p.y)) << '"';
    c.Style(o, false);
    c.ArrowMarkers(o);
    out << "/>\n";
    return true;
}

// "arrowHeads": [at start, at end, style, size], and value 3 after them
// when it is not 0
void WriteArrowHeads(FieldOut& out, const Object& o) {
    // Default arrowheads write nothing.
    if (o.arrows == ArrowHeads()) return;
    out.Key("arrowHeads");
    out.Raw(o.arrows.atStart ? "[true, " : "[false, ");
    out.Raw(o.arrows.atEnd ? "true, " : "false, ");
    out.Int(o.arrows.style);
    out.Raw(", ");
    out.Int(o.arrows.size);
    // A zero value 3 is left out, giving four elements; ReadArrowHeads takes four or five.
    if (o.arrows.value3 != 0) {
        out.Raw(", ");
        out.Int(o.arrows.value3);
    }
    out.Raw("]");
}

void ReadArrowHeads(const Json& v, Object& o, FieldIn&) {
    if (!v.is_array() || v.size() < 4 || v.size() > 5)
        throw JsonBad{"", "arrowHeads is [at start, at end, style, size] or [at start, at end, style, size, value 3]"};
    for (size_t i = 0; i < 2; ++i)
        if (!v[i].is_boolean()) throw JsonBad{"/" + std::to_string(i), "an arrowhead's presence must be true or false"};
    // n[2] stays 0 when only four elements are given.
    int16_t n[3] = {0, 0, 0};
    for (size_t i = 2; i < v.size(); ++i) {
        // Only JSON integers pass, so 3.0 is refused. Unsigned values are checked against the
        // maximum alone. For example, -5 passes and 40000 fails.
        bool whole = v[i].is_number_integer() && (v[i].is_number_unsigned() ? v[i].get<uint64_t>() <= INT16_MAX
                                                                            : v[i].get<int64_t>() >= INT16_MIN &&
                                                                                  v[i].get<int64_t>() <= INT16_MAX);
        if (!whole)
            throw JsonBad{"/" + std::to_string(i), i < 4 ? "an arrowhead's style and size are whole numbers from -32768 to 32767"
                                                         : "an arrowhead's value 3 is a whole number from -32768 to 32767"};
        n[i - 2] = static_cast<int16_t>(v[i].get<int64_t>());
    }
    // Written only after every element has passed, so a bad array leaves the arrowheads unchanged.
    o.arrows = ArrowHeads{v[0].get<bool>(), v[1].get<bool>(), n[0], n[1], n[2]};
}

}  // namespace

// Lines and arcs take it. Registered in Kinds.cpp.
extern const FieldSpec kArrowHeadsField = {"arrowHeads", WriteArrowHeads, ReadArrowHeads, false};

namespace {
const FieldSpec* const kFields[] = {&kPointsField, &kArrowHeadsField};
}

constexpr Kind kLineKind = Kind(kObjLine, "line", kToPolygon | kTwoEnds | kArrowHeads | kToolPath)
    .Outline(TwoPointOutline).Moves(MovePoints).Rotates(RotatePoints).Draws(Svg)
    .TrimmedInto(kObjLine).Fields(kFields);
const KindRegistration kLineRegistered(kLineKind);

}  // namespace standin
