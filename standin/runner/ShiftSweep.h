// Far-away runs: a session played with the drawing and every point of the
// session moved by an offset, and the sweep that plays it moved close to each
// corner of the coordinate range. docs/validate.md says what a run must show.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "host/HostTypes.h"

namespace standin {

class Host;
struct Session;

// Moves every object on every layer (with its members and auxiliary
// objects), the user origin and the view centre by (dx, dy); symbol
// definitions keep their own plane. False, with the drawing unchanged, when
// any of it would leave the coordinates.
bool ShiftDrawing(Host& host, int32_t dx, int32_t dy, std::string& error);

// Moves every point the session gives (clicks, picks, drags and their
// anchors, view centres) by (dx, dy); false, session unchanged, when one
// would leave the coordinates. Typed dialog values are left as they are.
bool ShiftSession(Session& session, int32_t dx, int32_t dy, std::string& error);

// Reads "DX,DY" (two whole numbers of the coordinate range).
bool ParseShift(const std::string& text, int32_t& dx, int32_t& dy);

struct ShiftSweepOptions {
    int32_t margin = 1000;  // between the extent and the edge of the range
    unsigned timeoutSeconds = 120;  // per run
};

// Plays `session` on the drawing in `drawingPath` (empty: an empty drawing)
// once where it is, then once moved close to each corner of the range: a
// step must give the clean run's drawing moved by the offset, or leave the
// drawing as it was and say so; no run may fault more than the clean one or
// break down. A line per broken rule and a summary; 0 when every run
// passed, 1 when one did not, 2 when the clean run could not be made.
int ShiftSweep(const Session& session, const std::string& drawingPath, const std::string& plugInDir,
               const ShiftSweepOptions& options, std::ostream& out);

}  // namespace standin
