// The TIN manager: numbering and lookups, choosing a TIN, counting the
// points of the current layer, the refusals of the create command,
// deleting, validating, enclosure, showing, floating and removing all data.
#include <algorithm>
#include <climits>
#include <deque>
#include <set>

#include "terrain/LandMgr.h"
#include "terrain/engine/ContourMap.h"
#include "terrain/store/DTMStore.h"
#include "tests/terrain/landmgr_fixture.h"
#include "standin/document/kinds/LayerData.h"
#include "standin/document/kinds/SymbolData.h"

using namespace landtest;

namespace {

// Tests of the TIN manager, each building its terrain through the LandTest fixture: PlainTIN makes
// a data layer of loci, confirms the new-TIN dialog with its defaults and runs the create command.
// Dialog steps and the user's yes/no answers are queued on the host before the command that meets
// them, and TearDown fails the test if any are left unplayed. Results are read back as status
// codes, the transcript's alerts, confirmations and cursors, and a Fingerprint of the drawing
// taken before and after. Plane gives a sloped surface and Flat a level one, so expected
// elevations can be worked out by hand.
int32_t Plane(int32_t x, int32_t y) { return 2 * x + 3 * y + 500; }
// A level surface at 4000; the "High" TIN near the end is built on it, so a locus floated onto it
// must read exactly 4000.
int32_t Flat(int32_t, int32_t) { return 4000; }

// Adds shortcuts over the fixture's transcript reader, so a test can compare which alerts were
// shown, in order, against a short list of indices.
class TINManagerTest : public LandTest {
protected:
    // Indices of confirmation alerts in the order they were asked, e.g. {4, 11} for a delete
    // answered yes then no.
    std::vector<int16_t> Confirms() const { return Alerts(standin::Seen::Confirm); }
    std::vector<int16_t> Notes() const { return Alerts(standin::Seen::NoteAlert); }
};

// Numbering counts only the list's non-null entries, so empty nodes never shift a TIN's number; ID
// numbers are a separate key, set here to 11..13 to keep them apart from positions.
TEST_F(TINManagerTest, TINsAreNumberedAmongTheListsNonZeroEntries) {
    TTIN* a = PlainTIN("A", 0, 0, 500, 500, 250, Plane);
    TTIN* b = PlainTIN("B", 0, 0, 500, 500, 250, Plane);
    TTIN* c = PlainTIN("C", 0, 0, 500, 500, 250, Plane);
    TLinkedList* list = tins.fTINList;
    list->ToStart();
    // One empty node goes in at the start and a second after position 2, giving five nodes of
    // which three hold TINs.
    ASSERT_TRUE(list->InsertBefore(nullptr));
    list->SetPos(2);
    ASSERT_TRUE(list->InsertAfter(nullptr));
    ASSERT_EQ(5, list->Count());
    a->fIDNum = 11;
    b->fIDNum = 12;
    c->fIDNum = 13;

    EXPECT_EQ(3, tins.GetNumOfTINs());
    const struct {
        int16_t num;
        TTIN* tin;
    } byNum[] = {{-1, nullptr}, {0, nullptr}, {1, a}, {2, b}, {3, c}, {4, nullptr}};
    for (const auto& n : byNum) EXPECT_EQ(n.tin, tins.GetTINByNum(n.num)) << n.num;

    const struct {
        const char* name;
        bool alsoLayers;
        TTIN* tin;
    } byName[] = {{"B", false, b}, {"b", false, b}, {"B-2D", false, nullptr}, {"B-2D", true, b},
                  {"c-3d", true, c}, {"D", true, nullptr}, {"", true, nullptr}};
    for (const auto& n : byName) EXPECT_EQ(n.tin, tins.GetTINByName(PStr(n.name), n.alsoLayers)) << n.name;

    EXPECT_EQ(b, tins.GetTINByIDNum(12));
    EXPECT_EQ(nullptr, tins.GetTINByIDNum(7));

    // A set that never got a list still answers: zero TINs, and no TIN for number 1.
    TTINSet empty;
    EXPECT_EQ(0, empty.GetNumOfTINs());
    EXPECT_EQ(nullptr, empty.GetTINByNum(1));
}

TEST_F(TINManagerTest, DesiredTINAsksOnlyWhenTheCommandCannotTell) {
    TTIN* out = nullptr;
    // With no TIN at all the command reports kLandNoTIN and no chooser step is needed.
    EXPECT_EQ(kLandNoTIN, LandCmd::GetDesiredTIN(Ctx(), &out, kPromptRebuild));

    // One TIN behind an emptied entry, the list's current node gone: TIN 1.
    TTIN* a = PlainTIN("A", 0, 0, 500, 500, 250, Plane);
    tins.fTINList->ToStart();
    tins.fTINList->InsertBefore(nullptr);
    // The list is left with no current node and an empty first entry; with one TIN the command
    // still takes it without asking, even from an unrelated layer.
    tins.fTINList->SetPos(-1);
    UseLayer(MakeLayer("Elsewhere"));
    EXPECT_EQ(0, LandCmd::GetDesiredTIN(Ctx(), &out, kPromptRebuild));
    EXPECT_EQ(a, out);

    TTIN* b = PlainTIN("B", 0, 0, 500, 500, 250, Plane);
    // The current layer names the TIN.
    UseLayer(LayerNamed("B-3D"));
    EXPECT_EQ(0, LandCmd::GetDesiredTIN(Ctx(), &out, kPromptRebuild));
    EXPECT_EQ(b, out);
    UseLayer(LayerNamed("A"));
    EXPECT_EQ(0, LandCmd::GetDesiredTIN(Ctx(), &out, kPromptRebuild));
    EXPECT_EQ(a, out);
    EXPECT_EQ(0, Shown(kDlgChooser));

    // Otherwise the user chooses.
    UseLayer(LayerNamed("Elsewhere"));
    // The chooser's item 3 carries the prompt string for the selector passed in; choosing the
    // second name in menu 7 yields TIN B.
    host.Dialogs().In(kDlgChooser).Check([&](const standin::DialogSnapshot& d) {
        EXPECT_EQ(res.String(kLandStrings, kPromptRebuild), d.Text(3));
    }).Choose(7, 2).Confirm();
    EXPECT_EQ(0, LandCmd::GetDesiredTIN(Ctx(), &out, kPromptRebuild));
    EXPECT_EQ(b, out);

    host.Dialogs().In(kDlgChooser).Cancel();
    EXPECT_EQ(kLandCancel, LandCmd::GetDesiredTIN(Ctx(), &out, kPromptRebuild));
    EXPECT_EQ(nullptr, out);

    // Failing the first allocation gives the chooser's memory status; removing the chooser's
    // dialog resource gives its init status; the real resources are put back afterwards.
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(kLandNoMemChooser, LandCmd::GetDesiredTIN(Ctx(), &out, kPromptRebuild));
    standin::Resources missing = res;
    missing.dialogs.erase(kDlgChooser);
    host.Dialogs().SetResourcesForTest(&missing);
    EXPECT_EQ(kLandChooserInit, LandCmd::GetDesiredTIN(Ctx(), &out, kPromptRebuild));
    host.Dialogs().SetResourcesForTest(nullptr);
}

// Menus 7, 8 and 9 list names, 2D layer names and 3D layer names in list order, all starting on
// entry 1; a choice in any menu moves the other two to the same entry, and the final index is the
// TIN number returned.
TEST_F(TINManagerTest, TheChoosersThreeMenusAlwaysShowTheSameTIN) {
    PlainTIN("North", 0, 0, 500, 500, 250, Plane);
    PlainTIN("South", 0, 0, 500, 500, 250, Plane);
    PlainTIN("West", 0, 0, 500, 500, 250, Plane);
    UseLayer(MakeLayer("Elsewhere"));
    host.Dialogs().In(kDlgChooser).Check([](const standin::DialogSnapshot& d) {
        EXPECT_EQ((std::vector<std::string>{"North", "South", "West"}), d.Item(7)->entries);
        EXPECT_EQ((std::vector<std::string>{"North-2D", "South-2D", "West-2D"}), d.Item(8)->entries);
        EXPECT_EQ((std::vector<std::string>{"North-3D", "South-3D", "West-3D"}), d.Item(9)->entries);
        for (int16_t item : {7, 8, 9}) EXPECT_EQ(1, d.Choice(item));
    }).Choose(8, 3).Check([](const standin::DialogSnapshot& d) {
        EXPECT_EQ("West", d.ChoiceText(7));
        EXPECT_EQ("West-2D", d.ChoiceText(8));
        EXPECT_EQ("West-3D", d.ChoiceText(9));
    }).Choose(9, 2).Check([](const standin::DialogSnapshot& d) {
        for (int16_t item : {7, 8, 9}) EXPECT_EQ(2, d.Choice(item));
    }).Choose(7, 3).Confirm();
    TTIN* out = nullptr;
    EXPECT_EQ(0, LandCmd::GetDesiredTIN(Ctx(), &out, kPromptShow));
    EXPECT_EQ(tins.GetTINByNum(3), out);

    // Over an empty list: three empty menus, and TIN 1.
    TTINSet empty;
    // Driven directly over an empty set, the dialog shows three empty menus yet still reports TIN
    // 1 when confirmed; it is released with Free before delete.
    TTINChooserDlg* dialog = new TTINChooserDlg;
    ASSERT_TRUE(dialog->ITINChooserDlg(cbp, &empty, kPromptShow));
    host.Dialogs().In(kDlgChooser).Check([](const standin::DialogSnapshot& d) {
        for (int16_t item : {7, 8, 9}) EXPECT_TRUE(d.Item(item)->entries.empty());
    }).Confirm();
    EXPECT_TRUE(dialog->DoDialog());
    EXPECT_EQ(1, dialog->GetChosenTINNum());
    dialog->Free();
    delete dialog;
}

// CheckOnlyLociSelGE3 walks every 3D point of the current layer, selected or not and inside
// groups, returning nonzero for three or more and writing the lowest and highest z into range.
TEST_F(TINManagerTest, PointsOfTheCurrentLayerAreCountedWhateverIsSelected) {
    // E.g. two loci at z 5 and -4 plus a 3D polygon vertex at 40 make three points, so the range
    // is -4..40; 2D loci and loci on other layers do not count.
    struct Case {
        const char* name;
        std::function<void(TINManagerTest&)> setup;
        bool enough;
        int32_t low, high;
    } cases[] = {
        {"three loci", [](TINManagerTest& t) { t.Locus(0, 0, 5); t.Locus(9, 0, -4); t.Locus(0, 9, 12); }, true, -4, 12},
        {"two loci", [](TINManagerTest& t) { t.Locus(0, 0, 5); t.Locus(9, 0, -4); }, false, -4, 5},
        {"two loci and a polygon vertex",
         [](TINManagerTest& t) {
             t.Locus(0, 0, 5);
             t.Locus(9, 0, -4);
             ObjectHandle p = KT_Create3DPoly(t.cbp);
             CoordPt3 v(3, 3, 40);
             KT_Add3DVertex(t.cbp, p, &v);
         },
         true, -4, 40},
        {"loci in a group",
         [](TINManagerTest& t) {
             ObjectHandle g = KT_CreateGroup(t.cbp);
             for (int k = 0; k < 3; ++k) KT_AddObjectToContainer(t.cbp, t.Locus(k, k * k, 100 + k), g);
         },
         true, 100, 102},
        {"loci elsewhere",
         [](TINManagerTest& t) {
             ObjectHandle here = t.host.Doc().CurrentLayer();
             t.UseLayer(t.MakeLayer("Elsewhere"));
             for (int k = 0; k < 3; ++k) t.Locus(k, k * k, 100 + k);
             t.UseLayer(here);
         },
         false, INT_MAX, -INT_MAX},
        {"nothing selected",
         [](TINManagerTest& t) {
             for (int k = 0; k < 3; ++k) t.Locus(k, k * k, 7);
             KT_DeselectAll(t.cbp);
         },
         true, 7, 7},
        {"only 2D objects",
         [](TINManagerTest& t) {
             for (int k = 0; k < 3; ++k) {
                 CoordPt p(k, k);
                 KT_CreateLocus(t.cbp, &p);
             }
         },
         false, INT_MAX, -INT_MAX},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh layer, so objects from earlier cases never reach the count.
        UseLayer(MakeLayer("Case" + std::to_string(++n)));
        c.setup(*this);
        // The range starts at zero; the INT_MAX / -INT_MAX expectations show it is overwritten
        // even when no point is found.
        int32_t range[2] = {0, 0};
        EXPECT_EQ(c.enough, CheckOnlyLociSelGE3(cbp, range) != 0);
        EXPECT_EQ(c.low, range[0]);
        EXPECT_EQ(c.high, range[1]);
    }
}

// Create refuses a TIN's own data or 2D layer with kLandLayerIsTINs, and a layer of only two loci
// with kLandNothingToBuild while one TIN exists, in both cases before the new-TIN dialog opens and
// without making layers.
TEST_F(TINManagerTest, CreateRefusesTINLayersAndLayersWithNothingToBuildFrom) {
    PlainTIN("Site", 0, 0, 1000, 1000, 250, Plane);
    struct Case {
        const char* name;
        std::function<void(TINManagerTest&)> setup;
        int32_t status;
    } cases[] = {
        {"the data layer", [](TINManagerTest& t) { t.UseLayer(t.LayerNamed("Site")); }, kLandLayerIsTINs},
        {"the 2D layer", [](TINManagerTest& t) { t.UseLayer(t.LayerNamed("Site-2D")); }, kLandLayerIsTINs},
        {"two loci and one TIN",
         [](TINManagerTest& t) {
             t.UseLayer(t.MakeLayer("Sparse"));
             t.Locus(0, 0, 1);
             t.Locus(5, 5, 2);
         },
         kLandNothingToBuild},
    };
    const int shown = Shown(kDlgNewTIN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup(*this);
        EXPECT_EQ(c.status, Create());
    }
    EXPECT_EQ(shown, Shown(kDlgNewTIN));
    // Layer handles are unsigned, so the sum is zero only when neither Sparse layer exists.
    EXPECT_EQ(0u, LayerNamed("Sparse-2D") + LayerNamed("Sparse-3D"));
    EXPECT_EQ(1, tins.GetNumOfTINs());

    // With two TINs the same layer gives a cut-and-fill TIN.
    PlainTIN("Pad", 250, 250, 750, 750, 250, Flat);
    UseLayer(LayerNamed("Sparse"));
    host.Dialogs().In(kDlgNewTIN).Check([](const standin::DialogSnapshot& d) {
        EXPECT_EQ(1, d.Value(8));
    }).Cancel();
    EXPECT_EQ(kLandCancel, Create());
}

TEST_F(TINManagerTest, DeletingATINRemovesItsObjectsAfterTwoQuestions) {
    PlainTIN("Site", 0, 0, 1000, 1000, 250, Plane);
    ObjectHandle other = MakeLayer("Other");
    UseLayer(other);
    // A rectangle of class entry 6 on an unrelated layer shows that deletion goes by the TIN's
    // layers, not by class.
    CoordRect r(0, 10, 10, 0);
    KT_SetObjectClass(cbp, KT_CreateRectangle(cbp, &r), ClassId(6));
    const std::string drawn = Fingerprint();
    ASSERT_GT(CountClass("Site-3D", 6), 0);

    // No to the first question: nothing happens.
    host.User().confirms = {false};
    host.BeginUserAction("delete");
    EXPECT_EQ(kLandCancel, LandCmd::DeleteTIN(Ctx(), nullptr));
    EXPECT_EQ(1, tins.GetNumOfTINs());
    EXPECT_EQ((std::vector<int16_t>{4}), Confirms());

    // Yes, then no: the TIN goes, its drawing stays.
    host.Transcript().seen.clear();
    // Yes then no to confirmation 11 drops the TIN from the list but leaves every drawn object, as
    // the unchanged fingerprint shows.
    host.User().confirms = {true, false};
    host.BeginUserAction("delete");
    EXPECT_EQ(0, LandCmd::DeleteTIN(Ctx(), nullptr));
    EXPECT_EQ(0, tins.GetNumOfTINs());
    EXPECT_EQ((std::vector<int16_t>{4, 11}), Confirms());
    EXPECT_EQ(drawn, Fingerprint());
    // With the only TIN gone, a further delete reports kLandNoTIN.
    EXPECT_EQ(kLandNoTIN, LandCmd::DeleteTIN(Ctx(), nullptr));

    // Yes twice: the objects on the TIN's layers go, the others stay.
    PlainTIN("Hill", 0, 0, 1000, 1000, 250, Plane);
    const std::string before = Fingerprint();
    // Two yeses empty Hill-2D and Hill-3D; the data layer keeps its 25 loci (a 0..1000 grid at
    // step 250 is 5 by 5), and Site's and Other's objects stay.
    host.User().confirms = {true, true};
    host.BeginUserAction("delete");
    EXPECT_EQ(0, LandCmd::DeleteTIN(Ctx(), nullptr));
    EXPECT_EQ(0, tins.GetNumOfTINs());
    EXPECT_TRUE(host.Doc().Members(LayerNamed("Hill-2D")).empty());
    EXPECT_TRUE(host.Doc().Members(LayerNamed("Hill-3D")).empty());
    EXPECT_EQ(1, CountClass(other, 6));
    EXPECT_GT(CountClass("Site-3D", 6), 0);
    EXPECT_EQ(25u, host.Doc().Members(LayerNamed("Hill")).size());

    // The whole deletion is one undoable action: undo gives back the drawing as it was before.
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(before, Fingerprint());
}

TEST_F(TINManagerTest, DeletingABaseUnlinksItsDependantWhichValidationThenDrops) {
    TTIN* site = PlainTIN("Site", 0, 0, 1000, 1000, 250, Plane);
    TTIN* pad = PlainTIN("Pad", 250, 250, 750, 750, 250, Flat);
    UseLayer(MakeLayer("Earthworks"));
    host.Dialogs().In(kDlgNewTIN).Confirm();
    // From a fresh layer with two TINs, confirming the dialog makes a difference TIN whose outer
    // is Site and inner is Pad.
    ASSERT_EQ(0, Create());
    TTIN* diff = tins.GetTINByName(PStr("Earthworks"), false);
    ASSERT_TRUE(diff && diff->fOuterTIN == site && diff->fInnerTIN == pad);

    // Making Site's data layer current lets DeleteTIN pick Site without a chooser.
    UseLayer(LayerNamed("Site"));
    host.Transcript().seen.clear();
    host.User().confirms = {true, false};
    host.BeginUserAction("delete");
    EXPECT_EQ(0, LandCmd::DeleteTIN(Ctx(), nullptr));
    // Deleting a TIN that another depends on asks confirmation 10 in place of 4; the dependant
    // loses its outer link but keeps its inner.
    EXPECT_EQ((std::vector<int16_t>{10, 11}), Confirms());
    EXPECT_EQ(nullptr, diff->fOuterTIN);
    EXPECT_EQ(pad, diff->fInnerTIN);
    EXPECT_EQ(2, tins.GetNumOfTINs());

    const std::string before = Fingerprint();
    // Validation then drops the difference TIN with a broken link, leaving Pad as TIN 1, without
    // asking anything or erasing any object.
    EXPECT_EQ(0, LandCmd::ValidateTINs(Ctx()));
    EXPECT_EQ(1, tins.GetNumOfTINs());
    EXPECT_EQ(pad, tins.GetTINByNum(1));
    // Asked nothing more, drew nothing away.
    EXPECT_EQ(2u, Confirms().size());
    EXPECT_EQ(before, Fingerprint());
}

TEST_F(TINManagerTest, ValidationDropsEveryTINWhoseDataLayerIsGone) {
    PlainTIN("A", 0, 0, 500, 500, 250, Plane);
    TTIN* b = PlainTIN("B", 0, 0, 500, 500, 250, Plane);
    PlainTIN("C", 0, 0, 500, 500, 250, Plane);
    PlainTIN("D", 0, 0, 500, 500, 250, Plane);
    // Renaming a data layer counts as losing it: validation drops A, C and D and keeps B.
    host.Doc().Obj(LayerNamed("A"))->name = "A renamed";
    host.Doc().Obj(LayerNamed("C"))->name = "C renamed";
    host.Doc().Obj(LayerNamed("D"))->name = "D renamed";
    const std::string before = Fingerprint();
    EXPECT_EQ(0, LandCmd::ValidateTINs(Ctx()));
    EXPECT_EQ(1, tins.GetNumOfTINs());
    EXPECT_EQ(b, tins.GetTINByNum(1));
    // The node count of 1 shows dropped TINs leave the list, not empty entries.
    EXPECT_EQ(1, tins.fTINList->Count());
    EXPECT_EQ(before, Fingerprint());
    EXPECT_TRUE(Confirms().empty());
}

// Site spans 0..1000, Pad 250..750 and Off 500..1500, so Pad lies in Site while Site and Off only
// overlap.
TEST_F(TINManagerTest, EnclosureComparesTheHullsBoundingBoxes) {
    TTIN* site = PlainTIN("Site", 0, 0, 1000, 1000, 250, Plane);
    TTIN* pad = PlainTIN("Pad", 250, 250, 750, 750, 250, Flat);
    TTIN* off = PlainTIN("Off", 500, 500, 1500, 1500, 500, Flat);
    const size_t objects = host.Doc().ObjectCount();
    const struct {
        const char* name;
        TTIN *first, *second;
        bool encloses;
        TTIN *enclosed, *encloser;
    } cases[] = {
        {"pad in site", pad, site, true, pad, site},
        {"site around pad", site, pad, true, pad, site},
        {"overlapping", site, off, false, site, off},
        {"itself", pad, pad, true, pad, pad},
        {"no second", pad, nullptr, false, pad, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTIN* enclosed = nullptr;
        TTIN* encloser = nullptr;
        EXPECT_EQ(c.encloses, LandCmd::OneTINEnclosesOther(Ctx(), c.first, c.second, &enclosed, &encloser) != 0);
        EXPECT_EQ(c.enclosed, enclosed);
        EXPECT_EQ(c.encloser, encloser);
        // Comparing hulls leaves no objects behind in the drawing.
        EXPECT_EQ(objects, host.Doc().ObjectCount());
    }
}

TEST_F(TINManagerTest, ShowingATINShowsItsDataAnd2DLayersOnly) {
    // Drawn in 3D only: the 3D layer stands in for the 2D one.
    DataLayer("Ground", 0, 0, 1000, 1000, 250, Plane);
    // The data layer gets projection 5; the new-TIN dialog's button 6 opens the view options,
    // where item 3 is clicked, and the TIN is then made with no 2D layer.
    host.Doc().Obj(LayerNamed("Ground"))->Edit<standin::LayerData>().projection = 5;
    host.Dialogs().In(kDlgNewTIN).Click(6);
    host.Dialogs().In(kDlgTINViewOptions).Click(3).Confirm();
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Create());
    ASSERT_EQ(0u, LayerNamed("Ground-2D"));
    PlainTIN("Hill", 0, 0, 500, 500, 250, Plane);

    UseLayer(MakeLayer("Elsewhere"));
    host.Transcript().seen.clear();
    host.Dialogs().In(kDlgChooser).Check([&](const standin::DialogSnapshot& d) {
        EXPECT_EQ(res.String(kLandStrings, kPromptShow), d.Text(3));
    }).Choose(7, 1).Confirm();
    EXPECT_EQ(0, LandCmd::ShowTIN(Ctx()));
    // Showing the chosen TIN makes its data layer current, and only that layer and its 3D layer
    // are visible; the 3D layer carries projection 5.
    EXPECT_EQ(LayerNamed("Ground"), host.Doc().CurrentLayer());
    EXPECT_EQ(5, host.Doc().Obj(LayerNamed("Ground-3D"))->Data<standin::LayerData>().projection);
    for (ObjectHandle layer : host.Doc().Layers()) {
        const std::string name = host.Doc().Obj(layer)->name;
        EXPECT_EQ(name == "Ground" || name == "Ground-3D", host.Doc().Obj(layer)->visible) << name;
    }
    int menus = 0;
    // Exactly one Layer Options menu command is sent while showing.
    for (const standin::Seen& s : host.Transcript().seen) menus += s.kind == standin::Seen::MenuCommand && s.text == "Layer Options";
    EXPECT_EQ(1, menus);

    // Showing made a TIN's layer current; from elsewhere the user is asked.
    EXPECT_EQ(0, LandCmd::ShowTIN(Ctx()));
    UseLayer(LayerNamed("Elsewhere"));
    host.Dialogs().In(kDlgChooser).Cancel();
    EXPECT_EQ(kLandCancel, LandCmd::ShowTIN(Ctx()));
}

TEST_F(TINManagerTest, FloatingSetsLociAndSymbolsOnTheSurfaceUndoably) {
    int32_t flag = 0;
    host.BeginUserAction("float");
    // With no TIN, floating shows note 21, sets the flag to 1 and returns kLandCancel.
    EXPECT_EQ(kLandCancel, LandCmd::FloatObjects(Ctx(), &flag));
    EXPECT_EQ(1, flag);
    EXPECT_EQ((std::vector<int16_t>{21}), Notes());

    PlainTIN("Ground", 0, 0, 1000, 1000, 250, Plane);
    ObjectHandle things = MakeLayer("Things");
    UseLayer(things);
    struct Spot {
        int32_t x, y, z;
        bool inside;
    } spots[] = {{100, 200, 0, true},      {900, 900, 12345, true}, {250, 750, -7, true},
                 {0, 1000, 1, true},       {2000, 2000, 7, false},  {-1, 500, 3, false}};
    std::vector<ObjectHandle> loci;
    for (const Spot& s : spots) loci.push_back(Locus(s.x, s.y, s.z));
    // The symbol floats by its rect's centre: zLow goes to Plane(510,500) = 3020 within 1 and
    // zHigh keeps its span of 100.
    ObjectHandle symbol = Symbol(400, 600, 620, 400, -50, 50);  // centre (510, 500)
    ObjectHandle outside = Symbol(3000, 3100, 3100, 3000, 0, 10);
    // Inside a group nothing floats.
    ObjectHandle group = KT_CreateGroup(cbp);
    ObjectHandle grouped = Locus(500, 500, 1);
    KT_AddObjectToContainer(cbp, grouped, group);
    const std::string before = Fingerprint();

    host.Transcript().seen.clear();
    host.BeginUserAction("float");
    EXPECT_EQ(0, LandCmd::FloatObjects(Ctx(), &flag));
    EXPECT_EQ(0, flag);
    EXPECT_TRUE(Notes().empty());
    for (size_t i = 0; i < loci.size(); ++i) {
        const CoordPt3 p = host.Doc().Obj(loci[i])->pts3[0];
        const Spot& s = spots[i];
        EXPECT_EQ(s.x, p.x);
        EXPECT_EQ(s.y, p.y);
        if (s.inside) EXPECT_LE(std::abs(p.z - Plane(s.x, s.y)), 1) << s.x << "," << s.y;
        else EXPECT_EQ(s.z, p.z);
    }
    EXPECT_LE(std::abs(host.Doc().Obj(symbol)->Data<standin::SymbolData>().zLow - Plane(510, 500)), 1);
    EXPECT_EQ(100, host.Doc().Obj(symbol)->Data<standin::SymbolData>().zHigh - host.Doc().Obj(symbol)->Data<standin::SymbolData>().zLow);
    EXPECT_EQ(0, host.Doc().Obj(outside)->Data<standin::SymbolData>().zLow);
    // The grouped locus at (500,500) lies over the TIN but keeps z 1.
    EXPECT_EQ(1, host.Doc().Obj(grouped)->pts3[0].z);
    // One undo action, each moved object saved before it moved.
    const standin::UndoAction& action = host.UndoHistory().back();
    EXPECT_EQ(kUndoSwap, action.method);
    std::set<ObjectHandle> saved;
    for (const standin::UndoEntry& e : action.entries) {
        EXPECT_EQ(standin::UndoEntry::Both, e.kind);
        saved.insert(e.handle);
    }
    EXPECT_EQ((std::set<ObjectHandle>{loci[0], loci[1], loci[2], loci[3], symbol}), saved);
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(before, Fingerprint());

    // Floating onto the TIN's own data layer is asked first.
    UseLayer(LayerNamed("Ground"));
    host.Transcript().seen.clear();
    // Floating from the TIN's own data layer asks confirmation 20; a no cancels and sets the flag.
    host.User().confirms = {false};
    host.BeginUserAction("float");
    EXPECT_EQ(kLandCancel, LandCmd::FloatObjects(Ctx(), &flag));
    EXPECT_EQ((std::vector<int16_t>{20}), Confirms());
    EXPECT_EQ(1, flag);

    // Nothing over the TIN: said so, nothing changed.
    UseLayer(MakeLayer("Far"));
    // A layer whose only locus lies far outside every hull returns 0 but sets the flag and shows
    // note 22.
    Locus(5000, 5000, 5);
    host.Transcript().seen.clear();
    host.BeginUserAction("float");
    EXPECT_EQ(0, LandCmd::FloatObjects(Ctx(), &flag));
    EXPECT_EQ(1, flag);
    EXPECT_EQ((std::vector<int16_t>{22}), Notes());

    // Several TINs: the user chooses.
    PlainTIN("High", 0, 0, 1000, 1000, 500, Flat);
    UseLayer(things);
    host.Dialogs().In(kDlgChooser).Check([&](const standin::DialogSnapshot& d) {
        EXPECT_EQ(res.String(kLandStrings, kPromptFloat), d.Text(3));
    }).Choose(7, 2).Confirm();
    host.BeginUserAction("float");
    EXPECT_EQ(0, LandCmd::FloatObjects(Ctx(), &flag));
    EXPECT_EQ(4000, host.Doc().Obj(loci[0])->pts3[0].z);
}

TEST_F(TINManagerTest, AllTerrainDataGoesOnlyAfterTwoYeses) {
    Boolean changed = true;
    // With no terrain data the command still returns 0, shows note 38, asks nothing and reports no
    // change.
    EXPECT_EQ(0, DeleteAllDTMInfo(cbp, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ((std::vector<int16_t>{38}), Notes());
    EXPECT_TRUE(Confirms().empty());

    PlainTIN("Ground", 0, 0, 500, 500, 250, Plane);
    ObjectHandle header = KT_GetDrawingHeader(cbp);
    // A terrain data object is attached to the drawing header so there is data to remove besides
    // the TIN.
    ASSERT_NE(0u, KT_NewDataObject(cbp, header, kDTMTag, 40));
    const std::string drawn = Fingerprint();
    const struct {
        std::deque<bool> answers;
        std::vector<int16_t> asked;
        bool removed;
    } cases[] = {
        {{false}, {36}, false},
        {{true, false}, {36, 37}, false},
        {{true, true}, {36, 37}, true},
    };
    for (const auto& c : cases) {
        host.Transcript().seen.clear();
        host.User().confirms = c.answers;
        EXPECT_EQ(0, DeleteAllDTMInfo(cbp, &changed));
        EXPECT_EQ(c.removed, changed != 0);
        EXPECT_EQ(c.asked, Confirms());
        EXPECT_EQ(!c.removed, KT_FindDataObject(cbp, header, kDTMTag) != 0);
        EXPECT_EQ(drawn, Fingerprint());
    }
}

TEST_F(TINManagerTest, LayerClassAndStringHelpers) {
    // Copies and appends never write past their limit.
    const std::string forty(40, 'x'), long255(255, 'y');
    Str255 out;
    // A limit of 22 keeps at most 21 characters beside the length byte; 256 allows the full 255.
    EXPECT_EQ(21, PStrCopy(PStr(forty), out, 22)[0]);
    EXPECT_EQ(255, PStrCopy(PStr(long255), out, 256)[0]);
    PStrCopy(PStr(std::string(20, 'a')), out, 22);
    // Twenty characters already used leave room for only one more under a limit of 22, so just "b"
    // is appended.
    PStrAppend(out, PStr("bcdef"), 22);
    EXPECT_EQ(std::string(20, 'a') + "b", FromPStr(out));
    // Comparison ignores case but not trailing spaces; 1234.5678 formats with rounding to 1234.57.
    EXPECT_TRUE(PStrEqual(PStr("Site-2D"), PStr("SITE-2d")));
    EXPECT_FALSE(PStrEqual(PStr("Site"), PStr("Site ")));
    const double value = 1234.5678;
    FormatTwoDecimals(&value, out);
    EXPECT_EQ("1234.57", FromPStr(out));
    host.Doc().units.perInch = 25;
    EXPECT_EQ(25, GetUnitsFactor(cbp));

    // A TIN layer is found, or made with the reference layer's scale, or
    // none: never the reference layer itself.
    ObjectHandle data = MakeLayer("Data", 48.0);
    ObjectHandle flat = MakeLayer("Flat", 0.0);
    // A missing TIN layer is made with the reference layer's scale (48); lookup ignores case, so a
    // second call with another reference finds the same layer.
    ObjectHandle made = FindOrCreateTINLayer(cbp, PStr("Data-2D"), data);
    ASSERT_NE(0u, made);
    EXPECT_EQ(48.0, host.Doc().Obj(made)->Data<standin::LayerData>().scale);
    EXPECT_EQ(made, FindOrCreateTINLayer(cbp, PStr("data-2d"), flat));
    const size_t layers = host.Doc().Layers().size();
    // A reference layer of scale 0 or an empty name gives 0, and no layer is added.
    EXPECT_EQ(0u, FindOrCreateTINLayer(cbp, PStr("Flat-2D"), flat));
    EXPECT_EQ(0u, FindOrCreateTINLayer(cbp, PStr(""), data));
    EXPECT_EQ(layers, host.Doc().Layers().size());

    // The class table: names from the resources, flags per entry.
    for (int entry = 1; entry <= kDTMClassEntries; ++entry) {
        EXPECT_EQ(res.String(11103, static_cast<int16_t>(entry)), host.Doc().ClassName(ClassId(entry)));
        EXPECT_FALSE(classes.IsFlagged(static_cast<int16_t>(ClassId(entry))));
    }
    // Flags are set on a copy so the fixture's table stays clear; only entry 5's class becomes
    // flagged, and class 0 or a class outside the table never reads as flagged.
    TDTMClasses flagged = classes;
    flagged.SetFlag(5, true);
    EXPECT_TRUE(flagged.IsFlagged(static_cast<int16_t>(ClassId(5))));
    EXPECT_FALSE(flagged.IsFlagged(static_cast<int16_t>(ClassId(6))));
    EXPECT_FALSE(flagged.IsFlagged(0));
    EXPECT_FALSE(flagged.IsFlagged(static_cast<int16_t>(host.Doc().AddClass("Walls"))));
    flagged.SetAllFlags(false);
    EXPECT_FALSE(flagged.IsFlagged(static_cast<int16_t>(ClassId(5))));
}

TEST_F(TINManagerTest, HostChecksReachTheTerrainEngine) {
    TTerrainHostHooksScope hooks;
    // Free memory must exceed 0x20000: one byte more passes, exactly 0x20000 fails.
    host.Memory().freeMemory = 0x20001;
    const bool enough = EnoughMemory();
    host.Memory().freeMemory = 0x20000;
    const bool tooLittle = EnoughMemory();
    // The watch only after more than 20 ticks since the stamp.
    host.User().ticks = 20;
    ShowBusyCursor();
    const size_t early = Alerts(standin::Seen::Cursor).size();
    host.User().ticks = 21;
    ShowBusyCursor();
    ShowBusyCursor();
    EXPECT_TRUE(enough);
    EXPECT_FALSE(tooLittle);
    EXPECT_EQ(0u, early);
    EXPECT_EQ((std::vector<int16_t>{4, 4}), Alerts(standin::Seen::Cursor));
}

TEST_F(TINManagerTest, ContourTracingRestartsTheBusyWatch) {
    // Building a TIN at tick 1000 traces its contour map, which resets the busy stamp to 1000; the
    // watch then stays quiet at 1020 and shows one cursor at 1021.
    TTerrainHostHooksScope hooks;
    host.User().ticks = 1000;
    TTIN* tin = PlainTIN("Site", 0, 0, 500, 500, 100, Plane);
    const int32_t stamp = gTerrainBusyStamp;
    ASSERT_NE(nullptr, tin);
    ASSERT_NE(nullptr, tin->fContourMap);
    host.User().ticks = 1020;
    const size_t before = Alerts(standin::Seen::Cursor).size();
    ShowBusyCursor();
    const size_t atTwenty = Alerts(standin::Seen::Cursor).size();
    host.User().ticks = 1021;
    ShowBusyCursor();
    const size_t after = Alerts(standin::Seen::Cursor).size();
    EXPECT_EQ(1000, stamp);
    EXPECT_EQ(before, atTwenty);
    EXPECT_EQ(before + 1, after);
}

}  // namespace
