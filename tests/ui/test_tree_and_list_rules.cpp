// The window base's list rules: the share bar's geometry, a column layout applied to a header and
// the File Explorer model's share column.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

#include "engine/Folioscope.h"
#include "engine/HardLinks.h"
#include "mainwindow/explorer/ExplorerModel.h"
#include "reports/ExplorerRows.h"
#include "reports/FolderTotals.h"
#include "reports/ReportRows.h"
#include "uikit/ColumnLayout.h"
#include "uikit/ItemRoles.h"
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

// The text sits over a bar that holds it, beside a shorter one (never crossed by its edge,
// where the cell has room), always on the whole cell's height, whatever the bar's placement.
TEST(ShareBar, TextGoesOverALongBarAndBesideAShortOne) {
    const QRect cell(100, 10, 150, 18);
    const int textWidth = 50;
    const struct {
        double percent;
        int textLeft;
    } cases[] = {{100, 107}, {60, 107}, {30, 150}, {10, 120}, {0, 107}};
    for (const TBarPlacement placement : {TBarPlacement::BelowTop, TBarPlacement::AtTop})
        for (const auto& c : cases) {
            const QRect bar = ShareBarRect(cell, c.percent, placement);
            const QRect text = ShareBarTextRect(cell, bar, textWidth);
            EXPECT_EQ(text.left(), c.textLeft) << c.percent;
            EXPECT_TRUE(text.left() > bar.right() || text.left() + textWidth <= bar.right())
                << c.percent;
            EXPECT_EQ(text.top(), cell.top());
            EXPECT_EQ(text.bottom(), cell.bottom());
        }
    // No room beside the bar: the text stays on it rather than leave the cell.
    const QRect narrow(100, 10, 80, 18);
    EXPECT_EQ(ShareBarTextRect(narrow, ShareBarRect(narrow, 50), textWidth).left(), 107);
}

TEST(ShareBar, PercentTextHasTwoDecimals) {
    EXPECT_EQ(PercentText(12.5), "12.50 %");
    EXPECT_EQ(PercentText(0), "0.00 %");
    EXPECT_EQ(PercentText(100), "100.00 %");
}

// Captions and samples stay whole: at once, after a stored layout, and in a larger font; a
// hidden column stays hidden and a wider one keeps its width.
TEST(ColumnLayout, ColumnsStayWideEnoughForTheirCaptionsAndSamples) {
    QStandardItemModel model(1, 4);
    model.setHorizontalHeaderLabels({"Name", "% of Parent", "Last Modified", "Change %"});
    QTreeView view;
    view.setModel(&model);
    QHeaderView& header = *view.header();
    header.setSortIndicatorShown(true);
    for (int column = 0; column < 4; ++column) header.resizeSection(column, 20);
    header.resizeSection(0, 400);
    KeepColumnsWideEnough(header, {{2, {kDateTimeSample}}});
    const auto check = [&](const char* when) {
        const QFontMetrics metrics(header.font());
        for (int column = 1; column < 4; ++column) {
            if (header.isSectionHidden(column)) continue;
            const QString caption = model.headerData(column, Qt::Horizontal).toString();
            EXPECT_GE(header.sectionSize(column), metrics.horizontalAdvance(caption))
                << when << ": " << caption.toStdString();
        }
        EXPECT_GT(header.sectionSize(2), metrics.horizontalAdvance(kDateTimeSample)) << when;
        EXPECT_EQ(header.sectionSize(0), 400) << when;
    };
    check("at once");
    LoadColumnLayout(header, "400,10,10,10", "1,1,1,0");
    check("after a stored layout");
    EXPECT_TRUE(header.isSectionHidden(3));
    QFont large = view.font();
    large.setPointSize(large.pointSize() * 2);
    view.setFont(large);
    check("in a larger font");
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

TFoldInfo* AddFile(TFolioscope& report, TFoldInfo* parent, const char* name, double size,
                   double alloc = -1) {
    TFoldInfo* file = report.NewFile(parent, name);
    file->FSize = size;
    file->SetAllocSize(alloc < 0 ? size : alloc);
    return file;
}

// A later name of a file with several names adds nothing to its folder: its share is 0 % in
// the column, its bar and its sort, with the link mark; the shares of a level add up to 100 %.
TEST(ExplorerShare, ALaterNameOfALinkedFileShowsTheShareItAdds) {
    TFolioscope report;
    TFoldInfo* folder = report.NewFolder(nullptr, "f");
    TFoldInfo* first = AddFile(report, folder, "first", 1000);
    TFoldInfo* later = AddFile(report, folder, "later", 1000);
    TFoldInfo* plain = AddFile(report, folder, "plain", 3000);
    report.Links().Record(first, {1, 7});
    report.Links().Record(later, {1, 7});
    CountHardLinks(report);
    ASSERT_TRUE(later->IsLinkRepeat());
    TExplorerModel model([] { return TSizeFormat{}; });
    model.SetRows(&report, {first, later, plain}, FolderTotals(*folder->FItems).size);
    struct Case {
        int row;
        double percent;
        const char* text;
    } cases[] = {{0, 25, "25.00 %"}, {1, 0, "0.00 % (link)"}, {2, 75, "75.00 %"}};
    const int column = static_cast<int>(TExplorerColumn::PercentOfParent);
    for (const Case& c : cases) {
        const QModelIndex index = model.index(c.row, column);
        EXPECT_EQ(model.data(index, kRawValueRole).toDouble(), c.percent) << c.row;
        EXPECT_EQ(model.data(index, Qt::DisplayRole).toString(), c.text) << c.row;
    }
    EXPECT_LT(CompareExplorerRows(*later, *first, column, false), 0);
}

// Entries recorded without their contents (an ncdu export's excluded and unreadable ones) say
// so beside their sizes, and their hint says why; other entries show their sizes alone.
TEST(ExplorerMarks, MarkedEntriesSayWhyTheirSizesHoldNothingInside) {
    TFolioscope report;
    TFoldInfo* unreadable = report.NewFolder(nullptr, "locked");
    TFoldInfo* excluded = AddFile(report, nullptr, "skipped", 0);
    TFoldInfo* mount = report.NewFolder(nullptr, "mnt");
    TFoldInfo* plain = AddFile(report, nullptr, "plain", 10);
    report.Marks().Set(unreadable, TEntryMark::Unreadable);
    report.Marks().Set(excluded, TEntryMark::ExcludedPattern);
    report.Marks().Set(mount, TEntryMark::OtherFileSystem);
    TExplorerModel model([] { return TSizeFormat{"B", "0"}; });
    model.SetRows(&report, {unreadable, excluded, mount, plain});
    const struct {
        int row;
        const char* suffix;
        const char* hint;
    } cases[] = {{0, " (unreadable)", "Could not be read"},
                 {1, " (excluded)", "Left out by a name pattern"},
                 {2, " (other file system)", "Another file system"},
                 {3, "", ""}};
    for (const auto& c : cases)
        for (const TExplorerColumn column : {TExplorerColumn::Size, TExplorerColumn::SizeOnDisk}) {
            const QModelIndex index = model.index(c.row, static_cast<int>(column));
            const QString text = model.data(index, Qt::DisplayRole).toString();
            EXPECT_TRUE(*c.suffix ? text.endsWith(c.suffix) : !text.contains('('))
                << text.toStdString();
            const QString hint = model.data(index, Qt::ToolTipRole).toString();
            EXPECT_TRUE(*c.hint ? hint.startsWith(c.hint) : hint.isEmpty()) << c.row;
        }
    // The name column stays the name.
    EXPECT_EQ(model.data(model.index(0, static_cast<int>(TExplorerColumn::Name)), Qt::DisplayRole)
                  .toString(),
              "locked");
}

}  // namespace
}  // namespace fscope
