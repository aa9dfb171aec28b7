/*
 * Lays out the File Explorer tab and keeps the list in step with a folder's entries. Show()
 * computes folder totals and shares, filters by the checked radio button, sorts by the stored
 * LVSort1/LVSortOrder1 and hands the rows to TExplorerModel. It then re-selects the same entry
 * pointers that were selected before. Column clicks flip the stored order and re-sort the model in
 * place unless sortLocked_ says no. The context menu is built once from kListMenu through the
 * shared TActionTable.
 */
#include "mainwindow/explorer/ExplorerTab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

#include "common/Options.h"
#include "mainwindow/explorer/ExplorerModel.h"
#include "reports/FolderTotals.h"
#include "uikit/ActionTable.h"
#include "uikit/ColumnLayout.h"
#include "uikit/ShareBar.h"

namespace fscope {

namespace {

// The items of popListView: action, item name, caption; nullptr a separator with that name.
const std::tuple<const char*, const char*, const char*> kListMenu[] = {
    {"actViewAllFiles", "ViewAllFilesList1",
     "&View all files from this folder (including subfolders)"},
    {nullptr, "N1", nullptr},
    {"actOpen", "Open1", "&Open"},
    {"actOpenWith", "OpenWith1", "Open &With..."},
    {"actOpenExp", "OpeninExplorer1", "Open With File &Manager"},
    {"actCmdPrompt", "CommandPromptHere1", "Open Ter&minal Here"},
    {"actNewFolder", "NewFolder1", "Create &New Folder..."},
    {"actFilePrev", "FilePreview2", "File Preview"},
    {nullptr, "MenuItem1", nullptr},
    {"actAddZip", "AddtoZip1", "Add to &Zip..."},
    {"actDelBin", "MovetoRecycleBin2", "Delete to Recycle Bin"},
    {"actCopy", "CopytoAnotherPath1", "Copy to Another Path..."},
    {"actMove", "MoveToAnotherPath3", "Move To Another Path..."},
    {"actRename", "Rename1", "Rename"},
    {nullptr, "N14", nullptr},
    {"actCopyPaths", "Copyselectedpathstoclipboard1", "Copy Selected Path(s) to Clipboard"},
    {nullptr, "N2", nullptr},
    {"actProp", "Properties1", "Properties"},
};

// LVSortOrder1 == 1 means descending; any other stored value reads as ascending.
Qt::SortOrder StoredOrder() {
    return Options().LVSortOrder1 == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
}

}  // namespace

// The model and the action table are held by reference, so both must outlive the tab.
TExplorerTab::TExplorerTab(TExplorerModel& model, TActionTable& actions,
                           std::function<bool()> sortLocked, std::function<bool()> updating,
                           QWidget* parent)
    : QWidget(parent),
      model_(model),
      actions_(actions),
      sortLocked_(std::move(sortLocked)),
      updating_(std::move(updating)) {
    setObjectName("tsDetails");
    auto* viewLabel = new QLabel("View", this);
    rbAllFiles_ = new QRadioButton("Both Files and Folders", this);
    rbAllFiles_->setObjectName("rbAllFiles");
    rbFilesOnly_ = new QRadioButton("Files only", this);
    rbFilesOnly_->setObjectName("rbFilesOnly");
    rbFoldersOnly_ = new QRadioButton("Folders only", this);
    rbFoldersOnly_->setObjectName("rbFoldersOnly");
    rbAllFiles_->setChecked(true);
    auto* radios = new QHBoxLayout;
    radios->addWidget(viewLabel);
    radios->addSpacing(8);
    radios->addWidget(rbAllFiles_);
    radios->addWidget(rbFilesOnly_);
    radios->addWidget(rbFoldersOnly_);
    radios->addStretch(1);
    // Only "Both Files and Folders" and "Files only" consult updating_(). "Folders only" emits
    // viewChanged even while an update runs.
    for (QRadioButton* button : {rbAllFiles_, rbFilesOnly_, rbFoldersOnly_}) {
        const bool respectsUpdating = button != rbFoldersOnly_;
        connect(button, &QRadioButton::clicked, this, [this, respectsUpdating] {
            if (respectsUpdating && updating_()) return;
            emit viewChanged();
        });
    }

    lvwFolders_ = new QTreeView(this);
    lvwFolders_->setObjectName("lvwFolders");
    lvwFolders_->setAccessibleName("File Explorer list");
    lvwFolders_->setModel(&model_);
    lvwFolders_->setRootIsDecorated(false);
    lvwFolders_->setUniformRowHeights(true);
    lvwFolders_->setAlternatingRowColors(true);
    lvwFolders_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwFolders_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With no edit triggers the view never opens an editor by itself; an edit of the Name column
    // has to be started from code.
    lvwFolders_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The share-bar delegate paints only the "% of Parent" column; the other columns use the
    // default painting.
    lvwFolders_->setItemDelegateForColumn(static_cast<int>(TExplorerColumn::PercentOfParent),
                                          new TShareBarDelegate(lvwFolders_));
    QHeaderView* header = lvwFolders_->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(false);
    // Widths are set for every column before KeepColumnsWideEnough and LoadColumns run, so a
    // layout with no stored widths still starts from DefaultWidth.
    for (int column = 0; column < kExplorerColumnCount; ++column)
        header->resizeSection(column, TExplorerModel::DefaultWidth(column));
    const auto column = [](TExplorerColumn c) { return static_cast<int>(c); };
    const QStringList date{kDateTimeSample};
    // The percent column and the three date columns get sample texts ("100.00 %" and
    // kDateTimeSample) as their width references.
    KeepColumnsWideEnough(*header,
                          {{column(TExplorerColumn::PercentOfParent), {"100.00 %"}},
                           {column(TExplorerColumn::LastModified), date},
                           {column(TExplorerColumn::Created), date},
                           {column(TExplorerColumn::LastAccessed), date}},
                          column(TExplorerColumn::PercentOfParent));
    // activated: a double-click and Enter alike.
    connect(lvwFolders_, &QTreeView::activated, this, &TExplorerTab::openRequested);
    connect(header, &QHeaderView::sectionClicked, this, &TExplorerTab::ColumnClicked);

    popListView_ = new QMenu(lvwFolders_);
    popListView_->setToolTipsVisible(true);  // a greyed command tells why
    popListView_->setObjectName("popListView");
    // A null action marks a separator, which still gets the item name as its object name.
    for (const auto& [action, name, caption] : kListMenu) {
        if (action)
            popListView_->addAction(actions_.Item(action, name, caption, popListView_));
        else
            popListView_->addSeparator()->setObjectName(name);
    }
    // Del is this list's own key (a shortcut of the list only): it deletes the selected rows
    // only while the list has the focus.
    lvwFolders_->addAction(actions_.Action("actDelBin"));
    // The menu is shown from ShowContextMenu instead of the default policy, so it can be refused
    // away from the rows and the actions refreshed first.
    lvwFolders_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvwFolders_, &QWidget::customContextMenuRequested, this,
            &TExplorerTab::ShowContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(radios);
    layout->addWidget(lvwFolders_, 1);
}

void TExplorerTab::Show(const TFolioscope* report, const TFoldList& items) {
    // The selection and the current row are captured as entry pointers before SetRows replaces the
    // rows, because row numbers change with the refill.
    const std::vector<TFoldInfo*> selected = SelectedItems();
    const std::unordered_set<const TFoldInfo*> wasSelected(selected.begin(), selected.end());
    const TFoldInfo* current = model_.RowAt(lvwFolders_->currentIndex().row());

    // The share base is the total of every entry in the folder, taken before the radio filter. The
    // shares therefore do not change with "Files only" or "Folders only".
    const double levelSize = items.empty() ? 0 : FolderTotals(items).size;
    std::vector<TFoldInfo*> rows;
    rows.reserve(items.size());
    for (TFoldInfo* item : items) {
        if (item->IsFolder()) {
            // Totals and the percent are computed once per folder node and kept. A later Show with
            // a different levelSize leaves an already stored percent as it was.
            if (!item->FTotalsDone()) FolderTotals(item);
            if (!item->FPercentDone()) {
                item->FItems->FPercent = LevelPercent(*item, levelSize);
                item->FItems->FPercentDone = true;
            }
        }
        const bool wanted = rbFoldersOnly_->isChecked() ? item->IsFolder()
                            : rbFilesOnly_->isChecked() ? !item->IsFolder()
                                                        : true;
        if (wanted) rows.push_back(item);
    }
    // The rows are sorted here because SetRows expects them already in order.
    SortExplorerRows(rows, Options().LVSort1, Options().LVSortOrder1 == 1);
    model_.SetRows(report, std::move(rows), levelSize);

    // The same entries stay selected when the folder is shown again.
    if (wasSelected.empty() && !current) return;
    QItemSelection selection;
    // The loop is linear in rows; each pointer is matched against the set, and entries no longer
    // shown simply find no row.
    for (int row = 0; row < model_.rowCount(); ++row) {
        const TFoldInfo* item = model_.RowAt(row);
        if (wasSelected.count(item))
            selection.select(model_.index(row, 0), model_.index(row, kExplorerColumnCount - 1));
        if (item == current)
            lvwFolders_->selectionModel()->setCurrentIndex(model_.index(row, 0),
                                                           QItemSelectionModel::NoUpdate);
    }
    // ClearAndSelect replaces whatever selection the view kept after the reset with exactly the
    // restored rows.
    lvwFolders_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TExplorerTab::Clear() { model_.Clear(); }

std::vector<TFoldInfo*> TExplorerTab::SelectedItems() const {
    QModelIndexList rows = lvwFolders_->selectionModel()->selectedRows();
    // selectedRows() follows the order of selection, so the rows are sorted to give the row order
    // the callers expect.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<TFoldInfo*> items;
    items.reserve(static_cast<size_t>(rows.size()));
    for (const QModelIndex& index : rows)
        if (TFoldInfo* item = model_.RowAt(index.row())) items.push_back(item);
    return items;
}

TFoldInfo* TExplorerTab::OpenTarget() const {
    const QModelIndex current = lvwFolders_->currentIndex();
    // The root index is passed as the parent because the list is flat.
    if (current.isValid() && lvwFolders_->selectionModel()->isRowSelected(current.row(), {}))
        return model_.RowAt(current.row());
    const std::vector<TFoldInfo*> selected = SelectedItems();
    return selected.empty() ? nullptr : selected.front();
}

void TExplorerTab::ShowSortIndicator() {
    lvwFolders_->header()->setSortIndicator(Options().LVSort1, StoredOrder());
}

void TExplorerTab::ColumnClicked(int column) {
    TOptions& options = Options();
    // A header click may already have moved the indicator, so it is put back to the stored column
    // and order even when sorting is refused.
    if (sortLocked_()) {
        ShowSortIndicator();
        return;
    }
    // Every accepted click flips the order, whichever column is clicked. For example, stored order
    // 0 on column 1 and a click on column 3 give column 3 descending.
    options.LVSortOrder1 = options.LVSortOrder1 == 0 ? 1 : 0;
    options.LVSort1 = column;
    ShowSortIndicator();
    // The options are written before sorting, so the next Show() sorts the same way.
    model_.Sort(column, options.LVSortOrder1 == 1);
}

void TExplorerTab::ShowContextMenu(const QPoint& position) {
    if (!lvwFolders_->indexAt(position).isValid()) return;  // no menu away from the rows
    // The actions are updated on every request, just before the menu pops up.
    actions_.Update();
    popListView_->popup(lvwFolders_->viewport()->mapToGlobal(position));
}

void TExplorerTab::LoadColumns() {
    LoadColumnLayout(*lvwFolders_->header(), Options().Reginfo.ColWidths,
                     Options().Reginfo.ColVisible);
    // Loading a layout can reorder or hide sections, so the indicator is reapplied afterwards from
    // the stored options.
    ShowSortIndicator();
}

void TExplorerTab::SaveColumns() {
    // The widths already stored are passed in alongside the header, and the result replaces them.
    Options().Reginfo.ColWidths =
        SaveColumnLayout(*lvwFolders_->header(), Options().Reginfo.ColWidths);
}

}  // namespace fscope
