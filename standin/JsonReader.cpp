/*
 * Reads JSON input and turns bad input into messages that name a file, line, column and JSON
 * pointer. JsonText parses a whole text. Only when a place is first asked for does it walk the
 * text again with a SAX handler, which records where each value starts under its pointer; a lookup
 * falls back to the nearest enclosing value. The value readers check a Json value's type and range
 * and throw JsonBad with a pointer relative to the value they were given, and Message turns that
 * into text. Text given as a hex object is decoded here too.
 */
#include "standin/JsonReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace standin {

// ---------------------------------------------------------------- places

std::string LineColumn(const std::string& text, size_t offset) {
    // Offsets past the end clamp to the end. Lines and columns count from 1 and columns count
    // bytes, so offset 3 of "ab\ncd" gives 2:1.
    if (offset > text.size()) offset = text.size();
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

// Escapes a key as a JSON pointer token, so "a/b~" becomes "a~1b~0".
std::string JsonPointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string Sub(const std::string& pointer, const std::string& key) { return pointer + "/" + JsonPointerToken(key); }
std::string Sub(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

// Keeps only the text after the library's own "column N: " position, since callers add their own
// line:column. Messages without that position are returned whole.
std::string ParseComplaint(std::string what) {
    size_t col = what.find("column ");
    if (col == std::string::npos) return what;
    size_t colon = what.find(": ", col);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    // One read into a string of the file's size: drawings run to hundreds of megabytes.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    text.clear();
    bool ok = true;
    // When the size can be found, the string is reserved up front; otherwise reading still works,
    // with the string growing as it goes.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0) text.reserve(static_cast<size_t>(size));
        std::rewind(f);
    }
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    // Only ferror, checked after the loop, tells a read error apart from end of file.
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- a text read whole

namespace {

// Where each value of a JSON text starts, by JSON pointer.
class Starts : public nlohmann::json_sax<Json> {
public:
    // fPos starts at the first byte and is handed to the counting iterators, so Value can tell how
    // far the lexer has read.
    Starts(const std::string& text, std::map<std::string, size_t>& out) : fText(text), fPos(text.data()), fAt(out) {}

    void Run() {
        CountingIterator first{fText.data(), &fPos}, last{fText.data() + fText.size(), &fPos};
        Json::sax_parse(first, last, this);
    }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(true); }
    bool number_unsigned(number_unsigned_t) override { return Value(true); }
    bool number_float(number_float_t, const string_t&) override { return Value(true); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    // An object is itself a value of its enclosing container, so it is recorded before its own
    // segment is pushed; its members then use that segment.
    bool start_object(std::size_t) override {
        Value();
        fSegs.push_back(Seg{false, -1, ""});
        return true;
    }
    bool key(string_t& k) override {
        // The key takes effect only at the member's value, which Value reads from the top segment.
        fSegs.back().key = k;
        return true;
    }
    bool end_object() override {
        fSegs.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        Value();
        // The index starts at -1 because Value increments it before each element, which gives the
        // first element 0.
        fSegs.push_back(Seg{true, -1, ""});
        return true;
    }
    bool end_array() override {
        fSegs.pop_back();
        return true;
    }
    // Returning false stops the walk, and Offset then falls back on whatever was recorded before
    // the error.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Seg {
        bool array;
        int64_t index;
        std::string key;
    };
    const std::string& fText;
    const char* fPos;
    std::vector<Seg> fSegs;
    std::map<std::string, size_t>& fAt;

    // The lexer has just read the value's first token: a bracket, or the
    // whole of a scalar (and after a number, the character that ended it).
    // Its last character is where messages point.
    bool Value(bool number = false) {
        if (!fSegs.empty() && fSegs.back().array) ++fSegs.back().index;
        std::string p;
        // Builds this value's pointer from the open segments; the root is the empty pointer.
        for (const Seg& s : fSegs) p += "/" + (s.array ? std::to_string(s.index) : JsonPointerToken(s.key));
        // With "[true]", after "true" 5 bytes have been read and a step back of 1 gives offset 4,
        // the "e". With "[12,3]" the lexer has also read the comma, 4 bytes in all, and a step
        // back of 2 gives offset 2, the "2".
        size_t read = static_cast<size_t>(fPos - fText.data());
        size_t back = number ? 2 : 1;
        // emplace keeps the first offset for a pointer, so with a duplicate key messages point at
        // the first occurrence.
        fAt.emplace(p, read >= back ? read - back : 0);
        return true;
    }
};

}  // namespace

JsonText::JsonText(std::string text, std::string source) : fText(std::move(text)), fSource(std::move(source)) {}

bool JsonText::Parse(std::string& error) {
    try {
        fRoot = Json::parse(fText);
    } catch (const Json::parse_error& e) {
        // e.byte counts the bytes read, so one less is the offset of the last byte read, where the
        // lexer stopped; an error before any byte is clamped to 0.
        error = fSource + ":" + LineColumn(fText, e.byte > 0 ? e.byte - 1 : 0) + ": " + ParseComplaint(e.what());
        return false;
    }
    return true;
}

size_t JsonText::Offset(std::string pointer) const {
    // The start table is built on the first call and reused after that; Parse never builds it.
    if (!fHaveStarts) {
        Starts(fText, fStarts).Run();
        fHaveStarts = true;
    }
    // The value itself, else the nearest enclosing value.
    for (;;) {
        // Trace: if "/a/b/3" was not recorded, the lookup tries "/a/b", then "/a", then the root
        // ""; with nothing recorded at all the result is offset 0.
        auto it = fStarts.find(pointer);
        if (it != fStarts.end()) return it->second;
        size_t slash = pointer.find_last_of('/');
        if (slash == std::string::npos) return 0;
        pointer.resize(slash);
    }
}

std::string JsonText::Place(const std::string& pointer) const {
    return fSource + ":" + LineColumn(fText, Offset(pointer)) + ": " + pointer;
}

std::string JsonText::Message(const JsonBad& bad) const {
    // An empty below names no pointer, so only the complaint follows the place.
    return fSource + ":" + LineColumn(fText, Offset(bad.below)) + ": " + (bad.below.empty() ? "" : bad.below + ": ") +
           bad.what;
}

// ---------------------------------------------------------------- values

int64_t WholeNumber(const Json& v, int64_t lo, int64_t hi, const char* what, const std::string& below) {
    // Unsigned and signed integers are compared in their own types so that large unsigned values
    // are not wrapped, and a negative lo bounds no unsigned value. With lo 0 and hi 10, 12 is out
    // of range and 3.0 is not a whole number.
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(hi) && (lo < 0 || u >= static_cast<uint64_t>(lo))) return static_cast<int64_t>(u);
        } else {
            int64_t i = v.get<int64_t>();
            if (i >= lo && i <= hi) return i;
        }
        throw JsonBad{below, std::string(what) + " must lie between " + std::to_string(lo) + " and " + std::to_string(hi)};
    }
    throw JsonBad{below, std::string(what) + " must be a whole number"};
}

int32_t Coord(const Json& v, const std::string& below) {
    return static_cast<int32_t>(WholeNumber(v, INT32_MIN, INT32_MAX, "a coordinate", below));
}

CoordPt Point2(const Json& v, const std::string& below) {
    // Each coordinate's complaint points at its own element, below/0 or below/1.
    if (!v.is_array() || v.size() != 2) throw JsonBad{below, "a point is [x, y]"};
    return CoordPt(static_cast<int32_t>(WholeNumber(v[0], INT32_MIN, INT32_MAX, "x", Sub(below, 0))),
                   static_cast<int32_t>(WholeNumber(v[1], INT32_MIN, INT32_MAX, "y", Sub(below, 1))));
}

double Real(const Json& v, const char* what) {
    // null reads as NaN, so a value can be left unset.
    if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
    if (!v.is_number()) throw JsonBad{"", std::string(what) + " must be a number"};
    return v.get<double>();
}

bool Flag(const Json& v, const char* what) {
    if (!v.is_boolean()) throw JsonBad{"", std::string(what) + " must be true or false"};
    return v.get<bool>();
}

std::string Text(const Json& v, const char* what) {
    if (v.is_string()) return v.get<std::string>();
    // Besides a plain string, accepts an object whose only key is hex holding a hex string, and
    // returns its decoded raw bytes; bad hex is reported below /hex.
    if (v.is_object() && v.size() == 1 && v.contains("hex") && v["hex"].is_string()) {
        std::string out;
        if (!HexDecode(v["hex"].get_ref<const std::string&>(), out)) throw JsonBad{"/hex", "not valid hex"};
        return out;
    }
    throw JsonBad{"", std::string(what) + " must be a string"};
}

std::vector<int32_t> Ints(const Json& v, size_t n, const char* what) {
    // The whole complaint is what. Element complaints point at /i relative to the array.
    if (!v.is_array() || v.size() != n) throw JsonBad{"", std::string(what)};
    std::vector<int32_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(Coord(v[i], Sub("", i)));
    return out;
}

void OnlyKeys(const Json& v, const std::string& below, std::initializer_list<const char*> keys, const char* what) {
    // Stops at the first key not in keys and points at that key under below.
    for (auto& [k, x] : v.items()) {
        (void)x;
        bool known = false;
        for (const char* name : keys) known = known || k == name;
        if (!known) throw JsonBad{Sub(below, k), "unknown key \"" + k + "\" in " + what};
    }
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool HexDecode(const std::string& h, std::string& out) {
    out.clear();
    // An odd length fails at once, while a bad digit fails midway with out holding the bytes
    // decoded so far. "4a" gives the byte 74.
    if (h.size() % 2) return false;
    out.reserve(h.size() / 2);
    for (size_t i = 0; i < h.size(); i += 2) {
        int hi = HexDigit(h[i]), lo = HexDigit(h[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

}  // namespace standin
