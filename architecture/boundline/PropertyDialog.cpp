#include "architecture/boundline/PropertyDialog.h"

#include "frame/Dialogs.h"
#include "host/KTEmul.h"

using namespace boundline;

namespace {

const int32_t kCaseAwareSystem = 0x0700;  // systems from 7 on have the newer call

void UppercaseFirst(StringPtr text) {
    if (text[0] == 0) return;
    int32_t version = 0;
    if (GetSystemAttribute("sysv", &version) == 0 && version >= kCaseAwareSystem) UppercaseText(text + 1, 1);
    else UppercaseTextOld(text + 1, 1);
}

}  // namespace

Boolean TPropertyDialog::IPropertyDialog(CallBackBlock* cbp, TTraverse* traverse) {
    if (!IVLDialog(kCourseDialog, kCourseDialogItems, cbp)) return false;
    fIsBearing = true;
    fTraverse = traverse;
    fNSText[0] = fEWText[0] = 0;
    fDefaultItem = kItemAdd;  // Return adds the course
    return true;
}

void TPropertyDialog::Free() { TVLDialog::Free(); }

void TPropertyDialog::SetControl(int16_t item, int16_t value) {
    int16_t kind = 0;
    Handle control = 0;
    Rect box;
    GetDialogItemInfo(fWindow, item, &kind, &control, &box);
    if (control) SetControlSetting(control, value);
}

// The labels of the value items are ^0 and ^1 of the alert texts.
void TPropertyDialog::ShowLabels(bool bearing) {
    HideDialogEntry(fWindow, kItemLengthLabel);
    HideDialogEntry(fWindow, kItemAngleLabel);
    Str255 first, second;
    const Str255 empty = {0};
    GetIndexedString(first, kLabelList, bearing ? 1 : 3);
    GetIndexedString(second, kLabelList, bearing ? 2 : 4);
    SetAlertTexts(first, second, empty, empty);
    ShowDialogEntry(fWindow, kItemLengthLabel);
    ShowDialogEntry(fWindow, kItemAngleLabel);
}

Boolean TPropertyDialog::Prep() {
    AddRadioGroup(kItemCurve, kItemBearing, kItemBearing);
    AddRadioGroup(kItemCounterClockwise, kItemClockwise, kItemClockwise);
    GrayItem(kItemCounterClockwise, true);
    GrayItem(kItemClockwise, true);
    GrayItem(kItemCurve, true);  // until there is a course to curve from
    SetControl(kItemClockwise, 0);
    ShowLabels(true);
    SetHelpView(kItemHelp);
    return true;
}

Boolean TPropertyDialog::ImportData() {
    static const uint8_t kNorth[] = {1, 'N'}, kEast[] = {1, 'E'};
    PutDlgString(kItemNorthSouth, kNorth);
    PutDlgAngle(kItemAngle, fTraverse->fBearingAngle);
    PutDlgString(kItemEastWest, kEast);
    PutDlgCoord(kItemLength, fTraverse->fDistance, true);
    return true;
}

void TPropertyDialog::RadioButtonHit(int16_t item) {
    if (item == kItemCurve) {
        fIsBearing = false;
        HideDialogEntry(fWindow, kItemNorthSouth);
        HideDialogEntry(fWindow, kItemEastWest);
        ShowLabels(false);
        GrayItem(kItemCounterClockwise, false);
        GrayItem(kItemClockwise, false);
        SetControl(kItemClockwise, 1);
    } else if (item == kItemBearing) {
        fIsBearing = true;
        ShowDialogEntry(fWindow, kItemNorthSouth);
        ShowDialogEntry(fWindow, kItemEastWest);
        ShowLabels(true);
        GrayItem(kItemCounterClockwise, true);
        GrayItem(kItemClockwise, true);
        const int16_t turn = SelectedRadioButton(1);
        if (turn > 0) SetControl(turn, 0);
    }
}

// A value that does not read, or a letter item of more than one character,
// keeps the course out (and the dialog open on OK).
Boolean TPropertyDialog::AnyBadValues() {
    TTraverse& t = *fTraverse;
    if (fIsBearing) {
        double angle = 0;
        int32_t distance = 0;
        if (!GetDlgAngle(kItemAngle, angle) || !GetDlgString(kItemNorthSouth, fNSText) ||
            !GetDlgCoord(kItemLength, distance) || !GetDlgString(kItemEastWest, fEWText))
            return true;
        if (fNSText[0] > 1 || fEWText[0] > 1) return true;
        t.fBearingAngle = angle;
        t.fDistance = distance;
        return false;
    }
    double delta = 0;
    int32_t radius = 0;
    if (!GetDlgAngle(kItemAngle, delta) || !GetDlgCoord(kItemLength, radius)) return true;
    t.fDelta = delta;
    t.fRadius = radius;
    return false;
}

// An empty letter item gives no letter, which no course takes.
void TPropertyDialog::CollectCourse() {
    TTraverse& t = *fTraverse;
    t.fIsBearing = fIsBearing;
    if (fIsBearing) {
        UppercaseFirst(fNSText);
        UppercaseFirst(fEWText);
        t.fNorthSouth = fNSText[0] ? fNSText[1] : 0;
        t.fEastWest = fEWText[0] ? fEWText[1] : 0;
        PutDlgString(kItemNorthSouth, fNSText);
        PutDlgString(kItemEastWest, fEWText);
    } else {
        t.fTurnRight = GetDlgChkRadio(kItemClockwise);
    }
}

void TPropertyDialog::ItemHit(int16_t item) {
    if (item == kItemTakeBack) {
        UndoCourse(*fTraverse);
    } else if (item == kItemAdd && !AnyBadValues()) {
        GrayItem(kItemCurve, false);
        CollectCourse();
        if (ComputeCourse(*fTraverse)) AddCourse(*fTraverse);
    }
}
