// The frame's dialog scaffolding: the inline members of the host's dialog
// classes that every plug-in compiles in, the help line from a string list
// and the guard that every callback builds first.
#pragma once

#include "frame/Lists.h"
#include "host/HostClasses.h"
#include "host/KTESDK.h"

inline Boolean KeyList::HasKeys() const {
    if (!fKeys) return false;
    const void* block = HandleData(fKeys);
    if (!block) return false;
    int16_t count;
    std::memcpy(&count, block, sizeof count);
    return count > 0;
}

// The append's result is not looked at: a view that cannot be added is
// simply not drawn.
inline void TDialog::AddView(TDlgView* view) {
    if (fViews) fViews->Append(&view);
}

inline CStr255::CStr255() { fStr[0] = 0; }
inline CStr31::CStr31() { fStr[0] = 0; }

// Built first by every function handed to the host.
class TCallBackGuard {
public:
    explicit TCallBackGuard(CallBackBlock*) {}
};

// Shows string `index` of list `list` in the host's help line.
inline void SetHelpFromIndString(CallBackBlock* cbp, short list, short index) {
    Str255 text;
    GetIndexedString(text, list, index);
    KT_SetHelpString(cbp, text);
}

namespace frame {

// Hands `view` to the dialog, which then owns and releases it. A view the
// dialog could not take (no memory to grow its list) is released here and
// false returned.
inline bool AdoptView(TDialog& dialog, TDlgView* view) {
    const int16_t before = dialog.fViews ? dialog.fViews->NumItems() : 0;
    dialog.AddView(view);
    if (dialog.fViews && dialog.fViews->NumItems() > before) return true;
    view->Free();
    delete view;
    return false;
}

}  // namespace frame
