/*
 * Builds a table's path from the plug-in folder and two indexed strings, loads the table through
 * the host's table classes, and lists its row names in a size pop-up. LoadSizeTable releases any
 * old table, greys OK and shows one greyed blank entry before it reads. It gives back the arrow
 * cursor and an enabled OK only on success. Every failure goes through Failed, which drops the
 * part-made table and posts the alert that the SizeTableFile names. RowComplete and
 * GrayIncompleteRows then judge rows against the column count.
 */
#include "kit/sizetable/SizeTable.h"

#include <cmath>
#include <cstring>

#include "frame/Dialogs.h"
#include "host/KTESDK.h"

namespace sizetable {

namespace {

// Appends string `index` of the file-name list to the path of `length`
// bytes; false when the whole would pass 255 bytes.
bool AppendIndexedString(uint8_t* path, size_t& length, int16_t index) {
    Str255 s;
    GetIndexedString(s, kFileStrings, index);
    // Pascal strings keep their length in byte 0 and the text from byte 1, so a path of 250 bytes
    // plus a 10-byte string makes 260 and is refused rather than cut.
    if (length + s[0] > 255) return false;
    std::memcpy(path + 1 + length, s + 1, s[0]);
    length += s[0];
    return true;
}

bool AppendSeparator(uint8_t* path, size_t& length) {
    if (length + 1 > 255) return false;
    // The separator goes at path[1 + length], the next free byte, and only then is it counted.
    path[1 + length++] = '/';
    return true;
}

Handle OKButton(TDialog& dialog) {
    int16_t kind;
    Handle button;
    Rect box;
    // Dialog item 1 is the OK button, and its control handle is what HighlightControl greys and
    // enables.
    GetDialogItemInfo(dialog.fWindow, 1, &kind, &button, &box);
    return button;
}

bool Failed(TDialog& dialog, TTable*& table, int16_t list, int16_t index) {
    // A table that did not load whole is not kept: the dialog then refuses to confirm.
    ReleaseTable(table);
    SetCursorShape(&dialog.fQD.arrow);
    // An index of 0 posts nothing, as for a table object that could not be made or a row name that
    // does not read.
    if (index > 0) KT_PostStopAlert(dialog.fCBP, list, index);
    return false;
}

}  // namespace

bool TablePath(int32_t folder, int16_t volume, int16_t folderString, int16_t fileString, Str255 path) {
    char folderPath[kFolderPathBytes];
    folderPath[0] = 0;
    path[0] = 0;
    // A file string of 0 or less names no file, so no path is built and path keeps its length byte
    // of 0.
    if (fileString <= 0 || GetFolderPath(folder, volume, 0, folderPath) != 0) return false;
    // strnlen never counts past the buffer, even when the folder path ends without a terminator.
    size_t length = strnlen(folderPath, kFolderPathBytes);
    if (length > 255) return false;
    std::memcpy(path + 1, folderPath, length);
    if (!(AppendSeparator(path, length) && AppendIndexedString(path, length, folderString) &&
          AppendSeparator(path, length) && AppendIndexedString(path, length, fileString)))
        return false;
    // The length byte is set only once the whole path fits, so every failed build leaves path[0]
    // at 0.
    path[0] = static_cast<uint8_t>(length);
    return true;
}

void ReleaseTable(TTable*& table) {
    if (!table) return;
    table->Free();
    delete table;
    table = nullptr;
}

void ReleaseStream(TFileStream*& stream) {
    if (!stream) return;
    stream->Free();
    delete stream;
    stream = nullptr;
}

void ClearPopUp(TPopUp* popUp) {
    for (int16_t n = popUp->GetNumItems(); n >= 1; --n) popUp->DeleteItem(n);
}

bool LoadSizeTable(TDialog& dialog, TPopUp* sizes, const SizeTableFile& file, int16_t columns, TTable*& table,
                   TFileStream*& stream) {
    ReleaseTable(table);
    const Handle okButton = OKButton(dialog);
    HighlightControl(okButton, 255);

    ClearPopUp(sizes);
    // The pop-up shows a single greyed blank entry while the table loads, and keeps it if the load
    // fails.
    static const unsigned char kBlank[] = "\x0a          ";
    sizes->AppendItem(kBlank);
    sizes->Resize();
    DisableMenuEntry(sizes->Menu(), 1);
    sizes->Draw();
    dialog.Update();

    // Reading a table can take a moment.
    if (CursHandle watch = LoadCursor(kWatchCursor)) SetCursorShape(*watch);

    ReleaseStream(stream);
    stream = new TFileStream;
    int16_t volume = 0;
    int32_t folder = 0;
    // A stream that could not be made and a plug-in folder that could not be found share
    // folderAlert.
    if (!stream || KT_GetExternalsFolder(dialog.fCBP, &volume, &folder) != 0)
        return Failed(dialog, table, kAlerts, file.folderAlert);

    Str255 path;
    if (!TablePath(folder, volume, file.folderString, file.fileString, path) || stream->Open(path, volume) != 0)
        return Failed(dialog, table, kAlerts, file.openAlert);

    table = file.simpleTable ? new TSimpleTable : new TTable;
    if (!table || !table->ITable(columns)) {
        stream->Close();
        return Failed(dialog, table, 0, 0);
    }
    // A nonzero TableErr means the load failed; with parseIndex 0, the error number itself becomes
    // the index within parseList.
    if (TableErr e = table->Load(stream)) {
        stream->Close();
        return Failed(dialog, table, file.parseList, file.parseIndex > 0 ? file.parseIndex : e);
    }

    // The blank entry goes, and row r becomes item r + 1, because pop-up items count from 1 and
    // rows count from 0.
    ClearPopUp(sizes);
    static const unsigned char kX[] = "\x01x";
    for (int16_t r = 0; r < table->RowCount(); ++r) {
        CStr31 name;
        if (table->GetCStr31(r, 0, name) != kTableOK) {
            stream->Close();
            return Failed(dialog, table, 0, 0);
        }
        Str255 text;
        name.ToPStr(text, 255);
        // Each item is appended with a fixed placeholder text and then given the row's name.
        sizes->AppendItem(kX);
        sizes->SetItemText(static_cast<int16_t>(r + 1), text);
    }
    // The stream is closed on every path, success included, so the caller never holds an open
    // file.
    stream->Close();
    SetCursorShape(&dialog.fQD.arrow);
    HighlightControl(okButton, 0);
    return true;
}

bool RowComplete(TTable* table, int16_t row, int16_t columns) {
    if (!table) return false;
    // Column 0 holds the name, so cells 1 to columns − 1 are checked; with 8 columns, that is 7
    // cells.
    for (int16_t c = 1; c < columns; ++c) {
        double v;
        // A cell that does not read, reads as 0 or is NaN counts as missing.
        if (table->GetDouble(row, c, v) != kTableOK || v == 0 || std::isnan(v)) return false;
    }
    return true;
}

void GrayIncompleteRows(TTable* table, TPopUp* sizes, int16_t columns) {
    if (!table) return;
    // Only incomplete rows are touched; a complete row's item is left as it was and is not
    // re-enabled.
    for (int16_t r = 0; r < table->RowCount(); ++r)
        if (!RowComplete(table, r, columns)) DisableMenuEntry(sizes->Menu(), static_cast<int16_t>(r + 1));
}

}  // namespace sizetable
