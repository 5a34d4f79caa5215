// What measuring tools ask of the host: screen lengths in drawing
// coordinates, angles as text and the double-click interval.
#include <cmath>
#include <string>

#include "host/KTDocument.h"
#include "host/KTEmul.h"
#include "host/KTViews.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/toolbox/DecimalText.h"

namespace {

// Half a second, the usual setting.
const int32_t kDoubleClickTicks = 30;

}  // namespace

extern "C" {

double KT_PixelLengthToCoordLength(CallBackBlock* cbp, double pixels) {
    KT_HOST(cbp, 0.0);
    return pixels * host.Doc().view.UnitsPerPixel();
}

// A text the user would read as a number, so a value that is none is the
// plug-in's fault.
void KT_AngleToString(CallBackBlock* cbp, double degrees, Str255 out) {
    KT_HOST(cbp, );
    if (!out) {
        host.Fault("KT_AngleToString: a required address is 0");
        return;
    }
    if (!std::isfinite(degrees)) {
        host.Fault("KT_AngleToString: the angle is not a number");
        degrees = 0;
    }
    std::string text = standin::DecimalText(degrees, 4, false);
    if (text == "-0.0000") text.erase(0, 1);  // a tiny negative angle reads as none
    standin::kt::ToPStr(text + "\xC2\xB0", out);
}

int32_t DoubleClickTicks(void) { return kDoubleClickTicks; }

}  // extern "C"
