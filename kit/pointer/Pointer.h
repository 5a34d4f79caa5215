// What a tool finds under the pointer, asked of the host in one place so that
// every tool reads the hit the same way.
#pragma once

#include "host/HostTypes.h"

namespace pointer {

// The object under the pointer, the part of it hit (the KT_TrackTool part
// codes) and the part's extra word; all 0 over no object.
struct Hit {
    ObjectHandle object = 0;
    int16_t part = 0;
    int32_t extra = 0;
};

Hit UnderPointer(CallBackBlock* cbp);

// The object under the pointer, or 0.
ObjectHandle ObjectUnderPointer(CallBackBlock* cbp);

}  // namespace pointer
