// Dialogs as the stand-in host runs them: each dialog's window with its item
// store, and the scripted user who answers them.
//
// A test scripts the user before it calls the plug-in:
//
//   host.Dialogs().In(12202).Type(5, "-1").Confirm()  // AnyBadValues keeps it open...
//                 .Confirm(12002)                       // ...after a message dialog
//                 .Type(5, "10").Confirm();             // still meant for 12202
//
// and afterwards reads what each dialog looked like when it closed
// (`history`, `Last(id)`) and what the user was shown (the transcript: a
// Seen::Dialog entry with list = dialog id and index kSeenDialogShown,
// kSeenDialogConfirmed or kSeenDialogCancelled, text = title, and the
// dialog as it closed; and a
// Seen::Message entry, list = dialog id, index = item, for each static text
// the plug-in put into a dialog before it was shown).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/HostClasses.h"
#include "standin/toolbox/DialogView.h"
#include "standin/toolbox/Resources.h"

namespace standin {

enum { kSeenDialogShown = 0, kSeenDialogConfirmed = 1, kSeenDialogCancelled = 2 };

struct DialogItemState {
    int16_t number = 0;
    DialogItemRes::Kind kind = DialogItemRes::StaticText;
    std::string text;
    std::string shown;       // as the user sees it (^0 to ^3 replaced); filled in snapshots
    std::string label;       // the resource's label, if it gives one
    int16_t value = 0;       // check box, radio button or control setting
    bool greyed = false;     // GrayItem
    int16_t hilite = 0;      // HighlightControl; 255 = inactive
    bool hidden = false;
    bool edited = false;     // typed into since InitEdText
    bool putByPlugIn = false;
    int16_t selStart = 0;
    int16_t selEnd = 0;
    int16_t menu = 0;
    Rect box{0, 0, 0, 0};
    bool hasBox = false;     // the resource or the test placed it; else stacked
    Handle control = 0;      // given out by GetDialogItemInfo
    int redraws = 0;
    // Pop-up items, as the pop-up on them shows.
    bool hasPopUp = false;
    int16_t choice = 0;
    std::vector<std::string> entries;
    std::vector<bool> entryEnabled;

    bool Usable() const { return !hidden && !greyed && hilite != 255; }
};

struct DialogSnapshot {
    enum Outcome { Open, Confirmed, Cancelled };

    int16_t id = 0;
    std::string title;
    Outcome outcome = Open;
    std::vector<DialogItemState> items;  // item n at n - 1
    std::vector<std::vector<int16_t>> radioGroups;
    int16_t focus = 0;  // the item whose text is selected, 0 for none
    int16_t defaultItem = 0;
    int16_t helpView = 0;
    int16_t helpList = 0;
    int refusedConfirms = 0;  // confirmations AnyBadValues turned down

    const DialogItemState* Item(int16_t n) const;
    // Missing items read as empty, 0 and false.
    std::string Text(int16_t n) const;   // as the plug-in reads it
    std::string Shown(int16_t n) const;  // as the user sees it
    int16_t Value(int16_t n) const;
    bool Greyed(int16_t n) const;
    bool Hidden(int16_t n) const;
    int16_t Choice(int16_t n) const;
    std::string ChoiceText(int16_t n) const;
    // The item has the focus with its whole text selected.
    bool TextSelected(int16_t n) const;
};

struct DialogStep {
    enum Kind {
        SetText,      // type `text` into edit item `item`
        Click,        // button, check box, radio button, edit or user item `item`
        ChoosePopUp,  // entry `value` (1-based) of the pop-up on `item`
        ClickView,    // press at `where` (view coordinates) in user item `item`
        Confirm,      // the OK button (item 1)
        Cancel,       // the Cancel button or the Escape key
        PressReturn,  // the dialog's default item
        Check,        // run `check` on the dialog as it is now
        ClickRow,     // click row `value` (from 0) of the list on user item `item`; `twice`: a double click
    };
    Kind kind = Confirm;
    int16_t dialog = 0;  // the dialog the step is meant for; 0 = whichever is on top
    int16_t item = 0;
    std::string text;
    int16_t value = 0;
    Point where{0, 0};
    bool refused = false;  // the dialog must turn the step down (disabled, hidden, ...)
    bool twice = false;    // ClickRow: a double click
    std::function<void(const DialogSnapshot&)> check;
};

class DialogDriver {
public:
    // ---- the script, played in order; each step goes to the dialog on top.
    // The queue is the scripted user's (ScriptedUser::dialogSteps).
    std::deque<DialogStep>& steps;

    // Builders: the steps they add go to the dialog last named with In (0 at
    // first: whichever is on top). Confirm and Cancel may name the dialog.
    DialogDriver& In(int16_t dialog);
    DialogDriver& Type(int16_t item, const std::string& text);
    DialogDriver& Click(int16_t item);
    DialogDriver& Choose(int16_t item, int16_t entry);
    DialogDriver& ClickView(int16_t item, int16_t h, int16_t v);
    DialogDriver& ClickRow(int16_t item, int16_t row, bool twice = false);
    DialogDriver& PressReturn();
    DialogDriver& Confirm(int16_t dialog = -1);
    DialogDriver& Cancel(int16_t dialog = -1);
    DialogDriver& Check(std::function<void(const DialogSnapshot&)> check);
    // The step just added must be turned down.
    DialogDriver& Refused();

    // ---- what happened
    std::vector<DialogSnapshot> history;  // every dialog as it closed, in closing order
    // The last dialog closed (with that id); nullptr when none.
    const DialogSnapshot* Last(int16_t id = 0) const;
    size_t OpenDialogs() const { return fStack.size(); }
    // What each view drew last (DialogView.h), by dialog id and item; item 0
    // is the dialog's own drawing. Kept after the dialog closes.
    std::map<std::pair<int16_t, int16_t>, ViewDrawing> drawings;
    // The record of (dialog, item); nullptr when nothing was drawn there.
    const ViewDrawing* Drawing(int16_t dialog, int16_t item) const;

    // ---- set-up
    // Resources used instead of the calling plug-in's (tests without a plug-in).
    void SetResourcesForTest(const Resources* res) { fTestResources = res; }
    const Resources* TestResources() const { return fTestResources; }
    // Item boxes for a dialog id, used when its window is made; other items
    // are stacked top to bottom.
    std::map<int16_t, std::map<int16_t, Rect>> itemBoxes;

    // ---- the host's side (used by the dialog classes and toolbox calls)
    std::string alertTexts[4];  // SetAlertTexts
    // The text with ^0 to ^3 replaced by those texts, as static items and alerts show it.
    std::string WithAlertTexts(const std::string& text) const;
    DialogWindowRec* NewWindow(const DialogRes& res, TDialog* dialog);
    void DisposeWindow(DialogWindowRec* w);
    bool Live(const DialogWindowRec* w) const { return w && fWindows.count(const_cast<DialogWindowRec*>(w)) != 0; }
    Handle ControlHandle(DialogWindowRec* w, int16_t item);
    // The window and item of a control handle; {nullptr, 0} when stale.
    std::pair<DialogWindowRec*, int16_t> Control(Handle h) const;
    bool Live(const MenuRec* m) const { return m && fMenus.count(const_cast<MenuRec*>(m)) != 0; }
    // The port drawing calls go to, and the record they go into.
    DialogWindowRec* port = nullptr;
    int16_t portItem = 0;
    MenuRec* NewMenu(int16_t id, const std::vector<std::string>& entries);
    void DisposeMenu(MenuRec* m);
    // Runs the script against `dialog` until it closes; true when confirmed.
    bool Run(TDialog* dialog);
    DialogSnapshot Snapshot(const DialogWindowRec* w) const;

    // Regions: each region block's outline, in the coordinates it was drawn in.
    std::map<Handle, std::vector<Point>> regions;
    bool capturing = false;
    std::vector<Point> capture;
    Point captureLoc{0, 0};

    explicit DialogDriver(std::deque<DialogStep>& userSteps) : steps(userSteps) {}
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

private:
    int16_t fTarget = 0;
    const Resources* fTestResources = nullptr;
    std::set<DialogWindowRec*> fWindows;
    std::set<MenuRec*> fMenus;
    std::vector<DialogWindowRec*> fStack;  // dialogs being run, innermost last
    std::map<Handle, std::pair<DialogWindowRec*, int16_t>> fControls;

    DialogDriver& Add(DialogStep step);
    bool Play(TDialog* dialog, const DialogStep& step);
    bool PlayClick(TDialog* dialog, int16_t item, Point where, bool atCentre);
    bool PlayConfirm(TDialog* dialog);
    bool PlayRow(TDialog* dialog, const DialogStep& step);
    // What came of a step, as the log adds it to the step: nothing when it was simply done.
    std::string StepOutcome(const DialogWindowRec* w, const DialogStep& step, bool accepted, int refusedBefore) const;

public:
    // ConfirmDialog: OK pressed by the plug-in's own code.
    void ConfirmFromCode(DialogWindowRec* w);
    void Close(DialogWindowRec* w, DialogSnapshot::Outcome outcome);
};

// The resources of the plug-in being called (or those set for a test).
const Resources& CallerResources();

}  // namespace standin

// The host's window of a dialog: its item store and what is attached to it.
struct DialogWindowRec {
    standin::DialogSnapshot state;
    TDialog* dialog = nullptr;
    std::map<int16_t, TPopUp*> popUps;
    std::map<int16_t, TList*> lists;
    bool shown = false;
    bool running = false;
    int16_t pendingChoice = 0;  // the entry the user is choosing in a pop-up
    standin::PortState port;    // the window's pen, origin and colours

    standin::DialogItemState* Item(int16_t n) {
        return n >= 1 && static_cast<size_t>(n) <= state.items.size() ? &state.items[static_cast<size_t>(n) - 1]
                                                                        : nullptr;
    }
};

struct MenuRec {
    int16_t id = 0;
    std::vector<std::string> texts;
    std::vector<bool> enabled;
};

struct ListRec {
    std::vector<std::vector<uint8_t>> cells;
    std::vector<bool> selected;
    // Rows stack down the item's box from its top, rowHeight each.
    Rect box{0, 0, 0, 0};
    int16_t rowHeight = 0;
    bool doubleClick = false;  // the click being played is the second of a double click
};
