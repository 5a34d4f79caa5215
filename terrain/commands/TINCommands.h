// The commands on one TIN: create after the new-TIN dialog, rebuild, change
// its settings or view options and redraw, delete its drawn objects, show
// its layers; and the drawing calls they make. Each works in the context of
// the call that runs it.
#pragma once

#include <cstdint>

#include "terrain/commands/LandContext.h"
#include "terrain/engine/TIN.h"

enum : int16_t { kSelSettings = 12102, kSelViewOptions = 12103 };

namespace TINCmd {

// mode 0: a plain TIN from the data layer, else cut and fill (the dialog
// chooses the bases). range: the lowest and highest z of the data layer.
int32_t CreateTIN(const TLandContext& ctx, TTIN* tin, int32_t mode, TTIN* outer, const int32_t range[2]);
// Deletes every part of the TIN on its two layers, as objects this command
// made (no undo record): what a create that fails leaves behind.
void RemoveDrawnParts(const TLandContext& ctx, TTIN* tin);
int32_t ChangeTIN(const TLandContext& ctx, TTIN* tin);
// At depth 0 (the menu) the TIN is redrawn with the new parameters; deeper
// (a dialog opened from a dialog) only *params changes.
int32_t ChangeTINSettingsOrViewOptions(const TLandContext& ctx, TTIN* tin, int16_t selector, TINParams* params, int16_t* depth);
// given: the TIN came from the caller (no questions, drawn objects stay).
int32_t DeleteTINObjects(const TLandContext& ctx, TTIN* tin, Boolean given);
int32_t ShowTINLayers(const TLandContext& ctx, TTIN* tin);
int32_t GetContourInterval(const TTIN* tin);
void GetTINParams(const TTIN* tin, TINParams* out);

// The full build from the current drawing: a plain TIN gathers the 3D
// polygons, 3D loci and the boundary of its data layer first.
int32_t BuildTIN(const TLandContext& ctx, TTIN* tin);
// Makes sure the TIN's 2D and 3D layers exist (made with the reference
// layer's scale): the drawing then never falls back to another layer.
int32_t EnsureTINLayers(const TLandContext& ctx, TTIN* tin, ObjectHandle reference);
// Deletes a TIN (it frees its contour map); null is allowed.
void DisposeTIN(TTIN* tin);

}  // namespace TINCmd

// What _DeleteAllPolys works with: the TIN's layers and the classes flagged.
struct TDeletePartsEnv {
    const TTIN* tin;
    const TDTMClasses* classes;
};
extern "C" void _DeleteAllPolys(ObjectHandle h, CallBackBlock* cbp, void* env);
// Whether h is a part of a flagged class on one of the TIN's two layers.
bool IsFlaggedPart(CallBackBlock* cbp, ObjectHandle h, const TDeletePartsEnv& parts);
