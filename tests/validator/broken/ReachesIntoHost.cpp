// Breaks one rule: it calls the stand-in's own code instead of the SDK (a
// library built outside our tree could; ours fail their link step).
#include "frame/Entry.h"
#include "standin/callbacks/Host.h"

namespace {
struct Reaching : frame::Menu<void> {
    static int32_t Run(const Call&, MenuMessage*) { return standin::Host::Current() ? 1 : 0; }
};
}  // namespace

PLUGIN_MENU_MAIN(ReachingMain);
int32_t ReachingMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Reaching>(action, message, userData, cbp);
}
