// Walking a path: the places at a spacing from an offset, each turned into
// a preview box or a copy of the selection.
#include "drafting/pathrepeat/PathWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/duplicate/Duplicate.h"
#include "frame/Geometry.h"
#include "host/HostClasses.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

namespace pathrepeat {
namespace {

// A copy may stand this far beyond an open path's end, which keeps the last
// copy despite the count step's rounding.
const double kEndTolerance = 0.5;
// A preview shows at most this many boxes: past it they tell the user nothing.
const int64_t kMostPreviewed = kCopiesWithoutAsking;

// The path's points in walking order: a line's two ends, or the polygon's
// vertices read cyclically, forward from vertex 1 or backward (a closed
// polygon from vertex 1 round to it again, an open one from its last vertex).
class TWalkPoints {
public:
    TWalkPoints(CallBackBlock* cbp, ObjectHandle path, bool line, bool closed, bool backward)
        : fPoly(cbp, path), fLine(line), fClosed(closed), fBackward(backward) {
        if (line) {
            KT_GetEndPoints(cbp, path, &fStart, &fEnd);
            fCount = 2;
        } else {
            int32_t n = fPoly.CountVertices();
            fVertices = n;
            fCount = n < 2 ? 0 : closed ? n + 1 : n;
        }
    }
    // One segment, as a line from `from` to `to`.
    TWalkPoints(const CoordPt& from, const CoordPt& to)
        : fPoly(nullptr, 0), fLine(true), fClosed(false), fBackward(false), fStart(from), fEnd(to), fCount(2) {}
    int32_t Count() const { return fCount; }
    CoordPt At(int32_t k) const {
        if (fLine) return (k == 0) != fBackward ? fStart : fEnd;
        if (!fBackward) return fPoly.VertexAt(k + 1);
        return fClosed ? fPoly.VertexAt(1 - k) : fPoly.VertexAt(fVertices - k);
    }

private:
    TVLPolygon fPoly;
    bool fLine, fClosed, fBackward;
    CoordPt fStart{0, 0}, fEnd{0, 0};
    int32_t fVertices = 0;
    int32_t fCount = 0;
};

XCoordPt X(const CoordPt& p) { return XCoordPt(p.x, p.y); }

// One copy of obj: a duplicate placed just before it, moved by target -
// reference point, turned about the target. The final handle (turning may
// replace the object), or 0 when the host made no copy.
ObjectHandle DupAndRotAndSwapObj(CallBackBlock* cbp, ObjectHandle obj, const CoordPt& target, const CoordPt& direction,
                                 Boolean rotate, const CoordPt& refPt) {
    ObjectHandle dup = KT_DuplicateObject(cbp, obj);
    if (!dup) return 0;
    KT_InsertObjectBefore(cbp, dup, obj);
    KT_SelectObject(cbp, dup, 1);
    KT_ResetObject(cbp, dup);
    // Across more than half the range the move is one coordinate too long:
    // it goes in two halves, each between the two places (checked to fit).
    int64_t dx = Diff64(target.x, refPt.x), dy = Diff64(target.y, refPt.y);
    int32_t hx = static_cast<int32_t>(dx / 2), hy = static_cast<int32_t>(dy / 2);
    KT_MoveObject(cbp, dup, hx, hy);
    KT_MoveObject(cbp, dup, static_cast<int32_t>(dx - hx), static_cast<int32_t>(dy - hy));
    if (rotate) {
        CoordPt centre = target;
        KT_RotateObject(cbp, &dup, &centre, duplicate::VectorAngle(direction) * kDegreesPerRadian);
    }
    return dup;
}

// r moved by (dx, dy); false where a side would leave the coordinates.
bool MovedRect(const CoordRect& r, int64_t dx, int64_t dy, CoordRect* out) {
    CoordRect m;
    if (!AddCoord(r.left, dx, &m.left) || !AddCoord(r.right, dx, &m.right) || !AddCoord(r.top, dy, &m.top) ||
        !AddCoord(r.bottom, dy, &m.bottom))
        return false;
    *out = m;
    return true;
}

// The way from a to b as a coordinate pair; only its angle counts, so a span
// wider than a coordinate is halved until it is one.
CoordPt Direction(const CoordPt& a, const CoordPt& b) {
    int64_t dx = Diff64(b.x, a.x), dy = Diff64(b.y, a.y);
    while (!FitsCoord(dx) || !FitsCoord(dy)) {
        dx /= 2;
        dy /= 2;
    }
    return CoordPt(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

// Whether the objects' box, moved from the reference point to the target
// (and turned there), stays within the coordinates.
bool CopyFits(const DupPathParams& p, const CoordPt& target, const CoordPt& direction, Boolean rotate) {
    const CoordRect& b = p.fBounds;
    const CoordPt& ref = p.fObjSet.fRefPt;
    double m[4] = {1, 0, 0, 1};
    if (rotate) duplicate::GetRotationMatrix(direction, m);
    for (const XCoordPt& c : {XCoordPt(b.left, b.top), XCoordPt(b.right, b.top), XCoordPt(b.right, b.bottom),
                              XCoordPt(b.left, b.bottom)}) {
        XCoordPt d = c - X(ref);
        CoordPt at;
        if (!RoundCoordPt(XCoordPt(d.x * m[0] + d.y * m[2] + target.x, d.x * m[1] + d.y * m[3] + target.y), &at))
            return false;
    }
    return true;
}

// The objects' box at the target, turned there when turning; a box that
// would leave the coordinates is not drawn.
void DrawDupPreviewRect(CallBackBlock* cbp, const DupPathParams& p, const CoordPt& target, const CoordPt& direction,
                        Boolean rotate) {
    const CoordPt& ref = p.fObjSet.fRefPt;
    CoordRect box;
    if (!CopyFits(p, target, direction, rotate)) return;
    if (!rotate) {
        if (MovedRect(p.fBounds, Diff64(target.x, ref.x), Diff64(target.y, ref.y), &box)) KT_DrawCoordRect(cbp, &box);
        return;
    }
    if (!MovedRect(p.fBounds, -int64_t{ref.x}, -int64_t{ref.y}, &box)) return;
    double m[4];
    duplicate::GetRotationMatrix(direction, m);
    duplicate::DrawTurnedBox(cbp, box, m, target);
}

struct WalkEnv {
    CallBackBlock* cbp;
    WalkMode mode;
    Boolean rotate;
    const DupPathParams* params;
    DupCopies* copies;
};

// At one place: false stops the walk.
bool DupAtPoint(WalkEnv& env, const CoordPt& target, const CoordPt& direction) {
    const DupPathParams& p = *env.params;
    if (env.mode == kWalkPreview) {
        DrawDupPreviewRect(env.cbp, p, target, direction, env.rotate);
        return true;
    }
    if (env.mode != kWalkPlace) return true;
    DupCopies& c = *env.copies;
    if (!CopyFits(p, target, direction, env.rotate)) {
        c.fFailed = c.fOutside = true;
        return false;
    }
    for (int32_t i = 0; i < p.fObjSet.fNumObjs; ++i) {
        ObjectHandle dup = c.fMade < c.fCapacity ? DupAndRotAndSwapObj(env.cbp, p.fObjSet.fObjs[i], target, direction,
                                                                       env.rotate, p.fObjSet.fRefPt)
                                                 : 0;
        if (!dup) {
            c.fFailed = true;
            return false;
        }
        c.fHandles[c.fMade++] = dup;
    }
    return true;
}

// Visits the places start, start + step, ... along the points; at most
// `limit`. An open path ends at its last point (within the tolerance); a
// closed one (the last point is the first) is gone round once, from the
// place at `start` round the outline, its return to that place left out.
int64_t WalkPoints(WalkEnv& env, const TWalkPoints& pts, bool closed, double start, double step, int64_t limit) {
    int32_t n = pts.Count();
    if (n < 2 || !(step > 0) || !std::isfinite(start)) return 0;
    double total = 0;
    int32_t lastLong = -1;  // the last segment with a length
    for (int32_t k = 0; k + 1 < n; ++k) {
        double len = (X(pts.At(k + 1)) - X(pts.At(k))).Length();
        total += len;
        if (len > 0) lastLong = k;
    }
    if (lastLong < 0) return 0;
    double first = start;
    if (closed) {
        first = std::fmod(start, total);
        if (first < 0) first += total;
    } else if (first < 0 || first > total + kEndTolerance) {
        return 0;
    }
    const int32_t segs = n - 1;
    int32_t j = 0;    // current segment, from point j to j + 1 (cyclic when closed)
    double cum = 0;   // walked length at the segment's start
    CoordPt a = pts.At(0), b = pts.At(1);
    double len = (X(b) - X(a)).Length();
    int64_t visited = 0;
    for (int64_t k = 0; k < limit; ++k) {
        double along = k * step;
        if (closed ? along >= total - kEndTolerance : first + along > total + kEndTolerance) break;
        double t = first + along;
        // A place on a corner belongs to the segment that ends there.
        while (len == 0 || t > cum + len) {
            if (!closed && j >= lastLong) break;
            cum += len;
            j = (j + 1) % segs;
            a = pts.At(j);
            b = pts.At(j + 1);
            len = (X(b) - X(a)).Length();
        }
        // The way along a segment may be longer than a coordinate; only the
        // place it reaches has to be one.
        XCoordPt v = (X(b) - X(a)) * (1 / len) * (t - cum);
        CoordPt target;
        if (!AddCoord(a.x, std::llround(v.x), &target.x) || !AddCoord(a.y, std::llround(v.y), &target.y)) break;
        ++visited;
        if (!DupAtPoint(env, target, Direction(a, b))) break;
    }
    return visited;
}

}  // namespace

double GetPathLength(CallBackBlock* cbp, ObjectHandle path, Boolean closed) {
    int16_t type = KT_GetObjectType(cbp, path);
    if (type == kObjLine || type == kObjWall) {
        CoordPt s, e;
        KT_GetEndPoints(cbp, path, &s, &e);
        return std::floor((X(e) - X(s)).Length() + 0.5);  // Round's, without its 32-bit limit
    }
    if (type != kObjPolygon && type != kObjPolyline) return 0;
    int32_t n = KT_CountVertices(cbp, path);
    double length = 0;
    CoordPt first{0, 0}, prev{0, 0};
    for (int32_t i = 1; i <= n; ++i) {
        CoordPt v;
        KT_GetVertex(cbp, path, i, &v, nullptr, nullptr);
        if (i == 1) first = v;
        else length += (X(v) - X(prev)).Length();
        prev = v;
    }
    if (closed && n > 1) length += (X(first) - X(prev)).Length();
    return length;
}

int64_t DupAlongPath(CallBackBlock* cbp, ObjectHandle path, int32_t* spacing, int32_t count, double offset,
                     Boolean rotate, WalkMode mode, const DupPathParams& params, DupCopies* copies) {
    if (!path || !spacing) return 0;
    int16_t type = KT_GetObjectType(cbp, path);
    if (type != kObjLine && type != kObjPolygon) return 0;
    bool line = type == kObjLine;
    bool closed = !line && KT_GetPolyShapeClose(cbp, path);
    int64_t limit = std::numeric_limits<int64_t>::max();
    if (count >= 1) {
        double L = GetPathLength(cbp, path, closed);
        if (count == 1) {
            *spacing = 0;
        } else if (closed) {
            // Evenly round: the count fills the whole outline.
            int32_t step;
            if (!ToCoord(std::llround(L) / count, &step)) return *spacing = 0;  // no copy fits that far apart
            *spacing = *spacing < 0 ? -step : step;
        } else {
            double d = *spacing >= 0 ? L - offset : -offset;
            if (!ToCoord(std::llround(d) / (count - 1), spacing)) return *spacing = 0;
        }
        limit = count;
    }
    if (*spacing == 0) return 0;
    // Counting stops once past what could be placed; a preview draws the first boxes only.
    if (mode == kWalkCount) limit = std::min(limit, kMostCopies + 1);
    if (mode == kWalkPreview) limit = std::min(limit, kMostPreviewed);
    bool backward = *spacing < 0;
    double step = std::fabs(static_cast<double>(*spacing));
    TWalkPoints pts(cbp, path, line, closed, backward);
    double start = offset;
    if (backward) {
        double total = 0;
        for (int32_t k = 0; k + 1 < pts.Count(); ++k) total += (X(pts.At(k + 1)) - X(pts.At(k))).Length();
        start = total - offset;
    }
    WalkEnv env{cbp, mode, rotate, &params, copies};
    return WalkPoints(env, pts, closed, start, step, limit);
}

void PreviewAlongSegment(CallBackBlock* cbp, const CoordPt& from, const CoordPt& to, int32_t step, int32_t count,
                         double offset, const DupPathParams& params) {
    WalkEnv env{cbp, kWalkPreview, params.fRotate, &params, nullptr};
    int64_t limit = count >= 2 ? std::min<int64_t>(count, kMostPreviewed) : kMostPreviewed;
    WalkPoints(env, TWalkPoints(from, to), false, offset, step, limit);
}

Boolean PlaceCopies(CallBackBlock* cbp, DupPathParams& params) {
    if (params.fOffsetByMouse && params.fOffsetOutside) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertOffsetOutside);
        return false;
    }
    int32_t count = WalkCount(params);
    int64_t places = DupAlongPath(cbp, params.fPath, &params.fSpacing, count, params.fOffset, params.fRotate,
                                  kWalkCount, params, nullptr);
    if (places <= 0 || params.fObjSet.fNumObjs <= 0) return true;
    int64_t total = places * params.fObjSet.fNumObjs;
    if (total > kCopiesWithoutAsking) {
        Str255 text;
        const unsigned char none[1] = {0};
        NumToString(static_cast<int32_t>(std::min(total, kMostCopies)), text);
        SetAlertTexts(text, none, none, none);
        if (total > kMostCopies) {
            KT_PostNoteAlert(cbp, kAlertList, kAlertTooManyCopies);
            return true;
        }
        if (!KT_Confirm(cbp, kAlertList, kConfirmManyCopies, 0)) return true;
    }
    DupCopies copies;
    copies.fHandles = new ObjectHandle[static_cast<size_t>(total)];
    if (!copies.fHandles) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return false;
    }
    copies.fCapacity = total;
    DupAlongPath(cbp, params.fPath, &params.fSpacing, count, params.fOffset, params.fRotate, kWalkPlace, params,
                 &copies);
    if (copies.fFailed) {
        // All or nothing: the copies made so far go again.
        for (int64_t i = 0; i < copies.fMade; ++i) KT_DeleteObject(cbp, copies.fHandles[i]);
        KT_PostNoteAlert(cbp, kAlertList, copies.fOutside ? kAlertCopyOutside : kAlertNoMemory);
    } else {
        for (int64_t i = 0; i < copies.fMade; ++i) KT_AddAfterSwapObject(cbp, copies.fHandles[i]);
    }
    delete[] copies.fHandles;
    return !copies.fFailed;
}

}  // namespace pathrepeat
