// What a person calls a dialog item: the label the resource gives it; else a
// button's, check box's or radio button's own title; else, for an edit or a
// pop-up, the static text that ends on its left in the same row of the
// resource's boxes. Nothing is guessed from the order of the items: a static
// text or a view has a label only when the resource gives one.
// For the resource's items (velmora describe, velmora validate) and for the
// items of a dialog as it ran (the log).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/toolbox/Resources.h"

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

// The items a user sets, which a session answers by label.
inline bool ItemNeedsLabel(DialogItemRes::Kind k) {
    return k == DialogItemRes::EditText || k == DialogItemRes::CheckBox || k == DialogItemRes::Radio ||
           k == DialogItemRes::PopUp;
}

// Item is DialogItemRes or DialogItemState (both have `hasBox`: a box given,
// not stacked); text(item) gives what it shows. A static text labels an item
// beside it only where both were placed: a stacked item has no row.
template <typename Item, typename TextOf>
std::string ItemLabel(const std::vector<Item>& items, const Item& it, TextOf text) {
    if (!it.label.empty()) return it.label;
    if (it.kind == DialogItemRes::CheckBox || it.kind == DialogItemRes::Radio || it.kind == DialogItemRes::Button)
        return text(it);
    if (!it.hasBox || (it.kind != DialogItemRes::EditText && it.kind != DialogItemRes::PopUp)) return "";
    const Item* best = nullptr;
    for (const Item& s : items) {
        if (s.kind != DialogItemRes::StaticText || &s == &it || !s.hasBox || s.box.right > it.box.left + 4 ||
            s.box.right <= s.box.left)
            continue;
        // Same row: each one's middle lies within the other's height.
        const int mid = (it.box.top + it.box.bottom) / 2, smid = (s.box.top + s.box.bottom) / 2;
        if (mid < s.box.top || mid > s.box.bottom || smid < it.box.top || smid > it.box.bottom) continue;
        if (!best || s.box.right > best->box.right) best = &s;
    }
    return best ? text(*best) : "";
}

}  // namespace standin
