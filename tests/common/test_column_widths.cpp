// The stored column layouts' strings: widths and hidden columns read, current widths merged.

#include <gtest/gtest.h>

#include "common/ColumnWidths.h"

namespace fscope {
namespace {

TEST(ColumnLayout, StoredStringsGiveWidthsAndHiddenColumns) {
    const auto widths = StoredColumnWidths("150, 75,x,100", "1,0,1", 5);
    ASSERT_EQ(widths.size(), 5u);
    EXPECT_EQ(widths[0], 150);
    EXPECT_EQ(widths[1], 0);              // hidden by the visibility string
    EXPECT_FALSE(widths[2].has_value());  // not a number: the default stays
    EXPECT_EQ(widths[3], 100);
    EXPECT_FALSE(widths[4].has_value());  // fewer entries than columns
}

TEST(ColumnLayout, MergeKeepsHiddenWidthsAndStoresNothingWithoutALayout) {
    EXPECT_EQ(MergedColumnWidths("150,75,100", {160, 0, 90}), "160,75,90");
    EXPECT_EQ(MergedColumnWidths("150,75", {160, 80, 90}), "160,80");
    EXPECT_EQ(MergedColumnWidths("  ", {160, 80}), "");
}

}  // namespace
}  // namespace fscope
