// Scripted answers to the plug-ins' dialogs.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace standin {

struct DialogStep {
    enum Kind { SetText, Click, ChoosePopUp, ClickView, Confirm, Cancel };
    Kind kind = Confirm;
    int16_t item = 0;
    std::string text;
    int16_t value = 0;
};

class DialogDriver {
public:
    std::deque<DialogStep> steps;
};

}  // namespace standin
