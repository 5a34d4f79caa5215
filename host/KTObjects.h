// The host's callbacks on drawing objects as such: identity, attributes, the
// member tree, moving and turning, selection and walks over the drawing.
//
// Handles are the host's: valid until the object is deleted, never freed
// by a plug-in. Lengths and points are drawing coordinates; names are
// length-prefixed strings the caller provides room for (Str255). A handle
// that names no object is a fault the host records; getters then give 0
// (or an all-zero box) and setters change nothing.
#pragma once

#include "host/HostTypes.h"

extern "C" {

// ---- objects: identity, attributes, tree
int16_t KT_GetObjectType(CallBackBlock* cbp, ObjectHandle h);
void KT_GetObjectBounds(CallBackBlock* cbp, ObjectHandle h, CoordRect* bounds);
void KT_GetObjectName(CallBackBlock* cbp, ObjectHandle h, Str255 name);
void KT_SetObjectName(CallBackBlock* cbp, ObjectHandle h, ConstStringPtr name);
ObjectHandle KT_ParentObject(CallBackBlock* cbp, ObjectHandle h);
ObjectHandle KT_FirstMemberObj(CallBackBlock* cbp, ObjectHandle container);
ObjectHandle KT_LastMemberObj(CallBackBlock* cbp, ObjectHandle container);
ObjectHandle KT_NextObject(CallBackBlock* cbp, ObjectHandle h);
ObjectHandle KT_PrevObject(CallBackBlock* cbp, ObjectHandle h);
void KT_AddObjectToContainer(CallBackBlock* cbp, ObjectHandle h, ObjectHandle container);
void KT_InsertObjectBefore(CallBackBlock* cbp, ObjectHandle h, ObjectHandle before);
// Deletes h and everything it holds; register it for undo first (KTUndo.h).
void KT_DeleteObject(CallBackBlock* cbp, ObjectHandle h);
// A copy of h and its members, in no container: the plug-in places it
// (KT_AddObjectToContainer) or deletes it before it returns. 0 when no copy
// was made.
ObjectHandle KT_DuplicateObject(CallBackBlock* cbp, ObjectHandle h);
void KT_ResetObject(CallBackBlock* cbp, ObjectHandle h);
void KT_MoveObject(CallBackBlock* cbp, ObjectHandle h, int32_t dx, int32_t dy);
void KT_MoveObject3D(CallBackBlock* cbp, ObjectHandle h, int32_t dx, int32_t dy, int32_t dz);
// Degrees counter-clockwise about centre; the handle written back may differ.
void KT_RotateObject(CallBackBlock* cbp, ObjectHandle* h, const CoordPt* centre, double degrees);
void KT_DrawObject(CallBackBlock* cbp, ObjectHandle h, Boolean flag = 0);

// Patterns: 0 none, 1 the background colour, 2 the foreground colour,
// higher the bit patterns, negative a dashed pen; weights in mils.
int16_t KT_GetPenPat(CallBackBlock* cbp, ObjectHandle h);
void KT_SetPenPat(CallBackBlock* cbp, ObjectHandle h, int16_t pat);
int16_t KT_GetFillPat(CallBackBlock* cbp, ObjectHandle h);
void KT_SetFillPat(CallBackBlock* cbp, ObjectHandle h, int16_t pat);
int16_t KT_GetLineWeight(CallBackBlock* cbp, ObjectHandle h);
void KT_SetLineWeight(CallBackBlock* cbp, ObjectHandle h, int16_t mils);
void KT_GetColor(CallBackBlock* cbp, ObjectHandle h, ObjectColor* color);
void KT_SetColor(CallBackBlock* cbp, ObjectHandle h, ObjectColor color);
int32_t KT_GetObjectClass(CallBackBlock* cbp, ObjectHandle h);
void KT_SetObjectClass(CallBackBlock* cbp, ObjectHandle h, int32_t classId);
Boolean KT_IsLocked(CallBackBlock* cbp, ObjectHandle h);
Boolean KT_IsVisible(CallBackBlock* cbp, ObjectHandle h);
void KT_SetVisibility(CallBackBlock* cbp, ObjectHandle h, Boolean visible);

// ---- selection
Boolean KT_IsSelected(CallBackBlock* cbp, ObjectHandle h);
void KT_SelectObject(CallBackBlock* cbp, ObjectHandle h, Boolean select);
void KT_DeselectAll(CallBackBlock* cbp);
int32_t KT_NumSelectedObjects(CallBackBlock* cbp);
ObjectHandle KT_FirstSelectedObject(CallBackBlock* cbp);
void KT_GetSelectionBounds(CallBackBlock* cbp, CoordRect* bounds);
// The selected objects moved into a new group in the current layer; 0 when nothing is selected.
ObjectHandle KT_GroupSelection(CallBackBlock* cbp);

// ---- walks: callbacks run before the walk returns
// options: kEachSelected or kEachAllObjects, plus kEachIntoGroups for
// members of groups; env is handed to proc untouched. The objects are taken
// before the first call, so proc may delete the one it is given.
typedef void (*ForEachObjectProc)(ObjectHandle h, CallBackBlock* cbp, void* env);
void KT_ForEachObject(CallBackBlock* cbp, int16_t options, ForEachObjectProc proc, void* env);

// ---- attributes from one object to another: pen and fill patterns, line
// weight, colours and class
void CopyAttributes(CallBackBlock* cbp, ObjectHandle from, ObjectHandle to);

}  // extern "C"
