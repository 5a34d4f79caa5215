// The buffered output shared by the host's text formats (drawing files, SVG).
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace standin {

// Helpers shared by the drawing files, the session reader and the SVG writer.
std::string Base64Encode(const uint8_t* data, size_t size);
// The same text added to the end of `out`.
void Base64Append(std::string& out, const uint8_t* data, size_t size);
bool Base64Decode(const std::string& text, std::string& bytes);  // false on a bad character or length
bool ValidUtf8(const std::string& s);

// Text gathered in a buffer and written in chunks: a whole drawing never
// sits in memory as text.
class ChunkedOut {
public:
    explicit ChunkedOut(std::ostream& os) : fOs(os) { fBuf.reserve(kChunk + 4096); }
    ~ChunkedOut() { Flush(); }
    ChunkedOut(const ChunkedOut&) = delete;
    ChunkedOut& operator=(const ChunkedOut&) = delete;

    void MaybeFlush() {
        if (fBuf.size() >= kChunk) Flush();
    }
    void Flush() {
        fOs.write(fBuf.data(), static_cast<std::streamsize>(fBuf.size()));
        fFlushed += fBuf.size();
        fBuf.clear();
    }
    // Writes all but the buffer's last `keep` bytes.
    void FlushAllBut(size_t keep) {
        const size_t n = fBuf.size() - std::min(keep, fBuf.size());
        fOs.write(fBuf.data(), static_cast<std::streamsize>(n));
        fFlushed += n;
        fBuf.erase(0, n);
    }
    // Bytes written so far, in the stream and in the buffer.
    uint64_t Written() const { return fFlushed + fBuf.size(); }

protected:
    void AppendInt(int64_t v) {
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, v);
        fBuf.append(b, static_cast<size_t>(r.ptr - b));  // by length: a range goes through replace
    }

    static const size_t kChunk = 1 << 20;
    std::ostream& fOs;
    std::string fBuf;
    uint64_t fFlushed = 0;
};

}  // namespace standin
