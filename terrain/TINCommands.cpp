/*
 * Carries out the TIN commands (create, change, settings and view options, delete, show layers)
 * and routes every drawing call through one replaceable table of function pointers, which starts
 * as the drawing functions defined here and which SetTINDrawOps swaps. A redraw runs in a fixed
 * order: class flags are set from the parameters the parts were drawn with, _DeleteAllPolys
 * deletes flagged objects on the TIN's two layers, the contour map and the lists go, BuildTIN
 * rebuilds from the drawing, the layers are ensured, the wanted parts are drawn and the layer is
 * floated. The DTM class flags are shared state: they are set before each deletion pass and
 * cleared after it.
 */
#include "terrain/TINCommands.h"

#include "frame/Dialogs.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/ContourGeometry.h"
#include "terrain/ContourMap.h"
#include "terrain/TINDraw.h"
#include "terrain/TINHostSource.h"
#include "terrain/TerrainDialogs.h"
#include "terrain/TerrainLayers.h"

namespace {

// ---------------------------------------------------------------- the drawing table

TTINDrawEnv EnvOf(TTIN* tin) {
    TTINDrawEnv env;
    env.cbp = CBPOf(tin);
    // Slot 0 holds 0 and slots 1 to kDTMClassCount take DTMClassID of their index, so the drawing
    // code can index the table by class number.
    env.classIds[0] = 0;
    for (int i = 1; i <= kDTMClassCount; ++i) env.classIds[i] = DTMClassID(i);
    return env;
}

int32_t DrawTriangles(TTIN* tin) { return MakeGroupAndPolysForTriangles(EnvOf(tin), tin); }
int32_t DrawContours(TTIN* tin, int16_t vtxType, bool draw2D, bool draw3D, bool labels, bool group) {
    return MakeGroupAndPolysForContourPolylines(EnvOf(tin), tin, vtxType, draw2D, draw3D, labels, group);
}
void DrawHull(TTIN* tin) { MakeOnePolyConvexHull(EnvOf(tin), tin); }
int32_t DrawMeshAndArrows(TTIN* tin) { return MakeGridMeshAndSlopeArrows(EnvOf(tin), tin); }
int32_t Float(TTIN* tin, bool useCurrentLayer, bool* moved) {
    return DoFloatLayer(EnvOf(tin), tin, useCurrentLayer, moved);
}
ObjectHandle HullPoly(TTIN* tin) { return MakePlainPolyOfHull(EnvOf(tin), tin); }
void HullBounds(TTIN* tin, int32_t min[2], int32_t max[2], int32_t size[2]) {
    min[0] = min[1] = max[0] = max[1] = size[0] = size[1] = 0;
    // A TIN without a vertex manager reports all six values as 0.
    if (tin->fTINVtxTriMgr) GetConvexHullBounds(tin->fTINVtxTriMgr, min, max, size);
}

TTINDrawOps& Ops() {
    // A function-local static built from the defaults on first use, so every TIN shares one table.
    static TTINDrawOps ops = DefaultTINDrawOps();
    return ops;
}

// ---------------------------------------------------------------- parts

// One rule in every path: coloured triangles are 2D triangles, and the
// mesh and the arrows are drawn by the same call.
void SetDrawBytes(TTIN* tin, const TINParams& p) {
    tin->fDraw2DTri = p.draw2DTriangles || p.colorBySlope;
    tin->fDraw3DTri = p.draw3DTriangles;
    tin->fDraw2DCont = p.draw2DContours;
    tin->fDraw3DCont = p.draw3DContours;
    // Labels count only with 2D contours, so labels asked for without 2D contours are neither
    // drawn nor, in SetDeleteFlags, deleted.
    tin->fDrawLabels = p.drawLabels && p.draw2DContours;
    tin->fDrawHull = p.drawHull;
    tin->fDrawArrows = p.drawSlopeArrows;
    tin->fDrawMesh = p.draw3DMesh;
}

// These flags follow the same rules as SetDrawBytes, so the classes flagged under a set of
// parameters are exactly those that would have been drawn under it.
void SetDeleteFlags(const TINParams& p) {
    SetDTMClassFlag(kDTMClassMinor2D, p.draw2DContours);
    SetDTMClassFlag(kDTMClassMajor2D, p.draw2DContours);
    SetDTMClassFlag(kDTMClassMinor3D, p.draw3DContours);
    SetDTMClassFlag(kDTMClassMajor3D, p.draw3DContours);
    SetDTMClassFlag(kDTMClass2DTri, p.draw2DTriangles || p.colorBySlope);
    SetDTMClassFlag(kDTMClass3DTri, p.draw3DTriangles);
    SetDTMClassFlag(kDTMClassLabels, p.drawLabels && p.draw2DContours);
    SetDTMClassFlag(kDTMClassHull, p.drawHull);
    SetDTMClassFlag(kDTMClassMesh, p.draw3DMesh);
    SetDTMClassFlag(kDTMClassArrows, p.drawSlopeArrows);
}

// Removes the flagged parts from the TIN's two layers.
void DeleteFlaggedParts(TTIN* tin) {
    CallBackBlock* cbp = CBPOf(tin);
    // Looked up again on each call because _DeleteAllPolys compares each object's parent against
    // these two handles.
    tin->fLayer2D = FindLayerByName(cbp, tin->fParams.layerName2D);
    tin->fLayer3D = FindLayerByName(cbp, tin->fParams.layerName3D);
    KT_ForEachObject(cbp, kEachAllObjects, _DeleteAllPolys, tin);
    // Clearing every flag means a later pass deletes nothing until flags are set again.
    SetAllDTMClassFlags(false);
}

void DeleteContourMap(TTIN* tin) {
    if (Ops().deleteContourMap) Ops().deleteContourMap(tin);
    // The TIN owns its map: whatever the table did, none may be left behind.
    DeleteTINContourMap(tin);
}

int32_t DrawTrianglesAndContours(TTIN* tin) {
    const TTINDrawOps& ops = Ops();
    int32_t status = 0;
    // A failure in the triangles returns before the contours, and contours are drawn only when a
    // contour map exists.
    if ((tin->fDraw2DTri || tin->fDraw3DTri) && ops.makeTriangles) {
        status = ops.makeTriangles(tin);
        if (status) return status;
    }
    if (tin->fContourMap && (tin->fDraw2DCont || tin->fDraw3DCont) && ops.makeContours)
        status = ops.makeContours(tin, tin->fParams.contourVtxType, tin->fDraw2DCont, tin->fDraw3DCont,
                                  tin->fDrawLabels, tin->fParams.groupObjects);
    return status;
}

int32_t DrawMeshAndArrowsIfAsked(TTIN* tin) {
    const TTINDrawOps& ops = Ops();
    return (tin->fDrawMesh || tin->fDrawArrows) && ops.makeMeshAndArrows ? ops.makeMeshAndArrows(tin) : 0;
}

int32_t FloatTINLayer(TTIN* tin) {
    bool moved = false;
    // Whether the layer moved is not passed on; only the status is.
    return Ops().floatLayer ? Ops().floatLayer(tin, false, &moved) : 0;
}

// The data layer, or the current layer when it is gone: new layers take
// its scale.
ObjectHandle ReferenceLayer(TTIN* tin) {
    CallBackBlock* cbp = CBPOf(tin);
    ObjectHandle data = FindLayerByName(cbp, tin->fParams.tinName);
    return data ? data : KT_GetCurrentLayer(cbp);
}

// Every part drawn is deleted, the TIN is rebuilt from the drawing and every
// part now wanted is drawn again.
int32_t Redraw(TTIN* tin, const TINParams& oldParams, const TINParams& newParams) {
    // The old parameters choose what is deleted and the new ones what is drawn; the flags must be
    // set before the deletion pass reads them.
    SetDeleteFlags(oldParams);
    SetDrawBytes(tin, newParams);
    DeleteFlaggedParts(tin);
    DeleteContourMap(tin);
    // Both requests are set so the rebuild remakes triangles and contours, not only what changed.
    tin->fNeedTriangles = 1;
    tin->fNeedContours = 1;
    tin->DeleteVtxHullAndTriLists();
    int32_t status = TINCmd::BuildTIN(tin);
    if (!status) status = TINCmd::EnsureTINLayers(tin, ReferenceLayer(tin));
    if (!status && tin->fDrawHull && Ops().makeHull) Ops().makeHull(tin);
    if (!status) {
        status = DrawTrianglesAndContours(tin);
        if (status) return status;
    }
    if (!status) status = DrawMeshAndArrowsIfAsked(tin);
    // The always-recalculate flag is cleared once the rebuild has run, whatever its status.
    tin->fParams.alwaysRecalc = 0;
    if (!status) status = FloatTINLayer(tin);
    return status;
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
    // Every path that got a dialog frees it, including a failed init.
    dialog->Free();
    delete dialog;
    return status;
}

}  // namespace

const TTINDrawOps& TINDrawOps() { return Ops(); }

TTINDrawOps SetTINDrawOps(const TTINDrawOps& ops) {
    // The previous table is returned so the caller can put it back.
    TTINDrawOps old = Ops();
    Ops() = ops;
    return old;
}

TTINDrawOps DefaultTINDrawOps() {
    TTINDrawOps ops;
    ops.makeTriangles = DrawTriangles;
    ops.makeContours = DrawContours;
    ops.makeHull = DrawHull;
    ops.makeMeshAndArrows = DrawMeshAndArrows;
    ops.floatLayer = Float;
    ops.makePlainPolyOfHull = HullPoly;
    ops.getHullBounds = HullBounds;
    ops.makeContourMap = nullptr;  // the build makes the map
    ops.deleteContourMap = DeleteTINContourMap;
    return ops;
}

extern "C" void _DeleteAllPolys(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TTIN* tin = static_cast<TTIN*>(env);
    if (!h || !tin) return;
    // A group is judged by its first member and deleted whole.
    ObjectHandle classed = KT_GetObjectType(cbp, h) == kObjGroup ? KT_FirstMemberObj(cbp, h) : h;
    if (classed && IsFlaggedDTMClass(static_cast<int16_t>(KT_GetObjectClass(cbp, classed)))) {
        ObjectHandle parent = KT_ParentObject(cbp, h);
        // Only objects whose parent is one of the TIN's own two layers are deleted; flagged
        // objects elsewhere stay.
        if (parent && (parent == tin->fLayer2D || parent == tin->fLayer3D)) {
            // The object is registered for swap undo before it is deleted.
            KT_AddBeforeSwapObject(cbp, h);
            KT_DeleteObject(cbp, h);
        }
    }
    ShowBusyCursor();
}

namespace TINCmd {

int32_t BuildTIN(TTIN* tin) {
    // The vertex manager is made on first build; failing that the build stops with
    // kLandNoMemVtxTriMgr.
    if (!tin->fTINVtxTriMgr && !tin->CreateVtxTriMgr()) return kLandNoMemVtxTriMgr;
    // Plain or cut and fill is the parameters' call alone.
    if (tin->fParams.isPlainTIN) tin->fInnerTIN = tin->fOuterTIN = nullptr;
    else if (!tin->fInnerTIN || !tin->fOuterTIN) return kErrCFTooFew;
    // Taken before the build, so the map request follows the flag as it stood when the call began.
    const bool needContours = tin->fNeedContours != 0;
    TTINHostSource points;
    // Points are gathered from the data layer only for a plain TIN that needs triangles; a
    // cut-and-fill build works from its bases.
    if (tin->fNeedTriangles && tin->fParams.isPlainTIN) {
        CallBackBlock* cbp = CBPOf(tin);
        ObjectHandle data = FindLayerByName(cbp, tin->fParams.tinName);
        int32_t status = points.Gather(cbp, data);
        if (status) return status;
        tin->fBoundaryPoly = TTINHostSource::SelectedBoundary(cbp, data);
        points.SetBoundary(cbp, tin->fBoundaryPoly);
        tin->SetSource(&points.Source());
    }
    int32_t status = tin->MakeSomethingOfMyself();
    // The source points into the local gatherer, so it is detached before that object goes out of
    // scope.
    tin->SetSource(nullptr);
    if (!status && needContours && !tin->fContourMap && Ops().makeContourMap) status = Ops().makeContourMap(tin);
    return status;
}

int32_t EnsureTINLayers(TTIN* tin, ObjectHandle reference) {
    CallBackBlock* cbp = CBPOf(tin);
    // The 2D layer carries 2D triangles, contours, labels, hull and arrows; the 3D layer carries
    // 3D triangles, contours and the mesh.
    const bool need2D = tin->fDraw2DTri || tin->fDraw2DCont || tin->fDrawLabels || tin->fDrawHull || tin->fDrawArrows;
    const bool need3D = tin->fDraw3DTri || tin->fDraw3DCont || tin->fDrawMesh;
    if (need2D && !FindOrCreateTINLayer(cbp, tin->fParams.layerName2D, reference)) return kLandNoTINLayer;
    if (need3D && !FindOrCreateTINLayer(cbp, tin->fParams.layerName3D, reference)) return kLandNoTINLayer;
    return 0;
}

void DisposeTIN(TTIN* tin) { delete tin; }

int32_t CreateTIN(TTIN* tin, int32_t mode, TTIN* outer, const int32_t range[2]) {
    CallBackBlock* cbp = CBPOf(tin);
    // The undo method is set before the dialog, so every drawing change of this command is
    // undoable.
    KT_SetUndoMethod(cbp, kUndoSwap);
    Str255 layerName, suffix2D, suffix3D;
    KT_GetObjectName(cbp, KT_GetCurrentLayer(cbp), layerName);
    GetIndexedString(suffix2D, kLandStrings, 14);
    GetIndexedString(suffix3D, kLandStrings, 15);
    tin->InitVars(layerName, suffix2D, suffix3D, GetUnitsFactor(cbp));
    // The mode is a flag: the bases are TINs the dialog chooses, never a marker.
    tin->fInnerTIN = nullptr;
    tin->fOuterTIN = outer;
    tin->fParams.isPlainTIN = mode == 0 ? 1 : 0;
    tin->fNeedTriangles = 1;
    tin->fNeedContours = 1;

    // Example: a range of 100 to 350 gives a tenth of 25, which becomes the contour interval; a
    // range of 100 to 105 gives 0 and leaves the interval as it was.
    int32_t zRange[2] = {range[0], range[1]};
    if (zRange[0] < zRange[1]) {
        int64_t tenth = (static_cast<int64_t>(zRange[1]) - zRange[0]) / 10;
        if (tenth >= 1) tin->fParams.contourInterval = static_cast<int32_t>(tenth);
    }
    tin->fParams.contourFrom = zRange[0];
    tin->fParams.contourTo = zRange[1];

    // The dialog starts from a copy; fParams takes the dialog's values only on confirmation.
    TINParams copy = tin->fParams;
    int32_t status = RunParamsDialog<TDlgNewTIN>(
        kLandNoMemNewTINDlg, kLandNewTINDlgInit,
        [&](TDlgNewTIN* d) { return d->IDlgNewTIN(cbp, tin, zRange, &copy); }, &tin->fParams);
    if (status) return status;

    status = BuildTIN(tin);
    // The draw flags are set even when the build failed, so they always match the parameters.
    SetDrawBytes(tin, tin->fParams);
    if (!status) status = EnsureTINLayers(tin, KT_GetCurrentLayer(cbp));
    if (!status) {
        status = DrawTrianglesAndContours(tin);
        if (status) return status;
    }
    // Here the hull is drawn after the triangles and contours; Redraw draws it before them.
    if (!status && tin->fDrawHull && Ops().makeHull) Ops().makeHull(tin);
    if (!status) status = DrawMeshAndArrowsIfAsked(tin);
    if (!status) status = FloatTINLayer(tin);
    return status;
}

int32_t ChangeTIN(TTIN* tin) {
    if (!tin->fParams.isPlainTIN) {
        const TTIN* inner = tin->fInnerTIN;
        const TTIN* outer = tin->fOuterTIN;
        // A cut-and-fill TIN is not redrawn while either base recalculates on every use.
        if ((inner && inner->fParams.alwaysRecalc) || (outer && outer->fParams.alwaysRecalc))
            return kLandBaseAlwaysRecalc;
    }
    KT_SetUndoMethod(CBPOf(tin), kUndoSwap);
    // Passing the same parameters as old and new makes the redraw delete and draw again every part
    // now wanted.
    const TINParams params = tin->fParams;
    return Redraw(tin, params, params);
}

int32_t ChangeTINSettingsOrViewOptions(TTIN* tin, int16_t selector, TINParams* params, int16_t* depth) {
    CallBackBlock* cbp = CBPOf(tin);
    const TINParams oldParams = *params;
    TINParams newParams = oldParams;
    int32_t status = 0;
    if (selector == kSelSettings) {
        int32_t range[2] = {0, 0};
        tin->GetElevRange(range);
        // Depth counts nested dialogs: a dialog opened here can lead back into this function, and
        // only depth 0 redraws.
        ++*depth;
        status = RunParamsDialog<TDlgTINSettings>(
            kLandNoMemSettingsDlg, kLandSettingsDlgInit,
            [&](TDlgTINSettings* d) { return d->IDlgTINSettings(cbp, tin, range, params, *depth); }, &newParams);
        --*depth;
    } else if (selector == kSelViewOptions) {
        ++*depth;
        status = RunParamsDialog<TDlgTINViewOptions>(
            kLandNoMemViewDlg, kLandViewDlgInit,
            [&](TDlgTINViewOptions* d) { return d->IDlgTINViewOptions(cbp, tin, nullptr, params, *depth); },
            &newParams);
        --*depth;
    } else {
        // Any other selector is a cancel that leaves *params untouched.
        return kLandCancel;
    }
    if (status) return status;
    *params = newParams;
    // Only the outermost call redraws.
    if (*depth != 0) return 0;
    // At the outermost level the TIN takes the new parameters before the redraw reads them.
    tin->fParams = newParams;
    KT_SetUndoMethod(cbp, kUndoSwap);
    return Redraw(tin, oldParams, newParams);
}

int32_t DeleteTINObjects(TTIN* tin, Boolean given) {
    CallBackBlock* cbp = CBPOf(tin);
    // Drawn parts are deleted only when the objects are not given and the user confirms; the base
    // links and lists below are cleared either way.
    if (!given && KT_Confirm(cbp, kLandStrings, 11, 0)) {
        KT_SetUndoMethod(cbp, kUndoSwap);
        SetAllDTMClassFlags(true);
        DeleteFlaggedParts(tin);
    }
    if (tin->fOwner && tin->fOwner->fTINList) {
        TLinkedListIter it(tin->fOwner->fTINList);
        for (void* p = it.First(); it.More(); p = it.Next()) {
            TTIN* other = static_cast<TTIN*>(p);
            if (!other) continue;
            // Other TINs of the same manager that used this TIN as a base lose that link, so none
            // points at it after its lists are gone.
            if (other->fInnerTIN == tin) other->fInnerTIN = nullptr;
            if (other->fOuterTIN == tin) other->fOuterTIN = nullptr;
        }
    }
    DeleteContourMap(tin);
    tin->DeleteVtxHullAndTriLists();
    return 0;
}

int32_t ShowTINLayers(TTIN* tin) {
    CallBackBlock* cbp = CBPOf(tin);
    ObjectHandle data = FindLayerByName(cbp, tin->fParams.tinName);
    ObjectHandle layer2D = FindLayerByName(cbp, tin->fParams.layerName2D);
    ObjectHandle layer3D = FindLayerByName(cbp, tin->fParams.layerName3D);
    // When only the 3D layer exists, it takes the data layer's projection, if that layer exists,
    // and is activated in place of the 2D layer.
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
