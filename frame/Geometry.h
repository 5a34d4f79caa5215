// The frame's geometry: the members of the host's coordinate records
// (host/Coords.h), lines, the scalar helpers and the angle constants.
#pragma once

#include <cmath>
#include <cstdint>

#include "host/HostTypes.h"

// Rounds half away from zero. Only for values known to be coordinates: a value
// outside the 32-bit range is undefined here; computed values go through
// RoundCoord or TruncCoord below.
inline int32_t Round(double v) { return v >= 0 ? static_cast<int32_t>(v + 0.5) : static_cast<int32_t>(v - 0.5); }

// ---- The coordinate range: every coordinate is a signed 32-bit value. A value
// computed in doubles or as a 64-bit sum becomes a coordinate through one of
// these, which say whether it fits instead of wrapping; on false *out is left
// as it was.
constexpr int64_t kCoordMin = INT32_MIN;
constexpr int64_t kCoordMax = INT32_MAX;

inline bool FitsCoord(int64_t v) { return v >= kCoordMin && v <= kCoordMax; }
inline bool FitsCoord(double v) { return v >= static_cast<double>(kCoordMin) && v <= static_cast<double>(kCoordMax); }

// Round's rounding (half away from zero), checked; false for NaN and infinities.
inline bool RoundCoord(double v, int32_t* out) {
    const double r = v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
    if (!FitsCoord(r)) return false;
    *out = static_cast<int32_t>(r);
    return true;
}

// Truncation toward zero, checked, forgiving floating-point error far below a
// coordinate: a typed 40 mm at 10 per mm is 400 even when the product comes out
// 399.99999999999994, while a genuine 399.6 still gives 399.
// The slack is relative (a few thousand rounding steps of a double) with a
// floor near zero, so even at 2e9 it stays a few thousandths of a coordinate.
inline double TruncSlack(double v) { return std::fmax(1e-9, std::fabs(v) * 1e-12); }
inline bool TruncCoord(double v, int32_t* out) {
    if (!std::isfinite(v)) return false;
    const double nearest = std::round(v);
    const double t = std::fabs(v - nearest) <= TruncSlack(v) ? nearest : std::trunc(v);
    if (!FitsCoord(t)) return false;
    *out = static_cast<int32_t>(t);
    return true;
}

// Sums and differences of coordinates, exact in 64 bits; the checked form
// stores the result only when it is a coordinate.
inline int64_t Sum64(int32_t a, int32_t b) { return static_cast<int64_t>(a) + b; }
inline int64_t Diff64(int32_t a, int32_t b) { return static_cast<int64_t>(a) - b; }
inline bool ToCoord(int64_t v, int32_t* out) {
    if (!FitsCoord(v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
}
inline bool AddCoord(int32_t a, int64_t b, int32_t* out) {
    if (b > 2 * kCoordMax + 1 || b < 2 * kCoordMin) return false;  // keeps the sum itself in range
    return ToCoord(a + b, out);
}
// The point half-way, floored as Half floors; always a coordinate.
inline int32_t MidCoord(int32_t a, int32_t b) { return static_cast<int32_t>(Sum64(a, b) >> 1); }
// Ties give the first argument.
inline int32_t Max(int32_t a, int32_t b) { return a >= b ? a : b; }
inline int32_t Min(int32_t a, int32_t b) { return a <= b ? a : b; }
inline double MinDouble(double a, double b) { return a <= b ? a : b; }
// Floor of a / 2 (arithmetic shift keeps the sign).
inline int32_t Half(int32_t a) { return a >> 1; }

// Wrap-around 32-bit arithmetic, done unsigned so it is defined behaviour.
inline int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

inline CoordPt CoordPt::operator+(const CoordPt& o) const { return CoordPt(WrapAdd(x, o.x), WrapAdd(y, o.y)); }
inline CoordPt CoordPt::operator-(const CoordPt& o) const { return CoordPt(WrapSub(x, o.x), WrapSub(y, o.y)); }
inline CoordPt CoordPt::operator-() const { return CoordPt(WrapSub(0, x), WrapSub(0, y)); }
inline CoordPt& CoordPt::operator+=(const CoordPt& o) { x = WrapAdd(x, o.x); y = WrapAdd(y, o.y); return *this; }
inline bool CoordPt::operator==(const CoordPt& o) const { return x == o.x && y == o.y; }
inline bool CoordPt::operator!=(const CoordPt& o) const { return !(*this == o); }
inline bool CoordPt::IsZero() const { return x == 0 && y == 0; }
inline CoordPt CoordPt::operator*(double s) const { return CoordPt(Round(s * x), Round(s * y)); }
inline CoordPt::operator XCoordPt() const { return XCoordPt(static_cast<double>(x), static_cast<double>(y)); }

inline XCoordPt XCoordPt::operator+(const XCoordPt& o) const { return XCoordPt(x + o.x, y + o.y); }
inline XCoordPt XCoordPt::operator-(const XCoordPt& o) const { return XCoordPt(x - o.x, y - o.y); }
inline XCoordPt XCoordPt::operator-() const { return XCoordPt(-x, -y); }
inline XCoordPt& XCoordPt::operator+=(const XCoordPt& o) { x += o.x; y += o.y; return *this; }
inline XCoordPt XCoordPt::operator*(double s) const { return XCoordPt(x * s, y * s); }
inline double XCoordPt::Length() const { return std::sqrt(x * x + y * y); }
inline XCoordPt XCoordPt::Normal() const { double l = Length(); return l > 0 ? XCoordPt(x / l, y / l) : XCoordPt(0, 0); }
inline XCoordPt::operator CoordPt() const { return CoordPt(Round(x), Round(y)); }
// The point rounded as Round rounds, checked: false (out untouched) when either
// coordinate leaves the range.
inline bool RoundCoordPt(const XCoordPt& p, CoordPt* out) {
    int32_t x, y;
    if (!RoundCoord(p.x, &x) || !RoundCoord(p.y, &y)) return false;
    *out = CoordPt(x, y);
    return true;
}

inline XCoordPt operator*(double s, const XCoordPt& p) { return p * s; }
inline double DotProduct(const XCoordPt& a, const XCoordPt& b) { return a.x * b.x + a.y * b.y; }

inline bool CoordPt3::operator==(const CoordPt3& o) const { return x == o.x && y == o.y && z == o.z; }
inline bool CoordPt3::operator!=(const CoordPt3& o) const { return !(*this == o); }

inline CoordPt CoordRect::Center() const { return CoordPt(MidCoord(left, right), MidCoord(top, bottom)); }
inline bool CoordRect::IsZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
inline void CoordRect::Union(const CoordRect& r) {
    top = Max(top, r.top);
    right = Max(right, r.right);
    left = Min(left, r.left);
    bottom = Min(bottom, r.bottom);
}
inline void CoordRect::MoveBy(const CoordPt& d) {
    left = WrapAdd(left, d.x);
    right = WrapAdd(right, d.x);
    top = WrapAdd(top, d.y);
    bottom = WrapAdd(bottom, d.y);
}
inline void CoordRect::Intersect(const CoordRect& r) {
    left = Max(left, r.left);
    bottom = Max(bottom, r.bottom);
    right = Min(right, r.right);
    top = Min(top, r.top);
    if (right < left || top < bottom) top = left = bottom = right = 0;
}
inline CoordRect CoordRect::Intersection(const CoordRect& r) const { CoordRect c = *this; c.Intersect(r); return c; }
inline bool CoordRect::operator==(const CoordRect& o) const {
    return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
}
inline bool CoordRect::operator!=(const CoordRect& o) const { return !(*this == o); }
inline bool CoordRect::Contains(const CoordPt& p) const {
    return left <= p.x && p.x <= right && bottom <= p.y && p.y <= top;
}

class TLine {
public:
    TLine() {}
    TLine(const CoordPt& s, const CoordPt& e) : fStart(s), fEnd(e) {}
    TLine(CallBackBlock* cbp, ObjectHandle line);  // end points from the host

    CoordPt Start() const { return fStart; }
    CoordPt End() const { return fEnd; }
    CoordPt Vector() const { return fEnd - fStart; }
    // End minus start exactly, in doubles: Vector wraps for a line longer
    // than half the coordinate range, so lengths and offsets use this.
    XCoordPt XVector() const { return static_cast<XCoordPt>(fEnd) - static_cast<XCoordPt>(fStart); }
    double Length() const { return XVector().Length(); }
    // v's signed length along the line's direction; 0 for a line of no length.
    double ScalarProjection(const XCoordPt& v) const {
        XCoordPt d = XVector();
        double len = d.Length();
        return len > 0 ? DotProduct(v, d) / len : 0;
    }

    // The signed perpendicular distance of pt from the line through the end
    // points: positive on the left of the direction start to end, 0 for a
    // line of no length.
    double Offset(const CoordPt& pt) const;
    // A new line parallel to this one at distance d by the same sign rule;
    // 0 when this one has no length or the new one leaves the coordinates.
    ObjectHandle OffsetLine(CallBackBlock* cbp, ObjectHandle line, double d) const;
    // The end points OffsetLine gives the new line; false when it makes none.
    bool OffsetEnds(double d, CoordPt& start, CoordPt& end) const;
    // The direction start to end as a unit vector, and it turned a quarter
    // left, (-u.y, u.x); both zero for a line of no length.
    XCoordPt UnitVector() const;
    XCoordPt UnitPerpVector() const;

    CoordPt fStart;
    CoordPt fEnd;

    // ---- extending to a boundary. `end` names an end: 0 the start, 1 the
    // end. Positions are signed distances along the line from its start
    // (0 at the start, Length() at the end); 0.0 stands for "none".
    // Sets *end to 1 when pt is nearer the end point than the start.
    inline void Picked(const CoordPt& pt, uint8_t* end) const;
    // Where the whole line through the end points crosses the boundary's
    // outline: the crossing nearest that end, wherever it lies; 0.0 for
    // none. `pt` is taken for the host's signature; callers pass the
    // no-point value. The host computes it (standin/callbacks/kt_extend.cpp).
    __attribute__((visibility("default"))) double NearestExtendOffset(CallBackBlock* cbp, ObjectHandle boundary,
                                                                      uint8_t end, const CoordPt& pt) const;
    // Of two positions, the one nearer that end; a 0.0 stands for none.
    inline double MinExtendOffset(double found, double best, uint8_t end) const;
    // ---- the line as the chord of a circular arc
    // The arc through both ends that bulges to the right of start -> end (to
    // the left when flag is not 0), its sagitta factor x half the chord, in
    // the form KT_CreateArc takes: the whole circle's box in whole
    // coordinates, and the start and sweep in degrees, running from the
    // start end to the other. The box's centre, within two units of the
    // true one, and radius are the whole numbers that keep both ends nearest
    // the circle. False, with a zero box
    // and angles, for a line of no length, a factor not above 0 or a circle
    // beyond the coordinates.
    Boolean AsChord(CallBackBlock* cbp, double factor, int16_t flag, CoordRect& frame, double& start,
                    double& sweep) const;
};

inline double TLine::Offset(const CoordPt& pt) const {
    const XCoordPt v = XVector();
    const double len = v.Length();
    if (!(len > 0)) return 0;
    const XCoordPt w = static_cast<XCoordPt>(pt) - static_cast<XCoordPt>(fStart);
    return (v.x * w.y - v.y * w.x) / len;
}

inline XCoordPt TLine::UnitVector() const { return TXLine(fStart, fEnd).Vector().Normal(); }
inline XCoordPt TLine::UnitPerpVector() const { return TXLine(fStart, fEnd).UnitPerpVector(); }

inline bool TLine::OffsetEnds(double d, CoordPt& start, CoordPt& end) const {
    const XCoordPt v = XVector();
    const double len = v.Length();
    if (!(len > 0) || !std::isfinite(d)) return false;
    const XCoordPt shift(-v.y * d / len, v.x * d / len);
    const XCoordPt ends[2] = {static_cast<XCoordPt>(fStart) + shift, static_cast<XCoordPt>(fEnd) + shift};
    CoordPt out[2];
    for (int i = 0; i < 2; ++i)
        if (!RoundCoordPt(ends[i], &out[i])) return false;
    start = out[0];
    end = out[1];
    return true;
}

inline const XCoordPt& TXLine::Start() const { return fStart; }
inline const XCoordPt& TXLine::End() const { return fEnd; }
inline XCoordPt TXLine::Vector() const { return fEnd - fStart; }
inline double TXLine::Length() const { return Vector().Length(); }
inline double TXLine::TFromP(const CoordPt& p) const {
    XCoordPt v = Vector();
    double len2 = DotProduct(v, v);
    return len2 > 0 ? DotProduct(static_cast<XCoordPt>(p) - fStart, v) / len2 : 0;
}
inline double TXLine::YIntercept() const { return fStart.y - (fEnd.y - fStart.y) / (fEnd.x - fStart.x) * fStart.x; }
inline XCoordPt TXLine::UnitPerpVector() const {
    XCoordPt u = Vector().Normal();
    return XCoordPt(-u.y, u.x);
}
inline double TXLine::Angle() const {
    XCoordPt v = Vector();
    return v.x == 0 && v.y == 0 ? 0 : std::atan2(v.y, v.x) * 57.29577951308232;
}

// The one value of pi: the host's code uses it too.
constexpr double kPi = 3.141592653589793;

// ---- TLine::AsChord
inline Boolean TLine::AsChord(CallBackBlock*, double factor, int16_t flag, CoordRect& frame, double& start,
                              double& sweep) const {
    frame = CoordRect(0, 0, 0, 0);
    start = sweep = 0;
    const XCoordPt a = static_cast<XCoordPt>(fStart), b = static_cast<XCoordPt>(fEnd);
    const XCoordPt d = b - a;
    const double chord = d.Length();
    if (!(chord > 0) || !(factor > 0) || !std::isfinite(factor)) return false;
    const double half = chord / 2, sagitta = factor * half;
    const double radius = (half * half + sagitta * sagitta) / (2 * sagitta);
    const double side = flag ? -1.0 : 1.0;  // +1: the bulge is on the right
    const XCoordPt left(-d.y / chord, d.x / chord);
    // The centre lies across the chord from the bulge, radius - sagitta from it.
    const XCoordPt centre = (a + b) * 0.5 + left * (side * (radius - sagitta));
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radius)) return false;

    // Of the whole points within two units of the centre, the one whose whole
    // radius misses the two ends least, a unit of miss weighing as ten of
    // moving the centre: the nearest whole point alone can miss by more than
    // a unit, and the arcs of a cloud must meet.
    double best = 0;
    double cx = 0, cy = 0, r = 0;
    bool found = false;
    const double x0 = std::round(centre.x), y0 = std::round(centre.y);
    for (int i = -2; i <= 2; ++i) {
        for (int j = -2; j <= 2; ++j) {
            const XCoordPt c(x0 + i, y0 + j);
            const double shift = (c - centre).Length();
            if (shift > 2) continue;
            const double d0 = (a - c).Length(), d1 = (b - c).Length();
            const double rr = std::round((d0 + d1) / 2);
            const double cost = std::fmax(std::fabs(rr - d0), std::fabs(rr - d1)) + 0.1 * shift;
            if (!found || cost < best) {
                found = true;
                best = cost;
                cx = c.x;
                cy = c.y;
                r = rr;
            }
        }
    }
    CoordRect box;
    if (!(r > 0) || !RoundCoord(cx - r, &box.left) || !RoundCoord(cy + r, &box.top) || !RoundCoord(cx + r, &box.right) ||
        !RoundCoord(cy - r, &box.bottom))
        return false;
    frame = box;
    const double kDeg = 180 / kPi;
    const double t0 = std::atan2(a.y - cy, a.x - cx) * kDeg, t1 = std::atan2(b.y - cy, b.x - cx) * kDeg;
    // A sagitta of f half-chords turns through 4 atan(f); the whole centre
    // moves the ends' angles only a little from that.
    const double nominal = side * 4 * std::atan(factor) * kDeg;
    sweep = nominal + std::remainder(t1 - t0 - nominal, 360.0);
    start = t0 < 0 ? t0 + 360 : t0;
    return true;
}

// Set by static initialisers when the library is loaded.
extern const double kDegreesPerRadian;
extern const double kRadiansPerDegree;

// ---------------------------------------------------------------- lines extended to a boundary

inline void TLine::Picked(const CoordPt& pt, uint8_t* end) const {
    const XCoordPt p = static_cast<XCoordPt>(pt);
    if (end) *end = (p - static_cast<XCoordPt>(fEnd)).Length() < (p - static_cast<XCoordPt>(fStart)).Length() ? 1 : 0;
}

// Ties keep the best so far.
inline double TLine::MinExtendOffset(double found, double best, uint8_t end) const {
    if (found == 0.0) return best;
    if (best == 0.0) return found;
    const double at = end ? Length() : 0.0;
    return std::fabs(found - at) < std::fabs(best - at) ? found : best;
}
