/*
 * The main window owns the report store, the job runner, the command table and the command groups.
 * It assembles the folder tree panel, the tab pages, the treemap and the status bar inside two
 * splitters. The tree panel's selection drives what is shown: ShowSelectedNode records the node
 * and makes its report current, and RefreshView then updates the treemap, the File Explorer, the
 * status totals and the report tabs. Commands from the table, and most signal handlers, run
 * through RunCommand, which turns a std::exception into an error box. Construction follows an
 * order: the store before the jobs, the command groups before AddMainActions, and the table before
 * the menus. Destruction takes the views down before the reports they point into.
 */
#include "mainwindow/frame/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

#include "common/CustomTypes.h"
#include "common/Options.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "mainwindow/changes/ChangesTab.h"
#include "mainwindow/commands/CompareCommands.h"
#include "mainwindow/commands/DiskReportCommands.h"
#include "mainwindow/commands/ExportCommands.h"
#include "mainwindow/commands/FileCommands.h"
#include "mainwindow/commands/GapCommands.h"
#include "mainwindow/commands/HelpCommands.h"
#include "mainwindow/commands/ListCommands.h"
#include "mainwindow/commands/ScanCommands.h"
#include "mainwindow/commands/SearchCommands.h"
#include "mainwindow/commands/SettingsCommands.h"
#include "mainwindow/commands/ShellCommands.h"
#include "mainwindow/commands/ViewCommands.h"
#include "mainwindow/explorer/ExplorerModel.h"
#include "mainwindow/explorer/ExplorerTab.h"
#include "mainwindow/fileviewer/FileViewer.h"
#include "mainwindow/foldertree/DrivesSummary.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/foldertree/FolderTreePanel.h"
#include "mainwindow/foldertree/FolderTreeView.h"
#include "mainwindow/frame/MainActions.h"
#include "mainwindow/frame/MainMenus.h"
#include "mainwindow/frame/MainStatusBar.h"
#include "mainwindow/frame/OptionsInForce.h"
#include "mainwindow/history/HistoryTab.h"
#include "mainwindow/reporttabs/ReportTabs.h"
#include "mainwindow/treemap/TreemapPanel.h"
#include "mainwindow/view/ListFocus.h"
#include "mainwindow/windows/ProgressWindow.h"
#include "uikit/ActionTable.h"
#include "uikit/AppTexts.h"
#include "uikit/WindowFont.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

// The folder tree's starting width, applied in the constructor and once more after the first show.
constexpr int kTreePanelWidth = 324;
// Parallel to kSizeUnits: entry n names the action for unit n, so both arrays must keep the same
// length and order.
const char* const kSizeUnitActions[] = {"actAuto", "actBytes", "actKBytes", "actMBytes",
                                        "actGBytes"};
// Compared with the SizeType option. For example, "KB" matches index 2, so actKBytes is checked.
const char* const kSizeUnits[] = {"GEN", "B", "KB", "MB", "GB"};

}  // namespace

// Each step builds only on parts made before it, so the order of members and calls here is a
// dependency order.
TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    setWindowTitle(kMainCaption);
    store_ = std::make_unique<TReportStore>();
    // The jobs hold a reference to the store, so the store is created first. The destructor resets
    // the jobs before the store.
    jobs_ = std::make_unique<TReportJobs>(*store_);
    // A job asks the window for its progress display through this factory, which forwards to
    // NewProgress.
    jobs_->SetProgressFactory([this](TFolioscope& report, const QString& headline) {
        return NewProgress(report, headline);
    });
    // The table is given a runner that routes every command through RunCommand, so a command's
    // exception becomes an error box instead of escaping into the event loop.
    actions_ = std::make_unique<TActionTable>(
        *this, [this](const std::function<void()>& command) { RunCommand(command); });
    treeModel_ = new TFolderTreeModel(&TreeSettingsInForce, this);
    explorerModel_ = new TExplorerModel(&SizeFormatInForce, this);
    // The tab widget is created this early because listFocus_ needs it two calls below.
    pcMain_ = new QTabWidget(this);
    scanCommands_ = std::make_unique<TScanCommands>(*this);
    diskReportCommands_ = std::make_unique<TDiskReportCommands>(*this);
    searchCommands_ = std::make_unique<TSearchCommands>(*this);
    shellCommands_ = std::make_unique<TShellCommands>(*this);
    viewCommands_ = std::make_unique<TViewCommands>(*this, *treeModel_);
    listFocus_ = std::make_unique<TListFocus>(*pcMain_, [this] { UpdateActions(); });
    helpCommands_ = std::make_unique<THelpCommands>(*this);
    listCommands_ = std::make_unique<TListCommands>(*this);
    // The gap commands take the scan commands, so scanCommands_ must already exist.
    gapCommands_ = std::make_unique<TGapCommands>(*this, *scanCommands_);
    // The viewer's help callback calls into helpCommands_, which is created just above it.
    viewer_ = std::make_unique<TfrmView>(*this, [this] { helpCommands_->UsersGuide(); });
    fileCommands_ = std::make_unique<TFileCommands>(*this);
    // The menus and the toolbar look commands up in the table by name, so the table must be filled
    // first.
    AddMainActions(*this);

    BuildMainMenus(*menuBar(), *actions_);
    pnlTB_ = addToolBar("Main");
    BuildMainToolBar(*pnlTB_, *actions_);
    // The path box stays hidden. ShowSelectedNode still writes the path into it, and the status
    // bar copies its text from there.
    pnlAddr_ = new QWidget(this);
    pnlAddr_->setObjectName("pnlAddr");
    edPath_ = new QLineEdit(pnlAddr_);
    edPath_->setObjectName("edPath");
    edPath_->setAccessibleName("Folder path");
    edPath_->setReadOnly(true);
    pnlAddr_->hide();

    // The tree panel is told whether a job is busy through this predicate, which is evaluated each
    // time it is called rather than copied once.
    const auto busy = [this] { return jobs_->Busy(); };
    treePanel_ = new TFolderTreePanel(*treeModel_, *actions_, busy, this);
    pcMain_->setObjectName("pcMain");
    // Tabs that do not fit scroll rather than widen the pages past the window: the folder tree
    // keeps its width.
    pcMain_->setUsesScrollButtons(true);
    pcMain_->setElideMode(Qt::ElideNone);
    // The File Explorer receives two predicates: one is true while a job is busy or updating, the
    // other only while a job is updating.
    explorerTab_ = new TExplorerTab(
        *explorerModel_, *actions_, [this] { return jobs_->Busy() || jobs_->Updating(); },
        [this] { return jobs_->Updating(); }, pcMain_);
    pcMain_->addTab(explorerTab_, "File Explorer");
    reportTabs_ = std::make_unique<TReportTabs>(*this, *actions_, *pcMain_);
    exportCommands_ = std::make_unique<TExportCommands>(*this, *reportTabs_, *explorerTab_);
    changesTab_ = new TChangesTab(*this, *pcMain_);
    historyTab_ = new THistoryTab(*this, *changesTab_, *pcMain_);
    pcMain_->addTab(historyTab_, THistoryTab::kCaption);
    // Only the File Explorer list registers copy, delete and properties handlers with the focus
    // context. The Changes and History lists register their views alone.
    listFocus_->Add(explorerTab_,
                    TFocusList(
                        &explorerTab_->List(), [this] { shellCommands_->CopySelectedPaths(); },
                        [this] { fileCommands_->DeleteSelectedItems(); },
                        [this] { fileCommands_->Properties(); }));
    reportTabs_->AddLists(*listFocus_);
    listFocus_->Add(changesTab_, TFocusList(&changesTab_->Tree()));
    listFocus_->Add(historyTab_, TFocusList(&historyTab_->Times()));
    compareCommands_ = std::make_unique<TCompareCommands>(*this, *changesTab_);
    // Settings changes can re-check the size unit and reload the History tab through these
    // callbacks.
    settingsCommands_ = std::make_unique<TSettingsCommands>(
        *this, *explorerTab_, *reportTabs_, [this] { ShowSizeUnit(); },
        [this] { historyTab_->Reload(); });

    splMain_ = new QSplitter(Qt::Horizontal, this);
    splMain_->setObjectName("splMain");
    splMain_->addWidget(treePanel_);
    // The treemap panel below the pages, shown or hidden by View > Treemap.
    treemap_ = new TTreemapPanel(*this, *actions_, *explorerTab_, this);
    splRight_ = new QSplitter(Qt::Vertical, this);
    splRight_->setObjectName("splRight");
    splRight_->addWidget(pcMain_);
    splRight_->addWidget(treemap_);
    // Equal stretch factors share any change in height between the pages and the treemap. They
    // start at 420 and 340 pixels.
    splRight_->setStretchFactor(0, 1);
    splRight_->setStretchFactor(1, 1);
    splRight_->setSizes({420, 340});
    // Only a ShowTreemap value of 1 shows the treemap; any other value hides it.
    treemap_->setVisible(Options().ShowTreemap == 1);
    splMain_->addWidget(splRight_);
    // A stretch factor of 0 leaves the tree panel's width alone when the window is resized, so the
    // right side absorbs the change.
    splMain_->setStretchFactor(0, 0);
    splMain_->setStretchFactor(1, 1);
    splMain_->setSizes({kTreePanelWidth, 900});
    setCentralWidget(splMain_);
    statusBar_ = std::make_unique<TMainStatusBar>(*statusBar());
    CreateProgressPanel();
    ConnectParts();

    // FormCreate.
    ApplyTheme();
    ApplyWindowFont(*this, Options().Reginfo.FontName, Options().Reginfo.FontSize);
    explorerTab_->LoadColumns();
    reportTabs_->LoadColumns();
    treePanel_->Drives().FillDrivesSummary();
    // InitFolderTree: the size unit in force is checked, as are the tree's prefix and order.
    ShowSizeUnit();
    treePanel_->ShowTreeSettings(static_cast<int>(TreeFilterOf(Options().TreeFilter)),
                                 static_cast<int>(TreeSortOf(Options().TreeSort)));
    actions_->Action("actFoldTree")->setChecked(true);
    actions_->Action("actTreemap")->setChecked(Options().ShowTreemap == 1);
    // Evaluates every enabling rule once, so the commands start out correctly enabled or disabled
    // before the first menu opens.
    UpdateActions();
    resize(1200, 760);
}

// Saving comes first, while the views and reports still exist. The views are then taken down
// before the store that owns the reports.
TfrmMain::~TfrmMain() {
    // FormDestroy: the settings first, then the reports (unless a worker may still use them).
    try {
        // closed_ is true once closeEvent has already saved the column layouts, so they are saved
        // here only when the window goes without a close event.
        if (!closed_) SaveColumnLayouts();
        SaveSettings();
    } catch (const std::exception& error) {
        // A save failure is reported, and the teardown below continues anyway.
        Prompt().MessageBox(error.what(), kAppTitle, TMsgIcon::Error);
    }
    explorerModel_->Clear();
    // The wait for a running job is bounded by closeWaitMilliseconds_.
    if (jobs_->Running()) jobs_->StopForClose(std::chrono::milliseconds(closeWaitMilliseconds_));
    // The views go before the reports they point into; taking them down shows nothing again.
    viewer_.reset();
    // Cutting these connections keeps tab changes and tree selection changes raised during
    // teardown from reaching handlers that use parts already destroyed.
    disconnect(pcMain_, nullptr, nullptr, nullptr);
    disconnect(treePanel_, nullptr, this, nullptr);
    // The tree panel is deleted explicitly here, not left to Qt's parent deletion, so that it is
    // gone before the report tabs, the jobs and the store.
    delete treePanel_;
    treePanel_ = nullptr;
    reportTabs_.reset();
    changesTab_->Clear();
    jobs_.reset();
    store_.reset();
}

// Must run after every part it connects exists, which is why the constructor calls it after the
// status bar and the progress panel.
void TfrmMain::ConnectParts() {
    connect(treePanel_, &TFolderTreePanel::selectionChanged, this, [this] {
        RunCommand([this] {
            ShowSelectedNode();
            changesTab_->FollowSelection();
            historyTab_->FollowSelection();
        });
    });
    connect(explorerTab_, &TExplorerTab::openRequested, this,
            [this] { RunCommand([this] { shellCommands_->OpenSelected(); }); });
    // Returns false when the rename fails or throws, since renamed stays false unless RenameEdited
    // completes.
    explorerModel_->SetRenameHandler([this](TFoldInfo* item, const QString& name) {
        bool renamed = false;
        RunCommand([&] { renamed = fileCommands_->RenameEdited(item, name); });
        return renamed;
    });
    connect(explorerTab_, &TExplorerTab::viewChanged, this,
            [this] { RunCommand([this] { RefreshView(); }); });
    // The lists' selections update the commands through the focus context (TListFocus).
    connect(pcMain_, &QTabWidget::currentChanged, this, &TfrmMain::UpdateActions);
    // A report row's files (double-click, View Files List) open in the File Viewer.
    connect(reportTabs_.get(), &TReportTabs::fileListRequested, this,
            [this](const TFileList& list) { RunCommand([this, &list] { ShowFileList(list); }); });
    // Every view lets go of the report before the store removes it. The File Explorer is cleared
    // only when that report is the one it shows.
    connect(store_.get(), &TReportStore::reportRemoving, this, [this](TFolioscope* report) {
        if (explorerModel_->Report() == report) explorerModel_->Clear();
        viewer_->ClearReport(report);
        reportTabs_->ForgetReport(report);
        treemap_->ForgetReport(report);
        treePanel_->RemoveReport(report);
    });
    connect(jobs_.get(), &TReportJobs::started, this, [this] {
        actions_->RequestUpdate();
        emit scanStarted();
    });
    connect(jobs_.get(), &TReportJobs::finished, this, [this] {
        // The links are synced before the commands are re-evaluated and before listeners hear that
        // the scan finished.
        settingsCommands_->SyncLinksOnce();
        actions_->RequestUpdate();
        emit scanFinished();
    });
}

// Only std::exception is caught; any other exception type passes through to the caller.
void TfrmMain::RunCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        Prompt().MessageBox(error.what(), kAppTitle, TMsgIcon::Error);
    }
}

void TfrmMain::UpdateActions() { actions_->Update(); }

std::unique_ptr<IJobProgress> TfrmMain::NewProgress(TFolioscope& report, const QString& headline) {
    return NewJobProgress(this, report, headline);
}

// A SizeType value missing from kSizeUnits checks nothing, and the previously checked unit stays
// checked.
void TfrmMain::ShowSizeUnit() {
    for (size_t n = 0; n < std::size(kSizeUnits); ++n)
        if (Options().SizeType == kSizeUnits[n])
            actions_->Action(kSizeUnitActions[n])->setChecked(true);
}

// The scan and search commands both get the same source, so the two always read entries from one
// place.
void TfrmMain::SetEntrySource(IEntrySource* source) {
    scanCommands_->SetEntrySource(source);
    searchCommands_->SetEntrySource(source);
}

// ---- state -----------------------------------------------------------------------------

TFolioscope* TfrmMain::CurReport() const { return store_->CurReport(); }
TFolioscope* TfrmMain::ScanReport() const { return jobs_->ScanReport(); }
const std::vector<std::unique_ptr<TFolioscope>>& TfrmMain::ReportList() const {
    return store_->ReportList();
}
bool TfrmMain::ScanRunning() const { return jobs_->Running(); }
bool TfrmMain::WorkerLeftRunning() const { return jobs_->WorkerLeftRunning(); }

// No selection gives None. The final return covers any node kind not listed in the switch.
TScope TfrmMain::SelectedScope() const {
    const QModelIndex node = treePanel_->SelectedNode();
    if (!node.isValid()) return TScope::None;
    switch (treeModel_->KindOf(node)) {
        case TTreeNodeKind::Root:
            return TScope::Root;
        case TTreeNodeKind::Report:
            return TScope::Report;
        case TTreeNodeKind::Folder:
            return TScope::Folder;
    }
    return TScope::None;
}

// The root node has no report of its own, so it yields nullptr like an empty selection.
TFolioscope* TfrmMain::SelectedReport() const {
    const QModelIndex node = treePanel_->SelectedNode();
    return node.isValid() && treeModel_->KindOf(node) != TTreeNodeKind::Root
               ? treeModel_->ReportOf(node)
               : nullptr;
}

TFoldInfo* TfrmMain::SelectedFolder() const {
    const QModelIndex node = treePanel_->SelectedNode();
    return node.isValid() ? treeModel_->FolderOf(node) : nullptr;
}

// The path comes from shown_, the node last shown, not from the current selection. It is empty
// when nothing is shown or when that node's row no longer exists.
std::string TfrmMain::CurrentPath() const {
    return shown_.isValid() ? treeModel_->NodePath(shown_) : std::string();
}

const std::vector<TFoldInfo*>& TfrmMain::ExplorerRows() const { return explorerModel_->Rows(); }

std::vector<TFoldInfo*> TfrmMain::SelectedExplorerItems() const {
    return explorerTab_->SelectedItems();
}

TFoldInfo* TfrmMain::ExplorerOpenTarget() const { return explorerTab_->OpenTarget(); }

// ---- what the window shows -------------------------------------------------------------

void TfrmMain::ShowSelectedNode() {
    const QModelIndex node = treePanel_->SelectedNode();
    // Requested before the early return, so the commands are re-evaluated even when the view does
    // not change.
    actions_->RequestUpdate();
    // Selecting the root, selecting nothing, or selecting anything while a job is updating leaves
    // the shown node and the current report as they were.
    if (!node.isValid() || treeModel_->KindOf(node) == TTreeNodeKind::Root || jobs_->Updating())
        return;
    shown_ = node;
    store_->SetCurReport(treeModel_->ReportOf(node));
    edPath_->setText(PathText(CurrentPath()));
    statusBar_->ShowPath(edPath_->text());
    QRadioButton& allFiles = explorerTab_->AllFilesButton();
    // If All Files is already checked, RefreshView runs directly. Otherwise the button is clicked
    // and RefreshView is not called here.
    if (allFiles.isChecked())
        RefreshView();
    else
        allFiles.click();
}

void TfrmMain::RefreshView() {
    // The folder is looked up only when a report is known, and both stay null when nothing is
    // shown.
    TFolioscope* report = shown_.isValid() ? treeModel_->ReportOf(shown_) : nullptr;
    TFoldInfo* folder = report ? treeModel_->FolderOf(shown_) : nullptr;
    // The treemap follows even a null report, so it also clears when nothing is shown.
    treemap_->Follow(report, folder);
    // The File Explorer, the drive summary and the totals are skipped while the store reports the
    // report as in use. The report tabs are refreshed either way.
    if (report && !store_->InUse(report)) {
        // A folder node lists its own items, while a report node lists the report's top-level
        // items.
        explorerTab_->Show(report, folder ? *folder->FItems : report->FItems);
        treePanel_->Drives().FillDrivesSummary();
        ShowTotals();
    }
    reportTabs_->Refresh();
}

void TfrmMain::ShowTotals() {
    const TRowTotals totals = RowTotals(ExplorerRows());
    // The size total is kept in reportTotal_ alongside being shown in the status bar.
    reportTotal_ = totals.size;
    statusBar_->ShowTotals(totals);
}

void TfrmMain::RefreshTreePrefixes() {
    treeModel_->RefreshTreePrefixes();
    treemap_->Refresh();  // the Allocated Size prefix shows sizes on disk in the map as well
}

void TfrmMain::ShowEditedReport(const TFolioscope* report) {
    // The tree's prefixes only: RefreshView lays the treemap out again anyway.
    treeModel_->RefreshTreePrefixes();
    changesTab_->ReportEdited(report);
    RefreshView();
}

bool TfrmMain::SelectChildFolder(TFoldInfo* folder) {
    return treePanel_->SelectChildFolder(folder);
}

bool TfrmMain::SelectParentNode() { return treePanel_->OneLevelUp(); }

void TfrmMain::EditExplorerName(TFoldInfo* item) {
    const auto& rows = explorerModel_->Rows();
    // An item that is not among the current rows is ignored.
    const auto found = std::find(rows.begin(), rows.end(), item);
    if (found == rows.end()) return;
    QTreeView& list = explorerTab_->List();
    // The row number is the item's position in Rows. For example, an item third in the list is
    // edited at row 2 in the Name column.
    const QModelIndex index = explorerModel_->index(static_cast<int>(found - rows.begin()),
                                                    static_cast<int>(TExplorerColumn::Name));
    list.setFocus();
    list.scrollTo(index);
    list.edit(index);
}

bool TfrmMain::SelectFolderPath(const std::string& path) {
    const QModelIndex node = treePanel_->FindFolderPath(path);
    if (!node.isValid()) return false;
    // The File Explorer first, so that selecting the node computes no report on the way.
    pcMain_->setCurrentWidget(explorerTab_);
    return treePanel_->SelectFound(node);
}

void TfrmMain::OneLevelUp() {
    if (!treePanel_->OneLevelUp()) ShowMessageBox(kNoReportMessage);
}

void TfrmMain::AddReportNode(std::unique_ptr<TFolioscope> report, const std::string& path,
                             bool loaded) {
    // Measures only the handover to the store and the tree. For example, 2,500,000 ns gives 0.0025
    // seconds.
    QElapsedTimer handOver;
    handOver.start();
    // The store takes ownership, and the tree panel gets the raw pointer the store returns.
    TFolioscope* added = store_->Add(std::move(report));
    treePanel_->AddReport(added, path, loaded);
    lastHandOverSeconds_ = static_cast<double>(handOver.nsecsElapsed()) / 1e9;
}

void TfrmMain::ShowReport(TFolioscope* report) {
    // When no report is given, or the tree cannot select it, everything shown is cleared.
    if (report && treePanel_->SelectReport(report)) return;  // its selection shows it
    shown_ = QPersistentModelIndex();
    store_->SetCurReport(nullptr);
    explorerTab_->Clear();
    RefreshView();  // with nothing shown: clears the report tabs' computed flags only
    reportTotal_ = 0;
    edPath_->clear();
    statusBar_->Clear();
    actions_->RequestUpdate();
}

// ---- frame -----------------------------------------------------------------------------

void TfrmMain::CreateProgressPanel() {
    // The panel is a child of the window but not part of any layout. LayoutProgressPanel positions
    // it by hand, and raise keeps it above the splitters.
    pnlProg_ = new QFrame(this);
    pnlProg_->setObjectName("pnlProg");
    pnlProg_->setFrameShape(QFrame::StyledPanel);
    pnlProg_->setAutoFillBackground(true);
    auto* image = new QLabel(pnlProg_);
    image->setObjectName("Image1");
    // Uses the style's reload picture when the icon theme has no "appointment-soon" icon.
    image->setPixmap(
        QIcon::fromTheme("appointment-soon", style()->standardIcon(QStyle::SP_BrowserReload))
            .pixmap(32, 32));
    lblProg_ = new QLabel(
        "Please wait for few moments while loading the report. Please note that it may take "
        "more time if you have too many files.",
        pnlProg_);
    lblProg_->setObjectName("lblProg");
    lblProg_->setWordWrap(true);
    auto* layout = new QHBoxLayout(pnlProg_);
    layout->addWidget(image);
    layout->addWidget(lblProg_, 1);
    pnlProg_->resize(420, 80);
    pnlProg_->hide();
}

void TfrmMain::ShowFileList(TFileList list) { ShowFileListOf(SelectedReport(), std::move(list)); }

void TfrmMain::ShowFileListOf(TFolioscope* report, TFileList list) {
    // Nothing is shown for a report the store no longer holds or one currently in use.
    if (!report || !store_->Contains(report) || store_->InUse(report)) return;
    viewer_->ShowList(report, std::move(list));
}

void TfrmMain::ShowPnlProg(const QString& message) {
    lblProg_->setText(message);
    LayoutProgressPanel();
    pnlProg_->show();
    pnlProg_->raise();
    // Processing events lets the panel paint before the caller starts its long work on the same
    // thread.
    QCoreApplication::processEvents();
}

void TfrmMain::HidePnlProg() { pnlProg_->hide(); }

void TfrmMain::LayoutProgressPanel() {
    // Centres the panel. For example, a 1200 by 760 window and a 420 by 80 panel put the panel at
    // (390, 340).
    pnlProg_->move((width() - pnlProg_->width()) / 2, (height() - pnlProg_->height()) / 2);
}

void TfrmMain::SaveColumnLayouts() {
    explorerTab_->SaveColumns();
    reportTabs_->SaveColumns();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Jobs are stopped before saving, so a worker does not run while the settings are written.
    jobs_->StopForClose(std::chrono::milliseconds(closeWaitMilliseconds_));
    RunCommand([this] {
        SaveColumnLayouts();
        WriteCustTypes();
    });
    // Set even if saving threw, which RunCommand reports, so the destructor does not save the
    // column layouts a second time.
    closed_ = true;
    event->accept();
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Runs once, and only for the window's own first show; shows raised by the window system are
    // skipped.
    if (treePanelPlaced_ || event->spontaneous()) return;
    // The tree panel starts at its own width whatever size the window first shows at; later
    // size changes go to the pages (and the user moves the splitter). Placed once the layout
    // has given the splitter its size.
    treePanelPlaced_ = true;
    // Queued, so the sizes are set after the layout has given the splitter its real width.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // For a splitter 1180 pixels wide this gives {324, 856}; a splitter narrower than 324
            // gives the pages 0.
            splMain_->setSizes({kTreePanelWidth, std::max(0, splMain_->width() - kTreePanelWidth)});
        },
        Qt::QueuedConnection);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Keeps the floating progress panel centred as the window changes size.
    LayoutProgressPanel();
}

}  // namespace fscope
