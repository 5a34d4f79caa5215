/*
 * Connects the terrain engine to the host: layer switching through a per-layer callback,
 * registering the terrain classes and looking up their delete flags, and the memory and
 * busy-cursor checks the engine calls through hooks. gTerrainBusyStamp is state they share. The
 * contour-start hook writes it, the busy tick reads it, and TTerrainHostHooksScope saves it with
 * the installed hooks and restores both when it ends.
 */
#include "terrain/commands/TerrainLayers.h"

#include <cstring>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/draw/TINDraw.h"
#include "terrain/engine/ContourMap.h"
#include "terrain/engine/TerrainMem.h"

// Tick count when the current contour tracing began. While it is 0, any tick count above 20 passes
// the busy check.
int32_t gTerrainBusyStamp = 0;

namespace {

// Entries are 1-based, and index 0 of the arrays is never a class, so 0 and anything above
// kDTMClassEntries give false.
bool ValidEntry(int entry) { return entry >= 1 && entry <= kDTMClassEntries; }

// Adapters to the engine's hook signature; the env pointer is ignored by all three.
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
    // Zeroed first, so if the host fills nothing the factor comes back as 0 rather than whatever
    // was on the stack.
    std::memset(&units, 0, sizeof units);
    KT_GetUnits(cbp, &units);
    return units.fUnitsPerInch;
}

// ---------------------------------------------------------------- layers


extern "C" void _SetLayerShown(ObjectHandle layer, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    // env is the address of ActivateLayer's `shown`, so every non-null layer other than that one
    // is hidden; with `shown` 0, all of them are.
    const ObjectHandle* shown = static_cast<const ObjectHandle*>(env);
    if (!layer || !shown) return;
    KT_SetVisibility(cbp, layer, layer == *shown ? 1 : 0);
}

// The order matters: `layer` becomes current, the walk hides all but `shown`, then `layer` is
// shown again. For layer A and shown B, both A and B end up visible. Always returns 0.
int32_t ActivateLayer(CallBackBlock* cbp, ObjectHandle layer, ObjectHandle shown) {
    if (layer) KT_SetCurrentLayer(cbp, layer);
    KT_ForEachLayer(cbp, _SetLayerShown, &shown);
    if (layer) KT_SetVisibility(cbp, layer, 1);
    static const uint8_t kLayerOptions[] = "\x0D" "Layer Options";
    KT_DoMenuName(cbp, kLayerOptions);
    return 0;
}

// ---------------------------------------------------------------- classes

void AddClasses(CallBackBlock* cbp, TDTMClasses* classes) {
    for (int i = 1; i <= kDTMClassEntries; ++i) {
        Str255 name;
        uint8_t stored[22];
        GetIndexedString(name, 11103, static_cast<int16_t>(i));
        // Truncated to the 22-byte buffer the host's class name takes.
        PStrCopy(name, stored, 22);
        // The host id is narrowed to 16 bits, and each flag is cleared, so a fresh registration
        // marks nothing for deletion.
        classes->id[i] = static_cast<int16_t>(KT_AddClass(cbp, stored));
        classes->deleteFlag[i] = false;
    }
}

// Entries without a host class (before AddClasses, or a name the host
// refused) match nothing, so unclassed objects are never taken for terrain.
Boolean TDTMClasses::IsFlagged(int16_t classId) const {
    // Ids of 0 or below are skipped, so class 0 never matches; with duplicate ids the lowest entry
    // decides.
    for (int i = 1; i <= kDTMClassEntries; ++i)
        if (id[i] > 0 && id[i] == classId) return deleteFlag[i];
    return false;
}

int16_t TDTMClasses::ID(int entry) const { return ValidEntry(entry) ? id[entry] : 0; }

void TDTMClasses::SetFlag(int entry, Boolean flag) {
    if (ValidEntry(entry)) deleteFlag[entry] = flag;
}

void TDTMClasses::SetAllFlags(Boolean flag) {
    for (int i = 1; i <= kDTMClassEntries; ++i) deleteFlag[i] = flag;
}

// ---------------------------------------------------------------- host checks

Boolean HostEnoughMemory() {
    // Free memory is checked first; failing that, only the purgeable total decides, not the
    // contiguous size.
    if (FreeMem() > 0x20000) return true;
    int32_t total = 0, contiguous = 0;
    MeasurePurgeableSpace(&total, &contiguous);
    return total > 0x20000;
}

void HostBusyCursorTick() {
    // Because the stamp is set as each tracing starts, a tracing that finishes within 20 ticks
    // never changes the cursor.
    if (TickCount() - gTerrainBusyStamp > 20) SetCursorId(4);
}

void InstallTerrainHostHooks() {
    SetTerrainHooks(HookTick, HookEnough, nullptr);
    SetContourStartHook(HookContourStart, nullptr);
}

// Captures the installed hooks and the stamp before replacing them, so the destructor can put them
// back; nested scopes unwind in reverse order.
TTerrainHostHooksScope::TTerrainHostHooksScope()
    : fHooks(CurrentTerrainHooks()), fStart(CurrentContourStartHook()), fStamp(gTerrainBusyStamp) {
    gTerrainBusyStamp = 0;
    InstallTerrainHostHooks();
}

TTerrainHostHooksScope::~TTerrainHostHooksScope() {
    SetTerrainHooks(fHooks.tick, fHooks.enoughMemory, fHooks.env);
    SetContourStartHook(fStart.proc, fStart.env);
    gTerrainBusyStamp = fStamp;
}
