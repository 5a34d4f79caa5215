// The host's drawing aids a tool leans on: the grid, the object near a
// point and redrawing part of the drawing.
#include <string>

#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"

namespace {

bool Given(standin::Host& host, const void* p, const char* fn) {
    if (!p) host.Fault(std::string(fn) + ": a required address is 0");
    return p != nullptr;
}

}  // namespace

extern "C" {

void KT_GetGridUnits(CallBackBlock* cbp, CoordPt* spacing) {
    KT_HOST(cbp, );
    if (!Given(host, spacing, __func__)) return;
    *spacing = host.Doc().GridSpacing();
}

// The same pick as KT_TrackTool's, at p instead of the pointer.
ObjectHandle KT_ObjectNearCoordPt(CallBackBlock* cbp, const CoordPt* p) {
    KT_HOST(cbp, 0);
    if (!Given(host, p, __func__)) return 0;
    return standin::kt::HitTest(host, *p, host.User().hitTolerance).handle;
}

// The stand-in draws nothing on screen: the request is recorded.
void KT_RedrawRect(CallBackBlock* cbp, const CoordRect* r) {
    KT_HOST(cbp, );
    if (!Given(host, r, __func__)) return;
    host.Transcript().Redraw(*r);
}

}  // extern "C"
