/*
 * Percent figures guarded against a bad total, sizes formatted with the user's list unit, and the
 * text of one report cell, found by indexing the kind's column table and applying that column's
 * text function to the row.
 */
#include "reports/ReportRows.h"

#include <cmath>

#include "common/SizeFormat.h"
#include "reports/ReportColumns.h"

namespace fscope {

double ReportPercent(double size, double reportTotal) {
    // The test !(total > 0) also rejects NaN, and isfinite rejects infinity; for example, a size
    // of 50 against a total of 200 gives 25.
    if (!(reportTotal > 0) || !std::isfinite(reportTotal)) return 0;
    return size * 100.0 / reportTotal;
}

double LevelPercent(const TFoldInfo& node, double levelSize) {
    return ReportPercent(node.CountedSize(), levelSize);
}

double FileTypePercent(double size, double reportTotal) {
    return ReportPercent(size == 0 ? 1 : size, reportTotal);
}

std::string PercentText(double percent) { return FormatFloat("######0.00 %", percent); }

std::string ReportSizeText(double bytes, const TOptions& options) {
    return FormatSize(options.SizeType, "##########0", options.Reginfo.Decimals, bytes);
}

std::string ReportCellText(const TReports& reports, TReportKind kind, size_t row, int column,
                           const TOptions& options) {
    const std::span<const TReportColumn> columns = ReportColumns(kind);
    // `column` is an int, so it is checked for a negative value before the unsigned comparison.
    if (row >= reports.RowCount(kind) || column < 0 ||
        static_cast<size_t>(column) >= columns.size())
        return {};
    const TRowField& field = columns[static_cast<size_t>(column)].field;
    return field.text ? field.text(ReportRowAt(reports, kind, row), options) : std::string();
}

}  // namespace fscope
