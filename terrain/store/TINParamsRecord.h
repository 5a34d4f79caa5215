// The stored form of a TIN's parameters inside its record of the terrain
// data object: every field of TINParams in order, big-endian, lengths in
// inches and doubles as 80-bit extended reals.
#pragma once

#include <cstdint>

#include "terrain/engine/TIN.h"
#include "terrain/store/DTMCodec.h"

enum : int32_t {
    kTINParamsSizeV3 = 799,
    kTINParamsSizeV2 = 131,
    kTINParamsSizeV1 = 798,  // below 2: no drawHull byte
};

// The record's length for a TIN record of this version.
int32_t TINParamsRecordSize(int16_t version);

// Writes the record the version calls for; the writer's status turns
// kErrDTMUnstorable when a double is not finite.
void WriteTINParamsRecord(TDTMWriter& w, const TINParams& p, int16_t version, const TDTMUnits& u);

// Reads the record over `p`, which holds the defaults (TTIN::InitVars), so
// fields a short record lacks keep them. useBreaklines comes back 1 whatever
// was stored; a version 2 record turns groupObjects on. *version becomes 3:
// whatever was read is written back in the full layout. A contour interval,
// major spacing or grid step that is not positive keeps its default, and
// *repaired tells. Returns 0 or a status: the reader's, or kErrDTMBadParam
// when such a default is not positive either.
int32_t ReadTINParamsRecord(TDTMReader& r, TINParams* p, int16_t* version, const TDTMUnits& u,
                            bool* repaired = nullptr);
