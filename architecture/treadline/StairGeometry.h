// The stair's geometry: the dragged line offset by the alignment, tread
// counts, flights, the landing and the turn of the second flight, the tread
// range the riser limits allow, and the break line.
#pragma once

#include <cstdint>

#include "architecture/treadline/StairParams.h"

namespace treadline {

struct DPt {
    double x = 0, y = 0;
};

// Inches (or any length) to a coordinate: truncated toward zero past the
// floating-point error of the unit conversion, held to the coordinate range.
// A value held there is counted (HeldToRange): a stair that needs one is
// refused, not drawn pinned to the edge.
int32_t TruncCoord(double v);
uint32_t HeldToRange();

// The centre line (q0, q1) of a stair whose dragged line is p0-p1: its
// left side (alignment 1), centre (2) or right side (3).
void OffsetStairLine(DPt p0, DPt p1, int16_t align, double width, DPt& q0, DPt& q1);

// Whole treads in the run (a run a whole number of treads long within
// floating-point error counts them all); under fit-to-rise held to lo..hi.
int16_t CountTreads(double run, double tread, bool fit, int16_t lo, int16_t hi);
// The run holds more whole treads than a count can hold (32,767).
bool MoreTreadsThanCount(double run, double tread);

// A flight of n treads of `depth` inches along q0-q1 (inches), `width`
// wide. No treads when n < 1 or a step truncates to nothing.
TStairFlight MakeFlight(DPt q0, DPt q1, double depth, int16_t n, double width, double unitsPerInch);

// The centre line of the landing: straight on from the top of the flight.
void LandingLine(const TStairFlight& flight, double inchesPerUnit, DPt& l0, DPt& l1);

// The centre line of the second flight from the landing toward p1 (inches)
// and its run: straight on, or turning right or left.
void SecondFlightLine(const TStairFlight& landing, double width, DPt p1, double inchesPerUnit, DPt& s0, DPt& s1,
                      double& run);

// The fewest and most treads the riser limits allow for the elevations.
void UpdateTreadRange(TStairParams& p);

// Riser height in inches of a stair of r risers: the fitted one or the set one.
double RiserInches(const TStairParams& p, int32_t risers);

// Where the break line crosses the left (a) and right (b) sides, as
// fractions of the run K (coordinates) of a stair w coordinates wide.
void BreakLineFractions(double K, double w, double& a, double& b);

// q moved to where p-q crosses the line through P and Q; false when it
// does not cross it.
bool ClipToBreakLine(const CoordPt& p, CoordPt& q, const CoordPt& P, const CoordPt& Q);

// fLeft/fRight + i·fStep.
CoordPt LeftAt(const TStairFlight& f, int32_t i);
CoordPt RightAt(const TStairFlight& f, int32_t i);

}  // namespace treadline
