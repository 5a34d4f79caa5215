// Fuzz target of the runner's drawing-file reader: any input is read or
// refused with a message; what is read saves, and reads back to a drawing
// that saves to the very same bytes.
#include <cstdint>
#include <string>

#include "standin/runner/DrawingIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    standin::Host host;
    if (!standin::LoadDrawing(host, text, "input", error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::string saved = standin::SaveDrawingToString(host);
    standin::Host again;
    if (!standin::LoadDrawing(again, saved, "saved", error)) __builtin_trap();
    if (standin::SaveDrawingToString(again) != saved) __builtin_trap();
    return 0;
}
