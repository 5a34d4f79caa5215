// The document settings a plug-in reads and changes through the host: the
// user origin (kept in the drawing file) and the program variables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "standin/runner/DrawingIO.h"
#include "tests/standin/kt_support.h"

using namespace standin;

namespace {

class Settings : public kttest::HostTest {};

// Selector 55 is read, set to 128, read back and restored; the host logs each successful set in
// order as a (selector, value) pair, so exactly two are expected here.
TEST_F(Settings, ProgramVariablesAnswerByTheirSelectorAndKeepEverySet) {
    int16_t value = -1;
    ASSERT_TRUE(KT_GetProgramVariable(cbp, 55, &value));
    // Kept so the drawing can be put back; the second logged set is that restore.
    const int16_t initial = value;

    const int16_t curves = 128;
    EXPECT_TRUE(KT_SetProgramVariable(cbp, 55, &curves));
    value = 0;
    EXPECT_TRUE(KT_GetProgramVariable(cbp, 55, &value));
    EXPECT_EQ(value, 128);
    EXPECT_TRUE(KT_SetProgramVariable(cbp, 55, &initial));
    EXPECT_EQ(host.Variables().Value(55), initial);
    ASSERT_EQ(host.Variables().sets.size(), 2u);
    EXPECT_EQ(host.Variables().sets[0], std::make_pair(int16_t(55), int16_t(128)));
    EXPECT_EQ(host.Variables().sets[1], std::make_pair(int16_t(55), initial));

    // A selector the host does not have leaves the value alone.
    int16_t untouched = 7;
    // An unknown selector answers false on both calls, leaves the out value unwritten and adds
    // nothing to the log of sets.
    EXPECT_FALSE(KT_GetProgramVariable(cbp, 9999, &untouched));
    EXPECT_FALSE(KT_SetProgramVariable(cbp, 9999, &curves));
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(host.Variables().sets.size(), 2u);
}

// Each of the four null addresses counts as one fault, and the origin stays at zero.
TEST_F(Settings, NullAddressesAreFaults) {
    EXPECT_FALSE(KT_GetProgramVariable(cbp, 55, nullptr));
    EXPECT_FALSE(KT_SetProgramVariable(cbp, 55, nullptr));
    KT_GetUserOrigin(cbp, nullptr);
    KT_SetUserOrigin(cbp, nullptr);
    EXPECT_EQ(host.Doc().sheet.userOrigin, CoordPt(0, 0));
    ExpectFaults(4);
}

TEST_F(Settings, TheUserOriginStartsAtZeroAndIsKeptInTheDrawingFile) {
    CoordPt o(9, 9);
    KT_GetUserOrigin(cbp, &o);
    EXPECT_EQ(o, CoordPt(0, 0));
    // A zero origin is left out of the saved file altogether.
    EXPECT_EQ(SaveDrawingToString(host).find("userOrigin"), std::string::npos);

    // A y at the 32-bit maximum shows the value survives the save and reload without loss.
    const CoordPt set(-1500, 2147483647);
    KT_SetUserOrigin(cbp, &set);
    KT_GetUserOrigin(cbp, &o);
    EXPECT_EQ(o, set);

    const std::string text = SaveDrawingToString(host);
    EXPECT_NE(text.find("\"userOrigin\": [-1500, 2147483647]"), std::string::npos) << text;
    Host back;
    std::string error;
    ASSERT_TRUE(LoadDrawing(back, text, "origin.json", error)) << error;
    EXPECT_EQ(back.Doc().sheet.userOrigin, set);
    EXPECT_EQ(SaveDrawingToString(back), text);

    // A drawing that does not say has its origin at zero again.
    ASSERT_TRUE(LoadDrawing(back, "{\"layers\": [{}]}", "plain.json", error)) << error;
    EXPECT_EQ(back.Doc().sheet.userOrigin, CoordPt(0, 0));

    const std::pair<const char*, const char*> bad[] = {
        {"{\"userOrigin\": [1, 2, 3], \"layers\": [{}]}", "/userOrigin: a point is [x, y]"},
        {"{\"userOrigin\": [1, 2.5], \"layers\": [{}]}", "/userOrigin/1: y must be a whole number"},
        {"{\"userOrigin\": {\"x\": 1}, \"layers\": [{}]}", "/userOrigin: a point is [x, y]"},
    };
    for (const auto& [file, message] : bad) {
        SCOPED_TRACE(file);
        // Preset to (3, 4) so the check below can tell that a refused file left the origin
        // untouched.
        back.Doc().sheet.userOrigin = CoordPt(3, 4);
        EXPECT_FALSE(LoadDrawing(back, file, "bad.json", error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(back.Doc().sheet.userOrigin, CoordPt(3, 4));  // a refused file changes nothing
    }
}

}  // namespace

namespace {

class WorldUnits : public kttest::HostTest {};

TEST_F(WorldUnits, InchesBecomeRoundedCoordinatesOnlyWhenTheyFit) {
    // With 4 per inch and scale 1, coordinates are inches times 4, rounded: -2.5 gives -10, 0.125
    // gives 0.5 and rounds to 1, 0.12 gives 0.48 and rounds to 0.
    host.Doc().units.perInch = 4;  // a coordinate is a quarter inch
    host.Doc().units.scale = 1.0;
    const struct {
        double inches;
        bool fits;
        int32_t coords;
    } cases[] = {
        {1.0, true, 4},
        {-2.5, true, -10},
        {0.125, true, 1},  // half a coordinate rounds away from zero
        {-0.125, true, -1},
        {0.12, true, 0},
        {500e6, true, 2000000000},
        {550e6, false, 0},  // 2.2e9 is past 32 bits
        {-550e6, false, 0},
        {std::nan(""), false, 0},
        {HUGE_VAL, false, 0},
    };
    for (const auto& c : cases) {
        // The 12345 sentinel shows that a conversion that does not fit leaves out unwritten.
        int32_t out = 12345;
        EXPECT_EQ(WorldInchesToCoords(cbp, c.inches, &out), c.fits) << c.inches;
        EXPECT_EQ(out, c.fits ? c.coords : 12345) << c.inches;
        if (c.fits) {
            // The 0.125 tolerance is half a coordinate, the most rounding can lose: 0.12 inches
            // comes back as 0.0.
            EXPECT_NEAR(CoordsToWorldInches(cbp, out), c.inches, 0.125) << c.inches;
        }
    }
    // A null out address is a fault and answers false; it is the one fault counted below.
    EXPECT_FALSE(WorldInchesToCoords(cbp, 1.0, nullptr));
    ExpectFaults(1);
}

}  // namespace
