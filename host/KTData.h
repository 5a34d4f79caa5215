// The host's auxiliary and data objects: records a plug-in hangs on an object
// or on the drawing header.
#pragma once

#include "host/HostTypes.h"

extern "C" {

// The first of owner's auxiliary objects, 0 for none; walk on with KT_NextObject.
// when: any; fault: handle
ObjectHandle KT_FirstAuxObject(CallBackBlock* cbp, ObjectHandle owner);
// The first auxiliary object of owner of that object type, 0 for none.
// when: any; fault: handle
ObjectHandle KT_FindAuxObject(CallBackBlock* cbp, ObjectHandle owner, int16_t type);
// Links aux into owner's auxiliary objects. Place: aux a layer or the
// header, or owner inside aux.
// when: any; fault: handle, place
void KT_AttachAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner);
// Unlinks aux from owner, which must hold it (place); the plug-in then
// attaches or deletes it.
// when: any; fault: handle, place
void KT_RemoveAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner);
// Deletes aux and all it holds; aux must be owner's (place).
// when: any; fault: handle, place
void KT_DeleteAuxObject(CallBackBlock* cbp, ObjectHandle aux, ObjectHandle owner);
// The returned handle is also a memory handle whose block holds the data,
// the host's 22-byte header first; owner 0 leaves it unattached. 0 when
// there is no memory, or (value) for a size below the header's.
// when: any; fault: handle, value
ObjectHandle KT_NewDataObject(CallBackBlock* cbp, ObjectHandle owner, int32_t tag, int32_t size);
// Owner's first data object with that tag, 0 for none.
// when: any; fault: handle
ObjectHandle KT_FindDataObject(CallBackBlock* cbp, ObjectHandle owner, int32_t tag);

}  // extern "C"
