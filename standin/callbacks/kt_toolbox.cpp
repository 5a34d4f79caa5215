// The host's information and units callbacks, and the toolbox layer's
// keys, cursors, ticks and beep.
#include <cstring>

#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "standin/callbacks/kt_internal.h"

using standin::Host;
namespace kt = standin::kt;

extern "C" {

// The full product (kind 1), version 7.0, unless a test plays another host.
void KT_GetHostInfo(CallBackBlock* cbp, int16_t* product, int16_t* majorVersion, int16_t* minorVersion) {
    KT_HOST(cbp, );
    if (product) *product = host.productKind;
    if (majorVersion) *majorVersion = host.majorVersion;
    if (minorVersion) *minorVersion = host.minorVersion;
}

// Coordinate steps per drawing unit, drawing units per inch, the unit's mark.
void KT_GetUnits(CallBackBlock* cbp, UnitsRecord* units) {
    KT_HOST(cbp, );
    if (!units) return;
    std::memset(units, 0, sizeof *units);
    units->fUnitsPerInch = host.Doc().units.perInch;
    units->fScale = DoubleToExtended(host.Doc().units.scale);
    kt::ToPStr(host.Doc().units.mark, units->fMark, sizeof units->fMark - 1);
}

// A length in inches as drawing coordinates.
double KT_UnitsLengthToCoordLength(CallBackBlock* cbp, double unitsLength) {
    KT_HOST(cbp, 0.0);
    return unitsLength * host.Doc().units.perInch * host.Doc().units.scale;
}

void KT_CoordToDimString(CallBackBlock* cbp, int32_t length, Str255 out) {
    KT_HOST(cbp, );
    kt::ToPStr(kt::DimString(host, length), out);
}

int32_t KT_GetTickCount(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.User().ticks;
}

// ---------------------------------------------------------------- toolbox

// Key k is bit (k & 7) of byte (k >> 3) of the 16-byte map.
void GetKeys(uint32_t keyMap[4]) {
    uint8_t bytes[16] = {};
    if (Host* host = Host::Current())
        for (int16_t k : host->User().keysDown)
            if (k >= 0 && k < 128) bytes[k >> 3] = static_cast<uint8_t>(bytes[k >> 3] | (1u << (k & 7)));
    if (keyMap) std::memcpy(keyMap, bytes, sizeof bytes);
}

Boolean IsKeyDown(int16_t key) {
    Host* host = Host::Current();
    return host && host->User().keysDown.count(key) != 0;
}

void SetCursorId(int16_t id) {
    if (Host* host = Host::Current()) host->Transcript().Show(standin::Seen::Cursor, 0, id, "");
}

void SpinCursor(void) {}

int32_t TickCount(void) {
    Host* host = Host::Current();
    return host ? host->User().ticks : 0;
}

void SoundBeep(int16_t duration) {
    if (Host* host = Host::Current()) host->Transcript().Show(standin::Seen::Beep, 0, duration, "");
}

}  // extern "C"

// ---------------------------------------------------------------- numbers and patterns

extern "C" {

double ConvertToReal(int32_t fixed) { return fixed / 1073741824.0; }

int16_t HexTextToBytes(const char* hex, void* out, int16_t max) {
    if (!hex || !out || max <= 0) return 0;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const size_t n = std::strlen(hex);
    if (n % 2 != 0) return 0;
    for (size_t i = 0; i < n; ++i)
        if (digit(hex[i]) < 0) return 0;
    int16_t count = 0;
    for (size_t i = 0; i + 1 < n && count < max; i += 2)
        static_cast<uint8_t*>(out)[count++] = static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    return count;
}

}  // extern "C"
