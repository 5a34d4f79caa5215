#include "terrain/commands/LandCommands.h"

#include <climits>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"
#include "terrain/commands/TINCommands.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/commands/TerrainLayers.h"
#include "terrain/draw/TINDraw.h"

namespace {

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
int32_t RunChooser(const TLandContext& ctx, int16_t prompt, int32_t noMemory, int32_t initFailed, int16_t* num) {
    TTINChooserDlg* dialog = new TTINChooserDlg;
    if (!dialog) return noMemory;
    int32_t status = 0;
    if (!dialog->ITINChooserDlg(ctx.cbp, ctx.tins, prompt)) status = initFailed;
    else if (dialog->DoDialog()) *num = dialog->GetChosenTINNum();
    else status = kLandCancel;
    dialog->Free();
    delete dialog;
    return status;
}

}  // namespace

namespace LandCmd {

int32_t GetTINOfCurrentLayer(const TLandContext& ctx, TTIN** out) {
    Str255 name;
    KT_GetObjectName(ctx.cbp, KT_GetCurrentLayer(ctx.cbp), name);
    *out = ctx.tins ? ctx.tins->GetTINByName(name, true) : nullptr;
    return 0;
}

int32_t GetDesiredTIN(const TLandContext& ctx, TTIN** out, int16_t prompt) {
    *out = nullptr;
    const int16_t count = ctx.tins ? ctx.tins->GetNumOfTINs() : 0;
    if (count == 0) return kLandNoTIN;
    // With one TIN it is TIN number 1: the list's current entry may be gone.
    if (count == 1) {
        *out = ctx.tins->GetTINByNum(1);
        return *out ? 0 : kLandNoTIN;
    }
    GetTINOfCurrentLayer(ctx, out);
    if (*out) return 0;
    int16_t num = 0;
    int32_t status = RunChooser(ctx, prompt, kLandNoMemChooser, kLandChooserInit, &num);
    if (status) return status;
    *out = ctx.tins->GetTINByNum(num);
    return *out ? 0 : kLandNoTIN;
}

Boolean OneTINEnclosesOther(const TLandContext& ctx, TTIN* first, TTIN* second, TTIN** enclosed, TTIN** encloser) {
    *enclosed = first;
    *encloser = second;
    CallBackBlock* cbp = ctx.cbp;
    const TTINDrawOps& ops = ctx.draw;
    ObjectHandle poly1 = first && ops.makePlainPolyOfHull ? ops.makePlainPolyOfHull(ctx.DrawEnv(), first) : 0;
    ObjectHandle poly2 = second && ops.makePlainPolyOfHull ? ops.makePlainPolyOfHull(ctx.DrawEnv(), second) : 0;
    Boolean result = false;
    if (poly1 && poly2) {
        CoordRect bounds1, bounds2;
        KT_GetObjectBounds(cbp, poly1, &bounds1);
        KT_GetObjectBounds(cbp, poly2, &bounds2);
        CoordRect common = bounds1.Intersection(bounds2);
        if (common == bounds1) {
            result = true;
        } else if (common == bounds2) {
            *enclosed = second;
            *encloser = first;
            result = true;
        }
    }
    if (poly1) KT_DeleteObject(cbp, poly1);
    if (poly2) KT_DeleteObject(cbp, poly2);
    return result;
}

}  // namespace LandCmd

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

namespace LandCmd {

int32_t CreateTINorDiffTIN(const TLandContext& ctx) {
    CallBackBlock* cbp = ctx.cbp;
    TTIN* own = nullptr;
    GetTINOfCurrentLayer(ctx, &own);
    if (own) return kLandLayerIsTINs;
    // The data layer's name becomes the TIN's name: a cut one would name
    // no layer, and the TIN would be lost at the next command.
    Str255 layerName;
    KT_GetObjectName(cbp, KT_GetCurrentLayer(cbp), layerName);
    if (layerName[0] > 21) return kLandLayerNameTooLong;
    int32_t range[2];
    const bool enough = CheckOnlyLociSelGE3(cbp, range);
    const bool two = ctx.tins && ctx.tins->GetNumOfTINs() >= 2;
    if (!enough && !two) return kLandNothingToBuild;
    TTIN* tin = new TTIN;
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
    int32_t status = TINCmd::CreateTIN(ctx, tin, mode, nullptr, range);
    if (status) {
        TINCmd::DisposeTIN(tin);
        return status;
    }
    TLinkedList* list = ctx.tins ? ctx.tins->fTINList : nullptr;
    bool listed = false;
    if (list) {
        list->ToEnd();
        listed = list->InsertAfter(tin);
    }
    if (!listed) status = kLandListAppend;
    // Stored before it is shown: a TIN that cannot be stored is taken back.
    if (!status && ctx.saveTINs) status = ctx.saveTINs(ctx.saveEnv);
    if (status) {
        if (listed) {
            const int32_t last = list->Count() - 1;
            if (list->SetPos(last) == last) list->Remove();
        }
        TINCmd::RemoveDrawnParts(ctx, tin);
        TINCmd::DisposeTIN(tin);
        return status;
    }
    TINCmd::ShowTINLayers(ctx, tin);
    return 0;
}

int32_t DeleteTIN(const TLandContext& ctx, TTIN* tin) {
    if (!ctx.tins || ctx.tins->GetNumOfTINs() == 0) return kLandNoTIN;
    TLinkedList* list = ctx.tins->fTINList;
    const Boolean given = tin != nullptr;
    if (!given) {
        int32_t status = GetDesiredTIN(ctx, &tin, kPromptDelete);
        if (status) return status;
    }
    bool isBase = false;
    int32_t position = -1;
    int32_t index = 0;
    TLinkedListIter it(list);
    for (void* p = it.First(); it.More(); p = it.Next(), ++index) {
        TTIN* other = static_cast<TTIN*>(p);
        if (other == tin && position < 0) position = index;
        if (other && (other->fInnerTIN == tin || other->fOuterTIN == tin)) isBase = true;
    }
    if (!given && !KT_Confirm(ctx.cbp, kLandStrings, isBase ? 10 : 4, 0)) return kLandCancel;
    int32_t status = TINCmd::DeleteTINObjects(ctx, tin, given);
    TINCmd::DisposeTIN(tin);
    if (position >= 0 && list->SetPos(position) == position) list->Remove();
    return status;
}

int32_t ValidateTINs(const TLandContext& ctx) {
    if (!ctx.tins) return 0;
    // One deletion per pass: a deletion changes the list being walked.
    for (bool again = true; again;) {
        again = false;
        TLinkedListIter it(ctx.tins->fTINList);
        for (void* p = it.First(); it.More(); p = it.Next()) {
            TTIN* tin = static_cast<TTIN*>(p);
            if (tin && !TINDataLayer(ctx.cbp, tin)) {
                DeleteTIN(ctx, tin);
                again = true;
                break;
            }
        }
    }
    for (bool again = true; again;) {
        again = false;
        TLinkedListIter it(ctx.tins->fTINList);
        for (void* p = it.First(); it.More(); p = it.Next()) {
            TTIN* tin = static_cast<TTIN*>(p);
            if (tin && !tin->fParams.isPlainTIN && (!tin->fInnerTIN || !tin->fOuterTIN)) {
                DeleteTIN(ctx, tin);
                again = true;
                break;
            }
        }
    }
    return 0;
}

int32_t ShowTIN(const TLandContext& ctx) {
    TTIN* tin = nullptr;
    int32_t status = GetDesiredTIN(ctx, &tin, kPromptShow);
    if (!status) TINCmd::ShowTINLayers(ctx, tin);
    return status;
}

int32_t FloatObjects(const TLandContext& ctx, int32_t* flag) {
    CallBackBlock* cbp = ctx.cbp;
    *flag = 1;
    const int16_t count = ctx.tins ? ctx.tins->GetNumOfTINs() : 0;
    if (count == 0) {
        KT_PostNoteAlert(cbp, kLandStrings, 21);
        return kLandCancel;
    }
    TTIN* own = nullptr;
    GetTINOfCurrentLayer(ctx, &own);
    if (own && KT_GetCurrentLayer(cbp) == TINDataLayer(cbp, own) &&
        !KT_Confirm(cbp, kLandStrings, 20, 0))
        return kLandCancel;
    TTIN* tin = nullptr;
    if (count == 1) {
        tin = ctx.tins->GetTINByNum(1);
    } else {
        int16_t num = 0;
        int32_t status = RunChooser(ctx, kPromptFloat, kLandNoMemFloatChooser, kLandFloatChooserInit, &num);
        if (status) return status;
        tin = ctx.tins->GetTINByNum(num);
    }
    if (!tin) return kLandNoTIN;
    KT_SetUndoMethod(cbp, kUndoSwap);
    bool moved = false;
    const TTINDrawOps& ops = ctx.draw;
    int32_t status = ops.floatLayer ? ops.floatLayer(ctx.DrawEnv(), tin, true, &moved) : 0;
    if (moved) *flag = 0;
    else KT_PostNoteAlert(cbp, kLandStrings, 22);
    return status;
}

}  // namespace LandCmd
