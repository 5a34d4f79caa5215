// The terrain manager: Landform's state object and its command cycle. Every
// use reads all TINs from the drawing's terrain data object, runs one menu
// item in a context made for the call, writes the TINs back when the
// drawing changed, frees them and reports one error. Between commands the
// list is 0.
#pragma once

#include <cstdint>

#include "frame/Lists.h"
#include "host/HostClasses.h"
#include "host/HostTypes.h"
#include "terrain/commands/TINSet.h"
#include "terrain/engine/TerrainMem.h"

class TLandMgr : public TTerrainAlloc {
public:
    explicit TLandMgr(CallBackBlock* cbp) : fCBP(cbp) {}
    ~TLandMgr() { fTINs.FreeAll(); }
    void SetCallBackBlock(CallBackBlock* cbp) { fCBP = cbp; }

    int32_t Run(MenuMessage* message);  // the frame's menu protocol: DoInterface
    int32_t DoInterface(MenuMessage* message);

    // Reads every TIN of the drawing into a fresh list; a failed load keeps
    // no list and no TIN.
    int32_t GetAllTINInfoFromDrawing();
    int32_t ReadAllData(ObjectHandle data);
    // Without a block: *offset is the size the TINs need. With one: the
    // TINs are written into it past the host's own first bytes.
    int32_t AttachDataToDrawing(ObjectHandle data, int32_t* offset);
    // Writes every TIN of the list into the drawing's DTM0 object, or
    // removes the object when the list holds none. Returns 0 or a status;
    // on a status the object keeps what it held.
    int32_t SaveAllTINs();
    // Deletes every TIN of the list and the list itself.
    void FreeAllTINs() { fTINs.FreeAll(); }

    CallBackBlock* fCBP;
    TTINSet fTINs;
};

// Removes the drawing's terrain data object after two confirmations.
int32_t DeleteAllDTMInfo(CallBackBlock* cbp, Boolean* changed);
