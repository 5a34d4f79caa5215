#include "architecture/blockinfo/SymbolSelection.h"

#include <cmath>
#include <cstring>

#include "frame/Dialogs.h"
#include "frame/Geometry.h"
#include "frame/Lists.h"

namespace blockinfo {

ObjectHandle TWallBreak::Symbol() const {
    ObjectHandle h;
    std::memcpy(&h, fRecord, 4);
    return h;
}

void TWallBreak::SetSymbol(ObjectHandle h) { std::memcpy(fRecord, &h, 4); }

int32_t TWallBreak::Height() const {
    int32_t v;
    std::memcpy(&v, fRecord + kBreakHeightAt, 4);
    return v;
}

void TWallBreak::SetHeight(int32_t height) { std::memcpy(fRecord + kBreakHeightAt, &height, 4); }

void AdjustOrientation(CallBackBlock* cbp, ObjectHandle definition, long* state) {
    CoordRect b(0, 0, 0, 0);
    KT_GetObjectBounds(cbp, definition, &b);
    *state = AdjustedOrientation(*state, b);
}

// ---------------------------------------------------------------- the scan

// KT_ForEachBreak: the break of the symbol looked for. The host gets it by
// pointer, so it is not exported.
static Boolean CheckBreak(int32_t, int16_t index, int32_t offset, int32_t kind, void* record, CallBackBlock* cbp,
                          void* env) {
    TCallBackGuard guard(cbp);
    TWallBreak* b = static_cast<TWallBreak*>(env);
    if (!b || !record || b->fIndex != -1 || kind != kSymbolBreak) return false;
    ObjectHandle h;
    std::memcpy(&h, record, 4);
    if (h != b->Symbol()) return false;
    b->fIndex = index;
    b->fOffset = offset;
    std::memcpy(b->fRecord, record, kBreakRecordSize);
    return true;
}

// KT_ForEachObject, option 5: selected symbols and walls.
static void BuildingSymList(ObjectHandle obj, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TSymbolSelection* s = static_cast<TSymbolSelection*>(env);
    if (!obj || !s) return;
    switch (KT_GetObjectType(cbp, obj)) {
        case kObjSymbol: s->AddSymbol(obj); break;
        case kObjWall:
            if (!s->fWallSymbol) s->FindWallSymbol(obj);
            else ++s->fExtraWalls;
            break;
        default: break;
    }
}

TSymbolSelection::TSymbolSelection(CallBackBlock* cbp)
    : fCBP(cbp), fSymbols(new TArrayHandler(4)), fBreak(), fSameDefinition(true), fDefinition(0), fAngleState(0),
      fAngle(0), fCount2D(0), fCount3D(0), fWallSymbol(0), fExtraWalls(0), fOutOfMemory(false) {
    fBreak.fIndex = -1;
}

TSymbolSelection::~TSymbolSelection() { delete fSymbols; }

ObjectHandle TSymbolSelection::SymbolAt(int16_t i) {
    const void* cell = fSymbols ? fSymbols->Get(i) : nullptr;
    ObjectHandle h = 0;
    if (cell) std::memcpy(&h, cell, 4);
    return h;
}

// A symbol the array cannot take ends the run: editing only some of the
// selection would not be what the user asked for.
void TSymbolSelection::AddSymbol(ObjectHandle symbol) {
    if (fOutOfMemory) return;
    if (!fSymbols->Append(&symbol)) {
        fOutOfMemory = true;
        return;
    }
    const ObjectHandle def = KT_GetDefinition(fCBP, symbol);
    if (def && fSameDefinition) {
        if (!fDefinition) fDefinition = def;
        else if (def != fDefinition) fSameDefinition = false;
    }
    if (KT_GetSymbolDefinitionType(fCBP, def) == kSymbolDef2D) {
        ++fCount2D;
        TransformMatrix m;
        KT_GetEntityMatrix(fCBP, symbol, &m);
        const double a = SymbolAngle(&m);
        if (fAngleState == 0) {
            fAngleState = 1;
            fAngle = a;
        } else if (fAngleState == 1 && a != fAngle) {
            fAngleState = 2;
        }
    } else {
        ++fCount3D;
        fAngleState = 2;
    }
}

void TSymbolSelection::FindWallSymbol(ObjectHandle wall) {
    for (ObjectHandle m = KT_FirstMemberObj(fCBP, wall); m; m = KT_NextObject(fCBP, m)) {
        if (KT_GetObjectType(fCBP, m) != kObjSymbol || !KT_IsSelected(fCBP, m)) continue;
        fBreak.fWall = wall;
        fBreak.SetSymbol(m);
        fBreak.fIndex = -1;
        KT_ForEachBreak(fCBP, wall, CheckBreak, &fBreak);
        break;
    }
    if (fBreak.fIndex != -1) fWallSymbol = 1;
}

Boolean TSymbolSelection::Scan() {
    fSameDefinition = true;
    fDefinition = 0;
    fBreak.fIndex = -1;
    KT_ForEachObject(fCBP, kEachSelectedSymbolsAndWalls, BuildingSymList, this);
    if (fOutOfMemory) {
        KT_PostNoteAlert(fCBP, kNoteList, kNoteNoMemory);
        return false;
    }
    // Noted once, after the walk, however many walls came after the first.
    if (fWallSymbol && (Count() > 0 || fExtraWalls > 0)) {
        KT_PostNoteAlert(fCBP, kNoteList, kNoteWallSymbolNotAlone);
        return false;
    }
    if (!fWallSymbol && Count() == 0) {
        KT_PostNoteAlert(fCBP, kNoteList, kNoteNothing);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the edits

namespace {

// Whether the symbol's insertion point and box, moved by (dx, dy, dz), stay
// within the coordinates; z only when it moves in 3D.
bool MoveStaysInside(CallBackBlock* cbp, ObjectHandle s, const CoordPt3& origin, int64_t dx, int64_t dy, int64_t dz,
                     bool plan) {
    if (!FitsCoord(origin.x + dx) || !FitsCoord(origin.y + dy) || (!plan && !FitsCoord(origin.z + dz))) return false;
    CoordRect b;
    KT_GetObjectBounds(cbp, s, &b);
    if (!FitsCoord(b.left + dx) || !FitsCoord(b.right + dx) || !FitsCoord(b.bottom + dy) || !FitsCoord(b.top + dy))
        return false;
    if (plan) return true;
    CoordPt3 high, low;
    KT_GetObjectCube(cbp, s, &high, &low);
    return FitsCoord(low.z + dz) && FitsCoord(high.z + dz);
}

// A move longer than a 32-bit step (from one edge of the coordinates toward
// the other) in steps that each lie between the start and the checked end.
void MoveBy(CallBackBlock* cbp, ObjectHandle s, int64_t dx, int64_t dy, int64_t dz, bool plan) {
    auto step = [](int64_t& left) {
        const int64_t most = kCoordMax;
        const int64_t d = left > most ? most : left < -most ? -most : left;
        left -= d;
        return static_cast<int32_t>(d);
    };
    if (plan) dz = 0;
    do {
        const int32_t sx = step(dx), sy = step(dy), sz = step(dz);
        if (plan) KT_MoveObject(cbp, s, sx, sy);
        else KT_MoveObject3D(cbp, s, sx, sy, sz);
    } while (dx != 0 || dy != 0 || dz != 0);
}

}  // namespace

bool TSymbolSelection::ApplySymbolEdits(ObjectHandle replacement, const TSymbolTarget* target, const double* angle,
                                        Boolean rotate) {
    const int16_t n = fSymbols->NumItems();
    for (int16_t i = 0; i < n; ++i) {
        ObjectHandle s = SymbolAt(i);
        if (!s) continue;
        TransformMatrix m;
        KT_GetEntityMatrix(fCBP, s, &m);
        const CoordPt3 origin = m.origin;
        if (rotate) {
            TransformMatrix turned;
            SetMultiAxisSpinMatrix(&turned, 3, 0, 0, *angle, 0, 0, &origin, 1);
            // A new turn keeps the placement's mirror: the second row stays reversed.
            const int64_t det = static_cast<int64_t>(m.mat[0][0]) * m.mat[1][1] -
                                static_cast<int64_t>(m.mat[0][1]) * m.mat[1][0];
            if (det < 0)
                for (int32_t& w : turned.mat[1]) w = -w;
            KT_SetEntityMatrix(fCBP, s, &turned);
        }
        // A single symbol also goes where it was typed, turned or not; the
        // moved box is checked first, and one that would leave the
        // coordinates takes the turn back and changes nothing.
        if (n == 1 && target) {
            const int64_t dx = target->x - origin.x, dy = target->y - origin.y, dz = target->z - origin.z;
            const ObjectHandle def = KT_GetDefinition(fCBP, s);
            const int16_t kind = KT_GetSymbolDefinitionType(fCBP, def);
            const bool plan = kind == kSymbolDef2D ||
                              (kind == kSymbolDefHybrid && KT_GetProjection(fCBP, KT_GetCurrentLayer(fCBP)) == 6);
            if (!MoveStaysInside(fCBP, s, origin, dx, dy, dz, plan)) {
                if (rotate) KT_SetEntityMatrix(fCBP, s, &m);
                return false;
            }
            MoveBy(fCBP, s, dx, dy, dz, plan);
        }
        if (replacement) KT_SetDefinition(fCBP, s, replacement);
        KT_ResetObject(fCBP, s);
        KT_DrawObject(fCBP, s, 1);
    }
    return true;
}

bool TSymbolSelection::ApplyWallSymbolEdits(ObjectHandle replacement, const int32_t* offset, const int32_t* height,
                                            long orientation) {
    if (!fWallSymbol) return false;
    const ObjectHandle symbol = fBreak.Symbol();
    const ObjectHandle def = KT_GetDefinition(fCBP, symbol);
    long state = orientation;
    if (!replacement) {
        if (def) AdjustOrientation(fCBP, def, &state);
    } else {
        KT_SetDefinition(fCBP, symbol, replacement);
        KT_ResetObject(fCBP, symbol);
        AdjustOrientation(fCBP, replacement, &state);
    }
    OrientationFlags(static_cast<int32_t>(state), fBreak.fRecord[kBreakSideAt], fBreak.fRecord[kBreakFlipAt]);
    fBreak.SetHeight(*height);
    // The host refuses a place where the symbol would leave the coordinates.
    if (!KT_SetBreak(fCBP, fBreak.fWall, fBreak.fIndex, *offset, kSymbolBreak, fBreak.fRecord)) {
        if (replacement) {
            KT_SetDefinition(fCBP, symbol, def);
            KT_ResetObject(fCBP, symbol);
        }
        return false;
    }
    KT_ResetObject(fCBP, fBreak.fWall);
    return true;
}

}  // namespace blockinfo
