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
    TransformMatrix fMatrix;
    CoordPt fCenter;
    int16_t fProjection;
};

ViewState* gViewState = nullptr;

// Makes the record on any call while the word is 0; the word is 0 again
// when memory ran out.
void EnsureViewState(void** userData) {
    if (*userData) return;
    ViewState* v = new (std::nothrow) ViewState;
    if (v) {
        v->fCenter = CoordPt(0, 0);
        v->fProjection = 0;
    }
    *userData = v;
}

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

}  // namespace

PLUGIN_MENU_MAIN(ViewsyncMain);
int32_t ViewsyncMain(int32_t action, MenuMessage*, void** userData, CallBackBlock* cbp) {
    gCBP = cbp;
    EnsureViewState(userData);
    gViewState = static_cast<ViewState*>(*userData);
    switch (action) {
        case kMenuActionDispose:
            if (gViewState) {
                delete gViewState;
                gViewState = nullptr;
                *userData = nullptr;
            }
            return 0;
        case kMenuActionRun:
            // Without memory for the record nothing runs: refused, not reported as done.
            if (!gViewState) return 1;
            return AlignLayerViews() ? 0 : 1;
        default:
            return 0;
    }
}
