// Polygons and polylines: vertices with types and radii (rounded corners),
// open or closed; holes are polyshapes attached to them.
#include "standin/document/kinds/Kind.h"

namespace standin {
namespace {

// The outline follows the vertices in their stored order; closed is passed to PolyPath with them,
// so the same list yields a polygon or a polyline.
Path Outline(const Object& o) { return PolyPath(o.verts.ToStd(), o.closed); }

// Traits shared by all three kinds below; each kind adds its own on top.
const uint32_t kTraits = kClosable | kPolyshape | kToPolygon;

// "points": [[x, y], ...], a vertex other than a plain corner as [x, y, type, radius]
void WritePoints(FieldOut& out, const Object& o) {
    // With no vertices the "points" key is not written at all.
    if (o.verts.empty()) return;
    out.Key("points");
    out.Raw("[");
    for (size_t i = 0; i < o.verts.size(); ++i) {
        const Vertex& v = o.verts[i];
        out.Raw(i ? ", [" : "[");
        out.Int(v.p.x);
        out.Raw(", ");
        out.Int(v.p.y);
        // Only a plain corner with radius 0 takes the short form: a corner at (10, 20) is written
        // [10, 20], but the same corner with radius 5 becomes [10, 20, type, 5]. These are the two
        // forms ReadPoints accepts.
        if (v.type != kVertexCorner || v.radius != 0) {
            out.Raw(", ");
            out.Int(v.type);
            out.Raw(", ");
            out.Int(v.radius);
        }
        out.Raw("]");
    }
    out.Raw("]");
}

void ReadPoints(const Json& v, Object& o, FieldIn&) {
    if (!v.is_array()) throw JsonBad{"", "points must be a list of points"};
    // Cleared first, so reading replaces the vertex list rather than appending to it.
    o.verts.clear();
    o.verts.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const Json& p = v[i];
        std::string at = "/" + std::to_string(i);
        // Any other size is rejected, and the error names the point, for example "/3" for the
        // fourth.
        if (!p.is_array() || (p.size() != 2 && p.size() != 4))
            throw JsonBad{at, "a point is [x, y] or [x, y, vertex type, radius]"};
        // A two-item point keeps a fresh Vertex's type and radius.
        Vertex vx;
        vx.p = CoordPt(Coord(p[0], at + "/0"), Coord(p[1], at + "/1"));
        if (p.size() == 4) {
            // WholeNumber bounds the type to int16_t's range before the cast, so the cast never
            // truncates.
            vx.type = static_cast<int16_t>(WholeNumber(p[2], INT16_MIN, INT16_MAX, "a vertex type", at + "/2"));
            vx.radius = Coord(p[3], at + "/3");
        }
        o.verts.push_back(vx);
    }
}

// Passes a fresh object's closed flag to BoolField as the value to compare against.
void WriteClosed(FieldOut& out, const Object& o) { out.BoolField("closed", o.closed, FreshObject().closed); }
void ReadClosed(const Json& v, Object& o, FieldIn&) { o.closed = Flag(v, "closed"); }

}  // namespace

// Lines, loci and walls have points too. Registered in Kinds.cpp.
extern const FieldSpec kPointsField = {"points", WritePoints, ReadPoints, true};
// Poly3D's field list uses this same closed field.
extern const FieldSpec kClosedField = {"closed", WriteClosed, ReadClosed, true};

namespace {
const FieldSpec* const kFields[] = {&kPointsField, &kClosedField};
}

// A trimmed polygon stays a polygon, and a curved one becomes a polyline; the polyline kind below
// turns into a polygon when given corners.
constexpr Kind kPolygonKind = Kind(kObjPolygon, "polygon", kTraits | kPolygonAsItIs | kToolPath)
    .Outline(Outline).Moves(MovePoints).Rotates(RotatePoints).Draws(SvgOutline)
    .TrimmedInto(kObjPolygon).Fields(kFields).CurvedInto(kObjPolyline);
const KindRegistration kPolygonRegistered(kPolygonKind);
// The same traits and fields, but with no curve or corner conversion.
constexpr Kind kPolyVariantKind = Kind(kObjPolyVariant, "polyVariant", kTraits)
    .Outline(Outline).Moves(MovePoints).Rotates(RotatePoints).Draws(SvgOutline)
    .TrimmedInto(kObjPolyVariant).Fields(kFields);
const KindRegistration kPolyVariantRegistered(kPolyVariantKind);
constexpr Kind kPolylineKind = Kind(kObjPolyline, "polyline", kTraits)
    .Outline(Outline).Moves(MovePoints).Rotates(RotatePoints).Draws(SvgOutline)
    .TrimmedInto(kObjPolyline).Fields(kFields).CornersInto(kObjPolygon);
const KindRegistration kPolylineRegistered(kPolylineKind);

}  // namespace standin
