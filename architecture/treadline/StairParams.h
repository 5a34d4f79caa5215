// Treadline's records: the settings of a stair (lengths in inches) and the
// model of the stair being drawn (flights in document coordinates).
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace treadline {

const int16_t kStairDialog = 11000;          // first click and double-click
const int16_t kStairModeBarDialog = 11001;   // the settings button of the mode bar
const int16_t kStairDialogItems = 34;
const int16_t kStairAlertList = 11002;
const int16_t kStairAlertNoDialog = 21;     // its string: the settings could not be opened
const int16_t kStairAlertNoStair = 22;      // its string: the stair could not be built
const int16_t kStairAlertNoTreads = 23;     // its string: a dragged flight has no treads
const int16_t kStairAlertOutside = 24;      // its string: the stair would leave the coordinates
const int16_t kStairAlertTooManyTreads = 25;  // its string: a flight needs more treads than a count holds
const int16_t kStairHelpList = 11003;
const int16_t kUndoStair = 21;

// One straight flight, or the landing: tread line i runs from
// fLeft + i·fStep to fRight + i·fStep.
struct TStairFlight {
    int16_t fCount = 0;  // treads; 0: no flight
    int32_t fStepX = 0, fStepY = 0;
    double fDirX = 0, fDirY = 0;
    CoordPt fLeft{0, 0};
    CoordPt fRight{0, 0};
    bool fOutside = false;  // a corner or step was held to the coordinate range
    bool fTooMany = false;  // the run holds more treads than the count: it stops short
};

struct TStairParams {
    ObjectHandle fFlight1Group = 0, fLandingGroup = 0, fFlight2Group = 0;
    TStairFlight fFlight1, fFlight2, fLanding;
    Boolean fFirstLegDone = true;
    Boolean fSecondLegDone = true;
    CoordPt fCalcAnchor{0, 0}, fCalcCurrent{0, 0};
    int16_t fFlight2MinTreads = 0, fFlight2MaxTreads = 0;
    double fUnitsPerInch = 1;
    double fInchesPerUnit = 1;
    double fTread = 11;
    double fRiserMin = 6.75;
    double fRiserMax = 7.5;
    double fRiser = 7;
    Boolean fFitRise = false;
    double fEndElev = 107;
    double fWidth = 48;
    double fStartElev = 0;
    int16_t fMinTreads = 0, fMaxTreads = 0;
    Boolean fBreakLine = false;
    Boolean fHeadroom = false;
    double fClearance = 88;
    Boolean fDraw2D = true;
    Boolean fDraw3D = false;
    Boolean fGoingUp = true;
    double fCeilingElev = 0;
    Boolean fTwoFlights = false;
    Boolean fDetailed3D = false;
    double fTreadThick = 1.5;
    double fStringerThick = 1.5;
};

// The tool's state, one per loaded plug-in; the user-data word holds it.
struct TStairTool {
    Boolean fFirstUse = true;  // a click opens the settings until they are accepted
    int16_t fAlign = 1;
    int16_t fLandingMode = 1;
    TStairParams* fParams = nullptr;
    Boolean fEraseOnly = false;  // a mode change during a drag: redraw the old preview once
    CoordPt fLastAnchor{0, 0}, fLastCurrent{0, 0};
    int16_t fLastAlign = 0, fLastLanding = 0;
};

}  // namespace treadline
