// Lobeform, a menu command that designs a radial disc cam: the follower's
// lift over one turn is laid out in a dialog as points joined by motion
// laws, and the cam's outline is drawn as one closed polyshape centred on
// the drawing origin, undone in one step. Every run starts afresh from the
// point at 0 degrees and the defaults record.
#include "frame/Entry.h"
#include "generators/lobeform/CamDialog.h"
#include "host/HostClasses.h"

namespace {

class TCamCommand {
public:
    explicit TCamCommand(CallBackBlock* cbp) : fCBP(cbp) {}
    void SetCallBackBlock(CallBackBlock* cbp) { fCBP = cbp; }
    int32_t Run(MenuMessage*) { return RunCamDialog() ? 0 : 1; }

    // True only when the outline was drawn (AnyBadValues draws it).
    Boolean RunCamDialog() {
        TCamDialog* dialog = new TCamDialog;
        if (!dialog) return false;
        const Boolean done = dialog->InitCamDialog(fCBP) && dialog->DoDialog() && dialog->fDrawn;
        dialog->Free();
        delete dialog;
        return done;
    }

    CallBackBlock* fCBP;
};

}  // namespace

PLUGIN_MENU_MAIN(LobeformMain);
int32_t LobeformMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuObjectMain<TCamCommand>(action, message, userData, cbp, frame::kClearOnDispose);
}
