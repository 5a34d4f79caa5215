// The host's toolbox layer: memory handles, strings and string lists,
// resources, keys, cursors, ticks and the beep.
#pragma once

#include "host/HostTypes.h"
#include "host/KTPort.h"
#include "host/KTFontEngine.h"

// A 16 by 16 cursor: image rows, mask rows and the hot spot.
struct Cursor {
    uint16_t data[16];
    uint16_t mask[16];
    Point hotSpot;
};
static_assert(sizeof(Cursor) == 68, "cursor record layout");
typedef Cursor** CursHandle;

// The host's system cursors for LoadCursor.
enum { kIBeamCursor = 1, kCrossCursor = 2, kPlusCursor = 3, kWatchCursor = 4 };

// A drawing port: where text settings live.
typedef struct GrafPort* GrafPtr;

// The port font's measures in points, rounded.
struct FontMetrics {
    int16_t ascent, descent, widMax, leading;
};

// What a dialog's InitQDGlobals sets up for it.
struct QDGlobals {
    Cursor arrow;
};

extern "C" {

// ---- plug-in memory (the host accounts for every block)
void InternalAlloc(uint32_t size, void** out);
void InternalFree(void* p);

// ---- relocatable blocks (32-bit handles the host resolves)
Handle NewHandleBlock(int32_t size);
void FreeHandleBlock(Handle h);
int32_t HandleBlockSize(Handle h);
// Moves the block: pointers taken before are stale afterwards.
void SetHandleSize(Handle h, int32_t size);
char HGetState(Handle h);
void HSetState(Handle h, char flags);
int16_t GetMemoryError(void);
Handle CopyHandleBlock(Handle h);
void* HandleData(Handle h);  // the block's current address, 0 for a bad handle
int32_t FreeMem(void);
void MeasurePurgeableSpace(int32_t* total, int32_t* contiguous);

// ---- strings and resources of the plug-in being called
void GetIndexedString(Str255 out, int16_t list, int16_t index);
int16_t CompareText(ConstStringPtr a, ConstStringPtr b);  // -1, 0, 1, case-insensitive
void NumToString(int32_t n, Str255 out);
Boolean StringToNum(ConstStringPtr s, int32_t* n);

// ---- resource records of the plug-in being called, by a four-character
// type ("CPrf", "PICT") and id: a copy in a new block (HandleBlockSize gives
// its size), 0 when there is none. Each is released with ReleaseResource.
Handle FetchResource(const char* type, int16_t id);
Handle FetchTypedResource(const char* type, int16_t id);
void ReleaseResource(Handle h);
// ---- the current port's text: font number, style bits (1 bold, 2 italic),
// size in points; the port's font as a logical font the caller deletes
void SetTextFont(int16_t font);
void SetTextStyle(int16_t style);
void SetTextSize(int16_t points);
void GetCurrentPort(GrafPtr* port);
void SetCurrentPort(GrafPtr port);
void GetFontMetrics(FontMetrics* metrics);
HFONT GetPortFontDescription(LOGFONTA* font);
// Drawing coordinates as inches in the world, and back: the rounded coordinate
// count, false (and *coords untouched) when it is not finite or not in 32 bits.
double CoordsToWorldInches(CallBackBlock* cbp, double coords);
Boolean WorldInchesToCoords(CallBackBlock* cbp, double inches, int32_t* coords);

// ---- keys, cursors, ticks, sound
void GetKeys(uint32_t keyMap[4]);
Boolean IsKeyDown(int16_t key);
void SetCursorId(int16_t id);
// A system cursor (1 to 4) or one of the calling plug-in's; 0 when there is
// none. The host owns the cursor.
CursHandle LoadCursor(int16_t id);
// Shows the cursor whose data is given (*LoadCursor(id), or a QDGlobals' arrow).
void SetCursorShape(const Cursor* shape);
void SpinCursor(void);
int32_t TickCount(void);
void SoundBeep(int16_t duration = 1);

}  // extern "C"

// ---- numbers and patterns
extern "C" {
// A 2.30 fixed-point word (value * 2^30) as a double.
double ConvertToReal(int32_t fixed);
// Hex digits, two a byte, into at most `max` bytes; the bytes written, 0
// when the text is not whole pairs of hex digits.
int16_t HexTextToBytes(const char* hex, void* out, int16_t max);
}  // extern "C"

// ---- alerts with buttons
extern "C" {
// Shows alert `id` of the calling plug-in's resources (its text and buttons)
// and waits for the user: the number of the button pressed, from 1; 0 when
// the plug-in has no such alert.
int16_t ShowAlert(int16_t id);
}  // extern "C"

// ---- letter case and system attributes
extern "C" {
// Upper-cases `length` bytes of text in place. UppercaseText knows the
// letters of the system's text set (a-z, and the accented Latin letters as
// their two-byte sequences); UppercaseTextOld, the call of older systems,
// only a-z.
void UppercaseText(uint8_t* text, int16_t length);
void UppercaseTextOld(uint8_t* text, int16_t length);
// A system attribute by its four-character selector; "sysv" is the system's
// version as hex digits (0x0710 for 7.1.0). 0 when the attribute is known,
// else an error (*response untouched).
int16_t GetSystemAttribute(const char* selector, int32_t* response);
}  // extern "C"
enum { kSystemAttributeUnknown = -5551 };
// ---- the double click
extern "C" {
// The longest gap, in TickCount ticks, between two clicks that make a
// double click.
int32_t DoubleClickTicks(void);
}  // extern "C"
