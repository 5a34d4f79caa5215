// Doorface's settings dialog (11000): the four styles' lengths and the pane
// grid. It always opens on the same values, not on the tool's.
#pragma once

#include "architecture/doorface/DoorShapes.h"
#include "host/HostClasses.h"

namespace doorface {

const int16_t kDoorDialog = 11000;
const int16_t kDoorDialogItems = 13;
// Note and stop alerts.
const int16_t kDoorAlerts = 11001;
enum DoorAlert : int16_t {
    kAlertNegativeLength = 1,
    kAlertPaneCount = 2,
    kAlertNotALength = 3,
    kAlertNoDialog = 4,
    kAlertTooLarge = 5,
    kAlertNoDoor = 6,
};
enum DoorItem : int16_t {
    kItemStile = 6,
    kItemArchInset = 7,
    kItemPanelInset = 8,
    kItemPaneFrame = 9,
    kItemRows = 10,
    kItemColumns = 11,
    kItemHelp = 13,
};

}  // namespace doorface

class TDoorSettingsDialog : public TVLDialog {
public:
    Boolean IDoorSettingsDialog(CallBackBlock* cbp);

    void Free() override;
    Boolean Prep() override;
    Boolean ImportData() override;
    Boolean AnyBadValues() override;

    // Items 6 to 11, in item order.
    doorface::DoorSettings fSettings;

private:
    Boolean Refuse(int16_t item, int16_t alert);
};
