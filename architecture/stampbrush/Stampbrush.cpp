// Stampbrush, the symbol paint tool: a drag places the active symbol at
// every step where nothing like it stands yet (within a quarter of the
// grid), on the layer current when the drag began; in replace mode another
// symbol standing there gives way to it. The tool keeps no undo, so a stroke
// in which a symbol cannot be placed is taken back whole.
#include <cstdint>
#include <new>

#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTESDK.h"

namespace {

const int16_t kModeIcons[2] = {11002, 11003};  // paint, replace
const int16_t kHelpList = 11002;                // 1 paint, 2 replace
const int16_t kAlertList = 11001;
const int16_t kAlertNoSymbol = 1;
const int16_t kAlertNotPlaced = 2;
const int16_t kHelpLimit = 63;

// The handles one stroke must be able to take back.
struct HandleList {
    ObjectHandle* fItems = nullptr;
    int32_t fCount = 0;
    int32_t fRoom = 0;

    bool Add(ObjectHandle h) {
        if (fCount == fRoom) {
            const int32_t room = fRoom ? fRoom * 2 : 16;
            ObjectHandle* items = new ObjectHandle[room];  // 0 without memory
            if (!items) return false;
            for (int32_t i = 0; i < fCount; ++i) items[i] = fItems[i];
            delete[] fItems;
            fItems = items;
            fRoom = room;
        }
        fItems[fCount++] = h;
        return true;
    }
    bool Has(ObjectHandle h) const {
        for (int32_t i = 0; i < fCount; ++i)
            if (fItems[i] == h) return true;
        return false;
    }
    void Clear() {
        delete[] fItems;
        fItems = nullptr;
        fCount = fRoom = 0;
    }
};

struct PaintState {
    Boolean fReplace;
    CoordPt fGrid;       // the drawing's grid spacing at the start of the drag
    CoordPt fTolerance;  // a quarter of it, positive
    ObjectHandle fSymbolDef;
    ObjectHandle fLayer;
    // This stroke: what it placed, what replace mode will delete when it
    // ends, what was selected before it, and whether a placement failed.
    HandleList fPlaced;
    HandleList fReplaced;
    HandleList fWasSelected;
    Boolean fFailed;
};

void ShowPaintHelp(CallBackBlock* cbp, const PaintState& s) {
    CStr255 text;
    text.LoadIndString(kHelpList, s.fReplace ? 2 : 1);
    Str255 line;
    text.ToPStr(line, kHelpLimit);
    KT_SetHelpString(cbp, line);
}

int32_t QuarterOf(int32_t spacing) {
    int32_t q = spacing / 4;
    return q < 0 ? -q : q;
}

bool Within(int64_t a, int64_t b, int32_t tolerance) { return (a > b ? a - b : b - a) <= tolerance; }

// Whether obj stands at p: the centre of its bounds within the tolerance on
// both axes, or, for a symbol, its insertion point, which for a door at its
// hinge or a bench at one end lies far from that centre.
bool StandsAt(CallBackBlock* cbp, const PaintState& s, ObjectHandle obj, const CoordPt& p) {
    CoordRect b;
    KT_GetObjectBounds(cbp, obj, &b);
    const int64_t cx = (static_cast<int64_t>(b.left) + b.right) / 2, cy = (static_cast<int64_t>(b.top) + b.bottom) / 2;
    if (Within(cx, p.x, s.fTolerance.x) && Within(cy, p.y, s.fTolerance.y)) return true;
    if (KT_GetObjectType(cbp, obj) != kObjSymbol) return false;
    TransformMatrix m;
    KT_GetEntityMatrix(cbp, obj, &m);
    return Within(m.origin.x, p.x, s.fTolerance.x) && Within(m.origin.y, p.y, s.fTolerance.y);
}

// Each step of the drag.
void PaintSymbol(const CoordPt*, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    PaintState& s = *static_cast<PaintState*>(env);
    if (s.fFailed) return;  // the stroke stops at its first failure
    const CoordPt p = *current;
    ObjectHandle replaced = 0;
    ObjectHandle obj = KT_ObjectNearCoordPt(cbp, &p);
    if (obj && StandsAt(cbp, s, obj, p)) {
        if (KT_GetObjectType(cbp, obj) != kObjSymbol) return;
        if (s.fReplaced.Has(obj)) return;  // already replaced in this stroke
        ObjectHandle def = KT_GetDefinition(cbp, obj);
        if (!def || def == s.fSymbolDef) return;
        if (s.fReplace) replaced = obj;
    }
    // Placed first, and the other symbol deleted only when the stroke ends
    // whole: with no undo, a failed stroke must not cost the user a symbol.
    ObjectHandle placed = KT_PlaceSymbol(cbp, s.fSymbolDef, &p, 0, 0);
    if (!placed || !s.fPlaced.Add(placed)) {
        if (placed) KT_DeleteObject(cbp, placed);
        s.fFailed = true;
        return;
    }
    if (replaced && !s.fReplaced.Add(replaced)) {
        s.fFailed = true;
        return;
    }
    // The tool selects nothing: a new object comes selected.
    KT_SelectObject(cbp, placed, false);
    CoordRect bounds;
    KT_GetObjectBounds(cbp, placed, &bounds);
    KT_AddObjectToContainer(cbp, placed, s.fLayer);
    KT_RedrawRect(cbp, &bounds);
}

void DeleteAndRedraw(CallBackBlock* cbp, const HandleList& list) {
    for (int32_t i = 0; i < list.fCount; ++i) {
        CoordRect b;
        KT_GetObjectBounds(cbp, list.fItems[i], &b);
        KT_DeleteObject(cbp, list.fItems[i]);
        KT_RedrawRect(cbp, &b);
    }
}

void RememberSelected(ObjectHandle h, CallBackBlock*, void* env) {
    PaintState& s = *static_cast<PaintState*>(env);
    if (!s.fWasSelected.Add(h)) s.fFailed = true;
}

// The stroke's end: the replaced symbols go, or, after a failure, what it
// placed goes and the selection comes back.
bool EndSymbolPaint(CallBackBlock* cbp, PaintState& s) {
    const bool whole = !s.fFailed;
    if (whole) {
        DeleteAndRedraw(cbp, s.fReplaced);
    } else {
        DeleteAndRedraw(cbp, s.fPlaced);
        for (int32_t i = 0; i < s.fWasSelected.fCount; ++i) KT_SelectObject(cbp, s.fWasSelected.fItems[i], true);
        KT_PostStopAlert(cbp, kAlertList, kAlertNotPlaced);
    }
    s.fPlaced.Clear();
    s.fReplaced.Clear();
    s.fWasSelected.Clear();
    s.fFailed = false;
    return whole;
}

bool StartSymbolPaint(CallBackBlock* cbp, PaintState& s) {
    s.fFailed = false;
    KT_ForEachObject(cbp, kEachSelected, RememberSelected, &s);
    if (s.fFailed) return EndSymbolPaint(cbp, s);
    KT_DeselectAll(cbp);
    KT_GetGridUnits(cbp, &s.fGrid);
    s.fTolerance = CoordPt(QuarterOf(s.fGrid.x), QuarterOf(s.fGrid.y));
    s.fSymbolDef = KT_GetActiveSymbolDef(cbp);
    s.fLayer = KT_GetCurrentLayer(cbp);
    if (!s.fSymbolDef) {
        s.fWasSelected.Clear();
        KT_PostStopAlert(cbp, kAlertList, kAlertNoSymbol);
        return false;
    }
    KT_Interactive2DDraw(cbp, 0, 0, PaintSymbol, &s);
    return EndSymbolPaint(cbp, s);
}

struct Stampbrush : frame::Tool<PaintState> {
    static const int32_t kLastAction = 7;  // a double-click on the icon does nothing

    static void Initialize(const Call& c) {
        if (!c.State()) {
            PaintState* s = new (std::nothrow) PaintState();
            if (s) s->fReplace = false;
            c.Keep(s);
        }
    }
    static void Free(const Call& c) {
        if (!c.State()) return;
        delete c.State();
        c.Keep(nullptr);
    }
    static void DoSetup(const Call& c) {
        PaintState* s = c.State();
        if (!s) return;
        KT_AddRadioMode(c.cbp, s->fReplace ? 2 : 1, 2, kModeIcons);
        ShowPaintHelp(c.cbp, *s);
    }
    static int32_t DoInterface(const Call& c, CoordPt*, intptr_t) {
        if (!c.State()) return 0;
        return StartSymbolPaint(c.cbp, *c.State()) ? 0 : 1;
    }
    static void DoModeEvent(const Call& c, int32_t, int32_t value) {
        PaintState* s = c.State();
        if (!s) return;
        s->fReplace = value != 1;
        ShowPaintHelp(c.cbp, *s);
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(StampbrushMain);
int32_t StampbrushMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Stampbrush>(action, msg1, msg2, userData, cbp);
}
