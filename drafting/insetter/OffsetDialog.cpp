#include "drafting/insetter/OffsetDialog.h"

#include <cmath>
#include <cstdlib>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"

namespace insetter {

Boolean TOffsetDlg::IOffsetDlg(CallBackBlock* cbp, const OffsetSettings& settings) {
    if (!IVLDialog(kDialog, kDialogItems, cbp)) return false;
    int32_t coords = 0;
    // A distance the drawing cannot hold shows as 0.
    if (!WorldInchesToCoords(cbp, std::fabs(settings.fDistance), &coords)) coords = 0;
    fDistance = coords;
    fAllObjects = settings.fAllObjects;
    return true;
}

void TOffsetDlg::Free() { TVLDialog::Free(); }

Boolean TOffsetDlg::Prep() {
    SetHelpView(kItemHelp);
    PutDlgCoord(kItemDistance, fDistance, true);
    PutDlgChkRadio(kItemAllObjects, fAllObjects);
    return true;
}

Boolean TOffsetDlg::ImportData() { return true; }

// A zero distance makes nothing in distance mode; a drag sets its own.
Boolean TOffsetDlg::AnyBadValues() {
    int32_t coords;
    if (!GetDlgCoord(kItemDistance, coords)) return true;
    if (coords == 0 && KT_GetModeValue(fCBP, kModeGroup) == 1) {
        KT_PostNoteAlert(fCBP, kAlertList, kAlertZeroDistance);
        return true;
    }
    // Only the magnitude is kept: the side comes from the click.
    fDistance = coords == INT32_MIN ? INT32_MAX : std::abs(coords);
    return false;
}

void TOffsetDlg::CheckBoxHit(int16_t item, Boolean state) {
    if (item == kItemAllObjects) fAllObjects = state;
}

void DoOffsetDialog(CallBackBlock* cbp, OffsetSettings& settings) {
    TOffsetDlg* dialog = new TOffsetDlg;
    if (!dialog) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return;
    }
    if (!dialog->IOffsetDlg(cbp, settings)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
    } else if (dialog->DoDialog()) {
        settings.fDistance = CoordsToWorldInches(cbp, dialog->fDistance);
        settings.fAllObjects = dialog->fAllObjects;
    }
    dialog->Free();
    delete dialog;
}

}  // namespace insetter
