// Fuzz target of the resource-file reader: any input is read or refused with
// a message; what is read answers every lookup.
#include <cstdint>
#include <string>

#include "standin/toolbox/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    standin::Resources res;
    if (!res.Parse(std::string(reinterpret_cast<const char*>(data), size), "input")) {
        if (res.error.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& [id, list] : res.strings)
        for (size_t i = 0; i <= list.size() + 1 && i < 64; ++i) res.String(id, static_cast<int16_t>(i));
    for (const auto& [id, d] : res.dialogs) res.Dialog(id);
    for (const auto& [id, m] : res.menus) res.Menu(id);
    return 0;
}
