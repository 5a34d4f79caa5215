// Boundline's course dialog (11001): it stays open while the user adds
// courses one after another, each drawn at once; OK keeps the line.
#pragma once

#include "architecture/boundline/Traverse.h"
#include "host/HostClasses.h"

namespace boundline {

enum {
    kCourseDialog = 11001,
    kCourseDialogItems = 17,
    kLabelList = 11002,  // 1-2 bearing labels, 3-4 curve labels
    kItemTakeBack = 3,
    kItemAdd = 4,
    kItemCurve = 7,
    kItemBearing = 8,
    kItemCounterClockwise = 9,
    kItemClockwise = 10,
    kItemLengthLabel = 11,
    kItemLength = 12,  // distance or radius
    kItemAngleLabel = 13,
    kItemNorthSouth = 14,
    kItemAngle = 15,  // bearing or central angle
    kItemEastWest = 16,
    kItemHelp = 17,
};

}  // namespace boundline

class TPropertyDialog : public TVLDialog {
public:
    Boolean IPropertyDialog(CallBackBlock* cbp, boundline::TTraverse* traverse);

    void Free() override;
    Boolean Prep() override;
    Boolean ImportData() override;
    void RadioButtonHit(int16_t item) override;
    void ItemHit(int16_t item) override;
    Boolean AnyBadValues() override;

    Str255 fNSText;
    Str255 fEWText;
    Boolean fIsBearing = true;
    boundline::TTraverse* fTraverse = nullptr;

private:
    void ShowLabels(bool bearing);
    void SetControl(int16_t item, int16_t value);
    void CollectCourse();
    bool ReadAngle(double& degrees);
    double TypedLength(int32_t whole);
};
