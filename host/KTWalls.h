// Walls and symbols: symbol definitions and their placed instances, the
// placement matrix, walls and their breaks, and the host's wall classes.
#pragma once

#include "host/HostClasses.h"
#include "host/HostTypes.h"
#include "host/TransformMatrix.h"

extern "C" {

// ---- symbols
// The definition new symbols are placed from, or 0.
// when: any; fault: none
ObjectHandle KT_GetActiveSymbolDef(CallBackBlock* cbp);
// A new instance of the definition at `at` (angle 0, not mirrored, z 0) in
// the current layer, selected; 0 without a definition, when the instance
// would stand inside its own definition, or when its box would leave the
// coordinate range. The last two words are 0.
// when: any; fault: handle, address, kind
ObjectHandle KT_PlaceSymbol(CallBackBlock* cbp, ObjectHandle definition, const CoordPt* at, int32_t unused1,
                            int32_t unused2);
// A symbol's definition, a record's format, or the layer a layer link shows; else 0.
// when: any; fault: handle
ObjectHandle KT_GetDefinition(CallBackBlock* cbp, ObjectHandle h);
// A symbol's placement; the identity at 0 for any other object.
// when: any; fault: address, handle
void KT_GetEntityMatrix(CallBackBlock* cbp, ObjectHandle h, TransformMatrix* m);

// ---- walls
enum { kSymbolBreak = 1, kCapBreak = 4 };
enum : int32_t { kStartCapOffset = -1, kEndCapOffset = 2147483647 };
// A symbol break's record, 12 bytes: the member's handle at byte 0, the side
// byte at 4, the flip byte at 5, its height in the wall (int32) at 6,
// unaligned, bytes 10 and 11 spare. A cap's: int32 c1, int32 c2, int16 0,
// each cap offset measured along the wall from the centre line's end.
enum { kBreakRecordSize = 12, kBreakSideAt = 4, kBreakFlipAt = 5, kBreakHeightAt = 6 };

// Called per break of a wall, from index 0: the start cap (kind 4, offset
// -1), each symbol break by increasing offset (kind 1), the end cap (kind 4,
// offset 2147483647). The record lives only during the call; true stops the walk.
typedef Boolean (*ForEachBreakProc)(int32_t unused, int16_t index, int32_t offset, int32_t kind, void* breakRecord,
                                    CallBackBlock* cbp, void* env);
// The start cap, the symbol breaks along the wall, then the end cap; no
// walk when a face would end beyond the coordinates (coords).
// when: any; fault: address, handle, kind, coords
void KT_ForEachBreak(CallBackBlock* cbp, ObjectHandle wall, ForEachBreakProc proc, void* env);
// Kind 1: the wall takes a copy of the symbol whose handle is at byte 0 of
// the record, with the record's other bytes, as a member standing at offset
// (the caller deletes its own). 0 for another kind, no symbol, a member
// that would leave the coordinates, or no memory.
// when: any; fault: handle, kind
Boolean KT_AddBreak(CallBackBlock* cbp, ObjectHandle wall, int32_t offset, int32_t kind, const void* record);

}  // extern "C"

// ---------------------------------------------------------------- wall classes

// A wall's centre line; invalid (everything 0) for handle 0 or an object
// that is not a wall.
class HOST_CLASS TVLWall {
public:
    TVLWall(CallBackBlock* cbp, ObjectHandle wall);

    Boolean IsValid() const { return fWall != 0; }
    ObjectHandle GetWall() const { return fWall; }
    XCoordPt Start() const;
    XCoordPt End() const;
    XCoordPt Vector() const;  // end - start
    double Length() const;
    XCoordPt UnitVector() const;
    XCoordPt UnitPerpVector() const;  // the unit vector turned a quarter left: (-u.y, u.x)
    // v's signed length along the wall, rounded.
    int32_t ScalarProjection(XCoordPt v) const;

    CallBackBlock* fCBP;
    ObjectHandle fWall;
    XCoordPt fStart;
    XCoordPt fEnd;
};

// Which of a wall's lines, and which end of one.
enum WallLine : int16_t { kWallCentre = 0, kWallFace1 = 1, kWallFace2 = 2 };
enum JoinWhere : int16_t { kJoinNone = 0, kJoinStart = 1, kJoinEnd = 2 };

// A wall's three lines as the wall tools work on them: 0 the centre line,
// 1 and 2 its faces, each from the wall's start to its end.
class HOST_CLASS Wall {
public:
    Wall() : fCBP(nullptr), fWall(0), fSetUp(0), fChanged(0) {}

    // Reads the wall's lines; a handle that is not a wall leaves them as they were.
    void Setup(CallBackBlock* cbp, ObjectHandle wall);
    // Moves one end (kJoinStart, kJoinEnd) of one line of the wall object to
    // p, rounded, and reads the lines again. A moved centre start keeps the
    // wall's symbols where they stand.
    void SetWallPt(int16_t line, int16_t end, const XCoordPt& p);

    TXLine fLines[3];
    CallBackBlock* fCBP;
    ObjectHandle fWall;
    uint8_t fSetUp;
    uint8_t fChanged;
};

// ---------------------------------------------------------------- editing placements

extern "C" {

// Kinds of symbol definition.
enum { kSymbolDef2D = 0, kSymbolDef3D = 1, kSymbolDefHybrid = 2 };
// A definition's icon: 32 by 32 one-bit, 4 bytes a row, top row first, high bit leftmost.
enum { kSymbolIconBytes = 128 };

// The definition's kind; 0 for anything that is not a definition, a dead handle too.
// when: any; fault: none
int16_t KT_GetSymbolDefinitionType(CallBackBlock* cbp, ObjectHandle definition);
// Fills 128 bytes with the definition's icon (all clear when it has none).
// when: any; fault: address, handle, kind
void KT_GetSymbolDefinitionIcon(CallBackBlock* cbp, ObjectHandle definition, void* icon);
// The root of the symbol library: its members are folders (type 11, which
// hold folders and definitions in turn), definitions and other objects.
// when: any; fault: none
ObjectHandle KT_GetSymbolLibraryHeader(CallBackBlock* cbp);
// The symbol now shows `definition`, keeping its placement; place: a
// definition that would then hold itself.
// when: any; fault: handle, kind, place
void KT_SetDefinition(CallBackBlock* cbp, ObjectHandle symbol, ObjectHandle definition);
// Places a free-standing symbol: its insertion point from the origin, its
// angle and mirror read back from the first two rows (value: a first row of 0).
// when: any; fault: address, handle, kind, value
void KT_SetEntityMatrix(CallBackBlock* cbp, ObjectHandle symbol, const TransformMatrix* m);
// A turn about z to the absolute angle zDegrees, about `centre`, which
// becomes the matrix's origin. The stand-in turns about z only: the x and y
// angles must be 0. axisOrder and the two reserved words are not read.
void SetMultiAxisSpinMatrix(TransformMatrix* m, int16_t axisOrder, double xDegrees, double yDegrees, double zDegrees,
                            int16_t reserved1, int16_t reserved2, const CoordPt3* centre, Boolean degrees);
// Changes the break at `index` as KT_ForEachBreak counts it (the start cap
// is 0): a symbol break (kind 1) takes the record's side, flip and height
// and stands at `offset`; its member follows. False when there is no symbol
// break at that index, or when its member would leave the coordinates.
// when: any; fault: handle, address, kind
Boolean KT_SetBreak(CallBackBlock* cbp, ObjectHandle wall, int16_t index, int32_t offset, int32_t kind,
                    const void* record);
// The wall's width; 0 for anything that is not a wall. A deleted wall is a
// fault.
// when: any; fault: handle
int32_t KT_GetWallWidth(CallBackBlock* cbp, ObjectHandle wall);

}  // extern "C"
