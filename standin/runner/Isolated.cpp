#include "standin/runner/Isolated.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <vector>

namespace standin {

std::string IsolatedOutcome::Describe() const {
    if (timedOut) return "ran out of time (" + std::to_string(timeoutSeconds) + " s)";
    if (finished) return "finished";
    if (signal) return std::string("crashed (") + strsignal(signal) + ")";
    if (!returned) return "ended the process (exit " + std::to_string(exitCode) + ")";
    return "exit " + std::to_string(exitCode);
}

namespace {

// A descriptor that becomes readable when the child ends; -1 where the
// kernel has none (the parent then looks every few milliseconds).
int ChildEndFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// True once the child has ended; it is left unreaped, so that its process
// group cannot be taken by another process before it is killed.
bool Ended(pid_t pid) {
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// The last line the child writes once the work has returned: a child that
// exits without it was ended from inside the work (exit() in a plug-in).
const char kReturned[] = "\x01returned\n";

// Whether this process has any child at all, alive or ended; cheap, so that
// the scan below is made only when there is one.
bool HasChildren() {
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

struct ChildProcess {
    pid_t pid = 0;
    pid_t group = 0;
};

// The processes whose parent is this one.
std::vector<ChildProcess> Children() {
    std::vector<ChildProcess> out;
    const pid_t self = ::getpid();
    DIR* d = ::opendir("/proc");
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
        std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
        std::string stat;
        std::getline(in, stat);
        // pid (comm) state ppid pgrp ...: the name may hold spaces and brackets.
        size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 4 >= stat.size()) continue;
        char* end = nullptr;
        const long ppid = std::strtol(stat.c_str() + close + 4, &end, 10);
        if (ppid != self) continue;
        out.push_back(ChildProcess{static_cast<pid_t>(std::atol(e->d_name)), static_cast<pid_t>(std::strtol(end, nullptr, 10))});
    }
    ::closedir(d);
    return out;
}

std::set<pid_t> ChildIds() {
    std::set<pid_t> out;
    if (HasChildren())
        for (const ChildProcess& c : Children()) out.insert(c.pid);
    return out;
}

// Kills and reaps the children not in `keep`, and theirs as they come back
// to this process, until none is left (or a few seconds have passed: a
// process that forks faster than it is killed). Those of process group
// `group` were killed with it and only came back on their way out; the
// others left it, and their number is returned.
size_t EndStrays(const std::set<pid_t>& keep, pid_t group) {
    std::set<pid_t> strays;
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (HasChildren()) {
        std::vector<pid_t> ending;
        for (const ChildProcess& c : Children()) {
            if (keep.count(c.pid)) continue;
            ending.push_back(c.pid);
            if (c.group != group) strays.insert(c.pid);
            if (c.group == c.pid) ::kill(-c.pid, SIGKILL);  // the group it leads
            ::kill(c.pid, SIGKILL);
        }
        if (ending.empty() || std::chrono::steady_clock::now() > stop) break;
        // Once reaped, a process's own children have come back to this one.
        for (pid_t p : ending) {
            int status;
            while (::waitpid(p, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    return strays.size();
}

// The child's side: a process group of its own, the work run, what it says
// written down the pipe, and the mark that the work returned.
[[noreturn]] void RunChild(const std::function<int(const std::function<void(const std::string&)>& say)>& work,
                           const int fds[2]) {
    // A group of its own: whatever it starts ends with it.
    ::setpgid(0, 0);
    // exit() from inside the work (a plug-in's) ends the child at once
    // with its status: the parent's state is not torn down here, and a
    // sanitizer's leak check at exit does not turn it into a crash.
    ::on_exit([](int status, void*) { ::_exit(status); }, nullptr);
    ::close(fds[0]);
    int fd = fds[1];
    auto say = [fd](const std::string& line) {
        std::string l = line + "\n";
        const char* p = l.data();
        size_t left = l.size();
        while (left) {
            ssize_t n = ::write(fd, p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
    };
    int code = work(say);
    std::cout.flush();
    std::cerr.flush();
    say(std::string(kReturned, sizeof kReturned - 2));
    ::_exit(code);
}

// One read from the pipe added to `said`; false once the pipe is closed
// (or fails).
bool ReadSaid(int fd, std::string& said) {
    char buf[4096];
    ssize_t got = ::read(fd, buf, sizeof buf);
    if (got > 0) said.append(buf, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR) return false;
    return true;
}

// Reads what the child says until it ends or its time runs out (then
// `out.timedOut`). The parent keeps the time: the child may ignore or block
// any signal it is sent, but not SIGKILL. Whether the pipe is still open.
bool WatchChild(pid_t pid, int readFd, int endFd, unsigned timeoutSeconds, IsolatedOutcome& out) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    bool pipeOpen = true, ended = false;
    while (!ended) {
        int wait = -1;
        if (timeoutSeconds) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                out.timedOut = true;
                break;
            }
            wait = static_cast<int>(std::min<long long>(left, 1000 * 1000));
        }
        if (endFd < 0 && (wait < 0 || wait > 20)) wait = 20;
        pollfd p[2];
        nfds_t n = 0;
        if (pipeOpen) p[n++] = pollfd{readFd, POLLIN, 0};
        if (endFd >= 0) p[n++] = pollfd{endFd, POLLIN, 0};
        if (::poll(p, n, wait) < 0 && errno != EINTR) break;
        if (pipeOpen && p[0].revents) pipeOpen = ReadSaid(readFd, out.said);
        ended = Ended(pid);
    }
    return pipeOpen;
}

// The outcome read from the child's status and what it said: whether the
// work returned (the mark taken off), how the child ended, its last line.
void ReadOutcome(int status, IsolatedOutcome& out) {
    const size_t mark = sizeof kReturned - 1;
    if (out.said.size() >= mark && out.said.compare(out.said.size() - mark, mark, kReturned) == 0) {
        out.said.resize(out.said.size() - mark);
        out.returned = true;
    }
    if (out.timedOut) {
        out.signal = SIGKILL;
    } else if (WIFEXITED(status)) {
        out.exitCode = WEXITSTATUS(status);
        out.finished = out.exitCode == 0 && out.returned;
    } else if (WIFSIGNALED(status)) {
        out.signal = WTERMSIG(status);
    }
    size_t end = out.said.size();
    if (end && out.said[end - 1] == '\n') --end;
    size_t start = out.said.rfind('\n', end ? end - 1 : 0);
    start = start == std::string::npos ? 0 : start + 1;
    if (end > start) out.last = out.said.substr(start, end - start);
}

}  // namespace

IsolatedOutcome RunIsolated(const std::function<int(const std::function<void(const std::string&)>& say)>& work,
                            unsigned timeoutSeconds) {
    IsolatedOutcome out;
    out.timeoutSeconds = timeoutSeconds;
    int fds[2];
    if (::pipe(fds) != 0) {
        out.exitCode = 127;
        out.said = std::string("no pipe: ") + std::strerror(errno);
        return out;
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    const std::set<pid_t> before = ChildIds();
    std::cout.flush();
    std::cerr.flush();
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        out.exitCode = 127;
        out.said = std::string("no child process: ") + std::strerror(errno);
        return out;
    }
    if (pid == 0) RunChild(work, fds);
    ::setpgid(pid, pid);  // as the child does, so that neither waits for the other
    ::close(fds[1]);

    const int endFd = ChildEndFd(pid);
    bool pipeOpen = WatchChild(pid, fds[0], endFd, timeoutSeconds, out);
    ::kill(-pid, SIGKILL);
    if (out.timedOut) ::kill(pid, SIGKILL);
    // What the child wrote before it ended is in the pipe: read it without
    // waiting for a process that may still hold the pipe open.
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    while (pipeOpen) pipeOpen = ReadSaid(fds[0], out.said);
    ::close(fds[0]);
    if (endFd >= 0) ::close(endFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    out.strays = EndStrays(before, pid);
    ReadOutcome(status, out);
    return out;
}

std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string FromOneLine(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            out += line[i] == 'n' ? '\n' : line[i];
        } else {
            out += line[i];
        }
    }
    return out;
}

std::vector<std::string> SaidLines(const std::string& said) {
    std::vector<std::string> out;
    for (size_t at = 0; at < said.size();) {
        size_t end = said.find('\n', at);
        if (end == std::string::npos) end = said.size();
        out.push_back(said.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace standin
