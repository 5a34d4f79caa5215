// The stand-in's dialog classes run by the scripted user: the run protocol,
// item values, radio groups, pop-ups, views, nesting and what the user saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "frame/Dialogs.h"
#include "host/HostClasses.h"
#include "standin/callbacks/Host.h"
#include "standin/toolbox/DialogDriver.h"
#include "tests/support/host_fixture.h"

using standin::DialogDriver;
using standin::DialogItemRes;
using standin::DialogSnapshot;
using standin::Host;
using standin::Seen;

namespace {

// Dialog ids 500 and 501 and menu 600 name the resources built in SetUp; the numbers 1 to 14 are
// the item numbers of the settings dialog, in the same order as the items SetUp gives it.
enum : int16_t {
    kSettings = 500,
    kMessage = 501,
    kOk = 1,
    kCancel = 2,
    kLength = 3,
    kName = 4,
    kBox = 5,
    kRadioA = 6,
    kRadioB = 7,
    kRadioC = 8,
    kPopUp = 9,
    kPicture = 10,
    kLabel = 11,
    kMore = 12,
    kSideA = 13,
    kSideB = 14,
    kMenu = 600,
};

// Builds one item record for a dialog resource; the menu argument is used only by the pop-up item,
// which names menu 600.
DialogItemRes Item(int16_t n, DialogItemRes::Kind kind, const std::string& text = "", int16_t menu = 0) {
    DialogItemRes r;
    r.number = n;
    r.kind = kind;
    r.text = text;
    r.menu = menu;
    return r;
}

// Holds a std::string converted into a Str255 so a temporary can be passed wherever the calls take
// a ConstStringPtr; the temporary lasts until the end of the full expression, which covers each
// call it is passed to.
struct PStr {
    Str255 s;
    explicit PStr(const std::string& t) { ToPStr(t, s); }
    operator ConstStringPtr() const { return s; }
};

// A dialog that writes down every call the host makes to it.
class TProbeDialog : public TVLDialog {
public:
    // Each hook appends one entry here, so tests compare the whole call order; the run itself
    // always adds Prep, ImportData and First as its first three entries.
    std::vector<std::string> calls;
    int badConfirmsLeft = 0;        // AnyBadValues says true this many times
    // When set, a confirm is refused while the length field is unreadable or not above zero, which
    // keeps the dialog open.
    bool requirePositiveLength = false;
    // Written by GetDlgCoord only when the text reads; on failure it keeps its old value, as the
    // coordinate test shows with -77.
    int32_t length = 0;
    // The field's text read back inside EditTextUpdated, showing the new text is already in the
    // item when the hook runs.
    std::string textSeenOnUpdate;
    std::function<void(TProbeDialog&)> onPrep;
    std::function<void(TProbeDialog&)> onImport;
    std::function<void(TProbeDialog&, int16_t)> onItemHit;
    // Returning false from Prep stops the run before ImportData and before any dialog is shown.
    Boolean prepResult = true;

    Boolean Prep() override {
        calls.push_back("Prep");
        if (onPrep) onPrep(*this);
        return prepResult;
    }
    Boolean ImportData() override {
        calls.push_back("ImportData");
        if (onImport) onImport(*this);
        return true;
    }
    void First() override { calls.push_back("First"); }
    void ExportData() override { calls.push_back("ExportData"); }
    // Returning true refuses the confirm. Refusals counted in badConfirmsLeft come first, then the
    // optional length rule; otherwise every confirm is accepted.
    Boolean AnyBadValues() override {
        calls.push_back("AnyBadValues");
        if (badConfirmsLeft > 0) {
            --badConfirmsLeft;
            return true;
        }
        // Example: "twelve" fails to read, so this refuses; "12.5" reads as 12500 and passes.
        if (requirePositiveLength) return !GetDlgCoord(kLength, length) || length <= 0;
        return false;
    }
    void UserItemHit(int16_t item) override { calls.push_back("UserItemHit " + std::to_string(item)); }
    void ItemHit(int16_t item) override {
        calls.push_back("ItemHit " + std::to_string(item));
        if (onItemHit) onItemHit(*this, item);
    }
    void CheckBoxHit(int16_t item, Boolean state) override {
        calls.push_back("CheckBoxHit " + std::to_string(item) + " " + std::to_string(state));
    }
    void RadioButtonHit(int16_t item) override { calls.push_back("RadioButtonHit " + std::to_string(item)); }
    void PopUpHit(int16_t item, int16_t choice) override {
        calls.push_back("PopUpHit " + std::to_string(item) + " " + std::to_string(choice));
    }
    // The time argument is 1 while the text is changing and 2 once the change is done, as the
    // typing test expects for item 4.
    void EditTextUpdated(int16_t item, int16_t time) override {
        calls.push_back("EditTextUpdated " + std::to_string(item) + " " + std::to_string(time));
        Str255 text;
        GetDlgString(item, text);
        textSeenOnUpdate = FromPStr(text);
    }
};

// A view that logs into a vector the test owns; log must be set before the view is drawn, clicked
// or freed, since each override writes through it.
class TProbeView : public TDlgView {
public:
    std::vector<std::string>* log = nullptr;
    // Logs first and then chains to the base Free, so the test can see the view freed when its
    // dialog is released.
    void Free() override {
        log->push_back("view Free");
        TDlgView::Free();
    }
    void Draw() override { log->push_back("view Draw"); }
    void DoMouseDown(Point where) override {
        log->push_back("view MouseDown " + std::to_string(where.h) + "," + std::to_string(where.v));
    }
};

// Each test gets a host with the two dialog resources, two menus, 1000 coordinates per document
// unit and the inch mark as the unit mark, all inside an open plug-in call.
class DialogTest : public kttest::HostFixture {
protected:
    standin::Resources res;
    // The callback block from EnterCall; every dialog made here is initialised with it, and
    // TearDown closes the call it belongs to.
    CallBackBlock* cbp = nullptr;
    // Count of live host allocations after setup, compared at the end of tests to show dialogs,
    // views and pop-ups gave back everything they took.
    size_t liveAtStart = 0;

    void SetUp() override {
        standin::DialogRes d;
        d.id = kSettings;
        d.title = "Settings";
        d.items = {Item(kOk, DialogItemRes::Button, "OK"),
                   Item(kCancel, DialogItemRes::Button, "Cancel"),
                   Item(kLength, DialogItemRes::EditText),
                   Item(kName, DialogItemRes::EditText, "untitled"),
                   Item(kBox, DialogItemRes::CheckBox, "Draw it"),
                   Item(kRadioA, DialogItemRes::Radio, "A"),
                   Item(kRadioB, DialogItemRes::Radio, "B"),
                   Item(kRadioC, DialogItemRes::Radio, "C"),
                   Item(kPopUp, DialogItemRes::PopUp, "", kMenu),
                   Item(kPicture, DialogItemRes::UserItem),
                   Item(kLabel, DialogItemRes::StaticText, "Length ^0:"),
                   Item(kMore, DialogItemRes::Button, "More..."),
                   Item(kSideA, DialogItemRes::Radio, "Left"),
                   Item(kSideB, DialogItemRes::Radio, "Right")};
        res.dialogs[kSettings] = d;
        standin::DialogRes m;
        m.id = kMessage;
        m.title = "Message";
        m.items = {Item(1, DialogItemRes::Button, "OK"), Item(2, DialogItemRes::StaticText),
                   Item(3, DialogItemRes::StaticText)};
        res.dialogs[kMessage] = m;
        res.menus[kMenu] = {"Alpha", "Beta", "Gamma"};
        // An empty menu, used to show a pop-up that starts with no entries.
        res.menus[601] = {};
        // With 1000 coordinates per unit, "12.5" in a field reads as 12500 and the coordinate 1
        // shows as "0.001".
        host.Doc().units.perInch = 1000;
        // A trailing inch mark is accepted after a coordinate, as in "7\"".
        host.Doc().units.mark = "\"";
        host.Dialogs().SetResourcesForTest(&res);
        cbp = host.PlugIns().EnterCall(nullptr);
        // Taken after EnterCall, so the call's own allocations are not counted against the tests.
        liveAtStart = host.Memory().LiveAllocations();
    }

    void TearDown() override { host.PlugIns().LeaveCall(); }

    DialogDriver& Script() { return host.Dialogs(); }

    // The default count 14 matches the settings resource; IVLDialog fails when the count differs
    // from the number of items in the resource.
    TProbeDialog* Make(int16_t id = kSettings, int16_t count = 14) {
        auto* d = new TProbeDialog;
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(d->IVLDialog(id, count, cbp));
        return d;
    }

    // Free must come before delete: deleting a dialog that was never freed is a fault.
    static void Release(TDialog* d) {
        d->Free();
        delete d;
    }

    // Filters the host transcript down to one kind of entry, keeping transcript order.
    std::vector<Seen> SeenOf(Seen::Kind kind) const {
        std::vector<Seen> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == kind) out.push_back(s);
        return out;
    }
};

// ---------------------------------------------------------------- the run protocol

TEST_F(DialogTest, ConfirmRunsPrepImportFirstThenExport) {
    // The run protocol: Prep, ImportData and First before the user acts, then AnyBadValues and
    // ExportData only when a confirm is accepted.
    TProbeDialog* d = Make();
    Script().Confirm();
    EXPECT_TRUE(d->DoDialog());
    EXPECT_EQ(d->calls, (std::vector<std::string>{"Prep", "ImportData", "First", "AnyBadValues", "ExportData"}));
    Release(d);

    // A run leaves two dialog entries: one when shown, carrying the id and title, and one when it
    // closes confirmed.
    auto dialogs = SeenOf(Seen::Dialog);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].list, kSettings);
    EXPECT_EQ(dialogs[0].index, standin::kSeenDialogShown);
    EXPECT_EQ(dialogs[0].text, "Settings");
    EXPECT_EQ(dialogs[1].index, standin::kSeenDialogConfirmed);
    EXPECT_EQ(host.Transcript().faults, 0u);
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

// Cancelling by a Cancel step or by clicking the Cancel button ends the same way: no AnyBadValues,
// no ExportData, and DoDialog returns false.
TEST_F(DialogTest, CancelSkipsExportAndReturnsFalse) {
    struct Case {
        const char* how;
        bool byButton;
    };
    for (Case c : {Case{"Cancel step", false}, Case{"Cancel button", true}}) {
        SCOPED_TRACE(c.how);
        TProbeDialog* d = Make();
        if (c.byButton) Script().Click(kCancel);
        else Script().Cancel();
        EXPECT_FALSE(d->DoDialog());
        EXPECT_EQ(d->calls, (std::vector<std::string>{"Prep", "ImportData", "First"}));
        ASSERT_NE(Script().Last(kSettings), nullptr);
        EXPECT_EQ(Script().Last(kSettings)->outcome, DialogSnapshot::Cancelled);
        EXPECT_EQ(SeenOf(Seen::Dialog).back().index, standin::kSeenDialogCancelled);
        Release(d);
    }
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(DialogTest, RefusedConfirmKeepsTheDialogOpenUntilTheTextIsFixed) {
    TProbeDialog* d = Make();
    d->requirePositiveLength = true;
    // The first confirm is refused because "twelve" does not read; the dialog stays open for the
    // second text, whose confirm passes.
    Script().Type(kLength, "twelve").Confirm().Type(kLength, "12.5").Confirm();
    EXPECT_TRUE(d->DoDialog());
    // 12.5 document units of 1000 coordinates each.
    EXPECT_EQ(d->length, 12500);
    // AnyBadValues runs once per confirm, ExportData only after the accepted one and last of all.
    EXPECT_EQ(std::count(d->calls.begin(), d->calls.end(), "AnyBadValues"), 2);
    EXPECT_EQ(std::count(d->calls.begin(), d->calls.end(), "ExportData"), 1);
    EXPECT_EQ(d->calls.back(), "ExportData");
    const DialogSnapshot* s = Script().Last(kSettings);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->refusedConfirms, 1);
    EXPECT_EQ(s->Text(kLength), "12.5");
    // Every scripted step was used up by the run.
    EXPECT_TRUE(Script().steps.empty());
    EXPECT_EQ(host.Transcript().faults, 0u);
    Release(d);
}

TEST_F(DialogTest, TypingReportsChangingThenChangedWithTheNewText) {
    TProbeDialog* d = Make();
    // Typing into the name field reports a change in progress (time 1), then a finished change
    // (time 2), and marks the item edited.
    Script().Type(kName, "Site plan").Confirm();
    EXPECT_TRUE(d->DoDialog());
    std::vector<std::string> updates;
    for (const std::string& c : d->calls)
        if (c.rfind("EditTextUpdated", 0) == 0) updates.push_back(c);
    EXPECT_EQ(updates, (std::vector<std::string>{"EditTextUpdated 4 1", "EditTextUpdated 4 2"}));
    EXPECT_EQ(d->textSeenOnUpdate, "Site plan");
    EXPECT_TRUE(Script().Last()->Item(kName)->edited);
    Release(d);
}

TEST_F(DialogTest, PrepOrImportRefusingMeansNoDialog) {
    TProbeDialog* d = Make();
    d->prepResult = false;
    // Prep refusing means nothing else runs and no dialog entry reaches the transcript.
    EXPECT_FALSE(d->DoDialog());
    EXPECT_EQ(d->calls, (std::vector<std::string>{"Prep"}));
    EXPECT_TRUE(SeenOf(Seen::Dialog).empty());
    EXPECT_EQ(host.Transcript().faults, 0u);
    Release(d);
}

TEST_F(DialogTest, ScriptRunningOutCancelsAndIsASessionProblem) {
    TProbeDialog* d = Make();
    // The script ends without a Confirm or Cancel, so the run cancels itself and counts one
    // session problem.
    Script().Type(kName, "x");
    EXPECT_FALSE(d->DoDialog());
    ExpectProblems(1);
    EXPECT_EQ(Script().Last()->outcome, DialogSnapshot::Cancelled);
    Release(d);
}

TEST_F(DialogTest, IVLDialogNeedsTheResourceWithTheRightItemCount) {
    // Two faults are expected in all, one for each wrong item count below.
    ExpectFaults(2);
    struct Case {
        int16_t id;
        int16_t count;
        bool ok;
        size_t faults;
    };
    // A missing resource id fails quietly; an item count one too few or one too many fails with a
    // fault.
    for (Case c : {Case{kSettings, 14, true, 0}, Case{999, 14, false, 0}, Case{kSettings, 13, false, 1},
                   Case{kSettings, 15, false, 1}}) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.count));
        size_t faultsBefore = host.Transcript().faults;
        auto* d = new TProbeDialog;
        EXPECT_EQ(d->IVLDialog(c.id, c.count, cbp), c.ok);
        // The callback block is kept even when the initialiser fails.
        EXPECT_EQ(d->fCBP, cbp);
        EXPECT_EQ(host.Transcript().faults - faultsBefore, c.faults);
        Release(d);  // Free follows a failed initialiser too
    }
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

TEST_F(DialogTest, ReleasingADialogWithoutFreeIsAFault) {
    TProbeDialog* d = Make();
    // The window is read before delete so the test can ask afterwards whether the driver still
    // holds it.
    DialogWindow w = d->fWindow;
    delete d;
    ExpectFaults(1);
    EXPECT_FALSE(Script().Live(w));
}

// Resource 502 has only items 1 and 5; asking for 5 items makes 2, 3 and 4 empty static text,
// which GetDlgString still reads.
TEST_F(DialogTest, ItemGapsInTheResourceBecomeEmptyStatics) {
    standin::DialogRes g;
    g.id = 502;
    g.items = {Item(1, DialogItemRes::Button, "OK"), Item(5, DialogItemRes::EditText, "five")};
    res.dialogs[502] = g;
    TProbeDialog* d = Make(502, 5);
    Str255 text;
    EXPECT_TRUE(d->GetDlgString(3, text));
    EXPECT_EQ(FromPStr(text), "");
    EXPECT_TRUE(d->GetDlgString(5, text));
    EXPECT_EQ(FromPStr(text), "five");
    Release(d);
}

// ---------------------------------------------------------------- item values

TEST_F(DialogTest, CoordinatesReadTheWayUsersTypeThem) {
    struct Case {
        const char* text;
        bool ok;
        int32_t coords;
    };
    // With 1000 coordinates per unit: spaces around a number are allowed, halves round away from
    // zero ("0.0005" gives 1, "-0.0005" gives -1, "+0.0004" gives 0), an exponent is read ("1e2"
    // gives 100000), and "3000000" is refused since 3000000000 does not fit in 32 bits while
    // "2147483" giving 2147483000 does.
    const Case cases[] = {
        {"12.5", true, 12500},  {" -3 ", true, -3000},   {"7\"", true, 7000},   {".5", true, 500},
        {"5.", true, 5000},     {"+0.0004", true, 0},     {"0.0005", true, 1},   {"-0.0005", true, -1},
        {"1e2", true, 100000},  {"", false, 0},           {"abc", false, 0},     {"1.2.3", false, 0},
        {"12 mm", false, 0},    {"-", false, 0},          {"1e", false, 0},      {"3000000", false, 0},
        {"2147483", true, 2147483000},
    };
    TProbeDialog* d = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        d->PutDlgString(kLength, PStr(c.text));
        // A preset value shows that a failed read leaves the output alone.
        int32_t v = -77;
        EXPECT_EQ(d->GetDlgCoord(kLength, v), c.ok);
        EXPECT_EQ(v, c.ok ? c.coords : -77);
    }
    Release(d);
}

TEST_F(DialogTest, PutValuesShowAsTextThatReadsBack) {
    TProbeDialog* d = Make();
    struct CoordCase {
        int32_t coords;
        const char* text;
    };
    // Coordinates are shown in units with trailing zeros dropped: 12500 as "12.5", -1 as "-0.001",
    // and the 32-bit maximum as "2147483.647"; each reads back to the same number.
    for (CoordCase c : {CoordCase{12500, "12.5"}, CoordCase{-1, "-0.001"}, CoordCase{0, "0"},
                        CoordCase{2147483647, "2147483.647"}}) {
        d->PutDlgCoord(kLength, c.coords);
        Str255 text;
        d->GetDlgString(kLength, text);
        EXPECT_EQ(FromPStr(text), c.text);
        int32_t back = 0;
        EXPECT_TRUE(d->GetDlgCoord(kLength, back));
        EXPECT_EQ(back, c.coords);
    }
    d->PutDlgAngle(kLength, 89.9);
    double a = 0;
    EXPECT_TRUE(d->GetDlgAngle(kLength, a));
    EXPECT_DOUBLE_EQ(a, 89.9);
    // The double written is not exactly 0.3, yet it shows as "0.3".
    d->PutDlgDouble(kLength, 0.1 + 0.2);
    Str255 text;
    d->GetDlgString(kLength, text);
    EXPECT_EQ(FromPStr(text), "0.3");
    // The 32-bit minimum and the 16-bit minimum both go out as text and read back unchanged.
    d->PutDlgLong(kLength, -2147483647 - 1);
    int32_t l = 0;
    EXPECT_TRUE(d->GetDlgLong(kLength, l));
    EXPECT_EQ(l, -2147483647 - 1);
    d->PutDlgWord(kLength, -32768);
    int16_t w = 0;
    EXPECT_TRUE(d->GetDlgWord(kLength, w));
    EXPECT_EQ(w, -32768);
    Release(d);
}

TEST_F(DialogTest, AnglesNumbersAndWholeNumbersRefuseWhatTheyCannotHold) {
    struct Case {
        const char* text;
        bool angle, real, whole, word;
    };
    // Columns are angle, real number, 32-bit whole number and 16-bit whole number. A fraction such
    // as "4.0" is not whole; 32767 fits a word and 32768 does not; "2147483648" is one past the
    // 32-bit range; text with two numbers or a letter is refused by all four.
    const Case cases[] = {
        {"90", true, true, true, true},          {"90\xC2\xB0", true, false, false, false},
        {"-12.5", true, true, false, false},     {"4.0", true, true, false, false},
        {"32767", true, true, true, true},       {"32768", true, true, true, false},
        {"-32769", true, true, true, false},     {"2147483648", true, true, false, false},
        {"-2147483648", true, true, true, false}, {"x", false, false, false, false},
        {" 7 ", true, true, true, true},          {"7 7", false, false, false, false},
    };
    TProbeDialog* d = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        d->PutDlgString(kLength, PStr(c.text));
        double v;
        int32_t l;
        int16_t w;
        EXPECT_EQ(d->GetDlgAngle(kLength, v), c.angle);
        EXPECT_EQ(d->GetDlgDouble(kLength, v), c.real);
        EXPECT_EQ(d->GetDlgLong(kLength, l), c.whole);
        EXPECT_EQ(d->GetDlgWord(kLength, w), c.word);
    }
    Release(d);
}

// The third argument true selects the whole new text; the plain put on the name field leaves it
// unselected, and 2000 coordinates show as "2".
TEST_F(DialogTest, PutWithSelectSelectsTheWholeText) {
    TProbeDialog* d = Make();
    d->PutDlgCoord(kLength, 2000, true);
    d->PutDlgString(kName, PStr("plan"));
    Script().Check([](const DialogSnapshot& s) {
        EXPECT_TRUE(s.TextSelected(kLength));
        EXPECT_FALSE(s.TextSelected(kName));
        EXPECT_EQ(s.Text(kLength), "2");
    });
    Script().Confirm();
    EXPECT_TRUE(d->DoDialog());
    EXPECT_EQ(host.Transcript().faults, 0u);
    Release(d);
}

// Item 15 is past the 14 items and item 0 is before the first; each is a fault, and the read also
// returns false.
TEST_F(DialogTest, BadItemNumbersAreFaults) {
    TProbeDialog* d = Make();
    int32_t v;
    EXPECT_FALSE(d->GetDlgCoord(15, v));
    d->PutDlgLong(0, 3);
    ExpectFaults(2);
    Release(d);
}

// ---------------------------------------------------------------- check boxes and radio groups

TEST_F(DialogTest, CheckBoxesToggleAndReportTheirNewState) {
    TProbeDialog* d = Make();
    // The box starts checked, so three clicks report 0, 1, 0 and leave it off.
    d->PutDlgChkRadio(kBox, true);
    Script().Click(kBox).Click(kBox).Click(kBox).Confirm();
    EXPECT_TRUE(d->DoDialog());
    // Entries 3 to 5 follow the Prep, ImportData and First entries that start every run.
    std::vector<std::string> hits(d->calls.begin() + 3, d->calls.begin() + 6);
    EXPECT_EQ(hits, (std::vector<std::string>{"CheckBoxHit 5 0", "CheckBoxHit 5 1", "CheckBoxHit 5 0"}));
    EXPECT_EQ(Script().Last()->Value(kBox), 0);
    Release(d);
}

TEST_F(DialogTest, RadioGroupsSelectWithinTheirGroupOnly) {
    TProbeDialog* d = Make();
    // AddRadioGroup takes the first item, the last item and the one to select, and returns the new
    // group's index; a selection of 0 selects none, and an unknown group also answers -1.
    d->onPrep = [](TProbeDialog& self) {
        EXPECT_EQ(self.AddRadioGroup(kRadioA, kRadioC, kRadioB), 0);
        EXPECT_EQ(self.AddRadioGroup(kSideA, kSideB, 0), 1);
        EXPECT_EQ(self.SelectedRadioButton(0), kRadioB);
        EXPECT_EQ(self.SelectedRadioButton(1), -1);
        EXPECT_EQ(self.SelectedRadioButton(2), -1);
    };
    // Each click changes only its own group: clicking A after C turns C off, while the Right
    // button in the second group stays on.
    Script().Click(kRadioC).Click(kSideB).Click(kRadioA).Confirm();
    EXPECT_TRUE(d->DoDialog());
    EXPECT_EQ(d->SelectedRadioButton(0), kRadioA);
    EXPECT_EQ(d->SelectedRadioButton(1), kSideB);
    const DialogSnapshot* s = Script().Last();
    // Exactly one of A, B and C is on after the run.
    EXPECT_EQ(s->Value(kRadioA) + s->Value(kRadioB) + s->Value(kRadioC), 1);
    EXPECT_EQ(s->radioGroups.size(), 2u);
    std::vector<std::string> hits;
    for (const std::string& c : d->calls)
        if (c.rfind("RadioButtonHit", 0) == 0) hits.push_back(c);
    EXPECT_EQ(hits, (std::vector<std::string>{"RadioButtonHit 8", "RadioButtonHit 14", "RadioButtonHit 6"}));
    // Putting a radio button on turns its group's others off.
    d->PutDlgChkRadio(kRadioC, true);
    EXPECT_EQ(d->SelectedRadioButton(0), kRadioC);
    EXPECT_FALSE(d->GetDlgChkRadio(kRadioA));
    EXPECT_EQ(host.Transcript().faults, 0u);
    Release(d);
}

// The range from the check box to radio A includes item 5, which is not a radio button, so making
// the group is a fault.
TEST_F(DialogTest, RadioGroupOverItemsThatAreNoRadioButtonsIsAFault) {
    TProbeDialog* d = Make();
    d->AddRadioGroup(kBox, kRadioA, kRadioA);
    ExpectFaults(1);
    Release(d);
}

// ---------------------------------------------------------------- buttons, greyed and hidden items

TEST_F(DialogTest, UnusableItemsTurnTheUserDown) {
    TProbeDialog* d = Make();
    // The check box is greyed, the name field hidden and the OK button changed through
    // HighlightControl; the test then expects a click, typing and a confirm on them all to be
    // refused.
    d->onPrep = [](TProbeDialog& self) {
        self.GrayItem(kBox, true);
        HideDialogEntry(self.fWindow, kName);
        Handle ok;
        GetDialogItemInfo(self.fWindow, kOk, nullptr, &ok, nullptr);
        HighlightControl(ok, 255);
    };
    // Static text can be neither typed into nor clicked; the click on More is taken and reported
    // through ItemHit before the Cancel.
    Script().Click(kBox).Refused().Type(kName, "x").Refused().Confirm().Refused().Type(kLabel, "x").Refused()
        .Click(kLabel).Refused().Click(kMore).Cancel();
    EXPECT_FALSE(d->DoDialog());
    EXPECT_EQ(d->calls.back(), "ItemHit 12");
    // No confirm reached AnyBadValues, since each was refused before it.
    EXPECT_EQ(std::count(d->calls.begin(), d->calls.end(), "AnyBadValues"), 0);
    EXPECT_EQ(host.Transcript().faults, 0u);
    Release(d);
}

// Steps the dialog cannot take are the script's mistakes: each a session
// problem that says why, never a plug-in fault; the dialog runs on.
TEST_F(DialogTest, ScriptMistakesAreSessionProblemsThatSayWhy) {
    // Each case runs on a fresh dialog with the same greyed box, hidden field and pop-up, then
    // confirms; the reason is matched as a substring of the last session problem's text.
    struct Case {
        const char* what;
        std::function<void(DialogDriver&)> script;
        const char* reason;
    } cases[] = {
        {"a grey check box", [](DialogDriver& s) { s.Click(kBox); }, "a click on item 5: item 5 \"Draw it\" is grey"},
        {"a hidden field", [](DialogDriver& s) { s.Type(kName, "x"); }, "typing in item 4: item 4 is hidden"},
        {"past the pop-up's end", [](DialogDriver& s) { s.Choose(kPopUp, 99); },
         "a pop-up choice in item 9: entry 99 of a 3-entry pop-up"},
        {"typing into a pop-up", [](DialogDriver& s) { s.Type(kPopUp, "Beta"); },
         "typing in item 9: item 9 is a pop-up, not a text field: nothing to type into"},
        {"a click on static text", [](DialogDriver& s) { s.Click(kLabel); }, "item 11 is static text: nothing to click"},
        {"no such item", [](DialogDriver& s) { s.Click(40); }, "the dialog has no item 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host& h = host;
        const size_t problems = h.Transcript().problems;
        TProbeDialog* d = Make();
        TPopUp* pop = nullptr;
        // The pop-up is made inside Prep and kept by reference so the test can free it after the
        // run.
        d->onPrep = [&](TProbeDialog& self) {
            self.GrayItem(kBox, true);
            HideDialogEntry(self.fWindow, kName);
            pop = new TPopUp;
            ASSERT_TRUE(pop->IPopUp(self.fWindow, kPopUp, 0, kMenu, 0));
            self.AddPopUp(pop);
        };
        c.script(Script());
        Script().Confirm();
        EXPECT_TRUE(d->DoDialog());  // the mistake is passed over: the dialog still takes the rest
        // Exactly one session problem per case, and no faults by the end.
        EXPECT_EQ(h.Transcript().problems, problems + 1);
        const std::vector<Seen> said = SeenOf(Seen::SessionProblem);
        ASSERT_FALSE(said.empty());
        EXPECT_NE(said.back().text.find(c.reason), std::string::npos) << said.back().text;
        pop->Free();
        delete pop;
        Release(d);
    }
    EXPECT_EQ(host.Transcript().faults, 0u);
    ExpectProblems(std::size(cases));
}

TEST_F(DialogTest, AStepThatShouldBeRefusedButIsTakenIsAFault) {
    TProbeDialog* d = Make();
    // Refused marks the click as one the dialog must turn down; the box is usable here, so the
    // click is taken and that is a fault.
    Script().Click(kBox).Refused().Confirm();
    EXPECT_TRUE(d->DoDialog());
    ExpectFaults(1);
    Release(d);
}

TEST_F(DialogTest, ReturnPressesTheDefaultItem) {
    TProbeDialog* d = Make();
    // Return presses whichever item is the default: More gives ItemHit 12 and the run goes on to
    // the Cancel; OK ends the second run confirmed.
    d->fDefaultItem = kMore;
    Script().PressReturn().Cancel();
    EXPECT_FALSE(d->DoDialog());
    EXPECT_EQ(d->calls.back(), "ItemHit 12");
    d->fDefaultItem = kOk;
    Script().PressReturn();
    EXPECT_TRUE(d->DoDialog());
    EXPECT_EQ(host.Transcript().faults, 0u);
    Release(d);
}

// ---------------------------------------------------------------- pop-ups

TEST_F(DialogTest, PopUpChoicesReachTheDialog) {
    TProbeDialog* d = Make();
    TPopUp* pop = nullptr;
    // Entry 3 of the three-entry menu is disabled before the user acts.
    d->onPrep = [&](TProbeDialog& self) {
        pop = new TPopUp;
        ASSERT_TRUE(pop->IPopUp(self.fWindow, kPopUp, 0, kMenu, 0));
        self.AddPopUp(pop);
        DisableMenuEntry(pop->Menu(), 3);
    };
    // Entry 2 is taken; entry 3 is disabled, 4 is past the end and 0 is before the first, and each
    // of those is refused. Marked Refused, they count as neither faults nor session problems.
    Script().Choose(kPopUp, 2).Choose(kPopUp, 3).Refused().Choose(kPopUp, 4).Refused().Choose(kPopUp, 0).Refused()
        .Check([](const DialogSnapshot& s) {
            EXPECT_EQ(s.Choice(kPopUp), 2);
            EXPECT_EQ(s.ChoiceText(kPopUp), "Beta");
            EXPECT_EQ(s.Item(kPopUp)->entryEnabled, (std::vector<bool>{true, true, false}));
        })
        .Confirm();
    EXPECT_TRUE(d->DoDialog());
    EXPECT_EQ(pop->GetChoice(), 2);
    EXPECT_EQ(std::count(d->calls.begin(), d->calls.end(), "PopUpHit 9 2"), 1);
    // Only the one accepted choice reaches PopUpHit.
    EXPECT_EQ(std::count_if(d->calls.begin(), d->calls.end(),
                            [](const std::string& c) { return c.rfind("PopUpHit", 0) == 0; }),
              1);
    EXPECT_EQ(host.Transcript().faults, 0u);
    pop->Free();
    delete pop;
    Release(d);
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

TEST_F(DialogTest, PopUpEntriesCanBeEdited) {
    TProbeDialog* d = Make();
    auto* pop = new TPopUp;
    // An unknown menu id makes IPopUp fail; the same object is then set up again over the empty
    // menu 601.
    EXPECT_FALSE(pop->IPopUp(d->fWindow, kPopUp, 0, 4242, 0));  // no such menu
    ASSERT_TRUE(pop->IPopUp(d->fWindow, kPopUp, 0, 601, 0));
    EXPECT_EQ(pop->CountItems(), 0);
    EXPECT_EQ(pop->GetChoice(), 0);
    pop->AppendItem(PStr("x"));
    pop->AppendItem(PStr("x"));
    pop->SetItemText(1, PStr("Site"));
    pop->SetItemText(2, PStr("Road"));
    // The second argument is the entry to insert after: after 0 puts "Root" first, after 2 puts
    // "Mid" between "Site" and "Road".
    pop->InsertItem(PStr("Root"), 0);
    pop->InsertItem(PStr("Mid"), 2);
    std::vector<std::string> texts;
    for (int16_t i = 1; i <= pop->GetNumItems(); ++i) {
        Str255 t;
        pop->GetItemText(i, t);
        texts.push_back(FromPStr(t));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Root", "Site", "Mid", "Road"}));
    pop->SetChoice(4);
    // Deleting from the last entry down keeps the lower numbers valid during the loop; once the
    // menu is empty the choice reads 0 even though entry 4 had been chosen.
    for (int16_t i = pop->CountItems(); i >= 1; --i) pop->DeleteItem(i);
    EXPECT_EQ(pop->CountItems(), 0);
    EXPECT_EQ(pop->GetChoice(), 0);
    pop->Free();
    delete pop;
    Release(d);
}

TEST_F(DialogTest, HiddenPopUpCannotBeChosen) {
    TProbeDialog* d = Make();
    TPopUp* pop = new TPopUp;
    ASSERT_TRUE(pop->IPopUp(d->fWindow, kPopUp, 0, kMenu, 0));
    d->AddPopUp(pop);
    // A hidden pop-up refuses a choice, and the closing snapshot still records it hidden.
    pop->Show(false);
    Script().Choose(kPopUp, 1).Refused().Confirm();
    EXPECT_TRUE(d->DoDialog());
    EXPECT_TRUE(Script().Last()->Hidden(kPopUp));
    EXPECT_EQ(host.Transcript().faults, 0u);
    pop->Free();
    delete pop;
    Release(d);
}

// ---------------------------------------------------------------- views and user items

TEST_F(DialogTest, ViewsAreDrawnGetClicksAndAreReleasedWithTheDialog) {
    std::vector<std::string> log;
    TProbeDialog* d = Make();
    auto* view = new TProbeView;
    view->log = &log;
    // With no box set for the user item, the view here is 300 by 100.
    ASSERT_TRUE(view->IDlgView(d->fWindow, kPicture));
    EXPECT_EQ(view->fWidth, 300);
    EXPECT_EQ(view->fHeight, 100);
    d->AddView(view);
    // Before the dialog is shown, redrawing the item draws nothing, so the log holds a single
    // Draw, from the run.
    d->RedrawItem(kPicture);  // not shown yet: nothing drawn
    // ClickView passes the point as given (40,7); a plain click on the item lands at 150,50, half
    // the view's width and height.
    Script().ClickView(kPicture, 40, 7).Click(kPicture).Confirm();
    EXPECT_TRUE(d->DoDialog());
    EXPECT_EQ(log, (std::vector<std::string>{"view Draw", "view MouseDown 40,7", "view MouseDown 150,50"}));
    // A click on a user item that has a view goes to the view, not to UserItemHit.
    EXPECT_EQ(std::count(d->calls.begin(), d->calls.end(), "UserItemHit 10"), 0);
    // Releasing the dialog frees the views added to it, so the view's last log entry is its Free
    // and no allocation is left.
    Release(d);
    EXPECT_EQ(log.back(), "view Free");
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

TEST_F(DialogTest, UserItemWithoutViewReportsUserItemHit) {
    // The box is set before the dialog is made so the item takes it; the checks show left 30 and
    // bottom 60 from this rectangle.
    Script().itemBoxes[kSettings][kPicture] = Rect{20, 30, 60, 110};
    TProbeDialog* d = Make();
    Rect box;
    int16_t kind = -1;
    GetDialogItemInfo(d->fWindow, kPicture, &kind, nullptr, &box);
    EXPECT_EQ(kind, kDialogUserItem);
    EXPECT_EQ(box.left, 30);
    EXPECT_EQ(box.bottom, 60);
    // A view click on a user item without a view goes to UserItemHit; one on the edit field is
    // refused.
    Script().ClickView(kPicture, 1, 1).ClickView(kLength, 1, 1).Refused().Confirm();
    EXPECT_TRUE(d->DoDialog());
    EXPECT_EQ(std::count(d->calls.begin(), d->calls.end(), "UserItemHit 10"), 1);
    EXPECT_EQ(host.Transcript().faults, 0u);
    Release(d);
}

// ---------------------------------------------------------------- nesting

TEST_F(DialogTest, NestedDialogsTakeTheStepsMeantForThem) {
    TProbeDialog* outer = Make();
    bool innerResult = false;
    // Clicking More runs a second dialog from inside the first one's run, with the same callback
    // block, and frees it before returning.
    outer->onItemHit = [&](TProbeDialog& self, int16_t item) {
        if (item != kMore) return;
        auto* inner = new TProbeDialog;
        ASSERT_TRUE(inner->IVLDialog(kMessage, 3, self.fCBP));
        inner->onImport = [](TProbeDialog& m) {
            m.PutDlgString(2, PStr("Too many levels"));
            m.PutDlgString(3, PStr(""));
        };
        innerResult = inner->DoDialog();
        inner->Free();
        delete inner;
    };
    // In routes each following step to one dialog: two steps for the settings dialog, a confirm
    // for the message dialog opened by More, then two more for settings.
    Script().In(kSettings).Type(kName, "a").Click(kMore).In(kMessage).Confirm().In(kSettings).Type(kName, "b").Cancel();
    EXPECT_FALSE(outer->DoDialog());
    EXPECT_TRUE(innerResult);
    EXPECT_EQ(host.Transcript().faults, 0u);
    // History holds dialogs as they closed, so the inner message dialog comes before the settings
    // dialog.
    ASSERT_EQ(Script().history.size(), 2u);
    EXPECT_EQ(Script().history[0].id, kMessage);
    EXPECT_EQ(Script().history[1].id, kSettings);
    EXPECT_EQ(Script().history[1].Text(kName), "b");

    // The scripted steps are told as they are played, each in its own dialog,
    // before what they bring; the rest is what the user saw.
    std::vector<std::pair<Seen::Kind, int16_t>> order;
    std::vector<std::string> steps;
    std::vector<Seen> seen;
    // Scripted steps are kept apart from everything else the transcript records.
    for (const Seen& s : host.Transcript().seen) {
        if (s.kind == Seen::DialogUse) {
            steps.push_back(std::to_string(s.list) + ": " + s.text);
            continue;
        }
        order.emplace_back(s.kind, s.list);
        seen.push_back(s);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"500: typed \"a\" in item 4", "500: clicked item 12 \"More...\"", "501: OK",
                                               "500: typed \"b\" in item 4", "500: Cancel"}));
    // Only item 2's text appears as a message; the empty item 3 adds no entry.
    EXPECT_EQ(order, (std::vector<std::pair<Seen::Kind, int16_t>>{{Seen::Dialog, kSettings},
                                                                 {Seen::Dialog, kMessage},
                                                                 {Seen::Message, kMessage},
                                                                 {Seen::Dialog, kMessage},
                                                                 {Seen::Dialog, kSettings}}));
    // Each closing entry holds its own dialog as it closed, the inner one first.
    for (size_t i : {size_t{0}, size_t{1}, size_t{2}}) EXPECT_EQ(seen[i].dialog, nullptr) << i;
    // Opening and message entries carry no snapshot; each closing entry carries its dialog as it
    // closed.
    ASSERT_NE(seen[3].dialog, nullptr);
    EXPECT_EQ(seen[3].dialog->id, kMessage);
    EXPECT_EQ(seen[3].dialog->outcome, DialogSnapshot::Confirmed);
    ASSERT_NE(seen[4].dialog, nullptr);
    EXPECT_EQ(seen[4].dialog->id, kSettings);
    EXPECT_EQ(seen[4].dialog->outcome, DialogSnapshot::Cancelled);
    EXPECT_EQ(seen[4].dialog->Text(kName), "b");
    auto messages = SeenOf(Seen::Message);
    EXPECT_EQ(messages[0].index, 2);
    EXPECT_EQ(messages[0].text, "Too many levels");
    Release(outer);
}

TEST_F(DialogTest, AStepForAnotherDialogIsASessionProblemAndClosesTheOneOnTop) {
    TProbeDialog* d = Make();
    // The only step names the message dialog, which is not on top, so the settings dialog closes
    // cancelled with one session problem.
    Script().In(kMessage).Confirm();
    EXPECT_FALSE(d->DoDialog());
    ExpectProblems(1);
    EXPECT_EQ(Script().steps.size(), 1u);  // left for the dialog it names
    Release(d);
}

// ---------------------------------------------------------------- toolbox calls on the window

TEST_F(DialogTest, ToolboxCallsWorkOnTheItems) {
    TProbeDialog* d = Make();
    struct KindCase {
        int16_t item;
        int16_t kind;
    };
    // Each item reports its kind through the window's item info.
    for (KindCase c : {KindCase{kOk, kDialogButton}, KindCase{kLength, kDialogEditText}, KindCase{kBox, kDialogCheckBox},
                       KindCase{kRadioA, kDialogRadio}, KindCase{kPopUp, kDialogPopUp},
                       KindCase{kLabel, kDialogStaticText}}) {
        int16_t kind = -1;
        GetDialogItemInfo(d->fWindow, c.item, &kind, nullptr, nullptr);
        EXPECT_EQ(kind, c.kind) << "item " << c.item;
    }
    Handle box1, box2, radio;
    GetDialogItemInfo(d->fWindow, kBox, nullptr, &box1, nullptr);
    GetDialogItemInfo(d->fWindow, kBox, nullptr, &box2, nullptr);
    GetDialogItemInfo(d->fWindow, kRadioB, nullptr, &radio, nullptr);
    // An item's handle is the same on every ask, differs between items and names no memory block.
    EXPECT_NE(box1, 0u);
    EXPECT_EQ(box1, box2);
    EXPECT_NE(box1, radio);
    EXPECT_EQ(HandleData(box1), nullptr);  // names no memory block
    // Changing the control through its handle changes what the dialog reads for the item.
    SetControlSetting(box1, 1);
    EXPECT_TRUE(d->GetDlgChkRadio(kBox));
    EXPECT_EQ(GetControlSetting(radio), 0);

    Handle label;
    GetDialogItemInfo(d->fWindow, kLabel, nullptr, &label, nullptr);
    SetDialogItemText(label, PStr("Width ^0:"));
    Str255 t;
    GetDialogItemText(label, t);
    EXPECT_EQ(FromPStr(t), "Width ^0:");
    // The first alert text fills ^0 in shown text, so "Width ^0:" shows as "Width (m):" while the
    // item's own text keeps ^0.
    SetAlertTexts(PStr("(m)"), PStr(""), PStr(""), PStr(""));

    d->PutDlgString(kName, PStr("abcdef"));
    // A selection end past the text is cut to its length, 6 for "abcdef", and selecting text moves
    // the focus to that field.
    SelectDialogText(d->fWindow, kName, 2, 300);
    HideDialogEntry(d->fWindow, kRadioC);
    HideDialogEntry(d->fWindow, kBox);
    ShowDialogEntry(d->fWindow, kBox);
    Script().Check([](const DialogSnapshot& s) {
        EXPECT_EQ(s.focus, kName);
        EXPECT_EQ(s.Item(kName)->selStart, 2);
        EXPECT_EQ(s.Item(kName)->selEnd, 6);
        EXPECT_TRUE(s.Hidden(kRadioC));
        EXPECT_FALSE(s.Hidden(kBox));
        EXPECT_EQ(s.Text(kLabel), "Width ^0:");
        EXPECT_EQ(s.Shown(kLabel), "Width (m):");
    });
    Script().Confirm();
    EXPECT_TRUE(d->DoDialog());
    // Only the label's shown text becomes a message, with ^0 already filled in.
    auto messages = SeenOf(Seen::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Width (m):");
    Release(d);

    // The window is gone: its handles name nothing.
    EXPECT_EQ(host.Transcript().faults, 0u);
    // Once the window is released its handles name nothing, so using one is a fault.
    SetControlSetting(box1, 0);
    ExpectFaults(1);
}

TEST_F(DialogTest, HelpViewAndEditedFlags) {
    TProbeDialog* d = Make();
    d->onPrep = [](TProbeDialog& self) {
        // The help view item and its string list show in the snapshot while the dialog runs.
        self.SetHelpView(kLabel, 700);
        self.InitEdText(kLength);
    };
    Script().Type(kLength, "1").Check([](const DialogSnapshot& s) {
        EXPECT_EQ(s.helpView, kLabel);
        EXPECT_EQ(s.helpList, 700);
    });
    Script().Confirm();
    EXPECT_TRUE(d->DoDialog());
    // Typing marked the length field edited; InitEdText clears the mark again.
    EXPECT_TRUE(d->ItemWasEdited(kLength));
    EXPECT_FALSE(d->ItemWasEdited(kName));
    d->InitEdText(kLength);
    EXPECT_FALSE(d->ItemWasEdited(kLength));
    Release(d);
}

// ---------------------------------------------------------------- toolbox strings

TEST_F(DialogTest, IndexedStringsComeFromTheCallersResources) {
    // The second string is 300 characters long and comes back cut to 255.
    res.strings[700] = {"first", std::string(300, 'z')};
    struct Case {
        int16_t list, index;
        std::string text;
    };
    // An index of 0, an index past the list's end and an unknown list all give empty text.
    for (const Case& c : {Case{700, 1, "first"}, Case{700, 2, std::string(255, 'z')}, Case{700, 3, ""},
                          Case{700, 0, ""}, Case{701, 1, ""}}) {
        Str255 out;
        // A non-zero length byte shows that the empty result was written, not left over.
        out[0] = 99;
        GetIndexedString(out, c.list, c.index);
        EXPECT_EQ(FromPStr(out), c.text) << c.list << "/" << c.index;
    }
    CStr255 s;
    s.LoadIndString(700, 1);
    Str255 out;
    // The second argument caps the length, so "first" becomes "fir".
    s.ToPStr(out, 3);
    EXPECT_EQ(FromPStr(out), "fir");
}

TEST(ToolboxStrings, CompareTextIgnoresCase) {
    struct Case {
        const char* a;
        const char* b;
        int16_t result;
    };
    // Case is ignored; when one text is a prefix of the other, the shorter is less; the result is
    // only -1, 0 or 1.
    for (Case c : {Case{"Layer", "LAYER", 0}, Case{"abc", "abd", -1}, Case{"b", "A", 1}, Case{"ab", "abc", -1},
                   Case{"abc", "ab", 1}, Case{"", "", 0}, Case{"", "a", -1}}) {
        PStr a(c.a), b(c.b);
        EXPECT_EQ(CompareText(a, b), c.result) << c.a << " / " << c.b;
    }
}

TEST(ToolboxStrings, NumbersToAndFromText) {
    // Both 32-bit ends go to text as std::to_string writes them and read back unchanged.
    for (int32_t n : {0, 33, -9, 2147483647, -2147483647 - 1}) {
        Str255 s;
        NumToString(n, s);
        EXPECT_EQ(FromPStr(s), std::to_string(n));
        int32_t back = 1;
        EXPECT_TRUE(StringToNum(s, &back));
        EXPECT_EQ(back, n);
    }
    // Empty text, a lone sign, trailing letters, values one past either 32-bit end, a fraction and
    // a leading space are all refused, and the output keeps its old value.
    for (const char* bad : {"", "-", "12a", "2147483648", "-2147483649", "1.5", " 1"}) {
        int32_t v = 5;
        EXPECT_FALSE(StringToNum(PStr(bad), &v)) << bad;
        EXPECT_EQ(v, 5);
    }
}

TEST(ToolboxStrings, CStr31NumberConstructor) {
    struct Case {
        double v;
        int16_t decimals, trim;
        const char* text;
    };
    // With trim 1 trailing zeros are dropped (45.5 with 6 places shows "45.5"), with trim 0 they
    // stay; -0.0000001 rounded to 3 places shows "0" with no sign; 1.26 to one place rounds to
    // "1.3".
    for (Case c : {Case{45.5, 6, 1, "45.5"}, Case{45.5, 6, 0, "45.500000"}, Case{-0.0000001, 3, 1, "0"},
                   Case{3, 0, 1, "3"}, Case{1.26, 1, 0, "1.3"}}) {
        CStr31 s(c.v, c.decimals, c.trim);
        Str255 out;
        s.ToPStr(out);
        EXPECT_EQ(FromPStr(out), c.text);
    }
}

}  // namespace

// ---------------------------------------------------------------- cursors

TEST_F(DialogTest, CursorsShownAreNamedInTheTranscript) {
    // A cursor from the caller's resources loads, but the test expects its transcript text to be
    // empty.
    res.cursors[17000] = "pen over a text";
    struct Case {
        int16_t id;
        bool loads;
        const char* name;
    } cases[] = {
        {kWatchCursor, true, "watch"}, {kIBeamCursor, true, "I-beam"}, {17000, true, ""},
        {17001, false, ""},            {0, false, ""},                  {5, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CursHandle h = LoadCursor(c.id);
        ASSERT_EQ(h != nullptr, c.loads);
        if (!h) continue;
        // A second load of the same id returns the same handle.
        EXPECT_EQ(h, LoadCursor(c.id));  // loaded once, kept by the host
        SetCursorShape(*h);
        const Seen& s = host.Transcript().seen.back();
        EXPECT_EQ(s.kind, Seen::Cursor);
        EXPECT_EQ(s.index, c.id);
        EXPECT_EQ(s.text, c.name);
    }
    EXPECT_EQ(SeenOf(Seen::Cursor).size(), 3u);

    // A copy of the data shows the same cursor; an image of the plug-in's
    // own is shown but cannot be named.
    Cursor copy = **LoadCursor(kWatchCursor);
    SetCursorShape(&copy);
    EXPECT_EQ(host.Transcript().seen.back().index, kWatchCursor);
    copy.mask[3] ^= 1;
    SetCursorShape(&copy);
    EXPECT_EQ(host.Transcript().seen.back().index, -1);
    SetCursorShape(nullptr);
    ExpectFaults(1);
}

TEST_F(DialogTest, ADialogHoldsTheArrowOnceSetUp) {
    TProbeDialog* d = Make();
    // Setting the dialog's arrow cursor is reported with index 0 and the name "arrow", so
    // initialising the dialog set that field up.
    SetCursorShape(&d->fQD.arrow);
    const Seen& s = host.Transcript().seen.back();
    EXPECT_EQ(s.kind, Seen::Cursor);
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(s.text, "arrow");
    Release(d);
}
