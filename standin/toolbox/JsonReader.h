// Reading the host's JSON files (sessions, drawings, resource files) the
// same way: checked values, and complaints that say where the value stands
// as "file:line:column: /json/pointer: what is wrong".
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/HostTypes.h"

namespace standin {

using Json = nlohmann::json;

// What a reader found wrong: the place below the value being read (a JSON
// pointer suffix, empty for the value itself) and the message.
struct JsonBad {
    std::string below;
    std::string what;
};

// ---------------------------------------------------------------- places

// Nesting deeper than this is refused by every reader, not recursed into.
const size_t kMaxNesting = 400;

// "line:column" (both from 1) of a byte offset in text.
std::string LineColumn(std::string_view text, size_t offset);

// A key as one token of a JSON pointer.
std::string JsonPointerToken(const std::string& key);

// A pointer one step further down.
std::string Sub(const std::string& pointer, const std::string& key);
std::string Sub(const std::string& pointer, size_t index);

// The parser's complaint without its own "... column N: " lead: the caller
// puts the line and column in front in its own form.
std::string ParseComplaint(std::string what);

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

// Reads a whole file (or what a pipe gives, up to the bound); false with
// `error` naming the file: a folder or a device is "not a file".
bool ReadFile(const std::string& path, std::string& text, std::string& error);
constexpr uint64_t kReadFileMax = uint64_t{4} << 30;

// A JSON text read whole into a tree, for files small enough for that
// (sessions, resource files; drawings are read as a stream instead).
class JsonText {
public:
    JsonText(std::string text, std::string source);

    // False with `error` reading "source:line:column: what" on bad syntax or
    // nesting deeper than kMaxNesting.
    bool Parse(std::string& error);
    const Json& Root() const { return fRoot; }

    // "source:line:column: /pointer" of the value at pointer (or of the
    // nearest value that encloses it).
    std::string Place(const std::string& pointer) const;
    // "source:line:column: /pointer: what".
    std::string Message(const JsonBad& bad) const;

private:
    std::string fText;
    std::string fSource;
    Json fRoot;

    size_t Offset(const std::string& pointer) const;
};

// ---------------------------------------------------------------- values
// Each throws JsonBad{below, ...} when the value is not what it should be.

int64_t WholeNumber(const Json& v, int64_t lo, int64_t hi, const char* what, const std::string& below = "");
int32_t Coord(const Json& v, const std::string& below);
CoordPt Point2(const Json& v, const std::string& below);  // [x, y]
double Real(const Json& v, const char* what);              // null reads as NaN
double FiniteReal(const Json& v, const char* what);        // a number; null is refused
bool Flag(const Json& v, const char* what);
// A string, or {"hex": "..."} for bytes that are not UTF-8.
std::string Text(const Json& v, const char* what);
std::vector<int32_t> Ints(const Json& v, size_t n, const char* what);  // n coordinates
// An object whose keys are all among `keys`.
void OnlyKeys(const Json& v, const std::string& below, std::initializer_list<const char*> keys, const char* what);

// Two hex digits a byte; false on a bad digit or an odd length.
bool HexDecode(const std::string& hex, std::string& out);

// The position of k in names; -1 when it is not there.
template <size_t N>
int KeyIndex(const char* const (&names)[N], const std::string& k) {
    for (size_t i = 0; i < N; ++i)
        if (k == names[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace standin
