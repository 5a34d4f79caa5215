// Contour spacing of triangles, the spacing along a contour segment, and the
// own smoothing of 2D contours (control-point pairs around each bend).
#pragma once

#include <cstdint>

#include "terrain/engine/ContourMap.h"
#include "terrain/engine/TIN.h"

// out := the bend offset for two segments of lengths e and f (divided by h)
// limited by the smaller positive spacings of (a, b) and (c, d) (divided by g).
void LimitBendOffset(double a, double b, double c, double d, double e, double f, double g, double h, double* out);
// The point at distance e from the centre in the direction c + d / 2
// (bearing plus half the turn), and its mirror through the centre.
void BendControlPoints(const CoordPt& centre, double c, double d, double e, CoordPt* mirror, CoordPt* point);

// The horizontal distance between contours one interval apart in this
// triangle (0 when flat).
double CalcContourSpacing(const TTINTriangle* t, double interval);
// Every triangle's spacing, kept as its slope in the triangle list; the least
// positive one (0 when none) becomes the TIN's least contour spacing. 0, or
// kErrNoMemContour (nothing changed) when the spacings cannot be kept.
int32_t AssignContourSpacings(TTIN* tin, double interval);

// The spacing that governs a contour segment a-b. Built once per drawing:
// vertices are found by position through a map instead of a list scan.
class TContourSpacing {
public:
    explicit TContourSpacing(TTIN* tin) : fTIN(tin), fMask(0) {}
    // False when the map cannot be had (lookups then scan the vertex list).
    bool Init();
    double GetDistToNextCont(const CoordPt& a, const CoordPt& b);
    TTINVtx* VtxAt(const CoordPt& p) const;

private:
    TTIN* fTIN;
    TArr<TTINVtx*> fSlots;
    uint64_t fMask;
};

struct TContourVertex {
    CoordPt p;
    int16_t type;  // 0 corner, 1 control point
};

// The vertices of a 2D contour drawn with the own smoothing: corners at the
// ends of an open polyline, a control-point pair around every bend.
bool MakeSmoothedContourVertices(const TTINContourPolyline& poly, TContourSpacing* spacing, TArr<TContourVertex>* out);

// Slope of a triangle in degrees.
double CalcSlope(const TTINTriangle* t);
// Every triangle's slope (kept in the triangle list), the low and high
// terciles and the steepest slope into the manager. 0, or kErrDrawTriMemLow
// when the slopes cannot be kept (then only the three figures are reset).
int32_t AssignTriSlopes(TTINVtxTriMgr* mgr);
// Least and greatest hull coordinates and their difference, all {x, y};
// zero without a hull. Always 0.
int32_t GetConvexHullBounds(const TTINVtxTriMgr* mgr, int32_t min[2], int32_t max[2], int32_t size[2]);
