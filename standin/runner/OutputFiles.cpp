#include "standin/runner/OutputFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <vector>

namespace standin {

namespace {

// Buffered writes to a descriptor that remember the first failure's errno.
class FdBuf : public std::streambuf {
public:
    explicit FdBuf(int fd) : fFd(fd) { setp(fBuf, fBuf + sizeof fBuf); }
    int Errno() const { return fErrno; }
    bool Drain() {
        const bool ok = WriteAll(pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(fBuf, fBuf + sizeof fBuf);
        return ok;
    }

protected:
    int overflow(int c) override {
        if (!Drain()) return traits_type::eof();
        if (c != traits_type::eof()) {
            *pptr() = static_cast<char>(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }
    // Writers hand over text a megabyte at a time: what does not fit goes to
    // the file as it stands, not copied through the buffer first.
    std::streamsize xsputn(const char* s, std::streamsize count) override {
        if (count <= 0) return 0;
        const size_t n = static_cast<size_t>(count);
        if (n > static_cast<size_t>(epptr() - pptr())) {
            if (!Drain()) return 0;
            if (n >= sizeof fBuf) return WriteAll(s, n) ? count : 0;
        }
        std::memcpy(pptr(), s, n);
        pbump(static_cast<int>(n));
        return count;
    }

private:
    bool WriteAll(const char* p, size_t n) {
        while (n > 0 && fErrno == 0) {
            ssize_t w = ::write(fFd, p, n);
            if (w < 0) {
                if (errno == EINTR) continue;
                fErrno = errno;
            } else {
                p += w;
                n -= static_cast<size_t>(w);
            }
        }
        return fErrno == 0;
    }

    int fFd;
    int fErrno = 0;
    char fBuf[1 << 16];
};

// What a file made with open(2) would get: mkstemp makes it private.
mode_t CreationMode() {
    static const mode_t mode = [] {
        mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

std::string Reason(int err) { return std::string(" (") + std::strerror(err) + ")"; }

// Temporaries not yet renamed or removed, for a crash to remove: a signal
// handler may only use what is already in place, so the names are kept in
// fixed slots and unlink(2) is all it calls. A set of more files than
// slots leaves the rest to the destructor.
const int kCrashSlots = 16;
char gCrashNames[kCrashSlots][PATH_MAX];
volatile sig_atomic_t gCrashUsed[kCrashSlots];

const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGXFSZ, SIGXCPU};
struct sigaction gPrevious[sizeof kCrashSignals / sizeof kCrashSignals[0]];

// Removes the temporaries, then lets whatever handled the signal before
// (the default, a sanitizer's report) have it.
void RemoveOnCrash(int sig) {
    for (int i = 0; i < kCrashSlots; ++i)
        if (gCrashUsed[i]) ::unlink(gCrashNames[i]);
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
        if (kCrashSignals[i] == sig) ::sigaction(sig, &gPrevious[i], nullptr);
    ::raise(sig);
}

// Once per process, on a stack of its own so that running out of stack
// still reaches the handler.
void InstallCrashCleanup() {
    static const bool installed = [] {
        static char stack[1 << 16];
        stack_t ss{};
        if (::sigaltstack(nullptr, &ss) == 0 && (ss.ss_flags & SS_DISABLE)) {
            ss.ss_sp = stack;
            ss.ss_size = sizeof stack;
            ss.ss_flags = 0;
            ::sigaltstack(&ss, nullptr);
        }
        struct sigaction sa {};
        sa.sa_handler = RemoveOnCrash;
        sa.sa_flags = SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
            ::sigaction(kCrashSignals[i], &sa, &gPrevious[i]);
        return true;
    }();
    (void)installed;
}

void WatchOnCrash(const std::string& name) {
    if (name.size() >= PATH_MAX) return;
    InstallCrashCleanup();
    for (int i = 0; i < kCrashSlots; ++i)
        if (!gCrashUsed[i]) {
            std::memcpy(gCrashNames[i], name.c_str(), name.size() + 1);
            gCrashUsed[i] = 1;
            return;
        }
}

void UnwatchOnCrash(const std::string& name) {
    for (int i = 0; i < kCrashSlots; ++i)
        if (gCrashUsed[i] && name == gCrashNames[i]) {
            gCrashUsed[i] = 0;
            return;
        }
}

}  // namespace

OutputFiles::~OutputFiles() { Discard(); }

void OutputFiles::Discard() {
    for (const Staged& s : fStaged)
        if (!s.temporary.empty()) {
            ::unlink(s.temporary.c_str());
            UnwatchOnCrash(s.temporary);
        }
    Release();
    fStaged.clear();
}

void OutputFiles::Release() {
    for (Staged& s : fStaged)
        if (s.held >= 0) {
            ::close(s.held);
            s.held = -1;
        }
}

namespace {

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A folder where an output is to go would take no file: the set is refused
// with its name before anything is written or replaced.
bool FolderInTheWay(const std::string& path, std::string& error) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    error = path + ": a folder of that name is in the way";
    return true;
}

// The folders this process holds locked: each one's descriptor and how
// many holders share it.
struct HeldFolder {
    int fd = -1;
    int holders = 0;
};
std::mutex gHeldMutex;
std::map<std::string, HeldFolder> gHeld;

std::string FolderKey(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir.empty() ? "." : dir;
}

using FolderLock = OutputFolderLock;

const time_t kFreshSeconds = 10;

// mkstemp's letters.
bool TemporaryTail(const std::string& s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

OutputFolderLock::OutputFolderLock(const std::string& dir) {
    // Known by the folder itself, not how it was named: a second lock of
    // the same folder in this process would wait for the first for ever.
    const std::string path = FolderKey(dir);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    fKey = fd >= 0 && ::fstat(fd, &st) == 0 ? std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) : path;
    std::lock_guard<std::mutex> guard(gHeldMutex);
    HeldFolder& h = gHeld[fKey];
    if (h.holders++ > 0) {
        if (fd >= 0) ::close(fd);
        return;
    }
    h.fd = fd;
    if (h.fd >= 0)
        while (::flock(h.fd, LOCK_EX) != 0 && errno == EINTR) {
        }
}

OutputFolderLock::~OutputFolderLock() {
    std::lock_guard<std::mutex> guard(gHeldMutex);
    auto it = gHeld.find(fKey);
    if (it == gHeld.end() || --it->second.holders > 0) return;
    if (it->second.fd >= 0) ::close(it->second.fd);
    gHeld.erase(it);
}

void RemoveStaleTemporaries(const std::string& dir, const std::function<bool(const std::string&)>& ours) {
    const std::string key = FolderKey(dir);
    DIR* d = ::opendir(key.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() < 9 || n[0] != '.' || n[n.size() - 7] != '.' || !TemporaryTail(n.substr(n.size() - 6))) continue;
        if (ours(n.substr(1, n.size() - 8))) stale.push_back(key + "/" + n);
    }
    ::closedir(d);
    for (const std::string& path : stale) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st;
        // A set still being written holds its lock: only the unheld go, and
        // only when older than the moment between a temporary's making and
        // its locking.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < ::time(nullptr) - kFreshSeconds &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

bool OutputFiles::Add(const std::string& path, const std::function<void(std::ostream&)>& write, std::string& error) {
    if (FolderInTheWay(path, error)) {
        Discard();
        return false;
    }
    std::string dir = FolderOf(path);
    std::string base = path.substr(dir.size());
    std::string temporary = dir + "." + base + ".XXXXXX";
    int fd = ::mkstemp(&temporary[0]), held = -1;
    // Locked while the set lives: no other run takes it for one a killed run left.
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        error = path + ": cannot be written" + Reason(errno);
        return false;
    }
    fStaged.push_back(Staged{path, temporary, held});
    WatchOnCrash(temporary);
    int err = 0;
    {
        FdBuf buf(fd);
        std::ostream out(&buf);
        write(out);
        out.flush();
        err = buf.Errno();
        if (!err && !out) err = EIO;
    }
    if (!err && ::fchmod(fd, CreationMode()) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) {
        error = path + ": cannot be written" + Reason(err);
        return false;
    }
    return true;
}

bool OutputFiles::Commit(std::string& error) {
    if (fStaged.empty()) return true;
    FolderLock lock(FolderOf(fStaged.front().path));
    for (const Staged& s : fStaged)
        if (FolderInTheWay(s.path, error)) {
            Discard();
            return false;
        }
    for (size_t i = 0; i < fStaged.size(); ++i) {
        const Staged& s = fStaged[i];
        if (s.temporary.empty()) {
            if (::unlink(s.path.c_str()) == 0 || errno == ENOENT) continue;
        } else if (std::rename(s.temporary.c_str(), s.path.c_str()) == 0) {
            fReplaced = true;
            continue;
        }
        error = s.path + ": cannot be " + (s.temporary.empty() ? "removed" : "written") + Reason(errno);
        for (size_t k = 0; k < i; ++k) {
            UnwatchOnCrash(fStaged[k].temporary);
            if (fStaged[k].held >= 0) ::close(fStaged[k].held);
        }
        fStaged.erase(fStaged.begin(), fStaged.begin() + static_cast<std::ptrdiff_t>(i));
        Discard();
        return false;
    }
    for (const Staged& s : fStaged) UnwatchOnCrash(s.temporary);
    Release();
    fStaged.clear();
    return true;
}

}  // namespace standin
