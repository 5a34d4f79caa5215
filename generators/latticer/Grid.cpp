#include "generators/latticer/Grid.h"

#include <cmath>
#include <limits>

namespace latticer {

namespace {

const double kTolerance = 1e-6;  // of a coordinate
// Beyond any drawing, yet inside int64_t so the conversion is defined.
const double kFarOut = 4.0e18;

const int64_t kMin32 = std::numeric_limits<int32_t>::min();
const int64_t kMax32 = std::numeric_limits<int32_t>::max();

// n cells of d coordinates from -(n / 2) cells to n / 2 + n mod 2 cells.
bool Span(int16_t n, int64_t d, int64_t& lo, int64_t& hi) {
    lo = -static_cast<int64_t>(n / 2) * d;
    hi = static_cast<int64_t>(n / 2 + n % 2) * d;
    return lo >= kMin32 && hi <= kMax32;
}

}  // namespace

int64_t CellCoords(double inches, double coordsPerInch) {
    double c = inches * coordsPerInch;
    if (std::isnan(c)) return 0;
    c += c < 0 ? -kTolerance : kTolerance;
    if (c >= kFarOut) return static_cast<int64_t>(kFarOut);
    if (c <= -kFarOut) return -static_cast<int64_t>(kFarOut);
    return static_cast<int64_t>(c);
}

GridCheck CheckGrid(int16_t columns, int16_t rows, int64_t dx, int64_t dy, GridFrame* frame) {
    if (columns < 1 || rows < 1) return kGridNoCells;
    if (dx < 1 || dy < 1) return kGridCellTooSmall;
    if (dx > kMax32 || dy > kMax32) return kGridTooLarge;
    GridFrame f;
    if (!Span(columns, dx, f.x0, f.x1) || !Span(rows, dy, f.y0, f.y1)) return kGridTooLarge;
    if (frame) *frame = f;
    return kGridFits;
}

}  // namespace latticer
