#include "architecture/stallrow/ParkRow.h"

#include <cmath>

#include "frame/Geometry.h"

namespace stallrow {

namespace {

const double kDegree = kPi / 180.0;
const double kCoordLimit = 2147483647.0;

// Half away from zero, as the frame's Round, without its 32-bit limit.
double RoundHalfAway(double v) { return v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5); }
XCoordPt Rounded(const XCoordPt& p) { return XCoordPt(RoundHalfAway(p.x), RoundHalfAway(p.y)); }

// The stalls' count with fit (0 without), and the spacing.
double RowSpacing(const ParkSettings& s, double rowLength, double& stalls) {
    stalls = 0;
    const double sp = ParkStallSpacing(s.fStallWidth, s.fAngle);
    if (!s.fFit) return sp;
    if (!(sp > 0)) return 0;
    stalls = std::floor(rowLength / sp + 0.5);
    return stalls >= 1 ? rowLength / stalls : 0;
}

// One pass over the row. Points are whole coordinates held in doubles, so
// sums of rounded terms are exact and can be checked against the range
// before they become CoordPts.
class RowLayout {
public:
    RowLayout(const ParkSettings& s, bool preview) : fSet(s), fPreview(preview) {}

    const ParkSettings& fSet;
    const bool fPreview;
    XCoordPt fFrom, fTo, fU, fN;
    double fLength = 0, fSpacing = 0, fStalls = 0;
    XCoordPt fD;         // the divider in the drawing, rounded
    bool fDividers = false;
    ParkLineProc fProc = nullptr;  // none: only count and check
    void* fEnv = nullptr;
    int32_t fCount = 0;
    bool fOutOfRange = false;
    bool fStopped = false;

    XCoordPt At(double along) const { return fFrom + Rounded(fU * along); }

    void Emit(const XCoordPt& a, const XCoordPt& b, ParkLineKind kind) {
        if (fOutOfRange || fStopped) return;
        if (!(std::fabs(a.x) <= kCoordLimit && std::fabs(a.y) <= kCoordLimit && std::fabs(b.x) <= kCoordLimit &&
              std::fabs(b.y) <= kCoordLimit)) {
            fOutOfRange = true;
            return;
        }
        const CoordPt ca(static_cast<int32_t>(a.x), static_cast<int32_t>(a.y));
        const CoordPt cb(static_cast<int32_t>(b.x), static_cast<int32_t>(b.y));
        if (fProc && !fProc(ca, cb, kind, fEnv)) {
            fStopped = true;
            return;
        }
        ++fCount;
    }

    void Divider(double along, bool first) {
        if (!fDividers) return;
        const XCoordPt p = At(along);
        XCoordPt h(0, 0);
        if (fSet.fHalfOffset) {
            h = Rounded(fD.Normal() * (std::cos(fSet.fAngle * kDegree) * fSpacing / 2));
            if (!first) Emit(p - Rounded(fU * fSpacing) + h, p - h, kParkOffsetLine);
        }
        XCoordPt start = p;
        if (fSet.fBothSides) start = p - fD;
        else if (fSet.fHalfOffset) start = fSet.fAngle > 90 ? p + h : p - h;
        Emit(start, p + fD, kParkDivider);
    }

    void Run() {
        if (fSet.fFirstDivider) Divider(0, true);
        // Each inner divider at its own multiple of the spacing: summing the
        // spacing drifts, and a drifted divider can land on the end one.
        const bool endDivider = fSet.fLastDivider || fSet.fFit;
        double inner = 0;
        if (fSet.fFit) {
            for (double i = 1; i < fStalls; ++i) Divider(i * fSpacing, false);
            inner = fStalls - 1;
        } else {
            for (double i = 1; i * fSpacing < fLength; ++i) {
                if (endDivider && fLength - i * fSpacing < 1) break;
                Divider(i * fSpacing, false);
                inner = i;
            }
        }
        if (!fPreview && !fSet.fHalfOffset) {
            if (fSet.fFit) {
                Emit(fFrom, fTo, kParkBackLine);
            } else if (fSet.fBackLine) {
                const XCoordPt end = At(inner * fSpacing);
                if (end.x != fFrom.x || end.y != fFrom.y) Emit(fFrom, end, kParkBackLine);
            }
        }
        if (endDivider) Divider(fLength, false);
    }
};

}  // namespace

double ParkStallSpacing(int32_t width, double angleDeg) {
    if (!(angleDeg > 0 && angleDeg < 180)) return 0;
    return width / std::sin(angleDeg * kDegree);
}

double ParkRowSpacing(const ParkSettings& s, double rowLength) {
    double stalls;
    return RowSpacing(s, rowLength, stalls);
}

bool ParkDividerVector(const ParkSettings& s, CoordPt& v) {
    const double a = s.fAngle * kDegree, c = std::cos(a);
    double d = s.fStallLength;
    if (c != 0) {
        // The allowance lengthens the divider the same for an angle and its
        // mirror image: the stall's far corner must still be reached.
        double e = s.fStallWidth / std::fabs(std::tan(a));
        if (s.fHalfOffset) e /= 2;
        d += e;
    }
    const double vx = std::trunc(c * d), vy = std::trunc(std::sin(a) * d);
    if (!(std::fabs(vx) <= kCoordLimit && std::fabs(vy) <= kCoordLimit)) return false;
    v = CoordPt(static_cast<int32_t>(vx), static_cast<int32_t>(vy));
    return true;
}

int32_t LayParkRow(const CoordPt& from, const CoordPt& to, const ParkSettings& s, bool preview, ParkLineProc proc,
                   void* env) {
    RowLayout row(s, preview);
    row.fFrom = static_cast<XCoordPt>(from);
    row.fTo = static_cast<XCoordPt>(to);
    // In doubles: a drag across the whole coordinate range must not wrap.
    const TXLine line(row.fFrom, row.fTo);
    row.fLength = line.Length();
    if (!(row.fLength > 0)) return 0;
    row.fU = line.Vector().Normal();
    row.fN = line.UnitPerpVector();
    row.fSpacing = RowSpacing(s, row.fLength, row.fStalls);
    if (!(row.fSpacing > 0) || row.fSpacing > row.fLength) return 0;
    if (row.fLength / row.fSpacing > kParkMaxDividers) return kParkRowTooLarge;
    CoordPt v;
    if (!ParkDividerVector(s, v)) return kParkRowTooLarge;
    row.fDividers = !v.IsZero();
    row.fD = Rounded(row.fU * v.x + row.fN * v.y);
    if (row.fD.x == 0 && row.fD.y == 0) row.fDividers = false;

    row.Run();
    if (row.fOutOfRange) return kParkRowTooLarge;
    if (!proc) return row.fCount;
    row.fProc = proc;
    row.fEnv = env;
    row.fCount = 0;
    row.Run();
    return row.fStopped ? kParkRowStopped : row.fCount;
}

}  // namespace stallrow
