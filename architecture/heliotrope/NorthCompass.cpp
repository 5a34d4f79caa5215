#include "architecture/heliotrope/NorthCompass.h"

#include <cmath>

#include "architecture/heliotrope/SunPosition.h"
#include "host/KTPort.h"

using heliotrope::TRotation;

namespace {

// Letter and arrow strokes as (dv, dh) from their base.
const int16_t kLetterN[][2] = {{3, -3}, {-4, -3}, {3, 3}, {-4, 3}};
const int16_t kArrow[][2] = {{0, 0}, {9, -3}, {12, 0}, {9, 3}, {0, 0}};
const int16_t kLetterS[][2] = {{-2, 2}, {-2, -2}, {0, -2}, {0, 2}, {3, 2}, {3, -2}};
const int16_t kLetterE[][2] = {{-2, 2}, {-2, -2}, {3, -2}, {3, 2}};
const int16_t kLetterEBar[][2] = {{0, 2}, {0, -2}};
const int16_t kLetterW[][2] = {{-2, -3}, {3, -3}, {0, 0}, {3, 3}, {-2, 3}};

int16_t Short(double v) { return static_cast<int16_t>(std::trunc(v)); }

}  // namespace

namespace heliotrope {

TRotation TRotation::About(double angle, double ax, double ay, double az) {
    const double s = std::sin(angle / 2);
    return TRotation{std::cos(angle / 2), ax * s, ay * s, az * s};
}

// v' = v + 2w (u x v) + 2 u x (u x v), u the quaternion's vector part.
void TRotation::Turn(double& h, double& v) const {
    const double px = h, py = v, pz = 0;
    const double cx = y * pz - z * py, cy = z * px - x * pz, cz = x * py - y * px;
    const double ccx = y * cz - z * cy, ccy = z * cx - x * cz;
    h = px + 2 * (w * cx + ccx);
    v = py + 2 * (w * cy + ccy);
}

}  // namespace heliotrope

TPageNorthCompass::TPageNorthCompass()
    : fAngle(0), fRotation(TRotation::About(0, 0, 0, -1)), fCentreV(0), fCentreH(0), fR1(0), fR2(0),
      fItemBox{0, 0, 0, 0} {}

Boolean TPageNorthCompass::ICompass(DialogWindow port, int16_t item) {
    if (!IDlgView(port, item)) return false;
    int16_t kind;
    Handle control;
    GetDialogItemInfo(port, item, &kind, &control, &fItemBox);
    fCentreV = static_cast<int16_t>((fItemBox.top + fItemBox.bottom) / 2);
    fCentreH = static_cast<int16_t>((fItemBox.left + fItemBox.right) / 2);
    fR1 = static_cast<int16_t>((fItemBox.right - fItemBox.left) / 2 - 17);
    fR2 = static_cast<int16_t>((fItemBox.right - fItemBox.left) / 2 - 12);
    return true;
}

// The turn about (0, 0, -1) in view coordinates (v down) by -a is a turn by
// a clockwise on the screen: where the light's formula puts north.
void TPageNorthCompass::SetAngle(double radians) {
    if (radians == fAngle) return;
    fAngle = radians;
    fRotation = TRotation::About(-radians, 0, 0, -1);
    if (fWindow) InvalidateRectArea(&fItemBox);
}

Point TPageNorthCompass::Turned(double dv, double dh) const {
    double h = dh, v = dv;
    fRotation.Turn(h, v);
    return Point{static_cast<int16_t>(fCentreV + Short(v)), static_cast<int16_t>(fCentreH + Short(h))};
}

void TPageNorthCompass::Stroke(const int16_t (*pts)[2], int count, double baseV, double baseH) const {
    for (int i = 0; i < count; ++i) {
        const Point p = Turned(baseV + pts[i][0], baseH + pts[i][1]);
        if (i == 0) MovePenTo(p.h, p.v);
        else DrawLineTo(p.h, p.v);
    }
}

void TPageNorthCompass::Draw() {
    PenRecord saved;
    GetPenRecord(&saved);
    SetPortOrigin(0, 0);
    const Rect& b = fItemBox;
    FrameRectArea(&b);
    Rect inner = b;
    InsetRectBy(&inner, 1, 1);
    SetBackgroundColor(kColorWhite);
    EraseRectArea(&inner);
    SetForegroundColor(kColorBlack);

    // The page's axes, never turned.
    MovePenTo(fCentreH, static_cast<int16_t>(b.top + 2));
    DrawLineTo(fCentreH, fCentreV);
    DrawLineTo(static_cast<int16_t>(b.right - 2), fCentreV);
    MovePenTo(static_cast<int16_t>(fCentreH + 4), static_cast<int16_t>(b.top + 2));
    DrawLineBy(2, 3);
    MovePenTo(static_cast<int16_t>(fCentreH + 9), static_cast<int16_t>(b.top + 2));
    DrawLineBy(-3, 3);
    DrawLineBy(0, 4);
    MovePenTo(static_cast<int16_t>(b.right - 8), static_cast<int16_t>(fCentreV + 4));
    DrawLineBy(4, 6);
    MovePenTo(static_cast<int16_t>(b.right - 3), static_cast<int16_t>(fCentreV + 4));
    DrawLineBy(-4, 6);

    const Rect circle{static_cast<int16_t>(fCentreV - fR1), static_cast<int16_t>(fCentreH - fR1),
                      static_cast<int16_t>(fCentreV + fR1), static_cast<int16_t>(fCentreH + fR1)};
    FrameOvalArea(&circle);

    Stroke(kLetterN, 4, -fR2, 0);
    Stroke(kArrow, 5, -fR1, 0);
    Stroke(kLetterS, 6, fR2, 0);
    Stroke(kLetterE, 4, 0, fR2);
    Stroke(kLetterEBar, 2, 0, fR2);
    Stroke(kLetterW, 5, 0, -fR2);

    // A tick every 15 degrees on from north, turned the same way as north.
    for (int k = 1; k <= 23; ++k) {
        const double a = k * heliotrope::kRadiansPerSolarHour;
        const double len = k % 6 == 0 ? 8 : k % 3 == 0 ? 4 : 2;
        const double dh = std::sin(a), dv = -std::cos(a);
        const Point outer = Turned(dv * fR1, dh * fR1);
        const Point inner2 = Turned(dv * (fR1 - len), dh * (fR1 - len));
        MovePenTo(outer.h, outer.v);
        DrawLineTo(inner2.h, inner2.v);
    }
    SetPenRecord(&saved);
}
