// The two-mode bar that the revision cloud and protractor tools share: one
// radio group of two icons, and a help line per mode.
#pragma once

#include "host/HostTypes.h"

namespace modepair {

const int16_t kHelpList = 11000;
const int16_t kFirstIcon = 11001;
const int16_t kSecondIcon = 11002;

// The radio group (group 1) with `mode` chosen, and that mode's help line;
// a mode that is neither choice shows as the first.
void SetupModePair(CallBackBlock* cbp, int32_t mode);

// The help line of mode 1 or 2; any other value leaves the line as it is.
void ShowModeHelp(int32_t value, CallBackBlock* cbp);

}  // namespace modepair
