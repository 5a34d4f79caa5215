// The unit calls that turn drawing coordinates into inches in the world or
// on paper.
#include <cmath>
#include <cstdint>

#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/LayerData.h"

namespace kt = standin::kt;

extern "C" {

// Divides by the coordinate steps in one world inch, units per inch times scale. For example, with
// perInch 100 and scale 2 there are 200 steps per inch, so 400 coords give 2 inches. A product
// that is zero or negative gives 0 instead of a division.
double CoordsToWorldInches(CallBackBlock* cbp, double coords) {
    KT_HOST(cbp, 0.0);
    const double perInch = host.Doc().units.perInch * host.Doc().units.scale;
    return perInch > 0 ? coords / perInch : 0.0;
}

Boolean WorldInchesToCoords(CallBackBlock* cbp, double inches, int32_t* coords) {
    KT_HOST(cbp, false);
    // With nowhere to write the result, the call faults and returns false before any rounding is
    // done.
    if (!coords) {
        host.Fault("WorldInchesToCoords: a required address is 0");
        return false;
    }
    // half away from zero, as the plug-ins' own rounding
    return RoundCoord(inches * host.Doc().units.perInch * host.Doc().units.scale, coords);
}

namespace {
// Uses the current layer's scale, or 1 when there is no current layer object or its scale is not
// above zero.
double LayerScale(const standin::Host& host) {
    const standin::Object* layer = host.Doc().Obj(host.Doc().CurrentLayer());
    return layer && layer->Data<standin::LayerData>().scale > 0 ? layer->Data<standin::LayerData>().scale : 1.0;
}
}  // namespace

// Page lengths also divide by the layer scale. For example, perInch 100, scale 1 and layer scale 4
// turn 800 coords into 2 page inches.
double KT_CoordLengthToPageLength(CallBackBlock* cbp, double coords) {
    KT_HOST(cbp, 0.0);
    const double perInch = host.Doc().units.perInch * host.Doc().units.scale * LayerScale(host);
    return perInch > 0 ? coords / perInch : 0.0;
}

double KT_PageLengthToCoordLength(CallBackBlock* cbp, double pageInches) {
    KT_HOST(cbp, 0.0);
    return pageInches * host.Doc().units.perInch * host.Doc().units.scale * LayerScale(host);
}

}  // extern "C"
