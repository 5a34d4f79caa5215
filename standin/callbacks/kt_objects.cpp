// The host's callbacks on drawing objects as such: identity, attributes,
// the member and auxiliary trees, selection, walks, layers and classes,
// auxiliary and data objects, and undo registration.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <type_traits>

#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/DataObjectData.h"
#include "standin/document/kinds/LayerData.h"
#include "standin/document/kinds/Symbols.h"

using standin::Host;
using standin::Object;
namespace kt = standin::kt;

namespace standin {
namespace kt {

// With no block, or a block with no host, the current host takes the fault and still answers the
// call. nullptr comes back only when there is no current host, and then KT_HOST makes the callback
// return its fail value.
Host* Enter(CallBackBlock* cbp) {
    if (!cbp || !cbp->host) {
        Host* h = Host::Current();
        if (h) h->Fault("host called without a callback block");
        return h;
    }
    Host& h = HostOf(cbp);
    // A block that does name a host is still checked against the plug-ins' records. The call goes
    // on whatever that check finds.
    h.PlugIns().CheckBlock(cbp);
    return &h;
}

Object* Live(Host& host, ObjectHandle h, const char* fn) {
    // A 0 handle gives nullptr with no fault, so a call on 0 just returns its fail value.
    if (!h) return nullptr;
    Object* o = host.Doc().Obj(h);
    if (!o) host.Fault(std::string(fn) + ": the handle names no object");
    return o;
}

const Object* ReadLive(Host& host, ObjectHandle h, const char* fn) {
    if (!h) return nullptr;
    // The lookup goes through ReadDoc's const document, so nothing is marked changed, unlike the
    // Doc() lookup in Live.
    const Object* o = ReadDoc(host).Obj(h);
    if (!o) host.Fault(std::string(fn) + ": the handle names no object");
    return o;
}


}  // namespace kt

// A data object: one handle naming both the object and its block.
ObjectHandle Host::NewDataObject(int32_t tag, int32_t size) {
    // A size below the header leaves no room for the tag and kind bytes, so the memory error code
    // is set and no object is made.
    if (size < kDataObjectHeaderSize) {
        fMemory.memError = -108;
        return 0;
    }
    Block b;
    if (!fMemory.MakeBlock(size, &b)) return 0;
    // The header: the tag as four characters, then the object kind.
    for (int i = 0; i < 4; ++i) b.data[i] = static_cast<uint8_t>(static_cast<uint32_t>(tag) >> (24 - 8 * i));
    // Bytes 4 and 5 hold kObjDataObject, high byte first, after the tag, which is also written
    // high byte first: a tag of 0x41424344 fills bytes 0 to 3 with 0x41, 0x42, 0x43, 0x44.
    b.data[4] = static_cast<uint8_t>(kObjDataObject >> 8);
    b.data[5] = static_cast<uint8_t>(kObjDataObject & 0xFF);
    // The object is made only after the block exists, so a failed MakeBlock leaves no object
    // behind. This code does not place it anywhere; KT_NewDataObject attaches it to an owner when
    // one is given.
    ObjectHandle h = Doc().NewObject(kObjDataObject);
    Doc().Obj(h)->Edit<DataObjectData>().tag = tag;
    // The block is stored under the object's own handle, which is how one handle names both.
    fMemory.PutObjectBlock(h, b);
    return h;
}

}  // namespace standin

namespace {

// True when `inner` is `outer` or lies anywhere inside it.
bool Within(const Host& host, ObjectHandle inner, ObjectHandle outer) {
    // Walks parent links from inner up to the top. For example, Within(host, container, h) is true
    // when the container is h itself or lies anywhere under h; callers use this to refuse a move
    // that would put an object inside itself.
    for (ObjectHandle h = inner; h; h = host.Doc().Obj(h)->parent)
        if (h == outer) return true;
    return false;
}

bool Has(const Object& o, standin::KindTrait t) { return standin::KindOf(o).Has(t); }

// An attribute the callbacks read and write as it is stored, as the
// plug-in's type C (a Boolean for a flag); 0 from a handle that names nothing.
template <typename T, T Object::*field, typename C = T>
struct Plain {
    // KT_READ makes a 0 or stale handle give C(), that is 0 or false, and never marks the object
    // changed.
    static C Get(CallBackBlock* cbp, ObjectHandle h) {
        KT_HOST(cbp, C());
        KT_READ(o, h, C());
        return static_cast<C>(o->*field);
    }
    static void Set(CallBackBlock* cbp, ObjectHandle h, C v) {
        KT_HOST(cbp, );
        KT_OBJ(o, h, );
        // A bool field turns any non-zero Boolean into true. Other fields are stored exactly as
        // given, so patterns, weights and colours get no range check.
        if constexpr (std::is_same_v<T, bool>) o->*field = v != 0;
        else o->*field = v;
    }
};

using PenPat = Plain<int16_t, &Object::penPat>;
using FillPat = Plain<int16_t, &Object::fillPat>;
using LineWeight = Plain<int16_t, &Object::lineWeight>;
using Color = Plain<ObjectColor, &Object::color>;
using ClassId = Plain<int32_t, &Object::classId>;  // set only through KT_SetObjectClass, which checks the id
using Locked = Plain<bool, &Object::locked, Boolean>;
using Visible = Plain<bool, &Object::visible, Boolean>;
using Selected = Plain<bool, &Object::selected, Boolean>;

}  // namespace

extern "C" {

// ---------------------------------------------------------------- identity and attributes

int16_t KT_GetObjectType(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, kObjNone);
    // A 0 or stale handle gives kObjNone.
    KT_READ(o, h, kObjNone);
    return o->type;
}

void KT_GetObjectName(CallBackBlock* cbp, ObjectHandle h, Str255 name) {
    KT_HOST(cbp, );
    // The name is emptied before the handle is checked, so a failed lookup leaves an empty string
    // instead of whatever the caller's buffer held.
    if (name) name[0] = 0;
    KT_READ(o, h, );
    kt::ToPStr(o->name, name);
}

void KT_SetObjectName(CallBackBlock* cbp, ObjectHandle h, ConstStringPtr name) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    o->name = kt::FromPStr(name);
}

int16_t KT_GetPenPat(CallBackBlock* cbp, ObjectHandle h) { return PenPat::Get(cbp, h); }
void KT_SetPenPat(CallBackBlock* cbp, ObjectHandle h, int16_t pat) { PenPat::Set(cbp, h, pat); }
int16_t KT_GetFillPat(CallBackBlock* cbp, ObjectHandle h) { return FillPat::Get(cbp, h); }
void KT_SetFillPat(CallBackBlock* cbp, ObjectHandle h, int16_t pat) { FillPat::Set(cbp, h, pat); }
int16_t KT_GetLineWeight(CallBackBlock* cbp, ObjectHandle h) { return LineWeight::Get(cbp, h); }
void KT_SetLineWeight(CallBackBlock* cbp, ObjectHandle h, int16_t mils) { LineWeight::Set(cbp, h, mils); }
void KT_SetColor(CallBackBlock* cbp, ObjectHandle h, ObjectColor color) { Color::Set(cbp, h, color); }
int32_t KT_GetObjectClass(CallBackBlock* cbp, ObjectHandle h) { return ClassId::Get(cbp, h); }
Boolean KT_IsLocked(CallBackBlock* cbp, ObjectHandle h) { return Locked::Get(cbp, h); }
Boolean KT_IsVisible(CallBackBlock* cbp, ObjectHandle h) { return Visible::Get(cbp, h); }
void KT_SetVisibility(CallBackBlock* cbp, ObjectHandle h, Boolean visible) { Visible::Set(cbp, h, visible); }

void KT_GetColor(CallBackBlock* cbp, ObjectHandle h, ObjectColor* color) {
    KT_HOST(cbp, );
    KT_READ(o, h, );
    if (color) *color = o->color;
}

// Only a class the drawing has.
void KT_SetObjectClass(CallBackBlock* cbp, ObjectHandle h, int32_t classId) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    // Class ids are indexes into Classes(), so valid ids run from 0 to size−1; with three classes,
    // 3 is refused, and the object keeps its old class.
    if (classId < 0 || static_cast<size_t>(classId) >= host.Doc().Classes().size()) {
        host.Fault("KT_SetObjectClass: no class has this id");
        return;
    }
    o->classId = classId;
}

// ---------------------------------------------------------------- the tree

ObjectHandle KT_ParentObject(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, 0);
    KT_OBJ(o, h, 0);
    return o->parent;
}

ObjectHandle KT_FirstMemberObj(CallBackBlock* cbp, ObjectHandle container) {
    KT_HOST(cbp, 0);
    KT_READ(o, container, 0);
    return o->firstMember;
}

ObjectHandle KT_LastMemberObj(CallBackBlock* cbp, ObjectHandle container) {
    KT_HOST(cbp, 0);
    KT_READ(o, container, 0);
    return o->lastMember;
}

// Within whichever list the object is in: its container's members or its
// owner's auxiliary objects.
ObjectHandle KT_NextObject(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, 0);
    KT_READ(o, h, 0);
    // The next object within whichever list o sits in, its container's members or its owner's
    // auxiliary objects; the last one gives 0.
    return o->next;
}

ObjectHandle KT_PrevObject(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, 0);
    KT_READ(o, h, 0);
    return o->prev;
}

void KT_AddObjectToContainer(CallBackBlock* cbp, ObjectHandle h, ObjectHandle container) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    KT_OBJ(c, container, );
    // Only a container whose kind has the kAcceptsMembers trait can take members.
    if (!Has(*c, standin::kAcceptsMembers)) {
        host.Fault("KT_AddObjectToContainer: the container cannot hold objects");
        return;
    }
    // Host-placed objects never move. The Within test refuses putting h into itself or into
    // anything under it.
    if (Has(*o, standin::kHostPlaced) || Within(host, container, h)) {
        host.Fault("KT_AddObjectToContainer: the object cannot go into that container");
        return;
    }
    // Beyond plain nesting, a symbol definition must not come to hold itself through the symbols
    // placed inside it.
    if (standin::ClosesSymbolCycle(host.Doc(), h, container)) {
        host.Fault("KT_AddObjectToContainer: a symbol definition would hold itself");
        return;
    }
    host.Doc().Append(h, container);
}

void KT_InsertObjectBefore(CallBackBlock* cbp, ObjectHandle h, ObjectHandle before) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    KT_OBJ(b, before, );
    // The new parent is before's parent, so before must sit in a container. That parent gets the
    // same self-nesting test as in KT_AddObjectToContainer, and h cannot go before itself.
    if (!b->parent || h == before || Has(*o, standin::kHostPlaced) || Within(host, b->parent, h)) {
        host.Fault("KT_InsertObjectBefore: the object cannot go there");
        return;
    }
    if (standin::ClosesSymbolCycle(host.Doc(), h, b->parent)) {
        host.Fault("KT_InsertObjectBefore: a symbol definition would hold itself");
        return;
    }
    host.Doc().InsertBefore(h, before);
}

void KT_DeleteObject(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    // Only the header is refused by type here; what DeleteTree does with the rest of the tree is
    // left to the document.
    if (o->type == kObjDrawingHeader) {
        host.Fault("KT_DeleteObject: the drawing header cannot be deleted");
        return;
    }
    host.Doc().DeleteTree(h);
}

ObjectHandle KT_DuplicateObject(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, 0);
    KT_OBJ(o, h, 0);
    if (Has(*o, standin::kHostPlaced)) {
        host.Fault("KT_DuplicateObject: layers and the header cannot be duplicated");
        return 0;
    }
    // When the document refuses the creation, 0 comes back with no fault.
    if (host.Doc().NextCreationFails()) return 0;
    ObjectHandle copy = host.Doc().CloneTree(h);
    // The copy is noted as detached for the plug-in that is calling, when there is one.
    if (standin::PlugIn* caller = host.PlugIns().Calling()) caller->NoteDetached(copy);
    return copy;
}

// Nothing is cached: bounds and the like are worked out when asked.
void KT_ResetObject(CallBackBlock* cbp, ObjectHandle h) {
    // The only effect is the handle check, so a stale handle is still reported as a fault.
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    (void)o;
}

// Likewise only the handle check; the Boolean argument is ignored.
void KT_DrawObject(CallBackBlock* cbp, ObjectHandle h, Boolean) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    (void)o;
}

// ---------------------------------------------------------------- selection

Boolean KT_IsSelected(CallBackBlock* cbp, ObjectHandle h) { return Selected::Get(cbp, h); }
// Only the object's flag is set; the selection lists are whatever Doc().Selected() gathers from
// those flags.
void KT_SelectObject(CallBackBlock* cbp, ObjectHandle h, Boolean select) { Selected::Set(cbp, h, select); }

void KT_DeselectAll(CallBackBlock* cbp) {
    KT_HOST(cbp, );
    host.Doc().DeselectAll();
}

int32_t KT_NumSelectedObjects(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return static_cast<int32_t>(host.Doc().Selected().size());
}

ObjectHandle KT_FirstSelectedObject(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    // The first handle in the order Selected() gives, or 0 when nothing is selected.
    std::vector<ObjectHandle> sel = host.Doc().Selected();
    return sel.empty() ? 0 : sel.front();
}

void KT_GetSelectionBounds(CallBackBlock* cbp, CoordRect* bounds) {
    KT_HOST(cbp, );
    if (!bounds) return;
    *bounds = CoordRect(0, 0, 0, 0);
    // The first rectangle replaces the zero rectangle, and each later one is united with it. When
    // no selected object has bounds, the result stays (0, 0, 0, 0).
    bool any = false;
    for (ObjectHandle h : kt::ReadDoc(host).Selected()) {
        CoordRect r;
        // Objects for which BoundsOf gives false add nothing.
        if (!standin::BoundsOf(kt::ReadDoc(host), *kt::ReadDoc(host).Obj(h), r)) continue;
        if (any) bounds->Union(r);
        else *bounds = r;
        any = true;
    }
}

// The selected objects go, in drawing order, into a new group on top of
// the current layer, which is then the only selected object.
ObjectHandle KT_GroupSelection(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    // The selection is taken before the group exists, so the new group never ends up inside
    // itself.
    std::vector<ObjectHandle> sel = host.Doc().Selected();
    if (sel.empty()) return 0;
    ObjectHandle g = host.Doc().CreateInCurrentLayer(kObjGroup);
    for (ObjectHandle h : sel) {
        // Append moves each object into the group in selection order and clears its flag, so none
        // of them stays selected.
        host.Doc().Append(h, g);
        host.Doc().Obj(h)->selected = false;
    }
    return g;
}

// ---------------------------------------------------------------- walks

// The handles are taken before the first callback; one deleted by an
// earlier callback is passed over.
void KT_ForEachObject(CallBackBlock* cbp, int16_t options, ForEachObjectProc proc, void* env) {
    KT_HOST(cbp, );
    if (!proc) {
        host.Fault("KT_ForEachObject without a callback");
        return;
    }
    // The options value is a base walk plus the optional kEachIntoGroups bit. For example,
    // kEachSelected | kEachIntoGroups walks each selected object and, under any with
    // kHitThroughMembers, its members, to any depth.
    bool intoGroups = (options & kEachIntoGroups) != 0;
    int base = options & ~kEachIntoGroups;
    std::vector<ObjectHandle> list;
    // The std::function lets add call itself, so each object is listed before its own members.
    std::function<void(ObjectHandle)> add = [&](ObjectHandle h) {
        list.push_back(h);
        if (intoGroups && Has(*host.Doc().Obj(h), standin::kHitThroughMembers))
            for (ObjectHandle m : host.Doc().Members(h)) add(m);
    };
    switch (base) {
        case kEachSelected:
            for (ObjectHandle h : host.Doc().Selected()) add(h);
            break;
        case kEachSelectedSymbolsAndWalls:
            // A wall also comes, once, when a member of it is selected.
            for (ObjectHandle h : host.Doc().SelectedAndHoldingWalls()) add(h);
            break;
        case kEachAllObjects:
            // Only the objects directly inside each layer are walked, from first to last member,
            // layer by layer.
            for (ObjectHandle layer : host.Doc().Layers())
                for (ObjectHandle h = kt::ReadDoc(host).Obj(layer)->firstMember; h; h = kt::ReadDoc(host).Obj(h)->next)
                    add(h);
            break;
        // An unknown base walk faults before proc is called even once.
        default: host.Fault("KT_ForEachObject: unknown walk option " + std::to_string(options)); return;
    }
    for (ObjectHandle h : list) {
        const Object* o = host.Doc().Obj(h);
        if (!o) continue;
        // For this walk, only objects with the kWalkedWithWalls trait reach proc, including
        // members added by kEachIntoGroups.
        if (base == kEachSelectedSymbolsAndWalls && !Has(*o, standin::kWalkedWithWalls)) continue;
        proc(h, cbp, env);
    }
}

void KT_ForEachLayer(CallBackBlock* cbp, ForEachLayerProc proc, void* env) {
    KT_HOST(cbp, );
    if (!proc) {
        host.Fault("KT_ForEachLayer without a callback");
        return;
    }
    for (ObjectHandle layer : host.Doc().Layers())
        if (host.Doc().Alive(layer)) proc(layer, cbp, env);
}

// ---------------------------------------------------------------- layers, classes, the header

ObjectHandle KT_GetCurrentLayer(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.Doc().CurrentLayer();
}

void KT_SetCurrentLayer(CallBackBlock* cbp, ObjectHandle layer) {
    KT_HOST(cbp, );
    // Takes faults as "KT_SetCurrentLayer: not a layer" when the handle is not a layer.
    if (!kt::Takes(host, layer, __func__, "a layer", kObjLayer)) return;
    host.Doc().SetCurrentLayer(layer);
}

// A new layer goes on top; a name already taken gives none.
ObjectHandle KT_CreateLayer(CallBackBlock* cbp, ConstStringPtr name, double scale) {
    KT_HOST(cbp, 0);
    std::string n = kt::FromPStr(name);
    // An empty name, a scale that is not positive (NaN included) or a name already in use all give
    // 0 with no fault.
    if (n.empty() || !(scale > 0) || host.Doc().FindLayer(n)) return 0;
    return host.Doc().NextCreationFails() ? 0 : host.Doc().AddLayer(n, scale);
}

// Of a layer, or of the layer an object lies in.
double KT_GetLayerScale(CallBackBlock* cbp, ObjectHandle layer) {
    KT_HOST(cbp, 0.0);
    KT_READ(o, layer, 0.0);
    while (o && o->type != kObjLayer) o = kt::ReadDoc(host).Obj(o->parent);
    return o ? o->Data<standin::LayerData>().scale : 0.0;
}

int16_t KT_GetProjection(CallBackBlock* cbp, ObjectHandle layer) {
    KT_HOST(cbp, 0);
    const standin::Object* o = kt::Reads(host, layer, __func__, "a layer", kObjLayer);
    if (!o) return 0;
    return o->Data<standin::LayerData>().projection;
}

// The two Boolean arguments are ignored; only the projection is stored.
void KT_SetProjection(CallBackBlock* cbp, ObjectHandle layer, int16_t projection, Boolean, Boolean) {
    KT_HOST(cbp, );
    standin::Object* o = kt::Takes(host, layer, __func__, "a layer", kObjLayer);
    if (!o) return;
    o->Edit<standin::LayerData>().projection = projection;
}

ObjectHandle KT_GetDrawingHeader(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.Doc().Header();
}

// Finds the class or makes it; -1 for an empty name.
int32_t KT_AddClass(CallBackBlock* cbp, ConstStringPtr name) {
    KT_HOST(cbp, -1);
    std::string n = kt::FromPStr(name);
    return n.empty() ? -1 : host.Doc().AddClass(n);
}

int32_t KT_ClassNameToID(CallBackBlock* cbp, ConstStringPtr name) {
    KT_HOST(cbp, -1);
    return host.Doc().ClassId(kt::FromPStr(name));
}

void KT_ClassIDToName(CallBackBlock* cbp, int32_t classId, Str255 name) {
    KT_HOST(cbp, );
    kt::ToPStr(host.Doc().ClassName(classId), name);
}

void KT_DoMenuName(CallBackBlock* cbp, ConstStringPtr menuName) {
    KT_HOST(cbp, );
    // The menu command only goes into the transcript.
    host.Transcript().Show(standin::Seen::MenuCommand, 0, 0, kt::FromPStr(menuName));
}

// ---------------------------------------------------------------- auxiliary and data objects

ObjectHandle KT_FirstAuxObject(CallBackBlock* cbp, ObjectHandle owner) {
    KT_HOST(cbp, 0);
    KT_READ(o, owner, 0);
    return o->firstAux;
}

ObjectHandle KT_FindAuxObject(CallBackBlock* cbp, ObjectHandle owner, int16_t type) {
    KT_HOST(cbp, 0);
    KT_READ(o, owner, 0);
    // The first auxiliary object of that type in list order, or 0 when there is none.
    for (ObjectHandle a : kt::ReadDoc(host).AuxObjects(owner))
        if (kt::ReadDoc(host).Obj(a)->type == type) return a;
    return 0;
}

void KT_AttachAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner) {
    KT_HOST(cbp, );
    KT_OBJ(a, aux, );
    KT_OBJ(o, owner, );
    // The same tests as for containers: nothing host-placed, and nothing attached to itself or to
    // anything under it.
    if (Has(*a, standin::kHostPlaced) || Within(host, owner, aux)) {
        host.Fault("KT_AttachAuxObject: the object cannot be attached there");
        return;
    }
    host.Doc().AttachAux(aux, owner);
}

// Detached, the object is in no list until attached or inserted again.
void KT_RemoveAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner) {
    KT_HOST(cbp, );
    // aux must be an auxiliary object whose parent is this owner; otherwise the fault reads
    // "KT_RemoveAuxObject: not an auxiliary object of that owner".
    auto ofOwner = [owner](const standin::Object& a) { return a.isAux && a.parent == owner; };
    if (!kt::Takes(host, aux, __func__, "an auxiliary object of that owner", ofOwner)) return;
    // Unlink only takes it out of the list; the object stays alive under its handle.
    host.Doc().Unlink(aux);
}

void KT_DeleteAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner) {
    KT_HOST(cbp, );
    auto ofOwner = [owner](const standin::Object& a) { return a.isAux && a.parent == owner; };
    if (!kt::Takes(host, aux, __func__, "an auxiliary object of that owner", ofOwner)) return;
    host.Doc().DeleteTree(aux);
}

ObjectHandle KT_NewDataObject(CallBackBlock* cbp, ObjectHandle owner, int32_t tag, int32_t size) {
    KT_HOST(cbp, 0);
    // A 0 owner is allowed and makes an unattached data object; a stale non-zero owner is a fault
    // through Live.
    if (owner && !kt::Live(host, owner, __func__)) return 0;
    // The size is checked here too, so the plug-in gets a fault; Host::NewDataObject on its own
    // would only set the memory error.
    if (size < kDataObjectHeaderSize) {
        host.Fault("KT_NewDataObject: a size below the host's header");
        return 0;
    }
    ObjectHandle h = host.NewDataObject(tag, size);
    if (h && owner) host.Doc().AttachAux(h, owner);
    return h;
}

ObjectHandle KT_FindDataObject(CallBackBlock* cbp, ObjectHandle owner, int32_t tag) {
    KT_HOST(cbp, 0);
    KT_READ(o, owner, 0);
    for (ObjectHandle a : kt::ReadDoc(host).AuxObjects(owner)) {
        const Object* d = kt::ReadDoc(host).Obj(a);
        // Only objects with a block are data objects; the first one whose tag matches is returned.
        if (Has(*d, standin::kHasBlock) && d->Data<standin::DataObjectData>().tag == tag) return a;
    }
    return 0;
}

// ---------------------------------------------------------------- undo

void KT_SetUndoMethod(CallBackBlock* cbp, int16_t method) {
    KT_HOST(cbp, );
    host.SetUndoMethod(method);
}

// A 0 handle (a creation that failed) registers nothing.
void KT_AddAfterSwapObject(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, );
    // Each entry is registered with the host in the order the calls arrive.
    if (h) host.Register(standin::UndoEntry::After, h);
}

void KT_AddBeforeSwapObject(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, );
    if (h) host.Register(standin::UndoEntry::Before, h);
}

void KT_AddBothSwapObject(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, );
    if (h) host.Register(standin::UndoEntry::Both, h);
}

}  // extern "C"
