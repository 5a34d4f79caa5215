// Anglemeter, the protractor: shows in the data bar the angle between two
// straight edges of existing objects (pressed on one, dragged onto the
// other), or at a vertex through three points. The drawing is not changed
// and no undo is declared.
#include <cmath>
#include <new>

#include "kit/modepair/ModePair.h"
#include "kit/pointer/Pointer.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

namespace {

const int16_t kEdgeToEdge = 1, kThreePoints = 2;
const int16_t kAngleLabel = 3;  // in the help list
const int32_t kCursorMeasure = 10000, kCursorNothing = 147;
const int16_t kBeepLength = 5;
const double kPickPixels = 5.0;

// The edge-to-edge drag: the pressed point and the pointer, and each
// edge's ends, the near one on the pressed side of the intersection.
struct ProtractorEdges {
    CoordPt fClick1{0, 0}, fClick2{0, 0};
    CoordPt fEdge1Near{0, 0}, fEdge1Far{0, 0};
    CoordPt fEdge2Near{0, 0}, fEdge2Far{0, 0};
};

// The three-point drags: the temporary outline (0 when it could not be
// made) and the first point, which the angle is measured from either way.
struct ThreePoints {
    ObjectHandle fPoly;
    CoordPt fFirst;
};

XCoordPt X(const CoordPt& p) { return static_cast<XCoordPt>(p); }

bool CanPickEdge(CallBackBlock* cbp, ObjectHandle h, int16_t part) {
    if (!h || (part != kPartOutline && part != kPartInside)) return false;
    switch (KT_GetObjectType(cbp, h)) {
        case kObjLine:
        case kObjRect:
        case kObjPolygon:
        case kObjRoundRect:
        case kObjPolyline: return true;
        default: return false;
    }
}

// The object under the pointer when it is one with measurable edges, else 0.
ObjectHandle MeasurableUnderPointer(CallBackBlock* cbp) {
    const pointer::Hit hit = pointer::UnderPointer(cbp);
    return CanPickEdge(cbp, hit.object, hit.part) ? hit.object : 0;
}

// Degrees from 0 to 180 between u and v; 0 when either is the zero vector.
// The angle comes from the sine and cosine together: acos alone loses
// precision near 0 and 180 and fails on a dot product rounded past 1.
double AngleBetween(const XCoordPt& u, const XCoordPt& v) {
    XCoordPt a = u.Normal(), b = v.Normal();
    if ((a.x == 0 && a.y == 0) || (b.x == 0 && b.y == 0)) return 0;
    return std::atan2(std::fabs(a.x * b.y - a.y * b.x), DotProduct(a, b)) * kDegreesPerRadian;
}

void ShowAngle(CallBackBlock* cbp, double degrees) {
    Str255 text;
    KT_AngleToString(cbp, degrees, text);
    KT_SetTextUserBarValue(cbp, 1, text);
    KT_DrawDataDisplayBar(cbp);
}

bool InSpan(double v, double a, double b, double slack) {
    return v >= (a < b ? a : b) - slack && v <= (a < b ? b : a) + slack;
}

// The point lies within `tolerance` of the segment a-b: in the segment's
// box widened by the tolerance (an edge along an axis has a flat box) and
// no farther than that from its line.
bool NearSegment(const CoordPt& point, const CoordPt& a, const CoordPt& b, double tolerance) {
    if (!InSpan(point.x, a.x, b.x, tolerance) || !InSpan(point.y, a.y, b.y, tolerance)) return false;
    XCoordPt d = (X(b) - X(a)).Normal(), w = X(point) - X(a);
    return std::trunc(std::fabs(w.x * d.y - w.y * d.x)) <= tolerance;
}

// The side of a box nearest the point; a later side wins only when
// strictly nearer, so left takes a tie with top.
void NearestSide(const CoordRect& r, const CoordPt& p, CoordPt& nearEnd, CoordPt& farEnd) {
    const CoordPt tl(r.left, r.top), bl(r.left, r.bottom), br(r.right, r.bottom), tr(r.right, r.top);
    const double d[4] = {std::fabs(static_cast<double>(p.x) - r.left), std::fabs(static_cast<double>(p.x) - r.right),
                         std::fabs(static_cast<double>(p.y) - r.top), std::fabs(static_cast<double>(p.y) - r.bottom)};
    const CoordPt ends[4][2] = {{tl, bl}, {br, tr}, {tl, tr}, {br, bl}};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (d[i] < d[best]) best = i;
    nearEnd = ends[best][0];
    farEnd = ends[best][1];
}

// The edge of a polygon or polyline within the pick tolerance of the
// point, the closing edge of a closed shape included; the first found wins.
bool NearestPolyEdge(CallBackBlock* cbp, ObjectHandle h, const CoordPt& p, CoordPt& nearEnd, CoordPt& farEnd) {
    const double tolerance = KT_PixelLengthToCoordLength(cbp, kPickPixels);
    const int32_t n = KT_CountVertices(cbp, h);
    if (n < 2) return false;
    const int32_t edges = KT_GetPolyShapeClose(cbp, h) ? n : n - 1;
    CoordPt first, a;
    KT_GetVertex(cbp, h, 1, &first, nullptr, nullptr);
    a = first;
    for (int32_t i = 1; i <= edges; ++i) {
        CoordPt b = first;
        if (i < n) KT_GetVertex(cbp, h, i + 1, &b, nullptr, nullptr);
        if (a != b && NearSegment(p, a, b, tolerance)) {
            nearEnd = b;
            farEnd = a;
            return true;
        }
        a = b;
    }
    return false;
}

// The edge of the object at the point, as (near, far); false when the
// object has no straight edge there.
bool PickEdge(CallBackBlock* cbp, ObjectHandle h, const CoordPt& p, CoordPt& nearEnd, CoordPt& farEnd) {
    switch (KT_GetObjectType(cbp, h)) {
        case kObjLine: {
            KT_GetEndPoints(cbp, h, &nearEnd, &farEnd);
            return nearEnd != farEnd;
        }
        case kObjRect:
        case kObjRoundRect: {
            CoordRect r;
            KT_GetObjectBounds(cbp, h, &r);
            NearestSide(r, p, nearEnd, farEnd);
            return nearEnd != farEnd;
        }
        case kObjPolygon:
        case kObjPolyline: return NearestPolyEdge(cbp, h, p, nearEnd, farEnd);
        default: return false;
    }
}

// The end of an edge on the pressed point's side of the intersection;
// when the point stands square to the edge there, the far end decides.
CoordPt FarEnd(const CoordPt& nearEnd, const CoordPt& farEnd, const XCoordPt& at, const CoordPt& pressed) {
    XCoordPt toPressed = (X(pressed) - at).Normal();
    double d = DotProduct(toPressed, (X(nearEnd) - at).Normal());
    if (d != 0) return d >= 0 ? nearEnd : farEnd;
    double e = DotProduct(toPressed, (X(farEnd) - at).Normal());
    return e >= 0 ? farEnd : nearEnd;
}

void TakeSide(CoordPt& nearEnd, CoordPt& farEnd, const XCoordPt& at, const CoordPt& pressed) {
    CoordPt e = FarEnd(nearEnd, farEnd, at, pressed);
    if (e != nearEnd) {
        farEnd = nearEnd;
        nearEnd = e;
    }
}

// One step of the edge-to-edge drag: the edge under the pointer, and the
// angle the two edges make at their crossing on the pressed sides.
void TrackSecondEdge(CallBackBlock* cbp, ProtractorEdges& e) {
    ObjectHandle h = MeasurableUnderPointer(cbp);
    KT_GetCoords(cbp, &e.fClick2);
    if (!h || !PickEdge(cbp, h, e.fClick2, e.fEdge2Near, e.fEdge2Far)) {
        ShowAngle(cbp, 0.0);
        return;
    }
    const XCoordPt a1 = X(e.fEdge1Near), a2 = X(e.fEdge1Far), b1 = X(e.fEdge2Near), b2 = X(e.fEdge2Far);
    Boolean parallel = 1, onBoth = 0;
    XCoordPt crossing(0, 0);
    KT_LineLineIntersect(cbp, &a1, &a2, &b1, &b2, &parallel, &onBoth, &crossing);
    if (parallel) {
        ShowAngle(cbp, 0.0);
        return;
    }
    // The crossing as computed: rounded to whole coordinates it would
    // tilt both legs of a short edge by degrees.
    TakeSide(e.fEdge1Near, e.fEdge1Far, crossing, e.fClick1);
    TakeSide(e.fEdge2Near, e.fEdge2Far, crossing, e.fClick2);
    ShowAngle(cbp, AngleBetween(X(e.fEdge1Near) - crossing, X(e.fEdge2Near) - crossing));
}

void DoDrawLine(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    KT_DrawCoordLine(cbp, anchor, current);
    TrackSecondEdge(cbp, *static_cast<ProtractorEdges*>(env));
}

void DoDrawPolygon(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    ThreePoints& t = *static_cast<ThreePoints*>(env);
    if (!t.fPoly) return;
    TVLPolygon(cbp, t.fPoly).DrawCoordPoly();
    KT_DrawCoordLine(cbp, anchor, current);
}

void DoDrawPolyWithAngle(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    ThreePoints& t = *static_cast<ThreePoints*>(env);
    KT_DrawCoordLine(cbp, &t.fFirst, anchor);
    ShowAngle(cbp, AngleBetween(X(t.fFirst) - X(*anchor), X(*current) - X(*anchor)));
    KT_DrawCoordLine(cbp, anchor, current);
}

void LabelAngleField(CallBackBlock* cbp) {
    Str255 label;
    GetIndexedString(label, modepair::kHelpList, kAngleLabel);
    KT_SetDataDisplayBarField(cbp, 1, 65, label);
}

void ClearFields(CallBackBlock* cbp, int16_t from) {
    const unsigned char empty[1] = {0};
    for (int16_t f = from; f <= 6; ++f) KT_SetDataDisplayBarField(cbp, f, 0, empty);
}

void MeasureEdgeToEdge(CallBackBlock* cbp) {
    ObjectHandle h = MeasurableUnderPointer(cbp);
    ProtractorEdges e;
    KT_GetCoords(cbp, &e.fClick1);
    if (!h || !PickEdge(cbp, h, e.fClick1, e.fEdge1Near, e.fEdge1Far)) {
        SoundBeep(kBeepLength);
        return;
    }
    LabelAngleField(cbp);
    ClearFields(cbp, 2);
    ShowAngle(cbp, 0.0);
    KT_Interactive2DDraw(cbp, 2, 0, DoDrawLine, &e);
}

// The path so far lives in a temporary outline, drawn as feedback and
// deleted at the end; redraws stay off while it exists.
void MeasureThreePoints(CallBackBlock* cbp) {
    ThreePoints t{0, CoordPt(0, 0)};
    KT_GetCoords(cbp, &t.fFirst);
    KT_SetCallBackInval(cbp, 0);
    t.fPoly = KT_CreatePolyshape(cbp);
    if (t.fPoly) {
        KT_SetFillPat(cbp, t.fPoly, 0);
        KT_SetPenPat(cbp, t.fPoly, 0);
        KT_SelectObject(cbp, t.fPoly, 0);
        KT_AddVertex(cbp, t.fPoly, &t.fFirst, kVertexCorner, 0);
    }
    ClearFields(cbp, 1);
    KT_Interactive2DDraw(cbp, 0, 0, DoDrawPolygon, &t);
    CoordPt vertex;
    KT_GetCoords(cbp, &vertex);
    if (t.fPoly) KT_AddVertex(cbp, t.fPoly, &vertex, kVertexCorner, 0);
    LabelAngleField(cbp);
    ShowAngle(cbp, 0.0);
    KT_Interactive2DDraw(cbp, 0, 0, DoDrawPolyWithAngle, &t);
    if (t.fPoly) KT_DeleteObject(cbp, t.fPoly);
    KT_SetCallBackInval(cbp, 1);
}

// The state is the mode the bar last showed, from action 1 to 2.
struct Anglemeter : frame::Tool<int16_t> {
    static const int32_t kLastAction = 7;

    static void Initialize(const Call& c) {
        int16_t* mode = new (std::nothrow) int16_t;
        if (mode) *mode = kEdgeToEdge;
        c.Keep(mode);
    }
    static void Free(const Call& c) {
        delete c.State();
        c.Keep(nullptr);
    }
    static void DoSetup(const Call& c) {
        if (int16_t* mode = c.State()) modepair::SetupModePair(c.cbp, *mode);
    }
    // Without a state there is no mode bar to read: the host's cursor.
    static int32_t DoPick(const Call& c) {
        if (!c.State()) return 0;
        if (KT_GetModeValue(c.cbp, 1) == kThreePoints) return kCursorMeasure;
        return MeasurableUnderPointer(c.cbp) ? kCursorMeasure : kCursorNothing;
    }
    static int32_t DoInterface(const Call& c, CoordPt*, intptr_t) {
        if (!c.State()) return 0;
        switch (KT_GetModeValue(c.cbp, 1)) {
            case kEdgeToEdge: MeasureEdgeToEdge(c.cbp); break;
            case kThreePoints: MeasureThreePoints(c.cbp); break;
            default: break;
        }
        return 0;
    }
    static void DoModeEvent(const Call& c, int32_t, int32_t value) {
        int16_t* mode = c.State();
        if (!mode) return;
        // Only a mode the bar can show is kept: DoSetup rebuilds it from this.
        if (value == kEdgeToEdge || value == kThreePoints) *mode = static_cast<int16_t>(value);
        modepair::ShowModeHelp(value, c.cbp);
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(AnglemeterMain);
int32_t AnglemeterMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Anglemeter>(action, msg1, msg2, userData, cbp);
}
