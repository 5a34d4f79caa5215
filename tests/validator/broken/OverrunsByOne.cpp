// Breaks one rule: its second menu item writes one byte past the end of
// the name it keeps (a plain build runs on without a crash).
#include <cstring>

#include "frame/Entry.h"

namespace {
struct Overrun : frame::Menu<char> {
    static void Create(const Call& c) { c.Keep(nullptr); }
    static void Dispose(const Call& c) {
        delete[] c.State();
        c.Keep(nullptr);
    }
    static int32_t Run(const Call& c, MenuMessage* message) {
        if (message->fItem != 2 || c.State()) return 1;
        static volatile size_t length = 8;  // of "overrun!", worked out at run time
        const size_t n = length;
        char* name = new char[n];
        std::memcpy(name, "overrun!", n);
        name[n] = 0;  // the terminator it forgot to make room for
        c.Keep(name);
        return 1;
    }
};
}  // namespace

PLUGIN_MENU_MAIN(OverrunMain);
int32_t OverrunMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Overrun>(action, message, userData, cbp);
}
