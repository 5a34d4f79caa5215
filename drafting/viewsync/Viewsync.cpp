// Viewsync: gives every layer, shown or hidden, the current layer's 3D view
// and projection, and sets the window's centre again where it is. Only
// views change; nothing is undoable.
#include <new>

#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTESDK.h"

namespace {

bool AlignLayerViews();

// The view copied from the current layer, filled afresh by every run.
struct ViewState {
    explicit ViewState(CallBackBlock*) : fCenter(0, 0), fProjection(0) {}
    void SetCallBackBlock(CallBackBlock*) {}
    int32_t Run(MenuMessage*);

    TransformMatrix fMatrix;
    CoordPt fCenter;
    int16_t fProjection;
};

ViewState* gViewState = nullptr;

void FELSetView(ObjectHandle layer, CallBackBlock* cbp, void*) {
    TCallBackGuard guard(cbp);
    KT_SetViewMatrix(cbp, layer, &gViewState->fMatrix);
    KT_SetViewCenter(cbp, &gViewState->fCenter);
    KT_SetProjection(cbp, layer, gViewState->fProjection, false, true);
}

// Always false: the command reports 1.
bool AlignLayerViews() {
    ObjectHandle current = KT_GetCurrentLayer(gCBP);
    KT_GetViewMatrix(gCBP, current, &gViewState->fMatrix);
    KT_GetViewCenter(gCBP, &gViewState->fCenter);
    gViewState->fProjection = KT_GetProjection(gCBP, current);
    bool result = false;
    KT_ForEachLayer(gCBP, FELSetView, &result);
    return result;
}

int32_t ViewState::Run(MenuMessage*) {
    gViewState = this;
    return AlignLayerViews() ? 0 : 1;
}

}  // namespace

PLUGIN_MENU_MAIN(ViewsyncMain);
int32_t ViewsyncMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    // Without memory for the record nothing runs: refused, not reported as done.
    return frame::MenuObjectMain<ViewState>(action, message, userData, cbp,
                                            frame::kClearOnDispose | frame::kRemakeOnAnyCall);
}
