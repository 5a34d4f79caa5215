// The coordinate records that cross the host interface by address and by
// value: their fields, widths and order are binding. Constructors take x
// first; the other members are in geometry/CoordMath.h, which every
// file that calls them includes.
#pragma once

#include <cstddef>
#include <cstdint>

struct XCoordPt;

struct CoordPt {
    int32_t y;
    int32_t x;

    CoordPt() {}
    CoordPt(int32_t xv, int32_t yv) : y(yv), x(xv) {}
    void Set(int32_t xv, int32_t yv) { x = xv; y = yv; }

    inline CoordPt operator+(const CoordPt& o) const;
    inline CoordPt operator-(const CoordPt& o) const;
    inline CoordPt operator-() const;
    inline CoordPt& operator+=(const CoordPt& o);
    inline bool operator==(const CoordPt& o) const;
    inline bool operator!=(const CoordPt& o) const;
    inline bool IsZero() const;
    inline CoordPt operator*(double s) const;
    inline operator XCoordPt() const;
};

struct XCoordPt {
    double y;
    double x;

    XCoordPt() {}
    XCoordPt(double xv, double yv) : y(yv), x(xv) {}

    inline XCoordPt operator+(const XCoordPt& o) const;
    inline XCoordPt operator-(const XCoordPt& o) const;
    inline XCoordPt operator-() const;
    inline XCoordPt& operator+=(const XCoordPt& o);
    inline XCoordPt operator*(double s) const;
    inline double Length() const;
    // Unit vector of the same direction; the zero vector stays zero.
    inline XCoordPt Normal() const;
    inline operator CoordPt() const;
};

struct CoordPt3 {
    int32_t x;
    int32_t y;
    int32_t z;

    CoordPt3() {}
    CoordPt3(int32_t xv, int32_t yv, int32_t zv) : x(xv), y(yv), z(zv) {}
    void Set(const CoordPt& p, int32_t zv) { x = p.x; y = p.y; z = zv; }

    inline bool operator==(const CoordPt3& o) const;
    inline bool operator!=(const CoordPt3& o) const;
};

// y grows upwards, so top is the larger y.
struct CoordRect {
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;

    CoordRect() {}
    CoordRect(int32_t l, int32_t t, int32_t r, int32_t b) : top(t), left(l), bottom(b), right(r) {}
    void Set(int32_t l, int32_t t, int32_t r, int32_t b) { left = l; top = t; right = r; bottom = b; }

    inline CoordPt Center() const;
    inline bool IsZero() const;
    inline void Union(const CoordRect& r);
    inline void MoveBy(const CoordPt& d);
    // Empty when they do not meet: all four fields 0.
    inline void Intersect(const CoordRect& r);
    inline CoordRect Intersection(const CoordRect& r) const;
    inline bool operator==(const CoordRect& o) const;
    inline bool operator!=(const CoordRect& o) const;
    // The border counts as inside.
    inline bool Contains(const CoordPt& p) const;
};

// A line between two real points; a host wall's centre line and faces are
// these.
class TXLine {
public:
    TXLine() {}
    TXLine(const XCoordPt& s, const XCoordPt& e) : fStart(s), fEnd(e) {}

    inline const XCoordPt& Start() const;
    inline const XCoordPt& End() const;
    inline XCoordPt Vector() const;
    inline double Length() const;
    // Where p projects onto the line: 0 at its start, 1 at its end; 0 for a line of no length.
    inline double TFromP(const CoordPt& p) const;
    // Where the line, extended, crosses x = 0; not finite for a vertical line.
    inline double YIntercept() const;
    // The unit direction turned a quarter left, (-u.y, u.x); zero for a line of no length.
    inline XCoordPt UnitPerpVector() const;
    // The direction from start to end, in degrees from +x toward +y; 0 for a line of no length.
    inline double Angle() const;

    XCoordPt fStart;
    XCoordPt fEnd;
};

static_assert(sizeof(CoordPt) == 8 && offsetof(CoordPt, y) == 0 && offsetof(CoordPt, x) == 4, "CoordPt: y, then x");
static_assert(sizeof(XCoordPt) == 16 && offsetof(XCoordPt, y) == 0 && offsetof(XCoordPt, x) == 8,
              "XCoordPt: y, then x");
static_assert(sizeof(CoordPt3) == 12 && offsetof(CoordPt3, x) == 0 && offsetof(CoordPt3, y) == 4 &&
                  offsetof(CoordPt3, z) == 8,
              "CoordPt3: x, y, z");
static_assert(sizeof(CoordRect) == 16 && offsetof(CoordRect, top) == 0 && offsetof(CoordRect, left) == 4 &&
                  offsetof(CoordRect, bottom) == 8 && offsetof(CoordRect, right) == 12,
              "CoordRect: top, left, bottom, right");
