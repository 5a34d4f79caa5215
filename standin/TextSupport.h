// Pieces shared by the host's text formats: the buffered output of drawing
// files and SVG, and what the JSON readers of drawings and sessions need to
// say where a value stands.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>

namespace standin {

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
        fBuf.clear();
    }

protected:
    void AppendInt(int64_t v) {
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, v);
        fBuf.append(b, r.ptr);
    }

    static const size_t kChunk = 1 << 20;
    std::ostream& fOs;
    std::string fBuf;
};

// Walks the text for the JSON parser and leaves in *cell how far it read,
// so that a complaint about a value can say where the value ended.
struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p;
    const char** cell;

    reference operator*() const { return *p; }
    CountingIterator& operator++() {
        ++p;
        *cell = p;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const CountingIterator& o) const { return p == o.p; }
    bool operator!=(const CountingIterator& o) const { return p != o.p; }
};

// A key as one token of a JSON pointer.
inline std::string JsonPointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// The parser's complaint without its own "... column N: " lead: the caller
// puts the line and column in front in its own form.
inline std::string ParseComplaint(std::string what) {
    size_t col = what.find("column ");
    if (col == std::string::npos) return what;
    size_t colon = what.find(": ", col);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace standin
