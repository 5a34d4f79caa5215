// Viewsync: gives every layer, shown or hidden, the current layer's 3D view
// and projection, and sets the window's centre again where it is. Only
// views change; nothing is undoable.
#include <new>

#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTESDK.h"

namespace {

// The view copied from the current layer, filled afresh by every run.
struct ViewState {
    explicit ViewState(CallBackBlock* cbp) : fCBP(cbp), fCenter(0, 0), fProjection(0) {}
    void SetCallBackBlock(CallBackBlock* cbp) { fCBP = cbp; }
    int32_t Run(MenuMessage*);

    CallBackBlock* fCBP;
    TransformMatrix fMatrix;
    CoordPt fCenter;
    int16_t fProjection;
};

void FELSetView(ObjectHandle layer, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    const ViewState& view = *static_cast<const ViewState*>(env);
    KT_SetViewMatrix(cbp, layer, &view.fMatrix);
    KT_SetViewCenter(cbp, &view.fCenter);
    KT_SetProjection(cbp, layer, view.fProjection, false, true);
}

// Always 1: the command reports nothing done (only views change).
int32_t ViewState::Run(MenuMessage*) {
    ObjectHandle current = KT_GetCurrentLayer(fCBP);
    KT_GetViewMatrix(fCBP, current, &fMatrix);
    KT_GetViewCenter(fCBP, &fCenter);
    fProjection = KT_GetProjection(fCBP, current);
    KT_ForEachLayer(fCBP, FELSetView, this);
    return 1;
}

}  // namespace

PLUGIN_MENU_MAIN(ViewsyncMain);
int32_t ViewsyncMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    // Without memory for the record nothing runs: refused, not reported as done.
    return frame::MenuObjectMain<ViewState>(action, message, userData, cbp,
                                            frame::kClearOnDispose | frame::kRemakeOnAnyCall);
}
