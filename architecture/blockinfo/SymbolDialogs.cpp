#include "architecture/blockinfo/SymbolDialogs.h"

#include <cmath>
#include <cstring>

#include "frame/Dialogs.h"
#include "frame/Geometry.h"
#include "frame/Lists.h"
#include "host/KTPort.h"

namespace blockinfo {

namespace {

// Characters of a length-prefixed name a list cell keeps.
const uint8_t kCellNameMax = kCellNameBytes - 1;

}  // namespace

void ShowName(TDialog* d, int16_t item, CallBackBlock* cbp, ObjectHandle h) {
    Str255 name;
    name[0] = 0;
    KT_GetObjectName(cbp, h, name);
    d->PutDlgString(item, name);
}

void PlotIconInItem(DialogWindow window, int16_t item, const uint8_t* icon) {
    int16_t kind = 0;
    Handle control = 0;
    Rect box{0, 0, 0, 0};
    GetDialogItemInfo(window, item, &kind, &control, &box);
    PenRecord pen;
    GetPenRecord(&pen);
    PlotIconPtr(&box, icon);
    SetPenRecord(&pen);
}

// The protocol of the host's dialogs: made, initialised, run, freed, released.
ObjectHandle ChooseDefinition(CallBackBlock* cbp, ObjectHandle current, Boolean* failed) {
    *failed = false;
    TSymbolChooserDlg* d = new TSymbolChooserDlg;
    ObjectHandle chosen = 0;
    if (d && d->ISymbolChooserDlg(current, cbp) && d->DoDialog()) chosen = d->ChosenDefinition();
    else *failed = !d || !d->fReady;
    // A folder that could not be opened leaves the choice in doubt.
    if (d && d->fFailed) {
        *failed = true;
        chosen = 0;
    }
    if (d) {
        d->Free();
        delete d;
    }
    if (*failed) KT_PostNoteAlert(cbp, kNoteList, kNoteNoMemory);
    return chosen;
}

// ---------------------------------------------------------------- TSymbolDataDlg

Boolean TSymbolDataDlg::ISymbolDataDlg(TSymbolSelection* selection, CallBackBlock* cbp) {
    if (!IVLDialog(kSymbolDataDialog, kSymbolDataItems, cbp)) return false;
    fSelection = selection;
    if (!selection) return false;
    fCommonDef = selection->fSameDefinition ? selection->fDefinition : 0;
    return true;
}

void TSymbolDataDlg::GetSymbolDataResults(ObjectHandle* replacement, TSymbolTarget* target, double* angle,
                                          Boolean* rotate) {
    CoordPt origin(0, 0);
    KT_GetUserOrigin(fCBP, &origin);
    *replacement = fReplacement;
    target->x = fX + origin.x;
    target->y = fY + origin.y;
    target->z = fZ;
    *angle = fAngle;
    *rotate = ItemWasEdited(kDataAngle);
}

void TSymbolDataDlg::Free() { TVLDialog::Free(); }

namespace {

double CoordsPerUnit(CallBackBlock* cbp) {
    UnitsRecord units;
    KT_GetUnits(cbp, &units);
    return units.fUnitsPerInch > 1 ? units.fUnitsPerInch : 1;
}

}  // namespace

// A place beyond what a coordinate item holds is shown as a number of
// drawing units.
void TSymbolDataDlg::PutRelative(int16_t item, int64_t value) {
    if (FitsCoord(value)) PutDlgCoord(item, static_cast<int32_t>(value));
    else PutDlgDouble(item, static_cast<double>(value) / CoordsPerUnit(fCBP));
}

// The typed place read as a coordinate item reads it, or as such a number
// of drawing units when it is beyond a coordinate but the user origin plus
// it is not.
bool TSymbolDataDlg::GetRelative(int16_t item, int64_t origin, int64_t& value) {
    int32_t coord;
    if (GetDlgCoord(item, coord)) {
        value = coord;
        return true;
    }
    double units;
    if (!GetDlgDouble(item, units)) return false;
    const double coords = std::round(units * CoordsPerUnit(fCBP));
    if (!FitsCoord(coords + static_cast<double>(origin))) return false;
    value = static_cast<int64_t>(coords);
    return true;
}

Boolean TSymbolDataDlg::Prep() {
    SetHelpView(kDataHelp, kDataHelpList);
    InitEdText(kDataAngle);
    return true;
}

void TSymbolDataDlg::GrayZ(Boolean gray) {
    if (fNoZ) return;
    GrayItem(kDataZ, gray);
    GrayItem(kDataLabelZ, gray);
    fZOn = !gray && fPositionOn;
}

Boolean TSymbolDataDlg::ImportData() {
    const int16_t n = fSelection->Count();
    int16_t product = 0, major = 0, minor = 0;
    KT_GetHostInfo(fCBP, &product, &major, &minor);
    if (product == 2) {
        fNoZ = true;
        HideDialogEntry(fWindow, kDataZ);
        HideDialogEntry(fWindow, kDataLabelZ);
    }
    fPositionOn = n == 1;
    fZOn = fPositionOn && !fNoZ;
    if (KT_GetProjection(fCBP, KT_GetCurrentLayer(fCBP)) == 6) {
        fPlanView = true;
        GrayZ(true);
    }
    if (n == 1) {
        const ObjectHandle s = fSelection->SymbolAt(0);
        TransformMatrix m;
        KT_GetEntityMatrix(fCBP, s, &m);
        CoordPt origin(0, 0);
        KT_GetUserOrigin(fCBP, &origin);
        fX = Diff64(m.origin.x, origin.x);
        fY = Diff64(m.origin.y, origin.y);
        if (fSelection->fCount2D == 0) fZ = m.origin.z;
        else GrayZ(true);
        PutRelative(kDataX, fX);
        PutRelative(kDataY, fY);
        PutDlgCoord(kDataZ, fZ);
    } else {
        for (int16_t item : {kDataLabelPosition, kDataX, kDataY, kDataLabelX, kDataLabelY}) GrayItem(item, true);
        GrayZ(true);
    }
    if (fSelection->fCount3D == 0) {
        fAngle = fSelection->fAngleState == 1 ? fSelection->fAngle : 0;
        PutDlgAngle(kDataAngle, fAngle);
        fAngleOn = true;
    } else {
        GrayItem(kDataLabelAngle, true);
        GrayItem(kDataAngle, true);
    }
    GrayItem(kDataReplace, true);
    if (fCommonDef) {
        ShowName(this, kDataName, fCBP, fCommonDef);
        KT_GetSymbolDefinitionIcon(fCBP, fCommonDef, fCommonIcon);
    }
    SelectDialogText(fWindow, n == 1 ? kDataX : kDataAngle, 0, 3200);
    return true;
}

void TSymbolDataDlg::ItemHit(int16_t item) {
    if (item != kDataChoose) return;
    Boolean failed = false;
    const ObjectHandle chosen = ChooseDefinition(fCBP, fCommonDef, &failed);
    fFailed = fFailed || failed;
    if (!chosen) return;
    fReplacement = chosen;
    GrayItem(kDataReplace, false);
    PutDlgChkRadio(kDataReplace, true);
    ShowName(this, kDataReplacementName, fCBP, chosen);
    KT_GetSymbolDefinitionIcon(fCBP, chosen, fReplacementIcon);
    if (KT_GetSymbolDefinitionType(fCBP, chosen) == kSymbolDef2D) GrayZ(true);
    else if (!fNoZ && !fPlanView) GrayZ(false);
    RedrawItem(kDataReplacementIcon);
}

void TSymbolDataDlg::DrawExtras() {
    if (fCommonDef) PlotIconInItem(fWindow, kDataIcon, fCommonIcon);
    if (fReplacement) PlotIconInItem(fWindow, kDataReplacementIcon, fReplacementIcon);
}

// Only the items in use must read: grey ones were never filled.
Boolean TSymbolDataDlg::AnyBadValues() {
    int64_t x = fX, y = fY;
    int32_t z = fZ;
    double a = fAngle;
    CoordPt origin(0, 0);
    if (fPositionOn) KT_GetUserOrigin(fCBP, &origin);
    if (fPositionOn && (!GetRelative(kDataX, origin.x, x) || !GetRelative(kDataY, origin.y, y))) return true;
    if (fZOn && !GetDlgCoord(kDataZ, z)) return true;
    if (fAngleOn && !GetDlgAngle(kDataAngle, a)) return true;
    fX = x;
    fY = y;
    fZ = z;
    fAngle = a;
    if (!GetDlgChkRadio(kDataReplace)) fReplacement = 0;
    return false;
}

// ---------------------------------------------------------------- TSymbolFolderPath

TSymbolFolderPath::TSymbolFolderPath(CallBackBlock* cbp)
    : fCBP(cbp), fRoot(KT_GetSymbolLibraryHeader(cbp)), fFolders(new TArrayHandler(4)), fWalk(-1) {}

TSymbolFolderPath::~TSymbolFolderPath() { delete fFolders; }

ObjectHandle TSymbolFolderPath::FolderAt(int16_t depth) {
    if (depth <= 1) return fRoot;
    const void* cell = fFolders->Get(static_cast<int16_t>(depth - 2));
    ObjectHandle h = 0;
    if (cell) std::memcpy(&h, cell, 4);
    return h;
}

Boolean TSymbolFolderPath::Push(ObjectHandle folder) { return fFolders->Append(&folder); }

void TSymbolFolderPath::Pop(int16_t count) {
    const int16_t n = fFolders->NumItems();
    if (count > n) count = n;
    if (count > 0) fFolders->DeleteCells(count, static_cast<int16_t>(n - count));
}

// ---------------------------------------------------------------- TSymbolList

Boolean TSymbolList::ISymbolList(TSymbolChooserDlg* dialog, int16_t item) {
    fDialog = dialog;
    if (!IList(dialog->fCBP, dialog->fWindow, item, 35, kCellBytes, 8192, -48)) return false;
    fFolderIcon = LoadIcon(kFolderIcon);
    fCell = new uint8_t[kCellBytes];
    return fFolderIcon != 0 && fCell != nullptr;
}

void TSymbolList::Free() {
    if (fFolderIcon) ReleaseResource(fFolderIcon);
    fFolderIcon = 0;
    delete[] fCell;
    fCell = nullptr;
    TList::Free();
}

Boolean TSymbolList::Build() {
    fSelFlags = 128;
    CallBackBlock* cbp = fDialog->fCBP;
    const ObjectHandle folder = fDialog->fPath->Current();
    auto listed = [&](ObjectHandle m) {
        const int16_t type = KT_GetObjectType(cbp, m);
        return type == kObjGroup || (type == kObjSymbolDef && m != fDialog->fCurrent);
    };
    int16_t count = 0;
    for (ObjectHandle m = KT_FirstMemberObj(cbp, folder); m; m = KT_NextObject(cbp, m))
        if (listed(m) && count < INT16_MAX) ++count;
    if (count > 0 && AddRows(count) < 0) return false;
    int16_t row = 0;
    for (ObjectHandle m = KT_FirstMemberObj(cbp, folder); m && row < count; m = KT_NextObject(cbp, m)) {
        if (!listed(m)) continue;
        std::memset(fCell, 0, kCellBytes);
        std::memcpy(fCell + kCellHandleAt, &m, 4);
        Str255 name;
        name[0] = 0;
        KT_GetObjectName(cbp, m, name);
        // The cell keeps 31 characters; longer names are cut.
        const uint8_t len = name[0] > kCellNameMax ? kCellNameMax : name[0];
        fCell[kCellNameAt] = len;
        std::memcpy(fCell + kCellNameAt + 1, name + 1, len);
        if (KT_GetObjectType(cbp, m) == kObjGroup) {
            const void* icon = HandleData(fFolderIcon);
            if (icon) std::memcpy(fCell + kCellIconAt, icon, kSymbolIconBytes);
        } else {
            KT_GetSymbolDefinitionIcon(cbp, m, fCell + kCellIconAt);
            const int16_t kind = KT_GetSymbolDefinitionType(cbp, m);
            fCell[kCell2DAt] = kind == kSymbolDef2D || kind == kSymbolDefHybrid;
            fCell[kCell3DAt] = kind == kSymbolDef3D || kind == kSymbolDefHybrid;
        }
        SetCell(row++, fCell);
    }
    fRows = row;
    return true;
}

void TSymbolList::Rebuild() {
    DeleteAllRows();
    Build();
    if (NumRows() > 0) SelectRow(0, true);
    fCurrentRow = 0;
    _Draw();
}

// The host list selects; the selected row under the click is the one meant.
void TSymbolList::Click(Point where) {
    const Boolean twice = ListClick(fList, where, 0);
    for (int16_t row = ListNextSelected(fList, 0); row >= 0; row = ListNextSelected(fList, static_cast<int16_t>(row + 1))) {
        Rect r;
        ListCellRect(fList, row, &r);
        if (!PointInRect(where, &r)) continue;
        int16_t length = kCellBytes;
        if (!ListGetCellData(fList, row, fCell, &length) || length != kCellBytes) return;
        fCurrentRow = row;
        if (twice) RowDoubleClicked(fCell);
        else RowSingleClicked(fCell);
        return;
    }
}

void TSymbolList::RowSingleClicked(const void* cell) {
    ObjectHandle h;
    std::memcpy(&h, static_cast<const uint8_t*>(cell) + kCellHandleAt, 4);
    if (KT_GetObjectType(fDialog->fCBP, h) == kObjSymbolDef) fDialog->DefinitionPicked(h, false);
}

void TSymbolList::RowDoubleClicked(const void* cell) {
    ObjectHandle h;
    std::memcpy(&h, static_cast<const uint8_t*>(cell) + kCellHandleAt, 4);
    const int16_t type = KT_GetObjectType(fDialog->fCBP, h);
    if (type == kObjSymbolDef) fDialog->DefinitionPicked(h, true);
    else if (type == kObjGroup) fDialog->FolderOpened(h);
}

// ---------------------------------------------------------------- TSymbolChooserDlg

Boolean TSymbolChooserDlg::ISymbolChooserDlg(ObjectHandle current, CallBackBlock* cbp) {
    if (!IVLDialog(kChooserDialog, kChooserItems, cbp)) return false;
    fList = nullptr;
    fPopUp = nullptr;
    fChosen = 0;
    fCurrent = current;
    fPath = new TSymbolFolderPath(cbp);
    if (!fPath || !fPath->Valid()) {
        delete fPath;
        fPath = nullptr;
        return false;
    }
    return true;
}

void TSymbolChooserDlg::Free() {
    delete fPath;
    fPath = nullptr;
    if (fList) {
        fList->Free();
        delete fList;
        fList = nullptr;
    }
    if (fPopUp) {
        fPopUp->Free();
        delete fPopUp;
        fPopUp = nullptr;
    }
    TVLDialog::Free();
}

Boolean TSymbolChooserDlg::Prep() {
    GrayItem(kChooserOK, true);
    if (!fCurrent) HideDialogEntry(fWindow, kChooserCurrentLabel);
    else KT_GetSymbolDefinitionIcon(fCBP, fCurrent, fCurrentIcon);
    fList = new TSymbolList;
    if (!fList || !fList->ISymbolList(this, kChooserList) || !fList->Build()) return false;
    AddList(fList);
    fPopUp = new TPopUp;
    if (!fPopUp || !fPopUp->IPopUp(fWindow, kChooserFolders, 0, kFolderMenu, 0)) return false;
    FillPopUp();
    AddPopUp(fPopUp);
    fReady = true;
    return true;
}

void TSymbolChooserDlg::DrawExtras() {
    if (fCurrent) PlotIconInItem(fWindow, kChooserCurrentIcon, fCurrentIcon);
    if (fChosen) PlotIconInItem(fWindow, kChooserChosenIcon, fChosenIcon);
}

// The current folder first, then each folder above it, the library last.
void TSymbolChooserDlg::FillPopUp() {
    fPopUp->SetChoice(0);
    for (int16_t n = fPopUp->CountItems(); n > 0; --n) fPopUp->DeleteItem(n);
    CStr255 root;
    root.LoadIndString(kChooserStrings, kLibraryRootEntry);
    fPopUp->InsertItem(root.fStr, 0);
    for (int16_t depth = 2; depth <= fPath->Depth(); ++depth) {
        Str255 name;
        name[0] = 0;
        KT_GetObjectName(fCBP, fPath->FolderAt(depth), name);
        fPopUp->InsertItem(name, 0);
    }
    fPopUp->SetChoice(1);
    fPopUp->Draw();
}

void TSymbolChooserDlg::NewFolderChoice(int16_t k) {
    if (k < 1) k = 1;
    fPath->Pop(static_cast<int16_t>(k - 1));
    fList->Rebuild();
    FillPopUp();
}

void TSymbolChooserDlg::PopUpHit(int16_t item, int16_t choice) {
    if (item == kChooserFolders) NewFolderChoice(choice);
}

void TSymbolChooserDlg::DefinitionPicked(ObjectHandle def, Boolean twice) {
    GrayItem(kChooserOK, false);
    fChosen = def;
    KT_GetSymbolDefinitionIcon(fCBP, def, fChosenIcon);
    RedrawItem(kChooserChosenIcon);
    if (twice) ConfirmDialog(fWindow);
}

void TSymbolChooserDlg::FolderOpened(ObjectHandle folder) {
    if (!fPath->Push(folder)) {
        fFailed = true;
        return;
    }
    fList->Rebuild();
    FillPopUp();
}

}  // namespace blockinfo
