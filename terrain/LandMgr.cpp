#include "terrain/LandMgr.h"

#include <climits>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"
#include "terrain/TINCommands.h"
#include "terrain/TINDraw.h"
#include "terrain/TerrainDialogs.h"
#include "terrain/TerrainLayers.h"

namespace {

const int32_t kDTMTagValue = 0x44544D30;  // 'DTM0'

// What CheckOnlyLociSel counts.
struct TPointCount {
    int32_t loci;
    int32_t vertices;
    int32_t lowest;
    int32_t highest;
};

void Widen(TPointCount* count, int32_t z) {
    if (z < count->lowest) count->lowest = z;
    if (z > count->highest) count->highest = z;
}

// The chooser with `prompt`; *num is the TIN number chosen.
int32_t RunChooser(TLandMgr* mgr, int16_t prompt, int32_t noMemory, int32_t initFailed, int16_t* num) {
    TTINChooserDlg* dialog = new TTINChooserDlg;
    if (!dialog) return noMemory;
    int32_t status = 0;
    if (!dialog->ITINChooserDlg(mgr->fCBP, mgr, prompt)) status = initFailed;
    else if (dialog->DoDialog()) *num = dialog->GetChosenTINNum();
    else status = kLandCancel;
    dialog->Free();
    delete dialog;
    return status;
}

}  // namespace

// ---------------------------------------------------------------- lookups

int16_t TLandMgr::GetNumOfTINs() const {
    if (!fTINList || fTINList->Empty()) return 0;
    int32_t n = 0;
    TLinkedListIter it(fTINList);
    for (void* p = it.First(); it.More(); p = it.Next())
        if (p) ++n;
    return static_cast<int16_t>(n > SHRT_MAX ? SHRT_MAX : n);
}

TTIN* TLandMgr::GetTINByNum(int16_t n) const {
    if (n < 1 || !fTINList) return nullptr;
    int16_t k = 0;
    TLinkedListIter it(fTINList);
    for (void* p = it.First(); it.More(); p = it.Next())
        if (p && ++k == n) return static_cast<TTIN*>(p);
    return nullptr;
}

TTIN* TLandMgr::GetTINByName(ConstStringPtr name, Boolean alsoLayers) const {
    if (!fTINList) return nullptr;
    TLinkedListIter it(fTINList);
    for (void* p = it.First(); it.More(); p = it.Next()) {
        TTIN* tin = static_cast<TTIN*>(p);
        if (!tin) continue;
        const TINParams& prm = tin->fParams;
        if (PStrEqual(prm.tinName, name)) return tin;
        if (alsoLayers && (PStrEqual(prm.layerName2D, name) || PStrEqual(prm.layerName3D, name))) return tin;
    }
    return nullptr;
}

TTIN* TLandMgr::GetTINByIDNum(int32_t id) const {
    if (!fTINList) return nullptr;
    TLinkedListIter it(fTINList);
    for (void* p = it.First(); it.More(); p = it.Next()) {
        TTIN* tin = static_cast<TTIN*>(p);
        if (tin && tin->fIDNum == id) return tin;
    }
    return nullptr;
}

int32_t TLandMgr::GetTINOfCurrentLayer(TTIN** out) const {
    Str255 name;
    KT_GetObjectName(fCBP, KT_GetCurrentLayer(fCBP), name);
    *out = GetTINByName(name, true);
    return 0;
}

int32_t TLandMgr::GetDesiredTIN(TTIN** out, int16_t prompt) {
    *out = nullptr;
    const int16_t count = GetNumOfTINs();
    if (count == 0) return kLandNoTIN;
    // With one TIN it is TIN number 1: the list's current entry may be gone.
    if (count == 1) {
        *out = GetTINByNum(1);
        return *out ? 0 : kLandNoTIN;
    }
    GetTINOfCurrentLayer(out);
    if (*out) return 0;
    int16_t num = 0;
    int32_t status = RunChooser(this, prompt, kLandNoMemChooser, kLandChooserInit, &num);
    if (status) return status;
    *out = GetTINByNum(num);
    return *out ? 0 : kLandNoTIN;
}

Boolean TLandMgr::OneTINEnclosesOther(TTIN* first, TTIN* second, TTIN** enclosed, TTIN** encloser) {
    *enclosed = first;
    *encloser = second;
    const TTINDrawOps& ops = TINDrawOps();
    ObjectHandle poly1 = first && ops.makePlainPolyOfHull ? ops.makePlainPolyOfHull(first) : 0;
    ObjectHandle poly2 = second && ops.makePlainPolyOfHull ? ops.makePlainPolyOfHull(second) : 0;
    Boolean result = false;
    if (poly1 && poly2) {
        CoordRect bounds1, bounds2;
        KT_GetObjectBounds(fCBP, poly1, &bounds1);
        KT_GetObjectBounds(fCBP, poly2, &bounds2);
        CoordRect common = bounds1.Intersection(bounds2);
        if (common == bounds1) {
            result = true;
        } else if (common == bounds2) {
            *enclosed = second;
            *encloser = first;
            result = true;
        }
    }
    if (poly1) KT_DeleteObject(fCBP, poly1);
    if (poly2) KT_DeleteObject(fCBP, poly2);
    return result;
}

// ---------------------------------------------------------------- counting points

extern "C" void CheckOnlyLociSel(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TPointCount* count = static_cast<TPointCount*>(env);
    if (!h || !count) return;
    ObjectHandle layer = KT_ParentObject(cbp, h);
    while (layer && KT_GetObjectType(cbp, layer) != kObjLayer) layer = KT_ParentObject(cbp, layer);
    if (layer && layer == KT_GetCurrentLayer(cbp)) {
        int16_t type = KT_GetObjectType(cbp, h);
        if (type == kObjLocus3D) {
            CoordPt3 p;
            KT_GetLocus3DPosition(cbp, h, &p);
            Widen(count, p.z);
            ++count->loci;
        } else if (type == kObjPoly3D) {
            int32_t n = KT_CountVertices(cbp, h);
            for (int32_t l = 1; l <= n; ++l) {
                CoordPt3 p;
                KT_Get3DVertex(cbp, h, l, &p);
                Widen(count, p.z);
            }
            count->vertices += n;
        }
    }
    ShowBusyCursor();
}

Boolean CheckOnlyLociSelGE3(CallBackBlock* cbp, int32_t range[2]) {
    TPointCount count{0, 0, INT_MAX, -INT_MAX};
    if (KT_NumSelectedObjects(cbp) >= 0)
        KT_ForEachObject(cbp, static_cast<int16_t>(kEachAllObjects | kEachIntoGroups), CheckOnlyLociSel, &count);
    range[0] = count.lowest;
    range[1] = count.highest;
    return static_cast<int64_t>(count.loci) + count.vertices >= 3;
}

// ---------------------------------------------------------------- commands

int32_t TLandMgr::CreateTINorDiffTIN() {
    TTIN* own = nullptr;
    GetTINOfCurrentLayer(&own);
    if (own) return kLandLayerIsTINs;
    // The data layer's name becomes the TIN's name: a cut one would name
    // no layer, and the TIN would be lost at the next command.
    Str255 layerName;
    KT_GetObjectName(fCBP, KT_GetCurrentLayer(fCBP), layerName);
    if (layerName[0] > 21) return kLandLayerNameTooLong;
    int32_t range[2];
    const bool enough = CheckOnlyLociSelGE3(fCBP, range);
    const bool two = GetNumOfTINs() >= 2;
    if (!enough && !two) return kLandNothingToBuild;
    TTIN* tin = new TTIN(this);
    if (!tin) return kLandNoMemNewTIN;
    if (!tin->CreateVtxTriMgr()) {
        TINCmd::DisposeTIN(tin);
        return kLandNoMemVtxTriMgr;
    }
    int32_t mode = 0;
    if (!enough) {
        range[0] = range[1] = 0;
        mode = 1;
    }
    int32_t status = TINCmd::CreateTIN(tin, mode, nullptr, range);
    if (status) {
        TINCmd::DisposeTIN(tin);
        return status;
    }
    TINCmd::ShowTINLayers(tin);
    bool listed = false;
    if (fTINList) {
        fTINList->ToEnd();
        listed = fTINList->InsertAfter(tin);
    }
    if (!listed) {
        TINCmd::DisposeTIN(tin);
        return kLandListAppend;
    }
    return 0;
}

int32_t TLandMgr::DeleteTIN(TTIN* tin) {
    if (GetNumOfTINs() == 0) return kLandNoTIN;
    const Boolean given = tin != nullptr;
    if (!given) {
        int32_t status = GetDesiredTIN(&tin, kPromptDelete);
        if (status) return status;
    }
    bool isBase = false;
    int32_t position = -1;
    int32_t index = 0;
    TLinkedListIter it(fTINList);
    for (void* p = it.First(); it.More(); p = it.Next(), ++index) {
        TTIN* other = static_cast<TTIN*>(p);
        if (other == tin && position < 0) position = index;
        if (other && (other->fInnerTIN == tin || other->fOuterTIN == tin)) isBase = true;
    }
    if (!given && !KT_Confirm(fCBP, kLandStrings, isBase ? 10 : 4, 0)) return kLandCancel;
    int32_t status = TINCmd::DeleteTINObjects(tin, given);
    TINCmd::DisposeTIN(tin);
    if (position >= 0 && fTINList->SetPos(position) == position) fTINList->Remove();
    return status;
}

int32_t TLandMgr::ValidateTINs() {
    // One deletion per pass: a deletion changes the list being walked.
    for (bool again = true; again;) {
        again = false;
        TLinkedListIter it(fTINList);
        for (void* p = it.First(); it.More(); p = it.Next()) {
            TTIN* tin = static_cast<TTIN*>(p);
            if (tin && !FindLayerByName(fCBP, tin->fParams.tinName)) {
                DeleteTIN(tin);
                again = true;
                break;
            }
        }
    }
    for (bool again = true; again;) {
        again = false;
        TLinkedListIter it(fTINList);
        for (void* p = it.First(); it.More(); p = it.Next()) {
            TTIN* tin = static_cast<TTIN*>(p);
            if (tin && !tin->fParams.isPlainTIN && (!tin->fInnerTIN || !tin->fOuterTIN)) {
                DeleteTIN(tin);
                again = true;
                break;
            }
        }
    }
    return 0;
}

int32_t TLandMgr::ShowTIN() {
    TTIN* tin = nullptr;
    int32_t status = GetDesiredTIN(&tin, kPromptShow);
    if (!status) TINCmd::ShowTINLayers(tin);
    return status;
}

int32_t TLandMgr::FloatObjects(int32_t* flag) {
    *flag = 1;
    const int16_t count = GetNumOfTINs();
    if (count == 0) {
        KT_PostNoteAlert(fCBP, kLandStrings, 21);
        return kLandCancel;
    }
    TTIN* own = nullptr;
    GetTINOfCurrentLayer(&own);
    if (own && KT_GetCurrentLayer(fCBP) == FindLayerByName(fCBP, own->fParams.tinName) &&
        !KT_Confirm(fCBP, kLandStrings, 20, 0))
        return kLandCancel;
    TTIN* tin = nullptr;
    if (count == 1) {
        tin = GetTINByNum(1);
    } else {
        int16_t num = 0;
        int32_t status = RunChooser(this, kPromptFloat, kLandNoMemFloatChooser, kLandFloatChooserInit, &num);
        if (status) return status;
        tin = GetTINByNum(num);
    }
    if (!tin) return kLandNoTIN;
    KT_SetUndoMethod(fCBP, kUndoSwap);
    bool moved = false;
    const TTINDrawOps& ops = TINDrawOps();
    int32_t status = ops.floatLayer ? ops.floatLayer(tin, true, &moved) : 0;
    if (moved) *flag = 0;
    else KT_PostNoteAlert(fCBP, kLandStrings, 22);
    return status;
}

int32_t DeleteAllDTMInfo(CallBackBlock* cbp, Boolean* changed) {
    *changed = false;
    ObjectHandle header = KT_GetDrawingHeader(cbp);
    if (!header) return kErrDTMDeleteNoHeader;
    ObjectHandle data = KT_FindDataObject(cbp, header, kDTMTagValue);
    if (!data) {
        KT_PostNoteAlert(cbp, kLandStrings, 38);
        return 0;
    }
    if (KT_Confirm(cbp, kLandStrings, 36, 0) && KT_Confirm(cbp, kLandStrings, 37, 0)) {
        KT_DeleteAuxObject(cbp, data, header);
        *changed = true;
    }
    return 0;
}
