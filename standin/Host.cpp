#include "standin/Host.h"


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "frame/Geometry.h"
#include "standin/DialogDriver.h"
#include "standin/PlugIn.h"

namespace standin {

namespace {
// See Host::Current: the toolbox calls have no other way to the host.
Host* gCurrentHost = nullptr;
}

Host* Host::Current() { return gCurrentHost; }

Host& HostOf(CallBackBlock* cbp) { return cbp && cbp->host ? *cbp->host : *gCurrentHost; }

Host::Host()
    : fMemory([this] { return NewHandleId(); }),
      fDialogs(std::make_unique<DialogDriver>(fUser.dialogSteps)),
      fPlugIns(*this) {
    gCurrentHost = this;
    fObjects.emplace_back();  // handle 0 is none
    fClasses.push_back("None");
    fHeader = NewObject(kObjDrawingHeader);
    fCurrentLayer = AddLayer("Layer-1");
}

Host::~Host() {
    fPlugIns.Clear();  // disposes each plug-in's state first
    if (gCurrentHost == this) gCurrentHost = nullptr;
}

void Host::MakeCurrent() { gCurrentHost = this; }

// ---------------------------------------------------------------- handles

ObjectHandle Host::NewHandleId() {
    ObjectHandle id = fNextId++;
    if (fObjects.size() <= id) fObjects.resize(id + 1);
    return id;
}

Object* Host::Obj(ObjectHandle h) { return h < fObjects.size() ? fObjects[h].get() : nullptr; }
const Object* Host::Obj(ObjectHandle h) const { return h < fObjects.size() ? fObjects[h].get() : nullptr; }

// ---------------------------------------------------------------- drawing tree

ObjectHandle Host::NewObject(int16_t type) {
    ObjectHandle h = NewHandleId();
    auto o = std::make_unique<Object>();
    o->handle = h;
    o->type = type;
    fObjects[h] = std::move(o);
    ++fObjectCount;
    return h;
}

ObjectHandle Host::CreateInCurrentLayer(int16_t type) {
    ObjectHandle h = NewObject(type);
    Append(h, fCurrentLayer);
    Obj(h)->selected = true;
    return h;
}

ObjectHandle Host::AddLayer(const std::string& name, double scale) {
    ObjectHandle h = NewObject(kObjLayer);
    Object* o = Obj(h);
    o->name = name;
    o->scale = scale;
    Append(h, fHeader);
    return h;
}

ObjectHandle Host::FindLayer(const std::string& name) const {
    for (ObjectHandle l : Layers())
        if (Obj(l)->name == name) return l;
    return 0;
}

std::vector<ObjectHandle> Host::Layers() const {
    std::vector<ObjectHandle> out;
    for (ObjectHandle h : Members(fHeader))
        if (Obj(h)->type == kObjLayer) out.push_back(h);
    return out;
}

std::vector<ObjectHandle> Host::Members(ObjectHandle container) const {
    std::vector<ObjectHandle> out;
    const Object* c = Obj(container);
    if (!c) return out;
    for (ObjectHandle h = c->firstMember; h; h = Obj(h)->next) out.push_back(h);
    return out;
}

std::vector<ObjectHandle> Host::AuxObjects(ObjectHandle owner) const {
    std::vector<ObjectHandle> out;
    const Object* c = Obj(owner);
    if (!c) return out;
    for (ObjectHandle h = c->firstAux; h; h = Obj(h)->next) out.push_back(h);
    return out;
}

void Host::Unlink(ObjectHandle h) {
    Object* o = Obj(h);
    if (!o || !o->parent) return;
    Object* p = Obj(o->parent);
    ObjectHandle& first = o->isAux ? p->firstAux : p->firstMember;
    ObjectHandle& last = o->isAux ? p->lastAux : p->lastMember;
    if (o->prev) Obj(o->prev)->next = o->next;
    else first = o->next;
    if (o->next) Obj(o->next)->prev = o->prev;
    else last = o->prev;
    o->parent = o->prev = o->next = 0;
    o->isAux = false;
}

namespace {
void LinkAfter(Host& host, ObjectHandle h, ObjectHandle parent, bool aux, ObjectHandle after) {
    Object* o = host.Obj(h);
    Object* p = host.Obj(parent);
    ObjectHandle& first = aux ? p->firstAux : p->firstMember;
    ObjectHandle& last = aux ? p->lastAux : p->lastMember;
    o->parent = parent;
    o->isAux = aux;
    o->prev = after;
    o->next = after ? host.Obj(after)->next : first;
    if (o->next) host.Obj(o->next)->prev = h;
    else last = h;
    if (after) host.Obj(after)->next = h;
    else first = h;
}
}  // namespace

void Host::Append(ObjectHandle h, ObjectHandle container) {
    if (!Obj(h) || !Obj(container) || h == container) return;
    Unlink(h);
    LinkAfter(*this, h, container, false, Obj(container)->lastMember);
}

void Host::InsertBefore(ObjectHandle h, ObjectHandle before) {
    Object* b = Obj(before);
    if (!Obj(h) || !b || !b->parent || h == before) return;
    Unlink(h);
    b = Obj(before);
    LinkAfter(*this, h, b->parent, b->isAux, b->prev);
}

void Host::AttachAux(ObjectHandle aux, ObjectHandle owner) {
    if (!Obj(aux) || !Obj(owner) || aux == owner) return;
    Unlink(aux);
    LinkAfter(*this, aux, owner, true, Obj(owner)->lastAux);
}

void Host::DeleteTree(ObjectHandle h) {
    Object* o = Obj(h);
    if (!o) return;
    if (h == fHeader) return;
    Unlink(h);
    std::vector<ObjectHandle> stack{h};
    while (!stack.empty()) {
        ObjectHandle cur = stack.back();
        stack.pop_back();
        Object* c = Obj(cur);
        for (ObjectHandle m = c->firstMember; m; m = Obj(m)->next) stack.push_back(m);
        for (ObjectHandle a = c->firstAux; a; a = Obj(a)->next) stack.push_back(a);
        if (cur == fCurrentLayer) fCurrentLayer = 0;
        fMemory.FreeBlock(cur);
        fObjects[cur].reset();
        --fObjectCount;
    }
    if (!fCurrentLayer) {
        auto layers = Layers();
        fCurrentLayer = layers.empty() ? AddLayer("Layer-1") : layers.front();
    }
}

ObjectHandle Host::CloneTree(ObjectHandle h) {
    const Object* src = Obj(h);
    if (!src) return 0;
    ObjectHandle copy = NewHandleId();
    auto o = std::make_unique<Object>(*src);
    o->handle = copy;
    o->parent = o->prev = o->next = 0;
    o->isAux = false;
    o->firstMember = o->lastMember = o->firstAux = o->lastAux = 0;
    fObjects[copy] = std::move(o);
    ++fObjectCount;
    if (Block* b = fMemory.Blk(h)) {
        Block nb;
        nb.size = b->size;
        nb.state = b->state;
        nb.data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(b->size) + 1, 1));
        std::memcpy(nb.data, b->data, static_cast<size_t>(b->size));
        fMemory.PutObjectBlock(copy, nb);
    }
    for (ObjectHandle m : Members(h)) Append(CloneTree(m), copy);
    for (ObjectHandle a : AuxObjects(h)) AttachAux(CloneTree(a), copy);
    return copy;
}

CoordRect Host::Bounds(ObjectHandle h) const {
    const Object* o = Obj(h);
    CoordRect r(0, 0, 0, 0);
    if (!o) return r;
    bool any = false;
    auto add = [&](int32_t x, int32_t y) {
        if (!any) {
            r.Set(x, y, x, y);
            any = true;
        } else {
            r.left = std::min(r.left, x);
            r.right = std::max(r.right, x);
            r.bottom = std::min(r.bottom, y);
            r.top = std::max(r.top, y);
        }
    };
    switch (o->type) {
        case kObjRect:
        case kObjOval:
        case kObjRoundRect:
        case kObjQuarterArc:
        case kObjText:
        case kObjSymbol:
            return o->rect;
        case kObjArc: {
            // The box of the arc itself: its ends and the axis points it sweeps over.
            double cx = (o->rect.left + static_cast<double>(o->rect.right)) / 2;
            double cy = (o->rect.bottom + static_cast<double>(o->rect.top)) / 2;
            double rx = (o->rect.right - static_cast<double>(o->rect.left)) / 2;
            double ry = (o->rect.top - static_cast<double>(o->rect.bottom)) / 2;
            double a0 = o->startAngle, sw = o->sweepAngle;
            if (sw < 0) {
                a0 += sw;
                sw = -sw;
            }
            auto pt = [&](double deg) {
                double t = deg * kPi / 180.0;
                add(Round(cx + rx * std::cos(t)), Round(cy + ry * std::sin(t)));
            };
            pt(a0);
            pt(a0 + sw);
            for (int k = static_cast<int>(std::ceil(a0 / 90.0)); k * 90.0 <= a0 + sw; ++k) pt(k * 90.0);
            return r;
        }
        case kObjGroup:
        case kObjLayer:
        case kObjSymbolDef:
            for (ObjectHandle m : Members(h)) {
                CoordRect b = Bounds(m);
                add(b.left, b.top);
                add(b.right, b.bottom);
            }
            return r;
        default:
            break;
    }
    for (const Vertex& v : o->verts) add(v.p.x, v.p.y);
    for (const CoordPt3& p : o->pts3) add(p.x, p.y);
    return r;
}

// ---------------------------------------------------------------- classes

int32_t Host::AddClass(const std::string& name) {
    int32_t id = ClassId(name);
    if (id >= 0) return id;
    fClasses.push_back(name);
    return static_cast<int32_t>(fClasses.size() - 1);
}

int32_t Host::ClassId(const std::string& name) const {
    for (size_t i = 0; i < fClasses.size(); ++i)
        if (fClasses[i] == name) return static_cast<int32_t>(i);
    return -1;
}

std::string Host::ClassName(int32_t id) const {
    return id >= 0 && static_cast<size_t>(id) < fClasses.size() ? fClasses[static_cast<size_t>(id)] : std::string();
}

// ---------------------------------------------------------------- selection

std::vector<ObjectHandle> Host::Selected() const {
    std::vector<ObjectHandle> out;
    for (ObjectHandle l : Layers())
        for (ObjectHandle h : Members(l))
            if (Obj(h)->selected) out.push_back(h);
    return out;
}

void Host::DeselectAll() {
    for (ObjectHandle l : Layers())
        for (ObjectHandle h : Members(l)) Obj(h)->selected = false;
}

// ---------------------------------------------------------------- undo

void Host::BeginUserAction(const std::string& label) {
    fActionOpen = true;
    fUndo.push_back(UndoAction{0, label, {}});
}

void Host::SetUndoMethod(int16_t method) {
    if (!fActionOpen) BeginUserAction("");
    if (fUndo.back().method != 0) Fault("undo method declared twice in one user action");
    fUndo.back().method = method;
}

void Host::Snapshot(ObjectHandle h, std::vector<Object>& out) const {
    const Object* o = Obj(h);
    if (!o) return;
    out.push_back(*o);
    for (ObjectHandle m = o->firstMember; m; m = Obj(m)->next) Snapshot(m, out);
    for (ObjectHandle a = o->firstAux; a; a = Obj(a)->next) Snapshot(a, out);
}

void Host::Register(UndoEntry::Kind kind, ObjectHandle h) {
    if (!fActionOpen || fUndo.empty() || fUndo.back().method == 0) {
        Fault("undo registration without an undo method declared in this user action");
        if (!fActionOpen) BeginUserAction("");
    }
    const Object* o = Obj(h);
    if (!o) {
        Fault("undo registration of a handle that names no object");
        return;
    }
    UndoEntry e;
    e.kind = kind;
    e.handle = h;
    if (kind != UndoEntry::After) {
        Snapshot(h, e.snapshot);
        e.parent = o->parent;
        e.isAux = o->isAux;
        e.prevSibling = o->prev;
        for (const Object& s : e.snapshot)
            if (const Block* b = const_cast<Host*>(this)->fMemory.Blk(s.handle))
                e.blocks.emplace_back(s.handle, std::vector<uint8_t>(b->data, b->data + b->size));
    }
    fUndo.back().entries.push_back(std::move(e));
}

void Host::Restore(const UndoEntry& e) {
    // Remove whatever stands under these handles now, then put the snapshot back.
    for (const Object& s : e.snapshot)
        if (Obj(s.handle) && s.handle == e.handle) DeleteTree(s.handle);
    for (const Object& s : e.snapshot) {
        if (fObjects.size() <= s.handle) fObjects.resize(s.handle + 1);
        if (fObjects[s.handle]) {
            DeleteTree(s.handle);
        }
        fObjects[s.handle] = std::make_unique<Object>(s);
        ++fObjectCount;
    }
    for (const auto& [h, bytes] : e.blocks) {
        Block nb;
        nb.size = static_cast<int32_t>(bytes.size());
        nb.data = static_cast<uint8_t*>(std::calloc(bytes.size() + 1, 1));
        if (!bytes.empty()) std::memcpy(nb.data, bytes.data(), bytes.size());
        fMemory.PutObjectBlock(h, nb);
    }
    Object* o = Obj(e.handle);
    if (!o) return;
    ObjectHandle parent = e.parent;
    o->parent = o->prev = o->next = 0;
    if (parent && Obj(parent)) {
        ObjectHandle after = e.prevSibling && Obj(e.prevSibling) && Obj(e.prevSibling)->parent == parent
                                 ? e.prevSibling
                                 : 0;
        LinkAfter(*this, e.handle, parent, e.isAux, after);
    }
}

bool Host::Undo() {
    while (!fUndo.empty() && fUndo.back().method == 0) fUndo.pop_back();
    if (fUndo.empty()) return false;
    UndoAction a = std::move(fUndo.back());
    fUndo.pop_back();
    fActionOpen = false;
    for (auto it = a.entries.rbegin(); it != a.entries.rend(); ++it) {
        if (it->kind == UndoEntry::After) DeleteTree(it->handle);
        else Restore(*it);
    }
    return true;
}

}  // namespace standin
