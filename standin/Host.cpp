#include "standin/Host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "standin/DialogDriver.h"
#include "standin/PlugIn.h"
#include "standin/kinds/Kind.h"

namespace standin {

namespace {
Host* gCurrentHost = nullptr;
}

Host* Host::Current() { return gCurrentHost; }

Host& HostOf(CallBackBlock* cbp) { return cbp && cbp->host ? *cbp->host : *gCurrentHost; }

Host::Host() : fDialogs(std::make_unique<DialogDriver>()) {
    gCurrentHost = this;
    fObjects.emplace_back();  // handle 0 is none
    fClasses.push_back("None");
    fHeader = NewObject(kObjDrawingHeader);
    fCurrentLayer = AddLayer("Layer-1");
    for (auto& b : fBlocksForCalls) b = CallBackBlock{this, 0};
}

Host::~Host() {
    fPlugIns.clear();  // disposes each plug-in's state first
    for (auto& [id, b] : fBlocks) std::free(b.data);
    for (auto& [p, size] : fLive) std::free(p);
    if (gCurrentHost == this) gCurrentHost = nullptr;
}

DialogDriver& Host::Dialogs() { return *fDialogs; }

// ---------------------------------------------------------------- handles and memory

ObjectHandle Host::NewHandleId() {
    ObjectHandle id = fNextId++;
    if (fObjects.size() <= id) fObjects.resize(id + 1);
    return id;
}

Object* Host::Obj(ObjectHandle h) { return h < fObjects.size() ? fObjects[h].get() : nullptr; }
const Object* Host::Obj(ObjectHandle h) const { return h < fObjects.size() ? fObjects[h].get() : nullptr; }

Block* Host::Blk(Handle h) {
    auto it = fBlocks.find(h);
    return it == fBlocks.end() ? nullptr : &it->second;
}

bool Host::NextAllocationFails() {
    ++fAllocationsAsked;
    if (fFailCountdown <= 0) return false;
    return --fFailCountdown == 0;
}

bool Host::MakeBlock(int32_t size, Block* out) {
    if (size < 0 || NextAllocationFails()) {
        memError = -108;
        return false;
    }
    out->size = size;
    out->data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (!out->data) {
        memError = -108;
        return false;
    }
    memError = 0;
    return true;
}

Handle Host::NewBlock(int32_t size) {
    Block b;
    if (!MakeBlock(size, &b)) return 0;
    Handle h = NewHandleId();
    fBlocks[h] = b;
    return h;
}

bool Host::ResizeBlock(Handle h, int32_t size) {
    Block* b = Blk(h);
    if (!b || size < 0) {
        memError = b ? -108 : -109;
        return false;
    }
    if (size > b->size && NextAllocationFails()) {
        memError = -108;
        return false;
    }
    // Always move, so that a pointer kept across a resize is caught.
    auto* data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (!data) {
        memError = -108;
        return false;
    }
    std::memcpy(data, b->data, static_cast<size_t>(std::min(size, b->size)));
    std::free(b->data);
    b->data = data;
    b->size = size;
    memError = 0;
    return true;
}

void Host::FreeBlock(Handle h) {
    auto it = fBlocks.find(h);
    if (it == fBlocks.end()) {
        if (h) Fault("FreeHandleBlock of an unknown handle");
        return;
    }
    std::free(it->second.data);
    fBlocks.erase(it);
}

size_t Host::LiveHandles() const {
    size_t n = 0;
    for (auto& [id, b] : fBlocks)
        if (!Obj(id)) ++n;
    return n;
}

void* Host::Alloc(uint32_t size) {
    if (NextAllocationFails()) return nullptr;
    void* p = std::malloc(size ? size : 1);
    if (p) fLive[p] = size;
    return p;
}

void Host::Free(void* p) {
    if (!p) return;
    auto it = fLive.find(p);
    if (it == fLive.end()) {
        Fault("InternalFree of memory the host did not give");
        return;
    }
    fLive.erase(it);
    std::free(p);
}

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
        auto b = fBlocks.find(cur);
        if (b != fBlocks.end()) {
            std::free(b->second.data);
            fBlocks.erase(b);
        }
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
    if (Block* b = Blk(h)) {
        Block nb;
        nb.size = b->size;
        nb.state = b->state;
        nb.data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(b->size) + 1, 1));
        std::memcpy(nb.data, b->data, static_cast<size_t>(b->size));
        fBlocks[copy] = nb;
    }
    for (ObjectHandle m : Members(h)) Append(CloneTree(m), copy);
    for (ObjectHandle a : AuxObjects(h)) AttachAux(CloneTree(a), copy);
    return copy;
}

CoordRect Host::Bounds(ObjectHandle h) const {
    CoordRect r(0, 0, 0, 0);
    const Object* o = Obj(h);
    if (o && !BoundsOf(*this, *o, r)) r = CoordRect(0, 0, 0, 0);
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
            if (const Block* b = const_cast<Host*>(this)->Blk(s.handle))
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
        fBlocks[h] = nb;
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

// ---------------------------------------------------------------- what the user saw

void Host::Show(Seen::Kind kind, int16_t list, int16_t index, const std::string& text) {
    seen.push_back(Seen{kind, list, index, text});
}

void Host::Fault(const std::string& what) {
    ++faults;
    seen.push_back(Seen{Seen::Fault, 0, 0, what});
}

// ---------------------------------------------------------------- plug-ins

PlugIn* Host::Load(const std::string& path) {
    loadError.clear();
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        loadError = path + ": cannot be loaded: " + dlerror();
        return nullptr;
    }
    void* entry = dlsym(lib, "main");
    if (!entry) {
        loadError = path + ": exports no main";
        dlclose(lib);
        return nullptr;
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) name.resize(name.size() - 3);
    std::string rsrcPath = path.substr(0, path.size() - 3) + ".rsrc.json";
    Resources res;
    if (FILE* f = std::fopen(rsrcPath.c_str(), "r")) {
        std::fclose(f);
        if (!res.Load(rsrcPath)) {
            loadError = res.error;
            dlclose(lib);
            return nullptr;
        }
    }
    fPlugIns.push_back(std::make_unique<PlugIn>(*this, name, path, lib, entry, std::move(res)));
    return fPlugIns.back().get();
}

CallBackBlock* Host::EnterCall(PlugIn* p) {
    gCurrentHost = this;
    // A call made from inside another (a mode event during a drag) shares its block.
    if (fCallDepth++ > 0) return &fBlocksForCalls[fCallSerial % 2];
    fCalling = p;
    // Alternate between two blocks so that a plug-in keeping an old one is caught.
    CallBackBlock* b = &fBlocksForCalls[++fCallSerial % 2];
    b->host = this;
    b->serial = fCallSerial;
    return b;
}

void Host::LeaveCall() {
    if (fCallDepth > 0 && --fCallDepth == 0) fCalling = nullptr;
}

bool Host::CheckBlock(CallBackBlock* cbp) {
    if (!cbp || cbp->host != this || cbp->serial != fCallSerial) {
        Fault("host called with a callback block that is not the current call's");
        return false;
    }
    return true;
}

const Resources& Host::CurrentResources() const {
    static const Resources none;
    if (const Resources* test = fDialogs->TestResources()) return *test;
    return fCalling ? fCalling->Res() : none;
}

}  // namespace standin
