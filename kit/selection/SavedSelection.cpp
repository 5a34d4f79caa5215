/*
 * Save sizes a handle array from the host's count of selected objects, then fills it through Keep
 * while the host walks the selection. Restore and RegisterForUndo replay the kept handles against
 * the callback block that Save stored, so they must follow a Save.
 */
#include "kit/selection/SavedSelection.h"

#include "frame/Dialogs.h"
#include "host/KTESDK.h"

bool SavedSelection::Save(CallBackBlock* cbp) {
    fCBP = cbp;
    delete[] fHandles;
    fHandles = nullptr;
    fUsed = 0;
    fCapacity = KT_NumSelectedObjects(cbp);
    if (fCapacity <= 0) {
        fCapacity = 0;
        return true;
    }
    fHandles = new ObjectHandle[static_cast<size_t>(fCapacity)];
    if (!fHandles) return false;
    KT_ForEachObject(cbp, kEachSelected, Keep, this);
    return true;
}

void SavedSelection::Restore() {
    for (int32_t i = 0; i < fUsed; ++i) KT_SelectObject(fCBP, fHandles[i], true);
}

void SavedSelection::RegisterForUndo() {
    for (int32_t i = 0; i < fUsed; ++i) KT_AddBothSwapObject(fCBP, fHandles[i]);
}

void SavedSelection::Keep(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    SavedSelection* s = static_cast<SavedSelection*>(env);
    // Handles beyond the count taken before the walk are dropped, which keeps writes inside the
    // array.
    if (s->fUsed < s->fCapacity) s->fHandles[s->fUsed++] = h;
}
