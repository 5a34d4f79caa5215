/*
 * Holds the scripted user's answer queues: Queue appends a call's answers behind any still
 * waiting, NextConfirm and NextAlert take from the front, and Disarm counts what is left, empties
 * every queue and releases keys and modifiers.
 */
#include "standin/toolbox/ScriptedUser.h"

namespace standin {

void ScriptedUser::Queue(const Answers& a) {
    confirms.insert(confirms.end(), a.confirms.begin(), a.confirms.end());
    dialogSteps.insert(dialogSteps.end(), a.dialogs.begin(), a.dialogs.end());
    alerts.insert(alerts.end(), a.alerts.begin(), a.alerts.end());
}

void ScriptedUser::Hold(const std::set<int16_t>& keys, int32_t modifiers) {
    keysDown = keys;
    modifierFlags = modifiers;
}

ScriptedUser::Unused ScriptedUser::Disarm() {
    // Counts are taken before the clears; Queue adds no drags, so drags hold only those pushed
    // directly.
    Unused u{confirms.size(), dialogSteps.size(), drags.size()};
    confirms.clear();
    dialogSteps.clear();
    drags.clear();
    u.alerts = alerts.size();
    alerts.clear();
    Hold({}, 0);
    return u;
}

bool ScriptedUser::NextConfirm(bool& yes) {
    if (confirms.empty()) return false;
    yes = confirms.front();
    confirms.pop_front();
    return true;
}

bool ScriptedUser::NextAlert(int16_t& button) {
    if (alerts.empty()) return false;
    button = alerts.front();
    alerts.pop_front();
    return true;
}

}  // namespace standin
