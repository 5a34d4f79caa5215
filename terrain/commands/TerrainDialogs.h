// The terrain modeller's dialogs: the message dialog and the error report,
// the new-TIN, settings and view-options dialogs, the TIN chooser and the
// result text.
#pragma once

#include <cstdint>

#include "host/HostClasses.h"
#include "terrain/commands/LandContext.h"
#include "terrain/engine/TIN.h"

enum : int16_t {
    kDlgMsg = 12002,
    kDlgChooser = 12003,
    kDlgDisplayStr = 12105,
    kDlgNewTIN = 12201,
    kDlgTINSettings = 12202,
    kDlgTINViewOptions = 12203,
    kProblemList = 11100,
    kLandStrings = 11101,
    kStatusTitles = 11102,
};

// The report of a class-0 status: strings of list 11101.
enum : int16_t { kDamagedDataTitle = 39, kDamagedDataText = 40, kBadUnitsTitle = 41 };

// ---------------------------------------------------------------- messages

class TMsgDlg : public TVLDialog {
public:
    Boolean IMsgDlg(CallBackBlock* cbp, ConstStringPtr title, ConstStringPtr detail);
    Boolean ImportData() override;

    Str255 fMsg;
    Str255 fDetail;
};

void ShowTerrainMessage(CallBackBlock* cbp, ConstStringPtr title, ConstStringPtr detail);
// String `problem` of list 11100 with an empty detail.
void ShowProblem(CallBackBlock* cbp, int16_t problem);
// The report of a status value: a beep, its class's title and its place.
void ReportTINStatus(CallBackBlock* cbp, int32_t status);
// The title and detail the report shows.
void TINStatusTexts(int32_t status, StringPtr title, StringPtr detail);

// ---------------------------------------------------------------- new TIN

class TDlgNewTIN : public TVLDialog {
public:
    // The context must outlive the dialog.
    Boolean IDlgNewTIN(const TLandContext& ctx, TTIN* tin, int32_t* range, const TINParams* params);
    void Free() override;
    Boolean Prep() override;
    Boolean ImportData() override;
    void First() override;
    void ExportData() override {}
    Boolean AnyBadValues() override;
    void ItemHit(int16_t item) override;
    void RadioButtonHit(int16_t item) override;
    void PopUpHit(int16_t item, int16_t choice) override;
    void GetTINParams(TINParams* out);

    const TLandContext* fCtx = nullptr;
    TTIN* fTIN;
    TINParams fParams;
    int32_t* fRange;
    // Set before the initialiser runs, so that Free after a failed
    // initialiser has nothing to release.
    TPopUp* fInnerPopup = nullptr;
    TPopUp* fOuterPopup = nullptr;
    int16_t fInnerChoice;
    int16_t fOuterChoice;
    Boolean fIsNewTIN;
    Boolean fStartedCutFill;
    Boolean fHasTwoTINs;

private:
    // The bases from the two choices, the range of their difference into
    // the TIN and the copy; only while the cut-and-fill radio is on.
    void TakeBasesFromChoices();
    // The problem of a layer name item, -1 for none.
    int16_t CheckLayerName(int16_t item, StringPtr name);
};

// ---------------------------------------------------------------- settings

class TDlgTINSettings : public TVLDialog {
public:
    Boolean IDlgTINSettings(const TLandContext& ctx, TTIN* tin, int32_t* range, const TINParams* params, int16_t depth);
    Boolean Prep() override;
    Boolean ImportData() override;
    void ExportData() override {}
    Boolean AnyBadValues() override;
    void ItemHit(int16_t item) override;
    void GetTINParams(TINParams* out);

    const TLandContext* fCtx = nullptr;
    TTIN* fTIN;
    TINParams fParams;
    int32_t* fRange;
    int16_t fDepth;
};

// ---------------------------------------------------------------- view options

class TDlgTINViewOptions : public TVLDialog {
public:
    Boolean IDlgTINViewOptions(const TLandContext& ctx, TTIN* tin, int32_t* range, const TINParams* params, int16_t depth);
    Boolean Prep() override;
    Boolean ImportData() override;
    void ExportData() override {}
    Boolean AnyBadValues() override;
    void ItemHit(int16_t item) override;
    void EditTextUpdated(int16_t item, int16_t time) override;
    void GetTINParams(TINParams* out);

    const TLandContext* fCtx = nullptr;
    TTIN* fTIN;
    TINParams fParams;
    int32_t* fRange;
    int32_t fHullWidth;
    int32_t fHullHeight;
    int16_t fDepth;
    int16_t fColumns;
    int16_t fRows;

private:
    void ShowGridCounts(int32_t step);
};

// ---------------------------------------------------------------- chooser and result

class TTINChooserDlg : public TVLDialog {
public:
    Boolean ITINChooserDlg(CallBackBlock* cbp, const TTINSet* tins, int16_t prompt);
    void Free() override;
    Boolean Prep() override;
    Boolean ImportData() override;
    void First() override;
    void PopUpHit(int16_t item, int16_t choice) override;
    int16_t GetChosenTINNum() const { return fChoiceData; }

    const TTINSet* fTINs;
    TPopUp* fPopupNameData = nullptr;
    TPopUp* fPopupName2D = nullptr;
    TPopUp* fPopupName3D = nullptr;
    int16_t fChoiceData;
    int16_t fChoice2D;
    int16_t fChoice3D;
    int16_t fPrompt;
};

class TDisplayStrDlg : public TVLDialog {
public:
    Boolean IDisplayStrDlg(CallBackBlock* cbp, ConstStringPtr text);
    Boolean Prep() override;
    Boolean ImportData() override;
    Boolean GetPlaceText();

    Str255 fDisplayStr;
    Boolean fPlaceText;
};
