// Wallstamp, a symbol repeated in a wall: the user clicks a wall and drags;
// the active symbol (a window, a post) goes into the wall again and again
// at the spacing, facing the side the pointer is on, from an offset, for as
// long as it fits between the wall's caps.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "kit/duplicate/Duplicate.h"
#include "kit/pointer/Pointer.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

namespace {

// Help strings used from this list: 1 and 2 when the mirror mode changes, 3 when a click starts
// and 4 after setup.
const int16_t kHelpList = 11001;
const int16_t kAlertList = 11002;
// Indexes into kAlertList, each posted through KT_PostNoteAlert where its case is refused.
enum { kAlertNotAWall = 1, kAlertNoSpacing = 2, kAlertNoSymbol = 3, kAlertNoMemory = 4, kAlertNoLength = 5, kAlertTooLong = 6 };
// Icons for the radio mode group 1: value 1 means mirrored (DoModeEvent sets fMirror only for 1),
// value 2 means not mirrored.
const int16_t kModeIcons[] = {11001, 11002};
const int16_t kDialogIcon = 11000;
// Cursors that DoPick returns: kCursorWall when a wall is under the pointer, kCursorOther
// otherwise.
const int32_t kCursorOther = 17000, kCursorWall = 17001;
// Sentinel the caps are set to before KT_ForEachBreak, so DupSymInWall can reset every cap that
// GetCaps did not fill to 0.
const int32_t kUnsetCap = std::numeric_limits<int32_t>::max();

// The tool state. The offset is kept as a real, like the spacing, so a typed
// length comes back as it was typed.
struct DupSymPrefs {
    // Converted to coordinates by LoadDupSymParams; a failed conversion gives an offset of 0.
    double fOffsetInches = 0.0;
    Boolean fOffsetByMouse = true;
    double fSpacingInches = 0.0;
    Boolean fSpacingByMouse = true;
    // While true, the next click only runs the dialog and then clears this; opening the dialog
    // from the mode button clears it too.
    Boolean fSettingsFirst = true;
    // Changed only by DoModeEvent; SaveDupSymParams does not write it back.
    Boolean fMirror = false;
    // Used only while fLimitCount is true; otherwise Limit gives no bound.
    int32_t fCount = 0;
    Boolean fLimitCount = false;
};

// Per-click working state, rebuilt from the prefs by LoadDupSymParams and passed as env to GetCaps
// and I2DDrawDupsInWall.
struct DupSymParams {
    ObjectHandle fWall = 0;
    // Along-wall distance in coordinates; from the mouse it is the anchor's position, typed it may
    // be turned to count from the far end by TrackDupsInWall.
    int32_t fOffset = 0;
    Boolean fOffsetByMouse = true;
    // Signed: a negative spacing walks toward the wall's start.
    int32_t fSpacing = 0;
    Boolean fSpacingByMouse = true;
    // Temporary instance placed in DupSymInWall, measured for fit and previews, written into each
    // break record, then deleted.
    ObjectHandle fSymbol = 0;
    // Two values read from the cap break record; GetFirstDupPoint picks index 0 when fClickSide is
    // true, GetUsableStretch takes the larger start and the smaller end value.
    int32_t fStartCap[2] = {0, 0};
    int32_t fEndCap[2] = {0, 0};
    // Side of the current pointer during the drag; stored in each break record and flips the
    // preview box.
    Boolean fSide = true;
    // Side of the first click, fixed before the drag starts.
    Boolean fClickSide = true;
    Boolean fMirror = false;
    int32_t fCount = 0;
    Boolean fLimitCount = false;
    // Cleared by any preview frame that reached a fitting place, so the no-spacing alert appears
    // only if no frame ever showed a copy.
    Boolean fWarnNoSpacing = true;
};


// Resets every field first, so wall, symbol, caps and sides never carry over from an earlier
// click.
void LoadDupSymParams(CallBackBlock* cbp, const DupSymPrefs& s, DupSymParams& p) {
    p = DupSymParams();
    if (!WorldInchesToCoords(cbp, s.fOffsetInches, &p.fOffset)) p.fOffset = 0;
    if (!WorldInchesToCoords(cbp, s.fSpacingInches, &p.fSpacing)) p.fSpacing = 0;
    p.fOffsetByMouse = s.fOffsetByMouse;
    p.fSpacingByMouse = s.fSpacingByMouse;
    p.fMirror = s.fMirror;
    p.fCount = s.fCount;
    p.fLimitCount = s.fLimitCount;
}

// Writes back only offset, spacing, their mouse flags and the count; the mirror and settings-first
// flags are left to the callers.
void SaveDupSymParams(CallBackBlock* cbp, const DupSymParams& p, DupSymPrefs& s) {
    s.fOffsetInches = CoordsToWorldInches(cbp, p.fOffset);
    s.fOffsetByMouse = p.fOffsetByMouse;
    s.fSpacingInches = CoordsToWorldInches(cbp, p.fSpacing);
    s.fSpacingByMouse = p.fSpacingByMouse;
    s.fCount = p.fCount;
    s.fLimitCount = p.fLimitCount;
}

// ---------------------------------------------------------------- dialog

enum {
    // Item numbers in dialog 11000.
    kItemOffset = 3,
    kItemSpacing = 4,
    kItemHelp = 5,
    kItemCount = 8,
    kItemTypedOffset = 9,
    kItemMouseOffset = 10,
    kItemTypedSpacing = 11,
    kItemMouseSpacing = 12,
    kItemLimit = 13,
};

// Copies the params into its fields, shows them in Prep and ImportData, tracks radio and checkbox
// hits, reads typed values in AnyBadValues; GetDupSymResults hands them back.
class TDupSymDialog : public TVLDialog {
public:
    // On a failed base init the fields keep their defaults and RunDupSymDialog skips the dialog.
    Boolean IDupSymDialog(CallBackBlock* cbp, const DupSymParams& p) {
        if (!IVLDialog(11000, 14, cbp)) return false;
        fOffset = p.fOffset;
        fOffsetByMouse = p.fOffsetByMouse;
        fSpacing = p.fSpacing;
        fSpacingByMouse = p.fSpacingByMouse;
        fLimitCount = p.fLimitCount;
        fCount = p.fCount;
        return true;
    }
    void GetDupSymResults(DupSymParams& p) const {
        p.fOffset = fOffset;
        p.fOffsetByMouse = fOffsetByMouse;
        p.fSpacing = fSpacing;
        p.fSpacingByMouse = fSpacingByMouse;
        p.fCount = fCount;
        p.fLimitCount = fLimitCount;
    }

    // Each text field is grayed while its value comes from the mouse; the count field is grayed
    // while the count is not limited.
    Boolean Prep() override {
        SetHelpView(kItemHelp);
        AddRadioGroup(kItemTypedOffset, kItemMouseOffset, fOffsetByMouse ? kItemMouseOffset : kItemTypedOffset);
        GrayItem(kItemOffset, fOffsetByMouse);
        AddRadioGroup(kItemTypedSpacing, kItemMouseSpacing, fSpacingByMouse ? kItemMouseSpacing : kItemTypedSpacing);
        GrayItem(kItemSpacing, fSpacingByMouse);
        PutDlgChkRadio(kItemLimit, fLimitCount);
        GrayItem(kItemCount, !fLimitCount);
        return true;
    }
    // Each value is put with the same flag that leaves its field ungrayed in Prep.
    Boolean ImportData() override {
        PutDlgLong(kItemCount, fCount, fLimitCount);
        PutDlgCoord(kItemSpacing, fSpacing, !fSpacingByMouse);
        PutDlgCoord(kItemOffset, fOffset, !fOffsetByMouse);
        return true;
    }
    // Choosing typed ungrays the field and refills it with the kept value; choosing mouse only
    // grays it, so fOffset or fSpacing survives for a later switch back.
    void RadioButtonHit(int16_t item) override {
        switch (item) {
            case kItemTypedOffset:
                fOffsetByMouse = false;
                GrayItem(kItemOffset, false);
                PutDlgCoord(kItemOffset, fOffset, true);
                break;
            case kItemMouseOffset:
                fOffsetByMouse = true;
                GrayItem(kItemOffset, true);
                break;
            case kItemTypedSpacing:
                fSpacingByMouse = false;
                GrayItem(kItemSpacing, false);
                PutDlgCoord(kItemSpacing, fSpacing, true);
                break;
            case kItemMouseSpacing:
                fSpacingByMouse = true;
                GrayItem(kItemSpacing, true);
                break;
            default: break;
        }
    }
    // The flag is toggled rather than read from the box, and only the limit box is handled.
    void CheckBoxHit(int16_t item, Boolean) override {
        if (item != kItemLimit) return;
        fLimitCount = !fLimitCount;
        GrayItem(kItemCount, !fLimitCount);
        PutDlgLong(kItemCount, fCount, fLimitCount);
    }
    // Stops at the first field that fails to parse and reports bad values; the count is read even
    // while it is grayed.
    Boolean AnyBadValues() override {
        if (!GetDlgCoord(kItemOffset, fOffset) || !GetDlgCoord(kItemSpacing, fSpacing) || !GetDlgLong(kItemCount, fCount))
            return true;
        // An unchecked box always clears the limit; the limit is only set by CheckBoxHit.
        if (!GetDlgChkRadio(kItemLimit)) fLimitCount = false;
        return false;
    }

    int32_t fOffset = 0;
    Boolean fOffsetByMouse = true;
    int32_t fSpacing = 0;
    Boolean fSpacingByMouse = true;
    Boolean fLimitCount = false;
    int32_t fCount = 0;
};

// The params are unchanged after Cancel; always true.
Boolean RunDupSymDialog(CallBackBlock* cbp, DupSymParams& p) {
    TDupSymDialog* dialog = new TDupSymDialog;
    if (!dialog) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return true;
    }
    // Results are copied only when init succeeded and DoDialog returned true; otherwise p keeps
    // its values.
    if (dialog->IDupSymDialog(cbp, p) && dialog->DoDialog()) dialog->GetDupSymResults(p);
    dialog->Free();
    delete dialog;
    return true;
}

// ---------------------------------------------------------------- the walk

Boolean GetCaps(int32_t, int16_t, int32_t offset, int32_t kind, void* breakRecord, CallBackBlock* cbp, void* env) {
    // Called once per wall break by KT_ForEachBreak with the DupSymParams as env.
    TCallBackGuard guard(cbp);
    DupSymParams& p = *static_cast<DupSymParams*>(env);
    // Only cap breaks that carry a record are read; other breaks are passed over.
    if (kind != kCapBreak || !breakRecord) return false;
    // A cap at neither the start nor the end cap offset is ignored.
    int32_t* cap = offset == kStartCapOffset ? p.fStartCap : offset == kEndCapOffset ? p.fEndCap : nullptr;
    if (cap) {
        // The record's first two 32-bit values are copied with memcpy, so the record needs no
        // alignment.
        std::memcpy(&cap[0], breakRecord, 4);
        std::memcpy(&cap[1], static_cast<const uint8_t*>(breakRecord) + 4, 4);
    }
    return false;
}

XCoordPt Scale(const XCoordPt& v, double s) { return XCoordPt(v.x * s, v.y * s); }

// The first place, as a vector from the wall's start, and its along-wall position.
XCoordPt GetFirstDupPoint(const TVLWall& wall, const DupSymParams& p, int32_t& pos) {
    // v starts at fOffset along the unit vector from the wall's start; a mouse offset needs
    // nothing more.
    XCoordPt u = wall.UnitVector();
    XCoordPt v = Scale(u, p.fOffset);
    if (!p.fOffsetByMouse) {
        // A typed offset counts from the cap on the clicked face.
        const int32_t* cap = p.fOffset < wall.Length() / 2 ? p.fStartCap : p.fEndCap;
        v += Scale(u, p.fClickSide ? cap[0] : cap[1]);
    }
    // Signed: a first place before the wall's start stays before it.
    pos = Round(DotProduct(v, u));
    return v;
}

// The wall's length is a coordinate (Click refuses longer walls).
void GetUsableStretch(const TVLWall& wall, const DupSymParams& p, int32_t& first, int64_t& last) {
    int32_t whole = 0;
    // Truncated: a length of 1000.7 gives 1000.
    TruncCoord(wall.Length(), &whole);
    first = Max(p.fStartCap[0], p.fStartCap[1]);
    // Example: whole 1000, start caps {10, 25}, end caps {-15, -5}: first is 25, last is 985; the
    // 64-bit sum cannot overflow.
    last = Sum64(whole, Min(p.fEndCap[0], p.fEndCap[1]));
}

// The instance's extent along the wall each side of its insertion point.
void SymbolExtent(CallBackBlock* cbp, ObjectHandle symbol, CoordRect& box) {
    // Bounds minus the instance's matrix origin give its extent relative to the insertion point.
    KT_GetObjectBounds(cbp, symbol, &box);
    TransformMatrix m;
    KT_GetEntityMatrix(cbp, symbol, &m);
    box.MoveBy(CoordPt(-m.origin.x, -m.origin.y));
}

bool SymbolFitsInWall(CallBackBlock* cbp, int32_t pos, int32_t first, int64_t last, const DupSymParams& p) {
    // Without a symbol nothing fits, which ends the walk at once.
    if (!p.fSymbol) return false;
    CoordRect box;
    SymbolExtent(cbp, p.fSymbol, box);
    int64_t a = -static_cast<int64_t>(box.left), b = box.right;
    // a is the extent before the insertion point, b after; mirroring swaps them. Example: box
    // -30..50 at pos 100 covers 70..150, mirrored 50..130; both ends must lie in first..last.
    int64_t lo = p.fMirror ? pos - b : pos - a, hi = p.fMirror ? pos + a : pos + b;
    return lo >= first && hi <= last;
}

void DrawSymbolPreviewBox(CallBackBlock* cbp, ObjectHandle symbol, const CoordPt& at, const CoordPt& direction,
                          Boolean side) {
    if (!symbol) return;
    CoordRect box;
    SymbolExtent(cbp, symbol, box);
    // Reads mode group 1 directly: value 1 (mirrored) flips the box along the wall.
    if (KT_GetModeValue(cbp, 1) == 1) {
        int32_t l = box.left;
        box.left = -box.right;
        box.right = -l;
    }
    // The side flips the box across the wall before it is turned to the wall's direction.
    if (side) {
        int32_t t = box.top;
        box.top = -box.bottom;
        box.bottom = -t;
    }
    double m[4];
    duplicate::GetRotationMatrix(direction, m);
    duplicate::DrawTurnedBox(cbp, box, m, at);
}

// Without a limit the bound is the int64 maximum; a limit with a count of 0 places nothing.
int64_t Limit(const DupSymParams& p) { return p.fLimitCount ? p.fCount : std::numeric_limits<int64_t>::max(); }

// Visits the places the copies go; `insert` adds them as breaks, else
// previews them.
void WalkInWall(CallBackBlock* cbp, DupSymParams& p, bool insert) {
    // Rebuilt from the handle on each call; an invalid wall does nothing.
    TVLWall wall(cbp, p.fWall);
    if (!wall.IsValid()) return;
    CoordRect bounds;
    KT_GetObjectBounds(cbp, p.fSymbol, &bounds);
    // Width of the symbol, used only to decide whether preview boxes are drawn.
    double w = static_cast<double>(bounds.right) - bounds.left;
    int32_t pos = 0, first = 0;
    int64_t last = 0;
    XCoordPt v = GetFirstDupPoint(wall, p, pos);
    GetUsableStretch(wall, p, first, last);
    const int64_t limit = Limit(p);
    const XCoordPt u = wall.UnitVector();
    const CoordPt start = wall.Start();
    const CoordPt direction = wall.Vector();
    // One record serves every break: symbol handle first, then side, flip and a height of 0.
    uint8_t record[kBreakRecordSize] = {};
    std::memcpy(record, &p.fSymbol, 4);
    record[kBreakSideAt] = p.fSide ? 1 : 0;
    // Flip is side XOR mirror: side true and mirrored gives 0, side true and not mirrored gives 1.
    record[kBreakFlipAt] = (p.fSide ? 1 : 0) ^ (p.fMirror ? 1 : 0);
    const int32_t height = 0;
    std::memcpy(record + kBreakHeightAt, &height, 4);
    // The place along the wall before rounding: each step must move it on,
    // or the walk would never leave the wall's stretch.
    double along = DotProduct(v, u);
    // Stops at the count limit, a zero spacing or the first place that does not fit, so copies
    // never resume once one place falls outside the stretch.
    for (int64_t i = 0; i < limit && p.fSpacing != 0 && SymbolFitsInWall(cbp, pos, first, last, p); ++i) {
        if (insert) {
            // A failed add ends the walk; breaks already added stay.
            if (!KT_AddBreak(cbp, p.fWall, pos, kSymbolBreak, record)) break;
        } else {
            // Boxes are drawn only when the spacing exceeds a tenth of the width: width 400 and
            // spacing 30 draws none, though places are still walked.
            if (std::fabs(static_cast<double>(p.fSpacing)) > w / 10)
                DrawSymbolPreviewBox(cbp, p.fSymbol, start + static_cast<CoordPt>(v), direction, p.fSide);
            // Set on every preview step, even when the spacing was too small for boxes.
            p.fWarnNoSpacing = false;
        }
        // v accumulates in reals, so rounding each place does not drift the later ones.
        v += Scale(u, p.fSpacing);
        const double next = DotProduct(v, u);
        if (!(p.fSpacing > 0 ? next > along : next < along)) break;
        along = next;
        CoordPt at;
        if (!RoundCoordPt(v, &at)) break;  // far past the wall's end
        // pos follows the rounded place, the one a break would be added at.
        pos = wall.ScalarProjection(static_cast<XCoordPt>(at));
    }
    // Reset after inserting even when no break was added.
    if (insert) KT_ResetObject(cbp, p.fWall);
}

// True when v's normal has a non-positive dot product with the wall's perpendicular; a point on
// the wall line counts as true.
bool NotAbove0(const XCoordPt& v, const TVLWall& wall) { return DotProduct(v.Normal(), wall.UnitPerpVector()) <= 0; }

// Called by KT_Interactive2DDraw for each pointer move with the drag's anchor and current point;
// updates spacing, side and offset in p, then previews.
void I2DDrawDupsInWall(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    DupSymParams& p = *static_cast<DupSymParams*>(env);
    TVLWall wall(cbp, p.fWall);
    if (!wall.IsValid()) return;
    // Both measured from the wall's start, so the spacing does not depend on
    // where the drawing lies.
    // The projections stop at the range's ends, so their difference is taken
    // in 64 bits; one longer than a coordinate is longer than any wall, and
    // the longest coordinate places the same single copy.
    const XCoordPt start = wall.Start();
    const int64_t along = Diff64(wall.ScalarProjection(static_cast<XCoordPt>(*current) - start),
                                 wall.ScalarProjection(static_cast<XCoordPt>(*anchor) - start));
    // Clamped to ±kCoordMax so it fits a 32-bit coordinate.
    const int32_t d = static_cast<int32_t>(std::clamp<int64_t>(along, -kCoordMax, kCoordMax));
    // A typed spacing keeps its size but takes the drag's direction: typed 48 dragged back 200
    // becomes -48.
    if (p.fSpacingByMouse) p.fSpacing = d;
    else if ((d < 0 && p.fSpacing > 0) || (d > 0 && p.fSpacing < 0)) p.fSpacing = -p.fSpacing;
    p.fSide = NotAbove0(static_cast<XCoordPt>(*current) - wall.Start(), wall);
    // The first copy then sits where the drag began.
    if (p.fOffsetByMouse) p.fOffset = wall.ScalarProjection(static_cast<XCoordPt>(*anchor) - wall.Start());
    WalkInWall(cbp, p, false);
}

bool TrackDupsInWall(CallBackBlock* cbp, const CoordPt& click, DupSymParams& p) {
    TVLWall wall(cbp, p.fWall);
    if (!wall.IsValid()) return false;
    // A typed offset counts from the wall end nearer the click.
    if (!p.fOffsetByMouse && wall.ScalarProjection(static_cast<XCoordPt>(click) - wall.Start()) > wall.Length() / 2)
        if (!ToCoord(Diff64(Round(wall.Length()), p.fOffset), &p.fOffset)) {
            KT_PostNoteAlert(cbp, kAlertList, kAlertTooLong);
            return false;
        }
    // Taken before the drag so the typed offset's cap side follows the click, not the pointer.
    p.fClickSide = NotAbove0(static_cast<XCoordPt>(click) - wall.Start(), wall);
    // p holds the last frame's spacing, side and offset when this returns.
    KT_Interactive2DDraw(cbp, 0, 0, I2DDrawDupsInWall, &p);
    return true;
}

void DupSymInWall(CallBackBlock* cbp, DupSymParams& p) {
    CoordPt click;
    // The click is read before anything else, for TrackDupsInWall.
    KT_GetCoords(cbp, &click);
    p.fWarnNoSpacing = true;
    ObjectHandle definition = KT_GetActiveSymbolDef(cbp);
    if (!definition) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoSymbol);
        return;
    }
    // Anything other than a symbol definition is refused without an alert.
    if (KT_GetObjectType(cbp, definition) != kObjSymbolDef) return;
    CoordPt origin(0, 0);
    // Placed at the origin only to be measured and referenced; deleted after the walk.
    p.fSymbol = KT_PlaceSymbol(cbp, definition, &origin, 0, 0);
    if (!p.fSymbol) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return;
    }
    // Caps are read afresh for this wall on each click.
    p.fStartCap[0] = p.fStartCap[1] = p.fEndCap[0] = p.fEndCap[1] = kUnsetCap;
    KT_ForEachBreak(cbp, p.fWall, GetCaps, &p);
    // A wall end without a cap counts as offset 0.
    for (int32_t* c : {&p.fStartCap[0], &p.fStartCap[1], &p.fEndCap[0], &p.fEndCap[1]})
        if (*c == kUnsetCap) *c = 0;
    if (TrackDupsInWall(cbp, click, p)) {
        // Inserts only when the final spacing is nonzero; otherwise alerts unless some frame
        // already showed a copy.
        if (p.fSpacing != 0) WalkInWall(cbp, p, true);
        else if (p.fWarnNoSpacing) KT_PostNoteAlert(cbp, kAlertList, kAlertNoSpacing);
        // Restored so the next click starts with the warning armed.
        p.fWarnNoSpacing = true;
    }
    // Deleted on every path past placement, including a failed track.
    KT_DeleteObject(cbp, p.fSymbol);
    p.fSymbol = 0;
}

void Click(CallBackBlock* cbp, DupSymPrefs& prefs) {
    DupSymParams p;
    // Params start from the prefs; mouse-set values from this click are not saved back.
    LoadDupSymParams(cbp, prefs, p);
    // Swap undo; the wall is registered by KT_AddBothSwapObject before any break is added.
    KT_SetUndoMethod(cbp, kUndoSwap);
    SetHelpFromIndString(cbp, kHelpList, 3);
    duplicate::SetupDupDataBar(cbp);
    // The first click only shows the dialog and saves its values; stamping starts on the next
    // click.
    if (prefs.fSettingsFirst) {
        RunDupSymDialog(cbp, p);
        SaveDupSymParams(cbp, p, prefs);
        prefs.fSettingsFirst = false;
        return;
    }
    ObjectHandle wall = pointer::ObjectUnderPointer(cbp);
    if (!wall || KT_GetObjectType(cbp, wall) != kObjWall) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNotAWall);
        return;
    }
    KT_AddBothSwapObject(cbp, wall);
    // Along a wall of no length there is nowhere to repeat to.
    const double length = TVLWall(cbp, wall).Length();
    if (length == 0) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoLength);
        return;
    }
    // Places along the wall are coordinates: a longer wall cannot hold them.
    int32_t whole;
    // Later steps hold the wall's length and places as 32-bit coordinates, so a length that does
    // not round to one is refused here.
    if (!RoundCoord(length, &whole)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertTooLong);
        return;
    }
    p.fWall = wall;
    duplicate::SetupDupDataBar(cbp);
    // Offset and spacing from the mouse serve this click only.
    DupSymInWall(cbp, p);
}

// Tool hooks over DupSymPrefs kept through c.State and c.Keep; every hook but Free does nothing
// while no prefs exist.
struct Wallstamp : frame::Tool<DupSymPrefs> {
    static void Initialize(const Call& c) {
        // Allocated only once, with nothrow: a failed allocation leaves no state.
        if (!c.State()) c.Keep(new (std::nothrow) DupSymPrefs);
    }
    // Deletes the prefs and clears the kept pointer.
    static void Free(const Call& c) {
        delete c.State();
        c.Keep(nullptr);
    }
    static void DoSetup(const Call& c) {
        DupSymPrefs* prefs = c.State();
        if (!prefs) return;
        // Choice 1 is mirrored, 2 not, matching DoModeEvent's reading of group 1.
        int16_t choice = prefs->fMirror ? 1 : 2;
        KT_AddRadioMode(c.cbp, choice, 2, kModeIcons);
        KT_SetModeValue(c.cbp, 1, choice);
        KT_AddButtonMode(c.cbp, kDialogIcon);
        SetHelpFromIndString(c.cbp, kHelpList, 4);
    }
    static int32_t DoPick(const Call& c) {
        ObjectHandle h = pointer::ObjectUnderPointer(c.cbp);
        // Shows the wall cursor only over a wall, the same test Click applies.
        return h && KT_GetObjectType(c.cbp, h) == kObjWall ? kCursorWall : kCursorOther;
    }
    // Each click goes to Click; the result is always 0.
    static int32_t DoInterface(const Call& c, CoordPt*, intptr_t) {
        if (DupSymPrefs* prefs = c.State()) Click(c.cbp, *prefs);
        return 0;
    }
    static void DoModeEvent(const Call& c, int32_t group, int32_t value) {
        DupSymPrefs* prefs = c.State();
        if (!prefs) return;
        // Group 1 with values 1 or 2 sets the mirror; group 2 runs the dialog.
        if (group == 1 && (value == 1 || value == 2)) {
            prefs->fMirror = value == 1;
            SetHelpFromIndString(c.cbp, kHelpList, value);
        } else if (group == 2) {
            DupSymParams p;
            LoadDupSymParams(c.cbp, *prefs, p);
            RunDupSymDialog(c.cbp, p);
            // Cleared so the next click stamps instead of reopening the dialog.
            prefs->fSettingsFirst = false;
            SaveDupSymParams(c.cbp, p, *prefs);
        }
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(WallstampMain);
// Forwards every host action to frame::ToolMain with the Wallstamp hooks.
int32_t WallstampMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Wallstamp>(action, msg1, msg2, userData, cbp);
}
