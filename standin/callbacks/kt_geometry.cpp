// Plan geometry of drawing objects for the callbacks: moves, turns,
// polygon corners and hit-testing, each asking the object's kind.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "frame/Geometry.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/Kind.h"

namespace standin {
namespace kt {

namespace {

XCoordPt ToX(const CoordPt& p) { return XCoordPt(p.x, p.y); }
double Dist(const XCoordPt& a, const XCoordPt& b) { return (a - b).Length(); }

// Selection handles: the ends of a line, else the corners and side
// middles of the box.
bool OnHandle(const Host& host, const Object& o, const XCoordPt& p, double tol) {
    std::vector<XCoordPt> handles;
    if (KindOf(o).Has(kTwoEnds) && o.verts.size() >= 2) {
        handles = {ToX(o.verts[0].p), ToX(o.verts[1].p)};
    } else {
        CoordRect r;
        if (!BoundsOf(host.Doc(), o, r)) return false;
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
    const Kind& k = KindOf(o);
    if (k.hit) return k.hit(host.Doc(), o, p, tol);
    if (k.Has(kHitThroughMembers)) {
        std::vector<ObjectHandle> members = host.Doc().Members(o.handle);
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            if (int16_t part = HitShape(host, *host.Doc().Obj(*it), p, tol)) return part;
        return 0;
    }
    Path path = k.outline(o);
    if (path.Empty()) {
        if (k.Has(kNotDrawn)) return 0;
        for (const XCoordPt& q : PointsOf(o))
            if (Dist(q, p) <= tol) return 2;
        return 0;
    }
    if (Dist(path.At(NearestParameter(path, p)), p) <= tol) return 2;
    if (o.fillPat != 0 && ClosedShape(o)) {
        std::vector<XCoordPt> poly;
        bool closed = false;
        if (Flatten(o, poly, closed) && poly.size() >= 3 && InsidePolygon(poly, p)) return 3;
    }
    return 0;
}

}  // namespace

// Members move with their group, holes and other aux objects with their owner.
void MoveTree(Host& host, ObjectHandle h, int32_t dx, int32_t dy, int32_t dz) {
    Object* o = host.Doc().Obj(h);
    if (!o) return;
    KindOf(*o).move(*o, dx, dy, dz);
    for (ObjectHandle m : host.Doc().Members(h)) MoveTree(host, m, dx, dy, dz);
    for (ObjectHandle a : host.Doc().AuxObjects(h)) MoveTree(host, a, dx, dy, dz);
}

bool MoveStaysInside(Host& host, const Object& o, int32_t dx, int32_t dy, const char* fn) {
    CoordRect r;
    if (!BoundsOf(host.Doc(), o, r)) return true;
    if (FitsCoord(Sum64(r.left, dx)) && FitsCoord(Sum64(r.right, dx)) && FitsCoord(Sum64(r.bottom, dy)) &&
        FitsCoord(Sum64(r.top, dy)))
        return true;
    host.Fault(std::string(fn) + ": the move takes the object beyond the coordinates");
    return false;
}

bool TurnStaysInside(Host& host, const Object& o, const Turn& turn, const char* fn) {
    CoordRect r;
    if (!BoundsOf(host.Doc(), o, r)) return true;
    // What is turned stays within its box's turned corners.
    for (const XCoordPt& c : {XCoordPt(r.left, r.bottom), XCoordPt(r.right, r.bottom), XCoordPt(r.right, r.top),
                              XCoordPt(r.left, r.top)}) {
        CoordPt at;
        if (!RoundCoordPt(turn.Rot(c.x, c.y), &at)) {
            host.Fault(std::string(fn) + ": the turn takes the object beyond the coordinates");
            return false;
        }
    }
    // A box that stays upright only moves with its centre.
    if (KindOf(o).rotate == RotateBoxCentre && !TurnedBoxAtCentre(o.rect, turn, &r)) {
        host.Fault(std::string(fn) + ": the turn takes the object beyond the coordinates");
        return false;
    }
    return true;
}

bool PolygonVertices(const Object& o, std::vector<Vertex>& verts, bool& closed) {
    if (!KindOf(o).Has(kToPolygon)) return false;
    if (PlainCorners(o, verts)) {
        closed = o.closed;
        return true;
    }
    std::vector<XCoordPt> pts;
    if (!Flatten(o, pts, closed)) return false;
    verts = CornersOf(pts, closed);
    return true;
}

void RotateTree(Host& host, ObjectHandle h, const Turn& turn) {
    Object* o = host.Doc().Obj(h);
    if (!o) return;
    KindOf(*o).rotate(*o, turn);
    for (ObjectHandle m : host.Doc().Members(h)) RotateTree(host, m, turn);
    for (ObjectHandle a : host.Doc().AuxObjects(h)) RotateTree(host, a, turn);
}

namespace {

// Where the top-level objects of the layers stand, so that a pick looks at
// the few near the point instead of every object: each object's box (its
// members' too, which a pick may find through it) in the cells of a square
// grid, and its place in its layer's drawing order. It follows the drawing
// through the objects the document lists as changed; a change it cannot
// follow cheaply (a symbol definition's contents, the layers themselves)
// makes it start again.
class HitIndex {
public:
    // The objects of layer that may be hit within tol of p, topmost first;
    // false when the grid is no help at that tolerance (look at them all).
    bool Near(const Document& doc, ObjectHandle layer, const XCoordPt& p, double tol, std::vector<ObjectHandle>& out) {
        Follow(doc);
        out.clear();
        const int64_t x0 = CellOf(p.x - tol), x1 = CellOf(p.x + tol), y0 = CellOf(p.y - tol), y1 = CellOf(p.y + tol);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCellsAsked) return false;
        auto take = [&](ObjectHandle h) {
            const Entry& e = fEntries.at(h);
            if (e.layer == layer && e.l - tol <= p.x && p.x <= e.r + tol && e.b - tol <= p.y && p.y <= e.t + tol)
                out.push_back(h);
        };
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) {
                auto c = fCells.find(Key(x, y));
                if (c != fCells.end())
                    for (ObjectHandle h : c->second) take(h);
            }
        for (ObjectHandle h : fLarge) take(h);
        std::sort(out.begin(), out.end(), [&](ObjectHandle a, ObjectHandle b) { return fEntries.at(a).pos > fEntries.at(b).pos; });
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return true;
    }

private:
    static constexpr int64_t kMostCellsAsked = 64;   // cells a pick looks into
    static constexpr int64_t kMostCellsHeld = 64;    // cells a box goes into; larger ones are kept apart
    static constexpr double kLeastGap = 1e-9;        // orders closer than this start the index again

    struct Entry {
        ObjectHandle layer = 0;
        double pos = 0;
        double l = 0, b = 0, r = 0, t = 0;
        bool large = false;
        int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };
    std::unordered_map<ObjectHandle, Entry> fEntries;
    std::unordered_map<uint64_t, std::vector<ObjectHandle>> fCells;
    std::vector<ObjectHandle> fLarge;
    std::vector<ObjectHandle> fLayers;
    double fCell = 1;
    bool fBuilt = false;

    static uint64_t Key(int64_t x, int64_t y) { return (static_cast<uint64_t>(x) << 32) ^ static_cast<uint32_t>(y); }
    int64_t CellOf(double v) const {
        return static_cast<int64_t>(std::floor(std::clamp(v, -4294967296.0, 4294967296.0) / fCell));
    }

    // The box a pick may find the object in; false for none.
    static bool BoxOf(const Document& doc, const Object& o, Extent& e) {
        CoordRect r;
        if (BoundsOf(doc, o, r)) {
            e.Add(XCoordPt(r.left, r.bottom));
            e.Add(XCoordPt(r.right, r.top));
        }
        if (!o.rect.IsZero()) {
            e.Add(XCoordPt(o.rect.left, o.rect.bottom));
            e.Add(XCoordPt(o.rect.right, o.rect.top));
        }
        for (ObjectHandle m = o.firstMember; m; m = doc.Obj(m)->next) BoxOf(doc, *doc.Obj(m), e);
        return e.any;
    }

    // The top-level object of a layer that holds h (h itself, or 0 for
    // none); `inDefinition` when h lies in a symbol definition.
    static ObjectHandle TopOf(const Document& doc, ObjectHandle h, bool& inDefinition) {
        for (const Object* o = doc.Obj(h); o;) {
            const Object* p = doc.Obj(o->parent);
            if (!p) return 0;
            if (p->type == kObjLayer) return o->isAux ? 0 : o->handle;
            if (p->type == kObjSymbolDef) {
                inDefinition = true;
                return 0;
            }
            o = p;
        }
        return 0;
    }

    void Unplace(ObjectHandle h) {
        auto it = fEntries.find(h);
        if (it == fEntries.end()) return;
        const Entry& e = it->second;
        auto drop = [h](std::vector<ObjectHandle>& v) { v.erase(std::remove(v.begin(), v.end(), h), v.end()); };
        if (e.large) drop(fLarge);
        for (int64_t x = e.x0; x <= e.x1; ++x)
            for (int64_t y = e.y0; y <= e.y1; ++y) {
                auto c = fCells.find(Key(x, y));
                if (c == fCells.end()) continue;
                drop(c->second);
                if (c->second.empty()) fCells.erase(c);
            }
        fEntries.erase(it);
    }

    void Place(const Document& doc, const Object& o, ObjectHandle layer, double pos) {
        Entry e;
        e.layer = layer;
        e.pos = pos;
        Extent box;
        if (BoxOf(doc, o, box)) {
            e.l = box.l, e.b = box.b, e.r = box.r, e.t = box.t;
            e.x0 = CellOf(e.l), e.x1 = CellOf(e.r), e.y0 = CellOf(e.b), e.y1 = CellOf(e.t);
        }
        e.large = !box.any || (e.x1 - e.x0 + 1) * (e.y1 - e.y0 + 1) > kMostCellsHeld;
        if (e.large) {
            e.x1 = e.x0 - 1;
            fLarge.push_back(o.handle);
            if (!box.any) e.l = e.b = -HUGE_VAL, e.r = e.t = HUGE_VAL;
        } else {
            for (int64_t x = e.x0; x <= e.x1; ++x)
                for (int64_t y = e.y0; y <= e.y1; ++y) fCells[Key(x, y)].push_back(o.handle);
        }
        fEntries[o.handle] = e;
    }

    // Every top-level object afresh, the cell as large as a typical box.
    void Build(const Document& doc) {
        fEntries.clear();
        fCells.clear();
        fLarge.clear();
        fLayers = doc.Layers();
        std::vector<double> sizes;
        for (ObjectHandle layer : fLayers)
            for (ObjectHandle m = doc.Obj(layer)->firstMember; m; m = doc.Obj(m)->next) {
                Extent box;
                if (BoxOf(doc, *doc.Obj(m), box)) sizes.push_back(std::max(box.r - box.l, box.t - box.b));
            }
        fCell = 64;
        if (!sizes.empty()) {
            std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
            fCell = std::max(1.0, 2 * sizes[sizes.size() / 2]);
        }
        double pos = 0;
        for (ObjectHandle layer : fLayers)
            for (ObjectHandle m = doc.Obj(layer)->firstMember; m; m = doc.Obj(m)->next) Place(doc, *doc.Obj(m), layer, ++pos);
        fBuilt = true;
    }

    // The place of top-level h between its neighbours; false when they
    // leave no room or are not known yet.
    bool Reposition(const Document& doc, ObjectHandle h) {
        const Object& o = *doc.Obj(h);
        auto posOf = [&](ObjectHandle n, double& pos) {
            auto it = fEntries.find(n);
            if (it == fEntries.end()) return false;
            pos = it->second.pos;
            return true;
        };
        double before = 0, after = 0, pos = 0;
        bool hasBefore = o.prev && posOf(o.prev, before), hasAfter = o.next && posOf(o.next, after);
        if ((o.prev && !hasBefore) || (o.next && !hasAfter)) return false;
        if (hasBefore && hasAfter) {
            if (!(after - before > kLeastGap * std::max(1.0, std::fabs(before)))) return false;
            pos = (before + after) / 2;
        } else {
            pos = hasBefore ? before + 1 : hasAfter ? after - 1 : 0;
        }
        Unplace(h);
        Place(doc, o, o.parent, pos);
        return true;
    }

    void Follow(const Document& doc) {
        std::vector<ObjectHandle> changed;
        bool listed = doc.TakeChanged(changed);
        doc.WatchChanges();
        if (!fBuilt || !listed || doc.Layers() != fLayers) return Build(doc);
        // Each top-level object is placed again once, however many of its
        // members changed: its box walks every member (a wall's thousands of
        // symbols).
        std::unordered_set<ObjectHandle> done, placed;
        std::vector<ObjectHandle> tops;
        for (ObjectHandle h : changed) {
            if (!done.insert(h).second) continue;
            bool inDefinition = false;
            ObjectHandle top = TopOf(doc, h, inDefinition);
            if (inDefinition) return Build(doc);
            if (top != h) Unplace(h);
            if (top && placed.insert(top).second) tops.push_back(top);
        }
        // An object whose neighbour changed too (a new one after it) waits
        // for the neighbour's place; only when none can be placed does the
        // index start over.
        while (!tops.empty()) {
            size_t waiting = 0;
            for (ObjectHandle top : tops)
                if (!Reposition(doc, top)) tops[waiting++] = top;
            if (waiting == tops.size()) return Build(doc);
            tops.resize(waiting);
        }
        // Boxes held apart for their size crowd out the grid: size it again.
        if (fLarge.size() > 32 + fEntries.size() / 4) Build(doc);
    }
};

HitIndex& IndexOf(const Host& host) {
    if (!host.Doc().hitCache) host.Doc().hitCache = std::make_shared<HitIndex>();
    return *std::static_pointer_cast<HitIndex>(host.Doc().hitCache);
}

}  // namespace

Hit HitTest(const Host& host, const CoordPt& at, double tol) {
    XCoordPt p = ToX(at);
    std::vector<ObjectHandle> layers = host.Doc().Layers();
    auto cur = std::find(layers.begin(), layers.end(), host.Doc().CurrentLayer());
    std::vector<ObjectHandle> order;
    if (cur != layers.end())
        for (auto it = std::make_reverse_iterator(cur + 1); it != layers.rend(); ++it) order.push_back(*it);
    HitIndex& index = IndexOf(host);
    std::vector<ObjectHandle> near;
    for (ObjectHandle layer : order) {
        if (layer != host.Doc().CurrentLayer() && !host.Doc().Obj(layer)->visible) continue;
        if (!index.Near(host.Doc(), layer, p, tol, near)) {
            near = host.Doc().Members(layer);
            std::reverse(near.begin(), near.end());
        }
        for (ObjectHandle h : near) {
            const Object& o = *host.Doc().Obj(h);
            if (!o.visible) continue;
            if (o.selected && OnHandle(host, o, p, tol)) return Hit{h, 1};
            if (int16_t part = HitShape(host, o, p, tol)) return Hit{h, part};
        }
    }
    return Hit{};
}

}  // namespace kt
}  // namespace standin
