/*
 * Draws a regular grid over the bounds of the TIN's convex hull, sampling the terrain's elevation
 * at each grid point through the vertex-triangle manager and handing polylines, cells and slope
 * arrows to the sink's callbacks. The line mode asks every elevation once through GridElevs, whose
 * Prepare must run before At, and reads them in a row pass and then a column pass. The cell and
 * arrow pass walks the rows, keeping the previous row's elevations and the span of its inside
 * points, so each cell has its left, upper and upper-left corners already sampled.
 */
#include "terrain/engine/TINMeshGrid.h"

#include <climits>
#include <cstdlib>

#include "terrain/engine/ContourGeometry.h"

namespace {

// Held as 64-bit so that stepping past a maximum near INT32_MAX cannot overflow.
struct Grid {
    int64_t minX, minY, maxX, maxY, step;
};

bool ElevAt(TTINVtxTriMgr* mgr, int64_t x, int64_t y, int32_t* z) {
    return mgr->GetElevAtXY(TXYPair{static_cast<int32_t>(x), static_cast<int32_t>(y)}, z);
}

// Elevations of the whole grid, asked once and read by both line passes.
class GridElevs {
public:
    GridElevs(TTINVtxTriMgr* mgr, const Grid& g) : fMgr(mgr), fG(g), fCols(0), fCached(false) {}
    void Prepare() {
        // The number of grid points per axis, counting both ends: minX 0, maxX 10 and step 4 give
        // the points 0, 4 and 8, so 10 / 4 + 1 = 3 columns.
        int64_t cols = (fG.maxX - fG.minX) / fG.step + 1, rows = (fG.maxY - fG.minY) / fG.step + 1;
        fCols = cols;
        // Grids too large to hold are asked point by point instead.
        if (cols * rows > (int64_t{1} << 26)) return;
        int32_t n = static_cast<int32_t>(cols * rows);
        // On failure both arrays are released and fCached stays false, so At asks the manager
        // point by point.
        if (!fZ.Resize(n) || !fIn.Resize(n)) {
            fZ.Release();
            fIn.Release();
            return;
        }
        int32_t i = 0;
        for (int64_t y = fG.minY; y <= fG.maxY; y += fG.step) {
            ShowBusyCursor();
            for (int64_t x = fG.minX; x <= fG.maxX; x += fG.step, ++i) fIn[i] = ElevAt(fMgr, x, y, &fZ[i]);
        }
        fCached = true;
    }
    bool At(int64_t x, int64_t y, int32_t* z) const {
        if (!fCached) return ElevAt(fMgr, x, y, z);
        // Row-major: the row index times the column count, plus the column index.
        int64_t i = (y - fG.minY) / fG.step * fCols + (x - fG.minX) / fG.step;
        *z = fZ[static_cast<int32_t>(i)];
        return fIn[static_cast<int32_t>(i)] != 0;
    }

private:
    TTINVtxTriMgr* fMgr;
    Grid fG;
    int64_t fCols;
    bool fCached;
    TArr<int32_t> fZ;
    TArr<uint8_t> fIn;
};

// Only the first run of inside points of each row or column is drawn.
int32_t Lines(const GridElevs& elevs, const Grid& g, bool rows, const TGridMeshSink& sink) {
    // The run ends at the first outside point after it has started, so a later re-entry in the
    // same row or column is never drawn.
    TArr<CoordPt3> run;
    int64_t outerLo = rows ? g.minY : g.minX, outerHi = rows ? g.maxY : g.maxX;
    int64_t innerLo = rows ? g.minX : g.minY, innerHi = rows ? g.maxX : g.maxY;
    for (int64_t o = outerLo; o <= outerHi; o += g.step) {
        ShowBusyCursor();
        run.Clear();
        for (int64_t i = innerLo; i <= innerHi; i += g.step) {
            int64_t x = rows ? i : o, y = rows ? o : i;
            int32_t z;
            if (!elevs.At(x, y, &z)) {
                if (!run.Empty()) break;
                continue;
            }
            if (!run.Push(CoordPt3(static_cast<int32_t>(x), static_cast<int32_t>(y), z))) return kErrNoMemGrid;
        }
        // A single inside point makes no line and is dropped.
        if (run.Count() >= 2 && sink.line) sink.line(sink.env, run.Data(), run.Count());
    }
    return 0;
}

}  // namespace

// The vector's larger component is scaled to half the step and centred on the cell's centre.
// Example: step 10, zLeft = zUpLeft = 10, z = zUp = 0 give dx 20, dy 0, f 0.25, ax 5, so the arrow
// runs from (x-7, y-5) to (x-2, y-5).
bool GridSlopeArrow(int32_t x, int32_t y, int32_t step, int32_t zLeft, int32_t z, int32_t zUp, int32_t zUpLeft,
                    CoordPt* start, CoordPt* end) {
    // Higher terrain on the left or below gives a vector to the right or up.
    int64_t dx = static_cast<int64_t>(zLeft) + zUpLeft - z - zUp;
    int64_t dy = static_cast<int64_t>(zUp) + zUpLeft - zLeft - z;
    if (dx == 0 && dy == 0) return false;
    int64_t m = std::llabs(dx) > std::llabs(dy) ? std::llabs(dx) : std::llabs(dy);
    int32_t half = step / 2;
    double f = static_cast<double>(half) / static_cast<double>(m);
    int32_t ax = static_cast<int32_t>(static_cast<double>(dx) * f);
    int32_t ay = static_cast<int32_t>(static_cast<double>(dy) * f);
    *start = CoordPt(x - half - ax / 2, y - half - ay / 2);
    *end = CoordPt(start->x + ax, start->y + ay);
    return true;
}

int32_t WalkGridMesh(TTIN* tin, int32_t step, bool asLines, bool cells, bool arrows, const TGridMeshSink& sink) {
    if (step <= 0) return kErrGridStep;
    int32_t mn[2], mx[2], size[2];
    const TConvexHullList* hull = tin->fConvexHullVtxList;
    TTINVtxTriMgr* mgr = tin->fTINVtxTriMgr;
    // With no hull or no manager nothing is drawn and the call succeeds.
    if (!hull || hull->Empty() || !mgr) return 0;
    GetConvexHullBounds(mgr, mn, mx, size);
    Grid g{mn[0], mn[1], mx[0], mx[1], step};

    if (asLines) {
        GridElevs elevs(mgr, g);
        elevs.Prepare();
        int32_t status = Lines(elevs, g, true, sink);
        if (!status) status = Lines(elevs, g, false, sink);
        if (status) return status;
    }
    if (!cells && !arrows) return 0;

    // Row memory: the whole previous row, whatever its width.
    int64_t cols = (g.maxX - g.minX) / g.step + 1;
    // A row too wide for the arrays is reported as no memory.
    if (cols > INT32_MAX) return kErrNoMemGrid;
    TArr<int32_t> cur, prev;
    if (!cur.Resize(static_cast<int32_t>(cols)) || !prev.Resize(static_cast<int32_t>(cols))) return kErrNoMemGrid;
    bool havePrev = false;
    int64_t prevFirst = 0, prevLast = 0;
    for (int64_t y = g.minY; y <= g.maxY; y += g.step) {
        ShowBusyCursor();
        bool started = false;
        int64_t first = 0, last = 0;
        int32_t zLeft = 0;
        int32_t c = 0;
        for (int64_t x = g.minX; x <= g.maxX; x += g.step, ++c) {
            int32_t z;
            if (!ElevAt(mgr, x, y, &z)) {
                if (started) break;
                continue;
            }
            cur[c] = z;
            if (!started) {
                started = true;
                first = x;
            } else if (havePrev && prevFirst <= x - g.step && x <= prevLast) {
                int32_t zUp = prev[c], zUpLeft = prev[c - 1];
                int32_t xi = static_cast<int32_t>(x), yi = static_cast<int32_t>(y), s = step;
                if (cells && sink.cell) {
                    CoordPt3 corners[4] = {CoordPt3(xi - s, yi, zLeft), CoordPt3(xi, yi, z), CoordPt3(xi, yi - s, zUp),
                                           CoordPt3(xi - s, yi - s, zUpLeft)};
                    sink.cell(sink.env, corners);
                }
                CoordPt a, b;
                if (arrows && sink.arrow && GridSlopeArrow(xi, yi, s, zLeft, z, zUp, zUpLeft, &a, &b))
                    sink.arrow(sink.env, a, b);
            }
            last = x;
            zLeft = z;
        }
        // A row without inside points leaves no previous row for the next.
        havePrev = started;
        if (started) {
            prevFirst = first;
            prevLast = last;
            // After the swap, prev holds this row. Entries outside the recorded span are stale but
            // are never read.
            cur.Swap(prev);
        }
    }
    return 0;
}
