// What a terrain command works with besides its TIN: the call's callback
// block, the document's units, the terrain classes, the drawing's other TINs
// and the table that draws a TIN's parts.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"
#include "terrain/commands/TINSet.h"
#include "terrain/commands/TerrainLayers.h"
#include "terrain/draw/TINDraw.h"

// The drawing of a built TIN's parts, floating and the hull helpers, called
// through this table so the commands do not depend on how each is made.
// A null entry draws nothing. Every function draws on the TIN's own layers,
// classes its objects and registers them for undo (the command has declared
// the undo method).
struct TTINDrawOps {
    // Triangles by fDraw2DTri / fDraw3DTri.
    int32_t (*makeTriangles)(const TTINDrawEnv& env, TTIN* tin);
    int32_t (*makeContours)(const TTINDrawEnv& env, TTIN* tin, int16_t vtxType, bool draw2D, bool draw3D, bool labels,
                            bool group);
    int32_t (*makeHull)(const TTINDrawEnv& env, TTIN* tin);
    // The mesh by draw3DMesh, the arrows by drawSlopeArrows.
    int32_t (*makeMeshAndArrows)(const TTINDrawEnv& env, TTIN* tin);
    // Sets the loci and symbols of the current layer (or of the TIN's 3D
    // layer) onto the terrain; each moved object is registered as both-swap
    // before it moves.
    int32_t (*floatLayer)(const TTINDrawEnv& env, TTIN* tin, bool useCurrentLayer, bool* moved);
    // A closed polygon along the hull in the current layer, unclassed and not
    // registered (the caller deletes it); 0 without a hull.
    ObjectHandle (*makePlainPolyOfHull)(const TTINDrawEnv& env, TTIN* tin);
    void (*getHullBounds)(TTIN* tin, int32_t min[2], int32_t max[2], int32_t size[2]);
    // After a build that left no contour map; null by default, as the
    // TIN's build makes it.
    int32_t (*makeContourMap)(TTIN* tin);
    // Called before the TIN frees what is left of its map.
    void (*deleteContourMap)(TTIN* tin);
};

// The terrain drawing code (TINDraw.h, ContourMap.h).
TTINDrawOps DefaultTINDrawOps();

struct TLandContext {
    CallBackBlock* cbp = nullptr;
    UnitsRecord units{};
    TDTMClasses classes;
    // The drawing's TINs: the bases a cut and fill chooses from, the names a
    // new TIN must not take. Null for a TIN on its own.
    TTINSet* tins = nullptr;
    TTINDrawOps draw = DefaultTINDrawOps();
    // Where a command that succeeds leaves a status for the user (the
    // first one counts); null when nobody reports it.
    int32_t* notice = nullptr;
    // Stores every TIN of the drawing; a command that sets one up calls it
    // while it can still take back what it did. Null: the caller stores.
    int32_t (*saveTINs)(void* env) = nullptr;
    void* saveEnv = nullptr;

    TTINDrawEnv DrawEnv() const;
    void Notice(int32_t status) const {
        if (notice && !*notice) *notice = status;
    }
};

// A context for the call: its units read now, the classes as given (no
// ids before AddClasses).
TLandContext MakeLandContext(CallBackBlock* cbp, TTINSet* tins, const TDTMClasses& classes = TDTMClasses());
