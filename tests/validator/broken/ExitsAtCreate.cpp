// Breaks one rule: create ends the whole process (exit(0), not a return).
#include <cstdlib>

#include "frame/Entry.h"

namespace {
struct Quits {
    static void Create(void**) { std::exit(0); }
    static void Dispose(void**) {}
    static int32_t Run(void**, MenuMessage*) { return 1; }
};
}  // namespace

PLUGIN_MENU_MAIN(QuitsMain);
int32_t QuitsMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Quits>(action, message, userData, cbp);
}
