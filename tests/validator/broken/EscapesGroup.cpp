// Breaks one rule: its second item starts a process that leaves the host's
// process group and session (setsid) and outlives the command. Where
// VELMORA_STRAY_PIDS names a file, the process adds its id to it, so that a
// test can look for it afterwards.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/Entry.h"

namespace {
// Returns once the stray has left the group and written its id down.
void StartStray() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_t first = ::fork();
    if (first != 0) {
        ::close(ready[1]);
        char c;
        while (::read(ready[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        if (first > 0) ::waitpid(first, nullptr, 0);
        return;
    }
    ::close(ready[0]);
    ::setsid();
    if (::fork() != 0) ::_exit(0);  // the stray is orphaned at once
    if (const char* file = std::getenv("VELMORA_STRAY_PIDS")) {
        int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT, 0644);
        if (fd >= 0) {
            char line[32];
            int n = std::snprintf(line, sizeof line, "%ld\n", static_cast<long>(::getpid()));
            if (n > 0 && ::write(fd, line, static_cast<size_t>(n)) < 0) {
            }
            ::close(fd);
        }
    }
    ::close(ready[1]);
    for (;;) ::pause();
}

struct Spawns : frame::Menu<void> {
    static int32_t Run(const Call&, MenuMessage* m) {
        if (m->fItem == 2) StartStray();
        return 1;
    }
};
}  // namespace

PLUGIN_MENU_MAIN(SpawnsMain);
int32_t SpawnsMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Spawns>(action, message, userData, cbp);
}
