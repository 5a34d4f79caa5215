// A TIN's layers, found by name (a layer's identity is its name, compared as
// the host compares text): its data layer and its 2D and 3D output layers.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"
#include "terrain/engine/TIN.h"

// The layer named `name`; 0 when there is none.
ObjectHandle FindLayerByName(CallBackBlock* cbp, const uint8_t* name);
// The layer named name + suffix; made (at the reference layer's scale) when
// missing; 0 when neither works, so nothing lands on another layer. The
// drawing calls then fail with kLandNoTINLayer (the void ones draw nothing).
ObjectHandle FindOrCreateLayer(CallBackBlock* cbp, const uint8_t* name, const uint8_t* suffix, ObjectHandle reference);
// The layer `name` itself, made when missing; never another layer, so a
// TIN's output cannot land among its data points.
ObjectHandle FindOrCreateTINLayer(CallBackBlock* cbp, ConstStringPtr name, ObjectHandle reference);

// The TIN's data layer; 0 when it is gone.
ObjectHandle TINDataLayer(CallBackBlock* cbp, const TTIN* tin);
// The TIN's 2D and 3D layers, made when missing.
ObjectHandle TINLayer2D(CallBackBlock* cbp, const TTIN* tin, ObjectHandle reference);
ObjectHandle TINLayer3D(CallBackBlock* cbp, const TTIN* tin, ObjectHandle reference);
// Looks the TIN's 2D and 3D layers up again into fLayer2D and fLayer3D (0
// for one that is gone).
void FindTINLayers(CallBackBlock* cbp, TTIN* tin);
