// Blockinfo, a menu command that edits where symbols stand: free-standing
// symbols in the symbols dialog (position from the user origin, angle,
// replacement definition), a symbol selected in a wall in the wall-symbol
// dialog (offset along the wall, height, orientation, replacement). One
// undo restores everything.
#include "architecture/blockinfo/SymbolDialogs.h"
#include "architecture/blockinfo/SymbolSelection.h"
#include "architecture/blockinfo/WallSymbolDialog.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"

using namespace blockinfo;

namespace {

bool RunSymbolsDialog(TSymbolSelection* s, CallBackBlock* cbp) {
    TSymbolDataDlg* d = new TSymbolDataDlg;
    if (!d) {
        KT_PostNoteAlert(cbp, kNoteList, kNoteNoMemory);
        return false;
    }
    bool applied = false;
    if (d->ISymbolDataDlg(s, cbp) && d->DoDialog() && !d->fFailed) {
        ObjectHandle replacement = 0;
        TSymbolTarget target;
        double angle = 0;
        Boolean rotate = false;
        d->GetSymbolDataResults(&replacement, &target, &angle, &rotate);
        applied = s->ApplySymbolEdits(replacement, &target, &angle, rotate);
        if (!applied) KT_PostNoteAlert(cbp, kNoteList, kNoteSymbolOutside);
    }
    d->Free();
    delete d;
    return applied;
}

bool RunWallSymbolDialog(TSymbolSelection* s, CallBackBlock* cbp) {
    TWallSymbolDlg* d = new TWallSymbolDlg;
    if (!d) {
        KT_PostNoteAlert(cbp, kNoteList, kNoteNoMemory);
        return false;
    }
    bool applied = false;
    if (d->IWallSymbolDlg(&s->fBreak, cbp) && d->DoDialog() && !d->fFailed) {
        ObjectHandle replacement = 0;
        int32_t offset = 0, height = 0;
        long orientation = 0;
        d->GetWallSymbolResults(&replacement, &offset, &height, &orientation);
        applied = s->ApplyWallSymbolEdits(replacement, &offset, &height, orientation);
        if (!applied) KT_PostNoteAlert(cbp, kNoteList, kNoteWallSymbolOutside);
    }
    d->Free();
    delete d;
    return applied;
}

class TBlockinfo {
public:
    explicit TBlockinfo(CallBackBlock* cbp) : fCBP(cbp) {}
    void SetCallBackBlock(CallBackBlock* cbp) { fCBP = cbp; }

    int32_t Run(MenuMessage*) {
        KT_SetUndoMethod(fCBP, kUndoEditSelection);
        return RunSymbolData() ? 0 : 1;
    }

private:
    // The selection record lives for one run.
    bool RunSymbolData() {
        fSelection = new TSymbolSelection(fCBP);
        if (!fSelection || !fSelection->Valid()) {
            KT_PostNoteAlert(fCBP, kNoteList, kNoteNoMemory);
            delete fSelection;
            fSelection = nullptr;
            return false;
        }
        bool done = false;
        if (fSelection->Scan())
            done = fSelection->fWallSymbol ? RunWallSymbolDialog(fSelection, fCBP)
                                           : RunSymbolsDialog(fSelection, fCBP);
        delete fSelection;
        fSelection = nullptr;
        return done;
    }

    CallBackBlock* fCBP;
    TSymbolSelection* fSelection = nullptr;
};

}  // namespace

PLUGIN_MENU_MAIN(BlockinfoMain);
int32_t BlockinfoMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuObjectMain<TBlockinfo>(action, message, userData, cbp, frame::kClearOnDispose);
}
