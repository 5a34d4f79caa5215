// Resource files: what a well-formed one gives, and a message naming the
// file, line, column and JSON pointer for each kind of malformed one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "standin/toolbox/Resources.h"

using namespace standin;

namespace {

// Gives each test its own folder from mkdtemp with one resource file path inside; TearDown removes
// the file first because rmdir only takes away an empty folder.
class ResourceFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velmora-rsrc-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        fDir = tmpl;
        fPath = fDir + "/r.rsrc.json";
    }
    void TearDown() override {
        std::remove(fPath.c_str());
        ::rmdir(fDir.c_str());
    }
    // Writes the text through a temporary ofstream, which is closed and flushed at the end of that
    // statement, so Load reads the whole text.
    bool Load(const std::string& text, Resources& res) {
        std::ofstream(fPath) << text;
        return res.Load(fPath);
    }
    std::string fDir, fPath;
};

// One refused file: its trace name, its text, and the message expected after the file's path and a
// colon.
struct BadFile {
    const char* name;
    const char* text;
    const char* message;  // after "<path>:"
};

// The place is the value's first token: its last character (a bracket,
// a string's closing quote, a number's last digit).
const BadFile kBadFiles[] = {
    {"syntax", "{\"strings\": {\n  \"128\": [\"a\",]}}",
     "2:15: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
    {"not an object", "[1]", "1:1: a resource file is a JSON object"},
    {"unknown key", "{\n  \"string\": {}}", "2:13: /string: unknown key \"string\" in a resource file"},
    {"id not a number", "{\"strings\": {\n  \"12x\": [\"a\"]}}",
     "2:10: /strings/12x: a resource id is a whole number from -32768 to 32767, not \"12x\""},
    {"id too large", "{\"menus\": {\n  \"40000\": [\"a\"]}}",
     "2:12: /menus/40000: a resource id is a whole number from -32768 to 32767, not \"40000\""},
    {"list by id not an object", "{\n  \"cursors\": [1]}", "2:14: /cursors: cursors is an object by resource id"},
    {"strings not a list", "{\"strings\": {\n  \"128\": \"a\"}}", "2:12: /strings/128: a list of strings is expected"},
    {"entry not a string", "{\"strings\": {\n  \"128\": [\"a\", 2]}}", "2:16: /strings/128/1: an entry must be a string"},
    {"cursor not a string", "{\"cursors\": {\n  \"128\": 5}}", "2:10: /cursors/128: a cursor must be a string"},
    {"record not hex", "{\"records\": {\"DFLT\": {\n  \"128\": \"0g\"}}}",
     "2:13: /records/DFLT/128: a record is hex digits, two a byte"},
    {"record odd digits", "{\"records\": {\"a/b\": {\n  \"1\": \"abc\"}}}",
     "2:12: /records/a~1b/1: a record is hex digits, two a byte"},
    {"dialog without items", "{\"dialogs\": {\n  \"300\": {\"title\": \"T\"}}}",
     "2:10: /dialogs/300/items: a dialog needs a list of items"},
    {"item of unknown kind", "{\"dialogs\": {\"300\": {\"items\": [\n  {\"kind\": \"slider\"}]}}}",
     "2:19: /dialogs/300/items/0/kind: a dialog item kind is button, edit, check, radio, popup, user or static"},
    {"item number zero", "{\"dialogs\": {\"300\": {\"items\": [\n  {\"n\": 0, \"kind\": \"button\"}]}}}",
     "2:9: /dialogs/300/items/0/n: an item number must lie between 1 and 32767"},
    {"item text not a string", "{\"dialogs\": {\"300\": {\"items\": [\n  {\"kind\": \"edit\", \"text\": 3}]}}}",
     "2:28: /dialogs/300/items/0/text: an item's text must be a string"},
};

}  // namespace

// A fresh Resources per case keeps one case's error from showing in the next; the full error must
// be exactly the path, ":" and the case's message.
TEST_F(ResourceFile, MalformedFilesAreRefusedWithThePlace) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        Resources res;
        EXPECT_FALSE(Load(bad.text, res));
        EXPECT_EQ(res.error, fPath + ":" + bad.message);
    }
}

// rfind(prefix, 0) == 0 checks only the start of the message, since the system's reason after it
// is not fixed.
TEST_F(ResourceFile, AMissingFileIsNamed) {
    Resources res;
    EXPECT_FALSE(res.Load(fDir + "/none.rsrc.json"));
    EXPECT_EQ(res.error.rfind(fDir + "/none.rsrc.json: cannot be read", 0), 0u) << res.error;
}

// A file using every section: strings and menus by id (a negative id too), a cursor, a record of
// hex bytes, and a dialog whose items mix given and implied numbers.
TEST_F(ResourceFile, AWellFormedFileReadsAsWritten) {
    Resources res;
    ASSERT_TRUE(Load(R"({
        "strings": {"128": ["one", "two"], "-5": ["minus"]},
        "menus": {"200": ["inches", "metres"]},
        "cursors": {"17002": "cross"},
        "records": {"DFLT": {"128": "00 ff\n7A"}},
        "dialogs": {"300": {"title": "Settings", "items": [
            {"kind": "button", "text": "OK"}, {"kind": "edit"}, {"n": 5, "kind": "popup", "menu": 200},
            {"kind": "check", "text": "Keep"}]}}})",
                     res))
        << res.error;
    // String(id, n) counts entries from 1: entry 2 of 128 is "two", and HasString for entry 3 is
    // false since the list has two.
    EXPECT_EQ(res.String(128, 2), "two");
    EXPECT_EQ(res.String(-5, 1), "minus");
    EXPECT_FALSE(res.HasString(128, 3));
    // Menu returns a pointer that is null for an unknown id, so it is checked before its size is
    // read.
    ASSERT_NE(res.Menu(200), nullptr);
    EXPECT_EQ(res.Menu(200)->size(), 2u);
    EXPECT_TRUE(res.HasCursor(17002));
    ASSERT_NE(res.Record("DFLT", 128), nullptr);
    // Whitespace, a newline included, may stand between byte pairs, and digits of either case are
    // taken: "00 ff\n7A" gives 0x00, 0xFF and 0x7A.
    EXPECT_EQ(*res.Record("DFLT", 128), (std::vector<uint8_t>{0x00, 0xFF, 0x7A}));
    const DialogRes* d = res.Dialog(300);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, "Settings");
    // Items without "n" follow the one before.
    ASSERT_EQ(d->items.size(), 4u);
    // Numbering: the first item without "n" is 1, the next 2, the explicit one 5, and the check
    // box after it follows as 6.
    EXPECT_EQ(d->items[0].number, 1);
    EXPECT_EQ(d->items[1].number, 2);
    EXPECT_EQ(d->items[2].number, 5);
    EXPECT_EQ(d->items[2].menu, 200);
    EXPECT_EQ(d->items[3].number, 6);
    EXPECT_EQ(d->items[3].kind, DialogItemRes::CheckBox);
}
