// Doorface, the door elevation tool: the mode bar picks one of four styles,
// the settings dialog their dimensions (the first click only opens it), and
// each drag draws the door into the dragged box as one group that one undo
// takes away.
#include <cstdint>

#include "architecture/doorface/DoorDialog.h"
#include "architecture/doorface/DoorShapes.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTESDK.h"

using namespace doorface;

namespace {

const int16_t kStyleIcons[4] = {10000, 10001, 10002, 10003};
const int16_t kSettingsIcon = 10004;
const int32_t kCursorBase = 16999;  // plus the style: 17000-17003

// Each step of the drag: the box spanned so far.
void _DrawBox(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void*) {
    TCallBackGuard guard(cbp);
    CoordRect r(Min(anchor->x, current->x), Max(anchor->y, current->y), Max(anchor->x, current->x),
                Min(anchor->y, current->y));
    KT_DrawCoordRect(cbp, &r);
}

bool Fits(const DoorShape& s) { return FitsCoord(s.a) && FitsCoord(s.b) && FitsCoord(s.c) && FitsCoord(s.d); }

// A shape's box as the host takes it, top not below bottom (a knob or an
// inset wider than the door comes out inverted otherwise).
CoordRect BoxOfShape(const DoorShape& s) {
    DoorBox b = BoxOf(s.a, s.b, s.c, s.d);
    return CoordRect(static_cast<int32_t>(b.left), static_cast<int32_t>(b.top), static_cast<int32_t>(b.right),
                     static_cast<int32_t>(b.bottom));
}

// Makes the shape and puts it into the group; false when the host made nothing.
bool AddToGroup(CallBackBlock* cbp, ObjectHandle group, const DoorShape& s) {
    ObjectHandle h = 0;
    if (s.kind == DoorShape::Line) {
        CoordPt from(static_cast<int32_t>(s.a), static_cast<int32_t>(s.b));
        CoordPt to(static_cast<int32_t>(s.c), static_cast<int32_t>(s.d));
        h = KT_CreateLine(cbp, &from, &to);
    } else {
        CoordRect r = BoxOfShape(s);
        switch (s.kind) {
            case DoorShape::Rect: h = KT_CreateRectangle(cbp, &r); break;
            case DoorShape::Oval: h = KT_CreateOval(cbp, &r); break;
            default: h = KT_CreateArc(cbp, &r, kArcStart, kArcSweep); break;
        }
    }
    if (!h) return false;
    KT_AddObjectToContainer(cbp, h, group);
    return true;
}

class TDoorElevationTool : public frame::TExternTool {
public:
    explicit TDoorElevationTool(CallBackBlock* cbp) { fCBP = cbp; }

    void DoSetup() {
        KT_AddRadioMode(fCBP, static_cast<int16_t>(fStyle), 4, kStyleIcons);
        KT_AddButtonMode(fCBP, kSettingsIcon);
    }
    int32_t DoPick() { return kCursorBase + fStyle; }
    int32_t DoInterface(CoordPt*, Point) {
        if (fNeedSettings) {
            RunDoorSettings();
            return 0;
        }
        CoordPt first, second;
        KT_GetCoords(fCBP, &first);
        KT_Interactive2DDraw(fCBP, 0, 0, _DrawBox, nullptr);
        KT_GetCoords(fCBP, &second);
        BuildDoor(BoxOf(first.x, first.y, second.x, second.y));
        return 0;
    }
    void DoModeEvent(long group, long value) {
        if (group == 1 && value >= kFlushDoor && value <= kGlazedDoor) fStyle = static_cast<int32_t>(value);
        if (group == 2) RunDoorSettings();
    }

    Boolean fNeedSettings = true;
    int32_t fStile = 0;
    int32_t fArchInset = 0;
    int32_t fPanelInset = 0;
    int32_t fPaneFrame = 0;
    int16_t fColumns = 2;
    int16_t fRows = 2;
    int32_t fStyle = kFlushDoor;

private:
    void RunDoorSettings() {
        TDoorSettingsDialog* dialog = new TDoorSettingsDialog;
        // Without the dialog the user must hear why the click did nothing.
        if (!dialog) {
            KT_PostStopAlert(fCBP, kDoorAlerts, kAlertNoDialog);
            return;
        }
        if (!dialog->IDoorSettingsDialog(fCBP)) KT_PostStopAlert(fCBP, kDoorAlerts, kAlertNoDialog);
        else if (dialog->DoDialog()) GetDoorResults(*dialog);
        dialog->Free();
        delete dialog;
    }

    void GetDoorResults(const TDoorSettingsDialog& dialog) {
        const DoorSettings& s = dialog.fSettings;
        fStile = s.stile;
        fArchInset = s.archInset;
        fPanelInset = s.panelInset;
        fPaneFrame = s.paneFrame;
        fRows = s.rows;
        fColumns = s.columns;
        fNeedSettings = false;
    }

    DoorSettings Settings() const {
        DoorSettings s;
        s.stile = fStile;
        s.archInset = fArchInset;
        s.panelInset = fPanelInset;
        s.paneFrame = fPaneFrame;
        s.rows = fRows;
        s.columns = fColumns;
        return s;
    }

    // The door as one new group, registered for undo; nothing when the door
    // is empty. A door that would not fit the drawing's coordinates, or that
    // the host could not make whole, is not drawn at all, and the user is told.
    void BuildDoor(const DoorBox& box) {
        const DoorSettings s = Settings();
        int32_t shapes = 0;
        auto count = [&](const DoorShape& shape) {
            ++shapes;
            return Fits(shape);
        };
        if (!DrawDoor(fStyle, box, s, count)) {
            KT_PostNoteAlert(fCBP, kDoorAlerts, kAlertTooLarge);
            return;
        }
        // The selection goes only with a whole door to take its place: a click
        // that draws nothing, or fails part way, leaves it as it was.
        if (shapes == 0) return;
        ObjectHandle group = KT_CreateGroup(fCBP);
        if (!group) {
            KT_PostStopAlert(fCBP, kDoorAlerts, kAlertNoDoor);
            return;
        }
        if (!DrawDoor(fStyle, box, s, [&](const DoorShape& shape) { return AddToGroup(fCBP, group, shape); })) {
            KT_DeleteObject(fCBP, group);
            KT_PostStopAlert(fCBP, kDoorAlerts, kAlertNoDoor);
            return;
        }
        ObjectHandle first = KT_FirstMemberObj(fCBP, group);
        if (!first || KT_GetObjectType(fCBP, first) == kObjNone) {
            KT_DeleteObject(fCBP, group);
            return;
        }
        KT_DeselectAll(fCBP);
        KT_SelectObject(fCBP, group, true);  // the new door, as made, is the selection
        KT_ResetObject(fCBP, group);
        KT_AddAfterSwapObject(fCBP, group);
    }
};

TDoorElevationTool* Make(CallBackBlock* cbp) { return new TDoorElevationTool(cbp); }

}  // namespace

PLUGIN_TOOL_MAIN(DoorfaceMain);
int32_t DoorfaceMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    // Every click is one undoable action, declared before anything happens.
    if (action == kToolDoInterface && *userData) KT_SetUndoMethod(cbp, kUndoSwap);
    return frame::ToolObjectMain<TDoorElevationTool>(action, msg1, msg2, userData, cbp, Make, frame::kClearOnDispose);
}
