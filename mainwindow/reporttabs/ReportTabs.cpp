/*
 * Owns the TReports collection and the eight TReportTab pages, and decides when a tab's report is
 * computed. TabShown, Refresh and BasisChanged pass through the same gate: a report tab must be
 * visible, the File Explorer must list rows, and the selected report or folder node must have a
 * report no job uses. Then the scope is taken from the selection and the tab computes. The context
 * menu commands check again, through ReportIdle and TargetFolder, that the scope's report is idle
 * and a row is targeted before they read report data. The All Folders column layout is loaded from
 * and saved to Options.
 */
#include "mainwindow/reporttabs/ReportTabs.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>

#include "common/CustomTypes.h"
#include "common/Options.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "common/ShellServices.h"
#include "common/SystemHelpers.h"
#include "export/ClipboardText.h"
#include "fileops/FileCommands.h"
#include "mainwindow/fileactions/PropertiesWindow.h"
#include "mainwindow/reporttabs/ReportTab.h"
#include "mainwindow/view/ListFocus.h"
#include "mainwindow/view/MainView.h"
#include "reports/FileCategories.h"
#include "uikit/ActionTable.h"
#include "uikit/AppTexts.h"
#include "uikit/ColumnLayout.h"
#include "viewer/ReportRowFiles.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

// Tab() indexes tabs_ by the kind's value, and tabs_[n] holds kKinds[n]. So this order must match
// TReportKind's numbering, and kCaptions must follow it.
constexpr TReportKind kKinds[] = {
    TReportKind::FileTypes, TReportKind::Attr,  TReportKind::Size, TReportKind::Date,
    TReportKind::Time,      TReportKind::Owner, TReportKind::Sp,   TReportKind::AllFolders};
constexpr const char* kCaptions[] = {"File Types",
                                     "Attributes",
                                     "File Size",
                                     "File Date",
                                     "File Time",
                                     "File Ownership",
                                     "Custom Types Summary",
                                     "All Folders and SubFolders List"};

// The items of popAllFold: action, item name, caption.
constexpr std::tuple<const char*, const char*, const char*> kFolderMenu[] = {
    {"actViewFiles", "MenuItem4", "&View Files List"},
    {"actFoldOpenTree", "OpeninFolderTree1", "Open in &Folder Tree"},
    {"actFoldOpenParent", "OpenParentinFolderTree1", "Open &Parent in Folder Tree"},
    {"actFoldExplore", "OpenwithWindowsExplorer2", "Open with File &Manager"},
    {"actFoldTerminal", "CommandPromptHere4", "Open Ter&minal Here"},
    {"actFoldCopyPaths", "CopySelectedPathstoClipboard3", "Copy &Selected Path(s) to Clipboard"},
    {"actFoldProp", "Properties4", "P&roperties"},
};

}  // namespace

TReportTabs::TReportTabs(IMainView& view, TActionTable& actions, QTabWidget& pages)
    : view_(view),
      actions_(actions),
      pages_(pages),
      reports_(std::make_unique<TReports>(Options(), CustTypes())) {
    // Column clicks wait while a scan, load or update may rebuild what they would sort.
    reports_->SetJobRunning([&view] { return view.Jobs().Busy() || view.Jobs().Updating(); });

    // Both menus are parented to `pages`, so Qt deletes them with the tab widget, not with this
    // object.
    popAna_ = new QMenu(&pages);
    popAna_->setToolTipsVisible(true);  // a greyed command tells why
    popAna_->setObjectName("popAna");
    popAna_->addAction(actions_.Item("actViewFiles", "ViewDetails1", "View Files List", popAna_));
    popAllFold_ = new QMenu(&pages);
    popAllFold_->setToolTipsVisible(true);  // a greyed command tells why
    popAllFold_->setObjectName("popAllFold");
    for (const auto& [action, name, caption] : kFolderMenu)
        popAllFold_->addAction(actions_.Item(action, name, caption, popAllFold_));

    for (size_t n = 0; n < std::size(kKinds); ++n) {
        auto* tab = new TReportTab(kKinds[n], *reports_, view_, &pages);
        tabs_[n] = tab;
        tab->SetContextMenu(kKinds[n] == TReportKind::AllFolders ? popAllFold_ : popAna_);
        pages.addTab(tab, kCaptions[n]);
        connect(tab, &TReportTab::rowActivated, this, &TReportTabs::ViewFilesList);
        // The lambda captures the tab, so BasisChanged knows which tab's radio button was clicked.
        connect(tab, &TReportTab::basisChanged, this, [this, tab] { BasisChanged(*tab); });
        connect(tab, &TReportTab::contextMenuOpening, this, [this] { actions_.Update(); });
    }
    // This is connected after every addTab, so building the tabs never runs TabShown.
    connect(&pages, &QTabWidget::currentChanged, this, &TReportTabs::TabShown);
}

TReportTabs::~TReportTabs() {
    // The tabs go first: they are views of the reports. Removing them shows no other tab.
    disconnect(&pages_, nullptr, this, nullptr);
    for (TReportTab*& tab : tabs_) {
        // TReports drops its pointer to the view before the tab is deleted. reports_ itself is
        // destroyed only after this body, as a member.
        reports_->SetView(tab->Kind(), nullptr);
        delete tab;
        tab = nullptr;
    }
}

// Returns null while the current page is not one of the eight tabs. Entries already deleted and
// nulled by the destructor are skipped.
TReportTab* TReportTabs::VisibleTab() const {
    for (TReportTab* tab : tabs_)
        if (tab && pages_.currentWidget() == tab) return tab;
    return nullptr;
}

QWidget* TReportTabs::CurrentPage() const { return pages_.currentWidget(); }

void TReportTabs::UseSelectedScope() {
    const TScope scope = view_.SelectedScope();
    // Report maps to 1, Folder to 2, and anything else to 0.
    const int level = scope == TScope::Report ? 1 : scope == TScope::Folder ? 2 : 0;
    if (level == 0) return;  // "My Reports": the folder shown before stays the scope
    reports_->SetScope(ReportScope(level, view_.SelectedReport(), view_.SelectedFolder()));
}

void TReportTabs::ForgetReport(const TFolioscope* report) {
    // Only a scope that points into the leaving report is reset; another report's lists stay.
    if (reports_->Scope().report != report) return;
    reports_->Reset();
    reports_->SetScope({});
}

namespace {
// A report or folder node is selected and no job uses its report.
bool IdleNodeSelected(IMainView& view) {
    // Both conditions must hold; a folder node of a report some job holds does not count.
    const TScope scope = view.SelectedScope();
    return (scope == TScope::Report || scope == TScope::Folder) &&
           !view.Reports().InUse(view.SelectedReport());
}
}  // namespace

void TReportTabs::Refresh() {
    // Reset clears the Done flags first, so Compute below does not skip the visible report.
    reports_->Reset();
    ComputeVisible();
}

void TReportTabs::ComputeVisible() {
    TReportTab* tab = VisibleTab();
    if (!tab || view_.ExplorerRows().empty() || !IdleNodeSelected(view_)) return;
    UseSelectedScope();
    tab->Compute(TReportTab::TReason::Refresh);
}

void TReportTabs::TabShown() {
    TReportTab* tab = VisibleTab();
    if (!tab) return;
    const TScope scope = view_.SelectedScope();
    // With neither a report nor a folder node selected, the tab keeps its rows untouched.
    if (scope != TScope::Report && scope != TScope::Folder) return;  // "My Reports": kept
    // An empty File Explorer (an empty folder, or a report in use) shows an empty report
    // rather than the rows of a folder shown before.
    if (view_.ExplorerRows().empty() || !IdleNodeSelected(view_)) {
        tab->ShowNothing();
        return;
    }
    UseSelectedScope();
    tab->Compute(TReportTab::TReason::Shown);
}

void TReportTabs::BasisChanged(TReportTab& tab) {
    // No report, no reports at all, or a busy or unselected node leaves the tab showing the
    // previous basis's rows, even though the radio button has moved.
    if (!view_.Reports().CurReport() || view_.Reports().Empty() || !IdleNodeSelected(view_)) return;
    UseSelectedScope();
    tab.Compute(TReportTab::TReason::BasisChanged);
}

// ---- commands ---------------------------------------------------------------------------

bool TReportTabs::ReportIdle() const {
    const TFolioscope* report = reports_->Scope().report;
    // A null scope report counts as busy, as does any update job.
    return report && !view_.Reports().InUse(report) && !view_.Jobs().Updating();
}

bool TReportTabs::RowSelected() const {
    const TReportTab* tab = VisibleTab();
    return tab && ReportIdle() && tab->TargetRow().has_value();
}

bool TReportTabs::FolderRowSelected() const { return TargetFolder() != nullptr; }

const TAllFoldInfo* TReportTabs::TargetFolder() const {
    const TReportTab* tab = VisibleTab();
    if (!tab || tab->Kind() != TReportKind::AllFolders || !ReportIdle()) return nullptr;
    const std::optional<size_t> row = tab->TargetRow();
    // A row past the end of the folder list gives null rather than an out-of-range read, for
    // example a selection left over from a longer list.
    if (!row || *row >= reports_->AllFoldList().size()) return nullptr;
    return reports_->AllFoldList()[*row];
}

void TReportTabs::ViewFilesList() {
    // Not while the report is in use: the list would walk a tree a job is changing.
    const TReportTab* tab = VisibleTab();
    if (!tab || !ReportIdle()) return;
    const std::optional<size_t> row = tab->TargetRow();
    if (!row) return;
    const int basis = tab->Basis();
    // A tab without radio buttons passes basis 0. An outcome that is neither Show nor Message does
    // nothing.
    const TListOutcome outcome = ReportRowFiles(*reports_, tab->Kind(), *row, basis < 0 ? 0 : basis,
                                                Options(), CustTypes(), CurrentDateTime());
    if (outcome.kind == TListOutcome::Kind::Show)
        emit fileListRequested(outcome.list);
    else if (outcome.kind == TListOutcome::Kind::Message)
        Prompt().MessageBox(outcome.message, kListMessageCaption, TMsgIcon::Warning);
}

void TReportTabs::OpenInFolderTree() {
    if (const TAllFoldInfo* folder = TargetFolder()) view_.SelectFolderPath(folder->FPath);
}

void TReportTabs::OpenParentInFolderTree() {
    const TAllFoldInfo* folder = TargetFolder();
    if (!folder) return;
    // The path without its last name and the separator after it.
    const size_t cut = folder->FName.size() + 1;
    if (folder->FPath.size() <= cut) return;
    view_.SelectFolderPath(folder->FPath.substr(0, folder->FPath.size() - cut));
}

void TReportTabs::ExploreFolder() {
    if (const TAllFoldInfo* folder = TargetFolder()) ExplorePathOrSay(folder->FPath);
}

void TReportTabs::TerminalHere() {
    const TAllFoldInfo* folder = TargetFolder();
    if (!folder) return;
    std::string error;
    // OpenCommandPrompt fills `error` only for the message shown on failure.
    if (!OpenCommandPrompt(folder->FPath, error))
        Prompt().MessageBox(error, kAppTitle, TMsgIcon::Error);
}

void TReportTabs::FolderProperties() {
    const TAllFoldInfo* folder = TargetFolder();
    TFolioscope* report = view_.SelectedReport();
    if (!folder || !report) return;
    // The row holds the folder's path: its node is found in the report again.
    const std::optional<TFoldInfo*> node = FolderNodeOf(*report, folder->FPath);
    if (node && *node) ShowProperties(view_.Window(), *report, *node);
}

void TReportTabs::CopyFolderPaths() {
    // TargetFolder ensures the All Folders tab is visible and idle. After that, every selected row
    // is copied, not just the target, and rows past the list's end are skipped.
    if (!TargetFolder()) return;
    std::vector<const TAllFoldInfo*> selected;
    for (size_t row : Tab(TReportKind::AllFolders).SelectedRows())
        if (row < reports_->AllFoldList().size()) selected.push_back(reports_->AllFoldList()[row]);
    const std::string text = CopyAllFolderPathsToClipboard(selected);
    QApplication::clipboard()->setText(PathText(text));
}

void TReportTabs::AddLists(TListFocus& focus) {
    for (TReportTab* tab : tabs_) {
        TFocusList list{&tab->List()};
        if (tab->Kind() == TReportKind::AllFolders) {
            // Only the All Folders list answers Copy Paths and Properties; the other lists
            // register with neither.
            list.copyPaths = [this] { CopyFolderPaths(); };
            list.properties = [this] { FolderProperties(); };
        }
        focus.Add(tab, std::move(list));
    }
}

// ---- column layout ------------------------------------------------------------------------

void TReportTabs::LoadColumns() {
    // The widths and visibility stored in Options are applied to the All Folders header only.
    LoadColumnLayout(*Tab(TReportKind::AllFolders).List().header(), Options().Reginfo.AFColWidths,
                     Options().Reginfo.AFColVisible);
}

void TReportTabs::SaveColumns() {
    // The stored widths are passed in as well as the header, and the result replaces them.
    Options().Reginfo.AFColWidths = SaveColumnLayout(*Tab(TReportKind::AllFolders).List().header(),
                                                     Options().Reginfo.AFColWidths);
}

TAllFoldersColumns TReportTabs::VisibleFolderColumns() const {
    const QHeaderView& header = *Tab(TReportKind::AllFolders).List().header();
    TAllFoldersColumns visible;
    // The loop stops at whichever is shorter, the header or the column set. A hidden section and a
    // section of width 0 both count as not visible.
    for (int n = 0; n < header.count() && static_cast<size_t>(n) < visible.size(); ++n)
        visible[static_cast<size_t>(n)] = !header.isSectionHidden(n) && header.sectionSize(n) != 0;
    return visible;
}

}  // namespace fscope
