// The host's dialog classes, pop-ups, dialog views and list boxes, the
// toolbox calls on dialog windows and menus, and the scripted user who
// answers the dialogs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "geometry/CoordMath.h"
#include "host/HostClasses.h"
#include "host/KTPort.h"
#include "standin/toolbox/Cursors.h"
#include "standin/toolbox/DecimalText.h"
#include "standin/toolbox/DialogDriver.h"
#include "standin/toolbox/ItemLabel.h"
#include "standin/toolbox/LogText.h"
#include "standin/toolbox/ToolboxHost.h"
#include "standin/toolbox/Transcript.h"
#include "standin/toolbox/NumberText.h"

using standin::DialogDriver;
using standin::DialogItemState;
using standin::DialogSnapshot;
using standin::DialogStep;
using standin::ToolboxHost;
using standin::DialogItemRes;
using standin::Seen;

namespace {

// The running session's host, reached without a null check; D() is its dialog driver. Only the
// destructors, CallerResources and ConfirmDialog look at Current() before using the host.
ToolboxHost& H() { return *ToolboxHost::Current(); }
DialogDriver& D() { return H().Dialogs(); }

// Used in Problem and Fault messages. An example is "dialog 130", built from the window's resource
// id.
std::string Name(const DialogWindowRec* w) { return "dialog " + std::to_string(w->state.id); }

// The item of a live window, or a fault naming the call.
DialogItemState* ItemOf(DialogWindow w, int16_t item, const char* call) {
    // A window that was disposed of, or never made, is reported through Fault and gives null. The
    // check runs before w->Item, so a dead pointer is never read for its items. Callers return
    // quietly on null.
    if (!D().Live(w)) {
        H().Fault(std::string(call) + " on a dialog window that is not open");
        return nullptr;
    }
    // Item numbers start at 1. A number of 0 or one past the highest item gives null, which is
    // reported as a missing item.
    DialogItemState* it = w->Item(item);
    if (!it) H().Fault(std::string(call) + ": " + Name(w) + " has no item " + std::to_string(item));
    return it;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

using standin::ParseNumber;

// Whole numbers only: blanks, a sign and digits.
bool ParseInteger(const std::string& text, long long lo, long long hi, long long& out) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= n || !IsDigit(text[i])) return false;
    // The check below stops the loop once the digits pass hi + 1, so v stays far below the long
    // long limit. It allows exactly hi + 1 so that the lowest value can be read before it is
    // negated: with the int16 bounds, "-32768" reaches v = 32768 and is then negated to -32768,
    // which lies within lo. "32768" passes the loop but fails the range check below.
    long long v = 0;
    while (i < n && IsDigit(text[i])) {
        v = v * 10 + (text[i++] - '0');
        if (v > hi + 1) return false;  // far beyond either bound
    }
    while (i < n && IsBlank(text[i])) ++i;
    // Anything left after the trailing blanks makes the text fail. "12 3" and "12.0" are turned
    // down, while "  -42 " gives -42.
    if (i != n) return false;
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// Coordinates per document unit (at least 1).
int32_t CoordsPerUnit() { return std::max<int32_t>(1, H().Units().perInch); }

// Enough decimals that a coordinate survives the round trip through text.
int CoordDecimals(int32_t perUnit) {
    // The digit count of perUnit, found by counting powers of ten up to it. With perUnit 72 the
    // loop sees p = 1 and 10, so d = 2. With 1000 it sees 1, 10, 100 and 1000, so d = 4. With 1 it
    // gives 1.
    int d = 0;
    for (long long p = 1; p <= perUnit; p *= 10) ++d;
    return d;
}

const char* kDegreeMarks[] = {"\xC2\xB0", "\xB0"};  // the degree sign, UTF-8 and Latin-1

// Only static text gets the ^0 to ^3 substitution; every other kind shows its text exactly as
// stored. Snapshot and Run both use this, so the log and the tests see the same text.
std::string Displayed(const DialogItemState& it, const DialogDriver& driver) {
    return it.kind == standin::DialogItemRes::StaticText ? driver.WithAlertTexts(it.text) : it.text;
}

// Each cell of fViews holds a raw TDlgView pointer. memcpy reads it out so the cell's alignment
// does not matter, and null cells are skipped. The result is a copy, so TDialog::Free can free and
// delete the views while it walks the list. When fViews is null the list is empty.
std::vector<TDlgView*> ViewsOf(TDialog* d) {
    std::vector<TDlgView*> views;
    if (!d->fViews) return views;
    for (int16_t i = 0; i < d->fViews->NumItems(); ++i) {
        TDlgView* v = nullptr;
        std::memcpy(&v, d->fViews->GetCellPtr(i), sizeof v);
        if (v) views.push_back(v);
    }
    return views;
}

// Gives the first registered view whose fItem matches. If no view is on that item it gives null,
// and callers then fall back to lists or UserItemHit.
TDlgView* ViewOn(TDialog* d, int16_t item) {
    for (TDlgView* v : ViewsOf(d))
        if (v->fItem == item) return v;
    return nullptr;
}

void PutText(TDialog* d, int16_t item, const std::string& text, Boolean select, const char* call) {
    DialogItemState* it = ItemOf(d->fWindow, item, call);
    if (!it) return;
    // Text is cut to 255 characters. putByPlugIn marks static text that the plug-in filled, so
    // that Run logs it when the dialog opens.
    it->text = text.substr(0, 255);
    it->putByPlugIn = true;
    const int16_t len = static_cast<int16_t>(it->text.size());
    // Selecting moves the focus here and selects the whole text, which makes
    // DialogSnapshot::TextSelected true. Without selecting, the caret goes to the end and the
    // focus stays where it was.
    if (select) {
        d->fWindow->state.focus = item;
        it->selStart = 0;
        it->selEnd = len;
    } else {
        it->selStart = it->selEnd = len;
    }
}

// Gives false, after ItemOf has reported the fault, when the window or item is missing. The Get...
// value readers then fail without touching their output.
bool GetText(TDialog* d, int16_t item, std::string& text, const char* call) {
    DialogItemState* it = ItemOf(d->fWindow, item, call);
    if (!it) return false;
    text = it->text;
    return true;
}

std::string StepName(const DialogStep& s) {
    // The array is indexed directly by s.kind, so its order must follow the step kinds'
    // enumerators. A new kind needs a name here in the same position.
    static const char* names[] = {"typing in", "a click on", "a pop-up choice in", "a click in the view of",
                                  "confirming", "cancelling", "pressing Return", "a check", "a click on a row of"};
    std::string out = names[s.kind];
    if (s.kind == DialogStep::SetText || s.kind == DialogStep::Click || s.kind == DialogStep::ChoosePopUp ||
        s.kind == DialogStep::ClickView || s.kind == DialogStep::ClickRow)
        out += " item " + std::to_string(s.item);
    return out;
}

// A scripted step as the log tells it: what the user did in the dialog.
std::string StepDone(const DialogStep& s) {
    // The empty text for Check tells Run that a step is neither logged nor watched for changes.
    const std::string item = "item " + std::to_string(s.item);
    switch (s.kind) {
        case DialogStep::SetText: return "typed \"" + s.text + "\" in " + item;
        case DialogStep::Click: return "clicked " + item;
        case DialogStep::ChoosePopUp: return "chose entry " + std::to_string(s.value) + " of " + item;
        case DialogStep::ClickView:
            return "clicked the view of " + item + " at (" + std::to_string(s.where.h) + ", " +
                   std::to_string(s.where.v) + ")";
        case DialogStep::ClickRow:
            return std::string(s.twice ? "double-clicked" : "clicked") + " row " + std::to_string(s.value) + " of " + item;
        case DialogStep::Confirm: return "OK";
        case DialogStep::Cancel: return "Cancel";
        case DialogStep::PressReturn: return "Return";
        case DialogStep::Check: return "";
    }
    return "";
}

}  // namespace

namespace standin {

// With no current host, an empty set of resources is given instead. Lookups in it then fail, so
// IVLDialog and IPopUp give false.
const Resources& CallerResources() {
    static const Resources none;
    ToolboxHost* h = ToolboxHost::Current();
    return h ? h->CallerResources() : none;
}

// ---------------------------------------------------------------- snapshots

const DialogItemState* DialogSnapshot::Item(int16_t n) const {
    // Items are numbered from 1 and stored at index n - 1. Any other number gives null, and each
    // accessor below then gives an empty string, 0 or false.
    return n >= 1 && static_cast<size_t>(n) <= items.size() ? &items[static_cast<size_t>(n) - 1] : nullptr;
}
std::string DialogSnapshot::Text(int16_t n) const { return Item(n) ? Item(n)->text : std::string(); }
std::string DialogSnapshot::Shown(int16_t n) const { return Item(n) ? Item(n)->shown : std::string(); }
int16_t DialogSnapshot::Value(int16_t n) const { return Item(n) ? Item(n)->value : 0; }
// An item counts as grey when GrayItem set it or when HighlightControl gave it hilite 255.
// ItemChanges uses the same test.
bool DialogSnapshot::Greyed(int16_t n) const { return Item(n) && (Item(n)->greyed || Item(n)->hilite == 255); }
bool DialogSnapshot::Hidden(int16_t n) const { return Item(n) && Item(n)->hidden; }
int16_t DialogSnapshot::Choice(int16_t n) const { return Item(n) ? Item(n)->choice : 0; }
std::string DialogSnapshot::ChoiceText(int16_t n) const {
    const DialogItemState* it = Item(n);
    // A choice of 0, as a pop-up with no entries has, or one past the entries gives an empty text.
    if (!it || it->choice < 1 || static_cast<size_t>(it->choice) > it->entries.size()) return {};
    return it->entries[static_cast<size_t>(it->choice) - 1];
}
bool DialogSnapshot::TextSelected(int16_t n) const {
    const DialogItemState* it = Item(n);
    // The focus must be on n and the selection must cover the whole text. Focused empty text with
    // a selection from 0 to 0 also counts as selected.
    return it && focus == n && it->selStart == 0 && it->selEnd == static_cast<int16_t>(it->text.size());
}

std::string DialogDriver::WithAlertTexts(const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A caret followed by 0 to 3 is replaced with that alert text. Every other caret is kept
        // as it stands. For example, "Size ^1" with alertTexts[1] "12" becomes "Size 12", while
        // "^4" stays "^4".
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
            out += alertTexts[text[i + 1] - '0'];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

DialogSnapshot DialogDriver::Snapshot(const DialogWindowRec* w) const {
    // The snapshot is a copy of the window's state. defaultItem, shown and the pop-up fields are
    // filled in only on the copy, so the live state never holds them.
    DialogSnapshot s = w->state;
    if (w->dialog) s.defaultItem = w->dialog->fDefaultItem;
    for (DialogItemState& it : s.items) it.shown = Displayed(it, *this);
    for (auto& [item, pop] : w->popUps) {
        // Pop-ups on item numbers the dialog does not have are skipped.
        DialogItemState* it = item >= 1 && static_cast<size_t>(item) <= s.items.size() ? &s.items[item - 1] : nullptr;
        if (!it) continue;
        it->hasPopUp = true;
        it->choice = pop->fChoice;
        // Entries are copied only while the pop-up's menu is alive. Without a live menu the item
        // reports a pop-up with its choice but no entries.
        if (Live(pop->fMenu)) {
            it->entries = pop->fMenu->texts;
            it->entryEnabled = pop->fMenu->enabled;
        }
        // A pop-up made invisible with Show hides its item in the snapshot, even though the item
        // itself is not hidden.
        it->hidden = it->hidden || !pop->fVisible;
    }
    return s;
}

const DialogSnapshot* DialogDriver::Last(int16_t id) const {
    // The newest snapshot comes first. An id of 0 matches any dialog, so Last(0) is the dialog
    // that closed most recently.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (id == 0 || it->id == id) return &*it;
    return nullptr;
}

// ---------------------------------------------------------------- script builders

DialogDriver& DialogDriver::Add(DialogStep step) {
    // Steps queue up in order, and Run takes them from the front, one dialog after another.
    steps.push_back(std::move(step));
    return *this;
}

DialogDriver& DialogDriver::In(int16_t dialog) {
    // Every step built after this call is addressed to this dialog, until In is called again. The
    // dialog-level Confirm and Cancel can name another dialog.
    fTarget = dialog;
    return *this;
}

DialogDriver& DialogDriver::Type(int16_t item, const std::string& text) {
    DialogStep s;
    s.kind = DialogStep::SetText;
    s.dialog = fTarget;
    s.item = item;
    s.text = text;
    return Add(std::move(s));
}

DialogDriver& DialogDriver::Click(int16_t item) {
    DialogStep s;
    s.kind = DialogStep::Click;
    s.dialog = fTarget;
    s.item = item;
    return Add(std::move(s));
}

DialogDriver& DialogDriver::Choose(int16_t item, int16_t entry) {
    DialogStep s;
    s.kind = DialogStep::ChoosePopUp;
    s.dialog = fTarget;
    s.item = item;
    s.value = entry;
    return Add(std::move(s));
}

DialogDriver& DialogDriver::ClickRow(int16_t item, int16_t row, bool twice) {
    DialogStep s;
    s.kind = DialogStep::ClickRow;
    s.dialog = fTarget;
    s.item = item;
    s.value = row;
    s.twice = twice;
    return Add(std::move(s));
}

DialogDriver& DialogDriver::ClickView(int16_t item, int16_t h, int16_t v) {
    DialogStep s;
    s.kind = DialogStep::ClickView;
    s.dialog = fTarget;
    s.item = item;
    s.where.h = h;
    s.where.v = v;
    return Add(std::move(s));
}

DialogDriver& DialogDriver::PressReturn() {
    DialogStep s;
    s.kind = DialogStep::PressReturn;
    s.dialog = fTarget;
    return Add(std::move(s));
}

DialogDriver& DialogDriver::Confirm(int16_t dialog) {
    DialogStep s;
    s.kind = DialogStep::Confirm;
    // A dialog of 0 or more names the dialog directly, and a negative value falls back to the one
    // In chose. Note that 0 means any dialog, as Run reads it.
    s.dialog = dialog >= 0 ? dialog : fTarget;
    return Add(std::move(s));
}

DialogDriver& DialogDriver::Cancel(int16_t dialog) {
    DialogStep s;
    s.kind = DialogStep::Cancel;
    s.dialog = dialog >= 0 ? dialog : fTarget;
    return Add(std::move(s));
}

DialogDriver& DialogDriver::Check(std::function<void(const DialogSnapshot&)> check) {
    DialogStep s;
    s.kind = DialogStep::Check;
    s.dialog = fTarget;
    s.check = std::move(check);
    return Add(std::move(s));
}

DialogDriver& DialogDriver::Refused() {
    // This marks the step added last, so it must follow the builder of the step that is expected
    // to be turned down. With no steps yet, it does nothing.
    if (!steps.empty()) steps.back().refused = true;
    return *this;
}

// ---------------------------------------------------------------- windows, controls and menus

DialogDriver::~DialogDriver() {
    // Whatever a plug-in left open goes with the host.
    for (DialogWindowRec* w : fWindows) delete w;
    // Windows and menus that are still registered are deleted here, so no pointer that Live
    // accepts outlives the driver.
    for (MenuRec* m : fMenus) delete m;
}

DialogWindowRec* DialogDriver::NewWindow(const DialogRes& res, TDialog* dialog) {
    auto* w = new DialogWindowRec;
    w->dialog = dialog;
    w->state.id = res.id;
    w->state.title = res.title;
    int16_t count = 0;
    // The item count is the highest item number in the resource, not the number of entries.
    // Numbers that the resource skips become items with only their number set.
    for (const DialogItemRes& r : res.items) count = std::max(count, r.number);
    w->state.items.resize(static_cast<size_t>(count));
    for (int16_t n = 1; n <= count; ++n) w->state.items[n - 1].number = n;
    for (const DialogItemRes& r : res.items) {
        // Entries numbered below 1 have no place in the list and are ignored.
        if (r.number < 1) continue;
        DialogItemState& it = w->state.items[r.number - 1];
        it.kind = r.kind;
        it.text = r.text.substr(0, 255);
        it.menu = r.menu;
        it.label = r.label;
    }
    // The boxes the resource gives; the other items stacked top to bottom,
    // unless the test gave boxes.
    const auto boxes = itemBoxes.find(res.id);
    // Every item first gets a stacked default box, and top advances for it even when a box is
    // given. For example, a button, a user item and another button get the tops 10, 35 and 140,
    // with bottoms 30, 135 and 160. The boxes in the resource replace these defaults, and the
    // boxes a test gives, applied after them, replace both.
    int16_t top = 10;
    for (DialogItemState& it : w->state.items) {
        int16_t height = it.kind == DialogItemRes::UserItem ? 100 : 20;
        it.box = Rect{top, 10, static_cast<int16_t>(top + height), 310};
        top = static_cast<int16_t>(top + height + 5);
        for (const DialogItemRes& r : res.items)
            if (r.number == it.number && r.hasBox) {
                it.box = r.box;
                it.hasBox = true;
            }
        if (boxes != itemBoxes.end()) {
            auto b = boxes->second.find(it.number);
            if (b != boxes->second.end()) {
                it.box = b->second;
                it.hasBox = true;
            }
        }
    }
    fWindows.insert(w);
    port = w;  // a new window becomes the port, as the plug-in sets it up
    return w;
}

void DialogDriver::DisposeWindow(DialogWindowRec* w) {
    if (!Live(w)) return;
    // Control handles naming this window are dropped, so Control no longer resolves them, and
    // SetControlSetting and the other control calls report a fault instead of reaching a freed
    // window.
    for (auto it = fControls.begin(); it != fControls.end();)
        it = it->second.first == w ? fControls.erase(it) : std::next(it);
    // The window is taken out of the live set before it is deleted, so Live(w) is false for any
    // caller that still holds it.
    fWindows.erase(w);
    // The port falls back to the dialog below on the run stack. It becomes null when no dialog is
    // running, or when the top of the stack is this window itself.
    if (port == w) port = fStack.empty() || fStack.back() == w ? nullptr : fStack.back();
    delete w;
}

Handle DialogDriver::ControlHandle(DialogWindowRec* w, int16_t item) {
    DialogItemState* it = w->Item(item);
    if (!it) return 0;
    // Each handle is made once for each item and then reused, so a plug-in can keep it and compare
    // handles for the same item.
    if (!it->control) {
        // From the host's id space, so it never names a block or an object.
        it->control = H().NewId();
        fControls[it->control] = {w, item};
    }
    return it->control;
}

std::pair<DialogWindowRec*, int16_t> DialogDriver::Control(Handle h) const {
    auto it = fControls.find(h);
    // An unknown or stale handle gives a null window with item 0, which ControlItem reports as a
    // fault.
    return it == fControls.end() ? std::pair<DialogWindowRec*, int16_t>{nullptr, 0} : it->second;
}

MenuRec* DialogDriver::NewMenu(int16_t id, const std::vector<std::string>& entries) {
    auto* m = new MenuRec;
    m->id = id;
    for (const std::string& e : entries) {
        // Entries are cut to 255 characters, and each one starts out enabled, with the enabled
        // list kept the same length as the texts.
        m->texts.push_back(e.substr(0, 255));
        m->enabled.push_back(true);
    }
    fMenus.insert(m);
    return m;
}

void DialogDriver::DisposeMenu(MenuRec* m) {
    // A menu that is null or already disposed of is ignored, so IPopUp and TPopUp::Free can call
    // this without checking first.
    if (!Live(m)) return;
    fMenus.erase(m);
    delete m;
}

// ---------------------------------------------------------------- running a dialog

namespace {

const char* KindName(DialogItemRes::Kind k) {
    switch (k) {
        case DialogItemRes::Button: return "a button";
        case DialogItemRes::EditText: return "a text field";
        case DialogItemRes::CheckBox: return "a check box";
        case DialogItemRes::Radio: return "a radio button";
        case DialogItemRes::PopUp: return "a pop-up";
        case DialogItemRes::UserItem: return "a view";
        case DialogItemRes::StaticText: return "static text";
    }
    return "an item";
}

std::string Named(const DialogSnapshot& d, const DialogItemState& it);

// Why a step the dialog turned down could not be done, as the session's
// writer needs to hear it: the item by its number and label.
std::string TurnedDownWhy(const DialogDriver& driver, DialogWindowRec* w, const DialogStep& step) {
    // Confirm is judged by item 1, the OK button. The checks run in the same order that Play and
    // PlayClick refuse a step: missing, hidden, grey, then what the step needs of the item's kind.
    const int16_t n = step.kind == DialogStep::Confirm ? 1 : step.item;
    const DialogItemState* it = w->Item(n);
    // PressReturn carries the item number its builder left. When no item has that number, the
    // missing item is told as a missing default.
    if (step.kind == DialogStep::PressReturn && !it) return "the dialog has no default item";
    if (!it) return "the dialog has no item " + std::to_string(n);
    const DialogSnapshot look = driver.Snapshot(w);
    const std::string item = look.Item(n) ? Named(look, *look.Item(n)) : "item " + std::to_string(n);
    if (it->hidden) return item + " is hidden";
    if (!it->Usable()) return item + " is grey";
    switch (step.kind) {
        case DialogStep::SetText:
            if (it->kind != DialogItemRes::EditText)
                return item + " is " + KindName(it->kind) + ", not a text field: nothing to type into";
            break;
        case DialogStep::Click:
            if (it->kind == DialogItemRes::PopUp || it->kind == DialogItemRes::StaticText)
                return item + " is " + KindName(it->kind) + ": nothing to click";
            break;
        case DialogStep::ClickView:
            if (it->kind != DialogItemRes::UserItem) return item + " is " + KindName(it->kind) + ", not a view";
            break;
        case DialogStep::ChoosePopUp: {
            auto p = w->popUps.find(n);
            if (p == w->popUps.end() || !p->second->fVisible || !p->second->fMenu)
                return item + " is " + KindName(it->kind) + " with no pop-up";
            const size_t count = p->second->fMenu->texts.size();
            // Once the pop-up, its menu and its visibility all pass, Play refuses a choice only
            // for its range or because its entry is disabled. So an entry within range that was
            // refused must be grey.
            if (step.value < 1 || static_cast<size_t>(step.value) > count)
                return "entry " + std::to_string(step.value) + " of a " + std::to_string(count) + "-entry pop-up";
            return "entry " + std::to_string(step.value) + " of " + item + " is grey";
        }
        case DialogStep::ClickRow: {
            auto l = w->lists.find(n);
            // Rows are told counted from 0, matching what PlayRow accepts.
            if (l == w->lists.end() || !l->second->fList) return item + " is " + KindName(it->kind) + " with no list";
            return "row " + std::to_string(step.value) + " of a list of " + std::to_string(l->second->NumRows()) +
                   " rows (counted from 0)";
        }
        default: break;
    }
    return "the dialog turned it down";
}

// ---- what a step did while its dialog stays open, told in the dialog's
// own words (its items' labels and texts) and the drawing's

// An item as a person names it: its number and label.
std::string Named(const DialogSnapshot& d, const DialogItemState& it) {
    // Hidden items give no text to ItemLabel, so a hidden caption never names another item. A
    // result looks like `item 3 "Width"`, or `item 3` when there is no label.
    const std::string label = ItemLabel(d.items, it, [&d](const DialogItemState& x) {
        return x.hidden ? std::string() : d.Shown(x.number);
    });
    return "item " + std::to_string(it.number) + (label.empty() ? "" : " \"" + label + "\"");
}

std::string Quoted(const std::string& s) { return "\"" + ReadableNumbers(s) + "\""; }

// The dialog as a step may change it: its items and the rows of its lists.
struct DialogLook {
    // A snapshot of the items together with the row count of each list registered on the dialog,
    // keyed by item number.
    DialogSnapshot items;
    std::map<int16_t, int16_t> rows;
};

// The items' changes, beside the one the step itself set as it asked.
void ItemChanges(const DialogLook& before, const DialogLook& after, const DialogStep& step,
                 std::vector<std::string>& out) {
    const DialogSnapshot& b = before.items;
    const DialogSnapshot& a = after.items;
    // Only items present both before and after are compared.
    for (const DialogItemState& ai : a.items) {
        const DialogItemState* bi = b.Item(ai.number);
        if (!bi) continue;
        const std::string name = Named(a, ai);
        if (bi->hidden != ai.hidden) {
            out.push_back(name + (ai.hidden ? " hidden" : " shown"));
            // Once an item is reported hidden, none of its other changes are told, and items
            // hidden both before and after are skipped too.
            if (ai.hidden) continue;
        }
        if (ai.hidden) continue;
        auto grey = [](const DialogItemState& i) { return i.greyed || i.hilite == 255; };
        // A grey change is told only when the item was visible before. An item that appears
        // already grey is told only as "shown".
        if (!bi->hidden && grey(*bi) != grey(ai)) out.push_back(name + (grey(ai) ? " now grey" : " no longer grey"));
        // The typed text is not told again when it stands as it was typed. If the plug-in
        // reformats it, for example "5" into "5.00", the new text is reported.
        const bool typedHere = step.kind == DialogStep::SetText && step.item == ai.number && ai.text == step.text;
        if (bi->shown != ai.shown && !typedHere) out.push_back(name + " now " + Quoted(ai.shown));
        if ((ai.kind == DialogItemRes::CheckBox || ai.kind == DialogItemRes::Radio) && bi->value != ai.value)
            out.push_back(name + (ai.value ? " on" : " off"));
        if (ai.hasPopUp && bi->entries != ai.entries)
            out.push_back(name + " now lists " + std::to_string(ai.entries.size()) + " entries");
        // The choice is repeated whenever the list of entries changes, because the same number may
        // now name another entry.
        if (ai.hasPopUp && (bi->choice != ai.choice || bi->entries != ai.entries))
            out.push_back(name + " shows entry " + std::to_string(ai.choice) + " " + Quoted(a.ChoiceText(ai.number)));
    }
    // Only lists present after the step are compared. A list that is new, or whose row count
    // changed, is told, and "(was N)" is added when it existed before.
    for (const auto& [item, n] : after.rows) {
        auto was = before.rows.find(item);
        if (was == before.rows.end() || was->second != n)
            out.push_back("the list on item " + std::to_string(item) + " now has " + std::to_string(n) + " row(s)" +
                          (was == before.rows.end() ? "" : " (was " + std::to_string(was->second) + ")"));
    }
}

DialogLook Look(const DialogDriver& driver, const DialogWindowRec* w) {
    DialogLook l{driver.Snapshot(w), {}};
    for (const auto& [item, list] : w->lists)
        if (list) l.rows[item] = list->NumRows();
    return l;
}

}  // namespace

void DialogDriver::Close(DialogWindowRec* w, DialogSnapshot::Outcome outcome) {
    // Closing records the outcome and hides the window but does not dispose of it. The loop in Run
    // ends because the outcome is no longer Open. The snapshot goes both to history and, shared,
    // to the log entry for the close.
    w->state.outcome = outcome;
    w->shown = false;
    standin::Transcript& t = H().Transcript();
    size_t at = t.Show(Seen::Dialog, w->state.id,
                       outcome == DialogSnapshot::Confirmed ? kSeenDialogConfirmed : kSeenDialogCancelled, w->state.title);
    history.push_back(Snapshot(w));
    t.seen[at].dialog = std::make_shared<const DialogSnapshot>(history.back());
}

bool DialogDriver::Run(TDialog* dialog) {
    DialogWindowRec* w = dialog->fWindow;
    ToolboxHost& host = H();
    // running guards against DoDialog running the dialog again while it runs and against
    // ConfirmFromCode on a dialog that is not running. refusedConfirms restarts at 0 on each run,
    // so that StepOutcome sees only this run's refusals.
    w->running = true;
    w->state.outcome = DialogSnapshot::Open;
    w->state.refusedConfirms = 0;
    // The stack lets DisposeWindow hand the port back to the dialog beneath when a dialog nested
    // inside this one closes.
    fStack.push_back(w);

    dialog->ShowWindo();
    host.Transcript().Show(Seen::Dialog, w->state.id, kSeenDialogShown, w->state.title);
    // Static texts the plug-in filled, and that are visible and not empty, are logged as messages
    // in item order, each with the label ItemLabel finds for it.
    for (const DialogItemState& it : w->state.items) {
        if (it.kind != DialogItemRes::StaticText || !it.putByPlugIn || it.hidden) continue;
        std::string text = Displayed(it, *this);
        if (text.empty()) continue;
        const size_t at = host.Transcript().Show(Seen::Message, w->state.id, it.number, text);
        host.Transcript().seen[at].label = ItemLabel(w->state.items, it, [this](const DialogItemState& x) {
            return x.hidden ? std::string() : Displayed(x, *this);
        });
    }

    // The loop also ends if a callback disposes of the window. That case is caught after the loop.
    while (Live(w) && w->state.outcome == DialogSnapshot::Open) {
        // When the script runs dry the dialog is cancelled and a Problem is logged, so a plug-in
        // waiting on the dialog still goes on.
        if (steps.empty()) {
            host.Transcript().Problem(Name(w) + " was left open: the script has no more steps; cancelled");
            Close(w, DialogSnapshot::Cancelled);
            break;
        }
        // A step for dialog 0 fits whichever dialog is open. A step naming another dialog cancels
        // this one and stays queued for the dialog it names.
        if (steps.front().dialog != 0 && steps.front().dialog != w->state.id) {
            host.Transcript().Problem(StepName(steps.front()) + " meant for dialog " +
                                      std::to_string(steps.front().dialog) + " came while " + Name(w) +
                                      " was open; cancelled");
            Close(w, DialogSnapshot::Cancelled);
            break;
        }
        DialogStep step = std::move(steps.front());
        steps.pop_front();
        const int16_t id = w->state.id;
        const int refusedBefore = w->state.refusedConfirms;
        // Said before it is played, so what it brings follows it in the log.
        std::string done = StepDone(step);
        // Steps that concern the whole dialog have no item whose label could be named.
        const DialogItemState* on = step.kind == DialogStep::Confirm || step.kind == DialogStep::Cancel ||
                                            step.kind == DialogStep::PressReturn || step.kind == DialogStep::Check
                                        ? nullptr
                                        : w->Item(step.item);
        if (!done.empty() && on) {
            const DialogSnapshot now = Snapshot(w);
            const std::string plain = "item " + std::to_string(step.item);
            const size_t at = done.find(plain);
            // "item N" in the log text is replaced with the item's name and label. Hidden items
            // keep the plain number.
            if (at != std::string::npos && !on->hidden)
                done.replace(at, plain.size(), Named(now, *now.Item(step.item)));
        }
        // Confirm and Cancel usually close the dialog, so there is nothing to compare afterward.
        // Check has empty text, so it is not watched either.
        const bool watch = !done.empty() && step.kind != DialogStep::Confirm && step.kind != DialogStep::Cancel;
        DialogLook lookBefore;
        std::function<void(std::vector<std::string>&)> drawingChanges;
        if (watch) {
            lookBefore = Look(*this, w);
            drawingChanges = host.WatchDrawing();
        }
        // said is used only when done is not empty, so the 0 placeholder never indexes the log.
        const size_t said = done.empty() ? 0 : host.Transcript().Show(Seen::DialogUse, id, step.item, done);
        const bool accepted = Play(dialog, step);
        if (!done.empty()) host.Transcript().seen[said].text += StepOutcome(w, step, accepted, refusedBefore);
        // Effects are gathered only for an accepted step whose dialog is still open. The log line
        // then reads, for example, `typed "5" in item 3 "Width": item 4 "Height" now "10"`, with
        // later effects joined by "; ".
        if (watch && accepted && Live(w) && w->state.outcome == DialogSnapshot::Open) {
            std::vector<std::string> effects;
            ItemChanges(lookBefore, Look(*this, w), step, effects);
            drawingChanges(effects);
            std::string& text = host.Transcript().seen[said].text;
            for (size_t i = 0; i < effects.size(); ++i) text += (i ? "; " : ": ") + effects[i];
        }
        // An unexpected refusal is logged as a Problem. A step that was accepted although the
        // script expected a refusal is a Fault. The "why" is worked out only while the window
        // still exists.
        if (!accepted && !step.refused)
            host.Transcript().Problem("dialog " + std::to_string(id) + " turned down " + StepName(step) + ": " +
                                      (Live(w) ? TurnedDownWhy(*this, w, step) : std::string("it closed")));
        else if (accepted && step.refused)
            host.Fault("dialog " + std::to_string(id) + " took " + StepName(step) + ", which should be turned down");
        // Idle is called once after each step that leaves the dialog open, before the next step is
        // taken.
        if (Live(w) && w->state.outcome == DialogSnapshot::Open) dialog->Idle();
    }

    fStack.pop_back();
    // A window disposed of while it ran leaves Run with false. running is not cleared here because
    // the record is gone.
    if (!Live(w)) {
        host.Fault("a dialog's window was disposed of while it ran");
        return false;
    }
    w->running = false;
    return w->state.outcome == DialogSnapshot::Confirmed;
}

std::string DialogDriver::StepOutcome(const DialogWindowRec* w, const DialogStep& step, bool accepted,
                                      int refusedBefore) const {
    // An accepted Confirm that AnyBadValues turned away raises refusedConfirms without closing the
    // dialog. Comparing against the count before the step tells that refusal apart from an
    // ordinary accepted step.
    const bool open = Live(w) && w->state.outcome == DialogSnapshot::Open;
    if (!accepted) return step.refused ? ": turned down, as the script expects" : ": turned down";
    if (open && w->state.refusedConfirms > refusedBefore) return ": refused, the dialog stays open";
    return "";
}

bool DialogDriver::PlayConfirm(TDialog* dialog) {
    DialogWindowRec* w = dialog->fWindow;
    const DialogItemState* ok = w->Item(1);
    // A grey OK turns the step down. A missing item 1 does not stop the confirm.
    if (ok && !ok->Usable()) return false;
    // Bad values keep the dialog open but still count as an accepted step. The refusal is counted,
    // and StepOutcome reports it as refused.
    if (dialog->AnyBadValues()) {
        if (Live(w)) ++w->state.refusedConfirms;
        return true;
    }
    dialog->ExportData();
    // Live is checked again because ExportData runs plug-in code that may dispose of the window.
    if (Live(w)) Close(w, DialogSnapshot::Confirmed);
    return true;
}

// A click at the middle of the row, handed to the list as the host would;
// a double click is the same click, marked as the second.
bool DialogDriver::PlayRow(TDialog* dialog, const DialogStep& step) {
    DialogWindowRec* w = dialog->fWindow;
    DialogItemState* it = w->Item(step.item);
    auto l = w->lists.find(step.item);
    // The row must be within 0 to NumRows() - 1, counted from 0, on a usable item that has a
    // registered list with a ListRec.
    if (!it || !it->Usable() || l == w->lists.end() || !l->second->fList) return false;
    TList* list = l->second;
    if (step.value < 0 || step.value >= list->NumRows()) return false;
    Rect r;
    ListCellRect(list->fList, step.value, &r);
    // The point is the middle of the row's cell. For a box top of 50 and a row height of 16, row 2
    // spans 82 to 98, so the click lands at 90, halfway across the box.
    const Point where{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
    // A double click first sends a plain click. Then, if the same list is still on the item, the
    // second click is sent with doubleClick set, so ListClick reports it as the double.
    if (step.twice) {
        list->fList->doubleClick = false;
        list->Click(where);
        if (!Live(w) || w->lists.find(step.item) == w->lists.end() || w->lists[step.item] != list) return true;
    }
    list->fList->doubleClick = step.twice;
    list->Click(where);
    // The flag is cleared again so that later clicks, such as those from PlayClick on the user
    // item, are single clicks. It is cleared only when the list and its ListRec survived the
    // click.
    if (Live(w) && w->lists.count(step.item) && w->lists[step.item] == list && list->fList)
        list->fList->doubleClick = false;
    return true;
}

void DialogDriver::ConfirmFromCode(DialogWindowRec* w) {
    // ConfirmDialog lets a plug-in close its own dialog from a callback. It follows PlayConfirm,
    // except that a grey OK is not checked and a dialog that is not running is reported as a
    // fault.
    if (!Live(w) || !w->dialog) return;
    if (!w->running) {
        H().Fault("ConfirmDialog on a dialog that is not running");
        return;
    }
    TDialog* dialog = w->dialog;
    if (dialog->AnyBadValues()) {
        if (Live(w)) ++w->state.refusedConfirms;
        return;
    }
    dialog->ExportData();
    if (Live(w)) Close(w, DialogSnapshot::Confirmed);
}

bool DialogDriver::PlayClick(TDialog* dialog, int16_t item, Point where, bool atCentre) {
    DialogWindowRec* w = dialog->fWindow;
    DialogItemState* it = w->Item(item);
    // Missing, hidden or grey items turn the click down before the plug-in is called.
    if (!it || !it->Usable()) return false;
    switch (it->kind) {
        case DialogItemRes::Button:
            // Item 1 confirms, item 2 cancels and closes at once, and any other button goes to
            // ItemHit.
            if (item == 1) return PlayConfirm(dialog);
            if (item == 2) {
                Close(w, DialogSnapshot::Cancelled);
                return true;
            }
            dialog->ItemHit(item);
            return true;
        case DialogItemRes::CheckBox: {
            // The value is flipped before CheckBoxHit, so the plug-in reads the new state.
            it->value = it->value ? 0 : 1;
            const Boolean state = it->value != 0;
            dialog->CheckBoxHit(item, state);
            return true;
        }
        case DialogItemRes::Radio:
            // Every group that contains the item is cleared before it is turned on, so exactly one
            // button of each such group is on afterward.
            for (const auto& group : w->state.radioGroups)
                if (std::find(group.begin(), group.end(), item) != group.end())
                    for (int16_t other : group) w->Item(other)->value = 0;
            it->value = 1;
            dialog->RadioButtonHit(item);
            return true;
        case DialogItemRes::EditText:
            w->state.focus = item;
            // A click on a text field only moves the focus there, with the caret at the end. No
            // update hook is called.
            it->selStart = it->selEnd = static_cast<int16_t>(it->text.size());
            return true;
        case DialogItemRes::UserItem: {
            // A centred click is given relative to the item's box. For a box from 35 to 135 and
            // from 10 to 310, the point is h 150, v 50. A click in the view passes the scripted
            // point unchanged.
            if (atCentre) {
                where.h = static_cast<int16_t>((it->box.right - it->box.left) / 2);
                where.v = static_cast<int16_t>((it->box.bottom - it->box.top) / 2);
            }
            // A registered view takes the click first, then a list on the item, and otherwise
            // UserItemHit.
            if (TDlgView* v = ViewOn(dialog, item)) {
                standin::ClickView(v, where);
            } else if (w->lists.count(item)) {
                w->lists[item]->Click(where);
            } else {
                dialog->UserItemHit(item);
            }
            return true;
        }
        case DialogItemRes::PopUp:
        case DialogItemRes::StaticText:
            return false;
    }
    return false;
}

bool DialogDriver::Play(TDialog* dialog, const DialogStep& step) {
    DialogWindowRec* w = dialog->fWindow;
    switch (step.kind) {
        case DialogStep::SetText: {
            DialogItemState* it = w->Item(step.item);
            if (!it || it->kind != DialogItemRes::EditText || !it->Usable()) return false;
            // Typing replaces the whole text, cut to 255 characters. It then calls the hook twice,
            // first with kEditChanging and then with kEditChanged, the second only if the window
            // still exists.
            it->text = step.text.substr(0, 255);
            it->edited = true;
            it->selStart = it->selEnd = static_cast<int16_t>(it->text.size());
            w->state.focus = step.item;
            dialog->EditTextUpdated(step.item, kEditChanging);
            if (Live(w)) dialog->EditTextUpdated(step.item, kEditChanged);
            return true;
        }
        case DialogStep::Click:
            return PlayClick(dialog, step.item, step.where, true);
        case DialogStep::ClickRow: return PlayRow(dialog, step);
        case DialogStep::ClickView: {
            const DialogItemState* it = w->Item(step.item);
            if (!it || it->kind != DialogItemRes::UserItem) return false;
            return PlayClick(dialog, step.item, step.where, false);
        }
        case DialogStep::ChoosePopUp: {
            DialogItemState* it = w->Item(step.item);
            auto p = w->popUps.find(step.item);
            // A pop-up is chosen only when it is registered with AddPopUp, usable and visible, and
            // when the entry is in range and enabled.
            if (!it || p == w->popUps.end() || !it->Usable() || !p->second->fVisible) return false;
            TPopUp* pop = p->second;
            if (!Live(pop->fMenu) || step.value < 1 || static_cast<size_t>(step.value) > pop->fMenu->texts.size() ||
                !pop->fMenu->enabled[step.value - 1])
                return false;
            // pendingChoice carries the scripted entry to TPopUp::DoIt and is cleared afterward,
            // so a DoIt from anywhere else gives 0. The step counts as accepted even when DoIt
            // gives 0, but PopUpHit is then not called.
            w->pendingChoice = step.value;
            const int16_t choice = pop->DoIt();
            if (Live(w)) w->pendingChoice = 0;
            if (choice > 0 && Live(w)) dialog->PopUpHit(step.item, choice);
            return true;
        }
        case DialogStep::Confirm:
            return PlayConfirm(dialog);
        case DialogStep::Cancel:
            Close(w, DialogSnapshot::Cancelled);
            return true;
        case DialogStep::PressReturn:
            // Return confirms through item 1 when that is the default. Another positive default is
            // clicked at its centre, and a default of 0 or below turns the step down.
            if (dialog->fDefaultItem == 1) return PlayConfirm(dialog);
            return dialog->fDefaultItem > 0 && PlayClick(dialog, dialog->fDefaultItem, step.where, true);
        case DialogStep::Check:
            // The check sees a snapshot, not the live state. It is always accepted and changes
            // nothing.
            if (step.check) step.check(Snapshot(w));
            return true;
    }
    return false;
}

}  // namespace standin

// ---------------------------------------------------------------- TDialog

// Released without Free: the window goes anyway, so nothing keeps pointing
// at the dead dialog, but the plug-in broke the protocol.
TDialog::~TDialog() {
    // After Free, both fWindow and fViews are null, so a freed dialog is destroyed without a word.
    if (!fWindow && !fViews) return;
    if (ToolboxHost::Current()) H().Fault("a dialog was released without Free");
    if (ToolboxHost::Current() && D().Live(fWindow)) D().DisposeWindow(fWindow);
}

void TDialog::Free() {
    // The window goes first, which reports a fault if it is still running. Each view then gets
    // Free before it is deleted, and the pointer array goes last.
    DisposeDialog();
    if (fViews) {
        for (TDlgView* v : ViewsOf(this)) {
            v->Free();
            delete v;
        }
        delete fViews;
        fViews = nullptr;
    }
}

Boolean TDialog::DoDialog() {
    DialogDriver& d = D();
    // A dialog that IVLDialog never set up, or whose window was disposed of, is reported and gives
    // false.
    if (!d.Live(fWindow)) {
        H().Fault("DoDialog of a dialog that IVLDialog did not set up");
        return false;
    }
    if (fWindow->running) {
        H().Fault(Name(fWindow) + " was run again while it ran");
        return false;
    }
    // The window becomes the port with item 0, so whatever Prep draws goes to the dialog's own
    // record.
    d.port = fWindow;
    d.portItem = 0;
    // The order is Prep, ImportData, First and then Run. A false from either of the first two
    // gives false without showing the window. The window is checked again after First because
    // plug-in code ran.
    if (!Prep() || !ImportData()) return false;
    First();
    if (!d.Live(fWindow)) return false;
    return d.Run(this);
}

void TDialog::ShowWindo() {
    if (!D().Live(fWindow)) return;
    // shown is set before drawing. RedrawItem and Update draw only once it is set, so redraws
    // requested in Prep or First only count.
    fWindow->shown = true;
    for (TDlgView* v : ViewsOf(this)) standin::DrawView(v);
    standin::DrawDialogExtras(this);
}

void TDialog::DisposeDialog() {
    if (!fWindow) return;
    // Disposing of a running dialog is reported, yet the window is still disposed of, and Run then
    // finds it gone.
    if (D().Live(fWindow) && fWindow->running) H().Fault(Name(fWindow) + " was disposed of while it ran");
    D().DisposeWindow(fWindow);
    fWindow = nullptr;
}

// The defaults are hooks that do nothing. A plug-in's dialog overrides the ones it needs, which
// Run, Play and DoDialog call.
void TDialog::UpdateBehind() {}
void TDialog::CheckUserItems() {}
void TDialog::DrawExtras() {}
void TDialog::Activate(Boolean) {}
void TDialog::InitQDGlobals() { standin::ArrowCursor(&fQD.arrow); }
Boolean TDialog::Prep() { return true; }
Boolean TDialog::ImportData() { return true; }
void TDialog::First() {}
void TDialog::ExportData() {}
// With this default, confirming always closes the dialog. An override that gives true keeps the
// dialog open and counts a refused confirm.
Boolean TDialog::AnyBadValues() { return false; }
void TDialog::UserItemHit(int16_t) {}
void TDialog::ItemHit(int16_t) {}
void TDialog::CheckBoxHit(int16_t, Boolean) {}
void TDialog::RadioButtonHit(int16_t) {}
void TDialog::PopUpHit(int16_t, int16_t) {}
void TDialog::EditTextUpdated(int16_t, int16_t) {}
Boolean TDialog::UserItemGrayed(int16_t) { return false; }
void TDialog::DrawGrayUserItem(int16_t) {}
Boolean TDialog::PreFilter(int16_t*) { return false; }
Boolean TDialog::PostFilter(int16_t*) { return false; }
void TDialog::Idle() {}

// ---- item values

Boolean TDialog::GetDlgCoord(int16_t item, int32_t& value) {
    std::string text;
    double units;
    // The text is read in document units with the unit mark allowed. Then it is scaled and
    // rounded: at 72 per unit, "1.5" gives 108.
    if (!GetText(this, item, text, "GetDlgCoord") || !ParseNumber(text, units, {H().Units().mark})) return false;
    return RoundCoord(units * CoordsPerUnit(), &value);
}

void TDialog::PutDlgCoord(int16_t item, int32_t value, Boolean select) {
    // The stored coordinate is divided back into units, with enough decimals for perUnit. At 72
    // per unit, 108 is written as 1.5 with 2 decimals.
    const int32_t perUnit = CoordsPerUnit();
    PutText(this, item, standin::DecimalText(static_cast<double>(value) / perUnit, CoordDecimals(perUnit), true),
            select, "PutDlgCoord");
}

Boolean TDialog::GetDlgAngle(int16_t item, double& degrees) {
    std::string text;
    // Either encoding of the degree sign is accepted after the number.
    return GetText(this, item, text, "GetDlgAngle") && ParseNumber(text, degrees, {kDegreeMarks[0], kDegreeMarks[1]});
}

void TDialog::PutDlgAngle(int16_t item, double degrees, Boolean select) {
    // Angles are written with 9 decimals.
    PutText(this, item, standin::DecimalText(degrees, 9, true), select, "PutDlgAngle");
}

Boolean TDialog::GetDlgDouble(int16_t item, double& value) {
    std::string text;
    return GetText(this, item, text, "GetDlgDouble") && ParseNumber(text, value);
}

// About ten significant digits, however large or small the value.
void TDialog::PutDlgDouble(int16_t item, double value, Boolean select) {
    PutText(this, item, standin::SignificantText(value, 10), select, "PutDlgDouble");
}

Boolean TDialog::GetDlgLong(int16_t item, int32_t& value) {
    std::string text;
    long long v;
    // Text that is not a whole number within the int32 range gives false and leaves value as it
    // was.
    if (!GetText(this, item, text, "GetDlgLong") ||
        !ParseInteger(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

void TDialog::PutDlgLong(int16_t item, int32_t value, Boolean select) {
    PutText(this, item, std::to_string(value), select, "PutDlgLong");
}

Boolean TDialog::GetDlgWord(int16_t item, int16_t& value) {
    std::string text;
    long long v;
    // The same whole-number reading as GetDlgLong, within the int16 range. So "40000" is turned
    // down instead of wrapping.
    if (!GetText(this, item, text, "GetDlgWord") ||
        !ParseInteger(text, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), v))
        return false;
    value = static_cast<int16_t>(v);
    return true;
}

void TDialog::PutDlgWord(int16_t item, int16_t value, Boolean select) {
    PutText(this, item, std::to_string(value), select, "PutDlgWord");
}

Boolean TDialog::GetDlgString(int16_t item, StringPtr text) {
    std::string s;
    // The text is handed back as a Pascal string through ToPStr.
    if (!GetText(this, item, s, "GetDlgString")) return false;
    ToPStr(s, text);
    return true;
}

void TDialog::PutDlgString(int16_t item, ConstStringPtr text, Boolean select) {
    PutText(this, item, FromPStr(text), select, "PutDlgString");
}

Boolean TDialog::GetDlgChkRadio(int16_t item) {
    // A missing item reads as off, after ItemOf has reported it.
    DialogItemState* it = ItemOf(fWindow, item, "GetDlgChkRadio");
    return it && it->value != 0;
}

void TDialog::PutDlgChkRadio(int16_t item, Boolean on) {
    DialogItemState* it = ItemOf(fWindow, item, "PutDlgChkRadio");
    if (!it) return;
    // Turning a radio button on turns the rest of its group off.
    if (on && it->kind == DialogItemRes::Radio)
        for (const auto& group : fWindow->state.radioGroups)
            if (std::find(group.begin(), group.end(), item) != group.end())
                for (int16_t other : group) fWindow->Item(other)->value = 0;
    it->value = on ? 1 : 0;
}

// ---- radio groups, pop-ups, lists, help, redraws

int16_t TDialog::AddRadioGroup(int16_t first, int16_t last, int16_t selected) {
    // Both ends must exist, and first must not come after last. Either failure is reported and
    // gives -1.
    if (!ItemOf(fWindow, first, "AddRadioGroup") || !ItemOf(fWindow, last, "AddRadioGroup")) return -1;
    if (first > last) {
        H().Fault("AddRadioGroup with its first item after its last");
        return -1;
    }
    std::vector<int16_t> group;
    // Items that are not radio buttons are reported but still join the group. Only the item
    // numbered selected is turned on: AddRadioGroup(4, 6, 5) turns 5 on and 4 and 6 off, and for
    // the dialog's first group it gives 0. A selected number outside the range leaves every item
    // off.
    for (int16_t n = first; n <= last; ++n) {
        DialogItemState* it = fWindow->Item(n);
        if (it->kind != DialogItemRes::Radio)
            H().Fault("AddRadioGroup: item " + std::to_string(n) + " of " + Name(fWindow) + " is no radio button");
        it->value = n == selected ? 1 : 0;
        group.push_back(n);
    }
    fWindow->state.radioGroups.push_back(group);
    // The group's index is its position among the window's groups, counted from 0. It is the
    // number SelectedRadioButton takes.
    return static_cast<int16_t>(fWindow->state.radioGroups.size() - 1);
}

int16_t TDialog::SelectedRadioButton(int16_t group) {
    if (!D().Live(fWindow) || group < 0 || static_cast<size_t>(group) >= fWindow->state.radioGroups.size()) return -1;
    // The first button of the group that is on is given, or -1 if none is on or the group index is
    // out of range.
    for (int16_t n : fWindow->state.radioGroups[static_cast<size_t>(group)])
        if (fWindow->Item(n)->value) return n;
    return -1;
}

void TDialog::AddPopUp(TPopUp* popUp) {
    if (!popUp || !D().Live(fWindow)) return;
    if (popUp->fWindow != fWindow) {
        H().Fault("AddPopUp of a pop-up made for another window");
        return;
    }
    // Pop-ups are keyed by item number, so a second pop-up on the same item replaces the first.
    // Only registered pop-ups take scripted choices and appear in snapshots.
    fWindow->popUps[popUp->fItem] = popUp;
}

void TDialog::AddList(TList* list) {
    if (!list || !D().Live(fWindow)) return;
    if (list->fWindow != fWindow) {
        H().Fault("AddList of a list made for another window");
        return;
    }
    // As with pop-ups, a later list on the same item replaces the earlier one. PlayRow and Look
    // find lists only through this map.
    fWindow->lists[list->fItem] = list;
}

void TDialog::SetHelpView(int16_t item, int16_t list) {
    if (!ItemOf(fWindow, item, "SetHelpView")) return;
    fWindow->state.helpView = item;
    fWindow->state.helpList = list;
}

void TDialog::RedrawItem(int16_t item) {
    DialogItemState* it = ItemOf(fWindow, item, "RedrawItem");
    if (!it) return;
    // The count goes up even before the window is shown. Drawing happens only afterward.
    ++it->redraws;
    if (!fWindow->shown) return;
    if (TDlgView* v = ViewOn(this, item)) standin::DrawView(v);
    auto p = fWindow->popUps.find(item);
    if (p != fWindow->popUps.end()) p->second->Draw();
}

void TDialog::GrayItem(int16_t item, Boolean gray) {
    // This sets only the greyed flag. HighlightControl's hilite 255 is a second, separate way to
    // make an item grey.
    if (DialogItemState* it = ItemOf(fWindow, item, "GrayItem")) it->greyed = gray != 0;
}

void TDialog::Update() {
    // Nothing is drawn until ShowWindo has run. Every view is then redrawn, followed by the
    // dialog's extras.
    if (!D().Live(fWindow) || !fWindow->shown) return;
    for (TDlgView* v : ViewsOf(this)) standin::DrawView(v);
    standin::DrawDialogExtras(this);
}

void TDialog::InitEdText(int16_t item) {
    // edited is set again by each scripted SetText, so ItemWasEdited reports typing since the last
    // InitEdText.
    if (DialogItemState* it = ItemOf(fWindow, item, "InitEdText")) it->edited = false;
}

Boolean TDialog::ItemWasEdited(int16_t item) {
    DialogItemState* it = ItemOf(fWindow, item, "ItemWasEdited");
    return it && it->edited;
}

// ---------------------------------------------------------------- TVLDialog

void TVLDialog::Free() { TDialog::Free(); }
void TVLDialog::ShowWindo() { TDialog::ShowWindo(); }
void TVLDialog::DisposeDialog() { TDialog::DisposeDialog(); }
void TVLDialog::UpdateBehind() { TDialog::UpdateBehind(); }
void TVLDialog::InitQDGlobals() { TDialog::InitQDGlobals(); }

// The order is: resource, item count, not already set up. A missing resource gives false with no
// fault.
Boolean TVLDialog::IVLDialog(int16_t id, int16_t itemCount, CallBackBlock* cbp) {
    fCBP = cbp;
    const standin::DialogRes* res = standin::CallerResources().Dialog(id);
    if (!res) return false;
    int16_t count = 0;
    for (const standin::DialogItemRes& r : res->items) count = std::max(count, r.number);
    // The count is the highest item number, as NewWindow reckons it, so it must equal itemCount
    // exactly.
    if (count != itemCount) {
        H().Fault("dialog " + std::to_string(id) + " has " + std::to_string(count) + " items, the plug-in expects " +
                  std::to_string(itemCount));
        return false;
    }
    if (fWindow) {
        H().Fault("IVLDialog of a dialog that is already set up");
        return false;
    }
    if (!fViews) {
        // Each cell holds one TDlgView pointer, which ViewsOf copies back out.
        fViews = new TArrayHandler(static_cast<int16_t>(sizeof(TDlgView*)));
        if (!fViews) return false;
    }
    fWindow = D().NewWindow(*res, this);
    // The default item 1 makes PressReturn confirm until the plug-in changes it.
    fDefaultItem = 1;
    ToolboxHost& host = H();
    std::memset(&fUnits, 0, sizeof fUnits);
    const standin::ToolboxUnits units = host.Units();
    fUnits.fUnitsPerInch = units.perInch;
    fUnits.fScale = DoubleToExtended(units.scale);
    // The mark is cut to fit fMark, leaving one byte free.
    ToPStr(units.mark, fUnits.fMark, sizeof fUnits.fMark - 1);
    InitQDGlobals();
    return true;
}

// ---------------------------------------------------------------- TDlgView

TDlgView::~TDlgView() {}
void TDlgView::Free() {}
void TDlgView::Draw() {}
void TDlgView::Gray() {}
void TDlgView::DoMouseDown(Point) {}

Boolean TDlgView::IDlgView(DialogWindow window, int16_t item) {
    // The box is copied when the view is set up. Boxes changed later are not seen by the view's
    // fBox, fWidth or fHeight.
    if (!D().Live(window) || !window->Item(item)) return false;
    fWindow = window;
    fItem = item;
    fBox = window->Item(item)->box;
    fWidth = static_cast<int16_t>(fBox.right - fBox.left);
    fHeight = static_cast<int16_t>(fBox.bottom - fBox.top);
    return true;
}

void TDlgView::KT_SetUserOrigin() {
    // The origin moves only while this view's window is the port.
    if (D().Live(fWindow) && D().port == fWindow) standin::PlaceViewOrigin(this);
}

// ---------------------------------------------------------------- TPopUp

TPopUp::~TPopUp() {
    // Free needs the driver, so with no host left the pop-up is destroyed without unregistering or
    // freeing its menu.
    if (ToolboxHost::Current()) TPopUp::Free();
}

// The last parameter is ignored. The pop-up still has to be added with AddPopUp before the
// dialog's scripts can choose from it.
Boolean TPopUp::IPopUp(DialogWindow window, int16_t item, int16_t labelItem, int16_t menuId, int16_t) {
    if (!D().Live(window) || !window->Item(item)) return false;
    const std::vector<std::string>* entries = standin::CallerResources().Menu(menuId);
    if (!entries) return false;
    // Any earlier menu is disposed of. A null fMenu is ignored there.
    D().DisposeMenu(fMenu);
    fWindow = window;
    fItem = item;
    fLabelItem = labelItem;
    fMenuId = menuId;
    fMenu = D().NewMenu(menuId, *entries);
    // The choice starts at 1, or at 0 when the menu has no entries.
    fChoice = entries->empty() ? 0 : 1;
    fVisible = true;
    return true;
}

void TPopUp::Free() {
    if (D().Live(fWindow)) {
        auto p = fWindow->popUps.find(fItem);
        // The pop-up is unregistered only if the map entry for its item still points at this one,
        // so a replacement on the same item stays.
        if (p != fWindow->popUps.end() && p->second == this) fWindow->popUps.erase(p);
    }
    D().DisposeMenu(fMenu);
    fMenu = nullptr;
    fWindow = nullptr;
}

// The entry the scripted user is choosing.
int16_t TPopUp::DoIt() {
    // Outside a scripted ChoosePopUp, pendingChoice is 0, so nothing changes and 0 is given.
    if (!D().Live(fWindow) || fWindow->pendingChoice <= 0) return 0;
    const int16_t entry = fWindow->pendingChoice;
    NewChoice(entry);
    return entry;
}

void TPopUp::NewChoice(int16_t choice) {
    fChoice = choice;
    // NewChoice redraws and SetChoice does not. Neither checks the choice against the entries.
    Draw();
}

void TPopUp::Draw() {}
void TPopUp::Resize() {}
void TPopUp::SetChoice(int16_t choice) { fChoice = choice; }

Boolean TPopUp::AppendItem(ConstStringPtr text) {
    if (!D().Live(fMenu)) return false;
    fMenu->texts.push_back(FromPStr(text));
    fMenu->enabled.push_back(true);
    return true;
}

Boolean TPopUp::InsertItem(ConstStringPtr text, int16_t after) {
    if (!D().Live(fMenu)) return false;
    // Negative values of after count as 0, and values beyond the entries append. With 3 entries,
    // after 2 makes the new text entry 3, and after 9 makes it entry 4.
    const size_t at = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(after, 0)), fMenu->texts.size());
    fMenu->texts.insert(fMenu->texts.begin() + static_cast<std::ptrdiff_t>(at), FromPStr(text));
    fMenu->enabled.insert(fMenu->enabled.begin() + static_cast<std::ptrdiff_t>(at), true);
    return true;
}

void TPopUp::DeleteItem(int16_t entry) {
    if (!D().Live(fMenu) || entry < 1 || static_cast<size_t>(entry) > fMenu->texts.size()) return;
    fMenu->texts.erase(fMenu->texts.begin() + (entry - 1));
    fMenu->enabled.erase(fMenu->enabled.begin() + (entry - 1));
    // The choice is pulled back to the last entry, or to 0 when the menu becomes empty.
    if (fChoice > CountItems()) fChoice = CountItems();
}

void TPopUp::SetItemText(int16_t entry, ConstStringPtr text) {
    if (!D().Live(fMenu) || entry < 1 || static_cast<size_t>(entry) > fMenu->texts.size()) return;
    fMenu->texts[static_cast<size_t>(entry) - 1] = FromPStr(text);
}

void TPopUp::GetItemText(int16_t entry, StringPtr text) {
    if (!D().Live(fMenu) || entry < 1 || static_cast<size_t>(entry) > fMenu->texts.size()) {
        // Entries that are out of range, or a menu that is gone, give an empty Pascal string.
        text[0] = 0;
        return;
    }
    ToPStr(fMenu->texts[static_cast<size_t>(entry) - 1], text);
}

int16_t TPopUp::CountItems() const { return D().Live(fMenu) ? static_cast<int16_t>(fMenu->texts.size()) : 0; }

// A hidden pop-up turns down scripted choices, and its item shows as hidden in snapshots.
void TPopUp::Show(Boolean visible) { fVisible = visible != 0; }

// ---------------------------------------------------------------- TList

TList::~TList() {
    // As with TPopUp, without a host the list is destroyed without unregistering or freeing its
    // ListRec.
    if (ToolboxHost::Current()) TList::Free();
}

Boolean TList::IList(CallBackBlock* cbp, DialogWindow window, int16_t item, int16_t rowHeight, int16_t cellSize,
                     int16_t maxRows, int16_t options) {
    // A cell size of 0 is allowed. A negative size, a dead window or a missing item gives false
    // before anything changes.
    if (!D().Live(window) || !window->Item(item) || cellSize < 0) return false;
    delete fList;
    fList = new ListRec;
    fList->box = window->Item(item)->box;
    // A row height of 0 or below becomes 16 for the cells' geometry. fRowHeight keeps the value
    // given.
    fList->rowHeight = rowHeight > 0 ? rowHeight : 16;
    fCBP = cbp;
    fWindow = window;
    fItem = item;
    fRowHeight = rowHeight;
    fCellSize = cellSize;
    fMaxRows = maxRows;
    fOptions = options;
    return true;
}

void TList::Free() {
    if (D().Live(fWindow)) {
        auto l = fWindow->lists.find(fItem);
        // As with pop-ups, only this list's own entry in the map is removed.
        if (l != fWindow->lists.end() && l->second == this) fWindow->lists.erase(l);
    }
    delete fList;
    fList = nullptr;
    fWindow = nullptr;
}

void TList::_Draw() {}
void TList::_Activate(Boolean) {}
void TList::DoCheckBox(int16_t) {}

void TList::DoDoubleClick(int16_t row) {
    // The hook gets a pointer to the row's cell bytes. Rows out of range are ignored.
    if (fList && row >= 0 && row < NumRows()) RowDoubleClicked(fList->cells[static_cast<size_t>(row)].data());
}

void TList::DoSingleClick(int16_t row) {
    if (fList && row >= 0 && row < NumRows()) RowSingleClicked(fList->cells[static_cast<size_t>(row)].data());
}

void TList::RowDoubleClicked(const void*) {}
void TList::RowSingleClicked(const void*) {}

int16_t TList::AddRows(int16_t count) {
    if (!fList || count < 0) return -1;
    const size_t first = fList->cells.size();
    // A fMaxRows of 0 or below means a cap of 32767, which keeps row numbers within int16. With 3
    // rows and a limit of 5, AddRows(2) gives 3, and a later AddRows(1) gives -1.
    const size_t limit = fMaxRows > 0 ? static_cast<size_t>(fMaxRows) : 32767;
    if (first + static_cast<size_t>(count) > limit) return -1;
    for (int16_t i = 0; i < count; ++i) {
        // New cells are fCellSize zero bytes each, unselected, with the selection list kept in
        // step with the cells.
        fList->cells.emplace_back(static_cast<size_t>(fCellSize), 0);
        fList->selected.push_back(false);
    }
    return static_cast<int16_t>(first);
}

void TList::DeleteAllRows() {
    if (!fList) return;
    fList->cells.clear();
    fList->selected.clear();
}

int16_t TList::NumRows() const { return fList ? static_cast<int16_t>(fList->cells.size()) : 0; }

Boolean TList::SetCell(int16_t row, const void* data) {
    if (!fList || row < 0 || row >= NumRows()) return false;
    // Exactly fCellSize bytes are copied into or out of the row, so data must hold at least that
    // many.
    std::memcpy(fList->cells[static_cast<size_t>(row)].data(), data, static_cast<size_t>(fCellSize));
    return true;
}

Boolean TList::GetCell(int16_t row, void* data) const {
    if (!fList || row < 0 || row >= NumRows()) return false;
    std::memcpy(data, fList->cells[static_cast<size_t>(row)].data(), static_cast<size_t>(fCellSize));
    return true;
}

void TList::SelectRow(int16_t row, Boolean on) {
    if (!fList || row < 0 || row >= NumRows()) return;
    // When bit 128 of fSelFlags is set, turning a row on first clears every other row. Turning a
    // row off never touches the others.
    if (on && (fSelFlags & 128))
        std::fill(fList->selected.begin(), fList->selected.end(), false);
    fList->selected[static_cast<size_t>(row)] = on != 0;
}

int16_t TList::NextSelected(int16_t from) const {
    if (!fList) return -1;
    // A negative start counts as 0. The search gives the first selected row from there on, or -1.
    for (int16_t r = std::max<int16_t>(from, 0); r < NumRows(); ++r)
        if (fList->selected[static_cast<size_t>(r)]) return r;
    return -1;
}

// ---------------------------------------------------------------- toolbox calls

extern "C" {

void GetDialogItemInfo(DialogWindow window, int16_t item, int16_t* kind, Handle* control, Rect* box) {
    DialogItemState* it = ItemOf(window, item, "GetDialogItemInfo");
    // Each output pointer may be null. For a missing item, every output that is given is zeroed.
    if (!it) {
        if (kind) *kind = 0;
        if (control) *control = 0;
        if (box) *box = Rect{0, 0, 0, 0};
        return;
    }
    if (kind) {
        switch (it->kind) {
            case standin::DialogItemRes::Button: *kind = kDialogButton; break;
            case standin::DialogItemRes::EditText: *kind = kDialogEditText; break;
            case standin::DialogItemRes::CheckBox: *kind = kDialogCheckBox; break;
            case standin::DialogItemRes::Radio: *kind = kDialogRadio; break;
            case standin::DialogItemRes::PopUp: *kind = kDialogPopUp; break;
            case standin::DialogItemRes::UserItem: *kind = kDialogUserItem; break;
            case standin::DialogItemRes::StaticText: *kind = kDialogStaticText; break;
        }
    }
    // Asking for the handle makes one on first use and registers it for the control calls below.
    if (control) *control = D().ControlHandle(window, item);
    if (box) *box = it->box;
}

}  // extern "C"

namespace {
DialogItemState* ControlItem(Handle control, const char* call) {
    // Only handles made by GetDialogItemInfo, for windows still open, resolve to an item.
    auto [w, item] = D().Control(control);
    if (!w) {
        H().Fault(std::string(call) + " with a handle that names no item of an open dialog");
        return nullptr;
    }
    return w->Item(item);
}
}  // namespace

extern "C" {

void SetControlSetting(Handle control, int16_t value) {
    // The value is stored as given. Unlike the scripted clicks, it does not clear the other
    // buttons of a radio group.
    if (DialogItemState* it = ControlItem(control, "SetControlSetting")) it->value = value;
}

int16_t GetControlSetting(Handle control) {
    DialogItemState* it = ControlItem(control, "GetControlSetting");
    return it ? it->value : 0;
}

void HighlightControl(Handle control, int16_t hilite) {
    if (DialogItemState* it = ControlItem(control, "HighlightControl")) it->hilite = hilite;
}

void SetDialogItemText(Handle control, ConstStringPtr text) {
    if (DialogItemState* it = ControlItem(control, "SetDialogItemText")) {
        it->text = FromPStr(text);
        it->putByPlugIn = true;
        // As with PutText, the text counts as filled by the plug-in, and the caret goes to the
        // end. The focus is not moved.
        it->selStart = it->selEnd = static_cast<int16_t>(it->text.size());
    }
}

void GetDialogItemText(Handle control, Str255 text) {
    DialogItemState* it = ControlItem(control, "GetDialogItemText");
    // An unknown handle gives an empty string, after the fault.
    ToPStr(it ? it->text : std::string(), text);
}

void SelectDialogText(DialogWindow window, int16_t item, int16_t start, int16_t end) {
    DialogItemState* it = ItemOf(window, item, "SelectDialogText");
    if (!it) return;
    const int16_t len = static_cast<int16_t>(it->text.size());
    window->state.focus = item;
    // start is clamped into 0 to len, and end into start to len. With 5 characters, (-2, 9)
    // selects 0 to 5, and (4, 1) gives a caret at 4.
    it->selStart = std::clamp<int16_t>(start, 0, len);
    it->selEnd = std::clamp<int16_t>(end, it->selStart, len);
}

void HideDialogEntry(DialogWindow window, int16_t item) {
    if (DialogItemState* it = ItemOf(window, item, "HideDialogEntry")) it->hidden = true;
}

void ShowDialogEntry(DialogWindow window, int16_t item) {
    if (DialogItemState* it = ItemOf(window, item, "ShowDialogEntry")) it->hidden = false;
}

void SetAlertTexts(ConstStringPtr t0, ConstStringPtr t1, ConstStringPtr t2, ConstStringPtr t3) {
    ConstStringPtr texts[4] = {t0, t1, t2, t3};
    // These fill the texts that ^0 to ^3 stand for in static text, for every dialog shown
    // afterward.
    for (int i = 0; i < 4; ++i) D().alertTexts[i] = FromPStr(texts[i]);
}

void DisableMenuEntry(MenuRef menu, int16_t entry) {
    if (!D().Live(menu)) {
        H().Fault("DisableMenuEntry of a menu that does not exist");
        return;
    }
    // Entries out of range are ignored silently. Only a menu that is not alive is reported.
    if (entry >= 1 && static_cast<size_t>(entry) <= menu->enabled.size()) menu->enabled[entry - 1] = false;
}

void EnableMenuEntry(MenuRef menu, int16_t entry) {
    if (!D().Live(menu)) {
        H().Fault("EnableMenuEntry of a menu that does not exist");
        return;
    }
    if (entry >= 1 && static_cast<size_t>(entry) <= menu->enabled.size()) menu->enabled[entry - 1] = true;
}

}  // extern "C"

// ---------------------------------------------------------------- list boxes and dialogs from code

extern "C" {

Boolean ListClick(ListRef list, Point where, int16_t) {
    if (!list) return false;
    // Only the row whose cell holds the point gets selected, and every other row is cleared. A
    // point outside every row leaves the selection unchanged. The result is the doubleClick flag
    // PlayRow sets, not anything about timing.
    for (size_t r = 0; r < list->cells.size(); ++r) {
        Rect cell;
        ListCellRect(list, static_cast<int16_t>(r), &cell);
        if (!PointInRect(where, &cell)) continue;
        std::fill(list->selected.begin(), list->selected.end(), false);
        list->selected[r] = true;
        break;
    }
    return list->doubleClick;
}

int16_t ListNextSelected(ListRef list, int16_t from) {
    if (!list) return -1;
    // A negative start counts as 0. The result is -1 when no row from there on is selected.
    for (size_t r = static_cast<size_t>(std::max<int16_t>(from, 0)); r < list->selected.size(); ++r)
        if (list->selected[r]) return static_cast<int16_t>(r);
    return -1;
}

void ListCellRect(ListRef list, int16_t row, Rect* r) {
    if (!r) return;
    *r = Rect{0, 0, 0, 0};
    // An empty rectangle is given for a row that does not exist.
    if (!list || row < 0 || static_cast<size_t>(row) >= list->cells.size()) return;
    // Row tops step down from the box's top by the row height: with a top of 50 and a height of
    // 16, row 2 spans 82 to 98. A row whose bottom would pass INT16_MAX gets an empty rectangle.
    const int32_t top = list->box.top + static_cast<int32_t>(row) * list->rowHeight;
    if (top + list->rowHeight > INT16_MAX) return;
    *r = Rect{static_cast<int16_t>(top), list->box.left, static_cast<int16_t>(top + list->rowHeight), list->box.right};
}

Boolean ListGetCellData(ListRef list, int16_t row, void* data, int16_t* length) {
    if (!list || !data || !length || row < 0 || static_cast<size_t>(row) >= list->cells.size()) return false;
    const std::vector<uint8_t>& cell = list->cells[static_cast<size_t>(row)];
    // *length caps the copy going in, and on return it holds the bytes copied. With an 8-byte
    // cell, a length of 4 copies 4 bytes and a length of 20 copies 8.
    const size_t n = std::min<size_t>(cell.size(), static_cast<size_t>(std::max<int16_t>(*length, 0)));
    if (n) std::memcpy(data, cell.data(), n);
    *length = static_cast<int16_t>(n);
    return true;
}

void ConfirmDialog(DialogWindow window) {
    // Without a current host the call does nothing, since there is no driver to hold the dialog.
    if (!standin::ToolboxHost::Current()) return;
    D().ConfirmFromCode(window);
}

}  // extern "C"
