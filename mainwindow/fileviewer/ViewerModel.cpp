/*
 * Presents a TViewerRows as a table for the File Viewer's tree view. Every change of the rows (a
 * new list, a filter, its removal, dropped entries, clearing) goes through Reset, so views rebuild
 * from scratch. Sort, in contrast, moves rows in place and carries selections and the current row
 * along. Text turns an entry and a column into the display string, and data adds the shading of
 * alternate groups and the gray, struck-out look of removed entries. The group column exists only
 * while the rows are grouped.
 */
#include "mainwindow/fileviewer/ViewerModel.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <unordered_map>

#include "common/PathText.h"
#include "common/SizeFormat.h"
#include "export/ViewerExport.h"
#include "platform/DateTimeText.h"
#include "platform/Paths.h"
#include "platform/TypeNames.h"
#include "uikit/LinkMark.h"
#include "uikit/Utf8Text.h"

namespace fscope {

// The group column follows the exported columns.
static_assert(kViewerGroupColumn == static_cast<int>(kViewerColumnCount));

namespace {

constexpr const char* kListSizeMask = "##########0";

struct TColumnInfo {
    const char* caption;
    int width;
};
// Captions and default widths in column order; the group column has neither, and takes its caption
// from kGroupCaption and its width from the fallback in DefaultWidth.
constexpr TColumnInfo kColumns[kViewerColumnCount] = {
    {"Name", 150},          {"Path", 300},          {"Type", 150},      {"Size", 100},
    {"Size on Disk", 100},  {"Last Modified", 130}, {"Attributes", 70}, {"Created Date", 90},
    {"Last Accessed", 130}, {"DOS Name", 130},
};

bool IsSizeColumn(int column) {
    return column == static_cast<int>(TViewerColumn::Size) ||
           column == static_cast<int>(TViewerColumn::SizeOnDisk);
}

// Numbers read right-aligned.
bool IsRightAligned(int column) { return IsSizeColumn(column) || column == kViewerGroupColumn; }

constexpr const char* kGroupCaption = "Group";

}  // namespace

TViewerModel::TViewerModel(std::function<std::string()> decimals, QObject* parent)
    : QAbstractTableModel(parent), decimals_(std::move(decimals)) {}

void TViewerModel::Reset(const std::function<void(TViewerRows&)>& change) {
    // A model reset makes attached views drop their selection and persistent indexes, which is why
    // the list changes take this path rather than Sort's.
    beginResetModel();
    change(rows_);
    endResetModel();
}

void TViewerModel::ShowList(const TFolioscope* report, TFileList list) {
    Reset([&](TViewerRows& rows) { rows.SetList(report, std::move(list)); });
}

void TViewerModel::ShowFilteredRows(std::vector<TFoldInfo*> filtered, size_t cut) {
    Reset([&](TViewerRows& rows) { rows.ShowFilteredRows(std::move(filtered), cut); });
}

void TViewerModel::RemoveFilter() {
    Reset([](TViewerRows& rows) { rows.RemoveFilter(); });
}

void TViewerModel::Remove(const std::unordered_set<const TFoldInfo*>& gone) {
    Reset([&gone](TViewerRows& rows) { rows.Remove(gone); });
}

void TViewerModel::Clear() {
    Reset([](TViewerRows& rows) { rows.Clear(); });
}

void TViewerModel::Sort(int column, int order) {
    // The vertical sort hint tells views that only the row order changes, not the columns.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selections and current rows (persistent indexes) follow their entries, not row numbers;
    // an entry sorted out of a Top Files cut loses its place.
    const QModelIndexList before = persistentIndexList();
    std::vector<const TFoldInfo*> items;
    items.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before)
        items.push_back(rows_.Row(static_cast<size_t>(index.row())));
    rows_.Sort(column, order);
    // Only the few entries behind persistent indexes are looked for: one pass over the rows.
    std::unordered_map<const TFoldInfo*, int> rowOf;
    // emplace keeps one key per entry even when several persistent indexes (one per column) point
    // to it, so `missing` counts distinct entries and the scan can stop once each one is found.
    for (const TFoldInfo* item : items) rowOf.emplace(item, -1);
    size_t missing = rowOf.size();
    const auto shown = rows_.Shown();
    for (size_t row = 0; row < shown.size() && missing > 0; ++row) {
        const auto found = rowOf.find(shown[row]);
        // The check on found->second keeps the first row where an entry turns up.
        if (found != rowOf.end() && found->second < 0) {
            found->second = static_cast<int>(row);
            --missing;
        }
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype n = 0; n < before.size(); ++n) {
        // Every item was put in rowOf above, so operator[] inserts nothing. Example: indexes at
        // columns 0 and 3 of an entry moved from row 7 to row 2 become (2, 0) and (2, 3); an entry
        // no longer shown gets an invalid index.
        const int row = rowOf[items[static_cast<size_t>(n)]];
        after.push_back(row < 0 ? QModelIndex() : index(row, before[n].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TViewerModel::SetSizeUnit(const std::string& unit) {
    sizeUnit_ = unit;
    // With no rows, index(-1, …) would be invalid, so nothing is signalled; otherwise the
    // rectangle from the Size column to the SizeOnDisk column over every row repaints in the new
    // unit.
    if (rowCount() > 0)
        emit dataChanged(index(0, static_cast<int>(TViewerColumn::Size)),
                         index(rowCount() - 1, static_cast<int>(TViewerColumn::SizeOnDisk)));
}

int TViewerModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.Count());
}

int TViewerModel::columnCount(const QModelIndex& parent) const {
    // A grouped list has the group column besides the columns of every list.
    const int count = static_cast<int>(kViewerColumnCount) + (rows_.Groups() ? 1 : 0);
    return parent.isValid() ? 0 : count;
}

QString TViewerModel::Text(const TFoldInfo& item, int column) const {
    const TFolioscope* report = rows_.Report();
    // Group 0 shows empty; any other group shows its number.
    if (column == kViewerGroupColumn) {
        const TFileGroups* groups = rows_.Groups();
        if (!groups) return {};
        const uint32_t group = groups->GroupOf(&item);
        return group ? QString::number(group) : QString();
    }
    switch (static_cast<TViewerColumn>(column)) {
        case TViewerColumn::Name:
            return PathText(item.FName.view());
        case TViewerColumn::Path:
            return report ? PathText(report->GetItemPath(&item)) : QString();
        case TViewerColumn::Type: {
            // A file typed only "File" shows the type of its extension; the node stays as is.
            const std::string& type = item.FTypeName();
            if (type != "File") return FromUtf8(type);
            return FromUtf8(ShellTypeInfo(item.FExt()).typeName);  // FExt() holds its dot
        }
        case TViewerColumn::Size:
        case TViewerColumn::SizeOnDisk: {
            // The decimals are asked of decimals_ on every call, so a changed setting shows at the
            // next repaint without a reset.
            const double value =
                column == static_cast<int>(TViewerColumn::Size) ? item.FSize : item.AllocSize();
            return WithLinkMark(item,
                                FromUtf8(FormatSize(sizeUnit_, kListSizeMask, decimals_(), value)));
        }
        case TViewerColumn::LastModified:
            return FromUtf8(DateTimeToText(item.FModified));
        case TViewerColumn::Attributes:
            return FromUtf8(AttrToText(item.FAttr));
        case TViewerColumn::CreatedDate:
            return FromUtf8(DateTimeToText(item.FCreated));
        case TViewerColumn::LastAccessed:
            return FromUtf8(DateTimeToText(item.FAccessed));
        case TViewerColumn::DosName:
            // Without a report there is no full path, so the DOS Name and Path cells stay empty.
            return report ? PathText(ShortPathName(report->FullPathOf(&item))) : QString();
    }
    return {};
}

QVariant TViewerModel::data(const QModelIndex& index, int role) const {
    const TFoldInfo* item = index.isValid() ? rows_.Row(static_cast<size_t>(index.row())) : nullptr;
    // Checking against columnCount refuses the group column when the list is not grouped.
    if (!item || index.column() < 0 || index.column() >= columnCount()) return {};
    const bool removed = rows_.IsRemoved(item);
    switch (role) {
        case Qt::DisplayRole:
            return Text(*item, index.column());
        case Qt::BackgroundRole: {
            // Every other group shaded, so where one set of equal files ends shows.
            const TFileGroups* groups = rows_.Groups();
            if (!groups) return {};
            const uint32_t group = groups->GroupOf(item);
            // Group 0 and odd groups stay plain: with groups 1, 2 and 3, only group 2 takes the
            // palette's alternate base.
            if (group == 0 || group % 2 == 1) return {};
            return QGuiApplication::palette().alternateBase();
        }
        case Qt::ToolTipRole:
            // A removed entry's tooltip says so before its text; the size cells of a repeated link
            // add the link hint.
            if (removed) return kRemovedHint + QStringLiteral(": ") + Text(*item, index.column());
            if (item->IsLinkRepeat() && IsSizeColumn(index.column()))
                return Text(*item, index.column()) + " - " + kLinkMarkHint;
            return Text(*item, index.column());
        case Qt::ForegroundRole:
            return removed ? QVariant(QColor(Qt::darkGray)) : QVariant();
        case Qt::FontRole: {
            if (!removed) return {};
            QFont font;
            font.setItalic(true);
            font.setStrikeOut(true);
            return font;
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                Qt::AlignVCenter |
                (IsRightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
        default:
            return {};
    }
}

QVariant TViewerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Keeping section below columnCount, with the group column sitting at kViewerColumnCount,
    // means kColumns[section] is only read for the columns it holds.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole)
        return QString(section == kViewerGroupColumn ? kGroupCaption : kColumns[section].caption);
    if (role == Qt::TextAlignmentRole && IsRightAligned(section))
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
    return {};
}

int TViewerModel::DefaultWidth(int column) {
    // Columns outside kColumns, the group column among them, start at a width of 100.
    return column >= 0 && column < static_cast<int>(kViewerColumnCount) ? kColumns[column].width
                                                                        : 100;
}

}  // namespace fscope
