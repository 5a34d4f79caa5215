// Breaks one rule: an action it does not know never returns, and no alarm
// stops it (it ignores SIGALRM and blocks what it can). Item 7 hangs the same
// way, for the sweeps (the battery stops at the unknown action first).
#include <signal.h>
#include <unistd.h>

#include "frame/Entry.h"

namespace {
[[noreturn]] void Hang() {
    ::signal(SIGALRM, SIG_IGN);
    sigset_t all;
    ::sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, nullptr);
    for (;;) ::pause();
}

struct Quiet : frame::Menu<void> {
    static int32_t Run(const Call&, MenuMessage* m) {
        if (m->fItem == 7) Hang();
        return 1;
    }
};
}  // namespace

PLUGIN_MENU_MAIN(HangMain);
int32_t HangMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    if (action < kMenuActionCreate || action > kMenuActionRun) Hang();
    return frame::MenuMain<Quiet>(action, message, userData, cbp);
}
