#include "terrain/TerrainLayers.h"

#include <cstring>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/ContourMap.h"
#include "terrain/TINDraw.h"
#include "terrain/TerrainMem.h"

int32_t gTerrainBusyStamp = 0;

namespace {

TDTMClassEntry gClasses[kDTMClassEntries + 1];

bool ValidEntry(int entry) { return entry >= 1 && entry <= kDTMClassEntries; }

void HookTick(void*) { HostBusyCursorTick(); }
bool HookEnough(void*) { return HostEnoughMemory() != 0; }
// The watch waits its 20 ticks from the start of each tracing.
void HookContourStart(void*) { gTerrainBusyStamp = TickCount(); }

}  // namespace

// ---------------------------------------------------------------- strings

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
    static const uint8_t kNoSuffix[1] = {0};
    return FindOrCreateLayer(cbp, name, kNoSuffix, reference);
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

void InstallTerrainHostHooks() {
    SetTerrainHooks(HookTick, HookEnough, nullptr);
    SetContourStartHook(HookContourStart, nullptr);
}
