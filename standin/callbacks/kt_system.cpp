// The toolbox layer's letter case calls and the system attributes.
#include <cstring>

#include "host/KTEmul.h"
#include "standin/callbacks/Host.h"

using standin::Host;

namespace {

void UpperAscii(uint8_t& c) {
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - ('a' - 'A'));
}

}  // namespace

extern "C" {

void UppercaseText(uint8_t* text, int16_t length) {
    if (!text) return;
    for (int16_t i = 0; i < length; ++i) {
        // Texts are UTF-8: à to þ (but not ÷) are C3 A0..BE, their capitals
        // C3 80..9E, so the case changes in place.
        if (text[i] == 0xC3 && i + 1 < length && text[i + 1] >= 0xA0 && text[i + 1] <= 0xBE && text[i + 1] != 0xB7) {
            text[i + 1] = static_cast<uint8_t>(text[i + 1] - 0x20);
            ++i;
            continue;
        }
        UpperAscii(text[i]);
    }
}

void UppercaseTextOld(uint8_t* text, int16_t length) {
    if (!text) return;
    for (int16_t i = 0; i < length; ++i) UpperAscii(text[i]);
}

int16_t GetSystemAttribute(const char* selector, int32_t* response) {
    Host* host = Host::Current();
    if (!selector || !response || !host) return kSystemAttributeUnknown;
    if (std::strncmp(selector, "sysv", 4) == 0) {
        *response = host->systemVersion;
        return 0;
    }
    return kSystemAttributeUnknown;
}

}  // extern "C"
