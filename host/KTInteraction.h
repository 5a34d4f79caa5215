// The host's callbacks for the user: tools and their drags, the mode bar,
// feedback drawing, the help line, the data display bar, alerts and named
// host commands.
#pragma once

#include "host/HostTypes.h"

// The part of the object under the pointer KT_TrackTool hits.
enum {
    kPartNone = 0,     // nothing under the pointer
    kPartHandle = 1,   // a selection handle of a selected object
    kPartOutline = 2,  // the object's outline (or a point object itself)
    kPartInside = 3,   // inside a filled closed shape, or a symbol's box
};

extern "C" {

// ---- interaction
// Tracks a drag from the click: proc is called at every step with the anchor
// and the current point (drawing coordinates, the host's copies) and env
// untouched, and draws the feedback (KT_DrawCoord*); on return
// KT_GetCoords gives the end point.
typedef void (*Interactive2DProc)(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env);
// `mode` and `mode2` are the host's drag options; the stand-in ignores them.
// when: tool, not-in-drag; fault: in-drag
void KT_Interactive2DDraw(CallBackBlock* cbp, int16_t mode, int32_t mode2, Interactive2DProc proc, void* env);
// Where the pointer is, and optionally its pixel in the drawing window: h
// to the right and v down from the window's centre, which shows the view's
// centre (KTViews.h), at the view's units per pixel.
// when: tool; fault: none
void KT_GetCoords(CallBackBlock* cbp, CoordPt* p, Point* pixel = nullptr);
// The topmost object under the pointer (0 for none) and the part hit (kPart
// above); *extra is 0. Addresses may be 0.
// when: tool; fault: none
void KT_TrackTool(CallBackBlock* cbp, ObjectHandle* h, int16_t* part, int32_t* extra);
// Mode-bar groups, numbered from 1 in the order added: a radio group of
// count icons (resource ids, the host copies the array) starting at choice
// `initial`, or a push button. A group number out of range is a fault
// (value); KT_GetModeValue then gives 0. A count below 1 adds no group; an
// initial choice outside 1..count starts the group at 1.
// when: setup; fault: value
void KT_AddRadioMode(CallBackBlock* cbp, int16_t initial, int16_t count, const int16_t* iconIds);
// A push-button group with one icon; its value is always 0.
// when: setup; fault: none
void KT_AddButtonMode(CallBackBlock* cbp, int16_t iconId);
// The group's choice (1 to count), 0 for a push button.
// when: tool; fault: value
int16_t KT_GetModeValue(CallBackBlock* cbp, int16_t group);
// One of a radio group's choices (value: another, or a push button).
// when: tool; fault: value
void KT_SetModeValue(CallBackBlock* cbp, int16_t group, int16_t value);
// A grey group ignores the user's clicks.
// when: tool; fault: value
void KT_EnableMode(CallBackBlock* cbp, int16_t group, Boolean enable);
// The text is copied and shown at once.
// when: tool; fault: none
void KT_SetHelpString(CallBackBlock* cbp, ConstStringPtr text);
// Feedback, drawn over the drawing and not in it (a drag's proc draws each
// step's); arcs as KT_CreateArc takes them.
// when: tool; fault: address
void KT_DrawCoordLine(CallBackBlock* cbp, const CoordPt* a, const CoordPt* b);
// when: tool; fault: address
void KT_DrawCoordRect(CallBackBlock* cbp, const CoordRect* r);
// when: tool; fault: address
void KT_DrawCoordArc(CallBackBlock* cbp, const CoordRect* r, double startAngle, double sweepAngle);
// Whether changes made through callbacks redraw the window.
// when: any; fault: none
void KT_SetCallBackInval(CallBackBlock* cbp, Boolean inval);
// As last set (KT_SetCallBackInval).
// when: any; fault: none
Boolean KT_GetCallBackInval(CallBackBlock* cbp);
// The modifier keys held with the event being handled.
// when: any; fault: none
int32_t KT_GetModifierFlags(CallBackBlock* cbp);
// The tick counter: sixtieths of a second, wrapping.
// when: any; fault: none
int32_t KT_GetTickCount(CallBackBlock* cbp);

// ---- data display bar: fields 1 to 6; kind 0 empty, 1-6 quantities the
// host keeps up to date itself (x, y, dx, dy, distance, angle of the
// pointer from the drag's anchor), 65 a value the plug-in sets with the
// Set*UserBarValue calls (lengths in coordinates, shown in the document's
// units). Nothing shows until KT_DrawDataDisplayBar. The label is copied.
// A field outside 1 to 6 is a fault (value), and nothing changes.
// when: tool; fault: none
void KT_ClearDataDisplayBar(CallBackBlock* cbp);
// An unknown kind is a fault too (value).
// when: tool; fault: value
void KT_SetDataDisplayBarField(CallBackBlock* cbp, int16_t field, int16_t kind, ConstStringPtr label);
// A length in coordinates, shown in the document's units.
// when: tool; fault: value
void KT_SetDimUserBarValue(CallBackBlock* cbp, int16_t field, int32_t length);
// Shown with `decimals` decimals.
// when: tool; fault: value
void KT_SetFloatUserBarValue(CallBackBlock* cbp, int16_t field, double value, int16_t decimals);
// The text is copied.
// when: tool; fault: value
void KT_SetTextUserBarValue(CallBackBlock* cbp, int16_t field, ConstStringPtr text);
// Shows the bar as its fields now stand.
// when: tool; fault: none
void KT_DrawDataDisplayBar(CallBackBlock* cbp);

// ---- messages: the text is string `index` (from 1) of list `list` in the
// plug-in's resource file (string: a missing one). KT_Confirm is true when
// the user answered yes.
// when: any; fault: string
void KT_PostNoteAlert(CallBackBlock* cbp, int16_t list, int16_t index);
// Returns once the user has dismissed it.
// when: any; fault: string
void KT_PostStopAlert(CallBackBlock* cbp, int16_t list, int16_t index);
// True for yes; `unused` is ignored.
// when: any; fault: string
Boolean KT_Confirm(CallBackBlock* cbp, int16_t list, int16_t index, int32_t unused);

// ---- named host commands
// Asks the host to run its command of that menu name, as if the user chose it.
// when: any; fault: none
void KT_DoMenuName(CallBackBlock* cbp, ConstStringPtr menuName);

}  // extern "C"

// ---- picking
extern "C" {

// The topmost object within the host's pick distance of p (a symbol anywhere
// in its box), as KT_TrackTool finds it under the pointer; 0 for none.
// when: any; fault: address
ObjectHandle KT_ObjectNearCoordPt(CallBackBlock* cbp, const CoordPt* p);

}  // extern "C"
