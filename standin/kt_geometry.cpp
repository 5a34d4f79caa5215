// Plan geometry of drawing objects for the callbacks: outlines, exact
// boxes, moves, flattening into polygons and hit-testing.
#include <algorithm>
#include <cmath>

#include "frame/Geometry.h"
#include "standin/Trim.h"
#include "standin/kt_internal.h"

namespace standin {
namespace kt {

namespace {

const double kFlatTolerance = 0.25;  // greatest gap between an arc and its chords

XCoordPt ToX(const CoordPt& p) { return XCoordPt(p.x, p.y); }
double Dist(const XCoordPt& a, const XCoordPt& b) { return (a - b).Length(); }

// The plan outline of any object with one; 3D polygons by their plan
// points, text and symbols by their boxes, walls by their centre lines.
Path OutlineOf(const Object& o) {
    switch (o.type) {
        case kObjQuarterArc: {
            Path p;
            PathPart e = QuarterArcPart(o);
            if (e.rx > 0 && e.ry > 0) p.parts.push_back(e);
            return p;
        }
        case kObjPoly3D: {
            Object plan;
            plan.type = kObjPolygon;
            plan.closed = o.closed;
            for (const CoordPt3& q : o.pts3) plan.verts.push_back(Vertex{CoordPt(q.x, q.y)});
            return PathOf(plan);
        }
        case kObjText:
        case kObjSymbol: {
            Object box;
            box.type = kObjRect;
            box.rect = o.rect;
            return PathOf(box);
        }
        case kObjWall: {
            Object line;
            line.type = kObjLine;
            line.verts = o.verts;
            return PathOf(line);
        }
        default: return PathOf(o);
    }
}

// Points an outline-less object is made of (loci, one-point polyshapes).
std::vector<XCoordPt> PointsOf(const Object& o) {
    std::vector<XCoordPt> pts;
    for (const Vertex& v : o.verts) pts.push_back(ToX(v.p));
    for (const CoordPt3& q : o.pts3) pts.push_back(XCoordPt(q.x, q.y));
    return pts;
}

struct Box {
    bool any = false;
    double l = 0, b = 0, r = 0, t = 0;
    void Add(const XCoordPt& p) {
        if (!any) {
            l = r = p.x;
            b = t = p.y;
            any = true;
        } else {
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            b = std::min(b, p.y);
            t = std::max(t, p.y);
        }
    }
};

// A part's extent: its ends, plus every axis point an arc passes over.
void AddPart(Box& box, const PathPart& p) {
    box.Add(p.a);
    box.Add(p.b);
    if (p.kind != PathPart::Arc) return;
    double lo = std::min(p.t0, p.t0 + p.dt), hi = std::max(p.t0, p.t0 + p.dt);
    const double eps = 1e-9;
    for (double k = std::ceil(lo / (kPi / 2) - eps); k <= std::floor(hi / (kPi / 2) + eps); k += 1) {
        int q = static_cast<int>(std::fmod(std::fmod(k, 4.0) + 4.0, 4.0));
        static const int cx[4] = {1, 0, -1, 0}, cy[4] = {0, 1, 0, -1};
        box.Add(XCoordPt(p.c.x + cx[q] * p.rx, p.c.y + cy[q] * p.ry));
    }
}

void FlattenPart(const PathPart& p, std::vector<XCoordPt>& out) {
    out.push_back(p.a);
    if (p.kind != PathPart::Arc) return;
    double r = std::max(p.rx, p.ry);
    double step = r > kFlatTolerance ? 2 * std::acos(1 - kFlatTolerance / r) : kPi / 2;
    int n = static_cast<int>(std::ceil(std::fabs(p.dt) / step));
    n = std::clamp(n, 2, 4096);
    for (int j = 1; j < n; ++j) out.push_back(p.At(static_cast<double>(j) / n));
}

bool PolyClosedShape(const Object& o) {
    switch (o.type) {
        case kObjRect:
        case kObjOval:
        case kObjRoundRect:
        case kObjText:
        case kObjSymbol: return true;
        case kObjPolygon:
        case kObjPolyVariant:
        case kObjPolyline:
        case kObjPoly3D: return o.closed;
        default: return false;
    }
}

// Even-odd rule.
bool Inside(const std::vector<XCoordPt>& poly, const XCoordPt& p) {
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

// Selection handles: the ends of a line, else the corners and side
// middles of the box.
bool OnHandle(const Host& host, const Object& o, const XCoordPt& p, double tol) {
    std::vector<XCoordPt> handles;
    if ((o.type == kObjLine || o.type == kObjWall) && o.verts.size() >= 2) {
        handles = {ToX(o.verts[0].p), ToX(o.verts[1].p)};
    } else {
        CoordRect r;
        if (!GeometryBounds(host, o, r)) return false;
        double mx = (r.left + static_cast<double>(r.right)) / 2, my = (r.top + static_cast<double>(r.bottom)) / 2;
        for (double x : {static_cast<double>(r.left), mx, static_cast<double>(r.right)})
            for (double y : {static_cast<double>(r.bottom), my, static_cast<double>(r.top)})
                if (x != mx || y != my) handles.push_back(XCoordPt(x, y));
    }
    for (const XCoordPt& h : handles)
        if (Dist(h, p) <= tol) return true;
    return false;
}

// 2 on the outline, 3 inside a filled closed shape, 0 neither.
int16_t HitShape(const Host& host, const Object& o, const XCoordPt& p, double tol) {
    if (!o.visible) return 0;
    if (o.type == kObjGroup) {
        std::vector<ObjectHandle> members = host.Members(o.handle);
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            if (int16_t part = HitShape(host, *host.Obj(*it), p, tol)) return part;
        return 0;
    }
    Path path = OutlineOf(o);
    if (path.Empty()) {
        if (o.type == kObjDataObject || o.type == kObjLayerRef) return 0;
        for (const XCoordPt& q : PointsOf(o))
            if (Dist(q, p) <= tol) return 2;
        return 0;
    }
    if (Dist(path.At(NearestParameter(path, p)), p) <= tol) return 2;
    if (o.fillPat != 0 && PolyClosedShape(o)) {
        std::vector<XCoordPt> poly;
        bool closed = false;
        if (Flatten(o, poly, closed) && poly.size() >= 3 && Inside(poly, p)) return 3;
    }
    return 0;
}

// Whole-coordinate corners of flattened points, repeats dropped.
std::vector<Vertex> CornersOf(const std::vector<XCoordPt>& pts, bool closed) {
    std::vector<Vertex> verts;
    for (const XCoordPt& q : pts) {
        CoordPt c = q;
        if (verts.empty() || verts.back().p != c) verts.push_back(Vertex{c});
    }
    if (closed && verts.size() > 1 && verts.front().p == verts.back().p) verts.pop_back();
    return verts;
}

}  // namespace

bool GeometryBounds(const Host& host, const Object& o, CoordRect& out) {
    if (o.IsContainer()) {
        bool any = false;
        for (ObjectHandle m : host.Members(o.handle)) {
            CoordRect r;
            if (!GeometryBounds(host, *host.Obj(m), r)) continue;
            if (!any) out = r;
            else out.Union(r);
            any = true;
        }
        return any;
    }
    Box box;
    Path path = OutlineOf(o);
    if (path.Empty() && (o.type == kObjRect || o.type == kObjOval || o.type == kObjRoundRect ||
                         o.type == kObjText || o.type == kObjSymbol)) {
        // A box of no extent still stands somewhere.
        box.Add(ToX(CoordPt(o.rect.left, o.rect.top)));
        box.Add(ToX(CoordPt(o.rect.right, o.rect.bottom)));
    }
    for (const PathPart& p : path.parts) AddPart(box, p);
    if (path.Empty())
        for (const XCoordPt& q : PointsOf(o)) box.Add(q);
    if (!box.any) return false;
    // An ellipse near the edge of the coordinate range may reach past it.
    auto coord = [](double v) { return Round(std::clamp(v, -2147483648.0, 2147483647.0)); };
    out = CoordRect(coord(box.l), coord(box.t), coord(box.r), coord(box.b));
    return true;
}

void MoveTree(Host& host, ObjectHandle h, int32_t dx, int32_t dy, int32_t dz) {
    Object* o = host.Obj(h);
    if (!o) return;
    for (Vertex& v : o->verts) v.p += CoordPt(dx, dy);
    for (CoordPt3& q : o->pts3) {
        q.x = WrapAdd(q.x, dx);
        q.y = WrapAdd(q.y, dy);
        q.z = WrapAdd(q.z, dz);
    }
    switch (o->type) {
        case kObjRect:
        case kObjOval:
        case kObjRoundRect:
        case kObjArc:
        case kObjQuarterArc:
        case kObjText: o->rect.MoveBy(CoordPt(dx, dy)); break;
        case kObjSymbol:
            o->rect.MoveBy(CoordPt(dx, dy));
            o->zLow = WrapAdd(o->zLow, dz);
            o->zHigh = WrapAdd(o->zHigh, dz);
            break;
        default: break;
    }
    // Members move with their group, holes and other aux objects with their owner.
    for (ObjectHandle m : host.Members(h)) MoveTree(host, m, dx, dy, dz);
    for (ObjectHandle a : host.AuxObjects(h)) MoveTree(host, a, dx, dy, dz);
}

bool Flatten(const Object& o, std::vector<XCoordPt>& pts, bool& closed) {
    pts.clear();
    Path path = OutlineOf(o);
    closed = PolyClosedShape(o) || path.closed;
    if (path.Empty()) {
        pts = PointsOf(o);
        if (closed && pts.size() > 1 && Dist(pts.front(), pts.back()) == 0) pts.pop_back();
        return !pts.empty() && o.type != kObjLocus && o.type != kObjLocus3D;
    }
    for (const PathPart& p : path.parts) FlattenPart(p, pts);
    if (!closed) pts.push_back(path.parts.back().b);
    return true;
}

bool PolygonVertices(const Object& o, std::vector<Vertex>& verts, bool& closed) {
    switch (o.type) {
        case kObjLine:
        case kObjRect:
        case kObjOval:
        case kObjRoundRect:
        case kObjArc:
        case kObjQuarterArc:
        case kObjPolygon:
        case kObjPolyVariant:
        case kObjPolyline:
        case kObjPoly3D: break;
        default: return false;
    }
    std::vector<XCoordPt> pts;
    if (!Flatten(o, pts, closed)) return false;
    verts = CornersOf(pts, closed);
    return true;
}

void RotateTree(Host& host, ObjectHandle h, const XCoordPt& c, double degrees) {
    Object* o = host.Obj(h);
    if (!o) return;
    double t = degrees * kPi / 180, cs = std::cos(t), sn = std::sin(t);
    double q = degrees / 90;
    bool quarter = std::fabs(q - std::round(q)) < 1e-9;
    int turns = quarter ? static_cast<int>(((static_cast<long long>(std::llround(q)) % 4) + 4) % 4) : 0;
    if (quarter) {  // exact, so boxes stay on whole coordinates
        static const int kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        cs = kCos[turns];
        sn = kSin[turns];
    }
    auto rot = [&](double x, double y) {
        double dx = x - c.x, dy = y - c.y;
        return XCoordPt(c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs);
    };
    auto rotBox = [&](const CoordRect& r) {
        CoordPt a = rot(r.left, r.top), b = rot(r.right, r.bottom);
        return CoordRect(std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y));
    };
    auto becomePolygon = [&]() {
        std::vector<XCoordPt> pts;
        bool closed = false;
        if (!Flatten(*o, pts, closed)) return;
        for (XCoordPt& p : pts) p = rot(p.x, p.y);
        o->type = kObjPolygon;
        o->verts = CornersOf(pts, closed);
        o->closed = closed;
    };
    double rx = std::fabs(o->rect.right - static_cast<double>(o->rect.left)) / 2;
    double ry = std::fabs(o->rect.top - static_cast<double>(o->rect.bottom)) / 2;
    XCoordPt mid((o->rect.left + static_cast<double>(o->rect.right)) / 2,
                 (o->rect.top + static_cast<double>(o->rect.bottom)) / 2);
    auto circleAbout = [&](const XCoordPt& centre, double r) {
        XCoordPt m = rot(centre.x, centre.y);
        return CoordRect(Round(m.x - r), Round(m.y + r), Round(m.x + r), Round(m.y - r));
    };

    switch (o->type) {
        case kObjRect:
        case kObjRoundRect:
            if (!quarter) {
                becomePolygon();
                break;
            }
            o->rect = rotBox(o->rect);
            if (turns % 2) std::swap(o->xDiam, o->yDiam);
            break;
        case kObjOval:
            if (quarter) o->rect = rotBox(o->rect);
            else if (rx == ry) o->rect = circleAbout(mid, rx);
            else becomePolygon();
            break;
        case kObjArc:
            if (quarter) o->rect = rotBox(o->rect);
            else if (rx == ry) o->rect = circleAbout(mid, rx);
            else {
                becomePolygon();
                break;
            }
            o->startAngle += degrees;
            break;
        case kObjQuarterArc: {
            if (quarter) {
                o->rect = rotBox(o->rect);
                o->quadrant = static_cast<int16_t>((o->quadrant - 1 + turns) % 4 + 1);
                break;
            }
            CoordRect box = o->rect;
            double w = std::fabs(box.right - static_cast<double>(box.left));
            double ht = std::fabs(box.top - static_cast<double>(box.bottom));
            if (w != ht) {
                becomePolygon();
                break;
            }
            // A circular quarter at any angle is an arc of its circle.
            int quad = o->quadrant;
            XCoordPt centre(quad == 1 || quad == 4 ? std::min(box.left, box.right) : std::max(box.left, box.right),
                            quad == 1 || quad == 2 ? std::min(box.top, box.bottom) : std::max(box.top, box.bottom));
            o->type = kObjArc;
            o->rect = circleAbout(centre, w);
            o->startAngle = (quad - 1) * 90.0 + degrees;
            o->sweepAngle = 90;
            break;
        }
        case kObjText:
        case kObjSymbol: {
            // The box goes round with its centre; the content is not turned.
            XCoordPt m = rot(mid.x, mid.y);
            o->rect.MoveBy(CoordPt(Round(m.x - mid.x), Round(m.y - mid.y)));
            break;
        }
        default:
            for (Vertex& v : o->verts) v.p = rot(v.p.x, v.p.y);
            for (CoordPt3& p : o->pts3) {
                CoordPt r = rot(p.x, p.y);
                p.x = r.x;
                p.y = r.y;
            }
            break;
    }
    for (ObjectHandle m : host.Members(h)) RotateTree(host, m, c, degrees);
    for (ObjectHandle a : host.AuxObjects(h)) RotateTree(host, a, c, degrees);
}

Hit HitTest(const Host& host, const CoordPt& at, double tol) {
    XCoordPt p = ToX(at);
    std::vector<ObjectHandle> layers = host.Layers();
    auto cur = std::find(layers.begin(), layers.end(), host.CurrentLayer());
    std::vector<ObjectHandle> order;
    if (cur != layers.end())
        for (auto it = std::make_reverse_iterator(cur + 1); it != layers.rend(); ++it) order.push_back(*it);
    for (ObjectHandle layer : order) {
        if (layer != host.CurrentLayer() && !host.Obj(layer)->visible) continue;
        std::vector<ObjectHandle> members = host.Members(layer);
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            const Object& o = *host.Obj(*it);
            if (!o.visible) continue;
            if (o.selected && OnHandle(host, o, p, tol)) return Hit{*it, 1};
            if (int16_t part = HitShape(host, o, p, tol)) return Hit{*it, part};
        }
    }
    return Hit{};
}

}  // namespace kt
}  // namespace standin
