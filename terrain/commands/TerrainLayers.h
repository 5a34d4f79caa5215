// Layers, the terrain classes, the host checks and the small string and
// number helpers the terrain modeller shares.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"
#include "terrain/engine/ContourMap.h"
#include "terrain/engine/TerrainMem.h"
#include "terrain/engine/TerrainStrings.h"
#include "terrain/draw/TINLayers.h"

// ---- layers (the lookups by name are in terrain/draw/TINLayers.h)
// Makes `layer` current, hides every layer but `shown`, shows `layer` and
// opens the host's layer options.
int32_t ActivateLayer(CallBackBlock* cbp, ObjectHandle layer, ObjectHandle shown);

extern "C" void _SetLayerShown(ObjectHandle layer, CallBackBlock* cbp, void* env);

// ---- the twelve terrain classes (entries as in TINDraw.h), with the
// delete flags that pick the parts a walk removes
enum { kDTMClassEntries = 12 };

struct TDTMClasses {
    int16_t id[kDTMClassEntries + 1] = {};
    Boolean deleteFlag[kDTMClassEntries + 1] = {};

    // Entries 1 to 12; 0 (the class None) before AddClasses.
    int16_t ID(int entry) const;
    // The delete flag of the first entry with this id; false when none has it.
    Boolean IsFlagged(int16_t classId) const;
    void SetFlag(int entry, Boolean flag);
    void SetAllFlags(Boolean flag);
};

// Names from string list 11103; the host's ids fetched again, every flag
// cleared.
void AddClasses(CallBackBlock* cbp, TDTMClasses* classes);

// ---- host checks (toolbox calls: no callback block needed)
// More than 0x20000 bytes free, or purgeable.
Boolean HostEnoughMemory();
// The watch after more than 20 ticks since the stamp the contour tracing sets.
void HostBusyCursorTick();
extern int32_t gTerrainBusyStamp;
// Hands the two checks above to the terrain engine (its EnoughMemory and
// ShowBusyCursor) and has the contour tracing set the stamp as it starts;
// the Landform entry does this once it is loaded.
void InstallTerrainHostHooks();

// The same for a scope, from a stamp of 0: the hooks and the stamp it found
// come back after.
class TTerrainHostHooksScope {
public:
    TTerrainHostHooksScope();
    ~TTerrainHostHooksScope();
    TTerrainHostHooksScope(const TTerrainHostHooksScope&) = delete;
    TTerrainHostHooksScope& operator=(const TTerrainHostHooksScope&) = delete;

private:
    TTerrainHooks fHooks;
    TContourStartHook fStart;
    int32_t fStamp;
};

// ---- strings and numbers (length-prefixed; PStrCopy and PStrAppend come
// with TerrainStrings.h)
Boolean PStrEqual(ConstStringPtr a, ConstStringPtr b);
void FormatTwoDecimals(const double* value, StringPtr dest);
int32_t GetUnitsFactor(CallBackBlock* cbp);
