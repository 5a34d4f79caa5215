// Breaks one rule: its second menu item writes one byte past the end of a
// data object's block. The drawing keeps the object, so nothing releases
// the block while the plug-in runs: only a scan of the guards finds it.
#include "frame/Entry.h"
#include "host/KTData.h"
#include "host/KTDocument.h"
#include "host/KTEmul.h"

namespace {
struct KeptOverrun : frame::Menu<void> {
    static void Create(const Call& c) { c.KeepValue(0); }
    static void Dispose(const Call& c) { c.KeepValue(0); }
    static int32_t Run(const Call& c, MenuMessage* message) {
        if (message->fItem != 2) return 1;
        const ObjectHandle h =
            KT_NewDataObject(c.cbp, KT_GetDrawingHeader(c.cbp), 0x4b657074, kDataObjectHeaderSize + 8);
        if (!h) return 1;
        static volatile int32_t size = 0;  // read at run time, so the write is not seen as out of bounds
        size = HandleBlockSize(h);
        static_cast<uint8_t*>(HandleData(h))[size] = 0;
        return 1;
    }
};
}  // namespace

PLUGIN_MENU_MAIN(KeptOverrunMain);
int32_t KeptOverrunMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<KeptOverrun>(action, message, userData, cbp);
}
