// The grid's arithmetic, shared by the dialog that checks the settings and
// the command that draws them: lengths to coordinates and the frame, in
// 64 bits so that a grid too large for the drawing is caught, not wrapped.
#pragma once

#include <cstdint>

namespace latticer {

// A length in inches as whole coordinates, truncated toward zero within a
// millionth of a coordinate: a cell typed as k coordinates goes to inches and
// back as k, although the round trip often lands just below it.
int64_t CellCoords(double inches, double coordsPerInch);

// The lines' extent: x0..x1 and y0..y1, centred on the origin with an odd
// column right of it and an odd row above it.
struct GridFrame {
    int64_t x0, x1, y0, y1;
};

enum GridCheck { kGridFits, kGridNoCells, kGridCellTooSmall, kGridTooLarge };

// Whether `columns` x `rows` cells of dx x dy coordinates make a grid in the
// drawing's 32-bit coordinates; the frame is filled in when they do.
GridCheck CheckGrid(int16_t columns, int16_t rows, int64_t dx, int64_t dy, GridFrame* frame);

}  // namespace latticer
