// Stallrow's settings dialog (11000): stall length, angle and width, the
// row options, and a picture of the row they make.
#pragma once

#include "architecture/stallrow/ParkSettings.h"
#include "host/HostClasses.h"

namespace stallrow {

enum : int16_t {
    kItemFitLabel = 6,
    kItemFit = 7,
    kItemBothSides = 8,
    kItemHalfOffset = 9,
    kItemBackLine = 10,
    kItemFirstDivider = 11,
    kItemLastDivider = 12,
    kItemHelp = 13,
    kItemLength = 14,
    kItemAngle = 15,
    kItemWidth = 16,
    kItemPicturePlain = 19,
    kItemPictureHalfBoth = 21,
    kItemPictureHalfOne = 22,
    kItemPictureBoth = 23,
};

class TParkSpaceDlg : public TVLDialog {
public:
    Boolean IParkSpaceDlg(CallBackBlock* cbp, const ParkSettings& settings);

    void Free() override;
    Boolean Prep() override;
    Boolean ImportData() override;
    Boolean AnyBadValues() override;
    void UserItemHit(int16_t item) override;
    void ItemHit(int16_t item) override;
    void CheckBoxHit(int16_t item, Boolean state) override;
    void RadioButtonHit(int16_t item) override;

    // Copies the dialog's values into `settings`.
    void GetParkResults(ParkSettings& settings) const;

    ParkSettings fSettings;

private:
    void UpdateParkPictures();
    void UpdateFitLabel(Boolean fit);
    // The alert for the first value that cannot be used, 0 when all can.
    int16_t CheckParkValues() const;
};

}  // namespace stallrow
