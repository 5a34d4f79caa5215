// Breaks one rule: its resource file has a dialog whose fields a session
// writer could know only by number (the plug-in itself does nothing).
#include "frame/Entry.h"

namespace {
struct Quiet : frame::Menu<void> {
    static int32_t Run(const Call&, MenuMessage*) { return 1; }
};
}  // namespace

PLUGIN_MENU_MAIN(UnlabelledItemMain);
int32_t UnlabelledItemMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Quiet>(action, message, userData, cbp);
}
