// The toolbox layer's drawing port: the pen, the port's origin and colours,
// and the rectangle and picture calls that dialog views and DrawExtras draw
// with. Coordinates are the port's: vertical grows downward; the host puts
// the origin where a view's setting asks before it calls the view's Draw.
#pragma once

#include "host/HostTypes.h"

// An 8 by 8 pen pattern, one byte a row.
struct Pattern {
    uint8_t bytes[8];
};

// The pen as GetPenRecord saves it (20 bytes, the pattern at byte 10).
struct PenRecord {
    Point loc;      // where the next line starts
    Point size;     // h = width, v = height, in pixels
    int16_t mode;   // 8: copy
    Pattern pattern;
    int16_t reserved;
};
static_assert(sizeof(PenRecord) == 20 && offsetof(PenRecord, pattern) == 10, "pen record layout");

// The patterns every dialog's drawing globals carry.
struct DrawingGlobals {
    Pattern white;
    Pattern black;
    Pattern gray;    // 50 %: AA 55 AA 55 ...
    Pattern ltGray;
    Pattern dkGray;
};

// The toolbox's colour numbers for SetForegroundColor / SetBackgroundColor.
enum {
    kColorWhite = 30,
    kColorBlack = 33,
    kColorYellow = 69,
    kColorMagenta = 137,
    kColorRed = 205,
    kColorCyan = 273,
    kColorGreen = 341,
    kColorBlue = 409,
};

extern "C" {

// ---- the pen
void GetPenRecord(PenRecord* pen);
void SetPenRecord(const PenRecord* pen);
// Size 1 by 1, black pattern, copy mode; the position stays.
void ResetPen(void);
void SetPenSize(int16_t width, int16_t height);
void SetPenPattern(const Pattern* pattern);
void GetDrawingGlobals(DrawingGlobals* globals);

// ---- moves and lines (port coordinates)
void MovePenTo(int16_t h, int16_t v);
void MovePenBy(int16_t dh, int16_t dv);
void DrawLineTo(int16_t h, int16_t v);
void DrawLineBy(int16_t dh, int16_t dv);

// ---- rectangles
void FrameRectArea(const Rect* r);                  // outlined with the pen
void EraseRectArea(const Rect* r);                  // filled with the background colour
void InvertRectArea(const Rect* r);                 // every pixel inverted
void InsetRectBy(Rect* r, int16_t dh, int16_t dv);  // negative grows it

// ---- the port
// The port's top-left corner gets local coordinates (h, v).
void SetPortOrigin(int16_t h, int16_t v);
void SetForegroundColor(int32_t color);
void SetBackgroundColor(int32_t color);

// ---- pictures: "PICT" resources of the calling plug-in (a 16-bit size,
// then the frame Rect at byte 2); the handle is released with ReleaseResource.
Handle LoadPicture(int16_t id);
// Drawn scaled into `r`.
void DrawPictureInRect(Handle picture, const Rect* r);

// ---- pattern lists: list 0 is the system's, 1 black, 2 dark grey,
// 3 grey (50 %), 4 light grey, 5 white. Outside a dialog's drawing the pen
// (SetPenPattern) is the one the drawing's feedback (KT_DrawCoord...) is drawn with.
enum { kSystemPatternList = 0, kSystemPatternCount = 5 };
void GetListedPattern(Pattern* out, int16_t list, int16_t index);

}  // extern "C"

// ---- regions, shapes in rectangles, icons

typedef Handle RgnHandle;

extern "C" {

// Whether p lies in r (left and top edges in, right and bottom out).
Boolean PointInRect(Point p, const Rect* r);
// An empty region; 0 when there is no memory. Release it with DisposeRegion.
RgnHandle NewRegion(void);
// Lines drawn from here to EndRegionCapture (MovePenTo, DrawLineTo, ...)
// outline the region instead of being drawn; they need no port.
void BeginRegionCapture(void);
// The captured outline becomes `region`'s.
void EndRegionCapture(RgnHandle region);
// Whether p lies inside the region's outline (even-odd).
Boolean PointInRegion(Point p, RgnHandle region);
void DisposeRegion(RgnHandle region);
// The oval inscribed in r, outlined with the pen / filled with its pattern.
void OutlineShapeIn(const Rect* r);
void FillShapeIn(const Rect* r);
// An icon of the calling plug-in's resources, 128 bytes (32 by 32, one
// bit a pixel, 4 bytes a row, high bit leftmost); 0 when it has none.
// Release it with ReleaseResource.
Handle LoadIcon(int16_t id);
// Draws 128 bytes of icon into r: set bits in the foreground colour.
void PlotIconPtr(const Rect* r, const void* icon);

}  // extern "C"

// ---- ovals and circles, and asking for a redraw
extern "C" {
// The oval inscribed in `r`: outlined with the pen, or filled with the
// foreground colour.
void FrameOvalArea(const Rect* r);
void PaintOvalArea(const Rect* r);
// Marks `r` (port coordinates) for redrawing: the dialog views it meets are
// drawn again before the user acts next.
void InvalidateRectArea(const Rect* r);
}  // extern "C"
