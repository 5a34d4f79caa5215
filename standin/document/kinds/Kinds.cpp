// The kind table and what the kind units share.
#include "standin/document/kinds/Kind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "geometry/CoordMath.h"
#include "standin/document/Document.h"

namespace standin {

namespace {

// Every field the units define, in the order drawing files have them.
// A kind's own (not anyKind) fields are written in the order it lists them;
// these are the shared ones' order and the keys' numbering.
const FieldSpec* const kFields[] = {
    &kPointsField, &kClosedField, &kPoints3Field, &kRectField, &kStartAngleField, &kSweepAngleField,
    &kDiametersField, &kQuadrantField, &kTextField, &kZField, &kDefinitionField, &kScaleField, &kProjectionField,
    &kTagField, &kArrowHeadsField, &kAtField, &kAngleField, &kMirrorField,
    &kWidthField, &kFacesField, &kOffsetField, &kSideField, &kFlipField, &kHeightField,
    &kFontField, &kStylesField,
    &kDefKindField, &kIconField,
    &kLightField,
    &kViewMatrixField, &kOffset3Field,
};


// The kinds the units register, in the order they do; read once the
// library's units are all initialised.
std::vector<const Kind*>& Registered() {
    static std::vector<const Kind*> kinds;
    return kinds;
}
bool gRead = false;  // set by the first look at the kinds: later registrations would be missed

// A unit registering wrongly is a fault of the build, found at start-up.
[[noreturn]] void Fail(const char* what, int type) {
    std::fprintf(stderr, "velmora: %s %d\n", what, type);
    std::abort();
}

const std::vector<const Kind*>& RegisteredKinds() {
    gRead = true;
    return Registered();
}

Path NoOutline(const Object&) { return Path(); }

// Kinds by type code, with a bare kind for codes none describes.
struct Table {
    std::vector<Kind> byCode;
    Table() {
        int16_t top = 0;
        for (const Kind* k : RegisteredKinds()) top = std::max(top, k->type);
        byCode.resize(static_cast<size_t>(top) + 1);
        for (size_t i = 0; i < byCode.size(); ++i) byCode[i] = Bare(static_cast<int16_t>(i));
        std::vector<bool> taken(byCode.size());
        for (const Kind* k : RegisteredKinds()) {
            if (taken[static_cast<size_t>(k->type)]) Fail("two kinds registered for type", k->type);
            taken[static_cast<size_t>(k->type)] = true;
            Kind full = *k;
            Kind bare = Bare(k->type);
            if (!full.outline) full.outline = bare.outline;
            if (!full.move) full.move = bare.move;
            if (!full.rotate) full.rotate = bare.rotate;
            if (!full.zRange) full.zRange = bare.zRange;
            byCode[static_cast<size_t>(k->type)] = full;
        }
    }
    static Kind Bare(int16_t type) {
        Kind k;
        k.type = type;
        k.outline = NoOutline;
        k.move = MovePoints;
        k.rotate = RotatePoints;
        k.zRange = PointsZRange;
        return k;
    }
};

const Table& Kinds() {
    static const Table table;
    return table;
}

}  // namespace

KindRegistration::KindRegistration(const Kind& kind) {
    if (gRead) Fail("a kind registered after the kinds were read: type", kind.type);
    if (kind.type < 0) Fail("a kind with a negative type", kind.type);
    Registered().push_back(&kind);
}

const Kind& KindOf(int16_t type) {
    const Table& t = Kinds();
    if (type >= 0 && static_cast<size_t>(type) < t.byCode.size()) return t.byCode[static_cast<size_t>(type)];
    static const Kind other = Table::Bare(kObjNone);  // codes past the table: no geometry either
    return other;
}

// Asked for every object a drawing file names: by hash, the first kind
// registered under the name (none registers after the kinds are read).
int KindCodeByName(const std::string& name) {
    static const std::unordered_map<std::string, int> byName = [] {
        std::unordered_map<std::string, int> m;
        for (const Kind* k : RegisteredKinds())
            if (k->name) m.emplace(k->name, k->type);
        return m;
    }();
    const auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
}

bool Kind::Uses(const FieldSpec* field) const { return std::find(fields, fields + fieldCount, field) != fields + fieldCount; }

const std::vector<const FieldSpec*>& ObjectFields() {
    static const std::vector<const FieldSpec*> fields = [] {
        std::vector<const FieldSpec*> all(std::begin(kFields), std::end(kFields));
        // A field no file had before it comes after those, by its key: its
        // place does not hang on the order the units register in.
        std::vector<const FieldSpec*> added;
        for (const Kind* k : RegisteredKinds())
            for (size_t i = 0; i < k->fieldCount; ++i)
                if (std::find(all.begin(), all.end(), k->fields[i]) == all.end() &&
                    std::find(added.begin(), added.end(), k->fields[i]) == added.end())
                    added.push_back(k->fields[i]);
        std::sort(added.begin(), added.end(),
                  [](const FieldSpec* a, const FieldSpec* b) { return std::string(a->key) < b->key; });
        all.insert(all.end(), added.begin(), added.end());
        return all;
    }();
    return fields;
}

Path PathOf(const Object& o) { return KindOf(o).outline(o); }

bool Object::IsContainer() const { return KindOf(type).Has(kHoldsMembers); }

namespace {

std::unique_ptr<KindData> CopyData(const KindData* d) {
    if (!d) return nullptr;
    std::unique_ptr<KindData> c = d->Copy();
    c->next = CopyData(d->next.get());
    return c;
}

}  // namespace

KindDataList::KindDataList(const KindDataList& o) : head(CopyData(o.head.get())) {}

KindDataList& KindDataList::operator=(const KindDataList& o) {
    if (this != &o) head = CopyData(o.head.get());
    return *this;
}

// ---------------------------------------------------------------- extents

void Extent::Add(const XCoordPt& p) {
    if (!any) {
        l = r = p.x;
        b = t = p.y;
        any = true;
        return;
    }
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    b = std::min(b, p.y);
    t = std::max(t, p.y);
}

void Extent::Add(const Extent& e) {
    if (!e.any) return;
    Add(XCoordPt(e.l, e.b));
    Add(XCoordPt(e.r, e.t));
}

void Extent::Add(const PathPart& p) {
    Add(p.a);
    Add(p.b);
    if (p.kind != PathPart::Arc || !std::isfinite(p.t0) || !std::isfinite(p.dt)) return;
    // A full turn or more is the whole ellipse; otherwise the start is taken
    // into one turn so that only the few extremes in the sweep are visited.
    double lo = std::min(p.t0, p.t0 + p.dt), span = std::fabs(p.dt);
    if (span >= 2 * kPi) {
        lo = 0;
        span = 2 * kPi;
    } else {
        lo = std::fmod(lo, 2 * kPi);
        if (lo < 0) lo += 2 * kPi;
    }
    double hi = lo + span;
    const double eps = 1e-9;
    for (double k = std::ceil(lo / (kPi / 2) - eps); k <= std::floor(hi / (kPi / 2) + eps); k += 1) {
        int q = static_cast<int>(std::fmod(std::fmod(k, 4.0) + 4.0, 4.0));
        static const int cx[4] = {1, 0, -1, 0}, cy[4] = {0, 1, 0, -1};
        Add(XCoordPt(p.c.x + cx[q] * p.rx, p.c.y + cy[q] * p.ry));
    }
}

bool Extent::ToRect(CoordRect& out) const {
    if (!any) return false;
    // An ellipse near the edge of the coordinate range may reach past it.
    auto coord = [](double v) { return Round(std::clamp(v, -2147483648.0, 2147483647.0)); };
    out = CoordRect(coord(l), coord(t), coord(r), coord(b));
    return true;
}

namespace {

void AddExtent(const Document& doc, const Object& o, Extent& e) {
    const Kind& k = KindOf(o);
    if (k.Has(kHoldsMembers)) {
        // Members' boxes, each rounded as it would be reported alone.
        for (ObjectHandle m = o.firstMember; m; m = doc.Obj(m)->next) {
            CoordRect r;
            if (BoundsOf(doc, *doc.Obj(m), r)) {
                e.Add(XCoordPt(r.left, r.bottom));
                e.Add(XCoordPt(r.right, r.top));
            }
        }
        return;
    }
    if (k.Has(kPointsExtent)) {
        // Straight edges between its points: their extent, with no path
        // built (a terrain has millions).
        for (const CoordPt3& q : o.pts3) e.Add(XCoordPt(q.x, q.y));
        return;
    }
    Path path = k.outline(o);
    if (path.Empty() && k.Has(kBoxed)) {
        // A box of no extent still stands somewhere.
        e.Add(XCoordPt(o.rect.left, o.rect.top));
        e.Add(XCoordPt(o.rect.right, o.rect.bottom));
    }
    for (const PathPart& p : path.parts) e.Add(p);
    if (path.Empty())
        for (const XCoordPt& q : PointsOf(o)) e.Add(q);
}

}  // namespace

bool BoundsOf(const Document& doc, const Object& o, CoordRect& out) {
    Extent e;
    AddExtent(doc, o, e);
    return e.ToRect(out);
}

// ---------------------------------------------------------------- shared behaviour

std::vector<XCoordPt> PointsOf(const Object& o) {
    std::vector<XCoordPt> pts;
    pts.reserve(o.verts.size() + o.pts3.size());
    for (const Vertex& v : o.verts) pts.push_back(XCoordPt(v.p.x, v.p.y));
    for (const CoordPt3& q : o.pts3) pts.push_back(XCoordPt(q.x, q.y));
    return pts;
}

bool PointsZRange(const Object& o, int32_t& low, int32_t& high) {
    if (o.pts3.empty()) return false;
    low = high = o.pts3[0].z;
    for (const CoordPt3& q : o.pts3) {
        low = std::min(low, q.z);
        high = std::max(high, q.z);
    }
    return true;
}

void MovePoints(Object& o, int32_t dx, int32_t dy, int32_t dz) {
    for (Vertex& v : o.verts) v.p += CoordPt(dx, dy);
    for (CoordPt3& q : o.pts3) {
        q.x = WrapAdd(q.x, dx);
        q.y = WrapAdd(q.y, dy);
        q.z = WrapAdd(q.z, dz);
    }
}

void MovePointsAndBox(Object& o, int32_t dx, int32_t dy, int32_t dz) {
    MovePoints(o, dx, dy, dz);
    o.rect.MoveBy(CoordPt(dx, dy));
}

void RotatePoints(Object& o, const Turn& t) {
    for (Vertex& v : o.verts) v.p = t.Rot(v.p.x, v.p.y);
    for (CoordPt3& p : o.pts3) {
        CoordPt r = t.Rot(p.x, p.y);
        p.x = r.x;
        p.y = r.y;
    }
}

Path BoxOutline(const Object& o) { return RectPath(o.rect); }

void PutLittle16(std::vector<uint8_t>& b, size_t at, int32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
}

void PutLittle32(std::vector<uint8_t>& b, size_t at, int64_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}

bool ClosedShape(const Object& o) {
    const Kind& k = KindOf(o);
    return k.Has(kClosedByNature) || k.Has(kFillsBox) || (k.Has(kClosable) && o.closed);
}

namespace {

const double kFlatTolerance = 0.25;  // greatest gap between an arc and its chords

void FlattenPart(const PathPart& p, std::vector<XCoordPt>& out) {
    out.push_back(p.a);
    if (p.kind != PathPart::Arc) return;
    double r = std::max(p.rx, p.ry);
    double step = r > kFlatTolerance ? 2 * std::acos(1 - kFlatTolerance / r) : kPi / 2;
    int n = static_cast<int>(std::ceil(std::fabs(p.dt) / step));
    n = std::clamp(n, 2, 4096);
    for (int j = 1; j < n; ++j) out.push_back(p.At(static_cast<double>(j) / n));
}

}  // namespace

bool HasPlainCorners(const Object& o) {
    if (!KindOf(o).Has(kPolyshape)) return false;
    bool two = false;
    for (const Vertex& v : o.verts) {
        // Any of these may bend the outline between its points.
        if (v.type == kVertexBezier || v.type == kVertexCubic || v.type == kVertexArc) return false;
        two = two || v.p != o.verts[0].p;
    }
    return two;
}

namespace {

// v[0, n) made plain corners where they stand: repeats dropped (on a closed
// shape a last point on the first too). The number kept; two at least when
// the points are not all one.
size_t KeepCorners(Vertex* v, size_t n, bool closed) {
    size_t k = 0;
    for (size_t i = 0; i < n; ++i)
        if (k == 0 || v[k - 1].p != v[i].p) v[k++] = Vertex{v[i].p};
    if (closed && k > 1 && v[0].p == v[k - 1].p) --k;
    return k;
}

}  // namespace

bool PlainCorners(const Object& o, std::vector<Vertex>& corners) {
    if (!HasPlainCorners(o)) return false;
    corners.reserve(o.verts.size());
    AdviseHugePages(corners.data(), o.verts.size() * sizeof(Vertex));
    corners.assign(o.verts.begin(), o.verts.end());
    corners.resize(KeepCorners(corners.data(), corners.size(), o.closed));
    return true;
}

bool MakePlainCorners(Object& o) {
    if (!HasPlainCorners(o)) return false;
    o.verts.resize(KeepCorners(o.verts.data(), o.verts.size(), o.closed));
    return true;
}

bool Flatten(const Object& o, std::vector<XCoordPt>& pts, bool& closed) {
    pts.clear();
    std::vector<Vertex> corners;
    if (PlainCorners(o, corners)) {
        closed = o.closed;
        pts.reserve(corners.size());
        for (const Vertex& v : corners) pts.emplace_back(v.p.x, v.p.y);
        return true;
    }
    const Kind& k = KindOf(o);
    Path path = k.outline(o);
    closed = ClosedShape(o) || path.closed;
    if (path.Empty()) {
        pts = PointsOf(o);
        if (closed && pts.size() > 1 && (pts.front() - pts.back()).Length() == 0) pts.pop_back();
        return !pts.empty() && !k.Has(kPointLike);
    }
    for (const PathPart& p : path.parts) FlattenPart(p, pts);
    if (!closed) pts.push_back(path.parts.back().b);
    return true;
}

bool InsidePolygon(const std::vector<XCoordPt>& poly, const XCoordPt& p) {
    bool in = false;
    size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const XCoordPt& a = poly[i];
        const XCoordPt& b = poly[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) in = !in;
        }
    }
    return in;
}

double NormalDegrees(double degrees) {
    double a = std::fmod(degrees, 360.0);
    return a < 0 ? a + 360 : a;
}

std::vector<Vertex> CornersOf(const std::vector<XCoordPt>& pts, bool closed) {
    std::vector<Vertex> verts;
    for (const XCoordPt& q : pts) {
        CoordPt c = q;
        if (verts.empty() || verts.back().p != c) verts.push_back(Vertex{c});
    }
    if (closed && verts.size() > 1 && verts.front().p == verts.back().p) verts.pop_back();
    return verts;
}

void BecomePolygon(Object& o, const Turn& t) {
    std::vector<XCoordPt> pts;
    bool closed = false;
    if (!Flatten(o, pts, closed)) return;
    for (XCoordPt& p : pts) p = t.Rot(p.x, p.y);
    o.type = kObjPolygon;
    o.verts = CornersOf(pts, closed);
    o.closed = closed;
}

Turn::Turn(const XCoordPt& centre, double deg) : c(centre), degrees(deg) {
    double a = deg * kPi / 180;
    cs = std::cos(a);
    sn = std::sin(a);
    double q = deg / 90;
    quarter = std::fabs(q - std::round(q)) < 1e-9;
    turns = quarter ? static_cast<int>(((static_cast<long long>(std::llround(q)) % 4) + 4) % 4) : 0;
    if (quarter) {
        static const int kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        cs = kCos[turns];
        sn = kSin[turns];
    }
}

XCoordPt Turn::Rot(double x, double y) const {
    double dx = x - c.x, dy = y - c.y;
    return XCoordPt(c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs);
}

CoordRect Turn::RotBox(const CoordRect& r) const {
    CoordPt a = Rot(r.left, r.top), b = Rot(r.right, r.bottom);
    return CoordRect(std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y));
}

CoordRect Turn::CircleAbout(const XCoordPt& centre, double r) const {
    XCoordPt m = Rot(centre.x, centre.y);
    // The circle lies inside its box's turned corners, which the host keeps
    // in the range: a side past the edge is only rounding, the edge its place.
    auto side = [](double v) {
        int32_t c;
        return RoundCoord(v, &c) ? c : v < 0 ? INT32_MIN : INT32_MAX;
    };
    return CoordRect(side(m.x - r), side(m.y + r), side(m.x + r), side(m.y - r));
}

}  // namespace standin
