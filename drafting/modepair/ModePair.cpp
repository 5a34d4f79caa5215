#include "drafting/modepair/ModePair.h"

#include "frame/Dialogs.h"
#include "host/KTESDK.h"

namespace modepair {

void SetupModePair(CallBackBlock* cbp, int16_t mode) {
    // The host reads six icon words; only two buttons use theirs.
    const int16_t icons[6] = {kFirstIcon, kSecondIcon, 0, 0, 0, 0};
    KT_AddRadioMode(cbp, mode, 2, icons);
    SetHelpFromIndString(cbp, kHelpList, mode);
}

void ShowModeHelp(int32_t value, CallBackBlock* cbp) {
    if (value == 1 || value == 2) SetHelpFromIndString(cbp, kHelpList, static_cast<int16_t>(value));
}

}  // namespace modepair
