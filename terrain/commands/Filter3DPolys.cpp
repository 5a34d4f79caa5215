#include "terrain/commands/Filter3DPolys.h"

#include "frame/Dialogs.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/commands/TerrainLayers.h"
#include "terrain/engine/WideInt.h"

namespace {

typedef Int128 I128;
typedef UInt128 U128;

U128 Magnitude(I128 v) { return static_cast<U128>(v < 0 ? -v : v); }

// a * a > b * c for non-negative a, b, c, exact while the products fit in
// 128 bits and in long double beyond (coordinates near the 32-bit limits).
bool SquareExceeds(U128 a, U128 b, U128 c) {
    const U128 limit = static_cast<U128>(1) << 63;
    if (a < limit && b < limit && c < limit) return a * a > b * c;
    const long double la = static_cast<long double>(a);
    return la * la > static_cast<long double>(b) * static_cast<long double>(c);
}

bool AllOnePlanPosition(const CoordPt3* v, int32_t n) {
    for (int32_t i = 1; i < n; ++i)
        if (v[i].x != v[0].x || v[i].y != v[0].y) return false;
    return true;
}

void FreePopUp(TPopUp*& popUp) {
    if (!popUp) return;
    popUp->Free();
    delete popUp;
    popUp = nullptr;
}

}  // namespace

bool FartherThanTolerance(const CoordPt3& p, const CoordPt3& a, const CoordPt3& b, int32_t tolerance) {
    if (tolerance < 0) return true;
    const int64_t bx = static_cast<int64_t>(b.x) - a.x, by = static_cast<int64_t>(b.y) - a.y;
    const int64_t px = static_cast<int64_t>(p.x) - a.x, py = static_cast<int64_t>(p.y) - a.y;
    const U128 t = static_cast<U128>(tolerance);
    if (bx == 0 && by == 0) {
        // No line: the distance from the point a itself.
        const U128 d2 = static_cast<U128>(static_cast<I128>(px) * px + static_cast<I128>(py) * py);
        return d2 > t * t;
    }
    // distance = |cross| / |b - a|, compared squared.
    const I128 cross = static_cast<I128>(bx) * py - static_cast<I128>(by) * px;
    const U128 len2 = static_cast<U128>(static_cast<I128>(bx) * bx + static_cast<I128>(by) * by);
    return SquareExceeds(Magnitude(cross), t * t, len2);
}

bool FilterKeptVertices(const CoordPt3* v, int32_t n, bool closed, int32_t tolerance, TArr<int32_t>* kept) {
    kept->Clear();
    if (n < 2 || AllOnePlanPosition(v, n)) return true;
    // The closing run of a closed polygon revisits the first vertex.
    const int32_t last = closed ? n + 1 : n;
    int32_t anchor = 0;
    for (int32_t s = 1; s <= last; ++s) {
        const int32_t cur = s > n ? 0 : s - 1;
        bool keep = s == 1;
        for (int32_t k = anchor + 1; !keep && k <= s - 2; ++k)
            keep = FartherThanTolerance(v[k], v[anchor], v[cur], tolerance);
        if (keep) {
            // The vertex before the current one holds the band.
            const int32_t pending = s == 1 ? 0 : s - 2;
            if (!kept->Push(pending)) return false;
            anchor = pending;
        }
        if (s == last && !closed && !kept->Push(cur)) return false;
    }
    return true;
}

int32_t FilterOne3DPoly(CallBackBlock* cbp, ObjectHandle poly, ObjectHandle target, int32_t tolerance, Boolean* made,
                        Boolean* undoDeclared) {
    *made = false;
    const int32_t n = KT_CountVertices(cbp, poly);
    if (n < 2) return 0;
    TArr<CoordPt3> pts;
    if (!pts.Resize(n)) return 1;
    for (int32_t i = 0; i < n; ++i) KT_Get3DVertex(cbp, poly, i + 1, &pts[i]);
    const Boolean closed = KT_GetPolyShapeClose(cbp, poly);
    TArr<int32_t> kept;
    if (!FilterKeptVertices(pts.Data(), n, closed != 0, tolerance, &kept)) return 1;
    if (kept.Count() < (closed ? 3 : 2)) return 0;

    if (!*undoDeclared) {
        KT_SetUndoMethod(cbp, kUndoSwap);
        *undoDeclared = true;
    }
    ObjectHandle copy = KT_Create3DPoly(cbp);
    if (!copy) return 1;
    ObjectColor color;
    KT_GetColor(cbp, poly, &color);
    KT_SetColor(cbp, copy, color);
    KT_SetPolyShapeClose(cbp, copy, closed);
    KT_SetLineWeight(cbp, copy, KT_GetLineWeight(cbp, poly));
    KT_SetPenPat(cbp, copy, KT_GetPenPat(cbp, poly));
    KT_SetFillPat(cbp, copy, KT_GetFillPat(cbp, poly));
    KT_SetObjectClass(cbp, copy, KT_GetObjectClass(cbp, poly));
    for (int32_t k = 0; k < kept.Count(); ++k) {
        if (!KT_Add3DVertex(cbp, copy, &pts[kept[k]])) {
            // Never registered, so nothing refers to it.
            KT_DeleteObject(cbp, copy);
            return 1;
        }
    }
    if (target) KT_AddObjectToContainer(cbp, copy, target);
    KT_AddAfterSwapObject(cbp, copy);
    *made = true;
    return 0;
}

int32_t Filter3DPolys(CallBackBlock* cbp, Boolean* changed) {
    *changed = false;
    const ObjectHandle current = KT_GetCurrentLayer(cbp);
    CoordRect bounds(0, 0, 0, 0);
    KT_GetSelectionBounds(cbp, &bounds);
    const int64_t width = static_cast<int64_t>(bounds.right) - bounds.left;
    const int64_t height = static_cast<int64_t>(bounds.top) - bounds.bottom;
    const int32_t proposed = static_cast<int32_t>((width < height ? width : height) / 400);
    if (!current || !KT_LastMemberObj(cbp, current)) return 1;

    TFilter3DPolysDlg* dialog = new TFilter3DPolysDlg;
    if (!dialog) return kLandNoMemFilterDlg;
    int32_t status = 0;
    const bool made = dialog->IFilter3DPolysDlg(cbp, proposed);
    const bool confirmed = made && dialog->DoDialog();
    if (!made) status = kLandFilterDlgInit;
    else if (dialog->fNoMemory) status = kLandNoMemFilterDlg;
    if (confirmed && !status) {
        int32_t tolerance = 0;
        ObjectHandle target = 0;
        dialog->GetValues(&tolerance, &target);
        Boolean undoDeclared = false;
        ObjectHandle h = KT_LastMemberObj(cbp, current);
        while (h) {
            const ObjectHandle prev = KT_PrevObject(cbp, h);
            if (KT_GetObjectType(cbp, h) == kObjPoly3D && KT_IsSelected(cbp, h)) {
                Boolean made = false;
                status = FilterOne3DPoly(cbp, h, target, tolerance, &made, &undoDeclared);
                if (made) *changed = true;
            }
            ShowBusyCursor();
            if (status) break;
            h = prev;
        }
        if (!status && *changed) ActivateLayer(cbp, target, current);
    }
    dialog->Free();
    delete dialog;
    return status;
}

extern "C" void _AddLayerNameToPopup(ObjectHandle layer, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TLayerPopupFill* fill = static_cast<TLayerPopupFill*>(env);
    if (!layer || !fill || !fill->popUp || !fill->layers) return;
    // Entry and handle go in together, so entry k always names layer k.
    if (!fill->layers->Push(layer)) {
        fill->incomplete = true;
        return;
    }
    static const uint8_t kPlaceholder[] = {1, 'x'};
    if (!fill->popUp->AppendItem(kPlaceholder)) {
        fill->layers->Pop();
        fill->incomplete = true;
        return;
    }
    Str255 name;
    KT_GetObjectName(cbp, layer, name);
    fill->popUp->SetItemText(fill->popUp->CountItems(), name);
}

// ---------------------------------------------------------------- the dialog

Boolean TFilter3DPolysDlg::IFilter3DPolysDlg(CallBackBlock* cbp, int32_t tolerance) {
    fLayerPopup = nullptr;
    if (!IVLDialog(kDlgFilter3DPolys, 7, cbp)) return false;
    fValue = tolerance;
    fLayerChoice = 1;
    return true;
}

void TFilter3DPolysDlg::Free() {
    FreePopUp(fLayerPopup);
    fLayers.Release();
    TVLDialog::Free();
}

Boolean TFilter3DPolysDlg::Prep() {
    fLayerPopup = new TPopUp;
    if (!fLayerPopup || !fLayerPopup->IPopUp(fWindow, 7, 0, kMenuFilterLayers, 0)) {
        fNoMemory = true;
        return false;
    }
    AddPopUp(fLayerPopup);
    SetHelpView(5);
    return true;
}

Boolean TFilter3DPolysDlg::ImportData() {
    PutDlgCoord(4, fValue, true);
    return true;
}

void TFilter3DPolysDlg::First() {
    for (int16_t i = fLayerPopup->CountItems(); i >= 1; --i) fLayerPopup->DeleteItem(i);
    fLayers.Clear();
    TLayerPopupFill fill{fLayerPopup, &fLayers, false};
    KT_ForEachLayer(fCBP, _AddLayerNameToPopup, &fill);
    if (fill.incomplete) fNoMemory = true;
    fLayerChoice = fLayerPopup->CountItems();
    fLayerPopup->SetChoice(fLayerChoice);
    RedrawItem(7);
}

void TFilter3DPolysDlg::PopUpHit(int16_t item, int16_t choice) {
    if (item == 7) fLayerChoice = choice;
}

ObjectHandle TFilter3DPolysDlg::ChosenLayer() const {
    return fLayerChoice >= 1 && fLayerChoice <= fLayers.Count() ? fLayers[fLayerChoice - 1] : 0;
}

Boolean TFilter3DPolysDlg::AnyBadValues() {
    int32_t value = 0;
    int16_t problem = 0;
    bool bad = false;
    // An incomplete list is not offered: the dialog ends and says why.
    if (fNoMemory) return false;
    if (!GetDlgCoord(4, value)) problem = 6;
    else if (value <= 0) problem = 22;
    else if (!ChosenLayer()) bad = true;
    else if (ChosenLayer() == KT_GetCurrentLayer(fCBP) && !KT_Confirm(fCBP, kLandStrings, 35, 0)) bad = true;
    if (problem) {
        ShowProblem(fCBP, problem);
        bad = true;
    }
    if (bad) SelectDialogText(fWindow, 4, 0, 32767);
    return bad;
}

void TFilter3DPolysDlg::GetValues(int32_t* tolerance, ObjectHandle* layer) {
    int32_t value = fValue;
    if (GetDlgCoord(4, value)) fValue = value;
    *tolerance = fValue;
    *layer = ChosenLayer();
}
