// The Landform menu's commands on the drawing's TINs: choose one, create a
// TIN or a difference of two, delete, drop the TINs the drawing no longer
// supports, show, float objects onto one; and the point count and the
// removal of all terrain data they rely on. Each works in the context of
// the call that runs it; ctx.tins holds the drawing's TINs. None touches
// the stored form: that is the manager's (LandMgr.h).
#pragma once

#include <cstdint>

#include "host/HostClasses.h"
#include "host/HostTypes.h"
#include "terrain/commands/LandContext.h"
#include "terrain/engine/TIN.h"
#include "terrain/engine/TerrainStatus.h"

// Prompts of the TIN chooser (string list 11101).
enum : int16_t {
    kPromptFloat = 29,
    kPromptRebuild = 30,
    kPromptSettings = 31,
    kPromptDelete = 32,
    kPromptAreaVolume = 33,
    kPromptShow = 34,
};

namespace LandCmd {

// The TIN whose name or layer names are the current layer's; 0 for none.
int32_t GetTINOfCurrentLayer(const TLandContext& ctx, TTIN** out);
// The only TIN, the current layer's, or the one the user chooses.
int32_t GetDesiredTIN(const TLandContext& ctx, TTIN** out, int16_t prompt);
Boolean OneTINEnclosesOther(const TLandContext& ctx, TTIN* first, TTIN* second, TTIN** enclosed, TTIN** encloser);

int32_t CreateTINorDiffTIN(const TLandContext& ctx);
// tin 0: the user chooses and confirms.
int32_t DeleteTIN(const TLandContext& ctx, TTIN* tin);
int32_t ValidateTINs(const TLandContext& ctx);
int32_t ShowTIN(const TLandContext& ctx);
// *flag stays 1 while nothing was changed.
int32_t FloatObjects(const TLandContext& ctx, int32_t* flag);
// The area and volumes of a chosen TIN (AreaVolume.cpp).
int32_t AreaAndVolume(const TLandContext& ctx, int32_t* flag);
// The elevations of the selected 3D loci and polygons (ElevEdit.cpp).
int32_t EditElevs(const TLandContext& ctx);

}  // namespace LandCmd

// Counts the 3D loci and 3D polygon vertices of the current layer (group
// members included) and their elevation range; true for three or more.
Boolean CheckOnlyLociSelGE3(CallBackBlock* cbp, int32_t range[2]);
extern "C" void CheckOnlyLociSel(ObjectHandle h, CallBackBlock* cbp, void* env);
