// Symbols: a placed definition. With definition geometry the instance shows
// it mirrored, turned and moved to its insertion point, its box the exact box
// of that; without, it is its stored box, shown dashed with the name.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "geometry/CoordMath.h"
#include "standin/document/Document.h"
#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/Symbols.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/WallData.h"
#include "standin/document/kinds/Walls.h"

namespace standin {

const char SymbolData::kTag = 0;

namespace {
const double kDegToRad = kPi / 180;
}

// ---------------------------------------------------------------- placement

Placement::Placement(const Object& s) : Placement(s.Data<SymbolData>()) {}

Placement::Placement(const SymbolData& d) : at(d.at.x, d.at.y), mirror(d.mirror), degrees(d.angle) {
    double q = d.angle / 90;
    quarter = std::fabs(q - std::round(q)) < 1e-9;
    if (quarter) {
        // Quarter turns exact, so boxes of upright geometry stay whole.
        static const int kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        turns = static_cast<int>(((std::llround(q) % 4) + 4) % 4);
        cs = kCos[turns];
        sn = kSin[turns];
    } else {
        cs = std::cos(d.angle * kDegToRad);
        sn = std::sin(d.angle * kDegToRad);
    }
}

XCoordPt Placement::Map(const XCoordPt& p) const {
    double y = mirror ? -p.y : p.y;
    return XCoordPt(at.x + p.x * cs - y * sn, at.y + p.x * sn + y * cs);
}

void Placement::Map(const PathPart& part, std::vector<PathPart>& out) const {
    if (part.kind == PathPart::Segment) {
        out.push_back(PathPart::Line(Map(part.a), Map(part.b)));
        return;
    }
    if (part.Circular() || quarter) {
        // Mirroring reverses the angles; a quarter turn swaps the radii.
        double t0 = mirror ? -part.t0 : part.t0, dt = mirror ? -part.dt : part.dt;
        bool swap = !part.Circular() && (turns % 2) == 1;
        PathPart p = PathPart::Ellipse(Map(part.c), swap ? part.ry : part.rx, swap ? part.rx : part.ry,
                                       t0 + degrees * kDegToRad, dt);
        p.a = Map(part.a);
        p.b = Map(part.b);
        out.push_back(p);
        return;
    }
    const int n = 64;
    XCoordPt prev = Map(part.a);
    for (int j = 1; j <= n; ++j) {
        XCoordPt next = j == n ? Map(part.b) : Map(part.At(static_cast<double>(j) / n));
        out.push_back(PathPart::Line(prev, next));
        prev = next;
    }
}

void DefinitionGeometry(const Document& doc, ObjectHandle def, std::vector<Path>& paths,
                        std::vector<XCoordPt>& points) {
    const Object* d = doc.Obj(def);
    if (!d) return;
    for (ObjectHandle m = d->firstMember; m; m = doc.Obj(m)->next) {
        const Object& o = *doc.Obj(m);
        const Kind& k = KindOf(o);
        if (k.Has(kHoldsMembers)) {
            DefinitionGeometry(doc, m, paths, points);
            continue;
        }
        if (k.Has(kNotDrawn)) continue;
        Path p = k.outline(o);
        if (!p.Empty()) paths.push_back(p);
        else
            for (const XCoordPt& q : PointsOf(o)) points.push_back(q);
    }
}

bool DefinitionExtent(const Document& doc, ObjectHandle def, Extent& e) {
    std::vector<Path> paths;
    std::vector<XCoordPt> points;
    DefinitionGeometry(doc, def, paths, points);
    for (const Path& p : paths)
        for (const PathPart& part : p.parts) e.Add(part);
    for (const XCoordPt& q : points) e.Add(q);
    return e.any;
}

bool PlacedExtent(const Document& doc, const Object& s, Extent& e) { return PlacedExtent(doc, s.Data<SymbolData>(), e); }

bool PlacedExtent(const Document& doc, const SymbolData& s, Extent& e) {
    std::vector<Path> paths;
    std::vector<XCoordPt> points;
    DefinitionGeometry(doc, s.definition, paths, points);
    if (paths.empty() && points.empty()) return false;
    Placement pl(s);
    std::vector<PathPart> mapped;
    for (const Path& p : paths)
        for (const PathPart& part : p.parts) pl.Map(part, mapped);
    for (const PathPart& part : mapped) e.Add(part);
    for (const XCoordPt& q : points) e.Add(pl.Map(q));
    return e.any;
}

ObjectHandle FirstDefinitionNamed(const Document& doc, ObjectHandle root, const std::string& name) {
    if (name.empty()) return 0;
    std::vector<ObjectHandle> stack{root};
    while (!stack.empty()) {
        const Object* o = doc.Obj(stack.back());
        stack.pop_back();
        if (!o) continue;
        if (o->type == kObjSymbolDef && o->name == name) return o->handle;
        for (ObjectHandle m = o->lastMember; m; m = doc.Obj(m)->prev) stack.push_back(m);
        for (ObjectHandle a = o->lastAux; a; a = doc.Obj(a)->prev) stack.push_back(a);
    }
    return 0;
}

// ---------------------------------------------------------------- cycles

namespace {

// What drawing an object draws next: an instance its definition, any object
// its members that are drawn (a definition held inside is not). The member
// tree has no cycles of its own, so a cycle here passes through an instance;
// its definition may be a group or a layer as well as a definition.
enum Mark : char { kOpen = 1, kDone = 2 };

struct Frame {
    ObjectHandle h;
    bool definitionTried = false;
    ObjectHandle next = 0;  // the member to follow next
};

// Depth first from start; a step onto an open object (on the path being
// followed) closes a cycle, and the instance returned is the last one on
// that cycle: the one that leads back. Iterative: drawings nest deeply.
ObjectHandle CycleFrom(const Document& doc, ObjectHandle start, std::unordered_map<ObjectHandle, char>& marks) {
    std::vector<Frame> path;
    auto enter = [&](ObjectHandle h) {
        marks[h] = kOpen;
        path.push_back(Frame{h, false, doc.Obj(h)->firstMember});
    };
    enter(start);
    while (!path.empty()) {
        Frame& f = path.back();
        const Object& o = *doc.Obj(f.h);
        ObjectHandle to = 0;
        bool viaDefinition = false;
        if (!f.definitionTried) {
            f.definitionTried = true;
            if (o.type == kObjSymbol && doc.Obj(o.Data<SymbolData>().definition)) {
                to = o.Data<SymbolData>().definition;
                viaDefinition = true;
            }
        }
        while (!to && f.next) {
            const Object& m = *doc.Obj(f.next);
            f.next = m.next;
            if (!KindOf(m).Has(kNotDrawn)) to = m.handle;
        }
        if (!to) {
            marks[f.h] = kDone;
            path.pop_back();
            continue;
        }
        const char m = marks[to];
        if (m == kDone) continue;
        if (m == kOpen) {
            if (viaDefinition) return f.h;
            for (size_t i = path.size(); i-- > 0;) {
                const Object& p = *doc.Obj(path[i].h);
                if (p.type == kObjSymbol) return p.handle;
                if (p.handle == to) break;
            }
            // Back onto an object outside the path (an ancestor marked open
            // by the caller), through members only: the instance put is the
            // one that leads back, found by the caller.
            return start;
        }
        enter(to);
    }
    return 0;
}

// The object and those holding it that draw it: up to the first one not
// drawn (a definition, the header), which only its instances draw.
void MarkDrawersOpen(const Document& doc, ObjectHandle container, std::unordered_map<ObjectHandle, char>& marks) {
    for (const Object* o = doc.Obj(container); o; o = doc.Obj(o->parent)) {
        marks[o->handle] = kOpen;
        if (KindOf(*o).Has(kNotDrawn)) break;
    }
}

}  // namespace

namespace {
// Whether any object under root (root too) is an instance: a drawing of
// plain objects is walked once, with no marks made.
bool HoldsInstance(const Document& doc, ObjectHandle root) {
    std::vector<ObjectHandle> stack{root};
    while (!stack.empty()) {
        const Object* o = doc.Obj(stack.back());
        stack.pop_back();
        if (!o) continue;
        if (o->type == kObjSymbol) return true;
        for (ObjectHandle m = o->firstMember; m; m = doc.Obj(m)->next) stack.push_back(m);
        for (ObjectHandle a = o->firstAux; a; a = doc.Obj(a)->next) stack.push_back(a);
    }
    return false;
}
}  // namespace

ObjectHandle FirstSymbolInCycle(const Document& doc, ObjectHandle root) {
    // Every cycle passes through an instance.
    if (!HoldsInstance(doc, root)) return 0;
    std::unordered_map<ObjectHandle, char> marks;
    std::vector<ObjectHandle> stack{root};
    while (!stack.empty()) {
        const Object* o = doc.Obj(stack.back());
        stack.pop_back();
        if (!o) continue;
        if (!marks[o->handle])
            if (ObjectHandle closing = CycleFrom(doc, o->handle, marks)) return closing;
        for (ObjectHandle m = o->lastMember; m; m = doc.Obj(m)->prev) stack.push_back(m);
        for (ObjectHandle a = o->lastAux; a; a = doc.Obj(a)->prev) stack.push_back(a);
    }
    return 0;
}

bool ClosesSymbolCycle(const Document& doc, ObjectHandle tree, ObjectHandle container) {
    const Object* t = doc.Obj(tree);
    if (!t || KindOf(*t).Has(kNotDrawn)) return false;  // not drawn where it is put: a definition moved keeps what it holds
    // A tree that leads nowhere (no members, no definition it draws) closes a
    // cycle only by being one of the container's drawers. The usual case, a
    // plain object put in a layer or group millions of times over, needs no
    // marks.
    if (!t->firstMember && !(t->type == kObjSymbol && doc.Obj(t->Data<SymbolData>().definition))) {
        for (const Object* o = doc.Obj(container); o; o = doc.Obj(o->parent)) {
            if (o->handle == tree) return true;
            if (KindOf(*o).Has(kNotDrawn)) break;
        }
        return false;
    }
    std::unordered_map<ObjectHandle, char> marks;
    MarkDrawersOpen(doc, container, marks);
    if (marks.count(tree)) return true;
    return CycleFrom(doc, tree, marks) != 0;
}

bool PlacingClosesSymbolCycle(const Document& doc, ObjectHandle definition, ObjectHandle container) {
    if (!doc.Obj(definition)) return false;
    std::unordered_map<ObjectHandle, char> marks;
    MarkDrawersOpen(doc, container, marks);
    if (marks.count(definition)) return true;
    return CycleFrom(doc, definition, marks) != 0;
}

// ---------------------------------------------------------------- settling

void Settle(Document& doc, ObjectHandle h) {
    Object* o = doc.Obj(h);
    if (!o) return;
    if (const auto settle = KindOf(*o).settle) settle(doc, *o);
    // Settling moves objects, never relinks them: the lists are followed
    // as they stand, with no copy of a layer's million members.
    const Document& links = doc;
    for (ObjectHandle m = o->firstMember; m; m = links.Obj(m)->next) Settle(doc, m);
    for (ObjectHandle a = o->firstAux; a; a = links.Obj(a)->next) Settle(doc, a);
}

namespace {
// The extent in whole coordinates, rounded as ToRect rounds; false where a side
// leaves the coordinate range (ToRect would clamp it).
bool RectInRange(const Extent& e, CoordRect& out) {
    int32_t l, t, r, b;
    if (!RoundCoord(e.l, &l) || !RoundCoord(e.t, &t) || !RoundCoord(e.r, &r) || !RoundCoord(e.b, &b)) return false;
    out = CoordRect(l, t, r, b);
    return true;
}
}  // namespace

bool PlacementFits(const Document& doc, const SymbolData& d) {
    Extent e;
    CoordRect r;
    return !PlacedExtent(doc, d, e) || RectInRange(e, r);
}

ObjectHandle SettleDrawing(Document& doc, ObjectHandle root) {
    // Definitions first, so instances inside others' definitions see settled boxes.
    // Only instances are placed: they are listed in one walk (level by
    // level), and a drawing of plain objects has none to look at again.
    std::vector<ObjectHandle> instances;
    {
        std::vector<ObjectHandle> all{root};
        for (size_t i = 0; i < all.size(); ++i) {
            const Object& o = *std::as_const(doc).Obj(all[i]);
            if (o.type == kObjSymbol) instances.push_back(all[i]);
            for (ObjectHandle m = o.firstMember; m; m = std::as_const(doc).Obj(m)->next) all.push_back(m);
            for (ObjectHandle a = o.firstAux; a; a = std::as_const(doc).Obj(a)->next) all.push_back(a);
        }
    }
    for (ObjectHandle h : instances) {
        Object& o = *doc.Obj(h);
        if (o.Data<WallBreak>().on || !o.Data<SymbolData>().atFromBox) continue;
        Extent e;
        if (!PlacedExtent(doc, o, e)) {
            // Nothing to place by: it stands at the origin, written as placed.
            o.Edit<SymbolData>().atFromBox = false;
            continue;
        }
        CoordRect placed;
        int32_t x, y;
        if (!RectInRange(e, placed) ||
            !ToCoord(Diff64(std::min(o.rect.left, o.rect.right), placed.left), &x) ||
            !ToCoord(Diff64(std::min(o.rect.top, o.rect.bottom), placed.bottom), &y))
            return h;
        SymbolData& d = o.Edit<SymbolData>();
        d.at = CoordPt3(x, y, std::min(d.zLow, d.zHigh));
        d.atFromBox = true;
    }
    // A wall's member stands at its offset along the wall; one just read
    // never stood anywhere else, so a place past the coordinates refuses it.
    for (ObjectHandle h : instances) {
        const Object& o = *std::as_const(doc).Obj(h);
        const Object* wall = std::as_const(doc).Obj(o.parent);
        CoordPt at;
        if (o.Data<WallBreak>().on && wall && wall->type == kObjWall &&
            !WallPointAt(WallFrame(*wall), o.Data<WallBreak>().offset, at))
            return h;
    }
    Settle(doc, root);
    // A box that would be clamped is not where the definition stands.
    for (ObjectHandle h : instances) {
        const Object& o = *doc.Obj(h);
        Extent e;
        CoordRect r;
        if (o.type == kObjSymbol && PlacedExtent(doc, o, e) && !RectInRange(e, r)) return h;
    }
    return 0;
}

namespace {

// ---------------------------------------------------------------- the kind

void Move(Object& o, int32_t dx, int32_t dy, int32_t dz) {
    MovePointsAndBox(o, dx, dy, dz);
    SymbolData& d = o.Edit<SymbolData>();
    d.zLow = WrapAdd(d.zLow, dz);
    d.zHigh = WrapAdd(d.zHigh, dz);
    d.at = CoordPt3(WrapAdd(d.at.x, dx), WrapAdd(d.at.y, dy), WrapAdd(d.at.z, dz));
}

// The insertion point turns and the angle grows; the box turns about its
// centre until settling gives it the definition's box.
void Rotate(Object& o, const Turn& t) {
    RotateBoxCentre(o, t);
    SymbolData& d = o.Edit<SymbolData>();
    CoordPt p = t.Rot(d.at.x, d.at.y);
    d.at.x = p.x;
    d.at.y = p.y;
    d.angle = NormalDegrees(d.angle + t.degrees);
    d.atFromBox = false;
}

void SettleBox(Document& doc, Object& o) {
    Extent e;
    if (PlacedExtent(doc, o, e)) e.ToRect(o.rect);
}

bool ZRange(const Object& o, int32_t& low, int32_t& high) {
    const SymbolData& d = o.Data<SymbolData>();
    low = std::min(d.zLow, d.zHigh);
    high = std::max(d.zLow, d.zHigh);
    return true;
}

// The definition drawn in a group that places it, with a cross at the
// insertion point; "rotate" and "scale" are SVG's, whose y grows downwards.
bool SvgPlaced(SvgCanvas& c, const Object& o, const Object& def, int depth) {
    SvgOut& out = c.out();
    c.Indent(depth);
    out << "<g data-name=\"";
    out.Text(def.name.empty() ? o.name : def.name) << '"';
    c.ClassAttr(o);
    out << " transform=\"translate(";
    out.Num(o.Data<SymbolData>().at.x) << ' ';
    out.Num(-static_cast<double>(o.Data<SymbolData>().at.y)) << ')';
    if (o.Data<SymbolData>().angle != 0) {
        out << " rotate(";
        out.Num(-o.Data<SymbolData>().angle) << ')';
    }
    if (o.Data<SymbolData>().mirror) out << " scale(1 -1)";
    out << "\">\n";
    c.EnterPlacement();
    for (ObjectHandle m = def.firstMember; m; m = c.host().Obj(m)->next) c.WriteObject(*c.host().Obj(m), depth + 1);
    c.LeavePlacement();
    c.Crosses({XCoordPt(0, 0)}, o, depth + 1);
    c.Indent(depth);
    out << "</g>\n";
    return true;
}

bool Svg(SvgCanvas& c, const Object& o, int depth) {
    const Object* def = c.host().Obj(o.Data<SymbolData>().definition);
    Extent e;
    // Past the bounds a definition is shown as the instance's box, never
    // followed further.
    if (def && DefinitionExtent(c.host(), o.Data<SymbolData>().definition, e)) {
        if (c.SymbolNesting() < kMaxSymbolNesting && c.MayPlace()) {
            c.EnterSymbol();
            SvgPlaced(c, o, *def, depth);
            c.LeaveSymbol();
            return true;
        }
        ++c.symbolsBoxed;
    }
    SvgOut& out = c.out();
    c.Indent(depth);
    out << "<g";
    c.ClassAttr(o);
    out << "><rect x=\"";
    int64_t l = std::min(o.rect.left, o.rect.right), r = std::max(o.rect.left, o.rect.right);
    int64_t b = std::min(o.rect.top, o.rect.bottom), t = std::max(o.rect.top, o.rect.bottom);
    out.Int(l) << "\" y=\"";
    out.Int(-t) << "\" width=\"";
    out.Int(r - l) << "\" height=\"";
    out.Int(t - b) << "\" stroke-dasharray=\"";
    out.Num(4 * c.UnitsPerPixel()) << '"';
    c.Style(o, true);
    out << "/>";
    std::string name = def ? def->name : o.name;
    if (!name.empty()) {
        out << "<text x=\"";
        out.Num(static_cast<double>(l)) << "\" y=\"";
        out.Num(-static_cast<double>(b)) << "\" font-family=\"sans-serif\" font-size=\"";
        out.Num(10 * c.UnitsPerPixel()) << "\" stroke=\"none\" fill=\"#000000\">";
        out.Text(name) << "</text>";
    }
    out << "</g>\n";
    return true;
}

// ---------------------------------------------------------------- fields

// "z": [low, high]
void WriteZ(FieldOut& out, const Object& o) {
    if (o.Data<SymbolData>().zLow == FreshObject().Data<SymbolData>().zLow && o.Data<SymbolData>().zHigh == FreshObject().Data<SymbolData>().zHigh) return;
    out.Key("z");
    out.Ints({o.Data<SymbolData>().zLow, o.Data<SymbolData>().zHigh});
}

void ReadZ(const Json& v, Object& o, FieldIn&) {
    auto r = Ints(v, 2, "z is [low, high]");
    o.Edit<SymbolData>().zLow = r[0];
    o.Edit<SymbolData>().zHigh = r[1];
}

// The definition by the number the file gives it.
void WriteDefinition(FieldOut& out, const Object& o) {
    if (!o.Data<SymbolData>().definition) return;
    int64_t id = out.IdOf(o.Data<SymbolData>().definition);
    if (!id) return;
    out.Key("definition");
    out.Int(id);
}

void ReadDefinition(const Json& v, Object&, FieldIn& in) { in.Refer(WholeNumber(v, 1, INT64_MAX, "definition")); }

// A placement that follows from the box (older files) or from a wall is not written.
bool PlacementWritten(const Object& o) { return !o.Data<SymbolData>().atFromBox && !o.Data<WallBreak>().on; }

// "at": [x, y] or [x, y, z]
void WriteAt(FieldOut& out, const Object& o) {
    // Written at the origin too: only a missing `at` means a box-only symbol.
    if (!PlacementWritten(o)) return;
    out.Key("at");
    if (o.Data<SymbolData>().at.z == 0) out.Ints({o.Data<SymbolData>().at.x, o.Data<SymbolData>().at.y});
    else out.Ints({o.Data<SymbolData>().at.x, o.Data<SymbolData>().at.y, o.Data<SymbolData>().at.z});
}

void ReadAt(const Json& v, Object& o, FieldIn&) {
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) throw JsonBad{"", "at is [x, y] or [x, y, z]"};
    auto r = Ints(v, v.size(), "at is [x, y] or [x, y, z]");
    o.Edit<SymbolData>().at = CoordPt3(r[0], r[1], v.size() == 3 ? r[2] : 0);
    o.Edit<SymbolData>().atFromBox = false;
}

void WriteAngle(FieldOut& out, const Object& o) {
    if (PlacementWritten(o)) out.DoubleField("angle", o.Data<SymbolData>().angle, 0);
}

void ReadAngle(const Json& v, Object& o, FieldIn&) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) throw JsonBad{"", "angle is a number of degrees"};
    o.Edit<SymbolData>().angle = NormalDegrees(v.get<double>());
}

void WriteMirror(FieldOut& out, const Object& o) {
    if (PlacementWritten(o)) out.BoolField("mirror", o.Data<SymbolData>().mirror, false);
}

void ReadMirror(const Json& v, Object& o, FieldIn&) {
    if (!v.is_boolean()) throw JsonBad{"", "mirror is true or false"};
    o.Edit<SymbolData>().mirror = v.get<bool>();
}

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kZField = {"z", WriteZ, ReadZ, true};
extern const FieldSpec kDefinitionField = {"definition", WriteDefinition, ReadDefinition, true};
extern const FieldSpec kAtField = {"at", WriteAt, ReadAt, false};
extern const FieldSpec kAngleField = {"angle", WriteAngle, ReadAngle, false};
extern const FieldSpec kMirrorField = {"mirror", WriteMirror, ReadMirror, false};

namespace {
const FieldSpec* const kFields[] = {&kRectField, &kZField, &kDefinitionField, &kAtField, &kAngleField, &kMirrorField,
    &kOffsetField, &kSideField, &kFlipField, &kHeightField};
}

namespace {

// A placed symbol is picked anywhere in its box, filled or not: 2 within tol
// of the box's sides, 3 inside them.
int16_t BoxHit(const Document&, const Object& o, const XCoordPt& p, double tol) {
    const CoordRect& r = o.rect;
    double dl = p.x - r.left, dr = r.right - p.x, db = p.y - r.bottom, dt = r.top - p.y;
    if (dl < -tol || dr < -tol || db < -tol || dt < -tol) return 0;
    return std::min({dl, dr, db, dt}) <= tol ? 2 : 3;
}

// A symbol read from a file is placed by its box until its `at` is read.
void ReadFromBox(Object& o) { o.Edit<SymbolData>().atFromBox = true; }

}  // namespace

constexpr Kind kSymbolKind = Kind(kObjSymbol, "symbol", kFillsBox | kBoxed | kNamesDefinition | kWalkedWithWalls)
    .Outline(BoxOutline).Moves(Move).Rotates(Rotate).Draws(Svg).ZRange(ZRange)
    .Fields(kFields).Settles(SettleBox).Hit(BoxHit).ReadStart(ReadFromBox);
const KindRegistration kSymbolRegistered(kSymbolKind);

}  // namespace standin
