// Treadline's settings dialog (11000, and 11001 from the mode bar): edits a
// working copy of the settings, which the caller takes when it is accepted.
#pragma once

#include "architecture/treadline/StairParams.h"
#include "host/HostClasses.h"

class TStairDialog : public TVLDialog {
public:
    // kind 1: the mode bar's dialog 11001, else 11000. `kept` (may be 0) is shown.
    Boolean IStairDialog(CallBackBlock* cbp, int16_t kind, const treadline::TStairParams* kept);

    Boolean Prep() override;
    Boolean ImportData() override;
    Boolean AnyBadValues() override;
    void CheckBoxHit(int16_t item, Boolean state) override;
    void RadioButtonHit(int16_t item) override;
    void EditTextUpdated(int16_t item, int16_t time) override;

    treadline::TStairParams fParams;
    double fUnitsPerInch = 1;
    double fInchesPerUnit = 1;

private:
    void PutLength(int16_t item, double inches);
    // The item's length in inches: what was stored when its text still
    // shows it, else the typed coordinate. False when it does not read.
    Boolean GetLength(int16_t item, double stored, double& inches, int32_t& coord);
    void Gray(std::initializer_list<int16_t> items, bool gray);
    void Show(std::initializer_list<int16_t> items, bool show);
    void Select(int16_t item);
    void UpdateTreadRange();
    void UpdateElevationItems();
    bool KeepOneDrawn();  // true when 2D had to come back on
    Boolean Refuse(int16_t alert);

    int32_t fShown[treadline::kStairDialogItems + 1] = {};  // the coordinate each length item was given
};
