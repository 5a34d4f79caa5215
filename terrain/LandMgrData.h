// The manager's TIN list against the drawing's terrain data object: the
// load and save around every Landform command and the clean-up after it.
#pragma once

#include <cstdint>

#include "terrain/LandMgr.h"

// Writes every TIN of the manager's list into the drawing's DTM0 object,
// or removes the object when the list holds none. Returns 0 or a status;
// on a status the object keeps what it held.
int32_t SaveAllTINs(TLandMgr* mgr);

// Deletes every TIN of the list and the list itself; fTINList becomes 0.
void FreeAllTINs(TLandMgr* mgr);
