// Beamshape's dialog (11000): the kind of section, its size from the kind's
// size table and a picture of the kind; confirming hands the chosen row to
// the outline builders.
#pragma once

#include <cstdint>

#include "generators/beamshape/ShapeOutline.h"
#include "host/HostClasses.h"

namespace beamshape {

const int16_t kDialog = 11000;
const int16_t kDialogItems = 11;
const int16_t kKindMenu = 11000;
const int16_t kSizeMenu = 11001;
const int16_t kFirstPicture = 11000;  // kind k: 11000 + k - 1
const int16_t kFileStrings = 11003;   // 1 to 5 each kind's file, 6 the sub-folder
const int16_t kFolderString = 6;
const int16_t kAlerts = 11004;
enum : int16_t {
    // 1 to 5: the kind's file cannot be opened
    kAlertBadTable = 6,
    kAlertNoFolder = 7,
    kAlertTooLarge = 8,    // the size does not fit the drawing at its scale
    kAlertIncomplete = 9,  // the size lacks a dimension
    kAlertCrossing = 10,   // the size's outline crosses itself; ^0 is the size's name
    kAlertNegative = 11,   // a negative dimension or corner radius; ^0 is the size's name
};

enum : int16_t {
    kItemOK = 1,
    kItemCancel = 2,
    kItemKind = 3,
    kItemSize = 4,
    kItemPicture = 5,
    kItemHelp = 8,
};

}  // namespace beamshape

// The state kept between runs.
struct ShapeChoice {
    int16_t fKind = 1;
    int16_t fRow = 0;
};

class TShapePictView : public TDlgView {
public:
    Boolean IShapePictView(DialogWindow window, int16_t item);
    void Free() override;  // 1 releases the picture
    void Draw() override;  // 2
    // Loads the picture when the id is another than the one shown.
    void SetPicture(int32_t id);

    int32_t fPictureID = 0;
    Handle fPicture = 0;
};

class TShapeDialog : public TVLDialog {
public:
    Boolean InitShapeDialog(CallBackBlock* cbp);

    void Free() override;                                  //  1
    Boolean Prep() override;                               // 10
    Boolean ImportData() override;                         // 11
    void ExportData() override;                            // 13
    Boolean AnyBadValues() override;                       // 14
    void PopUpHit(int16_t item, int16_t choice) override;  // 19

    Boolean LoadShapeTable();
    void GrayIncompleteRows();
    static int32_t ShapePictureID(int16_t kind);
    static int16_t ColumnCount(int16_t kind);
    // The record of the current row, the scale from the drawing's units and
    // the table's; false when the row cannot be read.
    bool ReadShape(ShapeRecord& s);

    int16_t fKind = 1;
    int16_t fRow = 0;
    int16_t fColumnCount = 5;
    int32_t fPictureID = beamshape::kFirstPicture;
    ShapeRecord* fShape = nullptr;
    TPopUp* fKindPopUp = nullptr;
    TPopUp* fSizePopUp = nullptr;
    TTable* fTable = nullptr;
    TFileStream* fStream = nullptr;
    TShapePictView* fPictView = nullptr;  // the dialog's first view, owned by it
    ShapeChoice* fChoice = nullptr;       // the kept choice, read and written back; may be 0

private:
    void ShowPicture();
};

// The command's dialog, opened on `choice` and keeping the section chosen in
// it, and the drawing of that section; false when nothing was drawn.
bool RunShapeDialog(CallBackBlock* cbp, ShapeChoice* choice);
