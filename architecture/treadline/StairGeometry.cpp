/*
 * Computes the stair's plan geometry in doubles and turns it into document coordinates. Lengths
 * come in as inches. MakeFlight multiplies them by the units per inch and truncates them through
 * TruncCoord, which counts in gHeld each value it has to hold to the 32-bit range. MakeFlight
 * compares that count before and after building a flight to flag one that left the coordinates.
 * Tread counts pass through Ratio, which snaps quotients that are nearly whole, and through
 * Clamp16 into int16_t.
 */
#include "architecture/treadline/StairGeometry.h"

#include <cmath>
#include <cstdlib>

#include "frame/Geometry.h"

namespace treadline {

namespace {
// Running count of the values TruncCoord has held to range. It only grows, so callers compare two
// readings instead of testing for zero.
uint32_t gHeld = 0;
}

int32_t TruncCoord(double v) {
    int32_t c = 0;
    if (::TruncCoord(v, &c)) return c;  // a typed length back from inches is whole again
    ++gHeld;
    // NaN counts as held and gives 0. Any other value that fails the conversion is held to the end
    // of the range on its own sign.
    if (!(v == v)) return 0;
    return v > 0 ? 2147483647 : -2147483647;
}

uint32_t HeldToRange() { return gHeld; }

namespace {

int16_t Clamp16(double v) {
    // Zero, negative and NaN values all give 0, anything from 32767 up gives 32767, and the rest
    // is truncated.
    if (!(v > 0)) return 0;
    if (v >= 32767) return 32767;
    return static_cast<int16_t>(v);
}

// a / b as a count: lengths converted from typed units carry floating-point
// error (3300 mm over 150 mm comes out 21.999999999999996), so a quotient
// that misses a whole number by no more than that is the whole number.
double Ratio(double a, double b) {
    const double r = a / b;
    const double nearest = std::round(r);
    // TruncSlack(r) sets how close counts as whole; a quotient outside it is returned unchanged.
    return std::fabs(r - nearest) <= TruncSlack(r) ? nearest : r;
}

double Length(DPt a, DPt b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); }

}  // namespace

void OffsetStairLine(DPt p0, DPt p1, int16_t align, double width, DPt& q0, DPt& q1) {
    q0 = p0;
    q1 = p1;
    double len = Length(p0, p1);
    // A centre alignment, or a drag of no length, keeps the dragged line as the centre line.
    if (align == 2 || len == 0) return;
    double ux = (p1.x - p0.x) / len, uy = (p1.y - p0.y) / len, h = width / 2;
    double vx = h * uy, vy = -h * ux;  // half the width to the right of the walk
    if (align != 1) {
        vx = -vx;
        vy = -vy;
    }
    q0 = DPt{p0.x + vx, p0.y + vy};
    q1 = DPt{p1.x + vx, p1.y + vy};
}

int16_t CountTreads(double run, double tread, bool fit, int16_t lo, int16_t hi) {
    if (lo < 0) lo = 0;
    if (hi < 0) hi = 0;
    // A run or tread that is not positive, NaN included, gives no treads, or lo under fit-to-rise.
    if (!(run > 0) || !(tread > 0)) return fit ? lo : 0;
    int16_t n = Clamp16(Ratio(run, tread));
    if (!fit) return n;
    if (n < lo) return lo;
    if (n > hi) return hi;
    return n;
}

bool MoreTreadsThanCount(double run, double tread) {
    // True when the quotient reaches 32768, one past the most that Clamp16 gives, so the count
    // from CountTreads stops short of the run.
    return run > 0 && tread > 0 && Ratio(run, tread) >= 32768;
}

TStairFlight MakeFlight(DPt q0, DPt q1, double depth, int16_t n, double width, double k) {
    TStairFlight f;
    double len = Length(q0, q1);
    if (n < 1 || !(len > 0)) return f;
    // The held count is read first, so fOutside reports only the values held while this flight was
    // built.
    const uint32_t held = HeldToRange();
    double ux = (q1.x - q0.x) / len, uy = (q1.y - q0.y) / len, h = width / 2;
    // The step is truncated once, and each tread line is fLeft or fRight plus a whole multiple of
    // it, so the lines are evenly spaced in coordinates.
    f.fStepX = TruncCoord(ux * depth * k);
    f.fStepY = TruncCoord(uy * depth * k);
    // A step of nothing would put every tread on the first riser.
    if (f.fStepX == 0 && f.fStepY == 0) return TStairFlight();
    f.fCount = n;
    f.fDirX = ux;
    f.fDirY = uy;
    // fLeft lies half the width to the left of q0 and fRight half the width to the right, both in
    // coordinates.
    f.fLeft = CoordPt(TruncCoord((q0.x - h * uy) * k), TruncCoord((q0.y + h * ux) * k));
    f.fRight = CoordPt(TruncCoord((q0.x + h * uy) * k), TruncCoord((q0.y - h * ux) * k));
    f.fOutside = HeldToRange() != held;
    return f;
}

void LandingLine(const TStairFlight& f, double k, DPt& l0, DPt& l1) {
    // The landing line starts at the midpoint of the flight's last tread line, fCount steps on
    // from the first, and runs one step further. The results are in inches.
    double mx = (static_cast<double>(f.fLeft.x) + f.fRight.x) / 2, my = (static_cast<double>(f.fLeft.y) + f.fRight.y) / 2;
    l0 = DPt{(static_cast<double>(f.fCount) * f.fStepX + mx) * k, (static_cast<double>(f.fCount) * f.fStepY + my) * k};
    l1 = DPt{l0.x + f.fStepX * k, l0.y + f.fStepY * k};
}

void SecondFlightLine(const TStairFlight& L, double w, DPt p1, double k, DPt& s0, DPt& s1, double& run) {
    // Works in inches from the landing's first tread line A-B and the next one A2-B2, with C at
    // the centre of the square between them. The offset of p1 from C is split into ahead, along
    // the landing's direction, and right, across it.
    DPt A{L.fLeft.x * k, L.fLeft.y * k}, B{L.fRight.x * k, L.fRight.y * k};
    DPt s{L.fStepX * k, L.fStepY * k};
    DPt A2{A.x + s.x, A.y + s.y}, B2{B.x + s.x, B.y + s.y};
    DPt C{(A.x + B2.x) / 2, (A.y + B2.y) / 2};
    double ux = L.fDirX, uy = L.fDirY;
    double dx = p1.x - C.x, dy = p1.y - C.y;
    double ahead = dx * ux + dy * uy;
    double right = dx * uy - dy * ux;
    // The flight goes straight on when p1 is ahead and, in whole inches, at least as far ahead as
    // to either side; otherwise it turns to the side p1 lies on. Each branch starts the flight at
    // the middle of the landing edge on that side, and the run is the distance past that edge:
    // ahead 100 with a width of 48 gives a run of 76.
    if (ahead >= 0 && std::fabs(std::trunc(ahead)) >= std::fabs(std::trunc(right))) {
        run = ahead - w / 2;
        s0 = DPt{(A2.x + B2.x) / 2, (A2.y + B2.y) / 2};
        s1 = DPt{s0.x + w * ux, s0.y + w * uy};
    } else if (right >= 0) {
        run = right - w / 2;
        s0 = DPt{(B.x + B2.x) / 2, (B.y + B2.y) / 2};
        s1 = DPt{s0.x + w * uy, s0.y - w * ux};
    } else {
        run = -right - w / 2;
        s0 = DPt{(A.x + A2.x) / 2, (A.y + A2.y) / 2};
        s1 = DPt{s0.x - w * uy, s0.y + w * ux};
    }
}

void UpdateTreadRange(TStairParams& p) {
    double rise = p.fGoingUp ? p.fEndElev - p.fStartElev : p.fStartElev - p.fEndElev;
    // In double all the way: a riser limit of a thousandth of an inch gives
    // counts far beyond 16 bits.
    double x = p.fRiserMax != 0 ? Ratio(rise, p.fRiserMax) - 1 : 0;
    // Fewest treads: the risers must be no taller than the maximum, and there is one tread fewer
    // than risers. With the defaults (rise 107, risers 6.75 to 7.5), 107/7.5 − 1 = 13.27 rounds up
    // to 14, and 107/6.75 − 1 = 14.85 truncates to 14, so the range is 14 to 14.
    double fewest = std::ceil(x);
    double y = p.fRiserMin != 0 ? Ratio(rise, p.fRiserMin) - 1 : 0;
    double most = std::trunc(y);
    p.fMinTreads = Clamp16(fewest);
    p.fMaxTreads = Clamp16(most);
    // When no count fits the limits both become 0, which AnyBadValues refuses with alert 6.
    if (p.fMaxTreads < p.fMinTreads) p.fMinTreads = p.fMaxTreads = 0;
}

double RiserInches(const TStairParams& p, int32_t risers) {
    if (!p.fFitRise) return p.fRiser;
    // A count of zero or fewer risers gives 0 instead of dividing by it.
    if (risers < 1) return 0;
    return (p.fGoingUp ? p.fEndElev - p.fStartElev : p.fStartElev - p.fEndElev) / risers;
}

void BreakLineFractions(double K, double w, double& a, double& b) {
    // A stair wider than its run, or a run that is not positive, takes the fixed fractions 0.5 and
    // 0.25.
    if (w > K || !(K > 0)) {
        a = 0.5;
        b = 0.25;
        return;
    }
    // Example: a run of 200 and a width of 40 give k = 0.1, so a = 0.525 and b = 0.425.
    double k = (w / 2) / K;
    a = k / 4 + 0.5;
    b = 0.5 - 3 * k / 4;
}

bool ClipToBreakLine(const CoordPt& p, CoordPt& q, const CoordPt& P, const CoordPt& Q) {
    double rx = static_cast<double>(q.x) - p.x, ry = static_cast<double>(q.y) - p.y;
    double sx = static_cast<double>(Q.x) - P.x, sy = static_cast<double>(Q.y) - P.y;
    double den = rx * sy - ry * sx;
    // Parallel lines, whose cross product is zero, never cross. t is the fraction of p-q where the
    // crossing lies, and only a crossing within the segment (0 to 1) moves q.
    if (den == 0) return false;
    double t = ((static_cast<double>(P.x) - p.x) * sy - (static_cast<double>(P.y) - p.y) * sx) / den;
    if (t < 0 || t > 1) return false;
    q = CoordPt(TruncCoord(p.x + t * rx), TruncCoord(p.y + t * ry));
    return true;
}

CoordPt LeftAt(const TStairFlight& f, int32_t i) {
    return CoordPt(TruncCoord(f.fLeft.x + static_cast<double>(i) * f.fStepX),
                   TruncCoord(f.fLeft.y + static_cast<double>(i) * f.fStepY));
}

CoordPt RightAt(const TStairFlight& f, int32_t i) {
    return CoordPt(TruncCoord(f.fRight.x + static_cast<double>(i) * f.fStepX),
                   TruncCoord(f.fRight.y + static_cast<double>(i) * f.fStepY));
}

}  // namespace treadline
