#pragma once
// The column tables of the eight report lists. Each column says once what it is: its header,
// its width and alignment in the list, what it holds (which decides its raw value), its text and
// its sort order. The report tabs, the report sorts and the cell texts walk these tables.

#include <span>
#include <string>

#include "common/Options.h"
#include "reports/ReportRecords.h"
#include "reports/Reports.h"

namespace fscope {

// A report row as its columns read it: each record type fills the fields it has.
struct TReportRow {
    std::string_view label;   // the first column: type name, bucket label, owner, folder name
    std::string_view detail;  // the second text column: extension, domain, folder path
    int32_t order = 0;        // the bucket's index in its fixed table (size, date, hour)
    int32_t count = 0;        // files
    int32_t folders = 0;      // folders (all-folders list)
    double size = 0;
    double alloc = 0;
    TDateTime modified = 0;  // all-folders list
};

TReportRow RowOf(const TExtInfo& r);
TReportRow RowOf(const TAttrInfo& r);
TReportRow RowOf(const TRangeInfo& r);
TReportRow RowOf(const TOwnerInfo& r);
TReportRow RowOf(const TSpInfo& r);
TReportRow RowOf(const TAllFoldInfo& r);

// Row `row` of a report's list in its current order; the row must exist.
TReportRow ReportRowAt(const TReports& reports, TReportKind kind, size_t row);

// What a column shows, which decides its raw value.
enum class TReportColumnRole { Text, Count, Size, Alloc, Percent, Date };

// How a column reads a row.
struct TRowField {
    std::string (*text)(const TReportRow&, const TOptions&);  // null: drawn as a bar, no text
    double (*number)(const TReportRow&);                      // null: a text column
    int (*compare)(const TReportRow&, const TReportRow&);     // ascending
};

struct TReportColumn {
    const char* caption;
    int width;  // 0: the view's default
    bool rightAligned;
    TReportColumnRole role;
    TRowField field;
};

// The columns of a report's list, in column order.
std::span<const TReportColumn> ReportColumns(TReportKind kind);
// The column drawn as a share bar; -1 when the report has none.
int PercentColumn(TReportKind kind);

}  // namespace fscope
