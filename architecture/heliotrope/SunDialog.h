// The sun dialog (11001): place, time zone, date, clock, daylight saving and
// the north angle, with a live read-out of solar time, azimuth and altitude
// and a compass showing north on the page.
#pragma once

#include <cstdint>

#include "architecture/heliotrope/SunPosition.h"
#include "host/HostClasses.h"

class TPageNorthCompass;

namespace heliotrope {

const int16_t kSunDialog = 11001;
const int16_t kSunDialogItems = 43;
const int16_t kMonthMenu = 128;
const int16_t kDayMenu = 129;
const int16_t kZoneMenu = 130;
const int16_t kAlertList = 12000;   // stop alerts 1-5: a field out of range
const int16_t kLongDaysList = 12500;  // days 29, 30, 31
const int16_t kBelowHorizonAM = 12000;  // alerts whose first button goes back
const int16_t kBelowHorizonPM = 12001;

enum {
    kAlertLatitude = 1,
    kAlertLongitude = 2,
    kAlertNorth = 3,
    kAlertHour = 4,
    kAlertMinute = 5,
    kAlertNoMemory = 6,  // the command could not run
    kAlertNoLight = 7,   // the settings are kept, but no light was made
};

// Dialog items.
enum {
    kItemLatitude = 4,
    kItemNorthLat = 5,
    kItemSouthLat = 6,
    kItemLongitude = 8,
    kItemEast = 9,
    kItemWest = 10,
    kItemZoneLabel = 11,
    kItemZone = 12,
    kItemMonthLabel = 13,
    kItemMonth = 14,
    kItemDayLabel = 15,
    kItemDay = 16,
    kItemCompass = 17,
    kItemNorthAngle = 18,
    kItemHour = 19,
    kItemMinute = 21,
    kItemAM = 22,
    kItemPM = 23,
    kItemDaylight = 24,
    kItemAzimuth = 26,
    kItemAltitude = 28,
    kItemSolarTime = 29,
    kItemMorning = 30,
    kItemAfternoon = 31,
    kItemHelp = 33,
};

}  // namespace heliotrope

class TSunPositionDlg : public TVLDialog {
public:
    Boolean ISunPositionDlg(CallBackBlock* cbp, const heliotrope::SunSettings* settings);

    void Free() override;
    Boolean Prep() override;                                  // 10
    Boolean ImportData() override;                            // 11
    void ExportData() override;                               // 13
    Boolean AnyBadValues() override;                          // 14
    void CheckBoxHit(int16_t item, Boolean state) override;   // 17
    void RadioButtonHit(int16_t item) override;               // 18
    void PopUpHit(int16_t item, int16_t choice) override;     // 19
    void EditTextUpdated(int16_t item, int16_t time) override;  // 20

    void UpdateDayPopUp();
    // The settings as entered; false when a field does not read or is out of range.
    Boolean ReadSettings(heliotrope::SunSettings* out);
    bool ReadNorth(double& radians);
    void UpdateReadout();
    // Month, day, zone and daylight saving from their items.
    void ReadChoices(heliotrope::SunSettings* s);

    heliotrope::SunSettings fSettings;
    TPageNorthCompass* fCompass = nullptr;
    TPopUp* fMonthPopUp = nullptr;
    TPopUp* fDayPopUp = nullptr;
    TPopUp* fZonePopUp = nullptr;
    int16_t fLatGroup = 0;
    int16_t fLongGroup = 0;
    int16_t fAmPmGroup = 0;
    Boolean fPrepared = false;  // Prep went through: a false DoDialog is the user's Cancel
};
