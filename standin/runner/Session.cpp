/*
 * Reads a JSON session script into Session, SessionStep, ToolEvent, DragScript and DialogStep
 * values, then plays it against a Host while writing a readable log. Reading goes from
 * ParseSession through ParseStep to ParseEvent, ParseDrag, ParseAnswers and ParseDialogStep. Each
 * of these throws JsonBad carrying a path-like place such as "/steps/3/events/0", and ParseSession
 * turns that into the error text. Playing needs Load before Play, because PlayMenu and PlayTool
 * quietly return for a plug-in that Find cannot see. The player shares three pieces of state
 * across calls: fSeenMark, its cursor into the host transcript's seen list, which LogSeen
 * advances; fResults, which KeepResult fills and PlayUndo prunes; and fProblems, counting script
 * mismatches. Finish runs once, explicitly or from the destructor, to release the plug-ins and
 * check memory.
 */
#include "standin/runner/Session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <ostream>
#include <sstream>

#include "standin/runner/DrawingIO.h"
#include "standin/toolbox/ItemLabel.h"
#include "standin/toolbox/LogText.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/toolbox/JsonReader.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/Symbols.h"

namespace standin {

using json = Json;

// ---------------------------------------------------------------- reading

namespace {

using Bad = JsonBad;

// The bounds given to WholeNumber are the int16_t limits, so any accepted value fits the cast,
// negative ids included.
int16_t DialogId(const json& v, const std::string& where) {
    return static_cast<int16_t>(WholeNumber(v, INT16_MIN, INT16_MAX, "a dialog id", where));
}

// A step is either a bare string shorthand ("confirm", "cancel", "return") or an object with
// exactly one action key. "dialog" and "refused" are optional qualifiers that do not count as
// actions. For example, {"click": 3, "dialog": 128} gives a Click on item 3 in dialog 128.
// {"click": 3, "confirm": true} counts two actions and is rejected at the end.
DialogStep ParseDialogStep(const json& v, const std::string& where) {
    DialogStep s;
    if (v.is_string()) {
        const std::string& k = v.get_ref<const std::string&>();
        if (k == "confirm") s.kind = DialogStep::Confirm;
        else if (k == "cancel") s.kind = DialogStep::Cancel;
        else if (k == "return") s.kind = DialogStep::PressReturn;
        else throw Bad{where, "a dialog step is \"confirm\", \"cancel\", \"return\" or an object"};
        return s;
    }
    // Anything other than a string or an object, such as a number or a list, cannot be a step.
    if (!v.is_object()) throw Bad{where, "a dialog step is \"confirm\", \"cancel\", \"return\" or an object"};
    // Lists every key an object step may carry; which of the action keys may appear together is
    // enforced by the action count, not here.
    OnlyKeys(v, where,
             {"dialog", "refused", "type", "click", "choose", "clickView", "confirm", "cancel", "return", "clickRow",
              "doubleClickRow"},
             "a dialog step");
    // Every action branch below overwrites s.kind, so with two action keys the later branch would
    // silently win; counting them lets the check after the branches reject that instead.
    int actions = 0;
    // Dialog item numbers start from 1, unlike row numbers in clickRow, which start from 0.
    auto item = [&](const json& x, const std::string& w) {
        return static_cast<int16_t>(WholeNumber(x, 1, INT16_MAX, "an item number", w));
    };
    if (v.contains("type")) {
        ++actions;
        const json& t = v["type"];
        std::string w = Sub(where, "type");
        // Requires exactly two elements with the second a string; the text is stored as given, so
        // an empty string is a valid value to type.
        if (!t.is_array() || t.size() != 2 || !t[1].is_string()) throw Bad{w, "type is [item, \"text\"]"};
        s.kind = DialogStep::SetText;
        s.item = item(t[0], Sub(w, 0));
        s.text = t[1].get<std::string>();
    }
    if (v.contains("click")) {
        ++actions;
        s.kind = DialogStep::Click;
        s.item = item(v["click"], Sub(where, "click"));
    }
    if (v.contains("choose")) {
        ++actions;
        const json& t = v["choose"];
        std::string w = Sub(where, "choose");
        if (!t.is_array() || t.size() != 2) throw Bad{w, "choose is [item, entry]"};
        s.kind = DialogStep::ChoosePopUp;
        s.item = item(t[0], Sub(w, 0));
        // Pop-up entries are counted from 1, like items.
        s.value = static_cast<int16_t>(WholeNumber(t[1], 1, INT16_MAX, "an entry number", Sub(w, 1)));
    }
    if (v.contains("clickView")) {
        ++actions;
        const json& t = v["clickView"];
        std::string w = Sub(where, "clickView");
        if (!t.is_array() || t.size() != 3) throw Bad{w, "clickView is [item, h, v]"};
        s.kind = DialogStep::ClickView;
        s.item = item(t[0], Sub(w, 0));
        // The view-local point may be negative in either coordinate, since only the int16_t limits
        // are enforced.
        s.where.h = static_cast<int16_t>(WholeNumber(t[1], INT16_MIN, INT16_MAX, "h", Sub(w, 1)));
        s.where.v = static_cast<int16_t>(WholeNumber(t[2], INT16_MIN, INT16_MAX, "v", Sub(w, 2)));
    }
    // Both keys produce a ClickRow step; twice alone tells a double click from a single one.
    for (const char* k : {"clickRow", "doubleClickRow"}) {
        if (!v.contains(k)) continue;
        ++actions;
        const json& t = v[k];
        std::string w = Sub(where, k);
        if (!t.is_array() || t.size() != 2) throw Bad{w, std::string(k) + " is [item, row]"};
        s.kind = DialogStep::ClickRow;
        s.twice = std::string(k) == "doubleClickRow";
        s.item = item(t[0], Sub(w, 0));
        // Rows start from 0, so [4, 0] clicks the first row of item 4.
        s.value = static_cast<int16_t>(WholeNumber(t[1], 0, INT16_MAX, "a row number (from 0)", Sub(w, 1)));
    }
    // In object form, these three keys must have the value true. False is rejected rather than
    // read as "no action", so the action count stays meaningful.
    for (const char* k : {"confirm", "cancel", "return"}) {
        if (!v.contains(k)) continue;
        ++actions;
        const json& t = v[k];
        std::string w = Sub(where, k);
        if (!(t.is_boolean() && t.get<bool>())) throw Bad{w, std::string(k) + " must be true"};
        s.kind = std::string(k) == "confirm" ? DialogStep::Confirm
                 : std::string(k) == "cancel" ? DialogStep::Cancel
                                              : DialogStep::PressReturn;
    }
    if (actions != 1)
        throw Bad{where,
                  "a dialog step does one thing: type, click, choose, clickView, clickRow, doubleClickRow, confirm, "
                  "cancel or return"};
    // The qualifiers are read after the action is settled, so they attach to whichever single
    // action the object named.
    if (v.contains("dialog")) s.dialog = DialogId(v["dialog"], Sub(where, "dialog"));
    if (v.contains("refused")) {
        if (!v["refused"].is_boolean()) throw Bad{Sub(where, "refused"), "refused must be true or false"};
        s.refused = v["refused"].get<bool>();
    }
    return s;
}

// Reads the scripted answers that steps and events share. Absent keys leave their fields
// untouched, and lists are appended in order, so each confirms or alerts entry answers the next
// question of its kind. Keys go into a set, so ["shift", "shift"] holds shift once. This function
// checks no unknown keys; its callers run OnlyKeys first.
void ParseAnswers(const json& v, const std::string& where, Answers& a) {
    if (v.contains("confirms")) {
        const json& c = v["confirms"];
        std::string w = Sub(where, "confirms");
        if (!c.is_array()) throw Bad{w, "confirms is a list of true (yes) and false (no)"};
        // Each confirmation answer must be a JSON boolean; 1 or "yes" is rejected at its own
        // index.
        for (size_t i = 0; i < c.size(); ++i) {
            if (!c[i].is_boolean()) throw Bad{Sub(w, i), "an answer is true (yes) or false (no)"};
            a.confirms.push_back(c[i].get<bool>());
        }
    }
    if (v.contains("alerts")) {
        const json& c = v["alerts"];
        std::string w = Sub(where, "alerts");
        if (!c.is_array()) throw Bad{w, "alerts is a list of the buttons pressed, from 1"};
        for (size_t i = 0; i < c.size(); ++i)
            a.alerts.push_back(static_cast<int16_t>(WholeNumber(c[i], 1, 4, "a button number", Sub(w, i))));
    }
    if (v.contains("dialogs")) {
        const json& d = v["dialogs"];
        std::string w = Sub(where, "dialogs");
        if (!d.is_array()) throw Bad{w, "dialogs is a list of dialog steps"};
        for (size_t i = 0; i < d.size(); ++i) a.dialogs.push_back(ParseDialogStep(d[i], Sub(w, i)));
    }
    if (v.contains("keys")) {
        const json& k = v["keys"];
        std::string w = Sub(where, "keys");
        if (!k.is_array()) throw Bad{w, "keys is a list of key names or key codes"};
        for (size_t i = 0; i < k.size(); ++i) {
            if (k[i].is_string()) {
                // Only the four modifier names are known. Any other name gives -1 and is reported
                // with its index, while numbers from 0 to 127 are taken directly as key codes.
                int code = KeyCode(k[i].get<std::string>());
                if (code < 0)
                    throw Bad{Sub(w, i), "unknown key \"" + k[i].get<std::string>() +
                                             "\" (option, shift, command, control, or a key code 0-127)"};
                a.keys.insert(static_cast<int16_t>(code));
            } else {
                a.keys.insert(static_cast<int16_t>(WholeNumber(k[i], 0, 127, "a key code", Sub(w, i))));
            }
        }
    }
    // Modifiers are kept as a raw 32-bit value with no check of which bits are set.
    if (v.contains("modifiers"))
        a.modifiers = static_cast<int32_t>(WholeNumber(v["modifiers"], INT32_MIN, INT32_MAX, "modifiers", Sub(where, "modifiers")));
}

// A bare list of points gives the drag's steps, with the anchor left at the click point. The
// object form may move the anchor and add mode events and a tick count. For example, a click at
// (10, 20) with "drag": [[30, 40]] gives anchor (10, 20) and one step at (30, 40).
DragScript ParseDrag(const json& v, const std::string& where, const CoordPt& click) {
    DragScript d;
    d.anchor = click;
    if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) d.steps.push_back(Point2(v[i], Sub(where, i)));
        return d;
    }
    if (!v.is_object()) throw Bad{where, "a drag is a list of points or an object"};
    OnlyKeys(v, where, {"anchor", "steps", "modeEvents", "ticks"}, "a drag");
    if (v.contains("anchor")) d.anchor = Point2(v["anchor"], Sub(where, "anchor"));
    if (v.contains("steps")) {
        const json& s = v["steps"];
        std::string w = Sub(where, "steps");
        if (!s.is_array()) throw Bad{w, "steps is a list of points"};
        for (size_t i = 0; i < s.size(); ++i) d.steps.push_back(Point2(s[i], Sub(w, i)));
    }
    if (v.contains("modeEvents")) {
        const json& m = v["modeEvents"];
        std::string w = Sub(where, "modeEvents");
        if (!m.is_array()) throw Bad{w, "modeEvents is a list of {\"before\": step, \"group\": g, \"value\": v}"};
        for (size_t i = 0; i < m.size(); ++i) {
            std::string wi = Sub(w, i);
            const json& e = m[i];
            // Group and value are required in a mode event; before is optional.
            if (!e.is_object() || !e.contains("group") || !e.contains("value"))
                throw Bad{wi, "a mode event is {\"before\": step, \"group\": g, \"value\": v}"};
            OnlyKeys(e, wi, {"before", "group", "value"}, "a mode event");
            // When before is absent it is 0. It is not compared with the number of steps here, so
            // a value past the last step passes parsing.
            size_t before = e.contains("before")
                                ? static_cast<size_t>(WholeNumber(e["before"], 0, INT32_MAX, "before", Sub(wi, "before")))
                                : 0;
            ModeEvent me;
            // Mode groups are numbered from 1, matching the "mode bar group g + 1" numbering in
            // the log.
            me.group = static_cast<int32_t>(WholeNumber(e["group"], 1, INT16_MAX, "a mode group", Sub(wi, "group")));
            me.value = static_cast<int32_t>(WholeNumber(e["value"], INT32_MIN, INT32_MAX, "a mode value", Sub(wi, "value")));
            d.modeEvents.emplace_back(before, me);
        }
    }
    if (v.contains("ticks"))
        d.ticks = static_cast<int32_t>(WholeNumber(v["ticks"], 0, kMaxDragTicks, "ticks", Sub(where, "ticks")));
    return d;
}

// An event is exactly one of click, pick, mode or doubleClick. Drag, drags and hover may qualify
// only a click, and the answer keys are read from the same object. The click point must be parsed
// before the drags, because each drag defaults its anchor to e.at.
ToolEvent ParseEvent(const json& v, const std::string& where) {
    ToolEvent e;
    e.where = where;
    if (!v.is_object()) throw Bad{where, "an event is an object: click, pick, mode or doubleClick"};
    OnlyKeys(v, where,
             {"click", "pick", "mode", "doubleClick", "hover", "drag", "drags", "keys", "modifiers", "confirms",
              "dialogs", "note", "alerts"},
             "an event");
    if (v.contains("note")) {
        if (!v["note"].is_string()) throw Bad{Sub(where, "note"), "a note is a string"};
        e.note = v["note"].get<std::string>();
    }
    int kinds = 0;
    if (v.contains("click")) {
        ++kinds;
        e.kind = ToolEvent::Click;
        e.at = Point2(v["click"], Sub(where, "click"));
    }
    if (v.contains("pick")) {
        ++kinds;
        e.kind = ToolEvent::Pick;
        e.at = Point2(v["pick"], Sub(where, "pick"));
    }
    if (v.contains("mode")) {
        ++kinds;
        e.kind = ToolEvent::Mode;
        const json& m = v["mode"];
        std::string w = Sub(where, "mode");
        if (!m.is_array() || m.size() != 2) throw Bad{w, "mode is [group, value]"};
        e.mode.group = static_cast<int32_t>(WholeNumber(m[0], 1, INT16_MAX, "a mode group", Sub(w, 0)));
        e.mode.value = static_cast<int32_t>(WholeNumber(m[1], INT32_MIN, INT32_MAX, "a mode value", Sub(w, 1)));
    }
    if (v.contains("doubleClick")) {
        ++kinds;
        e.kind = ToolEvent::DoubleClick;
        if (!(v["doubleClick"].is_boolean() && v["doubleClick"].get<bool>()))
            throw Bad{Sub(where, "doubleClick"), "doubleClick must be true"};
    }
    // The same counting as in ParseDialogStep: with two kind keys, the last branch would otherwise
    // decide e.kind.
    if (kinds != 1) throw Bad{where, "an event is one of click, pick, mode or doubleClick"};
    // This runs after the count check, so e.kind reflects the one kind present.
    if ((v.contains("drag") || v.contains("drags") || v.contains("hover")) && e.kind != ToolEvent::Click)
        throw Bad{where, "drag, drags and hover belong to a click"};
    // Drag is shorthand for a drags list of one, so giving both would leave the intended order
    // unclear.
    if (v.contains("drag") && v.contains("drags")) throw Bad{where, "give drag or drags, not both"};
    // Drags are read after the click branch, so ParseDrag sees the click point in e.at.
    if (v.contains("drag")) e.drags.push_back(ParseDrag(v["drag"], Sub(where, "drag"), e.at));
    if (v.contains("drags")) {
        const json& d = v["drags"];
        std::string w = Sub(where, "drags");
        if (!d.is_array()) throw Bad{w, "drags is a list of drags"};
        for (size_t i = 0; i < d.size(); ++i) e.drags.push_back(ParseDrag(d[i], Sub(w, i), e.at));
    }
    if (v.contains("hover")) {
        if (!v["hover"].is_boolean()) throw Bad{Sub(where, "hover"), "hover must be true or false"};
        // With hover true, PlayEvent sends a Pick at the same point before the click.
        e.pickFirst = v["hover"].get<bool>();
    }
    ParseAnswers(v, where, e.answers);
    return e;
}

// The bytes checked are those below 0x20 and DEL. Bytes from 0x80 up pass, because each byte is
// compared as unsigned char, so UTF-8 names are allowed.
bool HasControlBytes(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// The name becomes part of the path fDir + "/" + name + ".so" in Load. Refusing "/", "." and ".."
// keeps it a single entry inside the plug-in folder. Unlike UsableFileName, other names that start
// with a dot, such as ".x", are accepted.
std::string PlugInName(const json& v, const std::string& where) {
    if (!v.is_string() || v.get<std::string>().empty()) throw Bad{where, "a plug-in is named by a string"};
    const std::string& n = v.get_ref<const std::string&>();
    if (n.find('/') != std::string::npos || n == "." || n == ".." || HasControlBytes(n))
        throw Bad{where, "a plug-in name is a file name in the plug-in folder, without \"/\" or control characters"};
    return n;
}

// Parsed like an event: at most one kind key, with note standing alone as a Note step when no kind
// key is present. The qualifiers visible, item, events and the answer keys are checked against the
// kind only after every kind key has been read.
SessionStep ParseStep(const json& v, const std::string& where) {
    SessionStep s;
    s.where = where;
    if (!v.is_object()) throw Bad{where, "a step is an object: menu, tool, undo, deselectAll, select, view, activeSymbol, layer or note"};
    OnlyKeys(v, where,
             {"menu", "tool", "undo", "deselectAll", "select", "view", "note", "item", "events", "keys", "modifiers",
              "confirms", "dialogs", "activeSymbol", "alerts", "layer", "visible"},
             "a step");
    int kinds = 0;
    if (v.contains("menu")) {
        ++kinds;
        s.kind = SessionStep::Menu;
        s.plugIn = PlugInName(v["menu"], Sub(where, "menu"));
    }
    if (v.contains("tool")) {
        ++kinds;
        s.kind = SessionStep::Tool;
        s.plugIn = PlugInName(v["tool"], Sub(where, "tool"));
    }
    for (const char* k : {"undo", "deselectAll"}) {
        if (!v.contains(k)) continue;
        ++kinds;
        // Undo and deselectAll carry no data; the only accepted value is true.
        if (!(v[k].is_boolean() && v[k].get<bool>())) throw Bad{Sub(where, k), std::string(k) + " must be true"};
        s.kind = std::string(k) == "undo" ? SessionStep::Undo : SessionStep::DeselectAll;
    }
    if (v.contains("select")) {
        ++kinds;
        s.kind = SessionStep::Select;
        const json& names = v["select"];
        std::string w = Sub(where, "select");
        if (!names.is_array()) throw Bad{w, "select is a list of object names"};
        for (size_t i = 0; i < names.size(); ++i) {
            // Names must be non-empty strings; duplicates in the list are kept, and PlaySelect
            // simply selects the same object again.
            if (!names[i].is_string() || names[i].get<std::string>().empty())
                throw Bad{Sub(w, i), "an object is named by a non-empty string"};
            s.names.push_back(names[i].get<std::string>());
        }
    }
    if (v.contains("activeSymbol")) {
        ++kinds;
        s.kind = SessionStep::ActiveSymbol;
        const json& a = v["activeSymbol"];
        // Null is accepted and leaves s.symbol empty, which PlayActiveSymbol takes as clearing the
        // active symbol without a lookup failure.
        if (!a.is_null() && (!a.is_string() || a.get<std::string>().empty()))
            throw Bad{Sub(where, "activeSymbol"), "activeSymbol is a symbol definition's name, or null"};
        if (a.is_string()) s.symbol = a.get<std::string>();
    }
    if (v.contains("view")) {
        ++kinds;
        s.kind = SessionStep::View;
        const json& view = v["view"];
        std::string w = Sub(where, "view");
        if (!view.is_object()) throw Bad{w, "view is {\"centre\": [x, y]}"};
        OnlyKeys(view, w, {"centre", "unitsPerPixel"}, "a view step");
        if (view.contains("unitsPerPixel")) {
            const json& u = view["unitsPerPixel"];
            using V = Document::View;
            // The accepted range is entirely positive, so Play, which applies the scale only when
            // it is above zero, applies every value that was given.
            if (!u.is_number() || !(u.get<double>() >= V::kFewestUnitsPerPixel && u.get<double>() <= V::kMostUnitsPerPixel))
                throw Bad{Sub(w, "unitsPerPixel"), "unitsPerPixel is a number from 0.000001 to 1000000"};
            s.unitsPerPixel = u.get<double>();
        }
        // Centre is required even though it is looked up conditionally: when it is absent, a null
        // json takes its place and fails the array check below with the centre's place.
        const json& c = view.contains("centre") ? view["centre"] : json();
        if (!c.is_array() || c.size() != 2) throw Bad{Sub(w, "centre"), "centre is [x, y]"};
        s.centre = CoordPt(Coord(c[0], Sub(Sub(w, "centre"), 0)), Coord(c[1], Sub(Sub(w, "centre"), 1)));
    }
    if (v.contains("layer")) {
        ++kinds;
        s.kind = SessionStep::Layer;
        const json& l = v["layer"];
        if (!l.is_string() || l.get<std::string>().empty()) throw Bad{Sub(where, "layer"), "a layer is named by a non-empty string"};
        s.layer = l.get<std::string>();
        // A layer step must say visible explicitly; there is no default of showing the layer.
        if (!v.contains("visible") || !v["visible"].is_boolean())
            throw Bad{Sub(where, "visible"), "a layer step says \"visible\": true or false"};
        s.visible = v["visible"].get<bool>();
    }
    if (v.contains("note")) {
        if (!v["note"].is_string()) throw Bad{Sub(where, "note"), "a note is a string"};
        s.note = v["note"].get<std::string>();
        // Note is read after every kind key, so the count is final here. A note beside another
        // kind is only a remark, and only a note alone becomes a Note step.
        if (kinds == 0) s.kind = SessionStep::Note;
    }
    if (kinds > 1) throw Bad{where, "a step is one of menu, tool, undo, deselectAll, select, view, activeSymbol or layer"};
    if (kinds == 0 && !v.contains("note"))
        throw Bad{where, "a step is one of menu, tool, undo, deselectAll, select, view, activeSymbol, layer or note"};
    // The visible key belongs only to a layer step.
    if (v.contains("visible") && s.kind != SessionStep::Layer)
        throw Bad{Sub(where, "visible"), "visible belongs to a layer step"};
    if (v.contains("item")) {
        if (s.kind != SessionStep::Menu) throw Bad{Sub(where, "item"), "item belongs to a menu step"};
        s.item = static_cast<int16_t>(WholeNumber(v["item"], INT16_MIN, INT16_MAX, "a menu item", Sub(where, "item")));
    }
    if (v.contains("events")) {
        if (s.kind != SessionStep::Tool) throw Bad{Sub(where, "events"), "events belong to a tool step"};
        const json& ev = v["events"];
        std::string w = Sub(where, "events");
        if (!ev.is_array()) throw Bad{w, "events is a list of events"};
        for (size_t i = 0; i < ev.size(); ++i) s.events.push_back(ParseEvent(ev[i], Sub(w, i)));
    }
    // Answer keys are meaningful only while a plug-in runs, so even a Note step may not carry
    // them.
    if (s.kind != SessionStep::Menu && s.kind != SessionStep::Tool)
        for (const char* k : {"keys", "modifiers", "confirms", "dialogs", "alerts"})
            if (v.contains(k)) throw Bad{Sub(where, k), std::string(k) + " belong to a menu or tool step"};
    // Tool steps read answers here and again per event in ParseEvent; PlayTool queues the step's
    // answers first and each event's when that event plays.
    ParseAnswers(v, where, s.answers);
    return s;
}

}  // namespace

// Stricter than PlugInName: any leading dot is refused, not just "." and "..".
bool UsableFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name[0] != '.' && !HasControlBytes(name);
}

namespace {

// Where "-dialog-D-item-I" (whole numbers, D perhaps negative) ends `s`, or npos.
size_t ViewSuffixAt(const std::string& s) {
    // Scans backward from the end: digits, then "-item-", then digits with an optional sign, then
    // "-dialog-". For "plan-dialog-12-item-3" this returns 4, the index where "-dialog-" starts. A
    // minus before the dialog digits is taken as a sign only when another "-dialog-" sits just
    // before it. So "plan-dialog--5-item-2" reads D as -5, while in "x-dialog-5-item-1" the minus
    // stays part of "-dialog-".
    size_t end = s.size();
    auto digits = [&](bool sign) {
        size_t at = end;
        while (at > 0 && std::isdigit(static_cast<unsigned char>(s[at - 1]))) --at;
        if (at == end) return false;
        // The extra "-dialog-" test needs 8 characters before the minus, which the at >= 9 check
        // guarantees before comparing.
        if (sign && at > 0 && s[at - 1] == '-' && at >= 1 + 8 && s.compare(at - 1 - 8, 8, "-dialog-") == 0) --at;
        end = at;
        return true;
    };
    auto word = [&](const char* w) {
        const size_t n = std::strlen(w);
        if (end < n || s.compare(end - n, n, w) != 0) return false;
        end -= n;
        return true;
    };
    // Each part moves end leftward only when it matches. The && order makes the parts match right
    // to left, and any missing part gives npos.
    if (digits(false) && word("-item-") && digits(true) && word("-dialog-")) return end;
    return std::string::npos;
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

// A session named, say, "a.before" would write "a.before.svg", which IsOutputOf would count as an
// output of a session named "a". Refusing such names keeps each file's owner unambiguous.
bool EndsLikeAnOutput(const std::string& name) {
    return EndsWith(name, ".before") || EndsWith(name, ".iso") || ViewSuffixAt(name) != std::string::npos;
}

// The file must start with the session name, and what follows must be one of the fixed endings or
// a dialog view suffix plus ".svg" that begins right after the name. For name "plan",
// "plan-dialog-3-item-1.svg" matches because ViewSuffixAt returns 0. "plan2.svg" does not, because
// the rest, "2", has no suffix.
bool IsOutputOf(const std::string& name, const std::string& file) {
    if (file.compare(0, name.size(), name) != 0) return false;
    const std::string rest = file.substr(name.size());
    for (const char* own : {".json", ".svg", ".before.svg", ".iso.svg", ".log"})
        if (rest == own) return true;
    if (!EndsWith(rest, ".svg")) return false;
    const std::string view = rest.substr(0, rest.size() - 4);
    return ViewSuffixAt(view) == 0;
}

// Only modifier names are known; -1 tells ParseAnswers to report the name. Numeric codes are
// handled by the caller.
int KeyCode(const std::string& name) {
    if (name == "option") return kOptionKey;
    if (name == "shift") return kShiftKey;
    if (name == "command") return kCommandKey;
    if (name == "control") return kControlKey;
    return -1;
}

// Out is reset first, so nothing from an earlier session remains, but after a failure it may still
// hold the steps read before the error. While steps are read, the plug-in list is built in
// first-use order, and each plug-in must keep to one role, tool or menu command, throughout the
// session.
bool ParseSession(const std::string& text, const std::string& source, Session& out, std::string& error) {
    out = Session();
    out.source = source;
    JsonText doc(text, source);
    // On a syntax error, JsonText has already filled error, so the value is returned as is.
    if (!doc.Parse(error)) return false;
    const json& j = doc.Root();
    try {
        if (!j.is_object()) throw Bad{"", "a session is a JSON object with a list of steps"};
        OnlyKeys(j, "", {"format", "version", "name", "note", "steps"}, "a session");
        // Format and version are optional and are checked only when present.
        if (j.contains("format") && j["format"] != "velmora-session")
            throw Bad{"/format", "format must be \"velmora-session\""};
        if (j.contains("version") && j["version"] != 1) throw Bad{"/version", "version must be 1"};
        if (j.contains("name")) {
            if (!j["name"].is_string()) throw Bad{"/name", "name must be a string"};
            out.name = j["name"].get<std::string>();
            if (!UsableFileName(out.name))
                throw Bad{"/name", "name must be usable as a file name (no \"/\", leading \".\" or control characters)"};
            if (EndsLikeAnOutput(out.name))
                throw Bad{"/name", "name must not end as an output's name does (" + std::string(kOutputEndings) + ")"};
        }
        if (j.contains("note") && !j["note"].is_string()) throw Bad{"/note", "a note is a string"};
        if (!j.contains("steps")) throw Bad{"", "a session needs \"steps\""};
        const json& steps = j["steps"];
        if (!steps.is_array()) throw Bad{"/steps", "steps is a list of steps"};
        for (size_t i = 0; i < steps.size(); ++i) {
            std::string w = Sub("/steps", i);
            out.steps.push_back(ParseStep(steps[i], w));
            const SessionStep& s = out.steps.back();
            if (s.kind != SessionStep::Menu && s.kind != SessionStep::Tool) continue;
            bool tool = s.kind == SessionStep::Tool;
            std::string nw = Sub(w, tool ? "tool" : "menu");
            bool known = false;
            // Plug-ins are compared by name with a linear scan; a repeat in the same role is
            // accepted and leaves the first entry as it is.
            for (const SessionPlugIn& p : out.plugIns) {
                if (p.name != s.plugIn) continue;
                known = true;
                if (p.tool != tool)
                    throw Bad{nw, s.plugIn + " was used as a " + (p.tool ? "tool" : "menu command") +
                                      " before; a plug-in is one or the other"};
            }
            // Where records the place of first use, which Load later quotes when that plug-in is
            // missing or of the wrong kind.
            if (!known) out.plugIns.push_back(SessionPlugIn{s.plugIn, tool, nw});
        }
    } catch (const Bad& b) {
        // The thrown place is a bare JSON path; doc.Message turns it into the error text for the
        // caller.
        error = doc.Message(b);
        return false;
    }
    // Plug-in places become full ones, for the player's messages.
    for (SessionPlugIn& p : out.plugIns) p.where = doc.Place(p.where);
    return true;
}

bool LoadSessionFile(const std::string& path, Session& out, std::string& error) {
    std::string text;
    // The path doubles as the source name, so parse errors name the file they came from.
    if (!ReadFile(path, text, error)) return false;
    return ParseSession(text, path, out, error);
}

// ---------------------------------------------------------------- playing

namespace {

// Runs of data-bar updates longer than this are summarised in the log.
const size_t kDataBarRunLogged = 40;

// Wraps the text in double quotes exactly as it is, with nothing inside escaped.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Pt(const CoordPt& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// A std::set iterates in ascending code order, so the text follows the numeric codes, not the
// order the script listed the keys.
std::string KeysText(const std::set<int16_t>& keys) {
    std::string out;
    for (int16_t k : keys) {
        if (!out.empty()) out += "+";
        switch (k) {
            case kOptionKey: out += "option"; break;
            case kShiftKey: out += "shift"; break;
            case kCommandKey: out += "command"; break;
            case kControlKey: out += "control"; break;
            default: out += "key " + std::to_string(k);
        }
    }
    return out;
}

// The kinds the dialog dump lists: those with a value the user sets.
const char* ItemKind(DialogItemRes::Kind k) {
    // Returning an empty string for the other kinds lets LogSeen skip them with a single test of
    // the first character.
    const bool valued = k == DialogItemRes::EditText || k == DialogItemRes::CheckBox || k == DialogItemRes::Radio ||
                        k == DialogItemRes::PopUp;
    return valued ? ItemKindName(k) : "";
}

}  // namespace

SessionPlayer::SessionPlayer(Host& host, std::string plugInDir, std::ostream& log)
    : fHost(host), fDir(std::move(plugInDir)), fLog(log) {
    // Starting the mark at the transcript's current length means entries recorded before this
    // player existed are never logged by it.
    fSeenMark = fHost.Transcript().seen.size();
}

// Finish is guarded by fFinished, so an explicit call followed by destruction releases the
// plug-ins only once.
SessionPlayer::~SessionPlayer() { Finish(); }

// Only plug-ins this player loaded are searched, by the name each reports, so an unloaded name
// gives null.
PlugIn* SessionPlayer::Find(const std::string& name) const {
    for (const Loaded& l : fLoaded)
        if (l.plugIn->Name() == name) return l.plugIn;
    return nullptr;
}

// The memory baseline is taken only before the first plug-in, so later Load calls add plug-ins
// without moving it. Plug-ins already loaded are skipped. On an error this returns at once, and
// plug-ins loaded earlier stay in fLoaded for Finish to release.
bool SessionPlayer::Load(const Session& session, std::string& error) {
    if (fLoaded.empty()) {
        fAllocationsBefore = fHost.Memory().LiveAllocations();
        fBlocksBefore = fHost.Memory().LiveHandles();
    }
    for (const SessionPlugIn& sp : session.plugIns) {
        if (Find(sp.name)) continue;
        std::string path = fDir + "/" + sp.name + ".so";
        struct stat st;
        // Checking that the file exists first gives a "missing" message distinct from the loader's
        // own failure text.
        if (::stat(path.c_str(), &st) != 0) {
            error = sp.where + ": no plug-in \"" + sp.name + "\" in " + fDir + " (" + path + " is missing)";
            return false;
        }
        PlugIn* p = fHost.PlugIns().Load(path);
        if (!p) {
            error = sp.where + ": plug-in \"" + sp.name + "\" cannot be loaded: " + fHost.PlugIns().loadError;
            return false;
        }
        // A tool script cannot drive a menu command or the reverse, so a kind that differs from
        // the session's use stops loading.
        if ((p->Kind() == kPlugInKindTool) != sp.tool) {
            error = sp.where + ": \"" + sp.name + "\" is a " + (sp.tool ? "menu command" : "tool") + ", not a " +
                    (sp.tool ? "tool" : "menu command");
            return false;
        }
        // The plug-in is recorded before its initialise call, so Finish releases it even if that
        // call reports failure.
        fLoaded.push_back(Loaded{p, sp.tool});
        int32_t r = sp.tool ? p->CallTool(kToolInitialize) : p->CallMenu(kMenuActionCreate);
        fLog << "loaded " << sp.name << " (" << (sp.tool ? "tool" : "menu command") << ") from " << path
             << ": action 1 -> " << r << "\n";
        LogSeen("    ");
    }
    return true;
}

// Plug-ins are released in load order. Guards are then checked, and leaks are measured against the
// baseline taken in Load. The subtraction is clamped: with 5 live allocations before and 7 after,
// 2 are reported; with 3 after, 0 are, rather than a wrapped-around count.
void SessionPlayer::Finish() {
    if (fFinished) return;
    fFinished = true;
    for (const Loaded& l : fLoaded) {
        int32_t r = l.tool ? l.plugIn->CallTool(kToolFree) : l.plugIn->CallMenu(kMenuActionDispose);
        fLog << "released " << l.plugIn->Name() << ": action 2 -> " << r << "\n";
        LogSeen("    ");
    }
    // Blocks the drawing keeps are not released while the plug-ins run, so a
    // write past one is found only by looking.
    const std::string damage = fHost.Memory().CheckGuards();
    if (!damage.empty()) {
        fHost.Fault(damage);
        LogSeen("    ");
    }
    // Released, the plug-ins hold nothing: what they were given and did not
    // give back is a leak, one fault for the session.
    const size_t allocations = fHost.Memory().LiveAllocations(), blocks = fHost.Memory().LiveHandles();
    const size_t leftAllocations = allocations > fAllocationsBefore ? allocations - fAllocationsBefore : 0;
    const size_t leftBlocks = blocks > fBlocksBefore ? blocks - fBlocksBefore : 0;
    if (leftAllocations || leftBlocks) {
        fHost.Fault("the plug-ins were released still holding " + std::to_string(leftAllocations) +
                    " allocation(s) from InternalAlloc and " + std::to_string(leftBlocks) +
                    " block(s) (handles) not released");
        LogSeen("    ");
    }
}

// Answers nobody asked for do not carry over to the next step. Dialog steps
// left over mean the script expected a dialog the plug-in never opened (or
// closed sooner): what the session meant to show did not happen.
void SessionPlayer::Disarm(const char* indent) {
    // Only leftover dialog steps count as a session problem; unused confirmations, drags and alert
    // answers are just noted in the log.
    ScriptedUser::Unused u = fHost.User().Disarm();
    if (u.confirms) fLog << indent << "(" << u.confirms << " scripted confirmation answer(s) not asked for)\n";
    if (u.dialogSteps) {
        fLog << indent << "SESSION: " << u.dialogSteps
             << " scripted dialog step(s) not used: no dialog was open to take them\n";
        ++fProblems;
    }
    if (u.drags) fLog << indent << "(" << u.drags << " scripted drag(s) not used)\n";
    if (u.alerts) fLog << indent << "(" << u.alerts << " scripted alert answer(s) not asked for)\n";
}

// Logs every transcript entry from fSeenMark to the end, so each one appears once. A run of more
// than 40 data-bar updates is cut down: a run of 50 logs the first, "... 48 more", and the 50th.
// The mark jumps by run - 1, and the loop's own increment then steps past the run.
void SessionPlayer::LogSeen(const char* indent) {
    const std::vector<Seen>& all = fHost.Transcript().seen;
    for (; fSeenMark < all.size(); ++fSeenMark) {
        const Seen& s = all[fSeenMark];
        // A long run of data-bar updates (a drag's every step): the first,
        // how many more, and the last.
        if (s.kind == Seen::DataBar) {
            // Runs of 40 or fewer fall through and are logged one by one through the switch below.
            size_t run = 1;
            while (fSeenMark + run < all.size() && all[fSeenMark + run].kind == Seen::DataBar) ++run;
            if (run > kDataBarRunLogged) {
                fLog << indent << "data bar: " << s.text << "\n";
                fLog << indent << "... " << run - 2 << " more\n";
                fSeenMark += run - 1;
                fLog << indent << "data bar: " << all[fSeenMark].text << "\n";
                continue;
            }
        }
        std::string ref = std::to_string(s.list) + "/" + std::to_string(s.index);
        fLog << indent;
        switch (s.kind) {
            case Seen::NoteAlert: fLog << "note alert " << ref << ": " << Quote(s.text); break;
            case Seen::StopAlert: fLog << "stop alert " << ref << ": " << Quote(s.text); break;
            case Seen::Confirm:
                fLog << "confirmation " << ref << ": " << Quote(s.text) << " -> ";
                // A positive answer means yes and zero means no; a negative one marks a question
                // no scripted answer covered.
                fLog << (s.answer > 0 ? "yes" : s.answer == 0 ? "no" : "no (no answer scripted)");
                break;
            case Seen::Help: fLog << "help line: " << Quote(s.text); break;
            case Seen::DataBar: fLog << "data bar: " << ReadableNumbers(s.text); break;
            case Seen::Dialog:
                fLog << "dialog " << s.list << " " << Quote(s.text) << " "
                     << (s.index == kSeenDialogShown ? "shown" : s.index == kSeenDialogConfirmed ? "confirmed" : "cancelled");
                if (s.dialog) {
                    const DialogSnapshot& d = *s.dialog;
                    for (const DialogItemState& it : d.items) {
                        const char* kind = ItemKind(it.kind);
                        // Hidden items and kinds with no user-set value are left out of the dialog
                        // dump.
                        if (!*kind || it.hidden) continue;
                        const std::string label =
                            it.hidden ? std::string()
                                      : ItemLabel(d.items, it, [&d](const DialogItemState& x) {
                                            return x.hidden ? std::string() : d.Shown(x.number);
                                        });
                        fLog << "\n" << indent << "    item " << it.number;
                        if (!label.empty()) fLog << " " << Quote(label);
                        fLog << " (" << kind << (it.Usable() ? "" : ", grey") << "): ";
                        // Edit text shows its text, pop-ups and items with a pop-up show the
                        // chosen entry, and the rest are on or off.
                        if (it.kind == DialogItemRes::EditText) fLog << Quote(ReadableNumbers(d.Shown(it.number)));
                        else if (it.kind == DialogItemRes::PopUp || it.hasPopUp)
                            fLog << "entry " << it.choice << " " << Quote(d.ChoiceText(it.number));
                        else fLog << (it.value ? "on" : "off");
                    }
                }
                break;
            case Seen::Message:
                fLog << "text in dialog " << s.list << ", item " << s.index;
                if (!s.label.empty()) fLog << " " << Quote(s.label);
                fLog << ": " << Quote(ReadableNumbers(s.text));
                break;
            case Seen::Beep: fLog << "beep"; break;
            case Seen::Cursor:
                fLog << "cursor " << s.index;
                if (!s.text.empty()) fLog << " (" << s.text << ")";
                break;
            case Seen::MenuCommand: fLog << "menu command " << Quote(s.text); break;
            case Seen::Fault: fLog << "FAULT: " << s.text; break;
            case Seen::Feedback: fLog << "feedback " << fHost.Transcript().Text(s); break;
            case Seen::Redraw: fLog << "redraw " << s.text; break;
            case Seen::ButtonAlert: fLog << "alert " << s.list << ": " << s.text; break;
            case Seen::SessionProblem: fLog << "SESSION: " << s.text; break;
            case Seen::DialogUse: fLog << "in dialog " << s.list << ": " << s.text; break;
        }
        fLog << "\n";
    }
    fHost.Transcript().HandOn();
}

// Each step is logged with a 1-based number and its script place, then played. The beforeStep hook
// gets the 0-based index before each step and is called once more with the step count at the end.
// Three steps therefore call it with 0, 1, 2 and 3.
void SessionPlayer::Play(const Session& session) {
    int n = 0;
    for (const SessionStep& s : session.steps) {
        if (beforeStep) beforeStep(static_cast<size_t>(n));
        ++n;
        fLog << "step " << n << " (" << s.where << "): ";
        switch (s.kind) {
            case SessionStep::Menu: fLog << "menu " << s.plugIn << ", item " << s.item; break;
            case SessionStep::Tool: fLog << "tool " << s.plugIn; break;
            case SessionStep::Undo: fLog << "undo"; break;
            case SessionStep::DeselectAll: fLog << "deselect all"; break;
            case SessionStep::Select:
                fLog << "select";
                for (size_t i = 0; i < s.names.size(); ++i) fLog << (i ? ", " : " ") << Quote(s.names[i]);
                break;
            case SessionStep::Note: fLog << "note"; break;
            case SessionStep::ActiveSymbol: fLog << "active symbol " << (s.symbol.empty() ? "none" : Quote(s.symbol)); break;
            case SessionStep::View: fLog << "view centred on " << Pt(s.centre); break;
            case SessionStep::Layer: fLog << "layer " << Quote(s.layer) << (s.visible ? " shown" : " hidden"); break;
        }
        // Keys are shown only when the step itself holds them; keys held by single events are
        // shown in PlayEvent.
        if (!s.answers.keys.empty()) fLog << ", holding " << KeysText(s.answers.keys);
        fLog << "\n";
        if (!s.note.empty()) fLog << "    " << s.note << "\n";
        switch (s.kind) {
            case SessionStep::Menu: PlayMenu(s); break;
            case SessionStep::Tool: PlayTool(s); break;
            case SessionStep::Undo: PlayUndo(); break;
            case SessionStep::DeselectAll: fHost.Doc().DeselectAll(); break;
            case SessionStep::Select: PlaySelect(s); break;
            case SessionStep::Note: break;
            case SessionStep::ActiveSymbol: PlayActiveSymbol(s); break;
            case SessionStep::View:
                // The centre is set directly, and the scale changes only when the step gave one.
                fHost.Doc().view.centre = s.centre;
                if (s.unitsPerPixel > 0) fHost.Doc().view.SetUnitsPerPixel(s.unitsPerPixel);
                break;
            case SessionStep::Layer: PlayLayer(s); break;
        }
    }
    if (beforeStep) beforeStep(static_cast<size_t>(n));
}

// What an undo takes back is no longer on screen: the tool uses that made
// it leave the picture's overlay too.
void SessionPlayer::PlayUndo() {
    // When the host has nothing to undo, fResults is left untouched.
    if (!fHost.Undo()) {
        fLog << "    nothing to undo\n";
        return;
    }
    fLog << "    undone\n";
    // A result whose undoAction lies past the remaining history size came from an action just
    // undone. With 3 actions left, a result recorded at 4 is dropped.
    const size_t left = fHost.UndoHistory().size();
    fResults.erase(std::remove_if(fResults.begin(), fResults.end(),
                                  [&](const ToolResult& r) { return r.undoAction > left; }),
                   fResults.end());
}

void SessionPlayer::PlayActiveSymbol(const SessionStep& s) {
    // An empty name skips the not-found check, and the lookup's result becomes the active symbol
    // directly.
    ObjectHandle def = FirstDefinitionNamed(fHost.Doc(), fHost.Doc().Header(), s.symbol);
    if (!s.symbol.empty() && !def) {
        fLog << "    SESSION: no symbol definition is named " << Quote(s.symbol) << "; the active symbol stays\n";
        ++fProblems;
        return;
    }
    fHost.Doc().symbols.active = def;
}

// The user shows or hides a layer in the host's layer list. The current
// layer stays visible there, so hiding it is not possible.
void SessionPlayer::PlayLayer(const SessionStep& s) {
    ObjectHandle layer = fHost.Doc().FindLayer(s.layer);
    if (!layer) {
        fLog << "    SESSION: no layer is named " << Quote(s.layer) << "; nothing changes\n";
        ++fProblems;
        return;
    }
    // The current layer is recognised by handle equality, and only hiding it is refused; showing
    // it is allowed.
    if (!s.visible && layer == fHost.Doc().CurrentLayer()) {
        fLog << "    SESSION: layer " << Quote(s.layer) << " is the current layer, which stays visible\n";
        ++fProblems;
        return;
    }
    fHost.Doc().Obj(layer)->visible = s.visible;
}

// What a menu command's result says. Most answer 0 when carried out and 1
// when not; a few have results of their own, and those that answer the same
// whatever happened get no gloss at all.
namespace {
// Maps a menu command's result to a gloss in the log. The four names in the first test get no
// gloss, and two have their own result meanings: for the second, 5 reads as "no such item". All
// others read 0 as carried out and anything else as not.
std::string MenuResultGloss(const std::string& plugIn, int32_t r) {
    if (plugIn == "Viewframe" || plugIn == "Viewsync" || plugIn == "Heliotrope" || plugIn == "Glyphtrace") return "";
    if (plugIn == "Massprops") return r == 0 ? " (centroid placed)" : " (no centroid placed)";
    if (plugIn == "Landform")
        return r == 0 ? " (drawing changed)" : r == 5 ? " (no such item)" : " (drawing not changed)";
    return r == 0 ? " (carried out)" : " (not carried out)";
}
}  // namespace

// A plug-in missing from fLoaded is skipped without a log line. Answers and held keys are set
// before the run, transcript entries are logged before the result line, and Disarm clears
// leftovers so they cannot answer the next step.
void SessionPlayer::PlayMenu(const SessionStep& s) {
    PlugIn* p = Find(s.plugIn);
    if (!p) return;
    fHost.User().Queue(s.answers);
    fHost.User().Hold(s.answers.keys, s.answers.modifiers);
    int32_t r = p->RunMenu(s.item);
    fLastResult = r;
    LogSeen("    ");
    fLog << "    main -> " << r << MenuResultGloss(s.plugIn, r) << "\n";
    Disarm("    ");
}

// Only what the user can click on: the top-level objects of every layer
// and the members of walls (a symbol picked in its wall).
void SessionPlayer::PlaySelect(const SessionStep& s) {
    // Selection starts fresh, so a select step replaces whatever was selected. Every object
    // matching a name is selected, not just the first.
    fHost.Doc().DeselectAll();
    for (const std::string& name : s.names) {
        bool found = false;
        for (ObjectHandle layer : fHost.Doc().Layers())
            for (ObjectHandle h : fHost.Doc().Members(layer)) {
                if (fHost.Doc().Obj(h)->name == name) {
                    fHost.Doc().Obj(h)->selected = true;
                    found = true;
                }
                // Members are searched one level down, and only inside objects whose kind has
                // kSelectableMembers.
                if (KindOf(*fHost.Doc().Obj(h)).Has(kSelectableMembers))
                    for (ObjectHandle m : fHost.Doc().Members(h))
                        if (fHost.Doc().Obj(m)->name == name) {
                            fHost.Doc().Obj(m)->selected = true;
                            found = true;
                        }
            }
        if (!found) {
            fLog << "    SESSION: no object is named " << Quote(name) << "\n";
            ++fProblems;
        }
    }
}

// The tool is chosen, its mode bar is dumped, each event is played, and the tool is put away, with
// Disarm run last. The step's keys stay held for the whole step.
void SessionPlayer::PlayTool(const SessionStep& s) {
    PlugIn* p = Find(s.plugIn);
    if (!p) return;
    ScriptedUser& user = fHost.User();
    user.Queue(s.answers);
    user.Hold(s.answers.keys, s.answers.modifiers);
    int32_t r = p->Choose();
    LogSeen("    ");
    fLog << "    DoSetup -> " << r << "\n";
    const std::vector<ModeGroup>& bar = fHost.ToolBar().modeBar;
    for (size_t g = 0; g < bar.size(); ++g) {
        const ModeGroup& m = bar[g];
        fLog << "    mode bar group " << g + 1 << ": ";
        if (m.radio) fLog << "radio, choice " << m.value << " of " << m.count;
        else fLog << "button";
        if (!m.enabled) fLog << " (grey)";
        fLog << "\n";
    }
    for (const ToolEvent& e : s.events) {
        // The event's answers join the queue; its keys replace the step's while it lasts.
        user.Queue(e.answers);
        // An event with no keys and zero modifiers keeps the step's held keys. After every event
        // the step's keys are held again, so an event's keys last only for that event.
        if (!e.answers.keys.empty() || e.answers.modifiers != 0) user.Hold(e.answers.keys, e.answers.modifiers);
        PlayEvent(*p, e);
        user.Hold(s.answers.keys, s.answers.modifiers);
    }
    r = p->PutAway();
    LogSeen("    ");
    fLog << "    DoSetDown -> " << r << "\n";
    Disarm("    ");
}

// Keeps what a click left for the picture. Only shapes at the highest dragStep drawn since the
// mark are kept, so a drag whose frames drew steps 0, 1, 2, 2 keeps the two drawn at step 2. The
// data bar kept is the last one seen. A result with neither shapes nor a data bar is not stored.
void SessionPlayer::KeepResult(const PlugIn& p, const CoordPt& at, size_t drawnMark, size_t seenMark) {
    const standin::Transcript& t = fHost.Transcript();
    ToolResult r;
    r.tool = p.Name();
    r.at = at;
    size_t last = 0;
    for (size_t i = drawnMark; i < t.drawn.size(); ++i) last = std::max(last, t.drawn[i].dragStep);
    for (size_t i = drawnMark; i < t.drawn.size(); ++i)
        if (t.drawn[i].dragStep == last) r.shapes.push_back(t.drawn[i]);
    for (size_t i = seenMark; i < t.seen.size(); ++i)
        if (t.seen[i].kind == Seen::DataBar) r.dataBar = t.seen[i].text;
    // The click began the last user action; one that registered nothing is
    // no step for an undo to take back.
    const std::vector<UndoAction>& history = fHost.UndoHistory();
    // An action counts only if its method is non-zero and it has entries. The result is then tied
    // to the history's current size, which PlayUndo compares against later.
    if (!history.empty() && history.back().method != 0 && !history.back().entries.empty())
        r.undoAction = history.size();
    if (!r.shapes.empty() || !r.dataBar.empty()) fResults.push_back(std::move(r));
}

void SessionPlayer::PlayEvent(PlugIn& p, const ToolEvent& e) {
    ScriptedUser& user = fHost.User();
    // The held keys are captured before the event runs, so the log shows what the event started
    // with.
    std::string held = user.keysDown.empty() ? "" : ", holding " + KeysText(user.keysDown);
    if (!e.note.empty()) fLog << "    (" << e.note << ")\n";
    switch (e.kind) {
        case ToolEvent::Pick: {
            int32_t cursor = p.Pick(e.at);
            LogSeen("        ");
            fLog << "    pointer at " << Pt(e.at) << held << ": cursor " << cursor << (cursor ? "" : " (default)") << "\n";
            break;
        }
        case ToolEvent::Click: {
            if (e.pickFirst) {
                int32_t cursor = p.Pick(e.at);
                LogSeen("        ");
                fLog << "    pointer at " << Pt(e.at) << ": cursor " << cursor << (cursor ? "" : " (default)") << "\n";
            }
            fLog << "    click at " << Pt(e.at) << held;
            for (const DragScript& d : e.drags) {
                fLog << ", drag from " << Pt(d.anchor);
                if (!d.steps.empty()) fLog << " to " << Pt(d.steps.back());
                fLog << " in " << d.steps.size() << " step(s)";
            }
            fLog << "\n";
            // The drags are handed over before Click so the plug-in's drag loop can take them. The
            // marks are taken just before Click, so KeepResult sees only this click's drawing and
            // data bar.
            user.drags.assign(e.drags.begin(), e.drags.end());
            const size_t drawnMark = fHost.Transcript().drawn.size(), seenMark = fHost.Transcript().seen.size();
            int32_t r = p.Click(e.at);
            fLastResult = r;
            KeepResult(p, e.at, drawnMark, seenMark);
            LogSeen("        ");
            fLog << "        DoInterface -> " << r << "\n";
            // Drags the plug-in did not take are reported and cleared, so they cannot feed a later
            // click.
            if (!user.drags.empty()) {
                fLog << "        (" << user.drags.size() << " scripted drag(s) not used)\n";
                user.drags.clear();
            }
            break;
        }
        case ToolEvent::Mode: {
            fLog << "    mode bar group " << e.mode.group << " set to " << e.mode.value << held << "\n";
            int32_t r = 0;
            ToolBar& bar = fHost.ToolBar();
            switch (bar.UseMode(p, e.mode, &r)) {
                case ToolBar::NoGroup:
                    fLog << "        SESSION: the tool has no mode group " << e.mode.group << "; nothing happens\n";
                    ++fProblems;
                    break;
                case ToolBar::Grey: fLog << "        the group is grey; nothing happens\n"; break;
                case ToolBar::NoChoice:
                    // The message gives the group's valid range from its count in the bar, using
                    // the 1-based group number as index group - 1.
                    fLog << "        SESSION: group " << e.mode.group << " has choices 1 to "
                         << bar.modeBar[static_cast<size_t>(e.mode.group) - 1].count << "; nothing happens\n";
                    ++fProblems;
                    break;
                case ToolBar::Delivered:
                    LogSeen("        ");
                    fLog << "        DoModeEvent -> " << r << "\n";
                    break;
            }
            break;
        }
        case ToolEvent::DoubleClick: {
            fLog << "    double-click on the tool's icon" << held << "\n";
            // A double click on the tool's icon reaches the plug-in only through this CallTool
            // action; it needs no point or scripted drag.
            int32_t r = p.CallTool(kToolDoDoubleClick);
            LogSeen("        ");
            fLog << "        DoDoubleClick -> " << r << "\n";
            break;
        }
    }
}

}  // namespace standin
