// A TIN's plan area and its cut and fill volumes against a horizontal datum,
// the result text, and the command that shows it and can place it in the
// drawing.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"
#include "terrain/commands/LandContext.h"
#include "terrain/engine/TIN.h"
#include "terrain/engine/WideInt.h"

typedef Int128 TExactSum;

enum : TINStatus {
    kAreaNoMemoryToShow = 0x10016,
    kAreaDisplayDlg = 0x4000D,  // the dialog that shows the figures cannot be made
};

// Twice the plan area of p0 p1 p2, exact and never negative.
TExactSum TwiceAreaOfTriangle(const TXYPair& p0, const TXYPair& p1, const TXYPair& p2);
// The plan area of p0 p1 p2 (0 for collinear corners).
void CalcAreaOfTriangle(const TXYPair& p0, const TXYPair& p1, const TXYPair& p2, double* area);
// The triangle's plan area; z is ignored.
void CalcTriangleArea(const TTINTriangle* t, double* area);

// The volume of a triangle's prism above the datum (cut) and below it
// (fill), in cubic document units. Always 0.
int32_t GetCutFillToElev(const TTINTriangle* t, int32_t datum, double* cut, double* fill);
int32_t GetCutFillOfCorners(const CoordPt3 corners[3], int32_t datum, double* cut, double* fill);

// Running totals over triangles. Everything that can be summed in integers
// is: twice the areas, and six times (cut - fill), which is
// 2A (z0 + z1 + z2 - 3E) per triangle. Only the tips that the datum cuts off
// crossing triangles are summed in floating point.
struct TAreaVolumeSums {
    TExactSum twiceArea = 0;
    TExactSum sixNet = 0;
    TExactSum sixCutWhole = 0;  // six times the cut that needs no tip
    double sixTips = 0;         // six times the tips; each adds to cut and fill alike
    int32_t triangles = 0;

    void Add(const CoordPt3 corners[3], int32_t datum);
    double Area() const { return static_cast<double>(twiceArea) / 2.0; }
    double Cut() const { return (static_cast<double>(sixCutWhole) + sixTips) / 6.0; }
    double Fill() const { return (static_cast<double>(sixCutWhole - sixNet) + sixTips) / 6.0; }
};

// Every triangle of the TIN (none when it has no triangle list).
void SumAreaAndVolume(const TTIN* tin, int32_t datum, TAreaVolumeSums* sums);

// "Area: <area><mark> squared." LF "Cut, fill: <cut>, <fill><mark> cubed."
// (the words from string list 11101); values already in drawing units. A
// cut-and-fill TIN (plainTIN false) shows its two volumes the other way round.
void MakeAreaVolumeText(double area, double cut, double fill, bool plainTIN, ConstStringPtr unitMark, StringPtr text);

// Shows the TIN's area and volumes against its cut-and-fill datum and, when
// asked, places the text on its 2D layer (*flag := 0). A TIN recalculated
// on every use is triangulated for this and emptied again.
int32_t CalcAreaAndVol(const TLandContext& ctx, TTIN* tin, int32_t* flag);
