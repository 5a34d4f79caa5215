// The section properties engine: area, perimeter, centroid and second
// moments of one plane shape, in drawing coordinates and doubles. Moments
// about the x axis integrate y squared, about the y axis x squared.
#pragma once

#include "host/KTESDK.h"

struct SectionProperties {
    double fArea = 0;
    double fPerimeter = 0;
    XCoordPt fCentroid{0, 0};            // absolute drawing coordinates
    XCoordPt fCentroidalMoments{0, 0};   // x: about the horizontal axis through the centroid
    XCoordPt fLocusMoments{0, 0};        // the same through the reference locus, when there is one
    XCoordPt fApexMoments{0, 0};         // polygons: the same through the fan's apex
    // A whole point of the shape and the centroid's offset from it: far from
    // the origin the centroid's distance to a locus is worked from their
    // whole difference, keeping the digits an absolute double would lose.
    CoordPt fBase{0, 0};
    XCoordPt fFromBase{0, 0};
};

// The meeting of two medians; (0, 0) for a degenerate triangle.
XCoordPt TriangleCentroid(CallBackBlock* cbp, const XCoordPt& a, const XCoordPt& b, const XCoordPt& c);
// A triangle's second moment about the x (y) axis, split at its middle
// vertex into two triangles with a horizontal (vertical) side.
double SplitTriangleMomentX(CallBackBlock* cbp, const XCoordPt& p, const XCoordPt& q, const XCoordPt& r);
double SplitTriangleMomentY(CallBackBlock* cbp, const XCoordPt& p, const XCoordPt& q, const XCoordPt& r);

// Fills the record for the shape handed to it. `locus` (0 for none) is the
// reference for fLocusMoments.
class SectionEngine {
public:
    SectionEngine(CallBackBlock* cbp, ObjectHandle locus) : fCBP(cbp), fLocus(locus) {}

    void PolygonProperties(ObjectHandle polygon, SectionProperties& r) const;
    // An oval, or an arc that is a whole circle or ellipse.
    void OvalProperties(ObjectHandle shape, SectionProperties& r) const;
    // A circular quarter disc: the corner its arc is centred on, its radius
    // and its quadrant (1 to 4, counter-clockwise from +x).
    void CircularQuarterProperties(const CoordPt& centre, double radius, int16_t quadrant, SectionProperties& r) const;
    // A polyline or polygon less its holes; false (with the alert shown)
    // when the outline cannot be made into a polygon.
    bool HoledShapeProperties(ObjectHandle shape, SectionProperties& r) const;

private:
    void MomentsAboutLocus(SectionProperties& r) const;

    CallBackBlock* fCBP;
    ObjectHandle fLocus;
};

const int16_t kAlertList = 11000;
enum {
    kAlertNotOneShape = 1,
    kAlertNothingSelected = 2,
    kAlertNoPolygon = 3,
    kAlertNoArea = 4,
    kAlertNoMemory = 5,
};
