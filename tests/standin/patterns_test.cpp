// The system pattern list and the pen of the drawing's feedback.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kt_support.h"
#include "standin/toolbox/Patterns.h"

using namespace standin;
using namespace kttest;

namespace {

class Patterns : public HostTest {};

// Compares the whole byte array exactly, so two patterns match only if every byte is equal.
bool Same(const Pattern& a, const Pattern& b) { return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0; }

// The listed patterns are the drawing globals' ones, in the list's order.
TEST_F(Patterns, SystemListMatchesTheDrawingGlobals) {
    DrawingGlobals g;
    GetDrawingGlobals(&g);
    // The list is indexed from 1, so index i is checked against want[i - 1].
    const Pattern* want[kSystemPatternCount] = {&g.black, &g.dkGray, &g.gray, &g.ltGray, &g.white};
    for (int16_t i = 1; i <= kSystemPatternCount; ++i) {
        Pattern p;
        GetListedPattern(&p, kSystemPatternList, i);
        EXPECT_TRUE(Same(p, *want[i - 1])) << i;
    }
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(Patterns, NoSuchPatternIsAFaultAndGivesBlack) {
    DrawingGlobals g;
    GetDrawingGlobals(&g);
    // These pairs are list 0 at index 0, list 0 one past its last pattern, list 1, and list -1.
    // Each is expected to raise one fault.
    const int16_t bad[][2] = {{0, 0}, {0, kSystemPatternCount + 1}, {1, 1}, {-1, 3}};
    for (const auto& b : bad) {
        // Filled with bytes that are not black, so the check below shows the call overwrote it
        // with black.
        Pattern p{{1, 2, 3, 4, 5, 6, 7, 8}};
        GetListedPattern(&p, b[0], b[1]);
        EXPECT_TRUE(Same(p, g.black)) << b[0] << '/' << b[1];
    }
    GetListedPattern(nullptr, kSystemPatternList, 1);
    // Four faults come from the bad pairs in the loop, and one from the null destination.
    ExpectFaults(5);
}

// Outside a dialog the pen is the feedback's: recorded with what is drawn and in the log.
TEST_F(Patterns, PenOutsideADialogIsTheFeedbackPen) {
    Pattern grey, odd{{1, 2, 3, 4, 5, 6, 7, 8}};
    GetListedPattern(&grey, kSystemPatternList, 3);
    CoordPt a(0, 0), b(10, 5);
    // Index 3 of the system list is grey, which the feedback names as "pen grey".
    SetPenPattern(&grey);
    KT_DrawCoordLine(cbp, &a, &b);
    // A pattern that is not in the list is logged as its bytes in hex.
    SetPenPattern(&odd);
    KT_DrawCoordLine(cbp, &a, &b);
    GetListedPattern(&grey, kSystemPatternList, 1);
    // Index 1 is black, and its feedback line carries no pen clause at all.
    SetPenPattern(&grey);
    KT_DrawCoordLine(cbp, &a, &b);

    const std::vector<Drawn>& drawn = host.Transcript().drawn;
    ASSERT_EQ(drawn.size(), 3u);
    // The pen is also recorded with each drawn shape, not only in the feedback text.
    EXPECT_TRUE(Same(drawn[1].pen, odd));
    std::vector<std::string> texts;
    for (const Seen& s : host.Transcript().seen)
        if (s.kind == Seen::Feedback) texts.push_back(host.Transcript().Text(s));
    EXPECT_EQ(texts, (std::vector<std::string>{"line (0, 0) to (10, 5), pen grey",
                                               "line (0, 0) to (10, 5), pen pattern 01 02 03 04 05 06 07 08",
                                               "line (0, 0) to (10, 5)"}));
}

}  // namespace
