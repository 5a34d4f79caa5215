// A menu command in the state record form (frame::MenuMain): a record made at
// action 1 and freed at action 2 counts the frames drawn. Each run draws a
// rectangle round the selection, one margin wider than the frame before, and
// leaves the selection as the user made it; with nothing selected it says so
// and draws nothing.
#include <algorithm>
#include <cstdint>

#include "frame/Entry.h"
#include "host/KTESDK.h"

namespace {

const int16_t kAlerts = 11001;  // 1: nothing is selected
const int32_t kMargin = 5;      // drawing units between frames

struct FrameRecord {
    int32_t frames;
};

struct FrameSelection : frame::Menu<FrameRecord> {
    static void Create(const Call& c) {
        FrameRecord* r = new FrameRecord;
        if (r) r->frames = 0;
        c.Keep(r);
    }
    static void Dispose(const Call& c) {
        delete c.State();
        c.Keep(nullptr);
    }
    static int32_t Run(const Call& c, MenuMessage*) {
        FrameRecord* r = c.State();
        if (!r) return 1;
        CallBackBlock* const cbp = c.cbp;
        if (KT_NumSelectedObjects(cbp) == 0) {
            KT_PostNoteAlert(cbp, kAlerts, 1);
            return 1;
        }
        CoordRect b;
        KT_GetSelectionBounds(cbp, &b);
        // Frames reaching past the coordinates stop at their edge.
        const int64_t m = int64_t{kMargin} * (int64_t{r->frames} + 1);
        auto edge = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        CoordRect frame(edge(b.left - m), edge(b.top + m), edge(b.right + m), edge(b.bottom - m));
        KT_SetUndoMethod(cbp, kUndoSwap);
        ObjectHandle h = KT_CreateRectangle(cbp, &frame);
        if (!h) return 1;
        KT_SelectObject(cbp, h, false);
        KT_AddAfterSwapObject(cbp, h);
        if (r->frames < INT32_MAX) ++r->frames;
        return 0;
    }
};

}  // namespace

PLUGIN_MENU_MAIN(RecordMenuMain);
int32_t RecordMenuMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<FrameSelection>(action, message, userData, cbp);
}
