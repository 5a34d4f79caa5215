#include "standin/Isolated.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace standin {

std::string IsolatedOutcome::Describe() const {
    if (timedOut) return "ran out of time (" + std::to_string(timeoutSeconds) + " s)";
    if (finished) return "finished";
    if (signal) return std::string("crashed (") + strsignal(signal) + ")";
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
    if (pid == 0) {
        // A group of its own: whatever it starts ends with it.
        ::setpgid(0, 0);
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
        ::_exit(code);
    }
    ::setpgid(pid, pid);  // as the child does, so that neither waits for the other
    ::close(fds[1]);

    // The parent keeps the time: the child may ignore or block any signal
    // it is sent, but not SIGKILL.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    const int endFd = ChildEndFd(pid);
    bool pipeOpen = true, ended = false;
    char buf[4096];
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
        if (pipeOpen) p[n++] = pollfd{fds[0], POLLIN, 0};
        if (endFd >= 0) p[n++] = pollfd{endFd, POLLIN, 0};
        if (::poll(p, n, wait) < 0 && errno != EINTR) break;
        if (pipeOpen && p[0].revents) {
            ssize_t got = ::read(fds[0], buf, sizeof buf);
            if (got > 0) out.said.append(buf, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR) pipeOpen = false;
        }
        ended = Ended(pid);
    }
    ::kill(-pid, SIGKILL);
    if (out.timedOut) ::kill(pid, SIGKILL);
    // What the child wrote before it ended is in the pipe: read it without
    // waiting for a process that may still hold the pipe open.
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    while (pipeOpen) {
        ssize_t got = ::read(fds[0], buf, sizeof buf);
        if (got > 0) out.said.append(buf, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR) pipeOpen = false;
    }
    ::close(fds[0]);
    if (endFd >= 0) ::close(endFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (out.timedOut) {
        out.signal = SIGKILL;
    } else if (WIFEXITED(status)) {
        out.exitCode = WEXITSTATUS(status);
        out.finished = out.exitCode == 0;
    } else if (WIFSIGNALED(status)) {
        out.signal = WTERMSIG(status);
    }
    size_t end = out.said.size();
    if (end && out.said[end - 1] == '\n') --end;
    size_t start = out.said.rfind('\n', end ? end - 1 : 0);
    start = start == std::string::npos ? 0 : start + 1;
    if (end > start) out.last = out.said.substr(start, end - start);
    return out;
}

}  // namespace standin
