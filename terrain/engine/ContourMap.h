// A TIN's contours: the levels, the outlines of flat areas lying exactly at
// a level, and the polylines threaded from triangle to triangle.
#pragma once

#include <cstdint>

#include "terrain/engine/TIN.h"

constexpr int16_t kDirCW = 1;
constexpr int16_t kNotFound = -1;

// One traced contour: points (x, y) at one level.
class TTINContourPolyline : public TTerrainAlloc {
public:
    TTINContourPolyline();
    ~TTINContourPolyline();
    TTINContourPolyline(const TTINContourPolyline&) = delete;
    TTINContourPolyline& operator=(const TTINContourPolyline&) = delete;

    // False when the first block cannot be had.
    bool ITINContourPolyline(int32_t elevation, bool major);
    // False when the block cannot grow (the point is not stored).
    bool AddXY(const TXYPair& p);
    void RemoveLastXY() {
        if (fNumXYs > 0) --fNumXYs;
    }
    void Reverse();
    // A 1 is ignored while the polyline has fewer than 3 points.
    void SetClosedFlag(uint8_t flag);
    uint8_t GetClosedFlag() const { return fClosed; }

    int32_t Count() const { return fNumXYs; }
    const TXYPair& XY(int32_t i) const { return fXYs[i]; }
    int32_t GetElevation() const { return fElevation; }
    bool IsMajor() const { return fMajor != 0; }

    TXYPair* fXYs;
    int32_t fMaxXYs;
    uint8_t fClosed;
    uint8_t fMajor;
    int32_t fNumXYs;
    int32_t fElevation;
};

// What one thread step gets and gives (the look-from index, the start and
// entry vertices in; the rest out).
struct TThreadStep {
    int16_t lookFrom;
    bool continuing;
    const TTINVtx* start;  // S
    TTINVtx* entry;        // E
    bool crossed;
    TTINVtx* vtx;  // V, the vertex on the level the contour leaves through
    bool backAtStart;
    int16_t exitIdx;
    TXYPair pt;
    int16_t nextLookFrom;
    int16_t entryEdge;  // starting call: the first crossed edge
};

class TTINContourMap : public TTerrainAlloc {
public:
    TTINContourMap();
    ~TTINContourMap();
    TTINContourMap(const TTINContourMap&) = delete;
    TTINContourMap& operator=(const TTINContourMap&) = delete;

    // Traces every level of the TIN into the polyline list.
    int32_t MakeSomethingOfMyself(TTIN* tin);

    int32_t FlagHorizontalTriangles(TTIN* tin);
    int32_t FlagSkippableTriangles(TTIN* tin, int32_t level);
    int32_t DrawContAroundHorizTris(TTIN* tin, int32_t level, bool major);
    int32_t DrawContAroundThisTriAndNabrs(TTIN* tin, TTINTriangle* seed, int32_t level, bool major);
    TTINContourPolyline* NewContourPolyline(int32_t level, bool major);
    // The triangle the contour goes on into, or 0.
    TTINTriangle* ThreadContourThruTri(TTINTriangle* t, int32_t level, TThreadStep* step);

    int32_t Count() const { return fTINContourPolylineList.Count(); }
    TTINContourPolyline* At(int32_t i) const { return fTINContourPolylineList[i]; }

private:
    TArr<TTINContourPolyline*> fTINContourPolylineList;

    // Working state of one tracing: done flags are stamps of the current
    // level, and the pattern flags of FlagSkippableTriangles are evaluated
    // when asked, so a level costs nothing for triangles it does not touch.
    TTIN* fTIN;
    int32_t fLevel;
    bool fSkipActive;
    uint32_t fEpoch;
    int32_t fStepBound;
    // Per triangle by list position: the level stamp of its done flag and its
    // lowest, middle and highest elevation (one cache line read per test).
    struct TriInfo {
        uint32_t stamp;
        int32_t lo, mid, hi;
    };
    TArr<TriInfo> fInfo;
    // Triangle -> list position when the triangles' numbers are not their
    // positions (sorted by address).
    struct PosEntry {
        const TTINTriangle* t;
        int32_t pos;
    };
    TArr<PosEntry> fPosByAddr;
    // Flat triangles ordered by elevation, then list position.
    TArr<int32_t> fFlatPos;
    TArr<int32_t> fFlatZ;
    // Vertices in list order: elevation, the elevation of the highest
    // neighbour (or a fault mark), the vertex.
    TArr<int32_t> fVz;
    TArr<int32_t> fHz;
    TArr<uint8_t> fNoHigh;
    TArr<TTINVtx*> fVtx;

    // The done flag of a triangle at the current level.
    bool IsDone(const TTINTriangle* t) const;
    void SetDone(const TTINTriangle* t);
    void ReleaseAll();
    void ReleaseWork();
    int32_t Pos(const TTINTriangle* t) const;
    bool Append(TTINContourPolyline* p);
    void FlatRange(int32_t level, int32_t* lo, int32_t* hi) const;
    int32_t StartSearch(int32_t level, bool major);
    int32_t Trace(TTINTriangle* t0, int16_t a, TTINVtx* base, int32_t level, bool major);
};

// Called once as every tracing starts (the host adapter stamps its busy
// cursor's tick count there); none by default.
typedef void (*TContourStartProc)(void* env);
void SetContourStartHook(TContourStartProc proc, void* env);
struct TContourStartHook {
    TContourStartProc proc;
    void* env;
};
TContourStartHook CurrentContourStartHook();
// The hook for a scope; the one it found comes back after.
class TContourStartHookScope {
public:
    TContourStartHookScope(TContourStartProc proc, void* env) : fOld(CurrentContourStartHook()) {
        SetContourStartHook(proc, env);
    }
    ~TContourStartHookScope() { SetContourStartHook(fOld.proc, fOld.env); }
    TContourStartHookScope(const TContourStartHookScope&) = delete;
    TContourStartHookScope& operator=(const TContourStartHookScope&) = delete;

private:
    TContourStartHook fOld;
};

// Makes the TIN's contour map afresh (the old one is deleted first); on a
// status other than 0 no map is left. The TIN owns the map and frees it
// when it is deleted.
int32_t MakeTINContourMap(TTIN* tin);
void DeleteTINContourMap(TTIN* tin);

// The contour level parameters, refused when they cannot make levels.
int32_t CheckContourParams(int32_t interval, int32_t majorEvery);
