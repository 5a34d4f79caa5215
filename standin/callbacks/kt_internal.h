// Shared by the host's callback files: entering a call, looking up handles,
// strings, and the plan geometry of drawing objects.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/HostTypes.h"
#include "standin/callbacks/Host.h"
#include "standin/document/kinds/Kind.h"

// Opens a callback: `host` is the host behind the block, or the callback
// returns `fail` (empty for a void one).
#define KT_HOST(cbp, fail)                                   \
    ::standin::Host* hostp_ = ::standin::kt::Enter(cbp);     \
    if (!hostp_) return fail;                                \
    ::standin::Host& host = *hostp_

// `o` is the live object of handle h, or the callback returns `fail`.
#define KT_OBJ(o, h, fail)                                           \
    ::standin::Object* o = ::standin::kt::Live(host, h, __func__);   \
    if (!o) return fail

// The same to read: the object is not handed out for change, so a getter
// marks nothing changed (the hit test's index keeps what it has).
#define KT_READ(o, h, fail)                                                \
    const ::standin::Object* o = ::standin::kt::ReadLive(host, h, __func__); \
    if (!o) return fail

namespace standin {
namespace kt {

// The host behind a callback block; a stale block is recorded as a fault
// but still answered, so one bad call does not hide the ones after it.
Host* Enter(CallBackBlock* cbp);

// The object named by a non-zero handle; a handle that names nothing is a
// fault (a plug-in using an object after deleting it). 0 gives nullptr quietly.
Object* Live(Host& host, ObjectHandle h, const char* fn);
// The same for reading it.
const Object* ReadLive(Host& host, ObjectHandle h, const char* fn);
// The drawing to read: what it hands out is not marked changed.
inline const Document& ReadDoc(const Host& host) { return host.Doc(); }

// ---- what a call takes: types (kObjLayer), kind traits (kPolyshape) or a
// test of the object, any one of them enough.
inline bool Accepts(const Object& o, int16_t type) { return o.type == type; }
inline bool Accepts(const Object& o, KindTrait trait) { return KindOf(o).Has(trait); }
template <typename Test, typename = decltype(std::declval<Test>()(std::declval<const Object&>()))>
bool Accepts(const Object& o, Test test) {
    return test(o);
}

// Whether the call takes o; otherwise a fault "<fn>: not <what>", as in
// "KT_SetCurrentLayer: not a layer".
template <typename... Kinds>
bool Is(Host& host, const Object& o, const char* fn, const char* what, Kinds... kinds) {
    if ((Accepts(o, kinds) || ...)) return true;
    host.Fault(std::string(fn) + ": not " + what);
    return false;
}

// The live object of h when the call takes it (see Live and Is); nullptr,
// after the fault, when not.
template <typename... Kinds>
Object* Takes(Host& host, ObjectHandle h, const char* fn, const char* what, Kinds... kinds) {
    Object* o = Live(host, h, fn);
    return o && Is(host, *o, fn, what, kinds...) ? o : nullptr;
}

// Takes for a call that only reads the object.
template <typename... Kinds>
const Object* Reads(Host& host, ObjectHandle h, const char* fn, const char* what, Kinds... kinds) {
    const Object* o = ReadLive(host, h, fn);
    return o && Is(host, *o, fn, what, kinds...) ? o : nullptr;
}

using ::FromPStr;
using ::ToPStr;

// ---- plan geometry (kt_geometry.cpp); bounds are BoundsOf (kinds/Kind.h)

// Moves the object and everything inside it.
void MoveTree(Host& host, ObjectHandle h, int32_t dx, int32_t dy, int32_t dz);
// Whether the object's box moved by (dx, dy) is still inside the coordinates;
// a move that would wrap it to the far side is a fault of `fn`'s caller.
bool MoveStaysInside(Host& host, const Object& o, int32_t dx, int32_t dy, const char* fn);
// The same for a turn.
bool TurnStaysInside(Host& host, const Object& o, const Turn& turn, const char* fn);

// The corners of a polygon standing for the object's outline (curves
// flattened, repeats dropped); false for kinds that have no such outline.
bool PolygonVertices(const Object& o, std::vector<Vertex>& verts, bool& closed);

// Turns the object and everything inside it. Shapes that cannot stay their
// kind at that angle become polygons.
void RotateTree(Host& host, ObjectHandle h, const Turn& turn);
// Moves the object to a new handle in its place (kt_shapes.cpp); gives the new handle.
ObjectHandle ReplaceByNewHandle(Host& host, ObjectHandle h);

struct Hit {
    ObjectHandle handle = 0;
    int16_t part = 0;  // 0 none, 1 a selection handle, 2 the outline, 3 inside a filled shape
};
// The topmost object at p within tol: the current layer from the last
// member down, then the layers below it.
Hit HitTest(const Host& host, const CoordPt& p, double tol);

// Length in the drawing's units with the unit mark.
std::string DimString(const Host& host, double coords);

}  // namespace kt
}  // namespace standin
