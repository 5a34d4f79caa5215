/*
 * Builds a static HTML index page from the file names of one folder. FolderFiles lists the
 * folder's visible names, and WriteIndexPage treats each ".log" name as one session. Each session
 * gets a nav link, a section that links its log and its ".json" drawing when present, and the
 * before, after, isometric and dialog pictures it finds by name. Escape guards text and attribute
 * values, and Href builds each link target.
 */
#include "standin/runner/IndexPage.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>

namespace standin {

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size check comes first so the start offset cannot wrap around; for "a.log" and ".log"
    // the comparison starts at offset 1.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// When s is shorter than head, compare sees fewer characters and returns nonzero, so the result is
// false.
bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// Text and attribute values: the HTML special characters escaped.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A relative link to a file of the same folder; "./" keeps a name with a
// colon from reading as a scheme, and bytes outside the safe set are escaped.
std::string Href(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "./";
    // Reading bytes as unsigned char keeps bytes of 128 and above non-negative, both for isalnum
    // and for the kHex indexes.
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high and low nibbles become two hex digits, so a space (0x20) turns into "%20".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void Picture(std::ostream& out, const std::string& file, const std::string& caption) {
    out << "<figure><a href=\"" << Href(file) << "\"><img src=\"" << Href(file) << "\" alt=\"" << Escape(caption)
        << "\"></a><figcaption>" << Escape(caption) << "</figcaption></figure>\n";
}

}  // namespace

std::vector<std::string> FolderFiles(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (const dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        // Skips ".", ".." and every other name that starts with a dot.
        if (!n.empty() && n[0] != '.') out.push_back(n);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

void WriteIndexPage(const std::vector<std::string>& files, std::ostream& out) {
    // A set gives fast lookups of the optional files for each session.
    const std::set<std::string> have(files.begin(), files.end());
    std::vector<std::string> sessions;
    for (const std::string& f : files)
        if (EndsWith(f, ".log")) sessions.push_back(f.substr(0, f.size() - 4));
    // Sessions are sorted here, so the page order does not depend on the order the caller passes.
    std::sort(sessions.begin(), sessions.end());

    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Velmora sessions</title>\n"
        << "<style>\n"
        << "body{font-family:sans-serif;margin:1em 2em;color:#202020}\n"
        << "section{border-top:1px solid #c0c0c0;padding:.5em 0 1em}\n"
        << "figure{display:inline-block;vertical-align:top;margin:0 1em 1em 0}\n"
        << "figure img{max-width:420px;max-height:420px;border:1px solid #e0e0e0;background:#fff}\n"
        << "figcaption{font-size:90%;color:#505050}\n"
        << "nav a{margin-right:.6em}\n"
        << "</style>\n</head>\n<body>\n<h1>Velmora sessions</h1>\n";
    out << "<nav>";
    for (const std::string& s : sessions) out << "<a href=\"#" << Escape(s) << "\">" << Escape(s) << "</a> ";
    out << "</nav>\n";
    for (const std::string& s : sessions) {
        // The section id is the same escaped name the nav link points to with "#".
        out << "<section id=\"" << Escape(s) << "\">\n<h2>" << Escape(s) << "</h2>\n<p>";
        out << "<a href=\"" << Href(s + ".log") << "\">log</a>";
        if (have.count(s + ".json")) out << " <a href=\"" << Href(s + ".json") << "\">drawing</a>";
        out << "</p>\n";
        if (have.count(s + ".before.svg")) Picture(out, s + ".before.svg", "before");
        if (have.count(s + ".svg")) Picture(out, s + ".svg", "after");
        if (have.count(s + ".iso.svg")) Picture(out, s + ".iso.svg", "isometric");
        // For session "run" and file "run-dialog-a.svg", the caption drops "run-" and ".svg",
        // which leaves "dialog-a".
        const std::string views = s + "-dialog-";
        for (const std::string& f : files)
            if (StartsWith(f, views) && EndsWith(f, ".svg")) Picture(out, f, f.substr(s.size() + 1, f.size() - s.size() - 5));
        out << "</section>\n";
    }
    out << "</body>\n</html>\n";
}

}  // namespace standin
