// The regular grid over a TIN's hull: row and column polylines, cells and
// slope arrows, handed to a sink as they are found.
#pragma once

#include <cstdint>

#include "terrain/engine/TIN.h"

struct TGridMeshSink {
    void* env;
    // A row or column run of at least two inside points.
    void (*line)(void* env, const CoordPt3* pts, int32_t n);
    // Corners (x - s, y), (x, y), (x, y - s), (x - s, y - s) with their elevations.
    void (*cell)(void* env, const CoordPt3 corners[4]);
    void (*arrow)(void* env, const CoordPt& start, const CoordPt& end);
};

// The view options ask before a step that gives more grid lines than this
// one way; every other path draws no grid for such a step (each grid point
// costs an elevation query).
constexpr int32_t kGridLinesWithoutAsking = 200;

// True when `step` gives more lines one way than may be drawn without the
// user's word, over a hull of the given width and height.
inline bool GridStepNeedsConsent(int32_t width, int32_t height, int32_t step) {
    return step > 0 && (width / kGridLinesWithoutAsking > step || height / kGridLinesWithoutAsking > step);
}

// Lines (rows, then columns), then cells and arrows, over the hull's bounds
// in steps of `step`. 0, kErrGridStep or kErrNoMemGrid; no hull: 0, nothing.
int32_t WalkGridMesh(TTIN* tin, int32_t step, bool asLines, bool cells, bool arrows, const TGridMeshSink& sink);

// The downhill arrow of the cell whose far corner is (x, y); false on a
// level cell.
bool GridSlopeArrow(int32_t x, int32_t y, int32_t step, int32_t zLeft, int32_t z, int32_t zUp, int32_t zUpLeft,
                    CoordPt* start, CoordPt* end);
