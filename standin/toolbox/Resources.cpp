/*
 * Turns a plug-in's JSON resource file into maps keyed by resource id and answers lookups from
 * them. Load reads the file and passes its text to Parse, which checks the root's keys and walks
 * each section through ById; ById converts every key to an id with IdOf and hands the value to a
 * reader (StringList, IconFromRows, Hex, AlertOf or the dialog reader). Every reader reports a bad
 * value by throwing JsonBad with the value's JSON path, and only Parse catches it, turning it into
 * error. Alert, String, Dialog, Menu and Icon add each miss to missing; HasString and Record add
 * nothing.
 */
#include "standin/toolbox/Resources.h"

#include "standin/toolbox/Icons.h"
#include "standin/toolbox/JsonReader.h"

namespace standin {

namespace {

// The whole key must be the number: "12x" stops stol early so used is 2 and fails, and a key with
// no digits or beyond long's range makes stol throw, caught as used 0; "40000" parses but falls
// outside int16 and is rejected.
int16_t IdOf(const std::string& key, const std::string& at) {
    size_t used = 0;
    long v = 0;
    try {
        v = std::stol(key, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != key.size() || v < -32768 || v > 32767)
        throw JsonBad{at, "a resource id is a whole number from -32768 to 32767, not \"" + key + "\""};
    return static_cast<int16_t>(v);
}

DialogItemRes::Kind KindOf(const Json& v, const std::string& at) {
    static const std::map<std::string, DialogItemRes::Kind> kinds = {
        {"button", DialogItemRes::Button},   {"edit", DialogItemRes::EditText},
        {"check", DialogItemRes::CheckBox},  {"radio", DialogItemRes::Radio},
        {"popup", DialogItemRes::PopUp},     {"user", DialogItemRes::UserItem},
        {"static", DialogItemRes::StaticText}};
    // A kind that is not a string, such as a number, takes the not-found path and gets the same
    // message as an unknown name.
    auto it = v.is_string() ? kinds.find(v.get<std::string>()) : kinds.end();
    if (it == kinds.end())
        throw JsonBad{at, "a dialog item kind is button, edit, check, radio, popup, user or static"};
    return it->second;
}

std::string StringValue(const Json& v, const std::string& at, const char* what) {
    if (!v.is_string()) throw JsonBad{at, std::string(what) + " must be a string"};
    return v.get<std::string>();
}

std::vector<std::string> StringList(const Json& v, const std::string& at) {
    if (!v.is_array()) throw JsonBad{at, "a list of strings is expected"};
    std::vector<std::string> out;
    // Each entry's path is the list's path plus its index, so a bad entry is reported at its own
    // place.
    for (size_t i = 0; i < v.size(); ++i) out.push_back(StringValue(v[i], Sub(at, i), "an entry"));
    return out;
}

// Hex text with spaces and line breaks allowed between the digits.
std::vector<uint8_t> Hex(const Json& v, const std::string& at) {
    std::string digits;
    // Only spaces and line feeds are stripped: "0A 1B\n2C" becomes "0A1B2C" before HexDecode turns
    // it into bytes.
    for (char c : StringValue(v, at, "a record"))
        if (c != ' ' && c != '\n') digits += c;
    std::string bytes;
    if (!HexDecode(digits, bytes)) throw JsonBad{at, "a record is hex digits, two a byte"};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Each "id": value of an object, the object at `at` of the root.
template <typename F>
void ById(const Json& root, const char* key, F&& each) {
    // An absent section is simply empty; one present but not an object is an error at its own
    // path.
    if (!root.contains(key)) return;
    const Json& byId = root[key];
    std::string at = Sub("", key);
    if (!byId.is_object()) throw JsonBad{at, std::string(key) + " is an object by resource id"};
    for (auto& [k, v] : byId.items()) {
        std::string vat = Sub(at, k);
        // Ids written differently with the same number, such as "7" and "07", reach the same map
        // entry, and the callers' assignments keep whichever is visited last.
        each(IdOf(k, vat), v, vat);
    }
}

// {"kind": "note" | "caution" | "stop", "text": "...", "buttons": [...], "default": n}
AlertRes AlertOf(int16_t id, const Json& v, const std::string& at) {
    if (!v.is_object()) throw JsonBad{at, "an alert is an object with a text and buttons"};
    OnlyKeys(v, at, {"kind", "text", "buttons", "default"}, "an alert");
    AlertRes a;
    a.id = id;
    // With no kind the alert keeps the Caution default.
    if (v.contains("kind")) {
        const std::string k = StringValue(v["kind"], Sub(at, "kind"), "an alert's kind");
        if (k == "note") a.kind = AlertRes::Note;
        else if (k == "caution") a.kind = AlertRes::Caution;
        else if (k == "stop") a.kind = AlertRes::Stop;
        else throw JsonBad{Sub(at, "kind"), "an alert's kind is note, caution or stop"};
    }
    if (!v.contains("text")) throw JsonBad{at, "an alert needs a text"};
    a.text = StringValue(v["text"], Sub(at, "text"), "an alert's text");
    if (!v.contains("buttons")) throw JsonBad{at, "an alert needs its buttons"};
    a.buttons = StringList(v["buttons"], Sub(at, "buttons"));
    if (a.buttons.empty() || a.buttons.size() > 4) throw JsonBad{Sub(at, "buttons"), "an alert has 1 to 4 buttons"};
    // The default, when given, must name one of the buttons, so with three buttons a default of 4
    // is rejected; without it the first button is the default.
    if (v.contains("default"))
        a.defaultButton = static_cast<int16_t>(
            WholeNumber(v["default"], 1, static_cast<int64_t>(a.buttons.size()), "the default button", Sub(at, "default")));
    return a;
}

}  // namespace

const AlertRes* Resources::Alert(int16_t id) const {
    auto it = alerts.find(id);
    if (it != alerts.end()) return &it->second;
    // missing is mutable, so a const lookup can still note the miss for the validator.
    missing.insert("alert " + std::to_string(id));
    return nullptr;
}

bool Resources::Load(const std::string& path) {
    std::string text;
    if (!ReadFile(path, text, error)) return false;
    return Parse(std::move(text), path);
}

bool Resources::Parse(std::string text, const std::string& source) {
    JsonText doc(std::move(text), source);
    // A text doc.Parse rejects returns false at once; error is handed to doc.Parse to fill.
    if (!doc.Parse(error)) return false;
    const Json& j = doc.Root();
    try {
        if (!j.is_object()) throw JsonBad{"", "a resource file is a JSON object"};
        // Unknown top-level keys are rejected before any section is read; sections are then read
        // in this fixed order, so the first bad value met in that order is the one reported.
        OnlyKeys(j, "", {"strings", "menus", "cursors", "records", "dialogs", "icons", "alerts"}, "a resource file");
        ById(j, "strings", [&](int16_t id, const Json& v, const std::string& at) { strings[id] = StringList(v, at); });
        ById(j, "menus", [&](int16_t id, const Json& v, const std::string& at) { menus[id] = StringList(v, at); });
        ById(j, "icons", [&](int16_t id, const Json& v, const std::string& at) {
            try {
                icons[id] = IconFromRows(v, "an icon");
            } catch (JsonBad& bad) {
                // IconFromRows sees only the icon's own value, so the place it reports is below
                // the icon; prefixing at makes it a path from the root before rethrowing.
                bad.below = at + bad.below;
                throw;
            }
        });
        ById(j, "cursors",
             [&](int16_t id, const Json& v, const std::string& at) { cursors[id] = StringValue(v, at, "a cursor"); });
        // records nests one level deeper than the other sections (type, then id), so it is walked
        // here instead of through ById; type names are taken as written.
        if (j.contains("records")) {
            const Json& types = j["records"];
            if (!types.is_object()) throw JsonBad{"/records", "records is an object by record type"};
            for (auto& [type, byId] : types.items()) {
                std::string at = Sub("/records", type);
                if (!byId.is_object()) throw JsonBad{at, "records of a type are an object by resource id"};
                for (auto& [k, v] : byId.items()) {
                    std::string vat = Sub(at, k);
                    records[type][IdOf(k, vat)] = Hex(v, vat);
                }
            }
        }
        ById(j, "dialogs", [&](int16_t id, const Json& v, const std::string& at) {
            if (!v.is_object()) throw JsonBad{at, "a dialog is an object with a list of items"};
            OnlyKeys(v, at, {"title", "items"}, "a dialog");
            DialogRes d;
            d.id = id;
            if (v.contains("title")) d.title = StringValue(v["title"], Sub(at, "title"), "a title");
            std::string iat = Sub(at, "items");
            if (!v.contains("items") || !v["items"].is_array()) throw JsonBad{iat, "a dialog needs a list of items"};
            int16_t n = 0;
            for (size_t i = 0; i < v["items"].size(); ++i) {
                const Json& it = v["items"][i];
                std::string at1 = Sub(iat, i);
                if (!it.is_object()) throw JsonBad{at1, "a dialog item is an object"};
                OnlyKeys(it, at1, {"n", "kind", "text", "label", "menu", "box"}, "a dialog item");
                DialogItemRes item;
                // Without n an item takes the number after the previous item's, so items with no
                // n, then n 5, then none are numbered 1, 5, 6.
                item.number = it.contains("n")
                                  ? static_cast<int16_t>(WholeNumber(it["n"], 1, INT16_MAX, "an item number", Sub(at1, "n")))
                                  : static_cast<int16_t>(n + 1);
                n = item.number;
                if (!it.contains("kind")) throw JsonBad{at1, "a dialog item needs a kind"};
                item.kind = KindOf(it["kind"], Sub(at1, "kind"));
                if (it.contains("text")) item.text = StringValue(it["text"], Sub(at1, "text"), "an item's text");
                if (it.contains("label")) item.label = StringValue(it["label"], Sub(at1, "label"), "an item's label");
                if (it.contains("menu"))
                    item.menu = static_cast<int16_t>(WholeNumber(it["menu"], INT16_MIN, INT16_MAX, "a menu id", Sub(at1, "menu")));
                if (it.contains("box")) {
                    const std::string bat = Sub(at1, "box");
                    const Json& b = it["box"];
                    if (!b.is_array() || b.size() != 4)
                        throw JsonBad{bat, "an item's box is [top, left, bottom, right]"};
                    int16_t edge[4];
                    for (size_t e = 0; e < 4; ++e)
                        edge[e] = static_cast<int16_t>(WholeNumber(b[e], 0, 4000, "a box edge", Sub(bat, e)));
                    // A box with equal top and bottom or equal left and right passes, being empty
                    // rather than inverted.
                    if (edge[2] < edge[0] || edge[3] < edge[1])
                        throw JsonBad{bat, "an item's box has its bottom below its top and its right beyond its left"};
                    item.hasBox = true;
                    item.box = Rect{edge[0], edge[1], edge[2], edge[3]};
                }
                d.items.push_back(item);
            }
            // A dialog is stored only after all its items pass, so a bad item stores nothing under
            // this id.
            dialogs[id] = d;
        });
        ById(j, "alerts", [&](int16_t id, const Json& v, const std::string& at) { alerts[id] = AlertOf(id, v, at); });
    } catch (const JsonBad& b) {
        error = doc.Message(b);
        return false;
    }
    return true;
}

std::string Resources::String(int16_t list, int16_t index) const {
    auto it = strings.find(list);
    // index is 1-based: a list of 3 strings answers index 1 to 3 from entries 0 to 2, while index
    // 0 or 4 notes a miss and returns an empty string.
    if (it == strings.end() || index < 1 || static_cast<size_t>(index) > it->second.size()) {
        missing.insert("string " + std::to_string(list) + "/" + std::to_string(index));
        return {};
    }
    return it->second[static_cast<size_t>(index) - 1];
}

// The same test as String but noting no miss, so probing here adds nothing to missing.
bool Resources::HasString(int16_t list, int16_t index) const {
    auto it = strings.find(list);
    return it != strings.end() && index >= 1 && static_cast<size_t>(index) <= it->second.size();
}

const DialogRes* Resources::Dialog(int16_t id) const {
    auto it = dialogs.find(id);
    if (it == dialogs.end()) missing.insert("dialog " + std::to_string(id));
    return it == dialogs.end() ? nullptr : &it->second;
}

const std::vector<std::string>* Resources::Menu(int16_t id) const {
    auto it = menus.find(id);
    if (it == menus.end()) missing.insert("menu " + std::to_string(id));
    return it == menus.end() ? nullptr : &it->second;
}

// Unlike most lookups a missing record is not noted in missing; an unknown type and an unknown id
// both give nullptr.
const std::vector<uint8_t>* Resources::Record(const std::string& type, int16_t id) const {
    auto t = records.find(type);
    if (t == records.end()) return nullptr;
    auto it = t->second.find(id);
    return it == t->second.end() ? nullptr : &it->second;
}

}  // namespace standin

namespace standin {

const std::vector<uint8_t>* Resources::Icon(int16_t id) const {
    auto it = icons.find(id);
    if (it != icons.end()) return &it->second;
    missing.insert("icon " + std::to_string(id));
    return nullptr;
}

}  // namespace standin
