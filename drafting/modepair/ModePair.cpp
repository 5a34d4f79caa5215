#include "drafting/modepair/ModePair.h"

#include "frame/Dialogs.h"
#include "host/KTESDK.h"

namespace {

const int16_t kHelpList = 11000;
const int16_t kModeIcons[6] = {11001, 11002, 0, 0, 0, 0};
const int16_t kModeCount = 2;

bool IsMode(int32_t value) { return value >= 1 && value <= kModeCount; }

}  // namespace

void SetupModePair(CallBackBlock* cbp, int32_t mode) {
    // The host takes no initial choice outside the group.
    const int16_t chosen = static_cast<int16_t>(IsMode(mode) ? mode : 1);
    KT_AddRadioMode(cbp, chosen, kModeCount, kModeIcons);
    SetHelpFromIndString(cbp, kHelpList, chosen);
}

void ShowModeHelp(int32_t value, CallBackBlock* cbp) {
    if (IsMode(value)) SetHelpFromIndString(cbp, kHelpList, static_cast<short>(value));
}
