#include "generators/latticer/GridDialog.h"

#include <cstdint>
#include <limits>

#include "frame/Dialogs.h"
#include "generators/latticer/Grid.h"
#include "host/KTESDK.h"

using namespace latticer;

namespace {

// A cell kept from a drawing in other units may not fit a coordinate item.
int32_t ToCoordItem(int64_t coords) {
    if (coords > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (coords < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(coords);
}

}  // namespace

Boolean TGridDialog::IGridDialog(CallBackBlock* cbp, GridParams* kept) {
    if (!IVLDialog(kGridDialog, kGridDialogItems, cbp)) return false;
    UnitsRecord units;
    KT_GetUnits(cbp, &units);
    fCoordsPerInch = CoordsPerInch(units);
    // A drawing without a scale takes no cell: every length reads as 0.
    fInchesPerCoord = fCoordsPerInch > 0 ? 1.0 / fCoordsPerInch : 0.0;
    fKept = kept;
    if (kept) fParams = *kept;
    return true;
}

Boolean TGridDialog::ImportData() {
    PutDlgWord(kItemColumns, fParams.fColumns, true);
    PutDlgWord(kItemRows, fParams.fRows, true);
    PutDlgWord(kItemMinorWeight, fParams.fMinorWeight, true);
    PutDlgWord(kItemMajorWeight, fParams.fMajorWeight, true);
    PutDlgCoord(kItemCellWidth, ToCoordItem(CellCoords(fParams.fCellWidth, fCoordsPerInch)), true);
    PutDlgCoord(kItemCellHeight, ToCoordItem(CellCoords(fParams.fCellHeight, fCoordsPerInch)), true);
    PutDlgWord(kItemMajorColumns, fParams.fMajorColumns, true);
    PutDlgWord(kItemMajorRows, fParams.fMajorRows, true);
    SelectDialogText(fWindow, kItemColumns, 0, 32767);
    return true;
}

Boolean TGridDialog::Refuse(int16_t index) {
    KT_PostStopAlert(fCBP, kGridAlerts, index);
    return true;
}

bool TGridDialog::ReadWord(int16_t item, int16_t& value, int16_t below, int16_t above) {
    if (GetDlgWord(item, value)) return true;
    double wide;
    if (GetDlgDouble(item, wide) && (wide < INT16_MIN || wide > INT16_MAX)) Refuse(wide < 0 ? below : above);
    return false;
}

// Stops at the first failure; the fields read before it keep their new
// values. A field that does not read refuses without an alert, unless it is
// a number too large for its field.
Boolean TGridDialog::AnyBadValues() {
    if (!ReadWord(kItemColumns, fParams.fColumns, kAlertNoCells, kAlertTooLarge) ||
        !ReadWord(kItemRows, fParams.fRows, kAlertNoCells, kAlertTooLarge))
        return true;
    if (fParams.fColumns <= 0 || fParams.fRows <= 0) return Refuse(kAlertNoCells);

    if (!ReadWord(kItemMinorWeight, fParams.fMinorWeight, kAlertNegativeWeight, kAlertBeyondWord) ||
        !ReadWord(kItemMajorWeight, fParams.fMajorWeight, kAlertNegativeWeight, kAlertBeyondWord))
        return true;
    if (fParams.fMinorWeight < 0 || fParams.fMajorWeight < 0) return Refuse(kAlertNegativeWeight);

    int32_t width, height;
    if (!GetDlgCoord(kItemCellWidth, width)) return true;
    fParams.fCellWidth = width * fInchesPerCoord;
    if (!GetDlgCoord(kItemCellHeight, height)) return true;
    fParams.fCellHeight = height * fInchesPerCoord;
    // The cell is checked as BuildGrid will draw it: whole coordinates, and
    // the whole frame inside the drawing's coordinates.
    switch (CheckGrid(fParams.fColumns, fParams.fRows, CellCoords(fParams.fCellWidth, fCoordsPerInch),
                      CellCoords(fParams.fCellHeight, fCoordsPerInch), nullptr)) {
        case kGridFits: break;
        case kGridTooLarge: return Refuse(kAlertTooLarge);
        default: return Refuse(kAlertCellTooSmall);
    }

    if (!ReadWord(kItemMajorColumns, fParams.fMajorColumns, kAlertNoInterval, kAlertBeyondWord) ||
        !ReadWord(kItemMajorRows, fParams.fMajorRows, kAlertNoInterval, kAlertBeyondWord))
        return true;
    if (fParams.fMajorColumns <= 0 || fParams.fMajorRows <= 0) return Refuse(kAlertNoInterval);

    if (fKept) *fKept = fParams;
    return false;
}
