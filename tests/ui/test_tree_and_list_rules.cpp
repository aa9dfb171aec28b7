// The window base's list rules: the share bar's geometry and a column layout applied to a header.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

#include "uikit/ColumnLayout.h"
#include "reports/ReportRows.h"
#include "uikit/ShareBar.h"

namespace fscope {
namespace {

TEST(ShareBar, WidthRule) {
    const QRect cell(100, 10, 75, 18);
    struct Case {
        double percent;
        int width;
    } cases[] = {{50, 37}, {1.5, 1}, {0, 1}, {2.4, 1}, {3, 2}, {100, 72}, {120, 72}};
    for (const Case& c : cases) {
        const QRect bar = ShareBarRect(cell, c.percent);
        EXPECT_EQ(bar.width(), c.width) << c.percent;
        EXPECT_EQ(bar.left(), 102);
        EXPECT_EQ(bar.top(), 11);
        EXPECT_EQ(bar.bottom(), 10 + 18 - 3);
    }
}

TEST(ShareBar, PercentTextHasTwoDecimals) {
    EXPECT_EQ(PercentText(12.5), "12.50 %");
    EXPECT_EQ(PercentText(0), "0.00 %");
    EXPECT_EQ(PercentText(100), "100.00 %");
}

TEST(ColumnLayout, RoundTripThroughAHeader) {
    QStandardItemModel model(1, 4);
    QTreeView view;
    view.setModel(&model);
    QHeaderView& header = *view.header();
    LoadColumnLayout(header, "120,60,70,80", "1,0,1,1");
    EXPECT_TRUE(header.isSectionHidden(1));
    EXPECT_EQ(header.sectionSize(0), 120);
    header.resizeSection(2, 95);
    EXPECT_EQ(SaveColumnLayout(header, "120,60,70,80"), "120,60,95,80");
}

}  // namespace
}  // namespace fscope
