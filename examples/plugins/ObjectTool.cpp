// A tool in the tool object form (frame::ToolObjectMain over a
// frame::TExternTool): the object, made at action 1 and deleted at action 2,
// keeps the mode. A drag draws a rectangle, or in mode 2 an oval, from the
// corner pressed to the corner let go, showing width and height on the data
// bar as it goes; a click without a drag draws nothing. A double-click on the
// tool's icon says how to use it.
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

namespace {

const int16_t kStrings = 11000;  // 1 help line, 2 and 3 the data bar's labels
const int16_t kAlerts = 11001;   // 1 how to use the tool, 2 no memory for the box
const int16_t kUserValue = 65;   // a data bar field the plug-in fills
enum { kRectangle = 1, kOval = 2 };

// The box with corners a and b (y up).
CoordRect Box(const CoordPt& a, const CoordPt& b) {
    return CoordRect(Min(a.x, b.x), Max(a.y, b.y), Max(a.x, b.x), Min(a.y, b.y));
}

class TBoxTool : public frame::TExternTool {
public:
    void DoSetup() {
        static const int16_t icons[2] = {11000, 11001};
        KT_AddRadioMode(fCBP, fShape, 2, icons);
        Str255 text;
        GetIndexedString(text, kStrings, 1);
        KT_SetHelpString(fCBP, text);
        GetIndexedString(text, kStrings, 2);
        KT_SetDataDisplayBarField(fCBP, 1, kUserValue, text);
        GetIndexedString(text, kStrings, 3);
        KT_SetDataDisplayBarField(fCBP, 2, kUserValue, text);
    }
    void DoSetDown() { KT_ClearDataDisplayBar(fCBP); }

    int32_t DoInterface(CoordPt* where, Point) {
        KT_Interactive2DDraw(fCBP, 0, 0, Feedback, nullptr);
        CoordPt end;
        KT_GetCoords(fCBP, &end);
        if (end.x == where->x || end.y == where->y) return 1;  // no area: nothing to draw
        CoordRect r = Box(*where, end);
        KT_SetUndoMethod(fCBP, kUndoSwap);
        ObjectHandle h = fShape == kOval ? KT_CreateOval(fCBP, &r) : KT_CreateRectangle(fCBP, &r);
        if (!h) {
            KT_PostStopAlert(fCBP, kAlerts, 2);
            return 1;
        }
        KT_AddAfterSwapObject(fCBP, h);
        return 0;
    }
    void DoModeEvent(long group, long value) {
        if (group == 1) fShape = static_cast<int16_t>(value);
    }
    void DoDoubleClick() { KT_PostNoteAlert(fCBP, kAlerts, 1); }

private:
    // Each step of the drag: the box outline and its size.
    static void Feedback(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void*) {
        CoordRect r = Box(*anchor, *current);
        KT_DrawCoordRect(cbp, &r);
        KT_SetDimUserBarValue(cbp, 1, r.right - r.left);
        KT_SetDimUserBarValue(cbp, 2, r.top - r.bottom);
        KT_DrawDataDisplayBar(cbp);
    }

    int16_t fShape = kRectangle;
};

TBoxTool* Make(CallBackBlock* cbp) {
    TBoxTool* t = new TBoxTool;
    if (t) t->Initialize(cbp);
    return t;
}

}  // namespace

PLUGIN_TOOL_MAIN(ObjectToolMain);
int32_t ObjectToolMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolObjectMain<TBoxTool>(action, msg1, msg2, userData, cbp, Make, frame::kClearOnDispose);
}
