/*
 * Shows a list of report files in a modal dialog and runs commands on the selected rows.
 * TViewerModel holds the rows and the tree view displays them. An action table holds every command
 * with a rule that enables it; the toolbar and popup menu are built from that table by action
 * name. Commands on disk files pass through TakeSelection, which requires an editable report and
 * no gone files. Commands that change files then drop the entries that left the disk and tell the
 * host. ShowList loads a list, resets the filter, restores the column layout and sort indicator,
 * places the window and runs it modally. done saves the column layout and clears any filter. The
 * sort column and order are kept in Options, except for the group column's order.
 */
#include "mainwindow/fileviewer/FileViewer.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <unordered_set>
#include <variant>

#include "common/Options.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "common/ShellServices.h"
#include "common/SizeFormat.h"
#include "dialogs/FileTypeChooser.h"
#include "dialogs/FolderPickers.h"
#include "fileops/EntriesGone.h"
#include "mainwindow/fileactions/EntryCommands.h"
#include "mainwindow/fileviewer/ViewerExportPanel.h"
#include "mainwindow/fileviewer/ViewerFileCommands.h"
#include "mainwindow/fileviewer/ViewerFilterPanel.h"
#include "mainwindow/fileviewer/ViewerModel.h"
#include "mainwindow/view/ViewerHost.h"
#include "uikit/ActionTable.h"
#include "uikit/AppTexts.h"
#include "uikit/ColumnLayout.h"
#include "uikit/ModalHost.h"
#include "uikit/ToolButtons.h"
#include "uikit/Utf8Text.h"
#include "uikit/WaitCursor.h"
#include "uikit/WindowFont.h"
#include "viewer/ContentDuplicates.h"
#include "viewer/ViewerFilter.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

using K = QKeySequence;

// Runs a command, showing what it throws; the viewer goes on.
void RunShowingErrors(const std::function<void()>& command) {
    // Only std::exception is caught; after the message box the command just returns, so the window
    // stays open. The action table runs commands through this, and so do the header, filter-panel
    // and sort handlers.
    try {
        command();
    } catch (const std::exception& error) {
        Prompt().MessageBox(error.what(), kAppTitle, TMsgIcon::Error);
    }
}

// The list view: Enter opens the selected file.
class TViewerListView : public QTreeView {
public:
    using QTreeView::QTreeView;
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Return is the main keyboard key and Enter is the keypad key. With no onEnter set, both
        // fall through to the normal tree-view handling.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            onEnter();
            return;
        }
        QTreeView::keyPressEvent(event);
    }
};

}  // namespace

// selected holds sorted, distinct row numbers into the shown rows. list carries the same selection
// together with the rows, title and visible columns, which the path copy and export work from.
struct TfrmView::TListView {
    std::vector<size_t> selected;
    TViewerList list;
};

TfrmView::TfrmView(IViewerHost& host, std::function<void()> usersGuide)
    : host_(host), usersGuide_(std::move(usersGuide)) {
    setObjectName("frmView");
    setWindowTitle(kCaption);
    actions_ = std::make_unique<TActionTable>(*this, RunShowingErrors);
    // The model gets a function rather than a number, so it reads the decimals option as it stands
    // at each call.
    model_ = new TViewerModel([] { return Options().Reginfo.Decimals; }, this);

    auto* list = new TViewerListView(this);
    // The view is kept through its base type; the derived pointer is needed only to set onEnter.
    lvwFolders_ = list;
    lvwFolders_->setObjectName("lvwFolders");
    lvwFolders_->setAccessibleName("File Viewer list");
    lvwFolders_->setToolTip("List of files and folders for selected path");
    lvwFolders_->setModel(model_);
    lvwFolders_->setRootIsDecorated(false);
    lvwFolders_->setUniformRowHeights(true);  // a million rows lay out without measuring each
    lvwFolders_->setAllColumnsShowFocus(true);
    lvwFolders_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwFolders_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwFolders_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwFolders_->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwFolders_->header()->setSectionsClickable(true);
    lvwFolders_->header()->setSortIndicatorShown(true);
    lvwFolders_->header()->setStretchLastSection(false);
    // These defaults are in place before ShowList applies the saved layout through
    // LoadViewColumns.
    for (int column = 0; column < model_->columnCount(); ++column)
        lvwFolders_->setColumnWidth(column, TViewerModel::DefaultWidth(column));
    const QStringList date{kDateTimeSample};
    // The three date columns are held wide enough for the sample date-and-time text.
    KeepColumnsWideEnough(*lvwFolders_->header(),
                          {{static_cast<int>(TViewerColumn::LastModified), date},
                           {static_cast<int>(TViewerColumn::CreatedDate), date},
                           {static_cast<int>(TViewerColumn::LastAccessed), date}});
    // Enter and double-click trigger the same actOpen action as the toolbar and menu, rather than
    // calling OpenSelected directly.
    list->onEnter = [this] { actions_->Action("actOpen")->trigger(); };
    connect(lvwFolders_, &QTreeView::doubleClicked, this,
            [this] { actions_->Action("actOpen")->trigger(); });
    connect(lvwFolders_->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunShowingErrors([this, column] { SortByColumn(column); }); });
    // Each selection change re-evaluates which commands are enabled.
    connect(lvwFolders_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { actions_->Update(); });

    fileCommands_ = std::make_unique<TViewerFileCommands>(*this);
    // AddCommands must run before the toolbar and menu are built, because both look up actions by
    // the names it registers.
    AddCommands();
    BuildToolBar();
    BuildPopupMenu();

    pnlTitle_ = new QLabel(this);
    pnlTitle_->setObjectName("pnlTitle");
    QFont bold = pnlTitle_->font();
    bold.setBold(true);
    pnlTitle_->setFont(bold);
    pnlTitle_->setContentsMargins(6, 4, 6, 4);
    // Plain text, so a title containing markup characters is shown as typed.
    pnlTitle_->setTextFormat(Qt::PlainText);

    pnlFilter_ = new TViewerFilterPanel(this);
    // As wide as its boxes need in the window's font, 280 pixels at least.
    pnlFilter_->setMinimumWidth(280);
    pnlFilter_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Hidden until ShowList shows it.
    pnlFilter_->hide();
    connect(pnlFilter_, &TViewerFilterPanel::applyRequested, this,
            [this] { RunShowingErrors([this] { ApplyFilter(); }); });
    connect(pnlFilter_, &TViewerFilterPanel::removeRequested, this,
            [this] { RunShowingErrors([this] { RemoveFilter(); }); });
    connect(pnlFilter_, &TViewerFilterPanel::typeChooserRequested, this,
            [this] { RunShowingErrors([this] { ChooseTypes(); }); });
    connect(pnlFilter_, &TViewerFilterPanel::pathChooserRequested, this,
            [this] { RunShowingErrors([this] { ChoosePath(); }); });

    pnlSave_ = new TViewerExportPanel(this);
    auto* sbrSearch = new QStatusBar(this);
    sbrSearch->setObjectName("sbrSearch");
    sbrSearch->setSizeGripEnabled(false);
    // Labels sbrSearch0 to sbrSearch2 hold the file count, the size and the size on disk.
    // sbrSearch3 takes the remaining width and is visible only for grouped lists.
    for (int n = 0; n < 3; ++n) {
        totals_[n] = new QLabel(sbrSearch);
        totals_[n]->setObjectName(QString("sbrSearch%1").arg(n));
        totals_[n]->setFont(bold);
        totals_[n]->setMinimumWidth(150);
        sbrSearch->addWidget(totals_[n]);
    }
    groupTotals_ = new QLabel(sbrSearch);
    groupTotals_->setObjectName("sbrSearch3");
    groupTotals_->setFont(bold);
    groupTotals_->hide();
    sbrSearch->addWidget(groupTotals_, 1);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(pnlFilter_);
    middle->addWidget(lvwFolders_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // pnlViewer_ was created in BuildToolBar above; the layout depends on that call having run
    // first.
    layout->addWidget(pnlViewer_);
    layout->addWidget(pnlTitle_);
    layout->addLayout(middle, 1);
    layout->addWidget(pnlSave_);
    layout->addWidget(sbrSearch);
    resize(1000, 640);
    // With the model still empty, the row commands start out disabled.
    actions_->Update();
}

TfrmView::~TfrmView() = default;

void TfrmView::AddCommands() {
    TActionTable& t = *actions_;
    // Three levels of availability: any rows at all, some rows selected, and selected rows that
    // all still exist on the disk.
    const TAvailability rowSelected =
        Requires([this] { return lvwFolders_->selectionModel()->hasSelection(); },
                 "Select one or more files in the list first");
    const TAvailability hasRows =
        Requires([this] { return model_->rowCount() > 0; }, "The list shows no files");
    // The file commands act on files on the disk only: none while a gone file is selected.
    const TAvailability filesSelected =
        Both(rowSelected, Requires(
                              [this] {
                                  // Most lists hold no gone files: no walk over the selection.
                                  if (!model_->Rows().AnyRemoved()) return true;
                                  for (const TFoldInfo* entry : SelectedEntries())
                                      if (model_->Rows().IsRemoved(entry)) return false;
                                  return true;
                              },
                              "Files removed since the older report cannot be acted on"));
    // clang-format off
    // The file commands on the selection, shared with the main window's file commands.
    t.Add({"actOpen", "", "&Open", K(Qt::CTRL | Qt::Key_O), "document-open", "Open selected file",
           [this] { OpenSelected(); }, filesSelected});
    using TFiles = TViewerFileCommands;
    // OnSelection commands just use the selection. EditSelection commands return whether they
    // changed anything; on true the view drops entries that are gone and tells the host.
    t.Add({"actOpenWith", "", "Open with...", {}, nullptr, {}, OnSelection(&TFiles::OpenWith),
           filesSelected});
    t.Add({"actAddZip", "", "Add to zip...", {}, "package-x-generic", {},
           [this] {
               // Zipping reports back through a callback instead. That callback holds its own copy
               // of the selection, so it stays valid after this call ends.
               if (const auto selection = TakeSelection())
                   fileCommands_->AddToZip(*selection, host_.CurrentPath(),
                                           [this, edited = *selection] { ShowChanges(edited); });
           }, filesSelected});
    t.Add({"actCmdPrompt", "", "Open Terminal at Parent Folder", {}, "utilities-terminal",
           "Terminal at parent folder", OnSelection(&TFiles::TerminalAtParent), filesSelected});
    t.Add({"actOpenParent", "", "Open Parent Folder in File Manager", {}, "system-file-manager", {},
           OnSelection(&TFiles::OpenParentFolder), filesSelected});
    t.Add({"actFilePrev", "", "File Preview", K(Qt::Key_F6), "document-preview",
           "Preview selected file (contents)", OnSelection(&TFiles::FilePreview), filesSelected});
    t.Add({"actDelBin", "", "Delete to Recycle Bin", K(Qt::Key_Delete), "edit-delete",
           "Delete selected file(s)", EditSelection(&TFiles::Delete), filesSelected});
    t.Add({"actCopyPath", "", "Copy to Another Path", K(Qt::CTRL | Qt::SHIFT | Qt::Key_C), nullptr,
           {}, EditSelection(&TFiles::CopyTo), filesSelected});
    t.Add({"actMovePath", "", "Move to Another Path", K(Qt::CTRL | Qt::SHIFT | Qt::Key_M), nullptr,
           {}, EditSelection(&TFiles::MoveTo), filesSelected});
    t.Add({"actProp", "", "&Properties", K(Qt::SHIFT | Qt::Key_F10), "document-properties", {},
           OnSelection(&TFiles::Properties), filesSelected});
    // The viewer's own commands.
    t.Add({"actSelectAll", "", "Select All", K(Qt::CTRL | Qt::Key_A), nullptr, {},
           [this] { SelectAll(true); }, hasRows});
    t.Add({"actClear", "", "Clear Selection", {}, nullptr, {}, [this] { SelectAll(false); },
           hasRows});
    // This needs only a selection, so paths of files removed since the older report can still be
    // copied.
    t.Add({"actCopySelPath", "", "Copy Selected Path(s) to Clipboard", K(Qt::CTRL | Qt::Key_C),
           "edit-copy", {}, [this] { CopySelectedPaths(); }, rowSelected});
    t.Add({"actExport", "", "Export", {}, "document-export", "Export file list (CSV, HTML, XML)",
           [this] { Export(); }, nullptr});
    // Each row gives an action name, a caption and a unit code for SetSizeUnit; for example
    // actSizeKB passes "KB", and Auto passes "GEN".
    const std::tuple<const char*, const char*, const char*> units[] = {
        {"actSizeAuto", "Auto", "GEN"}, {"actSizeBytes", "Bytes", "B"}, {"actSizeKB", "KB", "KB"},
        {"actSizeMB", "MB", "MB"}, {"actSizeGB", "GB", "GB"}};
    for (const auto& [name, caption, code] : units) {
        // Copied into a std::string that the lambda owns.
        const std::string unit = code;
        t.Add({name, "", caption, {}, nullptr, {}, [this, unit] { SetSizeUnit(unit); }, nullptr});
    }
    t.Add({"actFilter", "", "Filter", {}, "view-filter", "Show / Hide filter window",
           [this] { pnlFilter_->setVisible(!pnlFilter_->isVisible()); }, nullptr});
    t.Add({"actGuide", "", "Users guide", K(Qt::Key_F1), "help-contents", "Users guide",
           [this] { if (usersGuide_) usersGuide_(); }, nullptr});
    // reject goes through done, so Exit also saves the column layout.
    t.Add({"actExit", "", "Exit", {}, "application-exit", "Exit File Viewer", [this] { reject(); }, nullptr});
    // clang-format on
}

void TfrmView::BuildToolBar() {
    pnlViewer_ = new QToolBar(this);
    pnlViewer_->setObjectName("pnlViewer");
    pnlViewer_->setAccessibleName("File Viewer toolbar");
    pnlViewer_->setIconSize(QSize(24, 24));
    // The size unit and filter buttons show a text instead of a picture.
    const TToolButton buttons[] = {
        {"actOpen", "btn1", "Open selected file", nullptr},
        {"actCmdPrompt", "btn2", "Terminal at parent folder", nullptr},
        {"actDelBin", "btn3", "Delete selected file(s)", nullptr},
        {"actFilePrev", "btn4", "Preview selected file (contents)", nullptr},
        {"actExport", "btn5", "Export file list (CSV, HTML, XML)", nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {"actSizeAuto", "btn6", "Display file size automatically", "Auto"},
        {"actSizeBytes", "btn7", "Display file size in bytes", "Bytes"},
        {"actSizeKB", "btn8", "Display file size in KB", "KB"},
        {"actSizeMB", "btn9", "Display file size in MB", "MB"},
        {"actSizeGB", "btn10", "Display file size in GB", "GB"},
        {nullptr, nullptr, nullptr, nullptr},
        {"actFilter", "btn11", "Show / Hide filter window", "Filter"},
        {"actGuide", "btn12", "Users guide", nullptr},
        {"actExit", "btn13", "Exit File Viewer", nullptr},
    };
    AddToolButtons(*pnlViewer_, *actions_, buttons);
    // Where the desktop has no picture for a command, its button shows the caption.
    for (QAction* item : pnlViewer_->actions())
        if (auto* tool = qobject_cast<QToolButton*>(pnlViewer_->widgetForAction(item)))
            if (item->icon().isNull()) tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TfrmView::BuildPopupMenu() {
    popView_ = new QMenu(this);
    popView_->setToolTipsVisible(true);  // a greyed command tells why
    popView_->setObjectName("popView");
    // Pairs of an action name and the menu item's object name; null pairs become separators.
    const std::pair<const char*, const char*> entries[] = {
        {"actOpen", "Open1"},
        {"actOpenWith", "Openwith1"},
        {"actAddZip", "Addtozip1"},
        {"actCmdPrompt", "CommandPromptatParentFolder1"},
        {"actOpenParent", "OpenParentFolderinExplorer1"},
        {"actFilePrev", "FilePreview1"},
        {nullptr, nullptr},
        {"actDelBin", "MovetoRecyclebin1"},
        {"actCopyPath", "CopytoAnotherPath1"},
        {"actMovePath", "MovetoAnotherPath2"},
        {nullptr, nullptr},
        {"actSelectAll", "SelectAll1"},
        {"actClear", "ClearSelection1"},
        {"actCopySelPath", "CopySelectedPathstoClipboard2"},
        {nullptr, nullptr},
        {"actProp", "Properties1"},
    };
    for (const auto& [action, item] : entries) {
        if (!action)
            popView_->addSeparator();
        else
            popView_->addAction(actions_->Item(action, item, "", popView_));
    }
    // Availability is refreshed just before the menu opens. The position arrives in viewport
    // coordinates, so it is mapped from the viewport, not from the tree view.
    connect(lvwFolders_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        actions_->Update();
        popView_->popup(lvwFolders_->viewport()->mapToGlobal(at));
    });
}

// ---- showing a list ------------------------------------------------------------------------

void TfrmView::ShowList(const TFolioscope* report, TFileList list) {
    {
        // The wait cursor covers only the model load and ends before the rest of the show
        // sequence.
        TWaitCursor wait;
        pnlTitle_->setText(FromUtf8(list.title));
        model_->ShowList(report, std::move(list));
    }
    // The show sequence.
    ApplyWindowFont(*this, Options().Reginfo.FontName, Options().Reginfo.FontSize);
    // The filter panel's input is reset against the current time for each list shown.
    pnlFilter_->Reset(QDateTime::currentDateTime());
    UpdateTotals();
    pnlFilter_->show();
    LoadViewColumns();
    if (model_->Rows().Groups()) {
        // The group number first, the rows in group order as the list came.
        QHeaderView& header = *lvwFolders_->header();
        // The group column moves to the first visual place. groupOrder_ set to 0 means the first
        // click on that column toggles it to 1, which is descending.
        header.moveSection(header.visualIndex(kViewerGroupColumn), 0);
        lvwFolders_->setColumnWidth(kViewerGroupColumn, 60);
        groupOrder_ = 0;
        header.setSortIndicator(kViewerGroupColumn, Qt::AscendingOrder);
    } else {
        // A stored VSortOrder of 1 shows descending; any other value shows ascending.
        lvwFolders_->header()->setSortIndicator(
            Options().VSort, Options().VSortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    lvwFolders_->setFocus();
    actions_->Update();
    if (QWidget* owner = host_.Window()) {
        // Centred over the main window, and kept above it by the window manager. A viewer
        // taller or wider than the main window starts at the work area's edge, not beyond it
        // (its toolbar would be off the screen).
        QRect frame = rect();
        frame.moveCenter(owner->geometry().center());
        if (const QScreen* screen = owner->screen()) {
            const QRect area = screen->availableGeometry();
            // The position is clamped into the work area. Example: work area 0 to 1919 wide,
            // window 1000 wide, centred left at -100: max(0, min(-100, 1919 - 1000 = 919)) puts it
            // at 0.
            frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - width())));
            frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - height())));
        }
        move(frame.topLeft());
        // A native window must exist before it can be given a transient parent.
        if (!windowHandle()) create();
        if (owner->windowHandle()) windowHandle()->setTransientParent(owner->windowHandle());
    }
    ExecModal(*this);
}

void TfrmView::done(int result) {
    // On close: the layout is kept, the filter left.
    SaveViewColumns();
    // The filter is dropped on close, so the next time the window is shown it starts from the
    // whole list.
    if (model_->Rows().ShowFiltered()) model_->RemoveFilter();
    QDialog::done(result);
}

void TfrmView::ClearReport(const TFolioscope* report) {
    // This only acts when the given report is the one shown; a null report or another report
    // leaves the list as it is.
    if (!report || model_->Rows().Report() != report) return;
    model_->Clear();
    pnlTitle_->clear();
    UpdateTotals();
    actions_->RequestUpdate();
}

const TFolioscope* TfrmView::Report() const { return model_->Rows().Report(); }

std::vector<TFoldInfo*> TfrmView::SelectedEntries() const {
    std::vector<TFoldInfo*> entries;
    // Row numbers index the shown rows, which may be filtered.
    for (const size_t row : ListView().selected) entries.push_back(model_->Rows().Row(row));
    return entries;
}

std::optional<TViewerSelection> TfrmView::TakeSelection() {
    // If the report cannot be edited, this returns nothing and shows no message.
    TFolioscope* report = host_.Reports().Editable(Report());
    if (!report) return std::nullopt;
    std::vector<TFoldInfo*> entries = SelectedEntries();
    if (entries.empty()) {
        ShowMessageBox(kNoSelectionMessage);
        return std::nullopt;
    }
    // Files gone from the disk are listed only: nothing acts on them.
    for (const TFoldInfo* entry : entries)
        if (model_->Rows().IsRemoved(entry)) return std::nullopt;
    return TViewerSelection{report, std::move(entries)};
}

std::function<void()> TfrmView::OnSelection(
    void (TViewerFileCommands::*use)(const TViewerSelection&)) {
    return [this, use] {
        // Calls the given member of fileCommands_ through a pointer-to-member.
        if (const auto selection = TakeSelection()) (fileCommands_.get()->*use)(*selection);
    };
}

std::function<void()> TfrmView::EditSelection(
    bool (TViewerFileCommands::*edit)(const TViewerSelection&)) {
    return [this, edit] {
        // ShowChanges runs only when the command reports that it changed something.
        if (const auto selection = TakeSelection();
            selection && (fileCommands_.get()->*edit)(*selection))
            ShowChanges(*selection);
    };
}

void TfrmView::ShowChanges(const TViewerSelection& selection) {
    // Only the selected entries are checked for having left the disk; those are taken out of the
    // list before the host shows the edited report.
    DropEntries(EntriesGone(*selection.report, selection.entries));
    host_.ShowEditedReport(selection.report);
}

void TfrmView::DropEntries(const std::vector<TFoldInfo*>& gone) {
    if (gone.empty()) return;
    // A hash set, so each model row is checked against the gone entries without scanning the
    // vector.
    const std::unordered_set<const TFoldInfo*> set(gone.begin(), gone.end());
    model_->Remove(set);
    UpdateTotals();
    actions_->RequestUpdate();
}

// ---- commands ------------------------------------------------------------------------------

TfrmView::TListView TfrmView::ListView() const {
    TListView view;
    // The selection as ranges: a million selected rows are a handful of ranges, not a list of
    // a million indexes.
    for (const QItemSelectionRange& range : lvwFolders_->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            view.selected.push_back(static_cast<size_t>(row));
    // Sorting and removing duplicates leave each selected row once, in ascending order.
    std::sort(view.selected.begin(), view.selected.end());
    view.selected.erase(std::unique(view.selected.begin(), view.selected.end()),
                        view.selected.end());
    const TViewerRows& rows = model_->Rows();
    view.list.report = rows.Report();
    view.list.rows = rows.Shown();
    view.list.selected = view.selected;
    view.list.title = rows.Title();
    for (size_t column = 0; column < kViewerColumnCount; ++column)
        view.list.visible[column] = lvwFolders_->columnWidth(static_cast<int>(column)) != 0 &&
                                    !lvwFolders_->isColumnHidden(static_cast<int>(column));
    return view;
}

void TfrmView::OpenSelected() {
    const std::vector<TFoldInfo*> entries = SelectedEntries();
    // Only the first selected entry is opened; nothing happens when it is a removed file or when
    // no report is shown.
    if (entries.empty() || !Report() || model_->Rows().IsRemoved(entries.front())) return;
    OpenPathOrSay(Report()->FullPathOf(entries.front()));
}

void TfrmView::SelectAll(bool select) {
    TWaitCursor wait;
    if (select)
        lvwFolders_->selectAll();
    else
        lvwFolders_->clearSelection();
}

void TfrmView::CopySelectedPaths() {
    const TListView view = ListView();
    const std::optional<std::string> text = ViewerPathsText(view.list);
    // When there is no text, the clipboard is left unchanged.
    if (!text) return;
    TWaitCursor wait;
    QApplication::clipboard()->setText(PathText(*text));
}

void TfrmView::Export() {
    const TListView view = ListView();
    pnlSave_->Export(view.list, host_.CurrentPath());
}

void TfrmView::SetSizeUnit(const std::string& unit) { model_->SetSizeUnit(unit); }

void TfrmView::SortByColumn(int column) {
    int order;
    if (column == kViewerGroupColumn) {
        // The group column belongs to grouped lists only: its order is not stored.
        groupOrder_ = groupOrder_ == 0 ? 1 : 0;
        order = groupOrder_;
    } else {
        TOptions& options = Options();
        // Every click toggles the stored order, even on a new column. With VSortOrder 0 on Name, a
        // click on Size sorts Size descending.
        options.VSortOrder = options.VSortOrder == 0 ? 1 : 0;
        options.VSort = column;
        order = options.VSortOrder;
    }
    {
        TWaitCursor wait;
        model_->Sort(column, order);
    }
    lvwFolders_->header()->setSortIndicator(column,
                                            order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfrmView::UpdateTotals() {
    // Doubles hold the sums of sizes and allocated sizes over the shown rows.
    double size = 0, alloc = 0;
    const auto shown = model_->Rows().Shown();
    for (const TFoldInfo* file : shown) {
        size += file->FSize;
        alloc += file->AllocSize();
    }
    const TOptions& options = Options();
    const auto sizeText = [&](double value) {
        return FromUtf8(
            FormatSize(options.SBSizeType, "########0", options.Reginfo.Decimals, value));
    };
    // The count is of the shown rows, so with a filter applied it is the filtered count.
    totals_[0]->setText(QString("Files: %1").arg(shown.size()));
    totals_[1]->setText("Size: " + sizeText(size));
    totals_[2]->setText("Size on Disk: " + sizeText(alloc));
    const TFileGroups* groups = model_->Rows().Groups();
    groupTotals_->setVisible(groups != nullptr);
    if (groups) {
        // The wasted bytes are formatted with the same unit and decimals as the other totals.
        const TGroupSummary summary = SummarizeGroups(shown, *groups);
        groupTotals_->setText(FromUtf8(
            GroupStatusText(summary,
                            FormatSize(options.SBSizeType, "########0", options.Reginfo.Decimals,
                                       static_cast<double>(summary.wasted)),
                            *groups)));
    }
}

// ---- the filter ----------------------------------------------------------------------------

void TfrmView::ApplyFilter() {
    // Whenever the whole list has rows, also after a filter that matched nothing.
    const TViewerRows& rows = model_->Rows();
    if (rows.Files().empty() || !rows.Report()) return;
    auto made = TViewerFilter::Make(pnlFilter_->Input());
    // An input the filter cannot use gives a message, and focus moves to the field at fault.
    if (const auto* problem = std::get_if<TFilterProblem>(&made)) {
        ShowMessageBox(problem->message);
        pnlFilter_->FocusField(problem->field);
        return;
    }
    const TViewerFilter& filter = std::get<TViewerFilter>(made);
    TWaitCursor wait;
    std::vector<TFoldInfo*> filtered = FilterFiles(rows.Files(), *rows.Report(), filter);
    const size_t shown = filter.ShownCount(filtered.size());
    // A cut is passed only when fewer rows are to be shown than matched. Example: 500 matches with
    // 100 to show gives a cut of 100; if all 500 are to be shown, the cut is 0.
    const size_t cut = shown < filtered.size() ? shown : 0;
    model_->ShowFilteredRows(std::move(filtered), cut);
    UpdateTotals();
    actions_->RequestUpdate();
}

void TfrmView::RemoveFilter() {
    TWaitCursor wait;
    model_->RemoveFilter();
    UpdateTotals();
    actions_->RequestUpdate();
}

void TfrmView::ChooseTypes() {
    TfrmFileType chooser(this);
    // The chooser offers the types of the whole list, not only of the filtered rows. The type text
    // is cleared first, so a cancelled chooser leaves it empty.
    chooser.SetTypes(DistinctTypeNames(model_->Rows().Files()));
    pnlFilter_->SetTypeText({});
    if (ExecModal(chooser) != QDialog::Accepted) return;
    pnlFilter_->SetTypeText(FromUtf8(TypeFilterText(chooser.CheckedTypes())));
}

void TfrmView::ChoosePath() {
    // The folder browser opens at the host's current path.
    pnlFilter_->SetPathText(PathText(BrowseScanFolders(host_.CurrentPath())));
}

// ---- column layout -------------------------------------------------------------------------

void TfrmView::LoadViewColumns() {
    const TReginfo& settings = Options().Reginfo;
    LoadColumnLayout(*lvwFolders_->header(), settings.VColWidths, settings.VColVisible);
}

void TfrmView::SaveViewColumns() {
    TReginfo& settings = Options().Reginfo;
    // The existing widths are passed in along with the header, and the result replaces them.
    settings.VColWidths = SaveColumnLayout(*lvwFolders_->header(), settings.VColWidths);
}

}  // namespace fscope
