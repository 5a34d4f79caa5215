/*
 * Keeps the drawing's objects in a table indexed by handle, with slot 0 left empty so that handle
 * 0 means none. Objects form a tree through parent, prev and next handles and each container's
 * first and last member and auxiliary handles. Every structural edit goes through Unlink and
 * LinkAfter, which keep both directions of those links consistent. DeleteTree and CloneTree walk
 * the lists and drop or copy each object's data block through DataBlocks under the same handle.
 * While watched, the non-const Obj also lists each handle it hands out, so every tree edit made
 * through it shows up in TakeChanged.
 */
#include "standin/document/Document.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "standin/document/HitIndex.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/LayerData.h"

namespace standin {

// Writes only the name's string form, so streaming a name reads the same as streaming name.str().
std::ostream& operator<<(std::ostream& out, const ObjectName& name) { return out << name.str(); }

// Order matters: the empty slot makes handle 0 none, so the header takes handle 1 and the first
// layer handle 2. fHeader must be set before AddLayer, which appends to it. Class id 0 is "None".
Document::Document(DataBlocks& blocks) : fBlocks(blocks) {
    fObjects.emplace_back();  // handle 0 is none
    fClasses.push_back("None");
    fHeader = NewObject(kObjDrawingHeader);
    fCurrentLayer = AddLayer("Layer-1");
}

Document::~Document() = default;

// ---------------------------------------------------------------- handles

ObjectHandle Document::NewHandleId() {
    // Ids only count up and are never reused after DeleteTree, so a stale handle finds a null slot
    // rather than a different object.
    ObjectHandle id = fNextId++;
    if (fObjects.size() <= id) fObjects.resize(id + 1);
    return id;
}

Object* Document::Obj(ObjectHandle h) {
    // Out-of-range handles and deleted slots both give nullptr, so callers need only one null
    // check.
    Object* o = h < fObjects.size() ? fObjects[h].get() : nullptr;
    // A handle equal to the last one listed is skipped, so repeated Obj calls on the same object
    // add one entry. The same handle reached again later is listed again.
    if (o && fWatching && !fChangedOverflow && (fChanged.empty() || fChanged.back() != h)) {
        // Past this many the list costs more than looking at everything.
        if (fChanged.size() > (size_t(1) << 20) + 2 * fObjectCount) {
            // From here on nothing is listed until TakeChanged resets the flag. The false it then
            // returns tells the reader to treat everything as changed. Example: with 1000 objects
            // the list may hold 1,050,576 entries before this happens.
            fChangedOverflow = true;
            fChanged.clear();
        } else {
            fChanged.push_back(h);
        }
    }
    return o;
}

void Document::WatchChanges() const { fWatching = true; }

bool Document::TakeChanged(std::vector<ObjectHandle>& out) const {
    // The swap hands over the list without copying. The clear then empties whatever the caller's
    // vector held, which now sits in fChanged. Watching stays on.
    out.swap(fChanged);
    fChanged.clear();
    bool listed = !fChangedOverflow;
    fChangedOverflow = false;
    return listed;
}

HitIndex& Document::Hits() const {
    // Made on first use, so a drawing that is never hit-tested never builds or feeds an index.
    if (!fHits) fHits = std::make_unique<HitIndex>();
    return *fHits;
}

// Unlike the non-const overload, this one never lists the handle as changed.
const Object* Document::Obj(ObjectHandle h) const { return h < fObjects.size() ? fObjects[h].get() : nullptr; }

bool Document::NextCreationFails() {
    // Counts every request, failing or not. Example: after FailNthCreation(3), calls one and two
    // return false (3→2→1), the third returns true (1→0), and later calls return false while the
    // countdown stays 0.
    ++fCreationsAsked;
    if (fCreationFailCountdown <= 0) return false;
    return --fCreationFailCountdown == 0;
}

// ---------------------------------------------------------------- the tree

ObjectHandle Document::NewObject(int16_t type) {
    ObjectHandle h = NewHandleId();
    // The table holds unique_ptrs, so an Object keeps its address when fObjects grows. A raw
    // pointer from Obj stays valid until that object is deleted.
    auto o = std::make_unique<Object>();
    o->handle = h;
    o->type = type;
    fObjects[h] = std::move(o);
    ++fObjectCount;
    return h;
}

ObjectHandle Document::CreateInCurrentLayer(int16_t type) {
    ObjectHandle h = NewObject(type);
    // When the current layer names no live object, Append does nothing and the new object stays in
    // no container, though it is still marked selected.
    Append(h, fCurrentLayer);
    Obj(h)->selected = true;
    return h;
}

ObjectHandle Document::AddLayer(const std::string& name, double scale) {
    ObjectHandle h = NewObject(kObjLayer);
    Object* o = Obj(h);
    o->name = name;
    o->Edit<LayerData>().scale = scale;
    // Appended to the header, so layers keep the order they were added in.
    Append(h, fHeader);
    return h;
}

// A drawing may hold very many layers: a lookup asks the name index, and
// walks the header's members where they lie (no list of them copied) only
// when the index does not know the name or knew it wrongly.
ObjectHandle Document::FindLayer(const std::string& name) const {
    const Object* header = Obj(fHeader);
    if (!header) return 0;
    if (fLayerByName.empty())
        for (ObjectHandle h = header->firstMember; h; h = Obj(h)->next)
            if (Obj(h)->type == kObjLayer) fLayerByName.emplace(Obj(h)->name, h);  // the first of a name
    auto known = fLayerByName.find(name);
    if (known != fLayerByName.end()) {
        const Object* o = Obj(known->second);
        // An entry is trusted only if it still names a live layer directly among the header's
        // members under this name. Otherwise the walk below runs and overwrites it, or 0 comes
        // back when no layer has that name.
        if (o && o->type == kObjLayer && o->parent == fHeader && !o->isAux && o->name == name) return known->second;
    }
    for (ObjectHandle h = header->firstMember; h;) {
        const Object* o = Obj(h);
        if (o->type == kObjLayer && o->name == name) {
            fLayerByName[name] = h;
            return h;
        }
        h = o->next;
    }
    return 0;
}

std::vector<ObjectHandle> Document::Layers() const {
    std::vector<ObjectHandle> out;
    // Members copies the header's member handles first, then only layer-type objects are kept, in
    // list order.
    for (ObjectHandle h : Members(fHeader))
        if (Obj(h)->type == kObjLayer) out.push_back(h);
    return out;
}

std::vector<ObjectHandle> Document::Members(ObjectHandle container) const {
    std::vector<ObjectHandle> out;
    const Object* c = Obj(container);
    if (!c) return out;
    for (ObjectHandle h = c->firstMember; h; h = Obj(h)->next) out.push_back(h);
    return out;
}

std::vector<ObjectHandle> Document::AuxObjects(ObjectHandle owner) const {
    std::vector<ObjectHandle> out;
    const Object* c = Obj(owner);
    if (!c) return out;
    for (ObjectHandle h = c->firstAux; h; h = Obj(h)->next) out.push_back(h);
    return out;
}

void Document::Unlink(ObjectHandle h) {
    Object* o = Obj(h);
    if (!o || !o->parent) return;
    Object* p = Obj(o->parent);
    // References into the parent, so the parent's first and last fields are patched directly when
    // h sits at either end of its list.
    ObjectHandle& first = o->isAux ? p->firstAux : p->firstMember;
    ObjectHandle& last = o->isAux ? p->lastAux : p->lastMember;
    if (o->prev) Obj(o->prev)->next = o->next;
    else first = o->next;
    if (o->next) Obj(o->next)->prev = o->prev;
    else last = o->prev;
    // Leaves h fully unlinked, which LinkAfter needs as its precondition.
    o->parent = o->prev = o->next = 0;
    o->isAux = false;
}

void Document::LinkAfter(ObjectHandle h, ObjectHandle parent, bool aux, ObjectHandle after) {
    Object* o = Obj(h);
    Object* p = Obj(parent);
    ObjectHandle& first = aux ? p->firstAux : p->firstMember;
    ObjectHandle& last = aux ? p->lastAux : p->lastMember;
    o->parent = parent;
    o->isAux = aux;
    o->prev = after;
    // With after 0, h goes in front of the old first element. Otherwise it takes after's old next.
    // Example: list A,B with after=A gives prev A, next B, and B.prev and A.next become h.
    o->next = after ? Obj(after)->next : first;
    // No next means h is now the tail, so the parent's last handle moves to it.
    if (o->next) Obj(o->next)->prev = h;
    else last = h;
    if (after) Obj(after)->next = h;
    else first = h;
}

void Document::Append(ObjectHandle h, ObjectHandle container) {
    if (!Obj(h) || !Obj(container) || h == container) return;
    Unlink(h);
    // The last member is read only after Unlink. An object that was already last is therefore
    // moved back to the end instead of being linked after itself.
    LinkAfter(h, container, false, Obj(container)->lastMember);
}

void Document::InsertBefore(ObjectHandle h, ObjectHandle before) {
    Object* b = Obj(before);
    if (!Obj(h) || !b || !b->parent || h == before) return;
    Unlink(h);
    // b->prev is read after Unlink because h may have been the object just before `before`, in
    // which case Unlink changed that link.
    b = Obj(before);
    // h joins whichever list `before` is in (members or auxiliary) under the same parent.
    LinkAfter(h, b->parent, b->isAux, b->prev);
}

void Document::AttachAux(ObjectHandle aux, ObjectHandle owner) {
    if (!Obj(aux) || !Obj(owner) || aux == owner) return;
    Unlink(aux);
    LinkAfter(aux, owner, true, Obj(owner)->lastAux);
}

void Document::DeleteTree(ObjectHandle h) {
    Object* o = Obj(h);
    if (!o) return;
    // Any header-type object is refused, not only the active one, so a drawing's root can never be
    // dropped this way.
    if (h == fHeader || o->type == kObjDrawingHeader) return;
    Unlink(h);
    // An explicit stack instead of recursion, so a deep or very wide subtree cannot exhaust the
    // call stack.
    std::vector<ObjectHandle> stack{h};
    while (!stack.empty()) {
        ObjectHandle cur = stack.back();
        stack.pop_back();
        Object* c = Obj(cur);
        // Children are pushed before their parent's slot is reset, while its list links can still
        // be read.
        for (ObjectHandle m = c->firstMember; m; m = Obj(m)->next) stack.push_back(m);
        for (ObjectHandle a = c->firstAux; a; a = Obj(a)->next) stack.push_back(a);
        if (cur == fCurrentLayer) fCurrentLayer = 0;
        fBlocks.DropBlock(cur);
        fObjects[cur].reset();
        --fObjectCount;
    }
    // If the current layer was deleted, the first remaining layer takes over, or a fresh "Layer-1"
    // is added when none is left.
    if (!fCurrentLayer) {
        auto layers = Layers();
        fCurrentLayer = layers.empty() ? AddLayer("Layer-1") : layers.front();
    }
}

ObjectHandle Document::CloneTree(ObjectHandle h) {
    const Object* src = Obj(h);
    if (!src) return 0;
    ObjectHandle copy = NewHandleId();
    // src stays valid across NewHandleId's resize because objects live in their own allocations.
    // The copy starts unlinked and empty, and its members are rebuilt below.
    auto o = std::make_unique<Object>(*src);
    o->handle = copy;
    o->parent = o->prev = o->next = 0;
    o->isAux = false;
    o->firstMember = o->lastMember = o->firstAux = o->lastAux = 0;
    fObjects[copy] = std::move(o);
    ++fObjectCount;
    std::vector<uint8_t> bytes;
    char state = 0;
    // The data block is copied under the new handle only when the source has one.
    if (fBlocks.BlockBytes(h, bytes, state)) fBlocks.PutBlock(copy, bytes, state);
    // Members and AuxObjects return copied lists, so appending clones to copy does not disturb the
    // iteration. Member order is preserved.
    for (ObjectHandle m : Members(h)) Append(CloneTree(m), copy);
    for (ObjectHandle a : AuxObjects(h)) AttachAux(CloneTree(a), copy);
    return copy;
}

void Document::PutObject(const Object& o) {
    if (fObjects.size() <= o.handle) fObjects.resize(o.handle + 1);
    // Whatever stood under this handle is dropped first with its whole subtree and its block,
    // through DeleteTree.
    if (fObjects[o.handle]) DeleteTree(o.handle);
    fObjects[o.handle] = std::make_unique<Object>(o);
    ++fObjectCount;
    Obj(o.handle);  // listed as changed
}

CoordRect Document::Bounds(ObjectHandle h) const {
    CoordRect r(0, 0, 0, 0);
    const Object* o = Obj(h);
    // When BoundsOf reports no extent, any partial write it made to r is replaced by the zero
    // rectangle.
    if (o && !BoundsOf(*this, *o, r)) r = CoordRect(0, 0, 0, 0);
    return r;
}

// ---------------------------------------------------------------- classes

int32_t Document::AddClass(const std::string& name) {
    // Adding a name that already exists returns its old id, so ids stay unique per name.
    int32_t id = ClassId(name);
    if (id >= 0) return id;
    fClasses.push_back(name);
    return static_cast<int32_t>(fClasses.size() - 1);
}

int32_t Document::ClassId(const std::string& name) const {
    // A linear search, and the first match wins.
    for (size_t i = 0; i < fClasses.size(); ++i)
        if (fClasses[i] == name) return static_cast<int32_t>(i);
    return -1;
}

std::string Document::ClassName(int32_t id) const {
    // Unknown or negative ids give an empty string.
    return id >= 0 && static_cast<size_t>(id) < fClasses.size() ? fClasses[static_cast<size_t>(id)] : std::string();
}

// ---------------------------------------------------------------- selection

// Along the layers' lists: a layer of millions is not copied to be read.
std::vector<ObjectHandle> Document::Selected() const {
    std::vector<ObjectHandle> out;
    for (ObjectHandle l : Layers())
        for (ObjectHandle h = Obj(l)->firstMember; h; h = Obj(h)->next)
            if (Obj(h)->selected) out.push_back(h);
    return out;
}

// Wall members can be selected too (a symbol picked in its wall).
void Document::DeselectAll() {
    for (ObjectHandle l : Layers())
        for (ObjectHandle h : Members(l)) {
            Object* o = Obj(h);
            o->selected = false;
            // One level down only: members of a kind with kSelectableMembers are cleared, but
            // deeper objects are not.
            if (KindOf(*o).Has(kSelectableMembers))
                for (ObjectHandle m : Members(h)) Obj(m)->selected = false;
        }
}

std::vector<ObjectHandle> Document::SelectedAndHoldingWalls() const {
    std::vector<ObjectHandle> out;
    for (ObjectHandle l : Layers())
        for (ObjectHandle h : Members(l)) {
            const Object* o = Obj(h);
            bool take = o->selected;
            if (!take && KindOf(*o).Has(kSelectableMembers))
                for (ObjectHandle m : Members(h))
                    if (Obj(m)->selected) take = true;
            if (take) out.push_back(h);
        }
    return out;
}

// One inch is units.perInch * units.scale coordinates, at least one.
CoordPt Document::GridSpacing() const {
    // A grid is used only when both axes are set. One zero axis falls back to the inch default for
    // both.
    if (sheet.grid.x != 0 && sheet.grid.y != 0) return sheet.grid;
    double inch = std::round(static_cast<double>(units.perInch) * units.scale);
    // Clamped to [1, INT32_MAX]. Example: perInch 1000 and scale 0.5 give 500, while a zero or
    // negative perInch gives 1.
    int32_t c = inch >= 2147483647.0 ? 2147483647 : inch < 1 ? 1 : static_cast<int32_t>(inch);
    return CoordPt(c, c);
}

void Document::View::SetUnitsPerPixel(double upp) {
    if (std::isnan(upp)) return;
    // Values beyond the range, infinity included, are clamped to its ends.
    fUnitsPerPixel = std::min(kMostUnitsPerPixel, std::max(kFewestUnitsPerPixel, upp));
}

bool Document::View::SetScreen(int16_t width, int16_t height) {
    auto within = [](int16_t v) { return v >= kLeastScreen && v <= kMostScreen; };
    // Both values are checked before either is stored, so a rejected call changes nothing.
    if (!within(width) || !within(height)) return false;
    fScreenWidth = width;
    fScreenHeight = height;
    return true;
}

bool Document::View::SetDpi(int16_t h, int16_t v) {
    auto within = [](int16_t d) { return d >= kLeastDpi && d <= kMostDpi; };
    if (!within(h) || !within(v)) return false;
    fDpiH = h;
    fDpiV = v;
    return true;
}

Point Document::PixelOf(const CoordPt& p) const {
    auto toPixel = [](double units, double perPixel) {
        double v = std::round(units / perPixel);
        return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    };
    const double upp = view.UnitsPerPixel();
    Point px;
    // The half width uses integer division of the int16. Example: width 800, upp 2, centre.x 100
    // and p.x 300 give (200 + 400·2) / 2 = 500.
    px.h = toPixel(static_cast<double>(p.x) - view.centre.x + view.ScreenWidth() / 2 * upp, upp);
    // y is subtracted the other way round, so larger coordinates land higher on screen at smaller
    // pixel values.
    px.v = toPixel(static_cast<double>(view.centre.y) - p.y + view.ScreenHeight() / 2 * upp, upp);
    return px;
}

double Document::CoordsPerInch() const {
    const Object* layer = Obj(fCurrentLayer);
    // A zero or negative layer scale counts as 1. Example: perInch 72, units scale 1 and layer
    // scale 2 give 144.
    double scale = layer && layer->Data<LayerData>().scale > 0 ? layer->Data<LayerData>().scale : 1.0;
    return static_cast<double>(units.perInch) * units.scale * scale;
}

// Example: 144 coordinates per inch, 1.5 units per pixel and 96 dpi give 144 / 144 = 1, the page
// at its size.
double Document::Zoom() const { return CoordsPerInch() / (view.UnitsPerPixel() * view.DpiH()); }

void Document::SetZoom(double zoom) {
    if (!(zoom > 0) || !std::isfinite(zoom)) return;
    // The inverse of Zoom. A zoom so small that the division overflows to infinity is rejected
    // below, and the result is then clamped by SetUnitsPerPixel.
    double upp = CoordsPerInch() / (zoom * view.DpiH());
    if (!std::isfinite(upp)) return;
    view.SetUnitsPerPixel(upp);
}

CoordRect Document::PageBounds() const {
    if (sheet.page) return *sheet.page;
    double inch = static_cast<double>(units.perInch) * units.scale;
    auto clamp = [](double v) { return static_cast<int32_t>(std::min(2147483647.0, std::max(-2147483647.0, std::round(v)))); };
    // Uses the units alone, not the layer's scale. Example: perInch 72 and scale 1 give 612 and
    // 792.
    return CoordRect(0, clamp(8.5 * inch), clamp(11 * inch), 0);
}

ObjectHandle Document::DefaultContainer() const {
    const Object* e = Obj(symbols.editing);
    // The edited definition is used only while its handle still names a live symbol definition. A
    // stale or wrong handle falls back to the current layer.
    return e && e->type == kObjSymbolDef ? symbols.editing : fCurrentLayer;
}

}  // namespace standin
