// Latticer's settings record, its dialog's items and its alerts: what the
// state record keeps between runs and what the dialog shows and checks.
#pragma once

#include <cstdint>

// The settings of one grid. Cell sizes are kept in inches, so a grid keeps
// its real size when the drawing's units change.
struct GridParams {
    int16_t fColumns = 30;
    int16_t fRows = 40;
    int16_t fMinorWeight = 1;   // mils
    int16_t fMajorWeight = 14;  // mils
    double fCellWidth = 0.25;   // inches
    double fCellHeight = 0.25;  // inches
    int16_t fMajorColumns = 10;  // every how many columns a line is emphasised
    int16_t fMajorRows = 10;
};

namespace latticer {

const int16_t kGridDialog = 11000;
const int16_t kGridDialogItems = 24;
const int16_t kGridAlerts = 11000;  // the stop alerts' string list

enum : int16_t {
    kItemColumns = 4,
    kItemRows = 6,
    kItemMinorWeight = 9,
    kItemMajorWeight = 11,
    kItemCellWidth = 14,
    kItemCellHeight = 16,
    kItemMajorColumns = 18,
    kItemMajorRows = 20,
};

enum : int16_t {
    kAlertNoCells = 1,        // columns or rows 0 or less
    kAlertNegativeWeight = 2,
    kAlertCellTooSmall = 3,   // a cell under one coordinate
    kAlertNoInterval = 4,     // an emphasis interval 0 or less
    kAlertTooLarge = 5,       // the cell or the frame leaves the 32-bit coordinates
    kAlertNoMemory = 6,       // the host could not make a group or a line
    kAlertNoSettings = 7,     // no memory for the settings record when the plug-in was loaded
    kAlertBeyondWord = 8,     // a weight or an interval past the largest 16-bit number
};

}  // namespace latticer
