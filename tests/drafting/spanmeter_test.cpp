// Spanmeter driven through its main in the stand-in host: the bar during
// each drag, how a measurement ends, and that it leaves nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/KTEmul.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/runner/DrawingIO.h"
#include "tests/support/tool_fixture.h"

using namespace standin;

namespace {

const int32_t kSlow = 60;  // ticks: well over a double click
const int32_t kQuick = 5;

class SpanmeterTest : public kttest::ToolFixture {
protected:
    SpanmeterTest() : ToolFixture("Spanmeter") {}

    // No state: the user-data word stays 0.
    void SetUp() override {
        tool = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/Spanmeter.so");
        ASSERT_NE(tool, nullptr) << host.PlugIns().loadError;
        tool->CallTool(kToolInitialize);
        tool->Choose();
    }

    // The bar as the user reads it with `segment` and `total` shown.
    std::string Bar(double segment, double total) const {
        return tool->Res().String(11002, 2) + " " + kt::DimString(host, segment) + " | " +
               tool->Res().String(11002, 1) + " " + kt::DimString(host, total);
    }
    // Every bar shown, in order.
    std::vector<std::string> Bars() const {
        std::vector<std::string> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::DataBar) out.push_back(s.text);
        return out;
    }
    // A measurement started by a click at `at`, its drags queued before;
    // the drawing must come out unchanged and no undo be declared.
    void Measure(CoordPt at) {
        const std::string before = SaveDrawingToString(host);
        const size_t objects = host.Doc().ObjectCount();
        EXPECT_EQ(tool->Click(at), 0);
        EXPECT_EQ(SaveDrawingToString(host), before);
        EXPECT_EQ(host.Doc().ObjectCount(), objects);
        ASSERT_FALSE(host.UndoHistory().empty());
        EXPECT_EQ(host.UndoHistory().back().method, 0);
        EXPECT_TRUE(host.UndoHistory().back().entries.empty());
        EXPECT_TRUE(host.Transcript().callBackInval);
    }
};

TEST_F(SpanmeterTest, TheFirstSegmentShowsItsLengthInBothFields) {
    Drag(CoordPt(0, 0), {CoordPt(300, 400)}, kSlow);
    Measure(CoordPt(0, 0));
    const std::vector<std::string> bars = Bars();
    ASSERT_GE(bars.size(), 2u);
    EXPECT_EQ(bars[0], Bar(0, 0));
    EXPECT_EQ(bars[1], Bar(500, 500));
    // The measurement ended: the after help line, the bar kept.
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(11002, 4));
    EXPECT_EQ(host.ToolBar().dataBar[1].kind, 65);
    EXPECT_EQ(host.ToolBar().dataBar[2].kind, 65);
}

TEST_F(SpanmeterTest, TheTotalAddsTheSegmentsSoFar) {
    Drag(CoordPt(0, 0), {CoordPt(100, 0)}, kSlow);
    Drag(CoordPt(100, 0), {CoordPt(100, 100)}, kSlow);
    Drag(CoordPt(100, 100), {CoordPt(50, 100), CoordPt(0, 100)}, kSlow);
    Drag(CoordPt(0, 100), {}, kQuick);
    Measure(CoordPt(0, 0));
    const std::vector<std::string> bars = Bars();
    ASSERT_EQ(bars.size(), 5u);  // the start, then a bar per step (the last, unmoved drag has none)
    EXPECT_EQ(bars[3], Bar(50, 250));
    EXPECT_EQ(bars[4], Bar(100, 300));
    EXPECT_TRUE(host.User().drags.empty());
}

// A press away from the path's end: the path stays joined, each segment
// is measured from the last point and each total is the last plus it.
TEST_F(SpanmeterTest, APressOffTheLastEndStillMeasuresFromIt) {
    Drag(CoordPt(0, 0), {CoordPt(100, 0)}, kSlow);
    Drag(CoordPt(110, 0), {CoordPt(100, 60), CoordPt(200, 0)}, kSlow);
    Drag(CoordPt(190, 0), {CoordPt(200, 100)}, kSlow);
    Measure(CoordPt(0, 0));
    const std::vector<std::string> bars = Bars();
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_EQ(bars[2], Bar(60, 160));
    EXPECT_EQ(bars[3], Bar(100, 200));
    EXPECT_EQ(bars[4], Bar(100, 300));
    // The rubber band of every step runs from the last point of the path.
    const std::vector<Drawn>& drawn = host.Transcript().drawn;
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().a, CoordPt(200, 0));
    EXPECT_EQ(drawn.back().b, CoordPt(200, 100));
}

// Only a drag both quicker than a double click and shorter than 5 units
// ends the measurement; its point still joins the path.
struct EndCase {
    const char* name;
    CoordPt to;
    int32_t ticks;
    bool ends;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class SpanmeterEnd : public SpanmeterTest, public ::testing::WithParamInterface<EndCase> {};

const EndCase kEndCases[] = {
    {"SlowAndShortGoesOn", CoordPt(103, 0), 60, false},
    {"QuickAndLongGoesOn", CoordPt(100, 5), kQuick, false},
    {"QuickAndShortEnds", CoordPt(103, 2), kQuick, true},
    {"QuickAndUnmovedEnds", CoordPt(100, 0), kQuick, true},
};

TEST_P(SpanmeterEnd, QuickShortDrags) {
    const EndCase& c = GetParam();
    ASSERT_LT(kQuick, DoubleClickTicks());
    ASSERT_GE(kSlow, DoubleClickTicks());
    Drag(CoordPt(0, 0), {CoordPt(100, 0)}, kSlow);
    Drag(CoordPt(100, 0), {c.to}, c.ticks);
    // Measured from the last point: shown only if the path went on.
    Drag(c.to, {CoordPt(c.to.x, c.to.y + 30)}, kSlow);
    Measure(CoordPt(0, 0));
    EXPECT_EQ(host.User().drags.size(), c.ends ? 1u : 0u);
    const std::vector<std::string> bars = Bars();
    const double moved = std::hypot(c.to.x - 100.0, c.to.y);
    if (c.ends) {
        ASSERT_EQ(bars.size(), 3u);
    } else {
        ASSERT_EQ(bars.size(), 4u);
        // The short drag's point joined the path.
        EXPECT_EQ(bars[3], Bar(30, 100 + moved + 30));
    }
    host.User().drags.clear();
}

INSTANTIATE_TEST_SUITE_P(End, SpanmeterEnd, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

// A path that cannot be made: nothing is measured and redraws come back on.
TEST_F(SpanmeterTest, NoTemporaryPathMeasuresNothing) {
    host.Doc().FailNthCreation(1);
    Drag(CoordPt(0, 0), {CoordPt(300, 400)}, kSlow);
    Measure(CoordPt(0, 0));
    EXPECT_TRUE(Bars().empty());
    EXPECT_EQ(host.User().drags.size(), 1u);
    host.User().drags.clear();
}

TEST_F(SpanmeterTest, OtherActionsDoNothing) {
    EXPECT_EQ(tool->UserData(), nullptr);
    for (int32_t action : std::vector<int32_t>{kToolDoPick, kToolDoModeEvent, kToolDoDoubleClick, kToolDoSetDown, 0, 9})
        EXPECT_EQ(tool->CallTool(action, 1, 1), 0) << action;
    EXPECT_TRUE(Bars().empty());
}

}  // namespace
