/*
 * Owns a triangulated surface's vertex, hull, triangle and breakline lists, its indices, its
 * vertex-triangle manager and its contour map, and drives their building. MakeSomethingOfMyself
 * runs the build steps, then the contour map, each only while its need flag is set, and clears a
 * flag only on success. BuildSteps makes the vertex list, hull, triangulation and highest-triangle
 * assignment in that order, then applies breaklines when there are any. SwapModel exchanges built
 * models between two TINs, while each keeps its own manager.
 */
#include "terrain/engine/TIN.h"

#include <cstring>

#include "terrain/engine/ContourMap.h"
#include "terrain/engine/TerrainStrings.h"

TTIN::TTIN()
    : fVersion(0),
      fIDNum(0),
      fTriLastFoundIn(nullptr),
      fInnerTIN(nullptr),
      fOuterTIN(nullptr),
      fLayer2D(0),
      fLayer3D(0),
      fNeedTriangles(0),
      fNeedContours(0),
      fDraw2DTri(0),
      fDraw3DTri(0),
      fDraw2DCont(0),
      fDraw3DCont(0),
      fDrawLabels(0),
      fDrawHull(0),
      fDrawArrows(0),
      fDrawMesh(0),
      fGridStepConfirmed(0),
      fLeastContourSpacing(0),
      fTINVtxListByZ(nullptr),
      fConvexHullVtxList(nullptr),
      fTINTriangleList(nullptr),
      fBrklnList(nullptr),
      fVtxIndexByNum(nullptr),
      fTriIndexByNum(nullptr),
      fVtxArrayByX(nullptr),
      fContourMap(nullptr),
      fTINVtxTriMgr(nullptr),
      fBoundaryPoly(0),
      fUseShortcuts(true),
      fSource(nullptr),
      fChainStamp(0),
      fSymMarks(false),
      fHintMinX(0),
      fHintMinY(0),
      fHintSX(0),
      fHintSY(0),
      fHintG(0),
      fHintLevels(0),
      fElevHint(nullptr),
      fCircleTies() {
    // Zeroes every parameter; InitVars sets the working defaults later.
    std::memset(&fParams, 0, sizeof(fParams));
}

// The contour map goes through DeleteTINContourMap, which also nulls fContourMap.
TTIN::~TTIN() {
    DeleteVtxHullAndTriLists();
    DeleteTINContourMap(this);
    delete fTINVtxTriMgr;
    fTINVtxTriMgr = nullptr;
    delete fVtxIndexByNum;
    fVtxIndexByNum = nullptr;
    delete fTriIndexByNum;
    fTriIndexByNum = nullptr;
    delete fVtxArrayByX;
    fVtxArrayByX = nullptr;
}

void TTIN::InitVars(const uint8_t* layerName, const uint8_t* suffix2D, const uint8_t* suffix3D, int32_t unitsFactor) {
    fVersion = 3;
    fIDNum = 7;
    fTriLastFoundIn = nullptr;
    fLayer2D = fLayer3D = 0;
    std::memset(&fParams, 0, sizeof(fParams));
    TINParams& p = fParams;
    // The TIN name and the 2D and 3D layer names (the TIN name plus each suffix) are each bounded
    // by 22.
    PStrCopy(layerName, p.tinName, 22);
    PStrCopy(p.tinName, p.layerName2D, 22);
    PStrAppend(p.layerName2D, suffix2D, 22);
    PStrCopy(p.tinName, p.layerName3D, 22);
    PStrAppend(p.layerName3D, suffix3D, 22);
    // These defaults give levels 0 and one unit, with every fifth level major; the range is still
    // clipped to the vertices' elevations when contours are made.
    p.contourInterval = unitsFactor;
    p.majorEvery = 5;
    p.contourTo = unitsFactor;
    p.draw2DContours = 1;
    p.draw3DTriangles = 1;
    p.groupObjects = 1;
    p.useBreaklines = 1;
    p.slopeThreshold = 15.0;
    p.gridStep = unitsFactor;
    fDraw2DTri = fDraw3DTri = fDraw2DCont = fDraw3DCont = fDrawLabels = fDrawHull = fDrawArrows = fDrawMesh = 0;
    fGridStepConfirmed = 0;
}

bool TTIN::CreateVtxTriMgr() {
    // Created once and then kept; the manager is built with this TIN and reads its lists through
    // it.
    if (!fTINVtxTriMgr) fTINVtxTriMgr = new TTINVtxTriMgr(this);
    return fTINVtxTriMgr != nullptr;
}

void TTIN::DeleteVtxHullAndTriLists() {
    delete fTINVtxListByZ;
    fTINVtxListByZ = nullptr;
    delete fConvexHullVtxList;
    fConvexHullVtxList = nullptr;
    delete fTINTriangleList;
    fTINTriangleList = nullptr;
    delete fBrklnList;
    fBrklnList = nullptr;
    // The cached last-found triangle and elevation hint are cleared along with the lists.
    fTriLastFoundIn = nullptr;
    fElevHint = nullptr;
}

namespace {
template <class T>
void SwapValues(T& a, T& b) {
    T t = a;
    a = b;
    b = t;
}
}  // namespace

void TTIN::SwapModel(TTIN& other) {
    SwapValues(fTINVtxListByZ, other.fTINVtxListByZ);
    SwapValues(fConvexHullVtxList, other.fConvexHullVtxList);
    SwapValues(fTINTriangleList, other.fTINTriangleList);
    SwapValues(fBrklnList, other.fBrklnList);
    SwapValues(fVtxIndexByNum, other.fVtxIndexByNum);
    SwapValues(fTriIndexByNum, other.fTriIndexByNum);
    SwapValues(fContourMap, other.fContourMap);
    SwapValues(fNeedTriangles, other.fNeedTriangles);
    SwapValues(fNeedContours, other.fNeedContours);
    SwapValues(fBoundaryPoly, other.fBoundaryPoly);
    SwapValues(fLeastContourSpacing, other.fLeastContourSpacing);
    SwapValues(fTriLastFoundIn, other.fTriLastFoundIn);
    SwapValues(fElevHint, other.fElevHint);
    // The managers themselves stay put, since each was built for its own TIN; only their slope
    // figures follow the model, and only when both TINs have a manager.
    if (fTINVtxTriMgr && other.fTINVtxTriMgr) {
        SwapValues(fTINVtxTriMgr->fLowTercileSlope, other.fTINVtxTriMgr->fLowTercileSlope);
        SwapValues(fTINVtxTriMgr->fHighTercileSlope, other.fTINVtxTriMgr->fHighTercileSlope);
        SwapValues(fTINVtxTriMgr->fSteepestSlope, other.fTINVtxTriMgr->fSteepestSlope);
    }
}

void TTIN::SetAllTriContDoneFlag(uint8_t v) {
    // Does nothing while there is no manager.
    if (fTINVtxTriMgr) fTINVtxTriMgr->SetAllTriContDoneFlag(v);
}

void TTIN::SetAllVtxContDoneFlag(uint8_t v) {
    if (fTINVtxTriMgr) fTINVtxTriMgr->SetAllVtxContDoneFlag(v);
}

void TTINVtxTriMgr::SetAllTriContDoneFlag(uint8_t v) {
    const TTINTriangleList* list = fTIN->fTINTriangleList;
    if (!list) return;
    for (int32_t i = 0; i < list->Count(); ++i) list->At(i)->SetContoursAnyDone(v);
}

void TTINVtxTriMgr::SetAllVtxContDoneFlag(uint8_t v) {
    const TTINVtxListByZ* list = fTIN->fTINVtxListByZ;
    if (!list) return;
    TVtxSeqIter it(list->Seq());
    for (TTINVtx* x = it.Next(); x; x = it.Next()) x->SetContDone(v);
}

int32_t TTIN::GetSelBoundaryPoly(ObjectHandle* out) {
    // The host adapter finds the selected boundary polygon and hands its
    // bounding rectangle over with the source.
    *out = fBoundaryPoly;
    // Always reports success.
    return 0;
}

int32_t TTIN::BuildSteps() {
    TerrainRecChunks::KeepBlocks reuse;
    // Each step runs only if the previous one returned 0, and the first non-zero status is
    // returned.
    if (!fTINVtxTriMgr && !CreateVtxTriMgr()) return kErrNoMemTriList;
    int32_t status = fTINVtxTriMgr->MakeVtxList();
    if (!status) status = fTINVtxTriMgr->MakeConvexHullVtxList();
    if (!status) status = TriangulateFromScratch();
    if (!status) status = AssignHighTrianglesToVertices();
    if (status) return status;
    if (!fBrklnList) fBrklnList = new TBrklnList;  // a failure is not reported
    // Without breaklines the next two steps change nothing, and the second
    // pass of high triangles would only confirm the first.
    if (!fParams.useBreaklines || !fBrklnList || fBrklnList->Empty()) return 0;
    status = ApplyBreaklines();
    if (!status) status = FillConcavities();
    // Highest triangles are assigned again after these two steps, because the contour search and
    // FindTriWithEdge start from them.
    if (!status) status = AssignHighTrianglesToVertices();
    return status;
}

int32_t TTIN::MakeContourMap() { return MakeTINContourMap(this); }

int32_t TTIN::MakeSomethingOfMyself() {
    if (fNeedTriangles) {
        GetSelBoundaryPoly(&fBoundaryPoly);
        int32_t status = BuildSteps();
        if (status) return status;
        // Built: a failure of the contours below does not undo the triangles.
        fNeedTriangles = 0;
    }
    if (fNeedContours) {
        int32_t status = MakeContourMap();
        if (status) return status;
        fNeedContours = 0;
    }
    return 0;
}

int32_t TTIN::MakeTrianglesOfMyself() {
    // Always rebuilds from scratch, leaving the need flags and any contour map untouched.
    DeleteVtxHullAndTriLists();
    return BuildSteps();
}

int32_t TTIN::AssignHighTrianglesToVertices() {
    return fTINVtxTriMgr ? fTINVtxTriMgr->AssignHighTrianglesToVertices() : kErrHighEmptyTriList;
}

TTINVtx* TTIN::GetVtxAtXY(const TXYPair& xy) const {
    // Uses the by-x index when present; otherwise it scans every vertex for an exact x and y
    // match.
    if (fVtxArrayByX) return fVtxArrayByX->Find(xy);
    if (!fTINVtxListByZ) return nullptr;
    TVtxSeqIter it(fTINVtxListByZ->Seq());
    for (TTINVtx* v = it.Next(); v; v = it.Next()) {
        if (v->x == xy.x && v->y == xy.y) return v;
    }
    return nullptr;
}

int32_t TTIN::GetElevRange(int32_t range[2]) {
    // A plain TIN, or one missing either part, takes its own vertices' range (the first and last
    // of the by-elevation list); with no vertices it takes the parameter range, reduced to 0..0
    // when that range is reversed.
    if (fParams.isPlainTIN || !fInnerTIN || !fOuterTIN) {
        if (!fTINVtxListByZ || fTINVtxListByZ->Empty()) {
            range[0] = fParams.contourFrom;
            range[1] = fParams.contourTo;
            if (fParams.contourTo < fParams.contourFrom) range[0] = range[1] = 0;
        } else {
            range[0] = fTINVtxListByZ->First()->z;
            range[1] = fTINVtxListByZ->Last()->z;
        }
        return 0;
    }
    int32_t in[2], out[2];
    fInnerTIN->GetElevRange(in);
    fOuterTIN->GetElevRange(out);
    // A combined TIN gets inner minus outer. For example, inner 100..150 and outer 90..120 give
    // 100 - 120 = -20 up to 150 - 90 = 60, each difference saturated.
    range[0] = SaturatedDiff(in[0], out[1]);
    range[1] = SaturatedDiff(in[1], out[0]);
    // Without vertices of its own, the combined range becomes the contour range.
    if (!fTINVtxListByZ || fTINVtxListByZ->Empty()) {
        fParams.contourFrom = range[0];
        fParams.contourTo = range[1];
    }
    return 0;
}

// Returns the triangle in which b directly follows a, that is, the one holding the directed edge a
// to b, or null.
TTINTriangle* FindTriWithEdge(const TTINTriangleList* list, const TTINVtx* a, const TTINVtx* b) {
    if (!list || list->Empty()) return nullptr;
    // A directed edge belongs to one triangle at most: look around a first.
    TTINTriangle* h = a->fHighestTri;
    if (h && h->GetVtxIdx(a) >= 0) {
        TTINTriangle* cur = h;
        // From a's highest triangle, it walks around a across the edge ending at a, then across
        // the edge leaving a, each walk bounded by the triangle count; returning to the start
        // means no triangle around a holds the edge.
        for (int dir = 0; dir < 2 && cur; ++dir) {
            for (int32_t steps = 0; cur && steps <= list->Count(); ++steps) {
                int16_t i = cur->GetVtxIdx(a);
                if (i < 0) break;
                if (cur->fVtxs[RotateIdx(i, 1)] == b) return cur;
                cur = dir == 0 ? cur->fNeighbors[RotateIdx(i, -1)] : cur->fNeighbors[i];
                if (cur == h) return nullptr;
            }
            cur = h;
        }
    }
    // Without a highest triangle containing a, or when both walks reach the hull, every triangle
    // is scanned.
    for (int32_t k = 0; k < list->Count(); ++k) {
        TTINTriangle* t = list->At(k);
        for (int i = 0; i < 3; ++i)
            if (t->fVtxs[i] == a && t->fVtxs[(i + 1) % 3] == b) return t;
    }
    return nullptr;
}
