// Pathrepeat's walk along a path: where the copies go, their preview boxes
// and the copies themselves.
#pragma once

#include "drafting/pathrepeat/PathParams.h"

namespace pathrepeat {

// What the walk does at each place on the path.
enum WalkMode { kWalkCount, kWalkPreview, kWalkPlace };

// Where the copies made so far are kept, so that a walk that runs out of
// memory can take them all back.
struct DupCopies {
    ObjectHandle* fHandles = nullptr;
    int64_t fCapacity = 0;
    int64_t fMade = 0;
    Boolean fFailed = false;
    Boolean fOutside = false;  // a copy would leave the coordinates
};

// The length of a line (rounded) or polygon (the closing side when closed);
// 0 for any other kind.
double GetPathLength(CallBackBlock* cbp, ObjectHandle path, Boolean closed);

// Walks a line or polygon path from `offset`, forward for a spacing above 0
// and backward below; with a count of 1 or more the spacing is first worked
// out from it. Gives the number of places visited. A closed path is walked
// once around from the offset point, which is not visited twice.
int64_t DupAlongPath(CallBackBlock* cbp, ObjectHandle path, int32_t* spacing, int32_t count, double offset,
                     Boolean rotate, WalkMode mode, const DupPathParams& params, DupCopies* copies);

// The same along the one segment from `from` to `to` (the first piece of a
// drawn path), previewed.
void PreviewAlongSegment(CallBackBlock* cbp, const CoordPt& from, const CoordPt& to, int32_t step, int32_t count,
                         double offset, const DupPathParams& params);

// Places the copies along params.fPath (two walks: the first counts them),
// registers them for undo and selects them. False, with nothing placed and
// the user told, when memory ran out.
Boolean PlaceCopies(CallBackBlock* cbp, DupPathParams& params);

}  // namespace pathrepeat
