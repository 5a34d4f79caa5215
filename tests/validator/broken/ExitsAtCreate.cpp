// Breaks one rule: create ends the whole process (exit(0), not a return).
#include <cstdlib>

#include "frame/Entry.h"

namespace {
struct Quits : frame::Menu<void> {
    static void Create(const Call&) { std::exit(0); }
    static int32_t Run(const Call&, MenuMessage*) { return 1; }
};
}  // namespace

PLUGIN_MENU_MAIN(QuitsMain);
int32_t QuitsMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Quits>(action, message, userData, cbp);
}
