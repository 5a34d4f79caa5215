// Landform, the terrain modeller's menu command: the plug-in's entry. The
// manager (LandMgr.cpp) runs every command.
#include "frame/Entry.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/LandMgr.h"
#include "terrain/commands/TerrainLayers.h"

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
    return frame::MenuObjectMain<TLandMgr>(action, message, userData, cbp, frame::kKeepWordOnDispose);
}
