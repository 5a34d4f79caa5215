// Breaks one rule: what it allocates at create is never given back, and
// its second menu item keeps a block it never frees.
#include "frame/Entry.h"
#include "host/KTEmul.h"

namespace {
struct Leaky {
    static void Create(void** ud) { *ud = new int32_t(1); }
    static void Dispose(void** ud) { *ud = nullptr; }
    static int32_t Run(void**, MenuMessage* message) {
        if (message->fItem == 2) NewHandleBlock(16);
        return 1;
    }
};
}  // namespace

PLUGIN_MENU_MAIN(LeakyMain);
int32_t LeakyMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Leaky>(action, message, userData, cbp);
}
