// Sessions: reading them (with messages that name the place), playing
// them through the test plug-ins, and the velmora program end to end.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "standin/DrawingIO.h"
#include "standin/Session.h"
#include "tests/support/host_fixture.h"

using namespace standin;

namespace {

const std::string kPlugIns = VELMORA_PLUGIN_DIR;

std::vector<const Object*> LayerObjects(const Host& host) {
    std::vector<const Object*> out;
    for (ObjectHandle h : host.Members(host.CurrentLayer())) out.push_back(host.Obj(h));
    return out;
}

bool IsLine(const Object* o, CoordPt a, CoordPt b) {
    return o->type == kObjLine && o->verts.size() == 2 && o->verts[0].p == a && o->verts[1].p == b;
}

struct Played {
    std::string log;
    size_t faults = 0;
    size_t problems = 0;
};

Played Play(Host& host, const std::string& text) {
    Session s;
    std::string error;
    EXPECT_TRUE(ParseSession(text, "s.json", s, error)) << error;
    std::ostringstream log;
    Played out;
    {
        SessionPlayer player(host, kPlugIns, log);
        EXPECT_TRUE(player.Load(s, error)) << error;
        player.Play(s);
        player.Finish();
        out.faults = player.Faults();
        out.problems = player.Problems();
    }
    out.log = log.str();
    return out;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// ---------------------------------------------------------------- playing

using SessionPlay = kttest::HostFixture;

TEST_F(SessionPlay, MenuRunsChangeTheDrawingAsTheCommandSays) {
    // TestMenu draws a line from (0, 0) to (n, 0) on its n-th run; item 2 fails.
    Played p = Play(host, R"({"steps": [
        {"menu": "TestMenu"},
        {"menu": "TestMenu", "item": 2},
        {"menu": "TestMenu"},
        {"menu": "TestMenu", "note": "the third line"},
        {"menu": "TestMenu"}
    ]})");
    auto objs = LayerObjects(host);
    ASSERT_EQ(objs.size(), 4u);  // the failed run draws nothing and does not count
    for (int32_t n = 1; n <= 4; ++n) EXPECT_TRUE(IsLine(objs[static_cast<size_t>(n - 1)], CoordPt(0, 0), CoordPt(n, 0))) << n;
    EXPECT_TRUE(Has(p.log, "step 2 (/steps/1): menu TestMenu, item 2\n    main -> 1 (not carried out)\n")) << p.log;
    EXPECT_TRUE(Has(p.log, "step 4 (/steps/3): menu TestMenu, item 0\n    the third line\n    main -> 0 (carried out)\n"))
        << p.log;
    EXPECT_EQ(p.faults, 0u);
    EXPECT_EQ(p.problems, 0u);
}

TEST_F(SessionPlay, ToolClicksDragsAndModeEvents) {
    // TestTool: a click drops a locus; after choosing mode 2 a click drags
    // a line from the click to where the drag ends.
    Played p = Play(host, R"({"steps": [
        {"tool": "TestTool", "events": [
            {"click": [5, 5]},
            {"mode": [1, 2]},
            {"click": [0, 10], "drag": [[2, 12], [4, 14], [8, 18]]},
            {"pick": [5, 5]},
            {"pick": [50, 50]},
            {"doubleClick": true}
        ]}
    ]})");
    auto objs = LayerObjects(host);
    ASSERT_EQ(objs.size(), 2u) << p.log;
    EXPECT_EQ(objs[0]->type, kObjLocus);
    EXPECT_EQ(objs[0]->verts.at(0).p, CoordPt(5, 5));
    EXPECT_TRUE(IsLine(objs[1], CoordPt(0, 10), CoordPt(8, 18)));
    // The user saw the help line and the mode bar, and the cursor over the locus.
    EXPECT_TRUE(Has(p.log, "help line: \"Click to drop a locus; in line mode, drag a line.\"")) << p.log;
    EXPECT_TRUE(Has(p.log, "mode bar group 1: radio, choice 1 of 2\n")) << p.log;
    EXPECT_TRUE(Has(p.log, "pointer at (5, 5): cursor 17001\n")) << p.log;
    EXPECT_TRUE(Has(p.log, "pointer at (50, 50): cursor 0 (default)\n")) << p.log;
    EXPECT_TRUE(Has(p.log, "click at (0, 10), drag from (0, 10) to (8, 18) in 3 step(s)\n")) << p.log;
    EXPECT_TRUE(Has(p.log, "DoSetDown -> 0")) << p.log;
    EXPECT_EQ(p.faults, 0u);
    // The tool was set down: its mode bar is gone.
    EXPECT_TRUE(host.ToolBar().modeBar.empty());
}

TEST_F(SessionPlay, UndoTakesBackTheLastUserAction) {
    Play(host, R"({"steps": [{"menu": "TestMenu"}, {"menu": "TestMenu"}, {"undo": true}]})");
    auto objs = LayerObjects(host);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_TRUE(IsLine(objs[0], CoordPt(0, 0), CoordPt(1, 0)));
}

TEST_F(SessionPlay, PlugInsGetActionOneWhenLoadedAndTwoAtTheEnd) {
    Session s;
    std::string error;
    ASSERT_TRUE(ParseSession(R"({"steps": [{"menu": "TestMenu"}, {"tool": "TestTool"}]})", "s.json", s, error)) << error;
    ASSERT_EQ(s.plugIns.size(), 2u);
    std::ostringstream log;
    SessionPlayer player(host, kPlugIns, log);
    ASSERT_TRUE(player.Load(s, error)) << error;
    // Each made its state with the host's allocator when it was created.
    EXPECT_EQ(host.Memory().LiveAllocations(), 2u);
    player.Play(s);
    player.Finish();
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
    EXPECT_TRUE(Has(log.str(), "released TestMenu: action 2 -> 0")) << log.str();
}

TEST_F(SessionPlay, AnswersNobodyAskedForDoNotCarryOver) {
    Played p = Play(host, R"({"steps": [
        {"menu": "TestMenu", "confirms": [true, false], "dialogs": ["confirm"], "keys": ["option", 12]}
    ]})");
    EXPECT_TRUE(Has(p.log, "step 1 (/steps/0): menu TestMenu, item 0, holding key 12+option\n")) << p.log;
    EXPECT_TRUE(Has(p.log, "(2 scripted confirmation answer(s) not asked for)")) << p.log;
    EXPECT_TRUE(Has(p.log, "(1 scripted dialog step(s) not used)")) << p.log;
    EXPECT_TRUE(host.User().confirms.empty());
    EXPECT_TRUE(host.Dialogs().steps.empty());
    EXPECT_TRUE(host.User().keysDown.empty());
}

TEST_F(SessionPlay, StepsTheToolCannotTakeAreReportedAsProblems) {
    Played p = Play(host, R"({"steps": [{"tool": "TestTool", "events": [{"mode": [3, 1]}, {"mode": [1, 7]}]}]})");
    EXPECT_EQ(p.problems, 2u);
    EXPECT_TRUE(Has(p.log, "SESSION: the tool has no mode group 3; nothing happens")) << p.log;
    EXPECT_TRUE(Has(p.log, "SESSION: group 1 has choices 1 to 2; nothing happens")) << p.log;
}

TEST_F(SessionPlay, UnknownPlugInIsRefusedBeforeAnythingRuns) {
    Session s;
    std::string error;
    ASSERT_TRUE(ParseSession("{\"steps\": [\n  {\"menu\": \"TestMenu\"},\n  {\"menu\": \"Nope\"}\n]}", "s.json", s,
                             error))
        << error;
    std::ostringstream log;
    SessionPlayer player(host, kPlugIns, log);
    EXPECT_FALSE(player.Load(s, error));
    EXPECT_EQ(error, "s.json:3:17: /steps/1/menu: no plug-in \"Nope\" in " + kPlugIns + " (" + kPlugIns +
                         "/Nope.so is missing)");
}

// The library's own mark says which form its main has: a plug-in named in
// the other role is refused before any call could reach the wrong form.
TEST_F(SessionPlay, APlugInNamedInTheWrongRoleIsRefusedAtLoad) {
    const struct {
        const char* step;
        const char* message;
    } cases[] = {
        {"{\"menu\": \"TestTool\"}", "s.json:2:21: /steps/0/menu: \"TestTool\" is a tool, not a menu command"},
        {"{\"tool\": \"TestMenu\"}", "s.json:2:21: /steps/0/tool: \"TestMenu\" is a menu command, not a tool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Session s;
        std::string error;
        ASSERT_TRUE(ParseSession(std::string("{\"steps\": [\n  ") + c.step + "\n]}", "s.json", s, error)) << error;
        std::ostringstream log;
        SessionPlayer player(host, kPlugIns, log);
        EXPECT_FALSE(player.Load(s, error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(host.Transcript().faults, 0u);
    }
}

TEST_F(SessionPlay, TheLogShowsWhatTheUserSaw) {
    Session s;
    std::string error;
    ASSERT_TRUE(ParseSession(R"({"steps": [{"menu": "TestMenu", "confirms": [false]}]})", "s.json", s, error)) << error;
    std::ostringstream log;
    SessionPlayer player(host, kPlugIns, log);
    // What a plug-in could have shown while it was created.
    host.Transcript().Show(Seen::NoteAlert, 11001, 1, "Nothing to trim.");
    host.Transcript().Show(Seen::StopAlert, 11001, 2, "Locked.");
    host.Transcript().Show(Seen::Confirm, 11000, 3, "Delete all?");
    size_t asked = host.Transcript().Show(Seen::Confirm, 11000, 4, "Keep going?");
    host.Transcript().seen[asked].answer = 1;
    host.Transcript().Show(Seen::Help, 0, 0, "Click a line.");
    host.Transcript().Show(Seen::DataBar, 0, 0, "L 3\" | A 45.00");
    host.Transcript().Show(Seen::Dialog, 12000, kSeenDialogShown, "Settings");
    host.Transcript().Show(Seen::Message, 12000, 4, "Total: 3");
    size_t closed = host.Transcript().Show(Seen::Dialog, 12000, kSeenDialogConfirmed, "Settings");
    DialogSnapshot snap;
    snap.id = 12000;
    snap.items.resize(7);
    for (int16_t i = 0; i < 7; ++i) snap.items[static_cast<size_t>(i)].number = static_cast<int16_t>(i + 1);
    snap.items[4].kind = DialogItemRes::EditText;
    snap.items[4].text = snap.items[4].shown = "10";
    snap.items[5].kind = DialogItemRes::CheckBox;
    snap.items[5].value = 1;
    snap.items[6].kind = DialogItemRes::PopUp;
    snap.items[6].hasPopUp = true;
    snap.items[6].choice = 2;
    snap.items[6].entries = {"inches", "metres"};
    host.Transcript().seen[closed].dialog = std::make_shared<const DialogSnapshot>(snap);
    host.Transcript().Show(Seen::Beep, 0, 1, "");
    host.Transcript().Show(Seen::Cursor, 0, 17002, "");
    host.Fault("KT_Something: a rule broken");
    ExpectFaults(1);
    Drawn line;
    line.a = CoordPt(0, 0);
    line.b = CoordPt(10, -5);
    host.Transcript().Draw(line);
    ASSERT_TRUE(player.Load(s, error)) << error;
    EXPECT_EQ(log.str(),
              "loaded TestMenu (menu command) from " + kPlugIns + "/TestMenu.so: action 1 -> 0\n"
              "    note alert 11001/1: \"Nothing to trim.\"\n"
              "    stop alert 11001/2: \"Locked.\"\n"
              "    confirmation 11000/3: \"Delete all?\" -> no (no answer scripted)\n"
              "    confirmation 11000/4: \"Keep going?\" -> yes\n"
              "    help line: \"Click a line.\"\n"
              "    data bar: L 3\" | A 45.00\n"
              "    dialog 12000 \"Settings\" shown\n"
              "    text in dialog 12000, item 4: \"Total: 3\"\n"
              "    dialog 12000 \"Settings\" confirmed\n"
              "        item 5 (edit): \"10\"\n"
              "        item 6 (check box): on\n"
              "        item 7 (pop-up): entry 2 \"metres\"\n"
              "    beep\n"
              "    cursor 17002\n"
              "    FAULT: KT_Something: a rule broken\n"
              "    feedback line (0, 0) to (10, -5)\n");
}

// ---------------------------------------------------------------- reading

namespace {

struct BadSession {
    const char* name;
    const char* text;
    const char* message;
};

#define STEP(line) "{\"steps\": [\n" line "\n]}"

const BadSession kBadSessions[] = {
    {"syntax", STEP("  {\"menu\": \"A\",}"),
     "s.json:2:16: syntax error while parsing object key - unexpected '}'; expected string literal"},
    {"not an object", "[]", "s.json:1:1: a session is a JSON object with a list of steps"},
    {"no steps", "{}", "s.json:1:1: a session needs \"steps\""},
    {"unknown key at the top", "{\"steps\": [],\n \"step\": 1}", "s.json:2:10: /step: unknown key \"step\" in a session"},
    {"other format", "{\"format\": \"velmora-drawing\", \"steps\": []}",
     "s.json:1:28: /format: format must be \"velmora-session\""},
    {"menu and tool", STEP("  {\"menu\": \"A\", \"tool\": \"B\"}"),
     "s.json:2:3: /steps/0: a step is one of menu, tool, undo or deselectAll"},
    {"empty step", STEP("  {}"), "s.json:2:3: /steps/0: a step is one of menu, tool, undo, deselectAll or note"},
    {"item on a tool", STEP("  {\"tool\": \"T\", \"item\": 2}"), "s.json:2:25: /steps/0/item: item belongs to a menu step"},
    {"item too large", STEP("  {\"menu\": \"A\", \"item\": 40000}"),
     "s.json:2:29: /steps/0/item: a menu item must lie between -32768 and 32767"},
    {"click of three", STEP("  {\"tool\": \"T\", \"events\": [{\"click\": [1, 2, 3]}]}"),
     "s.json:2:38: /steps/0/events/0/click: a point is [x, y]"},
    {"click and mode", STEP("  {\"tool\": \"T\", \"events\": [{\"click\": [0, 0], \"mode\": [1, 1]}]}"),
     "s.json:2:28: /steps/0/events/0: an event is one of click, pick, mode or doubleClick"},
    {"drag on a mode event", STEP("  {\"tool\": \"T\", \"events\": [{\"mode\": [1, 2], \"drag\": [[0, 0]]}]}"),
     "s.json:2:28: /steps/0/events/0: drag, drags and hover belong to a click"},
    {"unknown event key", STEP("  {\"tool\": \"T\", \"events\": [{\"click\": [0, 0], \"button\": 2}]}"),
     "s.json:2:56: /steps/0/events/0/button: unknown key \"button\" in an event"},
    {"mode group 0", STEP("  {\"tool\": \"T\", \"events\": [{\"mode\": [0, 1]}]}"),
     "s.json:2:38: /steps/0/events/0/mode/0: a mode group must lie between 1 and 32767"},
    {"mode event without value",
     STEP("  {\"tool\": \"T\", \"events\": [{\"click\": [0, 0], \"drag\": {\"steps\": [[1, 1]], \"modeEvents\": [{\"group\": 1}]}}]}"),
     "s.json:2:89: /steps/0/events/0/drag/modeEvents/0: a mode event is {\"before\": step, \"group\": g, \"value\": v}"},
    {"unknown key name", STEP("  {\"menu\": \"A\", \"keys\": [\"alt\"]}"),
     "s.json:2:30: /steps/0/keys/0: unknown key \"alt\" (option, shift, command, control, or a key code 0-127)"},
    {"typing without text", STEP("  {\"menu\": \"A\", \"dialogs\": [{\"type\": [5]}]}"),
     "s.json:2:38: /steps/0/dialogs/0/type: type is [item, \"text\"]"},
    {"dialog step doing two things", STEP("  {\"menu\": \"A\", \"dialogs\": [{\"click\": 1, \"confirm\": true}]}"),
     "s.json:2:29: /steps/0/dialogs/0: a dialog step does one thing: type, click, choose, clickView, confirm, cancel or return"},
    {"unknown dialog word", STEP("  {\"menu\": \"A\", \"dialogs\": [\"ok\"]}"),
     "s.json:2:32: /steps/0/dialogs/0: a dialog step is \"confirm\", \"cancel\", \"return\" or an object"},
    {"answer not a boolean", STEP("  {\"menu\": \"A\", \"confirms\": [\"yes\"]}"),
     "s.json:2:34: /steps/0/confirms/0: an answer is true (yes) or false (no)"},
    {"menu then tool", STEP("  {\"menu\": \"A\"}, {\"tool\": \"A\"}"),
     "s.json:2:29: /steps/1/tool: A was used as a menu command before; a plug-in is one or the other"},
    {"path as a name", STEP("  {\"menu\": \"../evil\"}"),
     "s.json:2:20: /steps/0/menu: a plug-in name is a file name in the plug-in folder, without \"/\""},
};

}  // namespace

TEST(Session, MalformedSessionsAreRefusedWithThePlace) {
    for (const BadSession& bad : kBadSessions) {
        SCOPED_TRACE(bad.name);
        Session s;
        std::string error;
        EXPECT_FALSE(ParseSession(bad.text, "s.json", s, error));
        EXPECT_EQ(error, bad.message);
    }
}

TEST(Session, EventsAndDialogStepsReadAsWritten) {
    Session s;
    std::string error;
    ASSERT_TRUE(ParseSession(R"({"name": "demo", "steps": [
        {"menu": "M", "item": 7, "keys": ["option"], "modifiers": 1, "confirms": [true, false],
         "dialogs": [{"dialog": 12000, "type": [5, "10"]}, {"click": 3}, {"choose": [4, 2]},
                     {"clickView": [6, 10, 20], "refused": true}, "confirm", {"cancel": true, "dialog": 11100}, "return"]},
        {"tool": "T", "events": [
            {"click": [1, 2], "hover": false, "drags": [{"anchor": [0, 0], "steps": [[3, 4]],
                                                   "modeEvents": [{"before": 1, "group": 2, "value": 3}], "ticks": 30},
                                                  [[5, 6]]]},
            {"mode": [2, 1]}, {"doubleClick": true}, {"pick": [9, 9]}]},
        {"undo": true}, {"deselectAll": true}, {"note": "just words"}
    ]})",
                             "s.json", s, error))
        << error;
    EXPECT_EQ(s.name, "demo");
    ASSERT_EQ(s.steps.size(), 5u);
    const SessionStep& m = s.steps[0];
    EXPECT_EQ(m.kind, SessionStep::Menu);
    EXPECT_EQ(m.item, 7);
    EXPECT_EQ(m.answers.keys, (std::set<int16_t>{kOptionKey}));
    EXPECT_EQ(m.answers.modifiers, 1);
    EXPECT_EQ(m.answers.confirms, (std::vector<bool>{true, false}));
    ASSERT_EQ(m.answers.dialogs.size(), 7u);
    EXPECT_EQ(m.answers.dialogs[0].kind, DialogStep::SetText);
    EXPECT_EQ(m.answers.dialogs[0].dialog, 12000);
    EXPECT_EQ(m.answers.dialogs[0].item, 5);
    EXPECT_EQ(m.answers.dialogs[0].text, "10");
    EXPECT_EQ(m.answers.dialogs[1].kind, DialogStep::Click);
    EXPECT_EQ(m.answers.dialogs[1].item, 3);
    EXPECT_EQ(m.answers.dialogs[2].kind, DialogStep::ChoosePopUp);
    EXPECT_EQ(m.answers.dialogs[2].value, 2);
    EXPECT_EQ(m.answers.dialogs[3].kind, DialogStep::ClickView);
    EXPECT_EQ(m.answers.dialogs[3].where.h, 10);
    EXPECT_EQ(m.answers.dialogs[3].where.v, 20);
    EXPECT_TRUE(m.answers.dialogs[3].refused);
    EXPECT_EQ(m.answers.dialogs[4].kind, DialogStep::Confirm);
    EXPECT_EQ(m.answers.dialogs[5].kind, DialogStep::Cancel);
    EXPECT_EQ(m.answers.dialogs[5].dialog, 11100);
    EXPECT_EQ(m.answers.dialogs[6].kind, DialogStep::PressReturn);

    const SessionStep& t = s.steps[1];
    ASSERT_EQ(t.events.size(), 4u);
    const ToolEvent& c = t.events[0];
    EXPECT_EQ(c.kind, ToolEvent::Click);
    EXPECT_EQ(c.at, CoordPt(1, 2));
    EXPECT_FALSE(c.pickFirst);
    ASSERT_EQ(c.drags.size(), 2u);
    EXPECT_EQ(c.drags[0].anchor, CoordPt(0, 0));
    EXPECT_EQ(c.drags[0].steps, (std::vector<CoordPt>{CoordPt(3, 4)}));
    ASSERT_EQ(c.drags[0].modeEvents.size(), 1u);
    EXPECT_EQ(c.drags[0].modeEvents[0].first, 1u);
    EXPECT_EQ(c.drags[0].modeEvents[0].second.group, 2);
    EXPECT_EQ(c.drags[0].modeEvents[0].second.value, 3);
    EXPECT_EQ(c.drags[0].ticks, 30);
    EXPECT_EQ(c.drags[1].anchor, CoordPt(1, 2));  // a drag starts at the click unless told otherwise
    EXPECT_EQ(t.events[1].kind, ToolEvent::Mode);
    EXPECT_EQ(t.events[2].kind, ToolEvent::DoubleClick);
    EXPECT_EQ(t.events[3].kind, ToolEvent::Pick);
    EXPECT_EQ(s.steps[2].kind, SessionStep::Undo);
    EXPECT_EQ(s.steps[3].kind, SessionStep::DeselectAll);
    EXPECT_EQ(s.steps[4].kind, SessionStep::Note);
    // Plug-ins in the order first named, each with its kind.
    ASSERT_EQ(s.plugIns.size(), 2u);
    EXPECT_EQ(s.plugIns[0].name, "M");
    EXPECT_FALSE(s.plugIns[0].tool);
    EXPECT_EQ(s.plugIns[1].name, "T");
    EXPECT_TRUE(s.plugIns[1].tool);
}

// ---------------------------------------------------------------- the program

namespace {

class Program : public ::testing::Test {
protected:
    std::string fDir;
    std::string fBin = kPlugIns + "/../velmora";

    void SetUp() override {
        char t[] = "/tmp/velmora-prog-XXXXXX";
        ASSERT_NE(::mkdtemp(t), nullptr);
        fDir = t;
    }
    void TearDown() override { std::system(("rm -rf '" + fDir + "'").c_str()); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(fDir + "/" + name) << text;
    }
    std::string Read(const std::string& name) {
        std::string text, error;
        ReadFile(fDir + "/" + name, text, error);
        return text;
    }
    bool Exists(const std::string& name) {
        struct stat st;
        return ::stat((fDir + "/" + name).c_str(), &st) == 0;
    }
    // Runs the program; returns its exit status, stderr in fErr.
    int Run(const std::string& args) {
        std::string cmd = "'" + fBin + "' --plugins '" + kPlugIns + "' --quiet " + args + " 2>'" + fDir + "/stderr'";
        int status = std::system(cmd.c_str());
        fErr = Read("stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string fErr;
};

}  // namespace

TEST_F(Program, PlaysASessionAndAgainOnItsOwnOutput) {
    ::mkdir((fDir + "/demo").c_str(), 0777);
    Write("demo/session.json", R"({"steps": [{"menu": "TestMenu"}, {"menu": "TestMenu"}]})");
    ASSERT_EQ(Run("--session " + fDir + "/demo/session.json --out " + fDir + "/out"), 0) << fErr;
    // Named after the session's folder.
    for (const char* f : {"out/demo.json", "out/demo.svg", "out/demo.log"}) EXPECT_TRUE(Exists(f)) << f;
    EXPECT_TRUE(Has(Read("out/demo.log"), "step 2 (/steps/1): menu TestMenu")) << Read("out/demo.log");
    EXPECT_TRUE(Has(Read("out/demo.svg"), "<line x1=\"0\" y1=\"0\" x2=\"2\" y2=\"0\"/>")) << Read("out/demo.svg");
    Host first;
    kttest::FaultCheck firstFaults(first);
    std::string error;
    ASSERT_TRUE(LoadDrawingFile(first, fDir + "/out/demo.json", error)) << error;
    EXPECT_EQ(LayerObjects(first).size(), 2u);

    // The same session on its own saved drawing: a new process, so the
    // command counts from 1 again, beside the two lines already there.
    ASSERT_EQ(Run("--session " + fDir + "/demo/session.json --drawing " + fDir + "/out/demo.json --out " + fDir +
                  "/out --name again"),
              0)
        << fErr;
    Host second;
    kttest::FaultCheck secondFaults(second);
    ASSERT_TRUE(LoadDrawingFile(second, fDir + "/out/again.json", error)) << error;
    auto objs = LayerObjects(second);
    ASSERT_EQ(objs.size(), 4u);
    EXPECT_TRUE(IsLine(objs[1], CoordPt(0, 0), CoordPt(2, 0)));
    EXPECT_TRUE(IsLine(objs[2], CoordPt(0, 0), CoordPt(1, 0)));
    // Nothing but the outputs was left in the folder.
    std::set<std::string> files;
    if (DIR* dir = ::opendir((fDir + "/out").c_str())) {
        while (dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
                files.insert(e->d_name);
        ::closedir(dir);
    }
    EXPECT_EQ(files, (std::set<std::string>{"again.json", "again.log", "again.svg", "demo.json", "demo.log", "demo.svg"}));
}

TEST_F(Program, BadInputStopsWithOneMessageAndWritesNothing) {
    Write("good.json", R"({"steps": [{"menu": "TestMenu"}]})");
    Write("bad-drawing.json", "{\"layers\": [{\"members\": [\n  {\"type\": \"line\", \"points\": [[0, 0], [1]]}]}]}");
    Write("unknown.json", "{\"steps\": [\n  {\"tool\": \"NoSuchTool\"}]}");
    Write("broken.json", "{\"steps\": [");
    struct Case {
        const char* name;
        std::string args;
        std::string message;
    };
    const std::string d = fDir;
    const Case cases[] = {
        {"missing session", "--session " + d + "/none.json --out " + d + "/out",
         "velmora: " + d + "/none.json: cannot be read (No such file or directory)\n"},
        {"broken session", "--session " + d + "/broken.json --out " + d + "/out",
         "velmora: " + d + "/broken.json:1:12: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal\n"},
        {"missing drawing", "--session " + d + "/good.json --drawing " + d + "/nope.json --out " + d + "/out",
         "velmora: " + d + "/nope.json: cannot be read (No such file or directory)\n"},
        {"malformed drawing", "--session " + d + "/good.json --drawing " + d + "/bad-drawing.json --out " + d + "/out",
         "velmora: " + d + "/bad-drawing.json:2:42: /layers/0/members/0/points/1: a point is [x, y] or [x, y, vertex type, radius]\n"},
        {"unknown plug-in", "--session " + d + "/unknown.json --out " + d + "/out",
         "velmora: " + d + "/unknown.json:2:23: /steps/0/tool: no plug-in \"NoSuchTool\" in " + kPlugIns + " (" + kPlugIns +
             "/NoSuchTool.so is missing)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.args), 1);
        EXPECT_EQ(fErr, c.message);
        EXPECT_FALSE(Exists("out")) << "an output was written";
    }
    EXPECT_EQ(Run("--session"), 1);
    EXPECT_TRUE(Has(fErr, "--session needs a value")) << fErr;
    EXPECT_EQ(Run("--frobnicate"), 1);
    EXPECT_TRUE(Has(fErr, "unknown argument \"--frobnicate\"")) << fErr;
}

TEST_F(Program, ProblemsStillWriteTheOutputsButExitTwo) {
    Write("s.json", R"({"name": "odd", "steps": [{"tool": "TestTool", "events": [{"mode": [9, 1]}]}]})");
    EXPECT_EQ(Run("--session " + fDir + "/s.json --out " + fDir + "/out"), 2);
    EXPECT_TRUE(Exists("out/odd.json"));
    EXPECT_TRUE(Exists("out/odd.svg"));
    EXPECT_TRUE(Has(Read("out/odd.log"), "faults: 0, session problems: 1")) << Read("out/odd.log");
    EXPECT_TRUE(Has(fErr, "0 fault(s), 1 session problem(s)")) << fErr;
}
