// The host's callback functions. Every one takes the call's callback block
// first; points, rectangles and 3D points pass by address.
#pragma once

#include "host/HostTypes.h"

extern "C" {

typedef void (*ForEachObjectProc)(ObjectHandle h, CallBackBlock* cbp, void* env);
typedef void (*ForEachLayerProc)(ObjectHandle layer, CallBackBlock* cbp, void* env);
typedef void (*Interactive2DProc)(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env);
typedef Boolean (*ForEachBreakProc)(int32_t unused, int16_t index, int32_t offset, int32_t kind, void* breakRecord,
                                    CallBackBlock* cbp, void* env);

// ---- host and units
void KT_GetHostInfo(CallBackBlock* cbp, int16_t* product, int16_t* majorVersion, int16_t* minorVersion);
void KT_GetUnits(CallBackBlock* cbp, UnitsRecord* units);
double KT_UnitsLengthToCoordLength(CallBackBlock* cbp, double unitsLength);
void KT_CoordToDimString(CallBackBlock* cbp, int32_t length, Str255 out);
int32_t KT_GetTickCount(CallBackBlock* cbp);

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
void KT_DeleteObject(CallBackBlock* cbp, ObjectHandle h);
ObjectHandle KT_DuplicateObject(CallBackBlock* cbp, ObjectHandle h);
void KT_ResetObject(CallBackBlock* cbp, ObjectHandle h);
void KT_MoveObject(CallBackBlock* cbp, ObjectHandle h, int32_t dx, int32_t dy);
void KT_MoveObject3D(CallBackBlock* cbp, ObjectHandle h, int32_t dx, int32_t dy, int32_t dz);
// Degrees counter-clockwise about centre; the handle written back may differ.
void KT_RotateObject(CallBackBlock* cbp, ObjectHandle* h, const CoordPt* centre, double degrees);
// The crossing of the infinite lines a1-a2 and b1-b2 (when not parallel);
// onBoth: it lies on both segments.
void KT_LineLineIntersect(CallBackBlock* cbp, const XCoordPt* a1, const XCoordPt* a2, const XCoordPt* b1,
                          const XCoordPt* b2, Boolean* parallel, Boolean* onBoth, XCoordPt* at);
void KT_DrawObject(CallBackBlock* cbp, ObjectHandle h, Boolean flag = 0);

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
ObjectHandle KT_GroupSelection(CallBackBlock* cbp);

// ---- walks: callbacks run before the walk returns
void KT_ForEachObject(CallBackBlock* cbp, int16_t options, ForEachObjectProc proc, void* env);
void KT_ForEachLayer(CallBackBlock* cbp, ForEachLayerProc proc, void* env);

// ---- creation (new objects go into the current layer, selected)
ObjectHandle KT_CreateLine(CallBackBlock* cbp, const CoordPt* start, const CoordPt* end);
ObjectHandle KT_CreateRectangle(CallBackBlock* cbp, const CoordRect* r);
ObjectHandle KT_CreateRoundRect(CallBackBlock* cbp, const CoordRect* r, int32_t xDiam, int32_t yDiam);
ObjectHandle KT_CreateOval(CallBackBlock* cbp, const CoordRect* r);
// Angles in degrees, counter-clockwise from +x.
ObjectHandle KT_CreateArc(CallBackBlock* cbp, const CoordRect* r, double startAngle, double sweepAngle);
ObjectHandle KT_CreateQArc(CallBackBlock* cbp, const CoordRect* r, int16_t quadrant);
ObjectHandle KT_CreatePolyshape(CallBackBlock* cbp);  // an empty polygon; a curve vertex makes it a polyline
ObjectHandle KT_CreatePolygon(CallBackBlock* cbp);    // an empty polygon
ObjectHandle KT_CreateLocus(CallBackBlock* cbp, const CoordPt* p);
ObjectHandle KT_CreateLocus3D(CallBackBlock* cbp, const CoordPt3* p);
ObjectHandle KT_Create3DPoly(CallBackBlock* cbp);
ObjectHandle KT_CreateGroup(CallBackBlock* cbp);
ObjectHandle KT_CreateTextBlock(CallBackBlock* cbp, ConstStringPtr text, const CoordPt* topLeft);

// ---- lines, rectangles, arcs
void KT_GetEndPoints(CallBackBlock* cbp, ObjectHandle h, CoordPt* start, CoordPt* end);
void KT_SetEndPoints(CallBackBlock* cbp, ObjectHandle h, const CoordPt* start, const CoordPt* end);
void KT_GetArcInfo(CallBackBlock* cbp, ObjectHandle h, CoordRect* r, double* startAngle, double* sweepAngle);
void KT_GetRRectDiameters(CallBackBlock* cbp, ObjectHandle h, int32_t* xDiam, int32_t* yDiam);
int16_t KT_GetQArcQuadrant(CallBackBlock* cbp, ObjectHandle h);

// ---- arrowheads of lines: the document's default style and size, and
// which ends of a line carry one
void KT_GetDefaultArrowHeads(CallBackBlock* cbp, int16_t* style, int16_t* size);
void KT_SetArrowHeads(CallBackBlock* cbp, ObjectHandle line, Boolean atStart, Boolean atEnd, int16_t style, int16_t size);
void KT_GetArrowHeads(CallBackBlock* cbp, ObjectHandle line, Boolean* atStart, Boolean* atEnd, int16_t* style,
                      int16_t* size);

// ---- polyshapes (1-based vertex indexes)
int32_t KT_CountVertices(CallBackBlock* cbp, ObjectHandle h);
Boolean KT_AddVertex(CallBackBlock* cbp, ObjectHandle h, const CoordPt* p, int16_t vertexType, int32_t radius);
Boolean KT_InsertVertex(CallBackBlock* cbp, ObjectHandle h, const CoordPt* p, int32_t beforeIndex, int16_t vertexType,
                        int32_t radius);
void KT_GetVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, CoordPt* p, int16_t* vertexType, int32_t* radius);
void KT_SetVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, const CoordPt* p, int16_t vertexType, int32_t radius);
void KT_DeleteVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index);
Boolean KT_GetPolyShapeClose(CallBackBlock* cbp, ObjectHandle h);
void KT_SetPolyShapeClose(CallBackBlock* cbp, ObjectHandle h, Boolean closed);
void KT_MakePolyshapeValid(CallBackBlock* cbp, ObjectHandle h);
ObjectHandle KT_ConvertToPolygon(CallBackBlock* cbp, ObjectHandle h, Boolean keepOriginal);

// ---- 3D
void KT_GetLocus3DPosition(CallBackBlock* cbp, ObjectHandle h, CoordPt3* p);
void KT_SetLocus3DPosition(CallBackBlock* cbp, ObjectHandle h, const CoordPt3* p);
Boolean KT_Add3DVertex(CallBackBlock* cbp, ObjectHandle h, const CoordPt3* p);
void KT_Get3DVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, CoordPt3* p);
void KT_Set3DVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, const CoordPt3* p);
// Corners (left, top, highest z) then (right, bottom, lowest z).
void KT_GetObjectCube(CallBackBlock* cbp, ObjectHandle h, CoordPt3* first, CoordPt3* second);

// ---- layers, classes, the drawing header
ObjectHandle KT_GetCurrentLayer(CallBackBlock* cbp);
void KT_SetCurrentLayer(CallBackBlock* cbp, ObjectHandle layer);
ObjectHandle KT_CreateLayer(CallBackBlock* cbp, ConstStringPtr name, double scale);
double KT_GetLayerScale(CallBackBlock* cbp, ObjectHandle layer);
int16_t KT_GetProjection(CallBackBlock* cbp, ObjectHandle layer);
void KT_SetProjection(CallBackBlock* cbp, ObjectHandle layer, int16_t projection, Boolean flag1 = 0,
                      Boolean flag2 = 1);
ObjectHandle KT_GetDrawingHeader(CallBackBlock* cbp);
int32_t KT_AddClass(CallBackBlock* cbp, ConstStringPtr name);
int32_t KT_ClassNameToID(CallBackBlock* cbp, ConstStringPtr name);
void KT_ClassIDToName(CallBackBlock* cbp, int32_t classId, Str255 name);
void KT_DoMenuName(CallBackBlock* cbp, ConstStringPtr menuName);

// ---- auxiliary and data objects
ObjectHandle KT_FirstAuxObject(CallBackBlock* cbp, ObjectHandle owner);
ObjectHandle KT_FindAuxObject(CallBackBlock* cbp, ObjectHandle owner, int16_t type);
void KT_AttachAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner);
void KT_RemoveAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner);
void KT_DeleteAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner);
// The returned handle is also a memory handle whose block holds the data,
// the host's 22-byte header first.
ObjectHandle KT_NewDataObject(CallBackBlock* cbp, ObjectHandle owner, int32_t tag, int32_t size);
ObjectHandle KT_FindDataObject(CallBackBlock* cbp, ObjectHandle owner, int32_t tag);

// ---- undo
void KT_SetUndoMethod(CallBackBlock* cbp, int16_t method);
void KT_AddAfterSwapObject(CallBackBlock* cbp, ObjectHandle h);
void KT_AddBeforeSwapObject(CallBackBlock* cbp, ObjectHandle h);
void KT_AddBothSwapObject(CallBackBlock* cbp, ObjectHandle h);

// ---- interaction
void KT_Interactive2DDraw(CallBackBlock* cbp, int16_t mode, int32_t mode2, Interactive2DProc proc, void* env);
void KT_GetCoords(CallBackBlock* cbp, CoordPt* p);
void KT_TrackTool(CallBackBlock* cbp, ObjectHandle* h, int16_t* part, int32_t* extra);
void KT_AddRadioMode(CallBackBlock* cbp, int16_t initial, int16_t count, const int16_t* iconIds);
void KT_AddButtonMode(CallBackBlock* cbp, int16_t iconId);
int16_t KT_GetModeValue(CallBackBlock* cbp, int16_t group);
void KT_SetModeValue(CallBackBlock* cbp, int16_t group, int16_t value);
void KT_EnableMode(CallBackBlock* cbp, int16_t group, Boolean enable);
void KT_SetHelpString(CallBackBlock* cbp, ConstStringPtr text);
// Feedback drawn during a drag; arcs as KT_CreateArc takes them.
void KT_DrawCoordLine(CallBackBlock* cbp, const CoordPt* a, const CoordPt* b);
void KT_DrawCoordRect(CallBackBlock* cbp, const CoordRect* r);
void KT_DrawCoordArc(CallBackBlock* cbp, const CoordRect* r, double startAngle, double sweepAngle);
// Whether changes made through callbacks redraw the window.
void KT_SetCallBackInval(CallBackBlock* cbp, Boolean inval);
Boolean KT_GetCallBackInval(CallBackBlock* cbp);
int32_t KT_GetModifierFlags(CallBackBlock* cbp);

// ---- data display bar
void KT_ClearDataDisplayBar(CallBackBlock* cbp);
void KT_SetDataDisplayBarField(CallBackBlock* cbp, int16_t field, int16_t kind, ConstStringPtr label);
void KT_SetDimUserBarValue(CallBackBlock* cbp, int16_t field, int32_t length);
void KT_SetFloatUserBarValue(CallBackBlock* cbp, int16_t field, double value, int16_t decimals);
void KT_SetTextUserBarValue(CallBackBlock* cbp, int16_t field, ConstStringPtr text);
void KT_DrawDataDisplayBar(CallBackBlock* cbp);

// ---- messages
void KT_PostNoteAlert(CallBackBlock* cbp, int16_t list, int16_t index);
void KT_PostStopAlert(CallBackBlock* cbp, int16_t list, int16_t index);
Boolean KT_Confirm(CallBackBlock* cbp, int16_t list, int16_t index, int32_t unused);

// ---- editing services
void KT_TrimToSelectedObjects(CallBackBlock* cbp, ObjectHandle h, const CoordPt* click, ObjectHandle* first,
                              ObjectHandle* second);

}  // extern "C"
