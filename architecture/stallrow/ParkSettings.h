// Stallrow's settings and resource numbers, shared by the tool, its dialog
// and the row layout.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace stallrow {

// The tool's state, kept in the user-data word from Initialize to Free.
// Lengths in document coordinates, the angle in degrees between the row and
// its dividers.
struct ParkSettings {
    int32_t fStallLength;
    double fAngle;
    Boolean fFit;
    int32_t fStallWidth;
    Boolean fFirstDivider;
    Boolean fLastDivider;
    Boolean fBackLine;
    Boolean fBothSides;
    Boolean fHalfOffset;
};

void InitParkSettings(ParkSettings& s);

enum : int16_t {
    kParkButtonIcon = 11000,
    kParkCursor = 17000,
    kParkDialog = 11000,
    kParkDialogItems = 23,
    kParkStrings = 11000,  // help line, alerts and the fit label
    kParkBarLabels = 11001,
};

// Indexes of string list 11000.
enum : int16_t {
    kParkAlertLength = 13,
    kParkAlertWidth = 14,
    kParkAlertAngle = 15,
    kParkHelp = 16,
    kParkLabelRow = 17,
    kParkLabelFitted = 18,
    kParkAlertNoDialog = 19,
    kParkAlertNoRow = 20,
    kParkAlertTooLarge = 21,
};

}  // namespace stallrow
