// Blockinfo's symbols dialog (position, angle, replacement of free-standing
// symbols) and the symbol chooser that browses the drawing's symbol library.
#pragma once

#include "architecture/blockinfo/SymbolSelection.h"
#include "host/HostClasses.h"

namespace blockinfo {

// ---- dialog 12002
const int16_t kSymbolDataDialog = 12002;
const int16_t kSymbolDataItems = 24;
enum {
    kDataChoose = 3,
    kDataName = 4,
    kDataIcon = 5,
    kDataReplacementName = 7,
    kDataReplacementIcon = 8,
    kDataLabelPosition = 9,
    kDataX = 11,
    kDataY = 12,
    kDataZ = 13,
    kDataLabelX = 14,
    kDataLabelY = 15,
    kDataLabelZ = 16,
    kDataAngle = 17,
    kDataLabelAngle = 18,
    kDataReplace = 21,
    kDataHelp = 24,
};
const int16_t kDataHelpList = 11002;

// ---- dialog 12001
const int16_t kChooserDialog = 12001;
const int16_t kChooserItems = 11;
enum {
    kChooserOK = 1,
    kChooserCurrentLabel = 5,
    kChooserCurrentIcon = 6,
    kChooserChosenIcon = 8,
    kChooserFolders = 10,
    kChooserList = 11,
};
const int16_t kFolderMenu = 190;
const int16_t kChooserStrings = 11000;
const int16_t kLibraryRootEntry = 5;
const int16_t kFolderIcon = 10001;

// A list cell, 170 bytes: the object's handle, its name (length-prefixed,
// at most 31 characters), its icon and whether it has 2D and 3D parts.
enum {
    kCellHandleAt = 0,
    kCellNameAt = 4,
    kCellNameBytes = 32,
    kCellIconAt = 36,
    kCell2DAt = 164,
    kCell3DAt = 165,
    kCellBytes = 170,
};

// The chosen definition, 0 when the chooser was cancelled or could not be
// shown; then *failed says which (the user has been told).
ObjectHandle ChooseDefinition(CallBackBlock* cbp, ObjectHandle current, Boolean* failed);

class TSymbolDataDlg : public TVLDialog {
public:
    Boolean ISymbolDataDlg(TSymbolSelection* selection, CallBackBlock* cbp);
    void GetSymbolDataResults(ObjectHandle* replacement, TSymbolTarget* target, double* angle, Boolean* rotate);

    void Free() override;
    void DrawExtras() override;
    Boolean Prep() override;
    Boolean ImportData() override;
    Boolean AnyBadValues() override;
    void ItemHit(int16_t item) override;

    TSymbolSelection* fSelection = nullptr;
    // x, y from the user origin: a symbol and a far origin can lie further
    // apart than a coordinate reaches.
    int64_t fX = 0, fY = 0;
    int32_t fZ = 0;
    double fAngle = 0;
    ObjectHandle fReplacement = 0;
    ObjectHandle fCommonDef = 0;
    uint8_t fCommonIcon[kSymbolIconBytes] = {};
    uint8_t fReplacementIcon[kSymbolIconBytes] = {};
    Boolean fNoZ = false;
    Boolean fPlanView = false;
    // Which value items are in use (shown, not grey), so only they must read.
    Boolean fPositionOn = false;
    Boolean fZOn = false;
    Boolean fAngleOn = false;
    // The chooser could not be set up: the user was told, and OK edits nothing.
    Boolean fFailed = false;

private:
    void GrayZ(Boolean gray);
    void PutRelative(int16_t item, int64_t value);
    bool GetRelative(int16_t item, int64_t origin, int64_t& value);
};

// The folders from the library root down to the current one.
class TSymbolFolderPath {
public:
    HOST_ALLOCATED
    explicit TSymbolFolderPath(CallBackBlock* cbp);
    ~TSymbolFolderPath();
    TSymbolFolderPath(const TSymbolFolderPath&) = delete;
    TSymbolFolderPath& operator=(const TSymbolFolderPath&) = delete;

    Boolean Valid() const { return fFolders != nullptr && fRoot != 0; }
    int16_t Depth() const { return static_cast<int16_t>(fFolders->NumItems() + 1); }
    // Depth 1 is the root.
    ObjectHandle FolderAt(int16_t depth);
    ObjectHandle Current() { return FolderAt(Depth()); }
    Boolean Push(ObjectHandle folder);
    void Pop(int16_t count);

    CallBackBlock* fCBP;
    ObjectHandle fRoot;
    TArrayHandler* fFolders;
    int16_t fWalk;
};

class TSymbolChooserDlg;

class TSymbolList : public TList {
public:
    Boolean ISymbolList(TSymbolChooserDlg* dialog, int16_t item);

    void Free() override;
    void Click(Point where) override;
    Boolean Build() override;
    void RowDoubleClicked(const void* cell) override;
    void RowSingleClicked(const void* cell) override;

    void Rebuild();

    TSymbolChooserDlg* fDialog = nullptr;
    Handle fFolderIcon = 0;
    int16_t fRows = 0;
    int16_t fCurrentRow = 0;
    uint8_t* fCell = nullptr;
};

class TSymbolChooserDlg : public TVLDialog {
public:
    Boolean ISymbolChooserDlg(ObjectHandle current, CallBackBlock* cbp);
    ObjectHandle ChosenDefinition() const { return fChosen; }

    void Free() override;
    void DrawExtras() override;
    Boolean Prep() override;
    Boolean ImportData() override { return true; }
    void PopUpHit(int16_t item, int16_t choice) override;

    void FillPopUp();
    void NewFolderChoice(int16_t k);
    void DefinitionPicked(ObjectHandle def, Boolean twice);
    void FolderOpened(ObjectHandle folder);

    TSymbolList* fList = nullptr;
    TPopUp* fPopUp = nullptr;
    ObjectHandle fChosen = 0;
    ObjectHandle fCurrent = 0;
    Boolean fReady = false;  // set up and shown
    Boolean fFailed = false;  // a folder could not be opened
    TSymbolFolderPath* fPath = nullptr;
    uint8_t fCurrentIcon[kSymbolIconBytes] = {};
    uint8_t fChosenIcon[kSymbolIconBytes] = {};
};

// Puts the object's name into a text item.
void ShowName(TDialog* d, int16_t item, CallBackBlock* cbp, ObjectHandle h);
// Plots a 128-byte icon in the box of a dialog's user item, the pen kept.
void PlotIconInItem(DialogWindow window, int16_t item, const uint8_t* icon);

}  // namespace blockinfo
