// Records that cross the host interface: handles, the menu message, units,
// colours, the 80-bit real and length-prefixed strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/Coords.h"

// The class layouts, the tools' pointer-sized messages and the stored
// offsets are worked out for 64-bit builds only.
static_assert(sizeof(void*) == 8, "Velmora and its plug-ins build for 64-bit targets only");

struct CallBackBlock;       // opaque: the host's per-call block
typedef uint32_t ObjectHandle;  // 0 = none
typedef uint32_t Handle;        // relocatable memory block of the toolbox layer; 0 = none
typedef uint8_t Boolean;
typedef uint8_t Str255[256];
typedef uint8_t Str31[32];
typedef unsigned char* StringPtr;
typedef const unsigned char* ConstStringPtr;

// The host's 80-bit extended real: its little-endian memory image
// (bytes 0-7 significand with explicit integer bit, bytes 8-9 sign and exponent).
struct extended80 {
    uint8_t b[10];
};
static_assert(sizeof(extended80) == 10, "extended80 is ten bytes");

extern "C" {
double x80told(const extended80* x);
void ldtox80(const double* d, extended80* x);
}

inline double ExtendedToDouble(const extended80& x) { return x80told(&x); }
inline extended80 DoubleToExtended(double d) { extended80 x; ldtox80(&d, &x); return x; }

// The 16-bit menu item number sits at byte offset 6.
struct MenuMessage {
    uint8_t fReserved[6];
    int16_t fItem;
};
static_assert(sizeof(MenuMessage) == 8 && offsetof(MenuMessage, fItem) == 6, "menu message layout");

// Coordinates per inch = fUnitsPerInch * fScale.
struct UnitsRecord {
    int32_t fUnitsPerInch;   // offset 0
    int16_t fUnused;         // offset 4
    extended80 fScale;       // offset 6
    uint8_t fMark[16];       // offset 16, length-prefixed
};
static_assert(sizeof(UnitsRecord) == 32 && offsetof(UnitsRecord, fScale) == 6 && offsetof(UnitsRecord, fMark) == 16,
              "units record layout");

inline double CoordsPerInch(const UnitsRecord& u) { return u.fUnitsPerInch * ExtendedToDouble(u.fScale); }

// Palette indexes: fill foreground, fill background, pen foreground, pen background.
struct ObjectColor {
    uint8_t fillFore;
    uint8_t fillBack;
    uint8_t penFore;
    uint8_t penBack;
};
static_assert(sizeof(ObjectColor) == 4, "object colour layout");

// The toolbox's screen point: vertical in the low half, horizontal in the high half.
struct Point {
    int16_t v;
    int16_t h;
};
static_assert(sizeof(Point) == 4 && offsetof(Point, h) == 2, "screen point layout");

// The toolbox's screen rectangle (vertical grows downwards).
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
static_assert(sizeof(Rect) == 8 && offsetof(Rect, right) == 6, "screen rectangle layout");

// Length-prefixed strings: the length byte, then the characters.
inline int PStrLen(ConstStringPtr s) { return s ? s[0] : 0; }
// The text of a length-prefixed string; a null one reads as empty.
inline std::string FromPStr(ConstStringPtr s) { return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : std::string(); }
// Writes at most `cap` (and never more than 255) characters; a null `out` is left alone.
inline void ToPStr(std::string_view text, StringPtr out, size_t cap = 255) {
    if (!out) return;
    size_t n = text.size();
    if (n > cap) n = cap;
    if (n > 255) n = 255;
    out[0] = static_cast<uint8_t>(n);
    std::memmove(out + 1, text.data(), n);
}

enum ObjectType : int16_t {
    kObjNone = 0,
    kObjLine = 2,
    kObjRect = 3,
    kObjOval = 4,
    kObjPolygon = 5,
    kObjArc = 6,
    kObjPolyVariant = 8,
    kObjLocus3D = 9,
    kObjText = 10,
    kObjGroup = 11,
    kObjQuarterArc = 12,
    kObjRoundRect = 13,
    kObjSymbol = 15,
    kObjSymbolDef = 16,
    kObjLocus = 17,
    kObjPolyline = 21,
    kObjPoly3D = 25,
    kObjLayerRef = 29,
    kObjLayer = 31,
    kObjRecord = 48,
    kObjWall = 68,
    kObjTextStyle = 75,
    kObjLight = 81,
    // host-internal kinds that plug-ins only meet through their handles
    kObjDrawingHeader = 100,
    kObjDataObject = 101,
    // an auxiliary object whose handle names a block of the host's bytes
    kObjAux69 = 69,
    // a record's format, kept at the drawing header's level; its handle
    // names a block of the format's size
    kObjRecordFormat = 102,
};

enum {
    kEachSelected = 0,
    kEachAllObjects = 3,
    kEachSelectedSymbolsAndWalls = 5,
    kEachIntoGroups = 32,
};

enum { kUndoEditSelection = 17, kUndoSwap = 21 };

enum { kVertexCorner = 0, kVertexBezier = 1, kVertexCubic = 2, kVertexArc = 3, kVertexContour = 4 };

enum { kDataObjectHeaderSize = 22 };

// Actions of the two forms of `main`.
enum { kMenuActionCreate = 1, kMenuActionDispose = 2, kMenuActionRun = 3 };
enum {
    kToolInitialize = 1,
    kToolFree = 2,
    kToolDoSetup = 3,
    kToolDoSetDown = 4,
    kToolDoPick = 5,
    kToolDoInterface = 6,
    kToolDoModeEvent = 7,
    kToolDoDoubleClick = 8,
};

// Which form of `main` a library has, exported beside it as the int32
// named kPlugInKindSymbol so the host knows it before the first call.
enum { kPlugInKindMenu = 1, kPlugInKindTool = 2 };
#define kPlugInKindSymbol "velmora_plugin_kind"

enum { kOptionKey = 58, kShiftKey = 56, kCommandKey = 55, kControlKey = 59 };
