// The column tables of the report lists: what each column shows of a row and how it orders two
// rows (names by bytes, file types without case, fixed-table buckets by table order, the
// percent bar by size, dates within a millisecond as equal).
#include <gtest/gtest.h>

#include <optional>

#include "platform/DateTimeText.h"
#include "reports/ReportColumns.h"

namespace fscope {
namespace {

// Indexes the kind's column table by position; the positions the cases use stay within the counts
// checked in the last test.
const TReportColumn& Column(TReportKind kind, int column) {
    return ReportColumns(kind)[static_cast<size_t>(column)];
}

TEST(ReportColumns, TextNumberAndOrderOfEachKindOfColumn) {
    // The rows differ in every field, so each column's order has a known sign. Extension sorts
    // ".TXT" after ".log" without case ("txt" > "log"), while Path and Domain Name, comparing
    // bytes, put it first ('T' 0x54 < 'l' 0x6C).
    const TReportRow a{"alpha", ".TXT", 1, 3, 9, 100, 4096, 45000};
    const TReportRow b{"Beta", ".log", 2, 5, 1, 50, 8192, 45001};
    const struct {
        TReportKind kind;
        int column;
        const char* caption;
        const char* textOfA;  // null: a size text (the size format has tests of its own)
        // Unset: the column's number is not checked.
        std::optional<double> numberOfA;
        // The sign of compare(a, b); compare(b, a) must give its negation.
        int aAgainstB;
    } cases[] = {
        {TReportKind::FileTypes, 0, "Type", "alpha", std::nullopt, -1},
        {TReportKind::FileTypes, 1, "Extension", ".TXT", std::nullopt, 1},
        {TReportKind::FileTypes, 2, "Percent", "", 100, 1},
        {TReportKind::FileTypes, 3, "Files", "3", 3, -1},
        {TReportKind::Attr, 0, "Attribute", "alpha", std::nullopt, 1},
        {TReportKind::Size, 0, "Size Range", "alpha", std::nullopt, -1},
        {TReportKind::Size, 3, "Size", nullptr, 100, 1},
        {TReportKind::Date, 0, "Date Range", "alpha", std::nullopt, -1},
        {TReportKind::Time, 3, "Size on Disk", nullptr, 4096, -1},
        {TReportKind::Owner, 1, "Domain Name", ".TXT", std::nullopt, -1},
        {TReportKind::Owner, 3, "Percent", "", 100, 1},
        {TReportKind::Sp, 0, "Type", "alpha", std::nullopt, 1},
        {TReportKind::AllFolders, 1, "Path", ".TXT", std::nullopt, -1},
        {TReportKind::AllFolders, 5, "Files", "3", 3, -1},
        {TReportKind::AllFolders, 6, "Folders", "9", 9, 1},
        {TReportKind::AllFolders, 7, "Last Modified", nullptr, 45000, -1},
    };
    // Default options; the text functions take them, and sizes are formatted by them.
    const TOptions options;
    for (const auto& c : cases) {
        const TReportColumn& column = Column(c.kind, c.column);
        SCOPED_TRACE(c.caption);
        EXPECT_STREQ(column.caption, c.caption);
        // A column with no text function reads as empty here, which is what the Percent cases
        // expect.
        const std::string text = column.field.text ? column.field.text(a, options) : "";
        if (c.textOfA) {
            EXPECT_EQ(text, c.textOfA);
        }
        if (c.numberOfA) {
            EXPECT_EQ(column.field.number(a), *c.numberOfA);
        }
        // Checked both ways and against itself, so each comparison must be antisymmetric and
        // return 0 for equal rows.
        EXPECT_EQ(column.field.compare(a, b), c.aAgainstB);
        EXPECT_EQ(column.field.compare(b, a), -c.aAgainstB);
        EXPECT_EQ(column.field.compare(a, a), 0);
    }
    // The Last Modified case leaves its text unchecked, so its text is compared here with the
    // shared date format.
    EXPECT_EQ(Column(TReportKind::AllFolders, 7).field.text(a, options), DateTimeToText(45000));
}

// Dates are in days, so a millisecond is 1/86400000 of a day. Half of one is 0.5 / 86400000 ≈
// 5.8e-9 days, which must compare as equal.
TEST(ReportColumns, DatesWithinAMillisecondSortAsEqual) {
    TReportRow a, b;
    a.modified = 45000;
    b.modified = 45000 + 0.5 / 86400000.0;
    EXPECT_EQ(Column(TReportKind::AllFolders, 7).field.compare(a, b), 0);
}

// For each kind: the column count, which column is the percent bar (-1 when there is none), and
// the alignment of each column.
TEST(ReportColumns, EveryReportHasOneBarAtMostAndTextsElsewhere) {
    const struct {
        TReportKind kind;
        size_t count;
        int percent;
    } cases[] = {
        {TReportKind::FileTypes, 6, 2}, {TReportKind::Attr, 4, -1},      {TReportKind::Size, 5, 2},
        {TReportKind::Date, 4, -1},     {TReportKind::Time, 4, -1},      {TReportKind::Owner, 6, 3},
        {TReportKind::Sp, 4, -1},       {TReportKind::AllFolders, 8, 2},
    };
    for (const auto& c : cases) {
        const std::span<const TReportColumn> columns = ReportColumns(c.kind);
        EXPECT_EQ(columns.size(), c.count);
        EXPECT_EQ(PercentColumn(c.kind), c.percent);
        for (size_t n = 0; n < columns.size(); ++n) {
            // The two sides must agree: the one column without a text function is exactly the
            // percent column.
            EXPECT_EQ(columns[n].field.text == nullptr, static_cast<int>(n) == c.percent)
                << columns[n].caption;
            // Counts and sizes align right in every list, so their digits line up.
            const TReportColumnRole role = columns[n].role;
            // Only the Count, Size and Alloc roles are right-aligned; every other role is
            // left-aligned.
            const bool number = role == TReportColumnRole::Count ||
                                role == TReportColumnRole::Size || role == TReportColumnRole::Alloc;
            EXPECT_EQ(columns[n].rightAligned, number)
                << static_cast<int>(c.kind) << " " << columns[n].caption;
        }
    }
}

}  // namespace
}  // namespace fscope
