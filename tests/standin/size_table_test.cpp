// The host's size tables read from text: what a load accepts, what it
// refuses with which error, and what the cells read back as.
#include <gtest/gtest.h>

#include <string>

#include "frame/Dialogs.h"
#include "host/HostClasses.h"
#include "standin/callbacks/Host.h"
#include "tests/support/host_fixture.h"

namespace {

class SizeTableTest : public kttest::HostFixture {
protected:
    // Records how many host allocations are live before each test, so TearDown can tell whether
    // the table and stream released everything they took.
    void SetUp() override { live = host.Memory().LiveAllocations(); }
    void TearDown() override {
        // Both are freed before the count is compared; a cell or row buffer left in either would
        // show as a leaked allocation.
        table.Free();
        stream.Free();
        EXPECT_EQ(host.Memory().LiveAllocations(), live);
    }

    // Loads `text` into a table of `columns` columns (the name's included).
    TableErr Load(const std::string& text, int16_t columns = 3) {
        // Frees the stream first so the new text is not appended to what an earlier Load wrote.
        stream.Free();
        EXPECT_TRUE(stream.WriteBytes(text.data(), static_cast<int32_t>(text.size())));
        EXPECT_TRUE(table.ITable(columns));
        // The table is re-initialised before every load, so each case in a loop starts from an
        // empty table.
        return table.Load(&stream);
    }
    std::string Name(int16_t row) {
        CStr31 name;
        if (table.GetCStr31(row, 0, name) != kTableOK) return "(unreadable)";
        // The name is length-prefixed: byte 0 holds the length and the characters follow, so "M6"
        // is stored as 2, 'M', '6'.
        return std::string(reinterpret_cast<const char*>(name.fStr + 1), name.fStr[0]);
    }

    size_t live = 0;
    TStream stream;
    TTable table;
};

TEST_F(SizeTableTest, RowsNamesAndNumbersReadBack) {
    // Blank lines and comments, indented ones included, are skipped, and the units line sets
    // Unit() without becoming a row, which leaves two rows.
    ASSERT_EQ(Load("# a comment\n\nunits\t25.4\n  # indented comment\nM6\t6\t1.25\nM8\t8\n"), kTableOK);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Unit(), 25.4);
    EXPECT_EQ(Name(0), "M6");
    EXPECT_EQ(Name(1), "M8");
    double v = 0;
    ASSERT_EQ(table.GetDouble(0, 2, v), kTableOK);
    EXPECT_EQ(v, 1.25);
    // A missing cell, column 0, a column past the table and a row past it do not read.
    EXPECT_NE(table.GetDouble(1, 2, v), kTableOK);
    EXPECT_NE(table.GetDouble(0, 0, v), kTableOK);
    EXPECT_NE(table.GetDouble(0, 3, v), kTableOK);
    EXPECT_NE(table.GetDouble(2, 1, v), kTableOK);
    EXPECT_EQ(Name(2), "(unreadable)");
}

TEST_F(SizeTableTest, CellsReadWholeOrNotAtAll) {
    struct Case {
        const char* cell;
        bool reads;
        double value;
    } cases[] = {{"0", true, 0},     {"-1", true, -1},    {"", false, 0},       {"0,25", false, 0},
                 {"0.25", true, 0.25}, {"1e3", true, 1000}, {"12abc", false, 0},  {"inf", false, 0},
                 {"nan", false, 0},  {" 7 ", true, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("cell \"") + c.cell + "\"");
        ASSERT_EQ(Load(std::string("units\t1\nrow\t") + c.cell + "\t1\n"), kTableOK);
        double v = -99;
        // v starts at -99 so a refused cell cannot pass by leaving a zero in place.
        EXPECT_EQ(table.GetDouble(0, 1, v) == kTableOK, c.reads);
        if (c.reads) {
            EXPECT_EQ(v, c.value);
        }
        // Column 2 must still read 1 after column 1 is refused, which shows a bad cell does not
        // shift or spoil its neighbour.
        ASSERT_EQ(table.GetDouble(0, 2, v), kTableOK);  // the neighbour is untouched
        EXPECT_EQ(v, 1);
    }
}

TEST_F(SizeTableTest, UnitsLine) {
    struct Case {
        const char* text;
        TableErr err;
        double unit;
    } cases[] = {
        {"units\t1\n", kTableOK, 1},
        {"units\t25.4\r\nM6\t6\t1\r\n", kTableOK, 25.4},  // CRLF lines
        {"units\t0\n", kTableOK, 1},                      // 0: inches
        {"units\t-1\n", kTableBadUnits, 1},
        {"units\tinf\n", kTableBadUnits, 1},
        {"units\t\n", kTableBadUnits, 1},
        {"units\t1\t2\n", kTableBadUnits, 1},
        {"M6\t6\t1\n", kTableBadUnits, 1},  // no units line first
        {"# only a comment\n", kTableBadUnits, 1},
        {"", kTableBadUnits, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Load(c.text), c.err);
        // Every refused case expects a unit of 1, and "units 0" also reads back as 1.
        EXPECT_EQ(table.Unit(), c.unit);
    }
}

TEST_F(SizeTableTest, RefusalsLeaveNoRows) {
    const std::string units = "units\t1\n";
    const std::string name31(31, 'n'), name32(32, 'n');
    std::string rows1001;
    // Builds rows r0 to r1000, which is 1,001 rows; cutting from "r1\t" drops r0 and leaves
    // exactly 1,000.
    for (int i = 0; i < 1001; ++i) rows1001 += "r" + std::to_string(i) + "\t1\n";
    struct Case {
        std::string name;
        std::string text;
        TableErr err;
    } cases[] = {
        {"31-byte name", units + name31 + "\t1\n", kTableOK},
        {"32-byte name", units + name32 + "\t1\n", kTableBadName},
        {"empty name", units + "\t1\t2\n", kTableBadName},
        {"one cell too many", units + "a\t1\t2\t3\n", kTableTooManyCells},
        {"1,000 rows", units + rows1001.substr(rows1001.find("r1\t")), kTableOK},
        {"1,001 rows", units + rows1001, kTableTooManyRows},
        {"1 KiB line", units + "a\t" + std::string(1022, '1') + "\n", kTableOK},
        {"line over 1 KiB", units + "a\t" + std::string(1023, '1') + "\n", kTableBadLine},
        {"control byte", units + "a\t1\x01\n", kTableBadLine},
        {"over 256 KiB", units + "# " + std::string(256 * 1024, 'x') + "\n", kTableTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good table holding row "kept" is loaded first, so a refusal must clear rows already
        // present and not merely add none.
        ASSERT_EQ(Load("units\t1\nkept\t1\n"), kTableOK);
        EXPECT_EQ(Load(c.text), c.err);
        if (c.err != kTableOK) {
            EXPECT_EQ(table.RowCount(), 0);
            double v;
            EXPECT_NE(table.GetDouble(0, 1, v), kTableOK);
        }
    }
    // After all the refusals, the same table still loads, and a name of the full 31 bytes reads
    // back whole.
    ASSERT_EQ(Load(units + name31 + "\t1\n"), kTableOK);
    EXPECT_EQ(Name(0), name31);
}

}  // namespace
