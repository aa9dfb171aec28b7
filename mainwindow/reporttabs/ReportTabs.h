#pragma once
// The eight report tabs of the main window (File Types to All Folders and SubFolders List) and
// the report collection they show (TReports). Decides when a report is computed: for the
// visible tab only, when the File Explorer lists rows and a report or folder node is selected,
// at most once per folder (the Done flags, cleared by RefreshView through Reset). Runs the
// commands of the tabs' context menus popAna and popAllFold, and hands the file list of a row
// out as fileListRequested for the File Viewer.

#include <QObject>
#include <array>
#include <memory>
#include <string>

#include "export/AllFoldersExport.h"
#include "reports/Reports.h"
#include "viewer/FileList.h"

class QMenu;
class QTabWidget;

namespace fscope {

class IMainView;
class TActionTable;
class TListFocus;
class TReportTab;

class TReportTabs : public QObject {
    Q_OBJECT
public:
    // Adds the eight tabs to `pages` (after the File Explorer tab). The menus' items are items
    // of `actions`' rows.
    TReportTabs(IMainView& view, TActionTable& actions, QTabWidget& pages);
    ~TReportTabs() override;

    TReports& Reports() { return *reports_; }
    TReportTab& Tab(TReportKind kind) const { return *tabs_[static_cast<size_t>(kind)]; }
    // The report tab shown; null while the File Explorer is.
    TReportTab* VisibleTab() const;
    QWidget* CurrentPage() const;

    // RefreshView, after the File Explorer was filled: all Done flags cleared and all report
    // lists emptied, then the visible tab's report computed (not while the report is in use or
    // the File Explorer is empty).
    void Refresh();
    // Sets the reports' scope to the selected report or folder node (kept while "My Reports"
    // or nothing is selected).
    void UseSelectedScope();
    // A report leaves the tree: nothing may point into it any more.
    void ForgetReport(const TFolioscope* report);

    // ---- the tabs' commands ----------------------------------------------------------------
    // A row of the visible report tab is selected (and its report idle).
    bool RowSelected() const;
    // As RowSelected, on the All Folders tab.
    bool FolderRowSelected() const;
    // Double-click and "View Files List": the file list of the visible tab's row.
    void ViewFilesList();
    void OpenInFolderTree();
    void OpenParentInFolderTree();
    void ExploreFolder();
    void TerminalHere();
    void CopyFolderPaths();
    // Properties of the folder of the All Folders row.
    void FolderProperties();

    // Registers each tab's list with `focus`; the All Folders list answers Copy Paths and
    // Properties.
    void AddLists(TListFocus& focus);

    // The All Folders list's column layout (AFColWidths, AFColVisible).
    void LoadColumns();
    void SaveColumns();
    // Columns of the All Folders list whose width is not 0 (the exports write those).
    TAllFoldersColumns VisibleFolderColumns() const;

signals:
    // The files of a report row, for the File Viewer.
    void fileListRequested(const fscope::TFileList& list);

private:
    void ComputeVisible();
    void TabShown();
    void BasisChanged(TReportTab& tab);
    bool ReportIdle() const;
    // The All Folders row the folder commands act on; null without one.
    const TAllFoldInfo* TargetFolder() const;

    IMainView& view_;
    TActionTable& actions_;
    QTabWidget& pages_;
    std::unique_ptr<TReports> reports_;
    std::array<TReportTab*, kReportKindCount> tabs_{};
    QMenu* popAna_ = nullptr;
    QMenu* popAllFold_ = nullptr;
};

}  // namespace fscope
