// Landform, the terrain modeller's menu command: the entry and the command
// cycle. Every use reads all TINs from the drawing, runs one item, writes
// them back when the drawing changed, frees them and reports one error.
#include "frame/Entry.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/Filter3DPolys.h"
#include "terrain/LandMgr.h"
#include "terrain/LandMgrData.h"
#include "terrain/TINCommands.h"
#include "terrain/TerrainDialogs.h"
#include "terrain/TerrainLayers.h"

namespace {

enum : int16_t {
    kMenuCreateTIN = 1,
    kMenuChangeTIN = 2,
    kMenuTINSettings = 3,
    kMenuTINViewOptions = 4,
    kMenuShowTIN = 5,
    kMenuDTM2DisplayAreaAndVol = 6,
    kMenuFloatObjects = 7,
    kMenuDeleteTIN = 8,
    kMenuFilter3DPolys = 9,
};

enum : int32_t {
    kResultChanged = 0,
    kResultUnchanged = 1,
    kResultNoSuchItem = 5,
    kLandLowMemory = 0x10010,
    kLandWrongHost = 0x120000,
};

int32_t ClassOf(int32_t status) { return status >> 16; }

// The result of a command that failed; a cancel is not reported.
int32_t FailedResult(int32_t* err) {
    if (ClassOf(*err) == 5) *err = 0;
    return kResultUnchanged;
}

// The same for the commands that draw: a class-3 status (memory ran low
// while drawing) leaves a changed drawing, which is reported, not saved.
int32_t FailedDrawingResult(int32_t* err) {
    return ClassOf(*err) == 3 ? kResultChanged : FailedResult(err);
}

// The product this plug-in was made for: the full product, version 7.
bool RightHost(CallBackBlock* cbp) {
    int16_t kind = 999, major = 0, minor = 0;
    KT_GetHostInfo(cbp, &kind, &major, &minor);
    return kind == 1 && major == 7;
}

}  // namespace

int32_t TLandMgr::Run(MenuMessage* message) { return DoInterface(message); }

int32_t TLandMgr::DoInterface(MenuMessage* message) {
    const int16_t item = message ? message->fItem : 0;
    int32_t err = 0;
    int32_t result = kResultNoSuchItem;

    if (!HostEnoughMemory()) {
        err = kLandLowMemory;
        result = kResultUnchanged;
    }

    // Commands that keep away from the terrain data: no load, save or report.
    if (!err && item == kMenuFilter3DPolys) {
        Boolean changed = false;
        Filter3DPolys(fCBP, &changed);
        return changed ? kResultChanged : kResultUnchanged;
    }
    const bool option = IsKeyDown(kOptionKey);
    if (!err && option && item == kMenuDeleteTIN) {
        Boolean changed = false;
        DeleteAllDTMInfo(fCBP, &changed);
        return changed ? kResultChanged : kResultUnchanged;
    }
    if (!err && option && item == kMenuFloatObjects)
        return EditElevs() == 0 ? kResultChanged : kResultUnchanged;

    if (!err && !RightHost(fCBP)) {
        err = kLandWrongHost;
        result = kResultUnchanged;
    }
    if (!err) err = GetAllTINInfoFromDrawing();
    if (!err) err = ValidateTINs();
    if (err) {
        result = kResultUnchanged;
    } else {
        AddClasses(fCBP);
        switch (item) {
            case kMenuCreateTIN:
                err = CreateTINorDiffTIN();
                result = err ? FailedDrawingResult(&err) : kResultChanged;
                break;
            case kMenuChangeTIN:
            case kMenuTINSettings:
            case kMenuTINViewOptions: {
                TTIN* tin = nullptr;
                err = GetDesiredTIN(&tin, item == kMenuChangeTIN ? kPromptRebuild : kPromptSettings);
                if (!err && item == kMenuChangeTIN) {
                    err = TINCmd::ChangeTIN(tin);
                } else if (!err) {
                    int16_t depth = 0;
                    const int16_t selector = item == kMenuTINSettings ? kSelSettings : kSelViewOptions;
                    err = TINCmd::ChangeTINSettingsOrViewOptions(tin, selector, &tin->fParams, &depth);
                }
                if (!err) {
                    result = kResultChanged;
                    TINCmd::ShowTINLayers(tin);
                } else {
                    result = FailedDrawingResult(&err);
                }
                break;
            }
            case kMenuShowTIN:
                ShowTIN();  // showing changes only the view
                result = kResultUnchanged;
                break;
            case kMenuDTM2DisplayAreaAndVol:
            case kMenuFloatObjects: {
                int32_t out = 1;
                err = item == kMenuFloatObjects ? FloatObjects(&out) : CalcAreaAndVol(&out);
                result = err ? FailedResult(&err) : out;
                break;
            }
            case kMenuDeleteTIN:
                err = DeleteTIN(nullptr);
                result = err ? FailedResult(&err) : kResultChanged;
                break;
            default:
                FreeAllTINs(this);
                return kResultNoSuchItem;
        }
    }

    // A class-3 outcome is reported and not saved.
    if (result == kResultChanged && !err) err = SaveAllTINs(this);
    FreeAllTINs(this);
    if (err) ReportTINStatus(fCBP, err);
    return result;
}

// The tests link the dispatcher without the entry: a program has a main of
// its own.
#ifndef VELMORA_LANDFORM_NO_MAIN
namespace {

// The engine's blocks come from the host, which accounts for them.
void* HostBlock(size_t size) {
    if (size > UINT32_MAX) return nullptr;
    void* p = nullptr;
    InternalAlloc(static_cast<uint32_t>(size), &p);
    return p;
}

void FreeHostBlock(void* p) {
    if (p) InternalFree(p);
}

}  // namespace

PLUGIN_MENU_MAIN(LandformMain);
int32_t LandformMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    if (action == kMenuActionCreate) {
        // Before the state object: it, and everything the engine makes
        // afterwards, comes from the host's allocator.
        TerrainMem::SetAllocator(HostBlock, FreeHostBlock);
        InstallTerrainHostHooks();
    }
    // Landform leaves the user-data word as it is when it disposes.
    return frame::MenuObjectMain<TLandMgr>(action, message, userData, cbp, false);
}
#endif
