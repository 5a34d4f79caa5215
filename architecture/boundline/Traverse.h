// Boundline's traverse: the property line of one click, a polyshape that
// grows course by course from the point of beginning.
#pragma once

#include "host/HostTypes.h"

namespace boundline {

// Alerts (string list 11001): the first three about the line, the rest why
// a course was not added, each naming the item and what it takes.
enum {
    kAlertList = 11001,
    kAlertNoMemory = 1,
    kAlertNotStarted = 2,
    kAlertNotFinished = 3,
    kAlertNorthSouth = 4,
    kAlertEastWest = 5,
    kAlertBearingAngle = 6,
    kAlertDistance = 7,
    kAlertCentralAngle = 8,
    kAlertRadius = 9,
    kAlertCurveFirst = 10,
    kAlertTooShort = 11,
    kAlertOutOfRange = 12,
    kAlertCourseNoMemory = 13,
};

// The traverse runs in doubles; each corner becomes a coordinate once, by
// truncation, so the courses' fractions do not add up into a gap.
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
    int32_t fDistance = 0;  // as the record holds them: whole coordinates
    int32_t fRadius = 0;
    // The same as typed, in coordinates: the running position follows these,
    // so fractions typed finer than a coordinate do not add up into a gap.
    double fDistanceExact = 0;
    double fRadiusExact = 0;
    double fDelta = 0;  // degrees
    // Where fCurrent, fPrevious, fNext and fArcPt lie before truncation.
    XCoordPt fCurrentExact{0, 0};
    XCoordPt fPreviousExact{0, 0};
    XCoordPt fNextExact{0, 0};
    XCoordPt fArcExact{0, 0};
    // The unrounded place of every vertex of fPoly, in order, so taking a
    // course back goes on from where the deed really was.
    Handle fExact = 0;
};

// Room for the unrounded places of the first courses; false when memory ran
// out. ReleaseTraverse gives it back.
bool MakeTraverseRoom(TTraverse& t);
void ReleaseTraverse(TTraverse& t);
// False when no polyshape could be made at the start.
bool StartTraverse(CallBackBlock* cbp, TTraverse& t, const CoordPt& start);
// The course set in the traverse computed into fNext (and fArcPt): 0, or
// the alert that says why it cannot be drawn.
int16_t ComputeCourse(TTraverse& t);
// 0, or the alert that says why the polyshape could not take the course
// (nothing changed).
int16_t AddCourse(TTraverse& t);
void UndoCourse(TTraverse& t);
// OK: false when the result could not be made; the traverse is then gone.
bool FinishTraverse(TTraverse& t);
void DiscardTraverse(TTraverse& t);

}  // namespace boundline
