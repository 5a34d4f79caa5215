// Massprops' results dialog: the values in drawing units, the locus rows
// only when a locus was chosen, and a box that asks for a locus at the
// centroid.
#pragma once

#include "drafting/massprops/Section.h"
#include "host/HostClasses.h"

const int16_t kResultsDialog = 11001;
const int16_t kResultsDialogItems = 27;
enum {
    kLabelLocusX = 7,
    kLabelLocusY = 8,
    kItemArea = 9,
    kItemCentroidX = 10,
    kItemCentroidY = 11,
    kItemCentroidalX = 12,
    kItemCentroidalY = 13,
    kItemLocusX = 14,
    kItemLocusY = 15,
    kItemPlaceLocus = 16,
    kItemPerimeter = 18,
    kItemGyrationX = 20,
    kItemGyrationY = 22,
    kLabelLocusGyrationX = 23,
    kItemLocusGyrationX = 24,
    kLabelLocusGyrationY = 25,
    kItemLocusGyrationY = 26,
    kItemHelp = 27,
};

class TEngPropertiesDlg : public TVLDialog {
public:
    // False when the dialog cannot be set up. The centroid is shown from
    // the user origin.
    Boolean IPropertiesDlg(CallBackBlock* cbp, const SectionProperties& results, Boolean hasLocus);
    Boolean Prep() override;
    Boolean ImportData() override;

    SectionProperties fResults;
    Boolean fHasLocus = false;
};
