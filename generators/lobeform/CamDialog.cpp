/*
 * Runs the cam dialog: it keeps a list of cam points, each with an angle, a lift and the law of
 * the segment after it. The list is edited through text fields, pop-ups and the diagram view, and
 * on OK the cam's outline is drawn as one closed polyshape. Prep creates the pop-ups and the view,
 * hides items and fills the fields from a preferences resource. Nearly every handler first calls
 * LeaveAngleField, so an out-of-range typed angle is applied before anything else reads the list.
 * AnyBadValues checks every vertex through ProfileFits, and only then does MakeCamProfile walk the
 * same segments to add them.
 */
#include "generators/lobeform/CamDialog.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "frame/Dialogs.h"
#include "frame/Geometry.h"
#include "frame/Lists.h"
#include "generators/lobeform/CamDiagramView.h"
#include "generators/lobeform/CamLaws.h"
#include "generators/lobeform/CamPoints.h"
#include "host/KTESDK.h"

using namespace lobeform;

namespace {

// Hidden in this order when the dialog opens.
const int16_t kHiddenItems[] = {6, 7, 8, 22, 14, 26, 38, 37, 23, 33, 39, 29};
// Framed in grey by DrawExtras.
const int16_t kFramedItems[] = {40, 30, 31};

// The number text of the 32-byte field at `offset`.
double FieldNumber(const uint8_t* record, int32_t offset) {
    CStr31 text;
    CopyC2CStr(reinterpret_cast<const char*>(record + offset), &text);
    return cstr2num(text);
}

// A length of the record in the drawing's units, as drawing coordinates.
int32_t FieldLength(CallBackBlock* cbp, const uint8_t* record, int32_t offset, double unitsPerInch) {
    if (unitsPerInch == 0) return 0;
    // Dividing by the drawing's units per inch gives inches, which the host turns into a
    // coordinate length.
    const double coords = KT_UnitsLengthToCoordLength(cbp, FieldNumber(record, offset) / unitsPerInch);
    // The negated test also catches NaN, so a non-number or a length past the 32-bit range reads
    // as 0.
    if (!(std::fabs(coords) < 2147483647.0)) return 0;
    return Round(coords);
}

}  // namespace

XCoordPt PolarUnitVector(double degrees) {
    // Used with 90 - t, so cam angle 0 points along +y and 90 along +x: the outline turns
    // clockwise as the angle grows.
    return XCoordPt(std::cos(degrees * kRadiansPerDegree), std::sin(degrees * kRadiansPerDegree));
}

Boolean TCamDialog::InitCamDialog(CallBackBlock* cbp) {
    if (!IVLDialog(kCamDialog, kCamDialogItems, cbp)) return false;
    // Cleared before anything can fail, so Free deletes only what Prep went on to make.
    fLawPopUp = nullptr;
    fOptionPopUp = nullptr;
    fDiagram = nullptr;
    fEditLost = false;
    fDrawn = false;
    fPoints = new TCamPointList;
    return fPoints && fPoints->ICamPointList();
}

// The diagram view is the dialog's: TDialog::Free releases it.
void TCamDialog::Free() {
    if (fLawPopUp) {
        fLawPopUp->Free();
        delete fLawPopUp;
        fLawPopUp = nullptr;
    }
    if (fOptionPopUp) {
        fOptionPopUp->Free();
        delete fOptionPopUp;
        fOptionPopUp = nullptr;
    }
    if (fPoints) {
        fPoints->Free();
        delete fPoints;
        fPoints = nullptr;
    }
    fDiagram = nullptr;
    TVLDialog::Free();
}

void TCamDialog::DrawExtras() {
    PenRecord saved;
    GetPenRecord(&saved);
    DrawingGlobals globals;
    GetDrawingGlobals(&globals);
    SetPenPattern(&globals.gray);
    for (int16_t item : kFramedItems) {
        int16_t kind;
        Handle control;
        Rect box;
        GetDialogItemInfo(fWindow, item, &kind, &control, &box);
        FrameRectArea(&box);
    }
    SetPenRecord(&saved);
}

Boolean TCamDialog::Prep() {
    fLawPopUp = new TPopUp;
    // On failure the pop-up stays in fLawPopUp, where Free releases it.
    if (!fLawPopUp || !fLawPopUp->IPopUp(fWindow, kItemLaw, 0, kLawMenu, 0)) return false;
    AddPopUp(fLawPopUp);
    fOptionPopUp = new TPopUp;
    if (!fOptionPopUp || !fOptionPopUp->IPopUp(fWindow, kItemOption, 0, kOptionMenu, 0)) return false;
    AddPopUp(fOptionPopUp);
    TCamDiagramView* view = new TCamDiagramView;
    if (!view) return false;
    if (!view->ICamDiagramView(this, kItemDiagram, 3, kItemMarker)) {
        // Not yet adopted, so the dialog would not release it; it is freed here.
        view->Free();
        delete view;
        return false;
    }
    if (!frame::AdoptView(*this, view)) return false;
    fDiagram = view;
    SetHelpView(kItemHelp);
    AddRadioGroup(6, 8, 6);
    for (int16_t item : kHiddenItems) HideDialogEntry(fWindow, item);
    fOptionPopUp->Show(0);
    fDiagram->DrawCamMarker();
    const double angle = fPoints->GetCamAngle();
    const int32_t lift = fPoints->GetCamLift();
    ShowCamPointFields(&angle, &lift);
    // Must come before the Put calls below, which show the values it loads.
    LoadCamPrefs();
    PutDlgCoord(kItemScale, fDiagramScale);
    Str255 text;
    CStr31(fAngleValue, 6, 1).ToPStr(text);
    PutDlgString(kItemAngleValue, text);
    PutDlgCoord(kItemOffset, fRadiusOffset);
    PutDlgCoord(kItemOptionLength, fOptionLength);
    PutDlgCoord(kItemBaseRadius, fBaseRadius, true);
    fOptionPopUp->SetChoice(static_cast<int16_t>(fOptionChoice));
    return true;
}

Boolean TCamDialog::ImportData() { return true; }

// A record shorter than its last field counts as absent.
void TCamDialog::LoadCamPrefs() {
    Handle prefs = FetchResource(kPrefsType, kPrefsId);
    const uint8_t* record = prefs ? static_cast<const uint8_t*>(HandleData(prefs)) : nullptr;
    if (record && HandleBlockSize(prefs) >= kPrefsSize) {
        UnitsRecord units;
        KT_GetUnits(fCBP, &units);
        const double perInch = ExtendedToDouble(units.fScale);
        // Each length is a 32-byte text field in the drawing's units: scale at 32, base radius at
        // 96, offset at 128, option length at 160.
        fDiagramScale = FieldLength(fCBP, record, 32, perInch);
        fAngleValue = FieldNumber(record, 64);
        fBaseRadius = FieldLength(fCBP, record, 96, perInch);
        fRadiusOffset = FieldLength(fCBP, record, 128, perInch);
        fOptionLength = FieldLength(fCBP, record, 160, perInch);
        // Low byte first: bytes 2 and 0 give choice 2.
        fOptionChoice = static_cast<int16_t>(record[192] | record[193] << 8);
    } else {
        fDiagramScale = 0;
        fAngleValue = 0;
        fBaseRadius = 0;
        fRadiusOffset = 0;
        fOptionLength = 0;
        // With no usable record every length is 0 and the option pop-up shows its first choice.
        fOptionChoice = 1;
    }
    if (prefs) ReleaseResource(prefs);
}

void TCamDialog::ShowCamPointFields(const double* angle, const int32_t* lift) {
    HideDialogEntry(fWindow, kItemSegmentLabel);
    if (fLawPopUp) fLawPopUp->Show(0);
    ShowDialogEntry(fWindow, kItemPointLabel);
    ShowDialogEntry(fWindow, kItemLiftLabel);
    // The point at 0 degrees has its own pair of items, which edits to the ordinary angle and lift
    // items never reach.
    if (*angle == 0.0) {
        HideDialogEntry(fWindow, kItemAngle);
        HideDialogEntry(fWindow, kItemLift);
        ShowDialogEntry(fWindow, kItemFirstAngle);
        ShowDialogEntry(fWindow, kItemFirstLift);
        PutDlgCoord(kItemFirstLift, *lift);
        PutDlgAngle(kItemFirstAngle, *angle);
    } else {
        HideDialogEntry(fWindow, kItemFirstAngle);
        HideDialogEntry(fWindow, kItemFirstLift);
        ShowDialogEntry(fWindow, kItemAngle);
        ShowDialogEntry(fWindow, kItemLift);
        PutDlgCoord(kItemLift, *lift);
        PutDlgAngle(kItemAngle, *angle, true);
    }
}

void TCamDialog::ShowCamLawFields() {
    for (int16_t item : {kItemPointLabel, kItemLiftLabel, kItemAngle, kItemLift, kItemFirstAngle, kItemFirstLift})
        HideDialogEntry(fWindow, item);
    ShowDialogEntry(fWindow, kItemSegmentLabel);
    if (fLawPopUp) {
        fLawPopUp->Show(1);
        // The current point starts the selected segment, so its law is the segment's.
        fLawPopUp->SetChoice(static_cast<int16_t>(fPoints->GetCamLaw()));
    }
}

Boolean TCamDialog::AnyBadValues() {
    LeaveAngleField();
    if (!GetDlgCoord(kItemOffset, fRadiusOffset) || !GetDlgCoord(kItemOptionLength, fOptionLength) ||
        !GetDlgCoord(kItemBaseRadius, fBaseRadius))
        return true;
    // Once an insert has failed, the profile is neither checked nor drawn; the dialog still
    // closes, with a note.
    if (!fEditLost && !ProfileFits()) {
        KT_PostStopAlert(fCBP, kAlertList, kAlertOutOfRange);
        return true;
    }
    if (fEditLost) KT_PostNoteAlert(fCBP, kAlertList, kAlertNotDrawn);
    else fDrawn = MakeCamProfile();
    return false;
}

void TCamDialog::LeaveAngleField() {
    if (!fAngleTyped) return;
    fAngleTyped = false;
    double angle;
    // An angle strictly inside 0..360 was already applied keystroke by keystroke; only one outside
    // it, held back by EditTextUpdated, reaches MoveCamPoint here.
    if (fPoints->GetCamAngle() == 0.0 || !GetDlgAngle(kItemAngle, angle) || (angle > 0.0 && angle < 360.0)) return;
    fPoints->MoveCamPoint(&angle);
    // The point before it is current now: show it, so the fields and the
    // current point agree.
    const double shown = fPoints->GetCamAngle();
    const int32_t lift = fPoints->GetCamLift();
    ShowCamPointFields(&shown, &lift);
    RedrawItem(kItemDiagram);
}

void TCamDialog::ItemHit(int16_t item) {
    LeaveAngleField();
    if (item == kItemInsert) {
        if (!fPoints->InsertCamPoint()) {
            // Remembered so that OK draws nothing from the list.
            fEditLost = true;
            KT_PostNoteAlert(fCBP, kAlertList, kAlertInsertNoMemory);
        }
        const double angle = fPoints->GetCamAngle();
        const int32_t lift = fPoints->GetCamLift();
        ShowCamPointFields(&angle, &lift);
        RedrawItem(kItemDiagram);
    } else if (item == kItemRedraw) {
        RedrawItem(kItemDiagram);
    }
}

void TCamDialog::RadioButtonHit(int16_t) {}

void TCamDialog::PopUpHit(int16_t item, int16_t choice) {
    LeaveAngleField();
    if (item == kItemLaw) {
        fPoints->SetCamLaw(choice);
        RedrawItem(kItemDiagram);
    } else if (item == kItemOption) {
        // Choice 1 greys the option length and 2 enables it; any other choice is stored without
        // changing it.
        if (choice == 1) GrayItem(kItemOptionLength, true);
        else if (choice == 2) GrayItem(kItemOptionLength, false);
        fOptionChoice = choice;
    }
}

// Every keystroke applies, whether the text is changing or changed, except
// that a delete value in the angle field waits until the user leaves it.
// The point at 0 degrees is never moved, deleted or lifted through items 15
// and 17.
void TCamDialog::EditTextUpdated(int16_t item, int16_t) {
    // Typing in any other item counts as leaving the angle field.
    if (item != kItemAngle) LeaveAngleField();
    if ((item == kItemAngle || item == kItemLift) && fPoints->GetCamAngle() == 0.0) return;
    switch (item) {
        case kItemAngle: {
            // Set before the text is checked, so that LeaveAngleField looks again at an angle this
            // keystroke did not apply.
            fAngleTyped = true;
            double angle;
            if (!GetDlgAngle(kItemAngle, angle) || !(angle > 0.0 && angle < 360.0)) return;
            fPoints->MoveCamPoint(&angle);
            RedrawItem(kItemDiagram);
            break;
        }
        case kItemLift: {
            int32_t lift;
            if (!GetDlgCoord(kItemLift, lift)) return;
            fPoints->SetCamLift(lift);
            RedrawItem(kItemDiagram);
            break;
        }
        case kItemScale: {
            int32_t scale;
            if (!GetDlgCoord(kItemScale, scale)) return;
            // A scale of 0 draws every lift at the diagram's base.
            fDiagramScale = scale;
            RedrawItem(kItemDiagram);
            break;
        }
        case kItemAngleValue: {
            double value;
            if (GetDlgAngle(kItemAngleValue, value)) fAngleValue = value;
            break;
        }
        default: break;
    }
}

// Each segment of the outline in order, from the point at 0 degrees round
// to 360: `each(law, from, to)`; false as soon as `each` is.
template <class Each>
bool TCamDialog::WalkCamSegments(Each each) {
    XCoordPt prev(0.0, 0.0);
    int32_t law = kUniformLaw;
    TLinkedListIter it(fPoints);
    for (void* d = it.First(); it.More(); d = it.Next()) {
        const CamPoint* p = static_cast<const CamPoint*>(d);
        const XCoordPt cur(p->fAngle, static_cast<double>(p->fLift));
        // Consecutive points with the same angle and lift make no segment, but the point's law
        // still passes to the next one.
        if ((cur.x != prev.x || cur.y != prev.y) && !each(law, prev, cur)) return false;
        prev = cur;
        law = p->fLaw;
    }
    return each(law, prev, XCoordPt(360.0, 0.0));
}

Boolean TCamDialog::MakeCamProfile() {
    KT_SetUndoMethod(fCBP, kUndoSwap);
    const ObjectHandle h = KT_CreatePolyshape(fCBP);
    if (!h) return false;
    KT_AddAfterSwapObject(fCBP, h);
    KT_SetPolyShapeClose(fCBP, h, 1);
    CoordPt first(0, 0);
    // The first vertex is the outline at 0 degrees: straight up, at base radius minus offset.
    ToCoord(Diff64(fBaseRadius, fRadiusOffset), &first.y);  // checked by ProfileFits
    KT_AddVertex(fCBP, h, &first, 0, 0);
    WalkCamSegments([&](int32_t law, XCoordPt from, XCoordPt to) {
        AddCamSegment(h, law, from, to);
        return true;
    });
    return true;
}

namespace {

// The vertices of one segment, each given to `vertex` as the unrounded
// point; false as soon as `vertex` is.
template <class Vertex>
bool SegmentVertices(double baseRadius, double offset, int32_t law, XCoordPt from, XCoordPt to, Vertex vertex) {
    const double a1 = from.x, a2 = to.x, l1 = from.y;
    const double span = a2 - a1, rise = to.y - l1;
    if (!(span > 0)) return true;
    // Three-degree steps above a 10-degree span, otherwise five equal steps: a span from 0 to 30
    // gives vertices at 3, 6, up to 30.
    const double step = span > 10.0 ? 3.0 : span / 5;
    const CamLaw f = LawFunction(law);
    // The segment's starting vertex comes from the previous segment or the first vertex, so
    // sampling starts one step in.
    double t = a1 + step;
    if (t == a1) return true;
    while (t <= a2) {
        const double u = (t - a1) / span;
        const double lift = f(&u) * rise + l1;
        // A vertex at 360 degrees would repeat the first vertex at 0, so it is left out; the
        // radius is base plus lift minus offset.
        if (t != 360.0 && !vertex(PolarUnitVector(90.0 - t) * ((baseRadius + lift) - offset))) return false;
        const double next = t + step;
        if (next == t) break;
        t = next;
    }
    return true;
}

}  // namespace

bool TCamDialog::ProfileFits() {
    int32_t first;
    // The same value MakeCamProfile gives the first vertex must fit the 32-bit coordinates.
    if (!ToCoord(Diff64(fBaseRadius, fRadiusOffset), &first)) return false;
    auto fits = [](const XCoordPt& v) {
        CoordPt p;
        return RoundCoordPt(v, &p);
    };
    return WalkCamSegments([&](int32_t law, XCoordPt from, XCoordPt to) {
        return SegmentVertices(fBaseRadius, fRadiusOffset, law, from, to, fits);
    });
}

// A span that is not positive adds nothing, and the segment ends once a step
// no longer moves t (a span of a few ulps), so every segment ends. The
// values were checked (ProfileFits), so every vertex is a coordinate.
void TCamDialog::AddCamSegment(ObjectHandle h, int32_t law, XCoordPt from, XCoordPt to) {
    if (!h) return;
    SegmentVertices(fBaseRadius, fRadiusOffset, law, from, to, [&](const XCoordPt& v) {
        CoordPt vertex;
        // A vertex that does not round ends this segment's vertices.
        if (!RoundCoordPt(v, &vertex)) return false;
        KT_AddVertex(fCBP, h, &vertex, 0, 0);
        return true;
    });
}
