// Billow, the revision cloud tool. Mode 1: an oval cloud dragged from its
// centre, twelve arcs bulging out along the ellipse that fits the dragged
// box, grouped. Mode 2: a polygon cloud clicked corner by corner, each side
// bulged out by an arc vertex once the outline is finished. The user-data
// word is the mode; each click is one undo step.
#include <cmath>
#include <cstdint>

#include "drafting/billow/CloudGeometry.h"
#include "kit/modepair/ModePair.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

using namespace billow;

namespace {

const int32_t kOvalMode = 1;
const int32_t kPolygonMode = 2;
const int16_t kAlertList = 11001;
enum { kAlertNoMemory = 1, kAlertTooLarge = 2 };

// ---------------------------------------------------------------- oval cloud

// The box of the drag so far; `beyond` when the drag has a length but its
// box leaves the coordinates.
struct OvalDrag {
    CoordRect rect{0, 0, 0, 0};
    bool beyond = false;
};

void I2DDrawOval(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    OvalDrag& drag = *static_cast<OvalDrag*>(env);
    drag.rect = CenteredRect(*anchor, *current);
    drag.beyond = drag.rect.IsZero() && *anchor != *current;
    ForEachCloudArc(cbp, drag.rect, kCloudStartDeg, kCloudArcs, kCloudBulge,
                    [cbp](const CoordRect& frame, double start, double sweep) {
                        KT_DrawCoordArc(cbp, &frame, start, sweep);
                    });
}

// The arcs are made first and registered once all are there: an arc the
// host cannot make takes the others back, and the selection stays as it was.
void DrawOvalCloud(CallBackBlock* cbp) {
    OvalDrag drag;
    KT_Interactive2DDraw(cbp, 0, 0, I2DDrawOval, &drag);
    const CoordRect rect = drag.rect;
    // A cloud past the edge of the coordinates, or one that would lose an
    // arc there, is not made (nor made with a gap).
    if (drag.beyond || !ForEachCloudArc(cbp, rect, kCloudStartDeg, kCloudArcs, kCloudBulge,
                                        [](const CoordRect&, double, double) {})) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertTooLarge);
        return;
    }

    ObjectHandle arcs[kCloudArcs];
    int32_t made = 0;
    bool failed = false;
    ForEachCloudArc(cbp, rect, kCloudStartDeg, kCloudArcs, kCloudBulge,
                    [&](const CoordRect& frame, double start, double sweep) {
                        if (failed || made == kCloudArcs) return;
                        ObjectHandle h = KT_CreateArc(cbp, &frame, start, sweep);
                        if (!h) {
                            failed = true;
                            return;
                        }
                        KT_SetFillPat(cbp, h, 0);
                        KT_DrawObject(cbp, h, 0);
                        arcs[made++] = h;
                    });
    if (failed) {
        for (int32_t i = 0; i < made; ++i) KT_DeleteObject(cbp, arcs[i]);
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return;
    }
    if (made == 0) return;
    // The new arcs alone are selected, and become one group.
    KT_DeselectAll(cbp);
    for (int32_t i = 0; i < made; ++i) {
        KT_SelectObject(cbp, arcs[i], true);
        KT_AddAfterSwapObject(cbp, arcs[i]);
    }
    ObjectHandle group = KT_GroupSelection(cbp);
    if (group) KT_AddAfterSwapObject(cbp, group);
}

// ---------------------------------------------------------------- polygon cloud

// The outline so far (an arc vertex that is not the last is passed over)
// and the rubber band to the pointer.
void I2DDrawPolygon(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    const ObjectHandle poly = *static_cast<const ObjectHandle*>(env);
    if (!poly) return;
    const int32_t n = KT_CountVertices(cbp, poly);
    CoordPt from, p;
    int16_t type = 0;
    int32_t radius = 0;
    if (n >= 1) KT_GetVertex(cbp, poly, 1, &from, &type, &radius);
    for (int32_t i = 2; i <= n; ++i) {
        KT_GetVertex(cbp, poly, i, &p, &type, &radius);
        if (type == kVertexArc && i < n) continue;
        KT_DrawCoordLine(cbp, &from, &p);
        from = p;
    }
    KT_DrawCoordLine(cbp, anchor, current);
}

int32_t PixelDistance(const Point& a, const Point& b) {
    const double dh = static_cast<double>(a.h) - b.h, dv = static_cast<double>(a.v) - b.v;
    return static_cast<int32_t>(std::sqrt(dh * dh + dv * dv));
}

// At least three different points among the vertices.
bool HasThreeCorners(CallBackBlock* cbp, ObjectHandle poly) {
    const int32_t n = KT_CountVertices(cbp, poly);
    CoordPt seen[2], p;
    int32_t distinct = 0;
    int16_t type;
    int32_t radius;
    for (int32_t i = 1; i <= n; ++i) {
        KT_GetVertex(cbp, poly, i, &p, &type, &radius);
        bool isNew = true;
        for (int32_t k = 0; k < distinct; ++k) isNew = isNew && p != seen[k];
        if (!isNew) continue;
        if (distinct == 2) return true;
        seen[distinct++] = p;
    }
    return false;
}

enum BulgeResult { kBulgesMade, kBulgeNoMemory, kBulgeTooFar };

// Which way the outline runs, from the sign of its area: its total turning
// would be thrown by a tiny closing side (a finish a unit beside the first
// corner), whose two near half turns can cancel the rest. Exact: offsets
// from the first corner in 64 bits, products summed in 128.
bool RunsClockwise(CallBackBlock* cbp, ObjectHandle poly) {
    const int32_t n = KT_CountVertices(cbp, poly);
    CoordPt first, p;
    int16_t type;
    int32_t radius;
    KT_GetVertex(cbp, poly, 1, &first, &type, &radius);
    __int128 twiceArea = 0;
    int64_t px = 0, py = 0;
    for (int32_t i = 2; i <= n; ++i) {
        KT_GetVertex(cbp, poly, i, &p, &type, &radius);
        const int64_t qx = Diff64(p.x, first.x), qy = Diff64(p.y, first.y);
        twiceArea += static_cast<__int128>(px) * qy - static_cast<__int128>(py) * qx;
        px = qx;
        py = qy;
    }
    return twiceArea < 0;
}

// An arc vertex before every corner from the second on, bulging outwards
// whichever way the outline runs; none on the closing side.
BulgeResult AddCloudBulges(CallBackBlock* cbp, ObjectHandle poly) {
    const bool reverse = RunsClockwise(cbp, poly);
    CoordPt previous, p;
    int16_t type;
    int32_t radius;
    KT_GetVertex(cbp, poly, 1, &previous, &type, &radius);
    for (int32_t i = 2; i <= KT_CountVertices(cbp, poly); ++i) {
        KT_GetVertex(cbp, poly, i, &p, &type, &radius);
        // A side of no length (the last click on the one before) has no bulge.
        if (type == kVertexCorner && p != previous) {
            CoordPt bulge;
            if (!CloudBulgePoint(previous, p, reverse, bulge)) return kBulgeTooFar;
            if (!KT_InsertVertex(cbp, poly, &bulge, i, kVertexArc, 0)) return kBulgeNoMemory;
            ++i;
        }
        previous = p;
    }
    return kBulgesMade;
}

// Registered only once complete: an outline of fewer than three corners, or
// one the host could not finish, is deleted and leaves nothing behind.
void DrawPolygonCloud(CallBackBlock* cbp) {
    CoordPt at;
    Point firstPixel, previousPixel, pixel;
    KT_GetCoords(cbp, &at, &firstPixel);
    previousPixel = firstPixel;

    ObjectHandle poly = KT_CreatePolyshape(cbp);
    if (!poly) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return;
    }
    bool ok = KT_AddVertex(cbp, poly, &at, kVertexCorner, 0);
    while (ok) {
        KT_Interactive2DDraw(cbp, 0, 0, I2DDrawPolygon, &poly);
        KT_GetCoords(cbp, &at, &pixel);
        ok = KT_AddVertex(cbp, poly, &at, kVertexCorner, 0);
        if (PixelDistance(pixel, previousPixel) < kEndPixels || PixelDistance(pixel, firstPixel) < kEndPixels) break;
        previousPixel = pixel;
    }
    BulgeResult bulges = kBulgeNoMemory;
    if (ok) {
        if (!HasThreeCorners(cbp, poly)) {
            KT_DeleteObject(cbp, poly);
            return;
        }
        bulges = AddCloudBulges(cbp, poly);
    }
    if (bulges != kBulgesMade) {
        KT_DeleteObject(cbp, poly);
        KT_PostNoteAlert(cbp, kAlertList, bulges == kBulgeTooFar ? kAlertTooLarge : kAlertNoMemory);
        return;
    }
    KT_SetFillPat(cbp, poly, 0);
    KT_DrawObject(cbp, poly, 1);
    KT_AddAfterSwapObject(cbp, poly);
}

void DoRevisionCloud(CallBackBlock* cbp, int32_t mode) {
    KT_SetUndoMethod(cbp, kUndoSwap);
    if (mode == kOvalMode) DrawOvalCloud(cbp);
    else if (mode == kPolygonMode) DrawPolygonCloud(cbp);
}

// The word holds the mode itself.
struct Billow : frame::Tool<void> {
    static void Initialize(const Call& c) { c.KeepValue(kOvalMode); }
    static void DoSetup(const Call& c) { modepair::SetupModePair(c.cbp, static_cast<int32_t>(c.Value())); }
    static int32_t DoInterface(const Call& c, CoordPt*, intptr_t) {
        DoRevisionCloud(c.cbp, KT_GetModeValue(c.cbp, 1));
        return 0;
    }
    static void DoModeEvent(const Call& c, int32_t, int32_t value) {
        c.KeepValue(value);
        modepair::ShowModeHelp(value, c.cbp);
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(BillowMain);
int32_t BillowMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Billow>(action, msg1, msg2, userData, cbp);
}
