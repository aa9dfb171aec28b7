/*
 * Lazy tree model for the report folders. A root node owns the report nodes, and each report node
 * owns its folder nodes through unique_ptr, so dropping a node frees its whole subtree. Every
 * QModelIndex carries its TNode pointer, and its row must equal the node's position among its
 * siblings, which Renumber restores after erasing or sorting. A folder level is built on its first
 * fetchMore by Populate, which stores totals and shares, creates the nodes, sorts them and inserts
 * them. RefreshTreePrefixes later syncs every populated level with the report, rebuilds the
 * prefixes, re-sorts while remapping persistent indices and asks views to repaint. While an
 * insertion is being signalled, insertingRows_ stops fetchMore from populating.
 */
#include "mainwindow/foldertree/FolderTreeModel.h"

#include <QApplication>
#include <QCollator>
#include <QStyle>
#include <algorithm>
#include <optional>
#include <unordered_set>

#include "common/PathText.h"
#include "mainwindow/view/ReportCaption.h"
#include "reports/FolderTotals.h"
#include "reports/ReportRows.h"

namespace fscope {

// The row field feeds IndexOf directly, so it must stay equal to the node's index in
// parent->children. `populated` means the children were built; `expanded` only chooses the folder
// image.
struct TFolderTreeModel::TNode {
    TTreeNodeKind kind = TTreeNodeKind::Root;
    TNode* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<TNode>> children;
    TFolioscope* report = nullptr;  // report nodes
    TFoldInfo* item = nullptr;      // folder nodes
    std::string path;               // report nodes: the scanned path, ending in '/'
    std::string prefix;             // folder nodes
    QString name;                   // display text of the name (folder) or ReportNodeText
    bool populated = false;
    bool expanded = false;
    bool loaded = false;

    // Called after any erase or reorder of children, before the change is signalled as finished.
    void Renumber() {
        for (size_t i = 0; i < children.size(); ++i) children[i]->row = static_cast<int>(i);
    }
};

namespace {

// The share is stored once: when FPercentDone is already set, the earlier value stays. The share
// is taken relative to the size total of the folder's own level.
void SetFolderPercent(TFoldInfo& folder, const TFolderTotals& levelTotals) {
    TFoldList& state = *folder.FItems;
    if (state.FPercentDone) return;
    state.FPercent = LevelPercent(folder, levelTotals.size);
    state.FPercentDone = true;
}

}  // namespace

int CompareFolderNames(const QString& a, const QString& b) {
    // Built once on first use. Case-insensitive collation with QCollator's default locale.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

// The root node starts populated and expanded, so fetchMore never runs on it; its children come
// only from AddReport. Each icon comes from the theme, with the style's standard icon as fallback.
TFolderTreeModel::TFolderTreeModel(TSettingsSource settings, QObject* parent)
    : QAbstractItemModel(parent), settings_(std::move(settings)), root_(std::make_unique<TNode>()) {
    root_->name = QString::fromLatin1(kRootText);
    root_->populated = true;
    root_->expanded = true;
    const QStyle* style = QApplication::style();
    rootIcon_ = QIcon::fromTheme("folder-documents", style->standardIcon(QStyle::SP_DirHomeIcon));
    reportIcon_ = QIcon::fromTheme("drive-harddisk", style->standardIcon(QStyle::SP_DriveHDIcon));
    loadedIcon_ =
        QIcon::fromTheme("document-open", style->standardIcon(QStyle::SP_DialogOpenButton));
    folderIcon_ = QIcon::fromTheme("folder", style->standardIcon(QStyle::SP_DirClosedIcon));
    openFolderIcon_ = QIcon::fromTheme("folder-open", style->standardIcon(QStyle::SP_DirOpenIcon));
}

TFolderTreeModel::~TFolderTreeModel() = default;

TFolderTreeModel::TNode* TFolderTreeModel::NodeOf(const QModelIndex& index) const {
    // An invalid index maps to null. That invalid index is the view's invisible top, which sits
    // above the "My Reports" node.
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TFolderTreeModel::IndexOf(const TNode* node) const {
    if (!node) return {};
    // A null node gives an invalid index, so the root node's null parent maps to the invisible
    // top.
    return createIndex(node->row, 0, const_cast<TNode*>(node));
}

QModelIndex TFolderTreeModel::RootIndex() const { return IndexOf(root_.get()); }

// The report node is appended after the existing ones. A null report names the node from the path
// alone. The flag stays set across the insertion so a fetchMore asked for inside its notifications
// is refused.
QModelIndex TFolderTreeModel::AddReport(TFolioscope* report, const std::string& path, bool loaded) {
    auto node = std::make_unique<TNode>();
    node->kind = TTreeNodeKind::Report;
    node->parent = root_.get();
    node->row = static_cast<int>(root_->children.size());
    node->report = report;
    node->path = path;
    node->name = PathText(report ? ReportNodeText(*report, path) : path);
    node->loaded = loaded;
    const int row = node->row;
    insertingRows_ = true;
    beginInsertRows(RootIndex(), row, row);
    root_->children.push_back(std::move(node));
    endInsertRows();
    insertingRows_ = false;
    return IndexOf(root_->children.back().get());
}

// Only the first node holding `report` is removed, and its folder subtree is freed with it. The
// rows are renumbered before endRemoveRows so the later report nodes already have valid indices.
// An unknown report changes nothing.
void TFolderTreeModel::RemoveReport(const TFolioscope* report) {
    auto& reports = root_->children;
    for (size_t i = 0; i < reports.size(); ++i) {
        if (reports[i]->report != report) continue;
        beginRemoveRows(RootIndex(), static_cast<int>(i), static_cast<int>(i));
        reports.erase(reports.begin() + static_cast<std::ptrdiff_t>(i));
        root_->Renumber();
        endRemoveRows();
        return;
    }
}

TTreeNodeKind TFolderTreeModel::KindOf(const QModelIndex& index) const {
    const TNode* node = NodeOf(index);
    // An invalid index counts as Root.
    return node ? node->kind : TTreeNodeKind::Root;
}

// Climbs parent links from any folder node up to its report node; the root and invalid indices
// give an invalid index.
QModelIndex TFolderTreeModel::ReportRootOf(const QModelIndex& index) const {
    const TNode* node = NodeOf(index);
    if (!node || node->kind == TTreeNodeKind::Root) return {};
    while (node->kind != TTreeNodeKind::Report) node = node->parent;
    return IndexOf(node);
}

TFolioscope* TFolderTreeModel::ReportOf(const QModelIndex& index) const {
    const TNode* node = NodeOf(ReportRootOf(index));
    return node ? node->report : nullptr;
}

TFoldInfo* TFolderTreeModel::FolderOf(const QModelIndex& index) const {
    const TNode* node = NodeOf(index);
    return node ? node->item : nullptr;
}

// Folders are collected from the leaf upward, then appended in reverse after the report path. For
// example, report path "/data/" with folder a holding b gives "/data/a/b/".
std::string TFolderTreeModel::NodePath(const QModelIndex& index) const {
    const TNode* node = NodeOf(index);
    if (!node || node->kind == TTreeNodeKind::Root) return {};
    if (node->kind == TTreeNodeKind::Report) return node->path;
    std::vector<const TNode*> chain;
    for (; node->kind == TTreeNodeKind::Folder; node = node->parent) chain.push_back(node);
    std::string path = node->path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += (*it)->item->FName.view();
        path += '/';
    }
    return path;
}

// May populate `parent` first, which signals row insertions. Then a linear search runs over that
// level. A null item, or an item with no node there, gives an invalid index.
QModelIndex TFolderTreeModel::ChildOf(const QModelIndex& parent, const TFoldInfo* item) {
    TNode* node = NodeOf(parent);
    if (!node || !item) return {};
    if (!node->populated) fetchMore(parent);
    for (const auto& child : node->children)
        if (child->item == item) return IndexOf(child.get());
    return {};
}

bool TFolderTreeModel::IsPopulated(const QModelIndex& index) const {
    const TNode* node = NodeOf(index);
    return node && node->populated;
}

void TFolderTreeModel::SetExpanded(const QModelIndex& index, bool expanded) {
    TNode* node = NodeOf(index);
    // Only folder nodes change image, and nothing is emitted when the state is already the
    // requested one.
    if (!node || node->kind != TTreeNodeKind::Folder || node->expanded == expanded) return;
    node->expanded = expanded;
    emit dataChanged(index, index, {Qt::DecorationRole});
}

// The prefix text is built from the item's stored values and settings.prefix, and the name from
// the folder's name bytes through PathText.
std::unique_ptr<TFolderTreeModel::TNode> TFolderTreeModel::NewFolderNode(
    TNode& parent, TFoldInfo* item, int row, const TTreeSettings& settings) {
    auto child = std::make_unique<TNode>();
    child->kind = TTreeNodeKind::Folder;
    child->parent = &parent;
    child->row = row;
    child->item = item;
    child->prefix = TreePrefixText(*item, settings.prefix);
    child->name = PathText(item->FName.view());
    return child;
}

void TFolderTreeModel::Populate(TNode& node) {
    // Marked populated before anything is signalled, so canFetchMore already refuses this node
    // during its own insertion.
    node.populated = true;
    const TFoldList& list =
        node.kind == TTreeNodeKind::Report ? node.report->FItems : *node.item->FItems;
    const TTreeSettings settings = settings_();
    std::optional<TFolderTotals> levelTotals;  // computed once, for the items' percentages
    std::vector<std::unique_ptr<TNode>> created;
    // Only folder items get nodes. Each gets its totals, and its share only when it has none yet;
    // the level's totals are computed at most once, and only when some item needs them.
    for (TFoldInfo* item : list) {
        if (!item->IsFolder()) continue;
        FolderTotals(item);
        if (!item->FPercentDone()) {
            if (!levelTotals) levelTotals = FolderTotals(list);
            SetFolderPercent(*item, *levelTotals);
        }
        created.push_back(NewFolderNode(node, item, static_cast<int>(created.size()), settings));
    }
    if (created.empty()) {
        // The expand button goes away: a tree view asks hasChildren again on a data change.
        const QModelIndex index = IndexOf(&node);
        emit dataChanged(index, index);
        return;
    }
    // The other levels are sorted already: sorting the new level before it is inserted keeps
    // the whole tree in order without a layout change while a view is expanding.
    node.children = std::move(created);
    // The nodes are sorted while still invisible to views, then taken out so beginInsertRows runs
    // on an empty level. For 3 folders that signals rows 0 to 2.
    SortChildren(node, settings);
    std::vector<std::unique_ptr<TNode>> sorted = std::move(node.children);
    node.children.clear();
    insertingRows_ = true;
    beginInsertRows(IndexOf(&node), 0, static_cast<int>(sorted.size()) - 1);
    node.children = std::move(sorted);
    endInsertRows();
    insertingRows_ = false;
}

// Report nodes below the root keep their order, and every level below is sorted recursively. Both
// sorts are stable, so folders comparing equal keep their previous relative order. Unpopulated
// nodes have no children and end the recursion.
void TFolderTreeModel::SortChildren(TNode& node, const TTreeSettings& settings) {
    auto& children = node.children;
    if (node.kind != TTreeNodeKind::Root) {
        if (settings.sort == TTreeSort::ByName) {
            std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
                return CompareFolderNames(a->name, b->name) < 0;
            });
        } else if (settings.sort == TTreeSort::BySize) {
            // Largest first by the value the prefix shows, units taken into account.
            const TTreeFilter filter = settings.prefix.filter;
            std::stable_sort(
                children.begin(), children.end(), [filter](const auto& a, const auto& b) {
                    return PrefixValue(*a->item, filter) > PrefixValue(*b->item, filter);
                });
        }
        node.Renumber();
    }
    for (auto& child : children) SortChildren(*child, settings);
}

// Persistent indices, including those a view keeps for selection and expansion, are saved as node
// pointers before sorting. Each one is then rebuilt from its node's new row with its old column,
// so it keeps pointing at the same node. With TTreeSort::None nothing is signalled.
void TFolderTreeModel::SortTree() {
    const TTreeSettings settings = settings_();
    if (settings.sort == TTreeSort::None) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<TNode*> nodes;
    nodes.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before) nodes.push_back(NodeOf(index));
    SortChildren(*root_, settings);
    QModelIndexList after;
    after.reserve(before.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        after.push_back(createIndex(nodes[i]->row, before[static_cast<int>(i)].column(), nodes[i]));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The root and unpopulated levels are skipped; an unpopulated level is built from the current list
// on its first fetch anyway.
void TFolderTreeModel::SyncChildren(TNode& node, const TTreeSettings& settings) {
    if (node.kind == TTreeNodeKind::Root || !node.populated) return;
    const TFoldList& list =
        node.kind == TTreeNodeKind::Report ? node.report->FItems : *node.item->FItems;
    std::unordered_set<const TFoldInfo*> folders;
    for (const TFoldInfo* item : list)
        if (item->IsFolder()) folders.insert(item);
    // Nodes of folders that left the list (deleted, moved away) go, from the last one up.
    const QModelIndex parent = IndexOf(&node);
    // The loop walks from the last row up, so a removal never shifts a row still to be visited.
    // Each match is erased from `folders`, leaving only the folders that have no node yet.
    for (int row = static_cast<int>(node.children.size()) - 1; row >= 0; --row) {
        TNode& child = *node.children[static_cast<size_t>(row)];
        if (folders.erase(child.item)) {
            // A kept node takes its possibly renamed name. Its prefix is rebuilt by
            // RefreshTreePrefixes after this pass.
            child.name = PathText(child.item->FName.view());
            continue;
        }
        beginRemoveRows(parent, row, row);
        node.children.erase(node.children.begin() + row);
        node.Renumber();
        endRemoveRows();
    }
    // Folders new in the list (created, moved or copied in) get nodes at the end of the level.
    std::optional<TFolderTotals> levelTotals;
    // New folders are appended in list order; SortTree puts them in place afterwards.
    for (TFoldInfo* item : list) {
        if (!folders.contains(item)) continue;
        FolderTotals(item);
        if (!item->FPercentDone()) {
            if (!levelTotals) levelTotals = FolderTotals(list);
            SetFolderPercent(*item, *levelTotals);
        }
        const int row = static_cast<int>(node.children.size());
        beginInsertRows(parent, row, row);
        node.children.push_back(NewFolderNode(node, item, row, settings));
        endInsertRows();
    }
}

void TFolderTreeModel::RefreshTreePrefixes() {
    const TTreeSettings settings = settings_();
    // The folder nodes follow the snapshot first: a file command may have removed, added or
    // renamed folders of any populated level.
    std::vector<TNode*> levels{root_.get()};
    // Every populated level is synced before any prefix is rebuilt; the walk uses an explicit
    // stack.
    while (!levels.empty()) {
        TNode* node = levels.back();
        levels.pop_back();
        SyncChildren(*node, settings);
        for (auto& child : node->children) levels.push_back(child.get());
    }
    // Report nodes are walked through, but only folder nodes carry a prefix.
    std::vector<TNode*> pending{root_.get()};
    while (!pending.empty()) {
        TNode* node = pending.back();
        pending.pop_back();
        for (auto& child : node->children) {
            if (child->kind == TTreeNodeKind::Folder)
                child->prefix = TreePrefixText(*child->item, settings.prefix);
            pending.push_back(child.get());
        }
    }
    SortTree();
    // Every text may have changed; a view repaints what it shows.
    emit dataChanged(RootIndex(), RootIndex(), {Qt::DisplayRole});
    // One dataChanged per level, because a range has to lie within one parent's children.
    for (const auto& report : root_->children) {
        std::vector<const TNode*> stack{report.get()};
        while (!stack.empty()) {
            const TNode* node = stack.back();
            stack.pop_back();
            if (node->children.empty()) continue;
            emit dataChanged(IndexOf(node->children.front().get()),
                             IndexOf(node->children.back().get()), {Qt::DisplayRole});
            for (const auto& child : node->children) stack.push_back(child.get());
        }
    }
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 exists. The invisible top has exactly one row, the "My Reports" node.
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) return row == 0 ? RootIndex() : QModelIndex();
    const TNode* node = NodeOf(parent);
    if (parent.column() != 0 || row >= static_cast<int>(node->children.size())) return {};
    return IndexOf(node->children[static_cast<size_t>(row)].get());
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const {
    const TNode* node = NodeOf(child);
    return node ? IndexOf(node->parent) : QModelIndex();
}

int TFolderTreeModel::rowCount(const QModelIndex& parent) const {
    // The invisible top holds only the root node.
    if (!parent.isValid()) return 1;
    if (parent.column() != 0) return 0;
    return static_cast<int>(NodeOf(parent)->children.size());
}

int TFolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return true;
    if (parent.column() != 0) return false;
    const TNode* node = NodeOf(parent);
    // An unpopulated node claims children so the view shows an expand button. Once populated, only
    // a level holding nodes keeps it.
    return !node->populated || !node->children.empty();
}

bool TFolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    const TNode* node = NodeOf(parent);
    // No population from inside the notifications of another insertion: a listener that asks
    // to fetch there is answered once the insertion has ended.
    return node && parent.column() == 0 && !node->populated && !insertingRows_;
}

void TFolderTreeModel::fetchMore(const QModelIndex& parent) {
    // Populates only when canFetchMore allows it, so repeated or reentrant requests do nothing.
    if (canFetchMore(parent)) Populate(*NodeOf(parent));
}

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const {
    const TNode* node = NodeOf(index);
    if (!node) return {};
    switch (role) {
        case Qt::DisplayRole:
            // Folder text is the prefix, read as Latin-1 bytes, followed by the name; root and
            // report nodes show the name alone.
            return node->kind == TTreeNodeKind::Folder
                       ? QString::fromLatin1(node->prefix.data(),
                                             static_cast<qsizetype>(node->prefix.size())) +
                             node->name
                       : node->name;
        case Qt::DecorationRole:
            switch (node->kind) {
                case TTreeNodeKind::Root:
                    return rootIcon_;
                case TTreeNodeKind::Report:
                    return node->loaded ? loadedIcon_ : reportIcon_;
                case TTreeNodeKind::Folder:
                    return node->expanded ? openFolderIcon_ : folderIcon_;
            }
            break;
        default:
            break;
    }
    return {};
}

Qt::ItemFlags TFolderTreeModel::flags(const QModelIndex& index) const {
    // Every valid node is enabled and selectable, and none is editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace fscope
