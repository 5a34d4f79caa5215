// Undo: how the host records what a command changes.
#pragma once

#include "host/HostTypes.h"

extern "C" {

void KT_SetUndoMethod(CallBackBlock* cbp, int16_t method);
void KT_AddAfterSwapObject(CallBackBlock* cbp, ObjectHandle h);
void KT_AddBeforeSwapObject(CallBackBlock* cbp, ObjectHandle h);
void KT_AddBothSwapObject(CallBackBlock* cbp, ObjectHandle h);

}  // extern "C"
