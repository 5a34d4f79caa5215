// Breaks one rule: its second menu item writes one byte past the end of
// the name it keeps (a plain build runs on without a crash).
#include <cstring>

#include "frame/Entry.h"

namespace {
struct Overrun {
    static void Create(void** ud) { *ud = nullptr; }
    static void Dispose(void** ud) {
        delete[] static_cast<char*>(*ud);
        *ud = nullptr;
    }
    static int32_t Run(void** ud, MenuMessage* message) {
        if (message->fItem != 2 || *ud) return 1;
        static volatile size_t length = 8;  // of "overrun!", worked out at run time
        const size_t n = length;
        char* name = new char[n];
        std::memcpy(name, "overrun!", n);
        name[n] = 0;  // the terminator it forgot to make room for
        *ud = name;
        return 1;
    }
};
}  // namespace

PLUGIN_MENU_MAIN(OverrunMain);
int32_t OverrunMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Overrun>(action, message, userData, cbp);
}
