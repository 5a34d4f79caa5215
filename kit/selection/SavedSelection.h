// The selection as it stood before a command cleared it, so that a command
// that ends with nothing drawn can give it back and leave the drawing as it
// found it.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

class SavedSelection {
public:
    SavedSelection() = default;
    ~SavedSelection() { delete[] fHandles; }
    SavedSelection(const SavedSelection&) = delete;
    SavedSelection& operator=(const SavedSelection&) = delete;

    // Keeps the selected objects; false without memory for their list.
    bool Save(CallBackBlock* cbp);
    // Selects each kept object again.
    void Restore();
    // Registers each kept object as changed in place (undo method declared),
    // so that undoing the command selects it again.
    void RegisterForUndo();

private:
    static void Keep(ObjectHandle h, CallBackBlock* cbp, void* env);

    CallBackBlock* fCBP = nullptr;
    ObjectHandle* fHandles = nullptr;
    int32_t fUsed = 0;
    int32_t fCapacity = 0;
};
