// Insetter's tool state and the job of one click: the working copies of the
// selected objects, the signed distance and whether it previews or creates.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace insetter {

const int16_t kAlertList = 11002;
enum {
    kAlertZeroDistance = 1,
    kAlertNothingSelected = 2,
    kAlertNoMemory = 3,
    kAlertNotMade = 4,
    kAlertCameApart = 5,
    kAlertPastTheRange = 6,
};
const int16_t kHelpList = 11003;
enum { kHelpDistanceMode = 1, kHelpDragMode = 2 };
const int16_t kModeGroup = 1;  // distance (1) or drag (2)
const int16_t kSettingsGroup = 2;

struct OffsetSettings {
    double fDistance = 0.0;  // world inches; only its magnitude is used
    Boolean fDragMode = false;
    Boolean fAllObjects = false;
};

struct OffsetItem {
    ObjectHandle fObject = 0;  // the working copy; 0 when empty
    int16_t fType = -1;        // its type as made, before any conversion
    ObjectHandle fSource = 0;  // the selected object it copies
    ObjectHandle fMade = 0;    // its offset, until the set is complete
};

class TOffsetJob {
public:
    TOffsetJob() {}
    // Deletes the working copies: they are the job's own and never belong
    // to the drawing.
    ~TOffsetJob();
    TOffsetJob(const TOffsetJob&) = delete;
    TOffsetJob& operator=(const TOffsetJob&) = delete;

    // True when the capacity is above 0 and the items could be allocated.
    bool Init(CallBackBlock* cbp, int32_t capacity, const OffsetSettings& settings);
    // False (nothing kept) once full.
    bool Push(ObjectHandle object, int16_t type, ObjectHandle source);
    OffsetItem Get(int16_t index) const;           // empty out of range
    void SetMade(int16_t index, ObjectHandle made);
    int16_t Count() const { return fCount; }
    double Distance() const { return fSettings.fDistance; }
    void SetDistance(double d) { fSettings.fDistance = d; }
    bool Preview() const { return fSettings.fDragMode; }
    void SetPreview(bool on) { fSettings.fDragMode = on; }
    bool AllObjects() const { return fSettings.fAllObjects; }

    // A working copy could not be made: the click must make nothing.
    bool fFailed = false;

private:
    CallBackBlock* fCBP = nullptr;
    OffsetItem* fItems = nullptr;
    int16_t fCapacity = 0;
    int16_t fCount = 0;
    OffsetSettings fSettings;
};

}  // namespace insetter
