#include "terrain/commands/TerrainDialogs.h"

#include <cstring>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/commands/LandCommands.h"
#include "terrain/commands/TINCommands.h"
#include "terrain/commands/TerrainLayers.h"
#include "terrain/engine/TINMeshGrid.h"

namespace {

const int16_t kNoProblem = -1;

// The default contour interval of an elevation range: a tenth of it, or the
// unit when a tenth is below one (an interval of 0 cannot make levels).
int32_t DefaultInterval(const TLandContext& ctx, int32_t from, int32_t to) {
    if (from < to) {
        int64_t tenth = (static_cast<int64_t>(to) - from) / 10;
        if (tenth >= 1) return static_cast<int32_t>(tenth);
    }
    return ctx.units.fUnitsPerInch;
}

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(v < 0 ? 0 : (v > 32767 ? 32767 : v)); }

// The settings and view options dialogs open each other: three deep at
// most, and not from the third over a built TIN. What the inner one keeps
// comes back into *params.
void OpenNested(const TLandContext& ctx, TTIN* tin, int16_t depth, int16_t selector, TINParams* params) {
    if (depth > 2 || (depth == 2 && tin->fTINVtxListByZ)) return;
    TINParams copy = *params;
    int16_t inner = static_cast<int16_t>(depth + 1);
    if (TINCmd::ChangeTINSettingsOrViewOptions(ctx, tin, selector, &copy, &inner) == 0) *params = copy;
}

void SetControl(DialogWindow window, int16_t item, int16_t value) {
    int16_t kind;
    Handle control = 0;
    Rect box;
    GetDialogItemInfo(window, item, &kind, &control, &box);
    if (control) SetControlSetting(control, value);
}

void EmptyPopUp(TPopUp* popUp) {
    if (!popUp) return;
    for (int16_t i = popUp->CountItems(); i >= 1; --i) popUp->DeleteItem(i);
}

void FreePopUp(TPopUp*& popUp) {
    if (!popUp) return;
    popUp->Free();
    delete popUp;
    popUp = nullptr;
}

// A pop-up on `item` with the entries of menu `menu`; false when it cannot
// be made (the pointer keeps what was made, for Free).
bool MakePopUp(TDialog* dialog, TPopUp*& popUp, int16_t item, int16_t menu) {
    popUp = new TPopUp;
    if (!popUp || !popUp->IPopUp(dialog->fWindow, item, 0, menu, 0)) return false;
    dialog->AddPopUp(popUp);
    return true;
}

void AppendTINEntry(TPopUp* popUp, int16_t entry, ConstStringPtr name) {
    if (!popUp) return;
    static const uint8_t kPlaceholder[] = {1, 'x'};
    popUp->AppendItem(kPlaceholder);
    uint8_t text[22];
    PStrCopy(name, text, 22);
    popUp->SetItemText(entry, text);
}

}  // namespace

// ---------------------------------------------------------------- messages

Boolean TMsgDlg::IMsgDlg(CallBackBlock* cbp, ConstStringPtr title, ConstStringPtr detail) {
    if (!IVLDialog(kDlgMsg, 3, cbp)) return false;
    PStrCopy(title, fMsg, 255);
    PStrCopy(detail, fDetail, 255);
    return true;
}

Boolean TMsgDlg::ImportData() {
    PutDlgString(2, fMsg);
    PutDlgString(3, fDetail);
    return true;
}

void ShowTerrainMessage(CallBackBlock* cbp, ConstStringPtr title, ConstStringPtr detail) {
    TMsgDlg* dialog = new TMsgDlg;
    if (!dialog) return;
    if (dialog->IMsgDlg(cbp, title, detail)) dialog->DoDialog();
    dialog->Free();
    delete dialog;
}

void ShowProblem(CallBackBlock* cbp, int16_t problem) {
    Str255 title;
    GetIndexedString(title, kProblemList, problem);
    static const uint8_t kEmpty[] = {0};
    ShowTerrainMessage(cbp, title, kEmpty);
}

void TINStatusTexts(int32_t status, StringPtr title, StringPtr detail) {
    const int16_t cls = static_cast<int16_t>(static_cast<uint32_t>(status) >> 16);
    const int16_t location = static_cast<int16_t>(status & 0xFFFF);
    // Class 0 has no title in the class list: its one value comes of a
    // terrain data record that cannot be made or listed.
    if (cls == 0) {
        GetIndexedString(title, kLandStrings, kDamagedDataTitle);
        GetIndexedString(detail, kLandStrings, kDamagedDataText);
        return;
    }
    // Units without a scale are no fault of the data: say so, not "could not be read".
    if (status == kErrDTMBadUnits) GetIndexedString(title, kLandStrings, kBadUnitsTitle);
    else GetIndexedString(title, kStatusTitles, cls);
    detail[0] = 0;
    if (location == 0) return;
    Str255 piece;
    GetIndexedString(piece, kLandStrings, 5);
    PStrAppend(detail, piece, 256);
    NumToString(cls, piece);
    PStrAppend(detail, piece, 256);
    static const uint8_t kComma[] = {2, ',', ' '};
    PStrAppend(detail, kComma, 256);
    NumToString(location, piece);
    PStrAppend(detail, piece, 256);
}

void ReportTINStatus(CallBackBlock* cbp, int32_t status) {
    SoundBeep(1);
    Str255 title, detail;
    TINStatusTexts(status, title, detail);
    ShowTerrainMessage(cbp, title, detail);
}

// ---------------------------------------------------------------- new TIN

Boolean TDlgNewTIN::IDlgNewTIN(const TLandContext& ctx, TTIN* tin, int32_t* range, const TINParams* params) {
    if (!IVLDialog(kDlgNewTIN, 19, ctx.cbp)) return false;
    fCtx = &ctx;
    fInnerPopup = fOuterPopup = nullptr;
    fTIN = tin;
    fParams = *params;
    fRange = range;
    fOuterChoice = 1;
    fInnerChoice = 2;
    fIsNewTIN = tin->fTINVtxListByZ == nullptr;
    fStartedCutFill = !fParams.isPlainTIN;
    fHasTwoTINs = ctx.tins && ctx.tins->GetNumOfTINs() >= 2;
    return true;
}

void TDlgNewTIN::Free() {
    FreePopUp(fOuterPopup);
    FreePopUp(fInnerPopup);
    TVLDialog::Free();
}

Boolean TDlgNewTIN::Prep() {
    if (fHasTwoTINs && fIsNewTIN) {
        if (!MakePopUp(this, fOuterPopup, 15, 11000)) return false;
        if (!MakePopUp(this, fInnerPopup, 17, 11001)) return false;
    } else {
        // No bases to choose: the pop-ups and their labels go.
        for (int16_t item = 15; item <= 18; ++item) HideDialogEntry(fWindow, item);
    }
    AddRadioGroup(7, 8, fParams.isPlainTIN ? 7 : 8);
    SetHelpView(9);
    return true;
}

Boolean TDlgNewTIN::ImportData() {
    if (!fParams.isPlainTIN && fIsNewTIN)
        fParams.contourInterval = DefaultInterval(*fCtx, fTIN->fParams.contourFrom, fTIN->fParams.contourTo);
    PutDlgString(14, fParams.tinName);
    PutDlgString(3, fParams.layerName2D);
    PutDlgString(4, fParams.layerName3D);
    return true;
}

void TDlgNewTIN::TakeBasesFromChoices() {
    const TTINSet* mgr = fCtx->tins;
    fTIN->fInnerTIN = mgr ? mgr->GetTINByNum(fInnerChoice) : nullptr;
    fTIN->fOuterTIN = mgr ? mgr->GetTINByNum(fOuterChoice) : nullptr;
    int32_t range[2];
    fTIN->GetElevRange(range);
    fParams.contourFrom = fTIN->fParams.contourFrom;
    fParams.contourTo = fTIN->fParams.contourTo;
}

void TDlgNewTIN::First() {
    if (!fHasTwoTINs || !fIsNewTIN) return;
    EmptyPopUp(fOuterPopup);
    EmptyPopUp(fInnerPopup);
    int16_t n = 0;
    TLinkedListIter it(fCtx->tins->fTINList);
    for (void* p = it.First(); it.More(); p = it.Next()) {
        TTIN* tin = static_cast<TTIN*>(p);
        if (!tin) continue;
        ++n;
        AppendTINEntry(fOuterPopup, n, tin->fParams.tinName);
        AppendTINEntry(fInnerPopup, n, tin->fParams.tinName);
    }
    // A plain TIN keeps no bases, whatever the pop-ups show.
    if (!fParams.isPlainTIN) {
        TakeBasesFromChoices();
        fParams.contourInterval = DefaultInterval(*fCtx, fParams.contourFrom, fParams.contourTo);
    }
    if (fOuterPopup) fOuterPopup->SetChoice(fOuterChoice);
    RedrawItem(15);
    if (fInnerPopup) fInnerPopup->SetChoice(fInnerChoice);
    RedrawItem(17);
}

void TDlgNewTIN::PopUpHit(int16_t item, int16_t choice) {
    if (!fIsNewTIN) return;
    if (item == 15) fOuterChoice = choice;
    else if (item == 17) fInnerChoice = choice;
    else return;
    if (!fParams.isPlainTIN) TakeBasesFromChoices();
}

void TDlgNewTIN::RadioButtonHit(int16_t item) {
    if (item != 7 && item != 8) return;
    int16_t problem = kNoProblem;
    if (item == 7 && fStartedCutFill) problem = 18;
    else if (item == 8 && (!fCtx->tins || fCtx->tins->GetNumOfTINs() < 2)) problem = 19;
    if (problem != kNoProblem) {
        ShowProblem(fCBP, problem);
        SetControl(fWindow, item, 0);
        SetControl(fWindow, static_cast<int16_t>(15 - item), 1);
        return;
    }
    const bool plain = item == 7;
    fParams.isPlainTIN = fTIN->fParams.isPlainTIN = plain ? 1 : 0;
    if (plain) {
        fTIN->fInnerTIN = fTIN->fOuterTIN = nullptr;
        fTIN->fParams.contourFrom = fRange[0];
        fTIN->fParams.contourTo = fRange[1];
        fParams.contourFrom = fTIN->fParams.contourFrom;
        fParams.contourTo = fTIN->fParams.contourTo;
    } else {
        TakeBasesFromChoices();
    }
}

void TDlgNewTIN::ItemHit(int16_t item) {
    if (item != 5 && item != 6) return;
    TINParams copy = fParams;
    int16_t depth = 1;
    if (TINCmd::ChangeTINSettingsOrViewOptions(*fCtx, fTIN, item == 5 ? kSelSettings : kSelViewOptions, &copy, &depth) == 0)
        fParams = copy;
}

int16_t TDlgNewTIN::CheckLayerName(int16_t item, StringPtr name) {
    if (!GetDlgString(item, name)) return 0;
    if (name[0] == 0) return 9;
    if (name[0] > 20) return 14;
    TTIN* other = fCtx->tins ? fCtx->tins->GetTINByName(name, true) : nullptr;
    if (other && other != fTIN) return 10;
    // The data layer's own name is reserved: output there would be read
    // back as input by the next rebuild.
    if (PStrEqual(name, fParams.tinName)) return 13;
    return kNoProblem;
}

Boolean TDlgNewTIN::AnyBadValues() {
    Str255 name2D, name3D;
    int16_t item = 3;
    int16_t problem = CheckLayerName(3, name2D);
    if (problem == kNoProblem) {
        item = 4;
        problem = CheckLayerName(4, name3D);
        if (problem == kNoProblem && PStrEqual(name3D, name2D)) problem = 13;
    }
    if (problem == kNoProblem && !fParams.isPlainTIN && fIsNewTIN) {
        const TTINSet* mgr = fCtx->tins;
        TTIN* outer = mgr ? mgr->GetTINByNum(fOuterChoice) : nullptr;
        TTIN* inner = mgr ? mgr->GetTINByNum(fInnerChoice) : nullptr;
        TTIN* enclosed = nullptr;
        TTIN* encloser = nullptr;
        if (!outer || !inner) problem = 16;
        else if (outer->fParams.alwaysRecalc || inner->fParams.alwaysRecalc) problem = 17;
        else if (fOuterChoice == fInnerChoice) problem = 7;
        else if (!outer->fParams.isPlainTIN || !inner->fParams.isPlainTIN) problem = 15;
        else if (!LandCmd::OneTINEnclosesOther(*fCtx, inner, outer, &enclosed, &encloser) || enclosed != inner) problem = 8;
        else {
            fTIN->fInnerTIN = inner;
            fTIN->fOuterTIN = outer;
        }
    }
    if (problem != kNoProblem) {
        ShowProblem(fCBP, problem);
        SelectDialogText(fWindow, item, 0, 32767);
        return true;
    }
    if (fParams.isPlainTIN) fTIN->fInnerTIN = fTIN->fOuterTIN = nullptr;
    return false;
}

void TDlgNewTIN::GetTINParams(TINParams* out) {
    *out = fParams;
    PStrCopy(fParams.tinName, out->tinName, 22);
    Str255 name;
    if (!GetDlgString(3, name)) name[0] = 0;
    PStrCopy(name, out->layerName2D, 22);
    if (!GetDlgString(4, name)) name[0] = 0;
    PStrCopy(name, out->layerName3D, 22);
}

// ---------------------------------------------------------------- settings

Boolean TDlgTINSettings::IDlgTINSettings(const TLandContext& ctx, TTIN* tin, int32_t* range, const TINParams* params,
                                         int16_t depth) {
    if (!IVLDialog(kDlgTINSettings, 24, ctx.cbp)) return false;
    fCtx = &ctx;
    fTIN = tin;
    fParams = *params;
    fRange = range;
    fDepth = depth;
    return true;
}

Boolean TDlgTINSettings::Prep() {
    SetHelpView(7);
    if (fDepth >= 2) HideDialogEntry(fWindow, 15);
    return true;
}

Boolean TDlgTINSettings::ImportData() {
    PutDlgString(17, fParams.tinName);
    PutDlgCoord(9, fRange ? fRange[1] : 0);
    PutDlgCoord(10, fRange ? fRange[0] : 0);
    PutDlgWord(6, fParams.majorEvery);
    PutDlgCoord(14, fParams.contourBase);
    PutDlgCoord(23, fParams.cutFillDatum);
    PutDlgCoord(19, fParams.contourTo);
    PutDlgCoord(21, fParams.contourFrom);
    PutDlgCoord(5, fParams.contourInterval, true);
    return true;
}

void TDlgTINSettings::ItemHit(int16_t item) {
    if (item == 15) OpenNested(*fCtx, fTIN, fDepth, kSelViewOptions, &fParams);
}

Boolean TDlgTINSettings::AnyBadValues() {
    int16_t problem = kNoProblem;
    int16_t item = 0;
    int32_t interval = 0, base = 0, to = 0, from = 0, datum = 0;
    int16_t major = 0;
    if (!GetDlgCoord(5, interval)) problem = 6, item = 5;
    else if (interval <= 0) problem = 12, item = 5;
    else if (!GetDlgWord(6, major) || major <= 0) problem = 11, item = 6;
    else if (!GetDlgCoord(14, base)) problem = 6, item = 14;
    else if (!GetDlgCoord(19, to)) problem = 6, item = 19;
    else if (!GetDlgCoord(21, from)) problem = 6, item = 21;
    else if (!GetDlgCoord(23, datum)) problem = 6, item = 23;
    if (problem != kNoProblem) {
        ShowProblem(fCBP, problem);
        SelectDialogText(fWindow, item, 0, 32767);
        return true;
    }
    // Each question is asked when its condition holds, also after a No.
    bool bad = false;
    const int64_t span = static_cast<int64_t>(to) - from;
    if (span > 0 && span / 50 > interval && !KT_Confirm(fCBP, kLandStrings, 16, 0)) bad = true, item = 5;
    if (major > 50 && !KT_Confirm(fCBP, kLandStrings, 25, 0)) bad = true, item = 6;
    const int64_t absBase = base < 0 ? -static_cast<int64_t>(base) : base;
    if (absBase >= interval && !KT_Confirm(fCBP, kLandStrings, 26, 0)) bad = true, item = 14;
    if (bad) SelectDialogText(fWindow, item, 0, 32767);
    return bad;
}

void TDlgTINSettings::GetTINParams(TINParams* out) {
    *out = fParams;
    int32_t v;
    out->contourInterval = GetDlgCoord(5, v) ? v : fCtx->units.fUnitsPerInch;
    if (out->contourInterval < 0) out->contourInterval = WrapSub(0, out->contourInterval);
    int16_t major;
    out->majorEvery = GetDlgWord(6, major) ? major : 5;
    out->contourBase = GetDlgCoord(14, v) ? v : 0;
    out->contourTo = GetDlgCoord(19, v) ? v : 0;
    out->contourFrom = GetDlgCoord(21, v) ? v : 0;
    out->cutFillDatum = GetDlgCoord(23, v) ? v : 0;
}

// ---------------------------------------------------------------- view options

namespace {
struct TCheckField {
    int16_t item;
    uint8_t TINParams::*field;
};
const TCheckField kViewChecks[] = {
    {3, &TINParams::draw2DContours}, {4, &TINParams::drawLabels},      {5, &TINParams::drawHull},
    {6, &TINParams::drawSlopeArrows}, {8, &TINParams::draw2DTriangles}, {18, &TINParams::colorBySlope},
    {20, &TINParams::draw3DMesh},     {28, &TINParams::draw3DContours}, {29, &TINParams::draw3DTriangles},
    {33, &TINParams::meshAsLines},    {41, &TINParams::groupObjects},
};
}  // namespace

Boolean TDlgTINViewOptions::IDlgTINViewOptions(const TLandContext& ctx, TTIN* tin, int32_t* range, const TINParams* params,
                                               int16_t depth) {
    if (!IVLDialog(kDlgTINViewOptions, 41, ctx.cbp)) return false;
    fCtx = &ctx;
    fTIN = tin;
    fParams = *params;
    fRange = range;
    int32_t lo[2] = {0, 0}, hi[2] = {0, 0}, size[2] = {0, 0};
    if (ctx.draw.getHullBounds) ctx.draw.getHullBounds(tin, lo, hi, size);
    fHullWidth = size[0];
    fHullHeight = size[1];
    fColumns = fRows = 0;
    fDepth = depth;
    return true;
}

Boolean TDlgTINViewOptions::Prep() {
    SetHelpView(11);
    HideDialogEntry(fWindow, 41);
    if (fDepth >= 2) HideDialogEntry(fWindow, 39);
    return true;
}

void TDlgTINViewOptions::ShowGridCounts(int32_t step) {
    fRows = fColumns = 0;
    if (step > 0) {
        fRows = Clamp16(fHullHeight / step - 1);
        fColumns = Clamp16(fHullWidth / step - 1);
    }
    PutDlgWord(26, fRows);
    PutDlgWord(27, fColumns);
}

Boolean TDlgTINViewOptions::ImportData() {
    PutDlgString(35, fParams.tinName);
    for (const TCheckField& c : kViewChecks) PutDlgChkRadio(c.item, fParams.*c.field != 0);
    PutDlgChkRadio(7, fParams.contourVtxType != 0);
    PutDlgCoord(22, fParams.gridStep);
    ShowGridCounts(fParams.gridStep);
    PutDlgAngle(10, fParams.slopeThreshold, true);
    return true;
}

void TDlgTINViewOptions::EditTextUpdated(int16_t item, int16_t) {
    if (item != 22 || fHullWidth < 1 || fHullHeight < 1) return;
    int32_t step;
    if (GetDlgCoord(22, step) && step > 0) ShowGridCounts(step);
}

void TDlgTINViewOptions::ItemHit(int16_t item) {
    if (item == 39) OpenNested(*fCtx, fTIN, fDepth, kSelSettings, &fParams);
}

Boolean TDlgTINViewOptions::AnyBadValues() {
    int16_t problem = kNoProblem;
    int16_t item = 0;
    bool bad = false;
    double threshold = 0;
    int32_t step = 0;
    if (!GetDlgAngle(10, threshold)) problem = 6, item = 10;
    else if (GetDlgChkRadio(8) && GetDlgChkRadio(18) && (threshold < 0 || threshold >= 90)) problem = 20, item = 10;
    else if (!GetDlgCoord(22, step)) problem = 6, item = 22;
    else if (GetDlgChkRadio(6) || GetDlgChkRadio(20)) {
        item = 22;
        if (step <= 0) {
            problem = 21;
        } else if (fHullWidth > 0 && fHullHeight > 0) {
            if (fHullWidth < step && fHullHeight < step) bad = !KT_Confirm(fCBP, kLandStrings, 27, 0);
            else if (GridStepNeedsConsent(fHullWidth, fHullHeight, step)) {
                bad = !KT_Confirm(fCBP, kLandStrings, 28, 0);
                // The drawing of this command may then use the step.
                if (!bad && fTIN) fTIN->fGridStepConfirmed = step;
            }
        }
    }
    if (problem != kNoProblem) {
        ShowProblem(fCBP, problem);
        bad = true;
    }
    if (bad) SelectDialogText(fWindow, item, 0, 32767);
    return bad;
}

void TDlgTINViewOptions::GetTINParams(TINParams* out) {
    *out = fParams;
    for (const TCheckField& c : kViewChecks) out->*c.field = GetDlgChkRadio(c.item) ? 1 : 0;
    out->contourVtxType = GetDlgChkRadio(7) ? 4 : 0;
    double threshold;
    if (GetDlgAngle(10, threshold)) out->slopeThreshold = threshold;
    int32_t step;
    out->gridStep = GetDlgCoord(22, step) ? step : 0;
}

// ---------------------------------------------------------------- chooser

Boolean TTINChooserDlg::ITINChooserDlg(CallBackBlock* cbp, const TTINSet* tins, int16_t prompt) {
    if (!IVLDialog(kDlgChooser, 11, cbp)) return false;
    fTINs = tins;
    fPopupNameData = fPopupName2D = fPopupName3D = nullptr;
    fChoiceData = fChoice2D = fChoice3D = 1;
    fPrompt = prompt;
    return true;
}

void TTINChooserDlg::Free() {
    FreePopUp(fPopupNameData);
    FreePopUp(fPopupName2D);
    FreePopUp(fPopupName3D);
    TVLDialog::Free();
}

Boolean TTINChooserDlg::Prep() {
    if (!MakePopUp(this, fPopupNameData, 7, 11002)) return false;
    if (!MakePopUp(this, fPopupName2D, 8, 11003)) return false;
    if (!MakePopUp(this, fPopupName3D, 9, 11004)) return false;
    SetHelpView(10);
    return true;
}

Boolean TTINChooserDlg::ImportData() {
    Str255 prompt;
    GetIndexedString(prompt, kLandStrings, fPrompt);
    PutDlgString(3, prompt);
    return true;
}

void TTINChooserDlg::First() {
    EmptyPopUp(fPopupNameData);
    EmptyPopUp(fPopupName2D);
    EmptyPopUp(fPopupName3D);
    if (fTINs && fTINs->fTINList && !fTINs->fTINList->Empty()) {
        int16_t n = 0;
        TLinkedListIter it(fTINs->fTINList);
        for (void* p = it.First(); it.More(); p = it.Next()) {
            TTIN* tin = static_cast<TTIN*>(p);
            if (!tin) continue;
            ++n;
            AppendTINEntry(fPopupNameData, n, tin->fParams.tinName);
            AppendTINEntry(fPopupName2D, n, tin->fParams.layerName2D);
            AppendTINEntry(fPopupName3D, n, tin->fParams.layerName3D);
        }
    }
    fPopupNameData->SetChoice(fChoiceData);
    fPopupName2D->SetChoice(fChoice2D);
    fPopupName3D->SetChoice(fChoice3D);
    RedrawItem(7);
    RedrawItem(8);
    RedrawItem(9);
}

void TTINChooserDlg::PopUpHit(int16_t item, int16_t choice) {
    fChoiceData = fChoice2D = fChoice3D = choice;
    const struct {
        int16_t item;
        TPopUp* popUp;
    } all[] = {{7, fPopupNameData}, {8, fPopupName2D}, {9, fPopupName3D}};
    for (const auto& p : all) {
        if (p.item == item || !p.popUp) continue;
        p.popUp->SetChoice(choice);
        RedrawItem(p.item);
    }
}

// ---------------------------------------------------------------- result text

Boolean TDisplayStrDlg::IDisplayStrDlg(CallBackBlock* cbp, ConstStringPtr text) {
    if (!IVLDialog(kDlgDisplayStr, 4, cbp)) return false;
    PStrCopy(text, fDisplayStr, 255);
    fPlaceText = false;
    return true;
}

Boolean TDisplayStrDlg::Prep() {
    SetHelpView(4);
    return true;
}

Boolean TDisplayStrDlg::ImportData() {
    PutDlgString(2, fDisplayStr);
    PutDlgChkRadio(3, fPlaceText);
    return true;
}

Boolean TDisplayStrDlg::GetPlaceText() {
    fPlaceText = GetDlgChkRadio(3);
    return fPlaceText;
}
