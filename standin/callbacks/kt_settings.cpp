// The host's document settings a plug-in may read and change: the user
// origin and the program variables.
#include <string>

#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"

namespace {

bool Given(standin::Host& host, const void* p, const char* fn) {
    // A null address is reported through the host under the calling function's name, and the
    // caller returns without touching anything.
    if (!p) host.Fault(std::string(fn) + ": the address is 0");
    return p != nullptr;
}

}  // namespace

extern "C" {

void KT_GetUserOrigin(CallBackBlock* cbp, CoordPt* origin) {
    KT_HOST(cbp, );
    if (!Given(host, origin, __func__)) return;
    *origin = host.Doc().sheet.userOrigin;
}

void KT_SetUserOrigin(CallBackBlock* cbp, const CoordPt* origin) {
    KT_HOST(cbp, );
    if (!Given(host, origin, __func__)) return;
    host.Doc().sheet.userOrigin = *origin;
    // Setting the origin also marks the sheet as shown.
    host.Doc().sheet.shown = true;
}

Boolean KT_GetProgramVariable(CallBackBlock* cbp, int16_t selector, void* value) {
    KT_HOST(cbp, 0);
    if (!Given(host, value, __func__)) return 0;
    // The meaning and size of the buffer at value depend on the selector. The result of the get or
    // set is passed back unchanged.
    return host.Variables().Get(selector, value);
}

Boolean KT_SetProgramVariable(CallBackBlock* cbp, int16_t selector, const void* value) {
    KT_HOST(cbp, 0);
    if (!Given(host, value, __func__)) return 0;
    return host.Variables().Set(selector, value);
}

}  // extern "C"
