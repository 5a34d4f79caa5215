// The system font engine's calls and records as plug-ins use them to get
// TrueType outlines: device contexts, logical fonts and glyph outlines in
// the engine's native format (byte layouts as the engine documents them).
#pragma once

#include <cstdint>

typedef struct FontEngineDC* HDC;       // a device context; 0 = none
typedef struct FontEngineObject* HGDIOBJ;
typedef HGDIOBJ HFONT;
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t LONG;

// 16.16 fixed point: the fraction, then the signed whole part.
struct FIXED {
    WORD fract;
    int16_t value;
};
struct POINTFX {
    FIXED x, y;
};
struct MAT2 {
    FIXED eM11, eM12, eM21, eM22;
};
struct POINT32 {
    LONG x, y;
};
struct GLYPHMETRICS {
    UINT gmBlackBoxX, gmBlackBoxY;
    POINT32 gmptGlyphOrigin;
    int16_t gmCellIncX, gmCellIncY;
};
// A contour: its byte size (header included), type and first point, then
// its curve records.
struct TTPOLYGONHEADER {
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
};
// A curve record: type, point count, then the points.
struct TTPOLYCURVE {
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
};
struct RASTERIZER_STATUS {
    int16_t nSize;
    int16_t wFlags;
    int16_t nLanguageID;
};
struct LOGFONTA {
    LONG lfHeight;  // > 0 the cell height, < 0 the em height, in pixels
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;  // 400 regular, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[32];
};
static_assert(sizeof(FIXED) == 4 && sizeof(POINTFX) == 8 && sizeof(TTPOLYGONHEADER) == 16, "outline record layout");
static_assert(sizeof(TTPOLYCURVE) == 12 && sizeof(RASTERIZER_STATUS) == 6 && sizeof(LOGFONTA) == 60, "font record layout");

enum : UINT { GGO_NATIVE = 2 };
enum : DWORD { TT_POLYGON_TYPE = 24 };
enum : WORD { TT_PRIM_LINE = 1, TT_PRIM_QSPLINE = 2 };
enum : int16_t { TT_AVAILABLE = 1, TT_ENABLED = 2 };
const DWORD GDI_ERROR = 0xFFFFFFFFu;

extern "C" {

BOOL GetRasterizerCaps(RASTERIZER_STATUS* status, UINT size);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // the object selected before
BOOL DeleteObject(HGDIOBJ object);
// GGO_NATIVE only: with no buffer (or size 0) the bytes the outline needs;
// else the bytes written. GDI_ERROR when it fails.
DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix);
BOOL IsDBCSLeadByte(BYTE b);

}  // extern "C"
