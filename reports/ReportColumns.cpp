/*
 * Turns each report's record type into one common TReportRow and gives each report kind a fixed
 * column table, which the list views, the sorts and the cell texts all read. RowOf copies a
 * record's fields into the row and leaves zero or empty any field that record type lacks.
 * ReportRowAt picks the row from the list that matches the kind. Each TRowField holds a text
 * function, an optional raw number and an ascending comparator, all working on TReportRow, so
 * drawing and sorting use the same view of a row. ReportColumns returns a kind's table, and
 * PercentColumn searches that table for its share-bar column.
 */
#include "reports/ReportColumns.h"

#include <array>

#include "platform/DateTimeText.h"
#include "reports/Compare.h"
#include "reports/ReportRows.h"

namespace fscope {

// The file types row uses the type name as its label and the extension as its detail; its order
// and folders stay 0.
TReportRow RowOf(const TExtInfo& r) {
    return {r.FTypeName(), r.FExt, 0, r.FCount, 0, r.FSize, r.FAllocSize, 0};
}
TReportRow RowOf(const TAttrInfo& r) {
    return {r.FName, {}, 0, r.FCount, 0, r.FSize, r.FAllocSize, 0};
}
// Size, date and hour buckets all come through here, since their records derive from TRangeInfo,
// so FOrder reaches the row for kTableLabel to sort by.
TReportRow RowOf(const TRangeInfo& r) {
    return {r.FName, {}, r.FOrder, r.FCount, 0, r.FSize, r.FAllocSize, 0};
}
TReportRow RowOf(const TOwnerInfo& r) {
    // The owner fills the label and the domain fills the detail, so the owner columns sort through
    // kLabel and kDetail like the other text reports.
    return {r.FOwner, r.FDomain, 0, r.FCount, 0, r.FSize, r.FAllocSize, 0};
}
TReportRow RowOf(const TSpInfo& r) {
    return {r.FName, {}, 0, r.FCount, 0, r.FSize, r.FAllocSize, 0};
}
TReportRow RowOf(const TAllFoldInfo& r) {
    // Only the all-folders row fills folders and modified; its count is the folder's subtree file
    // count, not a bucket count.
    return {r.FName, r.FPath, 0, r.FFileCount, r.FFolderCount, r.FSize, r.FAllocSize, r.FModified};
}

// Picks the list for `kind` and indexes it in its current order; `row` is not checked here, so
// ReportCellText checks it against RowCount first.
TReportRow ReportRowAt(const TReports& reports, TReportKind kind, size_t row) {
    switch (kind) {
        case TReportKind::FileTypes:
            return RowOf(*reports.FileTypeRows()[row]);
        case TReportKind::Attr:
            return RowOf(*reports.AttrList()[row]);
        case TReportKind::Size:
            return RowOf(*reports.SizeList()[row]);
        case TReportKind::Date:
            return RowOf(*reports.DateList()[row]);
        case TReportKind::Time:
            return RowOf(*reports.TimeList()[row]);
        case TReportKind::Owner:
            return RowOf(*reports.OwnerList()[row]);
        case TReportKind::Sp:
            return RowOf(*reports.SpList()[row]);
        case TReportKind::AllFolders:
            break;
    }
    // AllFolders, and any value outside the listed enumerators, falls through to the all-folders
    // list.
    return RowOf(*reports.AllFoldList()[row]);
}

namespace {

using TRow = TReportRow;
using TOpts = TOptions;

// Every text function has the same signature so it fits TRowField::text; only the size texts use
// the options, for the unit and the decimals.
std::string Label(const TRow& r, const TOpts&) { return std::string(r.label); }
std::string Detail(const TRow& r, const TOpts&) { return std::string(r.detail); }
std::string CountText(const TRow& r, const TOpts&) { return std::to_string(r.count); }
std::string FoldersText(const TRow& r, const TOpts&) { return std::to_string(r.folders); }
std::string SizeText(const TRow& r, const TOpts& o) { return ReportSizeText(r.size, o); }
std::string AllocText(const TRow& r, const TOpts& o) { return ReportSizeText(r.alloc, o); }
std::string ModifiedText(const TRow& r, const TOpts&) { return DateTimeToText(r.modified); }

// Raw numbers for the numeric columns; text columns carry null in this slot instead.
double Count(const TRow& r) { return r.count; }
double Folders(const TRow& r) { return r.folders; }
double Size(const TRow& r) { return r.size; }
double Alloc(const TRow& r) { return r.alloc; }
double Modified(const TRow& r) { return r.modified; }

// Names compare byte for byte; the file types report ignores the case of ASCII letters; the
// buckets of a fixed table keep the table's order.
constexpr TRowField kLabel{
    Label, nullptr, [](const TRow& a, const TRow& b) { return CompareBytes(a.label, b.label); }};
constexpr TRowField kUpperLabel{
    Label, nullptr, [](const TRow& a, const TRow& b) { return CompareUpper(a.label, b.label); }};
// Draws the label but compares `order`, which only range rows fill; any other row has order 0, so
// all its rows would compare equal.
constexpr TRowField kTableLabel{
    Label, nullptr, [](const TRow& a, const TRow& b) { return CompareNumbers(a.order, b.order); }};
constexpr TRowField kDetail{
    Detail, nullptr, [](const TRow& a, const TRow& b) { return CompareBytes(a.detail, b.detail); }};
constexpr TRowField kUpperDetail{
    Detail, nullptr, [](const TRow& a, const TRow& b) { return CompareUpper(a.detail, b.detail); }};
// Counts compare as numbers rather than as their texts, so 9 sorts before 10.
constexpr TRowField kCount{CountText, Count, [](const TRow& a, const TRow& b) {
                               return CompareNumbers(a.count, b.count);
                           }};
constexpr TRowField kFolders{FoldersText, Folders, [](const TRow& a, const TRow& b) {
                                 return CompareNumbers(a.folders, b.folders);
                             }};
constexpr TRowField kSize{
    SizeText, Size, [](const TRow& a, const TRow& b) { return CompareNumbers(a.size, b.size); }};
constexpr TRowField kAlloc{AllocText, Alloc, [](const TRow& a, const TRow& b) {
                               return CompareNumbers(a.alloc, b.alloc);
                           }};
// A share of the size: drawn as a bar, sorted by the size.
constexpr TRowField kPercent{nullptr, Size, kSize.compare};
// Dates compare through CompareDates and not CompareNumbers; that comparator's tolerance is the
// reason SortRecords uses a stable merge sort.
constexpr TRowField kModified{ModifiedText, Modified, [](const TRow& a, const TRow& b) {
                                  return CompareDates(a.modified, b.modified);
                              }};

using R = TReportColumnRole;

// clang-format off
constexpr std::array<TReportColumn, 6> kTypeColumns = {{
    {"Type", 150, false, R::Text, kUpperLabel}, {"Extension", 70, false, R::Text, kUpperDetail},
    {"Percent", 80, false, R::Percent, kPercent}, {"Files", 90, true, R::Count, kCount},
    {"Size", 110, true, R::Size, kSize}, {"Size on Disk", 100, true, R::Alloc, kAlloc}}};
// Each entry is caption, width (0 takes the view's default), right alignment, role and field; only
// the count, size and on-disk columns are right-aligned.
constexpr std::array<TReportColumn, 4> kAttrColumns = {{
    {"Attribute", 110, false, R::Text, kLabel}, {"Files", 70, true, R::Count, kCount},
    {"Size", 100, true, R::Size, kSize}, {"Size on Disk", 100, true, R::Alloc, kAlloc}}};
// Percent is the third column here, so PercentColumn for this report gives 2; saved sort columns
// refer to these same positions.
constexpr std::array<TReportColumn, 5> kSizeColumns = {{
    {"Size Range", 150, false, R::Text, kTableLabel}, {"Files", 90, true, R::Count, kCount},
    {"Percent", 70, false, R::Percent, kPercent}, {"Size", 110, true, R::Size, kSize},
    {"Size on Disk", 110, true, R::Alloc, kAlloc}}};
constexpr std::array<TReportColumn, 4> kDateColumns = {{
    {"Date Range", 150, false, R::Text, kTableLabel}, {"Files", 90, true, R::Count, kCount},
    {"Size", 110, true, R::Size, kSize}, {"Size on Disk", 110, true, R::Alloc, kAlloc}}};
constexpr std::array<TReportColumn, 4> kTimeColumns = {{
    {"Time Range", 150, false, R::Text, kTableLabel}, {"Files", 90, true, R::Count, kCount},
    {"Size", 110, true, R::Size, kSize}, {"Size on Disk", 110, true, R::Alloc, kAlloc}}};
// In the owner report, Percent sits at index 3, after the two text columns and Files.
constexpr std::array<TReportColumn, 6> kOwnerColumns = {{
    {"Owner Name", 120, false, R::Text, kLabel}, {"Domain Name", 120, false, R::Text, kDetail},
    {"Files", 70, true, R::Count, kCount}, {"Percent", 80, false, R::Percent, kPercent},
    {"Size", 100, true, R::Size, kSize}, {"Size on Disk", 100, true, R::Alloc, kAlloc}}};
constexpr std::array<TReportColumn, 4> kSpColumns = {{
    {"Type", 250, false, R::Text, kLabel}, {"Files", 70, true, R::Count, kCount},
    {"Size", 100, true, R::Size, kSize}, {"Size on Disk", 100, true, R::Alloc, kAlloc}}};
// Files and Folders have width 0, so the view's default width applies; "% of Parent" is drawn as a
// bar but still sorts by size through kPercent.
constexpr std::array<TReportColumn, 8> kAllFoldersColumns = {{
    {"Name", 150, false, R::Text, kLabel}, {"Path", 300, false, R::Text, kDetail},
    {"% of Parent", 80, false, R::Percent, kPercent}, {"Size", 100, true, R::Size, kSize},
    {"Size on Disk", 100, true, R::Alloc, kAlloc}, {"Files", 0, true, R::Count, kCount},
    {"Folders", 0, true, R::Count, kFolders},
    {"Last Modified", 130, false, R::Date, kModified}}};
// clang-format on

}  // namespace

// Returns a span over static constexpr arrays, so it stays valid for the whole program; an
// unlisted kind gets the all-folders table, as in ReportRowAt.
std::span<const TReportColumn> ReportColumns(TReportKind kind) {
    switch (kind) {
        case TReportKind::FileTypes:
            return kTypeColumns;
        case TReportKind::Attr:
            return kAttrColumns;
        case TReportKind::Size:
            return kSizeColumns;
        case TReportKind::Date:
            return kDateColumns;
        case TReportKind::Time:
            return kTimeColumns;
        case TReportKind::Owner:
            return kOwnerColumns;
        case TReportKind::Sp:
            return kSpColumns;
        case TReportKind::AllFolders:
            break;
    }
    return kAllFoldersColumns;
}

// A linear search for the first column with the Percent role. For example, file types gives 2,
// while the attribute, date, hour and Sp tables have no such column and give -1.
int PercentColumn(TReportKind kind) {
    const std::span<const TReportColumn> columns = ReportColumns(kind);
    for (size_t n = 0; n < columns.size(); ++n)
        if (columns[n].role == TReportColumnRole::Percent) return static_cast<int>(n);
    return -1;
}

}  // namespace fscope
