// The File Explorer's rows without a window: each column's sort rule and the status bar's totals.

#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "engine/Folioscope.h"
#include "reports/ExplorerRows.h"
#include "reports/FolderTotals.h"

namespace fscope {
namespace {

using testing::AddFile;

TEST(ExplorerSort, ComparesByTheColumnsRule) {
    TFolioscope report;
    TFoldInfo* a = AddFile(report, nullptr, "apple.txt", 10);
    TFoldInfo* b = AddFile(report, nullptr, "Banana.txt", 20);
    a->FModified = 3;
    b->FModified = 2;
    a->FAttr = 0x21;  // "RA"
    b->FAttr = 0x20;  // "A"
    struct Case {
        TExplorerColumn column;
        int expected;  // of a against b, ascending
    } cases[] = {
        {TExplorerColumn::Name, -1},             // APPLE < BANANA whatever the case
        {TExplorerColumn::PercentOfParent, -1},  // by size
        {TExplorerColumn::Size, -1},
        {TExplorerColumn::LastModified, 1},
        {TExplorerColumn::Attributes, 1},  // "RA" > "A"
        {TExplorerColumn::DosName, 0},
    };
    for (const Case& c : cases) {
        const int column = static_cast<int>(c.column);
        EXPECT_EQ(CompareExplorerRows(*a, *b, column, false), c.expected) << column;
        EXPECT_EQ(CompareExplorerRows(*a, *b, column, true), -c.expected) << column;
    }
}

TEST(ExplorerSort, NameUpperCasesAsciiOnlyAndComparesBytes) {
    TFolioscope report;
    TFoldInfo* lower = AddFile(report, nullptr, "zeta", 0);
    TFoldInfo* accented = AddFile(report, nullptr, "\xc3\xa9t\xc3\xa9", 0);  // "été": bytes >= 0xC3
    std::vector<TFoldInfo*> rows{accented, lower};
    SortExplorerRows(rows, 0, false);
    EXPECT_EQ(rows.front(), lower);
}

// Two folders (one with a subfolder) and two files at the top of a report, as the File
// Explorer rows, with the folders' totals counted.
class ExplorerRowsTest : public ::testing::Test {
protected:
    ExplorerRowsTest() {
        TFoldInfo* dir = report.NewFolder(nullptr, "b-dir");
        AddFile(report, dir, "x.bin", 300);
        AddFile(report, report.NewFolder(dir, "sub"), "y.bin", 200);
        report.NewFolder(nullptr, "empty");
        AddFile(report, nullptr, "a.txt", 50);
        AddFile(report, nullptr, "c.txt", 10);
        rows.assign(report.FItems.begin(), report.FItems.end());
        for (TFoldInfo* row : rows)
            if (row->IsFolder()) FolderTotals(row);
    }
    TFolioscope report;
    std::vector<TFoldInfo*> rows;
};

TEST_F(ExplorerRowsTest, TotalsCountWhatIsBelowTheFolderRows) {
    const TRowTotals totals = RowTotals(rows);
    EXPECT_DOUBLE_EQ(totals.size, 560);
    EXPECT_EQ(totals.files, 4);
    EXPECT_EQ(totals.folders, 3);  // b-dir, its sub, empty
    const TRowTotals none = RowTotals({});
    EXPECT_EQ(none.size, 0);
    EXPECT_EQ(none.files + none.folders, 0);
}

}  // namespace
}  // namespace fscope
