// The folder tree's texts: the prefix of each filter with its padding, and the setting values.

#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "engine/Folioscope.h"
#include "reports/FolderTotals.h"
#include "reports/TreeText.h"

namespace fscope {
namespace {

using testing::AddFile;

TEST(TreePrefix, PaddedBracketedValueForEachFilter) {
    TFolioscope report;
    TFoldInfo* folder = report.NewFolder(nullptr, "Data");
    // From these sizes come 12.50 MB of data (13107200 / 1048576), 12804.00 KB allocated (13111296
    // / 1024) and 4096 bytes wasted, their difference.
    AddFile(report, folder, "a.bin", 13107200, 13111296);
    FolderTotals(folder);
    // The percent is set directly so that the Percent case can expect exactly 100.00 %.
    folder->FItems->FPercent = 100;

    struct Case {
        TTreeFilter filter;
        const char* unit;
        std::string expected;
    } cases[] = {
        {TTreeFilter::FileSize, "MB", std::string(10, ' ') + "[12.50 MB]  "},
        {TTreeFilter::AllocSize, "KB", std::string(4, ' ') + "[12804.00 KB]  "},
        {TTreeFilter::WastedSize, "B", std::string(6, ' ') + "[4096 bytes]  "},
        {TTreeFilter::FileCount, "MB", std::string(24, ' ') + "[1]  "},
        {TTreeFilter::Percent, "MB", std::string(10, ' ') + "[100.00 %]  "},
        {TTreeFilter::None, "MB", ""},
    };
    // The filter value is printed on failure to show which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(TreePrefixText(*folder, {c.filter, c.unit, "2"}), c.expected)
            << static_cast<int>(c.filter);
}

TEST(TreePrefix, LongPrefixIsNotPadded) {
    TFolioscope report;
    TFoldInfo* folder = report.NewFolder(nullptr, "Big");
    AddFile(report, folder, "big.iso", 123456789012);
    FolderTotals(folder);
    // No leading padding is added to this prefix. With the byte unit, the size prints as a whole
    // number without decimals.
    EXPECT_EQ(TreePrefixText(*folder, {TTreeFilter::FileSize, "B", "2"}), "[123456789012 bytes]  ");
}

// Setting numbers outside the known tables map to None rather than to a nearby value.
TEST(TreePrefix, SettingValuesOutsideTheTablesMeanNone) {
    EXPECT_EQ(TreeFilterOf(7), TTreeFilter::None);
    EXPECT_EQ(TreeFilterOf(-1), TTreeFilter::None);
    EXPECT_EQ(TreeFilterOf(3), TTreeFilter::FileCount);
    EXPECT_EQ(TreeSortOf(5), TTreeSort::None);
    EXPECT_EQ(TreeSortOf(1), TTreeSort::BySize);
}

}  // namespace
}  // namespace fscope
