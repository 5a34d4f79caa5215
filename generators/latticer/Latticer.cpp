// Latticer, a menu command that draws a grid of ordinary and emphasised lines
// centred on the drawing origin: one group holding the group of ordinary
// lines and the group of emphasised ones, undone in one step. The settings
// are a state record kept from action 1 to action 2, so the next run opens
// on the last accepted ones.
#include "frame/Entry.h"
#include "kit/selection/SavedSelection.h"
#include "generators/latticer/Grid.h"
#include "generators/latticer/GridDialog.h"
#include "generators/latticer/GridParams.h"
#include "host/KTESDK.h"

using namespace latticer;

namespace {

// False when the host could not make the line.
bool PlaceLine(CallBackBlock* cbp, ObjectHandle line, bool major, const GridParams& p, ObjectHandle minorGroup,
               ObjectHandle majorGroup) {
    if (!line) return false;
    KT_SetLineWeight(cbp, line, major ? p.fMajorWeight : p.fMinorWeight);
    KT_ResetObject(cbp, line);
    KT_AddObjectToContainer(cbp, line, major ? majorGroup : minorGroup);
    return true;
}

bool NoMemory(CallBackBlock* cbp) {
    KT_PostStopAlert(cbp, kGridAlerts, kAlertNoMemory);
    return false;
}

// False, with the drawing and the selection untouched, when the settings make
// no grid in the drawing's coordinates or the host cannot make all of it (the
// user is told). Emphasis is counted from the origin;
// the frame is always emphasised.
bool BuildGrid(CallBackBlock* cbp, const GridParams* p) {
    if (!p || p->fMajorColumns < 1 || p->fMajorRows < 1) return false;
    UnitsRecord units;
    KT_GetUnits(cbp, &units);
    const double cpi = CoordsPerInch(units);
    const int64_t dx = CellCoords(p->fCellWidth, cpi);
    const int64_t dy = CellCoords(p->fCellHeight, cpi);
    GridFrame f;
    if (CheckGrid(p->fColumns, p->fRows, dx, dy, &f) != kGridFits) return false;

    // Kept before it is cleared, so that a grid the host cannot finish
    // leaves the drawing as it was.
    SavedSelection selection;
    if (!selection.Save(cbp)) return NoMemory(cbp);
    KT_DeselectAll(cbp);
    KT_SetUndoMethod(cbp, kUndoSwap);
    ObjectHandle grid = KT_CreateGroup(cbp);
    ObjectHandle minor = grid ? KT_CreateGroup(cbp) : 0;
    ObjectHandle major = minor ? KT_CreateGroup(cbp) : 0;
    bool made = grid && minor && major;

    const int64_t everyX = p->fMajorColumns * dx;
    for (int64_t x = f.x0; made && x <= f.x1; x += dx) {
        const CoordPt top(static_cast<int32_t>(x), static_cast<int32_t>(f.y1));
        const CoordPt bottom(static_cast<int32_t>(x), static_cast<int32_t>(f.y0));
        made = PlaceLine(cbp, KT_CreateLine(cbp, &top, &bottom), x % everyX == 0 || x == f.x0 || x == f.x1, *p,
                         minor, major);
    }
    const int64_t everyY = p->fMajorRows * dy;
    for (int64_t y = f.y0; made && y <= f.y1; y += dy) {
        const CoordPt left(static_cast<int32_t>(f.x0), static_cast<int32_t>(y));
        const CoordPt right(static_cast<int32_t>(f.x1), static_cast<int32_t>(y));
        made = PlaceLine(cbp, KT_CreateLine(cbp, &left, &right), y % everyY == 0 || y == f.y0 || y == f.y1, *p,
                         minor, major);
    }
    if (!made) {
        // Each group takes its lines with it.
        for (ObjectHandle h : {grid, minor, major})
            if (h) KT_DeleteObject(cbp, h);
        selection.Restore();
        return NoMemory(cbp);
    }

    KT_ResetObject(cbp, minor);
    KT_ResetObject(cbp, major);
    KT_AddObjectToContainer(cbp, minor, grid);
    KT_AddObjectToContainer(cbp, major, grid);
    KT_ResetObject(cbp, grid);
    KT_AddAfterSwapObject(cbp, grid);
    return true;
}

// True when a grid was drawn.
bool RunGridDialog(CallBackBlock* cbp, GridParams* params) {
    TGridDialog* dialog = new TGridDialog;
    if (!dialog) return false;
    bool built = false;
    if (dialog->IGridDialog(cbp, params) && dialog->DoDialog()) built = BuildGrid(cbp, params);
    dialog->Free();
    delete dialog;
    return built;
}

struct Latticer : frame::OwningMenu<GridParams> {
    // Without its record the command runs nothing, and says so.
    static int32_t Run(const Call& c, MenuMessage*) {
        if (!c.State()) {
            KT_PostStopAlert(c.cbp, kGridAlerts, kAlertNoSettings);
            return 1;
        }
        return RunGridDialog(c.cbp, c.State()) ? 0 : 1;
    }
};

}  // namespace

PLUGIN_MENU_MAIN(LatticerMain);
int32_t LatticerMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Latticer>(action, message, userData, cbp);
}
