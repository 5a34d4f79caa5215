// The frame's geometry: lines through the host (TLine) and the angle
// constants, on the coordinate arithmetic of geometry/CoordMath.h.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/CoordMath.h"
#include "host/HostTypes.h"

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
