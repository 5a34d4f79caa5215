// The mode pair that the revision cloud and protractor tools share: a radio
// group of two choices on the mode bar (icons 11001 and 11002) and the help
// line of the chosen one (string list 11000, one text a mode).
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

// The radio group with `mode` chosen, and its help line. A mode that is
// neither choice shows as the first.
void SetupModePair(CallBackBlock* cbp, int32_t mode);
// The help line of mode 1 or 2; other values change nothing.
void ShowModeHelp(int32_t value, CallBackBlock* cbp);
