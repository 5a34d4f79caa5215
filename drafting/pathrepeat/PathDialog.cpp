// Pathrepeat's settings dialog.
#include "drafting/pathrepeat/PathDialog.h"

#include "frame/Dialogs.h"
#include "host/KTESDK.h"

using namespace pathrepeat;

namespace {
enum {
    kItemByDistance = 3,
    kItemByNumber = 4,
    kItemSpacing = 5,
    kItemCount = 6,
    kItemOffset = 7,
    kItemRotate = 8,
    kItemCountLabel = 11,
    kItemPickOnly = 12,
    kItemHelp = 14,
    kItemTypedSpacing = 15,
    kItemMouseSpacing = 16,
    kItemTypedOffset = 17,
    kItemMouseOffset = 18,
};
const int16_t kDialogId = 11000, kDialogItems = 18;
}  // namespace

Boolean TDupPathDialog::IDupPathDialog(CallBackBlock* cbp, const DupPathParams& p) {
    if (!IVLDialog(kDialogId, kDialogItems, cbp)) return false;
    fByDistance = p.fByDistance;
    fSpacing = p.fSpacing;
    fSpacingByMouse = p.fSpacingByMouse;
    fCount = p.fCount;
    fOffset = p.fOffset;
    fOffsetByMouse = p.fOffsetByMouse;
    fRotate = p.fRotate;
    fToolCBP = cbp;
    return true;
}

Boolean TDupPathDialog::DrawMode() const { return KT_GetModeValue(fToolCBP, 1) == kDrawMode; }

Boolean TDupPathDialog::Prep() {
    SetHelpView(kItemHelp);
    // The items are read back below: they must show the stored values first.
    PutDlgCoord(kItemSpacing, fSpacing);
    PutDlgLong(kItemCount, fCount);
    PutDlgCoord(kItemOffset, fOffset);
    AddRadioGroup(kItemByDistance, kItemByNumber, fByDistance ? kItemByDistance : kItemByNumber);
    bool draw = DrawMode();
    if (draw) fSpacingByMouse = false;
    AddRadioGroup(kItemTypedSpacing, kItemMouseSpacing, fSpacingByMouse ? kItemMouseSpacing : kItemTypedSpacing);
    AddRadioGroup(kItemTypedOffset, kItemMouseOffset, fOffsetByMouse ? kItemMouseOffset : kItemTypedOffset);
    if (draw) {
        for (int16_t item : {kItemMouseSpacing, kItemMouseOffset, kItemOffset, kItemPickOnly, kItemTypedOffset})
            GrayItem(item, true);
    } else {
        UpdateOffsetItems();
    }
    SetByDistance(fByDistance);
    PutDlgChkRadio(kItemRotate, fRotate);
    return true;
}

void TDupPathDialog::SetByDistance(Boolean on) {
    for (int16_t item : {kItemTypedSpacing, kItemSpacing, kItemMouseSpacing}) GrayItem(item, !on);
    for (int16_t item : {kItemCount, kItemCountLabel}) GrayItem(item, on);
    if (!on) {
        GetDlgCoord(kItemSpacing, fSpacing);
        SetDupCount(fCount);
    } else if (fSpacingByMouse) {
        SetSpacingByMouse();
    } else {
        SetTypedSpacing(fSpacing);
    }
}

void TDupPathDialog::SetTypedSpacing(int32_t value) {
    fSpacing = value;
    fSpacingByMouse = false;
    fByDistance = true;
    GrayItem(kItemSpacing, false);
    PutDlgCoord(kItemSpacing, fSpacing, true);
}

void TDupPathDialog::SetSpacingByMouse() {
    fSpacingByMouse = true;
    fByDistance = true;
    GetDlgCoord(kItemSpacing, fSpacing);
    GrayItem(kItemSpacing, true);
}

void TDupPathDialog::SetDupCount(int32_t value) {
    fCount = value;
    fByDistance = false;
    PutDlgLong(kItemCount, fCount, true);
}

void TDupPathDialog::UpdateOffsetItems() {
    if (DrawMode() || fOffsetByMouse) SetOffsetByMouse();
    else SetTypedOffset(fOffset);
}

void TDupPathDialog::SetTypedOffset(int32_t value) {
    fOffset = value;
    fOffsetByMouse = false;
    GrayItem(kItemOffset, false);
    PutDlgCoord(kItemOffset, fOffset, true);
}

void TDupPathDialog::SetOffsetByMouse() {
    fOffsetByMouse = true;
    GetDlgCoord(kItemOffset, fOffset);
    GrayItem(kItemOffset, true);
}

void TDupPathDialog::RadioButtonHit(int16_t item) {
    switch (item) {
        case kItemByDistance: SetByDistance(true); break;
        case kItemByNumber: SetByDistance(false); break;
        case kItemTypedSpacing: SetTypedSpacing(fSpacing); break;
        case kItemMouseSpacing: SetSpacingByMouse(); break;
        case kItemTypedOffset: SetTypedOffset(fOffset); break;
        case kItemMouseOffset: SetOffsetByMouse(); break;
        default: break;
    }
}

void TDupPathDialog::CheckBoxHit(int16_t item, Boolean state) {
    if (item == kItemRotate) fRotate = state;
}

Boolean TDupPathDialog::AnyBadValues() {
    if (!GetDlgCoord(kItemSpacing, fSpacing) || !GetDlgLong(kItemCount, fCount) || !GetDlgCoord(kItemOffset, fOffset))
        return true;
    return !CheckDupValues();
}

Boolean TDupPathDialog::CheckDupValues() {
    if (fByDistance && fSpacing <= 0 && !fSpacingByMouse) {
        KT_PostNoteAlert(fToolCBP, kAlertList, kAlertBadSpacing);
        SetTypedSpacing(0);
        return false;
    }
    if (!fByDistance && fCount < 2) {
        KT_PostNoteAlert(fToolCBP, kAlertList, kAlertBadCount);
        SetDupCount(2);
        return false;
    }
    return true;
}

void TDupPathDialog::GetDupResults(DupPathParams& p) const {
    p.fByDistance = fByDistance;
    p.fSpacing = fSpacing;
    p.fSpacingByMouse = fSpacingByMouse && fByDistance;
    p.fCount = fCount;
    p.fOffset = fOffset;
    p.fOffsetByMouse = fOffsetByMouse;
    p.fRotate = fRotate;
}

namespace pathrepeat {

Boolean RunDupPathDialog(CallBackBlock* cbp, DupPathParams& params) {
    TDupPathDialog* dialog = new TDupPathDialog;
    if (!dialog) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return true;
    }
    if (dialog->IDupPathDialog(cbp, params) && dialog->DoDialog()) dialog->GetDupResults(params);
    dialog->Free();
    delete dialog;
    SetHelpFromIndString(cbp, kHelpList, params.fOffsetByMouse ? 1 : 2);
    return true;
}

}  // namespace pathrepeat
