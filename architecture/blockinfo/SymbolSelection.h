// Blockinfo's selection: the free-standing symbols of a run, or the one
// symbol selected inside a wall with its break, and the edits applied to
// them when a dialog is accepted.
#pragma once

#include "host/HostClasses.h"
#include "host/KTESDK.h"
#include "host/KTWalls.h"
#include "architecture/blockinfo/PlacementMath.h"

namespace blockinfo {

// Notes of string list 11100.
const int16_t kNoteList = 11100;
enum {
    kNoteNothing = 1,
    kNoteWallSymbolNotAlone = 2,
    kNoteNoMemory = 3,
    kNoteWallSymbolOutside = 4,
    kNoteSymbolOutside = 5,
};

// Where a single symbol's insertion point is to go: the typed place plus
// the user origin, which together can pass the coordinates.
struct TSymbolTarget {
    int64_t x = 0, y = 0, z = 0;
};

// The break being edited and where it lies: one record, so nothing relies
// on how fields follow one another.
struct TWallBreak {
    uint8_t fRecord[kBreakRecordSize];  // the host's break record
    int16_t fIndex;                     // the break's index in the wall; -1 = none found
    int32_t fOffset;                    // its offset from the wall's start
    ObjectHandle fWall;                 // the wall holding it

    ObjectHandle Symbol() const;
    void SetSymbol(ObjectHandle h);
    int32_t Height() const;
    void SetHeight(int32_t height);
};

class TSymbolSelection {
public:
    HOST_ALLOCATED
    explicit TSymbolSelection(CallBackBlock* cbp);
    ~TSymbolSelection();
    TSymbolSelection(const TSymbolSelection&) = delete;
    TSymbolSelection& operator=(const TSymbolSelection&) = delete;

    // False when the symbol array could not be made.
    Boolean Valid() const { return fSymbols != nullptr; }
    // Walks the selection (symbols and walls); true unless a note was due
    // (nothing to edit, or a wall symbol with other symbols or walls), in
    // which case the note has been shown.
    Boolean Scan();
    int16_t Count() const { return static_cast<int16_t>(fCount2D + fCount3D); }
    ObjectHandle SymbolAt(int16_t i);

    // The symbols dialog accepted; false, every symbol as it was, when the
    // one symbol moved to `target` would leave the coordinates.
    bool ApplySymbolEdits(ObjectHandle replacement, const TSymbolTarget* target, const double* angle, Boolean rotate);
    // The wall-symbol dialog accepted; false, the symbol as it was, when the
    // host will not place it there.
    bool ApplyWallSymbolEdits(ObjectHandle replacement, const int32_t* offset, const int32_t* height,
                              long orientation);

    // Walk callbacks' work.
    void AddSymbol(ObjectHandle symbol);
    void FindWallSymbol(ObjectHandle wall);

    CallBackBlock* fCBP;
    TArrayHandler* fSymbols;  // ObjectHandle cells, in walk order
    TWallBreak fBreak;
    Boolean fSameDefinition;
    ObjectHandle fDefinition;
    int16_t fAngleState;  // 0 none seen, 1 all 2D symbols share fAngle, 2 they differ or a 3D symbol was seen
    double fAngle;
    int16_t fCount2D;
    int16_t fCount3D;
    int16_t fWallSymbol;  // 1: a selected symbol in a wall was found
    int16_t fExtraWalls;  // walls met after the wall symbol was found
    Boolean fOutOfMemory;  // a symbol could not be kept: the run edits nothing
};

// AdjustedOrientation with the definition's bounds.
void AdjustOrientation(CallBackBlock* cbp, ObjectHandle definition, long* state);

}  // namespace blockinfo
