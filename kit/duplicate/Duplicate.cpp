// What Pathrepeat and Wallstamp share: the data bar and turning to a
// direction.
#include "kit/duplicate/Duplicate.h"

#include <cmath>

#include "frame/Geometry.h"
#include "host/KTESDK.h"

namespace duplicate {

void SetupDupDataBar(CallBackBlock* cbp) {
    // Fields 1-4: dx, dy, distance, angle of the drag; 5 and 6: x and y.
    static const int16_t kKinds[6] = {3, 4, 5, 6, 1, 2};
    static const int16_t kLabels[6] = {3, 4, 5, 6, 1, 2};
    KT_ClearDataDisplayBar(cbp);
    for (int16_t f = 0; f < 6; ++f) {
        Str255 label;
        GetIndexedString(label, kDataBarLabels, kLabels[f]);
        KT_SetDataDisplayBarField(cbp, static_cast<int16_t>(f + 1), kKinds[f], label);
    }
    KT_DrawDataDisplayBar(cbp);
}

double VectorAngle(const CoordPt& v) {
    double x = v.x, y = v.y;
    if (x == 0) return y > 0 ? kPi / 2 : y < 0 ? kPi * 3 / 2 : 0;
    double a = std::atan(y / x);
    return x > 0 ? a : a + kPi;
}

void GetRotationMatrix(const CoordPt& v, double m[4]) {
    if (v.x == 0 && v.y == 0) {
        m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1;
        return;
    }
    double a = VectorAngle(v);
    m[0] = std::cos(a);
    m[1] = std::sin(a);
    m[2] = -m[1];
    m[3] = m[0];
}

void DrawTurnedBox(CallBackBlock* cbp, const CoordRect& box, const double m[4], const CoordPt& at) {
    const double cx[4] = {static_cast<double>(box.left), static_cast<double>(box.right),
                          static_cast<double>(box.right), static_cast<double>(box.left)};
    const double cy[4] = {static_cast<double>(box.top), static_cast<double>(box.top),
                          static_cast<double>(box.bottom), static_cast<double>(box.bottom)};
    CoordPt c[4];
    for (int i = 0; i < 4; ++i) {
        double x = cx[i] * m[0] + cy[i] * m[2] + at.x;
        double y = cx[i] * m[1] + cy[i] * m[3] + at.y;
        // Truncated toward zero, clamped so that a box far off the page stays defined.
        x = x < -2147483647.0 ? -2147483647.0 : x > 2147483647.0 ? 2147483647.0 : x;
        y = y < -2147483647.0 ? -2147483647.0 : y > 2147483647.0 ? 2147483647.0 : y;
        c[i] = CoordPt(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    for (int i = 0; i < 4; ++i) KT_DrawCoordLine(cbp, &c[i], &c[(i + 1) % 4]);
}

}  // namespace duplicate
