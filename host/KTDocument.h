// The host's callbacks on the document as a whole: the host's version, the
// document's units, layers, classes, the drawing header, the user origin
// and program variables.
#pragma once

#include "host/HostTypes.h"

extern "C" {

// ---- host and units
// Fills what is given (addresses may be 0).
// when: any; fault: none
void KT_GetHostInfo(CallBackBlock* cbp, int16_t* product, int16_t* majorVersion, int16_t* minorVersion);
// Into *units: coordinates per drawing unit, drawing units per inch, the unit mark; nothing for a 0 address.
// when: any; fault: none
void KT_GetUnits(CallBackBlock* cbp, UnitsRecord* units);
// A length in inches as drawing coordinates (unitsPerInch times scale per inch), unrounded.
// when: any; fault: none
double KT_UnitsLengthToCoordLength(CallBackBlock* cbp, double unitsLength);
// Drawing coordinates and inches on paper, at the current layer's scale.
// when: any; fault: none
double KT_CoordLengthToPageLength(CallBackBlock* cbp, double coords);
// when: any; fault: none
double KT_PageLengthToCoordLength(CallBackBlock* cbp, double pageInches);
// A length in coordinates as the document shows it (up to three decimals, the unit mark), into out (Str255).
// when: any; fault: none
void KT_CoordToDimString(CallBackBlock* cbp, int32_t length, Str255 out);

// ---- layers, classes, the drawing header
typedef void (*ForEachLayerProc)(ObjectHandle layer, CallBackBlock* cbp, void* env);
// The layer new objects go into.
// when: any; fault: none
ObjectHandle KT_GetCurrentLayer(CallBackBlock* cbp);
// On a fault the current layer stays.
// when: any; fault: handle, kind
void KT_SetCurrentLayer(CallBackBlock* cbp, ObjectHandle layer);
// A new top layer of scale > 0; 0 for an empty or taken name, a bad scale or no memory.
// when: any; fault: none
ObjectHandle KT_CreateLayer(CallBackBlock* cbp, ConstStringPtr name, double scale);
// Of a layer, or of the layer an object lies in; 0 for an object in no layer.
// when: any; fault: handle
double KT_GetLayerScale(CallBackBlock* cbp, ObjectHandle layer);
// The header object, owner of the drawing's own auxiliary and data objects; never deleted.
// when: any; fault: none
ObjectHandle KT_GetDrawingHeader(CallBackBlock* cbp);
// The class's id, made if new; -1 for an empty name.
// when: any; fault: none
int32_t KT_AddClass(CallBackBlock* cbp, ConstStringPtr name);
// The class's id, -1 when the drawing has none of that name.
// when: any; fault: none
int32_t KT_ClassNameToID(CallBackBlock* cbp, ConstStringPtr name);
// Into name (Str255); empty for an id the drawing does not have.
// when: any; fault: none
void KT_ClassIDToName(CallBackBlock* cbp, int32_t classId, Str255 name);
// Calls proc for each layer in the drawing's order.
// when: any; fault: address
void KT_ForEachLayer(CallBackBlock* cbp, ForEachLayerProc proc, void* env);
// Where new objects go: the current layer, or the symbol definition being edited.
// when: any; fault: none
ObjectHandle KT_GetDefaultContainer(CallBackBlock* cbp);

// ---- the user origin and program variables
// The point the user's coordinates are measured from (absolute coordinates).
// when: any; fault: address
void KT_GetUserOrigin(CallBackBlock* cbp, CoordPt* origin);
// In absolute coordinates.
// when: any; fault: address
void KT_SetUserOrigin(CallBackBlock* cbp, const CoordPt* origin);
// A host setting by selector, copied to or from `value` (its size is the
// selector's); false when the host has no such variable.
// when: any; fault: address
Boolean KT_GetProgramVariable(CallBackBlock* cbp, int16_t selector, void* value);
// False, and nothing changes, for a selector the host does not have.
// when: any; fault: address
Boolean KT_SetProgramVariable(CallBackBlock* cbp, int16_t selector, const void* value);

}  // extern "C"

// ---- the grid
extern "C" {

// The drawing's grid spacing along x and along y, in coordinates.
// when: any; fault: address
void KT_GetGridUnits(CallBackBlock* cbp, CoordPt* spacing);

}  // extern "C"

// ---- angles as text
extern "C" {

// Degrees in the document's angle format, length-prefixed ("90.0000°"); an
// angle that is not finite (value) is written as 0.
// when: any; fault: address, value
void KT_AngleToString(CallBackBlock* cbp, double degrees, Str255 out);

}  // extern "C"
