// Undo: how the host records what a command changes. A plug-in declares
// the method (kUndoSwap, kUndoEditSelection) before its first change in a
// user action, then names each object once: new ones after they are
// complete (after-swap), ones about to be deleted before deleting them
// (before-swap), ones changed in place before the change (both-swap). The
// host keeps copies; the plug-in keeps ownership of nothing. Naming an
// object without a method declared is a fault (undo).
#pragma once

#include "host/HostTypes.h"

extern "C" {

// Once per user action, before its first change. The same method declared
// again in the action is taken as one; another method is a fault (undo).
// when: before-change; fault: undo
void KT_SetUndoMethod(CallBackBlock* cbp, int16_t method);
// A new object, once it is complete; a 0 handle (a creation that failed) registers nothing.
// when: undo-declared; fault: undo
void KT_AddAfterSwapObject(CallBackBlock* cbp, ObjectHandle h);
// An object about to be deleted, before deleting it; a 0 handle registers nothing.
// when: undo-declared, before-change; fault: undo
void KT_AddBeforeSwapObject(CallBackBlock* cbp, ObjectHandle h);
// An object about to be changed in place, before the change; a 0 handle registers nothing.
// when: undo-declared, before-change; fault: undo
void KT_AddBothSwapObject(CallBackBlock* cbp, ObjectHandle h);

}  // extern "C"
