// Treadline, the stair tool: the first click opens the settings; from then
// on a drag lays out a straight stair in plan (a second drag turns it from
// a square landing when it has two flights), previewed tread by tread, and
// the release builds it as one undoable group.
#include <cmath>
#include <cstring>
#include <new>

#include "architecture/treadline/StairBuild.h"
#include "architecture/treadline/StairDialog.h"
#include "architecture/treadline/StairGeometry.h"
#include "architecture/treadline/StairParams.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTESDK.h"

using namespace treadline;

namespace {

// Six icons, in the order DoSetup hands them out: three for the alignment group, two for the
// landing group and one for the settings button.
const int16_t kIcons[] = {11001, 11002, 11003, 11004, 11005, 11006};

// Joins two indexed strings, one for the alignment and one for the landing mode (or for a single
// flight). The length byte is then held to 63 before the string goes to the host.
void SetStairHelp(CallBackBlock* cbp, const TStairTool& t) {
    Str255 first, second;
    GetIndexedString(first, kStairHelpList, t.fAlign == 1 ? 1 : t.fAlign == 3 ? 2 : 3);
    GetIndexedString(second, kStairHelpList, !t.fParams->fTwoFlights ? 4 : t.fLandingMode == 1 ? 5 : 6);
    size_t n = first[0], m = second[0];
    if (n + m > 255) m = 255 - n;
    std::memcpy(first + 1 + n, second + 1, m);
    n += m;
    first[0] = static_cast<uint8_t>(n > 63 ? 63 : n);
    KT_SetHelpString(cbp, first);
}

// True when the dialog was accepted; its settings then replace the tool's.
bool RunStairDialog(CallBackBlock* cbp, TStairTool& t, int16_t kind) {
    TStairDialog* dialog = new TStairDialog;
    // A dialog that cannot be made (memory ran out) must not look like a
    // click that did nothing: the user is told, the settings stay.
    if (!dialog) {
        KT_PostStopAlert(cbp, kStairAlertList, kStairAlertNoDialog);
        return false;
    }
    bool accepted = false;
    // Past this point the dialog is freed and deleted on every path, and only an accepted dialog
    // copies its working settings back.
    if (!dialog->IStairDialog(cbp, kind, t.fParams)) {
        KT_PostStopAlert(cbp, kStairAlertList, kStairAlertNoDialog);
    } else if (dialog->DoDialog()) {
        *t.fParams = dialog->fParams;
        accepted = true;
    }
    dialog->Free();
    delete dialog;
    return accepted;
}

// Coordinates to inches, where k is inches per coordinate.
DPt Inches(const CoordPt& c, double k) { return DPt{c.x * k, c.y * k}; }

void ComputeStairGeometry(TStairParams& p, const CoordPt& anchor, const CoordPt& current, int16_t align,
                          int16_t landingMode) {
    // The same anchor and current point as last time leave the model as it is. RunStairTool resets
    // these cached points after each drag so that a new drag is not skipped.
    if (anchor.x == p.fCalcAnchor.x && anchor.y == p.fCalcAnchor.y && current.x == p.fCalcCurrent.x &&
        current.y == p.fCalcCurrent.y)
        return;
    p.fCalcAnchor = anchor;
    p.fCalcCurrent = current;
    double k = p.fInchesPerUnit, U = p.fUnitsPerInch;
    DPt p0 = Inches(anchor, k), p1 = Inches(current, k);
    // A drag of no length clears flight 2. While the first leg is still being dragged it also
    // clears flight 1 and the landing; a finished first leg keeps them.
    if (p0.x == p1.x && p0.y == p1.y) {
        if (!p.fFirstLegDone) p.fFlight1.fCount = p.fLanding.fCount = 0;
        p.fFlight2.fCount = 0;
        return;
    }
    double L = std::sqrt((p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y));
    DPt q0, q1;
    if (!p.fTwoFlights) {
        OffsetStairLine(p0, p1, align, p.fWidth, q0, q1);
        // A single flight takes the whole drag, held to the fit-to-rise range.
        int16_t n = CountTreads(L, p.fTread, p.fFitRise, p.fMinTreads, p.fMaxTreads);
        p.fFlight1 = MakeFlight(q0, q1, p.fTread, n, p.fWidth, U);
        p.fFlight1.fTooMany = !p.fFitRise && MoreTreadsThanCount(L, p.fTread);
        return;
    }
    if (!p.fFirstLegDone) {
        OffsetStairLine(p0, p1, align, p.fWidth, q0, q1);
        // The landing counts as one tread, so flight 1 may take at most one tread fewer than the
        // maximum, and flight 2 gets what is left. For example, with 14 to 16 treads and 6 in
        // flight 1, flight 2 may take 7 to 9.
        int16_t hi = static_cast<int16_t>(p.fMaxTreads > 0 ? p.fMaxTreads - 1 : 0);
        // Landing mode 1 takes the width out of the drag, so the drag reaches the landing's far
        // side, and a drag no longer than the width gives no treads. Other modes count the whole
        // drag.
        const double run = landingMode == 1 ? L - p.fWidth : L;
        const int16_t n = landingMode == 1 && L <= p.fWidth ? 0 : CountTreads(run, p.fTread, p.fFitRise, 0, hi);
        if (p.fFitRise) {
            p.fFlight2MinTreads = static_cast<int16_t>(p.fMinTreads - n - 1);
            p.fFlight2MaxTreads = static_cast<int16_t>(p.fMaxTreads - n - 1);
        }
        p.fFlight1 = MakeFlight(q0, q1, p.fTread, n, p.fWidth, U);
        p.fFlight1.fTooMany = !p.fFitRise && MoreTreadsThanCount(run, p.fTread);
        if (p.fFlight1.fCount < 1) {
            p.fLanding.fCount = 0;
        } else {
            DPt l0, l1;
            LandingLine(p.fFlight1, k, l0, l1);
            // The landing is one square tread, as deep as the stair is wide.
            p.fLanding = MakeFlight(l0, l1, p.fWidth, 1, p.fWidth, U);
        }
        return;
    }
    // The second leg needs a landing; without one the model stays as the first leg left it.
    if (p.fLanding.fCount < 1) return;
    DPt s0, s1;
    double L2;
    SecondFlightLine(p.fLanding, p.fWidth, p1, k, s0, s1, L2);
    int16_t n = CountTreads(L2, p.fTread, p.fFitRise, p.fFlight2MinTreads, p.fFlight2MaxTreads);
    p.fFlight2 = MakeFlight(s0, s1, p.fTread, n, p.fWidth, U);
    p.fFlight2.fTooMany = !p.fFitRise && MoreTreadsThanCount(L2, p.fTread);
}

void DrawFlightPreview(CallBackBlock* cbp, const TStairFlight& f) {
    if (f.fCount < 1) return;
    CoordPt a = f.fLeft, b = LeftAt(f, f.fCount), c = f.fRight, d = RightAt(f, f.fCount);
    KT_DrawCoordLine(cbp, &a, &b);
    KT_DrawCoordLine(cbp, &c, &d);
    for (int32_t i = 1; i <= f.fCount; ++i) {
        CoordPt l = LeftAt(f, i), r = RightAt(f, i);
        KT_DrawCoordLine(cbp, &l, &r);
    }
}

void DrawStairPreview(CallBackBlock* cbp, const TStairParams& p) {
    DrawFlightPreview(cbp, p.fFlight1);
    if (p.fFlight1.fCount > 0) KT_DrawCoordLine(cbp, &p.fFlight1.fLeft, &p.fFlight1.fRight);
    if (p.fTwoFlights) {
        DrawFlightPreview(cbp, p.fLanding);
        // Flight 2 is drawn only once the first leg is done.
        if (p.fFirstLegDone) DrawFlightPreview(cbp, p.fFlight2);
    }
}

// Host callback for each drag update. With fEraseOnly set it draws the old model's preview once
// and returns without recomputing. Otherwise it recomputes the model and the data bar only when
// the points, the alignment or the landing mode changed, then draws the preview.
void I2DDrawStairs(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TStairTool& t = *static_cast<TStairTool*>(env);
    TStairParams& p = *t.fParams;
    if (t.fEraseOnly) {
        DrawStairPreview(cbp, p);
        t.fEraseOnly = false;
        return;
    }
    if (anchor->x != t.fLastAnchor.x || anchor->y != t.fLastAnchor.y || current->x != t.fLastCurrent.x ||
        current->y != t.fLastCurrent.y || t.fAlign != t.fLastAlign || t.fLandingMode != t.fLastLanding) {
        t.fLastAnchor = *anchor;
        t.fLastCurrent = *current;
        t.fLastAlign = t.fAlign;
        t.fLastLanding = t.fLandingMode;
        ComputeStairGeometry(p, *anchor, *current, t.fAlign, t.fLandingMode);
        int32_t r = 1;
        int32_t v = 0;
        if (p.fFlight1.fCount > 0) {
            // A single flight has one riser more than it has treads, and two flights have one more
            // again for the landing. For example, 6 and 7 treads give 15 risers, shown as 14
            // treads.
            if (!p.fTwoFlights) r = p.fFlight1.fCount + 1;
            else r = (p.fFirstLegDone ? p.fFlight1.fCount + p.fFlight2.fCount : p.fFlight1.fCount) + 2;
            // The riser the model builds: the difference of the elevations
            // shared out, or the set riser times the risers.
            if (p.fFitRise) v = (p.fTwoFlights && r - 1 < p.fMinTreads) ? 0 : TruncCoord(RiserInches(p, r) * p.fUnitsPerInch);
            else v = TruncCoord(p.fRiser * r * p.fUnitsPerInch);
        }
        // Field 4 shows the tread count (the risers less one) and field 5 the rise. With no flight
        // both are 0.
        KT_SetFloatUserBarValue(cbp, 4, r - 1, 0);
        KT_SetDimUserBarValue(cbp, 5, v);
        KT_DrawDataDisplayBar(cbp);
    }
    DrawStairPreview(cbp, p);
}

bool RunStairTool(CallBackBlock* cbp, TStairTool& t) {
    TStairParams& p = *t.fParams;
    // Until a dialog is accepted, a click only opens the settings and returns false, which
    // DoInterface passes to the host as 1.
    if (t.fFirstUse) {
        if (RunStairDialog(cbp, t, 0)) {
            KT_EnableMode(cbp, 3, true);
            t.fFirstUse = false;
        }
        SetStairHelp(cbp, t);
        return false;
    }
    // The settings button is disabled during the drag and enabled again at the end, whatever the
    // outcome.
    KT_EnableMode(cbp, 3, false);
    KT_ClearDataDisplayBar(cbp);
    const int16_t kinds[] = {1, 2, 6, 65, 65};
    // The fifth label differs under fit-to-rise.
    const int16_t labels[] = {7, 8, 9, 10, static_cast<int16_t>(p.fFitRise ? 11 : 12)};
    for (int16_t f = 0; f < 5; ++f) {
        Str255 label;
        GetIndexedString(label, kStairHelpList, labels[f]);
        KT_SetDataDisplayBarField(cbp, static_cast<int16_t>(f + 1), kinds[f], label);
    }
    UnitsRecord units;
    KT_GetUnits(cbp, &units);
    // The units and the tread range are read again before each drag, so the model uses the current
    // units and settings.
    p.fUnitsPerInch = CoordsPerInch(units);
    p.fInchesPerUnit = p.fUnitsPerInch != 0 ? 1 / p.fUnitsPerInch : 0;
    UpdateTreadRange(p);
    if (!p.fTwoFlights) {
        // fFirstLegDone set to false marks a drag in progress for ComputeStairGeometry and
        // DoModeEvent. The cached points are cleared afterwards so that the next drag is computed.
        p.fFirstLegDone = false;
        KT_Interactive2DDraw(cbp, 0, 8, I2DDrawStairs, &t);
        p.fCalcAnchor = p.fCalcCurrent = CoordPt(0, 0);
        p.fFirstLegDone = true;
    } else {
        p.fFirstLegDone = p.fSecondLegDone = false;
        p.fFlight2.fCount = 0;
        KT_Interactive2DDraw(cbp, 0, 8, I2DDrawStairs, &t);
        p.fFirstLegDone = true;
        // A second drag runs only when flight 1 has treads and, under fit-to-rise, flight 2 may
        // still take at least one.
        if (p.fFlight1.fCount > 0 && (!p.fFitRise || p.fFlight2MaxTreads > 0)) {
            KT_Interactive2DDraw(cbp, 0, 8, I2DDrawStairs, &t);
            p.fCalcAnchor = p.fCalcCurrent = CoordPt(0, 0);
        }
        p.fSecondLegDone = true;
    }
    // A too-many flag only blocks building when flight 1 has treads; a flight with no treads leads
    // to the no-treads alert instead.
    const bool tooMany = p.fFlight1.fTooMany || (p.fTwoFlights && p.fFlight2.fTooMany);
    if (p.fFlight1.fCount < 1) {
        KT_DeselectAll(cbp);
        // A drag of some length that gives no tread (a tread shallower than
        // a coordinate, or deeper than the drag) must not pass in silence.
        if (t.fLastAnchor.x != t.fLastCurrent.x || t.fLastAnchor.y != t.fLastCurrent.y)
            KT_PostNoteAlert(cbp, kStairAlertList, kStairAlertNoTreads);
    } else if (tooMany) {
        // Cut at the count's limit the stair would stop short of the drag.
        KT_PostNoteAlert(cbp, kStairAlertList, kStairAlertTooManyTreads);
    } else if (int16_t refused = CreateStairObject(cbp, p)) {
        KT_PostStopAlert(cbp, kStairAlertList, refused);
    }
    KT_EnableMode(cbp, 3, true);
    return true;
}

struct Treadline : frame::Tool<TStairTool> {
    static void Initialize(const Call& c) {
        if (!c.State()) {
            // nothrow: when either allocation fails no state is kept, and each handler below then
            // returns at once.
            TStairTool* t = new (std::nothrow) TStairTool;
            TStairParams* p = t ? new (std::nothrow) TStairParams : nullptr;
            if (!p) {
                delete t;
                return;
            }
            t->fParams = p;
            c.Keep(t);
        }
    }
    static void Free(const Call& c) {
        if (TStairTool* t = c.State()) {
            delete t->fParams;
            delete t;
        }
        c.Keep(nullptr);
    }
    static void DoSetup(const Call& c) {
        TStairTool* t = c.State();
        if (!t) return;
        KT_AddRadioMode(c.cbp, t->fAlign, 3, kIcons);
        KT_AddRadioMode(c.cbp, t->fLandingMode, 2, kIcons + 3);
        KT_AddButtonMode(c.cbp, kIcons[5]);
        if (!t->fParams->fTwoFlights) KT_EnableMode(c.cbp, 2, false);
        SetStairHelp(c.cbp, *t);
    }
    static int32_t DoInterface(const Call& c, CoordPt*, intptr_t) {
        if (!c.State()) return 0;
        return RunStairTool(c.cbp, *c.State()) ? 0 : 1;
    }
    static void DoModeEvent(const Call& c, int32_t group, int32_t value) {
        if (!c.State()) return;
        TStairTool& t = *c.State();
        const TStairParams& p = *t.fParams;
        // Group 1 is the alignment (1 to 3), group 2 the landing mode and group 3 the settings
        // button. Any other value falls to the last choice of its group.
        if (group == 1) t.fAlign = static_cast<int16_t>(value == 1 ? 1 : value == 2 ? 2 : 3);
        if (group == 2) t.fLandingMode = static_cast<int16_t>(value == 1 ? 1 : 2);
        // A mode change in the middle of a drag makes the next I2DDrawStairs call draw the old
        // preview once more, before the changed mode forces a recomputation.
        if ((group == 1 || group == 2) && !t.fFirstUse &&
            (!p.fFirstLegDone || (p.fTwoFlights && !p.fSecondLegDone)))
            t.fEraseOnly = true;
        if (group == 3 && RunStairDialog(c.cbp, t, 1)) t.fFirstUse = false;
        SetStairHelp(c.cbp, t);
    }
    static void DoDoubleClick(const Call& c) {
        TStairTool* t = c.State();
        if (!t) return;
        if (RunStairDialog(c.cbp, *t, 0)) t->fFirstUse = false;
        SetStairHelp(c.cbp, *t);
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(TreadlineMain);
int32_t TreadlineMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Treadline>(action, msg1, msg2, userData, cbp);
}
