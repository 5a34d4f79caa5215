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
const int16_t kPerspective = 1;
// The 50 % grey the page is dragged in.
const char kFeedbackPattern[] = "AA55AA55AA55AA55";

// Whole coordinates toward zero or rounded, kept in range.
int32_t Clamp(double v) {
    if (!(v > -2147483647.0)) return v != v ? 0 : -2147483647;
    return v > 2147483647.0 ? 2147483647 : static_cast<int32_t>(v);
}
int32_t Trunc(double v) { return Clamp(std::trunc(v)); }
int32_t RoundClamped(double v) { return Clamp(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5)); }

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
        fOffset = CoordPt(Clamp(static_cast<double>(end.x) - fStart.x), Clamp(static_cast<double>(end.y) - fStart.y));
        if (fOffset == CoordPt(0, 0)) return 0;

        // Without a scale on the current layer no layer's share of the
        // move is known: nothing moves.
        fLayerScale = KT_GetLayerScale(fCBP, KT_GetCurrentLayer(fCBP));
        if (fLayerScale == 0 || !std::isfinite(fLayerScale)) return 0;

        Boolean inval = KT_GetCallBackInval(fCBP);
        KT_SetCallBackInval(fCBP, true);
        KT_ForEachLayer(fCBP, _MoveOnLayer, this);
        CoordPt origin;
        KT_GetUserOrigin(fCBP, &origin);
        origin = origin - fOffset;
        KT_SetUserOrigin(fCBP, &origin);
        KT_SetCallBackInval(fCBP, inval);

        CoordPt centre;
        KT_GetViewCenter(fCBP, &centre);
        centre = centre - fOffset;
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

    // Moves one plan layer's objects against the drag, scaled to the layer;
    // a layer link also moves its linked view in 3D, turned by that layer's view.
    static void _MoveOnLayer(ObjectHandle layer, CallBackBlock* cbp, void* env) {
        TCallBackGuard guard(cbp);
        const TSheetShiftTool& tool = *static_cast<TSheetShiftTool*>(env);
        if (KT_GetProjection(cbp, layer) == kPerspective) return;
        const double r = KT_GetLayerScale(cbp, layer) / tool.fLayerScale;
        const CoordPt m(RoundClamped(tool.fOffset.x * r), RoundClamped(tool.fOffset.y * r));
        for (ObjectHandle h = KT_FirstMemberObj(cbp, layer); h; h = KT_NextObject(cbp, h)) {
            const int16_t type = KT_GetObjectType(cbp, h);
            if (type == kObjNone) continue;
            if (type == kObjLayerRef) {
                ObjectHandle linked = KT_GetDefinition(cbp, h);
                if (linked) {
                    const double r2 = KT_GetLayerScale(cbp, linked) / tool.fLayerScale;
                    const CoordPt3 v(Trunc(r2 * tool.fOffset.x), Trunc(r2 * tool.fOffset.y), 0);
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
    return frame::ToolObjectMain<TSheetShiftTool>(action, msg1, msg2, userData, cbp, Make, true);
}
