// The host's callbacks that make and read shapes: creation, lines,
// rectangles and arcs, arrowheads, polyshapes and their vertices, 3D loci and
// polygons, and the geometry services on them.
//
// Common to all: every point, rectangle and length is in drawing coordinates
// (32-bit, y up; KTDocument.h converts to and from the document's units), and
// every pointer argument is the caller's, read or written during the call
// only. Objects made here belong to the host: a plug-in never frees them, it
// deletes them with KT_DeleteObject. A call on a handle that names no object
// (handle) or an object of another kind (kind) is a fault, and getters then
// give zeros.
#pragma once

#include "host/HostTypes.h"

extern "C" {

// ---- creation: new objects go into the current layer (or the symbol being
// edited), selected; each returns the new object's handle, or 0 when nothing
// was made (no memory, a required address of 0), which the plug-in must check.
// when: any; fault: address
ObjectHandle KT_CreateLine(CallBackBlock* cbp, const CoordPt* start, const CoordPt* end);
// r in any corner order (the host orders it).
// when: any; fault: address
ObjectHandle KT_CreateRectangle(CallBackBlock* cbp, const CoordRect* r);
// Corner diameters in coordinates; negative ones are taken as positive.
// when: any; fault: address
ObjectHandle KT_CreateRoundRect(CallBackBlock* cbp, const CoordRect* r, int32_t xDiam, int32_t yDiam);
// The ellipse inscribed in r.
// when: any; fault: address
ObjectHandle KT_CreateOval(CallBackBlock* cbp, const CoordRect* r);
// Angles in degrees, counter-clockwise from +x; finite (value).
// when: any; fault: address, value
ObjectHandle KT_CreateArc(CallBackBlock* cbp, const CoordRect* r, double startAngle, double sweepAngle);
// quadrant 1 to 4 (value): the quarter of the ellipse in r.
// when: any; fault: address, value
ObjectHandle KT_CreateQArc(CallBackBlock* cbp, const CoordRect* r, int16_t quadrant);
// An empty polygon; a curve vertex makes it a polyline.
// when: any; fault: none
ObjectHandle KT_CreatePolyshape(CallBackBlock* cbp);
// An empty polygon.
// when: any; fault: none
ObjectHandle KT_CreatePolygon(CallBackBlock* cbp);
// A point object at *p.
// when: any; fault: address
ObjectHandle KT_CreateLocus(CallBackBlock* cbp, const CoordPt* p);
// A 3D point object at *p.
// when: any; fault: address
ObjectHandle KT_CreateLocus3D(CallBackBlock* cbp, const CoordPt3* p);
// An empty open 3D polygon: add its vertices with KT_Add3DVertex.
// when: any; fault: none
ObjectHandle KT_Create3DPoly(CallBackBlock* cbp);
// An empty group: fill it with KT_AddObjectToContainer.
// when: any; fault: none
ObjectHandle KT_CreateGroup(CallBackBlock* cbp);
// topLeft: the block's top-left corner; the block is sized for 12-point type at the layer's scale. 0 when it
// would leave the coordinates.
// when: any; fault: address
ObjectHandle KT_CreateTextBlock(CallBackBlock* cbp, ConstStringPtr text, const CoordPt* topLeft);

// ---- lines, rectangles, arcs
// Of a line or a wall's centre line; zeros on a fault.
// when: any; fault: handle, kind
void KT_GetEndPoints(CallBackBlock* cbp, ObjectHandle h, CoordPt* start, CoordPt* end);
// Of a line, or a wall's centre line (its members stay where they stand).
// when: any; fault: handle, address, kind
void KT_SetEndPoints(CallBackBlock* cbp, ObjectHandle h, const CoordPt* start, const CoordPt* end);
// Arcs, quarter arcs and ovals (a full turn). Addresses may be 0.
// when: any; fault: handle, kind
void KT_GetArcInfo(CallBackBlock* cbp, ObjectHandle h, CoordRect* r, double* startAngle, double* sweepAngle);
// Of a rounded rectangle only; addresses may be 0.
// when: any; fault: handle, kind
void KT_GetRRectDiameters(CallBackBlock* cbp, ObjectHandle h, int32_t* xDiam, int32_t* yDiam);
// 1 to 4; 0 for another kind.
// when: any; fault: handle, kind
int16_t KT_GetQArcQuadrant(CallBackBlock* cbp, ObjectHandle h);

// ---- arrowheads of lines: the document's default style and size, and
// which ends of a line carry one
// when: any; fault: none
void KT_GetDefaultArrowHeads(CallBackBlock* cbp, int16_t* style, int16_t* size);
// Of a line or an arc; value 3 of the marker stays.
// when: any; fault: handle, kind
void KT_SetArrowHeads(CallBackBlock* cbp, ObjectHandle line, Boolean atStart, Boolean atEnd, int16_t style, int16_t size);
// Of any object; fills what is given, zeros for a dead handle.
// when: any; fault: handle
void KT_GetArrowHeads(CallBackBlock* cbp, ObjectHandle line, Boolean* atStart, Boolean* atEnd, int16_t* style,
                      int16_t* size);

// ---- polyshapes (1-based vertex indexes; vertex types kVertexCorner and
// the curve kinds of HostTypes.h, radius in coordinates for arc vertices).
// The Booleans are false, and nothing changes, for an object that is no
// polyshape (kind), an index out of range or an unknown vertex type (value).
// Of any object: its plan vertices, or a 3D object's points.
// when: any; fault: handle
int32_t KT_CountVertices(CallBackBlock* cbp, ObjectHandle h);
// Appends a vertex; false when nothing changed.
// when: any; fault: handle, address, kind, value
Boolean KT_AddVertex(CallBackBlock* cbp, ObjectHandle h, const CoordPt* p, int16_t vertexType, int32_t radius);
// The new vertex takes index beforeIndex (1..n+1); later ones move up.
// when: any; fault: handle, address, kind, value
Boolean KT_InsertVertex(CallBackBlock* cbp, ObjectHandle h, const CoordPt* p, int32_t beforeIndex, int16_t vertexType,
                        int32_t radius);
// Of any object with vertices; fills what is given (a corner at (0, 0) on
// failure); 3D objects give their plan points as corners.
// when: any; fault: handle, value
void KT_GetVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, CoordPt* p, int16_t* vertexType, int32_t* radius);
// Replaces vertex index (1..n) whole: point, type and radius.
// when: any; fault: handle, address, kind, value
void KT_SetVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, const CoordPt* p, int16_t vertexType, int32_t radius);
// Of a polyshape or a 3D polygon; the later ones move down.
// when: any; fault: handle, kind, value
void KT_DeleteVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index);
// Rectangles, ovals and rounded rectangles are closed by nature; other kinds that cannot close give false.
// when: any; fault: handle
Boolean KT_GetPolyShapeClose(CallBackBlock* cbp, ObjectHandle h);
// Of a polygon, polyline or 3D polygon only.
// when: any; fault: handle, kind
void KT_SetPolyShapeClose(CallBackBlock* cbp, ObjectHandle h, Boolean closed);
// Drops repeated consecutive vertices, and on a closed shape a last one that
// repeats the first; of a polyshape or a 3D polygon.
// when: any; fault: handle, kind
void KT_MakePolyshapeValid(CallBackBlock* cbp, ObjectHandle h);
// The object as a polygon: h itself, changed in place, or with keepOriginal a
// new polygon beside it; 0 when the kind has no polygon form.
// when: any; fault: handle
ObjectHandle KT_ConvertToPolygon(CallBackBlock* cbp, ObjectHandle h, Boolean keepOriginal);

// ---- 3D
// Of a 3D locus; zeros on a fault.
// when: any; fault: handle, kind
void KT_GetLocus3DPosition(CallBackBlock* cbp, ObjectHandle h, CoordPt3* p);
// Of a 3D locus only.
// when: any; fault: handle, address, kind
void KT_SetLocus3DPosition(CallBackBlock* cbp, ObjectHandle h, const CoordPt3* p);
// Of a 3D polygon only; false on a fault.
// when: any; fault: handle, address, kind
Boolean KT_Add3DVertex(CallBackBlock* cbp, ObjectHandle h, const CoordPt3* p);
// Index 1..n of a 3D polygon or locus; zeros on failure.
// when: any; fault: handle, kind, value
void KT_Get3DVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, CoordPt3* p);
// Index 1..n of a 3D polygon or locus.
// when: any; fault: handle, address, kind, value
void KT_Set3DVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, const CoordPt3* p);
// Corners (left, top, highest z) then (right, bottom, lowest z).
// when: any; fault: handle
void KT_GetObjectCube(CallBackBlock* cbp, ObjectHandle h, CoordPt3* first, CoordPt3* second);

// ---- geometry services
// The crossing of the infinite lines a1-a2 and b1-b2 (when not parallel);
// onBoth: it lies on both segments.
// when: any; fault: address
void KT_LineLineIntersect(CallBackBlock* cbp, const XCoordPt* a1, const XCoordPt* a2, const XCoordPt* b1,
                          const XCoordPt* b2, Boolean* parallel, Boolean* onBoth, XCoordPt* at);
// Cuts h at its crossings with the selected objects and takes out the span
// under click; first and second receive the pieces left (new, unregistered
// objects the plug-in registers for undo), 0 where there is none, and both 0
// for a 0 click.
// when: any; fault: handle
void KT_TrimToSelectedObjects(CallBackBlock* cbp, ObjectHandle h, const CoordPt* click, ObjectHandle* first,
                              ObjectHandle* second);

}  // extern "C"
