/*
 * Builds the Changes page and keeps at most one comparison, which it feeds to a TChangesModel
 * shown in a tree view. For comparisons of reports, byNode_ maps each newer-report node to its
 * change-tree folder. FollowSelection uses that map to show the folder picked in the main folder
 * tree. The comparison is rebuilt or dropped when the store reports an edit, a removal or an
 * update job on either report, since the change tree points at both reports' nodes. The model must
 * stop using the tree before any comparison is replaced or freed, which is why ShowNothing comes
 * first everywhere. The buttons collect the changed files under a row for the File Viewer, write
 * the whole tree as CSV, or close the comparison.
 */
#include "mainwindow/changes/ChangesTab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "common/AppPaths.h"
#include "common/Options.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "compare/ChangeText.h"
#include "compare/CompareReports.h"
#include "engine/Folioscope.h"
#include "fileops/EntriesGone.h"
#include "mainwindow/changes/ChangesModel.h"
#include "mainwindow/view/MainView.h"
#include "platform/AtomicFile.h"
#include "uikit/AppTexts.h"
#include "uikit/ColumnLayout.h"
#include "uikit/ShareBar.h"
#include "uikit/WaitCursor.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

constexpr const char* kCsvFilter = "CSV file (*.csv)";
// Starting widths, indexed by column number like TChangesColumn.
constexpr int kColumnWidths[kChangesColumnCount] = {200, 85, 85, 125, 70, 75, 90};

}  // namespace

// Defined here, where TFolioscope is a complete type, because the unique_ptr member must destroy
// one.
TComparison::TComparison() = default;
TComparison::~TComparison() = default;

TChangesTab::TChangesTab(IMainView& view, QTabWidget& pages)
    : QWidget(&pages), view_(view), pages_(pages) {
    setObjectName("tsChanges");
    setAccessibleName("Changes");
    // The lambda reads Options on every size text, so the model follows later changes of unit or
    // decimals.
    model_ = new TChangesModel(
        [] {
            return std::pair{Options().SizeType, Options().Reginfo.Decimals};
        },
        this);

    lblChanges_ = new QLabel(this);
    lblChanges_->setObjectName("lblChanges");
    lblChanges_->setTextFormat(Qt::PlainText);
    lblChanges_->setWordWrap(true);
    QFont bold = lblChanges_->font();
    bold.setBold(true);
    lblChanges_->setFont(bold);

    tvwChanges_ = new QTreeView(this);
    tvwChanges_->setObjectName("tvwChanges");
    tvwChanges_->setAccessibleName("Changed folders");
    tvwChanges_->setModel(model_);
    tvwChanges_->setUniformRowHeights(true);
    tvwChanges_->setAllColumnsShowFocus(true);
    tvwChanges_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvwChanges_->setSelectionMode(QAbstractItemView::SingleSelection);
    tvwChanges_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwChanges_->setExpandsOnDoubleClick(false);  // a double-click lists the files
    // The model gives this column's share under kRawValueRole for its bar.
    tvwChanges_->setItemDelegateForColumn(static_cast<int>(TChangesColumn::Change),
                                          new TShareBarDelegate(tvwChanges_));
    // Columns keep their set widths instead of the last one filling the view.
    tvwChanges_->header()->setStretchLastSection(false);
    for (int column = 0; column < kChangesColumnCount; ++column)
        tvwChanges_->setColumnWidth(column, kColumnWidths[column]);
    // Wide values: sizes in MB, changes beyond 1000 %, counts with folders.
    const auto column = [](TChangesColumn c) { return static_cast<int>(c); };
    const QStringList counts{"99999 (+999 folders)"};
    KeepColumnsWideEnough(*tvwChanges_->header(),
                          {{column(TChangesColumn::Then), {"1023.99 MB"}},
                           {column(TChangesColumn::Now), {"1023.99 MB"}},
                           {column(TChangesColumn::Change), {"+1023.99 MB"}},
                           {column(TChangesColumn::ChangePercent), {"+1000.0 %", "new"}},
                           {column(TChangesColumn::New), counts},
                           {column(TChangesColumn::Removed), counts}},
                          column(TChangesColumn::Change));

    btnFiles_ = new QPushButton("&View Changed Files", this);
    btnFiles_->setObjectName("btnChangesFiles");
    btnExport_ = new QPushButton("E&xport as CSV...", this);
    btnExport_->setObjectName("btnChangesExport");
    btnClose_ = new QPushButton("C&lose Comparison", this);
    btnClose_->setObjectName("btnChangesClose");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnFiles_);
    buttons->addWidget(btnExport_);
    buttons->addStretch(1);
    buttons->addWidget(btnClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblChanges_);
    layout->addWidget(tvwChanges_, 1);
    layout->addLayout(buttons);

    // Every handler shows what it throws, as the window's commands do.
    const auto guarded = [](void (TChangesTab::*handler)(), TChangesTab* tab) {
        return [handler, tab] {
            try {
                (tab->*handler)();
            } catch (const std::exception& error) {
                Prompt().MessageBox(error.what(), kAppTitle, TMsgIcon::Error);
            }
        };
    };
    connect(tvwChanges_, &QTreeView::doubleClicked, this,
            guarded(&TChangesTab::ViewChangedFiles, this));
    connect(btnFiles_, &QPushButton::clicked, this, guarded(&TChangesTab::ViewChangedFiles, this));
    connect(btnExport_, &QPushButton::clicked, this, guarded(&TChangesTab::ExportCsv, this));
    connect(btnClose_, &QPushButton::clicked, this, &TChangesTab::Clear);
    // Following the current row keeps View Changed Files enabled only while a row is current.
    connect(tvwChanges_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TChangesTab::UpdateButtons);
    // The store and the job list signal when a report leaves or starts updating, so a comparison
    // pointing into it can be dropped.
    connect(&view_.Reports(), &TReportStore::reportRemoving, this, &TChangesTab::ReportRemoving);
    connect(&view_.Jobs(), &TReportJobs::started, this, &TChangesTab::JobStarted);

    hide();  // a page of `pages` only while it holds a comparison
    UpdateButtons();
}

// The model and view are child widgets and outlive the members. Emptying the model first means
// nothing reads the tree after comparison_ frees it.
TChangesTab::~TChangesTab() { model_->ShowNothing(); }

void TChangesTab::Show(std::unique_ptr<TComparison> comparison) {
    // The model is emptied before the old comparison is freed by the assignment below.
    model_->ShowNothing();
    comparison_ = std::move(comparison);
    IndexFolders();
    // The tab is added once, the first time a comparison is shown after a Clear.
    if (pages_.indexOf(this) < 0) pages_.addTab(this, kCaption);
    pages_.setCurrentWidget(this);
    FollowSelection();
}

void TChangesTab::IndexFolders() {
    byNode_.clear();
    const auto& folders = comparison_->tree.Folders();
    // emplace keeps the first folder met for a repeated node.
    for (uint32_t n = 0; n < folders.size(); ++n) byNode_.emplace(folders[n].newer, n);
}

void TChangesTab::ReportEdited(const TFolioscope* report) {
    if (!Uses(report)) return;
    // The tree is about to be replaced, so the model lets go of it first.
    model_->ShowNothing();
    // An older report loaded for the comparison lives outside the tree: it counts hard-linked
    // files as the newer one does.
    TFolioscope* owned = comparison_->ownedOlder.get();
    if (owned && owned->Links().CountOnce() != comparison_->newer->Links().CountOnce())
        owned->SetLinksOnce(comparison_->newer->Links().CountOnce());
    try {
        TWaitCursor wait;
        // If the reports can no longer be compared, the comparison is dropped and the tab closed.
        comparison_->tree = CompareReports(*comparison_->older, *comparison_->newer);
    } catch (const ECompareError&) {
        Clear();
        return;
    }
    // The rebuilt tree has new folder numbers, so the map and the shown rows are rebuilt.
    IndexFolders();
    FollowSelection();
}

void TChangesTab::Clear() {
    model_->ShowNothing();
    byNode_.clear();
    comparison_.reset();
    lblChanges_->clear();
    if (const int page = pages_.indexOf(this); page >= 0) {
        // The first page is made current before the removal, so removing the current page does not
        // leave another tab current.
        if (pages_.currentIndex() == page) pages_.setCurrentIndex(0);
        pages_.removeTab(page);
        // removeTab leaves the widget alive; hiding keeps it from showing as a loose child.
        hide();
    }
    UpdateButtons();
}

bool TChangesTab::Uses(const TFolioscope* report) const {
    // A null report never matches, even though a history comparison holds null pointers for both
    // reports.
    return comparison_ && report && (report == comparison_->newer || report == comparison_->older);
}

void TChangesTab::ReportRemoving(const TFolioscope* report) {
    if (Uses(report)) Clear();
}

void TChangesTab::JobStarted() {
    // An update rewrites the nodes the change tree points to.
    if (!comparison_) return;
    const TReportStore& store = view_.Reports();
    if (store.UseOf(comparison_->newer) == TReportUse::Updating ||
        store.UseOf(comparison_->older) == TReportUse::Updating)
        Clear();
}

void TChangesTab::FollowSelection() {
    if (!comparison_) return;
    // A comparison without a newer report comes from the history store and ignores the tree
    // selection.
    if (!comparison_->newer) return ShowStoredComparison();
    const TScope scope = view_.SelectedScope();
    if (scope != TScope::Report && scope != TScope::Folder) return;  // "My Reports": kept
    const TChangeTree& tree = comparison_->tree;
    const QString since = PathText(comparison_->olderCaption);
    // Any other report, or a node of it, gets only a hint naming the compared report.
    if (view_.SelectedReport() != comparison_->newer) {
        model_->ShowNothing();
        lblChanges_->setText("This comparison is of the report of \"" +
                             PathText(comparison_->newer->FRootPath) + "\" with " + since +
                             ": select that report or one of its folders in the folder tree.");
    } else if (const auto found = byNode_.find(view_.SelectedFolder()); found == byNode_.end()) {
        model_->ShowNothing();
        lblChanges_->setText("Nothing changed in \"" + PathText(view_.CurrentPath()) + "\" since " +
                             since + ".");
    } else {
        model_->Show(&tree, found->second);
        const TFolderChange& folder = tree.Folders()[found->second];
        const TChangeCounts& counts = folder.changes;
        lblChanges_->setText(
            "Changes in \"" + PathText(tree.FolderPath(found->second)) + "\" since " + since +
            ": " + PathText(model_->ChangeText(folder.SizeChange())) + "; " +
            QString::number(counts.newFiles) + " new, " + QString::number(counts.removedFiles) +
            " removed and " + QString::number(counts.ChangedFiles()) + " changed files.");
        const QModelIndex top = model_->TopIndex();
        // The top row is expanded and made current, which also enables View Changed Files.
        tvwChanges_->expand(top);
        tvwChanges_->setCurrentIndex(top);
    }
    UpdateButtons();
}

void TChangesTab::ShowStoredComparison() {
    const TChangeTree& tree = comparison_->tree;
    // Folder 0 is the tree's root, shown whatever the folder tree selects.
    model_->Show(&tree, 0);
    const TFolderChange& top = tree.Root();
    lblChanges_->setText(
        "Changes in \"" + PathText(tree.RootPath()) + "\" from " +
        PathText(comparison_->olderCaption) + " to " + PathText(comparison_->newerCaption) +
        " (recorded folders only): " + PathText(model_->ChangeText(top.SizeChange())) + "; " +
        QString::number(top.changes.newFolders) + " new and " +
        QString::number(top.changes.removedFolders) + " removed folders.");
    const QModelIndex index = model_->TopIndex();
    tvwChanges_->expand(index);
    tvwChanges_->setCurrentIndex(index);
    UpdateButtons();
}

void TChangesTab::UpdateButtons() {
    // A comparison from the history store knows folders only.
    const bool files = comparison_ && !comparison_->tree.FolderLevel();
    // Listing files needs both a file-level comparison and a current row. Export needs only a
    // comparison.
    btnFiles_->setEnabled(files && tvwChanges_->currentIndex().isValid());
    btnExport_->setEnabled(comparison_ != nullptr);
}

TFileList TChangesTab::ChangedFiles(uint32_t folder) const {
    TFileList list;
    if (!comparison_ || comparison_->tree.FolderLevel() ||
        folder >= comparison_->tree.Folders().size())
        return list;
    const TChangeTree& tree = comparison_->tree;
    const auto& folders = tree.Folders();
    const auto& files = tree.Files();
    // The folder's subtree is a run of the depth-first records; its files are the run's files.
    uint32_t after = kNoFolder;
    // This walks up from the folder until one of its ancestors, or the folder itself, has a next
    // sibling. That sibling's first file ends the run. Example: folder 3 has no sibling but its
    // parent's sibling is folder 7, so the run is files from folders[3].firstFile up to
    // folders[7].firstFile. If no ancestor has a sibling, the run goes to the last file.
    for (uint32_t f = folder; f != kNoFolder && after == kNoFolder; f = folders[f].parent)
        after = folders[f].nextSibling;
    const size_t end = after == kNoFolder ? files.size() : folders[after].firstFile;
    std::vector<const TFileChange*> changed;
    // Every kind of change, as the summary counts them and the CSV lists them.
    for (size_t n = folders[folder].firstFile; n < end; ++n) changed.push_back(&files[n]);
    // Largest change of size first, whatever its sign; ties keep the tree's order.
    std::stable_sort(changed.begin(), changed.end(),
                     [](const TFileChange* a, const TFileChange* b) {
                         return std::fabs(a->SizeChange()) > std::fabs(b->SizeChange());
                     });
    // A file command may have taken a new or changed file out of the report since: it is not
    // offered again.
    std::vector<TFoldInfo*> present;
    for (const TFileChange* file : changed)
        if (file->newer) present.push_back(const_cast<TFoldInfo*>(file->newer));
    // Only files still present in the newer report go to EntriesGone. Removed files have no newer
    // node and are always kept.
    const std::vector<TFoldInfo*> goneList = EntriesGone(*comparison_->newer, present);
    const std::unordered_set<const TFoldInfo*> gone(goneList.begin(), goneList.end());
    int64_t added = 0, modified = 0, removed = 0;
    for (const TFileChange* file : changed) {
        if (file->newer && gone.contains(file->newer)) continue;
        // The viewer lists nodes; a removed file is the older report's node, never changed.
        auto* node = const_cast<TFoldInfo*>(file->newer ? file->newer : file->older);
        list.files.push_back(node);
        if (file->kind == TFileChangeKind::Removed) {
            // Removed files are marked, so the viewer can tell older-report nodes apart.
            list.removed.insert(node);
            ++removed;
        } else {
            // Every kind other than New and Removed counts as changed.
            ++(file->kind == TFileChangeKind::New ? added : modified);
        }
    }
    list.title = "Files changed in " + tree.FolderPath(folder) + " since " +
                 comparison_->olderCaption + ": " + std::to_string(added) + " new, " +
                 std::to_string(modified) + " changed, " + std::to_string(removed) + " removed";
    return list;
}

void TChangesTab::ViewChangedFiles() {
    const uint32_t folder = model_->FolderOf(tvwChanges_->currentIndex());
    if (!comparison_ || folder == kNoFolder || comparison_->tree.FolderLevel()) return;
    // No list is made while a job is using either report.
    if (view_.Reports().InUse(comparison_->newer) || view_.Reports().InUse(comparison_->older)) {
        ShowMessageBox(kJobRunningMessage);
        return;
    }
    TFileList list = ChangedFiles(folder);
    if (list.files.empty()) {
        Prompt().MessageBox("No file was added, changed or removed in " +
                                comparison_->tree.FolderPath(folder) + ".",
                            kListMessageCaption, TMsgIcon::Warning);
        return;
    }
    view_.ShowFileList(std::move(list));
}

void TChangesTab::ExportCsv() {
    if (!comparison_) return;
    const std::optional<TSaveChoice> choice =
        AskSaveFile("Export Changes as CSV", HomeFolder() + "changes.csv", kCsvFilter);
    // An empty path is treated like a cancelled dialog.
    if (!choice || choice->path.empty()) return;
    TAtomicFile file(choice->path);
    WriteChangeCsv(comparison_->tree, [&file](std::string_view piece) { file.Write(piece); });
    // The file is committed only after the whole CSV has been written. If writing throws, the
    // guarded handler shows the error and Commit is not reached.
    file.Commit();
    ShowMessageBox("Changes exported to file : " + choice->path);
}

}  // namespace fscope
