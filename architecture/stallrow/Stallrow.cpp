// Stallrow, the parking-row tool: a drag along a kerb lays out a row of
// stall dividers (with its back line or half-offset lines), previewed during
// the drag, then grouped as one undoable object. Until the stall length and
// width are set, a click opens the settings instead.
#include <new>

#include "architecture/stallrow/ParkDialog.h"
#include "architecture/stallrow/ParkRow.h"
#include "architecture/stallrow/ParkSettings.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTESDK.h"

using namespace stallrow;

namespace {

bool DoParkSpaceDialog(CallBackBlock* cbp, ParkSettings* settings) {
    TParkSpaceDlg* dialog = new TParkSpaceDlg;
    if (!dialog) {
        KT_PostStopAlert(cbp, kParkStrings, kParkAlertNoDialog);
        return true;
    }
    if (!dialog->IParkSpaceDlg(cbp, *settings)) {
        KT_PostStopAlert(cbp, kParkStrings, kParkAlertNoDialog);
    } else if (dialog->DoDialog()) {
        dialog->GetParkResults(*settings);
        SetHelpFromIndString(cbp, kParkStrings, kParkHelp);
    }
    dialog->Free();
    delete dialog;
    return true;
}

void ShowParkDataBar(CallBackBlock* cbp) {
    KT_ClearDataDisplayBar(cbp);
    struct Field {
        int16_t kind, label;
    };
    const Field fields[6] = {{3, 3}, {4, 4}, {5, 5}, {6, 6}, {1, 1}, {2, 2}};
    for (int16_t f = 0; f < 6; ++f) {
        Str255 label;
        GetIndexedString(label, kParkBarLabels, fields[f].label);
        KT_SetDataDisplayBarField(cbp, static_cast<int16_t>(f + 1), fields[f].kind, label);
    }
    KT_DrawDataDisplayBar(cbp);
}

bool FeedbackLine(const CoordPt& a, const CoordPt& b, ParkLineKind, void* env) {
    KT_DrawCoordLine(static_cast<CallBackBlock*>(env), &a, &b);
    return true;
}

// The row's lines go into its group as they are made, so that a row that
// cannot be finished is taken away whole.
struct RowBuild {
    CallBackBlock* fCBP;
    ObjectHandle fGroup;
};

bool NewLine(const CoordPt& a, const CoordPt& b, ParkLineKind, void* env) {
    RowBuild& row = *static_cast<RowBuild*>(env);
    if (!row.fGroup && !(row.fGroup = KT_CreateGroup(row.fCBP))) return false;
    ObjectHandle line = KT_CreateLine(row.fCBP, &a, &b);
    if (!line) return false;
    KT_SelectObject(row.fCBP, line, false);
    KT_AddObjectToContainer(row.fCBP, line, row.fGroup);
    KT_DrawObject(row.fCBP, line, 1);
    return true;
}

void I2DDrawParkSpaces(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    KT_DrawCoordLine(cbp, anchor, current);
    LayParkRow(*anchor, *current, *static_cast<ParkSettings*>(env), true, FeedbackLine, cbp);
}

// The drag and the row it makes: the number of lines, or a kParkRow...
// result; `group` holds what was made, 0 when nothing was.
int32_t DoParkSpaces(CallBackBlock* cbp, ParkSettings* settings, ObjectHandle& group) {
    CoordPt p1, p2;
    KT_GetCoords(cbp, &p1);
    SetHelpFromIndString(cbp, kParkStrings, kParkHelp);
    KT_Interactive2DDraw(cbp, 0, 8, I2DDrawParkSpaces, settings);
    KT_GetCoords(cbp, &p2);
    RowBuild row{cbp, 0};
    const int32_t made = LayParkRow(p1, p2, *settings, false, NewLine, &row);
    group = row.fGroup;
    return made;
}

void ParkClick(CallBackBlock* cbp, ParkSettings* settings) {
    if (settings->fStallLength == 0 || settings->fStallWidth == 0) {
        DoParkSpaceDialog(cbp, settings);
        return;
    }
    KT_SetUndoMethod(cbp, kUndoSwap);
    ShowParkDataBar(cbp);
    KT_EnableMode(cbp, 1, false);
    ObjectHandle group = 0;
    const int32_t made = DoParkSpaces(cbp, settings, group);
    if (made == kParkRowStopped) {
        if (group) KT_DeleteObject(cbp, group);
        KT_PostStopAlert(cbp, kParkStrings, kParkAlertNoRow);
    } else if (made == kParkRowTooLarge) {
        KT_PostNoteAlert(cbp, kParkStrings, kParkAlertTooLarge);
    } else if (made > 0 && group) {
        // The selection is cleared only once the row stands, so that a row
        // that could not be made leaves it as it was.
        KT_DeselectAll(cbp);
        KT_SelectObject(cbp, group, true);
        KT_SetUndoMethod(cbp, kUndoSwap);
        KT_AddAfterSwapObject(cbp, group);
    }
    KT_EnableMode(cbp, 1, true);
}

struct Stallrow : frame::Tool<ParkSettings> {
    static void Initialize(const Call& c) {
        if (!c.State()) {
            ParkSettings* s = new (std::nothrow) ParkSettings;
            if (!s) return;
            InitParkSettings(*s);
            c.Keep(s);
        }
    }
    static void Free(const Call& c) {
        delete c.State();
        c.Keep(nullptr);
    }
    static void DoSetup(const Call& c) {
        if (c.State()) KT_AddButtonMode(c.cbp, kParkButtonIcon);
    }
    static int32_t DoPick(const Call&) { return kParkCursor; }
    static int32_t DoInterface(const Call& c, CoordPt*, intptr_t) {
        if (c.State()) ParkClick(c.cbp, c.State());
        return 0;
    }
    // The mode bar's only control is the settings button.
    static void DoModeEvent(const Call& c, int32_t, int32_t) {
        if (c.State()) DoParkSpaceDialog(c.cbp, c.State());
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(StallrowMain);
int32_t StallrowMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Stallrow>(action, msg1, msg2, userData, cbp);
}
