/*
 * Builds a new TIN, either from a gathered source or as the cut and fill of two built TINs. Both
 * paths set the names and parameters, create the vertex and triangle manager, ask for triangles
 * and run MakeSomethingOfMyself, whose result goes to *status; a TIN whose manager failed is still
 * returned.
 */
#include "terrain/engine/TINBuilder.h"

namespace {
const uint8_t kName[] = {3, 'T', 'I', 'N'};
const uint8_t kSuffix2D[] = {3, '-', '2', 'D'};
const uint8_t kSuffix3D[] = {3, '-', '3', 'D'};
}  // namespace

TTIN* BuildPlainTIN(const TTINSource& source, const TTINBuildOptions& options, int32_t* status) {
    *status = 0;
    TTIN* tin = new TTIN;
    if (!tin) {
        *status = kLandNoMemNewTIN;
        return nullptr;
    }
    tin->InitVars(kName, kSuffix2D, kSuffix3D, options.unitsFactor);
    tin->fParams.isPlainTIN = 1;
    tin->fParams.useBreaklines = options.useBreaklines ? 1 : 0;
    if (!tin->CreateVtxTriMgr()) {
        *status = kLandNoMemVtxTriMgr;
        return tin;
    }
    tin->SetSource(&source);
    tin->fNeedTriangles = 1;
    *status = tin->MakeSomethingOfMyself();
    // The source belongs to the caller, so the TIN keeps no pointer to it once the build returns.
    tin->SetSource(nullptr);
    return tin;
}

TTIN* BuildCutAndFillTIN(TTIN* inner, TTIN* outer, int32_t* status) {
    *status = 0;
    TTIN* tin = new TTIN;
    if (!tin) {
        *status = kLandNoMemNewTIN;
        return nullptr;
    }
    tin->InitVars(kName, kSuffix2D, kSuffix3D, 1);
    tin->fParams.isPlainTIN = 0;
    tin->fInnerTIN = inner;
    tin->fOuterTIN = outer;
    if (!tin->CreateVtxTriMgr()) {
        *status = kLandNoMemVtxTriMgr;
        return tin;
    }
    tin->fNeedTriangles = 1;
    *status = tin->MakeSomethingOfMyself();
    return tin;
}
