// Pathrepeat's settings dialog (11000): by distance or by number, spacing,
// count and offset typed or from the mouse, copies turned to the path.
#pragma once

#include "drafting/pathrepeat/PathParams.h"
#include "host/HostClasses.h"

class TDupPathDialog : public TVLDialog {
public:
    Boolean IDupPathDialog(CallBackBlock* cbp, const pathrepeat::DupPathParams& params);
    void GetDupResults(pathrepeat::DupPathParams& params) const;

    Boolean Prep() override;
    Boolean ImportData() override { return true; }
    Boolean AnyBadValues() override;
    void CheckBoxHit(int16_t item, Boolean state) override;
    void RadioButtonHit(int16_t item) override;

    Boolean fByDistance = true;
    int32_t fSpacing = 0;
    Boolean fSpacingByMouse = true;
    int32_t fCount = 0;
    int32_t fOffset = 0;
    Boolean fOffsetByMouse = true;
    Boolean fRotate = false;
    CallBackBlock* fToolCBP = nullptr;

private:
    void SetByDistance(Boolean on);
    void SetTypedSpacing(int32_t value);
    void SetSpacingByMouse();
    void SetDupCount(int32_t value);
    void UpdateOffsetItems();
    void SetTypedOffset(int32_t value);
    void SetOffsetByMouse();
    Boolean CheckDupValues();
    Boolean DrawMode() const;
};

namespace pathrepeat {
// Runs the dialog over the params (unchanged after Cancel); always true.
Boolean RunDupPathDialog(CallBackBlock* cbp, DupPathParams& params);
}  // namespace pathrepeat
