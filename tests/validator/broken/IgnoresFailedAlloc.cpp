// Breaks one rule: it writes through what a failed allocation gave it.
#include "frame/Entry.h"

namespace {
struct Careless {
    static void Create(void** ud) {
        int32_t* state = new int32_t;
        *static_cast<volatile int32_t*>(state) = 0;
        *ud = state;
    }
    static void Dispose(void** ud) {
        delete static_cast<int32_t*>(*ud);
        *ud = nullptr;
    }
    static int32_t Run(void**, MenuMessage*) { return 1; }
};
}  // namespace

PLUGIN_MENU_MAIN(CarelessMain);
int32_t CarelessMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Careless>(action, message, userData, cbp);
}
