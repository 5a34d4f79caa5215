// Spanmeter, the tape measure. The legs are kept in a polygon made for the
// purpose and hidden (no pen, no fill, not selected, no redraw) so that its
// own length is the running total, rather than a sum kept beside it that
// could drift from what was drawn; it is deleted at the end, the drawing is
// as it was, and there is nothing to undo. A drag gives no double click, so
// a short quick drag stands for one and ends the measuring.
#include <cmath>

#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

namespace {

const int16_t kStrings = 11002;
enum { kTotalLabel = 1, kSegmentLabel = 2, kHelpMeasuring = 3, kHelpDone = 4 };
const int16_t kSegmentField = 1, kTotalField = 2;
const int16_t kUserValue = 65;
// A drag shorter than this (document units), and quick, ends the path.
const double kEndDistance = 5.0;

XCoordPt X(const CoordPt& p) { return static_cast<XCoordPt>(p); }

// A document length as the bar takes it: truncated, kept within 32 bits.
int32_t BarLength(double length) {
    if (!(length < 2147483647.0)) return 2147483647;
    return static_cast<int32_t>(length);
}

// Every segment, and the rubber band, runs from the path's last point:
// wherever the mouse is pressed, the path stays joined and the total is
// the sum of the segments shown.
void DoDrawPolygon(const CoordPt*, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TVLPolygon& path = *static_cast<TVLPolygon*>(env);
    const CoordPt last = path.VertexAt(path.CountVertices());
    path.DrawCoordPoly();
    KT_DrawCoordLine(cbp, &last, current);
    const double segment = (X(*current) - X(last)).Length();
    KT_SetDimUserBarValue(cbp, kSegmentField, BarLength(segment));
    KT_SetDimUserBarValue(cbp, kTotalField, BarLength(path.GetPolyLength() + segment));
    KT_DrawDataDisplayBar(cbp);
}

void SetupBar(CallBackBlock* cbp) {
    KT_ClearDataDisplayBar(cbp);
    Str255 label;
    GetIndexedString(label, kStrings, kSegmentLabel);
    KT_SetDataDisplayBarField(cbp, kSegmentField, kUserValue, label);
    GetIndexedString(label, kStrings, kTotalLabel);
    KT_SetDataDisplayBarField(cbp, kTotalField, kUserValue, label);
    KT_SetDimUserBarValue(cbp, kSegmentField, 0);
    KT_SetDimUserBarValue(cbp, kTotalField, 0);
    KT_DrawDataDisplayBar(cbp);
}

void MeasurePath(CallBackBlock* cbp) {
    KT_SetCallBackInval(cbp, 0);
    CoordPt click;
    KT_GetCoords(cbp, &click);
    ObjectHandle poly = KT_CreatePolyshape(cbp);
    if (!poly) {
        KT_SetCallBackInval(cbp, 1);
        return;
    }
    KT_SetFillPat(cbp, poly, 0);
    KT_SetPenPat(cbp, poly, 0);
    KT_SelectObject(cbp, poly, 0);
    TVLPolygon path(cbp, poly);
    path.KT_AddVertex(click, kVertexCorner, 0);
    SetupBar(cbp);
    SetHelpFromIndString(cbp, kStrings, kHelpMeasuring);
    for (;;) {
        const int32_t t0 = TickCount();
        CoordPt start, end;
        KT_GetCoords(cbp, &start);
        KT_Interactive2DDraw(cbp, 0, 0, DoDrawPolygon, &path);
        KT_GetCoords(cbp, &end);
        path.KT_AddVertex(end, kVertexCorner, 0);
        const bool quick = static_cast<uint32_t>(WrapSub(TickCount(), t0)) < static_cast<uint32_t>(DoubleClickTicks());
        if (quick && (X(end) - X(start)).Length() < kEndDistance) break;
    }
    SetHelpFromIndString(cbp, kStrings, kHelpDone);
    KT_DeleteObject(cbp, poly);
    KT_SetCallBackInval(cbp, 1);
}

struct Spanmeter : frame::Tool<void> {
    static int32_t DoInterface(const Call& c, CoordPt*, intptr_t) {
        MeasurePath(c.cbp);
        return 0;
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(SpanmeterMain);
int32_t SpanmeterMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Spanmeter>(action, msg1, msg2, userData, cbp);
}
