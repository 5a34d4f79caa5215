// Insetter's settings dialog: the distance and whether every selected
// object is offset.
#pragma once

#include "drafting/insetter/OffsetJob.h"
#include "host/HostClasses.h"

namespace insetter {

const int16_t kDialog = 11000;
const int16_t kDialogItems = 9;
enum { kItemDistance = 5, kItemHelp = 7, kItemAllObjects = 8 };

class TOffsetDlg : public TVLDialog {
public:
    // False when the dialog cannot be made.
    Boolean IOffsetDlg(CallBackBlock* cbp, const OffsetSettings& settings);
    void Free() override;
    Boolean Prep() override;
    Boolean ImportData() override;
    Boolean AnyBadValues() override;
    void CheckBoxHit(int16_t item, Boolean state) override;

    int32_t fDistance = 0;  // document coordinates, never negative
    Boolean fAllObjects = false;
};

// Runs the dialog; accepted values go into the settings.
void DoOffsetDialog(CallBackBlock* cbp, OffsetSettings& settings);

}  // namespace insetter
