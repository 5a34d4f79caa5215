// Thinning of the selected 3D polygons of the current layer: each gets a
// copy on a layer the user picks that keeps only the vertices needed to stay
// within a plan-distance tolerance of it. The sources stay.
#pragma once

#include <cstdint>

#include "host/HostClasses.h"
#include "host/HostTypes.h"
#include "terrain/engine/TerrainMem.h"

enum : int16_t { kDlgFilter3DPolys = 12208, kMenuFilterLayers = 11005 };

// Whether p lies farther than `tolerance` from the line through a and b in
// plan, or from a when a and b share their plan position. Exact.
bool FartherThanTolerance(const CoordPt3& p, const CoordPt3& a, const CoordPt3& b, int32_t tolerance);

// The 0-based indexes of the vertices the filter keeps, in order: the first,
// every vertex before which the run from the last kept one would leave the
// tolerance band, and the last of an open polygon (a closed one's last only
// when the run back to the first needs it). Empty for fewer than two
// vertices or one plan position only. False when memory ran out.
bool FilterKeptVertices(const CoordPt3* vtxs, int32_t count, bool closed, int32_t tolerance, TArr<int32_t>* kept);

// Makes the filtered copy of `poly` on `target` (*made := true), unless
// fewer than 2 (open) or 3 (closed) vertices would remain. Undo method 21 is
// declared before the first copy of the user action (*undoDeclared tracks
// it) and each copy is registered once it is complete. 1 when no copy can be
// made, else 0.
int32_t FilterOne3DPoly(CallBackBlock* cbp, ObjectHandle poly, ObjectHandle target, int32_t tolerance, Boolean* made,
                        Boolean* undoDeclared);

// The menu command: 1 without a current layer or with an empty one (nothing
// asked); a dialog status (class 4) when the dialog cannot be made or fill
// its layer list; otherwise the dialog, then every selected 3D polygon directly on
// the current layer, last to first. *changed is set when a copy was made;
// then the target layer becomes current and the old current stays visible.
int32_t Filter3DPolys(CallBackBlock* cbp, Boolean* changed);

// What the layer walk fills: the pop-up's entries and, in the same order,
// the layers they name.
struct TLayerPopupFill {
    TPopUp* popUp;
    TArr<ObjectHandle>* layers;
    bool incomplete;  // a layer could not be listed
};
extern "C" void _AddLayerNameToPopup(ObjectHandle layer, CallBackBlock* cbp, void* env);

class TFilter3DPolysDlg : public TVLDialog {
public:
    Boolean IFilter3DPolysDlg(CallBackBlock* cbp, int32_t tolerance);
    void Free() override;
    Boolean Prep() override;
    Boolean ImportData() override;
    void First() override;
    void ExportData() override {}
    Boolean AnyBadValues() override;
    void PopUpHit(int16_t item, int16_t choice) override;
    void GetValues(int32_t* tolerance, ObjectHandle* layer);
    // The layer of the chosen entry; 0 when there is none.
    ObjectHandle ChosenLayer() const;

    int32_t fValue = 0;
    int16_t fLayerChoice = 1;
    TPopUp* fLayerPopup = nullptr;
    TArr<ObjectHandle> fLayers;  // by pop-up entry, from entry 1
    // The pop-up could not be made, or lists fewer layers than there are:
    // a choice from it would not be the user's.
    bool fNoMemory = false;
};
