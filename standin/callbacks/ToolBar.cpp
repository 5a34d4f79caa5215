/*
 * Clears the current tool's bars and passes a mode-bar use to the tool after checking it against
 * the groups the tool added.
 */
#include "standin/callbacks/ToolBar.h"

#include "standin/callbacks/PlugIn.h"

namespace standin {

void ToolBar::Clear() {
    modeBar.clear();
    helpLine.clear();
}

ToolBar::Use ToolBar::UseMode(PlugIn& tool, const ModeEvent& ev, int32_t* reply) {
    if (ev.group < 1 || static_cast<size_t>(ev.group) > modeBar.size()) return NoGroup;
    ModeGroup& g = modeBar[static_cast<size_t>(ev.group) - 1];
    if (!g.enabled) return Grey;
    if (g.radio) {
        // A radio group accepts values from 1 to count, so count 3 takes 1 to 3; other groups pass
        // the value on unchecked.
        if (ev.value < 1 || ev.value > g.count) return NoChoice;
        g.value = static_cast<int16_t>(ev.value);
    }
    int32_t r = tool.ModeEvent(ev.group, ev.value);
    if (reply) *reply = r;
    return Delivered;
}

}  // namespace standin
