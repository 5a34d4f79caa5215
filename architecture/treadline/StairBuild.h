// The stair built from the model at the end of a click: one undoable group
// with the plan outline and tread lines, the 3D model and headroom marks.
#pragma once

#include "architecture/treadline/StairParams.h"
#include "host/HostTypes.h"

namespace treadline {

// Nothing when flight 1 has no tread. Clears the selection but for the
// stair. An object that cannot be made, or a point past the coordinates,
// leaves the drawing as it was, the selection included, and gives the stop
// alert to show (kStairAlertNoStair, kStairAlertOutside); 0 when built.
int16_t CreateStairObject(CallBackBlock* cbp, TStairParams& p);

}  // namespace treadline
