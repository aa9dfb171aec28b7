/*
 * Table model showing one kind of report from a TReports as rows and columns. SetRowCount fixes
 * the row count after a report refills. data and headerData take the kind's columns from
 * ReportColumns, and data checks each row against that count and against the report's own row
 * count, answering nothing while suspended. Besides display text, alignment and icons, it gives
 * typed raw values under kRawValueRole.
 */
#include "mainwindow/reporttabs/ReportListModel.h"

#include <algorithm>
#include <limits>

#include "common/Options.h"
#include "common/PathText.h"
#include "reports/ReportRows.h"
#include "uikit/FileIcons.h"
#include "uikit/ItemRoles.h"

namespace fscope {

// reportTotal and suspended are asked anew on each call, so they answer for the report as it is
// then.
TReportListModel::TReportListModel(const TReports& reports, TReportKind kind,
                                   std::function<double()> reportTotal,
                                   std::function<bool()> suspended, QObject* parent)
    : QAbstractTableModel(parent),
      reports_(reports),
      kind_(kind),
      reportTotal_(std::move(reportTotal)),
      suspended_(std::move(suspended)) {}

void TReportListModel::SetRowCount(size_t rows) {
    // A reset, so views drop every row and ask again; counts above INT_MAX are clamped, as Qt rows
    // are int.
    beginResetModel();
    // The count comes from the report's own refill; data() still checks each row against it.
    rows_ = static_cast<int>(std::min<size_t>(rows, std::numeric_limits<int>::max()));
    endResetModel();
}

double TReportListModel::PercentOf(int row) const {
    // Rows outside the count give 0.
    if (row < 0 || row >= rows_) return 0;
    const double size = ReportRowAt(reports_, kind_, static_cast<size_t>(row)).size;
    // A file type of 0 bytes counts as 1 byte, so it still shows its minimum bar.
    return kind_ == TReportKind::FileTypes ? FileTypePercent(size, reportTotal_())
                                           : ReportPercent(size, reportTotal_());
}

int TReportListModel::rowCount(const QModelIndex& parent) const {
    // Flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : rows_;
}

int TReportListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ReportColumns(kind_).size());
}

QVariant TReportListModel::RawValue(int row, const TReportColumn& column) const {
    // Percent as a double, the same value its cell text shows.
    if (column.role == TReportColumnRole::Percent) return PercentOf(row);
    const TReportRow values = ReportRowAt(reports_, kind_, static_cast<size_t>(row));
    if (!column.field.number)
        return QByteArray::fromStdString(column.field.text(values, Options()));
    const double number = column.field.number(values);
    // Count columns come as whole qint64, other numbers as double.
    if (column.role == TReportColumnRole::Count) return static_cast<qint64>(number);
    return number;
}

QVariant TReportListModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    const int column = index.column();
    const std::span<const TReportColumn> columns = ReportColumns(kind_);
    // The row count may still be the old one for a moment while a report is recomputed.
    if (row < 0 || row >= rows_ || static_cast<size_t>(row) >= reports_.RowCount(kind_) ||
        column < 0 || column >= static_cast<int>(columns.size()) || suspended_())
        return {};
    // Past the guard, row and column are within both counts and the column list, and the model is
    // not suspended.
    const TReportColumn& def = columns[static_cast<size_t>(column)];
    switch (role) {
        case Qt::DisplayRole:
            if (def.role == TReportColumnRole::Percent)
                return PathText(PercentText(PercentOf(row)));
            return PathText(
                ReportCellText(reports_, kind_, static_cast<size_t>(row), column, Options()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (def.rightAligned ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::DecorationRole:
            // Only the first column has an icon: the generic folder icon for All Folders, the
            // type's icon for File Types, none otherwise.
            if (column != 0) return {};
            if (kind_ == TReportKind::AllFolders) return GenericFolderIcon();
            if (kind_ == TReportKind::FileTypes) {
                const TFolioscope* report = reports_.Scope().report;
                return FileIcon(reports_.FileTypeRows()[static_cast<size_t>(row)]->FImageIndex,
                                report && report->FSIcons == "1");
            }
            return {};
        // The cell's typed value, from RawValue.
        case kRawValueRole:
            return RawValue(row, def);
    }
    return {};
}

QVariant TReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const std::span<const TReportColumn> columns = ReportColumns(kind_);
    // Only horizontal sections within the kind's columns have a header.
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
        return {};
    const TReportColumn& def = columns[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) return QString::fromLatin1(def.caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (def.rightAligned ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

}  // namespace fscope
