// Breaks one rule: running its second item ends the whole process, as if the
// command were the program (exit(0), not a return).
#include <cstdlib>

#include "frame/Entry.h"

namespace {
struct Quits : frame::Menu<void> {
    static int32_t Run(const Call&, MenuMessage* m) {
        if (m->fItem == 2) std::exit(0);
        return 1;
    }
};
}  // namespace

PLUGIN_MENU_MAIN(QuitsMain);
int32_t QuitsMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Quits>(action, message, userData, cbp);
}
