#include "terrain/TerrainLayers.h"

#include <cstring>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/TINDraw.h"
#include "terrain/TerrainMem.h"

namespace {

TDTMClassEntry gClasses[kDTMClassEntries + 1];

bool ValidEntry(int entry) { return entry >= 1 && entry <= kDTMClassEntries; }

void HookTick(void*) { HostBusyCursorTick(); }
bool HookEnough(void*) { return HostEnoughMemory() != 0; }

}  // namespace

int32_t gTerrainBusyStamp = 0;

// ---------------------------------------------------------------- strings

StringPtr PStrCopy(ConstStringPtr source, StringPtr dest, int16_t limit) {
    if (!dest) return nullptr;
    if (!source || limit < 1) {
        if (limit >= 1) dest[0] = 0;
        return dest;
    }
    int n = source[0] < limit - 1 ? source[0] : limit - 1;
    std::memmove(dest + 1, source + 1, static_cast<size_t>(n));
    dest[0] = static_cast<uint8_t>(n);
    return dest;
}

void PStrAppend(StringPtr dest, ConstStringPtr source, int16_t limit) {
    if (!dest || !source) return;
    int room = limit - 1 - dest[0];
    int n = source[0] < room ? source[0] : room;
    if (n <= 0) return;
    std::memmove(dest + 1 + dest[0], source + 1, static_cast<size_t>(n));
    dest[0] = static_cast<uint8_t>(dest[0] + n);
}

Boolean PStrEqual(ConstStringPtr a, ConstStringPtr b) { return CompareText(a, b) == 0; }

void FormatTwoDecimals(const double* value, StringPtr dest) {
    CStr31 text(*value, 2, 0);
    Str255 buffer;
    text.ToPStr(buffer);
    PStrCopy(buffer, dest, 30);
}

int32_t GetUnitsFactor(CallBackBlock* cbp) {
    UnitsRecord units;
    std::memset(&units, 0, sizeof units);
    KT_GetUnits(cbp, &units);
    return units.fUnitsPerInch;
}

// ---------------------------------------------------------------- layers

ObjectHandle FindOrCreateTINLayer(CallBackBlock* cbp, ConstStringPtr name, ObjectHandle reference) {
    uint8_t full[22];
    PStrCopy(name, full, 22);
    ObjectHandle layer = FindLayerByName(cbp, full);
    if (layer || !full[0] || !reference) return layer;
    double scale = KT_GetLayerScale(cbp, reference);
    if (scale != 0.0) layer = KT_CreateLayer(cbp, full, scale);
    return layer;
}

extern "C" void _SetLayerShown(ObjectHandle layer, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    const ObjectHandle* shown = static_cast<const ObjectHandle*>(env);
    if (!layer || !shown) return;
    KT_SetVisibility(cbp, layer, layer == *shown ? 1 : 0);
}

int32_t ActivateLayer(CallBackBlock* cbp, ObjectHandle layer, ObjectHandle shown) {
    if (layer) KT_SetCurrentLayer(cbp, layer);
    KT_ForEachLayer(cbp, _SetLayerShown, &shown);
    if (layer) KT_SetVisibility(cbp, layer, 1);
    static const uint8_t kLayerOptions[] = "\x0D" "Layer Options";
    KT_DoMenuName(cbp, kLayerOptions);
    return 0;
}

// ---------------------------------------------------------------- classes

void AddClasses(CallBackBlock* cbp) {
    for (int i = 1; i <= kDTMClassEntries; ++i) {
        Str255 name;
        GetIndexedString(name, 11103, static_cast<int16_t>(i));
        PStrCopy(name, gClasses[i].name, 22);
        gClasses[i].id = static_cast<int16_t>(KT_AddClass(cbp, gClasses[i].name));
        gClasses[i].deleteFlag = false;
    }
}

// Entries without a host class (before AddClasses, or a name the host
// refused) match nothing, so unclassed objects are never taken for terrain.
Boolean IsFlaggedDTMClass(int16_t classId) {
    for (int i = 1; i <= kDTMClassEntries; ++i)
        if (gClasses[i].id > 0 && gClasses[i].id == classId) return gClasses[i].deleteFlag;
    return false;
}

int16_t DTMClassID(int entry) { return ValidEntry(entry) ? gClasses[entry].id : 0; }

void SetDTMClassFlag(int entry, Boolean flag) {
    if (ValidEntry(entry)) gClasses[entry].deleteFlag = flag;
}

void SetAllDTMClassFlags(Boolean flag) {
    for (int i = 1; i <= kDTMClassEntries; ++i) gClasses[i].deleteFlag = flag;
}

const TDTMClassEntry& DTMClassEntry(int entry) { return gClasses[ValidEntry(entry) ? entry : 0]; }

// ---------------------------------------------------------------- host checks

Boolean HostEnoughMemory() {
    if (FreeMem() > 0x20000) return true;
    int32_t total = 0, contiguous = 0;
    MeasurePurgeableSpace(&total, &contiguous);
    return total > 0x20000;
}

void HostBusyCursorTick() {
    if (TickCount() - gTerrainBusyStamp > 20) SetCursorId(4);
}

void InstallTerrainHostHooks() { SetTerrainHooks(HookTick, HookEnough, nullptr); }
