// Pattern lists of the toolbox layer: only the system's list 0 exists.
#include "standin/toolbox/Patterns.h"

#include <string>

#include "standin/toolbox/ToolboxHost.h"

namespace standin {

namespace {

struct Listed {
    const char* name;
    uint8_t even, odd;  // the rows alternate
};

// The same bytes as the drawing globals' patterns.
const Listed kSystemList[kSystemPatternCount] = {
    {"black", 0xFF, 0xFF}, {"dark grey", 0x77, 0xDD}, {"grey", 0xAA, 0x55}, {"light grey", 0x88, 0x22},
    {"white", 0x00, 0x00},
};

}  // namespace

bool SystemPattern(int16_t index, Pattern& out) {
    bool ok = index >= 1 && index <= kSystemPatternCount;
    const Listed& l = kSystemList[ok ? index - 1 : 0];
    for (int i = 0; i < 8; ++i) out.bytes[i] = i % 2 ? l.odd : l.even;
    return ok;
}

const char* SystemPatternName(int16_t index) {
    return index >= 1 && index <= kSystemPatternCount ? kSystemList[index - 1].name : "";
}

}  // namespace standin

void GetListedPattern(Pattern* out, int16_t list, int16_t index) {
    standin::ToolboxHost* host = standin::ToolboxHost::Current();
    if (!out) {
        if (host) host->Fault("GetListedPattern: no pattern to fill");
        return;
    }
    if (!standin::SystemPattern(list == kSystemPatternList ? index : 0, *out) && host)
        host->Fault("GetListedPattern: list " + std::to_string(list) + " has no pattern " + std::to_string(index));
}
