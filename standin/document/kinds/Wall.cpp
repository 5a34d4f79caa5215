// Walls: a centre line with a width and two faces, caps where the faces
// end, and symbols standing in openings (the wall's members, each with its
// break). Drawn as a plan shows them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/CoordMath.h"
#include "standin/document/Document.h"
#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/Symbols.h"
#include "standin/document/kinds/Walls.h"
#include "standin/document/kinds/WallData.h"

namespace standin {

const char WallData::kTag = 0;
const char WallBreak::kTag = 0;

namespace {

const double kRadToDeg = 180 / kPi;

XCoordPt X(const CoordPt& p) { return XCoordPt(p.x, p.y); }

}  // namespace

WallFrame::WallFrame(const Object& w) {
    if (w.verts.size() < 2) return;
    c0 = X(w.verts[0].p);
    c1 = X(w.verts[1].p);
    length = (c1 - c0).Length();
    if (length == 0) return;
    u = (c1 - c0).Normal();
    n = XCoordPt(-u.y, u.x);
    ok = true;
}

bool WallPointAt(const WallFrame& f, double along, CoordPt& at) { return RoundCoordPt(f.c0 + f.u * along, &at); }

void WallFaces(const Object& w, CoordPt faces[2][2]) {
    if (w.Data<WallData>().facesOwn) {
        std::memcpy(faces, w.Data<WallData>().faces, sizeof w.Data<WallData>().faces);
        return;
    }
    WallFrame f(w);
    XCoordPt half = f.n * (w.Data<WallData>().width / 2.0);
    // A wide wall near the range's edge has faces beyond it: they stop at the edge.
    auto clamped = [](const XCoordPt& p) {
        auto one = [](double v) {
            return static_cast<int32_t>(std::clamp(std::round(v), static_cast<double>(kCoordMin), static_cast<double>(kCoordMax)));
        };
        return CoordPt(one(p.x), one(p.y));
    };
    faces[0][0] = clamped(f.c0 - half);
    faces[0][1] = clamped(f.c1 - half);
    faces[1][0] = clamped(f.c0 + half);
    faces[1][1] = clamped(f.c1 + half);
}

bool WallCaps(const Object& w, int32_t start[2], int32_t end[2]) {
    WallFrame f(w);
    CoordPt faces[2][2];
    WallFaces(w, faces);
    for (int k = 0; k < 2; ++k)
        if (!RoundCoord(DotProduct(X(faces[k][0]) - f.c0, f.u), &start[k]) ||
            !RoundCoord(DotProduct(X(faces[k][1]) - f.c1, f.u), &end[k]))
            return false;
    return true;
}

std::vector<ObjectHandle> WallBreaks(const Document& doc, const Object& w) {
    std::vector<ObjectHandle> breaks;
    for (ObjectHandle m = w.firstMember; m; m = doc.Obj(m)->next)
        if (doc.Obj(m)->Data<WallBreak>().on) breaks.push_back(m);
    auto before = [&](ObjectHandle a, ObjectHandle b) { return doc.Obj(a)->Data<WallBreak>().offset < doc.Obj(b)->Data<WallBreak>().offset; };
    // Breaks added along the wall are in order already: only a shuffled list is sorted.
    if (!std::is_sorted(breaks.begin(), breaks.end(), before)) std::stable_sort(breaks.begin(), breaks.end(), before);
    return breaks;
}

bool WallOpening(const Document& doc, const Object& w, const Object& m, double& lo, double& hi) {
    WallFrame f(w);
    Extent e;
    if (m.Data<WallBreak>().on && DefinitionExtent(doc, m.Data<SymbolData>().definition, e)) {
        // Along the wall the member's local x runs with u, or against it when turned round.
        bool along = (m.Data<WallBreak>().side ^ m.Data<WallBreak>().flip) == 0;
        lo = m.Data<WallBreak>().offset + (along ? e.l : -e.r);
        hi = m.Data<WallBreak>().offset + (along ? e.r : -e.l);
        return hi > lo;
    }
    CoordRect r;
    if (!BoundsOf(doc, m, r)) return false;
    lo = hi = f.Along(XCoordPt(r.left, r.bottom));
    for (const XCoordPt& q : {XCoordPt(r.right, r.bottom), XCoordPt(r.right, r.top), XCoordPt(r.left, r.top)}) {
        lo = std::min(lo, f.Along(q));
        hi = std::max(hi, f.Along(q));
    }
    return hi > lo;
}

namespace {

// Face k's point at distance s along the centre line; its start or end
// when the face does not run along the wall.
XCoordPt FaceAt(const WallFrame& f, const CoordPt faces[2][2], int k, double s) {
    XCoordPt a = X(faces[k][0]), b = X(faces[k][1]);
    double sa = f.Along(a), sb = f.Along(b);
    if (sb == sa) return a;
    return a + (b - a) * ((s - sa) / (sb - sa));
}

// The outline as one closed path: face 1, the end cap, face 2 back, the start cap.
Path Outline(const Object& w) {
    // A wall of no width is its centre line, as walls always were.
    if (w.verts.size() < 2 || (w.Data<WallData>().width == 0 && !w.Data<WallData>().facesOwn)) return TwoPointOutline(w);
    CoordPt faces[2][2];
    WallFaces(w, faces);
    std::vector<Vertex> corners = {Vertex{faces[0][0]}, Vertex{faces[0][1]}, Vertex{faces[1][1]}, Vertex{faces[1][0]}};
    Path p = PolyPath(corners, true);
    return p.Empty() ? TwoPointOutline(w) : p;
}

void Move(Object& w, int32_t dx, int32_t dy, int32_t dz) {
    MovePoints(w, dx, dy, dz);
    if (!w.Holds<WallData>()) return;
    for (auto& face : w.Edit<WallData>().faces)
        for (CoordPt& p : face) p += CoordPt(dx, dy);
}

void Rotate(Object& w, const Turn& t) {
    RotatePoints(w, t);
    if (!w.Holds<WallData>()) return;
    for (auto& face : w.Edit<WallData>().faces)
        for (CoordPt& p : face) p = t.Rot(p.x, p.y);
}

}  // namespace

// Members follow the wall: each stands at its offset along the centre line,
// its local x along u, mirrored across the wall by the side byte and along
// it by side xor flip.
void PlaceMembers(Document& doc, Object& w, ObjectHandle first) {
    WallFrame f(w);
    double base = std::atan2(f.u.y, f.u.x) * kRadToDeg;
    for (ObjectHandle h = first; h; h = doc.Obj(h)->next) {
        Object& m = *doc.Obj(h);
        if (!m.Data<WallBreak>().on) continue;
        // A place beyond the coordinates is never taken: the member stays where it stood.
        CoordPt at;
        if (!WallPointAt(f, m.Data<WallBreak>().offset, at)) continue;
        m.Edit<SymbolData>().at = CoordPt3(at.x, at.y, m.Data<WallBreak>().height);
        m.Edit<SymbolData>().angle = NormalDegrees(base + ((m.Data<WallBreak>().side ^ m.Data<WallBreak>().flip) ? 180 : 0));
        m.Edit<SymbolData>().mirror = m.Data<WallBreak>().flip != 0;
        m.Edit<SymbolData>().atFromBox = false;
    }
}

namespace {

void SettleMembers(Document& doc, Object& w) { PlaceMembers(doc, w, w.firstMember); }

int16_t Hit(const Document& doc, const Object& w, const XCoordPt& p, double tol) {
    for (ObjectHandle h = w.firstMember; h; h = doc.Obj(h)->next) {
        CoordRect r;
        if (doc.Obj(h)->visible && BoundsOf(doc, *doc.Obj(h), r) && r.left - tol <= p.x && p.x <= r.right + tol &&
            r.bottom - tol <= p.y && p.y <= r.top + tol)
            return 1;
    }
    Path outline = Outline(w);
    if (outline.Empty()) return 0;
    Path centre = TwoPointOutline(w);
    for (const Path* path : {&outline, &centre})
        if (!path->Empty() && (path->At(NearestParameter(*path, p)) - p).Length() <= tol) return 2;
    std::vector<XCoordPt> poly;
    bool closed = false;
    return Flatten(w, poly, closed) && poly.size() >= 3 && InsidePolygon(poly, p) ? 3 : 0;
}

}  // namespace

WallPlan PlanOf(const Document& doc, const Object& w) {
    WallPlan plan;
    if (w.verts.size() < 2) return plan;
    WallFrame f(w);
    CoordPt faces[2][2];
    WallFaces(w, faces);
    // Openings clipped to where both faces run, overlapping ones merged.
    std::vector<std::pair<double, double>> open;
    if (f.ok) {
        double first = std::max(f.Along(X(faces[0][0])), f.Along(X(faces[1][0])));
        double last = std::min(f.Along(X(faces[0][1])), f.Along(X(faces[1][1])));
        for (ObjectHandle h : WallBreaks(doc, w)) {
            double lo, hi;
            if (!WallOpening(doc, w, *doc.Obj(h), lo, hi)) continue;
            lo = std::max(lo, first);
            hi = std::min(hi, last);
            if (hi <= lo) continue;
            open.push_back({lo, hi});
        }
        std::sort(open.begin(), open.end());
        std::vector<std::pair<double, double>> merged;
        for (const auto& o : open) {
            if (!merged.empty() && o.first <= merged.back().second) merged.back().second = std::max(merged.back().second, o.second);
            else merged.push_back(o);
        }
        open = merged;
    }
    // Each piece runs from the start (or an opening's far jamb) to the next jamb (or the end).
    XCoordPt a1 = X(faces[0][0]), a2 = X(faces[1][0]);
    for (const auto& o : open) {
        XCoordPt b1 = FaceAt(f, faces, 0, o.first), b2 = FaceAt(f, faces, 1, o.first);
        plan.pieces.push_back({a1, b1, b2, a2});
        plan.jambs.push_back({b1, b2});
        a1 = FaceAt(f, faces, 0, o.second);
        a2 = FaceAt(f, faces, 1, o.second);
        plan.jambs.push_back({a1, a2});
    }
    plan.pieces.push_back({a1, X(faces[0][1]), X(faces[1][1]), a2});
    return plan;
}

void SetWallPoint(Document& doc, ObjectHandle h, int line, int end, const CoordPt& p) {
    Object* w = doc.Obj(h);
    if (!w || w->type != kObjWall || w->verts.size() < 2 || line < 0 || line > 2 || end < 0 || end > 1) return;
    if (line == 0) {
        // Members keep their place: their offsets are measured again from the new start.
        std::vector<std::pair<ObjectHandle, CoordPt3>> stand;
        for (ObjectHandle m = w->firstMember; m; m = doc.Obj(m)->next)
            if (doc.Obj(m)->Data<WallBreak>().on) stand.push_back({m, doc.Obj(m)->Data<SymbolData>().at});
        w->verts[static_cast<size_t>(end)].p = p;
        WallFrame f(*w);
        if (end == 0 && f.ok)
            for (const auto& [m, at] : stand) {
                // An offset beyond the coordinates keeps the old one (the member then moves with the start).
                int32_t offset;
                if (RoundCoord(f.Along(XCoordPt(at.x, at.y)), &offset)) doc.Obj(m)->Edit<WallBreak>().offset = offset;
            }
    } else {
        CoordPt faces[2][2];
        WallFaces(*w, faces);
        std::memcpy(w->Edit<WallData>().faces, faces, sizeof faces);
        w->Edit<WallData>().facesOwn = true;
        w->Edit<WallData>().faces[line - 1][end] = p;
    }
    Settle(doc, h);
}

int16_t WallHit(const Document& doc, const Object& w, const XCoordPt& p, double tol) { return Hit(doc, w, p, tol); }

namespace {

// ---------------------------------------------------------------- the picture

void PolylineData(SvgCanvas& c, const std::vector<XCoordPt>& pts, bool closed) {
    SvgOut& out = c.out();
    for (size_t i = 0; i < pts.size(); ++i) {
        out << (i ? " L" : "M");
        c.Pt(pts[i].x, pts[i].y);
    }
    if (closed) out << " Z";
}

// One group: the outline pieces with the wall's fill and pen, the jambs,
// the centre line thin and dashed, then the members where they stand.
bool Svg(SvgCanvas& c, const Object& w, int depth) {
    if (w.verts.size() < 2) return false;
    SvgOut& out = c.out();
    c.Indent(depth);
    out << "<g data-name=\"wall\"";
    c.ClassAttr(w);
    out << ">\n";
    WallPlan plan = PlanOf(c.host(), w);
    for (const auto& piece : plan.pieces) {
        c.Indent(depth + 1);
        out << "<path d=\"";
        PolylineData(c, piece, true);
        out << '"';
        c.Style(w, true);
        out << "/>\n";
    }
    for (const auto& j : plan.jambs) {
        c.Indent(depth + 1);
        out << "<path class=\"jamb\" d=\"";
        PolylineData(c, {j.first, j.second}, false);
        out << '"';
        c.Style(w, false);
        out << "/>\n";
    }
    c.Indent(depth + 1);
    out << "<path class=\"centre\" d=\"";
    PolylineData(c, {X(w.verts[0].p), X(w.verts[1].p)}, false);
    out << "\" stroke-width=\"";
    out.Num(c.StrokeWidth(1)) << "\" stroke-dasharray=\"";
    out.Num(6 * c.UnitsPerPixel()) << ' ';
    out.Num(3 * c.UnitsPerPixel()) << "\"/>\n";
    for (ObjectHandle m = w.firstMember; m; m = c.host().Obj(m)->next) c.WriteObject(*c.host().Obj(m), depth + 1);
    c.Indent(depth);
    out << "</g>\n";
    return true;
}

// ---------------------------------------------------------------- fields

void WriteWidth(FieldOut& out, const Object& o) { out.IntField("width", o.Data<WallData>().width, 0); }

void ReadWidth(const Json& v, Object& o, FieldIn&) {
    o.Edit<WallData>().width = static_cast<int32_t>(WholeNumber(v, 0, INT32_MAX, "width"));
}

// "faces": [[start, end], [start, end]], only when set apart from the default.
void WriteFaces(FieldOut& out, const Object& o) {
    if (!o.Data<WallData>().facesOwn) return;
    Object plain = o;
    plain.Edit<WallData>().facesOwn = false;
    CoordPt def[2][2];
    WallFaces(plain, def);
    if (std::memcmp(def, o.Data<WallData>().faces, sizeof def) == 0) return;
    out.Key("faces");
    out.Raw("[");
    for (int k = 0; k < 2; ++k) {
        out.Raw(k ? ", [" : "[");
        out.Ints({o.Data<WallData>().faces[k][0].x, o.Data<WallData>().faces[k][0].y});
        out.Raw(", ");
        out.Ints({o.Data<WallData>().faces[k][1].x, o.Data<WallData>().faces[k][1].y});
        out.Raw("]");
    }
    out.Raw("]");
}

void ReadFaces(const Json& v, Object& o, FieldIn&) {
    const char* what = "faces is [[start, end], [start, end]], each point [x, y]";
    if (!v.is_array() || v.size() != 2) throw JsonBad{"", what};
    for (size_t k = 0; k < 2; ++k) {
        if (!v[k].is_array() || v[k].size() != 2) throw JsonBad{"/" + std::to_string(k), what};
        for (size_t e = 0; e < 2; ++e) {
            auto p = Ints(v[k][e], 2, what);
            o.Edit<WallData>().faces[k][e] = CoordPt(p[0], p[1]);
        }
    }
    o.Edit<WallData>().facesOwn = true;
}

// A member's break: "offset" marks it, the other bytes are written when set.
void WriteOffset(FieldOut& out, const Object& o) {
    if (!o.Data<WallBreak>().on) return;
    out.Key("offset");
    out.Int(o.Data<WallBreak>().offset);
}

void ReadOffset(const Json& v, Object& o, FieldIn&) {
    o.Edit<WallBreak>().offset = static_cast<int32_t>(WholeNumber(v, INT32_MIN, INT32_MAX, "offset"));
    o.Edit<WallBreak>().on = true;
}

void WriteSide(FieldOut& out, const Object& o) { out.IntField("side", o.Data<WallBreak>().side, 0); }
void ReadSide(const Json& v, Object& o, FieldIn&) { o.Edit<WallBreak>().side = static_cast<uint8_t>(WholeNumber(v, 0, 255, "side")); }
void WriteFlip(FieldOut& out, const Object& o) { out.IntField("flip", o.Data<WallBreak>().flip, 0); }
void ReadFlip(const Json& v, Object& o, FieldIn&) { o.Edit<WallBreak>().flip = static_cast<uint8_t>(WholeNumber(v, 0, 255, "flip")); }
void WriteHeight(FieldOut& out, const Object& o) { out.IntField("height", o.Data<WallBreak>().height, 0); }

void ReadHeight(const Json& v, Object& o, FieldIn&) {
    o.Edit<WallBreak>().height = static_cast<int32_t>(WholeNumber(v, INT32_MIN, INT32_MAX, "height"));
}

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kWidthField = {"width", WriteWidth, ReadWidth, false};
extern const FieldSpec kFacesField = {"faces", WriteFaces, ReadFaces, false};
extern const FieldSpec kOffsetField = {"offset", WriteOffset, ReadOffset, false};
extern const FieldSpec kSideField = {"side", WriteSide, ReadSide, false};
extern const FieldSpec kFlipField = {"flip", WriteFlip, ReadFlip, false};
extern const FieldSpec kHeightField = {"height", WriteHeight, ReadHeight, false};

namespace {

const FieldSpec* const kFields[] = {&kPointsField, &kWidthField, &kFacesField};

// A new centre line: the faces follow it again, the members stay where they stand.
void SetEnds(Document& doc, Object& o, const CoordPt& start, const CoordPt& end) {
    if (o.verts.size() < 2) {
        o.verts = {Vertex{start}, Vertex{end}};
        return;
    }
    const ObjectHandle h = o.handle;
    o.Edit<WallData>().facesOwn = false;
    SetWallPoint(doc, h, 0, 0, start);
    SetWallPoint(doc, h, 0, 1, end);
}

}  // namespace

constexpr Kind kWallKind = Kind(kObjWall, "wall", kAcceptsMembers | kTwoEnds | kSelectableMembers | kWalkedWithWalls)
    .Outline(Outline).Moves(Move).Rotates(Rotate).Draws(Svg).Fields(kFields).Settles(SettleMembers).Hit(Hit)
    .SetsEnds(SetEnds);
const KindRegistration kWallRegistered(kWallKind);

}  // namespace standin
