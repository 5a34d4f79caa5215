// Breaks one rule: what it allocates at create is never given back, and
// its second menu item keeps a block it never frees.
#include "frame/Entry.h"
#include "host/KTEmul.h"

namespace {
struct Leaky : frame::Menu<int32_t> {
    static void Create(const Call& c) { c.Keep(new int32_t(1)); }
    static void Dispose(const Call& c) { c.Keep(nullptr); }
    static int32_t Run(const Call&, MenuMessage* message) {
        if (message->fItem == 2) NewHandleBlock(16);
        return 1;
    }
};
}  // namespace

PLUGIN_MENU_MAIN(LeakyMain);
int32_t LeakyMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Leaky>(action, message, userData, cbp);
}
