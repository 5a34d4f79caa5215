// Contour polylines as 2D polyshapes and 3D polygons, with labels.
#include "host/KTESDK.h"
#include "terrain/draw/TINDrawHost.h"

// Every vertex gets the polyline's single elevation as z. Returns kErrDrawNoObject if the host
// makes no polygon, otherwise 0.
int32_t MakeOnePoly3D(const TTINDrawEnv& env, const TTINContourPolyline& poly, ObjectHandle parent, int16_t parentType,
                   int32_t minorClass, int32_t majorClass) {
    CallBackBlock* cbp = env.cbp;
    ObjectHandle h = KT_Create3DPoly(cbp);
    if (!h) return kErrDrawNoObject;
    SetPenFore(cbp, h, kPenContour3D);
    KT_SetFillPat(cbp, h, 0);
    for (int32_t i = 0; i < poly.Count(); ++i) {
        CoordPt3 p(poly.XY(i).x, poly.XY(i).y, poly.GetElevation());
        KT_Add3DVertex(cbp, h, &p);
    }
    KT_SetPolyShapeClose(cbp, h, poly.GetClosedFlag());
    // Major contours get weight 30 and the major class, minor ones 15 and the minor class.
    KT_SetLineWeight(cbp, h, poly.IsMajor() ? 30 : 15);
    KT_SetPenPat(cbp, h, 2);
    KT_SetObjectClass(cbp, h, poly.IsMajor() ? majorClass : minorClass);
    // The object is registered on its own only when the parent is a layer; inside a group only the
    // group is.
    PutInContainer(env, h, parent, parentType);
    return 0;
}

int32_t MakeOnePoly2D(const TTINDrawEnv& env, const TTINContourPolyline& poly, int16_t vtxType, ObjectHandle parent,
                   int16_t parentType, bool labels, int32_t minorClass, int32_t majorClass, int32_t labelClass,
                   TContourSpacing* spacing) {
    CallBackBlock* cbp = env.cbp;
    ObjectHandle h = KT_CreatePolyshape(cbp);
    if (!h) return kErrDrawNoObject;
    SetPenFore(cbp, h, kPenContour2D);
    KT_SetFillPat(cbp, h, 0);
    TArr<TContourVertex> smoothed;
    // vtxType 4 asks for smoothed vertices. If spacing is null or smoothing fails, the plain path
    // runs, and 4 falls outside 0–3, so every vertex gets type 0.
    if (vtxType == 4 && spacing && MakeSmoothedContourVertices(poly, spacing, &smoothed)) {
        for (int32_t i = 0; i < smoothed.Count(); ++i) KT_AddVertex(cbp, h, &smoothed[i].p, smoothed[i].type, 0);
    } else {
        int16_t type = vtxType >= 0 && vtxType <= 3 ? vtxType : 0;
        for (int32_t i = 0; i < poly.Count(); ++i) {
            CoordPt p(poly.XY(i).x, poly.XY(i).y);
            KT_AddVertex(cbp, h, &p, type, 0);
        }
    }
    KT_SetPolyShapeClose(cbp, h, poly.GetClosedFlag());
    KT_SetLineWeight(cbp, h, poly.IsMajor() ? 30 : 15);
    KT_SetPenPat(cbp, h, 2);
    KT_SetObjectClass(cbp, h, poly.IsMajor() ? majorClass : minorClass);
    PutInContainer(env, h, parent, parentType);

    // Labels go only on open major contours that have vertices, one at each end; closed contours
    // get none.
    if (!labels || !poly.IsMajor() || poly.GetClosedFlag() || poly.Count() == 0) return 0;
    Str255 text;
    // The elevation is formatted by the host as a dimension string.
    KT_CoordToDimString(cbp, poly.GetElevation(), text);
    const TXYPair ends[2] = {poly.XY(0), poly.XY(poly.Count() - 1)};
    for (const TXYPair& e : ends) {
        // A label that cannot stand within the coordinates is left out; one
        // the host cannot make at all fails the drawing.
        bool outside;
        ObjectHandle t = CreateCentredText(cbp, text, CoordPt(e.x, e.y), &outside);
        if (!t && outside) continue;
        if (!t) return kErrDrawNoObject;
        KT_SetObjectClass(cbp, t, labelClass);
        PutInContainer(env, t, parent, parentType);
    }
    return 0;
}

int32_t MakeOnePolyForEachContourPolyline(const TTINDrawEnv& env, TTIN* tin, ObjectHandle parent, int16_t parentType,
                                          int16_t vtxType, bool labels, bool draw3D) {
    // A null parent, such as a group the host could not create, fails before anything is drawn.
    if (!parent) return kErrDrawNoObject;
    const TTINContourMap* map = tin->fContourMap;
    int32_t minorClass = env.classIds[draw3D ? kDTMClassMinor3D : kDTMClassMinor2D];
    int32_t majorClass = env.classIds[draw3D ? kDTMClassMajor3D : kDTMClassMajor2D];
    int32_t labelClass = env.classIds[kDTMClassLabels];
    TContourSpacing spacing(tin);
    // Smoothing is used only for 2D with vtxType 4. Spacings for the contour interval are assigned
    // first, and a failure there goes through FinishContainer so an empty group is removed. The
    // other path resets fLeastContourSpacing to 0.
    bool smooth = !draw3D && vtxType == 4;
    if (smooth) {
        if (int32_t s = AssignContourSpacings(tin, tin->fParams.contourInterval))
            return FinishContainer(env, parent, parentType, s);
        spacing.Init();
    } else {
        tin->fLeastContourSpacing = 0;
    }
    for (int32_t i = 0; map && i < map->Count(); ++i) {
        // Memory is checked before and after each polyline, with different codes, so the caller
        // can tell which side of a drawing it stopped on; polylines already drawn stay.
        if (!EnoughMemory()) return FinishContainer(env, parent, parentType, kErrDrawContMemLow);
        const int32_t made =
            draw3D ? MakeOnePoly3D(env, *map->At(i), parent, parentType, minorClass, majorClass)
                   : MakeOnePoly2D(env, *map->At(i), vtxType, parent, parentType, labels, minorClass, majorClass,
                                   labelClass, smooth ? &spacing : nullptr);
        // The first polyline that fails stops the loop.
        if (made) return FinishContainer(env, parent, parentType, made);
        if (!EnoughMemory()) return FinishContainer(env, parent, parentType, kErrDrawContMemAfter);
        ShowBusyCursor();
    }
    return FinishContainer(env, parent, parentType, 0);
}

int32_t MakeGroupAndPolysForContourPolylines(const TTINDrawEnv& env, TTIN* tin, int16_t vtxType, bool draw2D,
                                             bool draw3D, bool labels, bool groups) {
    CallBackBlock* cbp = env.cbp;
    // The current layer is remembered so each pass can restore it after drawing on the TIN layer.
    ObjectHandle current = KT_GetCurrentLayer(cbp);
    const TTINContourMap* map = tin->fContourMap;
    // An empty or missing contour map returns 0 without looking up any layer.
    if (!map || map->Count() == 0) return 0;
    // Out-of-range vertex types fall back to 0, plain vertices.
    if (vtxType < 0 || vtxType > 4) vtxType = 0;
    // Both layers before anything is made in either.
    ObjectHandle layers[2] = {0, 0};
    if (draw2D && !(layers[0] = TINLayer2D(env.cbp, tin, current))) return kLandNoTINLayer;
    if (draw3D && !(layers[1] = TINLayer3D(env.cbp, tin, current))) return kLandNoTINLayer;
    // Pass 0 draws 2D and pass 1 draws 3D; a failing 2D pass returns before the 3D pass runs.
    for (int pass = 0; pass < 2; ++pass) {
        bool is3D = pass == 1;
        ObjectHandle layer = layers[pass];
        if (!layer) continue;
        int16_t parentType;
        ObjectHandle parent = PartContainer(env, layer, groups, &parentType);
        KT_SetCurrentLayer(cbp, layer);
        int32_t status = MakeOnePolyForEachContourPolyline(env, tin, parent, parentType, vtxType, labels, is3D);
        KT_SetCurrentLayer(cbp, current);
        if (status) return status;
    }
    return 0;
}
