/*
 * A flat Qt table model over one level of a report's entries for the File Explorer. The rows are
 * pointers into the report, and report_ is used only for full paths and the icon choice. SetRows
 * replaces everything in a model reset. Sort reorders in place and moves persistent indexes with
 * their entries. RefreshTexts repaints every cell after a format change. While suspended, data,
 * flags and setData all behave as if there were no content, so nothing reads the entries. Renames
 * go through a handler the owner installs; the model only repaints the row once the handler
 * accepts.
 */
#include "mainwindow/explorer/ExplorerModel.h"

#include <algorithm>
#include <unordered_map>

#include "common/PathText.h"
#include "common/SizeFormat.h"
#include "engine/TextHelpers.h"
#include "platform/DateTimeText.h"
#include "platform/Paths.h"
#include "reports/ReportRows.h"
#include "uikit/EntryMarkText.h"
#include "uikit/FileIcons.h"
#include "uikit/LinkMark.h"
#include "uikit/Utf8Text.h"

namespace fscope {

namespace {

// The mask handed to FormatSize for both size columns.
constexpr const char* kListSizeMask = "##########0";

// A column's caption, default width and alignment; the alignment serves both cells and headers.
struct TColumnInfo {
    const char* caption;
    int width;
    bool rightAligned;
};
// Indexed by column number, so the order must match TExplorerColumn.
constexpr TColumnInfo kColumns[kExplorerColumnCount] = {
    {"Name", 150, false},        {"% of Parent", 75, false},    {"Size", 100, true},
    {"Size on Disk", 100, true}, {"Folders", 60, true},         {"Files", 60, true},
    {"Type", 120, false},        {"Last Modified", 130, false}, {"Attributes", 70, false},
    {"Created Date", 90, false}, {"Last Accessed", 130, false}, {"DOS Name", 130, false},
};

}  // namespace

TExplorerModel::TExplorerModel(TFormatSource format, QObject* parent)
    : QAbstractTableModel(parent), format_(std::move(format)) {}

// The reset invalidates every index and selection the views hold. The model does not own the
// entries, so they must outlive the rows set here.
void TExplorerModel::SetRows(const TFolioscope* report, std::vector<TFoldInfo*> rows,
                             double levelSize) {
    beginResetModel();
    report_ = report;
    rows_ = std::move(rows);
    levelSize_ = levelSize;
    endResetModel();
}

// A folder uses its own stored percent. A file's percent is computed against levelSize_, the size
// given with these rows.
double TExplorerModel::PercentOf(const TFoldInfo& item) const {
    if (item.IsFolder()) return item.FPercent();
    return LevelPercent(item, levelSize_);
}

// Drops the report and the rows in a single reset.
void TExplorerModel::Clear() { SetRows(nullptr, {}); }

// Out-of-range rows give null, which data and setData treat as no item.
TFoldInfo* TExplorerModel::RowAt(int row) const {
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? rows_[static_cast<size_t>(row)]
                                                               : nullptr;
}

void TExplorerModel::Sort(int column, bool descending) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selections and current rows (persistent indexes) follow their entries, not row numbers.
    const QModelIndexList before = persistentIndexList();
    std::vector<const TFoldInfo*> items;
    items.reserve(static_cast<size_t>(before.size()));
    // Each persistent index's entry is recorded before the sort changes what its row number means.
    for (const QModelIndex& index : before) items.push_back(RowAt(index.row()));
    SortExplorerRows(rows_, column, descending);
    std::unordered_map<const TFoldInfo*, int> rowOf;
    rowOf.reserve(rows_.size());
    // Sorting only reorders rows_, so every recorded entry has a new row here and the lookup with
    // at() finds it.
    for (size_t row = 0; row < rows_.size(); ++row)
        rowOf.emplace(rows_[row], static_cast<int>(row));
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype n = 0; n < before.size(); ++n)
        after.push_back(index(rowOf.at(items[static_cast<size_t>(n)]), before[n].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TExplorerModel::RefreshTexts() {
    if (rows_.empty()) return;
    // One signal covers every cell, so all texts are formatted again. Empty rows would give
    // invalid corner indexes, hence the early return.
    emit dataChanged(index(0, 0), index(rowCount() - 1, kExplorerColumnCount - 1));
}

void TExplorerModel::SetSuspended(bool suspended) {
    suspended_ = suspended;
    // Repainting makes views drop the texts while suspended and fetch them again on resume.
    RefreshTexts();
}

int TExplorerModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TExplorerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kExplorerColumnCount;
}

QString TExplorerModel::Text(const TFoldInfo& item, TExplorerColumn column) const {
    switch (column) {
        case TExplorerColumn::Name:
            return PathText(item.FName.view());
        case TExplorerColumn::PercentOfParent:
            // Links are marked on the percent, as on the sizes.
            return WithLinkMark(item, FromUtf8(PercentText(PercentOf(item))));
        case TExplorerColumn::Size:
        case TExplorerColumn::SizeOnDisk: {
            // Fetched for each cell, so a change of unit or decimals shows at the next repaint
            // without new rows.
            const TSizeFormat format = format_();
            const double value = column == TExplorerColumn::Size ? item.FSize : item.AllocSize();
            QString text = WithLinkMark(
                item, FromUtf8(FormatSize(format.unit, kListSizeMask, format.decimals, value)));
            // The entry's mark suffix comes after the link-marked size.
            if (const TEntryMark* mark = MarkOf(item))
                text += QLatin1String(EntryMarkSuffix(*mark));
            return text;
        }
        case TExplorerColumn::Folders:
            return QString::number(item.FolderCount());
        case TExplorerColumn::Files:
            return QString::number(item.FileCount());
        case TExplorerColumn::Type:
            return FromUtf8(item.FTypeName());
        case TExplorerColumn::LastModified:
            return FromUtf8(DateTimeToText(item.FModified));
        case TExplorerColumn::Attributes:
            return FromUtf8(AttrToText(item.FAttr));
        case TExplorerColumn::Created:
            return FromUtf8(DateTimeToText(item.FCreated));
        case TExplorerColumn::LastAccessed:
            return FromUtf8(DateTimeToText(item.FAccessed));
        case TExplorerColumn::DosName:
            // The DOS name needs the full path, so without a report the cell is empty.
            return report_ ? PathText(ShortPathName(report_->FullPathOf(&item))) : QString();
        // Count is not a real column; it falls through to an empty text.
        case TExplorerColumn::Count:
            break;
    }
    return {};
}

QVariant TExplorerModel::data(const QModelIndex& index, int role) const {
    const TFoldInfo* item = RowAt(index.row());
    // Suspended, missing rows and out-of-range columns give an empty value for every role.
    if (!item || suspended_ || index.column() < 0 || index.column() >= kExplorerColumnCount)
        return {};
    const auto column = static_cast<TExplorerColumn>(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return Text(*item, column);
        case Qt::EditRole:
            // Only Name gives an edit value, so the editor opens with the displayed name.
            return column == TExplorerColumn::Name ? Text(*item, column) : QVariant();
        case Qt::DecorationRole:
            if (column != TExplorerColumn::Name) return {};
            return item->IsFolder()
                       ? GenericFolderIcon()
                       : FileIcon(item->FImageIndex(), report_ && report_->FSIcons == "1");
        case Qt::ToolTipRole:
            // On the size columns an entry mark's hint takes precedence over the link hint; the
            // percent column can show only the link hint.
            if (const TEntryMark* mark = MarkOf(*item);
                mark && (column == TExplorerColumn::Size || column == TExplorerColumn::SizeOnDisk))
                return QString(EntryMarkHint(*mark));
            if (item->IsLinkRepeat() &&
                (column == TExplorerColumn::Size || column == TExplorerColumn::SizeOnDisk ||
                 column == TExplorerColumn::PercentOfParent))
                return QString(kLinkMarkHint);
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                Qt::AlignVCenter |
                (kColumns[index.column()].rightAligned ? Qt::AlignRight : Qt::AlignLeft));
        // Typed values instead of text: numbers, dates, attribute bits and the name's bytes. Type
        // and DOS Name fall back to their display text.
        case kRawValueRole:
            switch (column) {
                case TExplorerColumn::Name:
                    // The raw bytes, so a name that is not valid UTF-8 keeps its exact value.
                    return QByteArray::fromStdString(item->FName.str());
                case TExplorerColumn::PercentOfParent:
                    return PercentOf(*item);
                case TExplorerColumn::Size:
                    return item->FSize;
                case TExplorerColumn::SizeOnDisk:
                    return item->AllocSize();
                case TExplorerColumn::Folders:
                    return qint64{item->FolderCount()};
                case TExplorerColumn::Files:
                    return qint64{item->FileCount()};
                case TExplorerColumn::LastModified:
                    return TDateTime(item->FModified);
                case TExplorerColumn::Created:
                    return TDateTime(item->FCreated);
                case TExplorerColumn::LastAccessed:
                    return TDateTime(item->FAccessed);
                case TExplorerColumn::Attributes:
                    return static_cast<uint32_t>(item->FAttr);
                default:
                    return Text(*item, column);
            }
        default:
            return {};
    }
}

void TExplorerModel::SetRenameHandler(TRenameHandler handler) { rename_ = std::move(handler); }

Qt::ItemFlags TExplorerModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the Name column is editable, and only while a rename handler is set and the model is
    // not suspended.
    if (rename_ && index.column() == static_cast<int>(TExplorerColumn::Name) && !suspended_)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TExplorerModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TFoldInfo* item = RowAt(index.row());
    if (!item || !rename_ || suspended_ || role != Qt::EditRole ||
        index.column() != static_cast<int>(TExplorerColumn::Name))
        return false;
    // Unchanged text keeps the name's bytes, also those that do not decode.
    if (value.toString() == Text(*item, TExplorerColumn::Name)) return false;
    // The handler decides; when it refuses, the row stays as it was and no change is signalled.
    if (!rename_(item, value.toString())) return false;
    // The whole row is reported changed, not just the name cell.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(kExplorerColumnCount - 1));
    return true;
}

QVariant TExplorerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal sections within the column count have a header.
    if (orientation != Qt::Horizontal || section < 0 || section >= kExplorerColumnCount) return {};
    if (role == Qt::DisplayRole) return ColumnCaption(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::AlignVCenter | (kColumns[section].rightAligned ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

// No bounds check: `column` must be in 0..kExplorerColumnCount-1.
QString TExplorerModel::ColumnCaption(int column) {
    return QString::fromLatin1(kColumns[column].caption);
}

// The same range as ColumnCaption applies.
int TExplorerModel::DefaultWidth(int column) { return kColumns[column].width; }

}  // namespace fscope
