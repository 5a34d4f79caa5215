// One click of the extend tool: the object, the best extension found over
// the boundaries offered so far, and applying it.
#pragma once

#include "frame/Geometry.h"
#include "host/HostClasses.h"
#include "host/HostTypes.h"

namespace reacher {

const int16_t kHelpList = 11000;
const int16_t kAlertList = 11001;
enum {
    kAlertNothingSelected = 1,
    kAlertCannotExtend = 2,
    kAlertNothingExtended = 3,
    kAlertNoMemory = 4,
};

struct TExtendJob {
    // The object to extend; the new arc once a quarter arc is converted.
    ObjectHandle fObject = 0;
    // Along the end segment from its start (lines: from the line's start);
    // 0.0 = none yet.
    double fBestOffset = 0.0;
    // The arc's end the click picked: 0 start, 1 end.
    uint8_t fArcEnd = 0;
    // The arc's best new end point; both coordinates kNoExtendCoord = none.
    CoordPt fArcPoint{kNoExtendCoord, kNoExtendCoord};
    CoordPt fClick{0, 0};
    Boolean fDone = false;
};

// The types the tool takes (not all of them are then extended).
bool CanExtend(CallBackBlock* cbp, ObjectHandle h);

// Registers the object for undo before it changes. A quarter arc is first
// replaced by an arc of the same geometry, attributes and place, which then
// is the job's object; false (the user told, the drawing as it was) when
// that arc could not be made.
bool RegisterObject(CallBackBlock* cbp, TExtendJob& job);

// Offers one boundary to the job (the KT_ForEachObject callback; `env` is
// the job). The object itself is never its own boundary.
void FEOGetObjExtData(ObjectHandle boundary, CallBackBlock* cbp, void* env);

// Applies the best extension found and sets fDone when one was applied.
void ApplyExtension(CallBackBlock* cbp, TExtendJob& job);

}  // namespace reacher
