/*
 * Reads JSON files and says where a problem lies. ReadFile loads the bytes under a size bound.
 * JsonText::Parse builds the tree through a SAX builder that limits nesting and words errors as
 * source:line:column. Offset re-reads the text with a second SAX walker to find where a JSON
 * pointer's value starts. The value readers check type and range and throw JsonBad with a pointer
 * relative to the value; Message and Place resolve such a pointer to a line and column.
 */
#include "standin/toolbox/JsonReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace standin {

// ---------------------------------------------------------------- places

std::string LineColumn(std::string_view text, size_t offset) {
    if (offset > text.size()) offset = text.size();
    // Line and column are 1-based and the offset is clamped to the text. Example: "ab\ncd" at
    // offset 4 gives 2:2.
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

// Example: "a/b~" becomes "a~1b~0". Each character is escaped on its own, so the order of the two
// rules does not matter.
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

std::string ParseComplaint(std::string what) {
    // "[json.exception.KIND.N] " names the library, not the fault.
    if (what.compare(0, 16, "[json.exception.") == 0) {
        size_t close = what.find("] ");
        if (close != std::string::npos) what.erase(0, close + 2);
    }
    const std::string overflow = "number overflow parsing '";
    if (what.compare(0, overflow.size(), overflow) == 0) {
        std::string number = what.substr(overflow.size());
        if (!number.empty() && number.back() == '\'') number.pop_back();
        return "the number " + number + " is too large (beyond about 1.8e308)";
    }
    size_t col = what.find("column ");
    if (col == std::string::npos) return what;
    size_t colon = what.find(": ", col);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    auto cannot = [&](int e) {
        error = path + ": cannot be read (" + std::strerror(e) + ")";
        return false;
    };
    // Every error names the path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return cannot(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // errno is saved before close, which may change it.
        const int e = errno;
        ::close(fd);
        return cannot(e);
    }
    // A folder or a device (/dev/zero never ends) is no file to read; a pipe
    // is read up to the bound.
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        ::close(fd);
        error = path + ": not a file";
        return false;
    }
    auto tooLarge = [&] {
        ::close(fd);
        error = path + ": too large to read (over " + std::to_string(kReadFileMax >> 20) + " MB)";
        return false;
    };
    // A regular file is sized up front. A pipe has no size, so only the check inside the loop
    // bounds it.
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kReadFileMax) return tooLarge();
    text.clear();
    // One read into a string of the file's size: drawings run to hundreds of megabytes.
    if (S_ISREG(st.st_mode) && st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return cannot(e);
        }
        if (n == 0) break;
        // The bound is checked for each chunk, which also catches a regular file that grows while
        // it is read.
        if (text.size() + static_cast<size_t>(n) > kReadFileMax) return tooLarge();
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// ---------------------------------------------------------------- a text read whole

namespace {

// Builds the tree of a JSON text, refusing nesting deeper than kMaxNesting
// before it costs anything; a complaint says where the reading stopped.
class Builder : public nlohmann::json_sax<Json> {
public:
    // Holds references to the text and source, which must outlive the builder. fPos is the lexer's
    // read position, moved by the iterators given to sax_parse.
    Builder(const std::string& text, const std::string& source, Json& root)
        : fText(text), fSource(source), fPos(text.data()), fRoot(root) {}

    bool Run(std::string& error) {
        CountingIterator first{fText.data(), &fPos}, last{fText.data() + fText.size(), &fPos};
        bool ok = Json::sax_parse(first, last, this);
        // A failure that left no message of its own gets a generic one.
        if (!ok) error = fError.empty() ? fSource + ": not JSON" : fError;
        return ok;
    }

    bool null() override { return Add(Json(nullptr)); }
    bool boolean(bool v) override { return Add(Json(v)); }
    bool number_integer(number_integer_t v) override { return Add(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Add(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Add(Json(v)); }
    bool string(string_t& v) override { return Add(Json(std::move(v))); }
    bool binary(binary_t&) override { return Stop("binary values are not JSON text"); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& k) override {
        // The key is kept on the open object's level until its value arrives, and Place puts the
        // value there.
        fLevels.back().key = k;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        // Position counts characters read, so the one at fault sits at position - 1.
        fError = fSource + ":" + LineColumn(fText, position > 0 ? position - 1 : 0) + ": " + ParseComplaint(ex.what());
        return false;
    }

private:
    struct Level {
        Json* value;
        std::string key;  // an object's key being read
    };
    const std::string& fText;
    const std::string& fSource;
    const char* fPos;
    Json& fRoot;
    std::vector<Level> fLevels;
    std::string fError;

    // Returns where the value now lives. The pointer to an array's last element stays valid while
    // that element is open, because nothing more is pushed into the array until it closes. A
    // duplicate key overwrites the earlier value.
    Json* Place(Json v) {
        if (fLevels.empty()) {
            fRoot = std::move(v);
            return &fRoot;
        }
        Json& parent = *fLevels.back().value;
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        Json& slot = parent[fLevels.back().key];
        slot = std::move(v);
        return &slot;
    }
    bool Add(Json v) {
        Place(std::move(v));
        return true;
    }
    bool Open(Json v) {
        // The depth is checked before placing, so a container that is too deep is never added to
        // the tree.
        if (fLevels.size() >= kMaxNesting) return Stop("nested too deeply");
        Json* at = Place(std::move(v));
        fLevels.push_back(Level{at, ""});
        return true;
    }
    bool Close() {
        fLevels.pop_back();
        return true;
    }
    // The pointer is built here only, for the message.
    bool Stop(const std::string& what) {
        std::string pointer;
        for (const Level& l : fLevels)
            pointer += "/" + (l.value->is_array() ? std::to_string(l.value->empty() ? 0 : l.value->size() - 1)
                                                  : JsonPointerToken(l.key));
        size_t read = static_cast<size_t>(fPos - fText.data());
        fError = fSource + ":" + LineColumn(fText, read > 0 ? read - 1 : 0) + ": " +
                 (pointer.empty() ? "" : pointer + ": ") + what;
        return false;
    }
};

// Where the value at one JSON pointer starts, or failing that the nearest
// value enclosing it: a walk that keeps no pointers, only whether the path
// so far is a prefix of the one sought.
class Finder : public nlohmann::json_sax<Json> {
public:
    // Example: "/a/b~1c" gives {"a", "b/c"}. An empty pointer gives no tokens, meaning the root. A
    // tilde followed by anything other than 0 or 1 stays as written.
    Finder(const std::string& text, const std::string& pointer) : fText(text), fPos(text.data()) {
        // "/a/b~1c" -> {"a", "b/c"}
        size_t at = 0;
        while (at < pointer.size()) {
            size_t next = pointer.find('/', at + 1);
            std::string raw = pointer.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            std::string token;
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
                    token += raw[i + 1] == '0' ? '~' : '/';
                    ++i;
                } else {
                    token += raw[i];
                }
            }
            fTarget.push_back(token);
            at = next == std::string::npos ? pointer.size() : next;
        }
    }

    // Returns the start of the deepest value on the path that was reached: 0 when only the root
    // was, or when the text is not JSON.
    size_t Run() {
        CountingIterator first{fText.data(), &fPos}, last{fText.data() + fText.size(), &fPos};
        Json::sax_parse(first, last, this);
        return fBest;
    }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(true); }
    bool number_unsigned(number_unsigned_t) override { return Value(true); }
    bool number_float(number_float_t, const string_t&) override { return Value(true); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& k) override {
        Level& l = fLevels.back();
        // A key is on the path only if its object is, it is no deeper than the target, and it
        // equals the token at its depth.
        l.onPath = l.parentOnPath && fLevels.size() <= fTarget.size() && k == fTarget[fLevels.size() - 1];
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    // A parse error ends the walk quietly, keeping the best offset found so far.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Level {
        bool array;
        bool parentOnPath;  // the container itself lies on the path sought
        int64_t index;
        bool onPath;        // the element or key being read does
    };
    const std::string& fText;
    const char* fPos;
    std::vector<std::string> fTarget;
    std::vector<Level> fLevels;
    size_t fBest = 0;

    // The lexer has just read the value's first token: a bracket, or the
    // whole of a scalar (and after a number, the character that ended it).
    // Its last character is where messages point. False ends the walk once
    // the value sought is found.
    bool Value(bool number = false) {
        // An array's index rises with each element and is compared as a decimal string with the
        // token at its depth.
        bool onPath = true;
        if (!fLevels.empty()) {
            Level& l = fLevels.back();
            if (l.array) {
                ++l.index;
                size_t d = fLevels.size() - 1;
                l.onPath = l.parentOnPath && d < fTarget.size() && std::to_string(l.index) == fTarget[d];
            }
            onPath = l.onPath;
        }
        if (!onPath) return true;
        size_t read = static_cast<size_t>(fPos - fText.data());
        // The lexer knows a number has ended only after reading the next character, so a number's
        // last character lies two back, not one.
        size_t back = number ? 2 : 1;
        fBest = read >= back ? read - back : 0;
        // Reaching the target's depth returns false, which stops sax_parse.
        return fLevels.size() < fTarget.size();
    }
    bool Open(bool array) {
        // A container is itself a value in its parent, so it is matched first; its children can be
        // on the path only if it is.
        if (!Value()) return false;
        bool parentOnPath = fLevels.empty() || fLevels.back().onPath;
        fLevels.push_back(Level{array, parentOnPath, -1, false});
        return true;
    }
    bool Close() {
        fLevels.pop_back();
        return true;
    }
};

}  // namespace

JsonText::JsonText(std::string text, std::string source) : fText(std::move(text)), fSource(std::move(source)) {}

bool JsonText::Parse(std::string& error) { return Builder(fText, fSource, fRoot).Run(error); }

size_t JsonText::Offset(const std::string& pointer) const { return Finder(fText, pointer).Run(); }

std::string JsonText::Place(const std::string& pointer) const {
    return fSource + ":" + LineColumn(fText, Offset(pointer)) + ": " + pointer;
}

std::string JsonText::Message(const JsonBad& bad) const {
    // An empty below means the value itself, so no pointer is printed.
    return fSource + ":" + LineColumn(fText, Offset(bad.below)) + ": " + (bad.below.empty() ? "" : bad.below + ": ") +
           bad.what;
}

// ---------------------------------------------------------------- values

int64_t WholeNumber(const Json& v, int64_t lo, int64_t hi, const char* what, const std::string& below) {
    // A float is refused even when it is whole, such as 2.0, because only integer JSON numbers
    // pass.
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            // Unsigned values are compared unsigned to avoid a narrowing cast. A negative lo
            // accepts any u up to hi; for example 2^63 against INT64_MAX fails.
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
    if (!v.is_array() || v.size() != 2) throw JsonBad{below, "a point is [x, y]"};
    // Errors point at /0 or /1 under below.
    return CoordPt(static_cast<int32_t>(WholeNumber(v[0], INT32_MIN, INT32_MAX, "x", Sub(below, 0))),
                   static_cast<int32_t>(WholeNumber(v[1], INT32_MIN, INT32_MAX, "y", Sub(below, 1))));
}

double Real(const Json& v, const char* what) {
    // A null reads as NaN.
    if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
    if (!v.is_number()) throw JsonBad{"", std::string(what) + " must be a number"};
    return v.get<double>();
}

double FiniteReal(const Json& v, const char* what) {
    // Unlike Real, a null is refused.
    if (!v.is_number()) throw JsonBad{"", std::string(what) + " must be a number"};
    return v.get<double>();
}

bool Flag(const Json& v, const char* what) {
    if (!v.is_boolean()) throw JsonBad{"", std::string(what) + " must be true or false"};
    return v.get<bool>();
}

std::string Text(const Json& v, const char* what) {
    if (v.is_string()) return v.get<std::string>();
    // The alternative is an object with exactly one key, hex. For example, {"hex": "4869"} reads
    // as "Hi".
    if (v.is_object() && v.size() == 1 && v.contains("hex") && v["hex"].is_string()) {
        std::string out;
        if (!HexDecode(v["hex"].get_ref<const std::string&>(), out)) throw JsonBad{"/hex", "not valid hex"};
        return out;
    }
    throw JsonBad{"", std::string(what) + " must be a string"};
}

std::vector<int32_t> Ints(const Json& v, size_t n, const char* what) {
    if (!v.is_array() || v.size() != n) throw JsonBad{"", std::string(what)};
    std::vector<int32_t> out;
    // An element's error points at its index, relative to v.
    for (size_t i = 0; i < n; ++i) out.push_back(Coord(v[i], Sub("", i)));
    return out;
}

void OnlyKeys(const Json& v, const std::string& below, std::initializer_list<const char*> keys, const char* what) {
    for (auto& [k, x] : v.items()) {
        (void)x;
        bool known = false;
        for (const char* name : keys) known = known || k == name;
        // The error points at the unknown key itself.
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
    // out is cleared first, so a failure can leave it partly filled.
    out.clear();
    // An odd length cannot be whole bytes.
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
