// Breaks one rule: an action it does not know brings it down.
#include <cstdlib>

#include "frame/Entry.h"

namespace {
struct Quiet : frame::Menu<void> {
    static int32_t Run(const Call&, MenuMessage*) { return 1; }
};
}  // namespace

PLUGIN_MENU_MAIN(CrashMain);
int32_t CrashMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    if (action < kMenuActionCreate || action > kMenuActionRun) std::abort();
    return frame::MenuMain<Quiet>(action, message, userData, cbp);
}
