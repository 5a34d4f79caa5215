// A plug-in's resources: string lists, dialogs with their items, pop-up
// menus, cursors and raw records, read from the JSON file installed beside
// the plug-in's library (<Name>.rsrc.json).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/HostTypes.h"

namespace standin {

struct DialogItemRes {
    enum Kind { Button, EditText, CheckBox, Radio, PopUp, UserItem, StaticText };
    int16_t number = 0;  // 1-based
    Kind kind = StaticText;
    std::string text;
    int16_t menu = 0;  // pop-up: its menu resource id
    bool hasBox = false;  // "box": [top, left, bottom, right] in the dialog
    Rect box{0, 0, 0, 0};
    // What the user knows the item by, where no static text beside it says
    // (items without boxes, or a caption the plug-in fills in).
    std::string label;
};

// An alert with buttons (ShowAlert): its text, its buttons from 1, and the
// one Return presses.
struct AlertRes {
    enum Kind { Note, Caution, Stop };
    int16_t id = 0;
    Kind kind = Caution;
    std::string text;
    std::vector<std::string> buttons;
    int16_t defaultButton = 1;
};

struct DialogRes {
    int16_t id = 0;
    std::string title;
    std::vector<DialogItemRes> items;
};

class Resources {
public:
    // Reads a resource file; false with error set (naming the file and place).
    bool Load(const std::string& path);
    // The same for the file's text; `source` names it in messages.
    bool Parse(std::string text, const std::string& source);
    std::string error;

    // String `index` (1-based) of list `list`; empty when missing.
    std::string String(int16_t list, int16_t index) const;
    bool HasString(int16_t list, int16_t index) const;
    const DialogRes* Dialog(int16_t id) const;
    const std::vector<std::string>* Menu(int16_t id) const;
    bool HasCursor(int16_t id) const { return cursors.count(id) != 0; }
    // A raw record (e.g. a defaults record) as bytes, from hex text.
    const std::vector<uint8_t>* Record(const std::string& type, int16_t id) const;

    std::map<int16_t, std::vector<std::string>> strings;
    std::map<int16_t, DialogRes> dialogs;
    std::map<int16_t, std::vector<std::string>> menus;
    std::map<int16_t, std::string> cursors;
    std::map<std::string, std::map<int16_t, std::vector<uint8_t>>> records;
    // Icons, 128 bytes each (standin/toolbox/Icons.h).
    std::map<int16_t, std::vector<uint8_t>> icons;
    const std::vector<uint8_t>* Icon(int16_t id) const;
    std::map<int16_t, AlertRes> alerts;
    const AlertRes* Alert(int16_t id) const;

    // Strings, dialogs and menus asked for that the file does not have
    // ("string 11001/7", "dialog 12202", "menu 300"), for the validator.
    mutable std::set<std::string> missing;
};

}  // namespace standin
