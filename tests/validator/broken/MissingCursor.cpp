// Breaks one rule: the tool asks for a cursor its resource file lacks (it
// checks what it was given, so nothing else goes wrong).
#include "frame/Entry.h"
#include "host/KTEmul.h"

namespace {
struct Tool : frame::Tool<void> {
    static void Initialize(const Call& c) { c.KeepValue(0); }
    static int32_t DoPick(const Call&) {
        CursHandle c = LoadCursor(17999);
        if (c) SetCursorShape(*c);
        return 0;
    }
    static int32_t DoInterface(const Call&, CoordPt*, intptr_t) { return 1; }
};
}  // namespace

PLUGIN_TOOL_MAIN(MissingCursorMain);
int32_t MissingCursorMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Tool>(action, msg1, msg2, userData, cbp);
}
