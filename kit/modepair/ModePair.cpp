#include "kit/modepair/ModePair.h"

#include "frame/Dialogs.h"
#include "host/KTESDK.h"

namespace modepair {

void SetupModePair(CallBackBlock* cbp, int32_t mode) {
    // The host reads six icon words; only two buttons use theirs. It takes
    // no initial choice outside the group: anything else shows as the first.
    const int16_t icons[6] = {kFirstIcon, kSecondIcon, 0, 0, 0, 0};
    const int16_t chosen = static_cast<int16_t>(mode == 2 ? 2 : 1);
    KT_AddRadioMode(cbp, chosen, 2, icons);
    SetHelpFromIndString(cbp, kHelpList, chosen);
}

void ShowModeHelp(int32_t value, CallBackBlock* cbp) {
    if (value == 1 || value == 2) SetHelpFromIndString(cbp, kHelpList, static_cast<int16_t>(value));
}

}  // namespace modepair
