// The lift schedule: cam points in ascending angle order, always with a
// point at 0 degrees. The list's current position is the point the dialog
// edits.
#pragma once

#include <cstdint>

#include "host/HostClasses.h"

struct CamPoint {
    double fAngle;  // degrees, 0 <= angle < 360
    int32_t fLift;  // drawing coordinates, never negative
    int32_t fLaw;   // law of the segment that starts here, 1 to 6
};

class TCamPointList : public TSortedList {
public:
    Boolean ICamPointList();
    void Free() override;                        // 1 releases the points too
    int16_t Compare(void* a, void* b) override;  // 2 by angle

    // The current point's fields; 0.0, 0 and 1 with none current.
    double GetCamAngle() const;
    int32_t GetCamLift() const;
    int32_t GetCamLaw() const;
    void SetCamLift(int32_t lift);  // a negative lift is stored as 0
    void SetCamLaw(int32_t law);
    // Moves the current point to `angle`; an angle of 0 or less, or of 360 or
    // more, deletes it instead and makes the point before it current. True
    // when the point was deleted.
    Boolean MoveCamPoint(const double* angle);
    // A point after the current one, which becomes current; false (and the
    // list as it was) when there was no memory for it.
    Boolean InsertCamPoint();
    // Makes the point nearest to `angle` current (the later on a tie) and
    // gives its angle; 0.0 with no points.
    double FindNearestCamPoint(const double* angle);

private:
    CamPoint* Current() const { return static_cast<CamPoint*>(Get()); }
};
