// Latticer's dialog: shows the kept settings, checks what the user typed and
// keeps it when it makes a grid.
#pragma once

#include "generators/latticer/GridParams.h"
#include "host/HostClasses.h"

class TGridDialog : public TVLDialog {
public:
    // `kept` (may be 0) is shown, and written back when the user confirms.
    Boolean IGridDialog(CallBackBlock* cbp, GridParams* kept);
    Boolean ImportData() override;
    Boolean AnyBadValues() override;

    GridParams fParams;
    double fCoordsPerInch = 0;
    double fInchesPerCoord = 0;
    GridParams* fKept = nullptr;

private:
    // Stop alert `index`; keeps the dialog open.
    Boolean Refuse(int16_t index);
    // Reads a 16-bit item into `value`; true when it read. A number beyond
    // the 16-bit range shows stop alert `below` or `above`, so that OK
    // does not keep the dialog open without a word; other text that does not
    // read shows nothing.
    bool ReadWord(int16_t item, int16_t& value, int16_t below, int16_t above);
};
