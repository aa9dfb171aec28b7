/*
 * Assembles the folder tree panel: a text-only toolbar and two popup menus whose entries all come
 * from the shared action table, a tree view over the shared folder model, and a tab holding the
 * drives summary. Program-driven selection goes through Select, which makes one node both current
 * and selected and scrolls to it, and the view's selectionChanged is relayed as the panel's own
 * signal. The same locked callback is handed to the view, which then refuses the user's clicks,
 * and is checked before lookups, moves and the tree menu. Expanding and collapsing are reported to
 * the model, so it loads children on demand and keeps each node's expanded state.
 */
#include "mainwindow/foldertree/FolderTreePanel.h"

#include <QLayout>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "mainwindow/foldertree/DrivesSummary.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/foldertree/FolderTreeView.h"
#include "uikit/ActionTable.h"

namespace fscope {

namespace {

// One toolbar button: action is the key looked up in the action table, name becomes both the
// action's item name and the button widget's objectName, and hint is set as the tooltip of both.
struct TSmallButton {
    const char* action;
    const char* name;
    const char* text;
    const char* accessibleName;  // what a screen reader says: the two "Size" buttons differ
    const char* hint;
};

// Buttons appear in array order: the sort buttons, a separator, then the prefix buttons. Of the
// six exclusive prefix actions, actFTPWSize gets no button here.
const TSmallButton kSortButtons[] = {
    {"actSortFile", "btn1", "A-Z", "Sort tree by name", "Sort Tree by folder name"},
    {"actSortSize", "btn2", "Size", "Sort tree by size", "Sort tree by folder size"},
};

const TSmallButton kPrefixButtons[] = {
    {"actFTPFileSize", "btn3", "Size", "Prefix file size",
     "Prefix \"file size\" for each folder in folder tree"},
    {"actFTPAlSize", "btn4", "Disk", "Prefix size on disk",
     "Prefix \"size on disk (allocated space)\" for each folder in folder tree"},
    {"actFTPFCount", "btn6", "Count", "Prefix file count",
     "Prefix file count for each folder in folder tree"},
    {"actFTPPer", "btn7", "%", "Prefix percent of parent",
     "Prefix % of parent for each folder in folder tree"},
    {"actFTPNoPref", "btn8", "None", "No prefix", "No prefix"},
};

// The items of popTree: action, item name, caption.
const std::tuple<const char*, const char*, const char*> kTreeMenu[] = {
    {"actTreeExplore", "OpenwithWindowsExplorer3", "Open with File Manager"},
    {"actTreeTerminal", "CommandPromptHere3", "Open Terminal Here"},
    {"actTreeViewAll", "ViewAllfilesincludingsubfolders2",
     "View All files (including sub folders)"},
    {"actSaveAna", "SavetoXML1", "Save to disk"},
    {"actRescan", "Refresh2", "Search and Update"},
    {"actRemTree", "RemovefromFolderTree1", "Remove Disk Report from Tree"},
    {"actCompare", "CompareAnalysiswithsavedfile1", "Compare Analysis with saved file"},
    {"actTreeDelete", "Delete2", "&Delete"},
    {"actTreeProp", "Properties3", "&Properties"},
};

// The items of popDrives, the All Drives Summary's context menu.
const std::tuple<const char*, const char*, const char*> kDrivesMenu[] = {
    {"actDriveGap", "ExplaintheGap2", "E&xplain the Gap..."},
};

}  // namespace

TFolderTreePanel::TFolderTreePanel(TFolderTreeModel& model, TActionTable& actions,
                                   std::function<bool()> locked, QWidget* parent)
    : QWidget(parent), model_(model), actions_(actions), locked_(std::move(locked)) {
    setObjectName("pnlFolderTree");

    pnlSmallTB_ = new QToolBar(this);
    pnlSmallTB_->setObjectName("pnlSmallTB");
    pnlSmallTB_->setAccessibleName("Folder tree toolbar");
    pnlSmallTB_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Every button fits at the panel's start width (none goes to the overflow menu).
    pnlSmallTB_->layout()->setSpacing(0);
    pnlSmallTB_->setContentsMargins(0, 0, 0, 0);
    // widgetForAction returns the button only once the action is in the toolbar, so addAction must
    // come first; the widget then gets its own name, screen-reader name and tooltip.
    auto add = [this](const TSmallButton& button) {
        QAction* item = actions_.Item(button.action, button.name, button.text, pnlSmallTB_);
        item->setToolTip(button.hint);
        pnlSmallTB_->addAction(item);
        QWidget* widget = pnlSmallTB_->widgetForAction(item);
        widget->setObjectName(button.name);
        widget->setAccessibleName(button.accessibleName);
        widget->setToolTip(button.hint);
    };
    for (const TSmallButton& button : kSortButtons) add(button);
    pnlSmallTB_->addSeparator();
    for (const TSmallButton& button : kPrefixButtons) add(button);

    // The view gets the panel's lock callback, so while locked its selectionCommand returns
    // NoUpdate for the user's clicks.
    tvwFolders_ = new TFolderTreeView(locked_, this);
    tvwFolders_->setObjectName("tvwFolders");
    tvwFolders_->setAccessibleName("Folder tree");
    tvwFolders_->setModel(&model_);
    tvwFolders_->setHeaderHidden(true);
    tvwFolders_->setIndentation(20);
    tvwFolders_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwFolders_->setSelectionMode(QAbstractItemView::SingleSelection);
    tvwFolders_->setUniformRowHeights(true);
    tvwFolders_->setExpandsOnDoubleClick(true);
    // With a custom policy a right-click emits customContextMenuRequested, which ShowContextMenu
    // handles, instead of opening a default menu.
    tvwFolders_->setContextMenuPolicy(Qt::CustomContextMenu);

    pcSummary_ = new QTabWidget(this);
    pcSummary_->setObjectName("pcSummary");
    lvwDrives_ = new TDrivesSummary(pcSummary_);
    pcSummary_->addTab(lvwDrives_, "All Drives Summary");
    // The height is capped so the tree, added below with stretch 1, takes the remaining space.
    pcSummary_->setMaximumHeight(170);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 8);
    layout->addWidget(pnlSmallTB_);
    layout->addWidget(tvwFolders_, 1);
    layout->addWidget(pcSummary_);

    // Each menu is a child of the widget it pops over, so Qt deletes it with that widget.
    popTree_ = new QMenu(tvwFolders_);
    popTree_->setToolTipsVisible(true);  // a greyed command tells why
    popTree_->setObjectName("popTree");
    for (const auto& [action, name, caption] : kTreeMenu)
        popTree_->addAction(actions_.Item(action, name, caption, popTree_));

    popDrives_ = new QMenu(lvwDrives_);
    popDrives_->setToolTipsVisible(true);
    popDrives_->setObjectName("popDrives");
    for (const auto& [action, name, caption] : kDrivesMenu)
        popDrives_->addAction(actions_.Item(action, name, caption, popDrives_));
    connect(lvwDrives_, &QWidget::customContextMenuRequested, this,
            &TFolderTreePanel::ShowDrivesMenu);

    // The view has a selection model only after setModel above, so this connection must follow it.
    connect(tvwFolders_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFolderTreePanel::selectionChanged);
    connect(tvwFolders_, &QTreeView::expanded, this, &TFolderTreePanel::Expanded);
    connect(tvwFolders_, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { model_.SetExpanded(index, false); });
    connect(tvwFolders_, &QWidget::customContextMenuRequested, this,
            &TFolderTreePanel::ShowContextMenu);
    // The root is expanded at once so its report nodes show; Expanded ignores the root, so the
    // model records nothing for it.
    tvwFolders_->expand(model_.RootIndex());
}

// Width is the toolbar's preferred width plus the layout's side margins: a 300-pixel toolbar with
// margins 5 and 5 gives 310. The height and any larger width come from the base hint.
QSize TFolderTreePanel::minimumSizeHint() const {
    const QMargins margins = layout()->contentsMargins();
    const int toolbar = pnlSmallTB_->sizeHint().width() + margins.left() + margins.right();
    return QWidget::minimumSizeHint().expandedTo(QSize(toolbar, 0));
}

QModelIndex TFolderTreePanel::SelectedNode() const {
    // Single selection leaves at most one row selected, so the first selected index is the node.
    const QModelIndexList selected = tvwFolders_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.front();
}

// Select does not consult locked_ itself; callers that must respect the lock check it first.
void TFolderTreePanel::Select(const QModelIndex& node) {
    // The selected node and the current row are one: both move together.
    tvwFolders_->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    tvwFolders_->scrollTo(node);
}

void TFolderTreePanel::Expanded(const QModelIndex& index) {
    // The root's expansion is not passed to the model.
    if (model_.KindOf(index) == TTreeNodeKind::Root) return;
    // The node's children are loaded from the model before its expanded state is recorded.
    if (model_.canFetchMore(index)) model_.fetchMore(index);
    model_.SetExpanded(index, true);
}

void TFolderTreePanel::AddReport(TFolioscope* report, const std::string& path, bool loaded) {
    // Expanding the root first makes the new top-level node visible; expanding the node then loads
    // its children through Expanded before it is selected.
    const QModelIndex node = model_.AddReport(report, path, loaded);
    tvwFolders_->expand(model_.RootIndex());
    tvwFolders_->expand(node);
    Select(node);
}

void TFolderTreePanel::RemoveReport(const TFolioscope* report) { model_.RemoveReport(report); }

bool TFolderTreePanel::SelectReport(const TFolioscope* report) {
    const QModelIndex root = model_.RootIndex();
    // Reports are the root's direct children, so only that level is scanned, matching by pointer.
    for (int row = 0; row < model_.rowCount(root); ++row) {
        const QModelIndex node = model_.index(row, 0, root);
        if (model_.ReportOf(node) != report) continue;
        Select(node);
        return true;
    }
    return false;
}

// Walks down from the selected node one level at a time: at each level it loads all children,
// returns the child whose NodePath equals path, or descends into the first one whose NodePath is a
// prefix of it. With /home/ selected and path /home/a/b/, child /home/a/ becomes next, then
// /home/a/b/ matches and is returned. Nodes expanded on the way stay expanded even when nothing
// matches.
QModelIndex TFolderTreePanel::FindFolderPath(const std::string& path) {
    QModelIndex node = SelectedNode();
    if (locked_() || !node.isValid()) return {};
    // Every NodePath ends in '/', so a prefix match is a match of whole folder names.
    for (;;) {
        tvwFolders_->expand(node);
        while (model_.canFetchMore(node)) model_.fetchMore(node);
        QModelIndex next;
        // The loop stops at the first prefix match; an exact match returns at once.
        for (int row = 0; row < model_.rowCount(node) && !next.isValid(); ++row) {
            const QModelIndex child = model_.index(row, 0, node);
            const std::string childPath = model_.NodePath(child);
            if (childPath == path) return child;
            if (path.starts_with(childPath)) next = child;
        }
        // No child leads toward path, so it is not below the selected node.
        if (!next.isValid()) return {};
        node = next;
    }
}

bool TFolderTreePanel::SelectFound(const QModelIndex& node) {
    if (locked_() || !node.isValid()) return false;
    tvwFolders_->expand(node);
    Select(node);
    return true;
}

bool TFolderTreePanel::SelectChildFolder(const TFoldInfo* folder) {
    const QModelIndex node = SelectedNode();
    if (locked_() || !node.isValid()) return false;
    // Expanding goes through Expanded, which fetches the children ChildOf searches.
    tvwFolders_->expand(node);
    const QModelIndex child = model_.ChildOf(node, folder);
    if (!child.isValid()) return false;
    Select(child);
    return true;
}

bool TFolderTreePanel::OneLevelUp() {
    const QModelIndex node = SelectedNode();
    if (!node.isValid()) return false;
    // A lock, or a selected node that is not a folder, ends the command with true: it counts as
    // handled but changes nothing, while false means no node is selected.
    if (locked_() || model_.KindOf(node) != TTreeNodeKind::Folder) return true;
    // Depth-first with an explicit stack: each popped node is collapsed and its loaded children
    // are pushed, so the whole loaded subtree ends collapsed and shows closed when it is opened
    // again.
    std::vector<QModelIndex> pending{node};
    while (!pending.empty()) {
        const QModelIndex current = pending.back();
        pending.pop_back();
        tvwFolders_->collapse(current);
        for (int row = 0; row < model_.rowCount(current); ++row)
            pending.push_back(model_.index(row, 0, current));
    }
    Select(node.parent());
    // Focus returns to the tree so the keyboard continues from the parent.
    tvwFolders_->setFocus();
    return true;
}

void TFolderTreePanel::ShowContextMenu(const QPoint& position) {
    // While a scan holds the selection no menu opens: it would act on another node than the
    // one under the mouse.
    if (locked_()) return;
    // indexAt gives an invalid index over empty space, and no menu opens there.
    const QModelIndex under = tvwFolders_->indexAt(position);
    if (!under.isValid()) return;
    // The node is selected before Update, so Update and the menu's commands both work on the node
    // under the mouse.
    Select(under);
    actions_.Update();
    // The request's position is in viewport coordinates, hence the viewport's mapToGlobal.
    popTree_->popup(tvwFolders_->viewport()->mapToGlobal(position));
}

void TFolderTreePanel::ShowDrivesMenu(const QPoint& position) {
    QTreeWidgetItem* under = lvwDrives_->itemAt(position);
    if (!under) return;
    // The row under the mouse becomes current, so actDriveGap's availability and handler read its
    // mount point through SelectedMountPoint.
    lvwDrives_->setCurrentItem(under);
    actions_.Update();
    popDrives_->popup(lvwDrives_->viewport()->mapToGlobal(position));
}

// Indices follow the order in which the prefix and sort actions are numbered when they are added
// to the table: treeFilter 2 checks actFTPWSize, treeSort 1 checks actSortSize. Out-of-range
// values check nothing, and each set is an exclusive group, so checking one unchecks the rest.
void TFolderTreePanel::ShowTreeSettings(int treeFilter, int treeSort) {
    const char* const filters[] = {"actFTPFileSize", "actFTPAlSize", "actFTPWSize",
                                   "actFTPFCount",   "actFTPPer",    "actFTPNoPref"};
    const char* const sorts[] = {"actSortFile", "actSortSize", "actNoSort"};
    if (treeFilter >= 0 && treeFilter < 6) actions_.Action(filters[treeFilter])->setChecked(true);
    if (treeSort >= 0 && treeSort < 3) actions_.Action(sorts[treeSort])->setChecked(true);
}

}  // namespace fscope
