// The user in front of the stand-in host, as a script: the answers to
// give when asked (confirmations, dialogs, drags), the keys held, where
// the pointer is and what time it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "host/HostTypes.h"
#include "standin/toolbox/DialogDriver.h"

namespace standin {

struct ModeEvent {
    int32_t group = 0;
    int32_t value = 0;
};

// A drag: the anchor, the pointer at each step, and mode events that
// arrive before a given step (index into steps).
struct DragScript {
    CoordPt anchor{0, 0};
    std::vector<CoordPt> steps;
    std::vector<std::pair<size_t, ModeEvent>> modeEvents;
    int32_t ticks = 60;  // how long the drag lasts (TickCount advances over its steps)
};

// A drag lasts at most an hour of ticks; the tick counter itself wraps, as a
// 32-bit count of sixtieths does after a year and more.
const int32_t kMaxDragTicks = 60 * 60 * 60;

// The tick counter `dt` ticks after `t`, wrapping.
inline int32_t TicksAfter(int32_t t, int64_t dt) {
    return static_cast<int32_t>(static_cast<uint32_t>(t) + static_cast<uint32_t>(dt));
}

// What the user answers and holds while one call runs.
struct Answers {
    std::vector<bool> confirms;
    std::vector<DialogStep> dialogs;
    std::set<int16_t> keys;  // key codes held
    int32_t modifiers = 0;   // KT_GetModifierFlags
    std::vector<int16_t> alerts;  // ShowAlert: the button pressed, from 1
};

class ScriptedUser {
public:
    // ---- answers, each queue taken in order
    std::deque<bool> confirms;          // KT_Confirm (none left: "no", and a fault)
    std::deque<DialogStep> dialogSteps;  // each goes to the dialog on top (see DialogDriver)
    std::deque<DragScript> drags;       // one per KT_Interactive2DDraw
    std::deque<int16_t> alerts;         // ShowAlert (none left: the default button, and a fault)

    // ---- held and pointed at
    std::set<int16_t> keysDown;  // key codes held (kOptionKey is 58)
    int32_t modifierFlags = 0;
    CoordPt pointer{0, 0};       // the drawing point under the pointer
    CoordPt lastCoords{0, 0};    // where the last drag ended
    int32_t hitTolerance = 2;    // drawing units for KT_TrackTool
    int32_t ticks = 0;

    // The answers join the queues (keys are not touched: see Hold).
    void Queue(const Answers& a);
    void Hold(const std::set<int16_t>& keys, int32_t modifiers);

    // Empties the queues and lets go of the keys; says what was left unused.
    struct Unused {
        size_t confirms = 0, dialogSteps = 0, drags = 0;
        size_t alerts = 0;
    };
    Unused Disarm();

    // The next confirmation answer; false when none is left.
    bool NextConfirm(bool& yes);
    // The next alert answer; false when none is left.
    bool NextAlert(int16_t& button);

    // ---- the drag being played (KT_Interactive2DDraw)
    bool Dragging() const { return fDragging; }
    CoordPt DragAnchor() const { return fDragAnchor; }
    void BeginDrag(const CoordPt& anchor) {
        fDragging = true;
        fDragAnchor = anchor;
    }
    void EndDrag() { fDragging = false; }

private:
    bool fDragging = false;
    CoordPt fDragAnchor{0, 0};
};

}  // namespace standin
