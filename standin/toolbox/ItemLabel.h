// What a person calls a dialog item: a button's, check box's or radio
// button's own title; else the label beside it: the static text that ends
// on its left in the same row, or the static text just before it when that
// ends in a colon. For the resource's items (velmora describe) and for the
// items of a dialog as it ran (the log).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/Resources.h"

namespace standin {

// The kind as the log and `velmora describe` name it.
inline const char* ItemKindName(DialogItemRes::Kind k) {
    switch (k) {
        case DialogItemRes::Button: return "button";
        case DialogItemRes::EditText: return "edit";
        case DialogItemRes::CheckBox: return "check box";
        case DialogItemRes::Radio: return "radio button";
        case DialogItemRes::PopUp: return "pop-up";
        case DialogItemRes::UserItem: return "view";
        case DialogItemRes::StaticText: return "static text";
    }
    return "item";
}

// Item is DialogItemRes or DialogItemState; text(item) gives what it shows.
template <typename Item, typename TextOf>
std::string ItemLabel(const std::vector<Item>& items, const Item& it, TextOf text) {
    if (it.kind == DialogItemRes::CheckBox || it.kind == DialogItemRes::Radio || it.kind == DialogItemRes::Button)
        return text(it);
    const Item* best = nullptr;
    const Item* before = nullptr;
    for (const Item& s : items) {
        if (s.number == it.number - 1) before = &s;
        if (s.kind != DialogItemRes::StaticText || s.box.right > it.box.left + 4 || s.box.right <= s.box.left) continue;
        if (s.box.top >= it.box.bottom || s.box.bottom <= it.box.top) continue;
        if (!best || s.box.right > best->box.right) best = &s;
    }
    if (best) return text(*best);
    if (before && before->kind == DialogItemRes::StaticText) {
        std::string t = text(*before);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (!t.empty() && t.back() == ':') return t;
    }
    return "";
}

}  // namespace standin
