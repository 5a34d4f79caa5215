// A tool with a state record: a two-button mode bar, a help line, a cursor
// over objects, and a click that drops a locus (or, in mode 2, drags a line).
#include "frame/Entry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"
#include "kit/pointer/Pointer.h"

namespace {

struct ToolState {
    int32_t clicks;
    int32_t mode;
};

void DrawFeedback(const CoordPt*, const CoordPt*, CallBackBlock*, void* env) { ++*static_cast<int32_t*>(env); }

struct Tool : frame::Tool<ToolState> {
    static void Initialize(const Call& c) {
        ToolState* s = new ToolState;
        if (s) {
            s->clicks = 0;
            s->mode = 1;
        }
        c.Keep(s);
    }
    static void Free(const Call& c) {
        delete c.State();
        c.Keep(nullptr);
    }
    static void DoSetup(const Call& c) {
        if (!c.State()) return;
        static const int16_t icons[2] = {11000, 11001};
        KT_AddRadioMode(c.cbp, static_cast<int16_t>(c.State()->mode), 2, icons);
        Str255 help;
        GetIndexedString(help, 11000, 1);
        KT_SetHelpString(c.cbp, help);
    }
    static int32_t DoPick(const Call& c) { return pointer::ObjectUnderPointer(c.cbp) ? 17001 : 0; }
    static int32_t DoInterface(const Call& c, CoordPt* where, intptr_t) {
        ToolState* s = c.State();
        if (!s) return 0;
        ++s->clicks;
        CallBackBlock* const cbp = c.cbp;
        KT_SetUndoMethod(cbp, kUndoSwap);
        ObjectHandle made;
        if (s->mode == 1) {
            made = KT_CreateLocus(cbp, where);
        } else {
            int32_t steps = 0;
            KT_Interactive2DDraw(cbp, 0, 0, DrawFeedback, &steps);
            CoordPt end;
            KT_GetCoords(cbp, &end);
            made = KT_CreateLine(cbp, where, &end);
        }
        // The object could not be made: the user hears of it.
        if (!made) {
            KT_PostStopAlert(cbp, 11001, 1);
            return 1;
        }
        KT_AddAfterSwapObject(cbp, made);
        return 0;
    }
    static void DoModeEvent(const Call& c, int32_t group, int32_t value) {
        if (c.State() && group == 1) c.State()->mode = value;
    }
};

}  // namespace

PLUGIN_TOOL_MAIN(TestToolMain);
int32_t TestToolMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Tool>(action, msg1, msg2, userData, cbp);
}
