/*
 * Keeps a square grid of the boxes of the layers' top-level objects, each box including its
 * members, so a pick looks only at objects near the point. Build sets the cell size from the
 * drawing and places every top-level object with a rising drawing-order value. Near first calls
 * Follow, which reads the document's list of changed handles and places each affected top-level
 * object again, between its neighbours' order values. When that cannot be done cheaply, it builds
 * the whole index again. Handles in the cells and in fLarge are always ones with an entry, which
 * Place and Unplace keep together.
 */
#include "standin/document/HitIndex.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "standin/document/Document.h"
#include "standin/document/kinds/Kind.h"

namespace standin {

// The clamp keeps huge coordinates inside int64 before the floor. With fCell 64, -1 falls in cell
// -1 and 63.9 in cell 0.
int64_t HitIndex::CellOf(double v) const {
    return static_cast<int64_t>(std::floor(std::clamp(v, -4294967296.0, 4294967296.0) / fCell));
}

bool HitIndex::Near(const Document& doc, ObjectHandle layer, const XCoordPt& p, double tol, std::vector<ObjectHandle>& out) {
    Follow(doc);
    out.clear();
    // A pick spanning more than 64 cells returns false with out empty: with fCell 64 and tol 300
    // the span is about 10 by 10 cells.
    const int64_t x0 = CellOf(p.x - tol), x1 = CellOf(p.x + tol), y0 = CellOf(p.y - tol), y1 = CellOf(p.y + tol);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCellsAsked) return false;
    auto take = [&](ObjectHandle h) {
        const Entry& e = fEntries.at(h);
        // The entry's box is widened by tol on each side and must belong to the asked layer.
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
    // A higher pos is later in drawing order, so it comes first. A handle held in several of the
    // cells looked into is found once per cell, and unique drops the repeats that the sort puts
    // side by side.
    std::sort(out.begin(), out.end(), [&](ObjectHandle a, ObjectHandle b) { return fEntries.at(a).pos > fEntries.at(b).pos; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

// The box is the union of BoundsOf, the object's rect when it is not zero, and every member's box,
// walked recursively.
bool HitIndex::BoxOf(const Document& doc, const Object& o, Extent& e) {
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

// Climbs the parents to the object directly under a layer. The result is 0 for an auxiliary
// object, for a chain that ends without a layer, and for one passing through a symbol definition.
// inDefinition is only ever set here, never cleared.
ObjectHandle HitIndex::TopOf(const Document& doc, ObjectHandle h, bool& inDefinition) {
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

// Removes h from fLarge and from each cell of its range, erasing cells left empty. A large entry's
// range is empty, so its cell loop does nothing.
void HitIndex::Unplace(ObjectHandle h) {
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

// A box covering more than 64 cells (9 by 8 is 72) goes to fLarge instead of the cells. An object
// with no box gets an infinite box, so every pick in its layer finds it. Setting x1 below x0
// empties the cell range for Unplace.
void HitIndex::Place(const Document& doc, const Object& o, ObjectHandle layer, double pos) {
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

// The cell is twice the median of each top-level box's larger side, and at least 1: sides 10, 30
// and 50 give a cell of 60. It is 64 when no object has a box. pos counts up from 1 across all
// layers in order.
void HitIndex::Build(const Document& doc) {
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

// Neighbours at 3 and 4 give 3.5. The last object gets before+1, the first after-1, and one alone
// gets 0. It fails when a neighbour has no entry yet, or when the gap is too small for its
// magnitude: at 1e9 the gap must exceed 1.
bool HitIndex::Reposition(const Document& doc, ObjectHandle h) {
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

void HitIndex::Follow(const Document& doc) {
    std::vector<ObjectHandle> changed;
    // The index builds again when it was never built, when the document gives no list, or when the
    // layers differ from the ones it was built with.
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
        // Drops any entry of its own that h holds, such as a deleted object (top 0) or one that
        // has moved into a group.
        if (top != h) Unplace(h);
        if (top && placed.insert(top).second) tops.push_back(top);
    }
    // An object whose neighbour changed too (a new one after it) waits
    // for the neighbour's place; only when none can be placed does the
    // index start over.
    while (!tops.empty()) {
        // Each pass places the objects whose neighbours have entries and keeps the rest for the
        // next pass. A pass that places none rebuilds the index.
        size_t waiting = 0;
        for (ObjectHandle top : tops)
            if (!Reposition(doc, top)) tops[waiting++] = top;
        if (waiting == tops.size()) return Build(doc);
        tops.resize(waiting);
    }
    // Boxes held apart for their size crowd out the grid: size it again.
    if (fLarge.size() > 32 + fEntries.size() / 4) Build(doc);
}

}  // namespace standin
