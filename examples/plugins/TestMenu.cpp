// A menu command with a state object: counts its runs and draws a line whose
// length is the run number, so tests can see state carried between runs. Each
// line starts one unit above the lines already in the drawing, so no two
// runs draw on top of each other, even in a new process.
#include "frame/Entry.h"
#include "host/KTESDK.h"

namespace {

void CountLine(ObjectHandle h, CallBackBlock* cbp, void* env) {
    if (KT_GetObjectType(cbp, h) == kObjLine) ++*static_cast<int32_t*>(env);
}

class TCounter {
public:
    explicit TCounter(CallBackBlock* cbp) : fCBP(cbp) {}
    void SetCallBackBlock(CallBackBlock* cbp) { fCBP = cbp; }

    int32_t Run(MenuMessage* message) {
        if (message->fItem == 2) return 1;  // "fails"
        int32_t lines = 0;
        KT_ForEachObject(fCBP, kEachAllObjects | kEachIntoGroups, CountLine, &lines);
        CoordPt a(0, lines), b(fRuns + 1, lines);
        KT_SetUndoMethod(fCBP, kUndoSwap);
        ObjectHandle line = KT_CreateLine(fCBP, &a, &b);
        if (!line) return 1;  // not carried out; the next run draws the same line
        ++fRuns;
        KT_AddAfterSwapObject(fCBP, line);
        return 0;
    }

    CallBackBlock* fCBP;
    int32_t fRuns = 0;
};

}  // namespace

PLUGIN_MENU_MAIN(TestMenuMain);
int32_t TestMenuMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuObjectMain<TCounter>(action, message, userData, cbp, frame::kClearOnDispose);
}
