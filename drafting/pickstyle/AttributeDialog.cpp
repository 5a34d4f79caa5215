/*
 * Runs the eyedropper's attribute dialog, which edits bits 0-13 of an EyedropperState mask through
 * check boxes. IAttributeDialog copies mask bits into Boolean fields through the kMembers table of
 * member pointers. Prep shows those fields, CheckBoxHit and ItemHit keep fields and boxes in step
 * as the user clicks, and ExportMask writes the fields back. kGroups ties each group box to three
 * members, and RunAttributeDialog calls these steps in order.
 */
#include "drafting/pickstyle/AttributeDialog.h"

#include "frame/Dialogs.h"
#include "host/KTEmul.h"
#include "host/KTPort.h"

namespace pickstyle {

namespace {

// Each member box with its field and mask bit, in the mask's order.
struct Member {
    int16_t item;
    Boolean TAttributeDialog::*field;
    uint16_t bit;
};
// kLooseMembers indexes into this table, so entries 9 to 12 must stay records, class, type-69 and
// wall thickness, in that order.
const Member kMembers[] = {
    {kItemPenFore, &TAttributeDialog::fPenForeOn, kAttrPenFore},
    {kItemPenBack, &TAttributeDialog::fPenBackOn, kAttrPenBack},
    {kItemPenPattern, &TAttributeDialog::fPenPatternOn, kAttrPenPattern},
    {kItemFillFore, &TAttributeDialog::fFillForeOn, kAttrFillFore},
    {kItemFillBack, &TAttributeDialog::fFillBackOn, kAttrFillBack},
    {kItemFillPattern, &TAttributeDialog::fFillPatternOn, kAttrFillPattern},
    {kItemLineWeight, &TAttributeDialog::fLineWeightOn, kAttrLineWeight},
    {kItemArrowHeads, &TAttributeDialog::fArrowHeadsOn, kAttrArrowHeads},
    {kItemMarkerValue2, &TAttributeDialog::fMarkerValue2On, kAttrMarkerValue2},
    {kItemRecords, &TAttributeDialog::fRecordsOn, kAttrRecords},
    {kItemClass, &TAttributeDialog::fClassOn, kAttrClass},
    {kItemAux69, &TAttributeDialog::fAux69On, kAttrAux69},
    {kItemWallThickness, &TAttributeDialog::fWallThicknessOn, kAttrWallThickness},
    {kItemSetDefaults, &TAttributeDialog::fSetDefaultsOn, kAttrSetDefaults},
};
// The members no group holds, but check all and clear all set (not set-defaults).
const int16_t kLooseMembers[] = {9, 10, 11, 12};  // indexes into kMembers

}  // namespace

const TAttributeDialog::Group TAttributeDialog::kGroups[3] = {
    {kItemPenAll, &TAttributeDialog::fPenAll, {kItemPenFore, kItemPenBack, kItemPenPattern},
     {&TAttributeDialog::fPenForeOn, &TAttributeDialog::fPenBackOn, &TAttributeDialog::fPenPatternOn}},
    {kItemFillAll, &TAttributeDialog::fFillAll, {kItemFillFore, kItemFillBack, kItemFillPattern},
     {&TAttributeDialog::fFillForeOn, &TAttributeDialog::fFillBackOn, &TAttributeDialog::fFillPatternOn}},
    {kItemLineAll, &TAttributeDialog::fLineAll, {kItemLineWeight, kItemArrowHeads, kItemMarkerValue2},
     {&TAttributeDialog::fLineWeightOn, &TAttributeDialog::fArrowHeadsOn, &TAttributeDialog::fMarkerValue2On}},
};

Boolean TAttributeDialog::IAttributeDialog(CallBackBlock* cbp, const EyedropperState& state) {
    if (!IVLDialog(kAttributeDialog, kAttributeDialogItems, cbp)) return false;
    // A field is on when its bit is set; the initial mask 0x1DFF, for example, leaves fRecordsOn
    // and fSetDefaultsOn off.
    for (const Member& m : kMembers) this->*m.field = (state.fMask & m.bit) != 0;
    for (const Group& g : kGroups) this->*g.all = this->*g.members[0] && this->*g.members[1] && this->*g.members[2];
    return true;
}

void TAttributeDialog::ExportMask(EyedropperState& state) const {
    // Bits above 13 pass through unchanged, and the dialog bits start cleared so that an unchecked
    // box clears its bit: mask 0x4001 with every box checked but pen fore becomes 0x4000 | 0x3FFE
    // = 0x7FFE.
    uint16_t mask = static_cast<uint16_t>(state.fMask & ~kDialogBits);
    for (const Member& m : kMembers)
        if (this->*m.field) mask = static_cast<uint16_t>(mask | m.bit);
    state.fMask = mask;
}

void TAttributeDialog::Free() { TVLDialog::Free(); }

// The box round the other attributes, drawn with a plain pen.
void TAttributeDialog::FrameBox() {
    int16_t kind;
    Handle control;
    Rect box;
    GetDialogItemInfo(fWindow, kItemFramed, &kind, &control, &box);
    ResetPen();
    FrameRectArea(&box);
}

void TAttributeDialog::DrawExtras() { FrameBox(); }

// Each field is shown on its box before the dialog runs: each group box with its three members,
// then the loose members, then set-defaults.
Boolean TAttributeDialog::Prep() {
    FrameBox();
    for (const Group& g : kGroups) {
        PutDlgChkRadio(g.item, this->*g.all);
        for (int i = 0; i < 3; ++i) PutDlgChkRadio(g.memberItems[i], this->*g.members[i]);
    }
    for (int16_t i : kLooseMembers) PutDlgChkRadio(kMembers[i].item, this->*kMembers[i].field);
    PutDlgChkRadio(kItemSetDefaults, fSetDefaultsOn);
    return true;
}

// The group box is on exactly when its three members are.
void TAttributeDialog::Sync(const Group& g) {
    this->*g.all = this->*g.members[0] && this->*g.members[1] && this->*g.members[2];
    PutDlgChkRadio(g.item, this->*g.all);
    for (int i = 0; i < 3; ++i) {
        this->*g.members[i] = this->*g.members[i] || this->*g.all;
        PutDlgChkRadio(g.memberItems[i], this->*g.members[i]);
    }
}

// The fields are set first and Sync then redraws; because all three members now match, Sync leaves
// the group box as set.
void TAttributeDialog::SetGroup(const Group& g, Boolean on) {
    this->*g.all = on;
    for (int i = 0; i < 3; ++i) this->*g.members[i] = on;
    Sync(g);
}

void TAttributeDialog::SetAll(Boolean on) {
    for (const Group& g : kGroups) SetGroup(g, on);
    for (int16_t i : kLooseMembers) {
        this->*kMembers[i].field = on;
        PutDlgChkRadio(kMembers[i].item, on);
    }
}

void TAttributeDialog::CheckBoxHit(int16_t item, Boolean state) {
    for (const Group& g : kGroups) {
        if (item == g.item) {
            SetGroup(g, state);
            return;
        }
        // Clearing one member of a fully checked group unchecks the group box through Sync, and
        // checking the last unchecked member checks it.
        for (int i = 0; i < 3; ++i)
            if (item == g.memberItems[i]) {
                this->*g.members[i] = state;
                Sync(g);
                return;
            }
    }
    // Reached only for items in no group, which are the loose members and set-defaults; an unknown
    // item changes nothing.
    for (const Member& m : kMembers)
        if (item == m.item) this->*m.field = state;
}

// Items other than check all and clear all do nothing here.
void TAttributeDialog::ItemHit(int16_t item) {
    if (item == kItemCheckAll) SetAll(true);
    else if (item == kItemClearAll) SetAll(false);
}

void RunAttributeDialog(CallBackBlock* cbp, EyedropperState& state) {
    TAttributeDialog* dialog = new TAttributeDialog;
    if (!dialog) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return;
    }
    // A failed IVLDialog is reported as lack of memory. The mask is written back only when
    // DoDialog returns true; otherwise it stays as before.
    if (!dialog->IAttributeDialog(cbp, state)) KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
    else if (dialog->DoDialog()) dialog->ExportMask(state);
    // Free runs on every path after the dialog is created, including a failed initialisation, and
    // always before delete.
    dialog->Free();
    delete dialog;
}

}  // namespace pickstyle
