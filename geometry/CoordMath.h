// The coordinate arithmetic the frame and the stand-in share: the members
// of the host's coordinate records (host/Coords.h), the coordinate range and
// the scalar helpers. Below both, so it names nothing but host/Coords.h.
#pragma once

#include <cmath>
#include <cstdint>

#include "host/Coords.h"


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
