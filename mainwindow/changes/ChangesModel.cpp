/*
 * Presents a change tree as a Qt item model: one root row for the folder shown, and below each
 * folder its child folders from the tree. The internal id of every index is the folder's number in
 * the tree, so index, parent and data all read folders straight from the tree. Sorting of
 * children, each folder's row under its parent and the grown and lost totals of a parent's entries
 * are worked out lazily, when the view first asks, and cached in mutable vectors. Show resets
 * those caches to the tree's folder count, so every cached vector can be indexed by any folder
 * number of the current tree.
 */
#include "mainwindow/changes/ChangesModel.h"

#include <QColor>
#include <QFont>
#include <algorithm>
#include <cmath>

#include "common/PathText.h"
#include "common/SizeFormat.h"
#include "uikit/ItemRoles.h"

namespace fscope {

namespace {

constexpr const char* kSizeMask = "##########0";
// Indexed by column number, so the order must follow TChangesColumn.
constexpr const char* kCaptions[kChangesColumnCount] = {"Folder",   "Then", "Now",    "Change",
                                                        "Change %", "New",  "Removed"};

// "3", or "3 (+1 folder)" when folders came or went as well.
std::string CountText(int64_t files, int64_t folders) {
    // Example: 3 files and 1 folder gives "3 (+1 folder)"; 0 folders leaves just "3".
    std::string text = std::to_string(files);
    if (folders > 0)
        text += " (+" + std::to_string(folders) + (folders == 1 ? " folder)" : " folders)");
    return text;
}

// Every column but Folder holds a number.
bool IsNumberColumn(TChangesColumn column) { return column != TChangesColumn::Folder; }

}  // namespace

TChangesModel::TChangesModel(std::function<std::pair<std::string, std::string>()> sizeFormat,
                             QObject* parent)
    : QAbstractItemModel(parent), sizeFormat_(std::move(sizeFormat)) {}

void TChangesModel::Show(const TChangeTree* tree, uint32_t top) {
    beginResetModel();
    // A null tree or a `top` beyond the folder count leaves the model without rows.
    tree_ = tree && top < tree->Folders().size() ? tree : nullptr;
    top_ = tree_ ? top : 0;
    const size_t count = tree_ ? tree_->Folders().size() : 0;
    // The caches are sized to the new tree and emptied: ordered_ at 0 and NaN totals mark "not
    // worked out yet".
    children_.assign(count, {});
    ordered_.assign(count, 0);
    rowOf_.assign(count, 0);
    entryChanges_.assign(count, {std::nan(""), 0});
    endResetModel();
}

uint32_t TChangesModel::FolderOf(const QModelIndex& index) const {
    return index.isValid() && tree_ ? static_cast<uint32_t>(index.internalId()) : kNoFolder;
}

QModelIndex TChangesModel::TopIndex() const { return tree_ ? index(0, 0) : QModelIndex(); }

const std::vector<uint32_t>& TChangesModel::ChildrenOf(uint32_t folder) const {
    // The first call for a folder collects its children from the tree's firstChild and nextSibling
    // links, then sorts them. Later calls return the cached list.
    if (!ordered_[folder]) {
        const auto& folders = tree_->Folders();
        std::vector<uint32_t>& list = children_[folder];
        for (uint32_t child = folders[folder].firstChild; child != kNoFolder;
             child = folders[child].nextSibling)
            list.push_back(child);
        // Largest change of size first, whatever its sign; then of size on disk; ties keep the
        // order met.
        std::stable_sort(list.begin(), list.end(), [&folders](uint32_t a, uint32_t b) {
            const double x = std::fabs(folders[a].SizeChange()),
                         y = std::fabs(folders[b].SizeChange());
            if (x != y) return x > y;
            return std::fabs(folders[a].AllocChange()) > std::fabs(folders[b].AllocChange());
        });
        // The row of each child below this folder, which parent() needs to rebuild the folder's
        // index.
        for (size_t row = 0; row < list.size(); ++row) rowOf_[list[row]] = static_cast<int>(row);
        ordered_[folder] = 1;
    }
    return children_[folder];
}

QModelIndex TChangesModel::index(int row, int column, const QModelIndex& parent) const {
    if (!tree_ || row < 0 || column < 0 || column >= kChangesColumnCount) return {};
    // At the root there is only row 0, the folder shown.
    if (!parent.isValid()) return row == 0 ? createIndex(0, column, quintptr{top_}) : QModelIndex();
    const std::vector<uint32_t>& children = ChildrenOf(FolderOf(parent));
    if (static_cast<size_t>(row) >= children.size()) return {};
    return createIndex(row, column, quintptr{children[static_cast<size_t>(row)]});
}

QModelIndex TChangesModel::parent(const QModelIndex& child) const {
    const uint32_t folder = FolderOf(child);
    if (folder == kNoFolder || folder == top_) return {};
    const uint32_t parent = tree_->Folders()[folder].parent;
    // The shown folder is always row 0 of the root. Any other parent got its row when its own
    // parent's children were ordered, which happened when this child's index was made.
    return createIndex(parent == top_ ? 0 : rowOf_[parent], 0, quintptr{parent});
}

int TChangesModel::rowCount(const QModelIndex& parent) const {
    if (!tree_) return 0;
    if (!parent.isValid()) return 1;
    // Only column 0 has children, as tree views expect.
    if (parent.column() != 0) return 0;
    return static_cast<int>(ChildrenOf(FolderOf(parent)).size());
}

int TChangesModel::columnCount(const QModelIndex&) const { return kChangesColumnCount; }

std::string TChangesModel::Size(double bytes) const {
    // The unit and decimals are read each time, so a change of settings shows at the next repaint.
    const auto [unit, decimals] = sizeFormat_();
    return FormatSize(unit, kSizeMask, decimals, bytes);
}

std::string TChangesModel::ChangeText(double change) const {
    // A zero change gets no sign.
    if (change == 0) return Size(0);
    return (change > 0 ? "+" : "-") + Size(std::fabs(change));
}

std::string TChangesModel::PercentText(double then, double now) {
    // With nothing before, any size now counts as "new", and nothing both before and now as 0.0 %.
    if (then == 0) return now == 0 ? "0.0 %" : "new";
    // Example: 200 bytes then and 225 now gives 25 / 200 * 100 = 12.5, shown as "+12.5 %". Only
    // growth gets an added "+".
    const double percent = (now - then) / then * 100;
    return (percent > 0 ? "+" : "") + FormatFloat("0.0 %", percent);
}

double TChangesModel::ChangeShare(uint32_t folder) const {
    const auto& folders = tree_->Folders();
    const double change = folders[folder].SizeChange();
    if (change == 0) return 0;
    if (folder == top_) return 100;
    const uint32_t parent = folders[folder].parent;
    // The totals are cached per parent, so siblings share one pass over the parent's entries.
    auto& [grown, lost] = entryChanges_[parent];
    if (std::isnan(grown)) {
        grown = lost = 0;
        const auto add = [&grown, &lost](double entryChange) {
            (entryChange > 0 ? grown : lost) += std::fabs(entryChange);
        };
        // Both the child folders and the parent's own files count as entries. A positive change
        // adds to grown and any other change to lost.
        for (uint32_t child = folders[parent].firstChild; child != kNoFolder;
             child = folders[child].nextSibling)
            add(folders[child].SizeChange());
        const auto& files = tree_->Files();
        for (uint32_t n = 0; n < folders[parent].fileCount; ++n)
            add(files[folders[parent].firstFile + n].SizeChange());
    }
    // Example: entries +30, +10 and -5 give grown 40 and lost 5. The +30 folder gets 75 and the -5
    // folder gets 100. The result is capped at 100.
    const double whole = change > 0 ? grown : lost;
    return whole <= 0 ? 100 : std::min(100.0, std::fabs(change) / whole * 100);
}

QString TChangesModel::Text(uint32_t folder, TChangesColumn column) const {
    const TFolderChange& change = tree_->Folders()[folder];
    switch (column) {
        case TChangesColumn::Folder:
            // The top row shows the full path, so the view says where it is; other rows show only
            // their names.
            return PathText(folder == top_ ? tree_->FolderPath(folder)
                                           : std::string(tree_->FolderName(folder)));
        case TChangesColumn::Then:
            return PathText(Size(change.then.size));
        case TChangesColumn::Now:
            return PathText(Size(change.now.size));
        case TChangesColumn::Change:
            return PathText(ChangeText(change.SizeChange()));
        case TChangesColumn::ChangePercent:
            return QString::fromStdString(PercentText(change.then.size, change.now.size));
        case TChangesColumn::New:
            // A comparison at folder level knows no file: its counts are not shown as zero.
            if (tree_->FolderLevel()) return {};
            return QString::fromStdString(
                CountText(change.changes.newFiles, change.changes.newFolders));
        case TChangesColumn::Removed:
            if (tree_->FolderLevel()) return {};
            return QString::fromStdString(
                CountText(change.changes.removedFiles, change.changes.removedFolders));
    }
    return {};
}

QVariant TChangesModel::data(const QModelIndex& index, int role) const {
    const uint32_t folder = FolderOf(index);
    // Invalid indexes, and a model with no tree, give no data.
    if (folder == kNoFolder || index.column() >= kChangesColumnCount) return {};
    const auto column = static_cast<TChangesColumn>(index.column());
    const TFolderChange& change = tree_->Folders()[folder];
    switch (role) {
        case Qt::DisplayRole:
            return Text(folder, column);
        case Qt::ToolTipRole:
            if (column == TChangesColumn::Folder) {
                const QString path = PathText(tree_->FolderPath(folder));
                if (change.presence == TFolderPresence::OnlyNewer) return path + " (new folder)";
                if (change.presence == TFolderPresence::OnlyOlder) return path + " (removed)";
                return path;
            }
            return Text(folder, column);
        case Qt::TextAlignmentRole:
            // Number columns are right-aligned, except Change, whose cell also holds the bar.
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (IsNumberColumn(column) && column != TChangesColumn::Change
                                            ? Qt::AlignRight
                                            : Qt::AlignLeft));
        case Qt::ForegroundRole:
            // Folders present only in the older report are greyed out.
            return change.presence == TFolderPresence::OnlyOlder ? QVariant(QColor(Qt::darkGray))
                                                                 : QVariant();
        case Qt::FontRole: {
            // Italic marks removed folders and bold marks new ones. Folders in both reports keep
            // the view's font.
            if (change.presence == TFolderPresence::Both) return {};
            QFont font;
            font.setItalic(change.presence == TFolderPresence::OnlyOlder);
            font.setBold(change.presence == TFolderPresence::OnlyNewer);
            return font;
        }
        case kRawValueRole:
            // Only the Change column gives a raw value, the share drawn as its bar.
            return column == TChangesColumn::Change ? QVariant(ChangeShare(folder)) : QVariant();
        default:
            return {};
    }
}

QVariant TChangesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kChangesColumnCount) return {};
    if (role == Qt::DisplayRole) return QString(kCaptions[section]);
    // The header alignment follows the cells: Folder and Change stay left-aligned.
    if (role == Qt::TextAlignmentRole && section != 0 &&
        section != static_cast<int>(TChangesColumn::Change))
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
    return {};
}

}  // namespace fscope
