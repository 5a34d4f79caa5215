// One terrain model (TIN): its parameters, its vertex, hull, triangle and
// breakline lists, and the build that fills them.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"
#include "terrain/engine/TINGeometry.h"
#include "terrain/engine/TINLists.h"
#include "terrain/engine/TINRecords.h"
#include "terrain/engine/TerrainMem.h"
#include "terrain/engine/TerrainStatus.h"

class TTINContourMap;
class TTINVtxTriMgr;

// The user's settings of a TIN. Strings are length-prefixed, 22 bytes.
struct TINParams {
    uint8_t tinName[22];
    uint8_t layerName2D[22];
    uint8_t layerName3D[22];
    int32_t contourInterval;
    int16_t majorEvery;
    int32_t cutFillDatum;
    int32_t contourBase;
    int32_t contourFrom;
    int32_t contourTo;
    int16_t contourVtxType;
    uint8_t isPlainTIN;
    uint8_t draw2DContours;
    uint8_t draw3DTriangles;
    uint8_t draw2DTriangles;
    uint8_t draw3DContours;
    uint8_t drawLabels;
    uint8_t drawHull;
    uint8_t groupObjects;
    uint8_t useBreaklines;
    uint8_t alwaysRecalc;
    uint8_t reservedByte;
    uint8_t drawSlopeArrows;
    uint8_t colorBySlope;
    double slopeThreshold;
    double reservedDouble;
    uint8_t reserved4[4];
    uint8_t draw3DMesh;
    uint8_t meshAsLines;
    int32_t gridStep;
    // Carried unchanged by the stored parameter record.
    int16_t resA;
    uint8_t resB[5];
    double resC;
    uint8_t resD[7];
    int32_t resE;
    uint8_t resF[6];
    int32_t resG[2];
    uint8_t resH[2];
    int32_t resI[2];
    uint8_t resJ[7];
    int32_t resK[3];
    uint8_t resL[25];
    int16_t resM[8];
    uint8_t resN[20];
    int32_t resO[10];
    int16_t resP[10];
    uint8_t resQ[10];
    double resR[10];
    uint8_t resS[10][22];
};

// What a plain TIN is built from: the data layer's 3D polygons (in drawing
// order, each also a breakline) and 3D loci, and the bounding rectangle of
// the selected boundary polygon, which limits the loci.
struct TTINSourcePoly {
    const CoordPt3* vtxs;
    int32_t count;
    bool closed;
};

struct TTINSource {
    const TTINSourcePoly* polys = nullptr;
    int32_t polyCount = 0;
    const CoordPt3* loci = nullptr;
    int32_t lociCount = 0;
    bool hasBoundary = false;
    CoordRect boundary{0, 0, 0, 0};
};

class TTIN : public TTerrainAlloc {
public:
    TTIN();
    ~TTIN();

    // Defaults of a new TIN: the data layer's name, the two layer-name
    // suffixes (length-prefixed) and the document's units factor.
    void InitVars(const uint8_t* layerName, const uint8_t* suffix2D, const uint8_t* suffix3D, int32_t unitsFactor);
    bool CreateVtxTriMgr();
    void DeleteVtxHullAndTriLists();
    // Exchanges what a build makes (the lists, the contour map, the build
    // flags and the boundary) with `other`, so that a rebuild can keep the
    // old model until the new one is drawn and put it back otherwise.
    void SwapModel(TTIN& other);
    TTINVtxListByZ* GetTINVtxListByZ() const { return fTINVtxListByZ; }
    void SetAllTriContDoneFlag(uint8_t v);
    void SetAllVtxContDoneFlag(uint8_t v);

    // The plain TIN's input; must live until the build returns.
    void SetSource(const TTINSource* source) { fSource = source; }
    const TTINSource* GetSource() const { return fSource; }

    int32_t MakeSomethingOfMyself();
    int32_t MakeTrianglesOfMyself();
    int32_t GetSelBoundaryPoly(ObjectHandle* out);
    int32_t TriangulateFromScratch();
    int32_t DelauneyizeFirstTrianglesOfHull();
    int32_t DelauneyizeWithNeighbors(TTINTriangle* t);
    int32_t AddInteriorVerticesAndTriangulate();
    int32_t AddOneVertexAndTriangulate(TTINVtx* v);
    int32_t AddOneVertexAndAdjustTriangles(TTINVtx* v, TTINTriangle* t, int16_t e);
    int32_t AssignHighTrianglesToVertices();

    int32_t ApplyBreaklines();
    int32_t ApplyBrklnBetweenTwoVtxs(TTINVtx* a, TTINVtx* b);
    int32_t FillConcavities();
    bool EdgeLiesOnBrkln(const TTINVtx* p, const TTINVtx* q) const;

    TTINVtx* GetVtxAtXY(const TXYPair& xy) const;
    bool GetElevAtXY(const TXYPair& xy, int32_t* z);
    int32_t GetElevRange(int32_t range[2]);

    int16_t fVersion;
    int32_t fIDNum;
    TTINTriangle* fTriLastFoundIn;
    TTIN* fInnerTIN;
    TTIN* fOuterTIN;
    ObjectHandle fLayer2D;
    ObjectHandle fLayer3D;
    TINParams fParams;
    uint8_t fNeedTriangles;
    uint8_t fNeedContours;
    uint8_t fDraw2DTri, fDraw3DTri, fDraw2DCont, fDraw3DCont, fDrawLabels, fDrawHull, fDrawArrows, fDrawMesh;
    // A grid step the user agreed to in this command although it gives many
    // lines (the view options ask); 0 for none. Not stored.
    int32_t fGridStepConfirmed;
    double fLeastContourSpacing;
    TTINVtxListByZ* fTINVtxListByZ;
    TConvexHullList* fConvexHullVtxList;
    TTINTriangleList* fTINTriangleList;
    TBrklnList* fBrklnList;
    TKeyAndHdlArray* fVtxIndexByNum;
    TKeyAndHdlArray* fTriIndexByNum;
    TXYAndHdlArray* fVtxArrayByX;
    TTINContourMap* fContourMap;
    TTINVtxTriMgr* fTINVtxTriMgr;
    ObjectHandle fBoundaryPoly;
    // The shortcuts of the build (bulk vertex list, location hints, marks kept
    // on both sides) give the same results as the plain steps; tests turn
    // them off to compare.
    bool fUseShortcuts;

private:
    friend class TTINVtxTriMgr;
    friend class TTINTriangle;
    struct FlipFrame {
        TTINTriangle* t;
        TTINTriangle* nb[3];
        int8_t i;
        int8_t stage;
    };

    const TTINSource* fSource;
    TArr<FlipFrame> fFlipStack;
    TArr<TTINTriangle*> fFillStack;
    uint32_t fChainStamp;
    // While vertices are inserted in elevation order every edge mark is kept
    // equal on both sides, so a marked edge is known done without reading
    // the neighbour.
    bool fSymMarks;
    // Where recent insertions landed, by grids over the plan from fine to
    // coarse (each halves the last): a walk from the finest cell that has a
    // triangle finds a point strictly inside a triangle without the
    // nearest-vertex search (whose start only matters on an edge). The
    // coarser grids serve while the fine cells are still empty.
    TArr<TTINTriangle*> fHints;
    int64_t fHintMinX, fHintMinY;
    double fHintSX, fHintSY;  // cells per unit
    int32_t fHintG;
    int32_t fHintLevels;
    bool HintCell(const CoordPt& p, int32_t* cx, int32_t* cy) const;
    TTINTriangle* HintFor(const CoordPt& p) const;
    void PrefetchHint(const CoordPt& p) const;
    void SetHint(const CoordPt& p, TTINTriangle* t);
    void MakeHints();
    TTINTriangle* fElevHint;

    int32_t BuildSteps();
    // Large sets whose records were laid out along a space-filling curve go
    // in in rounds along it, each walk starting where the last insertion
    // ended.
    bool PlanOrderReady() const;
    // *gaveUp: stopped early (points on shared circles with breaklines to
    // follow), for the elevation order to start again.
    int32_t AddVerticesInPlanOrder(bool* gaveUp);
    TTieLog fCircleTies;  // pairs found on one circle while logging
    bool BreaklinesFollow() const;
    // Where neighbouring triangles share their circle, the insertion order
    // chose between triangulations of the points on it: gives each such group
    // the triangles the elevation order makes. *gaveUp: a group with more
    // than three hull corners, breaklines to follow, or a group not sound;
    // the elevation order must run.
    int32_t SettleCircleTies(bool* gaveUp);
    int32_t SplitAndFlip(TTINVtx* v, TTINTriangle* t, int16_t e, bool located);
    // While set, a split is followed by flips of the edges facing the new
    // vertex only (enough where the triangulation was Delaunay before it),
    // instead of the spread from triangle to triangle.
    bool fFlipFacingOnly = false;
    TArr<TTINTriangle*> fFacingStack;
    int32_t FlipFacing(TTINVtx* v, TTINTriangle* const* made, int32_t count);
    bool EnterHullVertices();
    int32_t MakeContourMap();
    int32_t FillFrom(TTINTriangle* t);
    void FillOne(TTINTriangle* t, bool* pushed, int32_t* status);
    bool ChainFindsBetterSwap(TTINTriangle* t, int16_t edge);
    // Point location from `start` (the walk, then the list); not found: 0.
    TTINTriangle* Locate(TTINTriangle* start, const CoordPt& p, int16_t* edge) const;
    TTINTriangle* LocateLinear(const CoordPt& p, int16_t* edge) const;
    // The elevation queries' walk (from where the last one ended) and what
    // they make of the triangle it finds.
    TTINTriangle* LocateForElev(const CoordPt& p, int16_t* edge);
    bool ElevInLocated(TTINTriangle* t, int16_t edge, const TXYPair& xy, int32_t* z) const;
};

// The vertex and triangle algorithms of a TIN.
class TTINVtxTriMgr : public TTerrainAlloc {
public:
    explicit TTINVtxTriMgr(TTIN* tin) : fTIN(tin), fLowTercileSlope(0), fHighTercileSlope(0), fSteepestSlope(0) {}

    int32_t MakeVtxList();
    int32_t Add3DPolyVtxsToTINVtxListByZ(const TTINSourcePoly& poly);
    int32_t BoundaryContainsXY(const TXYPair& xy, bool* inside) const;
    int32_t MakeConvexHullVtxList();
    int32_t TriangulateConvexHull();
    int32_t AssignAllTrisToAllVtxs();
    int32_t AssignHighTrianglesToVertices();
    TTINTriangle* GetTriangleInWhichXYFalls(const CoordPt& p, int16_t* edge);
    bool GetElevAtXY(const TXYPair& xy, int32_t* z);
    void SetAllTriContDoneFlag(uint8_t v);
    void SetAllVtxContDoneFlag(uint8_t v);

    TTIN* fTIN;
    double fLowTercileSlope;
    double fHighTercileSlope;
    double fSteepestSlope;

private:
    int32_t AddNewVertex(const CoordPt3& p, TTINVtx** made);
    // While set, new vertices wait here and join the list all at once.
    TArr<TTINVtx*>* fPending = nullptr;
    int32_t CollectCutAndFill();
    int32_t CollectPlain();
};

// The first triangle of the list with the directed edge a -> b.
TTINTriangle* FindTriWithEdge(const TTINTriangleList* list, const TTINVtx* a, const TTINVtx* b);
