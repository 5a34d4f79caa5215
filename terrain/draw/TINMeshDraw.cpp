// The grid mesh (3D row and column polylines or cells) and slope arrows.
#include "host/KTESDK.h"
#include "terrain/draw/TINDrawHost.h"
#include "terrain/engine/TINMeshGrid.h"

namespace {

// State shared by LineOut, CellOut and ArrowOut, which WalkGridMesh reaches through the sink's
// void pointer.
struct MeshOut {
    const TTINDrawEnv* env;
    ObjectHandle layer2D, layer3D;
    ObjectHandle meshContainer, arrowContainer;
    int16_t meshType, arrowType;
    ObjectHandle current;  // the current layer as last set here
    int16_t arrowStyle;
    int32_t status;  // kErrDrawNoObject once a part could not be made: nothing more is made
};

// Skips the host call when the layer is already current, so a run of mesh parts, or of arrows,
// switches layer only once.
void MakeCurrent(MeshOut* o, ObjectHandle layer) {
    if (o->current == layer) return;
    KT_SetCurrentLayer(o->env->cbp, layer);
    o->current = layer;
}

// A 3D polygon of the mesh through the given points; a closed one filled.
void Mesh3D(MeshOut* o, const CoordPt3* pts, int32_t n, bool closed) {
    CallBackBlock* cbp = o->env->cbp;
    // Once a part has failed, every later callback returns at once, so the walk runs on but makes
    // nothing more.
    if (o->status) return;
    MakeCurrent(o, o->layer3D);
    ObjectHandle h = KT_Create3DPoly(cbp);
    if (!h) {
        o->status = kErrDrawNoObject;
        return;
    }
    SetPenFore(cbp, h, kPenContour3D);
    // Only closed cells get a fill; row and column polylines stay open and unfilled.
    if (closed) KT_SetFillPat(cbp, h, 1);
    for (int32_t i = 0; i < n; ++i) KT_Add3DVertex(cbp, h, &pts[i]);
    KT_SetPolyShapeClose(cbp, h, closed);
    KT_SetLineWeight(cbp, h, 15);
    KT_SetObjectClass(cbp, h, o->env->classIds[kDTMClassMesh]);
    PutInContainer(*o->env, h, o->meshContainer, o->meshType);
}

void LineOut(void* env, const CoordPt3* pts, int32_t n) { Mesh3D(static_cast<MeshOut*>(env), pts, n, false); }

void CellOut(void* env, const CoordPt3 corners[4]) { Mesh3D(static_cast<MeshOut*>(env), corners, 4, true); }

void ArrowOut(void* env, const CoordPt& start, const CoordPt& end) {
    MeshOut* o = static_cast<MeshOut*>(env);
    CallBackBlock* cbp = o->env->cbp;
    // The same stop as in Mesh3D: after a failure no further arrow is made.
    if (o->status) return;
    MakeCurrent(o, o->layer2D);
    ObjectHandle h = KT_CreateLine(cbp, &start, &end);
    if (!h) {
        o->status = kErrDrawNoObject;
        return;
    }
    KT_SetArrowHeads(cbp, h, 0, 1, o->arrowStyle, 4);
    SetPenFore(cbp, h, kPenContour3D);
    KT_SetLineWeight(cbp, h, 15);
    KT_SetObjectClass(cbp, h, o->env->classIds[kDTMClassArrows]);
    PutInContainer(*o->env, h, o->arrowContainer, o->arrowType);
}

}  // namespace

// Draws the mesh into the 3D layer and the arrows into the 2D layer, each in its own container,
// while WalkGridMesh feeds the points to the three callbacks.
int32_t MakeGridMeshAndSlopeArrows(const TTINDrawEnv& env, TTIN* tin) {
    const TINParams& prm = tin->fParams;
    bool mesh = prm.draw3DMesh != 0;
    bool asLines = mesh && prm.meshAsLines;
    bool cells = mesh && !prm.meshAsLines;
    bool arrows = prm.drawSlopeArrows != 0;
    // Nothing requested returns 0 before the step is checked, so a bad step is reported only when
    // something would be drawn.
    if (!mesh && !arrows) return 0;
    if (prm.gridStep <= 0) return kErrGridStep;
    CallBackBlock* cbp = env.cbp;
    MeshOut o{};
    o.env = &env;
    o.current = KT_GetCurrentLayer(cbp);
    ObjectHandle remembered = o.current;
    // Both layers before anything is made in either.
    if (arrows && !(o.layer2D = TINLayer2D(env.cbp, tin, remembered))) return kLandNoTINLayer;
    if (mesh && !(o.layer3D = TINLayer3D(env.cbp, tin, remembered))) return kLandNoTINLayer;
    if (arrows) {
        o.arrowContainer = PartContainer(env, o.layer2D, prm.groupObjects, &o.arrowType);
        if (!o.arrowContainer) return kErrDrawNoObject;
        int16_t second;
        KT_GetDefaultArrowHeads(cbp, &o.arrowStyle, &second);
    }
    if (mesh) {
        o.meshContainer = PartContainer(env, o.layer3D, prm.groupObjects, &o.meshType);
        // The arrow container already made is finished with the failure, which deletes it when it
        // is an empty group.
        if (!o.meshContainer) return FinishContainer(env, o.arrowContainer, o.arrowType, kErrDrawNoObject);
    }
    TGridMeshSink sink{&o, LineOut, CellOut, ArrowOut};
    int32_t status = WalkGridMesh(tin, prm.gridStep, asLines, cells, arrows, sink);
    // The caller's current layer comes back however the walk ended.
    KT_SetCurrentLayer(cbp, remembered);
    // A part failure overrides the walk's own status; for example, a walk that returns 0 after a
    // failed arrow gives kErrDrawNoObject.
    if (o.status) status = o.status;
    // Both containers finish with the same status, so both get their bounds, or both are deleted
    // when empty.
    FinishContainer(env, o.arrowContainer, o.arrowType, status);
    return FinishContainer(env, o.meshContainer, o.meshType, status);
}
