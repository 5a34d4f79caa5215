// Heliotrope, a menu command that turns a directional light to the sun: the
// user gives a place, a date, a clock time and north on the page in a dialog;
// the selected directional light, or a new one at the view's centre, takes
// the sun's direction and elevation. The settings stay in the drawing, in a
// `SuPo` data object on its header, for the next run. No undo is declared.
#include "architecture/heliotrope/SunDialog.h"
#include "architecture/heliotrope/SunPosition.h"
#include "architecture/heliotrope/SunRecord.h"
#include "frame/Entry.h"
#include "host/HostClasses.h"
#include "host/KTESDK.h"

using namespace heliotrope;


namespace {

uint8_t* BlockOf(ObjectHandle h) { return static_cast<uint8_t*>(HandleData(h)); }

// The drawing's object when it is one to use (turned to this machine's byte
// order); one that is too short or of another version is deleted.
ObjectHandle FindSunPositionData(CallBackBlock* cbp) {
    const ObjectHandle header = KT_GetDrawingHeader(cbp);
    if (!header) return 0;
    const ObjectHandle h = KT_FindDataObject(cbp, header, kSunTag);
    if (!h) return 0;
    uint8_t* block = BlockOf(h);
    switch (SunRecordStateOf(block, block ? HandleBlockSize(h) : 0)) {
        case kSunRecordUsable: return h;
        case kSunRecordSwapped: SwapSunRecord(block); return h;
        case kSunRecordReplace: break;
    }
    KT_DeleteObject(cbp, h);
    return 0;
}

ObjectHandle NewSunPositionData(CallBackBlock* cbp) {
    const ObjectHandle h = KT_NewDataObject(cbp, 0, kSunTag, kSunRecordSize);
    if (!h) return 0;
    uint8_t* block = BlockOf(h);
    if (!block) return 0;
    SunSettings defaults;
    SetSunDefaults(&defaults);
    EncodeSunRecord(defaults, block);
    if (const ObjectHandle header = KT_GetDrawingHeader(cbp)) KT_AttachAuxObject(cbp, h, header);
    return h;
}

// Found, else made (`made` says which).
ObjectHandle GetSunPositionData(CallBackBlock* cbp, Boolean* made) {
    const ObjectHandle h = FindSunPositionData(cbp);
    *made = h == 0;
    return h ? h : NewSunPositionData(cbp);
}

// The first selected object when it is a directional light, else a new
// white one at the view's centre; 0 when the host made none.
ObjectHandle FindOrCreateSunLight(CallBackBlock* cbp) {
    const ObjectHandle first = KT_FirstSelectedObject(cbp);
    if (first && KT_GetObjectType(cbp, first) == kObjLight) {
        TVariableBlock kind;
        if (KT_GetObjectVariable(cbp, first, kVarLightKind, &kind) && kind.Short() == kLightDirectional) return first;
    }
    CoordPt centre;
    KT_GetViewCenter(cbp, &centre);
    const CoordPt3 position(centre.x, centre.y, 0);
    TLightColor white;
    for (int i = 0; i < 3; ++i) white.Set(i, 1.0);
    return KT_CreateLight(cbp, &position, kLightDirectional, 1, 0.75, &white, 1);
}

enum DialogOutcome { kDialogAccepted, kDialogCancelled, kDialogNotRun };

// The dialog on the stored settings; when accepted, `out` holds the new ones.
DialogOutcome RunSunDialog(CallBackBlock* cbp, const SunSettings& stored, SunSettings* out) {
    TSunPositionDlg* dialog = new TSunPositionDlg;
    if (!dialog) return kDialogNotRun;
    DialogOutcome outcome = kDialogNotRun;
    if (dialog->ISunPositionDlg(cbp, &stored)) {
        if (dialog->DoDialog()) outcome = kDialogAccepted;
        else if (dialog->fPrepared) outcome = kDialogCancelled;
    }
    if (outcome == kDialogAccepted) *out = dialog->fSettings;
    dialog->Free();
    delete dialog;
    return outcome;
}

// A run that could not show its dialog leaves the drawing as it found it
// and says so: a settings object it made goes again.
void RunHeliotrope(CallBackBlock* cbp) {
    Boolean made;
    const ObjectHandle data = GetSunPositionData(cbp, &made);
    if (!data) {
        KT_PostStopAlert(cbp, kAlertList, kAlertNoMemory);
        return;
    }
    SunSettings stored;
    DecodeSunRecord(BlockOf(data), &stored);
    SunSettings settings;
    switch (RunSunDialog(cbp, stored, &settings)) {
        case kDialogAccepted: break;
        case kDialogCancelled: return;
        case kDialogNotRun:
            if (made) KT_DeleteObject(cbp, data);
            KT_PostStopAlert(cbp, kAlertList, kAlertNoMemory);
            return;
    }
    if (uint8_t* block = BlockOf(data)) EncodeSunRecord(settings, block);
    const ObjectHandle light = FindOrCreateSunLight(cbp);
    if (!light) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoLight);
        return;
    }
    double direction, altitude;
    SunLightAngles(&settings, &direction, &altitude);
    TVariableBlock value;
    value.SetReal(direction);
    KT_SetObjectVariable(cbp, light, kVarLightDirection, &value);
    value.SetReal(altitude);
    KT_SetObjectVariable(cbp, light, kVarLightElevation, &value);
    KT_ResetObject(cbp, light);
}

// Keeps nothing between runs; a run always reports 0.
struct Heliotrope : frame::Menu<void> {
    static int32_t Run(const Call& c, MenuMessage*) {
        RunHeliotrope(c.cbp);
        return 0;
    }
};

}  // namespace

PLUGIN_MENU_MAIN(HeliotropeMain);
int32_t HeliotropeMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Heliotrope>(action, message, userData, cbp);
}
