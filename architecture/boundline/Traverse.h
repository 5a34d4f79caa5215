// Boundline's traverse: the property line of one click, a polyshape that
// grows course by course from the point of beginning.
#pragma once

#include "host/HostTypes.h"

namespace boundline {

// Alerts (string list 11001).
enum { kAlertList = 11001, kAlertNoMemory = 1, kAlertNotStarted = 2, kAlertNotFinished = 3 };

struct TTraverse {
    CallBackBlock* fCBP = nullptr;
    ObjectHandle fPoly = 0;
    CoordPt fCurrent{0, 0};
    CoordPt fNext{0, 0};
    CoordPt fPrevious{0, 0};  // where the last course came from; after a curve its arc vertex
    CoordPt fArcPt{0, 0};
    double fDirection = 0;    // radians, counter-clockwise from +x
    Boolean fIsBearing = true;
    Boolean fTurnRight = true;
    uint8_t fNorthSouth = 0;  // 0 when no letter was given
    uint8_t fEastWest = 0;
    double fBearingAngle = 0;  // degrees
    int32_t fDistance = 0;
    int32_t fRadius = 0;
    double fDelta = 0;  // degrees
};

// False when no polyshape could be made at the start.
bool StartTraverse(CallBackBlock* cbp, TTraverse& t, const CoordPt& start);
// The course set in the traverse computed into fNext (and fArcPt); false,
// with nothing to add, when it cannot be drawn.
bool ComputeCourse(TTraverse& t);
// False when the polyshape could not take the course (nothing changed).
bool AddCourse(TTraverse& t);
void UndoCourse(TTraverse& t);
// OK: false when the result could not be made; the traverse is then gone.
bool FinishTraverse(TTraverse& t);
void DiscardTraverse(TTraverse& t);

}  // namespace boundline
