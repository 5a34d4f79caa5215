/*
 * Turns the stair parameters into host objects: a top group holding a group per flight and for the
 * landing, with 2D outlines and tread lines, 3D solids (plain, or with stringers and treads), and
 * headroom marks where the ceiling comes too close. CreateStairObject makes the groups through a
 * Groups table, draws 3D before 2D, then checks headroom. Every part goes in through Put or Ring,
 * which raise gPartMissing when the host returns nothing. If any group or part is missing, or a
 * coordinate was held to range, every group made is deleted and an alert number is returned;
 * otherwise the top group becomes the undoable result.
 */
#include "architecture/treadline/StairBuild.h"

#include <cmath>
#include <initializer_list>

#include "architecture/treadline/StairGeometry.h"
#include "host/KTESDK.h"

namespace treadline {
namespace {

// The colour and fill pattern given to every headroom mark, 2D and 3D alike.
const ObjectColor kMarkColor = {217, 0, 217, 0};
const int16_t kMarkFill = 15;

// Set by any object of the stair that could not be made: the whole stair
// then goes, since a stair with a face missing is not the one asked for.
bool gPartMissing = false;

// The groups made so far, deleted together when a later one cannot be
// made. A fixed table: the host's own containers would come from another
// allocator than the plug-in's.
class Groups {
public:
    explicit Groups(CallBackBlock* cbp) : fCBP(cbp) {}
    // 0 when it cannot be made; `failed` then stays set.
    ObjectHandle Make() {
        // A full table counts as a failure just as a host refusal does, so fMade is never written
        // past kMax.
        ObjectHandle g = fCount < kMax ? KT_CreateGroup(fCBP) : 0;
        if (!g) failed = true;
        else fMade[fCount++] = g;
        return g;
    }
    // Only the outermost ones: deleting a group takes its members with it.
    void DeleteAll() {
        // A group whose parent is also in the table is skipped, since it goes with that parent.
        // The table is emptied afterward, so a second call deletes nothing.
        for (int i = fCount - 1; i >= 0; --i)
            if (!Made(KT_ParentObject(fCBP, fMade[i]))) KT_DeleteObject(fCBP, fMade[i]);
        fCount = 0;
    }
    // Takes g out of the table without deleting it, moving the last entry into its slot, so the
    // order is not kept. It is used when the caller deletes g itself, so that DeleteAll does not
    // delete it a second time.
    void Forget(ObjectHandle g) {
        for (int i = 0; i < fCount; ++i)
            if (fMade[i] == g) {
                fMade[i] = fMade[--fCount];
                return;
            }
    }
    // Stays set once any Make fails; the drawing steps test it to stop early, and
    // CreateStairObject tests it to take the stair down.
    bool failed = false;

private:
    static const int kMax = 32;  // a stair makes at most 22
    // Entries below fCount are never 0, so a 0 handle never matches.
    bool Made(ObjectHandle h) const {
        for (int i = 0; i < fCount; ++i)
            if (fMade[i] == h) return true;
        return false;
    }
    CallBackBlock* fCBP;
    ObjectHandle fMade[kMax] = {};
    int fCount = 0;
};

// Into the group; without one (it could not be made) the object goes.
void Put(CallBackBlock* cbp, ObjectHandle h, ObjectHandle group) {
    // A part the host could not make is only recorded here; CreateStairObject later removes the
    // whole stair.
    if (!h) {
        gPartMissing = true;
        return;
    }
    if (!group) {
        KT_DeleteObject(cbp, h);
        return;
    }
    KT_ResetObject(cbp, h);
    KT_AddObjectToContainer(cbp, h, group);
}

// A closed polyshape a-b-c-d. It is 0 only when the polyshape itself cannot be created, because
// the results of the vertex calls are not checked.
ObjectHandle Quad(CallBackBlock* cbp, CoordPt a, CoordPt b, CoordPt c, CoordPt d) {
    ObjectHandle h = KT_CreatePolyshape(cbp);
    if (!h) return 0;
    for (const CoordPt& p : {a, b, c, d}) KT_AddVertex(cbp, h, &p, kVertexCorner, 0);
    KT_SetPolyShapeClose(cbp, h, true);
    return h;
}

// The flight's whole footprint, from its starting edge to the edge fCount steps along.
void Outline(CallBackBlock* cbp, const TStairFlight& f, ObjectHandle group) {
    Put(cbp, Quad(cbp, f.fLeft, LeftAt(f, f.fCount), RightAt(f, f.fCount), f.fRight), group);
}

void Line(CallBackBlock* cbp, CoordPt a, CoordPt b, ObjectHandle group) {
    Put(cbp, KT_CreateLine(cbp, &a, &b), group);
}

// Only the inner tread edges, 1 to fCount-1, because the outline already draws the first and last;
// a flight of one tread gets none.
void TreadLines(CallBackBlock* cbp, const TStairFlight& f, ObjectHandle group) {
    for (int32_t i = 1; i < f.fCount; ++i) Line(cbp, LeftAt(f, i), RightAt(f, i), group);
}

// The last flight cut by the break line, its tread lines stopping there.
void BrokenFlight(CallBackBlock* cbp, const TStairParams& p, const TStairFlight& f, ObjectHandle group) {
    int32_t n = f.fCount;
    if (n < 1) return;
    // Rx, Ry is the flight's full run and K is its length; the break line is placed by fractions
    // of that run.
    double Rx = static_cast<double>(n) * f.fStepX, Ry = static_cast<double>(n) * f.fStepY;
    double K = std::sqrt(Rx * Rx + Ry * Ry);
    double a, b;
    // The fraction a is used along the left side and b along the right. Both are derived from the
    // run length and the stair width in drawing units.
    BreakLineFractions(K, p.fWidth * p.fUnitsPerInch, a, b);
    CoordPt P(TruncCoord(f.fLeft.x + a * Rx), TruncCoord(f.fLeft.y + a * Ry));
    CoordPt Q(TruncCoord(f.fRight.x + b * Rx), TruncCoord(f.fRight.y + b * Ry));
    // The outline stops at the break line P-Q instead of at the flight's far edge.
    Put(cbp, Quad(cbp, f.fLeft, P, Q, f.fRight), group);
    double step = std::sqrt(static_cast<double>(f.fStepX) * f.fStepX + static_cast<double>(f.fStepY) * f.fStepY);
    for (int32_t i = 1; i < n; ++i) {
        CoordPt from = LeftAt(f, i), to = RightAt(f, i);
        // step is one tread's length and K is n of them, so t is i/n: with 10 treads, the fourth
        // line sits at 0.4 of the run.
        double t = i * step / K;
        // A line past the left fraction a is dropped whole; a line from b up to a is cut at P-Q.
        if (t > a) continue;
        // A line cut right at its start has no length: left out.
        if (t >= b && (!ClipToBreakLine(from, to, P, Q) || (to.x == from.x && to.y == from.y))) continue;
        Line(cbp, from, to, group);
    }
}

void Draw2DStairs(CallBackBlock* cbp, TStairParams& p, Groups& groups) {
    // A first flight without treads gets no 2D drawing.
    if (p.fFlight1.fCount < 1) return;
    // has2 means a second flight that has treads; a two-flight stair whose second flight is empty
    // still gets its landing.
    bool two = p.fTwoFlights, has2 = two && p.fFlight2.fCount > 0;
    ObjectHandle g1 = p.fFlight1Group, gL = p.fLandingGroup, g2 = p.fFlight2Group;
    // When 3D is drawn too, the 2D parts go into new groups of their own, which are later put into
    // the flight groups beside the 3D ones.
    if (p.fDraw3D) {
        g1 = groups.Make();
        if (two) gL = groups.Make();
        if (has2) g2 = groups.Make();
        // A group that could not be made ends the drawing here; the caller sees groups.failed and
        // removes everything.
        if (groups.failed) return;
    }
    // With a break line, a single flight gets its outline from BrokenFlight instead; with two
    // flights, only the second flight is cut.
    if (two || !p.fBreakLine) Outline(cbp, p.fFlight1, g1);
    if (two) {
        Outline(cbp, p.fLanding, gL);
        if (has2 && !p.fBreakLine) Outline(cbp, p.fFlight2, g2);
    }
    if (!p.fBreakLine) {
        TreadLines(cbp, p.fFlight1, g1);
        if (has2) TreadLines(cbp, p.fFlight2, g2);
    } else if (two) {
        TreadLines(cbp, p.fFlight1, g1);
        if (has2) BrokenFlight(cbp, p, p.fFlight2, g2);
    } else {
        BrokenFlight(cbp, p, p.fFlight1, g1);
    }
    for (ObjectHandle g : {g1, gL, g2})
        if (g) KT_ResetObject(cbp, g);
    // Each 2D group goes into its flight group; Put deletes the 2D group if that flight group is
    // 0.
    if (p.fDraw3D) {
        Put(cbp, g1, p.fFlight1Group);
        if (two) Put(cbp, gL, p.fLandingGroup);
        if (has2) Put(cbp, g2, p.fFlight2Group);
        for (ObjectHandle g : {p.fFlight1Group, p.fLandingGroup, p.fFlight2Group})
            if (g) KT_ResetObject(cbp, g);
    }
}

// ---------------------------------------------------------------- 3D

// Sums in double and held to the coordinate range: a stair of thousands of
// treads must not wrap round.
CoordPt3 At(CoordPt p, int32_t z) { return CoordPt3(p.x, p.y, z); }
CoordPt Plus(CoordPt a, CoordPt b) {
    return CoordPt(TruncCoord(static_cast<double>(a.x) + b.x), TruncCoord(static_cast<double>(a.y) + b.y));
}
CoordPt Minus(CoordPt a, CoordPt b) {
    return CoordPt(TruncCoord(static_cast<double>(a.x) - b.x), TruncCoord(static_cast<double>(a.y) - b.y));
}
// The level steps risers of height above base: Level(1000, 3, 70) is 1210, and Level(z, -1, q) is
// one riser below z.
int32_t Level(int32_t base, int32_t steps, int32_t height) {
    return TruncCoord(base + static_cast<double>(steps) * height);
}

// A closed 3D polygon built point by point, made at its first point.
class Ring {
public:
    explicit Ring(CallBackBlock* cbp) : fCBP(cbp) {}
    // The polygon is requested once, at the first point. If the host returns 0, the later points
    // are dropped and PutInto records the part as missing.
    void Add(const CoordPt3& q) {
        if (!fMade) {
            fH = KT_Create3DPoly(fCBP);
            fMade = true;
        }
        if (fH) KT_Add3DVertex(fCBP, fH, &q);
    }
    // A ring that was never given a point makes nothing and is not counted as missing.
    void PutInto(ObjectHandle group) {
        if (!fH) {
            if (fMade) gPartMissing = true;
            return;
        }
        KT_SetPolyShapeClose(fCBP, fH, true);
        Put(fCBP, fH, group);
        fH = 0;
    }

private:
    CallBackBlock* fCBP;
    ObjectHandle fH = 0;
    bool fMade = false;
};

// Each call builds one face from the points in the order given; for example, DrawBox3D gives the
// top face the bottom face's points in reverse order.
void Poly3D(CallBackBlock* cbp, std::initializer_list<CoordPt3> pts, ObjectHandle group) {
    Ring r(cbp);
    for (const CoordPt3& q : pts) r.Add(q);
    r.PutInto(group);
}

// A six-faced box on the quadrilateral p-q-r-s, from height z0 to height z1: the bottom, the top,
// then the four sides.
void DrawBox3D(CallBackBlock* cbp, ObjectHandle g, CoordPt p, CoordPt q, CoordPt r, CoordPt s, int32_t z0, int32_t z1) {
    Poly3D(cbp, {At(p, z0), At(q, z0), At(r, z0), At(s, z0)}, g);
    Poly3D(cbp, {At(s, z1), At(r, z1), At(q, z1), At(p, z1)}, g);
    Poly3D(cbp, {At(p, z0), At(q, z0), At(q, z1), At(p, z1)}, g);
    Poly3D(cbp, {At(q, z0), At(r, z0), At(r, z1), At(q, z1)}, g);
    Poly3D(cbp, {At(r, z0), At(s, z0), At(s, z1), At(r, z1)}, g);
    Poly3D(cbp, {At(p, z0), At(s, z0), At(s, z1), At(p, z1)}, g);
    KT_ResetObject(cbp, g);
}

// The flight turned round, so that it is always walked upward.
TStairFlight Reversed(const TStairFlight& f) {
    TStairFlight r = f;
    // Starting from the far end swaps the sides, so the far right corner becomes the new left
    // corner.
    r.fLeft = RightAt(f, f.fCount);
    r.fRight = LeftAt(f, f.fCount);
    r.fStepX = -f.fStepX;
    r.fStepY = -f.fStepY;
    r.fDirX = -f.fDirX;
    r.fDirY = -f.fDirY;
    return r;
}

// kind 0: no landing, 1: a landing at the upper end, 2: at the lower end.
void DrawFlight3D(CallBackBlock* cbp, const TStairFlight& f, int32_t q, int32_t base, ObjectHandle g, int kind) {
    int32_t n = f.fCount;
    CoordPt s(f.fStepX, f.fStepY);
    // low is one riser under the base. With kind 2, the first riser and the start of the side
    // faces and soffit go down to low instead of to the base.
    int32_t z0 = base, low = Level(z0, -1, q);
    Ring left(cbp), right(cbp), soffit(cbp), back(cbp);
    CoordPt R, S;
    // For each tread, this draws the riser at its front edge P-Q and the top at the next level,
    // reaching to R-S one step along. Each side ring gains two points per tread, which gives a
    // stepped profile.
    for (int32_t i = 0; i < n; ++i) {
        CoordPt P = LeftAt(f, i), Q = RightAt(f, i);
        R = Plus(P, s);
        S = Plus(Q, s);
        int32_t zi = Level(base, i, q), zi1 = Level(base, i + 1, q);
        int32_t lower = kind == 2 && i == 0 ? low : zi;
        Poly3D(cbp, {At(P, lower), At(P, zi1), At(Q, zi1), At(Q, lower)}, g);
        Poly3D(cbp, {At(P, zi1), At(R, zi1), At(S, zi1), At(Q, zi1)}, g);
        // Only the first tread starts the side rings and the soffit; without a lower landing it
        // also gets a bottom face at the base.
        if (i == 0) {
            if (kind != 2) {
                Poly3D(cbp, {At(P, z0), At(R, z0), At(S, z0), At(Q, z0)}, g);
                left.Add(At(R, z0));
                left.Add(At(P, z0));
                right.Add(At(S, z0));
                right.Add(At(Q, z0));
                soffit.Add(At(S, z0));
                soffit.Add(At(R, z0));
            } else {
                left.Add(At(P, low));
                right.Add(At(Q, low));
                soffit.Add(At(Q, low));
                soffit.Add(At(P, low));
            }
        }
        left.Add(At(P, zi1));
        left.Add(At(R, zi1));
        right.Add(At(Q, zi1));
        right.Add(At(S, zi1));
    }
    // The last tread's level: base plus n risers, so 5 treads of 70 above base 0 give 350.
    int32_t top = Level(base, n, q);
    back.Add(At(R, top));
    back.Add(At(S, top));
    CoordPt3 endR, endS;
    // With a landing at the upper end, the far points lie one more step along at the top level.
    // Otherwise they lie one riser below the top at the last tread's far edge, so the soffit
    // slopes up under the treads.
    if (kind == 1) {
        endR = At(Plus(R, s), top);
        endS = At(Plus(S, s), top);
    } else {
        endR = At(R, Level(base, n - 1, q));
        endS = At(S, Level(base, n - 1, q));
    }
    back.Add(endS);
    back.Add(endR);
    soffit.Add(endR);
    soffit.Add(endS);
    left.Add(endR);
    right.Add(endS);
    // The rings become objects only here; each one is closed and put into g.
    for (Ring* ring : {&back, &soffit, &left, &right}) ring->PutInto(g);
    KT_ResetObject(cbp, g);
}

// One stringer, seen from its own side: `edge` on the stair's side, `inner`
// one thickness inside it, at the start (0) and end (1) of each tread.
class Stringer {
public:
    Stringer(CallBackBlock* cbp, ObjectHandle group)
        : fCBP(cbp), fGroup(group), fOut(cbp), fIn(cbp), fUnder(cbp) {}
    // Called once per tread, in order. The call for tread 0 also draws the stringer's foot and
    // starts the outer, inner and under rings; every call adds the tread's two upper corners to
    // the outer and inner rings.
    void Tread(int32_t i, CoordPt edge0, CoordPt edge1, CoordPt inner0, CoordPt inner1, int32_t zb, int32_t zt) {
        Poly3D(fCBP, {At(edge0, zb), At(edge0, zt), At(inner0, zt), At(inner0, zb)}, fGroup);
        if (i == 0) {
            fOut.Add(At(edge1, zb));
            fOut.Add(At(edge0, zb));
            fIn.Add(At(inner1, zb));
            fIn.Add(At(inner0, zb));
            Poly3D(fCBP, {At(edge0, zb), At(edge1, zb), At(inner1, zb), At(inner0, zb)}, fGroup);  // its foot
            fUnder.Add(At(inner1, zb));
            fUnder.Add(At(edge1, zb));
        }
        fOut.Add(At(edge0, zt));
        fOut.Add(At(edge1, zt));
        fIn.Add(At(inner0, zt));
        fIn.Add(At(inner1, zt));
    }
    // After the last tread, whose end points and levels these are.
    void Finish(CoordPt edge1, CoordPt inner1, int32_t zb, int32_t zt) {
        Poly3D(fCBP, {At(edge1, zt), At(inner1, zt), At(inner1, zb), At(edge1, zb)}, fGroup);  // the back
        // The underside runs from the first tread's far end at its bottom level to the last
        // tread's far end at this level.
        fUnder.Add(At(edge1, zb));
        fUnder.Add(At(inner1, zb));
        fUnder.PutInto(fGroup);
        fOut.Add(At(edge1, zb));
        fIn.Add(At(inner1, zb));
        fOut.PutInto(fGroup);
        fIn.PutInto(fGroup);
    }

private:
    CallBackBlock* fCBP;
    ObjectHandle fGroup;
    Ring fOut, fIn, fUnder;
};

void DrawDetailedFlight3D(CallBackBlock* cbp, const TStairFlight& f, int32_t q, int32_t base, int32_t t, int32_t d,
                          ObjectHandle g, Groups& groups) {
    // The left stringer, the right stringer and the treads each get a group, later put into g. If
    // any group cannot be made, nothing is drawn and the caller removes the stair.
    ObjectHandle SL = groups.Make(), SR = groups.Make(), T = groups.Make();
    if (groups.failed) return;
    int32_t n = f.fCount;
    CoordPt s(f.fStepX, f.fStepY);
    double len = std::sqrt(static_cast<double>(s.x) * s.x + static_cast<double>(s.y) * s.y);
    // For a step of (0, 100) and a d of 2, off is (2, 0).
    CoordPt off(TruncCoord(d * s.y / len), TruncCoord(-d * s.x / len));  // from the left side toward the right
    Stringer left(cbp, SL), right(cbp, SR);
    CoordPt G, H, K, L;
    int32_t zb = base, zt = base;
    for (int32_t i = 0; i < n; ++i) {
        // A stringer runs from tread i's level up to one tread thickness under the next level. The
        // tread's box sits there, t thick, so its top lands on the next level: with levels 700 and
        // 770 and a t of 30, the box spans 740 to 770.
        zb = Level(base, i, q);
        zt = Level(Level(base, i + 1, q), -1, t);
        CoordPt E = LeftAt(f, i), F = RightAt(f, i);
        G = Plus(E, s);
        H = Plus(F, s);
        K = Plus(G, off);
        L = Minus(H, off);
        left.Tread(i, E, G, Plus(E, off), K, zb, zt);
        right.Tread(i, F, H, Minus(F, off), L, zb, zt);
        DrawBox3D(cbp, T, E, G, H, F, zt, Level(zt, 1, t));
    }
    // After the loop, zb, zt and the far points still hold the last tread's values, which Finish
    // needs.
    left.Finish(G, K, zb, zt);
    right.Finish(H, L, zb, zt);
    for (ObjectHandle h : {SL, SR, T}) KT_ResetObject(cbp, h);
    for (ObjectHandle h : {SL, SR, T}) KT_AddObjectToContainer(cbp, h, g);
    KT_ResetObject(cbp, g);
}

// Each flight has one riser more than its treads, and the landing adds one more: flights of 7 and
// 5 give 14 risers, and a single flight of 9 gives 10.
int32_t Risers(const TStairParams& p) {
    return p.fTwoFlights ? p.fFlight1.fCount + p.fFlight2.fCount + 2 : p.fFlight1.fCount + 1;
}

void Draw3DStairs(CallBackBlock* cbp, TStairParams& p, Groups& groups) {
    bool two = p.fTwoFlights, has2 = two && p.fFlight2.fCount > 0;
    ObjectHandle g1 = p.fFlight1Group, gL = p.fLandingGroup, g2 = p.fFlight2Group;
    if (p.fDraw2D) {
        g1 = groups.Make();
        if (two) gL = groups.Make();
        if (has2) g2 = groups.Make();
        if (groups.failed) return;
    }
    // k turns inches into drawing units; q is one riser, t is the tread thickness and d is the
    // stringer thickness, all in those units.
    double k = p.fUnitsPerInch;
    int32_t q = TruncCoord(RiserInches(p, Risers(p)) * k);
    int32_t t = TruncCoord(p.fTreadThick * k), d = TruncCoord(p.fStringerThick * k);
    auto flight = [&](const TStairFlight& f, int32_t base, ObjectHandle g, int kind) {
        if (p.fDetailed3D) DrawDetailedFlight3D(cbp, f, q, base, t, d, g, groups);
        else DrawFlight3D(cbp, f, q, base, g, kind);
    };
    const TStairFlight& f1 = p.fFlight1;
    // Going down, the stair is still drawn upward from its lowest point. With a start of 1400
    // units, 9 treads and a riser of 70, flight 1's base is 1400 - 700 = 700.
    int32_t base = p.fGoingUp ? TruncCoord(p.fStartElev * k) : TruncCoord(p.fStartElev * k - (f1.fCount + 1.0) * q);
    // Going up, flight 1 has its landing at its upper end (kind 1). Going down, flight 1 is
    // reversed and the landing lies at its lower end (kind 2).
    flight(p.fGoingUp ? f1 : Reversed(f1), base, g1, two ? (p.fGoingUp ? 1 : 2) : 0);
    if (two) {
        // The landing is one riser thick. Going up it sits above flight 1's risers; going down it
        // sits one riser under flight 1's base.
        base = p.fGoingUp ? Level(base, f1.fCount, q) : Level(base, -1, q);
        DrawBox3D(cbp, gL, p.fLanding.fLeft, LeftAt(p.fLanding, 1), RightAt(p.fLanding, 1), p.fLanding.fRight, base,
                  Level(base, 1, q));
        if (has2) {
            const TStairFlight& f2 = p.fFlight2;
            // Going up, flight 2 starts on the landing's top. Going down, it ends under the
            // landing, with its base f2.fCount risers lower.
            base = p.fGoingUp ? Level(base, 1, q) : Level(base, -f2.fCount, q);
            flight(p.fGoingUp ? f2 : Reversed(f2), base, g2, p.fGoingUp ? 2 : 1);
        }
    }
    if (p.fDraw2D) {
        Put(cbp, g1, p.fFlight1Group);
        if (two) Put(cbp, gL, p.fLandingGroup);
        if (has2) Put(cbp, g2, p.fFlight2Group);
        for (ObjectHandle g : {p.fFlight1Group, p.fLandingGroup, p.fFlight2Group})
            if (g) KT_ResetObject(cbp, g);
    }
}

// ---------------------------------------------------------------- headroom

void MarkHeadroom2D(CallBackBlock* cbp, const TStairFlight& r, ObjectHandle group) {
    // The region is a flight of one step, so its first step covers the whole marked area.
    ObjectHandle h = Quad(cbp, r.fLeft, LeftAt(r, 1), RightAt(r, 1), r.fRight);
    if (!h) {
        gPartMissing = true;
        return;
    }
    KT_SetColor(cbp, h, kMarkColor);
    KT_SetFillPat(cbp, h, kMarkFill);
    Put(cbp, h, group);
    KT_ResetObject(cbp, group);
}

void MarkHeadroom3D(CallBackBlock* cbp, const TStairFlight& r, int32_t z, ObjectHandle group) {
    ObjectHandle h = KT_Create3DPoly(cbp);
    if (!h) {
        gPartMissing = true;
        return;
    }
    // The same four corners as the 2D mark, laid flat at the ceiling's height z.
    for (CoordPt c : {r.fLeft, LeftAt(r, 1), RightAt(r, 1), r.fRight}) {
        CoordPt3 v = At(c, z);
        KT_Add3DVertex(cbp, h, &v);
    }
    KT_SetPolyShapeClose(cbp, h, true);
    KT_SetColor(cbp, h, kMarkColor);
    KT_SetFillPat(cbp, h, kMarkFill);
    Put(cbp, h, group);
    KT_ResetObject(cbp, group);
}

// The part of the flight over treads that lack headroom, as a flight of
// one step; false when every tread has room. j0: the tread before the first.
bool LackingRegion(const TStairParams& p, const TStairFlight& f, int32_t j0, double h, TStairFlight& region) {
    bool any = false;
    for (int32_t i = 1; i <= f.fCount; ++i) {
        int32_t j = j0 + i;
        // z is tread j's height in inches, rising or falling by h per riser from the start
        // elevation. A tread has room only when the ceiling is more than the clearance above it.
        double z = p.fGoingUp ? p.fStartElev + j * h : p.fStartElev - j * h;
        if (p.fCeilingElev - z > p.fClearance) continue;
        region = f;
        region.fCount = 1;
        any = true;
        // Going up, every tread after the first short one is higher, so it is short too. The
        // region therefore runs from tread i-1 to the flight's end: with 10 treads and the first
        // short one at 7, it starts at tread 6 and spans 4 steps.
        if (p.fGoingUp) {
            region.fLeft = LeftAt(f, i - 1);
            region.fRight = RightAt(f, i - 1);
            region.fStepX = TruncCoord(static_cast<double>(f.fCount - i + 1) * f.fStepX);
            region.fStepY = TruncCoord(static_cast<double>(f.fCount - i + 1) * f.fStepY);
            break;
        }
        // Going down, the short treads come first. The region keeps the flight's start and grows
        // to each short tread it finds, so the last one found sets its end.
        region.fStepX = TruncCoord(static_cast<double>(i) * f.fStepX);
        region.fStepY = TruncCoord(static_cast<double>(i) * f.fStepY);
    }
    return any;
}

void CheckHeadroom(CallBackBlock* cbp, TStairParams& p, ObjectHandle top, Groups& groups) {
    if (p.fFlight1.fCount < 1) return;
    bool two = p.fTwoFlights;
    double h = RiserInches(p, Risers(p));
    TStairFlight marked[3];  // flight 1, the landing, flight 2
    int nMarked = 0;
    TStairFlight region;
    if (LackingRegion(p, p.fFlight1, 0, h, region)) marked[nMarked++] = region;
    if (two) {
        // The landing counts as the riser after flight 1.
        int32_t j = p.fFlight1.fCount + 1;
        double z = p.fGoingUp ? p.fStartElev + j * h : p.fStartElev - j * h;
        if (p.fCeilingElev - z <= p.fClearance) marked[nMarked++] = p.fLanding;
        if (LackingRegion(p, p.fFlight2, p.fFlight1.fCount + 1, h, region)) marked[nMarked++] = region;
    }
    if (nMarked == 0) return;
    // With two flights the marks get a group of their own inside top; with one flight they go
    // straight into top. A failed Make leaves groups.failed set for the caller to see.
    ObjectHandle e = two ? groups.Make() : top;
    if (!e) return;
    ObjectHandle m2 = e, m3 = e;
    // When both views are drawn, the 2D marks and the 3D marks go into separate subgroups of e.
    bool both = p.fDraw2D && p.fDraw3D;
    if (both) {
        m2 = groups.Make();
        m3 = groups.Make();
        if (groups.failed) return;
    }
    // The 3D marks lie at the ceiling's height, converted to drawing units.
    int32_t z = TruncCoord(p.fCeilingElev * p.fUnitsPerInch);
    for (int i = 0; i < nMarked; ++i) {
        const TStairFlight& r = marked[i];
        if (p.fDraw2D) MarkHeadroom2D(cbp, r, m2);
        if (p.fDraw3D) MarkHeadroom3D(cbp, r, z, m3);
    }
    if (both) {
        KT_AddObjectToContainer(cbp, m2, e);
        KT_AddObjectToContainer(cbp, m3, e);
    }
    KT_ResetObject(cbp, e);
    if (two) KT_AddObjectToContainer(cbp, e, top);
}

}  // namespace

int16_t CreateStairObject(CallBackBlock* cbp, TStairParams& p) {
    // A first flight without treads makes nothing, and the function returns 0, the same as on
    // success.
    if (p.fFlight1.fCount < 1) return 0;
    gPartMissing = false;
    // The range count before building; any change by the end means a coordinate had to be held to
    // range.
    const uint32_t held = HeldToRange();
    Groups groups(cbp);
    ObjectHandle top = groups.Make();
    if (!top) return kStairAlertNoStair;
    bool two = p.fTwoFlights;
    p.fFlight1Group = p.fLandingGroup = p.fFlight2Group = 0;
    if (!two) {
        // A single flight without headroom marks uses top itself. With marks, the flight gets a
        // subgroup, so the marks sit beside it in top.
        p.fFlight1Group = p.fHeadroom ? groups.Make() : top;
    } else {
        p.fFlight1Group = groups.Make();
        p.fLandingGroup = groups.Make();
        p.fFlight2Group = groups.Make();
    }
    // 3D is drawn before 2D, and each step runs only while every group so far has been made.
    if (!groups.failed && p.fDraw3D) Draw3DStairs(cbp, p, groups);
    if (!groups.failed && p.fDraw2D) Draw2DStairs(cbp, p, groups);
    if (!groups.failed) {
        if (!two && p.fHeadroom) {
            KT_AddObjectToContainer(cbp, p.fFlight1Group, top);
        } else if (two) {
            KT_AddObjectToContainer(cbp, p.fFlight1Group, top);
            KT_AddObjectToContainer(cbp, p.fLandingGroup, top);
            // An empty second flight's group is deleted and taken out of the table, so a later
            // DeleteAll does not delete it again.
            if (p.fFlight2.fCount < 1) {
                groups.Forget(p.fFlight2Group);
                KT_DeleteObject(cbp, p.fFlight2Group);
                p.fFlight2Group = 0;
            } else KT_AddObjectToContainer(cbp, p.fFlight2Group, top);
        }
        if (p.fHeadroom) CheckHeadroom(cbp, p, top, groups);
    }
    // Anything that could not be made, or a point that left the
    // coordinates: nothing of the stair stays.
    const bool outside = HeldToRange() != held || p.fFlight1.fOutside ||
                         (two && (p.fLanding.fOutside || (p.fFlight2.fCount > 0 && p.fFlight2.fOutside)));
    if (groups.failed || gPartMissing || outside) {
        groups.DeleteAll();
        p.fFlight1Group = p.fLandingGroup = p.fFlight2Group = 0;
        gPartMissing = false;
        // A missing group or part gives kStairAlertNoStair; only a stair that was made whole but
        // went out of range gives kStairAlertOutside.
        return groups.failed || !outside ? kStairAlertNoStair : kStairAlertOutside;
    }
    // The selection is cleared only once the stair stands, so that a stair
    // that could not be built leaves it as it was; the stair keeps its own.
    Boolean selected = KT_IsSelected(cbp, top);
    KT_DeselectAll(cbp);
    // The new top group keeps whatever selection state the host gave it, while everything else is
    // deselected.
    KT_SelectObject(cbp, top, selected);
    KT_ResetObject(cbp, top);
    KT_SetUndoMethod(cbp, kUndoStair);
    KT_AddAfterSwapObject(cbp, top);
    return 0;
}

}  // namespace treadline
