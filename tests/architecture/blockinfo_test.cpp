// Blockinfo driven through its main in the stand-in host: the scan's notes,
// the symbols dialog and chooser, the wall-symbol dialog and its picture,
// and one undo for all of it.
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>
#include <vector>

#include "architecture/blockinfo/PlacementMath.h"
#include "architecture/blockinfo/SymbolDialogs.h"
#include "architecture/blockinfo/SymbolSelection.h"
#include "architecture/blockinfo/WallSymbolDialog.h"
#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/WallData.h"
#include "standin/runner/DrawingIO.h"
#include "tests/support/menu_fixture.h"

using namespace standin;
using namespace blockinfo;

namespace {

const double kPi = 3.141592653589793;

// ---------------------------------------------------------------- the arithmetic

TransformMatrix Turn(double degrees) {
    // A fixed-point rotation with 1.0 held as 1073741824: the first row is (cos, sin) and the
    // second is (-sin, cos). For example, at 90 degrees mat[0][0] is 0, mat[0][1] is 1073741824
    // and mat[1][0] is -1073741824.
    const double a = degrees * kPi / 180;
    TransformMatrix m{};
    m.mat[0][0] = static_cast<int32_t>(std::llround(std::cos(a) * 1073741824.0));
    m.mat[0][1] = static_cast<int32_t>(std::llround(std::sin(a) * 1073741824.0));
    m.mat[1][0] = -m.mat[0][1];
    m.mat[1][1] = m.mat[0][0];
    return m;
}

TEST(BlockinfoMath, SymbolAngleOfTurns) {
    // The angles cover all four quadrants, both signs and the two axis crossings.
    for (double a : {0.0, 30.0, 90.0, 150.0, 180.0, -150.0, -90.0, -30.0, 45.0, 135.0}) {
        TransformMatrix m = Turn(a);
        double got = SymbolAngle(&m);
        // 180 and -180 are one angle.
        if (std::fabs(std::fabs(a) - 180) < 1e-9) got = std::fabs(got);
        EXPECT_NEAR(got, a, 1e-6) << a;
    }
}

// A rounded matrix can hold a sine just past 1. The expected exact 90 and -90 mean SymbolAngle
// must treat such a sine as ±1.
TEST(BlockinfoMath, SymbolAngleOfASineAboveOneIsNinety) {
    TransformMatrix m{};
    m.mat[0][0] = 0;
    m.mat[0][1] = 1073741824 + 1;  // one step above 1
    EXPECT_DOUBLE_EQ(SymbolAngle(&m), 90.0);
    m.mat[0][1] = -1073741824 - 1;
    EXPECT_DOUBLE_EQ(SymbolAngle(&m), -90.0);
}

TEST(BlockinfoMath, OrientationFlagsRoundTrip) {
    // States 0 to 3 map to the flag pairs (0,0), (0,1), (1,1), (1,0), so neighbouring states
    // differ in one flag. a and b start at 9 so that a flag left unwritten would show.
    const uint8_t want[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int32_t s = 0; s < 4; ++s) {
        uint8_t a = 9, b = 9;
        OrientationFlags(s, a, b);
        EXPECT_EQ(a, want[s][0]);
        EXPECT_EQ(b, want[s][1]);
        EXPECT_EQ(OrientationFromFlags(a, b), s);
    }
}

TEST(BlockinfoMath, AdjustedOrientationTwiceIsTheIdentity) {
    // The four boxes cover each combination of reaching further up or down and further left or
    // right. For each box, applying AdjustedOrientation twice must give the state back.
    const CoordRect boxes[] = {CoordRect(-10, 20, 10, -5), CoordRect(-10, 5, 10, -20), CoordRect(-30, 20, 10, -5),
                               CoordRect(-30, 5, 10, -20)};
    for (const CoordRect& b : boxes)
        for (long s = 0; s < 4; ++s) EXPECT_EQ(AdjustedOrientation(AdjustedOrientation(s, b), b), s);
    // Further below than above: two states on; further left: parity flipped.
    EXPECT_EQ(AdjustedOrientation(0, CoordRect(-10, 5, 10, -20)), 2);
    EXPECT_EQ(AdjustedOrientation(0, CoordRect(-30, 20, 10, -5)), 1);
    EXPECT_EQ(AdjustedOrientation(1, CoordRect(-30, 20, 10, -5)), 0);
    // The first box is balanced left to right and reaches further up, so it leaves the state as it
    // is.
    EXPECT_EQ(AdjustedOrientation(3, CoordRect(-10, 20, 10, -5)), 3);
}

// With the offset v = 100 on a 300-long wall, the references read 100 from the start and 200 from
// the end. Measured against the caps they read 100 - s2 = 90, 300 - 100 + e2 = 212, 100 - s1 = 93
// and 300 - 100 + e1 = 196. DistanceFromStart must turn each of these back into 100.
TEST(BlockinfoMath, ReferencesRoundTrip) {
    TWallCaps caps;
    caps.hasStart = caps.hasEnd = true;
    caps.s1 = 7;
    caps.s2 = 10;
    caps.e1 = -4;
    caps.e2 = 12;
    const int32_t L = 300, v = 100;
    // Each reference measures the same place.
    const int32_t shown[kReferenceCount] = {100, 200, 90, 300 - 100 + 12, 93, 300 - 100 - 4};
    for (int32_t r = 0; r < kReferenceCount; ++r) {
        EXPECT_EQ(OffsetFromReference(r, v, L, caps), shown[r]) << r;
        EXPECT_EQ(DistanceFromStart(r, shown[r], L, caps), v) << r;
    }
    // A cap that is not there counts as 0.
    TWallCaps none;
    // none has no start cap, so its s2 of 10 is ignored and reference 2 reads the plain 100.
    none.s2 = 10;
    EXPECT_EQ(OffsetFromReference(2, v, L, none), 100);
}

// ---------------------------------------------------------------- through main

const char* kLibrary = R"(
    {"type": "symbolDefinition", "id": 1, "name": "Chair", "members": [{"type": "rect", "rect": [-20, -20, 20, 20]}]},
    {"type": "symbolDefinition", "id": 2, "name": "Stool", "members": [{"type": "oval", "rect": [-10, -10, 10, 10]}]},
    {"type": "symbolDefinition", "id": 3, "name": "Lamp", "definitionKind": 1,
     "members": [{"type": "rect", "rect": [-5, -5, 5, 5]}]},
    {"type": "symbolDefinition", "id": 4, "name": "Door", "members": [{"type": "rect", "rect": [0, 0, 80, 5]}]},
    {"type": "group", "name": "Tables", "members": [
      {"type": "symbolDefinition", "id": 5, "name": "Round table", "members": [{"type": "oval", "rect": [-40, -40, 40, 40]}]},
      {"type": "group", "name": "Empty"}
    ]},
)";

class BlockinfoTest : public kttest::MenuFixture {
public:
    BlockinfoTest() : MenuFixture("Blockinfo") {}

    // A drawing of the library above and these objects in one layer.
    void Drawing(const std::string& objects, const std::string& extra = "") {
        // The library entries are spliced in ahead of the Plan layer. kLibrary ends in a comma so
        // that the layer can follow it, and `extra` must end in ", " (as kOrigin does) because it
        // sits before "layers".
        const std::string text = R"({"format": "velmora-drawing", "version": 1, )" + extra + R"("layers": [)" +
                                 kLibrary + R"({"type": "layer", "name": "Plan", "members": [)" + objects + "]}]}";
        std::string error;
        ASSERT_TRUE(LoadDrawing(host, text, "test", error)) << error;
    }
    ObjectHandle Named(const std::string& name, ObjectHandle in = 0) const {
        // A depth-first search from the header, or from `in`, that descends into any object with
        // members. It also finds definitions by name (for example "Chair") and returns 0 when
        // nothing matches.
        for (ObjectHandle h : host.Doc().Members(in ? in : host.Doc().Header())) {
            if (host.Doc().Obj(h)->name == name) return h;
            if (host.Doc().Obj(h)->firstMember)
                if (ObjectHandle m = Named(name, h)) return m;
        }
        return 0;
    }
    void Select(std::initializer_list<const char*> names) {
        for (const char* n : names) host.Doc().Obj(Named(n))->selected = true;
    }
    int32_t Run() {
        // Each run first opens a user action named for the plug-in. The undo tests rely on a run's
        // edits coming back in one Undo.
        host.BeginUserAction("Blockinfo");
        return p->CallMenu(kMenuActionRun);
    }
    // The handles of the wall picture (view coordinates, from its centre),
    // read from its drawing in a cancelled run: the mark, then references 0-5.
    std::vector<Point> Handles() {
        // The wall dialog is queued to cancel so that this run changes nothing and only its
        // picture is read. Any dialog a test queues afterwards serves the next Run.
        host.Dialogs().In(kWallSymbolDialog).Cancel();
        Run();
        std::vector<Point> out;
        const ViewDrawing* pic = host.Dialogs().Drawing(kWallSymbolDialog, kWallPicture);
        if (!pic) return out;
        const int32_t ch = (pic->box.left + pic->box.right) / 2, cv = (pic->box.top + pic->box.bottom) / 2;
        for (const ViewDrawOp& op : pic->Ops(ViewDrawOp::OutlineOval))
            out.push_back(Point{static_cast<int16_t>((op.v1 + op.v2) / 2 - cv), static_cast<int16_t>((op.h1 + op.h2) / 2 - ch)});
        // The first outlined oval is the mark, so the remaining ovals are references 0 to 5 in
        // order.
        if (!out.empty()) out.erase(out.begin());
        return out;
    }
    std::vector<int16_t> Notes() const {
        std::vector<int16_t> out;
        // The transcript keeps every alert since it was last cleared, so the result covers earlier
        // runs too. One test clears the transcript first and another counts the notes that were
        // already there.
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::NoteAlert && s.list == kNoteList) out.push_back(s.index);
        return out;
    }
    // O does no check: a name that is not found hands Obj the handle 0.
    const Object& O(const char* name) const { return *host.Doc().Obj(Named(name)); }

};

// c2 is turned 45 degrees. lamp has an elevation. w1 and w2 each hold a door placed by its offset
// along the wall.
const char* kFreeChairs = R"(
    {"type": "symbol", "name": "c1", "definition": 1, "at": [100, 50]},
    {"type": "symbol", "name": "c2", "definition": 1, "at": [300, 50], "angle": 45},
    {"type": "symbol", "name": "s1", "definition": 2, "at": [500, 50]},
    {"type": "symbol", "name": "lamp", "definition": 3, "at": [700, 50, 250]},
    {"type": "wall", "name": "w1", "points": [[0, 500], [300, 500]], "width": 20, "members": [
      {"type": "symbol", "name": "door", "definition": 4, "offset": 100}]},
    {"type": "wall", "name": "w2", "points": [[0, 800], [300, 800]], "width": 20, "members": [
      {"type": "symbol", "name": "door2", "definition": 4, "offset": 150}]}
)";

// The scan: which dialog opens, or which note shows; nothing changes.
struct ScanCase {
    std::vector<const char*> select;
    // An id of 0 means no dialog is queued and none is expected.
    int16_t dialog;  // 0: none opens
    std::vector<int16_t> notes;
};

class BlockinfoScanTest : public BlockinfoTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(BlockinfoScanTest, DialogOrNote) {
    const ScanCase& c = GetParam();
    // w3 holds a symbol placed by a point rather than an offset. The scan treats selecting it
    // alone as selecting nothing.
    Drawing(std::string(kFreeChairs) + R"(,
        {"type": "wall", "name": "w3", "points": [[0, 1100], [300, 1100]], "width": 20, "members": [
          {"type": "symbol", "name": "loose", "definition": 4, "at": [50, 1100]}]})");
    for (const char* n : c.select) host.Doc().Obj(Named(n))->selected = true;
    // The drawing is saved first so that the final comparison proves the scan, and its cancelled
    // dialog, changed nothing.
    const std::string before = SaveDrawingToString(host);
    if (c.dialog) host.Dialogs().In(c.dialog).Cancel();
    // Run returns 1 whether a dialog is cancelled or a note is shown.
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Notes(), c.notes);
    const DialogSnapshot* d = host.Dialogs().Last();
    if (c.dialog) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->id, c.dialog);
    } else {
        EXPECT_EQ(d, nullptr);
    }
    EXPECT_EQ(SaveDrawingToString(host), before);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, BlockinfoScanTest,
    ::testing::Values(ScanCase{{"c1"}, kSymbolDataDialog, {}}, ScanCase{{}, 0, {kNoteNothing}},
                      ScanCase{{"door", "c1"}, 0, {kNoteWallSymbolNotAlone}},
                      // however many walls follow, one note after the walk
                      ScanCase{{"door", "w2", "w3"}, 0, {kNoteWallSymbolNotAlone}},
                      ScanCase{{"door"}, kWallSymbolDialog, {}}, ScanCase{{"w1"}, 0, {kNoteNothing}},
                      ScanCase{{"loose"}, 0, {kNoteNothing}}));

// std::stod throws on text that does not start with a number, so a field read this way must show a
// number.
double Num(const std::string& s) { return std::stod(s); }

const char* kOrigin = R"("userOrigin": [10, 20], )";

TEST_F(BlockinfoTest, OneSymbolShowsItsPlaceFromTheUserOrigin) {
    Drawing(kFreeChairs, kOrigin);
    Select({"c1"});
    host.Dialogs().In(kSymbolDataDialog).Confirm();
    EXPECT_EQ(Run(), 0);
    const DialogSnapshot* d = host.Dialogs().Last(kSymbolDataDialog);
    ASSERT_NE(d, nullptr);
    // The chair stands at (100, 50) and the origin is (10, 20), so the fields show 90 and 30. Z is
    // greyed because this symbol has no elevation.
    EXPECT_EQ(Num(d->Text(kDataX)), 90);
    EXPECT_EQ(Num(d->Text(kDataY)), 30);
    EXPECT_TRUE(d->Greyed(kDataZ));
    EXPECT_FALSE(d->Greyed(kDataAngle));
    EXPECT_EQ(Num(d->Text(kDataAngle)), 0);
    // X's text is selected, ready to be typed over.
    EXPECT_TRUE(d->TextSelected(kDataX));
    EXPECT_EQ(d->Text(kDataName), "Chair");
    // OK with nothing typed leaves it where it was.
    EXPECT_EQ(O("c1").Data<SymbolData>().at, CoordPt3(100, 50, 0));
    EXPECT_EQ(O("c1").Data<SymbolData>().angle, 0);
}

// A symbol typed from one edge of the coordinates toward the other goes
// exactly where it was typed (the place plus the user origin); one whose
// box (the chair reaches 20 either way) would pass the edge is not moved,
// nor turned, and the user is told; the command was not carried out.
TEST_F(BlockinfoTest, FarMovesGoWhereTypedOrAreRefused) {
    // The 64-bit fields let a case state sums past the 32-bit range. In the last case, 2000000000
    // + 147483628 = 2147483628, and the chair's right side adds 20, giving 2147483648: one past
    // the top.
    const int64_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int64_t atX, atY;          // where the chair stands
        int64_t originX, originY;  // the user origin
        int64_t typedX, typedY;
        bool moves;
    } cases[] = {
        {-2100000000, 7, 0, 0, 2100000000, -1900000000, true},
        {2100000000, -2000000000, 0, 0, -2100000000, 2000000000, true},
        {-2100000000, 0, 1000, -500, 2100000000 - 1000, 500, true},
        {0, 0, 0, 0, kMax - 20, kMin + 20, true},                      // the box just touches both edges
        {-2100000000, 7, 0, 0, kMax - 19, 0, false},                    // its right side would pass the top
        {0, 0, 0, 0, 100, kMin + 19, false},                            // its bottom would pass the lowest
        {-2100000000, 7, 2000000000, 0, 147483647 - 19, 0, false},     // the same, from a far origin
    };
    // Each case runs unturned and turned 90 degrees. The chair's square box still reaches 20
    // either way once turned, so the outcome must not change.
    for (bool turn : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.atX << "," << c.atY << " typed " << c.typedX << "," << c.typedY
                                            << " from " << c.originX << "," << c.originY << (turn ? " turned" : ""));
            // Each case loads a fresh drawing, so no earlier case's edit carries over.
            Drawing(R"({"type": "symbol", "name": "c", "definition": 1, "at": [)" + std::to_string(c.atX) + ", " +
                        std::to_string(c.atY) + "]}",
                    R"("userOrigin": [)" + std::to_string(c.originX) + ", " + std::to_string(c.originY) + "], ");
            Select({"c"});
            const std::string before = SaveDrawingToString(host);
            // The transcript is cleared so that Notes() sees only this run.
            host.Transcript().seen.clear();
            host.Dialogs().In(kSymbolDataDialog).Type(kDataX, std::to_string(c.typedX)).Type(kDataY, std::to_string(c.typedY));
            if (turn) host.Dialogs().Type(kDataAngle, "90");
            host.Dialogs().Confirm();
            // A refused move returns 1, leaves the drawing byte for byte as saved, and shows
            // exactly one kNoteSymbolOutside.
            EXPECT_EQ(Run(), c.moves ? 0 : 1);
            if (c.moves) {
                EXPECT_EQ(O("c").Data<SymbolData>().at,
                          CoordPt3(static_cast<int32_t>(c.typedX + c.originX), static_cast<int32_t>(c.typedY + c.originY), 0));
                EXPECT_NEAR(O("c").Data<SymbolData>().angle, turn ? 90 : 0, 1e-6);
                EXPECT_TRUE(Notes().empty());
            } else {
                EXPECT_EQ(SaveDrawingToString(host), before);
                EXPECT_EQ(Notes(), std::vector<int16_t>{kNoteSymbolOutside});
            }
        }
    }
    // The note the refusal shows must have text in the plug-in's resources.
    EXPECT_FALSE(p->Res().String(kNoteList, kNoteSymbolOutside).empty());
}

// A symbol further from the user origin than a coordinate reaches shows
// its true distance, and an OK with nothing typed leaves it where it was;
// a place typed there is taken from the origin too.
TEST_F(BlockinfoTest, APlaceFarFromAFarUserOriginShowsItsTrueDistance) {
    Drawing(R"({"type": "symbol", "name": "c", "definition": 1, "at": [-2000000000, 2100000000]})",
            R"("userOrigin": [2000000000, -2000000000], )");
    Select({"c"});
    host.Dialogs().In(kSymbolDataDialog).Confirm();
    EXPECT_EQ(Run(), 0);
    const DialogSnapshot* d = host.Dialogs().Last(kSymbolDataDialog);
    ASSERT_NE(d, nullptr);
    // Relative to the origin (2000000000, -2000000000), the symbol stands at -4000000000 and
    // 4100000000, both outside the 32-bit range.
    EXPECT_EQ(Num(d->Text(kDataX)), -4000000000.0);
    EXPECT_EQ(Num(d->Text(kDataY)), 4100000000.0);
    EXPECT_EQ(O("c").Data<SymbolData>().at, CoordPt3(-2000000000, 2100000000, 0));

    // The typed values are taken from the origin: -4100000000 + 2000000000 gives -2100000000, and
    // 3000000000 - 2000000000 gives 1000000000.
    host.Dialogs().In(kSymbolDataDialog).Type(kDataX, "-4100000000").Type(kDataY, "3000000000").Confirm();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(O("c").Data<SymbolData>().at, CoordPt3(-2100000000, 1000000000, 0));
    EXPECT_TRUE(Notes().empty());
}

TEST_F(BlockinfoTest, TypedPositionMovesAndTypedAngleAlsoTurns) {
    Drawing(kFreeChairs, kOrigin);
    Select({"c1"});
    host.Dialogs().In(kSymbolDataDialog).Type(kDataX, "200").Type(kDataY, "-30").Confirm();
    EXPECT_EQ(Run(), 0);
    // The typed place plus the origin (10, 20): 200 + 10 is 210 and -30 + 20 is -10.
    EXPECT_EQ(O("c1").Data<SymbolData>().at, CoordPt3(210, -10, 0));
    EXPECT_EQ(O("c1").Data<SymbolData>().angle, 0);
    host.Dialogs().In(kSymbolDataDialog).Type(kDataX, "0").Type(kDataY, "0").Type(kDataAngle, "30").Confirm();
    EXPECT_EQ(Run(), 0);
    // Typing 0, 0 puts the symbol on the user origin itself.
    EXPECT_EQ(O("c1").Data<SymbolData>().at, CoordPt3(10, 20, 0));
    EXPECT_NEAR(O("c1").Data<SymbolData>().angle, 30, 1e-6);
    // A later run shows the angle it now has.
    host.Dialogs().In(kSymbolDataDialog).Cancel();
    // The cancelled run returns 1, and its dialog shows the angle read back from the symbol.
    EXPECT_EQ(Run(), 1);
    EXPECT_NEAR(Num(host.Dialogs().Last(kSymbolDataDialog)->Text(kDataAngle)), 30, 1e-6);
}

// A mirrored chair given a new angle turns and stays mirrored, in place.
TEST_F(BlockinfoTest, ATypedAngleKeepsTheMirror) {
    Drawing(std::string(kFreeChairs) + R"(,
        {"type": "symbol", "name": "m1", "definition": 1, "at": [900, 50], "angle": 10, "mirror": true})");
    Select({"m1"});
    host.Dialogs().In(kSymbolDataDialog).Type(kDataAngle, "30").Confirm();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(O("m1").Data<SymbolData>().mirror);
    EXPECT_NEAR(O("m1").Data<SymbolData>().angle, 30, 1e-6);
    EXPECT_EQ(O("m1").Data<SymbolData>().at, CoordPt3(900, 50, 0));
    // Its matrix: the first row (cos 30, sin 30), the second reversed.
    CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
    TransformMatrix m;
    KT_GetEntityMatrix(cbp, Named("m1"), &m);
    host.PlugIns().LeaveCall();
    const double k = 1073741824.0, c = std::sqrt(3.0) / 2;
    // Unlike Turn's second row (-sin, cos), a mirrored matrix has (sin, -cos): the reflection
    // stays while the angle changes.
    EXPECT_NEAR(m.mat[0][0] / k, c, 1e-8);
    EXPECT_NEAR(m.mat[0][1] / k, 0.5, 1e-8);
    EXPECT_NEAR(m.mat[1][0] / k, 0.5, 1e-8);
    EXPECT_NEAR(m.mat[1][1] / k, -c, 1e-8);
}

TEST_F(BlockinfoTest, TwoAnglesShowNoneAndATypedOneTurnsEachInPlace) {
    Drawing(kFreeChairs);
    Select({"c1", "c2"});
    host.Dialogs()
        .In(kSymbolDataDialog)
        .Check([](const DialogSnapshot& d) {
            // With c1 at 0 and c2 at 45, the angle field reads 0. X and Y are greyed because more
            // than one symbol is selected, and the angle's text is selected instead.
            EXPECT_EQ(Num(d.Text(kDataAngle)), 0);
            EXPECT_TRUE(d.Greyed(kDataX));
            EXPECT_TRUE(d.Greyed(kDataY));
            EXPECT_TRUE(d.TextSelected(kDataAngle));
            EXPECT_EQ(d.Text(kDataName), "Chair");  // one definition: its name shows
        })
        .Type(kDataAngle, "30")
        .Confirm();
    EXPECT_EQ(Run(), 0);
    // Each symbol turns about its own place, so neither moves.
    for (const char* n : {"c1", "c2"}) EXPECT_NEAR(O(n).Data<SymbolData>().angle, 30, 1e-6) << n;
    EXPECT_EQ(O("c1").Data<SymbolData>().at, CoordPt3(100, 50, 0));
    EXPECT_EQ(O("c2").Data<SymbolData>().at, CoordPt3(300, 50, 0));
}

TEST_F(BlockinfoTest, A3DSymbolGreysTheAngleAndOKStillAccepts) {
    Drawing(kFreeChairs);
    Select({"c1", "lamp"});
    host.Dialogs().In(kSymbolDataDialog).Confirm();
    EXPECT_EQ(Run(), 0);
    const DialogSnapshot* d = host.Dialogs().Last(kSymbolDataDialog);
    // With the lamp in the selection, both the angle and Z are greyed, yet OK is never refused.
    EXPECT_TRUE(d->Greyed(kDataAngle));
    EXPECT_TRUE(d->Greyed(kDataZ));
    EXPECT_EQ(d->refusedConfirms, 0);
    EXPECT_EQ(d->Text(kDataName), "");  // two definitions: no name
}

TEST_F(BlockinfoTest, One3DSymbolShowsItsElevationAndMovesInZ) {
    Drawing(kFreeChairs);
    Select({"lamp"});
    host.Dialogs().In(kSymbolDataDialog).Type(kDataZ, "300").Confirm();
    EXPECT_EQ(Run(), 0);
    const DialogSnapshot* d = host.Dialogs().Last(kSymbolDataDialog);
    // Z is editable because the one selected symbol has an elevation, and the snapshot shows the
    // field as it closed.
    EXPECT_EQ(Num(d->Text(kDataZ)), 300);  // as it closed
    EXPECT_FALSE(d->Greyed(kDataZ));
    EXPECT_EQ(O("lamp").Data<SymbolData>().at, CoordPt3(700, 50, 300));
}

TEST_F(BlockinfoTest, ReplacementGoesToEverySymbolAndOneUndoRestoresAll) {
    Drawing(kFreeChairs);
    Select({"c1", "c2", "s1"});
    const std::string before = SaveDrawingToString(host);
    host.Dialogs().In(kSymbolDataDialog).Click(kDataChoose);
    // Row 0 is Chair here: with two definitions selected, nothing is left out of the list.
    host.Dialogs().In(kChooserDialog).ClickRow(kChooserList, 0).Confirm();
    host.Dialogs().In(kSymbolDataDialog).Type(kDataAngle, "90").Confirm();
    EXPECT_EQ(Run(), 0);
    const ObjectHandle chair = Named("Chair");
    for (const char* n : {"c1", "c2", "s1"}) {
        EXPECT_EQ(O(n).Data<SymbolData>().definition, chair) << n;
        EXPECT_NEAR(O(n).Data<SymbolData>().angle, 90, 1e-9) << n;
    }
    // The replacement and the angle for all three symbols come back with one Undo.
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(SaveDrawingToString(host), before);
}

TEST_F(BlockinfoTest, ChooserBrowsesFoldersAndLeavesOutTheCurrentDefinition) {
    Drawing(kFreeChairs);
    Select({"c1"});
    std::vector<std::string> rows;
    host.Dialogs().In(kSymbolDataDialog).Click(kDataChoose);
    host.Dialogs()
        .In(kChooserDialog)
        .Check([](const DialogSnapshot& d) {
            EXPECT_TRUE(d.Greyed(kChooserOK));
            // The folders menu lists the path from the library downward. Item 1 is the library, so
            // choosing item 2 later goes up from Empty to Tables.
            EXPECT_EQ(d.Choice(kChooserFolders), 1);
            EXPECT_EQ(d.ChoiceText(kChooserFolders), "Symbol library");
        })
        .ClickRow(kChooserList, 3, true)  // Tables: Chair is left out, so rows are Stool, Lamp, Door, Tables
        .Check([](const DialogSnapshot& d) {
            EXPECT_EQ(d.ChoiceText(kChooserFolders), "Tables");
            EXPECT_TRUE(d.Greyed(kChooserOK));
        })
        .ClickRow(kChooserList, 1, true)  // Empty
        .Check([](const DialogSnapshot& d) { EXPECT_EQ(d.ChoiceText(kChooserFolders), "Empty"); })
        .ClickRow(kChooserList, 0)
        .Refused()  // an empty folder lists nothing
        .Choose(kChooserFolders, 2)  // one up
        .Check([](const DialogSnapshot& d) { EXPECT_EQ(d.ChoiceText(kChooserFolders), "Tables"); })
        .ClickRow(kChooserList, 0, true);  // Round table: a double click accepts
    // A double click on a folder opens it. A double click on a definition accepts it and closes
    // the chooser.
    host.Dialogs().In(kSymbolDataDialog).Confirm();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.Dialogs().Last(kSymbolDataDialog)->Text(kDataReplacementName), "Round table");
    EXPECT_EQ(O("c1").Data<SymbolData>().definition, Named("Round table"));
}


TEST_F(BlockinfoTest, ThreeOfOneDefinitionShowItsNameAndIconAndAcceptOK) {
    Drawing(std::string(kFreeChairs) + R"(, {"type": "symbol", "name": "c3", "definition": 1, "at": [900, 50]})");
    Select({"c1", "c2", "c3"});
    host.Dialogs().In(kSymbolDataDialog).Confirm();
    EXPECT_EQ(Run(), 0);
    const DialogSnapshot* d = host.Dialogs().Last(kSymbolDataDialog);
    EXPECT_EQ(d->Text(kDataName), "Chair");
    // X, Y and Z are greyed because more than one symbol is selected.
    for (int16_t item : {kDataX, kDataY, kDataZ}) EXPECT_TRUE(d->Greyed(item)) << item;
    // Grey items were never filled; OK is not refused for them.
    EXPECT_EQ(d->refusedConfirms, 0);
    const ViewDrawing* extras = host.Dialogs().Drawing(kSymbolDataDialog, 0);
    ASSERT_NE(extras, nullptr);
    // One definition gives one icon among the dialog's extra drawing.
    EXPECT_EQ(extras->Ops(ViewDrawOp::Icon).size(), 1u);
    EXPECT_EQ(O("c2").Data<SymbolData>().at, CoordPt3(300, 50, 0));
}

TEST_F(BlockinfoTest, ChooserOKStaysGreyUntilADefinitionIsClicked) {
    Drawing(kFreeChairs);
    Select({"c1"});
    host.Dialogs().In(kSymbolDataDialog).Click(kDataChoose);
    // OK is refused while nothing is picked. A click on a folder row picks nothing, and row 2
    // (Stool, Lamp, Door) is Door.
    host.Dialogs()
        .In(kChooserDialog)
        .Confirm()
        .Refused()
        .ClickRow(kChooserList, 3)  // a folder: nothing is picked
        .Confirm()
        .Refused()
        .ClickRow(kChooserList, 2)  // Door
        .Check([](const DialogSnapshot& d) { EXPECT_FALSE(d.Greyed(kChooserOK)); })
        .Confirm();
    // Clicking Replace unticks its box. The chosen name still shows, but the symbol keeps its
    // Chair.
    host.Dialogs().In(kSymbolDataDialog).Click(kDataReplace).Confirm();  // the box unticked: no replacement
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.Dialogs().Last(kSymbolDataDialog)->Text(kDataReplacementName), "Door");
    EXPECT_EQ(O("c1").Data<SymbolData>().definition, Named("Chair"));
}

// ---------------------------------------------------------------- the wall dialog

// A 300-long wall along +x, 20 thick; "faces" sets the caps apart.
std::string WallWithDoor(const std::string& faces = "", int width = 20, int length = 300) {
    // `faces` is inserted straight after the width, so it must begin with ", ".
    return R"({"type": "wall", "name": "w", "points": [[0, 0], [)" + std::to_string(length) + R"(, 0]], "width": )" +
           std::to_string(width) + faces + R"(, "members": [
        {"type": "symbol", "name": "door", "definition": 4, "offset": 100, "height": 5}]})";
}

const Object& Door(const Host& host) {
    // Only the members of each layer's members are searched, so this finds a symbol inside a wall.
    // When none is found, an empty static Object comes back.
    for (ObjectHandle l : host.Doc().Layers())
        for (ObjectHandle h : host.Doc().Members(l))
            for (ObjectHandle m : host.Doc().Members(h))
                if (host.Doc().Obj(m)->name == "door") return *host.Doc().Obj(m);
    static const Object none;
    return none;
}

// The view's handle of a reference, in view coordinates: the wall picture
// of a 300 by 20 wall in the 240 by 160 view is 150 pixels long.
Point HandleAt(int r) {
    // Even references sit at the wall's start (-75) and odd ones at its end (+75). References 0
    // and 1 lie on the centre line, 2 and 3 eight pixels up, and 4 and 5 eight pixels down. Point
    // is built {v, h}.
    const int16_t h = static_cast<int16_t>(r % 2 == 0 ? -75 : 75);
    const int16_t v = static_cast<int16_t>(r < 2 ? 0 : r < 4 ? -8 : 8);
    return Point{v, h};
}

TEST_F(BlockinfoTest, WallReferencesShowTheOffsetFromEach) {
    Drawing(WallWithDoor());
    Door(host);
    host.Doc().Obj(Door(host).handle)->selected = true;
    // offsetIs makes a Check callback that compares the offset field with `want`.
    auto offsetIs = [](double want) {
        return [want](const DialogSnapshot& d) { EXPECT_EQ(Num(d.Text(kWallOffset)), want); };
    };
    host.Dialogs()
        .In(kWallSymbolDialog)
        .Check(offsetIs(100))
        .ClickView(kWallPicture, HandleAt(1).h, HandleAt(1).v)
        .Check(offsetIs(200))
        .ClickView(kWallPicture, HandleAt(0).h, HandleAt(0).v)
        .Check(offsetIs(100))
        .Cancel();
    // A cancel leaves the stored offset as it was.
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Door(host).Data<WallBreak>().offset, 100);
}

TEST_F(BlockinfoTest, WallRoundTripThroughAllReferencesReturnsTheOffset) {
    // The faces make the caps differ: the first runs 0 to 290 at -10 and the second runs 10 to 305
    // at +10. Stepping through every reference and back to 0 must end on 100.
    Drawing(WallWithDoor(R"(, "faces": [[[0, -10], [290, -10]], [[10, 10], [305, 10]]])"));
    host.Doc().Obj(Door(host).handle)->selected = true;
    // Handles runs its own cancelled pass to read the picture, and the dialog queued after it
    // serves the next Run.
    const std::vector<Point> at = Handles();
    ASSERT_EQ(at.size(), 6u);
    auto& d = host.Dialogs().In(kWallSymbolDialog);
    for (int r : {1, 2, 3, 4, 5, 0}) d.ClickView(kWallPicture, at[r].h, at[r].v);
    d.Check([](const DialogSnapshot& s) { EXPECT_EQ(Num(s.Text(kWallOffset)), 100); }).Confirm();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Door(host).Data<WallBreak>().offset, 100);
}

TEST_F(BlockinfoTest, StartCapMovesTheFaceReference) {
    // Face 2 starts 10 along the wall: the second value of the start cap.
    Drawing(WallWithDoor(R"(, "faces": [[[0, -10], [300, -10]], [[10, 10], [300, 10]]])"));
    host.Doc().Obj(Door(host).handle)->selected = true;
    const std::vector<Point> at = Handles();
    ASSERT_EQ(at.size(), 6u);
    // The first face's start stands 10 along, 8 pixels in the picture.
    EXPECT_EQ(at[2].h, at[0].h + 8);
    host.Dialogs()
        .In(kWallSymbolDialog)
        .ClickView(kWallPicture, at[2].h, at[2].v)
        .Check([](const DialogSnapshot& s) { EXPECT_EQ(Num(s.Text(kWallOffset)), 90); })
        .Cancel();
    EXPECT_EQ(Run(), 1);
}

TEST_F(BlockinfoTest, TypedOffsetCountsFromTheEndClickedAfterwards) {
    Drawing(WallWithDoor());
    host.Doc().Obj(Door(host).handle)->selected = true;
    host.Dialogs()
        .In(kWallSymbolDialog)
        .Type(kWallOffset, "50")
        .ClickView(kWallPicture, HandleAt(1).h, HandleAt(1).v)
        .Check([](const DialogSnapshot& s) { EXPECT_EQ(Num(s.Text(kWallOffset)), 50); })
        .Type(kWallHeight, "12")
        .Confirm();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Door(host).Data<WallBreak>().offset, 250);
    EXPECT_EQ(Door(host).Data<WallBreak>().height, 12);
}

TEST_F(BlockinfoTest, LowerLeftQuadrantWritesItsFlagsAndUndoRestoresTheBreak) {
    Drawing(WallWithDoor());
    host.Doc().Obj(Door(host).handle)->selected = true;
    const std::string before = SaveDrawingToString(host);
    // Door's bounds: 0..80 by 0..5, so the orientation is shown as read.
    host.Dialogs().In(kWallSymbolDialog).ClickView(kWallPicture, -10, 10).Confirm();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Door(host).Data<WallBreak>().side, 1);
    EXPECT_EQ(Door(host).Data<WallBreak>().flip, 0);
    EXPECT_EQ(Door(host).Data<WallBreak>().offset, 100);
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(SaveDrawingToString(host), before);
}

// Near the top of the range the host will not place the door where it could
// reach past the edge: the edit is refused, said so, and nothing changes; a
// wall lower down takes the same edit.
TEST_F(BlockinfoTest, AWallSymbolTheHostWillNotPlaceIsRefused) {
    const int64_t highest = std::numeric_limits<int32_t>::max();
    for (int64_t y : {highest - 1000, highest - 10}) {
        SCOPED_TRACE(y);
        // 1000 below the top the edit fits. 10 below the top the host will not place the door.
        const bool fits = y == highest - 1000;
        Drawing(R"({"type": "wall", "name": "w", "points": [[0, )" + std::to_string(y) + "], [300, " +
                std::to_string(y) + R"(]], "width": 20, "members": [
            {"type": "symbol", "name": "door", "definition": 4, "offset": 100, "height": 5}]})");
        host.Doc().Obj(Door(host).handle)->selected = true;
        const std::string before = SaveDrawingToString(host);
        // Notes from earlier loop passes are still in the transcript, so only those after this
        // count are compared.
        const size_t notes = Notes().size();
        host.Dialogs().In(kWallSymbolDialog).ClickView(kWallPicture, -10, 10).Confirm();
        EXPECT_EQ(Run(), fits ? 0 : 1);
        EXPECT_EQ(Door(host).Data<WallBreak>().side, fits ? 1 : 0);
        if (fits) continue;
        const std::vector<int16_t> said = Notes();
        EXPECT_EQ(std::vector<int16_t>(said.begin() + static_cast<std::ptrdiff_t>(notes), said.end()),
                  std::vector<int16_t>{kNoteWallSymbolOutside});
        EXPECT_EQ(SaveDrawingToString(host), before);
    }
}

TEST_F(BlockinfoTest, AWallOfNoWidthOpensTheDialog) {
    Drawing(WallWithDoor("", 0));
    host.Doc().Obj(Door(host).handle)->selected = true;
    host.Dialogs().In(kWallSymbolDialog).Confirm();
    EXPECT_EQ(Run(), 0);
    const ViewDrawing* pic = host.Dialogs().Drawing(kWallSymbolDialog, kWallPicture);
    ASSERT_NE(pic, nullptr);
    // Even with no width, every line coordinate of the picture stays within 1000 pixels.
    for (const ViewDrawOp& op : pic->Ops(ViewDrawOp::Line))
        for (int32_t c : {op.h1, op.v1, op.h2, op.v2}) EXPECT_LT(std::abs(c), 1000);
}

// Faces parallel to the centre line, 8 pixels off it, the longest line the
// smaller side of the view less 10, whichever way the wall runs.
TEST_F(BlockinfoTest, WallPictureInEightDirections) {
    for (int k = 0; k < 8; ++k) {
        // The wall is 400 long and runs in eight directions 45 degrees apart.
        const double a = k * kPi / 4;
        const int x = static_cast<int>(std::lround(400 * std::cos(a))), y = static_cast<int>(std::lround(400 * std::sin(a)));
        // Each direction gets its own host with the plug-in loaded, created before the run and
        // disposed after it.
        Host one;
        kttest::FaultCheck faults(one);
        PlugIn* q = one.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/Blockinfo.so");
        ASSERT_NE(q, nullptr);
        ASSERT_EQ(q->CallMenu(kMenuActionCreate), 0);
        const std::string text = R"({"format": "velmora-drawing", "version": 1, "layers": [)" + std::string(kLibrary) +
                                 R"({"type": "layer", "name": "Plan", "members": [{"type": "wall", "points": [[0, 0], [)" +
                                 std::to_string(x) + ", " + std::to_string(y) +
                                 R"(]], "width": 30, "members": [{"type": "symbol", "name": "door", "definition": 4, "offset": 100}]}]}]})";
        std::string error;
        ASSERT_TRUE(LoadDrawing(one, text, "test", error)) << error;
        one.Doc().Obj(Door(one).handle)->selected = true;
        one.Dialogs().In(kWallSymbolDialog).Cancel();
        EXPECT_EQ(q->CallMenu(kMenuActionRun), 1);
        const ViewDrawing* pic = one.Dialogs().Drawing(kWallSymbolDialog, kWallPicture);
        ASSERT_NE(pic, nullptr);
        const std::vector<ViewDrawOp> lines = pic->Ops(ViewDrawOp::Line);
        ASSERT_GE(lines.size(), 3u);
        const double side = std::min(pic->box.right - pic->box.left, pic->box.bottom - pic->box.top);
        double longest = 0;
        // lines[0] is taken as the centre line, and lines[1] and lines[2] as the faces.
        const double cx = lines[0].h2 - lines[0].h1, cy = lines[0].v2 - lines[0].v1;
        const double clen = std::hypot(cx, cy);
        for (int i = 0; i < 3; ++i) {
            const double dx = lines[i].h2 - lines[i].h1, dy = lines[i].v2 - lines[i].v1;
            longest = std::max(longest, std::hypot(dx, dy));
            if (i == 0) continue;
            // parallel: the cross product small against the lengths (pixels are whole)
            EXPECT_LT(std::fabs(cx * dy - cy * dx) / clen, 2.0) << k << " face " << i;
            // The distance of the face's start from the centre line.
            const double off = std::fabs((lines[i].h1 - lines[0].h1) * cy - (lines[i].v1 - lines[0].v1) * cx) / clen;
            EXPECT_NEAR(off, 8, 1.5) << k << " face " << i;
        }
        EXPECT_NEAR(longest, side - 10, 1.5) << k;
        // The picture's wall runs the way the wall does, v downward.
        EXPECT_NEAR(std::remainder(std::atan2(-cy, cx) - std::atan2(y, x), 2 * kPi), 0, 0.02) << k;
        EXPECT_EQ(q->CallMenu(kMenuActionDispose), 0);
    }
}

}  // namespace
