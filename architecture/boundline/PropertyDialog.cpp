#include "architecture/boundline/PropertyDialog.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "frame/Dialogs.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

using namespace boundline;

namespace {

const int32_t kCaseAwareSystem = 0x0700;  // systems from 7 on have the newer call

void UppercaseFirst(StringPtr text) {
    if (text[0] == 0) return;
    int32_t version = 0;
    if (GetSystemAttribute("sysv", &version) == 0 && version >= kCaseAwareSystem) UppercaseText(text + 1, 1);
    else UppercaseTextOld(text + 1, 1);
}

// ---- degrees, minutes and seconds as deeds write them

bool IsBlankByte(uint8_t c) { return c == ' ' || c == '\t'; }
bool IsDigitByte(uint8_t c) { return c >= '0' && c <= '9'; }

// The mark at text[i..end) that names part `kind` (0 degrees, 1 minutes,
// 2 seconds): its length, 0 when there is none.
int16_t MarkLength(const uint8_t* text, int16_t i, int16_t end, int16_t kind) {
    static const char* const kMarks[3][5] = {
        {"\xC2\xB0", "\xB0", "d", "D", nullptr},                   // the degree sign (UTF-8, Latin-1)
        {"\xE2\x80\xB2", "\xE2\x80\x99", "'", "m", "M"},           // prime, right quote, apostrophe
        {"\xE2\x80\xB3", "\xE2\x80\x9D", "''", "\"", "s"},         // double prime, right double quote
    };
    for (const char* mark : kMarks[kind]) {
        if (!mark) break;
        const int16_t n = static_cast<int16_t>(std::strlen(mark));
        if (end - i >= n && std::memcmp(text + i, mark, n) == 0) return n;
    }
    return 0;
}

// The angle in degrees from 45°30'15", 45 30 15, 45-30-15, 45d30m15s and the
// like: one to three parts, each part's mark optional but in its place,
// blanks, a hyphen or a mark between them; only the last part may have
// decimals, and minutes and seconds stay below 60.
bool ReadDegreesMinutesSeconds(ConstStringPtr text, double& degrees) {
    const int16_t end = static_cast<int16_t>(text[0] + 1);
    int16_t i = 1;
    while (i < end && IsBlankByte(text[i])) ++i;
    double part[3] = {0, 0, 0};
    bool fraction[3] = {false, false, false};
    int16_t count = 0;
    while (i < end) {
        if (count == 3) return false;
        const int16_t first = i;
        int16_t digits = 0;
        for (; i < end && IsDigitByte(text[i]); ++i) ++digits;
        if (i < end && text[i] == '.') {
            fraction[count] = true;
            for (++i; i < end && IsDigitByte(text[i]); ++i) ++digits;
        }
        const char* number = reinterpret_cast<const char*>(text);
        if (digits == 0 || std::from_chars(number + first, number + i, part[count]).ptr != number + i) return false;
        bool separated = false;
        while (i < end && IsBlankByte(text[i])) ++i, separated = true;
        // Seconds first: their two apostrophes begin with the minutes' one.
        for (int16_t kind = 2; kind >= 0; --kind)
            if (const int16_t n = MarkLength(text, i, end, kind)) {
                if (kind != count) return false;  // a mark out of its place
                i = static_cast<int16_t>(i + n);
                separated = true;
                break;
            }
        while (i < end && IsBlankByte(text[i])) ++i, separated = true;
        if (i < end && text[i] == '-') {
            ++i;
            separated = true;
            while (i < end && IsBlankByte(text[i])) ++i;
        }
        ++count;
        if (i < end && !separated) return false;
    }
    if (count == 0) return false;
    for (int16_t k = 0; k + 1 < count; ++k)
        if (fraction[k]) return false;
    if (part[1] >= 60 || part[2] >= 60) return false;
    degrees = part[0] + part[1] / 60 + part[2] / 3600;
    return true;
}

}  // namespace

Boolean TPropertyDialog::IPropertyDialog(CallBackBlock* cbp, TTraverse* traverse) {
    if (!IVLDialog(kCourseDialog, kCourseDialogItems, cbp)) return false;
    fIsBearing = true;
    fTraverse = traverse;
    fNSText[0] = fEWText[0] = 0;
    fDefaultItem = kItemAdd;  // Return adds the course
    return true;
}

void TPropertyDialog::Free() { TVLDialog::Free(); }

void TPropertyDialog::SetControl(int16_t item, int16_t value) {
    int16_t kind = 0;
    Handle control = 0;
    Rect box;
    GetDialogItemInfo(fWindow, item, &kind, &control, &box);
    if (control) SetControlSetting(control, value);
}

// The labels of the value items are ^0 and ^1 of the alert texts.
void TPropertyDialog::ShowLabels(bool bearing) {
    HideDialogEntry(fWindow, kItemLengthLabel);
    HideDialogEntry(fWindow, kItemAngleLabel);
    Str255 first, second;
    const Str255 empty = {0};
    GetIndexedString(first, kLabelList, bearing ? 1 : 3);
    GetIndexedString(second, kLabelList, bearing ? 2 : 4);
    SetAlertTexts(first, second, empty, empty);
    ShowDialogEntry(fWindow, kItemLengthLabel);
    ShowDialogEntry(fWindow, kItemAngleLabel);
}

Boolean TPropertyDialog::Prep() {
    AddRadioGroup(kItemCurve, kItemBearing, kItemBearing);
    AddRadioGroup(kItemCounterClockwise, kItemClockwise, kItemClockwise);
    GrayItem(kItemCounterClockwise, true);
    GrayItem(kItemClockwise, true);
    GrayItem(kItemCurve, true);  // until there is a course to curve from
    SetControl(kItemClockwise, 0);
    ShowLabels(true);
    SetHelpView(kItemHelp);
    return true;
}

Boolean TPropertyDialog::ImportData() {
    static const uint8_t kNorth[] = {1, 'N'}, kEast[] = {1, 'E'};
    PutDlgString(kItemNorthSouth, kNorth);
    PutDlgAngle(kItemAngle, fTraverse->fBearingAngle);
    PutDlgString(kItemEastWest, kEast);
    PutDlgCoord(kItemLength, fTraverse->fDistance, true);
    return true;
}

void TPropertyDialog::RadioButtonHit(int16_t item) {
    if (item == kItemCurve) {
        fIsBearing = false;
        HideDialogEntry(fWindow, kItemNorthSouth);
        HideDialogEntry(fWindow, kItemEastWest);
        ShowLabels(false);
        GrayItem(kItemCounterClockwise, false);
        GrayItem(kItemClockwise, false);
        SetControl(kItemClockwise, 1);
    } else if (item == kItemBearing) {
        fIsBearing = true;
        ShowDialogEntry(fWindow, kItemNorthSouth);
        ShowDialogEntry(fWindow, kItemEastWest);
        ShowLabels(true);
        GrayItem(kItemCounterClockwise, true);
        GrayItem(kItemClockwise, true);
        const int16_t turn = SelectedRadioButton(1);
        if (turn > 0) SetControl(turn, 0);
    }
}

// A decimal angle as the host reads it, else degrees, minutes and seconds.
bool TPropertyDialog::ReadAngle(double& degrees) {
    if (GetDlgAngle(kItemAngle, degrees)) return true;
    Str255 text;
    return GetDlgString(kItemAngle, text) && ReadDegreesMinutesSeconds(text, degrees);
}

// The length item as typed, in coordinates, for the running position; the
// whole value read (GetDlgCoord) when the text's leading number does not
// give it, as with a unit the host reads and this does not.
double TPropertyDialog::TypedLength(int32_t whole) {
    Str255 text;
    if (!GetDlgString(kItemLength, text)) return whole;
    const int16_t end = static_cast<int16_t>(text[0] + 1);
    int16_t i = 1;
    while (i < end && IsBlankByte(text[i])) ++i;
    const char* chars = reinterpret_cast<const char*>(text);
    double units = 0;
    if (std::from_chars(chars + i, chars + end, units).ec != std::errc()) return whole;
    UnitsRecord record;
    KT_GetUnits(fCBP, &record);
    const double coords = units * (record.fUnitsPerInch > 0 ? record.fUnitsPerInch : 1);
    return std::isfinite(coords) && std::fabs(coords - whole) <= 0.5 ? coords : whole;
}

// A value that does not read, or a letter item of more than one character,
// keeps the course out (and the dialog open on OK), with an alert that
// names the item.
Boolean TPropertyDialog::AnyBadValues() {
    TTraverse& t = *fTraverse;
    int16_t bad = 0;
    if (fIsBearing) {
        double angle = 0;
        int32_t distance = 0;
        if (!ReadAngle(angle)) bad = kAlertBearingAngle;
        else if (!GetDlgString(kItemNorthSouth, fNSText) || fNSText[0] > 1) bad = kAlertNorthSouth;
        else if (!GetDlgCoord(kItemLength, distance)) bad = kAlertDistance;
        else if (!GetDlgString(kItemEastWest, fEWText) || fEWText[0] > 1) bad = kAlertEastWest;
        if (!bad) {
            t.fBearingAngle = angle;
            t.fDistance = distance;
            t.fDistanceExact = TypedLength(distance);
        }
    } else {
        double delta = 0;
        int32_t radius = 0;
        if (!ReadAngle(delta)) bad = kAlertCentralAngle;
        else if (!GetDlgCoord(kItemLength, radius)) bad = kAlertRadius;
        if (!bad) {
            t.fDelta = delta;
            t.fRadius = radius;
            t.fRadiusExact = TypedLength(radius);
        }
    }
    if (bad) KT_PostNoteAlert(fCBP, kAlertList, bad);
    return bad != 0;
}

// An empty letter item gives no letter, which no course takes.
void TPropertyDialog::CollectCourse() {
    TTraverse& t = *fTraverse;
    t.fIsBearing = fIsBearing;
    if (fIsBearing) {
        UppercaseFirst(fNSText);
        UppercaseFirst(fEWText);
        t.fNorthSouth = fNSText[0] ? fNSText[1] : 0;
        t.fEastWest = fEWText[0] ? fEWText[1] : 0;
        PutDlgString(kItemNorthSouth, fNSText);
        PutDlgString(kItemEastWest, fEWText);
    } else {
        t.fTurnRight = GetDlgChkRadio(kItemClockwise);
    }
}

void TPropertyDialog::ItemHit(int16_t item) {
    if (item == kItemTakeBack) {
        UndoCourse(*fTraverse);
    } else if (item == kItemAdd && !AnyBadValues()) {
        GrayItem(kItemCurve, false);
        CollectCourse();
        int16_t refusal = ComputeCourse(*fTraverse);
        if (!refusal) refusal = AddCourse(*fTraverse);
        if (refusal) KT_PostNoteAlert(fCBP, kAlertList, refusal);
    }
}
