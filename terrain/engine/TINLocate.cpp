// Point location by walking from triangle to triangle, and the terrain's
// elevation at a plan point.
#include "terrain/engine/TIN.h"

TTINTriangle* TTIN::LocateLinear(const CoordPt& p, int16_t* edge) const {
    if (!fTINTriangleList) return nullptr;
    for (int32_t i = 0; i < fTINTriangleList->Count(); ++i) {
        TTINTriangle* t = fTINTriangleList->At(i);
        TTINTriangle* next;
        TTINVtx* nextFrom;
        int16_t e;
        if (t->EnclosesXY(p, nullptr, &next, &nextFrom, &e)) {
            *edge = e;
            return t;
        }
    }
    return nullptr;
}

TTINTriangle* TTIN::Locate(TTINTriangle* start, const CoordPt& p, int16_t* edge) const {
    *edge = -1;
    if (!start) return nullptr;
    TTINTriangle* cur = start;
    TTINTriangle* prev = nullptr;
    TTINVtx* from = nullptr;
    // Brent's cycle detection over the walk's state (triangle, entry vertex).
    TTINTriangle* savedT = cur;
    TTINVtx* savedFrom = from;
    uint64_t power = 1, lam = 0;
    for (;;) {
        TTINTriangle* next;
        TTINVtx* nextFrom;
        int16_t e;
        // The next step is one of the neighbours: ask for all three at once.
        for (int k = 0; k < 3; ++k) __builtin_prefetch(cur->fNeighbors[k]);
        if (cur->EnclosesXY(p, from, &next, &nextFrom, &e)) {
            *edge = e;
            return cur;
        }
        if (!next) return nullptr;  // outside the network
        if (next == cur || next == prev) break;
        prev = cur;
        cur = next;
        from = nextFrom;
        if (cur == savedT && from == savedFrom) break;
        if (++lam == power) {
            savedT = cur;
            savedFrom = from;
            power *= 2;
            lam = 0;
        }
    }
    // The walk went round in a circle: search the list instead.
    return LocateLinear(p, edge);
}

TTINTriangle* TTINVtxTriMgr::GetTriangleInWhichXYFalls(const CoordPt& p, int16_t* edge) {
    *edge = -1;
    if (TTINTriangle* hint = fTIN->HintFor(p)) {
        // A point strictly inside a triangle is found there from any start;
        // only a point on an edge needs the start the nearest vertex gives.
        int16_t e;
        TTINTriangle* t = fTIN->Locate(hint, p, &e);
        if (t && e < 0) {
            TTINVtx* v[3];
            t->GetVtxs(v);
            if (Orient2D(v[0]->x, v[0]->y, v[1]->x, v[1]->y, p.x, p.y) < 0 &&
                Orient2D(v[1]->x, v[1]->y, v[2]->x, v[2]->y, p.x, p.y) < 0 &&
                Orient2D(v[2]->x, v[2]->y, v[0]->x, v[0]->y, p.x, p.y) < 0) {
                fTIN->fTriLastFoundIn = t;
                return t;
            }
        }
    }
    if (fTIN->fVtxArrayByX) {
        bool exact;
        TTINVtx* v = fTIN->fVtxArrayByX->GetHdlByXYNearest(TXYPair{p.x, p.y}, &exact);
        if (fTIN->fVtxArrayByX->Failed()) return nullptr;
        if (v && v->fHighestTri) fTIN->fTriLastFoundIn = v->fHighestTri;
    }
    TTINTriangle* start = fTIN->fTriLastFoundIn;
    if (!start && fTIN->fTINTriangleList) start = fTIN->fTINTriangleList->First();
    TTINTriangle* t = fTIN->Locate(start, p, edge);
    if (t) fTIN->fTriLastFoundIn = t;
    return t;
}

TTINTriangle* TTIN::LocateForElev(const CoordPt& p, int16_t* edge) {
    *edge = -1;
    if (!fTINTriangleList || fTINTriangleList->Empty()) return nullptr;
    TTINTriangle* t = Locate(fElevHint ? fElevHint : fTINTriangleList->First(), p, edge);
    if (t) fElevHint = t;
    return t;
}

bool TTIN::ElevInLocated(TTINTriangle* t, int16_t edge, const TXYPair& xy, int32_t* z) const {
    // On an edge or a corner several triangles hold P; the first in list
    // order answers, as a scan of the list would find it.
    if (edge >= 0) {
        int16_t corner = -1;
        for (int16_t k = 0; k < 3; ++k)
            if (t->fVtxs[k]->x == xy.x && t->fVtxs[k]->y == xy.y) corner = k;
        if (corner < 0) {
            TTINTriangle* n = t->fNeighbors[edge];
            if (n && n->fIDNum < t->fIDNum) t = n;
        } else {
            const TTINVtx* v = t->fVtxs[corner];
            TTINTriangle* best = t;
            for (int dir = 0; dir < 2; ++dir) {
                TTINTriangle* cur = t;
                for (int32_t steps = 0; cur && steps < fTINTriangleList->Count(); ++steps) {
                    int16_t i = cur->GetVtxIdx(v);
                    if (i < 0) break;
                    cur = dir == 0 ? cur->fNeighbors[RotateIdx(i, -1)] : cur->fNeighbors[i];
                    if (!cur || cur == t) break;
                    if (cur->fIDNum < best->fIDNum) best = cur;
                }
                if (cur == t) break;  // went all the way round
            }
            t = best;
        }
    }
    if (t->GetElevInTri(xy, z)) return true;
    // A triangle flat in plan gives no elevation: the next one that holds P does.
    const CoordPt p(xy.x, xy.y);
    for (int32_t i = t->fIDNum; i < fTINTriangleList->Count(); ++i) {
        TTINTriangle* u = fTINTriangleList->At(i);
        TTINTriangle* next;
        TTINVtx* nextFrom;
        int16_t e;
        if (u->EnclosesXY(p, nullptr, &next, &nextFrom, &e) && u->GetElevInTri(xy, z)) return true;
    }
    return false;
}

bool TTIN::GetElevAtXY(const TXYPair& xy, int32_t* z) {
    int16_t edge;
    TTINTriangle* t = LocateForElev(CoordPt(xy.x, xy.y), &edge);
    return t && ElevInLocated(t, edge, xy, z);
}

bool TTINVtxTriMgr::GetElevAtXY(const TXYPair& xy, int32_t* z) {
    TTIN* tin = fTIN;
    if (tin->fTINTriangleList && !tin->fTINTriangleList->Empty()) {
        int16_t edge;
        TTINTriangle* t = tin->LocateForElev(CoordPt(xy.x, xy.y), &edge);
        if (!t) return false;
        // Every vertex is a corner of the network, so a vertex standing at P
        // is a corner of the triangle that holds P.
        for (int k = 0; k < 3; ++k)
            if (t->fVtxs[k]->x == xy.x && t->fVtxs[k]->y == xy.y) {
                *z = t->fVtxs[k]->z;
                return true;
            }
        return tin->ElevInLocated(t, edge, xy, z);
    }
    if (TTINVtx* v = tin->GetVtxAtXY(xy)) {
        *z = v->z;
        return true;
    }
    return false;
}
