// Elevation edits: absolute and relative values on selected 3D loci and 3D
// polygon vertices, what stays untouched, refused input, the 32-bit range,
// and undo.
#include <climits>
#include <string>
#include <vector>

#include "terrain/commands/ElevEdit.h"
#include "tests/terrain/landmgr_fixture.h"

using namespace landtest;

namespace {

// Sums are held to the 32-bit range instead of wrapping: INT32_MAX-5 plus 6 gives INT32_MAX.
// Operands of opposite sign cannot overflow, so INT32_MAX plus INT32_MIN is exactly -1.
TEST(ShiftElevation, AddsWithinTheRangeAndHoldsAtItsEnds) {
    struct Case {
        int32_t z, shift, out;
    } cases[] = {
        {100, 250, 350},
        {-100, -250, -350},
        {INT32_MAX - 5, 5, INT32_MAX},
        {INT32_MAX - 5, 6, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN + 5, -6, INT32_MIN},
        {INT32_MIN, INT32_MIN, INT32_MIN},
        {INT32_MAX, INT32_MIN, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, ShiftElevation(c.z, c.shift)) << c.z << " + " << c.shift;
}

class ElevEdit : public LandTest {
protected:
    // Handles of the objects SetUp makes, read back by the tests through Zs and the document.
    ObjectHandle locus = 0, poly = 0, grouped = 0, group = 0, flat = 0, unselected = 0;

    // A 3D locus, a 3D polygon, a group holding a 3D locus, a 2D polygon
    // (all selected) and an unselected 3D locus.
    void SetUp() override {
        LandTest::SetUp();
        UseLayer(MakeLayer("Points"));
        locus = Locus(10, 20, 100);
        poly = KT_Create3DPoly(cbp);
        for (CoordPt3 p : {CoordPt3(0, 0, 5), CoordPt3(50, 0, -7), CoordPt3(50, 50, 12)}) KT_Add3DVertex(cbp, poly, &p);
        grouped = Locus(30, 30, 40);
        group = KT_CreateGroup(cbp);
        KT_AddObjectToContainer(cbp, grouped, group);
        flat = KT_CreatePolyshape(cbp);
        for (CoordPt p : {CoordPt(0, 0), CoordPt(9, 0), CoordPt(9, 9)}) KT_AddVertex(cbp, flat, &p, kVertexCorner, 0);
        unselected = Locus(70, 70, 700);
        // With these two deselected, only the group holds the member; the tests expect the
        // member's z to stay at 40.
        KT_SelectObject(cbp, unselected, false);
        KT_SelectObject(cbp, grouped, false);
    }

    // Opens a user action before running the command so that its changes land in one undo step, as
    // IsOneUndoableActionThatUndoRestores checks.
    int32_t Edit() {
        host.BeginUserAction("elevations");
        return LandCmd::EditElevs(Ctx());
    }

    // Collects the z of each 3D point of an object in order; a locus has one.
    std::vector<int32_t> Zs(ObjectHandle h) const {
        std::vector<int32_t> out;
        for (const CoordPt3& p : host.Doc().Obj(h)->pts3) out.push_back(p.z);
        return out;
    }
};

TEST_F(ElevEdit, SetsOrShiftsTheSelectedLociAndPolygonVertices) {
    struct Case {
        const char* name;
        bool relative;
        const char* value;
        std::vector<int32_t> locusZ, polyZ;
    } cases[] = {
        {"absolute", false, "250", {250}, {250, 250, 250}},
        {"absolute zero", false, "0", {0}, {0, 0, 0}},
        {"absolute negative", false, "-3", {-3}, {-3, -3, -3}},
        {"relative up", true, "250", {350}, {255, 243, 262}},
        {"relative down", true, "-10", {90}, {-5, -17, 2}},
        {"relative zero", true, "0", {100}, {5, -7, 12}},
    };
    const std::string flatBefore = Fingerprint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start again from the same elevations.
        CoordPt3 p(10, 20, 100);
        KT_SetLocus3DPosition(cbp, locus, &p);
        const int32_t zs[3] = {5, -7, 12};
        for (int32_t i = 1; i <= 3; ++i) {
            KT_Get3DVertex(cbp, poly, i, &p);
            p.z = zs[i - 1];
            KT_Set3DVertex(cbp, poly, i, &p);
        }
        // The driver scripts the dialog: item 3 is expected on, item 5's text selected, clicking 4
        // picks relative, and 5 takes the typed value.
        standin::DialogDriver& d = host.Dialogs().In(kDlgEditElevs);
        d.Check([](const standin::DialogSnapshot& s) {
            EXPECT_EQ(1, s.Value(3)) << "absolute comes first";
            EXPECT_TRUE(s.TextSelected(5));
        });
        if (c.relative) d.Click(4);
        d.Type(5, c.value).Confirm();
        EXPECT_EQ(0, Edit());
        EXPECT_EQ(c.locusZ, Zs(locus));
        EXPECT_EQ(c.polyZ, Zs(poly));
        // Plan positions stay; the group member, the 2D polygon and the
        // unselected locus are untouched.
        EXPECT_EQ(10, host.Doc().Obj(locus)->pts3[0].x);
        EXPECT_EQ(50, host.Doc().Obj(poly)->pts3[1].x);
        EXPECT_EQ(std::vector<int32_t>{40}, Zs(grouped));
        EXPECT_EQ(std::vector<int32_t>{700}, Zs(unselected));
        EXPECT_EQ(3u, host.Doc().Obj(flat)->verts.size());
    }
}

TEST_F(ElevEdit, IsOneUndoableActionThatUndoRestores) {
    const std::string before = Fingerprint();
    host.Dialogs().In(kDlgEditElevs).Click(4).Type(5, "25").Confirm();
    EXPECT_EQ(0, Edit());
    // Only the locus and the 3D polygon are recorded, as two swap entries; the untouched objects
    // are not in the action.
    const standin::UndoAction& action = host.UndoHistory().back();
    EXPECT_EQ(kUndoSwap, action.method);
    ASSERT_EQ(2u, action.entries.size());
    EXPECT_EQ(standin::UndoEntry::Both, action.entries[0].kind);
    EXPECT_EQ(locus, action.entries[0].handle);
    EXPECT_EQ(poly, action.entries[1].handle);
    EXPECT_NE(before, Fingerprint());
    EXPECT_TRUE(host.Undo());
    EXPECT_EQ(before, Fingerprint());
}

TEST_F(ElevEdit, RelativeZeroWalksNothing) {
    host.Dialogs().In(kDlgEditElevs).Click(4).Type(5, "0").Confirm();
    EXPECT_EQ(0, Edit());
    // A relative zero changes no elevation, so the action records no undo method.
    EXPECT_EQ(0, host.UndoHistory().back().method);
}

TEST_F(ElevEdit, RefusesUnreadableValuesAndShiftsPastTheRange) {
    CoordPt3 p(0, 0, 0);
    KT_Get3DVertex(cbp, poly, 3, &p);
    // Vertex 3 sits 10 below the top, so +11 cannot fit while +10 fits exactly. -2147483642 takes
    // vertex 2 from -7 to one below INT32_MIN.
    p.z = INT32_MAX - 10;
    KT_Set3DVertex(cbp, poly, 3, &p);
    const std::string high = Fingerprint();
    struct Case {
        const char* name;
        bool relative;
        const char* value;
        int16_t problem;
    } cases[] = {
        // Absolute is the default: an unreadable value must not become 0.
        {"unreadable absolute", false, "ten", 6},
        {"empty absolute", false, "", 6},
        {"unreadable relative", true, "1..5", 6},
        {"past the highest elevation", true, "11", kProblemShiftOutOfRange},
        {"past the lowest elevation", true, "-2147483642", kProblemShiftOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::DialogDriver& d = host.Dialogs().In(kDlgEditElevs);
        if (c.relative) d.Click(4);
        d.Type(5, c.value).Confirm();
        const int16_t problem = c.problem;
        // Each refusal shows a message naming the problem, then goes back to the edit dialog with
        // the text selected; cancelling there ends the command with nothing changed.
        d.In(kDlgMsg).Check([&, problem](const standin::DialogSnapshot& s) { EXPECT_EQ(Problem(problem), s.Text(2)); });
        d.Confirm();
        d.In(kDlgEditElevs).Check([](const standin::DialogSnapshot& s) { EXPECT_TRUE(s.TextSelected(5)); }).Cancel();
        EXPECT_EQ(kLandCancel, Edit());
        EXPECT_EQ(high, Fingerprint());
    }
    // The largest shift that fits is taken.
    host.Dialogs().In(kDlgEditElevs).Click(4).Type(5, "10").Confirm();
    EXPECT_EQ(0, Edit());
    EXPECT_EQ(INT32_MAX, Zs(poly)[2]);
}

TEST_F(ElevEdit, NothingSelectedAsksNothing) {
    KT_DeselectAll(cbp);
    EXPECT_EQ(kLandNothingSelected, Edit());
    EXPECT_EQ(0, Shown(kDlgEditElevs));
}

// Without memory for its dialog the command fails with a dialog status, and
// nothing changes.
TEST_F(ElevEdit, ADialogThatCannotBeMadeIsAFailure) {
    const std::string before = Fingerprint();
    int failed = 0;
    // Fails the n-th allocation of each run. When the dialog still appears, the queued Cancel ends
    // the command instead; at least one n must fail while making the dialog.
    for (int n = 1; n <= 12; ++n) {
        const int shown = Shown(kDlgEditElevs);
        // The Cancel is queued before each run so that a dialog which does appear ends the
        // command.
        host.Dialogs().In(kDlgEditElevs).Cancel();
        host.Memory().FailNthAllocation(n);
        const int32_t status = Edit();
        host.Memory().FailNthAllocation(0);
        if (Shown(kDlgEditElevs) > shown) {
            EXPECT_EQ(kLandCancel, status) << n;
            continue;
        }
        host.User().Disarm();  // the cancel nobody asked for
        ++failed;
        EXPECT_EQ(4, TINStatusClass(status)) << "failure " << n << " gave 0x" << std::hex << status;
        EXPECT_EQ(before, Fingerprint()) << n;
    }
    EXPECT_GT(failed, 0);
}

// A selected 2D polygon alone still counts as a selection: the dialog runs and the command returns
// 0, yet no point changes.
TEST_F(ElevEdit, ASelectionWithoutPointsStillCounts) {
    KT_DeselectAll(cbp);
    KT_SelectObject(cbp, flat, true);
    const std::string before = Fingerprint();
    host.Dialogs().In(kDlgEditElevs).Type(5, "8").Confirm();
    EXPECT_EQ(0, Edit());
    EXPECT_EQ(before, Fingerprint());
}

}  // namespace
