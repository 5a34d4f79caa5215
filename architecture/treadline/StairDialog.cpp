/*
 * Runs the stair settings dialog over a working copy of TStairParams held in fParams. IStairDialog
 * copies the kept settings and the document's coordinates per inch. ImportData writes each length
 * as a rounded coordinate, remembers it in fShown, and grays or hides items according to the
 * switches. Check-box, radio and edit events update fParams and the items that depend on it as
 * they happen. AnyBadValues reads every length back through GetLength, which keeps the stored
 * value of an item left untouched, and posts the first stop alert that applies.
 */
#include "architecture/treadline/StairDialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "architecture/treadline/StairGeometry.h"
#include "frame/Dialogs.h"
#include "frame/Geometry.h"
#include "host/KTESDK.h"

using namespace treadline;

namespace {

// Item numbers of the dialog's controls. They also index fShown, which has kStairDialogItems + 1
// entries, so no item number may pass kStairDialogItems.
enum {
    kItemTread = 3,
    kItemEndElev = 4,
    kItemRiserMin = 5,
    kItemRiser = 6,
    kItemRiserMax = 7,
    kItemWidth = 8,
    kItemStartElev = 9,
    kItemTreadThick = 10,
    kItemStringerThick = 11,
    kItemFitRise = 12,
    kItemDraw2D = 13,
    kItemRiserLabel = 14,
    kItemRiserMinLabel = 15,
    kItemRiserMaxLabel = 16,
    kItemTreadRange = 17,
    kItemDraw3D = 18,
    kItemElevationLabel = 19,
    kItemTwoFlights = 20,
    kItemBreakLine = 21,
    kItemHeadroom = 22,
    kItemClearanceLabel = 23,
    kItemCeilingLabel = 24,
    kItemUp = 25,
    kItemDown = 26,
    kItemDetailed3D = 27,
    kItemTreadThickLabel = 28,
    kItemStringerThickLabel = 29,
    kItemClearance = 30,
    kItemCeiling = 31,
    kItemHelp = 32,
};

// Index in kStairHelpList of the text that comes before the tread counts in kItemTreadRange.
const int16_t kRangeLabel = 13;

// A shown length: rounded, so that reading it back changes nothing.
int32_t ShownCoord(double inches, double unitsPerInch) {
    double v = inches * unitsPerInch;
    // NaN fails v == v and shows as 0. Values past the 32-bit range are held to ±2147483647, so
    // Round is only given values that fit.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483647.0) return -2147483647;
    return Round(v);
}

}  // namespace

// fParams takes a copy of kept, or the defaults when kept is null. The units are read here so that
// PutLength and GetLength convert with the same factor. A factor of zero makes fInchesPerUnit 0,
// so every typed length that differs from its shown value reads as 0 inches.
Boolean TStairDialog::IStairDialog(CallBackBlock* cbp, int16_t kind, const TStairParams* kept) {
    if (!IVLDialog(kind == 1 ? kStairModeBarDialog : kStairDialog, kStairDialogItems, cbp)) return false;
    fParams = kept ? *kept : TStairParams();
    UnitsRecord units;
    KT_GetUnits(cbp, &units);
    fUnitsPerInch = CoordsPerInch(units);
    fInchesPerUnit = fUnitsPerInch != 0 ? 1 / fUnitsPerInch : 0;
    return true;
}

Boolean TStairDialog::Prep() {
    // Up and Down form one radio group, which starts on the direction held in fParams.
    AddRadioGroup(kItemUp, kItemDown, fParams.fGoingUp ? kItemUp : kItemDown);
    SetHelpView(kItemHelp);
    return true;
}

void TStairDialog::PutLength(int16_t item, double inches) {
    // The coordinate is remembered for each item so that GetLength can tell whether the text was
    // left as shown.
    fShown[item] = ShownCoord(inches, fUnitsPerInch);
    PutDlgCoord(item, fShown[item]);
}

Boolean TStairDialog::GetLength(int16_t item, double stored, double& inches, int32_t& coord) {
    // A text that does not read as a coordinate returns false and leaves inches unchanged.
    if (!GetDlgCoord(item, coord)) return false;
    // An untouched text keeps the exact stored value: reading the shown
    // coordinate back would shift it by the rounding.
    inches = coord == fShown[item] && coord == ShownCoord(stored, fUnitsPerInch) ? stored : coord * fInchesPerUnit;
    return true;
}

void TStairDialog::Gray(std::initializer_list<int16_t> items, bool gray) {
    for (int16_t i : items) GrayItem(i, gray);
}

void TStairDialog::Show(std::initializer_list<int16_t> items, bool show) {
    for (int16_t i : items) {
        if (show) ShowDialogEntry(fWindow, i);
        else HideDialogEntry(fWindow, i);
    }
}

// Selects from the start of the text to position 32767, so typing replaces the item's whole text.
void TStairDialog::Select(int16_t item) { SelectDialogText(fWindow, item, 0, 32767); }

Boolean TStairDialog::ImportData() {
    const TStairParams& p = fParams;
    PutLength(kItemWidth, p.fWidth);
    PutLength(kItemStartElev, p.fStartElev);
    PutLength(kItemClearance, p.fClearance);
    PutLength(kItemCeiling, p.fCeilingElev);
    PutLength(kItemEndElev, p.fEndElev);
    PutLength(kItemRiser, p.fRiser);
    PutLength(kItemRiserMin, p.fRiserMin);
    PutLength(kItemRiserMax, p.fRiserMax);
    PutLength(kItemTread, p.fTread);
    PutLength(kItemTreadThick, p.fTreadThick);
    PutLength(kItemStringerThick, p.fStringerThick);
    PutDlgChkRadio(kItemBreakLine, p.fBreakLine);
    PutDlgChkRadio(kItemHeadroom, p.fHeadroom);
    PutDlgChkRadio(kItemFitRise, p.fFitRise);
    PutDlgChkRadio(kItemTwoFlights, p.fTwoFlights);
    PutDlgChkRadio(kItemDraw2D, p.fDraw2D);
    PutDlgChkRadio(kItemDraw3D, p.fDraw3D);
    PutDlgChkRadio(kItemDetailed3D, p.fDetailed3D);

    // Under fit-to-rise the riser is derived, so its item is hidden and the end elevation and
    // riser limits show. Otherwise the end elevation is grayed, the limits and range are hidden,
    // and the riser stays live only when 3D or headroom uses it.
    if (p.fFitRise) {
        Show({kItemRiser}, false);
    } else {
        Gray({kItemEndElev}, true);
        Show({kItemRiserMin, kItemRiserMax, kItemRiserMinLabel, kItemRiserMaxLabel, kItemTreadRange}, false);
        if (!p.fDraw3D && !p.fHeadroom) Gray({kItemRiser}, true);
    }
    Gray({kItemBreakLine}, !p.fDraw2D);
    Gray({kItemClearanceLabel, kItemClearance, kItemCeilingLabel, kItemCeiling}, !p.fHeadroom);
    Gray({kItemDetailed3D}, !p.fDraw3D);
    Gray({kItemTreadThickLabel, kItemTreadThick, kItemStringerThickLabel, kItemStringerThick},
         !(p.fDraw3D && p.fDetailed3D));
    // The direction and start elevation matter only to 3D, fit-to-rise or headroom, so with all
    // three off they are grayed. UpdateElevationItems applies the same rule after a check box
    // changes.
    if (!p.fDraw3D && !p.fFitRise && !p.fHeadroom) Gray({kItemUp, kItemDown, kItemElevationLabel, kItemStartElev}, true);
    // The range label is filled even while it is hidden, so it is current when fit-to-rise shows
    // it.
    UpdateTreadRange();
    Select(kItemTread);
    return true;
}

// Re-applies ImportData's gray rules for the direction, the start elevation and the riser from the
// current switches.
void TStairDialog::UpdateElevationItems() {
    const TStairParams& p = fParams;
    Gray({kItemUp, kItemDown, kItemElevationLabel, kItemStartElev}, !p.fDraw3D && !p.fFitRise && !p.fHeadroom);
    // With fit-to-rise on the riser item is hidden, so its gray state is left as it is.
    if (!p.fFitRise) Gray({kItemRiserLabel, kItemRiser}, !p.fDraw3D && !p.fHeadroom);
}

void TStairDialog::UpdateTreadRange() {
    // Recomputes fMinTreads and fMaxTreads from the elevations and riser limits. The two counts
    // are then put after the indexed label, in the Pascal string that kItemTreadRange shows.
    treadline::UpdateTreadRange(fParams);
    Str255 label;
    GetIndexedString(label, kStairHelpList, kRangeLabel);
    // The host's ellipsis between the two counts; no std::string: its
    // memory would come from another allocator than the plug-in's.
    char counts[32];
    if (fParams.fMinTreads != fParams.fMaxTreads)
        std::snprintf(counts, sizeof counts, "%d\xE2\x80\xA6%d", fParams.fMinTreads, fParams.fMaxTreads);
    else
        std::snprintf(counts, sizeof counts, "%d", fParams.fMinTreads);
    Str255 out;
    // label[0] is the Pascal length byte. The counts are cut so the whole fits the 255 characters
    // of a Str255: for example, a 250-character label with 8 characters of counts keeps only 5 of
    // them.
    size_t n = label[0], m = std::strlen(counts);
    if (n + m > 255) m = 255 - n;
    std::memcpy(out + 1, label + 1, n);
    std::memcpy(out + 1 + n, counts, m);
    out[0] = static_cast<uint8_t>(n + m);
    int16_t kind = 0;
    Handle control = 0;
    Rect box;
    GetDialogItemInfo(fWindow, kItemTreadRange, &kind, &control, &box);
    // The text is set only when the item has a handle; otherwise the label stays as it was.
    if (control) SetDialogItemText(control, out);
}

// A stair is drawn in 2D, 3D or both: with both off, 2D comes back on.
bool TStairDialog::KeepOneDrawn() {
    if (fParams.fDraw2D || fParams.fDraw3D) return false;
    PutDlgChkRadio(kItemDraw2D, true);
    fParams.fDraw2D = true;
    return true;
}

// Each switch updates fParams at once and then the items that depend on it, so the rules
// ImportData set keep holding without reading the dialog again.
void TStairDialog::CheckBoxHit(int16_t item, Boolean state) {
    TStairParams& p = fParams;
    switch (item) {
        case kItemFitRise:
            p.fFitRise = state;
            Gray({kItemEndElev}, !p.fFitRise);
            // Turning fit-to-rise off brings the riser back and hides the limits and the range.
            // Turning it on ungrays the riser, hides it and selects the end elevation.
            if (!p.fFitRise) {
                Show({kItemRiser}, true);
                Select(kItemTread);
                Show({kItemRiserMin, kItemRiserMax, kItemRiserMinLabel, kItemRiserMaxLabel, kItemTreadRange}, false);
            } else {
                // Clears any gray set while fit-to-rise was off. UpdateElevationItems grays the
                // riser again if fit-to-rise is later turned off.
                if (!p.fDraw3D && !p.fHeadroom) Gray({kItemRiser}, false);
                Show({kItemRiser}, false);
                Gray({kItemRiserLabel}, false);
                Select(kItemEndElev);
                Show({kItemRiserMin, kItemRiserMax, kItemRiserMinLabel, kItemRiserMaxLabel, kItemTreadRange}, true);
            }
            UpdateElevationItems();
            break;
        case kItemDraw2D:
            p.fDraw2D = state;
            // When 2D was the last kind of drawing left on, KeepOneDrawn checks it again, so the
            // break line's gray state follows the restored value.
            KeepOneDrawn();
            Gray({kItemBreakLine}, !p.fDraw2D);
            break;
        case kItemDraw3D:
            p.fDraw3D = state;
            // Unchecking 3D while 2D is off turns 2D back on. The break line, grayed while 2D was
            // off, is then ungrayed.
            if (KeepOneDrawn()) Gray({kItemBreakLine}, false);
            Gray({kItemDetailed3D}, !p.fDraw3D);
            Gray({kItemTreadThickLabel, kItemTreadThick, kItemStringerThickLabel, kItemStringerThick},
                 !(p.fDraw3D && p.fDetailed3D));
            UpdateElevationItems();
            break;
        case kItemTwoFlights:
            p.fTwoFlights = state;
            // The landing group of the mode bar follows at once.
            KT_EnableMode(fCBP, 2, p.fTwoFlights);
            break;
        case kItemBreakLine: p.fBreakLine = state; break;
        case kItemHeadroom:
            p.fHeadroom = state;
            Gray({kItemClearanceLabel, kItemClearance, kItemCeilingLabel, kItemCeiling}, !p.fHeadroom);
            Select(p.fHeadroom ? kItemClearance : kItemTread);
            UpdateElevationItems();
            break;
        case kItemDetailed3D:
            p.fDetailed3D = state;
            // The detailed box is grayed whenever 3D is off, so it can only be hit with 3D on, and
            // its own state alone decides the thickness items.
            Gray({kItemTreadThickLabel, kItemTreadThick, kItemStringerThickLabel, kItemStringerThick},
                 !p.fDetailed3D);
            Select(p.fDetailed3D ? kItemTreadThick : kItemTread);
            break;
        default: break;
    }
}

// The direction changes the rise, so the tread range follows.
void TStairDialog::RadioButtonHit(int16_t) {
    fParams.fGoingUp = GetDlgChkRadio(kItemUp);
    UpdateTreadRange();
}

void TStairDialog::EditTextUpdated(int16_t item, int16_t time) {
    // Only under fit-to-rise does a typed length update the tread range as it is typed; every
    // other length waits for AnyBadValues. Reports with a time other than kEditChanged are
    // ignored.
    if (time != kEditChanged || !fParams.fFitRise) return;
    double* field = nullptr;
    switch (item) {
        case kItemTread: field = &fParams.fTread; break;
        case kItemEndElev: field = &fParams.fEndElev; break;
        case kItemRiserMin: field = &fParams.fRiserMin; break;
        case kItemRiserMax: field = &fParams.fRiserMax; break;
        case kItemStartElev: field = &fParams.fStartElev; break;
        default: return;
    }
    double inches;
    int32_t coord;
    // A text that does not read leaves the field as it was, so the range keeps showing the last
    // value that did read.
    if (!GetLength(item, *field, inches, coord)) return;
    *field = inches;
    UpdateTreadRange();
}

// Always returns true, which AnyBadValues passes on to mean the values were refused.
Boolean TStairDialog::Refuse(int16_t alert) {
    KT_PostStopAlert(fCBP, kStairAlertList, alert);
    return true;
}

// Checks the items in a fixed order and stops at the first bad one. Each field takes its new value
// as soon as it passes. The limits are tested on the typed coordinate c, and the relations between
// fields are tested in inches.
Boolean TStairDialog::AnyBadValues() {
    TStairParams& p = fParams;
    double inches, inches2, inches3;
    int32_t c, c2, c3;
    if (p.fHeadroom) {
        if (!GetLength(kItemClearance, p.fClearance, inches, c) || !GetLength(kItemCeiling, p.fCeilingElev, inches2, c2))
            return Refuse(1);
        // Only the clearance must not be negative; the ceiling may take any elevation.
        if (c < 0) return Refuse(2);
        p.fClearance = inches;
        p.fCeilingElev = inches2;
    }
    if (!GetLength(kItemStartElev, p.fStartElev, inches, c)) return Refuse(11);
    p.fStartElev = inches;
    if (!p.fFitRise) {
        if (!GetLength(kItemRiser, p.fRiser, inches, c)) return Refuse(7);
        if (c < 1) return Refuse(8);
        p.fRiser = inches;
    } else {
        if (!GetLength(kItemEndElev, p.fEndElev, inches, c) || !GetLength(kItemRiserMin, p.fRiserMin, inches2, c2) ||
            !GetLength(kItemRiserMax, p.fRiserMax, inches3, c3))
            return Refuse(3);
        // Each riser limit must be at least one coordinate, and the maximum must not be below the
        // minimum.
        if (c2 < 1 || c3 < 1) return Refuse(4);
        if (c3 < c2) return Refuse(5);
        p.fRiserMin = inches2;
        p.fRiserMax = inches3;
        p.fEndElev = inches;
        // Going up, the end elevation must not be below the start; going down, it must not be
        // above it. Equal elevations pass these tests but give a tread range of 0 to 0, so alert 6
        // refuses them.
        if (p.fGoingUp && p.fEndElev < p.fStartElev) return Refuse(19);
        if (!p.fGoingUp && p.fStartElev < p.fEndElev) return Refuse(20);
        // The range is recomputed from the values just read, since the last edit event may have
        // seen other values.
        UpdateTreadRange();
        if (p.fMinTreads < 1) return Refuse(6);
    }
    if (!GetLength(kItemWidth, p.fWidth, inches, c)) return Refuse(9);
    if (c < 1) return Refuse(10);
    p.fWidth = inches;
    if (!GetLength(kItemTread, p.fTread, inches, c)) return Refuse(13);
    if (c <= 0) return Refuse(14);
    p.fTread = inches;
    if (!GetLength(kItemTreadThick, p.fTreadThick, inches, c)) return Refuse(15);
    p.fTreadThick = inches;
    // A detailed 3D stair needs a positive tread thickness no greater than the riser, or than the
    // lowest riser under fit-to-rise. For example, riser limits of 6.75 to 7.5 with a 7-inch tread
    // thickness are refused.
    if (p.fDetailed3D && (p.fTreadThick <= 0 || (!p.fFitRise && p.fRiser < p.fTreadThick) ||
                          (p.fFitRise && p.fRiserMin < p.fTreadThick)))
        return Refuse(16);
    if (!GetLength(kItemStringerThick, p.fStringerThick, inches, c)) return Refuse(17);
    p.fStringerThick = inches;
    // Two stringers must fit in the width: a 48-inch stair takes stringers of up to 24 inches
    // each.
    if (p.fDetailed3D && !(p.fStringerThick > 0 && 2 * p.fStringerThick <= p.fWidth)) return Refuse(18);
    // false: every value passed, and fParams now holds all of them.
    return false;
}
