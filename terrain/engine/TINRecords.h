// The three records a TIN is made of: vertices, triangles and breaklines.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"
#include "terrain/engine/TINRecRef.h"
#include "terrain/engine/TerrainMem.h"

class TTINTriangle;
class TTIN;

struct TXYPair {
    int32_t x;
    int32_t y;
};

struct TXYDouble {
    double x;
    double y;
};

// One terrain point.
class TTINVtx {
public:
    TTINVtx() : x(0), y(0), z(0), fHighestTri(nullptr), fHighestDir(999), fContDone(0), fOnHull(0), fOrd(-1) {}

    CoordPt GetXY() const { return CoordPt(x, y); }
    int32_t GetZ() const { return z; }
    void GetXYZ(int32_t out[3]) const { out[0] = x; out[1] = y; out[2] = z; }
    TTINTriangle* GetHighest(int16_t* dir) const {
        if (dir) *dir = fHighestDir;
        return fHighestTri;
    }
    void SetHighest(TTINTriangle* tri, int16_t dir) {
        fHighestTri = tri;
        fHighestDir = dir;
    }
    uint8_t GetContDone() const { return fContDone; }
    void SetContDone(uint8_t v) { fContDone = v; }
    bool IsOnHull() const { return fOnHull != 0; }

    int32_t x;
    int32_t y;
    int32_t z;
    TRecRef<TTINTriangle> fHighestTri;
    int16_t fHighestDir;  // +1 next corner, -1 previous corner, 999 unset
    uint8_t fContDone;
    uint8_t fOnHull;  // the vertex is on the convex hull list
    int32_t fOrd;     // creation number within its TIN, 0-based
};
// The stored form's vertex number is kept by the vertex list (IDNum): the
// triangulation reads these records all over the plan, and the smaller they
// are the more of them share a cache line.
static_assert(sizeof(TTINVtx) == 24, "a vertex record holds no padding");

// One triangle: corners clockwise seen from above; neighbour i lies across
// the edge from corner i to corner i+1.
// Lowest, middle, highest of three values by index (first minimum and first
// maximum win). Inline: the high-triangle pass sorts every triangle's corners.
template <class V>
inline void SortThreeIdxs(const V v[3], int16_t out[3]) {
    int16_t low = 0, high = 0;
    for (int16_t i = 1; i < 3; ++i) {
        if (v[i] < v[low]) low = i;
        if (v[i] > v[high]) high = i;
    }
    const int16_t next = low == 2 ? 0 : static_cast<int16_t>(low + 1);
    if (low == high) high = next;
    int16_t mid = next;
    if (mid == high) mid = next == 2 ? 0 : static_cast<int16_t>(next + 1);
    out[0] = low;
    out[1] = mid;
    out[2] = high;
}

class TTINTriangle {
public:
    TTINTriangle()
        : fNeighbors{nullptr, nullptr, nullptr},
          fVtxs{nullptr, nullptr, nullptr},
          fIDNum(0),
          fFlags(0),
          fSpare(0),
          fMark(0) {}

    void GetVtxs(TTINVtx* out[3]) const { for (int i = 0; i < 3; ++i) out[i] = fVtxs[i]; }
    void SetVtxs(TTINVtx* const in[3]) { for (int i = 0; i < 3; ++i) fVtxs[i] = in[i]; }
    void GetNabrs(TTINTriangle* out[3]) const { for (int i = 0; i < 3; ++i) out[i] = fNeighbors[i]; }
    void SetNabrs(TTINTriangle* const in[3]) { for (int i = 0; i < 3; ++i) fNeighbors[i] = in[i]; }
    // The three edge marks and the two flags share one byte.
    bool EdgeChecked(int i) const { return (fFlags >> i) & 1; }
    void MarkEdgeChecked(int i) { fFlags = static_cast<uint8_t>(fFlags | (1u << i)); }
    void UnmarkEdgeChecked(int i) { fFlags = static_cast<uint8_t>(fFlags & ~(1u << i)); }
    void GetEdgeChecked(uint8_t out[3]) const { for (int i = 0; i < 3; ++i) out[i] = EdgeChecked(i); }
    void SetEdgeChecked(const uint8_t in[3]) {
        for (int i = 0; i < 3; ++i) in[i] ? MarkEdgeChecked(i) : UnmarkEdgeChecked(i);
    }
    void ClearEdgeChecked() { fFlags = static_cast<uint8_t>(fFlags & ~7u); }
    // Clears the marks the neighbours keep toward this triangle.
    void ClearNabrMarksTowardMe() {
        for (int i = 0; i < 3; ++i) {
            TTINTriangle* n = fNeighbors[i];
            if (!n) continue;
            int16_t j = n->NabrIdx(this);
            if (j >= 0) n->UnmarkEdgeChecked(j);
        }
    }
    uint8_t GetContoursAnyDone() const { return (fFlags >> 3) & 1; }
    void SetContoursAnyDone(uint8_t v) { fFlags = static_cast<uint8_t>(v ? fFlags | 8u : fFlags & ~8u); }
    uint8_t GetHoriz() const { return (fFlags >> 4) & 1; }
    void SetHoriz(uint8_t v) { fFlags = static_cast<uint8_t>(v ? fFlags | 16u : fFlags & ~16u); }

    void GetXYZOfVtxs(int32_t out[3][3]) const;
    // Index 0..2 of the vertex, -1 when it is not a corner.
    int16_t GetVtxIdx(const TTINVtx* v) const {
        return fVtxs[0] == v ? 0 : fVtxs[1] == v ? 1 : fVtxs[2] == v ? 2 : -1;
    }
    // Index of the first edge whose neighbour is t, -1 when none.
    int16_t NabrIdx(const TTINTriangle* t) const {
        return fNeighbors[0] == t ? 0 : fNeighbors[1] == t ? 1 : fNeighbors[2] == t ? 2 : -1;
    }
    // The same two by link: `id` is the link of the vertex or triangle.
    int16_t VtxIdxById(uint32_t id) const {
        return fVtxs[0].Id() == id ? 0 : fVtxs[1].Id() == id ? 1 : fVtxs[2].Id() == id ? 2 : -1;
    }
    int16_t NabrIdxById(uint32_t id) const {
        return fNeighbors[0].Id() == id ? 0 : fNeighbors[1].Id() == id ? 1 : fNeighbors[2].Id() == id ? 2 : -1;
    }
    bool AllNabrEdgesChecked() const {
        for (int i = 0; i < 3; ++i)
            if (fNeighbors[i] && !EdgeChecked(i)) return false;
        return true;
    }
    // The validity test of the triangulation: three distinct corner pointers.
    bool IsClockwise() const { return fVtxs[0] != fVtxs[1] && fVtxs[1] != fVtxs[2] && fVtxs[0] != fVtxs[2]; }
    // Every neighbour links back to this triangle.
    bool CheckNabrsForCommonVtxs() const {
        for (int i = 0; i < 3; ++i)
            if (fNeighbors[i] && fNeighbors[i]->NabrIdx(this) < 0) return false;
        return true;
    }
    // CheckNabrsForCommonVtxs, given this triangle's own link.
    bool LinksBack(uint32_t self) const {
        for (int i = 0; i < 3; ++i)
            if (fNeighbors[i] != nullptr && fNeighbors[i]->NabrIdxById(self) < 0) return false;
        return true;
    }
    bool IsExactlyHorizontal() const { return fVtxs[0]->z == fVtxs[1]->z && fVtxs[1]->z == fVtxs[2]->z; }
    // Lowest, middle, highest corner (first minimum and first maximum win).
    void SortVtxIdxsByZ(int16_t out[3]) const;
    // The same from the corners' elevations.
    static void SortIdxsByZ(const int32_t z[3], int16_t out[3]) { SortThreeIdxs(z, out); }
    // Shortest, middle, longest edge by the same rule.
    void SortEdgeIdxsByLength(int16_t out[3]) const;
    TTINTriangle* GetNabrAndVtxIdxByVtxAndDir(const TTINVtx* v, int16_t dir, int16_t i, int16_t* idx) const;
    TXYDouble CalcCircumcenter() const;
    // Tests P against the edges, skipping the edge that starts at `from`;
    // names the neighbour to walk to when P is outside.
    bool EnclosesXY(const CoordPt& p, const TTINVtx* from, TTINTriangle** next, TTINVtx** nextFrom, int16_t* edge) const;
    // Elevation of the triangle's plane at P; false (z untouched) when the
    // corners are collinear in plan.
    bool GetElevInTri(const TXYPair& p, int32_t* z) const;
    // One step of the flat-area fill (the TIN supplies breaklines and swaps).
    int32_t CheckTriToFillConcavity(TTIN* tin);

    TRecRef<TTINTriangle> fNeighbors[3];
    TRecRef<TTINVtx> fVtxs[3];
    int32_t fIDNum;  // list position + 1, given when the triangle joins its list
    uint8_t fFlags;  // edge marks (bits 0-2), contours done (3), horizontal (4)
    uint8_t fSpare;
    uint16_t fMark;  // visit stamp of the fill's chain search
};
// Half a cache line: the insertion reads a triangle's links in one line.
static_assert(sizeof(TTINTriangle) == 32, "a triangle record holds no padding");

// A chain of vertices the triangulation must follow.
class TBrkln : public TTerrainAlloc {
public:
    TBrkln() : fClosed(0), fLevel(1), fElevation(0) {}

    // Appends v; false when the list could not grow (then nothing changes).
    bool AddVtx(TTINVtx* v);
    const TArr<TTINVtx*>& GetVtxList() const { return fVtxList; }
    uint8_t GetClosed() const { return fClosed; }
    void SetClosed(uint8_t c) { fClosed = c; }
    uint8_t GetLevel() const { return fLevel; }
    // The stored record's reader restores both as they were written.
    void SetLevel(uint8_t level) { fLevel = level; }
    int32_t GetElevation() const { return fElevation; }
    void SetElevation(int32_t z) { fElevation = z; }
    // The vertices appended.
    int32_t GetNumVtxs() const { return fVtxList.Count(); }
    // Replaces each vertex pointer by f(pointer), in place.
    template <class F>
    void ReplaceVtxs(F f) {
        for (int32_t i = 0; i < fVtxList.Count(); ++i) fVtxList[i] = f(fVtxList[i]);
    }

private:
    uint8_t fClosed;
    uint8_t fLevel;
    int32_t fElevation;
    TArr<TTINVtx*> fVtxList;
};
