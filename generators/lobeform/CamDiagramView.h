// The displacement diagram inside the cam dialog: cam angle across, lift
// upward, a line and a cross for every point and each segment's curve; the
// marker strip under it shows the selected point or segment. A click selects
// the nearest point, or the segment under it when no point is near.
#pragma once

#include <cstdint>

#include "host/HostClasses.h"

class TCamDialog;

class TCamDiagramView : public TDlgView {
public:
    // `setting` 3 asks the host for the origin at the view's lower-left.
    Boolean ICamDiagramView(TCamDialog* dialog, int16_t item, int32_t setting, int16_t markerItem);

    void Free() override;                  // 1
    void Draw() override;                  // 2
    void DoMouseDown(Point where) override;  // 4

    int16_t AngleToViewX(const double* angle) const;
    double ViewXToAngle(int16_t x) const;
    // The lift's height in pixels, within 0 to the view's height.
    int16_t LiftToViewY(int32_t lift) const;
    void DrawCamMarker();
    void DrawCamDiagram();
    void DrawCamLawCurve(int32_t law, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

    TCamDialog* fDialog = nullptr;
    int32_t fSelectMode = 0;  // 0 a point, 1 a segment
    double fPixelsPerDegree = 0;
    double fDegreesPerPixel = 0;
    int16_t fMarkerItem = 0;
};
