#include "architecture/stallrow/ParkDialog.h"

#include "frame/Dialogs.h"
#include "host/KTESDK.h"

namespace stallrow {

Boolean TParkSpaceDlg::IParkSpaceDlg(CallBackBlock* cbp, const ParkSettings& settings) {
    if (!IVLDialog(kParkDialog, kParkDialogItems, cbp)) return false;
    fSettings = settings;
    return true;
}

void TParkSpaceDlg::Free() { TVLDialog::Free(); }

void TParkSpaceDlg::UpdateParkPictures() {
    for (int16_t item : {kItemPicturePlain, kItemPictureHalfOne, kItemPictureBoth, kItemPictureHalfBoth})
        HideDialogEntry(fWindow, item);
    int16_t shown = kItemPicturePlain;
    if (fSettings.fHalfOffset) shown = fSettings.fBothSides ? kItemPictureHalfBoth : kItemPictureHalfOne;
    else if (fSettings.fBothSides) shown = kItemPictureBoth;
    ShowDialogEntry(fWindow, shown);
}

void TParkSpaceDlg::UpdateFitLabel(Boolean fit) {
    Str255 text;
    GetIndexedString(text, kParkStrings, fit ? kParkLabelFitted : kParkLabelRow);
    int16_t kind = 0;
    Handle control = 0;
    Rect box;
    GetDialogItemInfo(fWindow, kItemFitLabel, &kind, &control, &box);
    if (control) SetDialogItemText(control, text);
}

Boolean TParkSpaceDlg::Prep() {
    SetHelpView(kItemHelp);
    UpdateParkPictures();
    UpdateFitLabel(fSettings.fFit);
    PutDlgAngle(kItemAngle, fSettings.fAngle);
    PutDlgCoord(kItemWidth, fSettings.fStallWidth);
    PutDlgChkRadio(kItemFit, fSettings.fFit);
    PutDlgChkRadio(kItemFirstDivider, fSettings.fFirstDivider);
    PutDlgChkRadio(kItemLastDivider, fSettings.fLastDivider);
    PutDlgChkRadio(kItemBackLine, fSettings.fBackLine);
    PutDlgChkRadio(kItemBothSides, fSettings.fBothSides);
    PutDlgChkRadio(kItemHalfOffset, fSettings.fHalfOffset);
    PutDlgCoord(kItemLength, fSettings.fStallLength, true);
    return true;
}

Boolean TParkSpaceDlg::ImportData() { return true; }

// A click on the picture shows it again.
void TParkSpaceDlg::UserItemHit(int16_t) { UpdateParkPictures(); }

void TParkSpaceDlg::ItemHit(int16_t item) {
    switch (item) {
        case kItemLength: GetDlgCoord(kItemLength, fSettings.fStallLength); break;
        case kItemAngle: GetDlgAngle(kItemAngle, fSettings.fAngle); break;
        case kItemWidth: GetDlgCoord(kItemWidth, fSettings.fStallWidth); break;
        default: break;
    }
}

void TParkSpaceDlg::CheckBoxHit(int16_t item, Boolean state) {
    switch (item) {
        case kItemFit:
            fSettings.fFit = state;
            UpdateFitLabel(state);
            break;
        case kItemBothSides:
            fSettings.fBothSides = state;
            UpdateParkPictures();
            break;
        case kItemHalfOffset:
            fSettings.fHalfOffset = state;
            UpdateParkPictures();
            break;
        case kItemBackLine: fSettings.fBackLine = state; break;
        case kItemFirstDivider: fSettings.fFirstDivider = state; break;
        case kItemLastDivider: fSettings.fLastDivider = state; break;
        default: return;
    }
    PutDlgChkRadio(item, state);
}

void TParkSpaceDlg::RadioButtonHit(int16_t) {}

int16_t TParkSpaceDlg::CheckParkValues() const {
    if (!(fSettings.fStallLength > 0)) return kParkAlertLength;
    if (!(fSettings.fStallWidth > 0)) return kParkAlertWidth;
    // 0 and 180 lay the dividers along the row: no stall between them.
    if (!(fSettings.fAngle > 0 && fSettings.fAngle < 180)) return kParkAlertAngle;
    return 0;
}

Boolean TParkSpaceDlg::AnyBadValues() {
    int16_t alert = 0;
    if (!GetDlgCoord(kItemLength, fSettings.fStallLength)) alert = kParkAlertLength;
    else if (!GetDlgCoord(kItemWidth, fSettings.fStallWidth)) alert = kParkAlertWidth;
    else if (!GetDlgAngle(kItemAngle, fSettings.fAngle)) alert = kParkAlertAngle;
    else alert = CheckParkValues();
    if (alert) {
        KT_PostNoteAlert(fCBP, kParkStrings, alert);
        return true;
    }
    fSettings.fFirstDivider = GetDlgChkRadio(kItemFirstDivider);
    fSettings.fLastDivider = GetDlgChkRadio(kItemLastDivider);
    fSettings.fBackLine = GetDlgChkRadio(kItemBackLine);
    fSettings.fBothSides = GetDlgChkRadio(kItemBothSides);
    fSettings.fHalfOffset = GetDlgChkRadio(kItemHalfOffset);
    return false;
}

void TParkSpaceDlg::GetParkResults(ParkSettings& settings) const { settings = fSettings; }

}  // namespace stallrow
