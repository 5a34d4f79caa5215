// The terrain data object on the drawing header: load every TIN from it and
// save every TIN into it, through the host's data-object and handle calls.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"
#include "terrain/store/DTMStore.h"

// The drawing's units as the store needs them; kErrDTMBadUnits when they
// give no usable scale.
int32_t DTMGetUnits(CallBackBlock* cbp, TDTMUnits* u);

// Reads every TIN of the drawing's DTM0 object into new TTINs appended to
// *out. No drawing header: 0xC0002. No DTM0 object: 0 and nothing read.
// On a status every TIN read is freed and *out is as it was.
int32_t DTMLoadFromDrawing(CallBackBlock* cbp, TArr<TTIN*>* out, TDTMReadReport* report = nullptr);

// Writes the TINs (entries that are 0 are skipped) into the drawing's DTM0
// object: with no TIN the object is removed; otherwise the whole image is
// built first, then the block is resized once and its content after the
// host's 22 bytes replaced. On any failure before the resize succeeds the
// block keeps its old bytes. A missing object is made and its block written
// directly; on any failure it is removed again. Statuses: 0x40065 no header, 1 no object could be
// made, 0x10003, 0x10006, 0x10002, 0x10005 from the block's size, state and
// resize, and those of DTMBuildImage.
int32_t DTMSaveToDrawing(CallBackBlock* cbp, TTIN* const* tins, int32_t n);
