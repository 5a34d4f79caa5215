// Gathering a TIN's vertices: from the source's 3D polygons and loci, or,
// for a cut and fill TIN, from its two base TINs.
#include "terrain/engine/TIN.h"

int32_t TTINVtxTriMgr::AddNewVertex(const CoordPt3& p, TTINVtx** made) {
    *made = nullptr;
    TTINVtx* v = fTIN->fTINVtxListByZ->NewVtx(p.x, p.y, p.z);
    // A point left out would be a terrain quietly different from the survey.
    if (!v) return kErrNoMemVtxList;
    if (fPending ? !fPending->Push(v) : !fTIN->fTINVtxListByZ->Insert(v)) return kErrNoMemVtxList;
    if (fTIN->fVtxArrayByX) {
        int32_t s = fTIN->fVtxArrayByX->AddXYAndHdl(TXYPair{p.x, p.y}, v);
        if (s) return s;
    }
    *made = v;
    return 0;
}

int32_t TTINVtxTriMgr::BoundaryContainsXY(const TXYPair& xy, bool* inside) const {
    const TTINSource* src = fTIN->fSource;
    *inside = !src || !src->hasBoundary || src->boundary.Contains(CoordPt(xy.x, xy.y));
    return 0;
}

int32_t TTINVtxTriMgr::Add3DPolyVtxsToTINVtxListByZ(const TTINSourcePoly& poly) {
    int32_t n = poly.count;
    if (n < 2 || !poly.vtxs) return 0;
    bool spread = false;
    for (int32_t l = 1; l < n && !spread; ++l)
        spread = poly.vtxs[l].x != poly.vtxs[0].x || poly.vtxs[l].y != poly.vtxs[0].y;
    if (!spread) return 0;
    TBrkln* brk = nullptr;
    if (fTIN->fParams.useBreaklines) {
        brk = new TBrkln;
        if (!brk) return kErrNoMemBrkln;
    }
    int32_t status = 0;
    for (int32_t l = 0; l < n && !status; ++l) {
        const CoordPt3& p = poly.vtxs[l];
        if (fTIN->GetVtxAtXY(TXYPair{p.x, p.y})) continue;
        TTINVtx* v;
        status = AddNewVertex(p, &v);
        if (v && brk && !brk->AddVtx(v)) status = kErrNoMemBrkln;
    }
    if (brk) {
        if (!status && brk->GetNumVtxs() > 1) {
            if (!fTIN->fBrklnList) fTIN->fBrklnList = new TBrklnList;
            brk->SetClosed(poly.closed ? 1 : 0);
            if (fTIN->fBrklnList && fTIN->fBrklnList->Append(brk)) brk = nullptr;
            else status = kErrNoMemBrkln;
        }
        delete brk;
    }
    return status;
}

int32_t TTINVtxTriMgr::CollectCutAndFill() {
    TTIN* inner = fTIN->fInnerTIN;
    TTIN* outer = fTIN->fOuterTIN;
    int32_t status = 0;
    // An exact-lookup index stands in for the walk through the vertex list.
    fTIN->fVtxArrayByX = new TXYAndHdlArray;
    if (!fTIN->fVtxArrayByX) return kErrNoVtxArrayObj;
    if (fTIN->fVtxArrayByX->InitTavoXYAndHdlArray()) return kErrVtxArrayInit;
    if (inner->fTINVtxListByZ && outer->fTINVtxTriMgr) {
        TVtxSeqIter it(inner->fTINVtxListByZ->Seq());
        for (TTINVtx* v = it.Next(); v && !status; v = it.Next()) {
            int32_t z;
            if (!outer->fTINVtxTriMgr->GetElevAtXY(TXYPair{v->x, v->y}, &z)) continue;
            TTINVtx* made;
            status = AddNewVertex(CoordPt3(v->x, v->y, SaturatedDiff(v->z, z)), &made);
        }
    }
    if (!status && outer->fTINVtxListByZ && inner->fTINVtxTriMgr) {
        TVtxSeqIter it(outer->fTINVtxListByZ->Seq());
        for (TTINVtx* v = it.Next(); v && !status; v = it.Next()) {
            if (fTIN->GetVtxAtXY(TXYPair{v->x, v->y})) continue;
            int32_t z;
            if (!inner->fTINVtxTriMgr->GetElevAtXY(TXYPair{v->x, v->y}, &z)) continue;
            TTINVtx* made;
            status = AddNewVertex(CoordPt3(v->x, v->y, SaturatedDiff(z, v->z)), &made);
        }
    }
    if (!status && fTIN->fTINVtxListByZ->Count() < 3) status = kErrCFTooFew;
    return status;
}

int32_t TTINVtxTriMgr::CollectPlain() {
    const TTINSource* src = fTIN->fSource;
    int32_t status = 0;
    TArr<TTINVtx*> pending;
    fPending = fTIN->fUseShortcuts ? &pending : nullptr;
    if (src) {
        if (fPending) {
            // Room for all at once saves the copies of growing; without it
            // the array grows as it goes.
            int64_t expected = src->lociCount;
            for (int32_t i = 0; i < src->polyCount; ++i) expected += src->polys[i].count;
            if (expected > 0 && expected < (1 << 29)) pending.Reserve(static_cast<int32_t>(expected));
        }
        for (int32_t i = 0; i < src->polyCount && !status; ++i) {
            status = Add3DPolyVtxsToTINVtxListByZ(src->polys[i]);
            ShowBusyCursor();
        }
        // The index lookups miss the cache: ask for the slots a few points ahead.
        const TXYAndHdlArray* index = fTIN->fVtxArrayByX;
        const int32_t kAhead = 12;
        for (int32_t i = 0; i < src->lociCount && !status; ++i) {
            if (index && i + kAhead < src->lociCount) {
                const CoordPt3& a = src->loci[i + kAhead];
                index->Prefetch(TXYPair{a.x, a.y});
            }
            const CoordPt3& p = src->loci[i];
            TXYPair xy{p.x, p.y};
            bool inside = true;
            if (src->hasBoundary) BoundaryContainsXY(xy, &inside);
            if (inside && !fTIN->GetVtxAtXY(xy)) {
                TTINVtx* made;
                status = AddNewVertex(p, &made);
            }
            ShowBusyCursor();
        }
    }
    fPending = nullptr;
    TTINVtxListByZ* list = fTIN->fTINVtxListByZ;
    // Nothing but the pending array and the breaklines holds a vertex yet;
    // the plan-position index is not asked again before it is deleted.
    // The layout and the elevation order sort as many words each: in the
    // same two arrays.
    TArr<uint64_t> work[2];
    if (!status && pending.Count() == list->MadeCount() && list->BeginPlanLayout(work)) {
        for (int32_t i = 0; i < pending.Count(); ++i) pending[i] = list->MovedTo(pending[i]);
        if (TBrklnList* brk = fTIN->fBrklnList)
            for (int32_t i = 0; i < brk->Count(); ++i)
                brk->At(i)->ReplaceVtxs([list](TTINVtx* v) { return list->MovedTo(v); });
        list->EndPlanLayout();
    }
    if (!status && !list->InsertAll(pending.Data(), pending.Count(), work)) status = kErrNoMemVtxList;
    if (!status && fTIN->fTINVtxListByZ->Count() < 3) status = kErrTooFewVertices;
    return status;
}

int32_t TTINVtxTriMgr::MakeVtxList() {
    if (fTIN->fTINVtxListByZ || fTIN->fConvexHullVtxList || fTIN->fTINTriangleList || fTIN->fBrklnList)
        fTIN->DeleteVtxHullAndTriLists();
    delete fTIN->fVtxArrayByX;
    fTIN->fVtxArrayByX = nullptr;
    int32_t status = 0;
    bool plain = fTIN->fInnerTIN == nullptr;
    const TTINSource* src = fTIN->fSource;
    if (plain && fTIN->fUseShortcuts && src && src->polyCount == 0 && !src->hasBoundary && src->lociCount >= 2) {
        // Loci alone: the records are made where the plan layout puts them,
        // with no index to ask for positions seen before and no copy.
        TTINVtxListByZ* list = new TTINVtxListByZ;
        fTIN->fTINVtxListByZ = list;
        if (!list) return kErrNoVtxListObj;
        TArr<uint64_t> work[2];
        bool listed = false;
        if (list->MakeInPlanOrder(src->loci, src->lociCount, work, &listed)) {
            if (!listed) return kErrNoMemVtxList;
            return list->Count() < 3 ? kErrTooFewVertices : 0;
        }
        delete list;
        fTIN->fTINVtxListByZ = nullptr;
    }
    if (plain) {
        int64_t expected = 0;
        if (const TTINSource* src = fTIN->fSource) {
            expected = src->lociCount;
            for (int32_t i = 0; i < src->polyCount; ++i) expected += src->polys[i].count;
        }
        fTIN->fVtxArrayByX = new TXYAndHdlArray;
        if (!fTIN->fVtxArrayByX) return kErrNoVtxArrayObj;
        if (fTIN->fVtxArrayByX->InitTavoXYAndHdlArray(static_cast<int32_t>(expected < (1 << 29) ? expected : (1 << 29)))) {
            delete fTIN->fVtxArrayByX;
            fTIN->fVtxArrayByX = nullptr;
            return kErrVtxArrayInit;
        }
    }
    fTIN->fTINVtxListByZ = new TTINVtxListByZ;
    if (!fTIN->fTINVtxListByZ) status = kErrNoVtxListObj;
    if (!status) status = plain ? CollectPlain() : CollectCutAndFill();
    delete fTIN->fVtxArrayByX;
    fTIN->fVtxArrayByX = nullptr;
    return status;
}
