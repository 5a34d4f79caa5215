// The screw dialog Boltcraft and Threadwork share (dialog 11001): kind, size,
// unit system of the tables, view, how the thread is drawn and its length.
// Each plug-in describes itself in a FastenerVariant: its kinds and their
// columns, its strings and alerts, and how its kinds are finished, checked
// and drawn.
#pragma once

#include <cstdint>

#include "kit/fastener/Fastener.h"
#include "host/HostClasses.h"

// What a kind's columns 4 to 8 fill.
enum FastenerField : uint8_t { kNoField, kFieldA, kFieldB, kFieldE, kFieldF, kFieldG };

struct FastenerKind {
    int16_t columns;            // the name column included
    FastenerField fields[5];    // columns 4 to 8
    bool defaultF;              // the initialiser sets F to 3/8 inch
};

struct FastenerVariant {
    int16_t kindCount;
    const FastenerKind* kinds;  // kindCount of them, kind 1 first
    bool simpleTable;           // TSimpleTable rather than TTable
    bool lengthViaInches;       // L = ToCoords(ToInches(length coordinates))
    bool redrawAfterLoad;       // RedrawItem(6) after a load
    int16_t folderString;       // list 11003: the tables' sub-folder
    int16_t firstFileString;    // list 11003: kind 1's inch table; metric is the next, kind k 2(k - 1) on
    int16_t folderAlert;        // list 11004: no plug-in folder, or no memory for the stream
    int16_t firstOpenAlert;     // list 11004: kind 1's inch table cannot be opened; ordered as the files
    int16_t alertBadValues;     // list 11004: the size gives a screw that cannot be drawn
    int16_t alertIncomplete;    // list 11004: a size that lacks a value
    int16_t alertShortLength;   // list 11004: a length not beyond the head's height
    int16_t alertNoMemory;      // list 11004: an object of the screw could not be made
    int16_t alertLength;        // list 11004: the length unreadable or outside its range
    int16_t alertPlace;         // list 11004: the screw would reach past the coordinate range where it is drawn
    // The kind's own adjustments once the row is read (its finish).
    void (*finish)(TFastener& f, int16_t kind, bool inch);
    // How far the kind's head is drawn from the centre.
    TFastener::Reach (*reach)(const TFastener& f, int16_t kind, bool sideView);
    // The refusal alert for a built record whose values the kind cannot
    // draw (0 when it can); t is the threaded length of a side view.
    int16_t (*check)(const TFastener& f, int16_t kind, bool sideView, double t);
    // Draws a checked record; false when the host did not make an object a
    // view depends on (what it made is then discarded by the caller).
    bool (*draw)(TFastener& f, int16_t kind, bool sideView, bool drawThreads, bool useColumn2);
};

// The choice kept between runs.
struct FastenerChoice {
    int16_t fKind = 1;
    int16_t fRow = 0;
    Boolean fInch = true;
    double fLength = 1.0;  // inches or millimetres, as fInch
    Boolean fSideView = true;
    uint8_t fSpare = 0;
};

namespace fastener {

const int16_t kDialog = 11001;
const int16_t kDialogItems = 21;
const int16_t kSizeMenu = 11000;
const int16_t kKindMenu = 11001;
const int16_t kFileStrings = 11003;
const int16_t kAlerts = 11004;
const int16_t kTableAlerts = 11005;

enum : int16_t {
    kItemOK = 1,
    kItemHelp = 5,
    kItemSize = 6,
    kItemSizeLabel = 7,
    kItemKind = 8,
    kItemTopView = 9,
    kItemSideView = 10,
    kItemKindLabel = 11,
    kItemTurns = 12,
    kItemSimple = 13,
    kItemColumn2 = 14,
    kItemColumn3 = 15,
    kItemLengthLabel = 16,
    kItemLength = 17,
    kItemInch = 18,
    kItemMetric = 19,
    kItemInchNote = 20,
    kItemMetricNote = 21,
};

const double kMillimetresPerInch = 25.4;
// The longest screw, in thread pitches: its thread, half of it, then has
// the record's most turns.
const double kMaxLengthPitches = 2 * TFastener::kMaxTurns;

}  // namespace fastener

class TFastenerDlg : public TVLDialog {
public:
    Boolean IFastenerDlg(CallBackBlock* cbp, const FastenerVariant* variant, FastenerChoice* kept);

    void Free() override;
    Boolean Prep() override;
    Boolean ImportData() override;
    Boolean AnyBadValues() override;
    void RadioButtonHit(int16_t item) override;
    void PopUpHit(int16_t item, int16_t choice) override;

    Boolean LoadScrewTable();
    void GrayIncompleteRows();
    void PostTableOpenAlert();
    // The alert for the current kind's file that cannot be opened; 0 for none.
    int16_t TableOpenAlert() const;
    // Every value cell of the row reads and is not zero.
    bool RowComplete(int16_t row);
    // The record of fKind from the current row; 0 without memory or for a
    // kind the plug-in does not have.
    TFastener* BuildFastener();
    // The record AnyBadValues built and checked; the caller owns it.
    TFastener* TakeRecord();

    int16_t ColumnCount(int16_t kind) const;

    const FastenerVariant* fVariant = nullptr;
    FastenerChoice* fKept = nullptr;
    Boolean fDrawThreads = true;
    Boolean fSideView = true;
    Boolean fUseColumn2 = true;
    Boolean fInch = true;
    TPopUp* fSizePopUp = nullptr;
    TPopUp* fKindPopUp = nullptr;
    TTable* fTable = nullptr;
    TFileStream* fStream = nullptr;
    int32_t fLengthCoords = 0;
    double fLength = 1.0;
    int16_t fRow = 0;
    int16_t fKind = 1;
    int16_t fColumnCount = 8;
    TFastener* fRecord = nullptr;

private:
    void SetItem(int16_t item, bool on);
    void ShowColumnChoice();  // items 14 and 15 from fUseColumn2, enabled
    void HideColumnChoice();  // items 14 and 15 off and disabled
    void ClearSizes();
    void ReleaseTable();
    void ReleaseStream();
    Boolean Refuse(int16_t alert);
};

// The whole command: the dialog, then the screw as one undoable group.
// False when nothing was drawn.
bool RunFastenerDialog(CallBackBlock* cbp, const FastenerVariant& variant, FastenerChoice* kept);

// `main` of either plug-in.
int32_t FastenerMain(const FastenerVariant& variant, int32_t action, MenuMessage* message, void** userData,
                     CallBackBlock* cbp);
