// The host's auxiliary and data objects: records a plug-in hangs on an object
// or on the drawing header.
#pragma once

#include "host/HostTypes.h"

extern "C" {

ObjectHandle KT_FirstAuxObject(CallBackBlock* cbp, ObjectHandle owner);
ObjectHandle KT_FindAuxObject(CallBackBlock* cbp, ObjectHandle owner, int16_t type);
void KT_AttachAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner);
void KT_RemoveAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner);
void KT_DeleteAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner);
// The returned handle is also a memory handle whose block holds the data,
// the host's 22-byte header first.
ObjectHandle KT_NewDataObject(CallBackBlock* cbp, ObjectHandle owner, int32_t tag, int32_t size);
ObjectHandle KT_FindDataObject(CallBackBlock* cbp, ObjectHandle owner, int32_t tag);

}  // extern "C"
