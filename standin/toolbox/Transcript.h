// What the user saw: alerts and their answers, dialogs and their values
// as they closed, the help line, cursors, beeps, feedback drawn, and the
// rules a plug-in broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/HostTypes.h"
#include "host/KTPort.h"

namespace standin {

struct DialogSnapshot;

struct Seen {
    enum Kind { NoteAlert, StopAlert, Confirm, Help, DataBar, Dialog, Message, Beep, Cursor, MenuCommand, Fault, Feedback,
                Redraw, ButtonAlert, SessionProblem, DialogUse };
    Kind kind = NoteAlert;
    int16_t list = 0;
    int16_t index = 0;
    std::string text;
    // Confirm: the user's answer, 1 yes, 0 no, -1 none was scripted.
    // ButtonAlert: the button pressed, from 1 (list is the alert's id).
    int answer = -1;
    // Message: the label of the item the text is in, if it has one.
    std::string label;
    // DialogUse: a scripted step in dialog `list` and what came of it.
    // Dialog, when confirmed or cancelled: the dialog as it closed.
    std::shared_ptr<const DialogSnapshot> dialog;
    // Feedback: the shape's place in Transcript::drawn (its text is made
    // from the shape when it is read, see Transcript::Text).
    size_t shape = 0;
};

// A shape a plug-in drew as feedback (KT_DrawCoordLine, ...Rect, ...Arc).
struct Drawn {
    enum Kind { Line, Rect, Arc };
    Kind kind = Line;
    CoordPt a{0, 0}, b{0, 0};
    CoordRect r{0, 0, 0, 0};
    double start = 0, sweep = 0;
    // The drag step it was drawn in: its 1-based place in dragFeedback;
    // 0 outside a step (a mode event between steps, no drag at all).
    size_t dragStep = 0;
    Pattern pen{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};  // the feedback pen it was drawn with
    Point penSize{1, 1};  // and its size (v is the height)
};

// A shape as the user is told of it: "line (0, 0) to (10, 5), pen grey".
std::string FeedbackText(const Drawn& d);

class Transcript {
public:
    std::vector<Seen> seen;
    size_t faults = 0;
    std::vector<int16_t> cursors;  // what DoPick answered, in order
    std::vector<std::pair<CoordPt, CoordPt>> dragFeedback;  // anchor/current per drag step drawn
    std::vector<Drawn> drawn;
    size_t dragStep = 0;  // the step being drawn (see Drawn::dragStep), set by the drag
    bool callBackInval = true;  // whether changes made through callbacks redraw the window
    // The pen feedback is drawn with: SetPenPattern outside a dialog's drawing.
    Pattern feedbackPen{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

    // The new entry's place in `seen`.
    size_t Show(Seen::Kind kind, int16_t list, int16_t index, const std::string& text);
    void Fault(const std::string& what);  // a plug-in broke a host rule
    // The session asked what cannot be done (a grey item, an entry past a
    // pop-up's end, a dialog left open): the script's mistake, not the plug-in's.
    void Problem(const std::string& what);
    size_t problems = 0;
    // Recorded, and shown as a Feedback entry; a long drag draws far more
    // than is ever read, so the text is made only when read.
    void Draw(const Drawn& d);
    // An entry as the user saw it: a Feedback entry's shape put in words,
    // any other entry's text.
    std::string Text(const Seen& s) const;

    // Parts of the drawing a plug-in asked the host to draw again, in order.
    std::vector<CoordRect> redrawn;
    void Redraw(const CoordRect& r);  // recorded, and shown as a Redraw entry

    // The feedback pen's size: SetPenSize outside a dialog's drawing; kept.
    Point feedbackPenSize{1, 1};

    // A drag step begins: the feedback drawn since the last step began is
    // off the screen, and goes from `drawn` and `seen`, so that a long
    // drag keeps only what the user sees; other entries stay. What was
    // handed on (see HandOn) is never touched.
    void BeginDragStep();
    // Everything shown so far has been read out (as by the session log),
    // and the shapes drawn with it kept (as by the session's overlay):
    // the next drag starts afresh instead of taking back the last step
    // of one that went before.
    void HandOn();
    size_t HandedOn() const { return fHandedOn; }
    // Keeps every step's feedback instead (tests that look at each step).
    bool keepEveryStep = false;

private:
    bool fStepBegun = false;
    size_t fStepSeen = 0, fStepDrawn = 0;  // where the last step began
    size_t fHandedOn = 0, fDrawnHandedOn = 0;
};

}  // namespace standin
