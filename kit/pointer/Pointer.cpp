/*
 * Asks the host once, through KT_TrackTool, for the object, part and extra word under the pointer.
 */
#include "kit/pointer/Pointer.h"

#include "host/KTESDK.h"

namespace pointer {

Hit UnderPointer(CallBackBlock* cbp) {
    Hit hit;
    KT_TrackTool(cbp, &hit.object, &hit.part, &hit.extra);
    return hit;
}

ObjectHandle ObjectUnderPointer(CallBackBlock* cbp) { return UnderPointer(cbp).object; }

}  // namespace pointer
