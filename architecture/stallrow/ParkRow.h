// The layout of a row of parking stalls: where its dividers, its back line
// and its half-offset lines fall, handed out line by line. Pure geometry, so
// the drag preview, the drawn row and the tests share it.
#pragma once

#include <cstdint>

#include "architecture/stallrow/ParkSettings.h"
#include "host/HostTypes.h"

namespace stallrow {

enum ParkLineKind : int16_t { kParkDivider = 1, kParkBackLine = 2, kParkOffsetLine = 3 };

// Takes one line of the row; false stops the layout (the line was not made).
typedef bool (*ParkLineProc)(const CoordPt& a, const CoordPt& b, ParkLineKind kind, void* env);

// LayParkRow's results besides a count of lines.
enum : int32_t {
    kParkRowTooLarge = -1,  // a line would leave the coordinates, or the row holds too many stalls
    kParkRowStopped = -2,   // the proc refused a line; those before it were taken
};

// The most dividers one row may have.
const int32_t kParkMaxDividers = 100000;

// The distance between dividers along the row: the width over the sine of
// the angle, for angles strictly between 0 and 180 degrees; else 0.
double ParkStallSpacing(int32_t width, double angleDeg);

// The spacing the row uses: ParkStallSpacing, or with fit the row's length
// shared among the whole number of stalls nearest it; 0 when there is none.
double ParkRowSpacing(const ParkSettings& s, double rowLength);

// The divider as drawn from its foot on the row: x along the row, y across
// it to the left, each truncated toward zero; false when it does not fit the
// coordinates.
bool ParkDividerVector(const ParkSettings& s, CoordPt& v);

// Hands every line of the row from `from` to `to` to proc, in drawing order:
// the first divider, the inner ones, the back line (not in a preview), the
// last divider; with half offset each divider but the first is preceded by
// its offset line. Nothing is handed out when any line would leave the
// coordinates. The number of lines handed out, or a kParkRow... result.
int32_t LayParkRow(const CoordPt& from, const CoordPt& to, const ParkSettings& s, bool preview, ParkLineProc proc,
                   void* env);

}  // namespace stallrow
