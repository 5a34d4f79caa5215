// Pickstyle's state: the attribute mask, the held attributes and the
// tool's mode, from Initialize to Free.
#pragma once

#include <cstdint>

#include "host/KTESDK.h"

namespace pickstyle {

// The attribute mask's bits.
enum : uint16_t {
    kAttrPenFore = 1u << 0,
    kAttrPenBack = 1u << 1,
    kAttrPenPattern = 1u << 2,
    kAttrFillFore = 1u << 3,
    kAttrFillBack = 1u << 4,
    kAttrFillPattern = 1u << 5,
    kAttrLineWeight = 1u << 6,
    kAttrArrowHeads = 1u << 7,    // marker values 1 and 3 and the end flags
    kAttrMarkerValue2 = 1u << 8,
    kAttrRecords = 1u << 9,
    kAttrClass = 1u << 10,
    kAttrAux69 = 1u << 11,
    kAttrWallThickness = 1u << 12,  // taken from a wall, put down as the document default
    kAttrSetDefaults = 1u << 13,    // each pick-up also sets the document defaults
};
const uint16_t kAttributeBits = 0x1FFF;       // bits 0-12: the attributes themselves
const uint16_t kDialogBits = 0x3FFF;          // bits 0-13: what the dialog edits
const uint16_t kInitialMask = 0x1DFF;         // all but records and set-defaults
const int16_t kRecordSlots = 20;

const int16_t kModeGroup = 1;    // 1 put down, 2 pick up
const int16_t kDialogGroup = 2;  // the attribute dialog's button
const int16_t kPutDownChoice = 1;
const int16_t kPickUpChoice = 2;

const int16_t kHelpList = 11000;
enum { kHelpPutDown = 1, kHelpPickUp = 2, kHelpPickUpMode = 3 };
const int16_t kAlertList = 11001;
enum {
    kAlertNothingToPickUp = 1,
    kAlertNothingToPutDown = 2,
    kAlertNoRecords = 3,
    kAlertNoAttributes = 4,
    kAlertOtherDrawing = 5,
    kAlertLockedSkipped = 6,
    kAlertNoMemory = 7,
};

struct HeldRecord {
    ObjectHandle fRecord = 0;  // a detached copy
    int32_t fFormatSize = 0;   // its format's block size when it was taken
};

struct EyedropperState {
    uint16_t fMask = kInitialMask;
    int16_t fPenPattern = 0;
    int16_t fFillPattern = 0;
    RGBColor fPenFore{0, 0, 0}, fPenBack{0, 0, 0}, fFillFore{0, 0, 0}, fFillBack{0, 0, 0};
    int16_t fLineWeight = 0;
    int16_t fMarkerValue1 = 0, fMarkerValue2 = 0, fMarkerValue3 = 0;
    Boolean fMarkerAtStart = false, fMarkerAtEnd = false;
    Str31 fClassName = {0};
    HeldRecord fRecords[kRecordSlots];
    ObjectHandle fRecordsDrawing = 0;  // the header of the drawing the records came from
    Handle fAuxCopy = 0;               // a detached copy of the type-69 object
    int32_t fWallThickness = 0;
    Boolean fDefaultsTaken = false;
    Boolean fLastModifier = false;
    Boolean fPutDownMode = false;
    int16_t fLockedSkipped = 0;
    // Records from another drawing met during a put-down: told once after it.
    Boolean fOtherDrawingSeen = false;
};

// The attribute dialog (AttributeDialog.cpp): edits fMask, bits 0-13.
void RunAttributeDialog(CallBackBlock* cbp, EyedropperState& state);

}  // namespace pickstyle
