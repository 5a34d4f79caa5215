// Forcing breakline segments into the triangulation, and removing flat
// triangles by swapping them with sloping neighbours.
#include "terrain/TIN.h"

namespace {

// One step around vertex a from `cur`: first across the edges that end at a,
// then, at the hull, back from T0's other side. `cur` becomes 0 at the end.
int32_t StepAroundVtx(const TTINVtx* a, TTINTriangle* t0, TTINTriangle* first, TTINTriangle** cur, int* dir) {
    TTINTriangle* c = *cur;
    // A triangle listed as its own neighbour would keep the walk in place forever, so it stops
    // with an error.
    if (c->fNeighbors[0] == c || c->fNeighbors[1] == c || c->fNeighbors[2] == c) return kErrBrkSelfNabr;
    int16_t i = c->GetVtxIdx(a);
    if (i < 0) return kErrBrkWalkNoVtx;
    // Forward, the walk crosses the edge before a's index; backward, the edge at a's index. On
    // reaching the hull going forward, it restarts from first (T0's neighbour across edge ia) and
    // turns back; arriving at T0 again, or at the hull going backward, ends the walk.
    TTINTriangle* next = *dir == 1 ? c->fNeighbors[RotateIdx(i, -1)] : c->fNeighbors[i];
    if (!next && *dir == 1) {
        next = first;
        *dir = -1;
    }
    *cur = next == t0 ? nullptr : next;
    return 0;
}

bool StrictlyBetween(const TTINVtx* f, const TTINVtx* a, const TTINVtx* b) {
    // Differences are widened first so that their squares and sums cannot overflow.
    __int128 fx = static_cast<int64_t>(f->x) - a->x, fy = static_cast<int64_t>(f->y) - a->y;
    __int128 bx = static_cast<int64_t>(b->x) - a->x, by = static_cast<int64_t>(b->y) - a->y;
    // True when f lies ahead of a toward b and nearer to a than b is. Example: a=(0,0), b=(10,0):
    // f=(4,0) gives 40>0 and 16<100, true; f=(12,0) gives 144, not less than 100, false.
    return fx * bx + fy * by > 0 && fx * fx + fy * fy < bx * bx + by * by;
}

}  // namespace

int32_t TTIN::ApplyBreaklines() {
    if (!fBrklnList) return kErrNoBrklnList;
    int32_t status = 0;
    // The first failing segment stops every breakline after it.
    for (int32_t b = 0; b < fBrklnList->Count() && !status; ++b) {
        const TBrkln* brk = fBrklnList->At(b);
        const TArr<TTINVtx*>& vl = brk->GetVtxList();
        int32_t n = vl.Count();
        for (int32_t k = 0; k + 1 < n && !status; ++k) status = ApplyBrklnBetweenTwoVtxs(vl[k], vl[k + 1]);
        // A closed breakline also joins its last vertex back to its first; that needs at least two
        // vertices.
        if (!status && brk->GetClosed() && n >= 2) status = ApplyBrklnBetweenTwoVtxs(vl[n - 1], vl[0]);
        ShowBusyCursor();
    }
    return status;
}

int32_t TTIN::ApplyBrklnBetweenTwoVtxs(TTINVtx* a, TTINVtx* b) {
    // Each pass either joins a to b, or moves a one crossing closer to b;
    // more passes than the network has triangles means no progress.
    int64_t bound = 2 * static_cast<int64_t>(fTINTriangleList ? fTINTriangleList->Count() : 0) + 16;
    for (int64_t pass = 0;; ++pass) {
        if (pass > bound) return kErrBrkTooManySteps;
        TTINTriangle* t0 = a->fHighestTri;
        if (!t0) return kErrBrkNoHighTri;
        int16_t ia = t0->GetVtxIdx(a);
        if (ia < 0) return kErrBrkHighTriNoVtx;
        TTINTriangle* first = t0->fNeighbors[ia];
        // The walks around a stop after one more step than there are triangles, even if they never
        // return to T0.
        int32_t limit = fTINTriangleList->Count() + 1;

        TTINTriangle* cur = t0;
        int dir = 1;
        for (int32_t steps = 0; cur && steps < limit; ++steps) {
            // If b is a vertex of any triangle around a, the segment is already an edge and
            // nothing is done.
            if (cur->GetVtxIdx(b) >= 0) return 0;  // already an edge
            int32_t s = StepAroundVtx(a, t0, first, &cur, &dir);
            if (s) return s;
        }

        CoordPt pa = a->GetXY(), pb = b->GetXY();
        // t1 is the turn from a→r to a→b and t2 the turn from a→r to a→s, both normalised, so the
        // sector between edges a-r and a-s can be tested.
        double bAB = BearingOfPts(pa, pb);
        TTINVtx* nextA = nullptr;
        cur = t0;
        dir = 1;
        for (int32_t steps = 0; cur && steps < limit && !nextA; ++steps) {
            int16_t d = cur->GetVtxIdx(a);
            if (d < 0) return kErrBrkWalkNoVtx;
            TTINVtx* r = cur->fVtxs[RotateIdx(d, 1)];
            TTINVtx* s = cur->fVtxs[RotateIdx(d, 2)];
            double bAR = BearingOfPts(pa, r->GetXY());
            double t1 = NormalizeAngle(bAB - bAR);
            double t2 = NormalizeAngle(BearingOfPts(pa, s->GetXY()) - bAR);
            int16_t c0 = CompareWithTol(t1, 0, 1e-4), c2 = CompareWithTol(t1, t2, 1e-4);
            // A zero t1 means b lies along a-r; t1 equal to t2 means it lies along a-s.
            if (c0 == 0 || c2 == 0) {
                // The segment leaves a along an edge: go on from its far end
                // when that lies on the segment.
                TTINVtx* far = c0 == 0 ? r : s;
                // When the far end is not strictly between a and b, the segment ends there and
                // this pair is done.
                if (!StrictlyBetween(far, a, b)) return 0;
                nextA = far;
                break;
            }
            // Greater than 0 and less than t2 means the segment passes inside this triangle and
            // crosses its edge r-s.
            if (c0 == 1 && c2 == -1) {
                int16_t across = RotateIdx(d, 1);
                TTINTriangle* g = cur->fNeighbors[across];
                if (!g) return kErrBrkNoNabr;
                if (!ThirdVtxOfNabr(cur, g)) return kErrBrkNoOpposite;
                CoordPt x;
                LineIntersection(pa, pb, r->GetXY(), s->GetXY(), &x);
                // The crossing is truncated to whole units and may land on a
                // vertex that is already there: continue from it.
                int16_t edge;
                TTINTriangle* at = Locate(cur, x, &edge);
                TTINVtx* existing = nullptr;
                for (int k = 0; at && k < 3 && !existing; ++k)
                    if (at->fVtxs[k]->x == x.x && at->fVtxs[k]->y == x.y) existing = at->fVtxs[k];
                if (existing) {
                    // Arriving back at a would repeat this pass without end, so it stops with
                    // kErrBrkTooManySteps.
                    if (existing == a) return kErrBrkTooManySteps;
                    nextA = existing;
                    break;
                }
                int32_t z = a->z;
                if (a->z != b->z) {
                    // The new vertex's elevation is interpolated by its plan distance from a.
                    // Example: a.z=100, b.z=200, x halfway: f=0.5, z=150. If the result does not
                    // fit a coordinate, z stays a's elevation.
                    double f = Dist2D(pa, x) / Dist2D(pa, pb);
                    if (!DoubleToCoord(f * (static_cast<double>(b->z) - a->z) + a->z, &z)) z = a->z;
                }
                TTINVtx* v = fTINVtxListByZ->NewVtx(x.x, x.y, z);
                if (!v) return kErrBrkNoVtx;
                if (!fTINVtxListByZ->Insert(v)) return kErrNoMemVtxList;
                v->SetHighest(cur, 1);
                // The new vertex splits cur and its neighbour across edge r-s, and the next pass
                // starts from it.
                int32_t status = AddOneVertexAndAdjustTriangles(v, cur, across);
                if (status) return status;
                nextA = v;
                break;
            }
            int32_t st = StepAroundVtx(a, t0, first, &cur, &dir);
            if (st) return st;
        }
        // No triangle around a held the segment's direction, so the pair ends with no further
        // change.
        if (!nextA) return 0;
        a = nextA;
    }
}

bool TTIN::EdgeLiesOnBrkln(const TTINVtx* p, const TTINVtx* q) const {
    if (!fBrklnList) return false;
    for (int32_t b = 0; b < fBrklnList->Count(); ++b) {
        const TBrkln* brk = fBrklnList->At(b);
        const TArr<TTINVtx*>& vl = brk->GetVtxList();
        int32_t n = vl.Count();
        for (int32_t k = 0; k + 1 < n; ++k)
            if (VtxsLieOnSegment(p, q, vl[k], vl[k + 1])) return true;
        // The segment enumeration matches ApplyBreaklines, so an edge counts as on a breakline
        // exactly when a forced segment covers it.
        if (brk->GetClosed() && n >= 2 && VtxsLieOnSegment(p, q, vl[n - 1], vl[0])) return true;
    }
    return false;
}

int32_t TTIN::FillConcavities() {
    // Nothing is done without breaklines in use; the count is read each turn, so triangles added
    // during the loop are visited too.
    if (!fParams.useBreaklines || !fBrklnList || fBrklnList->Empty() || !fTINTriangleList) return 0;
    for (int32_t i = 0; i < fTINTriangleList->Count(); ++i) {
        int32_t status = FillFrom(fTINTriangleList->At(i));
        if (status) return status;
    }
    return 0;
}

int32_t TTINTriangle::CheckTriToFillConcavity(TTIN* tin) {
    // The status of the fill is not passed on; this returns 0.
    tin->FillFrom(this);
    return 0;
}

// The fill of one triangle and of the flat neighbours each swap asks to
// re-examine, depth first in the order the original recursion takes.
int32_t TTIN::FillFrom(TTINTriangle* t) {
    // The stack is a member of the TIN and is emptied at each call, so only work from this
    // triangle is on it.
    fFillStack.Clear();
    if (!fFillStack.Push(t)) return kErrNoMemWorkList;
    int32_t status = 0;
    while (!fFillStack.Empty() && !status) {
        TTINTriangle* cur = fFillStack.Last();
        fFillStack.Pop();
        bool pushed;
        FillOne(cur, &pushed, &status);
    }
    return status;
}

bool TTIN::ChainFindsBetterSwap(TTINTriangle* t, int16_t edge) {
    // Each chain gets a fresh stamp, so marks left by earlier chains need no clearing; when the
    // stamp passes 16 bits, every mark is reset to 0 and counting restarts at 1.
    if (++fChainStamp > 0xFFFF) {  // the stamps wrapped: start them afresh
        for (int32_t i = 0; i < fTINTriangleList->Count(); ++i) fTINTriangleList->At(i)->fMark = 0;
        fChainStamp = 1;
    }
    t->fMark = static_cast<uint16_t>(fChainStamp);
    TTINTriangle* f = t;
    int16_t g = edge;
    for (;;) {
        TTINTriangle* h = f->fNeighbors[g];
        if (!h) return false;
        int16_t o[3];
        h->SortEdgeIdxsByLength(o);
        int16_t through;
        // The chain goes through h by whichever of h's two later-sorted edges it did not enter by;
        // entering across h's first edge in the sorted order ends the chain.
        if (h->fNeighbors[o[1]] == f) through = o[2];
        else if (h->fNeighbors[o[2]] == f) through = o[1];
        else return false;
        if (h->IsExactlyHorizontal()) {
            // A chain of flat triangles can come round to where it started.
            if (h->fMark == fChainStamp) return false;
            h->fMark = static_cast<uint16_t>(fChainStamp);
            f = h;
            g = through;
            continue;
        }
        int16_t fi = -1;
        for (int16_t k = 0; k < 3 && fi < 0; ++k)
            if (f->fNeighbors[k] == h) fi = k;
        // The shared edge of f and h is found from f's side; if a breakline covers it, no swap is
        // allowed.
        if (EdgeLiesOnBrkln(f->fVtxs[fi], f->fVtxs[RotateIdx(fi, 1)])) return false;
        TTINTriangle* pair[2] = {f, h};
        return CheckIfCanSwapTwoTris(pair);
    }
}

void TTIN::FillOne(TTINTriangle* t, bool* pushed, int32_t* status) {
    *pushed = false;
    if (!t->IsExactlyHorizontal()) return;
    int16_t best = -1;
    double bestSum = kTINTwoPi;
    for (int16_t i = 0; i < 3; ++i) {
        TTINTriangle* n = t->fNeighbors[i];
        if (!n || n->IsExactlyHorizontal()) continue;
        TTINVtx* vi = t->fVtxs[i];
        TTINVtx* vi1 = t->fVtxs[RotateIdx(i, 1)];
        if (EdgeLiesOnBrkln(vi, vi1)) continue;
        TTINVtx* p = t->fVtxs[RotateIdx(i, -1)];
        TTINVtx* c = ThirdVtxOfNabr(t, n);
        double alpha = AngleAtVertex(p, vi, c);
        // Alpha is the angle at vi from p to c, and beta the complement of the angle at vi1; if
        // either reaches π the pair is skipped, and of the rest the neighbour with the smallest
        // sum is chosen.
        double beta = kTINTwoPi - AngleAtVertex(p, vi1, c);
        if (alpha >= kTINPi || beta >= kTINPi) continue;
        if (alpha + beta < bestSum) {
            bestSum = alpha + beta;
            best = i;
        }
    }
    if (best >= 0) {
        TTINTriangle* notes[2];
        int nNotes = 0;
        for (int16_t i = 0; i < 3; ++i) {
            TTINTriangle* n = t->fNeighbors[i];
            // The other flat neighbours are noted before the swap changes t's neighbours.
            if (i != best && n && n->IsExactlyHorizontal()) notes[nNotes++] = n;
        }
        int16_t o[3];
        t->SortEdgeIdxsByLength(o);
        bool better = false;
        // When the chosen edge is first in t's sorted order, the flat chains through t's other two
        // edges are tried first; if either finds a swap that CheckIfCanSwapTwoTris accepts, t is
        // left unswapped.
        if (o[0] == best) better = ChainFindsBetterSwap(t, o[1]) || ChainFindsBetterSwap(t, o[2]);
        if (!better) {
            TTINTriangle* pair[2] = {t, t->fNeighbors[best]};
            SwapPairOfTriangles(pair);
            // Pushed in reverse, so they come off the stack in edge-index order, depth first.
            for (int k = nNotes - 1; k >= 0; --k) {
                if (!fFillStack.Push(notes[k])) {
                    *status = kErrNoMemWorkList;
                    return;
                }
                *pushed = true;
            }
        }
    }
    ShowBusyCursor();
}
