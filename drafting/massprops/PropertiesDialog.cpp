#include "drafting/massprops/PropertiesDialog.h"

#include <cmath>

#include "frame/Dialogs.h"
#include "frame/Geometry.h"

Boolean TEngPropertiesDlg::IPropertiesDlg(CallBackBlock* cbp, const SectionProperties& results, Boolean hasLocus) {
    if (!IVLDialog(kResultsDialog, kResultsDialogItems, cbp)) return false;
    fResults = results;
    CoordPt origin(0, 0);
    KT_GetUserOrigin(cbp, &origin);
    fResults.fCentroid = fResults.fCentroid - XCoordPt(origin.x, origin.y);
    fHasLocus = hasLocus;
    return true;
}

Boolean TEngPropertiesDlg::Prep() {
    SetHelpView(kItemHelp);
    return true;
}

Boolean TEngPropertiesDlg::ImportData() {
    UnitsRecord units;
    KT_GetUnits(fCBP, &units);
    const double u = units.fUnitsPerInch, u2 = u * u, u4 = u2 * u2;
    const SectionProperties& r = fResults;
    PutDlgDouble(kItemArea, r.fArea / u2);
    PutDlgDouble(kItemPerimeter, r.fPerimeter / u);
    PutDlgDouble(kItemCentroidX, r.fCentroid.x / u);
    PutDlgDouble(kItemCentroidY, r.fCentroid.y / u);
    PutDlgDouble(kItemCentroidalX, r.fCentroidalMoments.x / u4);
    PutDlgDouble(kItemCentroidalY, r.fCentroidalMoments.y / u4);
    PutDlgDouble(kItemGyrationX, std::sqrt(r.fCentroidalMoments.x / r.fArea) / u);
    PutDlgDouble(kItemGyrationY, std::sqrt(r.fCentroidalMoments.y / r.fArea) / u);
    if (fHasLocus) {
        PutDlgDouble(kItemLocusX, r.fLocusMoments.x / u4);
        PutDlgDouble(kItemLocusY, r.fLocusMoments.y / u4);
        PutDlgDouble(kItemLocusGyrationX, std::sqrt(r.fLocusMoments.x / r.fArea) / u);
        PutDlgDouble(kItemLocusGyrationY, std::sqrt(r.fLocusMoments.y / r.fArea) / u);
    } else {
        const int16_t locusRows[] = {kItemLocusX,         kItemLocusY,         kLabelLocusX,         kLabelLocusY,
                                     kItemLocusGyrationX, kItemLocusGyrationY, kLabelLocusGyrationX, kLabelLocusGyrationY};
        for (int16_t item : locusRows) HideDialogEntry(fWindow, item);
    }
    PutDlgChkRadio(kItemPlaceLocus, false);
    return true;
}
