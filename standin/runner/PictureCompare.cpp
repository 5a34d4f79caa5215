/*
 * Compares a picture a run made with the stored one; both are SVG text written one element a line.
 * Lines splits the text, LayOut gives each line its enclosing groups and its top-level section,
 * and Runs cuts each section into hashed runs of at most kDigestRun lines. PictureDigest writes
 * those runs out as text. PictureDifferences reads a stored digest back and compares it run by
 * run, section by section; when the stored text is a whole picture, it diffs the lines by their
 * longest common subsequence. Each difference becomes one message naming the element, the groups
 * it lies in and an excerpt.
 */
#include "standin/runner/PictureCompare.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "standin/toolbox/JsonReader.h"  // ReadFile

namespace standin {

// ReadDigest compares only this prefix of a stored text's first line, which PictureDigest follows
// with ": N lines".
const char kPictureDigestHeading[] = "velmora picture digest 1";

namespace {

// Splits at each '\n' and makes no empty entry after a final line break, so "a\nb\n" and "a\nb"
// both give {"a", "b"}; PictureDifferences relies on this when only the final line break differs.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The value of attribute `name` on a line's first element; empty when none.
std::string Attr(const std::string& line, const char* name) {
    // The key needs a space right before the name and must come before the first '>', so an
    // attribute such as data-id does not match "id", and neither does one on a later element of
    // the same line.
    const std::string key = std::string(" ") + name + "=\"";
    const size_t tagEnd = line.find('>');
    const size_t at = line.find(key);
    if (at == std::string::npos || at > tagEnd) return "";
    const size_t from = at + key.size(), to = line.find('"', from);
    return to == std::string::npos ? "" : line.substr(from, to - from);
}

// What a line's element is called in a message: its tag, id or class, and name.
std::string ElementName(const std::string& line) {
    // A line with no '<' is text. Otherwise the tag name runs to the first space, '>' or '/'. An
    // id replaces it, a class is appended after a dot, and a data-name is added in quotes, so <g
    // id="layer-2" data-name="Walls"> is named layer-2 "Walls".
    const size_t lt = line.find('<');
    if (lt == std::string::npos) return "text";
    const bool closing = line.compare(lt, 2, "</") == 0;
    const size_t from = lt + (closing ? 2 : 1);
    size_t end = line.find_first_of(" >/", from);
    if (end == std::string::npos) end = line.size();
    std::string name = (closing ? "end of " : "") + line.substr(from, end - from);
    const std::string id = Attr(line, "id"), cls = Attr(line, "class"), data = Attr(line, "data-name");
    if (!id.empty()) name = id;
    else if (!cls.empty()) name += "." + cls;
    if (!data.empty()) name += " \"" + data + "\"";
    return name;
}

// For each line, the groups it lies in, outermost first, and the section
// (the top-level element) it belongs to.
struct Layout {
    std::vector<std::string> context;  // "layer-2 \"Walls\" > tool-use"; empty at the top
    std::vector<size_t> section;       // index into names
    std::vector<std::string> names;    // each section's element name
};

// Keeps a stack of the open groups' names. A line read while no group is open starts a new section
// named after it, so each top-level line is a section of its own. Context is taken before the
// line's own push or pop, so a group's opening line lies in its parents and its closing "</g>"
// line still lies in the group.
Layout LayOut(const std::vector<std::string>& lines) {
    Layout out;
    std::vector<std::string> open;
    for (const std::string& line : lines) {
        const size_t lead = line.find_first_not_of(' ');
        const std::string t = lead == std::string::npos ? "" : line.substr(lead);
        if (open.empty()) out.names.push_back(ElementName(t));
        std::string context;
        for (const std::string& g : open) context += (context.empty() ? "" : " > ") + g;
        out.context.push_back(context);
        out.section.push_back(out.names.empty() ? 0 : out.names.size() - 1);
        // Only a line that opens a group without closing it on the same line, and without ending
        // in "/>", pushes; a "</g>" with nothing open is ignored instead of popping.
        const bool opens = t.compare(0, 3, "<g ") == 0 || t.compare(0, 3, "<g>") == 0;
        if (opens && t.find("</g>") == std::string::npos && t.compare(t.size() >= 2 ? t.size() - 2 : 0, 2, "/>") != 0)
            open.push_back(ElementName(t));
        else if (t.compare(0, 4, "</g>") == 0 && !open.empty())
            open.pop_back();
    }
    return out;
}

// Xors each byte in, then multiplies the state. Passing an earlier result as h continues the hash,
// so a run's hash is the hash of its lines joined, each with its '\n'.
uint64_t Fnv1a(const std::string& s, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

struct Run {
    size_t first = 0, count = 0;  // lines, from 1
    uint64_t hash = 0;
    std::string section;
    size_t sectionIndex = 0;
};

// A run ends at its section's end or after kDigestRun lines, whichever comes first. A 600-line
// section gives runs of 256, 256 and 88 lines, and lines added in one section never shift the runs
// of another.
std::vector<Run> Runs(const std::vector<std::string>& lines, const Layout& layout) {
    std::vector<Run> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t s = layout.section[i];
        if (out.empty() || out.back().sectionIndex != s || out.back().count == kDigestRun) {
            Run r;
            r.first = i + 1;
            r.section = layout.names[s];
            r.sectionIndex = s;
            // Each run starts from the hash of nothing, so its hash depends only on its own lines.
            r.hash = Fnv1a("");
            out.push_back(r);
        }
        out.back().hash = Fnv1a(lines[i] + "\n", out.back().hash);
        ++out.back().count;
    }
    return out;
}

std::string Hex(uint64_t v) {
    char b[17];
    // Sixteen zero-padded hex digits, which ReadDigest reads back with %llx; the 17th byte holds
    // the terminating NUL.
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

std::string Excerpt(const std::string& line) {
    const size_t lead = line.find_first_not_of(' ');
    std::string t = lead == std::string::npos ? "" : line.substr(lead);
    // Leading spaces are dropped first; a longer line keeps 157 characters plus three dots, 160 in
    // all.
    if (t.size() > 160) t = t.substr(0, 157) + "...";
    return t;
}

// i indexes from 0; messages count lines from 1.
std::string Where(const Layout& layout, const std::vector<std::string>& lines, size_t i) {
    std::string s = "line " + std::to_string(i + 1) + ", " + ElementName(lines[i]);
    if (!layout.context[i].empty()) s += " in " + layout.context[i];
    return s;
}

// Reads a stored digest back into its runs; false when it is not one.
bool ReadDigest(const std::string& text, std::vector<Run>& runs, size_t& lineCount) {
    // The line count after the heading is read as ": N"; lineCount stays 0 when it cannot be read.
    std::istringstream in(text);
    std::string heading;
    if (!std::getline(in, heading) || heading.compare(0, sizeof kPictureDigestHeading - 1, kPictureDigestHeading) != 0)
        return false;
    lineCount = 0;
    std::sscanf(heading.c_str() + sizeof kPictureDigestHeading - 1, ": %zu", &lineCount);
    for (std::string line; std::getline(in, line);) {
        Run r;
        unsigned long long first = 0, count = 0, hash = 0, section = 0;
        // %n records where the section's name starts, and used stays 0 when the scan stopped
        // before it. A section number beyond the runs read so far rejects the text, which bounds
        // the per-section table DigestDifferences builds.
        int used = 0;
        if (std::sscanf(line.c_str(), "%llu %llu %llx %llu %n", &first, &count, &hash, &section, &used) < 4 || used == 0 ||
            section > runs.size())
            return false;
        r.first = first;
        r.count = count;
        r.hash = hash;
        r.sectionIndex = section;
        r.section = line.substr(static_cast<size_t>(used));
        runs.push_back(r);
    }
    return true;
}

// Differences between a stored digest and the picture made, section by section.
void DigestDifferences(const std::vector<Run>& want, size_t wantLines, const std::vector<std::string>& lines,
                       std::vector<std::string>& out) {
    // The made picture is cut into runs the same way the digest was, so an unchanged section gives
    // the same counts and hashes.
    const Layout layout = LayOut(lines);
    const std::vector<Run> got = Runs(lines, layout);
    if (wantLines != lines.size())
        out.push_back("the picture has " + std::to_string(lines.size()) + " lines, the stored one " +
                      std::to_string(wantLines));
    // Groups runs by section number in their order, so that section s of both pictures can be
    // compared run by run.
    auto bySection = [](const std::vector<Run>& runs) {
        std::vector<std::vector<const Run*>> s;
        for (const Run& r : runs) {
            if (s.size() <= r.sectionIndex) s.resize(r.sectionIndex + 1);
            s[r.sectionIndex].push_back(&r);
        }
        return s;
    };
    const auto w = bySection(want), g = bySection(got);
    if (w.size() != g.size())
        out.push_back("the picture has " + std::to_string(g.size()) + " top-level elements, the stored one " +
                      std::to_string(w.size()));
    // Sections are paired by position, not by name; a missing or extra section is reported by its
    // first line.
    for (size_t s = 0; s < std::max(w.size(), g.size()); ++s) {
        if (s >= g.size()) {
            out.push_back("the stored " + w[s].front()->section + " (lines from " + std::to_string(w[s].front()->first) +
                          ") is not in the picture");
            continue;
        }
        if (s >= w.size()) {
            out.push_back(Where(layout, lines, g[s].front()->first - 1) + ": not in the stored picture");
            continue;
        }
        size_t wCount = 0, gCount = 0;
        for (const Run* r : w[s]) wCount += r->count;
        for (const Run* r : g[s]) gCount += r->count;
        const std::string name = g[s].front()->section;
        if (name != w[s].front()->section)
            out.push_back("top-level element " + std::to_string(s + 1) + " is " + name + ", stored: " +
                          w[s].front()->section);
        // k counts the leading runs equal in both hash and length. Only the first differing run is
        // reported, as a range of lines in the made picture, since a digest keeps no line text to
        // compare further.
        size_t k = 0;
        while (k < w[s].size() && k < g[s].size() && w[s][k]->hash == g[s][k]->hash && w[s][k]->count == g[s][k]->count) ++k;
        if (k == w[s].size() && k == g[s].size()) continue;
        std::string what = name + ": ";
        if (wCount != gCount) what += std::to_string(gCount) + " lines, stored " + std::to_string(wCount) + "; ";
        if (k < g[s].size()) {
            const Run& r = *g[s][k];
            what += "lines " + std::to_string(r.first) + "-" + std::to_string(r.first + r.count - 1) +
                    " differ from the stored ones, the first of them " + Where(layout, lines, r.first - 1) + ": " +
                    Excerpt(lines[r.first - 1]);
        } else {
            // Every made run matched but the stored section has more; the message gives the last
            // line the made section reaches.
            what += "the stored picture goes on past line " + std::to_string(g[s].back()->first + g[s].back()->count - 1);
        }
        out.push_back(what);
    }
}

// Differences between two pictures' lines: the common beginning and end set
// aside, the rest matched by their longest common subsequence where that is
// small enough to reckon, else named from its first line.
void TextDifferences(const std::vector<std::string>& a, const std::vector<std::string>& b, std::vector<std::string>& out) {
    const Layout la = LayOut(a), lb = LayOut(b);
    // Sets aside the common beginning p and the common end s; the end loop is bounded by what the
    // beginning left, so the two never claim the same line.
    size_t p = 0;
    while (p < a.size() && p < b.size() && a[p] == b[p]) ++p;
    size_t s = 0;
    while (s < a.size() - p && s < b.size() - p && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
    const size_t n = a.size() - p - s, m = b.size() - p - s;
    // The edit script: 'r' a line of a gone, 'a' a line of b new, '=' kept.
    std::string script;
    // The table has (n+1)(m+1) 32-bit cells, so this bound keeps it near 16 MB. Beyond it, every
    // middle line of a counts as removed and every one of b as added, and the pairing below
    // matches them line for line.
    if (n * m <= 4000000) {
        std::vector<uint32_t> t((n + 1) * (m + 1), 0);
        auto at = [&](size_t i, size_t j) -> uint32_t& { return t[i * (m + 1) + j]; };
        // Filled from the end: at(i, j) is the length of the longest common subsequence of a's
        // middle from i and b's middle from j, with row n and column m left at 0.
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                at(i, j) = a[p + i] == b[p + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        size_t i = 0, j = 0;
        // When the lines differ, b's line is taken as added if skipping it keeps a subsequence at
        // least as long, so between equal choices additions come first.
        while (i < n || j < m) {
            if (i < n && j < m && a[p + i] == b[p + j]) {
                script += '=';
                ++i;
                ++j;
            } else if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j))) {
                script += 'a';
                ++j;
            } else {
                script += 'r';
                ++i;
            }
        }
    } else {
        script = std::string(n, 'r') + std::string(m, 'a');
    }
    // Runs of removed then added lines pair up: a line that changed.
    size_t i = p, j = p, k = 0;
    // i and j index the whole of a and b, starting after the common beginning.
    while (k < script.size()) {
        if (script[k] == '=') {
            ++i, ++j, ++k;
            continue;
        }
        // A block of non-'=' entries is counted without regard to order, and its q-th removed line
        // is paired with its q-th added line as one changed line. With "rra", a's first line is
        // reported as changed into b's line and its second as gone.
        size_t removed = 0, added = 0, e = k;
        while (e < script.size() && script[e] != '=') (script[e] == 'r' ? removed : added)++, ++e;
        for (size_t q = 0; q < std::max(removed, added); ++q) {
            // A removed line has no place in the picture made, so its message names the made line
            // that follows the block, 1-based: j + added + 1.
            if (q < removed && q < added)
                out.push_back(Where(lb, b, j + q) + ": " + Excerpt(b[j + q]) + "\n    stored: " + Excerpt(a[i + q]));
            else if (q < removed)
                out.push_back("gone before line " + std::to_string(j + added + 1) + " of the picture: " +
                              ElementName(a[i + q]) + (la.context[i + q].empty() ? "" : " in " + la.context[i + q]) +
                              ": " + Excerpt(a[i + q]));
            else
                out.push_back(Where(lb, b, j + q) + ": not in the stored picture: " + Excerpt(b[j + q]));
        }
        // Both indexes move past the whole block; a kept line advances them together above.
        i += removed;
        j += added;
        k = e;
    }
}

}  // namespace

// The heading carries the line count, then one line per run in the form ReadDigest expects: first
// line, length, hash in hex, section number and section name.
std::string PictureDigest(const std::string& svg) {
    const std::vector<std::string> lines = Lines(svg);
    const Layout layout = LayOut(lines);
    std::string out = std::string(kPictureDigestHeading) + ": " + std::to_string(lines.size()) + " lines\n";
    for (const Run& r : Runs(lines, layout))
        out += std::to_string(r.first) + " " + std::to_string(r.count) + " " + Hex(r.hash) + " " +
               std::to_string(r.sectionIndex) + " " + r.section + "\n";
    return out;
}

std::vector<std::string> PictureDifferences(const std::string& want, const std::string& got, size_t most) {
    std::vector<std::string> out;
    // Equal texts return at once, before the stored one is tried as a digest.
    if (want == got) return out;
    const std::vector<std::string> lines = Lines(got);
    std::vector<Run> runs;
    size_t wantLines = 0;
    if (ReadDigest(want, runs, wantLines)) {
        DigestDifferences(runs, wantLines, lines, out);
    } else {
        TextDifferences(Lines(want), lines, out);
        // Equal but for the end of the last line.
        if (out.empty()) out.push_back("the picture ends differently (a final line break)");
    }
    // With the default most of 12 and 20 differences, 12 are kept and "... and 8 more" is added as
    // a thirteenth line.
    if (out.size() > most) {
        const size_t more = out.size() - most;
        out.resize(most);
        out.push_back("... and " + std::to_string(more) + " more");
    }
    return out;
}

int ComparePictureMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char usage[] =
        "usage: velmora compare-picture STORED MADE   (STORED a picture or its digest; exit 0 equal, 3 not)\n"
        "       velmora compare-picture --digest MADE (the digest stored for a large picture)\n";
    std::string error, a, b;
    // --digest takes exactly one file and writes its digest to out; that output is what gets
    // stored for a large picture.
    if (args.size() == 2 && args[0] == "--digest") {
        if (!ReadFile(args[1], b, error)) {
            err << "velmora: " << error << "\n";
            return 1;
        }
        out << PictureDigest(b);
        return 0;
    }
    if (args.size() != 2) {
        err << usage;
        return 1;
    }
    // The stored file is read first, and a second read is not tried when it fails; error names the
    // file that failed.
    if (!ReadFile(args[0], a, error) || !ReadFile(args[1], b, error)) {
        err << "velmora: " << error << "\n";
        return 1;
    }
    const std::vector<std::string> d = PictureDifferences(a, b);
    for (const std::string& line : d) out << "  " << line << "\n";
    // Each difference is printed indented by two spaces; exit 3 means they differ.
    return d.empty() ? 0 : 3;
}

}  // namespace standin
