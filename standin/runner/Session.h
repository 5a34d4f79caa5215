// Sessions: what the user does with the plug-ins, as a list of steps
// (described in docs/session-format.md), and the player that loads the
// plug-ins, plays the steps against a host and writes a readable log of
// what the user saw.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/runner/Svg.h"
#include "standin/toolbox/DialogDriver.h"

namespace standin {

class PlugIn;

struct ToolEvent {
    enum Kind { Click, Mode, DoubleClick, Pick };
    Kind kind = Click;
    std::string where;  // JSON pointer of the event
    CoordPt at{0, 0};   // Click, Pick
    bool pickFirst = true;  // Click: the pointer moves there first (DoPick)
    std::vector<DragScript> drags;  // Click: one per drag the tool starts
    ModeEvent mode;     // Mode
    std::string note;   // printed in the log
    Answers answers;
};

struct SessionStep {
    enum Kind { Menu, Tool, Undo, DeselectAll, Select, Note, ActiveSymbol, View, Layer };
    Kind kind = Menu;
    std::string where;   // JSON pointer of the step
    std::string plugIn;  // Menu, Tool
    int16_t item = 0;    // Menu
    std::string note;    // any step may carry one; printed in the log
    Answers answers;          // Menu; Tool: for DoSetup and DoSetDown
    std::vector<ToolEvent> events;   // Tool
    std::vector<std::string> names;  // Select: the objects' names
    std::string symbol;  // ActiveSymbol: a definition's name; empty for none
    CoordPt centre{0, 0};  // View: the point the view is scrolled to
    double unitsPerPixel = 0;  // View: the zoom, 0 when the step leaves it
    std::string layer;     // Layer: the layer's name
    bool visible = true;   // Layer: shown or hidden
};

struct SessionPlugIn {
    std::string name;
    bool tool = false;
    std::string where;  // where the session first names it
};

struct Session {
    std::string source;  // the file, for messages
    std::string name;    // optional "name" of the session
    std::vector<SessionStep> steps;
    std::vector<SessionPlugIn> plugIns;  // in the order first named
};

// Reads a session; false with `error` reading "source:line:column: /pointer: what".
bool ParseSession(const std::string& text, const std::string& source, Session& out, std::string& error);
bool LoadSessionFile(const std::string& path, Session& out, std::string& error);

// A name the outputs can be named after: not empty, no "/", no leading ".",
// no control bytes (a NUL would end the file name early).
bool UsableFileName(const std::string& name);
// Whether a session so named would take another's outputs: NAME.svg is also
// the before picture of the session named NAME less ".before", and so on.
bool EndsLikeAnOutput(const std::string& name);
constexpr const char* kOutputEndings = ".before, .iso, -dialog-N-item-N";
// Whether `file` (a name in the output folder) is one of the outputs a
// session of that name writes: NAME.json, .svg, .before.svg, .iso.svg, .log
// and NAME-dialog-N-item-N.svg.
bool IsOutputOf(const std::string& name, const std::string& file);

// Key names a session may use for keys held ("option", "shift", "command",
// "control"); -1 for an unknown name.
int KeyCode(const std::string& name);

class SessionPlayer {
public:
    SessionPlayer(Host& host, std::string plugInDir, std::ostream& log);
    ~SessionPlayer();

    // Loads every plug-in the session names from the plug-in folder and sends
    // each action 1; false with `error` (naming the session file and the
    // step) when one is missing or cannot be loaded.
    bool Load(const Session& session, std::string& error);
    // Plays every step, logging as it goes.
    void Play(const Session& session);
    // Sends action 2 to every loaded plug-in (also done by the destructor).
    void Finish();

    // Rules the plug-ins broke (the host's faults) and session steps that
    // could not be carried out (a mode group the tool does not have, a name
    // no object has, a grey dialog item, a dialog the script left open).
    size_t Faults() const { return fHost.Transcript().faults; }
    size_t Problems() const { return fProblems + fHost.Transcript().problems; }

    // Called before each step (from 0) and once more after the last, with
    // the number of steps: the allocation sweep looks at the drawing there.
    std::function<void(size_t step)> beforeStep;
    // What each click of a tool left on screen, in order, for the picture.
    const std::vector<ToolResult>& Results() const { return fResults; }
    // What the plug-in's last menu run or click answered (0: carried out).
    int32_t LastResult() const { return fLastResult; }

private:
    struct Loaded {
        PlugIn* plugIn;
        bool tool;
    };

    Host& fHost;
    std::string fDir;
    std::ostream& fLog;
    std::vector<Loaded> fLoaded;
    size_t fSeenMark = 0;
    bool fFinished = false;
    size_t fAllocationsBefore = 0, fBlocksBefore = 0;  // held when the plug-ins were loaded
    size_t fProblems = 0;
    int32_t fLastResult = 0;
    std::vector<ToolResult> fResults;

    PlugIn* Find(const std::string& name) const;
    void Disarm(const char* indent);
    void LogSeen(const char* indent);
    void PlayMenu(const SessionStep& s);
    void PlaySelect(const SessionStep& s);
    void PlayActiveSymbol(const SessionStep& s);
    void PlayLayer(const SessionStep& s);
    void PlayUndo();
    void PlayTool(const SessionStep& s);
    void PlayEvent(PlugIn& p, const ToolEvent& e);
    void KeepResult(const PlugIn& p, const CoordPt& at, size_t drawnMark, size_t seenMark);
};

}  // namespace standin
