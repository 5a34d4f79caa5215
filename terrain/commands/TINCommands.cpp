#include "terrain/commands/TINCommands.h"

#include <cstring>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/commands/TINHostSource.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/commands/TerrainLayers.h"
#include "terrain/draw/TINDraw.h"
#include "terrain/engine/ContourGeometry.h"
#include "terrain/engine/ContourMap.h"
#include "terrain/engine/TINMeshGrid.h"

namespace {

void HullBounds(TTIN* tin, int32_t min[2], int32_t max[2], int32_t size[2]) {
    min[0] = min[1] = max[0] = max[1] = size[0] = size[1] = 0;
    if (tin->fTINVtxTriMgr) GetConvexHullBounds(tin->fTINVtxTriMgr, min, max, size);
}

// ---------------------------------------------------------------- parts

// One rule in every path: coloured triangles are 2D triangles, and the
// mesh and the arrows are drawn by the same call.
void SetDrawBytes(TTIN* tin, const TINParams& p) {
    tin->fDraw2DTri = p.draw2DTriangles || p.colorBySlope;
    tin->fDraw3DTri = p.draw3DTriangles;
    tin->fDraw2DCont = p.draw2DContours;
    tin->fDraw3DCont = p.draw3DContours;
    tin->fDrawLabels = p.drawLabels && p.draw2DContours;
    tin->fDrawHull = p.drawHull;
    tin->fDrawArrows = p.drawSlopeArrows;
    tin->fDrawMesh = p.draw3DMesh;
}

// The classes of the parts the old parameters drew.
TDTMClasses DrawnParts(const TDTMClasses& classes, const TINParams& p) {
    TDTMClasses c = classes;
    c.SetFlag(kDTMClassMinor2D, p.draw2DContours);
    c.SetFlag(kDTMClassMajor2D, p.draw2DContours);
    c.SetFlag(kDTMClassMinor3D, p.draw3DContours);
    c.SetFlag(kDTMClassMajor3D, p.draw3DContours);
    c.SetFlag(kDTMClass2DTri, p.draw2DTriangles || p.colorBySlope);
    c.SetFlag(kDTMClass3DTri, p.draw3DTriangles);
    c.SetFlag(kDTMClassLabels, p.drawLabels && p.draw2DContours);
    c.SetFlag(kDTMClassHull, p.drawHull);
    c.SetFlag(kDTMClassMesh, p.draw3DMesh);
    c.SetFlag(kDTMClassArrows, p.drawSlopeArrows);
    return c;
}

// Removes the parts of the flagged classes from the TIN's two layers.
void DeleteFlaggedParts(CallBackBlock* cbp, TTIN* tin, const TDTMClasses& flagged) {
    FindTINLayers(cbp, tin);
    TDeletePartsEnv env{tin, &flagged};
    KT_ForEachObject(cbp, kEachAllObjects, _DeleteAllPolys, &env);
}

void DeleteContourMap(const TLandContext& ctx, TTIN* tin) {
    if (ctx.draw.deleteContourMap) ctx.draw.deleteContourMap(tin);
    // The TIN owns its map: whatever the table did, none may be left behind.
    DeleteTINContourMap(tin);
}

int32_t DrawTrianglesAndContours(const TLandContext& ctx, TTIN* tin) {
    const TTINDrawOps& ops = ctx.draw;
    int32_t status = 0;
    if ((tin->fDraw2DTri || tin->fDraw3DTri) && ops.makeTriangles) {
        status = ops.makeTriangles(ctx.DrawEnv(), tin);
        if (status) return status;
    }
    if (tin->fContourMap && (tin->fDraw2DCont || tin->fDraw3DCont) && ops.makeContours)
        status = ops.makeContours(ctx.DrawEnv(), tin, tin->fParams.contourVtxType, tin->fDraw2DCont, tin->fDraw3DCont,
                                  tin->fDrawLabels, tin->fParams.groupObjects);
    return status;
}

int32_t DrawMeshAndArrowsIfAsked(const TLandContext& ctx, TTIN* tin) {
    const TTINDrawOps& ops = ctx.draw;
    return (tin->fDrawMesh || tin->fDrawArrows) && ops.makeMeshAndArrows ? ops.makeMeshAndArrows(ctx.DrawEnv(), tin)
                                                                          : 0;
}

// The mesh and the arrows of a step with more grid lines than the view
// options draw without asking are left out, unless the user agreed to that
// step in this command; the stored flags stay as they are.
void LeaveOutTooFineGrid(const TLandContext& ctx, TTIN* tin) {
    if (!tin->fDrawMesh && !tin->fDrawArrows) return;
    const int32_t step = tin->fParams.gridStep;
    int32_t lo[2], hi[2], size[2];
    HullBounds(tin, lo, hi, size);
    if (!GridStepNeedsConsent(size[0], size[1], step) || tin->fGridStepConfirmed == step) return;
    tin->fDrawMesh = tin->fDrawArrows = 0;
    ctx.Notice(kLandGridTooFine);
}

int32_t DrawHullIfAsked(const TLandContext& ctx, TTIN* tin) {
    return tin->fDrawHull && ctx.draw.makeHull ? ctx.draw.makeHull(ctx.DrawEnv(), tin) : 0;
}

int32_t FloatTINLayer(const TLandContext& ctx, TTIN* tin) {
    bool moved = false;
    return ctx.draw.floatLayer ? ctx.draw.floatLayer(ctx.DrawEnv(), tin, false, &moved) : 0;
}

// The data layer, or the current layer when it is gone: new layers take
// its scale.
ObjectHandle ReferenceLayer(CallBackBlock* cbp, const TTIN* tin) {
    ObjectHandle data = TINDataLayer(cbp, tin);
    return data ? data : KT_GetCurrentLayer(cbp);
}

// The parts of the flagged classes on the TIN's two layers, or (with
// `except`) those of them not listed there.
struct TPartsFound {
    TDeletePartsEnv parts;
    const TArr<ObjectHandle>* except;
    TArr<ObjectHandle> found;
    bool full;
};

bool Listed(const TArr<ObjectHandle>* list, ObjectHandle h) {
    if (list)
        for (int32_t i = 0; i < list->Count(); ++i)
            if ((*list)[i] == h) return true;
    return false;
}

// A group of parts left empty on one of the TIN's layers: it has no first
// member to be judged by.
bool IsEmptyPartGroup(CallBackBlock* cbp, ObjectHandle h, const TDeletePartsEnv& parts) {
    if (KT_GetObjectType(cbp, h) != kObjGroup || KT_FirstMemberObj(cbp, h)) return false;
    if (KT_GetObjectClass(cbp, h) != parts.classes->ID(kDTMClassGroups)) return false;
    ObjectHandle parent = KT_ParentObject(cbp, h);
    return parent && (parent == parts.tin->fLayer2D || parent == parts.tin->fLayer3D);
}

extern "C" void _ListTINParts(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TPartsFound* f = static_cast<TPartsFound*>(env);
    if (!h || !f || f->full) return;
    if ((IsFlaggedPart(cbp, h, f->parts) || IsEmptyPartGroup(cbp, h, f->parts)) && !Listed(f->except, h) &&
        !f->found.Push(h))
        f->full = true;
}

// Deletes the parts found, except the listed ones, as objects this command
// made: no undo record, no memory asked.
extern "C" void _DeleteNewParts(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TPartsFound* f = static_cast<TPartsFound*>(env);
    if (h && f && (IsFlaggedPart(cbp, h, f->parts) || IsEmptyPartGroup(cbp, h, f->parts)) && !Listed(f->except, h))
        KT_DeleteObject(cbp, h);
}

void DeleteNewParts(CallBackBlock* cbp, TTIN* tin, const TDTMClasses& flagged, const TArr<ObjectHandle>* except) {
    FindTINLayers(cbp, tin);
    TPartsFound f;
    f.parts = TDeletePartsEnv{tin, &flagged};
    f.except = except;
    f.full = false;
    KT_ForEachObject(cbp, kEachAllObjects, _DeleteNewParts, &f);
}

bool ListParts(CallBackBlock* cbp, TTIN* tin, const TDTMClasses& flagged, const TArr<ObjectHandle>* except,
               TPartsFound* out) {
    FindTINLayers(cbp, tin);
    out->parts = TDeletePartsEnv{tin, &flagged};
    out->except = except;
    out->full = false;
    KT_ForEachObject(cbp, kEachAllObjects, _ListTINParts, out);
    return !out->full;
}

// The TIN is rebuilt from the drawing and every part now wanted is drawn
// beside the old ones, which go only once all of it is done. A failure on
// the way removes what this attempt drew and puts the old model back: the
// drawing and the TIN are as they were, and the failure is reported.
int32_t Redraw(const TLandContext& ctx, TTIN* tin, const TINParams& oldParams, const TINParams& newParams) {
    CallBackBlock* cbp = ctx.cbp;
    const TDTMClasses oldParts = DrawnParts(ctx.classes, oldParams);
    const uint8_t alwaysRecalc = tin->fParams.alwaysRecalc;
    TPartsFound old;
    TTIN* kept = nullptr;
    if (ListParts(cbp, tin, oldParts, nullptr, &old)) kept = new TTIN;
    if (!kept || !kept->CreateVtxTriMgr()) {
        delete kept;
        tin->fParams = oldParams;
        tin->fParams.alwaysRecalc = alwaysRecalc;
        return kLandNoMemRedraw;
    }
    tin->SwapModel(*kept);
    SetDrawBytes(tin, newParams);
    tin->fNeedTriangles = 1;
    tin->fNeedContours = 1;
    int32_t status = TINCmd::BuildTIN(ctx, tin);
    if (!status) LeaveOutTooFineGrid(ctx, tin);
    if (!status) status = TINCmd::EnsureTINLayers(ctx, tin, ReferenceLayer(cbp, tin));
    if (!status) status = DrawHullIfAsked(ctx, tin);
    if (!status) status = DrawTrianglesAndContours(ctx, tin);
    if (!status) status = DrawMeshAndArrowsIfAsked(ctx, tin);
    tin->fParams.alwaysRecalc = 0;
    if (!status) status = FloatTINLayer(ctx, tin);
    // Stored while the old parts and model can still be put back.
    if (!status && ctx.saveTINs) status = ctx.saveTINs(ctx.saveEnv);
    if (status) {
        // Every class either set of parameters draws: what this attempt made.
        TDTMClasses any = DrawnParts(ctx.classes, newParams);
        for (int e = 1; e <= kDTMClassEntries; ++e)
            if (oldParts.deleteFlag[e]) any.SetFlag(e, true);
        DeleteNewParts(cbp, tin, any, &old.found);
        DeleteContourMap(ctx, tin);
        tin->DeleteVtxHullAndTriLists();
        tin->SwapModel(*kept);
        tin->fParams = oldParams;
        tin->fParams.alwaysRecalc = alwaysRecalc;
        SetDrawBytes(tin, oldParams);
        delete kept;
        return status;
    }
    for (int32_t i = 0; i < old.found.Count(); ++i) {
        KT_AddBeforeSwapObject(cbp, old.found[i]);
        KT_DeleteObject(cbp, old.found[i]);
        ShowBusyCursor();
    }
    delete kept;
    return 0;
}

// Runs a parameter dialog that `init` sets up; the user's confirmation
// takes its parameters into *out, a cancel is kLandCancel.
template <class Dialog, class Init>
int32_t RunParamsDialog(int32_t noMemory, int32_t initFailed, Init init, TINParams* out) {
    Dialog* dialog = new Dialog;
    if (!dialog) return noMemory;
    int32_t status = 0;
    if (!init(dialog)) status = initFailed;
    else if (dialog->DoDialog()) dialog->GetTINParams(out);
    else status = kLandCancel;
    dialog->Free();
    delete dialog;
    return status;
}

}  // namespace

TTINDrawOps DefaultTINDrawOps() {
    TTINDrawOps ops;
    ops.makeTriangles = MakeGroupAndPolysForTriangles;
    ops.makeContours = MakeGroupAndPolysForContourPolylines;
    ops.makeHull = MakeOnePolyConvexHull;
    ops.makeMeshAndArrows = MakeGridMeshAndSlopeArrows;
    ops.floatLayer = DoFloatLayer;
    ops.makePlainPolyOfHull = MakePlainPolyOfHull;
    ops.getHullBounds = HullBounds;
    ops.makeContourMap = nullptr;  // the build makes the map
    ops.deleteContourMap = DeleteTINContourMap;
    return ops;
}

TTINDrawEnv TLandContext::DrawEnv() const {
    TTINDrawEnv env;
    env.cbp = cbp;
    env.classIds[0] = 0;
    for (int i = 1; i <= kDTMClassCount; ++i) env.classIds[i] = classes.ID(i);
    return env;
}

TLandContext MakeLandContext(CallBackBlock* cbp, TTINSet* tins, const TDTMClasses& classes) {
    TLandContext ctx;
    ctx.cbp = cbp;
    std::memset(&ctx.units, 0, sizeof ctx.units);
    KT_GetUnits(cbp, &ctx.units);
    ctx.classes = classes;
    ctx.tins = tins;
    return ctx;
}

bool IsFlaggedPart(CallBackBlock* cbp, ObjectHandle h, const TDeletePartsEnv& parts) {
    // A group is judged by its first member and deleted whole.
    ObjectHandle classed = KT_GetObjectType(cbp, h) == kObjGroup ? KT_FirstMemberObj(cbp, h) : h;
    if (!classed || !parts.classes->IsFlagged(static_cast<int16_t>(KT_GetObjectClass(cbp, classed)))) return false;
    ObjectHandle parent = KT_ParentObject(cbp, h);
    return parent && (parent == parts.tin->fLayer2D || parent == parts.tin->fLayer3D);
}

extern "C" void _DeleteAllPolys(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    const TDeletePartsEnv* parts = static_cast<const TDeletePartsEnv*>(env);
    if (!h || !parts) return;
    if (IsFlaggedPart(cbp, h, *parts)) {
        KT_AddBeforeSwapObject(cbp, h);
        KT_DeleteObject(cbp, h);
    }
    ShowBusyCursor();
}

namespace TINCmd {

int32_t BuildTIN(const TLandContext& ctx, TTIN* tin) {
    if (!tin->fTINVtxTriMgr && !tin->CreateVtxTriMgr()) return kLandNoMemVtxTriMgr;
    // Plain or cut and fill is the parameters' call alone.
    if (tin->fParams.isPlainTIN) tin->fInnerTIN = tin->fOuterTIN = nullptr;
    else if (!tin->fInnerTIN || !tin->fOuterTIN) return kErrCFTooFew;
    const bool needContours = tin->fNeedContours != 0;
    TTINHostSource points;
    if (tin->fNeedTriangles && tin->fParams.isPlainTIN) {
        CallBackBlock* cbp = ctx.cbp;
        ObjectHandle data = TINDataLayer(cbp, tin);
        int32_t status = points.Gather(cbp, data);
        if (status) return status;
        tin->fBoundaryPoly = TTINHostSource::SelectedBoundary(cbp, data);
        points.SetBoundary(cbp, tin->fBoundaryPoly);
        tin->SetSource(&points.Source());
    }
    int32_t status = tin->MakeSomethingOfMyself();
    tin->SetSource(nullptr);
    if (!status && needContours && !tin->fContourMap && ctx.draw.makeContourMap) status = ctx.draw.makeContourMap(tin);
    return status;
}

int32_t EnsureTINLayers(const TLandContext& ctx, TTIN* tin, ObjectHandle reference) {
    CallBackBlock* cbp = ctx.cbp;
    const bool need2D = tin->fDraw2DTri || tin->fDraw2DCont || tin->fDrawLabels || tin->fDrawHull || tin->fDrawArrows;
    const bool need3D = tin->fDraw3DTri || tin->fDraw3DCont || tin->fDrawMesh;
    if (need2D && !TINLayer2D(cbp, tin, reference)) return kLandNoTINLayer;
    if (need3D && !TINLayer3D(cbp, tin, reference)) return kLandNoTINLayer;
    return 0;
}

void DisposeTIN(TTIN* tin) { delete tin; }

int32_t CreateTIN(const TLandContext& ctx, TTIN* tin, int32_t mode, TTIN* outer, const int32_t range[2]) {
    CallBackBlock* cbp = ctx.cbp;
    KT_SetUndoMethod(cbp, kUndoSwap);
    Str255 layerName, suffix2D, suffix3D;
    KT_GetObjectName(cbp, KT_GetCurrentLayer(cbp), layerName);
    GetIndexedString(suffix2D, kLandStrings, 14);
    GetIndexedString(suffix3D, kLandStrings, 15);
    tin->InitVars(layerName, suffix2D, suffix3D, ctx.units.fUnitsPerInch);
    // The mode is a flag: the bases are TINs the dialog chooses, never a marker.
    tin->fInnerTIN = nullptr;
    tin->fOuterTIN = outer;
    tin->fParams.isPlainTIN = mode == 0 ? 1 : 0;
    tin->fNeedTriangles = 1;
    tin->fNeedContours = 1;

    int32_t zRange[2] = {range[0], range[1]};
    if (zRange[0] < zRange[1]) {
        int64_t tenth = (static_cast<int64_t>(zRange[1]) - zRange[0]) / 10;
        if (tenth >= 1) tin->fParams.contourInterval = static_cast<int32_t>(tenth);
    }
    tin->fParams.contourFrom = zRange[0];
    tin->fParams.contourTo = zRange[1];

    TINParams copy = tin->fParams;
    int32_t status = RunParamsDialog<TDlgNewTIN>(
        kLandNoMemNewTINDlg, kLandNewTINDlgInit,
        [&](TDlgNewTIN* d) { return d->IDlgNewTIN(ctx, tin, zRange, &copy); }, &tin->fParams);
    if (status) return status;

    status = BuildTIN(ctx, tin);
    SetDrawBytes(tin, tin->fParams);
    if (!status) LeaveOutTooFineGrid(ctx, tin);
    if (!status) status = EnsureTINLayers(ctx, tin, KT_GetCurrentLayer(cbp));
    if (!status) status = DrawTrianglesAndContours(ctx, tin);
    if (!status) status = DrawHullIfAsked(ctx, tin);
    if (!status) status = DrawMeshAndArrowsIfAsked(ctx, tin);
    if (!status) status = FloatTINLayer(ctx, tin);
    // A TIN that failed is not kept: neither is anything drawn of it.
    if (status) RemoveDrawnParts(ctx, tin);
    return status;
}

void RemoveDrawnParts(const TLandContext& ctx, TTIN* tin) {
    TDTMClasses all = ctx.classes;
    all.SetAllFlags(true);
    DeleteNewParts(ctx.cbp, tin, all, nullptr);
}

int32_t ChangeTIN(const TLandContext& ctx, TTIN* tin) {
    if (!tin->fParams.isPlainTIN) {
        const TTIN* inner = tin->fInnerTIN;
        const TTIN* outer = tin->fOuterTIN;
        if ((inner && inner->fParams.alwaysRecalc) || (outer && outer->fParams.alwaysRecalc))
            return kLandBaseAlwaysRecalc;
    }
    KT_SetUndoMethod(ctx.cbp, kUndoSwap);
    const TINParams params = tin->fParams;
    return Redraw(ctx, tin, params, params);
}

int32_t ChangeTINSettingsOrViewOptions(const TLandContext& ctx, TTIN* tin, int16_t selector, TINParams* params,
                                       int16_t* depth) {
    CallBackBlock* cbp = ctx.cbp;
    const TINParams oldParams = *params;
    TINParams newParams = oldParams;
    int32_t status = 0;
    if (selector == kSelSettings) {
        int32_t range[2] = {0, 0};
        tin->GetElevRange(range);
        ++*depth;
        status = RunParamsDialog<TDlgTINSettings>(
            kLandNoMemSettingsDlg, kLandSettingsDlgInit,
            [&](TDlgTINSettings* d) { return d->IDlgTINSettings(ctx, tin, range, params, *depth); }, &newParams);
        --*depth;
    } else if (selector == kSelViewOptions) {
        ++*depth;
        status = RunParamsDialog<TDlgTINViewOptions>(
            kLandNoMemViewDlg, kLandViewDlgInit,
            [&](TDlgTINViewOptions* d) { return d->IDlgTINViewOptions(ctx, tin, nullptr, params, *depth); },
            &newParams);
        --*depth;
    } else {
        return kLandCancel;
    }
    if (status) return status;
    *params = newParams;
    // Only the outermost call redraws.
    if (*depth != 0) return 0;
    tin->fParams = newParams;
    KT_SetUndoMethod(cbp, kUndoSwap);
    return Redraw(ctx, tin, oldParams, newParams);
}

int32_t DeleteTINObjects(const TLandContext& ctx, TTIN* tin, Boolean given) {
    CallBackBlock* cbp = ctx.cbp;
    if (!given && KT_Confirm(cbp, kLandStrings, 11, 0)) {
        KT_SetUndoMethod(cbp, kUndoSwap);
        TDTMClasses all = ctx.classes;
        all.SetAllFlags(true);
        DeleteFlaggedParts(cbp, tin, all);
    }
    if (ctx.tins && ctx.tins->fTINList) {
        TLinkedListIter it(ctx.tins->fTINList);
        for (void* p = it.First(); it.More(); p = it.Next()) {
            TTIN* other = static_cast<TTIN*>(p);
            if (!other) continue;
            if (other->fInnerTIN == tin) other->fInnerTIN = nullptr;
            if (other->fOuterTIN == tin) other->fOuterTIN = nullptr;
        }
    }
    DeleteContourMap(ctx, tin);
    tin->DeleteVtxHullAndTriLists();
    return 0;
}

int32_t ShowTINLayers(const TLandContext& ctx, TTIN* tin) {
    CallBackBlock* cbp = ctx.cbp;
    ObjectHandle data = TINDataLayer(cbp, tin);
    ObjectHandle layer2D = FindLayerByName(cbp, tin->fParams.layerName2D);
    ObjectHandle layer3D = FindLayerByName(cbp, tin->fParams.layerName3D);
    if (!layer2D && layer3D) {
        if (data) KT_SetProjection(cbp, layer3D, KT_GetProjection(cbp, data), 0, 1);
        layer2D = layer3D;
    }
    ActivateLayer(cbp, data, layer2D);
    return 0;
}

int32_t GetContourInterval(const TTIN* tin) { return tin->fParams.contourInterval; }

void GetTINParams(const TTIN* tin, TINParams* out) { *out = tin->fParams; }

}  // namespace TINCmd
