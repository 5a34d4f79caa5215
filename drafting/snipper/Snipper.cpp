// Snipper, the trim tool: the host cuts the clicked object against the
// selection; the tool checks the click, hands the object's holes, attributes
// and selection to the pieces and makes the swap one undo step. No state.
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"
#include "kit/pointer/Pointer.h"

namespace {

const int16_t kHelpList = 11000;
const int16_t kAlertList = 11001;
enum {
    kAlertNothingTrimmed = 1,
    kAlertNothingSelected = 2,
    kAlertLocked = 4,
    kAlertNotTrimmable = 5,
    kAlertFilled = 6,
    kAlertNoMemory = 7,
};
const int32_t kCursorDefault = 17000;
const int32_t kCursorTrim = 17001;
const int32_t kNothingClicked = 2;

bool Trimmable(int16_t type) {
    switch (type) {
        case kObjLine:
        case kObjRect:
        case kObjOval:
        case kObjPolygon:
        case kObjArc:
        case kObjPolyVariant:
        case kObjRoundRect:
        case kObjPolyline: return true;
        default: return false;
    }
}

void CopyBasicAttributes(CallBackBlock* cbp, ObjectHandle source, ObjectHandle target) {
    if (!source || !target) return;
    KT_SetPenPat(cbp, target, KT_GetPenPat(cbp, source));
    KT_SetFillPat(cbp, target, KT_GetFillPat(cbp, source));
    KT_SetLineWeight(cbp, target, KT_GetLineWeight(cbp, source));
    ObjectColor color;
    KT_GetColor(cbp, source, &color);
    KT_SetColor(cbp, target, color);
}

void StylePiece(CallBackBlock* cbp, ObjectHandle object, ObjectHandle piece, Boolean selected) {
    KT_AddAfterSwapObject(cbp, piece);
    CopyBasicAttributes(cbp, object, piece);
    KT_SelectObject(cbp, piece, selected);
}

struct Snipper : frame::Tool<void> {
    static void DoSetup(const Call& c) { SetHelpFromIndString(c.cbp, kHelpList, 1); }

    static int32_t DoPick(const Call& c) {
        ObjectHandle h = pointer::ObjectUnderPointer(c.cbp);
        return h && Trimmable(KT_GetObjectType(c.cbp, h)) ? kCursorTrim : kCursorDefault;
    }

    static int32_t DoInterface(const Call& c, CoordPt* click, intptr_t) {
        CallBackBlock* const cbp = c.cbp;
        ObjectHandle object = pointer::ObjectUnderPointer(cbp);
        if (!object) return kNothingClicked;
        int16_t type = KT_GetObjectType(cbp, object);
        if (!Trimmable(type)) {
            KT_PostNoteAlert(cbp, kAlertList, kAlertNotTrimmable);
            return 0;
        }
        int32_t selected = KT_NumSelectedObjects(cbp);
        Boolean locked = KT_IsLocked(cbp, object);
        if (selected < 1 || locked) {
            KT_PostNoteAlert(cbp, kAlertList, locked && selected >= 1 ? kAlertLocked : kAlertNothingSelected);
            return 0;
        }

        KT_SetUndoMethod(cbp, kUndoSwap);
        Boolean wasSelected = KT_IsSelected(cbp, object);
        ObjectHandle first = 0, second = 0;
        KT_TrimToSelectedObjects(cbp, object, click, &first, &second);
        if (!first && !second) {
            KT_PostNoteAlert(cbp, kAlertList, kAlertNothingTrimmed);
            if (KT_GetFillPat(cbp, object) != 0) KT_PostNoteAlert(cbp, kAlertList, kAlertFilled);
            return 0;
        }

        // The holes are copied before the object is touched: a copy that
        // cannot be made takes the pieces back and leaves the object whole.
        bool holes = false;
        if (first && type == kObjPolyline) {
            for (ObjectHandle a = KT_FirstAuxObject(cbp, object); a; a = KT_NextObject(cbp, a)) {
                if (KT_GetObjectType(cbp, a) != kObjPolyline) continue;
                ObjectHandle copy = KT_DuplicateObject(cbp, a);
                if (!copy) {
                    KT_DeleteObject(cbp, first);
                    if (second) KT_DeleteObject(cbp, second);
                    KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
                    return 0;
                }
                KT_AttachAuxObject(cbp, copy, first);
                holes = true;
            }
            if (holes) KT_MakePolyshapeValid(cbp, first);
        }

        // Registered while it still has its holes, so that undo brings them
        // back with it; it is deleted only at the end.
        KT_AddBeforeSwapObject(cbp, object);

        if (first) {
            // Each hole leaves the object, so the search ends.
            if (type == kObjPolyline)
                while (ObjectHandle hole = KT_FindAuxObject(cbp, object, kObjPolyline))
                    KT_DeleteAuxObject(cbp, hole, object);
            StylePiece(cbp, object, first, wasSelected);
        }
        if (second) StylePiece(cbp, object, second, wasSelected);

        KT_DeleteObject(cbp, object);
        return 0;
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(SnipperMain);
int32_t SnipperMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Snipper>(action, msg1, msg2, userData, cbp);
}
