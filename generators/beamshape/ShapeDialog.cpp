#include "generators/beamshape/ShapeDialog.h"

#include "frame/Dialogs.h"
#include "kit/sizetable/SizeTable.h"
#include "host/KTESDK.h"

using namespace beamshape;


// ---------------------------------------------------------------- the picture view

Boolean TShapePictView::IShapePictView(DialogWindow window, int16_t item) {
    if (!IDlgView(window, item)) return false;
    SetPicture(kFirstPicture);
    return true;
}

void TShapePictView::SetPicture(int32_t id) {
    if (id == fPictureID) return;
    if (fPicture) ReleaseResource(fPicture);
    fPictureID = id;
    fPicture = FetchTypedResource("PICT", static_cast<int16_t>(id));
}

void TShapePictView::Free() {
    if (fPicture) ReleaseResource(fPicture);
    fPicture = 0;
    TDlgView::Free();
}

namespace {

// A signed 16-bit field of a record, low byte first.
int16_t Field16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

void TShapePictView::Draw() {
    if (!fPicture) return;
    const uint8_t* data = static_cast<const uint8_t*>(HandleData(fPicture));
    if (!data || HandleBlockSize(fPicture) < 10) return;
    SetForegroundColor(kColorBlack);
    SetBackgroundColor(kColorWhite);
    fSetting = 1;
    KT_SetUserOrigin();
    // The frame: top, left, bottom, right at byte 2.
    const int32_t pw = Field16(data + 8) - Field16(data + 4), ph = Field16(data + 6) - Field16(data + 2);
    const int32_t left = fWidth / 2 - pw / 2, top = fHeight / 2 - ph / 2;
    const Rect all{0, 0, fHeight, fWidth};
    EraseRectArea(&all);
    const Rect r{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + ph),
                 static_cast<int16_t>(left + pw)};
    DrawPictureInRect(fPicture, &r);
}

// ---------------------------------------------------------------- set-up

int32_t TShapeDialog::ShapePictureID(int16_t kind) {
    return kind >= 1 && kind <= kShapeKinds ? kFirstPicture + kind - 1 : kFirstPicture;
}

int16_t TShapeDialog::ColumnCount(int16_t kind) { return kind == kShapeAngle ? 4 : 5; }

Boolean TShapeDialog::InitShapeDialog(CallBackBlock* cbp) {
    if (!IVLDialog(kDialog, kDialogItems, cbp)) return false;
    fKindPopUp = nullptr;
    fSizePopUp = nullptr;
    fTable = nullptr;
    fStream = nullptr;
    fShape = new ShapeRecord;  // kind 0 until a confirmed size fills it
    return fShape != nullptr;
}

Boolean TShapeDialog::Prep() {
    fKindPopUp = new TPopUp;
    if (!fKindPopUp || !fKindPopUp->IPopUp(fWindow, kItemKind, 0, kKindMenu, 0)) return false;
    fSizePopUp = new TPopUp;
    if (!fSizePopUp || !fSizePopUp->IPopUp(fWindow, kItemSize, 0, kSizeMenu, 0)) return false;
    // Without memory for the view the dialog goes on without its picture.
    TShapePictView* view = new TShapePictView;
    if (view && !view->IShapePictView(fWindow, kItemPicture)) {
        view->Free();
        delete view;
        return false;
    }
    AddPopUp(fKindPopUp);
    AddPopUp(fSizePopUp);
    SetHelpView(kItemHelp);
    if (view && frame::AdoptView(*this, view)) fPictView = view;
    return true;
}

void TShapeDialog::ShowPicture() {
    if (fPictView) fPictView->SetPicture(fPictureID);
}

Boolean TShapeDialog::ImportData() {
    if (!fChoice) return false;
    fKind = fChoice->fKind;
    fRow = fChoice->fRow;
    if (!LoadShapeTable()) return false;
    GrayIncompleteRows();
    fPictureID = ShapePictureID(fKind);
    ShowPicture();
    fKindPopUp->SetChoice(fKind);
    fSizePopUp->SetChoice(static_cast<int16_t>(fRow + 1));
    return true;
}

// ---------------------------------------------------------------- the size table

Boolean TShapeDialog::LoadShapeTable() {
    if (fKind < 1 || fKind > kShapeKinds) {
        sizetable::ReleaseTable(fTable);
        return false;
    }
    fColumnCount = ColumnCount(fKind);
    const SizeTableFile file = {
        true,  // TSimpleTable
        kFolderString,
        fKind,           // the kind's file
        kAlertNoFolder,
        fKind,           // the kind's file cannot be opened
        kAlerts,
        kAlertBadTable,
    };
    const bool loaded = sizetable::LoadSizeTable(*this, fSizePopUp, file, fColumnCount, fTable, fStream);
    // The stream has done its work once the table is read.
    sizetable::ReleaseStream(fStream);
    if (!loaded) return false;
    if (fRow < 0 || fRow >= fTable->RowCount()) fRow = 0;
    fSizePopUp->SetChoice(static_cast<int16_t>(fRow + 1));
    RedrawItem(kItemSize);
    return true;
}

void TShapeDialog::GrayIncompleteRows() { sizetable::GrayIncompleteRows(fTable, fSizePopUp, fColumnCount); }

// ---------------------------------------------------------------- reactions

void TShapeDialog::PopUpHit(int16_t item, int16_t choice) {
    if (item == kItemSize) {
        if (choice - 1 != fRow) {
            fRow = static_cast<int16_t>(choice - 1);
            RedrawItem(kItemSize);
        }
    } else if (item == kItemKind) {
        if (choice == fKind || choice < 1 || choice > kShapeKinds) return;
        fKind = choice;
        fPictureID = ShapePictureID(choice);
        ShowPicture();
        RedrawItem(kItemPicture);
        // A new kind starts on its first size.
        fRow = 0;
        if (!LoadShapeTable()) return;
        GrayIncompleteRows();
        RedrawItem(kItemKind);
        fSizePopUp->SetChoice(1);
        RedrawItem(kItemSize);
    }
}

// ---------------------------------------------------------------- confirmation

bool TShapeDialog::ReadShape(ShapeRecord& s) {
    if (!fTable || fKind < 1 || fKind > kShapeKinds) return false;
    s = ShapeRecord();
    s.fKind = fKind;
    double v[4] = {0, 0, 0, 0};
    for (int16_t c = 1; c < fColumnCount; ++c)
        if (fTable->GetDouble(fRow, c, v[c - 1]) != kTableOK) return false;
    s.fDepth = v[0];
    s.fWidth = v[1];
    if (fKind == kShapeAngle) {
        s.fLegThickness = v[2];
    } else {
        s.fFlangeThickness = v[2];
        s.fWebThickness = v[3];
    }
    UnitsRecord units;
    KT_GetUnits(fCBP, &units);
    s.fScale = CoordsPerInch(units);
    const double unit = fTable->Unit();  // table units per inch
    if (unit != 0) s.fScale = (1 / unit) * s.fScale;
    return true;
}

Boolean TShapeDialog::AnyBadValues() {
    // No table, or one with no sizes: nothing can be drawn (OK is greyed too).
    if (!fTable || fTable->RowCount() == 0) return true;
    ShapeRecord s;
    if (fRow < 0 || fRow >= fTable->RowCount() || !sizetable::RowComplete(fTable, fRow, fColumnCount) ||
        !ReadShape(s)) {
        KT_PostStopAlert(fCBP, kAlerts, kAlertIncomplete);
        return true;
    }
    CoordPt centre(0, 0);
    KT_GetViewCenter(fCBP, &centre);
    ShapeVertex v[kMaxShapeVertices];
    int16_t n = 0;
    if (!ShapeOutline(s, centre, v, n)) {
        KT_PostStopAlert(fCBP, kAlerts, kAlertTooLarge);
        return true;
    }
    const bool negative = OutlineHasNegativeLength(s, v, n);
    if (negative || OutlineCrossesItself(v, n)) {
        // The alert names the size, so the user knows which row to mend.
        CStr31 name;
        Str255 text = {0};
        if (fTable->GetCStr31(fRow, 0, name) == kTableOK) name.ToPStr(text, 255);
        static const unsigned char kNone[] = {0};
        SetAlertTexts(text, kNone, kNone, kNone);
        KT_PostStopAlert(fCBP, kAlerts, negative ? kAlertNegative : kAlertCrossing);
        return true;
    }
    return false;
}

void TShapeDialog::ExportData() {
    // Filled in place: the record InitShapeDialog made is the one drawn from.
    ShapeRecord s;
    if (!fShape || !ReadShape(s)) return;
    *fShape = s;
    if (fChoice) {
        fChoice->fKind = fKind;
        fChoice->fRow = fRow;
    }
}

void TShapeDialog::Free() {
    for (TPopUp** p : {&fKindPopUp, &fSizePopUp}) {
        if (!*p) continue;
        (*p)->Free();
        delete *p;
        *p = nullptr;
    }
    sizetable::ReleaseTable(fTable);
    sizetable::ReleaseStream(fStream);
    delete fShape;
    fShape = nullptr;
    fPictView = nullptr;  // released with the dialog's views
    TVLDialog::Free();
}

// ---------------------------------------------------------------- the command

bool RunShapeDialog(CallBackBlock* cbp, ShapeChoice* choice) {
    TShapeDialog* dialog = new TShapeDialog;
    if (!dialog) return false;
    dialog->fChoice = choice;
    bool drawn = false;
    if (dialog->InitShapeDialog(cbp) && dialog->DoDialog()) drawn = DrawShape(cbp, dialog->fShape);
    dialog->Free();
    delete dialog;
    return drawn;
}
