// Viewframe: zooms and scrolls the window so that the selected objects fill
// it, or every visible object when none is selected (the members of the
// symbol definition being edited, while one is). Only the view changes.
#include <cmath>
#include <new>

#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTESDK.h"
#include "host/KTPort.h"

namespace {

bool FitViewToObjects(CallBackBlock* cbp);

// An object that holds only the block: the command keeps nothing between runs.
class TViewframeState {
public:
    explicit TViewframeState(CallBackBlock* cbp) : fCBP(cbp) {}
    void SetCallBackBlock(CallBackBlock* cbp) { fCBP = cbp; }
    int32_t Run(MenuMessage*) { return FitViewToObjects(fCBP) ? 0 : 1; }

    CallBackBlock* fCBP;
};

const int16_t kAlertList = 11000;
enum { kAlertNothingVisibleSelected = 1, kAlertCentreOutOfRange = 2, kAlertEveryLayerHidden = 3 };

// The union of the counted objects' bounds, in page coordinates (each
// object's divided by its layer's scale, kept in doubles so that a small
// object on a large-scale layer is not cut out of its own fit). A flag, not
// an all-zero box, says whether there is one: a locus at the origin has
// real bounds (0, 0, 0, 0).
struct FitBounds {
    double fTop = 0, fLeft = 0, fBottom = 0, fRight = 0;
    bool fHasBounds = false;
    bool fSelectedOnly = false;
    // Some box was divided by a scale: its page coordinates are fractions
    // even where a sum of two of them comes out whole.
    bool fDivided = false;
    bool fSawVisibleLayer = false;

    void Clear() {
        fTop = fLeft = fBottom = fRight = 0;
        fHasBounds = false;
        fDivided = false;
    }
    void Add(double top, double left, double bottom, double right) {
        if (!fHasBounds) {
            fTop = top, fLeft = left, fBottom = bottom, fRight = right;
            fHasBounds = true;
            return;
        }
        if (top > fTop) fTop = top;
        if (right > fRight) fRight = right;
        if (bottom < fBottom) fBottom = bottom;
        if (left < fLeft) fLeft = left;
    }
};

// Adds the counted members of one container. Hidden objects and objects of
// no type are passed over; the walk goes on past them.
void WalkMembers(CallBackBlock* cbp, ObjectHandle container, double s, bool divide, FitBounds& fit) {
    const double by = divide ? s : 1;
    for (ObjectHandle h = KT_FirstMemberObj(cbp, container); h; h = KT_NextObject(cbp, h)) {
        if (KT_GetObjectType(cbp, h) == kObjNone || !KT_IsVisible(cbp, h)) continue;
        if (fit.fSelectedOnly != static_cast<bool>(KT_IsSelected(cbp, h))) continue;
        CoordRect b;
        KT_GetObjectBounds(cbp, h, &b);
        fit.Add(b.top / by, b.left / by, b.bottom / by, b.right / by);
        if (by != 1) fit.fDivided = true;
    }
}

void FELGetOneRect(ObjectHandle layer, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    FitBounds& fit = *static_cast<FitBounds*>(env);
    if (!KT_IsVisible(cbp, layer)) return;
    fit.fSawVisibleLayer = true;
    if (!fit.fSelectedOnly && KT_NumSelectedObjects(cbp) > 0) {
        // What unselected objects gave so far no longer counts.
        fit.fSelectedOnly = true;
        fit.Clear();
    }
    double s = KT_GetLayerScale(cbp, layer);
    WalkMembers(cbp, layer, s, s != 0 && s != 1, fit);
}

void GetContainerRect(CallBackBlock* cbp, ObjectHandle c, FitBounds& fit) {
    fit.Clear();
    double s = KT_GetLayerScale(cbp, c);
    fit.fSelectedOnly = KT_NumSelectedObjects(cbp) > 0;
    WalkMembers(cbp, c, s, s != 0, fit);
}

// Half-way between two page coordinates: whole coordinates halve as Half
// does (floored); divided ones keep their fraction, also when their sum is
// whole (25/48 + 119/48 = 3).
double Middle(double a, double b, bool divided) {
    const double sum = a + b;
    return divided ? sum / 2 : std::floor(sum / 2);
}

// Always false: the command reports 1 whether or not the view changed.
bool FitViewToObjects(CallBackBlock* cbp) {
    double zoom = 1.0;
    Rect screen;
    KT_GetScreenSize(cbp, &screen);
    InsetRectBy(&screen, 2, 2);
    const double screenW = screen.right - screen.left, screenH = screen.bottom - screen.top;
    const double screenRatio = screenW > 0 ? screenH / screenW : 0;

    FitBounds fit;
    ObjectHandle c = KT_GetDefaultContainer(cbp);
    const bool layers = KT_GetObjectType(cbp, c) != kObjSymbolDef;
    if (layers) KT_ForEachLayer(cbp, FELGetOneRect, &fit);
    else GetContainerRect(cbp, c, fit);

    const double height = fit.fTop - fit.fBottom, width = fit.fRight - fit.fLeft;
    // A flat set (no width) counts as tall; no set at all keeps zoom 1.
    const double objectRatio = width > 0 ? height / width : (height > 0 ? HUGE_VAL : 0);

    int16_t hDpi = 0, vDpi = 0;
    GetScreenDotsPerInch(&hDpi, &vDpi);
    const double s = KT_GetLayerScale(cbp, KT_GetCurrentLayer(cbp));
    if (s == 0) return false;
    // A selection that lies wholly on hidden layers (or is hidden itself)
    // leaves nothing to frame; the view stays.
    if (fit.fSelectedOnly && !fit.fHasBounds) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNothingVisibleSelected);
        return false;
    }
    // With every layer hidden there is nothing to frame either: the view
    // stays where the user left it.
    if (layers && !fit.fSawVisibleLayer) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertEveryLayerHidden);
        return false;
    }
    // The centre of the union (of nothing: the origin), back in the current
    // layer's coordinates; one the coordinates cannot hold changes nothing.
    CoordPt centre;
    if (!RoundCoordPt(XCoordPt(Middle(fit.fLeft, fit.fRight, fit.fDivided) * s,
                                Middle(fit.fTop, fit.fBottom, fit.fDivided) * s),
                       &centre)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertCentreOutOfRange);
        return false;
    }

    if (objectRatio > screenRatio) {
        double p = KT_CoordLengthToPageLength(cbp, height);
        if (p != 0 && vDpi != 0) zoom = screenH / (vDpi * p * s);
    } else {
        double p = KT_CoordLengthToPageLength(cbp, width);
        if (p != 0 && hDpi != 0) zoom = screenW / (hDpi * p * s);
    }
    KT_SetZoomFactor(cbp, std::fabs(zoom));
    KT_SetViewCenter(cbp, &centre);
    return false;
}

}  // namespace

PLUGIN_MENU_MAIN(ViewframeMain);
int32_t ViewframeMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuObjectMain<TViewframeState>(action, message, userData, cbp,
                                                  frame::kClearOnDispose | frame::kRemakeOnAnyCall);
}
