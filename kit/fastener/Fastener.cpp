/*
 * Builds a screw's dimensions in drawing coordinates and draws its parts as host objects.
 * IFastener must run first: it reads the units and sets inch defaults. UpdateThreadForm derives
 * pitch, thread depth and minor diameter from the diameter and threads per inch, so it must run
 * again whenever either changes. Lengths stay doubles until they are drawn, so Check can reject a
 * value past 32 bits before T saturates it. Every creation goes through Made, which sets fFailed
 * on a 0 handle; RunFastenerDialog then either groups the selection with Group or deletes it with
 * Discard.
 */
#include "kit/fastener/Fastener.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/Dialogs.h"
#include "frame/Geometry.h"
#include "host/KTESDK.h"

namespace {

// Kept as a double so that Check's range comparisons with centre plus reach cannot overflow.
const double kInt32Max = std::numeric_limits<int32_t>::max();

// The host's walk over the selection: each object but the group goes into it.
void AddToContainer(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    // env carries the group's handle as an integer, as Group passes it; skipping the group keeps
    // it from being added to itself.
    const ObjectHandle group = static_cast<ObjectHandle>(reinterpret_cast<uintptr_t>(env));
    if (h != group) KT_AddObjectToContainer(cbp, h, group);
}

void AddCorner(CallBackBlock* cbp, ObjectHandle poly, const CoordPt& p) { KT_AddVertex(cbp, poly, &p, kVertexCorner, 0); }

}  // namespace

void TFastener::IFastener(CallBackBlock* cbp, const CoordPt& centre) {
    fCBP = cbp;
    UnitsRecord units;
    KT_GetUnits(cbp, &units);
    fCoordsPerInch = CoordsPerInch(units);
    // A cpi of 0 gives 0 instead of a division by zero, and every ToInches then returns 0.
    fInchesPerCoord = fCoordsPerInch != 0 ? 1.0 / fCoordsPerInch : 0.0;
    fCentre = centre;
    // The defaults are in inches: D 1/2, head 3/4 across and 1/2 high, E 0.458, length 1.
    // UpdateThreadForm must come after fMajorDia and fThreadsPerInch are set, because it reads
    // both.
    fMajorDiaInches = 0.5;
    fMajorDia = ToCoords(0.5);
    fThreadsPerInch = 13.0;
    fHeadDia = ToCoords(0.75);
    fHeadHeight = ToCoords(0.5);
    fDimE = ToCoords(0.458);
    fLength = ToCoords(1.0);
    UpdateThreadForm();
}

namespace {

// A value TruncCoord accepts becomes its coordinate. One it rejects is only truncated and stays a
// double, so Check later sees it is out of range.
double TolerantTrunc(double v) {
    int32_t c;
    return TruncCoord(v, &c) ? c : std::trunc(v);
}

}  // namespace

double TFastener::ToCoords(double inches) const { return TolerantTrunc(fCoordsPerInch * inches); }

double TFastener::TableCoords(double v, double unit) const { return TolerantTrunc(v * fCoordsPerInch / unit); }

void TFastener::UpdateThreadForm() {
    // A pitch truncated to whole coordinates would add up turn by turn into a
    // gap between the thread and the shank (M10 at 10 per mm: 14 for 15).
    fPitch = fCoordsPerInch / fThreadsPerInch;
    // Example: at 1000 coordinates per inch and 13 threads per inch, P is about 76.92, H = cos 30°
    // x P is about 66.62, and d = 500 - 2H is about 366.77.
    fThreadDepth = std::cos(30 * kRadiansPerDegree) * fPitch;
    fMinorDia = fMajorDia - 2 * fThreadDepth;
}

int32_t TFastener::T(double v) {
    // Forgiving floating-point error far below a coordinate: X - tan 45 x 27
    // is X - 27. Check keeps every drawn value inside; out of range this only
    // keeps the conversion defined.
    int32_t c;
    if (TruncCoord(v, &c)) return c;
    return v > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

// y grows upward: top lies above the centre and bottom lies size below top. The far sides are
// measured from the truncated top and left, so size 100 about (0, 0) gives top 50, left -50,
// bottom -50, right 50.
CoordRect TFastener::SquareAbout(double size, const CoordPt& centre) const {
    CoordRect r;
    r.top = T(centre.y + size / 2);
    r.left = T(centre.x - size / 2);
    r.bottom = T(r.top - size);
    r.right = T(r.left + size);
    return r;
}

// The corner is the top left; the rectangle extends height downward and width to the right.
CoordRect TFastener::RectFromCorner(const CoordPt& corner, double height, double width) const {
    CoordRect r;
    r.top = corner.y;
    r.left = corner.x;
    r.bottom = T(r.top - height);
    r.right = T(r.left + width);
    return r;
}

double TFastener::ThreadLength(bool useColumn2) const {
    // In inches, the long rule is 2D + 1/2 and the short rule is 1 - 1/(2D) + 1/2. For D = 1/2
    // these give 1 1/2 and 1/2 inch.
    const double t0 = useColumn2 ? 2 * fMajorDiaInches + 0.5 : 1 - 1 / (2 * fMajorDiaInches) + 0.5;
    const double t = ToCoords(t0);
    // A screw no longer than the rule is threaded whole, one up to twice the rule is threaded for
    // the rule, and a longer one for half its length. With the short rule and D 1/2, a 1-inch
    // screw is threaded 1/2 inch and a 3-inch screw 1 1/2 inches.
    if (fLength <= t) return fLength;
    if (fLength <= 2 * t) return t;
    return fLength / 2;
}

// Example: 0.5 inch of thread at 13 per inch is 6.5 turns, which is drawn as 7.
double TFastener::Turns(double t) const { return std::ceil(ToInches(t) * fThreadsPerInch); }

TFastener::Fit TFastener::Check(bool sideView, double t, const Reach& head) const {
    const double fields[] = {fPitch, fThreadDepth, fMinorDia, fMajorDiaInches, fMajorDia, fThreadsPerInch, fHeadDia,
                             fHeadHeight, fDimE, fLength, fDimF, fDimG, fCoordsPerInch, head.behind, head.across};
    for (double v : fields)
        if (!std::isfinite(v) || std::abs(v) > kInt32Max) return kBadValues;
    if (fPitch < 1) return kBadValues;
    if (sideView) {
        if (!std::isfinite(t) || t < 0) return kBadValues;
        const double turns = ToInches(t) * fThreadsPerInch;
        if (!std::isfinite(turns) || turns > kMaxTurns) return kBadValues;
    }
    // The reach from the centre: across is at least half the major diameter. In side view, behind
    // is at least two pitches and ahead is the length; in top view, across applies every way.
    const double across = std::max(std::abs(head.across), std::abs(fMajorDia) / 2);
    const double behind = sideView ? std::max(std::abs(head.behind), 2 * fPitch) : across;
    const double ahead = sideView ? std::abs(fLength) : across;
    const double x = fCentre.x, y = fCentre.y;
    if (x - behind < -kInt32Max - 1 || x + ahead > kInt32Max || y - across < -kInt32Max - 1 || y + across > kInt32Max)
        return kOutside;
    return kFits;
}

void TFastener::DrawSimpleThread(double t, bool lines) {
    const double X = fCentre.x, Y = fCentre.y, L = fLength, P = fPitch, D = fMajorDia, d = fMinorDia;
    // The screw runs from the centre to its tip at X + L. This outline of the threaded part is D
    // high and runs from t before the tip to half a pitch before it, where the chamfered tip
    // begins.
    const CoordRect outside = RectFromCorner(At(X + L - t, Y + D / 2), D, t - P / 2);
    Made(KT_CreateRectangle(fCBP, &outside));
    // The chamfer goes from the major diameter half a pitch back, in to the minor diameter at the
    // tip, and out again.
    const CoordPt tip[4] = {At(X + L - P / 2, Y + D / 2), At(X + L, Y + d / 2), At(X + L, Y - d / 2),
                            At(X + L - P / 2, Y - D / 2)};
    if (lines) {
        for (int i = 0; i < 3; ++i) Made(KT_CreateLine(fCBP, &tip[i], &tip[i + 1]));
    } else if (ObjectHandle poly = Made(KT_CreatePolyshape(fCBP))) {
        for (const CoordPt& p : tip) AddCorner(fCBP, poly, p);
    }
    // Two lines run along the minor diameter over the threaded length, each given pen pattern -1.
    for (double y : {Y + d / 2, Y - d / 2}) {
        const CoordPt a = At(X + L - t, y), b = At(X + L, y);
        if (ObjectHandle root = Made(KT_CreateLine(fCBP, &a, &b))) KT_SetPenPat(fCBP, root, -1);
    }
}

void TFastener::DrawThreadTurns(double t) {
    const double X = fCentre.x, Y = fCentre.y, P = fPitch, H = fThreadDepth;
    // On the lower side, roots sit at the minor diameter and crests lie H further out, at Y - D/2
    // because d = D - 2H; the upper side mirrors this.
    const double yr = Y - fMinorDia / 2, yc = yr - H, Yr = Y + fMinorDia / 2, Yc = Yr + H;
    // Check bounds the count, so a 32-bit counter neither wraps nor runs on.
    const int32_t turns = static_cast<int32_t>(Turns(t));
    // Each half turn k lies at k x P / 2 from the tip, computed in doubles and
    // truncated once, so the truncation does not add up over the turns.
    const double tip = X + fLength;
    auto x = [&](int32_t k) { return T(tip - k * P / 2); };
    // One polyshape zigzags from the tip out along the lower side and back along the upper side,
    // while two lines per turn cross between the sides. For 2 turns, last is 5: lower corners fall
    // at half pitches 0 to 5, then upper corners at 5 down to 1, making 4 x turns + 3 corners.
    ObjectHandle poly = Made(KT_CreatePolyshape(fCBP));
    AddCorner(fCBP, poly, CoordPt(x(0), T(yr)));
    for (int32_t i = 1; i <= turns; ++i) {
        AddCorner(fCBP, poly, CoordPt(x(2 * i - 1), T(yc)));
        const CoordPt root(x(2 * i), T(yr));
        AddCorner(fCBP, poly, root);
        const CoordPt crestEnd(x(2 * i + 1), T(Yr));
        Made(KT_CreateLine(fCBP, &root, &crestEnd));
        const CoordPt a(root.x, T(Yc)), b(x(2 * i - 1), T(yc));
        Made(KT_CreateLine(fCBP, &a, &b));
    }
    const int32_t last = 2 * turns + 1;
    AddCorner(fCBP, poly, CoordPt(x(last), T(yc)));
    AddCorner(fCBP, poly, CoordPt(x(last), T(Yr)));
    for (int32_t i = 1; i <= turns; ++i) {
        AddCorner(fCBP, poly, CoordPt(x(last - (2 * i - 1)), T(Yc)));
        AddCorner(fCBP, poly, CoordPt(x(last - 2 * i), T(Yr)));
    }
    DrawThreadTip();
}

void TFastener::DrawThreadTip() {
    const double X = fCentre.x, Y = fCentre.y, P = fPitch, H = fThreadDepth, d = fMinorDia;
    // Closes the tip: from the lower root up to the upper root, then a quarter pitch back and half
    // a thread depth out, then a further quarter pitch back to the root line, then straight down
    // to the lower crest half a pitch back.
    const CoordPt q0 = At(X + fLength, Y - d / 2);
    const CoordPt q1 = At(X + fLength, Y + d / 2);
    const CoordPt q2(T(q1.x - P / 4), T(q1.y + H / 2));
    const CoordPt q3(T(q2.x - P / 4), T(Y + d / 2));
    const CoordPt q4(q3.x, T(q0.y - H));
    if (ObjectHandle poly = Made(KT_CreatePolyshape(fCBP)))
        for (const CoordPt& q : {q0, q1, q2, q3, q4}) AddCorner(fCBP, poly, q);
}

void TFastener::DrawShank(double t) {
    // This is the fractional part of the thread's turn count. A whole count lengthens the shank by
    // half a pitch, while 6.5 turns leaves it at L - t.
    const double whole = std::fmod(ToInches(t) * fThreadsPerInch, 1.0);
    const double w = whole == 0 ? fLength - t + fPitch / 2 : fLength - t;
    const CoordRect r = RectFromCorner(At(fCentre.x, fCentre.y + fMajorDia / 2), fMajorDia, w);
    Made(KT_CreateRectangle(fCBP, &r));
}

bool TFastener::Group() {
    // The group is filled and reset before it is named for undo, so it is registered as a new
    // object once it is complete.
    const ObjectHandle group = KT_CreateGroup(fCBP);
    if (!group) return false;
    KT_ForEachObject(fCBP, kEachSelected, AddToContainer, reinterpret_cast<void*>(static_cast<uintptr_t>(group)));
    KT_ResetObject(fCBP, group);
    KT_AddAfterSwapObject(fCBP, group);
    return true;
}

void TFastener::Discard() {
    // One at a time, with nothing to allocate: the host may be out of memory.
    ObjectHandle last = 0;
    // The first selected object is read again on each pass instead of walking the selection,
    // because each deletion changes the selection.
    while (ObjectHandle h = KT_FirstSelectedObject(fCBP)) {
        if (h == last) break;  // a host that would not delete it
        KT_DeleteObject(fCBP, h);
        last = h;
    }
}
