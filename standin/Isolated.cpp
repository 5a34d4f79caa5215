/*
 * Runs a piece of work in a forked child process, so that a crash, hang or early exit there leaves
 * the caller running, and reports how the child ended. The child is handed a say callback that
 * writes each line down a pipe. The parent reads everything said until the pipe closes, then reaps
 * the child and decodes its status. A timeout arms an alarm in the child, and Describe reports the
 * resulting SIGALRM as running out of time. The last line said is also kept on its own.
 */
#include "standin/Isolated.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace standin {

namespace {
unsigned gTimeout = 0;  // of the last run, for Describe
}

std::string IsolatedOutcome::Describe() const {
    if (finished) return "finished";
    // SIGALRM is checked before other signals because the child's alarm ends it with that signal.
    if (signal == SIGALRM) return "ran out of time (" + std::to_string(gTimeout) + " s)";
    if (signal) return std::string("crashed (") + strsignal(signal) + ")";
    return "exit " + std::to_string(exitCode);
}

IsolatedOutcome RunIsolated(const std::function<int(const std::function<void(const std::string&)>& say)>& work,
                            unsigned timeoutSeconds) {
    IsolatedOutcome out;
    gTimeout = timeoutSeconds;
    int fds[2];
    if (::pipe(fds) != 0) {
        // 127 marks a run that never started, and said holds the reason.
        out.exitCode = 127;
        out.said = std::string("no pipe: ") + std::strerror(errno);
        return out;
    }
    // Flushed before fork so that text still buffered is not written twice, once by each process.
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
        ::close(fds[0]);
        if (timeoutSeconds) ::alarm(timeoutSeconds);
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
        // Streams are flushed by hand because _exit skips the normal exit cleanup, stdio flushing
        // included.
        std::cout.flush();
        std::cerr.flush();
        ::_exit(code);
    }
    ::close(fds[1]);
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0) out.said.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        out.exitCode = WEXITSTATUS(status);
        out.finished = out.exitCode == 0;
    } else if (WIFSIGNALED(status)) {
        out.signal = WTERMSIG(status);
    }
    size_t end = out.said.size();
    // Trims one trailing newline and takes the line before it: said "a\nb\n" gives last "b", and
    // an empty said leaves last empty.
    if (end && out.said[end - 1] == '\n') --end;
    size_t start = out.said.rfind('\n', end ? end - 1 : 0);
    start = start == std::string::npos ? 0 : start + 1;
    if (end > start) out.last = out.said.substr(start, end - start);
    return out;
}

}  // namespace standin
