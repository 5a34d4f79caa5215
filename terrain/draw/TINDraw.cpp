/*
 * Turns a TIN into host objects: triangles, the convex hull and free text, each on the TIN's 2D or
 * 3D layer, after the terrain classes are registered. Shared helpers fix the pattern each maker
 * follows. PartContainer picks the layer or a new classed group, PutInContainer adds and registers
 * each object, and FinishContainer closes a group and drops it if it failed empty. Makers save the
 * current layer, switch to the target layer while creating, and restore it afterwards. They test
 * EnoughMemory before and after each object and return distinct status codes.
 */
#include "terrain/draw/TINDraw.h"

#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/draw/TINDrawHost.h"
#include "terrain/engine/TerrainStrings.h"

// Entry i takes names[i-1] when a name array is given, otherwise string i of list 11103. An empty
// name or a non-positive host id leaves the entry 0; index 0 is always 0.
void AddTerrainClasses(TTINDrawEnv* env, const uint8_t* const* names) {
    env->classIds[0] = 0;
    for (int16_t i = 1; i <= kDTMClassCount; ++i) {
        uint8_t name[22];
        Str255 s;
        if (names) {
            PStrCopy(names[i - 1], name, 22);
        } else {
            GetIndexedString(s, 11103, i);
            PStrCopy(s, name, 22);
        }
        int32_t id = name[0] ? KT_AddClass(env->cbp, name) : 0;
        env->classIds[i] = id > 0 ? id : 0;
    }
}


// Read-modify-write, so only the pen foreground changes and the other colours are kept.
void SetPenFore(CallBackBlock* cbp, ObjectHandle h, uint8_t pen) {
    ObjectColor c;
    KT_GetColor(cbp, h, &c);
    c.penFore = pen;
    KT_SetColor(cbp, h, c);
}

// *type is always set. If the group cannot be made, 0 comes back with kObjLayer, and the makers'
// null checks turn that into kErrDrawNoObject.
ObjectHandle PartContainer(const TTINDrawEnv& env, ObjectHandle layer, bool group, int16_t* type) {
    *type = kObjLayer;
    if (!group) return layer;
    ObjectHandle g = KT_CreateGroup(env.cbp);
    if (!g) return 0;
    KT_SetObjectClass(env.cbp, g, env.classIds[kDTMClassGroups]);
    KT_AddObjectToContainer(env.cbp, g, layer);
    KT_AddAfterSwapObject(env.cbp, g);
    *type = kObjGroup;
    return g;
}

void PutInContainer(const TTINDrawEnv& env, ObjectHandle h, ObjectHandle container, int16_t containerType) {
    KT_AddObjectToContainer(env.cbp, h, container);
    // Inside a group only the group is registered.
    if (containerType == kObjLayer) KT_AddAfterSwapObject(env.cbp, h);
}

int32_t FinishContainer(const TTINDrawEnv& env, ObjectHandle container, int16_t containerType, int32_t status) {
    // Only groups are finished. A failed drawing that left the group empty deletes it; otherwise
    // the group is reset and kept, so after a failure at the fourth triangle the first three stay
    // grouped.
    if (container && containerType == kObjGroup) {
        if (status && !KT_FirstMemberObj(env.cbp, container)) KT_DeleteObject(env.cbp, container);
        else KT_ResetObject(env.cbp, container);
    }
    return status;
}

// Shifts the text by minus half its width and height; bounds 100 wide and 40 high give a move of
// (-50, -20).
void CentreTextOn(CallBackBlock* cbp, ObjectHandle text) {
    CoordRect b;
    KT_GetObjectBounds(cbp, text, &b);
    // Halves of 64-bit spans: a box wider than half the range does not wrap.
    const int64_t w = Diff64(b.right, b.left), h = Diff64(b.bottom, b.top);
    KT_MoveObject(cbp, text, static_cast<int32_t>(-(w / 2)), static_cast<int32_t>(-(h / 2)));
}

// If the host refuses the text at the point, it is built at the origin and moved by hand. *outside
// set with a null result means the centred box does not fit the coordinate range; null with
// *outside false means the host made no text.
ObjectHandle CreateCentredText(CallBackBlock* cbp, const uint8_t* text, const CoordPt& at, bool* outside) {
    *outside = false;
    ObjectHandle t = KT_CreateTextBlock(cbp, text, &at);
    if (t) {
        CentreTextOn(cbp, t);
        return t;
    }
    const CoordPt origin(0, 0);
    t = KT_CreateTextBlock(cbp, text, &origin);
    if (!t) return 0;
    CoordRect b;
    KT_GetObjectBounds(cbp, t, &b);
    // The box CentreTextOn would give it at the point.
    const int64_t w = Diff64(b.right, b.left), h = Diff64(b.bottom, b.top);
    int32_t left, top, right, bottom, dx, dy;
    // Each edge and the move are checked for overflow. For example, at.x 1000 and a box 0–200 give
    // left 900, right 1100 and dx 900.
    if (!AddCoord(at.x, -(w / 2), &left) || !AddCoord(left, w, &right) || !AddCoord(at.y, -(h / 2), &top) ||
        !AddCoord(top, h, &bottom) || !ToCoord(Diff64(left, b.left), &dx) || !ToCoord(Diff64(top, b.top), &dy)) {
        KT_DeleteObject(cbp, t);
        *outside = true;
        return 0;
    }
    KT_MoveObject(cbp, t, dx, dy);
    return t;
}

// ---------------------------------------------------------------- triangles

int32_t MakeOnePolyForEachTriangle(const TTINDrawEnv& env, TTIN* tin, ObjectHandle container, uint8_t mode) {
    if (!container) return kErrDrawNoObject;
    CallBackBlock* cbp = env.cbp;
    const TINParams& prm = tin->fParams;
    // The container type is read from the host because MakeGroupAndPolysForTriangles discards the
    // one PartContainer gave.
    int16_t containerType = KT_GetObjectType(cbp, container);
    int32_t cls = env.classIds[mode == 0 ? kDTMClass2DTri : kDTMClass3DTri];
    // Slope colouring needs a triangle manager whose steepest slope is positive.
    bool steep = tin->fTINVtxTriMgr && tin->fTINVtxTriMgr->fSteepestSlope > 0;
    const TTINTriangleList* list = tin->fTINTriangleList;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        if (!EnoughMemory()) return FinishContainer(env, container, containerType, kErrDrawTriMemLow);
        const TTINTriangle* t = list->At(i);
        ObjectHandle h = mode == 0 ? KT_CreatePolyshape(cbp) : KT_Create3DPoly(cbp);
        if (!h) return FinishContainer(env, container, containerType, kErrDrawNoObject);
        {
            for (int k = 0; k < 3; ++k) {
                const TTINVtx* v = t->fVtxs[k];
                if (mode == 0) {
                    CoordPt p(v->x, v->y);
                    KT_AddVertex(cbp, h, &p, kVertexCorner, 0);
                } else {
                    CoordPt3 p(v->x, v->y, v->z);
                    KT_Add3DVertex(cbp, h, &p);
                }
            }
            KT_SetPolyShapeClose(cbp, h, 1);
            KT_SetObjectClass(cbp, h, cls);
            if (mode == 0) {
                // Weight 0 leaves 2D triangles as fill only when draw2DTriangles is off.
                KT_SetLineWeight(cbp, h, prm.draw2DTriangles ? 15 : 0);
                const double slope = list->Slope(t);
                // Triangles with a positive slope get pattern 2, coloured steep above the
                // threshold and gentle at or below it; the rest get pattern 1.
                if (prm.colorBySlope && steep && slope > 0) {
                    KT_SetFillPat(cbp, h, 2);
                    ObjectColor c;
                    KT_GetColor(cbp, h, &c);
                    c.fillFore = slope > prm.slopeThreshold ? kFillSteep : kFillGentle;
                    KT_SetColor(cbp, h, c);
                } else {
                    KT_SetFillPat(cbp, h, 1);
                }
            }
            PutInContainer(env, h, container, containerType);
        }
        if (!EnoughMemory()) return FinishContainer(env, container, containerType, kErrDrawTriMemAfter);
        ShowBusyCursor();
    }
    return FinishContainer(env, container, containerType, 0);
}

int32_t MakeGroupAndPolysForTriangles(const TTINDrawEnv& env, TTIN* tin) {
    // Slopes are assigned before anything is drawn; a failure there, or an empty list, returns
    // with no layer touched.
    int32_t status = tin->fTINVtxTriMgr ? AssignTriSlopes(tin->fTINVtxTriMgr) : 0;
    if (status || !tin->fTINTriangleList || tin->fTINTriangleList->Empty()) return status;
    CallBackBlock* cbp = env.cbp;
    ObjectHandle current = KT_GetCurrentLayer(cbp);
    // Both layers before anything is made in either.
    ObjectHandle layers[2] = {0, 0};
    if (tin->fDraw2DTri && !(layers[0] = TINLayer2D(env.cbp, tin, current))) return kLandNoTINLayer;
    if (tin->fDraw3DTri && !(layers[1] = TINLayer3D(env.cbp, tin, current))) return kLandNoTINLayer;
    // The loop stops after the first mode that fails, so a 2D failure leaves the 3D layer undrawn.
    for (uint8_t mode = 0; mode < 2 && !status; ++mode) {
        ObjectHandle layer = layers[mode];
        if (!layer) continue;
        int16_t unusedType;
        ObjectHandle container = PartContainer(env, layer, tin->fParams.groupObjects, &unusedType);
        KT_SetCurrentLayer(cbp, layer);
        status = MakeOnePolyForEachTriangle(env, tin, container, mode);
        KT_SetCurrentLayer(cbp, current);
    }
    return status;
}

// ---------------------------------------------------------------- hull and text

int32_t MakeOnePolyConvexHull(const TTINDrawEnv& env, TTIN* tin) {
    CallBackBlock* cbp = env.cbp;
    ObjectHandle current = KT_GetCurrentLayer(cbp);
    // The hull always goes on the 2D layer, directly with no group. An empty hull still switches
    // and restores the layer and returns 0.
    ObjectHandle layer = TINLayer2D(env.cbp, tin, current);
    if (!layer) return kLandNoTINLayer;
    KT_SetCurrentLayer(cbp, layer);
    const TConvexHullList* hull = tin->fConvexHullVtxList;
    int32_t status = 0;
    if (hull && !hull->Empty()) {
        ObjectHandle h = KT_CreatePolyshape(cbp);
        if (!h) status = kErrDrawNoObject;
        if (h) {
            KT_SetFillPat(cbp, h, 0);
            SetPenFore(cbp, h, kPenHull);
            for (int32_t i = 0; i < hull->Count(); ++i) {
                CoordPt p = hull->At(i)->GetXY();
                KT_AddVertex(cbp, h, &p, kVertexCorner, 0);
            }
            KT_SetPolyShapeClose(cbp, h, 1);
            KT_SetObjectClass(cbp, h, env.classIds[kDTMClassHull]);
            KT_AddObjectToContainer(cbp, h, layer);
            KT_AddAfterSwapObject(cbp, h);
        }
    }
    KT_SetCurrentLayer(cbp, current);
    return status;
}

// A bare, unclassed, uncontained polyshape; the caller owns it and must delete it.
ObjectHandle MakePlainPolyOfHull(const TTINDrawEnv& env, TTIN* tin) {
    const TConvexHullList* hull = tin->fConvexHullVtxList;
    if (!hull || hull->Empty()) return 0;
    ObjectHandle h = KT_CreatePolyshape(env.cbp);
    if (!h) return 0;
    for (int32_t i = 0; i < hull->Count(); ++i) {
        CoordPt p = hull->At(i)->GetXY();
        KT_AddVertex(env.cbp, h, &p, kVertexCorner, 0);
    }
    KT_SetPolyShapeClose(env.cbp, h, 1);
    return h;
}

int32_t CreateTextObject(const TTINDrawEnv& env, TTIN* tin, const uint8_t* text) {
    CallBackBlock* cbp = env.cbp;
    ObjectHandle layer = TINLayer2D(env.cbp, tin, KT_GetCurrentLayer(cbp));
    if (!layer) return kLandNoTINLayer;
    // Without a hull the bounds stay zero, so the text is centred on the origin.
    CoordRect bounds(0, 0, 0, 0);
    const TConvexHullList* hull = tin->fConvexHullVtxList;
    if (hull && !hull->Empty()) {
        // The text sits at the hull's centre, never at the origin instead.
        ObjectHandle p = MakePlainPolyOfHull(env, tin);
        // Failing to make the measuring polygon fails the call rather than placing the text at the
        // origin.
        if (!p) return kErrDrawNoObject;
        KT_GetObjectBounds(cbp, p, &bounds);
        KT_DeleteObject(cbp, p);
    }
    CoordPt centre = bounds.Center();
    ObjectHandle t = KT_CreateTextBlock(cbp, text, &centre);
    if (!t) return kErrDrawNoObject;
    // The text is created at the centre point and then shifted so its box is centred there.
    CentreTextOn(cbp, t);
    KT_SetObjectClass(cbp, t, env.classIds[kDTMClassText]);
    KT_AddObjectToContainer(cbp, t, layer);
    KT_AddAfterSwapObject(cbp, t);
    return 0;
}
