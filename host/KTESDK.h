// The host's callback functions, one header a topic. Every one takes the
// call's callback block first; points, rectangles and 3D points pass by
// address.
#pragma once

#include "host/KTData.h"
#include "host/KTDocument.h"
#include "host/KTFiles.h"
#include "host/KTInteraction.h"
#include "host/KTObjects.h"
#include "host/KTShapes.h"
#include "host/KTUndo.h"
#include "host/KTViews.h"
#include "host/KTWalls.h"
#include "host/KTLights.h"
#include "host/KTAttributes.h"
