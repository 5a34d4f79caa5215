// Forcing breakline segments into the triangulation, and removing flat
// triangles by swapping them with sloping neighbours.
#include <cmath>

#include <algorithm>
#include <cmath>

#include "terrain/engine/TIN.h"
#include "terrain/engine/WideInt.h"

namespace {

// One step around vertex a from `cur`: first across the edges that end at a,
// then, at the hull, back from T0's other side. `cur` becomes 0 at the end.
int32_t StepAroundVtx(const TTINVtx* a, TTINTriangle* t0, TTINTriangle* first, TTINTriangle** cur, int* dir) {
    TTINTriangle* c = *cur;
    if (c->fNeighbors[0] == c || c->fNeighbors[1] == c || c->fNeighbors[2] == c) return kErrBrkSelfNabr;
    int16_t i = c->GetVtxIdx(a);
    if (i < 0) return kErrBrkWalkNoVtx;
    TTINTriangle* next = *dir == 1 ? c->fNeighbors[RotateIdx(i, -1)] : c->fNeighbors[i];
    if (!next && *dir == 1) {
        next = first;
        *dir = -1;
    }
    *cur = next == t0 ? nullptr : next;
    return 0;
}

// The whole-unit points around the place where the breakline segment l0-l1
// crosses the edge r-s, nearest first (ties: the truncated point first).
// The crossing is taken on the whole segment's line: measured from each new
// end instead, every step's rounding would carry into the next and the chain
// would drift off the segment.
int CrossingCandidates(const CoordPt& l0, const CoordPt& l1, const TTINVtx* a, const TTINVtx* r, const TTINVtx* s,
                       CoordPt out[4]) {
    double rx = r->x, ry = r->y, ex = double(s->x) - rx, ey = double(s->y) - ry;
    auto cross = [&](double px, double py, double qx, double qy, double* cx, double* cy) {
        double dx = qx - px, dy = qy - py;
        double den = dx * ey - dy * ex;
        if (den == 0) return false;
        double u = ((rx - px) * dy - (ry - py) * dx) / den;  // along r-s
        if (!(u >= 0 && u <= 1)) return false;
        *cx = rx + u * ex;
        *cy = ry + u * ey;
        return true;
    };
    double cx, cy;
    if (!cross(l0.x, l0.y, l1.x, l1.y, &cx, &cy) && !cross(a->x, a->y, l1.x, l1.y, &cx, &cy)) return 0;
    int32_t fx, fy;
    if (!DoubleToCoord(std::floor(cx), &fx) || !DoubleToCoord(std::floor(cy), &fy)) return 0;
    int32_t tx = fx, ty = fy;
    DoubleToCoord(cx, &tx);
    DoubleToCoord(cy, &ty);
    out[0] = CoordPt(fx, fy), out[1] = CoordPt(fx + 1, fy), out[2] = CoordPt(fx, fy + 1), out[3] = CoordPt(fx + 1, fy + 1);
    auto key = [&](const CoordPt& p) {
        return std::make_pair(std::hypot(p.x - cx, p.y - cy), (p.x == tx && p.y == ty) ? 0 : 1);
    };
    std::sort(out, out + 4, [&](const CoordPt& p, const CoordPt& q) { return key(p) < key(q); });
    return 4;
}

bool StrictlyBetween(const TTINVtx* f, const TTINVtx* a, const TTINVtx* b) {
    Int128 fx = static_cast<int64_t>(f->x) - a->x, fy = static_cast<int64_t>(f->y) - a->y;
    Int128 bx = static_cast<int64_t>(b->x) - a->x, by = static_cast<int64_t>(b->y) - a->y;
    return fx * bx + fy * by > 0 && fx * fx + fy * fy < bx * bx + by * by;
}

}  // namespace

int32_t TTIN::ApplyBreaklines() {
    if (!fBrklnList) return kErrNoBrklnList;
    int32_t status = 0;
    for (int32_t b = 0; b < fBrklnList->Count() && !status; ++b) {
        const TBrkln* brk = fBrklnList->At(b);
        const TArr<TTINVtx*>& vl = brk->GetVtxList();
        int32_t n = vl.Count();
        for (int32_t k = 0; k + 1 < n && !status; ++k) status = ApplyBrklnBetweenTwoVtxs(vl[k], vl[k + 1]);
        if (!status && brk->GetClosed() && n >= 2) status = ApplyBrklnBetweenTwoVtxs(vl[n - 1], vl[0]);
        ShowBusyCursor();
    }
    return status;
}

int32_t TTIN::ApplyBrklnBetweenTwoVtxs(TTINVtx* a, TTINVtx* b) {
    const TTINVtx* a0 = a;
    const CoordPt p0 = a->GetXY();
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
        int32_t limit = fTINTriangleList->Count() + 1;

        TTINTriangle* cur = t0;
        int dir = 1;
        for (int32_t steps = 0; cur && steps < limit; ++steps) {
            if (cur->GetVtxIdx(b) >= 0) return 0;  // already an edge
            int32_t s = StepAroundVtx(a, t0, first, &cur, &dir);
            if (s) return s;
        }

        CoordPt pa = a->GetXY(), pb = b->GetXY();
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
            if (c0 == 0 || c2 == 0) {
                // The segment leaves a along an edge: go on from its far end
                // when that lies on the segment.
                TTINVtx* far = c0 == 0 ? r : s;
                if (!StrictlyBetween(far, a, b)) return 0;
                nextA = far;
                break;
            }
            if (c0 == 1 && c2 == -1) {
                int16_t across = RotateIdx(d, 1);
                TTINTriangle* g = cur->fNeighbors[across];
                if (!g) return kErrBrkNoNabr;
                // The crossing point: a vertex already standing there (the
                // chain goes on from it), else the nearest whole-unit point
                // that keeps the four triangles of the split clockwise.
                TTINVtx* o = ThirdVtxOfNabr(cur, g);
                if (!o) return kErrBrkNoOpposite;
                auto fits = [&](const CoordPt& v) {
                    return Orient2D(a->x, a->y, r->x, r->y, v.x, v.y) < 0 &&
                           Orient2D(a->x, a->y, v.x, v.y, s->x, s->y) < 0 &&
                           Orient2D(v.x, v.y, r->x, r->y, o->x, o->y) < 0 &&
                           Orient2D(s->x, s->y, v.x, v.y, o->x, o->y) < 0;
                };
                CoordPt cand[4];
                int nCand = CrossingCandidates(p0, pb, a, r, s, cand);
                if (nCand == 0) {  // no crossing on the edge: the original's truncated point
                    LineIntersection(pa, pb, r->GetXY(), s->GetXY(), &cand[0]);
                    nCand = 1;
                }
                CoordPt x;
                TTINVtx* existing = nullptr;
                bool chosen = false;
                for (int k = 0; k < nCand && !chosen; ++k) {
                    int16_t edge;
                    TTINTriangle* at = Locate(cur, cand[k], &edge);
                    TTINVtx* there = nullptr;
                    for (int j = 0; at && j < 3 && !there; ++j)
                        if (at->fVtxs[j]->x == cand[k].x && at->fVtxs[j]->y == cand[k].y) there = at->fVtxs[j];
                    if (there == a) continue;  // the chain's own end: no step forward
                    if (there) existing = there;
                    if (there || fits(cand[k])) {
                        x = cand[k];
                        chosen = true;
                    }
                }
                // No whole-unit point in the sliver can take the crossing.
                if (!chosen) return kErrBrkTooManySteps;
                if (existing) {
                    nextA = existing;
                    break;
                }
                // Elevation along the whole segment, for the same reason.
                int32_t z = a0->z;
                if (a0->z != b->z) {
                    double f = Dist2D(p0, x) / Dist2D(p0, pb);
                    if (!DoubleToCoord(f * (static_cast<double>(b->z) - a0->z) + a0->z, &z)) z = a0->z;
                }
                TTINVtx* v = fTINVtxListByZ->NewVtx(x.x, x.y, z);
                if (!v) return kErrBrkNoVtx;
                if (!fTINVtxListByZ->Insert(v)) return kErrNoMemVtxList;
                v->SetHighest(cur, 1);
                int32_t status = AddOneVertexAndAdjustTriangles(v, cur, across);
                if (status) return status;
                nextA = v;
                break;
            }
            int32_t st = StepAroundVtx(a, t0, first, &cur, &dir);
            if (st) return st;
        }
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
        if (brk->GetClosed() && n >= 2 && VtxsLieOnSegment(p, q, vl[n - 1], vl[0])) return true;
    }
    return false;
}

int32_t TTIN::FillConcavities() {
    if (!fParams.useBreaklines || !fBrklnList || fBrklnList->Empty() || !fTINTriangleList) return 0;
    for (int32_t i = 0; i < fTINTriangleList->Count(); ++i) {
        int32_t status = FillFrom(fTINTriangleList->At(i));
        if (status) return status;
    }
    return 0;
}

int32_t TTINTriangle::CheckTriToFillConcavity(TTIN* tin) {
    tin->FillFrom(this);
    return 0;
}

// The fill of one triangle and of the flat neighbours each swap asks to
// re-examine, depth first in the order the original recursion takes.
int32_t TTIN::FillFrom(TTINTriangle* t) {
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
        double beta = kTINTwoPi - AngleAtVertex(p, vi1, c);
        if (alpha >= kPi || beta >= kPi) continue;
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
            if (i != best && n && n->IsExactlyHorizontal()) notes[nNotes++] = n;
        }
        int16_t o[3];
        t->SortEdgeIdxsByLength(o);
        bool better = false;
        if (o[0] == best) better = ChainFindsBetterSwap(t, o[1]) || ChainFindsBetterSwap(t, o[2]);
        if (!better) {
            TTINTriangle* pair[2] = {t, t->fNeighbors[best]};
            SwapPairOfTriangles(pair);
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
