// Views and pages: the window on the drawing (its centre and zoom), the
// screen it is on, each layer's 3D view and projection, and the page.
#pragma once

#include "host/HostTypes.h"
#include "host/TransformMatrix.h"

extern "C" {

// The point the current view is centred on; nothing for a 0 address.
// when: any; fault: none
void KT_GetViewCenter(CallBackBlock* cbp, CoordPt* centre);

// Of a layer (else 0): the host's projection code.
// when: any; fault: handle, kind
int16_t KT_GetProjection(CallBackBlock* cbp, ObjectHandle layer);
// Of a layer; the two flags are the host's and are not used here.
// when: any; fault: handle, kind
void KT_SetProjection(CallBackBlock* cbp, ObjectHandle layer, int16_t projection, Boolean flag1 = 0,
                      Boolean flag2 = 1);

}  // extern "C"

// ---- redrawing
extern "C" {

// Asks the host to draw the part of the drawing within r again.
// when: any; fault: address
void KT_RedrawRect(CallBackBlock* cbp, const CoordRect* r);

}  // extern "C"

// ---- screen lengths
extern "C" {

// A length on the screen, in pixels of the current view, as drawing
// coordinates at the view's zoom.
// when: any; fault: none
double KT_PixelLengthToCoordLength(CallBackBlock* cbp, double pixels);

}  // extern "C"

// ---- the window, the screen, layer views and the page
extern "C" {

// The main screen's rectangle in pixels (top and left 0).
// when: any; fault: address
void KT_GetScreenSize(CallBackBlock* cbp, Rect* r);
// The screen's resolution, horizontal and vertical (toolbox).
void GetScreenDotsPerInch(int16_t* h, int16_t* v);
// Screen pixels per printed pixel: 1 shows the page at its printed size.
// when: any; fault: none
double KT_GetZoomFactor(CallBackBlock* cbp);
// Screen pixels per printed pixel; a zoom that is not a number above 0 is ignored.
// when: any; fault: none
void KT_SetZoomFactor(CallBackBlock* cbp, double zoom);
// Centres the window on p (current-layer coordinates).
// when: any; fault: address
void KT_SetViewCenter(CallBackBlock* cbp, const CoordPt* p);
// A layer's 3D view (the identity is plan); the identity on a handle or kind fault.
// when: any; fault: address, handle, kind
void KT_GetViewMatrix(CallBackBlock* cbp, ObjectHandle layer, TransformMatrix* m);
// Sets a layer's 3D view.
// when: any; fault: address, handle, kind
void KT_SetViewMatrix(CallBackBlock* cbp, ObjectHandle layer, const TransformMatrix* m);
// v turned by m's 3x3 part (row vector times matrix), each coordinate truncated toward zero.
void VectorTransform(const CoordPt3* v, const TransformMatrix* m, CoordPt3* out);
// The printable page in current-layer coordinates.
// when: any; fault: address
void KT_GetPageBounds(CallBackBlock* cbp, CoordRect* r);

}  // extern "C"
