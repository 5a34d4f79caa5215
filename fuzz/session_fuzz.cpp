// Fuzz target of the runner's session-file reader: any input is read or
// refused with a message, never a crash or an exception.
#include <cstdint>
#include <string>

#include "standin/runner/Session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    standin::Session session;
    std::string error;
    if (!standin::ParseSession(text, "input", session, error) && error.empty()) __builtin_trap();
    return 0;
}
