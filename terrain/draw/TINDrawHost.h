// Small host steps shared by the terrain drawing files.
#pragma once

#include "terrain/draw/TINDraw.h"

void SetPenFore(CallBackBlock* cbp, ObjectHandle h, uint8_t pen);
// Where one drawn part goes: with `group`, a new group in the groups class
// inside the layer, registered for undo; without, the layer itself. *type
// says which (kObjGroup or kObjLayer). 0 when the group cannot be made: the
// parts are not put loose on the layer instead.
ObjectHandle PartContainer(const TTINDrawEnv& env, ObjectHandle layer, bool group, int16_t* type);
// Finishes a container of drawn parts: a group gets its bounds, or is
// deleted when a failure (status not 0) left it empty, as a group without
// members names no part to take back. Returns status.
int32_t FinishContainer(const TTINDrawEnv& env, ObjectHandle container, int16_t containerType, int32_t status);
// Into the container; registered for undo when the container is a layer.
void PutInContainer(const TTINDrawEnv& env, ObjectHandle h, ObjectHandle container, int16_t containerType);
// Moves a text block by half its size so that it centres on where it was made.
void CentreTextOn(CallBackBlock* cbp, ObjectHandle text);
// A text block made at `at` and centred on it. Its box first runs right and
// down from the point, which the host refuses near the range's edge though
// the centred box may fit: then it is made at the origin and moved straight
// to the centred place. 0 when it cannot be made, with *outside set when
// even centred it would leave the coordinates.
ObjectHandle CreateCentredText(CallBackBlock* cbp, const uint8_t* text, const CoordPt& at, bool* outside);
