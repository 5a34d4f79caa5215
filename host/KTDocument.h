// The host's callbacks on the document as a whole: the host's version, the
// document's units, layers, classes, the drawing header, the user origin
// and program variables.
#pragma once

#include "host/HostTypes.h"

extern "C" {

// ---- host and units
void KT_GetHostInfo(CallBackBlock* cbp, int16_t* product, int16_t* majorVersion, int16_t* minorVersion);
void KT_GetUnits(CallBackBlock* cbp, UnitsRecord* units);
double KT_UnitsLengthToCoordLength(CallBackBlock* cbp, double unitsLength);
// Drawing coordinates and inches on paper, at the current layer's scale.
double KT_CoordLengthToPageLength(CallBackBlock* cbp, double coords);
double KT_PageLengthToCoordLength(CallBackBlock* cbp, double pageInches);
void KT_CoordToDimString(CallBackBlock* cbp, int32_t length, Str255 out);

// ---- layers, classes, the drawing header
typedef void (*ForEachLayerProc)(ObjectHandle layer, CallBackBlock* cbp, void* env);
ObjectHandle KT_GetCurrentLayer(CallBackBlock* cbp);
void KT_SetCurrentLayer(CallBackBlock* cbp, ObjectHandle layer);
ObjectHandle KT_CreateLayer(CallBackBlock* cbp, ConstStringPtr name, double scale);
double KT_GetLayerScale(CallBackBlock* cbp, ObjectHandle layer);
ObjectHandle KT_GetDrawingHeader(CallBackBlock* cbp);
int32_t KT_AddClass(CallBackBlock* cbp, ConstStringPtr name);
int32_t KT_ClassNameToID(CallBackBlock* cbp, ConstStringPtr name);
void KT_ClassIDToName(CallBackBlock* cbp, int32_t classId, Str255 name);
void KT_ForEachLayer(CallBackBlock* cbp, ForEachLayerProc proc, void* env);
// Where new objects go: the current layer, or the symbol definition being edited.
ObjectHandle KT_GetDefaultContainer(CallBackBlock* cbp);

// ---- the user origin and program variables
// The point the user's coordinates are measured from (absolute coordinates).
void KT_GetUserOrigin(CallBackBlock* cbp, CoordPt* origin);
void KT_SetUserOrigin(CallBackBlock* cbp, const CoordPt* origin);
// A host setting by selector, copied to or from `value` (its size is the
// selector's); false when the host has no such variable.
Boolean KT_GetProgramVariable(CallBackBlock* cbp, int16_t selector, void* value);
Boolean KT_SetProgramVariable(CallBackBlock* cbp, int16_t selector, const void* value);

}  // extern "C"

// ---- the grid
extern "C" {

// The drawing's grid spacing along x and along y, in coordinates.
void KT_GetGridUnits(CallBackBlock* cbp, CoordPt* spacing);

}  // extern "C"

// ---- angles as text
extern "C" {

// Degrees in the document's angle format, length-prefixed ("90.0000°").
void KT_AngleToString(CallBackBlock* cbp, double degrees, Str255 out);

}  // extern "C"
