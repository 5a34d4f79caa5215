#include "architecture/doorface/DoorDialog.h"

#include "frame/Dialogs.h"
#include "host/KTESDK.h"

using namespace doorface;

Boolean TDoorSettingsDialog::IDoorSettingsDialog(CallBackBlock* cbp) {
    if (!IVLDialog(kDoorDialog, kDoorDialogItems, cbp)) return false;
    fSettings = DoorSettings();
    return true;
}

void TDoorSettingsDialog::Free() { TVLDialog::Free(); }

Boolean TDoorSettingsDialog::Prep() {
    SetHelpView(kItemHelp);
    return true;
}

Boolean TDoorSettingsDialog::ImportData() {
    PutDlgCoord(kItemArchInset, fSettings.archInset);
    PutDlgCoord(kItemPanelInset, fSettings.panelInset);
    PutDlgCoord(kItemPaneFrame, fSettings.paneFrame);
    PutDlgWord(kItemRows, fSettings.rows);
    PutDlgWord(kItemColumns, fSettings.columns);
    PutDlgCoord(kItemStile, fSettings.stile, true);
    return true;
}

// Says what is wrong and puts the user back in the item.
Boolean TDoorSettingsDialog::Refuse(int16_t item, int16_t alert) {
    KT_PostNoteAlert(fCBP, kDoorAlerts, alert);
    SelectDialogText(fWindow, item, 0, 32767);
    return true;
}

// In item order, stopping at the first item that is refused. A negative
// length would turn the door's parts inside out, and a pane grid beyond 100
// by 100 would be millions of objects.
Boolean TDoorSettingsDialog::AnyBadValues() {
    DoorSettings s;
    struct {
        int16_t item;
        int32_t* value;
    } const lengths[] = {{kItemStile, &s.stile},
                         {kItemArchInset, &s.archInset},
                         {kItemPanelInset, &s.panelInset},
                         {kItemPaneFrame, &s.paneFrame}};
    for (const auto& l : lengths) {
        if (!GetDlgCoord(l.item, *l.value)) return Refuse(l.item, kAlertNotALength);
        if (*l.value < 0) return Refuse(l.item, kAlertNegativeLength);
    }
    struct {
        int16_t item;
        int16_t* value;
    } const counts[] = {{kItemRows, &s.rows}, {kItemColumns, &s.columns}};
    for (const auto& c : counts)
        if (!GetDlgWord(c.item, *c.value) || *c.value < 0 || *c.value > kMaxPaneCount)
            return Refuse(c.item, kAlertPaneCount);
    fSettings = s;
    return false;
}
