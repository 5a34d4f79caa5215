// The host's callbacks on colours as RGB and on the document's default
// attributes.
#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/SvgCanvas.h"

namespace {

// 8-bit palette components spread over 16 bits: 0xff is 0xffff.
uint16_t Wide(uint8_t v) { return static_cast<uint16_t>(v * 257); }

}  // namespace

extern "C" {

void KT_ColorIndexToRGB(CallBackBlock* cbp, uint8_t index, RGBColor* rgb) {
    KT_HOST(cbp, );
    // Without an address to fill, the call faults and writes nothing.
    if (!rgb) {
        host.Fault("KT_ColorIndexToRGB: no colour to fill");
        return;
    }
    // Each 8-bit component is multiplied by 257 to reach 16 bits. For example, 0x80 becomes 0x8080
    // and 0xff becomes 0xffff.
    const standin::Rgb c = standin::PaletteColor(index);
    *rgb = RGBColor{Wide(c.r), Wide(c.g), Wide(c.b)};
}

// Nearest in RGB by squared distance; the lowest index wins a tie. The
// palette's colours are all different, so each comes back as itself.
uint8_t KT_RGBToColorIndex(CallBackBlock* cbp, const RGBColor* rgb) {
    KT_HOST(cbp, 0);
    if (!rgb) {
        host.Fault("KT_RGBToColorIndex: no colour given");
        return 0;
    }
    int best = 0;
    // A distance of -1 means nothing has been found yet, so index 0 always becomes the first best.
    // The strict < that follows keeps the lower index when two distances are equal.
    double bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        const standin::Rgb c = standin::PaletteColor(static_cast<uint8_t>(i));
        // The distances are computed in double because a squared sum can reach about 3 × 65535²,
        // roughly 1.29e10, which is too large for a 32-bit int.
        const double dr = rgb->red - static_cast<double>(Wide(c.r));
        const double dg = rgb->green - static_cast<double>(Wide(c.g));
        const double db = rgb->blue - static_cast<double>(Wide(c.b));
        const double d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // best is always in 0..255, so the cast loses nothing.
    return static_cast<uint8_t>(best);
}

int16_t KT_GetDefaultPenPat(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.Doc().defaults.penPat;
}

void KT_SetDefaultPenPat(CallBackBlock* cbp, int16_t pattern) {
    KT_HOST(cbp, );
    // The pattern is stored as given, with no range check.
    host.Doc().defaults.penPat = pattern;
}

int16_t KT_GetDefaultFillPat(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.Doc().defaults.fillPat;
}

void KT_SetDefaultFillPat(CallBackBlock* cbp, int16_t pattern) {
    KT_HOST(cbp, );
    host.Doc().defaults.fillPat = pattern;
}

int16_t KT_GetDefaultLineWeight(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.Doc().defaults.lineWeight;
}

void KT_SetDefaultLineWeight(CallBackBlock* cbp, int16_t mils) {
    KT_HOST(cbp, );
    // The line weight is stored as given. Unlike the wall thickness below, it has no lower bound.
    host.Doc().defaults.lineWeight = mils;
}

void KT_GetDefaultColors(CallBackBlock* cbp, ObjectColor* color) {
    KT_HOST(cbp, );
    if (!color) {
        host.Fault("KT_GetDefaultColors: no colour record to fill");
        return;
    }
    *color = host.Doc().defaults.color;
}

void KT_SetDefaultColors(CallBackBlock* cbp, ObjectColor color) {
    KT_HOST(cbp, );
    host.Doc().defaults.color = color;
}

int32_t KT_GetDefaultClass(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.Doc().defaults.classId;
}

void KT_SetDefaultClass(CallBackBlock* cbp, int32_t classId) {
    KT_HOST(cbp, );
    // Valid class ids run from 0 to Classes().size() - 1; with 3 classes, an id of 3 faults. The
    // negative test comes first, so the size_t cast only ever sees non-negative ids.
    if (classId < 0 || static_cast<size_t>(classId) >= host.Doc().Classes().size()) {
        host.Fault("KT_SetDefaultClass: the drawing has no such class");
        return;
    }
    host.Doc().defaults.classId = classId;
}

int32_t KT_GetDefaultWallThickness(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.Doc().defaults.wallThickness;
}

void KT_SetDefaultWallThickness(CallBackBlock* cbp, int32_t thickness) {
    KT_HOST(cbp, );
    // Zero is accepted. A negative thickness faults and leaves the default unchanged.
    if (thickness < 0) {
        host.Fault("KT_SetDefaultWallThickness: a thickness below 0");
        return;
    }
    host.Doc().defaults.wallThickness = thickness;
}

}  // extern "C"
