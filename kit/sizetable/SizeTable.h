// Size tables of the part generators (Boltcraft, Threadwork, Beamshape): the
// file of a kind in a sub-folder of the plug-in folder, loaded through the
// host's table classes into a dialog's size pop-up, and the rows that lack a
// value greyed there.
#pragma once

#include <cstdint>

#include "host/HostClasses.h"

// Where a table lies and what the user is told when it cannot be read.
struct SizeTableFile {
    bool simpleTable;        // TSimpleTable rather than TTable
    int16_t folderString;    // list 11003: the tables' sub-folder
    int16_t fileString;      // list 11003: the file
    int16_t folderAlert;     // list 11004: no plug-in folder, or no memory for the stream
    int16_t openAlert;       // list 11004: the file cannot be opened, or its path is too long
    int16_t parseList;       // the alert of a table that does not parse: parseList/parseIndex,
    int16_t parseIndex;      // or parseList/the load's error number when parseIndex is 0
};

namespace sizetable {

const int16_t kFileStrings = 11003;
const int16_t kAlerts = 11004;

// The full path of `file` within the plug-in folder, built whole; false
// (and nothing usable in `path`) when it does not fit 255 characters, since
// a cut path may name another file.
bool TablePath(int32_t folder, int16_t volume, int16_t folderString, int16_t fileString, Str255 path);

void ReleaseTable(TTable*& table);
void ReleaseStream(TFileStream*& stream);
void ClearPopUp(TPopUp* popUp);

// Loads the table of `file` with `columns` columns (the name's included)
// and lists its row names in `sizes`. Before it reads, the old table is
// released, OK (item 1) is greyed and the pop-up holds one greyed blank
// entry; a load that fails leaves them so, with no table. The stream is
// made anew and left closed. The caller chooses the row.
bool LoadSizeTable(TDialog& dialog, TPopUp* sizes, const SizeTableFile& file, int16_t columns, TTable*& table,
                   TFileStream*& stream);

// Every value cell of the row reads as a number other than 0.
bool RowComplete(TTable* table, int16_t row, int16_t columns);
// Greys each size whose row is not complete.
void GrayIncompleteRows(TTable* table, TPopUp* sizes, int16_t columns);

}  // namespace sizetable
