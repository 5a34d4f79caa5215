// Pathrepeat's state, the working record of one click and the objects it
// repeats.
#pragma once

#include "host/HostTypes.h"

namespace pathrepeat {

const int16_t kHelpList = 11001;
const int16_t kAlertList = 11002;
enum {
    kAlertBadSpacing = 1,
    kAlertNoPath = 2,
    kAlertBadCount = 3,
    kAlertNothingSelected = 4,
    kAlertNoMemory = 5,
    kAlertTooManyCopies = 6,
    kConfirmManyCopies = 7,
    kAlertCopyOutside = 8,
    kAlertOffsetOutside = 9,
};
// Above this many copies the user is asked first (the count shown), and
// nothing is made without a yes.
const int64_t kCopiesWithoutAsking = 10000;
// More copies than this are refused outright as more than the drawing can hold.
const int64_t kMostCopies = int64_t(1) << 24;
const int16_t kPickMode = 1, kDrawMode = 2;

// The tool state, kept in the user-data word from Initialize to Free.
struct DupPathPrefs {
    double fSpacingInches = 0.0;
    Boolean fSpacingByMouse = true;
    Boolean fByDistance = true;
    int32_t fCount = 0;
    int32_t fOffset = 0;
    Boolean fOffsetByMouse = true;
    Boolean fRotate = false;
    Boolean fPickPath = true;
};

// The objects a click repeats: the whole selection, with the point of it
// that lands on the path.
struct DupObjectSet {
    int32_t fNumObjs = 0;
    int32_t fCapacity = 0;
    ObjectHandle* fObjs = nullptr;  // frame memory, fCapacity slots
    CoordPt fRefPt{0, 0};
};

struct DupPathParams {
    ObjectHandle fPath = 0;
    Boolean fByDistance = true;
    int32_t fSpacing = 0;  // its sign is the walking direction
    Boolean fSpacingByMouse = true;
    int32_t fCount = 0;
    int32_t fOffset = 0;
    Boolean fOffsetByMouse = true;
    Boolean fOffsetOutside = false;  // the dragged offset is longer than a coordinate: nothing is placed
    Boolean fRotate = false;
    CoordRect fBounds{0, 0, 0, 0};
    Boolean fHasBounds = false;  // a locus at the origin has all-zero bounds too
    DupObjectSet fObjSet;
};

// The count the walk uses: only in by-number mode with a typed spacing.
inline int32_t WalkCount(const DupPathParams& p) { return p.fByDistance || p.fSpacingByMouse ? 0 : p.fCount; }

}  // namespace pathrepeat
