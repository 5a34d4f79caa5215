#include "standin/OutputFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <streambuf>

namespace standin {

namespace {

// Buffered writes to a descriptor that remember the first failure's errno.
class FdBuf : public std::streambuf {
public:
    explicit FdBuf(int fd) : fFd(fd) { setp(fBuf, fBuf + sizeof fBuf); }
    int Errno() const { return fErrno; }
    bool Drain() {
        const char* p = pbase();
        size_t n = static_cast<size_t>(pptr() - pbase());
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
        setp(fBuf, fBuf + sizeof fBuf);
        return fErrno == 0;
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

private:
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

}  // namespace

OutputFiles::~OutputFiles() { Discard(); }

void OutputFiles::Discard() {
    for (const Staged& s : fStaged)
        if (!s.temporary.empty()) ::unlink(s.temporary.c_str());
    fStaged.clear();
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

// Holds an exclusive lock on a folder while it lives.
class FolderLock {
public:
    explicit FolderLock(const std::string& dir)
        : fFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fFd >= 0)
            while (::flock(fFd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() {
        if (fFd >= 0) ::close(fFd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fFd;
};

}  // namespace

bool OutputFiles::Add(const std::string& path, const std::function<void(std::ostream&)>& write, std::string& error) {
    if (FolderInTheWay(path, error)) {
        Discard();
        return false;
    }
    std::string dir = FolderOf(path);
    std::string base = path.substr(dir.size());
    std::string temporary = dir + "." + base + ".XXXXXX";
    int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) {
        error = path + ": cannot be written" + Reason(errno);
        return false;
    }
    fStaged.push_back(Staged{path, temporary});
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
        fStaged.erase(fStaged.begin(), fStaged.begin() + static_cast<std::ptrdiff_t>(i));
        Discard();
        return false;
    }
    fStaged.clear();
    return true;
}

}  // namespace standin
