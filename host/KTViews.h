// Views and pages: what the host offers on them so far, the view's centre
// and the projection a layer is seen in.
#pragma once

#include "host/HostTypes.h"

extern "C" {

// The point the current view is centred on.
void KT_GetViewCenter(CallBackBlock* cbp, CoordPt* centre);

int16_t KT_GetProjection(CallBackBlock* cbp, ObjectHandle layer);
void KT_SetProjection(CallBackBlock* cbp, ObjectHandle layer, int16_t projection, Boolean flag1 = 0,
                      Boolean flag2 = 1);

}  // extern "C"

// ---- redrawing
extern "C" {

// Asks the host to draw the part of the drawing within r again.
void KT_RedrawRect(CallBackBlock* cbp, const CoordRect* r);

}  // extern "C"

// ---- screen lengths
extern "C" {

// A length on the screen, in pixels of the current view, as drawing
// coordinates at the view's zoom.
double KT_PixelLengthToCoordLength(CallBackBlock* cbp, double pixels);

}  // extern "C"
