// Blockinfo's wall-symbol dialog: a symbol standing in a wall, moved along
// it from one of six reference points, raised, turned to one of four
// orientations on a live picture of the wall, or replaced.
#pragma once

#include "architecture/blockinfo/SymbolSelection.h"
#include "host/HostClasses.h"
#include "host/KTPort.h"
#include "architecture/blockinfo/PlacementMath.h"

namespace blockinfo {

const int16_t kWallSymbolDialog = 12003;
// The dialog lists items up to 19 (the height and its label come after
// the help view), so it has 19.
const int16_t kWallSymbolItems = 19;
enum {
    kWallReplace = 5,
    kWallName = 7,
    kWallIcon = 8,
    kWallReplacementName = 10,
    kWallReplacementIcon = 11,
    kWallChoose = 12,
    kWallOffset = 15,
    kWallPicture = 16,
    kWallHelp = 17,
    kWallHeight = 18,
    kWallLabelHeight = 19,
};
const int16_t kWallHelpList = 11003;

class TWallSymbolDlg;

// The wall in plan, 16 pixels thick, centred in the view.
class TWallSymbolView : public TDlgView {
public:
    Boolean IWallSymbolView(TWallSymbolDlg* dialog, int16_t item);
    void ComputeWallPicture(CallBackBlock* cbp, ObjectHandle wall, int16_t maxLength);

    void Free() override;
    void Draw() override;
    void DoMouseDown(Point where) override;

    TWallSymbolDlg* fDialog = nullptr;
    CallBackBlock* fCBP = nullptr;
    RgnHandle fRegions[4] = {0, 0, 0, 0};
    Rect fHandles[kReferenceCount] = {};
    Point fQuadrants[4][4] = {};
    Point fArrows[4][3] = {};
    TXLine fLines[3];  // centre line, first face, second face (view coordinates)
    double fScale = 1;
    int32_t fLength = 0;
    TWallCaps fCaps;
    Point fMark{0, 0};
    Pattern fGrey{};
    Pattern fBlack{};
};

class TWallSymbolDlg : public TVLDialog {
public:
    Boolean IWallSymbolDlg(TWallBreak* breakRec, CallBackBlock* cbp);
    void GetWallSymbolResults(ObjectHandle* replacement, int32_t* offset, int32_t* height, long* orientation);
    void SetReference(long r, Boolean silent);

    void Free() override;
    void DrawExtras() override;
    Boolean Prep() override;
    Boolean ImportData() override;
    Boolean AnyBadValues() override;
    void ItemHit(int16_t item) override;

    TWallBreak* fBreakRec = nullptr;
    int32_t fOffset = 0;
    int32_t fHeight = 0;
    int32_t fOrientation = 0;
    ObjectHandle fReplacement = 0;
    ObjectHandle fCurrentDef = 0;
    uint8_t fCurrentIcon[kSymbolIconBytes] = {};
    uint8_t fReplacementIcon[kSymbolIconBytes] = {};
    TWallSymbolView* fView = nullptr;
    int32_t fReference = 0;
    Boolean fNoHeight = false;
    // The chooser could not be set up: the user was told, and OK edits nothing.
    Boolean fFailed = false;
};

}  // namespace blockinfo
