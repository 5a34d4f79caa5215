// The runner's index page: every link and picture it names is a file of the
// folder (or a place on the page), and each session gets its own section.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "standin/runner/IndexPage.h"

namespace {

// %XX escapes undone, the leading "./" dropped.
std::string FileOf(const std::string& link) {
    std::string s = link.rfind("./", 0) == 0 ? link.substr(2) : link;
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::string(from).size(), to);
    return s;
}

std::vector<std::string> Attrs(const std::string& page, const char* name) {
    std::vector<std::string> out;
    std::regex re(std::string(" ") + name + "=\"([^\"]*)\"");
    for (std::sregex_iterator it(page.begin(), page.end(), re), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
}

}  // namespace

// Links are relative (the page opens from the file system), resolve to the
// folder's files or to ids on the page, and each session shows what it has.
TEST(IndexPage, EveryLinkResolvesAndEachSessionShowsItsPictures) {
    const std::vector<std::string> files = {
        "a.before.svg", "a.iso.svg", "a.json", "a.log", "a.svg", "a-dialog-12000-item-7.svg", "a-2.log", "a-2.svg",
        "odd name & <x>.log", "odd name & <x>.svg", "notes.txt", "c:d.log"};
    std::ostringstream out;
    standin::WriteIndexPage(files, out);
    const std::string page = out.str();
    ASSERT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);

    const std::set<std::string> have(files.begin(), files.end());
    std::set<std::string> ids;
    for (const std::string& id : Attrs(page, "id")) ids.insert(Unescape(id));
    std::map<std::string, int> linked;
    for (const char* kind : {"href", "src"})
        for (const std::string& v : Attrs(page, kind)) {
            std::string link = Unescape(v);
            if (link[0] == '#') {
                EXPECT_TRUE(ids.count(link.substr(1))) << link;
                continue;
            }
            EXPECT_EQ(link.rfind("./", 0), 0u) << "not relative to the page: " << link;
            EXPECT_EQ(link.find(':'), std::string::npos) << "could read as a scheme: " << link;
            EXPECT_TRUE(have.count(FileOf(link))) << link;
            ++linked[FileOf(link)];
        }
    // One section a log; the pictures each shown (and linked) once.
    EXPECT_EQ(ids, (std::set<std::string>{"a", "a-2", "odd name & <x>", "c:d"}));
    for (const char* f : {"a.before.svg", "a.svg", "a.iso.svg", "a-dialog-12000-item-7.svg", "a-2.svg"})
        EXPECT_EQ(linked[f], 2) << f;  // the image and its link
    for (const char* f : {"a.log", "a.json", "a-2.log", "c:d.log"}) EXPECT_EQ(linked[f], 1) << f;
    EXPECT_EQ(linked.count("notes.txt"), 0u);
    EXPECT_EQ(linked.count("a-2.json"), 0u);  // not there: not linked
    // a's dialog view is not taken for a-2's, nor a-2's pictures for a's.
    size_t a = page.find("<section id=\"a\""), a2 = page.find("<section id=\"a-2\"");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(a2, std::string::npos);
    std::string second = page.substr(a2, page.find("</section>", a2) - a2);
    EXPECT_EQ(second.find("dialog"), std::string::npos) << second;
    EXPECT_EQ(second.find("before"), std::string::npos) << second;
}
