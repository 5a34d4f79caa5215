// Sessions: reading them (with messages that name the place), playing
// them through the test plug-ins, and the velmora program end to end.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "architecture/treadline/StairParams.h"
#include "standin/document/SvgCanvas.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Session.h"
#include "standin/runner/Svg.h"
#include "standin/toolbox/JsonReader.h"
#include "standin/toolbox/Memory.h"
#include "standin/toolbox/Resources.h"
#include "tests/support/host_fixture.h"

using namespace standin;

namespace {

// Folder of the built test plug-ins; sessions name plug-ins by file name inside it.
const std::string kPlugIns = VELMORA_PLUGIN_DIR;

// Pointers to the current layer's objects in member order; they point into the host's document, so
// the host must outlive them.
std::vector<const Object*> LayerObjects(const Host& host) {
    std::vector<const Object*> out;
    for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) out.push_back(host.Doc().Obj(h));
    return out;
}

// True only for a line of exactly two vertices going from a to b in that order.
bool IsLine(const Object* o, CoordPt a, CoordPt b) {
    return o->type == kObjLine && o->verts.size() == 2 && o->verts[0].p == a && o->verts[1].p == b;
}

// What one played session left behind: its whole log, the faults (rules a plug-in broke) and the
// session problems (script steps that could not be done).
struct Played {
    std::string log;
    size_t faults = 0;
    size_t problems = 0;
};

// Parses text as "s.json", loads the session's plug-ins, plays every step and finishes; a parse or
// load failure fails the test but play still goes on. The player lives in an inner scope so it is
// gone before the log text is taken.
Played Play(Host& host, const std::string& text, const std::string& plugIns = kPlugIns) {
    Session s;
    std::string error;
    EXPECT_TRUE(ParseSession(text, "s.json", s, error)) << error;
    std::ostringstream log;
    Played out;
    {
        SessionPlayer player(host, plugIns, log);
        EXPECT_TRUE(player.Load(s, error)) << error;
        player.Play(s);
        player.Finish();
        out.faults = player.Faults();
        out.problems = player.Problems();
    }
    out.log = log.str();
    return out;
}

// Substring test used for log and message checks.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// ---------------------------------------------------------------- playing

using SessionPlay = kttest::HostFixture;

// A symbol definition named Door is put in the header; an "activeSymbol" step chooses it by name,
// an unknown name is one problem that keeps Door active, and null clears the choice to handle 0.
TEST_F(SessionPlay, TheActiveSymbolIsChosenByNameOrCleared) {
    ObjectHandle door = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().Obj(door)->name = "Door";
    host.Doc().Append(door, host.Doc().Header());
    Played p = Play(host, R"({"steps": [{"activeSymbol": "Door"}]})");
    EXPECT_EQ(host.Doc().symbols.active, door);
    EXPECT_TRUE(Has(p.log, "active symbol \"Door\"")) << p.log;
    p = Play(host, R"({"steps": [{"activeSymbol": "Window"}]})");
    EXPECT_EQ(host.Doc().symbols.active, door);  // no such definition: reported, nothing changes
    EXPECT_EQ(p.problems, 1u);
    p = Play(host, R"({"steps": [{"activeSymbol": null}]})");
    EXPECT_EQ(host.Doc().symbols.active, 0u);
    EXPECT_EQ(p.problems, 0u);

    // A number in place of the name fails at parse time, with the step's pointer in the message.
    Session s;
    std::string error;
    EXPECT_FALSE(ParseSession(R"({"steps": [{"activeSymbol": 3}]})", "s.json", s, error));
    EXPECT_NE(error.find("/steps/0/activeSymbol: activeSymbol is a symbol definition's name, or null"), std::string::npos)
        << error;
}

// The user shows and hides layers by name, as in the host's layer list; the
// drawing keeps the choice. The current layer cannot be hidden.
TEST_F(SessionPlay, LayersAreShownAndHiddenByName) {
    // Terrain-3D starts hidden beside the current layer, so showing it is a visible change.
    const ObjectHandle current = host.Doc().CurrentLayer();
    const ObjectHandle terrain = host.Doc().AddLayer("Terrain-3D");
    host.Doc().Obj(terrain)->visible = false;
    Played p = Play(host, R"({"steps": [{"layer": "Terrain-3D", "visible": true}]})");
    EXPECT_TRUE(host.Doc().Obj(terrain)->visible);
    EXPECT_TRUE(Has(p.log, "step 1 (/steps/0): layer \"Terrain-3D\" shown\n")) << p.log;
    p = Play(host, R"({"steps": [{"layer": "Terrain-3D", "visible": false}]})");
    EXPECT_FALSE(host.Doc().Obj(terrain)->visible);
    EXPECT_EQ(p.problems, 0u);
    // A second host loads the drawing saved from the first, showing that visibility is written
    // out: Terrain-3D stays hidden and the current layer stays shown.
    Host again;
    std::string error;
    ASSERT_TRUE(LoadDrawing(again, SaveDrawingToString(host), "saved", error)) << error;
    ASSERT_NE(again.Doc().FindLayer("Terrain-3D"), 0u);
    EXPECT_FALSE(again.Doc().Obj(again.Doc().FindLayer("Terrain-3D"))->visible);
    EXPECT_TRUE(again.Doc().Obj(again.Doc().FindLayer(host.Doc().Obj(current)->name))->visible);

    // Two refusals, each one problem whose reason follows "SESSION: ": a name no layer has, and
    // the current layer's own name; neither may change either layer's visibility.
    struct Refused {
        std::string name;
        const char* why;
    } refused[] = {
        {"Terrain-2D", "no layer is named \"Terrain-2D\""},
        {host.Doc().Obj(current)->name, "is the current layer, which stays visible"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // The layer name is spliced between two raw-string halves of the step's JSON.
        p = Play(host, R"({"steps": [{"layer": ")" + r.name + R"(", "visible": false}]})");
        EXPECT_EQ(p.problems, 1u);
        EXPECT_TRUE(Has(p.log, "SESSION: ") && Has(p.log, r.why)) << p.log;
        EXPECT_TRUE(host.Doc().Obj(current)->visible);
        EXPECT_FALSE(host.Doc().Obj(terrain)->visible);
    }
}

TEST_F(SessionPlay, MenuRunsChangeTheDrawingAsTheCommandSays) {
    // TestMenu's n-th run draws a line n long, one unit above the lines
    // already drawn; item 2 fails.
    Played p = Play(host, R"({"steps": [
        {"menu": "TestMenu"},
        {"menu": "TestMenu", "item": 2},
        {"menu": "TestMenu"},
        {"menu": "TestMenu", "note": "the third line"},
        {"menu": "TestMenu"}
    ]})");
    auto objs = LayerObjects(host);
    ASSERT_EQ(objs.size(), 4u);  // the failed run draws nothing and does not count
    // Run n draws from (0, n - 1) to (n, n - 1): n = 3 gives (0, 2) to (3, 2). The failed item-2
    // step comes between runs 1 and 2, so the fourth step is the third run.
    for (int32_t n = 1; n <= 4; ++n)
        EXPECT_TRUE(IsLine(objs[static_cast<size_t>(n - 1)], CoordPt(0, n - 1), CoordPt(n, n - 1))) << n;
    // Each step logs its number from 1 and its JSON pointer, then main's result; a note comes on
    // its own line before the result.
    EXPECT_TRUE(Has(p.log, "step 2 (/steps/1): menu TestMenu, item 2\n    main -> 1 (not carried out)\n")) << p.log;
    EXPECT_TRUE(Has(p.log, "step 4 (/steps/3): menu TestMenu, item 0\n    the third line\n    main -> 0 (carried out)\n"))
        << p.log;
    EXPECT_EQ(p.faults, 0u);
    EXPECT_EQ(p.problems, 0u);
}

// Commands whose result is the same whatever happened are logged with the
// code alone; the others say what their code means.
TEST_F(SessionPlay, MenuResultsAreGlossedAsTheCommandMeansThem) {
    // A rectangle is placed before the session so the drawing has an extent; afterwards the view
    // centre must have moved off the origin.
    ObjectHandle box = host.Doc().CreateInCurrentLayer(kObjRect);
    host.Doc().Obj(box)->rect = CoordRect(0, 100, 200, 0);
    Played p = Play(host, R"({"steps": [
        {"menu": "Viewframe"},
        {"menu": "Heliotrope", "dialogs": ["cancel"]},
        {"menu": "TestMenu"}
    ]})");
    EXPECT_NE(host.Doc().view.centre, CoordPt(0, 0)) << "the view was changed";
    // Viewframe logs its result 1 bare, and the cancelled Heliotrope logs 0 bare with step 3
    // straight after, while TestMenu's 0 is glossed "(carried out)".
    EXPECT_TRUE(Has(p.log, "menu Viewframe, item 0\n    main -> 1\n")) << p.log;
    EXPECT_TRUE(Has(p.log, "main -> 0\nstep 3")) << p.log;  // Heliotrope, cancelled
    EXPECT_TRUE(Has(p.log, "main -> 0 (carried out)\n")) << p.log;
    EXPECT_EQ(p.faults, 0u);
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
    // Two objects: the click in the default mode drops a locus, and the click in mode 2 draws a
    // line; picks and the double click add nothing.
    auto objs = LayerObjects(host);
    ASSERT_EQ(objs.size(), 2u) << p.log;
    EXPECT_EQ(objs[0]->type, kObjLocus);
    // The locus's only vertex is where the click fell.
    EXPECT_EQ(objs[0]->verts.at(0).p, CoordPt(5, 5));
    // The line runs from the click, (0, 10), to the drag's last point, (8, 18), not to any earlier
    // step.
    EXPECT_TRUE(IsLine(objs[1], CoordPt(0, 10), CoordPt(8, 18)));
    // The user saw the help line and the mode bar, and the cursor over the locus.
    EXPECT_TRUE(Has(p.log, "help line: \"Click to drop a locus; in line mode, drag a line.\"")) << p.log;
    EXPECT_TRUE(Has(p.log, "mode bar group 1: radio, choice 1 of 2\n")) << p.log;
    // A pick over the locus logs cursor 17001; over empty space the cursor is 0, glossed
    // "default".
    EXPECT_TRUE(Has(p.log, "pointer at (5, 5): cursor 17001\n")) << p.log;
    EXPECT_TRUE(Has(p.log, "pointer at (50, 50): cursor 0 (default)\n")) << p.log;
    // The log gives the drag's start, end and count of steps on the click's line.
    EXPECT_TRUE(Has(p.log, "click at (0, 10), drag from (0, 10) to (8, 18) in 3 step(s)\n")) << p.log;
    // The tool step ends with the host calling DoSetDown, whose result is logged.
    EXPECT_TRUE(Has(p.log, "DoSetDown -> 0")) << p.log;
    EXPECT_EQ(p.faults, 0u);
    // The tool was set down: its mode bar is gone.
    EXPECT_TRUE(host.ToolBar().modeBar.empty());
}

namespace {

// A Spanmeter session of `clicks` measurements, one after the other; the
// k-th (from 1) has k + 1 segments, each dragged in two steps, and ends
// with a quick click on its last point.
std::string MeasurementsSession(int clicks) {
    // Formats one point as a JSON pair, such as "[100, 1050]".
    auto pt = [](long x, long y) { return "[" + std::to_string(x) + ", " + std::to_string(y) + "]"; };
    std::string events;
    for (int k = 1; k <= clicks; ++k) {
        // Each measurement lies on its own row, y0 = 1000 k, so no two measurements share a point.
        const long y0 = 1000L * k;
        std::string drags;
        long x = 0, y = y0;
        // Segment seg ends at x = 100 seg, at y0 + 50 when seg is odd and y0 when even, and is
        // dragged through its midpoint first. For k = 1: (0, 1000) via (50, 1050) to (100, 1050),
        // then via (150, 1000) to (200, 1000).
        for (int seg = 1; seg <= k + 1; ++seg) {
            const long nx = 100L * seg, ny = y0 + (seg % 2 ? 50 : 0);
            drags += "{\"anchor\": " + pt(x, y) + ", \"steps\": [" + pt((x + nx) / 2, ny) + ", " + pt(nx, ny) + "]}, ";
            x = nx;
            y = ny;
        }
        // A last drag from the final point with no steps and 3 ticks: the quick click that ends
        // the measurement.
        drags += "{\"anchor\": " + pt(x, y) + ", \"steps\": [], \"ticks\": 3}";
        // A comma goes before every event but the first, and each click starts at (0, y0) with all
        // its drags.
        events += std::string(k > 1 ? ", " : "") + "{\"click\": " + pt(0, y0) + ", \"drags\": [" + drags + "]}";
    }
    // All the clicks go in one tool step of Spanmeter.
    return R"({"steps": [{"tool": "Spanmeter", "events": [)" + events + "]}]}";
}

}  // namespace

// What a tool showed at each click is kept for the picture's overlay: the
// lines its last drag step drew, as the log lists them under that click,
// however many dragging clicks came before.
TEST_F(SessionPlay, EachDraggingClickKeepsTheLinesItsLastStepDrew) {
    // Two and three measurements, each in a fresh host, so the check holds whatever number of
    // dragging clicks came before.
    for (int clicks : {2, 3}) {
        SCOPED_TRACE(std::to_string(clicks) + " measurements");
        Host h;
        Session s;
        std::string error;
        ASSERT_TRUE(ParseSession(MeasurementsSession(clicks), "s.json", s, error)) << error;
        std::ostringstream log;
        std::vector<ToolResult> results;
        {
            SessionPlayer player(h, kPlugIns, log);
            ASSERT_TRUE(player.Load(s, error)) << error;
            player.Play(s);
            player.Finish();
            EXPECT_EQ(player.Faults(), 0u) << log.str();
            EXPECT_EQ(player.Problems(), 0u) << log.str();
            // Results are copied out while the player still exists.
            results = player.Results();
        }
        // The log's feedback lines, click by click.
        std::vector<CoordPt> clickedAt;
        std::vector<std::vector<std::pair<CoordPt, CoordPt>>> logged;
        // A click line has a four-space indent and a feedback line eight, so only feedback logged
        // under a click is gathered; each click opens a new group.
        const std::regex click(R"(^    click at \((-?\d+), (-?\d+)\))"),
            line(R"(^        feedback line \((-?\d+), (-?\d+)\) to \((-?\d+), (-?\d+)\)$)");
        std::istringstream in(log.str());
        std::string text;
        std::smatch m;
        // Reads capture i of the current match as a 32-bit coordinate.
        auto n = [&m](size_t i) { return static_cast<int32_t>(std::stol(m[i].str())); };
        while (std::getline(in, text)) {
            if (std::regex_search(text, m, click)) {
                clickedAt.emplace_back(n(1), n(2));
                logged.emplace_back();
            } else if (std::regex_search(text, m, line)) {
                // A feedback line before any click fails the test, since it would have no group to
                // join.
                ASSERT_FALSE(logged.empty()) << text;
                logged.back().push_back({CoordPt(n(1), n(2)), CoordPt(n(3), n(4))});
            }
        }
        // One group per measurement, and one kept result per group.
        ASSERT_EQ(logged.size(), static_cast<size_t>(clicks)) << log.str();
        ASSERT_EQ(results.size(), logged.size()) << log.str();
        for (size_t k = 0; k < logged.size(); ++k) {
            SCOPED_TRACE("click " + std::to_string(k + 1));
            // The k-th measurement's last step: its k segments so far and the rubber band.
            EXPECT_EQ(logged[k].size(), k + 2) << log.str();
            // Each kept result is tied to the point of its own click, in the log's order.
            EXPECT_EQ(results[k].at, clickedAt[k]);
            std::vector<std::pair<CoordPt, CoordPt>> kept;
            // Every kept shape must be a line, and the list of lines must equal the logged one in
            // order.
            for (const Drawn& d : results[k].shapes) {
                EXPECT_EQ(d.kind, Drawn::Line);
                kept.push_back({d.a, d.b});
            }
            EXPECT_EQ(kept, logged[k]) << log.str();
        }
    }
}

// Two runs and an undo: only the first run's line, (0, 0) to (1, 0), is left.
TEST_F(SessionPlay, UndoTakesBackTheLastUserAction) {
    Play(host, R"({"steps": [{"menu": "TestMenu"}, {"menu": "TestMenu"}, {"undo": true}]})");
    auto objs = LayerObjects(host);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_TRUE(IsLine(objs[0], CoordPt(0, 0), CoordPt(1, 0)));
}

// Load sends action 1 to each plug-in and Finish sends action 2, so the state each makes at create
// lives exactly between the two.
TEST_F(SessionPlay, PlugInsGetActionOneWhenLoadedAndTwoAtTheEnd) {
    Session s;
    std::string error;
    ASSERT_TRUE(ParseSession(R"({"steps": [{"menu": "TestMenu"}, {"tool": "TestTool"}]})", "s.json", s, error)) << error;
    // The session lists each plug-in it names once, here one menu command and one tool.
    ASSERT_EQ(s.plugIns.size(), 2u);
    std::ostringstream log;
    SessionPlayer player(host, kPlugIns, log);
    ASSERT_TRUE(player.Load(s, error)) << error;
    // Each made its state with the host's allocator when it was created.
    EXPECT_EQ(host.Memory().LiveAllocations(), 2u);
    player.Play(s);
    player.Finish();
    // After Finish nothing of either plug-in's is left allocated, and the log gives each release
    // with its result.
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
    EXPECT_TRUE(Has(log.str(), "released TestMenu: action 2 -> 0")) << log.str();
}

// One menu item of a deliberately broken plug-in, played on `host`.
Played PlayBrokenMenu(Host& host, const std::string& plugIn, int item) {
    // Builds a one-step session of the given item and plays it with the broken plug-ins' folder in
    // place of the test plug-ins'.
    return Play(host, R"({"steps": [{"menu": ")" + plugIn + R"(", "item": )" + std::to_string(item) + "}]}",
                VELMORA_BROKEN_PLUGIN_DIR);
}

// A write past a block is a fault whether or not anything releases the
// block: one the drawing keeps is found when the session ends, one given
// back at release is told once.
TEST_F(SessionPlay, AWritePastABlockIsAFaultEvenWhenTheBlockIsNeverReleased) {
    // When the guard bytes are poisoned the write past a block stops the process itself, so no
    // fault could be counted.
    if (kGuardsPoisoned) GTEST_SKIP() << "under AddressSanitizer the write itself stops the run";
    // Each case names a plug-in and item and the start of the expected fault; "" means the run
    // must end with none.
    struct Case {
        const char* plugIn;
        int item;
        const char* fault;  // "" for none
    } cases[] = {
        {"OverrunsKeptBlock", 1, ""},
        {"OverrunsKeptBlock", 2, "FAULT: the data object's block "},
        {"OverrunsByOne", 2, "FAULT: memory of 8 byte(s) from InternalAlloc "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugIn) + " item " + std::to_string(c.item));
        Host fresh;
        // FaultCheck watches the fresh host and is told how many faults the case may leave: one
        // when a message is given, else none.
        kttest::FaultCheck check(fresh);
        check.Expect(*c.fault ? 1 : 0);
        Played p = PlayBrokenMenu(fresh, c.plugIn, c.item);
        if (!*c.fault) {
            EXPECT_EQ(p.faults, 0u) << p.log;
            continue;
        }
        EXPECT_EQ(p.faults, 1u) << p.log;
        // Where the fault and the plug-in's release appear in the log; the release must come
        // first.
        const size_t fault = p.log.find(c.fault), released = p.log.find("released " + std::string(c.plugIn));
        ASSERT_NE(fault, std::string::npos) << p.log;
        // The fault's message must go on to say how far past the end the write went, searched from
        // the fault's own place.
        EXPECT_NE(p.log.find("was written 1 byte(s) past its end", fault), std::string::npos) << p.log;
        EXPECT_LT(released, fault) << p.log;
    }
}

// Once released, a plug-in holds nothing: an allocation or a block it
// never gave back is one fault, said after its release, whatever it did.
TEST_F(SessionPlay, MemoryAPlugInStillHoldsWhenReleasedIsAFault) {
    // Each case gives the expected count of host allocations and blocks still held; "" means
    // nothing is held.
    struct Case {
        const char* plugIn;
        int item;
        const char* fault;  // "" for none
    } cases[] = {
        {"OverrunsKeptBlock", 1, ""},
        {"LeakyMenu", 1, "holding 1 allocation(s) from InternalAlloc and 0 block(s)"},
        {"LeakyMenu", 2, "holding 1 allocation(s) from InternalAlloc and 1 block(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugIn) + " item " + std::to_string(c.item));
        Host fresh;
        kttest::FaultCheck check(fresh);
        check.Expect(*c.fault ? 1 : 0);
        Played p = PlayBrokenMenu(fresh, c.plugIn, c.item);
        // The fault count must be one exactly when a message is given, so a leak is told once and
        // not again at the end.
        EXPECT_EQ(p.faults, *c.fault ? 1u : 0u) << p.log;
        if (!*c.fault) continue;
        const size_t fault = p.log.find(c.fault), released = p.log.find("released " + std::string(c.plugIn));
        ASSERT_NE(fault, std::string::npos) << p.log;
        // The leak is reported after the release line, once the plug-in can no longer give memory
        // back.
        EXPECT_LT(released, fault) << p.log;
    }
}

// What an undo takes back leaves the picture's overlay with it: the
// Stallrow example's last row, undone at its end, has no preview left,
// while the rows before it keep theirs; a second undo takes the row before.
TEST_F(SessionPlay, AnUndoneToolUseLeavesTheOverlay) {
    // The Stallrow example's folder in the source tree, holding the session and the drawing it
    // starts from.
    const std::string dir = std::string(VELMORA_SOURCE_DIR) + "/examples/stallrow/";
    std::string error;
    Session s;
    ASSERT_TRUE(LoadSessionFile(dir + "session.json", s, error)) << error;
    ASSERT_FALSE(s.steps.empty());
    // The example must end with an undo for the checks below to mean anything.
    ASSERT_EQ(s.steps.back().kind, SessionStep::Undo);
    // The clicks of the last two tool steps before the undo.
    std::vector<CoordPt> clicks;
    for (const SessionStep& step : s.steps)
        for (const ToolEvent& e : step.events)
            if (e.kind == ToolEvent::Click) clicks.push_back(e.at);
    // The first opens the settings and draws nothing; the second draws the first row.
    ASSERT_GE(clicks.size(), 4u);
    // undone is the last click, whose result the undo removes, and before the one ahead of it,
    // which a second undo removes.
    const CoordPt undone = clicks.back(), before = clicks[clicks.size() - 2];
    // A second undo step, built by hand with its own pointer for the log.
    SessionStep again;
    again.kind = SessionStep::Undo;
    again.where = "/steps/again";
    // How many kept results were recorded at point p.
    auto at = [](const std::vector<ToolResult>& results, CoordPt p) {
        return std::count_if(results.begin(), results.end(), [&](const ToolResult& r) { return r.at == p; });
    };
    // With one undo the last click's result is gone and the one before kept; with two both are
    // gone; clicks[1], the first drawing click, keeps its result either way.
    for (int undos : {1, 2}) {
        SCOPED_TRACE(std::to_string(undos) + " undo(s)");
        Host fresh;
        kttest::FaultCheck check(fresh);
        ASSERT_TRUE(LoadDrawingFile(fresh, dir + "drawing.json", error)) << error;
        // A copy of the session, so the added undo does not carry into the next pass.
        Session played = s;
        if (undos == 2) played.steps.push_back(again);
        std::ostringstream log;
        SessionPlayer player(fresh, kPlugIns, log);
        ASSERT_TRUE(player.Load(played, error)) << error;
        player.Play(played);
        player.Finish();
        EXPECT_EQ(at(player.Results(), undone), 0) << log.str();
        EXPECT_EQ(at(player.Results(), before), undos == 1 ? 1 : 0) << log.str();
        EXPECT_EQ(at(player.Results(), clicks[1]), 1) << log.str();
    }
}

// Answers scripted for a step but never asked for: two confirmations, a dialog step and held keys;
// all are logged, only the unused dialog step counts as a problem, and the host's queues are empty
// afterwards.
TEST_F(SessionPlay, AnswersNobodyAskedForDoNotCarryOver) {
    Played p = Play(host, R"({"steps": [
        {"menu": "TestMenu", "confirms": [true, false], "dialogs": ["confirm"], "keys": ["option", 12]}
    ]})");
    // Held keys are named in the step's line, the key code first and then "+option".
    EXPECT_TRUE(Has(p.log, "step 1 (/steps/0): menu TestMenu, item 0, holding key 12+option\n")) << p.log;
    // Unasked confirmations are noted in brackets but are not a problem, so problems stay at 1.
    EXPECT_TRUE(Has(p.log, "(2 scripted confirmation answer(s) not asked for)")) << p.log;
    EXPECT_TRUE(Has(p.log, "SESSION: 1 scripted dialog step(s) not used: no dialog was open to take them")) << p.log;
    EXPECT_EQ(p.problems, 1u);
    EXPECT_TRUE(host.User().confirms.empty());
    EXPECT_TRUE(host.Dialogs().steps.empty());
    EXPECT_TRUE(host.User().keysDown.empty());
}

// Group 3 does not exist and group 1 takes only choices 1 and 2, so both mode events are problems
// and neither is passed to the tool.
TEST_F(SessionPlay, StepsTheToolCannotTakeAreReportedAsProblems) {
    Played p = Play(host, R"({"steps": [{"tool": "TestTool", "events": [{"mode": [3, 1]}, {"mode": [1, 7]}]}]})");
    EXPECT_EQ(p.problems, 2u);
    EXPECT_TRUE(Has(p.log, "SESSION: the tool has no mode group 3; nothing happens")) << p.log;
    EXPECT_TRUE(Has(p.log, "SESSION: group 1 has choices 1 to 2; nothing happens")) << p.log;
}

TEST_F(SessionPlay, SelectChoosesTheTopLevelObjectsOfThoseNames) {
    // Makes a locus with the given name and selection flag and appends it to the container.
    auto named = [&](ObjectHandle container, const char* name, bool selected) {
        ObjectHandle h = host.Doc().NewObject(kObjLocus);
        host.Doc().Obj(h)->verts = {Vertex{CoordPt(1, 2)}};
        host.Doc().Obj(h)->name = name;
        host.Doc().Obj(h)->selected = selected;
        host.Doc().Append(h, container);
        return h;
    };
    ObjectHandle first = host.Doc().CurrentLayer();
    ObjectHandle second = host.Doc().AddLayer("Other");
    ObjectHandle a = named(first, "A", false);
    ObjectHandle b = named(first, "B", true);
    ObjectHandle a2 = named(second, "A", false);
    ObjectHandle c = named(second, "C", false);
    // A group in the current layer holds a second "C"; select reaches only top-level objects, so
    // it stays unselected.
    ObjectHandle group = host.Doc().CreateInCurrentLayer(kObjGroup);
    host.Doc().Obj(group)->selected = false;
    ObjectHandle inside = named(group, "C", false);

    Played p = Play(host, R"({"steps": [{"select": ["A", "C"]}]})");
    EXPECT_EQ(p.problems, 0u) << p.log;
    EXPECT_TRUE(Has(p.log, "step 1 (/steps/0): select \"A\", \"C\"\n")) << p.log;
    // Select replaces the selection: B, selected before, is cleared, and the chosen objects are
    // listed layer by layer in member order.
    EXPECT_EQ(host.Doc().Selected(), (std::vector<ObjectHandle>{a, a2, c}));
    EXPECT_FALSE(host.Doc().Obj(b)->selected);
    EXPECT_FALSE(host.Doc().Obj(inside)->selected);  // only what can be clicked on

    // An unknown name is the session's mistake; the names that exist still count.
    p = Play(host, R"({"steps": [{"select": ["Nobody", "B"]}]})");
    EXPECT_EQ(p.problems, 1u);
    EXPECT_TRUE(Has(p.log, "SESSION: no object is named \"Nobody\"")) << p.log;
    // The unknown name is reported, yet B is still chosen and the earlier choice is dropped.
    EXPECT_EQ(host.Doc().Selected(), (std::vector<ObjectHandle>{b}));

    // An empty list is a deselection.
    Play(host, R"({"steps": [{"select": []}]})");
    EXPECT_TRUE(host.Doc().Selected().empty());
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
    // One case per role: a tool named as a menu command and a menu command named as a tool.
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
        // The refusal comes before any call into the plug-in, so no fault is counted.
        EXPECT_EQ(host.Transcript().faults, 0u);
    }
}

// Whatever the transcript holds when Load logs the plug-in's creation is listed under the load
// line in order; the test fills it by hand with one entry of each kind.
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
    // Show returns the index of the entry in seen; giving it answer 1 logs "yes", while the
    // confirmation left unanswered logs "no (no answer scripted)".
    size_t asked = host.Transcript().Show(Seen::Confirm, 11000, 4, "Keep going?");
    host.Transcript().seen[asked].answer = 1;
    host.Transcript().Show(Seen::Help, 0, 0, "Click a line.");
    host.Transcript().Show(Seen::DataBar, 0, 0, "L 3\" | A 45.00");
    host.Transcript().Show(Seen::Dialog, 12000, kSeenDialogShown, "Settings");
    host.Transcript().Show(Seen::Message, 12000, 4, "Total: 3");
    size_t closed = host.Transcript().Show(Seen::Dialog, 12000, kSeenDialogConfirmed, "Settings");
    // A snapshot of seven items numbered 1 to 7, with kinds set on items 5, 6 and 7 only; the
    // expected log lists just those three under the confirmed dialog.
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
    // Choice 2 of the two entries is logged as "entry 2 \"metres\"", counting from 1.
    snap.items[6].choice = 2;
    snap.items[6].entries = {"inches", "metres"};
    host.Transcript().seen[closed].dialog = std::make_shared<const DialogSnapshot>(snap);
    host.Transcript().Show(Seen::Beep, 0, 1, "");
    host.Transcript().Show(Seen::Cursor, 0, 17002, "");
    // A fault raised through the host is logged as "FAULT:" and counted, so the fixture is told to
    // expect one.
    host.Fault("KT_Something: a rule broken");
    ExpectFaults(1);
    Drawn line;
    line.a = CoordPt(0, 0);
    line.b = CoordPt(10, -5);
    // A shape drawn into the transcript is logged as a feedback line with both ends.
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

// One refused session: its trace name, its text, and the exact error message.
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
     "s.json:2:3: /steps/0: a step is one of menu, tool, undo, deselectAll, select, view, activeSymbol or layer"},
    {"empty step", STEP("  {}"), "s.json:2:3: /steps/0: a step is one of menu, tool, undo, deselectAll, select, view, activeSymbol, layer or note"},
    {"select not a list", STEP("  {\"select\": \"A\"}"), "s.json:2:16: /steps/0/select: select is a list of object names"},
    {"select an empty name", STEP("  {\"select\": [\"A\", \"\"]}"),
     "s.json:2:21: /steps/0/select/1: an object is named by a non-empty string"},
    {"select and undo", STEP("  {\"select\": [\"A\"], \"undo\": true}"),
     "s.json:2:3: /steps/0: a step is one of menu, tool, undo, deselectAll, select, view, activeSymbol or layer"},
    {"layer without visible", STEP("  {\"layer\": \"A\"}"),
     "s.json:2:3: /steps/0/visible: a layer step says \"visible\": true or false"},
    {"layer named by a number", STEP("  {\"layer\": 3, \"visible\": true}"),
     "s.json:2:13: /steps/0/layer: a layer is named by a non-empty string"},
    {"visible on a menu step", STEP("  {\"menu\": \"A\", \"visible\": true}"),
     "s.json:2:31: /steps/0/visible: visible belongs to a layer step"},
    {"answers on a select", STEP("  {\"select\": [\"A\"], \"confirms\": [true]}"),
     "s.json:2:33: /steps/0/confirms: confirms belong to a menu or tool step"},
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
     "s.json:2:29: /steps/0/dialogs/0: a dialog step does one thing: type, click, choose, clickView, clickRow, "
     "doubleClickRow, confirm, cancel or return"},
    {"unknown dialog word", STEP("  {\"menu\": \"A\", \"dialogs\": [\"ok\"]}"),
     "s.json:2:32: /steps/0/dialogs/0: a dialog step is \"confirm\", \"cancel\", \"return\" or an object"},
    {"answer not a boolean", STEP("  {\"menu\": \"A\", \"confirms\": [\"yes\"]}"),
     "s.json:2:34: /steps/0/confirms/0: an answer is true (yes) or false (no)"},
    {"menu then tool", STEP("  {\"menu\": \"A\"}, {\"tool\": \"A\"}"),
     "s.json:2:29: /steps/1/tool: A was used as a menu command before; a plug-in is one or the other"},
    {"path as a name", STEP("  {\"menu\": \"../evil\"}"),
     "s.json:2:20: /steps/0/menu: a plug-in name is a file name in the plug-in folder, without \"/\" or control characters"},
    {"NUL in a plug-in name", STEP("  {\"menu\": \"Test\\u0000Menu\"}"),
     "s.json:2:27: /steps/0/menu: a plug-in name is a file name in the plug-in folder, without \"/\" or control characters"},
    {"NUL in the name", "{\"name\": \"a\\u0000b\", \"steps\": []}",
     "s.json:1:19: /name: name must be usable as a file name (no \"/\", leading \".\" or control characters)"},
    {"number past the double range", STEP("  {\"menu\": \"A\", \"item\": 1e400}"),
     "s.json:2:29: the number 1e400 is too large (beyond about 1.8e308)"},
    {"drag past an hour", STEP("  {\"tool\": \"T\", \"events\": [{\"click\": [0, 0], \"drag\": {\"ticks\": 2147483647}}]}"),
     "s.json:2:73: /steps/0/events/0/drag/ticks: ticks must lie between 0 and 216000"},
};

}  // namespace

// Each case gets a fresh Session and error, and the message must match exactly.
TEST(Session, MalformedSessionsAreRefusedWithThePlace) {
    for (const BadSession& bad : kBadSessions) {
        SCOPED_TRACE(bad.name);
        Session s;
        std::string error;
        EXPECT_FALSE(ParseSession(bad.text, "s.json", s, error));
        EXPECT_EQ(error, bad.message);
    }
}

// Refused at the cap, before the depth costs time or memory; a session
// nested less deeply reads on to the usual message.
TEST(Session, DeepNestingIsRefusedAtTheCap) {
    // nested(depth) gives "steps" depth - 1 nested arrays, so with the outer object the nesting is
    // depth: nested(3) is {"steps": [[]]}.
    auto nested = [](size_t depth) {
        std::string text = "{\"steps\": ";
        text += std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
        return text;
    };
    Session s;
    std::string error;
    EXPECT_FALSE(ParseSession(nested(100000), "s.json", s, error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
    EXPECT_EQ(error.rfind("s.json:1:", 0), 0u) << error;
    // At exactly kMaxNesting the text is read through, and fails only because the first step is an
    // array and not an object.
    EXPECT_FALSE(ParseSession(nested(kMaxNesting), "s.json", s, error));
    EXPECT_EQ(error.find("nested too deeply"), std::string::npos) << error;
    EXPECT_NE(error.find("/steps/0: a step is an object"), std::string::npos) << error;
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
    // The key name "option" is read as kOptionKey in the step's set of held keys.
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
    // A "choose" pair is [item, value], so the value here is 2.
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
    // "hover": false clears pickFirst.
    EXPECT_FALSE(c.pickFirst);
    ASSERT_EQ(c.drags.size(), 2u);
    EXPECT_EQ(c.drags[0].anchor, CoordPt(0, 0));
    EXPECT_EQ(c.drags[0].steps, (std::vector<CoordPt>{CoordPt(3, 4)}));
    ASSERT_EQ(c.drags[0].modeEvents.size(), 1u);
    // In a mode event pair, first is the "before" step index and second the group and value.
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

// Each test gets its own temporary folder; the program under test is found beside the plug-in
// folder as "../velmora".
class Program : public ::testing::Test {
protected:
    std::string fDir;
    std::string fBin = kPlugIns + "/../velmora";

    void SetUp() override {
        char t[] = "/tmp/velmora-prog-XXXXXX";
        ASSERT_NE(::mkdtemp(t), nullptr);
        fDir = t;
    }
    // The folder, made by mkdtemp, is removed with all it holds through the shell.
    void TearDown() override { std::system(("rm -rf '" + fDir + "'").c_str()); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(fDir + "/" + name) << text;
    }
    // Gives empty text when the file cannot be read; the reason is dropped.
    std::string Read(const std::string& name) {
        std::string text, error;
        ReadFile(fDir + "/" + name, text, error);
        return text;
    }
    // True when anything of that name exists, a file or a folder.
    bool Exists(const std::string& name) {
        struct stat st;
        return ::stat((fDir + "/" + name).c_str(), &st) == 0;
    }
    // Runs the program; returns its exit status, stderr in fErr.
    int Run(const std::string& args) {
        // The arguments go into the shell line unquoted so one string can carry several; --quiet
        // is always given and stderr goes to a file in the folder.
        std::string cmd = "'" + fBin + "' --plugins '" + kPlugIns + "' --quiet " + args + " 2>'" + fDir + "/stderr'";
        int status = std::system(cmd.c_str());
        fErr = Read("stderr");
        // The program's exit code, or -1 when it did not exit normally.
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
    // The second line, (0, 1) to (2, 1) in the drawing, is written with y negated in the picture.
    EXPECT_TRUE(Has(Read("out/demo.svg"), "<line x1=\"0\" y1=\"-1\" x2=\"2\" y2=\"-1\"/>")) << Read("out/demo.svg");
    Host first;
    kttest::FaultCheck firstFaults(first);
    std::string error;
    // The saved drawing loads back with both lines.
    ASSERT_TRUE(LoadDrawingFile(first, fDir + "/out/demo.json", error)) << error;
    EXPECT_EQ(LayerObjects(first).size(), 2u);

    // The same session on its own saved drawing: a new process, so the
    // command counts from 1 again, above the two lines already there.
    ASSERT_EQ(Run("--session " + fDir + "/demo/session.json --drawing " + fDir + "/out/demo.json --out " + fDir +
                  "/out --name again"),
              0)
        << fErr;
    Host second;
    kttest::FaultCheck secondFaults(second);
    ASSERT_TRUE(LoadDrawingFile(second, fDir + "/out/again.json", error)) << error;
    auto objs = LayerObjects(second);
    ASSERT_EQ(objs.size(), 4u);
    // objs[0] is the first run's line from before; the new run counts lengths from 1 again but
    // draws above all lines there, at y = 2 and y = 3.
    EXPECT_TRUE(IsLine(objs[1], CoordPt(0, 1), CoordPt(2, 1)));
    EXPECT_TRUE(IsLine(objs[2], CoordPt(0, 2), CoordPt(1, 2)));
    EXPECT_TRUE(IsLine(objs[3], CoordPt(0, 3), CoordPt(2, 3)));
    // Nothing but the outputs was left in the folder.
    std::set<std::string> files;
    // Every name but "." and "..", hidden ones included, so a temporary left behind would show.
    if (DIR* dir = ::opendir((fDir + "/out").c_str())) {
        while (dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
                files.insert(e->d_name);
        ::closedir(dir);
    }
    // Both runs' four outputs each and the one index page they share.
    EXPECT_EQ(files, (std::set<std::string>{"again.before.svg", "again.json", "again.log", "again.svg", "demo.before.svg",
                                            "demo.json", "demo.log", "demo.svg", "index.html"}));
}

// The before picture is the drawing as loaded in the frame it shares with
// the after picture, whether the session drew inside the loaded drawing's
// extent or beyond it: the same bytes as the loaded drawing written in the
// union of both drawings' extents.
TEST_F(Program, TheBeforePictureSharesTheAfterPicturesFrame) {
    // Two TestMenu runs draw their lines at the origin; the "inside" drawing's rectangle holds
    // them, the "beyond" locus does not.
    Write("s.json", R"({"steps": [{"menu": "TestMenu"}, {"menu": "TestMenu"}]})");
    const struct {
        const char* name;
        const char* drawing;
    } cases[] = {
        {"inside", R"({"layers": [{"members": [{"type": "rect", "rect": [-50, -50, 50, 50]}]}]})"},
        {"beyond", R"({"layers": [{"members": [{"type": "locus", "points": [[5, 5], [7, 6]]}]}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(std::string(c.name) + ".json", c.drawing);
        ASSERT_EQ(Run("--session " + fDir + "/s.json --drawing " + fDir + "/" + c.name + ".json --out " + fDir +
                      "/out --name " + c.name),
                  0)
            << fErr;
        Host loaded, saved;
        std::string error;
        ASSERT_TRUE(LoadDrawingFile(loaded, fDir + "/" + c.name + ".json", error)) << error;
        ASSERT_TRUE(LoadDrawingFile(saved, fDir + "/out/" + c.name + ".json", error)) << error;
        SvgOptions options;
        options.overlay = true;
        // The expected before picture is the loaded drawing, with the overlay, framed together
        // with the extent of the drawing saved after the session.
        options.alsoFramed = PictureExtent(saved, options);
        std::ostringstream expected;
        WriteSvg(loaded, expected, options);
        const std::string before = Read(std::string("out/") + c.name + ".before.svg");
        EXPECT_EQ(before, expected.str());
        // Takes the viewBox attribute up to its closing quote, or empty text when there is none.
        auto viewBox = [](const std::string& svg) {
            const size_t at = svg.find("viewBox");
            return at == std::string::npos ? std::string() : svg.substr(at, svg.find('"', svg.find('"', at) + 1) - at);
        };
        EXPECT_FALSE(viewBox(before).empty());
        EXPECT_EQ(viewBox(before), viewBox(Read(std::string("out/") + c.name + ".svg")));
    }
}

// Every bad input ends with exit 1, exactly one message on stderr, and no out folder at all.
TEST_F(Program, BadInputStopsWithOneMessageAndWritesNothing) {
    Write("good.json", R"({"steps": [{"menu": "TestMenu"}]})");
    Write("bad-drawing.json", "{\"layers\": [{\"members\": [\n  {\"type\": \"line\", \"points\": [[0, 0], [1]]}]}]}");
    Write("unknown.json", "{\"steps\": [\n  {\"tool\": \"NoSuchTool\"}]}");
    Write("broken.json", "{\"steps\": [");
    Write("null-angle.json", "{\"layers\": [{\"members\": [\n  {\"type\": \"arc\", \"sweepAngle\": null}]}]}");
    Write("huge-number.json", "{\"steps\": [\n  {\"menu\": \"TestMenu\", \"item\": 2e308}]}");
    // One hundred thousand nested arrays, far past kMaxNesting.
    Write("deep.json", "{\"steps\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    Write("nul-name.json", "{\"name\": \"a\\u0000b\", \"steps\": []}");
    Write("wrong-role.json", "{\"steps\": [\n  {\"menu\": \"TestTool\"}]}");
    Write("long-drag.json",
          "{\"steps\": [{\"tool\": \"TestTool\", \"events\": [\n  {\"click\": [0, 0], \"drag\": {\"ticks\": 2147483600}}]}]}");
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
        {"angle not a number", "--session " + d + "/good.json --drawing " + d + "/null-angle.json --out " + d + "/out",
         "velmora: " + d + "/null-angle.json:2:36: /layers/0/members/0/sweepAngle: sweepAngle must be a number\n"},
        {"number past the double range", "--session " + d + "/huge-number.json --out " + d + "/out",
         "velmora: " + d + "/huge-number.json:2:36: the number 2e308 is too large (beyond about 1.8e308)\n"},
        {"nested too deeply", "--session " + d + "/deep.json --out " + d + "/out",
         "velmora: " + d + "/deep.json:1:410: /steps" + [] {
             std::string p;
             for (size_t i = 1; i < kMaxNesting; ++i) p += "/0";
             return p;
         }() + ": nested too deeply\n"},
        {"NUL in the name", "--session " + d + "/nul-name.json --out " + d + "/out",
         "velmora: " + d + "/nul-name.json:1:19: /name: name must be usable as a file name (no \"/\", leading \".\" or "
                           "control characters)\n"},
        {"plug-in in the wrong role", "--session " + d + "/wrong-role.json --out " + d + "/out",
         "velmora: " + d + "/wrong-role.json:2:21: /steps/0/menu: \"TestTool\" is a tool, not a menu command\n"},
        {"drag of years", "--session " + d + "/long-drag.json --out " + d + "/out",
         "velmora: " + d + "/long-drag.json:2:48: /steps/0/events/0/drag/ticks: ticks must lie between 0 and 216000\n"},
        {"control byte in --name", "--session " + d + "/good.json --out " + d + "/out --name \"$(printf 'a\\tb')\"",
         "velmora: --name: not usable as a file name\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.args), 1);
        EXPECT_EQ(fErr, c.message);
        EXPECT_FALSE(Exists("out")) << "an output was written";
    }
    // A missing option value and an unknown option also exit 1.
    EXPECT_EQ(Run("--session"), 1);
    EXPECT_TRUE(Has(fErr, "--session needs a value")) << fErr;
    EXPECT_EQ(Run("--frobnicate"), 1);
    EXPECT_TRUE(Has(fErr, "unknown argument \"--frobnicate\"")) << fErr;
}

// A drawing whose symbol definitions hold themselves, directly or through
// others, would be drawn without end: the program refuses it at the symbol
// that closes the cycle and writes nothing, no temporary either. Holding
// another definition's symbol is fine.
TEST_F(Program, SymbolDefinitionsHoldingThemselvesAreRefusedWithThePlace) {
    Write("s.json", R"({"steps": []})");
    const std::string tree = R"({"type": "symbolDefinition", "id": 1, "name": "Tree", "members": [)";
    const std::string shrub = R"({"type": "symbolDefinition", "id": 2, "name": "Shrub", "members": [)";
    const std::string oval = R"({"type": "oval", "rect": [-5, -5, 5, 5]})";
    struct Case {
        const char* name;
        std::string drawing;
        std::string place;  // where the closing symbol's definition is named, and its definition's name
    };
    // Each drawing closes a cycle; place is where the closing symbol's "definition" value stands,
    // its pointer, and the name of what it places.
    const Case cases[] = {
        {"itself", "{\"layers\": [" + tree + oval + ",\n  {\"type\": \"symbol\", \"definition\": 1}]}, {}]}",
         "2:36: /layers/0/members/1/definition: this symbol of \"Tree\""},
        {"a pair", "{\"layers\": [" + tree + R"({"type": "symbol", "definition": 2}]}, )" + shrub +
                       "\n  {\"type\": \"symbol\", \"definition\": 1}]}, {}]}",
         "2:36: /layers/1/members/0/definition: this symbol of \"Tree\""},
        {"in a group", "{\"layers\": [" + tree + "{\"type\": \"group\", \"members\": [\n  {\"type\": \"symbol\", \"definition\": 1}]}]}, {}]}",
         "2:36: /layers/0/members/0/members/0/definition: this symbol of \"Tree\""},
        {"in a layer", "{\"layers\": [" + tree + "{\"type\": \"layer\", \"members\": [\n  {\"type\": \"symbol\", \"definition\": 1}]}]}, {}]}",
         "2:36: /layers/0/members/0/members/0/definition: this symbol of \"Tree\""},
        {"in a wall", "{\"layers\": [" + tree +
                          "{\"type\": \"wall\", \"points\": [[0, 0], [100, 0]], \"width\": 10, \"members\": [\n"
                          "  {\"type\": \"symbol\", \"definition\": 1, \"offset\": 50}]}]}, {}]}",
         "2:36: /layers/0/members/0/members/0/definition: this symbol of \"Tree\""},
        // A group or a layer given as the definition.
        {"a group holding it twice",
         R"({"layers": [{"members": [{"type": "group", "id": 1, "members": [)"
         "\n  {\"type\": \"symbol\", \"definition\": 1}, {\"type\": \"symbol\", \"definition\": 1}]}]}]}",
         "2:36: /layers/0/members/0/members/0/definition: this symbol of an unnamed group"},
        {"its own layer", "{\"layers\": [{\"id\": 1, \"name\": \"Plan\", \"members\": [" + oval +
                              ",\n  {\"type\": \"symbol\", \"definition\": 1}]}]}",
         "2:36: /layers/0/members/1/definition: this symbol of \"Plan\""},
        {"through a group and a definition",
         "{\"layers\": [" + tree + R"({"type": "symbol", "definition": 3}]}, )" +
             R"({"members": [{"type": "group", "id": 3, "members": [)" +
             "\n  {\"type\": \"symbol\", \"definition\": 1}]}]}]}",
         "1:112: /layers/0/members/0/definition: this symbol of an unnamed group"},
        {"a group holding its holder",
         R"({"layers": [{"members": [{"type": "group", "id": 1, "members": [{"type": "group", "members": [)"
         "\n  {\"type\": \"symbol\", \"definition\": 1}]}]}]}]}",
         "2:36: /layers/0/members/0/members/0/members/0/definition: this symbol of an unnamed group"},
    };
    // The same session and out folder for every case; the folder must never appear.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("cycle.json", c.drawing);
        EXPECT_EQ(Run("--session " + fDir + "/s.json --drawing " + fDir + "/cycle.json --out " + fDir + "/out"), 1);
        EXPECT_TRUE(Has(fErr, "velmora: " + fDir + "/cycle.json:" + c.place + " would be drawn inside itself")) << fErr;
        EXPECT_FALSE(Exists("out")) << "an output was written";
    }
    // Tree holds a symbol of Shrub and a layer holds a symbol of Tree: no cycle, so the run
    // succeeds.
    Write("fine.json", "{\"layers\": [" + shrub + oval + "]}, " + tree + R"({"type": "symbol", "definition": 2}]}, )" +
                           R"({"members": [{"type": "symbol", "definition": 1}]}]})");
    EXPECT_EQ(Run("--session " + fDir + "/s.json --drawing " + fDir + "/fine.json --out " + fDir + "/out"), 0) << fErr;
}

// Definitions each holding two instances of the next: valid, read at once,
// but 2^40 placements drawn in full would never end. The picture draws
// placed symbols up to its bound, then their boxes, and says so.
TEST_F(Program, SymbolsFanningOutAreDrawnUpToABound) {
    Write("s.json", R"({"steps": []})");
    // Forty definitions: D_i holds two symbols of D_(i+1), at (0, 0) and (30, 0), and D40 holds
    // only an oval.
    const int n = 40;
    // Each definition before those that place it.
    std::string layers;
    for (int i = n; i >= 1; --i) {
        const std::string next = std::to_string(i + 1);
        layers += "{\"type\": \"symbolDefinition\", \"id\": " + std::to_string(i) + ", \"name\": \"D" + std::to_string(i) +
                  "\", \"members\": [" +
                  (i < n ? "{\"type\": \"symbol\", \"definition\": " + next + ", \"at\": [0, 0]}, {\"type\": \"symbol\", "
                           "\"definition\": " + next + ", \"at\": [30, 0]}"
                         : std::string("{\"type\": \"oval\", \"rect\": [-5, -5, 5, 5]}")) +
                  "]}, ";
    }
    // A last layer places D1 once at the origin.
    Write("fan.json", "{\"layers\": [" + layers + R"({"members": [{"type": "symbol", "definition": 1, "at": [0, 0]}]}]})");
    ASSERT_EQ(Run("--session " + fDir + "/s.json --drawing " + fDir + "/fan.json --out " + fDir + "/out --name fan"), 0)
        << fErr;
    for (const char* picture : {"out/fan.before.svg", "out/fan.svg"}) {
        SCOPED_TRACE(picture);
        const std::string svg = Read(picture);
        // The bound, and what the last symbols drawn in full may add: a few
        // lines for each level they nest.
        EXPECT_LT(svg.size(), kPlacedBytesMax + 64 * 1024);
        EXPECT_GT(svg.size(), kPlacedBytesMax);
        EXPECT_TRUE(Has(svg, "symbol(s) drawn as their box")) << svg.substr(svg.size() - 500);
        EXPECT_TRUE(Has(svg, "</svg>\n"));
    }
    // Fewer levels fit whole: no box, no note.
    Write("few.json", "{\"layers\": [" + layers.substr(0, layers.find("{\"type\": \"symbolDefinition\", \"id\": 30,")) +
                          R"({"members": [{"type": "symbol", "definition": 31, "at": [0, 0]}]}]})");
    ASSERT_EQ(Run("--session " + fDir + "/s.json --drawing " + fDir + "/few.json --out " + fDir + "/out --name few"), 0)
        << fErr;
    const std::string few = Read("out/few.svg");
    EXPECT_FALSE(Has(few, "drawn as their box"));
    size_t ovals = 0;
    for (size_t at = few.find("<ellipse"); at != std::string::npos; at = few.find("<ellipse", at + 1)) ++ovals;
    EXPECT_EQ(ovals, 1u << 9);
}

// A sweep of 1e300 degrees must still give a drawable path.
TEST_F(Program, AnArcOfAHugeSweepIsDrawnAsTheWholeEllipse) {
    Write("s.json", R"({"steps": []})");
    Write("arc.json", R"({"layers": [{"members": [{"type": "arc", "rect": [0, 0, 40, 20], "sweepAngle": 1e300}]}]})");
    ASSERT_EQ(Run("--session " + fDir + "/s.json --drawing " + fDir + "/arc.json --out " + fDir + "/out --name arc"), 0)
        << fErr;
    EXPECT_TRUE(Has(Read("out/arc.svg"), "<path")) << Read("out/arc.svg");
}

namespace {

// Names in a folder, hidden ones included, without "." and "..".
std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> files;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") files.insert(e->d_name);
        ::closedir(d);
    }
    return files;
}

}  // namespace

// The three outputs go in together: a disk that fills while they are written
// leaves the previous run's files as they were and no temporary behind.
TEST_F(Program, AFullDiskLeavesThePreviousOutputsAndNoTemporaries) {
    // Three hundred TestMenu runs, so the outputs are meant to outgrow the 16 KiB filesystem
    // below.
    std::string steps;
    for (int i = 0; i < 300; ++i) steps += std::string(i ? ", " : "") + "{\"menu\": \"TestMenu\"}";
    Write("s.json", "{\"name\": \"full\", \"steps\": [" + steps + "]}");
    const std::string out = fDir + "/out";
    ::mkdir(out.c_str(), 0777);
    // A filesystem of four pages of its own, in a mount namespace of the
    // shell's own, so nothing outside the test sees it.
    std::string script = "mount -t tmpfs -o size=16k tmpfs '" + out + "' || exit 99; cd '" + out +
                         "' && for f in full.json full.svg full.log; do echo old > $f; done; '" + fBin +
                         "' --plugins '" + kPlugIns + "' --quiet --session '" + fDir + "/s.json' --out '" + out +
                         "' 2>'" + fDir + "/stderr'; echo $? > '" + fDir + "/status'; ls -A > '" + fDir +
                         "/listing'; cat full.json full.svg full.log > '" + fDir + "/after'";
    // The script mounts the small filesystem on out, writes "old" into the three outputs, runs the
    // program, and records its status, the folder's listing and the three files' text.
    Write("script.sh", script);
    // unshare -m gives the script a mount namespace of its own; any non-zero status, such as 99
    // from a failed mount, skips the test.
    int status = std::system(("unshare -m sh '" + fDir + "/script.sh' 2>/dev/null").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        GTEST_SKIP() << "no small filesystem can be made here (needs unshare and mount: root in a namespace)";
    // The program exits 1, the folder holds only the three old files, and each still reads "old".
    EXPECT_EQ(Read("status"), "1\n");
    EXPECT_TRUE(Has(Read("stderr"), "(No space left on device); nothing was written")) << Read("stderr");
    EXPECT_EQ(Read("listing"), "full.json\nfull.log\nfull.svg\n");
    EXPECT_EQ(Read("after"), "old\nold\nold\n");
}

// A link planted where a temporary might go is never written through.
TEST_F(Program, APlantedLinkIsNotFollowed) {
    Write("s.json", R"({"name": "linked", "steps": [{"menu": "TestMenu"}]})");
    Write("victim", "keep me\n");
    const std::string out = fDir + "/out";
    ::mkdir(out.c_str(), 0777);
    // A fork, so the child's id, kept across execl, is known before the program starts and its
    // temporaries' names can be taken first.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The program keeps this process's id: plant links under the names
        // a temporary named after it would take.
        for (const char* ext : {"json", "svg", "log"}) {
            std::string link = out + "/.linked." + ext + ".tmp" + std::to_string(::getpid());
            // Each link points at victim; exit 98 marks a link that could not be made, 97 an execl
            // that failed.
            if (::symlink((fDir + "/victim").c_str(), link.c_str()) != 0) ::_exit(98);
        }
        std::string session = fDir + "/s.json";
        ::execl(fBin.c_str(), fBin.c_str(), "--plugins", kPlugIns.c_str(), "--quiet", "--session", session.c_str(),
                "--out", out.c_str(), static_cast<char*>(nullptr));
        ::_exit(97);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The victim's text is unchanged, and the run still succeeded and wrote its outputs.
    EXPECT_EQ(Read("victim"), "keep me\n");
    std::set<std::string> files = FilesIn(out);
    EXPECT_EQ(files.size(), 8u);  // the five outputs and the three links, untouched
    for (const char* f : {"linked.json", "linked.svg", "linked.before.svg", "linked.log", "index.html"})
        EXPECT_TRUE(files.count(f)) << f;
}

// A folder under one of the output names refuses the run before anything is
// replaced: the message names it, the other outputs keep the earlier run's
// text, and no temporary is left.
TEST_F(Program, AFolderNamedLikeAnOutputRefusesTheRunAndKeepsTheOthers) {
    Write("s.json", R"({"name": "keep", "steps": [{"menu": "TestMenu"}]})");
    // Each pass puts a folder where one output would go (keep.iso.svg too) and "old <name>" in
    // each other output.
    for (const char* folder : {"keep.json", "keep.svg", "keep.log", "keep.iso.svg"}) {
        SCOPED_TRACE(folder);
        const std::string out = fDir + "/out";
        std::system(("rm -rf '" + out + "'").c_str());
        ::mkdir(out.c_str(), 0777);
        const std::set<std::string> outputs = {"keep.json", "keep.svg", "keep.log"};
        for (const std::string& f : outputs)
            if (f != folder) Write("out/" + f, "old " + f + "\n");
        ::mkdir((out + "/" + folder).c_str(), 0777);
        EXPECT_EQ(Run("--session " + fDir + "/s.json --out " + out), 1);
        EXPECT_EQ(fErr, "velmora: " + out + "/" + folder + ": a folder of that name is in the way; nothing was written\n");
        std::set<std::string> expected = outputs;
        expected.insert(folder);
        // The folder holds exactly the earlier outputs and the folder: no temporary is left.
        EXPECT_EQ(FilesIn(out), expected);
        for (const std::string& f : outputs) {
            if (f != folder) {
                EXPECT_EQ(Read("out/" + f), "old " + f + "\n");
            }
        }
    }
}

// Two runs writing the same name in one folder put their outputs in place
// one after the other, under a lock on the folder: with the lock held here,
// both have written their temporaries and neither has replaced anything;
// once it is given up, the folder holds one run's three files whole.
TEST_F(Program, TwoRunsOnOneNamePutTheirOutputsInPlaceOneAfterTheOther) {
    // Two sessions of the same name, each first run alone into its own folder for a reference
    // copy.
    Write("a.json", R"({"name": "same", "steps": [{"menu": "TestMenu"}, {"menu": "TestMenu"}]})");
    Write("b.json", R"({"name": "same", "steps": []})");
    for (const char* run : {"a", "b"})
        ASSERT_EQ(Run("--session " + fDir + "/" + run + ".json --out " + fDir + "/ref-" + run), 0) << fErr;
    const std::string out = fDir + "/out";
    ::mkdir(out.c_str(), 0777);
    // Holding an exclusive flock on the out folder keeps both runs from putting their outputs in
    // place.
    int lock = ::open(out.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::vector<pid_t> runs;
    for (const char* run : {"a", "b"}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(lock);
            std::string session = fDir + "/" + run + ".json";
            ::execl(fBin.c_str(), fBin.c_str(), "--plugins", kPlugIns.c_str(), "--quiet", "--session",
                    session.c_str(), "--out", out.c_str(), static_cast<char*>(nullptr));
            ::_exit(97);
        }
        runs.push_back(pid);
    }
    // Each run writes its log's temporary last, just before it waits for the lock.
    auto logTemporaries = [&] {
        size_t n = 0;
        for (const std::string& f : FilesIn(out)) n += f.compare(0, 10, ".same.log.") == 0;
        return n;
    };
    // Waits up to 6000 × 10 ms, a minute, for both log temporaries.
    for (int i = 0; i < 6000 && logTemporaries() < 2; ++i) ::usleep(10000);
    EXPECT_EQ(logTemporaries(), 2u);
    for (const char* f : {"same.json", "same.svg", "same.log"}) EXPECT_FALSE(Exists(std::string("out/") + f)) << f;
    ::close(lock);
    for (pid_t pid : runs) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(FilesIn(out),
              (std::set<std::string>{"same.json", "same.svg", "same.log", "same.before.svg", "index.html"}));
    // Whichever run's drawing is in place decides the reference; all four outputs must then match
    // that run's files.
    const std::string from = Read("out/same.json") == Read("ref-a/same.json") ? "ref-a" : "ref-b";
    for (const char* f : {"same.json", "same.svg", "same.log", "same.before.svg"})
        EXPECT_EQ(Read(std::string("out/") + f), Read(from + "/" + f)) << f;
}

// What the script asks for and cannot be done is the session's problem, told
// with its reason; the plug-ins broke no rule, so no FAULT.
TEST_F(Program, SessionProblemsStillWriteTheOutputsButExitThree) {
    // Each case asks for something that cannot be done; the run exits 3 yet writes its outputs,
    // and the log tells the reason with no FAULT.
    const struct {
        const char* steps;
        const char* why;
    } cases[] = {
        {R"({"tool": "TestTool", "events": [{"mode": [9, 1]}]})", "SESSION: the tool has no mode group 9"},
        // 3 AM in December: the sun is down, and Heliotrope asks whether to go on.
        {R"({"menu": "Heliotrope", "dialogs": [{"choose": [14, 12]}, {"type": [19, "3"]}, {"click": 22}, "confirm",
                                              {"type": [19, "10"]}, "confirm"]})",
         "SESSION: alert 12000 was left unanswered: the script has no more alert answers; its default button 1 was "
         "pressed"},
        {R"({"menu": "Heliotrope", "dialogs": [{"choose": [14, 99]}, "cancel"]})", "SESSION: dialog 11001 turned down"},
        {R"({"menu": "Heliotrope"})", "was left open: the script has no more steps; cancelled"},
        // Answers for a dialog the command never opens, for one its click never
        // opens, and one answer more than the dialog took.
        {R"({"menu": "TestMenu", "dialogs": [{"type": [4, "20"]}, "confirm"]})",
         "SESSION: 2 scripted dialog step(s) not used: no dialog was open to take them"},
        {R"({"tool": "TestTool", "events": [{"click": [0, 0], "dialogs": ["confirm"]}]})",
         "SESSION: 1 scripted dialog step(s) not used"},
        {R"({"menu": "Heliotrope", "dialogs": ["cancel", "cancel"]})", "SESSION: 1 scripted dialog step(s) not used"},
    };
    for (const auto& c : cases) {
        // Every case uses the name "odd", so each run replaces the previous case's outputs.
        Write("s.json", std::string(R"({"name": "odd", "steps": [)") + c.steps + "]}");
        EXPECT_EQ(Run("--session " + fDir + "/s.json --out " + fDir + "/out"), 3) << c.steps << "\n" << fErr;
        EXPECT_TRUE(Exists("out/odd.json"));
        EXPECT_TRUE(Exists("out/odd.svg"));
        const std::string log = Read("out/odd.log");
        EXPECT_TRUE(Has(log, c.why)) << log;
        EXPECT_FALSE(Has(log, "FAULT")) << log;
        // The log's summary and the stderr summary both count no faults and one problem.
        EXPECT_TRUE(Has(log, "faults: 0, session problems: 1")) << log;
        EXPECT_TRUE(Has(fErr, "0 fault(s), 1 session problem(s)")) << fErr;
    }
}

// Two sessions into one folder: the page lists both, each with its picture
// before and after, and every file it names is there beside it.
// The leak reaches the program's summary and exit status as any fault does.
TEST_F(Program, ALeakIsCountedInTheSummaryAndTheExitStatus) {
    // Item 2 of LeakyMenu keeps memory past its release: one fault, which makes the exit status 2.
    Write("s.json", R"({"name": "leaky", "steps": [{"menu": "LeakyMenu", "item": 2}]})");
    const std::string cmd = "'" + fBin + "' --plugins '" + VELMORA_BROKEN_PLUGIN_DIR + "' --quiet --session '" + fDir +
                            "/s.json' --out '" + fDir + "/out' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string log = Read("out/leaky.log");
    EXPECT_TRUE(Has(log, "FAULT: the plug-ins were released still holding")) << log;
    EXPECT_TRUE(Has(log, "\nfaults: 1, session problems: 0\n")) << log;
}

TEST_F(Program, TheIndexPageNamesOnlyFilesThatAreThere) {
    Write("one.json", R"({"steps": [{"menu": "TestMenu"}]})");
    Write("two.json", R"({"steps": [{"menu": "TestMenu"}, {"menu": "TestMenu"}]})");
    ASSERT_EQ(Run("--session " + fDir + "/one.json --out " + fDir + "/out"), 0) << fErr;
    ASSERT_EQ(Run("--session " + fDir + "/two.json --out " + fDir + "/out"), 0) << fErr;
    const std::string page = Read("out/index.html");
    ASSERT_FALSE(page.empty());
    // Collects each href or src target starting "./", up to a quote or "#".
    std::regex link(" (?:href|src)=\"\\./([^\"#]*)\"");
    std::set<std::string> named;
    for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it) named.insert((*it)[1]);
    // Every file the page names must exist beside it.
    for (const std::string& f : named) EXPECT_TRUE(Exists("out/" + f)) << f;
    // Both sessions must be named with their before and after pictures and logs.
    for (const char* f : {"one.before.svg", "one.svg", "one.log", "one.json", "two.before.svg", "two.svg", "two.log"})
        EXPECT_TRUE(named.count(f)) << f;
    // The picture before is the drawing as loaded: an empty one here.
    EXPECT_EQ(Read("out/one.before.svg").find("<line"), std::string::npos);
    // The after picture holds the run's line.
    EXPECT_NE(Read("out/one.svg").find("<line"), std::string::npos);
}

// A folder or a device where a file is wanted is refused in one line and
// never read: a folder has no size to read by, /dev/zero no end.
TEST_F(Program, AFolderOrADeviceGivenAsAFileIsRefused) {
    Write("s.json", R"({"steps": []})");
    Write("menu.json", R"({"steps": [{"menu": "TestMenu"}]})");
    // folder stands in for a session or drawing file; plugins is a plug-in folder of its own.
    const std::string folder = fDir + "/folder", plugins = fDir + "/plugins";
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    // A plug-in beside a folder named as its resource file.
    ASSERT_EQ(::mkdir(plugins.c_str(), 0777), 0);
    // TestMenu.so is linked in, with a folder where its resource file should be.
    ASSERT_EQ(::symlink((kPlugIns + "/TestMenu.so").c_str(), (plugins + "/TestMenu.so").c_str()), 0);
    ASSERT_EQ(::mkdir((plugins + "/TestMenu.rsrc.json").c_str(), 0777), 0);
    // The usual out and session arguments, with a leading space so a --drawing can follow.
    const std::string s = " --out " + fDir + "/out --session " + fDir + "/s.json";
    struct Case {
        const char* name;
        std::string args, message;
    };
    const Case cases[] = {
        {"session folder", "--out " + fDir + "/out --session " + folder, "velmora: " + folder + ": not a file\n"},
        {"session device", "--out " + fDir + "/out --session /dev/zero", "velmora: /dev/zero: not a file\n"},
        {"drawing folder", s + " --drawing " + folder, "velmora: " + folder + ": not a file\n"},
        {"drawing device", s + " --drawing /dev/zero", "velmora: /dev/zero: not a file\n"},
        {"resource folder", "--plugins " + plugins + " --out " + fDir + "/out --session " + fDir + "/menu.json",
         "velmora: " + fDir + "/menu.json:1:30: /steps/0/menu: plug-in \"TestMenu\" cannot be loaded: " + plugins +
             "/TestMenu.rsrc.json: not a file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case exits 1 with the one-line message and writes no outputs.
        EXPECT_EQ(Run(c.args), 1);
        EXPECT_EQ(fErr, c.message);
        EXPECT_FALSE(Exists("out"));
    }
    // describe meets the same resource folder and fails with its own prefix.
    const std::string cmd = "'" + fBin + "' describe --plugins '" + plugins + "' TestMenu >/dev/null 2>'" + fDir + "/stderr'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(Read("stderr"), "velmora describe: TestMenu: " + plugins + "/TestMenu.rsrc.json: not a file\n");
}

// Each session's outputs are its own. A name that ends as an output of
// another name does (plan.iso.svg is the picture of "plan.iso" and the
// isometric one of "plan") is refused, given by --name, in the session or
// by the file's name; so are hidden names and control characters taken from
// the file's name. A run removes what an earlier run of its own name left
// (a dialog picture it no longer draws, a killed run's temporaries) and
// nothing of another's; a temporary still held by a live run stays.
TEST_F(Program, OutputNamesAreTheSessionsOwn) {
    // Session files whose names, or given names, would collide with outputs, be hidden, or hold a
    // tab.
    Write("s.json", R"({"steps": []})");
    Write("named.json", R"({"name": "plan.before", "steps": []})");
    Write(".hidden.json", R"({"steps": []})");
    Write("plan.iso.json", R"({"steps": []})");
    Write("tab\tname.json", R"({"steps": []})");
    const std::string out = " --out " + fDir + "/out";
    const std::string fromFile = ": its file name gives outputs no usable name";
    struct Case {
        const char* name;
        std::string args, message;  // the message: what stderr's first line holds
    };
    // Each refusal exits 1 before any output; stderr must contain the message.
    const Case refused[] = {
        {"--name .iso", "--session " + fDir + "/s.json --name plan.iso", "velmora: --name: ends as an output's name does"},
        {"--name .before", "--session " + fDir + "/s.json --name plan.before", "velmora: --name: ends as an output's name does"},
        {"--name a dialog picture's", "--session " + fDir + "/s.json --name x-dialog-11001-item-4",
         "velmora: --name: ends as an output's name does"},
        {"--name a negative dialog's", "--session " + fDir + "/s.json --name x-dialog--3-item-4",
         "velmora: --name: ends as an output's name does"},
        {"the session's name", "--session " + fDir + "/named.json",
         ": /name: name must not end as an output's name does (.before, .iso, -dialog-N-item-N)\n"},
        {"a hidden file's name", "--session " + fDir + "/.hidden.json", "velmora: " + fDir + "/.hidden.json" + fromFile},
        {"a file named as an output", "--session " + fDir + "/plan.iso.json", "velmora: " + fDir + "/plan.iso.json" + fromFile},
        {"a control character", "--session '" + fDir + "/tab\tname.json'", "velmora: " + fDir + "/tab\tname.json" + fromFile},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.args + out), 1);
        EXPECT_TRUE(Has(fErr, c.message)) << fErr;
        EXPECT_FALSE(Exists("out"));
    }
    // Names that only look alike are fine.
    for (const char* name : {"plan.isometric", "plan.iso.x", "x-dialog-a-item-4", "x-dialog-1-item-4b", "dialog-1-item-2"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run("--session " + fDir + "/s.json --name " + name + out), 0) << fErr;
        EXPECT_TRUE(Exists(std::string("out/") + name + ".svg"));
    }

    // What earlier runs left: of plan, of another session, and temporaries.
    const std::string dir = fDir + "/out/";
    // plans are leftovers of "plan": a dialog picture, an isometric picture and temporaries of the
    // form ".<output>.<six characters>". others are another session's files and names that miss
    // that form by a part.
    const char* const plans[] = {"plan-dialog-11001-item-4.svg", "plan.iso.svg", ".plan.svg.Ab12Cd",
                                 ".plan.before.svg.zZ9yY8", ".plan-dialog-3-item-1.svg.aaaaaa", ".index.html.Qq1Ww2"};
    const char* const others[] = {"other-dialog-11001-item-4.svg", ".other.svg.Ab12Cd", ".plan.svg.Ab12Cd.x",
                                  ".plan.svgx.Ab12Cd", "plan.txt"};
    // All are backdated an hour; the live temporary below is just as old, so only its lock sets it
    // apart.
    const time_t hourAgo = ::time(nullptr) - 3600;
    for (const char* const* list : {plans, others})
        for (size_t i = 0; i < (list == plans ? std::size(plans) : std::size(others)); ++i) {
            Write(std::string("out/") + list[i], "old\n");
            const struct timeval times[2] = {{hourAgo, 0}, {hourAgo, 0}};
            ASSERT_EQ(::utimes((dir + list[i]).c_str(), times), 0);
        }
    // A live run's temporary: old, but its lock held.
    Write("out/.plan.log.Hh11hh", "live\n");
    const struct timeval times[2] = {{hourAgo, 0}, {hourAgo, 0}};
    ASSERT_EQ(::utimes((dir + ".plan.log.Hh11hh").c_str(), times), 0);
    // This process holds an exclusive flock on the live temporary while the run happens.
    const int held = ::open((dir + ".plan.log.Hh11hh").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(Run("--session " + fDir + "/s.json --name plan" + out), 0) << fErr;
    ::close(held);
    const std::set<std::string> files = FilesIn(fDir + "/out");
    for (const char* f : plans) EXPECT_FALSE(files.count(f)) << f;
    for (const char* f : others) EXPECT_TRUE(files.count(f)) << f;
    EXPECT_TRUE(files.count(".plan.log.Hh11hh"));
    for (const char* f : {"plan.json", "plan.svg", "plan.before.svg", "plan.log", "index.html"}) EXPECT_TRUE(files.count(f)) << f;
    // The index no longer names plan's removed dialog picture.
    EXPECT_FALSE(Has(Read("out/index.html"), "plan-dialog-")) << Read("out/index.html");
}

// An index page that cannot be written fails the run, the outputs written.
TEST_F(Program, AnIndexPageThatCannotBeWrittenFailsTheRun) {
    // A folder named index.html blocks only the page: the run exits 1, but plan's four outputs are
    // written.
    Write("s.json", R"({"steps": []})");
    ASSERT_EQ(::mkdir((fDir + "/out").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((fDir + "/out/index.html").c_str(), 0777), 0);
    EXPECT_EQ(Run("--session " + fDir + "/s.json --name plan --out " + fDir + "/out"), 1);
    EXPECT_EQ(fErr, "velmora: " + fDir + "/out/index.html: a folder of that name is in the way\n");
    for (const char* f : {"plan.json", "plan.svg", "plan.before.svg", "plan.log"}) EXPECT_TRUE(Exists(std::string("out/") + f)) << f;
}

// describe reads the plug-in as a session writer needs it: every dialog
// item of the resource file with its number, kind and label, a tool's mode
// bar and help line as it sets them up.
TEST_F(Program, DescribeListsWhatTheResourceFileHolds) {
    const std::string out = fDir + "/describe.txt";
    // Runs describe on one plug-in, expects exit 0, and returns its stdout.
    auto describe = [&](const std::string& name) {
        std::string cmd = "'" + fBin + "' describe --plugins '" + kPlugIns + "' " + name + " >'" + out + "' 2>'" + fDir +
                          "/stderr'";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read("stderr");
        return Read("describe.txt");
    };

    // Latticer: every dialog and item of its resource file is listed, check boxes and radio
    // buttons with their text.
    const std::string latticer = describe("Latticer");
    EXPECT_EQ(latticer.rfind("Latticer: menu command", 0), 0u) << latticer;
    Resources res;
    ASSERT_TRUE(res.Load(kPlugIns + "/Latticer.rsrc.json")) << res.error;
    ASSERT_FALSE(res.dialogs.empty());
    for (const auto& [id, d] : res.dialogs) {
        EXPECT_TRUE(Has(latticer, "dialog " + std::to_string(id) + " \"" + d.title + "\"")) << id;
        for (const DialogItemRes& it : d.items) {
            const std::string line = "  item " + std::to_string(it.number) + " (";
            EXPECT_TRUE(Has(latticer, line)) << line;
            if (it.kind == DialogItemRes::CheckBox || it.kind == DialogItemRes::Radio) {
                EXPECT_TRUE(Has(latticer, line + (it.kind == DialogItemRes::CheckBox ? "check box" : "radio button") +
                                              "): \"" + it.text + "\""))
                    << it.number;
            }
        }
    }
    // An edit field is known by the label beside it.
    EXPECT_TRUE(Has(latticer, "item 4 (edit)")) << latticer;
    EXPECT_TRUE(Has(latticer, "labelled \"Columns:\"")) << latticer;

    // A tool's description gives its kind, its mode group and its help line.
    const std::string tool = describe("TestTool");
    EXPECT_EQ(tool.rfind("TestTool: tool", 0), 0u) << tool;
    EXPECT_TRUE(Has(tool, "group 1: radio, 2 choices, starts at 1")) << tool;
    EXPECT_TRUE(Has(tool, "help line: \"Click to drop a locus; in line mode, drag a line.\"")) << tool;

    // Which items start grey, seen by running the plug-in: the same items the
    // log's dump marks grey when a session opens the dialog and cancels it.
    const std::string boundline = describe("Boundline");
    Write("b.json", R"({"name": "b", "steps": [{"tool": "Boundline", "events": [{"click": [0, 0], "dialogs": ["cancel"]}]}]})");
    ASSERT_EQ(Run("--session " + fDir + "/b.json --out " + fDir + "/out"), 0) << fErr;
    const std::string log = Read("out/b.log");
    Resources bres;
    ASSERT_TRUE(bres.Load(kPlugIns + "/Boundline.rsrc.json")) << bres.error;
    ASSERT_NE(bres.Dialog(11001), nullptr);
    // describe opens the dialog, so it must not be reported "not opened".
    EXPECT_FALSE(Has(boundline, "dialog 11001 \"Boundline: property line\": " +
                                    std::to_string(bres.Dialog(11001)->items.size()) + " item(s); not opened"))
        << boundline;
    int greys = 0;
    for (const DialogItemRes& it : bres.Dialog(11001)->items) {
        const std::string at = "  item " + std::to_string(it.number) + " (";
        const size_t from = boundline.find(at);
        ASSERT_NE(from, std::string::npos) << at;
        const std::string line = boundline.substr(from, boundline.find('\n', from) - from);
        const bool grey = Has(log, "item " + std::to_string(it.number) + " \"" + it.text + "\" (radio button, grey)") ||
                          Has(log, "item " + std::to_string(it.number) + " \"" + it.text + "\" (check box, grey)") ||
                          Has(log, "item " + std::to_string(it.number) + " \"" + it.text + "\" (button, grey)");
        if (it.kind == DialogItemRes::Radio || it.kind == DialogItemRes::CheckBox || it.kind == DialogItemRes::Button) {
            EXPECT_EQ(Has(line, ", starts grey"), grey) << line << "\n" << log;
            greys += grey;
        }
    }
    EXPECT_GT(greys, 0) << log;

    // A pop-up the plug-in fills from its size tables lists the rows the user
    // chooses from, numbered as a "choose" step takes them, not the
    // resource's placeholder: on an empty drawing, the inch socket caps.
    const std::string bolt = describe("Boltcraft");
    // Entries come from the inch socket-cap table: blank lines, "#" comments and the "units" row
    // are skipped, and each row's first field is an entry, numbered from 1.
    std::ifstream tsv(kPlugIns + "/BoltcraftTables/socket-cap-inch.tsv");
    std::string row, rows, firstRow;
    int n = 0;
    while (std::getline(tsv, row))
        if (!row.empty() && row[0] != '#' && row.rfind("units\t", 0) != 0) {
            if (firstRow.empty()) firstRow = row.substr(0, row.find('\t'));
            rows += "\n      entry " + std::to_string(++n) + ": \"" + row.substr(0, row.find('\t')) + "\"";
        }
    ASSERT_GT(n, 1);
    // It starts on the table's first row.
    EXPECT_TRUE(Has(bolt, "item 6 (pop-up): \"Size:\", starts entry 1 \"" + firstRow +
                              "\", menu 11000, entries filled in at run time (from the size tables in " + kPlugIns +
                              "/BoltcraftTables"))
        << bolt;
    // The entries follow "on an empty drawing:" and item 7 comes right after the last.
    EXPECT_TRUE(Has(bolt, "on an empty drawing:" + rows + "\n  item 7 ")) << bolt;

    // Each item's starting value as the dialog opens: Treadline's defaults,
    // at one coordinate an inch (an empty drawing's units).
    const std::string stair = describe("Treadline");
    // The defaults are checked to be whole numbers, so describe shows them without a fraction.
    const treadline::TStairParams defaults;
    const auto whole = [](double inches) { return std::to_string(static_cast<long>(inches)); };
    ASSERT_EQ(defaults.fTread, static_cast<long>(defaults.fTread));
    ASSERT_EQ(defaults.fWidth, static_cast<long>(defaults.fWidth));
    EXPECT_TRUE(Has(stair, "  item 3 (edit), labelled \"Tread:\", starts \"" + whole(defaults.fTread) + "\"\n")) << stair;
    EXPECT_TRUE(Has(stair, "  item 8 (edit), labelled \"Width:\", starts \"" + whole(defaults.fWidth) + "\"\n")) << stair;
    EXPECT_TRUE(Has(stair, std::string("  item 13 (check box): \"2D plan\", starts ") + (defaults.fDraw2D ? "on" : "off")))
        << stair;
    EXPECT_TRUE(Has(stair, std::string("  item 18 (check box): \"3D model\", starts ") + (defaults.fDraw3D ? "on" : "off")))
        << stair;
    // Items 30 and 29 are the clearance and the stringer thickness, whatever
    // static text stands before them in the file.
    EXPECT_TRUE(Has(stair, "  item 30 (edit), labelled \"Clearance:\"")) << stair;
    EXPECT_TRUE(Has(stair, "  item 11 (edit), labelled \"Stringer thickness:\"")) << stair;

    // A menu command's items: Landform's nine commands, and past them the
    // result 5 of an item it has no command for; a command that reads no item
    // number runs alike on every one.
    const std::string land = describe("Landform");
    // The menu items section, up to the first dialog after it.
    const size_t items = land.find("menu items (");
    ASSERT_NE(items, std::string::npos) << land;
    const std::string itemLines = land.substr(items, land.find("\ndialog ", items) - items);
    EXPECT_TRUE(Has(itemLines, "\n  items 10 to 12: nothing shown; returns 5")) << itemLines;
    // "returns 5" appears once: the first find equals the last.
    EXPECT_EQ(itemLines.find("returns 5"), itemLines.rfind("returns 5")) << itemLines;  // items 1 to 9 are commands
    EXPECT_TRUE(Has(itemLines, "\n  item 1: dialog 12002 \"Landform\" saying ")) << itemLines;
    EXPECT_TRUE(Has(itemLines, "\n  item 7: note ")) << itemLines;
    const std::string mass = describe("Massprops");
    EXPECT_TRUE(Has(mass, "menu items (each run on an empty drawing, every dialog cancelled): items 1 to 12 alike: note "))
        << mass;

    // Each field is known by the static text its plug-in shows as its
    // label, wherever that stands in the resource's item order.
    const struct {
        const char* plugIn;
        int16_t dialog, item, label;
        const char* kind;
    } kLabelled[] = {
        {"Boltcraft", 11001, 6, 7, "pop-up"},    {"Boltcraft", 11001, 8, 11, "pop-up"},
        {"Boltcraft", 11001, 17, 16, "edit"},    {"Threadwork", 11001, 6, 7, "pop-up"},
        {"Threadwork", 11001, 8, 11, "pop-up"},  {"Blockinfo", 12001, 10, 4, "pop-up"},
        {"Blockinfo", 12002, 11, 14, "edit"},    {"Blockinfo", 12002, 13, 16, "edit"},
        {"Blockinfo", 12002, 17, 18, "edit"},    {"Blockinfo", 12003, 15, 13, "edit"},
        {"Blockinfo", 12003, 18, 19, "edit"},
    };
    for (const auto& c : kLabelled) {
        Resources r;
        ASSERT_TRUE(r.Load(kPlugIns + "/" + c.plugIn + ".rsrc.json")) << r.error;
        ASSERT_NE(r.Dialog(c.dialog), nullptr) << c.plugIn;
        std::string label;
        for (const DialogItemRes& it : r.Dialog(c.dialog)->items)
            if (it.number == c.label) label = it.text;
        ASSERT_FALSE(label.empty()) << c.plugIn << " " << c.label;
        const std::string text = describe(c.plugIn);
        // The text from that dialog's heading on, then the one line of the item.
        const std::string dialog = text.substr(text.find("dialog " + std::to_string(c.dialog) + " "));
        const std::string item = "  item " + std::to_string(c.item) + " (" + c.kind + ")";
        const std::string line = dialog.substr(dialog.find(item), dialog.find('\n', dialog.find(item)) - dialog.find(item));
        // Edit lines give the label after ", labelled"; pop-up lines after ": ".
        EXPECT_TRUE(Has(line, (std::string(c.kind) == "edit" ? ", labelled \"" : ": \"") + label + "\""))
            << c.plugIn << ": " << line;
    }

    // An unknown plug-in makes describe exit 1.
    std::string cmd = "'" + fBin + "' describe --plugins '" + kPlugIns + "' NoSuchPlugIn >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

// describe fails, with the reason on stderr, for a plug-in it cannot
// describe: one that ends the process at create, one that never returns (at
// the time limit), and one without its resource file.
TEST_F(Program, DescribeFailsForAPlugInItCannotDescribe) {
    ::mkdir((fDir + "/lone").c_str(), 0777);
    // A copy of TestMenu.so alone, without its resource file.
    ASSERT_EQ(std::system(("cp '" + kPlugIns + "/TestMenu.so' '" + fDir + "/lone/'").c_str()), 0);
    const struct {
        std::string args;
        std::string said;
    } cases[] = {
        {"--plugins '" VELMORA_BROKEN_PLUGIN_DIR "' ExitsAtCreate",
         "velmora describe: ExitsAtCreate: ended the process (exit 0)\n"},
        {"--plugins '" VELMORA_BROKEN_PLUGIN_DIR "' --time-limit 2 HangsIgnoringAlarm",
         "velmora describe: HangsIgnoringAlarm: ran out of time (2 s)\n"},
        {"--plugins '" + fDir + "/lone' TestMenu", "velmora describe: TestMenu: TestMenu.rsrc.json is missing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string cmd = "'" + fBin + "' describe " + c.args + " >'" + fDir + "/stdout' 2>'" + fDir + "/stderr'";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(Read("stderr"), c.said);
        // A failed describe writes nothing to stdout.
        EXPECT_EQ(Read("stdout"), "");
    }
}
