#include "standin/OutputFiles.h"

#include <fcntl.h>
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
    for (const Staged& s : fStaged) ::unlink(s.temporary.c_str());
    fStaged.clear();
}

bool OutputFiles::Add(const std::string& path, const std::function<void(std::ostream&)>& write, std::string& error) {
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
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
    for (size_t i = 0; i < fStaged.size(); ++i) {
        if (std::rename(fStaged[i].temporary.c_str(), fStaged[i].path.c_str()) != 0) {
            error = fStaged[i].path + ": cannot be written" + Reason(errno);
            fStaged.erase(fStaged.begin(), fStaged.begin() + static_cast<std::ptrdiff_t>(i));
            Discard();
            return false;
        }
    }
    fStaged.clear();
    return true;
}

}  // namespace standin
