// Beamshape, a menu command that draws the cross-section of a rolled steel
// section chosen by kind and size from the size tables that come with it:
// one closed outline with rounded fillets, centred on the view centre,
// undoable. The next run opens on the same kind and size.
#include "frame/Entry.h"
#include "generators/beamshape/ShapeDialog.h"
#include "kit/selection/SavedSelection.h"
#include "host/KTESDK.h"

namespace {

struct BeamshapeCommand : frame::OwningMenu<ShapeChoice> {
    static int32_t Run(const Call& c, MenuMessage*) {
        // The selection is given back when nothing is drawn (cancelled, or
        // stopped for want of memory), so such a run leaves the drawing as it
        // was; the objects it deselects are registered first, so that undo
        // gives their selection back too.
        SavedSelection selection;
        if (!selection.Save(c.cbp)) return 1;
        KT_SetUndoMethod(c.cbp, kUndoSwap);
        selection.RegisterForUndo();
        KT_DeselectAll(c.cbp);
        if (RunShapeDialog(c.cbp, c.State())) return 0;
        selection.Restore();
        return 1;
    }
};

}  // namespace

PLUGIN_MENU_MAIN(BeamshapeMain);
int32_t BeamshapeMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<BeamshapeCommand>(action, message, userData, cbp);
}
