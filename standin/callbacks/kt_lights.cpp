// The host's callbacks on lights: making one, and the object variables the
// kinds offer (a light's kind, direction and elevation).
#include <string>

#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/LightData.h"

using standin::Object;

namespace {

// The object h when its kind offers object variables, or a fault naming the call.
Object* OffersVariables(standin::Host& host, ObjectHandle h, const void* value, const char* fn) {
    // The address is checked before the handle, so a call with a 0 address and a bad handle
    // reports only the missing address.
    if (!value) {
        host.Fault(std::string(fn) + ": a required address is 0");
        return nullptr;
    }
    Object* o = standin::kt::Live(host, h, fn);
    if (!o) {
        // Live returns nullptr without a fault for a 0 handle, so that case gets its own fault
        // here; a non-zero handle that names nothing has already been reported by Live.
        if (!h) host.Fault(std::string(fn) + ": no object");
        return nullptr;
    }
    // Only kinds that have a getVariable hook pass, and both KT_GetObjectVariable and
    // KT_SetObjectVariable go through this one test.
    if (!standin::KindOf(*o).getVariable) {
        host.Fault(std::string(fn) + ": object variables are offered on lights only, not type " +
                   std::to_string(o->type));
        return nullptr;
    }
    return o;
}

}  // namespace

extern "C" {

ObjectHandle KT_CreateLight(CallBackBlock* cbp, const CoordPt3* position, int16_t kind, Boolean on, double brightness,
                            const TLightColor* color, Boolean castsShadows) {
    KT_HOST(cbp, 0);
    if (!position || !color) {
        host.Fault("KT_CreateLight: a required address is 0");
        return 0;
    }
    // Any kind numbered from kLightDirectional through kLightSpot, both ends included, is
    // accepted.
    if (kind < kLightDirectional || kind > kLightSpot) {
        host.Fault("KT_CreateLight: unknown light kind " + std::to_string(kind));
        return 0;
    }
    const double rgb[3] = {color->Get(0), color->Get(1), color->Get(2)};
    // The test is written as a negation so that NaN fails too, because every comparison with NaN
    // is false. For example, 0 and 1 pass, while 1.5, -0.1 and NaN fail.
    for (double v : {brightness, rgb[0], rgb[1], rgb[2]})
        if (!(v >= 0 && v <= 1)) {
            host.Fault("KT_CreateLight: brightness and colour are 0 to 1");
            return 0;
        }
    // The document may refuse the creation after every argument has passed; then 0 comes back with
    // no fault.
    if (host.Doc().NextCreationFails()) return 0;
    const ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjLight);
    if (!h) return 0;
    Object* o = host.Doc().Obj(h);
    // The light's position is the object's only 3D point; assign(1, …) drops any points that were
    // there before.
    o->pts3.assign(1, *position);
    o->Edit<standin::LightData>().kind = kind;
    o->Edit<standin::LightData>().on = on != 0;
    o->Edit<standin::LightData>().shadows = castsShadows != 0;
    o->Edit<standin::LightData>().brightness = brightness;
    for (int i = 0; i < 3; ++i) o->Edit<standin::LightData>().color[i] = rgb[i];
    return h;
}

Boolean KT_GetObjectVariable(CallBackBlock* cbp, ObjectHandle h, int16_t variable, TVariableBlock* value) {
    KT_HOST(cbp, 0);
    const Object* o = OffersVariables(host, h, value, __func__);
    if (!o) return 0;
    // The kind's hook returns an empty string on success and a reason otherwise; the reason
    // becomes the fault text, and the Boolean result is whether the string was empty.
    const std::string wrong = standin::KindOf(*o).getVariable(*o, variable, *value);
    if (!wrong.empty()) host.Fault(std::string(__func__) + ": " + wrong);
    return wrong.empty();
}

Boolean KT_SetObjectVariable(CallBackBlock* cbp, ObjectHandle h, int16_t variable, const TVariableBlock* value) {
    KT_HOST(cbp, 0);
    Object* o = OffersVariables(host, h, value, __func__);
    if (!o) return 0;
    const std::string wrong = standin::KindOf(*o).setVariable(*o, variable, *value);
    if (!wrong.empty()) host.Fault(std::string(__func__) + ": " + wrong);
    return wrong.empty();
}

}  // extern "C"
