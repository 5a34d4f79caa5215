#include "architecture/boundline/Traverse.h"

#include <cmath>

#include "frame/Geometry.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"

namespace boundline {

namespace {

const double kCoordLimit = 2147483647.0;

// v truncated toward zero; false when that is no coordinate (NaN included).
bool Truncated(double v, int32_t& out) {
    if (!(std::fabs(v) <= kCoordLimit)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool TruncatedPoint(double x, double y, CoordPt& p) { return Truncated(x, p.x) && Truncated(y, p.y); }

int32_t VertexCount(const TTraverse& t) { return t.fPoly ? KT_CountVertices(t.fCBP, t.fPoly) : 0; }

CoordPt VertexAt(const TTraverse& t, int32_t i, int16_t* type = nullptr) {
    CoordPt p(0, 0);
    int16_t kind = kVertexCorner;
    int32_t radius = 0;
    KT_GetVertex(t.fCBP, t.fPoly, i, &p, &kind, &radius);
    if (type) *type = kind;
    return p;
}

// Each sum truncated toward zero. A course that does not leave the current
// end is refused: it would only repeat a vertex and leave the next curve
// without a direction.
bool BearingCourse(TTraverse& t) {
    double north, east;
    switch (t.fNorthSouth) {
        case 'N': north = 1; break;
        case 'S': north = -1; break;
        default: return false;
    }
    switch (t.fEastWest) {
        case 'E': east = 1; break;
        case 'W': east = -1; break;
        default: return false;
    }
    if (t.fDistance <= 0) return false;
    const double a = t.fBearingAngle * kRadiansPerDegree;
    const double d = t.fDistance;
    CoordPt next;
    if (!TruncatedPoint(t.fCurrent.x + east * d * std::sin(a), t.fCurrent.y + north * d * std::cos(a), next))
        return false;
    if (next == t.fCurrent) return false;
    t.fNext = next;
    return true;
}

// The arc vertex lies one tangent length straight on from the current end,
// the curve's end one tangent length from it, turned by the central angle.
bool CurveCourse(TTraverse& t) {
    if (VertexCount(t) < 2) return false;  // a curve needs a course before it
    if (!(t.fDelta > 0 && t.fDelta < 180) || t.fRadius <= 0) return false;
    int32_t tangent;
    if (!Truncated(t.fRadius * std::tan(t.fDelta / 2 * kRadiansPerDegree), tangent) || tangent <= 0) return false;
    const double dx = static_cast<double>(t.fCurrent.x) - t.fPrevious.x;
    const double dy = static_cast<double>(t.fCurrent.y) - t.fPrevious.y;
    if (dx == 0 && dy == 0) return false;
    t.fDirection = std::atan2(dy, dx);
    const double delta = t.fDelta * kRadiansPerDegree;
    const double out = t.fTurnRight ? t.fDirection - delta : t.fDirection + delta;
    CoordPt arc, next;
    if (!TruncatedPoint(t.fCurrent.x + tangent * std::cos(t.fDirection), t.fCurrent.y + tangent * std::sin(t.fDirection),
                        arc) ||
        !TruncatedPoint(arc.x + tangent * std::cos(out), arc.y + tangent * std::sin(out), next))
        return false;
    if (arc == t.fCurrent || next == arc) return false;
    t.fArcPt = arc;
    t.fNext = next;
    return true;
}

}  // namespace

bool StartTraverse(CallBackBlock* cbp, TTraverse& t, const CoordPt& start) {
    t.fCBP = cbp;
    t.fPoly = 0;
    t.fDistance = 0;
    t.fBearingAngle = 0;
    t.fCurrent = t.fPrevious = start;
    t.fTurnRight = true;
    t.fIsBearing = true;
    t.fPoly = KT_CreatePolyshape(cbp);
    if (!t.fPoly) return false;
    if (!KT_AddVertex(cbp, t.fPoly, &start, kVertexCorner, 0)) {
        DiscardTraverse(t);
        return false;
    }
    return true;
}

bool ComputeCourse(TTraverse& t) { return t.fIsBearing ? BearingCourse(t) : CurveCourse(t); }

bool AddCourse(TTraverse& t) {
    if (!t.fPoly) return false;
    const int32_t before = VertexCount(t);
    const bool added = (t.fIsBearing || KT_AddVertex(t.fCBP, t.fPoly, &t.fArcPt, kVertexArc, t.fRadius)) &&
                       KT_AddVertex(t.fCBP, t.fPoly, &t.fNext, kVertexCorner, 0);
    if (!added) {
        for (int32_t n = VertexCount(t); n > before; --n) KT_DeleteVertex(t.fCBP, t.fPoly, n);
        return false;
    }
    t.fPrevious = t.fIsBearing ? t.fCurrent : t.fArcPt;
    t.fCurrent = t.fNext;
    return true;
}

void UndoCourse(TTraverse& t) {
    int32_t n = VertexCount(t);
    if (n < 2) {
        SoundBeep(1);
        return;
    }
    KT_DeleteVertex(t.fCBP, t.fPoly, n--);
    int16_t type = kVertexCorner;
    VertexAt(t, n, &type);
    if (type == kVertexArc && n > 1) KT_DeleteVertex(t.fCBP, t.fPoly, n--);
    t.fCurrent = VertexAt(t, n);
    t.fPrevious = n < 2 ? t.fCurrent : VertexAt(t, n - 1);
}

// A lone point becomes a locus and a single course a line from its end back
// to the start; a result the drawing cannot take leaves nothing behind.
bool FinishTraverse(TTraverse& t) {
    const int32_t n = VertexCount(t);
    if (!t.fPoly || n > 2) return true;
    ObjectHandle made = 0;
    if (n == 1) {
        const CoordPt p = VertexAt(t, 1);
        made = KT_CreateLocus(t.fCBP, &p);
    } else if (n == 2) {
        const CoordPt start = VertexAt(t, 1), end = VertexAt(t, 2);
        made = KT_CreateLine(t.fCBP, &end, &start);
    }
    DiscardTraverse(t);
    return made != 0;
}

void DiscardTraverse(TTraverse& t) {
    if (t.fPoly) KT_DeleteObject(t.fCBP, t.fPoly);
    t.fPoly = 0;
}

}  // namespace boundline
