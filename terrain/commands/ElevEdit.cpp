#include "terrain/commands/ElevEdit.h"

#include <climits>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"
#include "terrain/commands/LandCommands.h"
#include "terrain/commands/TerrainDialogs.h"

namespace {

struct TRange {
    bool any;
    int32_t low;
    int32_t high;
};

void Widen(TRange* r, int32_t z) {
    if (!r->any || z < r->low) r->low = z;
    if (!r->any || z > r->high) r->high = z;
    r->any = true;
}

void WidenByElevations(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TRange* r = static_cast<TRange*>(env);
    if (!h || !r) return;
    const int16_t type = KT_GetObjectType(cbp, h);
    if (type == kObjLocus3D) {
        CoordPt3 p;
        KT_GetLocus3DPosition(cbp, h, &p);
        Widen(r, p.z);
    } else if (type == kObjPoly3D) {
        const int32_t n = KT_CountVertices(cbp, h);
        for (int32_t i = 1; i <= n; ++i) {
            CoordPt3 p;
            KT_Get3DVertex(cbp, h, i, &p);
            Widen(r, p.z);
        }
    }
}

int32_t NewElevation(const TEditElevsRecord* r, int32_t z) {
    return r->absolute ? r->value : ShiftElevation(z, r->value);
}

// Undo is declared before the first change of the action; each object is
// registered before it changes.
void PrepareChange(CallBackBlock* cbp, TEditElevsRecord* r, ObjectHandle h) {
    if (!r->undoDeclared) {
        KT_SetUndoMethod(cbp, kUndoSwap);
        r->undoDeclared = true;
    }
    KT_AddBothSwapObject(cbp, h);
}

}  // namespace

int32_t ShiftElevation(int32_t z, int32_t shift) {
    const int64_t v = static_cast<int64_t>(z) + shift;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

bool SelectedElevationRange(CallBackBlock* cbp, int32_t range[2]) {
    TRange r{false, 0, 0};
    KT_ForEachObject(cbp, kEachSelected, WidenByElevations, &r);
    range[0] = r.low;
    range[1] = r.high;
    return r.any;
}

extern "C" void ChangeElevs(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TEditElevsRecord* r = static_cast<TEditElevsRecord*>(env);
    if (!h || !r) return;
    const int16_t type = KT_GetObjectType(cbp, h);
    if (type == kObjLocus3D) {
        PrepareChange(cbp, r, h);
        CoordPt3 p;
        KT_GetLocus3DPosition(cbp, h, &p);
        p.z = NewElevation(r, p.z);
        KT_SetLocus3DPosition(cbp, h, &p);
        ++r->count;
    } else if (type == kObjPoly3D) {
        PrepareChange(cbp, r, h);
        const int32_t n = KT_CountVertices(cbp, h);
        for (int32_t i = 1; i <= n; ++i) {
            CoordPt3 p;
            KT_Get3DVertex(cbp, h, i, &p);
            p.z = NewElevation(r, p.z);
            KT_Set3DVertex(cbp, h, i, &p);
        }
        ++r->count;
    }
}

// ---------------------------------------------------------------- the dialog

Boolean TEditElevsDlg::IEditElevsDlg(CallBackBlock* cbp, const TEditElevsRecord* record) {
    if (!IVLDialog(kDlgEditElevs, 6, cbp)) return false;
    fAbsolute = record->absolute;
    fValue = record->value;
    return true;
}

Boolean TEditElevsDlg::Prep() {
    AddRadioGroup(3, 4, fAbsolute ? 3 : 4);
    SetHelpView(6);
    return true;
}

Boolean TEditElevsDlg::ImportData() {
    PutDlgCoord(5, fValue, true);
    return true;
}

void TEditElevsDlg::RadioButtonHit(int16_t item) {
    if (item == 3 || item == 4) fAbsolute = item == 3;
}

Boolean TEditElevsDlg::AnyBadValues() {
    int32_t value = 0;
    int16_t problem = 0;
    if (!GetDlgCoord(5, value)) {
        problem = 6;
    } else if (!fAbsolute && value != 0) {
        // A shift that would carry an elevation past the 32-bit range.
        int32_t range[2];
        if (SelectedElevationRange(fCBP, range) &&
            (static_cast<int64_t>(range[1]) + value > INT32_MAX || static_cast<int64_t>(range[0]) + value < INT32_MIN))
            problem = kProblemShiftOutOfRange;
    }
    if (!problem) return false;
    ShowProblem(fCBP, problem);
    SelectDialogText(fWindow, 5, 0, 32767);
    return true;
}

void TEditElevsDlg::GetValue(TEditElevsRecord* record) {
    int32_t value = 0;
    if (GetDlgCoord(5, value)) record->value = value;
    record->absolute = fAbsolute;
}

// ---------------------------------------------------------------- the command

int32_t LandCmd::EditElevs(const TLandContext& ctx) {
    CallBackBlock* cbp = ctx.cbp;
    if (KT_NumSelectedObjects(cbp) < 1) return kLandNothingSelected;
    TEditElevsDlg* dialog = new TEditElevsDlg;
    if (!dialog) return kLandNoMemEditElevsDlg;
    int32_t status = 0;
    TEditElevsRecord record{true, 0, 0, false};
    if (!dialog->IEditElevsDlg(cbp, &record)) {
        status = kLandEditElevsDlgInit;
    } else if (dialog->DoDialog()) {
        dialog->GetValue(&record);
        if (record.absolute || record.value != 0) KT_ForEachObject(cbp, kEachSelected, ChangeElevs, &record);
    } else {
        status = kLandCancel;
    }
    dialog->Free();
    delete dialog;
    return status;
}
