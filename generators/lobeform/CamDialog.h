// Lobeform's dialog (11001): the lift schedule edited through the diagram
// view and a few fields; accepting it draws the cam's outline.
#pragma once

#include <cstdint>

#include "host/HostClasses.h"

class TCamPointList;
class TCamDiagramView;

namespace lobeform {

const int16_t kCamDialog = 11001;
const int16_t kCamDialogItems = 40;
const int16_t kLawMenu = 128;
const int16_t kOptionMenu = 129;
const int16_t kMarkerPicture = 10000;
const int16_t kPrefsId = 10000;
const char kPrefsType[] = "CPrf";
const int32_t kPrefsSize = 194;
const int16_t kAlertList = 11000;
enum {
    kAlertInsertNoMemory = 1,
    kAlertNotDrawn = 2,
    kAlertOutOfRange = 3,
};

// Dialog items.
enum {
    kItemDiagram = 4,
    kItemMarker = 5,
    kItemPointLabel = 9,
    kItemSegmentLabel = 10,
    kItemLiftLabel = 11,
    kItemAngle = 15,
    kItemLaw = 16,
    kItemLift = 17,
    kItemInsert = 18,
    kItemBaseRadius = 20,
    kItemScale = 21,
    kItemAngleValue = 22,
    kItemOption = 24,
    kItemOffset = 25,
    kItemOptionLength = 26,
    kItemFirstAngle = 27,
    kItemFirstLift = 28,
    kItemHelp = 32,
    kItemRedraw = 33,
};

}  // namespace lobeform

class TCamDialog : public TVLDialog {
public:
    Boolean InitCamDialog(CallBackBlock* cbp);

    void Free() override;                                    //  1
    void DrawExtras() override;                              //  7
    Boolean Prep() override;                                 // 10
    Boolean ImportData() override;                           // 11
    Boolean AnyBadValues() override;                         // 14 builds the outline when all is well
    void ItemHit(int16_t item) override;                     // 16
    void RadioButtonHit(int16_t item) override;              // 18
    void PopUpHit(int16_t item, int16_t choice) override;    // 19
    void EditTextUpdated(int16_t item, int16_t time) override;  // 20

    void LoadCamPrefs();
    void ShowCamPointFields(const double* angle, const int32_t* lift);
    void ShowCamLawFields();
    // False when no outline could be made.
    Boolean MakeCamProfile();
    void AddCamSegment(ObjectHandle h, int32_t law, XCoordPt from, XCoordPt to);
    // Every vertex of the outline the current values give is a coordinate.
    bool ProfileFits();
    template <class Each>
    bool WalkCamSegments(Each each);
    // The user left the angle field (another item, the diagram, OK): a text
    // that reads as a delete value deletes the current point now, never
    // while it is being typed ("0.5" passes through "0").
    void LeaveAngleField();

    TPopUp* fLawPopUp = nullptr;
    TPopUp* fOptionPopUp = nullptr;
    TCamDiagramView* fDiagram = nullptr;
    double fAngleValue = 0;
    int32_t fBaseRadius = 0;
    int32_t fOptionChoice = 1;
    int32_t fRadiusOffset = 0;
    int32_t fOptionLength = 0;
    TCamPointList* fPoints = nullptr;
    int32_t fDiagramScale = 0;
    // An edit was lost for want of memory: the schedule is no longer the
    // one the user built, so accepting the dialog draws nothing.
    Boolean fEditLost = false;
    Boolean fDrawn = false;  // the outline is in the drawing
    Boolean fAngleTyped = false;  // the angle field was typed in since the user last left it
};

// x = cos, y = sin of the angle in degrees.
XCoordPt PolarUnitVector(double degrees);
