// The extension itself: which end of the object, how far over each
// boundary, and the change to the object. The crossings are the host's.
#include "drafting/reacher/ExtendJob.h"

#include <cmath>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"

namespace reacher {

namespace {

// The point argument the host's line member takes: always none here.
CoordPt NoPoint() { return CoordPt(kNoExtendCoord, kNoExtendCoord); }

// `from` moved `distance` along the unit vector u, the move rounded first
// as Round rounds; false when the point leaves the coordinates. A move may
// be longer than a coordinate holds and still end inside the range.
bool PointAlong(const CoordPt& from, const XCoordPt& u, double distance, CoordPt& out) {
    const double dx = distance * u.x, dy = distance * u.y;
    const double kLongest = 4 * static_cast<double>(kCoordMax);  // longer can never land inside
    if (!(std::fabs(dx) <= kLongest && std::fabs(dy) <= kLongest)) return false;
    int32_t x, y;
    if (!AddCoord(from.x, std::llround(dx), &x) || !AddCoord(from.y, std::llround(dy), &y)) return false;
    out = CoordPt(x, y);
    return true;
}

// The open polygon's or polyline's segment at the end the click is nearer
// along its path: vertex 2 to vertex 1 when the click lies in the first half
// of its length, else vertex n - 1 to vertex n. False for fewer than two
// vertices or a closed shape.
bool EndSegment(CallBackBlock* cbp, ObjectHandle h, const CoordPt& click, TLine& segment, int32_t& endVertex) {
    const int16_t type = KT_GetObjectType(cbp, h);
    if ((type != kObjPolygon && type != kObjPolyline) || KT_GetPolyShapeClose(cbp, h)) return false;
    const int32_t n = KT_CountVertices(cbp, h);
    if (n < 2) return false;
    bool atStart;
    if (type == kObjPolygon) {
        const TVLPolygon poly(cbp, h);
        atStart = poly.GetPolyLength() / 2 > poly.PathLengthFromStart(click);
        segment = atStart ? TLine(poly.VertexAt(2), poly.VertexAt(1)) : TLine(poly.VertexAt(n - 1), poly.VertexAt(n));
    } else {
        const TVLPolyline line(cbp, h);
        atStart = line.GetPolyLength() / 2 > line.PathLengthFromStart(click);
        segment = atStart ? TLine(line.NextControlPoint(1), line.VertexAt(1))
                          : TLine(line.PriorControlPoint(n), line.VertexAt(n));
    }
    endVertex = atStart ? 1 : n;
    return true;
}

void LineExtendData(CallBackBlock* cbp, ObjectHandle boundary, TExtendJob& job) {
    const TLine line(cbp, job.fObject);
    uint8_t end = 0;
    line.Picked(job.fClick, &end);
    double found = line.NearestExtendOffset(cbp, boundary, end, NoPoint());
    // The clicked end is the one that moves: a crossing behind the other
    // end would move that one instead, and counts as none.
    if (end ? found < 0 : found > line.Length()) found = 0.0;
    job.fBestOffset = line.MinExtendOffset(found, job.fBestOffset, end);
}

// Polygons and polylines: the end segment runs towards the end, so its
// end 1 is the one extended.
void PolyExtendData(CallBackBlock* cbp, ObjectHandle boundary, TExtendJob& job) {
    TLine segment;
    int32_t endVertex = 0;
    if (!boundary || !EndSegment(cbp, job.fObject, job.fClick, segment, endVertex)) return;
    double found = segment.NearestExtendOffset(cbp, boundary, 1, NoPoint());
    // At or behind the segment's start the end would fold back over it.
    if (found < 0) found = 0.0;
    job.fBestOffset = segment.MinExtendOffset(found, job.fBestOffset, 1);
}

void ArcExtendData(CallBackBlock* cbp, ObjectHandle boundary, TExtendJob& job) {
    const TVLArc arc(cbp, job.fObject);
    if (!arc.Picked(static_cast<XCoordPt>(job.fClick), &job.fArcEnd)) return;
    const CoordPt found = arc.NearestExtendPt(cbp, boundary, job.fArcEnd);
    job.fArcPoint = arc.MinExtendPt(found, job.fArcPoint, job.fArcEnd);
}

bool ExtendLine(CallBackBlock* cbp, const TExtendJob& job) {
    if (job.fBestOffset == 0.0) return false;
    const TLine line(cbp, job.fObject);
    CoordPt moved;
    if (!PointAlong(line.fStart, line.UnitVector(), job.fBestOffset, moved)) return false;
    // Between the ends the boundary already crosses the line: it stays.
    if (job.fBestOffset > line.Length()) KT_SetEndPoints(cbp, job.fObject, &line.fStart, &moved);
    else if (job.fBestOffset < 0) KT_SetEndPoints(cbp, job.fObject, &moved, &line.fEnd);
    return true;
}

// The end vertex goes onto the boundary, nearer or farther; it becomes a
// plain corner.
bool ExtendPolyEnd(CallBackBlock* cbp, const TExtendJob& job) {
    TLine segment;
    int32_t endVertex = 0;
    if (!(job.fBestOffset > 0.0) || !EndSegment(cbp, job.fObject, job.fClick, segment, endVertex)) return false;
    CoordPt moved;
    if (!PointAlong(segment.fStart, segment.UnitVector(), job.fBestOffset, moved)) return false;
    KT_SetVertex(cbp, job.fObject, endVertex, &moved, kVertexCorner, 0);
    return true;
}

bool ExtendArcEnd(CallBackBlock* cbp, const TExtendJob& job) {
    if (IsNoExtendPoint(job.fArcPoint)) return false;
    TVLArc(cbp, job.fObject).Extend2(job.fArcPoint, job.fArcEnd);
    return true;
}

}  // namespace

bool CanExtend(CallBackBlock* cbp, ObjectHandle h) {
    switch (KT_GetObjectType(cbp, h)) {
        case kObjLine:
        case kObjPolygon:
        case kObjArc:
        case kObjPolyVariant:
        case kObjQuarterArc:
        case kObjPolyline: return true;
        default: return false;
    }
}

bool RegisterObject(CallBackBlock* cbp, TExtendJob& job) {
    const ObjectHandle quarter = job.fObject;
    if (KT_GetObjectType(cbp, quarter) != kObjQuarterArc) {
        KT_AddBothSwapObject(cbp, quarter);
        return true;
    }
    CoordRect bounds;
    KT_GetObjectBounds(cbp, quarter, &bounds);
    const ObjectHandle arc = TVLQArc(bounds, KT_GetQArcQuadrant(cbp, quarter)).ArcFromQArc(cbp);
    if (!arc) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return false;
    }
    CopyAttributes(cbp, quarter, arc);
    KT_SelectObject(cbp, arc, KT_IsSelected(cbp, quarter));
    // Registered while it still stands where it stood, so that undo puts
    // it back there.
    KT_AddBeforeSwapObject(cbp, quarter);
    KT_InsertObjectBefore(cbp, arc, quarter);
    Str255 name;
    KT_GetObjectName(cbp, quarter, name);
    KT_DeleteObject(cbp, quarter);
    // Named once the quarter arc is gone, so that the name is free.
    if (name[0]) KT_SetObjectName(cbp, arc, name);
    KT_AddAfterSwapObject(cbp, arc);
    job.fObject = arc;
    return true;
}

void FEOGetObjExtData(ObjectHandle boundary, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TExtendJob& job = *static_cast<TExtendJob*>(env);
    if (!job.fObject || boundary == job.fObject) return;
    switch (KT_GetObjectType(cbp, job.fObject)) {
        case kObjLine: LineExtendData(cbp, boundary, job); break;
        case kObjPolygon:
        case kObjPolyline: PolyExtendData(cbp, boundary, job); break;
        case kObjArc: ArcExtendData(cbp, boundary, job); break;
        default: break;  // a quarter arc is an arc by now; type 8 is not extended
    }
}

void ApplyExtension(CallBackBlock* cbp, TExtendJob& job) {
    if (!job.fObject) return;
    switch (KT_GetObjectType(cbp, job.fObject)) {
        case kObjLine: job.fDone = ExtendLine(cbp, job); break;
        case kObjPolygon:
        case kObjPolyline: job.fDone = ExtendPolyEnd(cbp, job); break;
        case kObjArc: job.fDone = ExtendArcEnd(cbp, job); break;
        default: break;
    }
}

}  // namespace reacher
