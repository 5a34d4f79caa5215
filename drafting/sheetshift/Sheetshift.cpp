// Sheetshift: drag the printable page under the drawing. The page's outline
// and diagonals follow the drag; at its end the page stays put on paper and
// everything else moves the other way: every object of every plan layer
// (by the drag scaled to its layer), the user origin and the view centre.
// Refused while any layer is seen in perspective. Not undoable.
#include <cmath>
#include <new>

#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "host/KTPort.h"

namespace {

const int16_t kAlertList = 11000;
const int16_t kAlertPerspective = 1;
const int16_t kAlertOutOfRange = 2;
const int16_t kPerspective = 1;
// The 50 % grey the page is dragged in.
const char kFeedbackPattern[] = "AA55AA55AA55AA55";

// p moved by -d; false when that leaves the coordinates.
bool MovedBack(const CoordPt& p, const CoordPt& d, CoordPt& out) {
    int32_t x, y;
    if (!AddCoord(p.x, -static_cast<int64_t>(d.x), &x) || !AddCoord(p.y, -static_cast<int64_t>(d.y), &y)) return false;
    out = CoordPt(x, y);
    return true;
}

class TSheetShiftTool : public frame::TExternTool {
public:
    CoordPt fStart{0, 0};
    double fLayerScale = 0;
    CoordRect fPage{0, 0, 0, 0};
    CoordPt fOffset{0, 0};

    Boolean Initialize(CallBackBlock* cbp) {
        fCBP = cbp;
        fStart = CoordPt(0, 0);
        return true;
    }

    int32_t DoInterface(CoordPt* click, Point) {
        if (!click || !CheckConditions()) return 0;
        KT_GetPageBounds(fCBP, &fPage);
        fStart = *click;

        SetPenSize(2, 2);
        Pattern grey;
        HexTextToBytes(kFeedbackPattern, grey.bytes, sizeof grey.bytes);
        SetPenPattern(&grey);
        KT_Interactive2DDraw(fCBP, 0, 0, _DrawPageBorder, this);

        CoordPt end;
        KT_GetCoords(fCBP, &end);
        const bool dragFits = ToCoord(Diff64(end.x, fStart.x), &fOffset.x) && ToCoord(Diff64(end.y, fStart.y), &fOffset.y);
        if (dragFits && fOffset == CoordPt(0, 0)) return 0;

        // Without a scale on the current layer no layer's share of the
        // move is known: nothing moves.
        fLayerScale = KT_GetLayerScale(fCBP, KT_GetCurrentLayer(fCBP));
        if (fLayerScale == 0 || !std::isfinite(fLayerScale)) return 0;

        // Everything that moves must stay inside the coordinates, or
        // nothing moves: a part-done move could not be taken back.
        CoordPt origin, centre;
        KT_GetUserOrigin(fCBP, &origin);
        KT_GetViewCenter(fCBP, &centre);
        TRangeCheck check = {this, dragFits && MovedBack(origin, fOffset, origin) && MovedBack(centre, fOffset, centre)};
        if (check.fFits) KT_ForEachLayer(fCBP, _CheckLayer, &check);
        if (!check.fFits) {
            KT_PostNoteAlert(fCBP, kAlertList, kAlertOutOfRange);
            return 0;
        }

        Boolean inval = KT_GetCallBackInval(fCBP);
        KT_SetCallBackInval(fCBP, true);
        KT_ForEachLayer(fCBP, _MoveOnLayer, this);
        KT_SetUserOrigin(fCBP, &origin);
        KT_SetCallBackInval(fCBP, inval);
        KT_SetViewCenter(fCBP, &centre);
        return 0;
    }

private:
    // False, after telling the user, while any layer is in perspective.
    bool CheckConditions() {
        bool perspective = false;
        KT_ForEachLayer(fCBP, _CheckForPerspective, &perspective);
        if (perspective) {
            KT_PostNoteAlert(fCBP, kAlertList, kAlertPerspective);
            return false;
        }
        return true;
    }

    static void _CheckForPerspective(ObjectHandle layer, CallBackBlock* cbp, void* env) {
        TCallBackGuard guard(cbp);
        bool& flag = *static_cast<bool*>(env);
        if (!flag && KT_GetProjection(cbp, layer) == kPerspective) flag = true;
    }

    // The page moved by the drag so far, with both diagonals.
    static void _DrawPageBorder(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
        TCallBackGuard guard(cbp);
        const TSheetShiftTool& tool = *static_cast<TSheetShiftTool*>(env);
        const CoordPt d = *current - *anchor;
        CoordRect r = tool.fPage;
        r.top = WrapAdd(r.top, d.y);
        r.bottom = WrapAdd(r.bottom, d.y);
        r.left = WrapAdd(r.left, d.x);
        r.right = WrapAdd(r.right, d.x);
        KT_DrawCoordRect(cbp, &r);
        CoordPt topLeft(r.left, r.top), bottomRight(r.right, r.bottom);
        CoordPt topRight(r.right, r.top), bottomLeft(r.left, r.bottom);
        KT_DrawCoordLine(cbp, &topLeft, &bottomRight);
        KT_DrawCoordLine(cbp, &topRight, &bottomLeft);
    }

    // The layer's share of the drag, m, rounded; false when it is no coordinate.
    bool LayerShare(CallBackBlock* cbp, ObjectHandle layer, CoordPt& m) const {
        const double r = KT_GetLayerScale(cbp, layer) / fLayerScale;
        return RoundCoord(fOffset.x * r, &m.x) && RoundCoord(fOffset.y * r, &m.y);
    }

    // The offset a layer link's view moves by in 3D (before its layer's
    // view turns it), truncated; false when it is no coordinate.
    bool LinkShare(CallBackBlock* cbp, ObjectHandle linked, CoordPt3& v) const {
        const double r2 = KT_GetLayerScale(cbp, linked) / fLayerScale;
        v.z = 0;
        return TruncCoord(r2 * fOffset.x, &v.x) && TruncCoord(r2 * fOffset.y, &v.y);
    }

    struct TRangeCheck {
        const TSheetShiftTool* fTool;
        bool fFits;
    };

    // Clears fFits when the layer's share of the drag is no coordinate or
    // one of its objects would leave the coordinates by it.
    static void _CheckLayer(ObjectHandle layer, CallBackBlock* cbp, void* env) {
        TCallBackGuard guard(cbp);
        TRangeCheck& check = *static_cast<TRangeCheck*>(env);
        if (!check.fFits || KT_GetProjection(cbp, layer) == kPerspective) return;
        CoordPt m;
        if (!check.fTool->LayerShare(cbp, layer, m)) {
            check.fFits = false;
            return;
        }
        for (ObjectHandle h = KT_FirstMemberObj(cbp, layer); h && check.fFits; h = KT_NextObject(cbp, h)) {
            const int16_t type = KT_GetObjectType(cbp, h);
            if (type == kObjNone) continue;
            CoordPt3 v;
            const ObjectHandle linked = type == kObjLayerRef ? KT_GetDefinition(cbp, h) : 0;
            CoordRect b;
            KT_GetObjectBounds(cbp, h, &b);
            CoordPt low, high;
            check.fFits = (!linked || check.fTool->LinkShare(cbp, linked, v)) &&
                          MovedBack(CoordPt(b.left, b.bottom), m, low) && MovedBack(CoordPt(b.right, b.top), m, high);
        }
    }

    // Moves one plan layer's objects against the drag, scaled to the layer;
    // a layer link also moves its linked view in 3D, turned by that layer's view.
    static void _MoveOnLayer(ObjectHandle layer, CallBackBlock* cbp, void* env) {
        TCallBackGuard guard(cbp);
        const TSheetShiftTool& tool = *static_cast<TSheetShiftTool*>(env);
        CoordPt m;
        if (KT_GetProjection(cbp, layer) == kPerspective || !tool.LayerShare(cbp, layer, m)) return;
        for (ObjectHandle h = KT_FirstMemberObj(cbp, layer); h; h = KT_NextObject(cbp, h)) {
            const int16_t type = KT_GetObjectType(cbp, h);
            if (type == kObjNone) continue;
            if (type == kObjLayerRef) {
                ObjectHandle linked = KT_GetDefinition(cbp, h);
                CoordPt3 v;
                if (linked && tool.LinkShare(cbp, linked, v)) {
                    TransformMatrix view;
                    KT_GetViewMatrix(cbp, linked, &view);
                    CoordPt3 turned;
                    VectorTransform(&v, &view, &turned);
                    KT_MoveObject3D(cbp, h, turned.x, turned.y, turned.z);
                }
            }
            KT_MoveObject(cbp, h, -m.x, -m.y);
        }
    }
};

TSheetShiftTool* Make(CallBackBlock* cbp) {
    TSheetShiftTool* t = new (std::nothrow) TSheetShiftTool;
    if (t) t->Initialize(cbp);
    return t;
}

}  // namespace

PLUGIN_TOOL_MAIN(SheetshiftMain);
int32_t SheetshiftMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolObjectMain<TSheetShiftTool>(action, msg1, msg2, userData, cbp, Make, frame::kClearOnDispose);
}
