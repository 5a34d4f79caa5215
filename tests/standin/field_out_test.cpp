// The text a drawing's fields are written as: lists of whole numbers, each
// case against the text written out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "standin/document/kinds/Fields.h"

namespace standin {
namespace {

TEST(FieldOut, IntListsAreWrittenAsJsonLists) {
    const int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    struct Case {
        std::initializer_list<int64_t> values;
        const char* text;
    };
    const Case cases[] = {
        {{}, "[]"},
        {{0}, "[0]"},
        {{-1, 2}, "[-1, 2]"},
        {{61493, -46, 19765}, "[61493, -46, 19765]"},
        // The longest four numbers there are, and a fifth past the short path.
        {{lo, lo, lo, lo}, "[-9223372036854775808, -9223372036854775808, -9223372036854775808, -9223372036854775808]"},
        {{hi, lo, hi, lo, hi},
         "[9223372036854775807, -9223372036854775808, 9223372036854775807, -9223372036854775808, 9223372036854775807]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = "x";  // appended to, never replaced
        FieldOut out(text);
        out.Ints(c.values);
        EXPECT_EQ(text, std::string("x") + c.text);
    }
}

}  // namespace
}  // namespace standin
