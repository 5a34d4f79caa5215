#include "generators/beamshape/ShapeOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/Geometry.h"
#include "host/KTESDK.h"

namespace {

const double kInt32Max = std::numeric_limits<int32_t>::max();

// The flanges' inner slopes, in degrees.
const double kChannelSlope = 8.25;
const double kTaperedISlope = 8.5;

// Each length is truncated toward zero as it is made, and later lengths are
// made from the truncated ones; kept in doubles until the outline is known to
// fit 32 bits.
double T(double v) { return std::trunc(v); }

struct Builder {
    ShapeVertex* out;
    int16_t count = 0;
    bool fits = true;
    void Add(double x, double y, int16_t type, double radius) {
        fits = fits && std::abs(x) < kInt32Max && std::abs(y) < kInt32Max && std::abs(radius) < kInt32Max;
        ShapeVertex& v = out[count++];
        v.p = fits ? CoordPt(static_cast<int32_t>(x), static_cast<int32_t>(y)) : CoordPt(0, 0);
        v.type = type;
        v.radius = fits ? static_cast<int32_t>(radius) : 0;
    }
    void Corner(double x, double y) { Add(x, y, kVertexCorner, 0); }
    void Arc(double x, double y, double radius) { Add(x, y, kVertexArc, radius); }
};

double Tan(double degrees) { return std::tan(degrees * kPi / 180); }

}  // namespace

bool ShapeOutline(const ShapeRecord& r, const CoordPt& centre, ShapeVertex* out, int16_t& count) {
    count = 0;
    const double s = r.fScale;
    const double A = T(r.fDepth / 2 * s), B = T(r.fWidth / 2 * s);
    const double Th = T(s * r.fFlangeThickness), W = T(s * r.fWebThickness);
    Builder b{out};
    switch (r.fKind) {
        case kShapeWideFlange:
        case kShapeTee: {
            const double w = T(W / 2), rad = T(W * 0.875);
            b.Corner(-B, A);
            b.Corner(B, A);
            b.Corner(B, A - Th);
            b.Arc(w, A - Th, rad);
            if (r.fKind == kShapeTee) {
                b.Corner(w, -A);
                b.Corner(-w, -A);
            } else {
                b.Arc(w, -A + Th, rad);
                b.Corner(B, -A + Th);
                b.Corner(B, -A);
                b.Corner(-B, -A);
                b.Corner(-B, -A + Th);
                b.Arc(-w, -A + Th, rad);
            }
            b.Arc(-w, A - Th, rad);
            b.Corner(-B, A - Th);
            break;
        }
        case kShapeChannel: {
            // The back on the left, the flanges pointing right.
            const double L = (r.fWidth - r.fWebThickness) / 2 * s;
            const double d = Tan(kChannelSlope) * L;
            const double T1 = T(Th - d), T2 = T(Th + d);  // at the toe, at the root
            const double r1 = T(T1 * 1.0), r2 = T(T2 * 0.75);
            const double xr = T(B - 2 * L);
            b.Corner(-B, A);
            b.Corner(B, A);
            b.Arc(B, A - T1, r1);
            b.Arc(xr, A - T2, r2);
            b.Arc(xr, -A + T2, r2);
            b.Arc(B, -A + T1, r1);
            b.Corner(B, -A);
            b.Corner(-B, -A);
            break;
        }
        case kShapeTaperedI: {
            // The table's flange thickness holds at the middle of each flange leg.
            const double q = T((r.fWidth - r.fWebThickness) / 4 * s);
            const double g = T(q * 2);
            const double d = T(Tan(kTaperedISlope) * q);
            const double T1 = Th - d, T2 = d + Th;
            const double r1 = T(T1 * 1.0), r2 = T(T2 * 0.5);
            b.Corner(-B, A);
            b.Corner(B, A);
            b.Arc(B, A - T1, r1);
            b.Arc(B - g, A - T2, r2);
            b.Arc(B - g, -A + T2, r2);
            b.Arc(B, -A + T1, r1);
            b.Corner(B, -A);
            b.Corner(-B, -A);
            b.Arc(-B, -A + T1, r1);
            b.Arc(-B + g, -A + T2, r2);
            b.Arc(-B + g, A - T2, r2);
            b.Arc(-B, A - T1, r1);
            break;
        }
        case kShapeAngle: {
            // The vertical leg on the left, the horizontal one at the bottom.
            const double X = T(r.fWidth / 2 * s), Y = T(r.fDepth / 2 * s), t = T(s * r.fLegThickness);
            const double rt = T(t * 1.0), rr = T(t * 1.25);
            b.Corner(-X, Y);
            b.Arc(-X + t, Y, rt);
            b.Arc(-X + t, -Y + t, rr);
            b.Arc(X, -Y + t, rt);
            b.Corner(X, -Y);
            b.Corner(-X, -Y);
            break;
        }
        default: return false;
    }
    // Moved by the view centre, every vertex must still be a coordinate.
    for (int16_t i = 0; i < b.count && b.fits; ++i)
        b.fits = std::abs(static_cast<double>(out[i].p.x) + centre.x) < kInt32Max &&
                 std::abs(static_cast<double>(out[i].p.y) + centre.y) < kInt32Max;
    count = b.fits ? b.count : 0;
    return b.fits;
}

bool OutlineHasNegativeLength(const ShapeRecord& s, const ShapeVertex* v, int16_t count) {
    if (s.fDepth < 0 || s.fWidth < 0) return true;
    if (s.fKind == kShapeAngle ? s.fLegThickness < 0 : s.fFlangeThickness < 0 || s.fWebThickness < 0) return true;
    for (int16_t i = 0; i < count; ++i)
        if (v[i].radius < 0) return true;
    return false;
}

namespace {

// The sign of the turn a, b, c: 1 left, -1 right, 0 in line.
int Turn(const CoordPt& a, const CoordPt& b, const CoordPt& c) {
    const double v = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                     (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
    return (v > 0) - (v < 0);
}

bool Within(const CoordPt& a, const CoordPt& b, const CoordPt& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool SegmentsMeet(const CoordPt& a, const CoordPt& b, const CoordPt& c, const CoordPt& d) {
    const int t1 = Turn(a, b, c), t2 = Turn(a, b, d), t3 = Turn(c, d, a), t4 = Turn(c, d, b);
    if (t1 * t2 < 0 && t3 * t4 < 0) return true;
    return (t1 == 0 && Within(a, b, c)) || (t2 == 0 && Within(a, b, d)) || (t3 == 0 && Within(c, d, a)) ||
           (t4 == 0 && Within(c, d, b));
}

// Neighbouring sides a-b and b-c lie over each other.
bool FoldsBack(const CoordPt& a, const CoordPt& b, const CoordPt& c) {
    const double dot = (static_cast<double>(a.x) - b.x) * (static_cast<double>(c.x) - b.x) +
                       (static_cast<double>(a.y) - b.y) * (static_cast<double>(c.y) - b.y);
    return Turn(a, b, c) == 0 && dot > 0;
}

}  // namespace

bool OutlineCrossesItself(const ShapeVertex* vertices, int16_t n) {
    // Corners that repeat the one before are one corner (a leg of no length).
    CoordPt v[kMaxShapeVertices];
    int16_t count = 0;
    for (int16_t i = 0; i < n && i < kMaxShapeVertices; ++i)
        if (count == 0 || vertices[i].p.x != v[count - 1].x || vertices[i].p.y != v[count - 1].y)
            v[count++] = vertices[i].p;
    while (count > 1 && v[count - 1].x == v[0].x && v[count - 1].y == v[0].y) --count;
    if (count < 3) return true;
    for (int16_t i = 0; i < count; ++i) {
        const CoordPt &a = v[i], &b = v[(i + 1) % count];
        for (int16_t j = i + 1; j < count; ++j) {
            // Neighbouring sides share a corner; they meet only by folding back.
            const bool next = j == i + 1, wrap = i == 0 && j == count - 1;
            const CoordPt &c = v[j], &d = v[(j + 1) % count];
            if (next || wrap) {
                if (next ? FoldsBack(a, b, d) : FoldsBack(c, a, b)) return true;
                continue;
            }
            if (SegmentsMeet(a, b, c, d)) return true;
        }
    }
    return false;
}

namespace {

bool DrawOutline(CallBackBlock* cbp, const ShapeRecord* s, int16_t kind) {
    if (!s || s->fKind != kind) return false;
    CoordPt c(0, 0);
    KT_GetViewCenter(cbp, &c);
    ShapeVertex v[kMaxShapeVertices];
    int16_t n = 0;
    if (!ShapeOutline(*s, c, v, n)) return false;
    const ObjectHandle h = KT_CreatePolyshape(cbp);
    if (!h) return false;
    for (int16_t i = 0; i < n; ++i) {
        if (!KT_AddVertex(cbp, h, &v[i].p, v[i].type, v[i].radius)) {
            // A part of an outline is no section: nothing stays.
            KT_DeleteObject(cbp, h);
            return false;
        }
    }
    KT_SetPolyShapeClose(cbp, h, true);
    KT_ResetObject(cbp, h);
    KT_MoveObject(cbp, h, c.x, c.y);
    KT_AddAfterSwapObject(cbp, h);
    return true;
}

}  // namespace

bool DrawIShape(CallBackBlock* cbp, const ShapeRecord* s) { return DrawOutline(cbp, s, kShapeWideFlange); }
bool DrawChannelShape(CallBackBlock* cbp, const ShapeRecord* s) { return DrawOutline(cbp, s, kShapeChannel); }
bool DrawTaperedIShape(CallBackBlock* cbp, const ShapeRecord* s) { return DrawOutline(cbp, s, kShapeTaperedI); }
bool DrawAngleShape(CallBackBlock* cbp, const ShapeRecord* s) { return DrawOutline(cbp, s, kShapeAngle); }
bool DrawTeeShape(CallBackBlock* cbp, const ShapeRecord* s) { return DrawOutline(cbp, s, kShapeTee); }

bool DrawShape(CallBackBlock* cbp, const ShapeRecord* s) {
    if (!s) return false;
    switch (s->fKind) {
        case kShapeWideFlange: return DrawIShape(cbp, s);
        case kShapeChannel: return DrawChannelShape(cbp, s);
        case kShapeTaperedI: return DrawTaperedIShape(cbp, s);
        case kShapeAngle: return DrawAngleShape(cbp, s);
        case kShapeTee: return DrawTeeShape(cbp, s);
        default: return false;
    }
}
