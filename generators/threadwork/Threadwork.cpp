// Threadwork, a menu command that draws a hexagon-head screw (kind 1) or a
// slotted one from the size tables that come with it: flat (2), round (3),
// oval (4) or fillister (5) head, seen from the top or from the side, at the
// centre of the view, as one undoable group.
#include <algorithm>
#include <cmath>

#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "kit/fastener/FastenerDialog.h"
#include "host/KTESDK.h"

namespace {

enum : int16_t {
    kAlertBadValues = 11,
    kAlertIncomplete = 13,
    kAlertShortLength = 14,
    kAlertNoMemory = 15,
    kAlertLength = 16,
    kAlertPlace = 17,
};

// One entry per kind in kind order, hexagon first; each lists the dimension fields that kind uses,
// padded to five with kNoField.
const FastenerKind kKinds[] = {
    {8, {kFieldF, kFieldA, kFieldB, kFieldE, kNoField}, false},   // hexagon
    {7, {kFieldA, kFieldB, kFieldE, kNoField, kNoField}, false},  // flat
    {8, {kFieldA, kFieldB, kFieldF, kFieldE, kNoField}, false},   // round
    {9, {kFieldA, kFieldB, kFieldF, kFieldG, kNoField}, true},    // oval
    {9, {kFieldA, kFieldB, kFieldF, kFieldG, kFieldE}, true},     // fillister
};

const double kCoordLimit = 2147483647.0;

// Fits is strict, so the largest 32-bit value itself fails, and so do NaN and infinities.
bool Fits(double v) { return std::isfinite(v) && std::abs(v) < kCoordLimit; }

void Finish(TFastener& f, int16_t kind, bool) {
    // This applies to the flat head only: tan 45° is 1, so the height is half of head diameter
    // minus major diameter; 10 and 6 give 2.
    if (kind == 2) f.fHeadHeight = std::tan(45 * kRadiansPerDegree) * (f.fHeadDia - f.fMajorDia) * 0.5;
    // For the flat and oval heads, the head height is taken off the length, and UpdateThreadForm
    // is called once the length has changed.
    if (kind == 2 || kind == 4) {
        f.fLength -= f.fHeadHeight;
        f.UpdateThreadForm();
    }
}

// The diameter of the inner circle a countersunk head's top view shows.
double InnerDiameter(const TFastener& f, int16_t kind) {
    // The oval's inner circle is the head diameter less a sixth of G. The flat head's circle comes
    // in by tan 41° times (B − E) on each side, so A 10, B 2 and E 0 give about 6.52.
    if (kind == 4) return f.fHeadDia - f.fDimG / 6;
    return f.fHeadDia - 2 * std::tan(41 * kRadiansPerDegree) * (f.fHeadHeight - f.fDimE);
}

// The round head's arc vertex, left of the centre.
double RoundHeadX(const TFastener& f) {
    const double F = f.fDimF, a = f.fHeadDia / 2;
    // The vertex lies a·cot(asin((F − 0.75D)/F)) left of the centre. Check's D <= 8F/3 keeps that
    // sine at −1 or more, and F > 0 with D > 0 keeps it below 1.
    return f.fCentre.x - a * std::tan(kPi / 2 - std::asin((F - 0.75 * f.fMajorDia) / F));
}

// The oval top's arc vertex, left of the head's top.
double OvalTopX(const TFastener& f) {
    const double a = f.fHeadDia / 2;
    // Check tests G >= A/2 before it calls this, so a/G is at most 1 and the asin is defined.
    return TFastener::T(f.fCentre.x - f.fHeadHeight) - a * std::tan(std::asin(a / f.fDimG));
}

// The head's circle in a top view (the hexagon's corners stand out of the
// circle across its flats); in a side view the head behind the centre, to
// the round head's and the oval's tops and past the fillister's crown,
// and the hexagon's centre line through it, an eighth of the length at most.
TFastener::Reach HeadReach(const TFastener& f, int16_t kind, bool sideView) {
    const double A = std::abs(f.fHeadDia), B = std::abs(f.fHeadHeight);
    TFastener::Reach r;
    // Across the hexagon's corners, A/√3 is the circumradius for A across the flats; 10 gives
    // about 5.77.
    r.across = kind == 1 ? A / std::sqrt(3.0) : A / 2;
    if (!sideView) return r;
    r.across = A / 2;
    r.behind = B;
    const double s60 = std::sin(60 * kRadiansPerDegree);
    switch (kind) {
        case 1: r.behind = std::max(B, std::abs(f.fLength) / 8); break;
        case 3: r.behind = std::max(B, f.fCentre.x - RoundHeadX(f)); break;
        case 4: r.behind = std::max(B, f.fCentre.x - OvalTopX(f)); break;
        // The term 1/sin 60° − sin 60° is about 0.2887, the distance per unit of G that the
        // fillister crown's arc vertex in DrawSideView sits behind the head face; G 6 gives about
        // 1.73.
        case 5: r.behind = B + std::abs(f.fDimG) * (1 / s60 - s60); break;
        default: break;
    }
    return r;
}

int16_t Check(const TFastener& f, int16_t kind, bool sideView, double) {
    const double A = f.fHeadDia, B = f.fHeadHeight, D = f.fMajorDia, E = f.fDimE, F = f.fDimF, G = f.fDimG;
    // s is the slot's half-width, since the slot lines stand at X ± s, so A/2 >= s keeps the slot
    // inside the head; D 8 needs A of 2 or more.
    const double s = D / 8;
    // The conditions are written negated, so NaN fails them and reports bad values.
    if (!(D > 0 && A > 0 && A / 2 >= s)) return kAlertBadValues;
    switch (kind) {
        case 1:
            // The bearing face's circle lies within the hexagon's flats.
            if (!(F > 0 && B > 0 && F <= A)) return kAlertBadValues;
            break;
        case 2:
        case 4:
            if (!(B > 0)) return kAlertBadValues;
            if (kind == 2 && !(E >= 0)) return kAlertBadValues;
            // The oval's top reaching past the range from a finite head is the place's fault.
            if (kind == 4 && !(G >= A / 2 && Fits(OvalTopX(f) - f.fCentre.x))) return kAlertBadValues;
            if (kind == 4 && !Fits(OvalTopX(f))) return kAlertPlace;
            // InnerDiameter >= D/4 means inner/2 >= s, which keeps asin(s/(inner/2)) in
            // DrawTopView within its domain.
            if (!(InnerDiameter(f, kind) >= D / 4)) return kAlertBadValues;
            if (sideView && !(f.fLength > 0)) return kAlertShortLength;
            break;
        case 3: {
            if (!(F > 0 && E >= 0 && E <= 2 * F && D <= 8 * F / 3)) return kAlertBadValues;
            // a3 is half the chord A3 that DrawTopView's round-head arcs use. E <= 2F keeps F − E
            // within ±F, so the root is real, and a3 >= s keeps the slot inside it.
            const double a3 = std::sqrt(F * F - (F - E) * (F - E));
            if (!(a3 >= s && Fits(RoundHeadX(f) - f.fCentre.x))) return kAlertBadValues;
            if (!Fits(RoundHeadX(f))) return kAlertPlace;
            break;
        }
        case 5:
            if (!(B > 0 && G > 0)) return kAlertBadValues;
            break;
        default: break;
    }
    return 0;
}

double Degrees(double radians) { return radians * kDegreesPerRadian; }

void SlotLines(TFastener& f, double h) {
    // Draws two lines, at X − s and X + s, each from Y − h to Y + h through f.At.
    const double X = f.fCentre.x, Y = f.fCentre.y, s = f.fMajorDia / 8;
    for (double x : {X - s, X + s}) {
        const CoordPt a = f.At(x, Y - h), b = f.At(x, Y + h);
        f.Made(KT_CreateLine(f.fCBP, &a, &b));
    }
}

// Two arcs of the circle of diameter `dia` about the centre, each `sweep`
// degrees from `start` and `start` + 180.
void ArcPair(TFastener& f, double dia, double start, double sweep) {
    const double r = dia / 2;
    // The bounding square's corner is (X − r, Y + r) with side dia, and the second arc is the
    // first turned half a turn.
    const CoordRect frame = f.RectFromCorner(f.At(f.fCentre.x - r, f.fCentre.y + r), dia, dia);
    f.Made(KT_CreateArc(f.fCBP, &frame, start, sweep));
    f.Made(KT_CreateArc(f.fCBP, &frame, start + 180, sweep));
}

// Returns false only when the hexagon's polyshape or the round or fillister oval is not created;
// the results for other shapes are not checked here.
bool DrawTopView(TFastener& f, int16_t kind) {
    CallBackBlock* cbp = f.fCBP;
    const double A = f.fHeadDia, a = A / 2, s = f.fMajorDia / 8;
    switch (kind) {
        case 1: {
            const ObjectHandle poly = f.Made(KT_CreatePolyshape(cbp));
            if (!poly) return false;
            TVLPolygon hexagon(cbp, poly);
            hexagon.MakeRegular(f.fCentre, 6, a, 0.0);
            const CoordRect washer = f.SquareAbout(f.fDimF, f.fCentre);
            f.Made(KT_CreateOval(cbp, &washer));
            return true;
        }
        case 2:
        case 4: {
            // al is the slot's half-angle on the outer circle. The outer arcs run from 90 + al to
            // 270 − al and from 270 + al to 90 − al, leaving the slot open, while the inner arcs
            // cover only ±be about 90 and 270.
            const double al = Degrees(std::asin(s / a));
            const double inner = InnerDiameter(f, kind);
            const double be = Degrees(std::asin(s / (inner / 2)));
            ArcPair(f, A, 90 + al, 180 - 2 * al);
            ArcPair(f, inner, 90 - be, 2 * be);
            // h = a·cos(al) = √(a² − s²) ends the slot lines on the outer circle: a 5 and s 1 give
            // al of about 11.54° and h of about 4.90.
            SlotLines(f, a * std::cos(al * kRadiansPerDegree));
            return true;
        }
        case 3:
        case 5: {
            const CoordRect head = f.SquareAbout(A, f.fCentre);
            if (!f.Made(KT_CreateOval(cbp, &head))) return false;
            if (kind == 5) {
                SlotLines(f, std::sqrt(a * a - s * s));
                return true;
            }
            const double F = f.fDimF, E = f.fDimE;
            const double A3 = 2 * std::sqrt(F * F - (F - E) * (F - E));
            const double be = Degrees(std::asin(s / (A3 / 2)));
            ArcPair(f, A3, 90 - be, 2 * be);
            SlotLines(f, A3 / 2 * std::cos(be * kRadiansPerDegree));
            return true;
        }
        default: return true;
    }
}

void AddVertex(CallBackBlock* cbp, ObjectHandle poly, const CoordPt& p, int16_t type = kVertexCorner,
               int32_t radius = 0) {
    KT_AddVertex(cbp, poly, &p, type, radius);
}

// The hexagon head seen across a corner: its outline, the edges between its
// faces, and the faces' curved ends.
void HexagonHead(TFastener& f) {
    CallBackBlock* cbp = f.fCBP;
    const double X = f.fCentre.x, Y = f.fCentre.y, A = f.fHeadDia, B = f.fHeadHeight, F = f.fDimF;
    const double tn = std::tan(30 * kRadiansPerDegree);
    // c1 is the corner chamfer's depth along x, and the corner vertices sit at yT − c1/tn, which
    // is Y + F/2, and at Y − F/2. w places the face edges. A 10 and F 8 give c1 of about 0.577 and
    // w of about 2.69.
    const double c1 = (A - F) * tn / 2, w = (A - tn * F) / 2;
    const int32_t xc = TFastener::T(X - B + c1), xB = TFastener::T(X - B);
    const int32_t yT = TFastener::T(Y + A / 2), yB = TFastener::T(Y - A / 2);
    const int32_t x = TFastener::T(X);
    const ObjectHandle outline = f.Made(KT_CreatePolyshape(cbp));
    if (!outline) return;
    // The outline goes up the centre line x, across the top, down the chamfered end at xB and
    // back. The face edges follow as two lines from x to xc.
    for (const CoordPt& p : {CoordPt(x, yB), CoordPt(x, yT), CoordPt(xc, yT), CoordPt(xB, TFastener::T(yT - c1 / tn)),
                             CoordPt(xB, TFastener::T(yB + c1 / tn)), CoordPt(xc, yB)})
        AddVertex(cbp, outline, p);
    KT_SetPolyShapeClose(cbp, outline, true);
    for (double y : {yT - w, yB + w}) {
        const CoordPt a(x, TFastener::T(y)), b(xc, TFastener::T(y));
        f.Made(KT_CreateLine(cbp, &a, &b));
    }
    // Cubic vertices at xB alternate with corner vertices at xc, one curve for each of the three
    // face spans: bottom, middle and top.
    const ObjectHandle faces = f.Made(KT_CreatePolyshape(cbp));
    if (!faces) return;
    AddVertex(cbp, faces, CoordPt(xc, yB));
    AddVertex(cbp, faces, CoordPt(xB, TFastener::T(yB + w / 2)), kVertexCubic);
    AddVertex(cbp, faces, CoordPt(xc, TFastener::T(yB + w)));
    AddVertex(cbp, faces, CoordPt(xB, TFastener::T(Y)), kVertexCubic);
    AddVertex(cbp, faces, CoordPt(xc, TFastener::T(yT - w)));
    AddVertex(cbp, faces, CoordPt(xB, TFastener::T(yT - w / 2)), kVertexCubic);
    AddVertex(cbp, faces, CoordPt(xc, yT));
    KT_SetPolyShapeClose(cbp, faces, false);
}

bool DrawSideView(TFastener& f, int16_t kind, bool drawThreads, bool useColumn2) {
    CallBackBlock* cbp = f.fCBP;
    const double X = f.fCentre.x, Y = f.fCentre.y, A = f.fHeadDia, B = f.fHeadHeight, D = f.fMajorDia;
    const double a = A / 2, G = f.fDimG;
    const int32_t xB = TFastener::T(X - B), yT = TFastener::T(Y + a), yB = TFastener::T(Y - a);
    // The thread is drawn first, as turns or in the simple form, and then the head by kind. The
    // shank comes after the head for every kind but the round head, which draws it first.
    const double T = f.ThreadLength(useColumn2);
    if (drawThreads) f.DrawThreadTurns(T);
    else f.DrawSimpleThread(T, true);
    switch (kind) {
        case 1: {
            HexagonHead(f);
            f.DrawShank(T);
            const double half = (f.fLength - T) * 0.125;
            const CoordPt p = f.At(X - half, Y), q = f.At(X + half, Y);
            f.Made(KT_CreateLine(cbp, &p, &q));
            break;
        }
        case 2:
            if (ObjectHandle head = f.Made(KT_CreatePolyshape(cbp)))
                for (const CoordPt& p : {f.At(X, Y - D / 2), CoordPt(xB, yB), CoordPt(xB, yT), f.At(X, Y + D / 2)})
                    AddVertex(cbp, head, p);
            f.DrawShank(T);
            break;
        case 3:
            f.DrawShank(T);
            if (ObjectHandle head = f.Made(KT_CreatePolyshape(cbp))) {
                AddVertex(cbp, head, f.At(X, yT));
                AddVertex(cbp, head, f.At(RoundHeadX(f), Y), kVertexArc, TFastener::T(f.fDimF));
                AddVertex(cbp, head, f.At(X, yB));
                KT_SetPolyShapeClose(cbp, head, true);
            }
            break;
        case 4: {
            // yLow is yT − A, the head face's other end. c lands at x = xB + B, D/2 below Y, so
            // the sink narrows from A at the face to D at the shank.
            const int32_t yLow = TFastener::T(yT - A);
            const CoordPt c(TFastener::T(xB + B), TFastener::T(yLow + (A - D) / 2));
            if (ObjectHandle sink = f.Made(KT_CreatePolyshape(cbp))) {
                for (const CoordPt& p : {CoordPt(xB, yT), CoordPt(xB, yLow), c, CoordPt(c.x, TFastener::T(c.y + D))})
                    AddVertex(cbp, sink, p);
                KT_SetPolyShapeClose(cbp, sink, true);
            }
            if (ObjectHandle top = f.Made(KT_CreatePolyshape(cbp))) {
                AddVertex(cbp, top, CoordPt(xB, yT));
                AddVertex(cbp, top, f.At(OvalTopX(f), yT - a), kVertexArc, TFastener::T(G));
                AddVertex(cbp, top, CoordPt(xB, yLow));
            }
            f.DrawShank(T);
            break;
        }
        case 5: {
            const CoordRect head = f.RectFromCorner(CoordPt(xB, yT), A, B);
            f.Made(KT_CreateRectangle(cbp, &head));
            const double s60 = std::sin(60 * kRadiansPerDegree);
            if (ObjectHandle crown = f.Made(KT_CreatePolyshape(cbp))) {
                AddVertex(cbp, crown, CoordPt(xB, yT));
                // The crown's arc vertex sits G·(1/sin 60° − sin 60°) behind the head face, the
                // reach that HeadReach allows for.
                AddVertex(cbp, crown, f.At(xB + G * (s60 - 1 / s60), Y), kVertexArc, TFastener::T(G));
                AddVertex(cbp, crown, CoordPt(xB, TFastener::T(yT - A)));
            }
            f.DrawShank(T);
            break;
        }
        default: break;
    }
    return true;
}

bool Draw(TFastener& f, int16_t kind, bool sideView, bool drawThreads, bool useColumn2) {
    return sideView ? DrawSideView(f, kind, drawThreads, useColumn2) : DrawTopView(f, kind);
}

// The 5 matches the entries in kKinds; FastenerMain works from these alerts and the four functions
// above.
const FastenerVariant kThreadwork = {
    5, kKinds,
    true,   // TSimpleTable
    true,   // the length through inches
    true,   // the size pop-up redrawn after a load
    12, 13,  // sub-folder, kind 1's inch table
    12, 1,   // no folder; kind 1's inch table cannot be opened
    kAlertBadValues, kAlertIncomplete, kAlertShortLength, kAlertNoMemory, kAlertLength, kAlertPlace,
    Finish, HeadReach, Check, Draw,
};

}  // namespace

PLUGIN_MENU_MAIN(ThreadworkMain);
int32_t ThreadworkMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return FastenerMain(kThreadwork, action, message, userData, cbp);
}
