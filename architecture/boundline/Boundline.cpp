// Boundline, the property-line tool: a click sets the point of beginning,
// then the course dialog takes the deed course by course (bearings and
// circular curves), each drawn at once. OK keeps the line, Cancel removes
// it. The tool keeps no undo: taking a course back is the dialog's.
#include <cstdint>

#include "architecture/boundline/PropertyDialog.h"
#include "architecture/boundline/Traverse.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTESDK.h"

using namespace boundline;

namespace {

void DoPropertyDialog(CallBackBlock* cbp, const CoordPt& start) {
    TPropertyDialog* dialog = new TPropertyDialog;
    TTraverse* traverse = new TTraverse;
    if (!dialog || !traverse || !MakeTraverseRoom(*traverse)) {
        delete dialog;
        if (traverse) ReleaseTraverse(*traverse);
        delete traverse;
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return;
    }
    if (!StartTraverse(cbp, *traverse, start)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNotStarted);
    } else if (!dialog->IPropertyDialog(cbp, traverse)) {
        // Without its dialog the point of beginning would be left behind alone.
        DiscardTraverse(*traverse);
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
    } else if (!dialog->DoDialog()) {
        DiscardTraverse(*traverse);
    } else if (!FinishTraverse(*traverse)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNotFinished);
    }
    dialog->Free();
    delete dialog;
    ReleaseTraverse(*traverse);
    delete traverse;
}

void RunPropertyLine(CallBackBlock* cbp) {
    CoordPt start(0, 0);
    KT_GetCoords(cbp, &start);
    DoPropertyDialog(cbp, start);
}

// The user-data word holds -1: nothing is kept between clicks.
struct BoundlineTool : frame::Tool<void> {
    static void Initialize(const Call& c) { c.KeepValue(-1); }
    static int32_t DoInterface(const Call& c, CoordPt*, intptr_t) {
        RunPropertyLine(c.cbp);
        return 0;
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(BoundlineMain);
int32_t BoundlineMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    frame::ToolMain<BoundlineTool>(action, msg1, msg2, userData, cbp);
    return 0;
}
