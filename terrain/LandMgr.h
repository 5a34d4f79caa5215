// The terrain manager: Landform's state object. During one command it holds
// every TIN of the drawing in fTINList; between commands the list is 0.
#pragma once

#include <cstdint>

#include "frame/Lists.h"
#include "host/HostClasses.h"
#include "host/HostTypes.h"
#include "terrain/TIN.h"
#include "terrain/TerrainMem.h"
#include "terrain/TerrainStatus.h"

// Prompts of the TIN chooser (string list 11101).
enum : int16_t {
    kPromptFloat = 29,
    kPromptRebuild = 30,
    kPromptSettings = 31,
    kPromptDelete = 32,
    kPromptAreaVolume = 33,
    kPromptShow = 34,
};

class TLandMgr : public TTerrainAlloc {
public:
    explicit TLandMgr(CallBackBlock* cbp) : fCBP(cbp), fTINList(nullptr) {}
    ~TLandMgr() {}
    void SetCallBackBlock(CallBackBlock* cbp) { fCBP = cbp; }

    // ---- the TIN list and its lookups (LandMgr.cpp). A TIN's number is its
    // 1-based position among the list's non-zero entries.
    int16_t GetNumOfTINs() const;
    TTIN* GetTINByNum(int16_t n) const;
    TTIN* GetTINByName(ConstStringPtr name, Boolean alsoLayers) const;
    TTIN* GetTINByIDNum(int32_t id) const;
    int32_t GetTINOfCurrentLayer(TTIN** out) const;
    int32_t GetDesiredTIN(TTIN** out, int16_t prompt);
    Boolean OneTINEnclosesOther(TTIN* first, TTIN* second, TTIN** enclosed, TTIN** encloser);

    // ---- commands (LandMgr.cpp)
    int32_t CreateTINorDiffTIN();
    // tin 0: the user chooses and confirms.
    int32_t DeleteTIN(TTIN* tin);
    int32_t ValidateTINs();
    int32_t ShowTIN();
    // *flag stays 1 while nothing was changed.
    int32_t FloatObjects(int32_t* flag);

    // ==== Declared here, implemented with the Landform entry and dispatcher,
    // ==== the terrain data object and the area and elevation commands.
    int32_t Run(MenuMessage* message);  // the frame's menu protocol: DoInterface
    int32_t DoInterface(MenuMessage* message);
    int32_t GetAllTINInfoFromDrawing();
    int32_t ReadAllData(ObjectHandle data);
    int32_t AttachDataToDrawing(ObjectHandle data, int32_t* offset);
    int32_t CalcAreaAndVol(int32_t* flag);
    int32_t EditElevs();
    // ==== end of the block implemented elsewhere

    CallBackBlock* fCBP;
    TLinkedList* fTINList;  // of TTIN*; entries may be 0
};

// Counts the 3D loci and 3D polygon vertices of the current layer (group
// members included) and their elevation range; true for three or more.
Boolean CheckOnlyLociSelGE3(CallBackBlock* cbp, int32_t range[2]);
extern "C" void CheckOnlyLociSel(ObjectHandle h, CallBackBlock* cbp, void* env);

// Removes the drawing's terrain data object after two confirmations.
int32_t DeleteAllDTMInfo(CallBackBlock* cbp, Boolean* changed);

// The callback block of the command a TIN is used in.
inline CallBackBlock* CBPOf(const TTIN* tin) { return tin && tin->fOwner ? tin->fOwner->fCBP : nullptr; }
