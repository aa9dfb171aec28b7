#pragma once
// TfrmMain: the main window as a frame. It builds its widgets and owns its parts (the report
// store, the job runner, the command table, the folder tree panel, the File Explorer tab and
// the command groups), and implements IMainView for them. The selected tree node decides what
// the window shows; the window never reads a report a job is building or changing.

#include <QMainWindow>
#include <QPersistentModelIndex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/view/MainView.h"

class QFrame;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace fscope {

class IEntrySource;
class TActionTable;
class TChangesTab;
class TCompareCommands;
class TDiskReportCommands;
class TSearchCommands;
class TExplorerModel;
class TExplorerTab;
class TFileCommands;
class TFolderTreeModel;
class TFolderTreePanel;
class TGapCommands;
class THelpCommands;
class THistoryTab;
class TListCommands;
class TMainStatusBar;
class TReportTabs;
class TExportCommands;
class TScanCommands;
class TSettingsCommands;
class TTreemapPanel;
class TShellCommands;
class TViewCommands;
class TListFocus;
class TfrmProg;
class TfrmView;
class IJobProgress;

class TfrmMain : public QMainWindow, public IMainView {
    Q_OBJECT
public:
    // How long closing the window waits for a job to answer its stop request.
    static constexpr int kCloseWaitMilliseconds = 5000;

    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;  // writes the settings and frees the reports (FormDestroy)

    // ---- IMainView ----------------------------------------------------------------------
    QWidget* Window() override { return this; }
    TReportStore& Reports() override { return *store_; }
    TReportJobs& Jobs() override { return *jobs_; }
    TScope SelectedScope() const override;
    TFolioscope* SelectedReport() const override;
    TFoldInfo* SelectedFolder() const override;
    std::string CurrentPath() const override;
    const std::vector<TFoldInfo*>& ExplorerRows() const override;
    std::vector<TFoldInfo*> SelectedExplorerItems() const override;
    TFoldInfo* ExplorerOpenTarget() const override;
    double ReportTotal() const override { return reportTotal_; }
    void RefreshView() override;
    void RefreshTreePrefixes() override;
    void ShowEditedReport(const TFolioscope* report) override;
    bool SelectChildFolder(TFoldInfo* folder) override;
    bool SelectParentNode() override;
    void EditExplorerName(TFoldInfo* item) override;
    bool SelectFolderPath(const std::string& path) override;
    void AddReportNode(std::unique_ptr<TFolioscope> report, const std::string& path,
                       bool loaded) override;
    void ShowFileList(TFileList list) override;
    void ShowFileListOf(TFolioscope* report, TFileList list) override;
    void ShowReport(TFolioscope* report) override;
    void ShowPnlProg(const QString& message) override;
    void HidePnlProg() override;

    // ---- parts --------------------------------------------------------------------------
    TActionTable& Actions() const { return *actions_; }
    TScanCommands& ScanCommands() const { return *scanCommands_; }
    TDiskReportCommands& DiskReportCommands() const { return *diskReportCommands_; }
    TSearchCommands& SearchCommands() const { return *searchCommands_; }
    TShellCommands& ShellCommands() const { return *shellCommands_; }
    TViewCommands& ViewCommands() const { return *viewCommands_; }
    // The list of the shown page, for Select All, Copy Paths, Delete and Properties.
    TListFocus& ListFocus() const { return *listFocus_; }
    THelpCommands& HelpCommands() const { return *helpCommands_; }
    TListCommands& ListCommands() const { return *listCommands_; }
    // The File Viewer, built once (a window of its own, not a child of this one).
    TfrmView& FileViewer() const { return *viewer_; }
    TFileCommands& FileCommands() const { return *fileCommands_; }
    TSettingsCommands& SettingsCommands() const { return *settingsCommands_; }
    TFolderTreePanel& TreePanel() const { return *treePanel_; }
    TExplorerTab& ExplorerTab() const { return *explorerTab_; }
    TReportTabs& ReportTabs() const { return *reportTabs_; }
    TExportCommands& ExportCommands() const { return *exportCommands_; }
    // The treemap panel (null while the window is being built).
    TTreemapPanel* Treemap() const { return treemap_; }
    TChangesTab& ChangesTab() const { return *changesTab_; }
    THistoryTab& HistoryTab() const { return *historyTab_; }
    TCompareCommands& CompareCommands() const { return *compareCommands_; }
    TGapCommands& GapCommands() const { return *gapCommands_; }
    TFolderTreeModel& TreeModel() const { return *treeModel_; }
    TExplorerModel& ExplorerModel() const { return *explorerModel_; }
    QTabWidget& Pages() const { return *pcMain_; }

    // ---- state shortcuts the tests and benchmarks read -----------------------------------
    TFolioscope* CurReport() const;
    TFolioscope* ScanReport() const;
    const std::vector<std::unique_ptr<TFolioscope>>& ReportList() const;
    bool ScanRunning() const;
    bool WorkerLeftRunning() const;
    // The seconds the last hand-over of a scanned report took (adding its node, expanding it,
    // filling the lists): for measurements.
    double LastHandOverSeconds() const { return lastHandOverSeconds_; }

    // How long a close waits for a running job to stop (tests shorten it).
    void SetCloseWait(int milliseconds) { closeWaitMilliseconds_ = milliseconds; }
    // Test and benchmark seam: scans read entries from `source` instead of the disk.
    void SetEntrySource(IEntrySource* source);
    // Runs `command`, showing what it throws in a message box captioned with the program's
    // title; the program goes on.
    void RunCommand(const std::function<void()>& command);
    // One Level Up in the folder tree; without a selection, says how to start.
    void OneLevelUp();
    // Evaluates the enabling rule of every command.
    void UpdateActions();
    // Checks the View > Size Unit item of the SizeType in force.
    void ShowSizeUnit();

signals:
    void scanStarted();
    void scanFinished();  // a job's report was handed over (or dropped)

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateProgressPanel();
    void ConnectParts();
    void ShowSelectedNode();
    void ShowTotals();
    std::unique_ptr<IJobProgress> NewProgress(TFolioscope& report, const QString& headline);
    void SaveColumnLayouts();
    void LayoutProgressPanel();

    // Parts (declared in the order they are built).
    std::unique_ptr<TReportStore> store_;
    std::unique_ptr<TReportJobs> jobs_;
    std::unique_ptr<TActionTable> actions_;
    std::unique_ptr<TScanCommands> scanCommands_;
    std::unique_ptr<TDiskReportCommands> diskReportCommands_;
    std::unique_ptr<TSearchCommands> searchCommands_;
    std::unique_ptr<TShellCommands> shellCommands_;
    std::unique_ptr<TViewCommands> viewCommands_;
    std::unique_ptr<TListFocus> listFocus_;
    std::unique_ptr<THelpCommands> helpCommands_;
    std::unique_ptr<TListCommands> listCommands_;
    std::unique_ptr<TGapCommands> gapCommands_;
    std::unique_ptr<TfrmView> viewer_;
    std::unique_ptr<TFileCommands> fileCommands_;
    std::unique_ptr<TSettingsCommands> settingsCommands_;  // made after the File Explorer tab
    TFolderTreeModel* treeModel_ = nullptr;
    TExplorerModel* explorerModel_ = nullptr;

    // The node whose folder the lists show: the selected node, or the last one shown while
    // "My Reports" is selected.
    QPersistentModelIndex shown_;
    double reportTotal_ = 0;
    bool closed_ = false;
    bool treePanelPlaced_ = false;
    int closeWaitMilliseconds_ = kCloseWaitMilliseconds;
    double lastHandOverSeconds_ = 0;

    // Widgets (object names as the program's commands know them).
    QToolBar* pnlTB_ = nullptr;
    QWidget* pnlAddr_ = nullptr;
    QLineEdit* edPath_ = nullptr;
    QSplitter* splMain_ = nullptr;
    TFolderTreePanel* treePanel_ = nullptr;
    QTabWidget* pcMain_ = nullptr;
    TExplorerTab* explorerTab_ = nullptr;
    std::unique_ptr<TReportTabs> reportTabs_;
    std::unique_ptr<TExportCommands> exportCommands_;
    QSplitter* splRight_ = nullptr;
    TTreemapPanel* treemap_ = nullptr;
    TChangesTab* changesTab_ = nullptr;  // a child of pcMain_
    THistoryTab* historyTab_ = nullptr;  // a page of pcMain_
    std::unique_ptr<TCompareCommands> compareCommands_;
    std::unique_ptr<TMainStatusBar> statusBar_;
    QFrame* pnlProg_ = nullptr;
    QLabel* lblProg_ = nullptr;
};

}  // namespace fscope
