// The bars of the tool being used: its mode bar, help line and data
// display bar; and the one way a mode-bar control reaches the tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/toolbox/ScriptedUser.h"

namespace standin {

class PlugIn;

struct ModeGroup {
    bool radio = true;
    int16_t value = 1;
    int16_t count = 1;
    bool enabled = true;
    std::vector<int16_t> icons;
};

struct DataBarField {
    int16_t kind = 0;
    std::string label;
    std::string value;
};

class ToolBar {
public:
    std::vector<ModeGroup> modeBar;  // group n at n - 1
    std::string helpLine;
    DataBarField dataBar[7];  // fields 1-6

    // The tool is put away: its mode bar and help line go.
    void Clear();

    // The user uses a mode-bar control: a radio group takes the value, then
    // the tool hears of it (DoModeEvent, its answer in *reply). Grey
    // controls, groups the tool did not add and choices a radio group does
    // not have reach nobody.
    enum Use { Delivered, NoGroup, Grey, NoChoice };
    Use UseMode(PlugIn& tool, const ModeEvent& ev, int32_t* reply = nullptr);
};

}  // namespace standin
