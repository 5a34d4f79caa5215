// The host's callbacks on lights: making one, and the object variables of
// its kind, direction and elevation.
#include <cmath>
#include <string>

#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/LightData.h"

using standin::Object;

namespace {

// The light variable `variable` of h, or a fault naming the call.
Object* LightFor(standin::Host& host, ObjectHandle h, int16_t variable, const void* value, const char* fn) {
    if (!value) {
        host.Fault(std::string(fn) + ": a required address is 0");
        return nullptr;
    }
    Object* o = standin::kt::Live(host, h, fn);
    if (!o) {
        if (!h) host.Fault(std::string(fn) + ": no object");
        return nullptr;
    }
    if (o->type != kObjLight) {
        host.Fault(std::string(fn) + ": object variables are offered on lights only, not type " +
                   std::to_string(o->type));
        return nullptr;
    }
    if (variable != kVarLightKind && variable != kVarLightDirection && variable != kVarLightElevation) {
        host.Fault(std::string(fn) + ": a light has no variable " + std::to_string(variable));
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
    if (kind < kLightDirectional || kind > kLightSpot) {
        host.Fault("KT_CreateLight: unknown light kind " + std::to_string(kind));
        return 0;
    }
    const double rgb[3] = {color->Get(0), color->Get(1), color->Get(2)};
    for (double v : {brightness, rgb[0], rgb[1], rgb[2]})
        if (!(v >= 0 && v <= 1)) {
            host.Fault("KT_CreateLight: brightness and colour are 0 to 1");
            return 0;
        }
    if (host.Doc().NextCreationFails()) return 0;
    const ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjLight);
    if (!h) return 0;
    Object* o = host.Doc().Obj(h);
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
    const Object* o = LightFor(host, h, variable, value, __func__);
    if (!o) return 0;
    switch (variable) {
        case kVarLightKind: value->SetShort(o->Data<standin::LightData>().kind); break;
        case kVarLightDirection: value->SetReal(o->Data<standin::LightData>().direction); break;
        default: value->SetReal(o->Data<standin::LightData>().elevation); break;
    }
    return 1;
}

// The kind is the host's to set when the light is made.
Boolean KT_SetObjectVariable(CallBackBlock* cbp, ObjectHandle h, int16_t variable, const TVariableBlock* value) {
    KT_HOST(cbp, 0);
    Object* o = LightFor(host, h, variable, value, __func__);
    if (!o) return 0;
    if (variable == kVarLightKind) {
        host.Fault("KT_SetObjectVariable: a light's kind is set when it is made");
        return 0;
    }
    if (value->fType != TVariableBlock::kReal || !std::isfinite(value->Real())) {
        host.Fault("KT_SetObjectVariable: variable " + std::to_string(variable) + " takes a finite real");
        return 0;
    }
    (variable == kVarLightDirection ? o->Edit<standin::LightData>().direction : o->Edit<standin::LightData>().elevation) = value->Real();
    return 1;
}

}  // extern "C"
