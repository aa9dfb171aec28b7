#include "mainwindow/reporttabs/ReportListModel.h"

#include <QFile>
#include <array>

#include "common/Options.h"
#include "common/PathText.h"
#include "uikit/ItemRoles.h"
#include "uikit/FileIcons.h"
#include "reports/ReportRows.h"

namespace fscope {

namespace {

using R = TReportColumnRole;

// clang-format off
constexpr std::array<TReportColumn, 6> kTypeColumns = {{
    {"Type", 150, false, R::Text}, {"Extension", 70, false, R::Text},
    {"Percent", 80, false, R::Percent}, {"Files", 90, true, R::Count},
    {"Size", 110, true, R::Size}, {"Size on Disk", 100, true, R::Alloc}}};
constexpr std::array<TReportColumn, 4> kAttrColumns = {{
    {"Attribute", 110, false, R::Text}, {"Files", 70, true, R::Count},
    {"Size", 100, true, R::Size}, {"Size on Disk", 100, true, R::Alloc}}};
constexpr std::array<TReportColumn, 5> kSizeColumns = {{
    {"Size Range", 150, false, R::Text}, {"Files", 90, true, R::Count},
    {"Percent", 70, false, R::Percent}, {"Size", 110, true, R::Size},
    {"Size on Disk", 110, true, R::Alloc}}};
constexpr std::array<TReportColumn, 4> kDateColumns = {{
    {"Date Range", 150, false, R::Text}, {"Files", 90, true, R::Count},
    {"Size", 110, true, R::Size}, {"Size on Disk", 110, true, R::Alloc}}};
constexpr std::array<TReportColumn, 4> kTimeColumns = {{
    {"Time Range", 150, false, R::Text}, {"Files", 90, true, R::Count},
    {"Size", 110, true, R::Size}, {"Size on Disk", 110, true, R::Alloc}}};
constexpr std::array<TReportColumn, 6> kOwnerColumns = {{
    {"Owner Name", 120, false, R::Text}, {"Domain Name", 120, false, R::Text},
    {"Files", 70, true, R::Count}, {"Percent", 80, false, R::Percent},
    {"Size", 100, true, R::Size}, {"Size on Disk", 100, true, R::Alloc}}};
constexpr std::array<TReportColumn, 4> kSpColumns = {{
    {"Type", 250, false, R::Text}, {"Files", 70, true, R::Count},
    {"Size", 100, true, R::Size}, {"Size on Disk", 100, true, R::Alloc}}};
constexpr std::array<TReportColumn, 8> kAllFoldersColumns = {{
    {"Name", 150, false, R::Text}, {"Path", 300, false, R::Text},
    {"% of Parent", 80, false, R::Percent}, {"Size", 100, false, R::Size},
    {"Size on Disk", 100, false, R::Alloc}, {"Files", 0, false, R::Count},
    {"Folders", 0, false, R::Count}, {"Last Modified", 130, false, R::Date}}};
// clang-format on

// The numbers of one row: files, size, size on disk, and the date of an all-folders row.
struct TRowFigures {
    qint64 count = 0;
    double size = 0;
    double alloc = 0;
    double date = 0;
};

template <class Record>
TRowFigures FiguresOfRecord(const Record& r) {
    return {r.FCount, r.FSize, r.FAllocSize, 0};
}

TRowFigures FiguresOf(const TReports& reports, TReportKind kind, size_t row) {
    switch (kind) {
        case TReportKind::FileTypes:
            return FiguresOfRecord(*reports.FileTypeRows()[row]);
        case TReportKind::Attr:
            return FiguresOfRecord(*reports.AttrList()[row]);
        case TReportKind::Size:
            return FiguresOfRecord(*reports.SizeList()[row]);
        case TReportKind::Date:
            return FiguresOfRecord(*reports.DateList()[row]);
        case TReportKind::Time:
            return FiguresOfRecord(*reports.TimeList()[row]);
        case TReportKind::Owner:
            return FiguresOfRecord(*reports.OwnerList()[row]);
        case TReportKind::Sp:
            return FiguresOfRecord(*reports.SpList()[row]);
        case TReportKind::AllFolders:
            break;
    }
    const TAllFoldInfo& r = *reports.AllFoldList()[row];
    return {r.FFileCount, r.FSize, r.FAllocSize, r.FModified};
}

}  // namespace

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

int PercentColumn(TReportKind kind) {
    const std::span<const TReportColumn> columns = ReportColumns(kind);
    for (size_t n = 0; n < columns.size(); ++n)
        if (columns[n].role == R::Percent) return static_cast<int>(n);
    return -1;
}

TReportListModel::TReportListModel(const TReports& reports, TReportKind kind,
                                   std::function<double()> reportTotal,
                                   std::function<bool()> suspended, QObject* parent)
    : QAbstractTableModel(parent),
      reports_(reports),
      kind_(kind),
      reportTotal_(std::move(reportTotal)),
      suspended_(std::move(suspended)) {}

void TReportListModel::SetRowCount(size_t rows) {
    beginResetModel();
    rows_ = static_cast<int>(std::min(rows, reports_.RowCount(kind_)));
    endResetModel();
}

double TReportListModel::PercentOf(int row) const {
    if (row < 0 || row >= rows_) return 0;
    const double size = FiguresOf(reports_, kind_, static_cast<size_t>(row)).size;
    // A file type of 0 bytes counts as 1 byte, so it still shows its minimum bar.
    return kind_ == TReportKind::FileTypes ? FileTypePercent(size, reportTotal_())
                                           : ReportPercent(size, reportTotal_());
}

int TReportListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TReportListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ReportColumns(kind_).size());
}

QVariant TReportListModel::RawValue(int row, TReportColumnRole role, int column) const {
    const TRowFigures figures = FiguresOf(reports_, kind_, static_cast<size_t>(row));
    switch (role) {
        case R::Count:
            return figures.count;
        case R::Size:
            return figures.size;
        case R::Alloc:
            return figures.alloc;
        case R::Percent:
            return PercentOf(row);
        case R::Date:
            return figures.date;
        case R::Text:
            break;
    }
    return QByteArray::fromStdString(
        ReportCellText(reports_, kind_, static_cast<size_t>(row), column, Options()));
}

QVariant TReportListModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    const int column = index.column();
    const std::span<const TReportColumn> columns = ReportColumns(kind_);
    // The row count may still be the old one for a moment while a report is recomputed.
    if (row < 0 || row >= rows_ || static_cast<size_t>(row) >= reports_.RowCount(kind_) ||
        column < 0 || column >= static_cast<int>(columns.size()) || suspended_())
        return {};
    const TReportColumn& def = columns[static_cast<size_t>(column)];
    switch (role) {
        case Qt::DisplayRole:
            if (def.role == R::Percent) return PathText(PercentText(PercentOf(row)));
            return PathText(
                ReportCellText(reports_, kind_, static_cast<size_t>(row), column, Options()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (def.rightAligned ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::DecorationRole:
            if (column != 0) return {};
            if (kind_ == TReportKind::AllFolders) return GenericFolderIcon();
            if (kind_ == TReportKind::FileTypes) {
                const TFolioscope* report = reports_.Scope().report;
                return FileIcon(reports_.FileTypeRows()[static_cast<size_t>(row)]->FImageIndex,
                                report && report->FSIcons == "1");
            }
            return {};
        case kRawValueRole:
            return RawValue(row, def.role, column);
    }
    return {};
}

QVariant TReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const std::span<const TReportColumn> columns = ReportColumns(kind_);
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
