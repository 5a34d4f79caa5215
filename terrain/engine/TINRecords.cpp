/*
 * Implements the triangle record's geometry, breakline appending, and the chunk bookkeeping behind
 * TRecRef links. Acquire and Release share one mutex-guarded table: Acquire reuses a released
 * number before a new one, stamps the block's header and records its first slot in gFirst so a
 * link turns back into an address; Release undoes this. NewBlock and DeleteBlock recycle chunk
 * blocks on the calling thread while a KeepBlocks lives, and otherwise go to TerrainMem.
 */
#include <cmath>
#include <mutex>

#include "terrain/engine/TINGeometry.h"
#include "terrain/engine/TINRecords.h"

void TTINTriangle::GetXYZOfVtxs(int32_t out[3][3]) const {
    for (int i = 0; i < 3; ++i) fVtxs[i]->GetXYZ(out[i]);
}


void TTINTriangle::SortVtxIdxsByZ(int16_t out[3]) const {
    int32_t z[3] = {fVtxs[0]->z, fVtxs[1]->z, fVtxs[2]->z};
    SortThreeIdxs(z, out);
}

void TTINTriangle::SortEdgeIdxsByLength(int16_t out[3]) const {
    double len[3];
    // Edge i runs from corner i to corner i+1, wrapping to 0, which is the numbering fNeighbors
    // uses.
    for (int i = 0; i < 3; ++i) len[i] = DistVtxs(fVtxs[i], fVtxs[(i + 1) % 3]);
    SortThreeIdxs(len, out);
}

TTINTriangle* TTINTriangle::GetNabrAndVtxIdxByVtxAndDir(const TTINVtx* v, int16_t dir, int16_t i, int16_t* idx) const {
    // With i as v's corner, dir 1 crosses edge i-1, which ends at v, and any other dir crosses
    // edge i; idx is v's corner in that neighbour, -1 on a hull edge.
    if (dir == 1) i = RotateIdx(i, -1);
    TTINTriangle* n = fNeighbors[i];
    *idx = n ? n->GetVtxIdx(v) : -1;
    return n;
}

TXYDouble TTINTriangle::CalcCircumcenter() const {
    // Works from corner 1: the centre is where the perpendicular bisectors of u and w meet, each
    // taken as y = perp*x + b; the branches keep a zero component out of a divisor.
    double p1x = fVtxs[1]->x, p1y = fVtxs[1]->y;
    double ux = fVtxs[0]->x - p1x, uy = fVtxs[0]->y - p1y;
    double wx = fVtxs[2]->x - p1x, wy = fVtxs[2]->y - p1y;
    double x, y;
    if (uy == 0 && wx == 0) {
        x = ux / 2;
        y = wy / 2;
    } else if (ux == 0 && wy == 0) {
        x = wx / 2;
        y = uy / 2;
    } else if (uy == 0) {
        double perp2 = -1 / (wy / wx);
        x = ux / 2;
        y = wy / 2 + perp2 * (ux / 2 - wx / 2);
    } else if (wy == 0) {
        double perp1 = -1 / (uy / ux);
        x = wx / 2;
        y = uy / 2 + perp1 * (wx / 2 - ux / 2);
    } else if (ux == 0) {
        double perp2 = -1 / (wy / wx);
        y = uy / 2;
        x = (uy / 2 - wy / 2) / perp2 + wx / 2;
    } else if (wx == 0) {
        double perp1 = -1 / (uy / ux);
        y = wy / 2;
        x = (wy / 2 - uy / 2) / perp1 + ux / 2;
    } else {
        // Example: u = (2, 2) and w = (4, -2) give perp1 = -1, perp2 = 2, b1 = 2 and b2 = -5, so
        // the centre is (7/3, -1/3), at squared distance 50/9 from all three corners.
        double perp1 = -1 / (uy / ux), perp2 = -1 / (wy / wx);
        double b1 = ux * ux / (2 * uy) + uy / 2, b2 = wx * wx / (2 * wy) + wy / 2;
        x = (b1 - b2) / (perp2 - perp1);
        y = perp2 * x + b2;
    }
    return TXYDouble{x + p1x, y + p1y};
}

bool TTINTriangle::EnclosesXY(const CoordPt& p, const TTINVtx* from, TTINTriangle** next, TTINVtx** nextFrom,
                              int16_t* edge) const {
    *edge = -1;
    // The corners looked up once; the neighbour to name is looked up at the end.
    TTINVtx* const c[3] = {fVtxs[0], fVtxs[1], fVtxs[2]};
    int16_t nextIdx = -1, fromIdx = -1;
    bool inside = true, outsideHull = false;
    for (int16_t i = 0; i < 3; ++i) {
        const TTINVtx* a = c[i];
        // Passing the last call's nextFrom skips the edge just crossed, which starts at that
        // corner in this triangle.
        if (from && a == from) continue;
        const int16_t i1 = RotateIdx(i, 1);
        const TTINVtx* b = c[i1];
        fromIdx = i1;
        nextIdx = i;
        // Positive: P is left of A->B, on the outer side of a clockwise edge.
        int cross = Orient2D(a->x, a->y, b->x, b->y, p.x, p.y);
        if (cross > 0) {
            if (fNeighbors[i] != nullptr) {
                inside = false;
                break;
            }
            // P outside a hull edge does not stop the loop, since another edge may still name a
            // neighbour to walk to.
            outsideHull = true;
        } else if (cross == 0) {
            bool inX = (p.x >= a->x && p.x <= b->x) || (p.x >= b->x && p.x <= a->x);
            bool inY = (p.y >= a->y && p.y <= b->y) || (p.y >= b->y && p.y <= a->y);
            if (inX && inY) {
                *edge = i;
                break;
            }
            inside = false;
            // P is on the edge's line but past one end; the walk crosses the other edge at that
            // end: edge i-1 into a when beyondA, else edge i+1 out of b.
            bool beyondA = ((a->x >= p.x) == (b->x >= a->x)) && ((a->y >= p.y) == (b->y >= a->y));
            int16_t q = RotateIdx(i, beyondA ? -1 : 1);
            nextIdx = q;
            fromIdx = RotateIdx(q, 1);
            break;
        }
    }
    // P is outside hull edges only, so it is off the TIN and no neighbour is named.
    if (inside && outsideHull) {
        inside = false;
        nextIdx = -1;
    }
    *next = nextIdx >= 0 ? fNeighbors[nextIdx].Get() : nullptr;
    *nextFrom = fromIdx >= 0 ? c[fromIdx] : nullptr;
    return inside;
}

bool TTINTriangle::GetElevInTri(const TXYPair& p, int32_t* z) const {
    const TTINVtx* a = fVtxs[0];
    const TTINVtx* b = fVtxs[1];
    const TTINVtx* c = fVtxs[2];
    if (a->z == b->z && b->z == c->z) {
        *z = a->z;
        return true;
    }
    double ux = static_cast<double>(b->x) - a->x, uy = static_cast<double>(b->y) - a->y,
           uz = static_cast<double>(b->z) - a->z;
    double wx = static_cast<double>(c->x) - a->x, wy = static_cast<double>(c->y) - a->y,
           wz = static_cast<double>(c->z) - a->z;
    // n = u × w is the plane's normal, and nz is 0 when the corners are collinear in plan.
    // Example: a = (0,0,0), b = (10,0,10) and c = (0,10,0) give n = (-100, 0, 100) and z = 5 at
    // (5, 5).
    double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
    if (nz == 0) return false;
    double v = a->z - (nx * (static_cast<double>(p.x) - a->x) + ny * (static_cast<double>(p.y) - a->y)) / nz;
    return DoubleToCoord(v, z);
}

bool TBrkln::AddVtx(TTINVtx* v) {
    const bool first = fVtxList.Empty();
    if (!fVtxList.Push(v)) return false;
    // The level flag stays 1 only while each vertex after the first has z equal to fElevation.
    if (fLevel == 1 && !first && v->z != fElevation) fLevel = 0;
    return true;
}

// ---------------------------------------------------------------- chunk numbers

namespace TerrainRecChunks {

void* gFirst[kMaxChunks];

namespace {
std::mutex gLock;
uint32_t gNextFree = 1;  // numbers below it are taken or listed free
uint32_t gFree[kMaxChunks];
uint32_t gFreeCount = 0;
}  // namespace

uint32_t Acquire(void* block) {
    std::lock_guard<std::mutex> hold(gLock);
    uint32_t id = 0;
    // Released numbers go out first; with none released and all numbers taken, the block is left
    // untouched and 0 is returned.
    if (gFreeCount) {
        id = gFree[--gFreeCount];
    } else if (gNextFree < kMaxChunks) {
        id = gNextFree++;
    }
    if (!id) return 0;
    Header* h = static_cast<Header*>(block);
    h->id = id;
    h->magic = kMagic;
    // Records start past the 64-byte header, as IdOf's slot arithmetic expects: a 32-byte record
    // at block + 384 is slot 10.
    gFirst[id] = static_cast<char*>(block) + kHeaderBytes;
    return id;
}

void Release(void* block) {
    std::lock_guard<std::mutex> hold(gLock);
    Header* h = static_cast<Header*>(block);
    const uint32_t id = h->id;
    // With magic cleared, IdOf traps on addresses in this block until Acquire stamps it again.
    h->magic = 0;
    gFirst[id] = nullptr;
    gFree[gFreeCount++] = id;
}

void Foreign() { __builtin_trap(); }

namespace {
// Blocks kept on this thread; beyond the cap they are freed as usual.
const int kKeptCap = 64;
thread_local int tKeepDepth = 0;
thread_local int tKeptCount = 0;
thread_local void* tKept[kKeptCap];
}  // namespace

void* NewBlock() {
    // Kept blocks go out most recent first, and the stack only fills while a KeepBlocks lives on
    // this thread.
    if (tKeptCount) return tKept[--tKeptCount];
    return TerrainMem::AllocAligned(kChunkBytes, kChunkBytes);
}

void DeleteBlock(void* block) {
    if (tKeepDepth && tKeptCount < kKeptCap) tKept[tKeptCount++] = block;
    else TerrainMem::Free(block);
}

KeepBlocks::KeepBlocks() { ++tKeepDepth; }

KeepBlocks::~KeepBlocks() {
    if (--tKeepDepth) return;
    while (tKeptCount) TerrainMem::Free(tKept[--tKeptCount]);
}

}  // namespace TerrainRecChunks
