// The commands on one TIN: create after the new-TIN dialog, rebuild, change
// its settings or view options and redraw, delete its drawn objects, show
// its layers; and the drawing calls they make.
#pragma once

#include <cstdint>

#include "terrain/LandMgr.h"
#include "terrain/TIN.h"

enum : int16_t { kSelSettings = 12102, kSelViewOptions = 12103 };

// The drawing of a built TIN's parts, floating and the hull helpers, called
// through this table so the commands do not depend on how each is made.
// A null entry draws nothing. Every function draws on the TIN's own layers,
// classes its objects and registers them for undo (the command has declared
// the undo method).
struct TTINDrawOps {
    // Triangles by fDraw2DTri / fDraw3DTri.
    int32_t (*makeTriangles)(TTIN* tin);
    int32_t (*makeContours)(TTIN* tin, int16_t vtxType, bool draw2D, bool draw3D, bool labels, bool group);
    void (*makeHull)(TTIN* tin);
    // The mesh by draw3DMesh, the arrows by drawSlopeArrows.
    int32_t (*makeMeshAndArrows)(TTIN* tin);
    // Sets the loci and symbols of the current layer (or of the TIN's 3D
    // layer) onto the terrain; each moved object is registered as both-swap
    // before it moves.
    int32_t (*floatLayer)(TTIN* tin, bool useCurrentLayer, bool* moved);
    // A closed polygon along the hull in the current layer, unclassed and not
    // registered (the caller deletes it); 0 without a hull.
    ObjectHandle (*makePlainPolyOfHull)(TTIN* tin);
    void (*getHullBounds)(TTIN* tin, int32_t min[2], int32_t max[2], int32_t size[2]);
    // After a build that left no contour map; null by default, as the
    // TIN's build makes it.
    int32_t (*makeContourMap)(TTIN* tin);
    // Called before the TIN frees what is left of its map.
    void (*deleteContourMap)(TTIN* tin);
};

const TTINDrawOps& TINDrawOps();
// Replaces the table; returns the one it replaces.
TTINDrawOps SetTINDrawOps(const TTINDrawOps& ops);
// The terrain drawing code (TINDraw.h, ContourMap.h).
TTINDrawOps DefaultTINDrawOps();

namespace TINCmd {

// mode 0: a plain TIN from the data layer, else cut and fill (the dialog
// chooses the bases). range: the lowest and highest z of the data layer.
int32_t CreateTIN(TTIN* tin, int32_t mode, TTIN* outer, const int32_t range[2]);
int32_t ChangeTIN(TTIN* tin);
// At depth 0 (the menu) the TIN is redrawn with the new parameters; deeper
// (a dialog opened from a dialog) only *params changes.
int32_t ChangeTINSettingsOrViewOptions(TTIN* tin, int16_t selector, TINParams* params, int16_t* depth);
// given: the TIN came from the caller (no questions, drawn objects stay).
int32_t DeleteTINObjects(TTIN* tin, Boolean given);
int32_t ShowTINLayers(TTIN* tin);
int32_t GetContourInterval(const TTIN* tin);
void GetTINParams(const TTIN* tin, TINParams* out);

// The full build from the current drawing: a plain TIN gathers the 3D
// polygons, 3D loci and the boundary of its data layer first.
int32_t BuildTIN(TTIN* tin);
// Makes sure the TIN's 2D and 3D layers exist (made with the reference
// layer's scale): the drawing then never falls back to another layer.
int32_t EnsureTINLayers(TTIN* tin, ObjectHandle reference);
// Deletes a TIN (it frees its contour map); null is allowed.
void DisposeTIN(TTIN* tin);

}  // namespace TINCmd

extern "C" void _DeleteAllPolys(ObjectHandle h, CallBackBlock* cbp, void* env);
