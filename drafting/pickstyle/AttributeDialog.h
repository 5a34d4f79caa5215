// Pickstyle's attribute dialog: one check box per mask bit, three group
// boxes that switch their three members together, check all and clear all.
#pragma once

#include "drafting/pickstyle/Eyedropper.h"
#include "host/HostClasses.h"

namespace pickstyle {

const int16_t kAttributeDialog = 11001;
const int16_t kAttributeDialogItems = 29;
enum {
    kItemFillFore = 3, kItemFillBack = 4, kItemFillPattern = 5,
    kItemPenFore = 6, kItemPenBack = 7, kItemPenPattern = 8,
    kItemLineWeight = 9, kItemArrowHeads = 11, kItemMarkerValue2 = 12,
    kItemRecords = 13, kItemClass = 14, kItemCheckAll = 16, kItemClearAll = 17,
    kItemFillAll = 18, kItemPenAll = 19, kItemLineAll = 20, kItemFramed = 21,
    kItemAux69 = 24, kItemWallThickness = 25, kItemSetDefaults = 29,
};

class TAttributeDialog : public TVLDialog {
public:
    Boolean IAttributeDialog(CallBackBlock* cbp, const EyedropperState& state);
    void ExportMask(EyedropperState& state) const;

    void Free() override;
    Boolean Prep() override;
    void DrawExtras() override;  // the frame again, whenever the dialog is redrawn
    void ItemHit(int16_t item) override;
    void CheckBoxHit(int16_t item, Boolean state) override;

    Boolean fPenAll = false, fPenForeOn = false, fPenBackOn = false, fPenPatternOn = false;
    Boolean fFillAll = false, fFillForeOn = false, fFillBackOn = false, fFillPatternOn = false;
    Boolean fLineAll = false, fLineWeightOn = false, fArrowHeadsOn = false, fMarkerValue2On = false;
    Boolean fRecordsOn = false, fClassOn = false, fAux69On = false, fWallThicknessOn = false;
    Boolean fSetDefaultsOn = false;

private:
    // A group box, its three members and their items.
    struct Group {
        int16_t item;
        Boolean TAttributeDialog::*all;
        int16_t memberItems[3];
        Boolean TAttributeDialog::*members[3];
    };
    static const Group kGroups[3];  // pen, fill, line
    void Sync(const Group& g);
    void SetGroup(const Group& g, Boolean on);
    void SetAll(Boolean on);
    void FrameBox();
};

}  // namespace pickstyle
