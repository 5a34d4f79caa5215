// The host's callbacks on attributes beyond an object's own: colours as
// RGB, the marker of lines and arcs, and the document's default attributes.
#pragma once

#include "host/HostTypes.h"

// A colour as three 16-bit components (0 to 65535).
struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

extern "C" {

// ---- colours: palette indexes (one byte of ObjectColor) and RGB
// The palette colour `index` as 16-bit RGB into *rgb.
// when: any; fault: address
void KT_ColorIndexToRGB(CallBackBlock* cbp, uint8_t index, RGBColor* rgb);
// The nearest palette colour; exact for the palette's own colours.
// when: any; fault: address
uint8_t KT_RGBToColorIndex(CallBackBlock* cbp, const RGBColor* rgb);

// ---- the marker of a line's or an arc's ends: three values (1 the style,
// 2 the size) and which ends carry it; handle 0 is the document's default
// Of any object; zeros when it names none. Addresses may be 0.
// when: any; fault: handle
void KT_GetMarker(CallBackBlock* cbp, ObjectHandle h, int16_t* value1, int16_t* value2, int16_t* value3,
                  Boolean* atStart, Boolean* atEnd);
// Of a line or an arc; h 0 sets the document default.
// when: any; fault: handle, kind
void KT_SetMarker(CallBackBlock* cbp, ObjectHandle h, int16_t value1, int16_t value2, int16_t value3, Boolean atStart,
                  Boolean atEnd);

// ---- the document's defaults: what objects plug-ins create take
// The pen pattern new objects take (the pattern codes of KTObjects.h).
// when: any; fault: none
int16_t KT_GetDefaultPenPat(CallBackBlock* cbp);
// Any code is taken as given; the host does not check it.
// when: any; fault: none
void KT_SetDefaultPenPat(CallBackBlock* cbp, int16_t pattern);
// The fill pattern new objects take.
// when: any; fault: none
int16_t KT_GetDefaultFillPat(CallBackBlock* cbp);
// Any code is taken as given; the host does not check it.
// when: any; fault: none
void KT_SetDefaultFillPat(CallBackBlock* cbp, int16_t pattern);
// The line weight new objects take, in mils.
// when: any; fault: none
int16_t KT_GetDefaultLineWeight(CallBackBlock* cbp);
// In mils; taken as given.
// when: any; fault: none
void KT_SetDefaultLineWeight(CallBackBlock* cbp, int16_t mils);
// Into *color: the pen and fill colours new objects take.
// when: any; fault: address
void KT_GetDefaultColors(CallBackBlock* cbp, ObjectColor* color);
// The pen and fill colours new objects take from now on.
// when: any; fault: none
void KT_SetDefaultColors(CallBackBlock* cbp, ObjectColor color);
// The class id new objects take.
// when: any; fault: none
int32_t KT_GetDefaultClass(CallBackBlock* cbp);
// One of the drawing's class ids.
// when: any; fault: value
void KT_SetDefaultClass(CallBackBlock* cbp, int32_t classId);
// In coordinates.
// when: any; fault: none
int32_t KT_GetDefaultWallThickness(CallBackBlock* cbp);
// In coordinates, 0 or more.
// when: any; fault: value
void KT_SetDefaultWallThickness(CallBackBlock* cbp, int32_t thickness);

}  // extern "C"
