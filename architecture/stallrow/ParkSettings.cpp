#include "architecture/stallrow/ParkSettings.h"

namespace stallrow {

void InitParkSettings(ParkSettings& s) {
    s.fStallLength = 0;
    s.fAngle = 90.0;
    s.fFit = false;
    s.fStallWidth = 0;
    s.fFirstDivider = true;
    s.fLastDivider = false;
    s.fBackLine = true;
    s.fBothSides = false;
    s.fHalfOffset = false;
}

}  // namespace stallrow
