// The compass in the sun dialog: the page's x and y axes, and true north
// turned on it by the north angle, with the four letters and a tick every
// 15 degrees.
#pragma once

#include <cstdint>

#include "host/HostClasses.h"

namespace heliotrope {

// A turn by an angle about an axis, as a unit quaternion.
struct TRotation {
    double w, x, y, z;
    static TRotation About(double angle, double ax, double ay, double az);
    // Turns the vector (h, v, 0).
    void Turn(double& h, double& v) const;
};

}  // namespace heliotrope

class TPageNorthCompass : public TDlgView {
public:
    TPageNorthCompass();

    void Draw() override;

    Boolean ICompass(DialogWindow port, int16_t item);
    // True north turned clockwise on the page by `radians`, as the light
    // reads the north angle; a change redraws the compass.
    void SetAngle(double radians);

    // The view offset (dv, dh) from the centre, turned, in dialog coordinates.
    Point Turned(double dv, double dh) const;
    void Stroke(const int16_t (*pts)[2], int count, double baseV, double baseH) const;

    double fAngle;
    heliotrope::TRotation fRotation;
    int16_t fCentreV, fCentreH;
    int16_t fR1, fR2;
    Rect fItemBox;
};
