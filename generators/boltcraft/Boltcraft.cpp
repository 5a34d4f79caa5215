// Boltcraft, a menu command that draws a socket-head screw from the size
// tables that come with it: a cylindrical head with a chamfered top (kind 1),
// a countersunk head (kind 2) or a button head (kind 3), seen from the top or
// from the side, at the centre of the view, as one undoable group.
#include <algorithm>
#include <cmath>

#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "kit/fastener/FastenerDialog.h"
#include "host/KTESDK.h"

namespace {

enum : int16_t {
    kAlertBadValues = 1,
    kAlertIncomplete = 2,
    kAlertShortLength = 3,
    kAlertNoMemory = 4,
    kAlertLength = 15,
    kAlertPlace = 16,
};

const FastenerKind kKinds[] = {
    {8, {kFieldA, kFieldB, kFieldF, kFieldE, kNoField}, true},     // socket cap
    {6, {kFieldA, kFieldF, kNoField, kNoField, kNoField}, false},  // countersunk
    {8, {kFieldA, kFieldB, kFieldF, kFieldE, kNoField}, false},    // button
};

void Finish(TFastener& f, int16_t kind, bool inch) {
    if (kind != 2) return;
    // The countersink's angle differs between the two standards.
    const double w = inch ? 49 : 45;
    f.fHeadHeight = std::tan(w * kRadiansPerDegree) * (f.fHeadDia - f.fMajorDia) / 2;
    f.fLength -= f.fHeadHeight;
    f.UpdateThreadForm();
}

// The button head's dome through the head cylinder's end and the flat top.
struct Dome {
    double a, r, h, k, R, s, m;
};

bool MakeDome(const TFastener& f, Dome& d) {
    d.a = f.fHeadDia / 2;
    d.r = 1.375 * f.fDimF / 2;
    d.h = f.fHeadHeight - f.fDimE;
    if (!(d.h > 0)) return false;
    d.k = (d.a * d.a - d.r * d.r - d.h * d.h) / (2 * d.h);
    d.R = std::sqrt(d.a * d.a + d.k * d.k);
    if (!(d.R > 0)) return false;
    const double c1 = d.k / d.R, c2 = (d.h + d.k) / d.R;
    if (!(std::abs(c1) <= 1 && std::abs(c2) <= 1)) return false;
    const double g1 = std::acos(c1), g2 = std::acos(c2);
    d.s = (g1 - g2) / 2 + g2;
    d.m = d.R / std::cos((g1 - g2) / 2);
    return std::isfinite(d.m) && std::abs(d.m) + d.R + d.k < 2147483647.0;
}

int16_t Check(const TFastener& f, int16_t kind, bool sideView, double) {
    const double A = f.fHeadDia, B = f.fHeadHeight, E = f.fDimE, F = f.fDimF, D = f.fMajorDia;
    if (!(D > 0 && A > 0 && F > 0)) return kAlertBadValues;
    // The socket's corners (F across flats) stay inside the head.
    if (!(F / std::cos(kPi / 6) < A)) return kAlertBadValues;
    // So does the button's flat top.
    if (kind == 3 && !(1.375 * F < A)) return kAlertBadValues;
    switch (kind) {
        case 1:
            // The chamfer's circle must stay a circle.
            if (!(B > 0 && E > 0 && B >= E && A - 2 * (B - E) / std::tan(kPi / 6) > 0)) return kAlertBadValues;
            break;
        case 2:
            if (!(A > D)) return kAlertBadValues;
            if (sideView && !(f.fLength > 0)) return kAlertShortLength;
            break;
        case 3: {
            Dome d;
            if (!(E > 0 && MakeDome(f, d))) return kAlertBadValues;
            break;
        }
        default: break;
    }
    return 0;
}

// The head's circle in a top view (the socket and the chamfer lie inside
// it, as Check makes sure); in a side view the head behind the centre and
// the cap's centre line through it, an eighth of the length at most; the
// button's dome is drawn through the corner of its arc, which may stand out.
TFastener::Reach HeadReach(const TFastener& f, int16_t kind, bool sideView) {
    TFastener::Reach r;
    r.across = std::abs(f.fHeadDia) / 2;
    if (!sideView) return r;
    r.behind = std::max(std::abs(f.fHeadHeight), std::abs(f.fDimE));
    if (kind == 1) r.behind = std::max(r.behind, std::abs(f.fLength) / 8);
    Dome d;
    if (kind == 3 && MakeDome(f, d)) {
        r.behind = std::max(r.behind, std::cos(d.s) * d.m - d.k + f.fDimE);
        r.across = std::max(r.across, std::abs(std::sin(d.s) * d.m));
    }
    return r;
}

// The socket: a hexagon F across flats and a cross on its centre.
bool Socket(TFastener& f, ObjectHandle poly) {
    TVLPolygon hexagon(f.fCBP, poly);
    hexagon.MakeRegular(f.fCentre, 6, f.fDimF / 2, 0.0);
    const double X = f.fCentre.x, Y = f.fCentre.y, q = f.fDimF / 4;
    const CoordPt a = f.At(X - q, Y), b = f.At(X + q, Y), c = f.At(X, Y - q), d = f.At(X, Y + q);
    f.Made(KT_CreateLine(f.fCBP, &a, &b));
    f.Made(KT_CreateLine(f.fCBP, &c, &d));
    return true;
}

bool DrawTopView(TFastener& f, int16_t kind) {
    CallBackBlock* cbp = f.fCBP;
    const double A = f.fHeadDia;
    const CoordRect head = f.SquareAbout(A, f.fCentre);
    const ObjectHandle outer = f.Made(KT_CreateOval(cbp, &head));
    ObjectHandle inner = 1;
    if (kind == 1) {
        const CoordRect chamfer = f.SquareAbout(A - 2 * (f.fHeadHeight - f.fDimE) / std::tan(kPi / 6), f.fCentre);
        inner = f.Made(KT_CreateOval(cbp, &chamfer));
    } else if (kind == 3) {
        const CoordRect top = f.SquareAbout(1.375 * f.fDimF, f.fCentre);
        inner = f.Made(KT_CreateOval(cbp, &top));
    }
    const ObjectHandle poly = f.Made(KT_CreatePolyshape(cbp));
    if (!outer || !inner || !poly) return false;
    return Socket(f, poly);
}

void AddCorner(CallBackBlock* cbp, ObjectHandle poly, const CoordPt& p) { KT_AddVertex(cbp, poly, &p, kVertexCorner, 0); }

void HeadCylinder(TFastener& f) {
    const double X = f.fCentre.x, Y = f.fCentre.y;
    const CoordRect r = f.RectFromCorner(f.At(X - f.fDimE, Y + f.fHeadDia / 2), f.fHeadDia, f.fDimE);
    f.Made(KT_CreateRectangle(f.fCBP, &r));
}

bool DrawSideView(TFastener& f, int16_t kind, bool drawThreads, bool useColumn2) {
    CallBackBlock* cbp = f.fCBP;
    const double X = f.fCentre.x, Y = f.fCentre.y, A = f.fHeadDia, B = f.fHeadHeight, E = f.fDimE, D = f.fMajorDia;
    const double T = f.ThreadLength(useColumn2);
    if (drawThreads) f.DrawThreadTurns(T);
    else f.DrawSimpleThread(T, false);
    switch (kind) {
        case 1: {
            const double c = (B - E) / std::tan(kPi / 6);
            if (ObjectHandle chamfer = f.Made(KT_CreatePolyshape(cbp)))
                for (const CoordPt& p : {f.At(X - E, Y - A / 2), f.At(X - B, Y - A / 2 + c), f.At(X - B, Y + A / 2 - c),
                                         f.At(X - E, Y + A / 2)})
                    AddCorner(cbp, chamfer, p);
            HeadCylinder(f);
            f.DrawShank(T);
            const double half = (f.fLength - T) / 8;
            const CoordPt a = f.At(X - half, Y), b = f.At(X + half, Y);
            f.Made(KT_CreateLine(cbp, &a, &b));
            break;
        }
        case 2:
            if (ObjectHandle head = f.Made(KT_CreatePolyshape(cbp)))
                for (const CoordPt& p : {f.At(X, Y - D / 2), f.At(X - B, Y - A / 2), f.At(X - B, Y + A / 2),
                                         f.At(X, Y + D / 2)})
                    AddCorner(cbp, head, p);
            f.DrawShank(T);
            break;
        case 3: {
            HeadCylinder(f);
            f.DrawShank(T);
            Dome d;
            MakeDome(f, d);
            const int32_t radius = TFastener::T(d.R);
            const double ax = X - (std::cos(d.s) * d.m - d.k + E), ay = std::sin(d.s) * d.m;
            if (ObjectHandle dome = f.Made(KT_CreatePolyshape(cbp))) {
                const CoordPt p0 = f.At(X - E, Y - d.a), p1 = f.At(ax, Y - ay), p2 = f.At(X - B, Y - d.r),
                              p3 = f.At(X - B, Y + d.r), p4 = f.At(ax, Y + ay), p5 = f.At(X - E, Y + d.a);
                AddCorner(cbp, dome, p0);
                KT_AddVertex(cbp, dome, &p1, kVertexArc, radius);
                AddCorner(cbp, dome, p2);
                AddCorner(cbp, dome, p3);
                KT_AddVertex(cbp, dome, &p4, kVertexArc, radius);
                AddCorner(cbp, dome, p5);
            }
            break;
        }
        default: break;
    }
    return true;
}

bool Draw(TFastener& f, int16_t kind, bool sideView, bool drawThreads, bool useColumn2) {
    return sideView ? DrawSideView(f, kind, drawThreads, useColumn2) : DrawTopView(f, kind);
}

const FastenerVariant kBoltcraft = {
    3, kKinds,
    false,  // TTable
    false,  // the length in coordinates as typed
    false,  // no redraw after a load
    8, 9,   // sub-folder, kind 1's inch table
    8, 9,   // no folder; kind 1's inch table cannot be opened
    kAlertBadValues, kAlertIncomplete, kAlertShortLength, kAlertNoMemory, kAlertLength, kAlertPlace,
    Finish, HeadReach, Check, Draw,
};

}  // namespace

PLUGIN_MENU_MAIN(BoltcraftMain);
int32_t BoltcraftMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return FastenerMain(kBoltcraft, action, message, userData, cbp);
}
