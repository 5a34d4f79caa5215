#include "architecture/heliotrope/SunDialog.h"

#include <cmath>

#include "architecture/heliotrope/NorthCompass.h"
#include "frame/Dialogs.h"
#include "host/KTESDK.h"

using namespace heliotrope;

namespace {

// Read-outs to a hundredth of a degree.
double Hundredths(double degrees) { return std::round(degrees * 100) / 100; }

void TwoDigits(int32_t n, uint8_t* out) {
    out[0] = static_cast<uint8_t>('0' + (n / 10) % 10);
    out[1] = static_cast<uint8_t>('0' + n % 10);
}

}  // namespace

Boolean TSunPositionDlg::ISunPositionDlg(CallBackBlock* cbp, const SunSettings* settings) {
    fSettings = *settings;
    fCompass = nullptr;
    fMonthPopUp = fDayPopUp = fZonePopUp = nullptr;
    fPrepared = false;
    return IVLDialog(kSunDialog, kSunDialogItems, cbp);
}

// The compass is the dialog's view: TDialog::Free releases it.
void TSunPositionDlg::Free() {
    for (TPopUp** p : {&fMonthPopUp, &fDayPopUp, &fZonePopUp})
        if (*p) {
            (*p)->Free();
            delete *p;
            *p = nullptr;
        }
    fCompass = nullptr;
    TVLDialog::Free();
}

Boolean TSunPositionDlg::Prep() {
    fLatGroup = AddRadioGroup(kItemNorthLat, kItemSouthLat, fSettings.fLatitude < 0 ? kItemSouthLat : kItemNorthLat);
    fLongGroup = AddRadioGroup(kItemEast, kItemWest, fSettings.fLongitude < 0 ? kItemEast : kItemWest);
    fAmPmGroup = AddRadioGroup(kItemAM, kItemPM, fSettings.fHour > 11 ? kItemPM : kItemAM);
    struct {
        TPopUp** popUp;
        int16_t item, label, menu;
    } const popUps[] = {{&fMonthPopUp, kItemMonth, kItemMonthLabel, kMonthMenu},
                        {&fDayPopUp, kItemDay, kItemDayLabel, kDayMenu},
                        {&fZonePopUp, kItemZone, kItemZoneLabel, kZoneMenu}};
    for (const auto& p : popUps) {
        *p.popUp = new TPopUp;
        if (!*p.popUp || !(*p.popUp)->IPopUp(fWindow, p.item, p.label, p.menu, 0)) return false;
        AddPopUp(*p.popUp);
    }
    TPageNorthCompass* compass = new TPageNorthCompass;
    if (!compass) return false;
    if (!compass->ICompass(fWindow, kItemCompass)) {
        compass->Free();
        delete compass;
        return false;
    }
    if (!frame::AdoptView(*this, compass)) return false;
    fCompass = compass;
    SetHelpView(kItemHelp);
    // The read-outs are shown, never typed into.
    for (int16_t item : {kItemAzimuth, kItemAltitude, kItemSolarTime}) GrayItem(item, true);
    HideDialogEntry(fWindow, kItemAfternoon);
    fPrepared = true;
    return true;
}

Boolean TSunPositionDlg::ImportData() {
    PutDlgAngle(kItemLatitude, std::fabs(fSettings.fLatitude) * kSunDegreesPerRadian);
    PutDlgChkRadio(kItemNorthLat, fSettings.fLatitude >= 0);
    PutDlgChkRadio(kItemSouthLat, fSettings.fLatitude < 0);
    PutDlgAngle(kItemLongitude, std::fabs(fSettings.fLongitude) * kSunDegreesPerRadian);
    PutDlgChkRadio(kItemEast, fSettings.fLongitude < 0);
    PutDlgChkRadio(kItemWest, fSettings.fLongitude >= 0);
    PutDlgAngle(kItemNorthAngle, fSettings.fNorthAngle * kSunDegreesPerRadian);
    fCompass->SetAngle(fSettings.fNorthAngle);
    fMonthPopUp->SetChoice(fSettings.fMonth);
    UpdateDayPopUp();
    fDayPopUp->SetChoice(fSettings.fDay);
    PutDlgWord(kItemHour, Hour12(fSettings.fHour));
    PutDlgWord(kItemMinute, fSettings.fMinute);
    PutDlgChkRadio(kItemAM, fSettings.fHour < 12);
    PutDlgChkRadio(kItemPM, fSettings.fHour > 11);
    PutDlgChkRadio(kItemDaylight, fSettings.fDaylightSaving);
    fZonePopUp->SetChoice(ZoneChoiceOf(fSettings.fZoneMeridian));
    UpdateReadout();
    return true;
}

void TSunPositionDlg::ReadChoices(SunSettings* s) {
    s->fMonth = fMonthPopUp->GetChoice();
    s->fDay = fDayPopUp->GetChoice();
    s->fDaylightSaving = GetDlgChkRadio(kItemDaylight);
    s->fZoneMeridian = ZoneMeridianOf(fZonePopUp->GetChoice());
}

void TSunPositionDlg::ExportData() { ReadChoices(&fSettings); }

// Days 29 to 31 come and go with the month; a day the month lacks falls
// back to the first.
void TSunPositionDlg::UpdateDayPopUp() {
    const int16_t chosen = fDayPopUp->GetChoice();
    for (int16_t n = fDayPopUp->CountItems(); n > 28; --n) fDayPopUp->DeleteItem(n);
    const int16_t month = fMonthPopUp->GetChoice();
    const int16_t days = DaysInMonth(month);
    for (int16_t day = 29; day <= days; ++day) {
        Str255 text;
        GetIndexedString(text, kLongDaysList, static_cast<int16_t>(day - 28));
        if (!fDayPopUp->AppendItem(text)) break;
    }
    // Deleting the entries may have moved the choice: it is put back.
    fDayPopUp->SetChoice(fDayPopUp->CountItems() < chosen || chosen < 1 ? 1 : chosen);
}

// The north angle typed, in radians, brought into one turn: any number of
// whole turns names the same north.
bool TSunPositionDlg::ReadNorth(double& radians) {
    double degrees;
    if (!GetDlgAngle(kItemNorthAngle, degrees) || !std::isfinite(degrees)) return false;
    radians = WrapInto(degrees, 360) * kSunRadiansPerDegree;
    return true;
}

Boolean TSunPositionDlg::ReadSettings(SunSettings* out) {
    SetSunDefaults(out);
    int16_t hour, minute;
    double lat, lon, north;
    if (!GetDlgWord(kItemHour, hour) || hour < 1 || hour > 12) return false;
    if (!GetDlgWord(kItemMinute, minute) || minute < 0 || minute > 59) return false;
    if (!GetDlgAngle(kItemLatitude, lat) || !(lat >= 0 && lat <= 90)) return false;
    if (!GetDlgAngle(kItemLongitude, lon) || !(lon >= 0 && lon <= 180)) return false;
    if (!ReadNorth(north)) return false;
    out->fLatitude = lat * kSunRadiansPerDegree * (GetDlgChkRadio(kItemSouthLat) ? -1 : 1);
    out->fLongitude = lon * kSunRadiansPerDegree * (GetDlgChkRadio(kItemEast) ? -1 : 1);
    out->fNorthAngle = north;
    out->fHour = Hour24(hour, GetDlgChkRadio(kItemAM));
    out->fMinute = minute;
    ReadChoices(out);
    return true;
}

Boolean TSunPositionDlg::AnyBadValues() {
    double lat, lon, north;
    int16_t hour, minute;
    if (!GetDlgAngle(kItemLatitude, lat) || !(lat >= 0 && lat <= 90)) {
        KT_PostStopAlert(fCBP, kAlertList, kAlertLatitude);
        return true;
    }
    fSettings.fLatitude = lat * kSunRadiansPerDegree * (GetDlgChkRadio(kItemSouthLat) ? -1 : 1);
    if (!GetDlgAngle(kItemLongitude, lon) || !(lon >= 0 && lon <= 180)) {
        KT_PostStopAlert(fCBP, kAlertList, kAlertLongitude);
        return true;
    }
    fSettings.fLongitude = lon * kSunRadiansPerDegree * (GetDlgChkRadio(kItemEast) ? -1 : 1);
    if (!ReadNorth(north)) {
        KT_PostStopAlert(fCBP, kAlertList, kAlertNorth);
        return true;
    }
    fSettings.fNorthAngle = north;
    if (!GetDlgWord(kItemHour, hour) || hour < 1 || hour > 12) {
        KT_PostStopAlert(fCBP, kAlertList, kAlertHour);
        return true;
    }
    const Boolean am = GetDlgChkRadio(kItemAM);
    fSettings.fHour = Hour24(hour, am);
    if (!GetDlgWord(kItemMinute, minute) || minute < 0 || minute > 59) {
        KT_PostStopAlert(fCBP, kAlertList, kAlertMinute);
        return true;
    }
    fSettings.fMinute = minute;
    SunSettings entered = fSettings;
    ReadChoices(&entered);
    double azimuth, altitude;
    SunReadoutAngles(&entered, &azimuth, &altitude);
    if (altitude < 0) return ShowAlert(am ? kBelowHorizonAM : kBelowHorizonPM) == 1;
    return false;
}

void TSunPositionDlg::UpdateReadout() {
    SunSettings s;
    double azimuth = 0, altitude = 0;
    int32_t hours = 0, minutes = 0;
    if (ReadSettings(&s)) {
        const double t = SettingsSolarTime(s);
        const int16_t h = static_cast<int16_t>(t);
        if (h < 12) {
            ShowDialogEntry(fWindow, kItemMorning);
            HideDialogEntry(fWindow, kItemAfternoon);
        } else {
            HideDialogEntry(fWindow, kItemMorning);
            ShowDialogEntry(fWindow, kItemAfternoon);
        }
        hours = Hour12(h);
        minutes = static_cast<int32_t>((t - h) * 60);
        SunReadoutAngles(&s, &azimuth, &altitude);
    }
    Str255 text;
    text[0] = 5;
    TwoDigits(hours, text + 1);
    text[3] = ':';
    TwoDigits(minutes, text + 4);
    PutDlgString(kItemSolarTime, text);
    PutDlgAngle(kItemAzimuth, Hundredths(azimuth * kSunDegreesPerRadian));
    PutDlgAngle(kItemAltitude, Hundredths(altitude * kSunDegreesPerRadian));
}

void TSunPositionDlg::PopUpHit(int16_t item, int16_t) {
    if (item == kItemMonth) UpdateDayPopUp();
    if (item == kItemZone || item == kItemMonth || item == kItemDay) UpdateReadout();
}

void TSunPositionDlg::EditTextUpdated(int16_t item, int16_t time) {
    if (time != kEditChanged) return;
    switch (item) {
        case kItemNorthAngle: {
            double north;
            if (ReadNorth(north)) fCompass->SetAngle(north);
            break;
        }
        case kItemLatitude:
        case kItemLongitude:
        case kItemHour:
        case kItemMinute: UpdateReadout(); break;
        default: break;
    }
}

void TSunPositionDlg::CheckBoxHit(int16_t, Boolean) { UpdateReadout(); }
void TSunPositionDlg::RadioButtonHit(int16_t) { UpdateReadout(); }
