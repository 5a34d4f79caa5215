// Pickstyle, the attribute eyedropper: in pick-up mode a click takes the
// clicked object's attributes into the held set; in put-down mode a click
// gives the masked ones to the clicked object, or to the whole selection
// when the clicked object is selected, as one undo step. Holding the
// modifier key switches between the modes while it is held.
#include <cstring>

#include "drafting/pickstyle/Eyedropper.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"
#include "kit/pointer/Pointer.h"

using namespace pickstyle;

namespace {

const int16_t kModeIcons[6] = {11001, 11000, 0, 0, 0, 0};  // put down, pick up
const int16_t kDialogIcon = 11002;
enum : int32_t {
    kCursorPickUp = 17000,      // over an object
    kCursorPickUpNone = 17001,  // over nothing
    kCursorPutDown = 17003,
    kCursorPutDownNone = 17004,
};
// Kinds that hold other objects and give nothing to pick up but records
// (groups and symbols) or nothing at all (layer links and two host kinds).
const int16_t kObjHostKind56 = 56;
const int16_t kObjHostKind76 = 76;
const int32_t kModifierFlag = 1;  // the first flag: the mode switch

bool HasAnyAttribute(const EyedropperState& s) { return (s.fMask & kAttributeBits) != 0; }

bool Masked(const EyedropperState& s, uint16_t bit) { return (s.fMask & bit) != 0; }

bool IsPickUp(CallBackBlock* cbp) { return KT_GetModeValue(cbp, kModeGroup) == kPickUpChoice; }

// ---------------------------------------------------------------- colours

RGBColor ToRGB(CallBackBlock* cbp, uint8_t index) {
    RGBColor c{0, 0, 0};
    KT_ColorIndexToRGB(cbp, index, &c);
    return c;
}

// The four held colours from a colour record (bytes: fill fore, fill back, pen fore, pen back).
void HoldColors(CallBackBlock* cbp, EyedropperState& s, const ObjectColor& c, bool all) {
    if (all || Masked(s, kAttrPenFore)) s.fPenFore = ToRGB(cbp, c.penFore);
    if (all || Masked(s, kAttrPenBack)) s.fPenBack = ToRGB(cbp, c.penBack);
    if (all || Masked(s, kAttrFillFore)) s.fFillFore = ToRGB(cbp, c.fillFore);
    if (all || Masked(s, kAttrFillBack)) s.fFillBack = ToRGB(cbp, c.fillBack);
}

// The masked held colours written into a colour record.
void MaskedColors(CallBackBlock* cbp, const EyedropperState& s, ObjectColor& c) {
    if (Masked(s, kAttrPenFore)) c.penFore = KT_RGBToColorIndex(cbp, &s.fPenFore);
    if (Masked(s, kAttrPenBack)) c.penBack = KT_RGBToColorIndex(cbp, &s.fPenBack);
    if (Masked(s, kAttrFillFore)) c.fillFore = KT_RGBToColorIndex(cbp, &s.fFillFore);
    if (Masked(s, kAttrFillBack)) c.fillBack = KT_RGBToColorIndex(cbp, &s.fFillBack);
}

// ---------------------------------------------------------------- markers

struct Marker {
    int16_t v1 = 0, v2 = 0, v3 = 0;
    Boolean atStart = false, atEnd = false;
};

Marker GetMarker(CallBackBlock* cbp, ObjectHandle h) {
    Marker m;
    KT_GetMarker(cbp, h, &m.v1, &m.v2, &m.v3, &m.atStart, &m.atEnd);
    return m;
}

void HoldMarker(EyedropperState& s, const Marker& m) {
    if (Masked(s, kAttrArrowHeads)) {
        s.fMarkerValue1 = m.v1;
        s.fMarkerValue3 = m.v3;
        s.fMarkerAtStart = m.atStart;
        s.fMarkerAtEnd = m.atEnd;
    }
    if (Masked(s, kAttrMarkerValue2)) s.fMarkerValue2 = m.v2;
}

// The held marker over m where the mask says; h 0 is the document default.
void PutMarker(CallBackBlock* cbp, const EyedropperState& s, ObjectHandle h) {
    if (!Masked(s, kAttrArrowHeads) && !Masked(s, kAttrMarkerValue2)) return;
    Marker m = GetMarker(cbp, h);
    if (Masked(s, kAttrArrowHeads)) {
        m.v1 = s.fMarkerValue1;
        m.v3 = s.fMarkerValue3;
        m.atStart = s.fMarkerAtStart;
        m.atEnd = s.fMarkerAtEnd;
    }
    if (Masked(s, kAttrMarkerValue2)) m.v2 = s.fMarkerValue2;
    KT_SetMarker(cbp, h, m.v1, m.v2, m.v3, m.atStart, m.atEnd);
}

bool TakesMarker(int16_t type) { return type == kObjLine || type == kObjArc; }

// ---------------------------------------------------------------- records

void EmptySlots(CallBackBlock* cbp, HeldRecord* slots) {
    for (int16_t i = 0; i < kRecordSlots; ++i) {
        if (slots[i].fRecord) KT_DeleteObject(cbp, slots[i].fRecord);
        slots[i] = HeldRecord();
    }
}

// Copies of the object's records (those with a format) into slots, at most
// kRecordSlots of them; false when memory ran out (what was copied is then
// deleted).
bool CopyRecords(CallBackBlock* cbp, ObjectHandle object, HeldRecord* slots) {
    int16_t slot = 0;
    for (ObjectHandle a = KT_FirstAuxObject(cbp, object); a && slot < kRecordSlots; a = KT_NextObject(cbp, a)) {
        if (KT_GetObjectType(cbp, a) != kObjRecord) continue;
        const ObjectHandle format = KT_GetDefinition(cbp, a);
        if (!format) continue;
        const ObjectHandle copy = KT_DuplicateObject(cbp, a);
        if (!copy) {
            EmptySlots(cbp, slots);
            return false;
        }
        slots[slot].fRecord = copy;
        slots[slot].fFormatSize = HandleBlockSize(format);
        ++slot;
    }
    return true;
}

bool HasRecord(CallBackBlock* cbp, ObjectHandle object) { return KT_FindAuxObject(cbp, object, kObjRecord) != 0; }

// Whether the held record still fits its format.
bool SlotUsable(CallBackBlock* cbp, const HeldRecord& slot) {
    if (!slot.fRecord || KT_GetObjectType(cbp, slot.fRecord) != kObjRecord) return false;
    const ObjectHandle format = KT_GetDefinition(cbp, slot.fRecord);
    return format && HandleBlockSize(format) == slot.fFormatSize;
}

// The object's records of that format go, so a put-down replaces them.
void RemoveRecordsOfFormat(CallBackBlock* cbp, ObjectHandle object, ObjectHandle format) {
    ObjectHandle a = KT_FirstAuxObject(cbp, object);
    while (a) {
        const ObjectHandle next = KT_NextObject(cbp, a);
        if (KT_GetObjectType(cbp, a) == kObjRecord && KT_GetDefinition(cbp, a) == format)
            KT_DeleteAuxObject(cbp, a, object);
        a = next;
    }
}

// ---------------------------------------------------------------- the put-down's copies

// Every record and type-69 copy a put-down attaches, made before anything
// changes so that running out of memory leaves the drawing as it was.
class TCopyPool {
public:
    TCopyPool(CallBackBlock* cbp) : fCBP(cbp) {}
    ~TCopyPool() {
        for (int32_t i = fNext; i < fCount; ++i)
            if (fCopies[i]) {
                if (fBlocks && fBlocks[i]) FreeHandleBlock(fCopies[i]);
                else KT_DeleteObject(fCBP, fCopies[i]);
            }
        delete[] fCopies;
        delete[] fBlocks;
    }
    TCopyPool(const TCopyPool&) = delete;
    TCopyPool& operator=(const TCopyPool&) = delete;

    // Room for n copies; false when memory ran out.
    bool Reserve(int32_t n) {
        if (n <= 0) return true;
        fCopies = new ObjectHandle[n];
        fBlocks = new Boolean[n];
        if (!fCopies || !fBlocks) return false;
        fCapacity = n;
        return true;
    }
    // Adds a copy (0: memory ran out, and false). A copy there is no room
    // for is released at once rather than left loose.
    bool Add(ObjectHandle copy, bool block) {
        if (!copy) return false;
        if (fCount >= fCapacity) {
            if (block) FreeHandleBlock(copy);
            else KT_DeleteObject(fCBP, copy);
            return false;
        }
        fCopies[fCount] = copy;
        fBlocks[fCount] = block;
        ++fCount;
        return true;
    }
    // The next copy, in the order they were added; 0 when none is left.
    ObjectHandle Take() { return fNext < fCount ? fCopies[fNext++] : 0; }

private:
    CallBackBlock* fCBP;
    ObjectHandle* fCopies = nullptr;
    Boolean* fBlocks = nullptr;
    int32_t fCapacity = 0, fCount = 0, fNext = 0;
};

struct TPutDownJob {
    EyedropperState* fState = nullptr;
    TCopyPool* fPool = nullptr;
    bool fRecordsHere = false;  // the held records came from this drawing
    int16_t fRecordCount = 0;   // usable held records, each attached to every target
    bool fAux = false;          // a type-69 copy goes to every target
    int32_t fTargets = 0;       // counted by the first walk
};

void CountTarget(ObjectHandle, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    ++static_cast<TPutDownJob*>(env)->fTargets;
}

void AttachRecords(CallBackBlock* cbp, ObjectHandle object, TPutDownJob& job) {
    EyedropperState& s = *job.fState;
    if (!job.fRecordsHere) {
        s.fOtherDrawingSeen = true;
        return;
    }
    for (int16_t i = 0; i < kRecordSlots; ++i) {
        if (!SlotUsable(cbp, s.fRecords[i])) continue;
        const ObjectHandle copy = job.fPool->Take();
        if (!copy) return;
        RemoveRecordsOfFormat(cbp, object, KT_GetDefinition(cbp, s.fRecords[i].fRecord));
        KT_AttachAuxObject(cbp, copy, object);
    }
}

void PutDownAttributes(CallBackBlock* cbp, ObjectHandle object, TPutDownJob& job) {
    EyedropperState& s = *job.fState;
    if (KT_IsLocked(cbp, object)) {
        s.fLockedSkipped = 1;
        return;
    }
    if (Masked(s, kAttrPenPattern)) KT_SetPenPat(cbp, object, s.fPenPattern);
    if (Masked(s, kAttrFillPattern)) KT_SetFillPat(cbp, object, s.fFillPattern);
    if (Masked(s, kAttrLineWeight)) KT_SetLineWeight(cbp, object, s.fLineWeight);
    ObjectColor color;
    KT_GetColor(cbp, object, &color);
    MaskedColors(cbp, s, color);
    KT_SetColor(cbp, object, color);
    if (Masked(s, kAttrClass)) {
        const int32_t id = KT_AddClass(cbp, s.fClassName);
        if (id >= 0) KT_SetObjectClass(cbp, object, id);
    }
    if (TakesMarker(KT_GetObjectType(cbp, object))) PutMarker(cbp, s, object);
    if (Masked(s, kAttrRecords)) AttachRecords(cbp, object, job);
    if (Masked(s, kAttrAux69)) {
        if (const ObjectHandle old = KT_FindAuxObject(cbp, object, kObjAux69)) {
            KT_RemoveAuxObject(cbp, old, object);
            FreeHandleBlock(old);
            KT_ResetObject(cbp, object);
        }
        if (job.fAux)
            if (const ObjectHandle copy = job.fPool->Take()) {
                KT_AttachAuxObject(cbp, copy, object);
                KT_ResetObject(cbp, object);
            }
    }
    KT_ResetObject(cbp, object);
    if (Masked(s, kAttrWallThickness)) KT_SetDefaultWallThickness(cbp, s.fWallThickness);
}

void PutDown(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    KT_AddBothSwapObject(cbp, h);
    PutDownAttributes(cbp, h, *static_cast<TPutDownJob*>(env));
}

// The copies every target needs; false when memory ran out.
bool MakeCopies(CallBackBlock* cbp, TPutDownJob& job) {
    const EyedropperState& s = *job.fState;
    const int32_t perTarget = job.fRecordCount + (job.fAux ? 1 : 0);
    if (perTarget == 0) return true;
    if (!job.fPool->Reserve(job.fTargets * perTarget)) return false;
    for (int32_t t = 0; t < job.fTargets; ++t) {
        // Only the records the mask asks for: held ones stay held with the box off.
        for (int16_t i = 0; i < kRecordSlots && job.fRecordCount > 0; ++i)
            if (SlotUsable(cbp, s.fRecords[i]) &&
                !job.fPool->Add(KT_DuplicateObject(cbp, s.fRecords[i].fRecord), false))
                return false;
        if (job.fAux && !job.fPool->Add(CopyHandleBlock(s.fAuxCopy), true)) return false;
    }
    return true;
}

void PutDownOn(CallBackBlock* cbp, EyedropperState& s, ObjectHandle object) {
    s.fLockedSkipped = 0;
    s.fOtherDrawingSeen = false;
    TCopyPool pool(cbp);
    TPutDownJob job;
    job.fState = &s;
    job.fPool = &pool;
    job.fRecordsHere = s.fRecordsDrawing != 0 && KT_GetDrawingHeader(cbp) == s.fRecordsDrawing;
    if (Masked(s, kAttrRecords) && job.fRecordsHere)
        for (int16_t i = 0; i < kRecordSlots; ++i)
            if (SlotUsable(cbp, s.fRecords[i])) ++job.fRecordCount;
    job.fAux = Masked(s, kAttrAux69) && s.fAuxCopy;
    const bool selection = KT_IsSelected(cbp, object);
    if (selection) KT_ForEachObject(cbp, kEachSelected, CountTarget, &job);
    else job.fTargets = 1;
    if (!MakeCopies(cbp, job)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return;
    }
    KT_SetUndoMethod(cbp, kUndoSwap);
    if (selection) {
        KT_ForEachObject(cbp, kEachSelected, PutDown, &job);
    } else {
        KT_AddBothSwapObject(cbp, object);
        PutDownAttributes(cbp, object, job);
    }
    // Held records with no drawing to go to are not told about.
    if (s.fOtherDrawingSeen && Masked(s, kAttrRecords) && s.fRecordsDrawing) KT_PostNoteAlert(cbp, kAlertList, kAlertOtherDrawing);
    if (s.fLockedSkipped == 1) KT_PostNoteAlert(cbp, kAlertList, kAlertLockedSkipped);
}

// ---------------------------------------------------------------- defaults

void DefaultsToHeld(CallBackBlock* cbp, EyedropperState& s) {
    if (Masked(s, kAttrPenPattern)) s.fPenPattern = KT_GetDefaultPenPat(cbp);
    if (Masked(s, kAttrFillPattern)) s.fFillPattern = KT_GetDefaultFillPat(cbp);
    if (Masked(s, kAttrLineWeight)) s.fLineWeight = KT_GetDefaultLineWeight(cbp);
    ObjectColor c;
    KT_GetDefaultColors(cbp, &c);
    HoldColors(cbp, s, c, false);
    if (Masked(s, kAttrClass)) {
        Str255 name;
        KT_ClassIDToName(cbp, KT_GetDefaultClass(cbp), name);
        const uint8_t n = name[0] > 31 ? 31 : name[0];
        s.fClassName[0] = n;
        std::memcpy(s.fClassName + 1, name + 1, n);
    }
    if (Masked(s, kAttrWallThickness)) s.fWallThickness = KT_GetDefaultWallThickness(cbp);
    if (Masked(s, kAttrArrowHeads) || Masked(s, kAttrMarkerValue2)) HoldMarker(s, GetMarker(cbp, 0));
}

void HeldToDefaults(CallBackBlock* cbp, const EyedropperState& s) {
    if (Masked(s, kAttrClass)) {
        const int32_t id = KT_ClassNameToID(cbp, s.fClassName);
        if (id >= 0) KT_SetDefaultClass(cbp, id);
    }
    if (Masked(s, kAttrFillPattern)) KT_SetDefaultFillPat(cbp, s.fFillPattern);
    if (Masked(s, kAttrLineWeight)) KT_SetDefaultLineWeight(cbp, s.fLineWeight);
    if (Masked(s, kAttrPenPattern)) KT_SetDefaultPenPat(cbp, s.fPenPattern);
    if (Masked(s, kAttrWallThickness)) KT_SetDefaultWallThickness(cbp, s.fWallThickness);
    ObjectColor c;
    KT_GetDefaultColors(cbp, &c);
    MaskedColors(cbp, s, c);
    KT_SetDefaultColors(cbp, c);
    PutMarker(cbp, s, 0);
}

// ---------------------------------------------------------------- pick-up

// Groups and symbols give their records only; other containers nothing.
void PickUpRecordsOnly(CallBackBlock* cbp, EyedropperState& s, ObjectHandle object, int16_t type) {
    if (type != kObjGroup && type != kObjSymbol) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoAttributes);
        return;
    }
    if (!HasRecord(cbp, object)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoRecords);
        return;
    }
    const ObjectHandle drawing = KT_GetDrawingHeader(cbp);
    HeldRecord taken[kRecordSlots];
    if (!drawing || !CopyRecords(cbp, object, taken)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return;
    }
    s.fMask = kAttrRecords;
    EmptySlots(cbp, s.fRecords);
    for (int16_t i = 0; i < kRecordSlots; ++i) s.fRecords[i] = taken[i];
    s.fRecordsDrawing = drawing;
}

void PickUpAttributes(CallBackBlock* cbp, EyedropperState& s, ObjectHandle object) {
    const int16_t type = KT_GetObjectType(cbp, object);
    if (type == kObjGroup || type == kObjSymbol || type == kObjLayerRef || type == kObjHostKind56 ||
        type == kObjHostKind76) {
        PickUpRecordsOnly(cbp, s, object, type);
        return;
    }
    // What needs memory first, so that running out changes nothing.
    HeldRecord taken[kRecordSlots];
    const ObjectHandle drawing = Masked(s, kAttrRecords) ? KT_GetDrawingHeader(cbp) : 0;
    if (drawing && !CopyRecords(cbp, object, taken)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return;
    }
    Handle aux = 0;
    if (const ObjectHandle found = KT_FindAuxObject(cbp, object, kObjAux69)) {
        aux = CopyHandleBlock(found);
        if (!aux) {
            EmptySlots(cbp, taken);
            KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
            return;
        }
    }

    s.fPenPattern = KT_GetPenPat(cbp, object);
    s.fFillPattern = KT_GetFillPat(cbp, object);
    s.fLineWeight = KT_GetLineWeight(cbp, object);
    ObjectColor c;
    KT_GetColor(cbp, object, &c);
    HoldColors(cbp, s, c, true);
    Str255 name;
    KT_ClassIDToName(cbp, KT_GetObjectClass(cbp, object), name);
    const uint8_t n = name[0] > 31 ? 31 : name[0];
    s.fClassName[0] = n;
    std::memcpy(s.fClassName + 1, name + 1, n);
    if (drawing) {
        EmptySlots(cbp, s.fRecords);
        for (int16_t i = 0; i < kRecordSlots; ++i) s.fRecords[i] = taken[i];
        s.fRecordsDrawing = drawing;
    }
    if (s.fAuxCopy) FreeHandleBlock(s.fAuxCopy);
    s.fAuxCopy = aux;
    if (type == kObjWall) s.fWallThickness = KT_GetWallWidth(cbp, object);
    if (TakesMarker(type)) HoldMarker(s, GetMarker(cbp, object));
    if (Masked(s, kAttrSetDefaults)) HeldToDefaults(cbp, s);
}

// ---------------------------------------------------------------- the tool

void SetModeHelp(CallBackBlock* cbp, int16_t index) { SetHelpFromIndString(cbp, kHelpList, index); }

struct Pickstyle : frame::Tool<EyedropperState> {
    static void Initialize(const Call& c) { c.Keep(new EyedropperState); }

    static void Free(const Call& c) {
        EyedropperState* s = c.State();
        if (s) {
            if (s->fAuxCopy) FreeHandleBlock(s->fAuxCopy);
            EmptySlots(c.cbp, s->fRecords);
            delete s;
        }
        c.Keep(nullptr);
    }

    static void DoSetup(const Call& c) {
        EyedropperState* s = c.State();
        if (!s) return;
        KT_AddRadioMode(c.cbp, kPutDownChoice, 2, kModeIcons);
        KT_AddButtonMode(c.cbp, kDialogIcon);
        if (!s->fDefaultsTaken) {
            DefaultsToHeld(c.cbp, *s);
            s->fDefaultsTaken = true;
            s->fLockedSkipped = 0;
        }
        KT_SetModeValue(c.cbp, kModeGroup, s->fPutDownMode ? kPutDownChoice : kPickUpChoice);
        // The help follows the mode just set.
        SetModeHelp(c.cbp, s->fPutDownMode ? kHelpPutDown : kHelpPickUp);
    }

    static int32_t DoPick(const Call& c) {
        EyedropperState* s = c.State();
        if (!s) return 0;
        const bool modifier = (KT_GetModifierFlags(c.cbp) & kModifierFlag) != 0;
        const ObjectHandle h = pointer::ObjectUnderPointer(c.cbp);
        const bool pickUp = IsPickUp(c.cbp);
        const int32_t cursor = h ? (pickUp ? kCursorPickUp : kCursorPutDown) : (pickUp ? kCursorPickUpNone : kCursorPutDownNone);
        if (modifier != (s->fLastModifier != 0)) {
            s->fLastModifier = modifier;
            KT_SetModeValue(c.cbp, kModeGroup, pickUp ? kPutDownChoice : kPickUpChoice);
        }
        return cursor;
    }

    static int32_t DoInterface(const Call& c, CoordPt*, intptr_t) {
        EyedropperState* s = c.State();
        if (!s) {
            KT_PostNoteAlert(c.cbp, kAlertList, kAlertNoMemory);
            return 0;
        }
        if (!HasAnyAttribute(*s)) {
            RunAttributeDialog(c.cbp, *s);
            return 0;
        }
        const ObjectHandle h = pointer::ObjectUnderPointer(c.cbp);
        const bool pickUp = IsPickUp(c.cbp);
        if (!h) KT_PostNoteAlert(c.cbp, kAlertList, pickUp ? kAlertNothingToPickUp : kAlertNothingToPutDown);
        else if (pickUp) PickUpAttributes(c.cbp, *s, h);
        else PutDownOn(c.cbp, *s, h);
        return 0;
    }

    static void DoModeEvent(const Call& c, int32_t group, int32_t) {
        EyedropperState* s = c.State();
        if (!s) return;
        if (group == kModeGroup) {
            s->fPutDownMode = KT_GetModeValue(c.cbp, kModeGroup) == kPutDownChoice;
            SetModeHelp(c.cbp, s->fPutDownMode ? kHelpPutDown : kHelpPickUpMode);
        } else if (group == kDialogGroup) {
            RunAttributeDialog(c.cbp, *s);
        }
    }

    static void DoDoubleClick(const Call& c) {
        if (EyedropperState* s = c.State()) RunAttributeDialog(c.cbp, *s);
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(PickstyleMain);
int32_t PickstyleMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Pickstyle>(action, msg1, msg2, userData, cbp);
}
