// The host's callbacks on drawing objects as such: identity, attributes, the
// member tree, moving and turning, selection and walks over the drawing.
//
// Handles are the host's: valid until the object is deleted, never freed
// by a plug-in. Lengths and points are drawing coordinates; names are
// length-prefixed strings the caller provides room for (Str255). A handle
// that names no object is a fault (handle); getters then give 0 (or an
// all-zero box) and setters change nothing.
#pragma once

#include "host/HostTypes.h"

extern "C" {

// ---- objects: identity, attributes, tree
// One of the kObj codes of HostTypes.h; kObjNone for a dead handle.
// when: any; fault: handle
int16_t KT_GetObjectType(CallBackBlock* cbp, ObjectHandle h);
// The exact box of its geometry; all zero for an object without extent.
// when: any; fault: handle, address
void KT_GetObjectBounds(CallBackBlock* cbp, ObjectHandle h, CoordRect* bounds);
// Into name (Str255); empty when it has none.
// when: any; fault: handle
void KT_GetObjectName(CallBackBlock* cbp, ObjectHandle h, Str255 name);
// The name is copied; an empty one clears it.
// when: any; fault: handle
void KT_SetObjectName(CallBackBlock* cbp, ObjectHandle h, ConstStringPtr name);
// The container (or, for an auxiliary object, the owner); 0 for a layer or a free object.
// when: any; fault: handle
ObjectHandle KT_ParentObject(CallBackBlock* cbp, ObjectHandle h);
// The first (bottom) member of a layer, group, symbol or wall; 0 when it holds none.
// when: any; fault: handle
ObjectHandle KT_FirstMemberObj(CallBackBlock* cbp, ObjectHandle container);
// The last (top) member; 0 when it holds none.
// when: any; fault: handle
ObjectHandle KT_LastMemberObj(CallBackBlock* cbp, ObjectHandle container);
// The next in whichever list h is in (members or auxiliary objects); 0 at the end.
// when: any; fault: handle
ObjectHandle KT_NextObject(CallBackBlock* cbp, ObjectHandle h);
// The one before; 0 at the start.
// when: any; fault: handle
ObjectHandle KT_PrevObject(CallBackBlock* cbp, ObjectHandle h);
// Moves h to the end (the top) of container's members. Kind: a container
// that holds no members; place: h a layer or the header, container inside
// h, or a symbol definition that would hold itself.
// when: any; fault: handle, kind, place
void KT_AddObjectToContainer(CallBackBlock* cbp, ObjectHandle h, ObjectHandle container);
// Moves h into before's container, just ahead of (below) it. Place: before
// in no container or h itself, and the places KT_AddObjectToContainer refuses.
// when: any; fault: handle, place
void KT_InsertObjectBefore(CallBackBlock* cbp, ObjectHandle h, ObjectHandle before);
// Deletes h and everything it holds; register it for undo first (KTUndo.h).
// The drawing header is never deleted (kind).
// when: any; fault: handle, kind
void KT_DeleteObject(CallBackBlock* cbp, ObjectHandle h);
// A copy of h and its members, in no container: the plug-in places it
// (KT_AddObjectToContainer) or deletes it before it returns. 0 when no copy
// was made, or for a layer or the header (kind).
// when: any; fault: handle, kind
ObjectHandle KT_DuplicateObject(CallBackBlock* cbp, ObjectHandle h);
// After changing an object's geometry directly: bounds are worked out again when asked.
// when: any; fault: handle
void KT_ResetObject(CallBackBlock* cbp, ObjectHandle h);
// By (dx, dy) coordinates, members too; a move that would leave the coordinates moves nothing.
// when: any; fault: handle, coords
void KT_MoveObject(CallBackBlock* cbp, ObjectHandle h, int32_t dx, int32_t dy);
// 3D loci, 3D polygons and symbols take dz; other objects move in plan.
// when: any; fault: handle, coords
void KT_MoveObject3D(CallBackBlock* cbp, ObjectHandle h, int32_t dx, int32_t dy, int32_t dz);
// Degrees counter-clockwise about centre; the handle written back may
// differ. Kind: a layer or the header; value: an angle that is not finite.
// when: any; fault: address, handle, kind, value, coords
void KT_RotateObject(CallBackBlock* cbp, ObjectHandle* h, const CoordPt* centre, double degrees);
// Asks the host to draw h on screen now; the drawing is unchanged.
// when: any; fault: handle
void KT_DrawObject(CallBackBlock* cbp, ObjectHandle h, Boolean flag = 0);

// Patterns: 0 none, 1 the background colour, 2 the foreground colour,
// higher the bit patterns, negative a dashed pen; weights in mils.
// when: any; fault: handle
int16_t KT_GetPenPat(CallBackBlock* cbp, ObjectHandle h);
// Taken as given.
// when: any; fault: handle
void KT_SetPenPat(CallBackBlock* cbp, ObjectHandle h, int16_t pat);
// The fill pattern code.
// when: any; fault: handle
int16_t KT_GetFillPat(CallBackBlock* cbp, ObjectHandle h);
// Taken as given.
// when: any; fault: handle
void KT_SetFillPat(CallBackBlock* cbp, ObjectHandle h, int16_t pat);
// In mils.
// when: any; fault: handle
int16_t KT_GetLineWeight(CallBackBlock* cbp, ObjectHandle h);
// In mils; taken as given.
// when: any; fault: handle
void KT_SetLineWeight(CallBackBlock* cbp, ObjectHandle h, int16_t mils);
// Into *color; nothing for a 0 address.
// when: any; fault: handle
void KT_GetColor(CallBackBlock* cbp, ObjectHandle h, ObjectColor* color);
// The pen and fill colours, as palette indexes.
// when: any; fault: handle
void KT_SetColor(CallBackBlock* cbp, ObjectHandle h, ObjectColor color);
// The class id.
// when: any; fault: handle
int32_t KT_GetObjectClass(CallBackBlock* cbp, ObjectHandle h);
// One of the drawing's class ids; on a fault the class stays.
// when: any; fault: handle, value
void KT_SetObjectClass(CallBackBlock* cbp, ObjectHandle h, int32_t classId);
// Whether the user locked the object.
// when: any; fault: handle
Boolean KT_IsLocked(CallBackBlock* cbp, ObjectHandle h);
// False for an object hidden by KT_SetVisibility.
// when: any; fault: handle
Boolean KT_IsVisible(CallBackBlock* cbp, ObjectHandle h);
// A hidden object is not drawn.
// when: any; fault: handle
void KT_SetVisibility(CallBackBlock* cbp, ObjectHandle h, Boolean visible);

// ---- selection
// Whether the object is selected.
// when: any; fault: handle
Boolean KT_IsSelected(CallBackBlock* cbp, ObjectHandle h);
// Selects or deselects h alone; others keep their state.
// when: any; fault: handle
void KT_SelectObject(CallBackBlock* cbp, ObjectHandle h, Boolean select);
// In every layer.
// when: any; fault: none
void KT_DeselectAll(CallBackBlock* cbp);
// Top-level objects only, in every layer.
// when: any; fault: none
int32_t KT_NumSelectedObjects(CallBackBlock* cbp);
// The first selected top-level object in drawing order, 0 when none is.
// when: any; fault: none
ObjectHandle KT_FirstSelectedObject(CallBackBlock* cbp);
// The union of their boxes; all zero when nothing with extent is selected. Nothing for a 0 address.
// when: any; fault: none
void KT_GetSelectionBounds(CallBackBlock* cbp, CoordRect* bounds);
// The selected objects moved into a new group in the current layer; 0 when nothing is selected.
// when: any; fault: none
ObjectHandle KT_GroupSelection(CallBackBlock* cbp);

// ---- walks: callbacks run before the walk returns
// options: kEachSelected, kEachAllObjects or kEachSelectedSymbolsAndWalls
// (a wall also once when a member of it is selected), plus kEachIntoGroups
// for members of groups (value: another); env is handed to proc untouched. The
// objects are taken before the first call, so proc may delete the one it
// is given.
typedef void (*ForEachObjectProc)(ObjectHandle h, CallBackBlock* cbp, void* env);
// when: any; fault: address, value
void KT_ForEachObject(CallBackBlock* cbp, int16_t options, ForEachObjectProc proc, void* env);

// ---- attributes from one object to another: pen and fill patterns, line
// weight, colours and class
void CopyAttributes(CallBackBlock* cbp, ObjectHandle from, ObjectHandle to);

}  // extern "C"
