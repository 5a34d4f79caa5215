// The one pair of conversions between text and length-prefixed strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/HostTypes.h"

namespace {

TEST(LengthPrefixed, TextSurvivesTheRoundTripUpToTheLimit) {
    struct Case {
        std::string text;
        size_t cap;
        std::string kept;
    };
    const std::string s300(300, 'x');
    // Each case gives the text, the capacity passed to ToPStr and what should come back: the
    // capacity cuts the text, yet 300 characters with capacity 1000 still keep only 255, an
    // embedded NUL is kept, and capacity 0 keeps nothing.
    for (const Case& c : {Case{"", 255, ""}, Case{"Contours", 255, "Contours"}, Case{"Contours", 4, "Cont"},
                          Case{std::string("a\0b", 3), 255, std::string("a\0b", 3)},
                          Case{s300, 255, s300.substr(0, 255)}, Case{s300, 1000, s300.substr(0, 255)},
                          Case{"mm", 0, ""}}) {
        // Room for the length byte, up to 255 characters and, in the 255 case, the sentinel at
        // index 256.
        uint8_t p[257];
        p[c.kept.size() + 1] = 0xEE;  // the byte after the characters is not written
        ToPStr(c.text, p, c.cap);
        EXPECT_EQ(p[0], c.kept.size()) << c.text.size() << " " << c.cap;
        EXPECT_EQ(FromPStr(p), c.kept);
        EXPECT_EQ(p[c.kept.size() + 1], 0xEE);
    }
}

TEST(LengthPrefixed, NullStringsReadAsEmptyAndAreNotWritten) {
    EXPECT_EQ(FromPStr(nullptr), "");
    ToPStr("text", nullptr);  // nothing to write into: no effect
    EXPECT_EQ(PStrLen(nullptr), 0);
}

TEST(LengthPrefixed, ACStringAndAStringGiveTheSameBytes) {
    Str31 a, b;
    ToPStr("Earthworks", a, 31);
    ToPStr(std::string("Earthworks"), b, 31);
    // Eleven bytes: the length byte and the ten characters.
    EXPECT_EQ(0, std::memcmp(a, b, 11));
}

}  // namespace
