// Setting or shifting the elevations of the selected 3D loci and of every
// vertex of the selected 3D polygons (LandCmd::EditElevs).
#pragma once

#include <cstdint>

#include "host/HostClasses.h"
#include "host/HostTypes.h"
#include "terrain/engine/TerrainStatus.h"

enum : int16_t { kDlgEditElevs = 12004, kProblemShiftOutOfRange = 23 };
enum : TINStatus { kLandNothingSelected = 0xA0000 };

// What the object walk works with.
struct TEditElevsRecord {
    Boolean absolute;
    int32_t value;  // document units
    int32_t count;  // objects changed
    Boolean undoDeclared;
};

// z + shift, held to the 32-bit range.
int32_t ShiftElevation(int32_t z, int32_t shift);

// The lowest and highest elevation among the selected 3D loci and 3D
// polygon vertices; false when there is none.
bool SelectedElevationRange(CallBackBlock* cbp, int32_t range[2]);

// Per selected object: a 3D locus or every vertex of a 3D polygon gets the
// value (absolute) or is shifted by it, registered as changed first.
extern "C" void ChangeElevs(ObjectHandle h, CallBackBlock* cbp, void* env);

class TEditElevsDlg : public TVLDialog {
public:
    Boolean IEditElevsDlg(CallBackBlock* cbp, const TEditElevsRecord* record);
    Boolean Prep() override;
    Boolean ImportData() override;
    void ExportData() override {}
    Boolean AnyBadValues() override;
    void RadioButtonHit(int16_t item) override;
    void GetValue(TEditElevsRecord* record);

    Boolean fAbsolute = true;
    int32_t fValue = 0;
};
