/*
 * Runs the screw dialog shared by the fastener commands. The variant supplies kinds, string and
 * alert numbers, and the draw, reach, check and finish callbacks; the kept choice carries kind,
 * row, length, units and view from one run to the next. Prep and ImportData set up the controls
 * and load the size table for the kind and units, and pop-up and radio hits change the choice and
 * reload the table. AnyBadValues builds a TFastener from the chosen row and posts an alert for
 * anything it cannot draw. RunFastenerDialog takes that record and draws it as one undoable group,
 * or removes what it drew and restores the selection.
 */
#include "kit/fastener/FastenerDialog.h"

#include <cmath>
#include <cstring>

#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "kit/selection/SavedSelection.h"
#include "kit/sizetable/SizeTable.h"
#include "host/KTESDK.h"

using namespace fastener;

// ---------------------------------------------------------------- set-up

int16_t TFastenerDlg::ColumnCount(int16_t kind) const {
    // An unknown kind is given 8 columns.
    if (kind < 1 || kind > fVariant->kindCount) return 8;
    return fVariant->kinds[kind - 1].columns;
}

Boolean TFastenerDlg::IFastenerDlg(CallBackBlock* cbp, const FastenerVariant* variant, FastenerChoice* kept) {
    fVariant = variant;
    if (!IVLDialog(kDialog, kDialogItems, cbp)) return false;
    // Only kind, row, length, units and view come from the kept choice; thread drawing and the
    // column rule are reset to true on every run.
    fKept = kept;
    if (kept) {
        fKind = kept->fKind;
        fRow = kept->fRow;
        fLength = kept->fLength;
        fInch = kept->fInch;
        fSideView = kept->fSideView;
    }
    fColumnCount = ColumnCount(fKind);
    fDrawThreads = true;
    fUseColumn2 = true;
    return true;
}

void TFastenerDlg::SetItem(int16_t item, bool on) {
    int16_t kind;
    Handle control;
    Rect box;
    GetDialogItemInfo(fWindow, item, &kind, &control, &box);
    // Sets the item's control value: 1 for on, 0 for off.
    SetControlSetting(control, on ? 1 : 0);
}

void TFastenerDlg::ShowColumnChoice() {
    SetItem(kItemColumn2, fUseColumn2);
    SetItem(kItemColumn3, !fUseColumn2);
    GrayItem(kItemColumn2, false);
    GrayItem(kItemColumn3, false);
}

void TFastenerDlg::HideColumnChoice() {
    SetItem(kItemColumn2, false);
    SetItem(kItemColumn3, false);
    GrayItem(kItemColumn2, true);
    GrayItem(kItemColumn3, true);
}

Boolean TFastenerDlg::Prep() {
    fSizePopUp = new TPopUp;
    // A pop-up that fails to set up makes Prep return false. The size pop-up is 1-based, so its
    // choice is row + 1.
    if (!fSizePopUp || !fSizePopUp->IPopUp(fWindow, kItemSize, kItemSizeLabel, kSizeMenu, 0)) return false;
    fKindPopUp = new TPopUp;
    if (!fKindPopUp || !fKindPopUp->IPopUp(fWindow, kItemKind, kItemKindLabel, kKindMenu, 0)) return false;
    AddRadioGroup(kItemTurns, kItemSimple, fDrawThreads ? kItemTurns : kItemSimple);
    AddRadioGroup(kItemTopView, kItemSideView, fSideView ? kItemSideView : kItemTopView);
    AddRadioGroup(kItemColumn2, kItemColumn3, kItemColumn2);
    AddPopUp(fSizePopUp);
    fSizePopUp->SetChoice(fRow + 1);
    AddPopUp(fKindPopUp);
    fKindPopUp->SetChoice(fKind);
    SetHelpView(kItemHelp);
    // A top view has no thread style, column rule or length, so those items are cleared and
    // grayed.
    if (!fSideView) {
        for (int16_t item : {kItemTurns, kItemSimple, kItemColumn2, kItemColumn3}) {
            SetItem(item, false);
            GrayItem(item, true);
        }
        GrayItem(kItemLengthLabel, true);
        GrayItem(kItemLength, true);
    }
    // The column choice applies only to inch tables and only in side view; each unit system shows
    // its own note.
    if (fInch) {
        if (fSideView) ShowColumnChoice();
        HideDialogEntry(fWindow, kItemMetricNote);
        ShowDialogEntry(fWindow, kItemInchNote);
    } else {
        HideColumnChoice();
        HideDialogEntry(fWindow, kItemInchNote);
        ShowDialogEntry(fWindow, kItemMetricNote);
    }
    AddRadioGroup(kItemInch, kItemMetric, fInch ? kItemInch : kItemMetric);
    return true;
}

Boolean TFastenerDlg::ImportData() {
    // A failed load returns false before the rows are grayed or the length is shown.
    if (!LoadScrewTable()) return false;
    GrayIncompleteRows();
    PutDlgDouble(kItemLength, fLength, true);
    return true;
}

// ---------------------------------------------------------------- the size table

void TFastenerDlg::ReleaseTable() { sizetable::ReleaseTable(fTable); }

void TFastenerDlg::ReleaseStream() { sizetable::ReleaseStream(fStream); }

void TFastenerDlg::ClearSizes() { sizetable::ClearPopUp(fSizePopUp); }

void TFastenerDlg::PostTableOpenAlert() {
    if (fKind < 1 || fKind > fVariant->kindCount) return;
    KT_PostStopAlert(fCBP, kAlerts, TableOpenAlert());
}

int16_t TFastenerDlg::TableOpenAlert() const {
    if (fKind < 1 || fKind > fVariant->kindCount) return 0;
    // Alerts come in pairs per kind, inch first then metric, so kind 3 metric is firstOpenAlert +
    // 5. An unknown kind gives 0.
    return static_cast<int16_t>(fVariant->firstOpenAlert + 2 * (fKind - 1) + (fInch ? 0 : 1));
}

Boolean TFastenerDlg::LoadScrewTable() {
    const bool known = fKind >= 1 && fKind <= fVariant->kindCount;
    // The file string follows the same pairing as the alerts; an unknown kind asks for string 0.
    const SizeTableFile file = {
        fVariant->simpleTable,
        fVariant->folderString,
        known ? static_cast<int16_t>(fVariant->firstFileString + 2 * (fKind - 1) + (fInch ? 0 : 1))
              : static_cast<int16_t>(0),
        fVariant->folderAlert,
        TableOpenAlert(),
        kTableAlerts,
        0,  // the load's error number
    };
    if (!sizetable::LoadSizeTable(*this, fSizePopUp, file, fColumnCount, fTable, fStream)) return false;
    if (fVariant->redrawAfterLoad) RedrawItem(kItemSize);
    // A kept or earlier row past the new table's end falls back to the first row.
    if (fRow >= fTable->RowCount()) fRow = 0;
    fSizePopUp->SetChoice(static_cast<int16_t>(fRow + 1));
    Update();
    return true;
}

bool TFastenerDlg::RowComplete(int16_t row) { return sizetable::RowComplete(fTable, row, fColumnCount); }

void TFastenerDlg::GrayIncompleteRows() { sizetable::GrayIncompleteRows(fTable, fSizePopUp, fColumnCount); }

// ---------------------------------------------------------------- reactions

void TFastenerDlg::PopUpHit(int16_t item, int16_t choice) {
    if (item == kItemSize) {
        // Size choices are 1-based, so choice 1 is row 0.
        if (choice - 1 != fRow) fRow = static_cast<int16_t>(choice - 1);
    } else if (item == kItemKind && choice != fKind) {
        // A choice outside the variant's kinds is ignored. A new kind starts again at row 0, with
        // its own column count and table.
        if (choice < 1 || choice > fVariant->kindCount) return;
        fKind = choice;
        fRow = 0;
        fColumnCount = ColumnCount(fKind);
        if (LoadScrewTable()) GrayIncompleteRows();
    }
}

void TFastenerDlg::RadioButtonHit(int16_t item) {
    switch (item) {
        case kItemTopView:
            fSideView = false;
            for (int16_t i : {kItemTurns, kItemSimple, kItemColumn2, kItemColumn3}) {
                SetItem(i, false);
                GrayItem(i, true);
            }
            GrayItem(kItemLengthLabel, true);
            GrayItem(kItemLength, true);
            break;
        case kItemSideView:
            // Side view enables the thread style again, showing the choice kept in fDrawThreads.
            // The column choice returns only for inch tables when turns are drawn.
            fSideView = true;
            GrayItem(kItemTurns, false);
            GrayItem(kItemSimple, false);
            SetItem(kItemTurns, fDrawThreads);
            SetItem(kItemSimple, !fDrawThreads);
            if (fDrawThreads && fInch) ShowColumnChoice();
            GrayItem(kItemLengthLabel, false);
            GrayItem(kItemLength, false);
            break;
        case kItemTurns:
            fDrawThreads = true;
            // Turns bring back the column choice for inch tables, and simple threads hide it.
            if (fInch) ShowColumnChoice();
            break;
        case kItemSimple:
            fDrawThreads = false;
            HideColumnChoice();
            break;
        case kItemColumn2: fUseColumn2 = true; break;
        case kItemColumn3: fUseColumn2 = false; break;
        case kItemInch:
        case kItemMetric: {
            const bool inch = item == kItemInch;
            // Clicking the unit already chosen does nothing. A change swaps the notes and loads
            // the other table, because the file and alert numbers depend on fInch.
            if (fInch == inch) break;
            fInch = inch;
            SetItem(kItemInch, inch);
            SetItem(kItemMetric, !inch);
            if (inch && fSideView && fDrawThreads) ShowColumnChoice();
            else HideColumnChoice();
            HideDialogEntry(fWindow, inch ? kItemMetricNote : kItemInchNote);
            ShowDialogEntry(fWindow, inch ? kItemInchNote : kItemMetricNote);
            if (LoadScrewTable()) GrayIncompleteRows();
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------- confirmation

namespace {

// The length as typed (a countersunk head's included), from one thread pitch
// (at least one turn) to kMaxLengthPitches of them, the screw's tip inside
// the coordinate range.
bool LengthInRange(const TFastener& f, double L) {
    const double P = f.fPitch;
    // !(P > 0) also refuses a NaN pitch. Example: with P at 77, an L of 50 is below one pitch and
    // is refused.
    if (!(P > 0) || L < P || L > kMaxLengthPitches * P) return false;
    return FitsCoord(f.fCentre.x + L);
}

}  // namespace

// Posts the alert and returns true, which AnyBadValues passes on as its answer that the values are
// bad.
Boolean TFastenerDlg::Refuse(int16_t alert) {
    KT_PostStopAlert(fCBP, kAlerts, alert);
    return true;
}

TFastener* TFastenerDlg::BuildFastener() {
    // An unknown kind builds nothing, and without a table the record keeps IFastener's defaults.
    if (fKind < 1 || fKind > fVariant->kindCount) return nullptr;
    const FastenerKind& k = fVariant->kinds[fKind - 1];
    TFastener* f = new TFastener;
    if (!f) return nullptr;
    CoordPt centre(0, 0);
    KT_GetViewCenter(fCBP, &centre);
    f->IFastener(fCBP, centre);
    if (k.defaultF) f->fDimF = f->ToCoords(0.375);
    if (!fTable) return f;

    // u scales the cells: column 1 gives the major diameter in inches and coordinates, and column
    // 2 or 3 (the chosen rule) gives the threads per inch as v x u.
    const double u = fTable->Unit();
    double v;
    if (fTable->GetDouble(fRow, 1, v) == kTableOK) {
        f->fMajorDiaInches = v / u;
        f->fMajorDia = f->TableCoords(v, u);
    }
    if (fTable->GetDouble(fRow, fUseColumn2 ? 2 : 3, v) == kTableOK) f->fThreadsPerInch = v * u;
    double* fields[] = {nullptr, &f->fHeadDia, &f->fHeadHeight, &f->fDimE, &f->fDimF, &f->fDimG};
    // Columns 4 to 8 fill the fields that the kind maps them to, and map entry 0 means no field. A
    // cell that does not read leaves its field as it was.
    for (int16_t c = 4; c < k.columns && c < 9; ++c)
        if (double* field = fields[k.fields[c - 4]])
            if (fTable->GetDouble(fRow, c, v) == kTableOK) *field = f->TableCoords(v, u);
    // With lengthViaInches, the length goes to inches and back and is truncated again by ToCoords.
    // UpdateThreadForm then redoes P, H and d for the row's diameter and threads before the
    // variant finishes the record.
    f->fLength = fVariant->lengthViaInches ? f->ToCoords(f->ToInches(fLengthCoords)) : fLengthCoords;
    f->UpdateThreadForm();
    fVariant->finish(*f, fKind, fInch);
    return f;
}

Boolean TFastenerDlg::AnyBadValues() {
    // No table, or an empty one, is refused without an alert.
    if (!fTable) return true;
    if (fSideView) {
        // A length that does not read, or reads as nothing drawable, is the
        // length's fault, said so; the table's alert is for table values.
        if (!GetDlgDouble(kItemLength, fLength)) return Refuse(fVariant->alertLength);
        UnitsRecord units;
        KT_GetUnits(fCBP, &units);
        const double cpi = CoordsPerInch(units);
        // Inch lengths scale by cpi and metric ones by cpi over millimetres per inch: 20 mm at
        // 1000 per inch is 787.4, truncated to 787. A length that does not fit 32 bits, or is
        // below one coordinate, is refused.
        if (!TruncCoord(fInch ? fLength * cpi : fLength * cpi / kMillimetresPerInch, &fLengthCoords) ||
            fLengthCoords < 1)
            return Refuse(fVariant->alertLength);
    }
    if (fTable->RowCount() == 0) return true;
    if (fRow < 0 || fRow >= fTable->RowCount() || !RowComplete(fRow)) return Refuse(fVariant->alertIncomplete);

    // The previous confirmation's record is dropped before building. If no record can be built,
    // every check below is skipped.
    delete fRecord;
    fRecord = BuildFastener();
    if (fRecord) {
        // A countersunk head that takes all the length: its own alert, not
        // the bad-values one the negative thread length would give.
        if (fSideView && !(fRecord->fLength > 0)) return Refuse(fVariant->alertShortLength);
        // A pitch below one coordinate is the table's fault (Check below).
        if (fSideView && fRecord->fPitch >= 1 && !LengthInRange(*fRecord, fLengthCoords))
            return Refuse(fVariant->alertLength);
        // t, the threaded length, matters only in side view, where Check bounds its turn count.
        const double t = fSideView ? fRecord->ThreadLength(fUseColumn2) : 0;
        switch (fRecord->Check(fSideView, t, fVariant->reach(*fRecord, fKind, fSideView))) {
            case TFastener::kFits: break;
            case TFastener::kBadValues: return Refuse(fVariant->alertBadValues);
            case TFastener::kOutside: {
                // A screw that fits at its shortest length leaves the range by
                // its length: that is the field to blame; otherwise the place.
                TFastener shortest = *fRecord;
                shortest.fLength = shortest.fPitch;
                const bool byLength =
                    fSideView && shortest.Check(true, shortest.ThreadLength(fUseColumn2),
                                                fVariant->reach(shortest, fKind, true)) == TFastener::kFits;
                return Refuse(byLength ? fVariant->alertLength : fVariant->alertPlace);
            }
        }
        // Last comes the variant's own rule, where any nonzero alert number refuses.
        if (int16_t alert = fVariant->check(*fRecord, fKind, fSideView, t)) return Refuse(alert);
    }

    // Only an accepted choice is kept for the next run.
    if (fKept) {
        fKept->fKind = fKind;
        fKept->fRow = fRow;
        fKept->fLength = fLength;
        fKept->fInch = fInch;
        fKept->fSideView = fSideView;
    }
    return false;
}

TFastener* TFastenerDlg::TakeRecord() {
    // Ownership passes to the caller, and clearing fRecord keeps Free from deleting it.
    TFastener* f = fRecord;
    fRecord = nullptr;
    return f;
}

void TFastenerDlg::Free() {
    ReleaseTable();
    ReleaseStream();
    // Each pop-up is freed, deleted and nulled; a pop-up that was never made is skipped.
    for (TPopUp** p : {&fSizePopUp, &fKindPopUp}) {
        if (!*p) continue;
        (*p)->Free();
        delete *p;
        *p = nullptr;
    }
    delete fRecord;
    fRecord = nullptr;
    TVLDialog::Free();
}

// ---------------------------------------------------------------- the command

bool RunFastenerDialog(CallBackBlock* cbp, const FastenerVariant& variant, FastenerChoice* kept) {
    TFastenerDlg* dialog = new TFastenerDlg;
    if (!dialog) return false;
    bool drawn = false;
    if (dialog->IFastenerDlg(cbp, &variant, kept) && dialog->DoDialog()) {
        // The selection is kept before it is cleared, so that a run that
        // stops (the host out of memory) can give it back: nothing changed.
        SavedSelection selection;
        TFastener* f = dialog->TakeRecord();
        // Without a record, or when the selection cannot be saved, nothing is drawn and the run
        // returns false.
        if (f && selection.Save(cbp)) {
            KT_DeselectAll(cbp);
            // The undo method is declared before the first creation, as KT_SetUndoMethod requires.
            KT_SetUndoMethod(cbp, kUndoSwap);
            // Because of short-circuit order, the group is made only when the draw succeeded and
            // no creation failed, so a partial screw is never grouped.
            drawn = variant.draw(*f, dialog->fKind, dialog->fSideView, dialog->fDrawThreads, dialog->fUseColumn2) &&
                    !f->fFailed && f->Group();
            if (!drawn) {
                // A view that stopped leaves nothing behind, and the user is told why.
                f->Discard();
                selection.Restore();
                KT_PostStopAlert(cbp, kAlerts, variant.alertNoMemory);
            }
        }
        delete f;
    }
    dialog->Free();
    delete dialog;
    return drawn;
}

namespace {

struct FastenerCommand : frame::OwningMenu<FastenerChoice> {
    // FastenerMain sets this on every call before the menu runs, so Run uses the variant of the
    // command being run.
    static const FastenerVariant* sVariant;
    // Returns 0 when a screw was drawn and 1 otherwise.
    static int32_t Run(const Call& c, MenuMessage*) { return RunFastenerDialog(c.cbp, *sVariant, c.State()) ? 0 : 1; }
};
const FastenerVariant* FastenerCommand::sVariant = nullptr;

}  // namespace

int32_t FastenerMain(const FastenerVariant& variant, int32_t action, MenuMessage* message, void** userData,
                     CallBackBlock* cbp) {
    FastenerCommand::sVariant = &variant;
    return frame::MenuMain<FastenerCommand>(action, message, userData, cbp);
}
