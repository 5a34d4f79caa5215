// Breaks one rule: it writes through what a failed allocation gave it.
#include "frame/Entry.h"

namespace {
struct Careless : frame::Menu<int32_t> {
    static void Create(const Call& c) {
        int32_t* state = new int32_t;
        *static_cast<volatile int32_t*>(state) = 0;
        c.Keep(state);
    }
    static void Dispose(const Call& c) {
        delete c.State();
        c.Keep(nullptr);
    }
    static int32_t Run(const Call&, MenuMessage*) { return 1; }
};
}  // namespace

PLUGIN_MENU_MAIN(CarelessMain);
int32_t CarelessMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Careless>(action, message, userData, cbp);
}
