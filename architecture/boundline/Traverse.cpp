#include "architecture/boundline/Traverse.h"

#include <cmath>
#include <cstring>

#include "frame/Geometry.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"

namespace boundline {

namespace {

// The corner a place in the traverse becomes; false when that is no coordinate.
bool Corner(const XCoordPt& p, CoordPt& out) {
    int32_t x, y;
    if (!TruncCoord(p.x, &x) || !TruncCoord(p.y, &y)) return false;
    out = CoordPt(x, y);
    return true;
}

int32_t VertexCount(const TTraverse& t) { return t.fPoly ? KT_CountVertices(t.fCBP, t.fPoly) : 0; }

CoordPt VertexAt(const TTraverse& t, int32_t i, int16_t* type = nullptr) {
    CoordPt p(0, 0);
    int16_t kind = kVertexCorner;
    int32_t radius = 0;
    KT_GetVertex(t.fCBP, t.fPoly, i, &p, &kind, &radius);
    if (type) *type = kind;
    return p;
}

// ---- the unrounded places, one for each vertex (1-based as the vertices)

const int32_t kExactSize = static_cast<int32_t>(sizeof(XCoordPt));
const int32_t kExactFirstRoom = 32;

int32_t ExactRoom(const TTraverse& t) { return t.fExact ? HandleBlockSize(t.fExact) / kExactSize : 0; }

XCoordPt ExactAt(const TTraverse& t, int32_t i, const CoordPt& vertex) {
    if (i < 1 || i > ExactRoom(t)) return static_cast<XCoordPt>(vertex);
    XCoordPt p;
    std::memcpy(&p, static_cast<uint8_t*>(HandleData(t.fExact)) + (i - 1) * kExactSize, sizeof p);
    return p;
}

// Room for n places; false when memory ran out (the places kept are kept).
bool ReserveExact(TTraverse& t, int32_t n) {
    if (n <= ExactRoom(t)) return true;
    if (!t.fExact) return false;
    SetHandleSize(t.fExact, 2 * n * kExactSize);
    return GetMemoryError() == 0 && n <= ExactRoom(t);
}

void PutExact(TTraverse& t, int32_t i, const XCoordPt& p) {
    std::memcpy(static_cast<uint8_t*>(HandleData(t.fExact)) + (i - 1) * kExactSize, &p, sizeof p);
}

// A course whose end truncates to the corner it starts from is refused: it
// would only repeat a vertex.
int16_t BearingCourse(TTraverse& t) {
    double north, east;
    switch (t.fNorthSouth) {
        case 'N': north = 1; break;
        case 'S': north = -1; break;
        default: return kAlertNorthSouth;
    }
    switch (t.fEastWest) {
        case 'E': east = 1; break;
        case 'W': east = -1; break;
        default: return kAlertEastWest;
    }
    // A quadrant bearing turns from north or south toward east or west by at most a right angle.
    if (!(t.fBearingAngle >= 0 && t.fBearingAngle <= 90)) return kAlertBearingAngle;
    if (t.fDistance <= 0) return kAlertDistance;
    const double a = t.fBearingAngle * kRadiansPerDegree;
    const double d = t.fDistanceExact;
    const XCoordPt next(t.fCurrentExact.x + east * d * std::sin(a), t.fCurrentExact.y + north * d * std::cos(a));
    CoordPt corner;
    if (!Corner(next, corner)) return kAlertOutOfRange;
    if (corner == t.fCurrent) return kAlertTooShort;
    t.fNextExact = next;
    t.fNext = corner;
    return 0;
}

// The arc vertex lies one tangent length straight on from the current end,
// the curve's end one tangent length from it, turned by the central angle.
int16_t CurveCourse(TTraverse& t) {
    if (VertexCount(t) < 2) return kAlertCurveFirst;
    if (!(t.fDelta > 0 && t.fDelta < 180)) return kAlertCentralAngle;
    if (t.fRadius <= 0) return kAlertRadius;
    const double tangent = t.fRadiusExact * std::tan(t.fDelta / 2 * kRadiansPerDegree);
    if (!FitsCoord(tangent)) return kAlertOutOfRange;
    const XCoordPt last = t.fCurrentExact - t.fPreviousExact;
    if (last.x == 0 && last.y == 0) return kAlertCurveFirst;
    t.fDirection = std::atan2(last.y, last.x);
    const double delta = t.fDelta * kRadiansPerDegree;
    const double out = t.fTurnRight ? t.fDirection - delta : t.fDirection + delta;
    const XCoordPt arc = t.fCurrentExact + XCoordPt(std::cos(t.fDirection), std::sin(t.fDirection)) * tangent;
    const XCoordPt next = arc + XCoordPt(std::cos(out), std::sin(out)) * tangent;
    CoordPt arcCorner, nextCorner;
    if (!Corner(arc, arcCorner) || !Corner(next, nextCorner)) return kAlertOutOfRange;
    if (arcCorner == t.fCurrent || nextCorner == arcCorner) return kAlertTooShort;
    t.fArcExact = arc;
    t.fArcPt = arcCorner;
    t.fNextExact = next;
    t.fNext = nextCorner;
    return 0;
}

}  // namespace

bool StartTraverse(CallBackBlock* cbp, TTraverse& t, const CoordPt& start) {
    t.fCBP = cbp;
    t.fPoly = 0;
    t.fDistance = 0;
    t.fDistanceExact = 0;
    t.fBearingAngle = 0;
    t.fCurrent = t.fPrevious = start;
    t.fCurrentExact = t.fPreviousExact = static_cast<XCoordPt>(start);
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

int16_t ComputeCourse(TTraverse& t) { return t.fIsBearing ? BearingCourse(t) : CurveCourse(t); }

int16_t AddCourse(TTraverse& t) {
    if (!t.fPoly) return kAlertCourseNoMemory;
    const int32_t before = VertexCount(t);
    const int32_t after = before + (t.fIsBearing ? 1 : 2);
    if (!ReserveExact(t, after)) return kAlertCourseNoMemory;
    const bool added = (t.fIsBearing || KT_AddVertex(t.fCBP, t.fPoly, &t.fArcPt, kVertexArc, t.fRadius)) &&
                       KT_AddVertex(t.fCBP, t.fPoly, &t.fNext, kVertexCorner, 0);
    if (!added) {
        for (int32_t n = VertexCount(t); n > before; --n) KT_DeleteVertex(t.fCBP, t.fPoly, n);
        return kAlertCourseNoMemory;
    }
    if (before == 1) PutExact(t, 1, static_cast<XCoordPt>(VertexAt(t, 1)));  // the point of beginning
    if (!t.fIsBearing) PutExact(t, after - 1, t.fArcExact);
    PutExact(t, after, t.fNextExact);
    t.fPrevious = t.fIsBearing ? t.fCurrent : t.fArcPt;
    t.fPreviousExact = t.fIsBearing ? t.fCurrentExact : t.fArcExact;
    t.fCurrent = t.fNext;
    t.fCurrentExact = t.fNextExact;
    return 0;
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
    t.fCurrentExact = ExactAt(t, n, t.fCurrent);
    t.fPrevious = n < 2 ? t.fCurrent : VertexAt(t, n - 1);
    t.fPreviousExact = n < 2 ? t.fCurrentExact : ExactAt(t, n - 1, t.fPrevious);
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

bool MakeTraverseRoom(TTraverse& t) {
    if (!t.fExact) t.fExact = NewHandleBlock(kExactFirstRoom * kExactSize);
    return t.fExact != 0;
}

void ReleaseTraverse(TTraverse& t) {
    if (t.fExact) FreeHandleBlock(t.fExact);
    t.fExact = 0;
}

}  // namespace boundline
