// A tool with a state record: a two-button mode bar, a help line, a cursor
// over objects, and a click that drops a locus (or, in mode 2, drags a line).
#include "frame/Entry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

namespace {

struct ToolState {
    int32_t clicks;
    int32_t mode;
};

void DrawFeedback(const CoordPt*, const CoordPt*, CallBackBlock*, void* env) { ++*static_cast<int32_t*>(env); }

struct Tool : frame::ToolDefaults {
    static ToolState* State(void** ud) { return static_cast<ToolState*>(*ud); }

    static void Initialize(void** ud) {
        ToolState* s = new ToolState;
        if (s) {
            s->clicks = 0;
            s->mode = 1;
        }
        *ud = s;
    }
    static void Free(void** ud) {
        delete State(ud);
        *ud = nullptr;
    }
    static void DoSetup(void** ud) {
        if (!State(ud)) return;
        static const int16_t icons[2] = {11000, 11001};
        KT_AddRadioMode(gCBP, static_cast<int16_t>(State(ud)->mode), 2, icons);
        Str255 help;
        GetIndexedString(help, 11000, 1);
        KT_SetHelpString(gCBP, help);
    }
    static int32_t DoPick(void**) {
        ObjectHandle h = 0;
        int16_t part = 0;
        int32_t extra = 0;
        KT_TrackTool(gCBP, &h, &part, &extra);
        return h ? 17001 : 0;
    }
    static int32_t DoInterface(void** ud, CoordPt* where, intptr_t) {
        ToolState* s = State(ud);
        if (!s) return 0;
        ++s->clicks;
        KT_SetUndoMethod(gCBP, kUndoSwap);
        ObjectHandle made;
        if (s->mode == 1) {
            made = KT_CreateLocus(gCBP, where);
        } else {
            int32_t steps = 0;
            KT_Interactive2DDraw(gCBP, 0, 0, DrawFeedback, &steps);
            CoordPt end;
            KT_GetCoords(gCBP, &end);
            made = KT_CreateLine(gCBP, where, &end);
        }
        // The object could not be made: the user hears of it.
        if (!made) {
            KT_PostStopAlert(gCBP, 11001, 1);
            return 1;
        }
        KT_AddAfterSwapObject(gCBP, made);
        return 0;
    }
    static void DoModeEvent(void** ud, int32_t group, int32_t value) {
        if (State(ud) && group == 1) State(ud)->mode = value;
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(TestToolMain);
int32_t TestToolMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Tool>(action, msg1, msg2, userData, cbp);
}
