// Breaks one rule: loading the library ends the whole process (exit(0) in a
// constructor of its own, before the host has called anything).
#include <cstdlib>

#include "frame/Entry.h"

namespace {
struct Quiet : frame::Menu<void> {
    static int32_t Run(const Call&, MenuMessage*) { return 1; }
};

__attribute__((constructor)) void QuitOnLoad() { std::exit(0); }
}  // namespace

PLUGIN_MENU_MAIN(QuietMain);
int32_t QuietMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Quiet>(action, message, userData, cbp);
}
