// Breaks one rule: it exports a second symbol beside main (its own version
// script lets it through, as the build's would not).
#include "frame/Entry.h"

namespace {
struct Quiet : frame::Menu<void> {
    static int32_t Run(const Call&, MenuMessage*) { return 1; }
};
}  // namespace

PLUGIN_EXPORT int32_t extra_entry() { return 0; }

PLUGIN_MENU_MAIN(ExtraMain);
int32_t ExtraMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Quiet>(action, message, userData, cbp);
}
