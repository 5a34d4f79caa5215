// Reacher, the extend tool: a click near one end of a line, open polygon,
// open polyline, arc or quarter arc lengthens that end to a boundary, the
// object a drag ends on (connect mode) or the nearest of the selected
// objects (to-selection mode). The user-data word is the mode.
#include <cstdint>

#include "drafting/reacher/ExtendJob.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"
#include "host/KTPort.h"
#include "kit/pointer/Pointer.h"

using namespace reacher;
using pointer::ObjectUnderPointer;

namespace {

const int16_t kModeGroup = 1;
enum { kModeConnect = 1, kModeToSelection = 2 };
const int16_t kModeIcons[6] = {11000, 11001, 0, 0, 0, 0};
enum { kHelpConnect = 1, kHelpToSelection = 2, kHelpDragging = 3, kHelpSearching = 4 };
const int16_t kCursorOverObject = 17000;
const int16_t kCursorElsewhere = 17001;
const int16_t kCursorSearching = 17002;
const int16_t kGreyPattern = 3;

void ShowCursor(int16_t id) {
    if (CursHandle cursor = LoadCursor(id)) SetCursorShape(*cursor);
}

void ShowExtendHelp(CallBackBlock* cbp) {
    SetHelpFromIndString(cbp, kHelpList,
                         KT_GetModeValue(cbp, kModeGroup) == kModeConnect ? kHelpConnect : kHelpToSelection);
}

// The grey rubber band from the click to the pointer.
void I2DConnectObjs(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void*) {
    TCallBackGuard guard(cbp);
    ShowCursor(ObjectUnderPointer(cbp) ? kCursorOverObject : kCursorElsewhere);
    PenRecord saved;
    GetPenRecord(&saved);
    Pattern grey;
    GetListedPattern(&grey, kSystemPatternList, kGreyPattern);
    SetPenPattern(&grey);
    KT_DrawCoordLine(cbp, anchor, current);
    SetPenPattern(&saved.pattern);
}

// Every selected object, members of groups too, is offered as a boundary.
void ExtendToSelection(CallBackBlock* cbp, TExtendJob& job) {
    KT_SetCallBackInval(cbp, false);
    job.fDone = false;
    if (!RegisterObject(cbp, job)) {
        KT_SetCallBackInval(cbp, true);
        return;
    }
    ShowCursor(kCursorSearching);
    KT_ForEachObject(cbp, kEachSelected | kEachIntoGroups, FEOGetObjExtData, &job);
    KT_SetCallBackInval(cbp, true);
    ApplyExtension(cbp, job);
    KT_ResetObject(cbp, job.fObject);
    if (!job.fDone) KT_PostNoteAlert(cbp, kAlertList, kAlertNothingExtended);
}

// The object the drag ends on is the boundary; ending on nothing, or on
// the object itself, does nothing.
void ExtendToDragTarget(CallBackBlock* cbp, TExtendJob& job) {
    KT_Interactive2DDraw(cbp, 0, 0, I2DConnectObjs, nullptr);
    const ObjectHandle boundary = ObjectUnderPointer(cbp);
    if (!boundary || boundary == job.fObject || !RegisterObject(cbp, job)) return;
    FEOGetObjExtData(boundary, cbp, &job);
    ApplyExtension(cbp, job);
    if (!job.fDone) KT_PostNoteAlert(cbp, kAlertList, kAlertNothingExtended);
}

void ExtendClick(CallBackBlock* cbp, const CoordPt& click) {
    TExtendJob job;
    job.fObject = ObjectUnderPointer(cbp);
    if (!job.fObject) return;
    KT_EnableMode(cbp, kModeGroup, false);
    if (!CanExtend(cbp, job.fObject)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertCannotExtend);
        KT_EnableMode(cbp, kModeGroup, true);
        return;
    }
    job.fClick = click;
    KT_SetUndoMethod(cbp, kUndoSwap);
    if (KT_GetModeValue(cbp, kModeGroup) == kModeToSelection) {
        if (KT_NumSelectedObjects(cbp) < 1) {
            KT_PostNoteAlert(cbp, kAlertList, kAlertNothingSelected);
        } else {
            SetHelpFromIndString(cbp, kHelpList, kHelpSearching);
            ExtendToSelection(cbp, job);
        }
    } else {
        SetHelpFromIndString(cbp, kHelpList, kHelpDragging);
        ExtendToDragTarget(cbp, job);
    }
    KT_ResetObject(cbp, job.fObject);
    ShowExtendHelp(cbp);
    KT_EnableMode(cbp, kModeGroup, true);
}

// The word holds the mode itself.
struct Reacher : frame::Tool<void> {
    static void Initialize(const Call& c) { c.KeepValue(kModeConnect); }

    static void DoSetup(const Call& c) {
        const int32_t mode = c.Value() == kModeToSelection ? kModeToSelection : kModeConnect;
        KT_AddRadioMode(c.cbp, static_cast<int16_t>(mode), 2, kModeIcons);
        SetHelpFromIndString(c.cbp, kHelpList, mode == kModeConnect ? kHelpConnect : kHelpToSelection);
    }

    static int32_t DoPick(const Call& c) { return ObjectUnderPointer(c.cbp) ? kCursorOverObject : kCursorElsewhere; }

    static int32_t DoInterface(const Call& c, CoordPt* click, intptr_t) {
        if (click) ExtendClick(c.cbp, *click);
        return 0;
    }

    static void DoModeEvent(const Call& c, int32_t group, int32_t value) {
        if (group != kModeGroup || (value != kModeConnect && value != kModeToSelection)) return;
        SetHelpFromIndString(c.cbp, kHelpList, static_cast<int16_t>(value));
        c.KeepValue(value);
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(ReacherMain);
int32_t ReacherMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Reacher>(action, msg1, msg2, userData, cbp);
}
