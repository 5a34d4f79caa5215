/*
 * Draws the cam dialog's displacement diagram and handles clicks on it, reading the point list,
 * the diagram scale and each segment's law from the owning TCamDialog. Degrees map to pixels
 * linearly across the view's width and lifts across its height. The origin is at the lower-left,
 * so lifts are drawn at negative y. Draw frames and clears the view and traces every point and
 * segment, then resets the port origin before DrawCamMarker, which works in the dialog's
 * coordinates. A click makes the list's current point either the nearest point or the start of the
 * segment under it, and fSelectMode records which so the marker follows.
 */
#include "generators/lobeform/CamDiagramView.h"

#include <cmath>
#include <cstdlib>

#include "frame/Lists.h"
#include "generators/lobeform/CamDialog.h"
#include "generators/lobeform/CamLaws.h"
#include "generators/lobeform/CamPoints.h"
#include "host/KTEmul.h"

using namespace lobeform;

Boolean TCamDiagramView::ICamDiagramView(TCamDialog* dialog, int16_t item, int32_t setting, int16_t markerItem) {
    if (!dialog || !IDlgView(dialog->fWindow, item)) return false;
    fDialog = dialog;
    fSetting = setting;
    fMarkerItem = markerItem;
    // At a width of 360 pixels one pixel is one degree; a width of 0 sends every angle to x 0 and
    // every x to 0 degrees.
    fPixelsPerDegree = fWidth / 360.0;
    fDegreesPerPixel = fWidth > 0 ? 360.0 / fWidth : 0.0;
    fSelectMode = 0;
    return true;
}

void TCamDiagramView::Free() { TDlgView::Free(); }

int16_t TCamDiagramView::AngleToViewX(const double* angle) const {
    // Truncates toward zero: in a view 180 pixels wide, 91 degrees gives 45.5 and lands on x 45.
    return static_cast<int16_t>(std::trunc(fPixelsPerDegree * *angle));
}

double TCamDiagramView::ViewXToAngle(int16_t x) const { return x * fDegreesPerPixel; }

// Clamped in doubles before it narrows, so no scale, however small or
// negative, wraps a lift outside the view.
int16_t TCamDiagramView::LiftToViewY(int32_t lift) const {
    const int32_t scale = fDialog->fDiagramScale;
    if (scale == 0) return 0;
    double y = static_cast<double>(fHeight) / scale * lift;
    if (!(y > 0)) y = 0;
    if (y > fHeight) y = fHeight;
    return static_cast<int16_t>(std::trunc(y));
}

void TCamDiagramView::Draw() {
    // The frame spans y from -fHeight to 0 because the origin is at the lower-left; the area is
    // inset by one pixel before erasing so that the frame stays.
    Rect r{static_cast<int16_t>(-fHeight), 0, 0, fWidth};
    FrameRectArea(&r);
    InsetRectBy(&r, 1, 1);
    EraseRectArea(&r);
    DrawCamDiagram();
    SetPortOrigin(0, 0);
    DrawCamMarker();
}

void TCamDiagramView::DrawCamDiagram() {
    int16_t prevX = 0, prevY = 0;
    int32_t law = kUniformLaw;
    TLinkedListIter it(fDialog->fPoints);
    for (void* d = it.First(); it.More(); d = it.Next()) {
        const CamPoint* p = static_cast<const CamPoint*>(d);
        const int16_t x = AngleToViewX(&p->fAngle);
        const int16_t y = LiftToViewY(p->fLift);
        MovePenTo(x, 0);
        DrawLineTo(x, static_cast<int16_t>(-fHeight));
        MovePenTo(static_cast<int16_t>(x - 2), static_cast<int16_t>(-y - 2));
        DrawLineTo(static_cast<int16_t>(x + 2), static_cast<int16_t>(-y + 2));
        MovePenTo(static_cast<int16_t>(x - 2), static_cast<int16_t>(-y + 2));
        DrawLineTo(static_cast<int16_t>(x + 2), static_cast<int16_t>(-y - 2));
        // Each point's law shapes the segment after it, so the first segment, from (0, 0), is
        // uniform.
        DrawCamLawCurve(law, prevX, prevY, x, y);
        prevX = x;
        prevY = y;
        law = p->fLaw;
    }
    const double end = 360.0;
    // The last segment returns to lift 0 at 360 degrees.
    DrawCamLawCurve(law, prevX, prevY, AngleToViewX(&end), 0);
}

void TCamDiagramView::DrawCamLawCurve(int32_t law, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x2 <= x1) return;
    if (y2 == y1 || law < kParabolicLaw || law > kHarmonicCycloidalLaw) {
        MovePenTo(x1, static_cast<int16_t>(-y1));
        DrawLineTo(x2, static_cast<int16_t>(-y2));
        return;
    }
    const CamLaw f = LawFunction(law);
    const int32_t rise = std::abs(y1 - y2);
    const int32_t sign = y2 < y1 ? -1 : 1;
    MovePenTo(x1, static_cast<int16_t>(y2 < y1 ? -(y1 + 1) : -y1));
    // u runs over 0..1 while x moves four pixels per step: a segment 40 pixels wide gives steps of
    // 0.1, sampled at x1, x1 + 4, and so on.
    const double step = (1.0 / (x2 - x1)) * 4;
    int32_t x = x1;
    for (double u = 0; u <= 1; u += step, x += 4) {
        const int32_t v = static_cast<int32_t>(std::trunc(f(&u) * (sign * rise) + y1));
        DrawLineTo(static_cast<int16_t>(x), static_cast<int16_t>(-v));
    }
}

void TCamDiagramView::DrawCamMarker() {
    int16_t kind;
    Handle control;
    Rect r;
    GetDialogItemInfo(fWindow, fMarkerItem, &kind, &control, &r);
    if (Handle picture = LoadPicture(kMarkerPicture)) {
        DrawPictureInRect(picture, &r);
        ReleaseResource(picture);
    }
    TCamPointList* points = fDialog->fPoints;
    const double angle = points->GetCamAngle();
    const int16_t x1 = AngleToViewX(&angle);
    Rect mark;
    if (fSelectMode == 0) {
        mark = Rect{r.top, static_cast<int16_t>(r.left + x1), static_cast<int16_t>(r.top + 5),
                    static_cast<int16_t>(r.left + x1 + 6)};
    } else {
        int16_t x2 = fWidth;
        // Next then Previous leaves the current point where it was; with no following point the
        // strip runs to the view's right edge.
        if (points->Next()) {
            const double next = points->GetCamAngle();
            x2 = AngleToViewX(&next);
            points->Previous();
        }
        mark = Rect{r.top, static_cast<int16_t>(r.left + x1 + 3), static_cast<int16_t>(r.top + 5),
                    static_cast<int16_t>(r.left + x2 + 3)};
    }
    InvertRectArea(&mark);
}

void TCamDiagramView::DoMouseDown(Point where) {
    fDialog->LeaveAngleField();
    const double k = ViewXToAngle(where.h);
    const double n = fDialog->fPoints->FindNearestCamPoint(&k);
    // The difference is truncated to whole degrees, so a click 2.9 degrees from the nearest point
    // still selects it.
    const int32_t d = std::abs(static_cast<int32_t>(std::trunc(n - k)));
    if (d <= 2) {
        fSelectMode = 0;
        SetPortOrigin(0, 0);
        DrawCamMarker();
        const int32_t lift = fDialog->fPoints->GetCamLift();
        fDialog->ShowCamPointFields(&n, &lift);
    } else {
        // With points at 0 and 90, a click at 60 finds 90 to its right; stepping back makes 0, the
        // segment's start, current.
        if (n > k) fDialog->fPoints->Previous();
        fSelectMode = 1;
        SetPortOrigin(0, 0);
        DrawCamMarker();
        fDialog->ShowCamLawFields();
    }
}
