// The host's size tables: a text file of named rows of numbers, parsed
// whole from a stream (the format is in docs/size-tables.md). The rows live
// in the plug-in allocator, so a table the plug-in forgets shows as a leak.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostClasses.h"
#include "standin/toolbox/PlugInMemory.h"

namespace {

using standin::PlugInAlloc;
using standin::PlugInFree;

const size_t kNameBytes = 32;
const size_t kCellBytes = 9;  // a flag byte, then the double

// Column 0 is the name, so a row has columns-1 value cells; for example, 4 columns give 32 + 3 * 9
// = 59 bytes per row.
size_t RowBytes(int16_t columns) { return kNameBytes + static_cast<size_t>(columns - 1) * kCellBytes; }

// Only spaces are trimmed, never tabs, because tabs separate the cells.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The whole text is one finite number, read the same in every locale.
bool ReadNumber(std::string_view s, double& out) {
    s = Trim(s);
    if (s.empty()) return false;
    double v = 0;
    // from_chars uses the C locale whatever the global locale is, and it rejects a leading '+';
    // trailing characters, inf and nan are rejected as well.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Splits at every tab and keeps empty cells, so "a\t\tb" gives three cells and a line with no tab
// gives one.
std::vector<std::string_view> Cells(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

struct ParsedRow {
    std::string name;
    std::vector<std::string_view> cells;  // the value cells
};

// The rows' cell views point into `text`, so `text` must outlive `rows`; the first meaningful line
// must be "units", a tab, then a number, and each later line is a name followed by value cells.
TableErr Parse(std::string_view text, int16_t columns, double& unit, std::vector<ParsedRow>& rows) {
    if (text.size() > kTableMaxBytes) return kTableTooLarge;
    bool haveUnits = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // This steps past the newline; on the last line `end` equals the size, so the loop ends.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kTableMaxLine) return kTableBadLine;
        for (unsigned char c : line)
            if ((c < 0x20 && c != '\t') || c == 0x7F) return kTableBadLine;
        // Lines that are blank or start with '#' after leading blanks are skipped, even before the
        // units line.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        if (line[line.find_first_not_of(" \t")] == '#') continue;

        std::vector<std::string_view> cells = Cells(line);
        if (!haveUnits) {
            double u = 0;
            if (cells.size() != 2 || Trim(cells[0]) != "units" || !ReadNumber(cells[1], u) || u < 0)
                return kTableBadUnits;
            // A unit of 0 is stored as 1.0.
            unit = u == 0 ? 1.0 : u;  // 0: inches
            haveUnits = true;
            continue;
        }
        std::string_view name = Trim(cells[0]);
        if (name.empty() || name.size() >= kNameBytes) return kTableBadName;
        // `cells` includes the name, so a row may hold at most `columns` cells in all.
        if (cells.size() > static_cast<size_t>(columns)) return kTableTooManyCells;
        if (rows.size() >= kTableMaxRows) return kTableTooManyRows;
        rows.push_back(ParsedRow{std::string(name), std::vector<std::string_view>(cells.begin() + 1, cells.end())});
    }
    // A text with no units line, such as an empty file or one holding only comments, fails.
    return haveUnits ? kTableOK : kTableBadUnits;
}

}  // namespace

TTable::~TTable() {}

Boolean TTable::ITable(int16_t columns) {
    if (columns < 1) return false;
    // Setting the column count drops any rows already loaded.
    Free();
    fColumns = columns;
    return true;
}

void TTable::Free() {
    PlugInFree(fCells);
    fCells = nullptr;
    fRows = 0;
    fUnit = 1.0;
}

TableErr TTable::Load(TStream* stream) {
    Free();
    // Free runs first, so every failure below leaves the table empty with unit 1.0.
    if (!stream || fColumns < 1) return kTableNoMemory;
    stream->ToStart();
    const int32_t size = stream->GetSize();
    if (size > kTableMaxBytes) return kTableTooLarge;
    std::string text(static_cast<size_t>(size), '\0');
    // A short read is reported as kTableBadLine.
    if (size > 0 && stream->ReadBytes(&text[0], size) != size) return kTableBadLine;

    double unit = 1.0;
    std::vector<ParsedRow> rows;
    TableErr err = Parse(text, fColumns, unit, rows);
    if (err) return err;
    const size_t stride = RowBytes(fColumns);
    // With no rows nothing is allocated and fCells stays null, so both getters answer
    // kTableNoCell.
    if (!rows.empty()) {
        fCells = static_cast<uint8_t*>(PlugInAlloc(stride * rows.size()));
        if (!fCells) return kTableNoMemory;
        std::memset(fCells, 0, stride * rows.size());
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        uint8_t* row = fCells + r * stride;
        std::memcpy(row, rows[r].name.data(), rows[r].name.size());
        for (size_t c = 0; c < rows[r].cells.size(); ++c) {
            double v = 0;
            // Empty or non-numeric cells, and cells missing at a line's end, keep flag 0, so
            // GetDouble reports them as absent.
            if (!ReadNumber(rows[r].cells[c], v)) continue;
            uint8_t* cell = row + kNameBytes + c * kCellBytes;
            cell[0] = 1;
            std::memcpy(cell + 1, &v, sizeof v);
        }
    }
    fRows = static_cast<int16_t>(rows.size());
    fUnit = unit;
    return kTableOK;
}

TableErr TTable::GetCStr31(int16_t row, int16_t column, CStr31& text) {
    // Only column 0 holds text.
    if (!fCells || row < 0 || row >= fRows || column != 0) return kTableNoCell;
    const char* name = reinterpret_cast<const char*>(fCells + static_cast<size_t>(row) * RowBytes(fColumns));
    size_t n = strnlen(name, kNameBytes - 1);
    text.fStr[0] = static_cast<uint8_t>(n);
    std::memcpy(text.fStr + 1, name, n);
    return kTableOK;
}

TableErr TTable::GetDouble(int16_t row, int16_t column, double& value) {
    // Value columns run from 1 to fColumns-1; column c is stored in cell c-1, so column 2 starts
    // 32 + 9 = 41 bytes into the row.
    if (!fCells || row < 0 || row >= fRows || column < 1 || column >= fColumns) return kTableNoCell;
    const uint8_t* cell =
        fCells + static_cast<size_t>(row) * RowBytes(fColumns) + kNameBytes + static_cast<size_t>(column - 1) * kCellBytes;
    if (!cell[0]) return kTableNoCell;
    // The double sits after a flag byte and may be unaligned, so it is copied rather than read
    // through a pointer.
    std::memcpy(&value, cell + 1, sizeof value);
    return kTableOK;
}
