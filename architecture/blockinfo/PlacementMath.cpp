#include "architecture/blockinfo/PlacementMath.h"

#include <cmath>
#include <cstdlib>

#include "frame/Geometry.h"
#include "host/KTEmul.h"

namespace blockinfo {

void OrientationFlags(int32_t state, uint8_t& a, uint8_t& b) {
    static const uint8_t kA[4] = {0, 0, 1, 1}, kB[4] = {0, 1, 1, 0};
    const int32_t s = ((state % 4) + 4) % 4;
    a = kA[s];
    b = kB[s];
}

int32_t OrientationFromFlags(uint8_t a, uint8_t b) {
    if (!a) return b ? 1 : 0;
    return b ? 2 : 3;
}

double SymbolAngle(const TransformMatrix* m) {
    // A sine a rounding step past 1 must not make asin NaN.
    double s = ConvertToReal(m->mat[0][1]);
    if (s > 1) s = 1;
    if (s < -1) s = -1;
    const double a = std::asin(s) * (180 / kPi);
    if (m->mat[0][0] < 0) return m->mat[0][1] >= 1 ? 180 - a : -180 - a;
    return a;
}

long AdjustedOrientation(long state, const CoordRect& b) {
    long v = state;
    if (std::labs(static_cast<long>(b.bottom)) > std::labs(static_cast<long>(b.top))) v += 2;
    if (std::labs(static_cast<long>(b.left)) > std::labs(static_cast<long>(b.right))) v += (v % 2 == 0) ? 1 : -1;
    return ((v % 4) + 4) % 4;
}

int32_t DistanceFromStart(int32_t r, int32_t v, int32_t length, const TWallCaps& c) {
    const int32_t s1 = c.hasStart ? c.s1 : 0, s2 = c.hasStart ? c.s2 : 0;
    const int32_t e1 = c.hasEnd ? c.e1 : 0, e2 = c.hasEnd ? c.e2 : 0;
    switch (r) {
        case 1: return length - v;
        case 2: return v + s2;
        case 3: return length - (v - e2);
        case 4: return v + s1;
        case 5: return length - (v - e1);
        default: return v;
    }
}

int32_t OffsetFromReference(int32_t r, int32_t d, int32_t length, const TWallCaps& c) {
    const int32_t s1 = c.hasStart ? c.s1 : 0, s2 = c.hasStart ? c.s2 : 0;
    const int32_t e1 = c.hasEnd ? c.e1 : 0, e2 = c.hasEnd ? c.e2 : 0;
    switch (r) {
        case 1: return length - d;
        case 2: return d - s2;
        case 3: return (length - d) + e2;
        case 4: return d - s1;
        case 5: return (length - d) + e1;
        default: return d;
    }
}

}  // namespace blockinfo
