// The eight report tabs of a scanned window: rows and texts of each report when its tab is
// shown, when a report is computed again and when not, column sorting both ways, the radio
// buttons, the file list of every row, the All Folders menu, the empty-list and in-use mends,
// and Export Disk Report to File from every tab (its confirmation, and the wait panel of the
// All Folders page). Screenshots of every tab.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <fstream>
#include <sstream>

#include "WindowFixture.h"
#include "engine/Folioscope.h"
#include "mainwindow/commands/ExportCommands.h"
#include "mainwindow/explorer/ExplorerModel.h"
#include "mainwindow/explorer/ExplorerTab.h"
#include "mainwindow/fileviewer/FileViewer.h"
#include "mainwindow/fileviewer/ViewerModel.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/reporttabs/ReportListModel.h"
#include "mainwindow/reporttabs/ReportTab.h"
#include "mainwindow/reporttabs/ReportTabs.h"
#include "reports/ReportRows.h"
#include "uikit/ActionTable.h"
#include "workspace/ReportStore.h"

namespace fscope::test {
namespace {

// Every report kind, looped over by the tests; AllFolders comes last.
constexpr TReportKind kKinds[] = {
    TReportKind::FileTypes, TReportKind::Attr,  TReportKind::Size, TReportKind::Date,
    TReportKind::Time,      TReportKind::Owner, TReportKind::Sp,   TReportKind::AllFolders};

// Calls `seen` for every event of one type the watched object gets.
class TEventRecorder : public QObject {
public:
    // `seen` is called with no arguments; it reads whatever it needs itself, for example a label's
    // text.
    TEventRecorder(QEvent::Type type, std::function<void()> seen)
        : type_(type), seen_(std::move(seen)) {}

protected:
    // Returns false, so the event still reaches the watched object and the recorder only observes
    // it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) seen_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

// Adds helpers that reach each report tab's model, its list view and the folder tree of a scanned
// window.
class ReportTabsTest : public MainWindowTest {
protected:
    // The small fixture plus an empty folder holding an empty folder and a 0-byte file without
    // an extension (the Zero Size and Files without Extension rows).
    std::unique_ptr<TfrmMain> Scanned() {
        // Both are created before the scan so that the report sees them.
        fixture_.Folder("Empty/sub");
        fixture_.File("README", 0);
        // The File Viewer opened by a row: how many rows it showed.
        modals_.Script("frmView", [this](QDialog& viewer) {
            viewerRows_.push_back(static_cast<TfrmView&>(viewer).Model().rowCount());
        });
        return ScannedWindow();
    }
    std::vector<int> viewerRows_;
    static QTabWidget& Pages(TfrmMain& window) { return window.Pages(); }
    static TReportTab& Tab(TfrmMain& window, TReportKind kind) {
        return window.ReportTabs().Tab(kind);
    }
    static void Show(TfrmMain& window, TReportKind kind) {
        Pages(window).setCurrentWidget(&Tab(window, kind));
        QCoreApplication::processEvents();
    }
    static TReportListModel& Model(TfrmMain& window, TReportKind kind) {
        return Tab(window, kind).Model();
    }
    // Column of the file count for each kind: 3 for FileTypes, 2 for Owner, 5 for AllFolders and 1
    // for the rest. It reads the raw role, so number formatting does not matter.
    static qint64 Files(TfrmMain& window, TReportKind kind, int row) {
        const int column = kind == TReportKind::FileTypes    ? 3
                           : kind == TReportKind::Owner      ? 2
                           : kind == TReportKind::AllFolders ? 5
                                                             : 1;
        TReportListModel& model = Model(window, kind);
        return model.data(model.index(row, column), kRawValueRole).toLongLong();
    }
    static QString Text(TfrmMain& window, TReportKind kind, int row, int column) {
        TReportListModel& model = Model(window, kind);
        return model.data(model.index(row, column)).toString();
    }
    // Returns the first row whose text in `column` equals `label`, or -1 when none does.
    static int RowNamed(TfrmMain& window, TReportKind kind, const QString& label, int column = 0) {
        for (int row = 0; row < Model(window, kind).rowCount(); ++row)
            if (Text(window, kind, row, column) == label) return row;
        return -1;
    }
    // ClearAndSelect with Rows selects the whole row and makes it current, which is the state that
    // the file-list and folder commands read.
    static void SelectRow(TfrmMain& window, TReportKind kind, int row) {
        QTreeView& list = Tab(window, kind).List();
        list.selectionModel()->setCurrentIndex(
            list.model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    void SelectNode(TfrmMain& window, const QModelIndex& node) {
        auto* tree = window.findChild<QTreeView*>("tvwFolders");
        // The parent is expanded so the node is reachable in the view; processEvents then lets the
        // queued selection handlers run.
        tree->expand(node.parent());
        tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
    }
    // The folder node of `name` directly below the report node.
    QModelIndex TopFolder(TfrmMain& window, const std::string& name) {
        TFolderTreeModel& model = window.TreeModel();
        const QModelIndex report = ReportNode(window);
        while (model.canFetchMore(report)) model.fetchMore(report);
        for (int row = 0; row < model.rowCount(report); ++row) {
            const QModelIndex child = model.index(row, 0, report);
            if (model.FolderOf(child)->FName.view() == name) return child;
        }
        return {};
    }
    TFoldInfo* Entry(TfrmMain& window, const std::string& name) {
        // Returns the live record of the current report, so tests can change the snapshot behind
        // it.
        for (TFoldInfo* item : window.CurReport()->FItems)
            if (item->FName.view() == name) return item;
        return nullptr;
    }
};

TEST_F(ReportTabsTest, EachTabShowsTheRowsAndTextsOfItsReport) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    TReports& reports = window->ReportTabs().Reports();
    for (TReportKind kind : kKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Fatal mode aborts the test as soon as the model breaks an item-model rule while the tab
        // is shown and filled.
        QAbstractItemModelTester tester(&Model(*window, kind),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        Show(*window, kind);
        TReportListModel& model = Model(*window, kind);
        ASSERT_GT(model.rowCount(), 0);
        ASSERT_EQ(static_cast<size_t>(model.rowCount()), reports.RowCount(kind));
        // The percent column is compared with the formatted PercentOf value; every other cell must
        // equal ReportCellText for the same report row.
        const int percent = PercentColumn(kind);
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column) {
                const std::string expected =
                    column == percent ? PercentText(model.PercentOf(row))
                                      : ReportCellText(reports, kind, static_cast<size_t>(row),
                                                       column, Options());
                EXPECT_EQ(Text(*window, kind, row, column).toStdString(), expected);
            }
        // Widened before the screenshot, which is named after the tab's object name.
        Tab(*window, kind).List().resizeColumnToContents(0);
        window->grab().save(QString(FSCOPE_BINARY_DIR "/tests/ui/report_tab_%1.png")
                                .arg(Tab(*window, kind).objectName()));
    }
    // Every file below the root is counted once by the size ranges; the root total is the
    // percent base, so the File Size bars add up to 100 %.
    double shares = 0;
    for (int row = 0; row < Model(*window, TReportKind::Size).rowCount(); ++row)
        shares += Model(*window, TReportKind::Size).PercentOf(row);
    // The tolerance allows only floating-point rounding in the sum.
    EXPECT_NEAR(shares, 100.0, 1e-9);
    EXPECT_EQ(Text(*window, TReportKind::AllFolders, 0, 0), "beta");  // largest first
}

TEST_F(ReportTabsTest, ComputesTheVisibleTabOnceForAFolder) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    Show(*window, TReportKind::Size);
    // "512 KB..1 MB" is the label of the size range; it has no row in the fixture.
    const int row = RowNamed(*window, TReportKind::Size, "512 KB..1 MB");
    ASSERT_EQ(row, -1);  // nothing of that size yet
    // The snapshot changes behind the report: only a new walk sees it.
    Entry(*window, "top.txt")->FSize = 600 * 1024;
    // Leaving the tab and showing it again must reuse the computed rows instead of walking again.
    Show(*window, TReportKind::FileTypes);
    Show(*window, TReportKind::Size);
    EXPECT_EQ(RowNamed(*window, TReportKind::Size, "512 KB..1 MB"), -1) << "walked again";
    EXPECT_TRUE(Options().SizeDone);
    EXPECT_TRUE(Options().TypesDone);
    EXPECT_FALSE(Options().AttrDone) << "a tab never shown was computed";
    // A new selection (RefreshView) computes the visible tab at once.
    SelectNode(*window, TopFolder(*window, "Alpha"));
    SelectNode(*window, ReportNode(*window));
    EXPECT_NE(RowNamed(*window, TReportKind::Size, "512 KB..1 MB"), -1);
    // The hidden FileTypes report is marked as not done after the new selection.
    EXPECT_FALSE(Options().TypesDone);
}

TEST_F(ReportTabsTest, AllFoldersShowSortsLargestFirstWithoutWalkingAgain) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    Show(*window, TReportKind::AllFolders);
    QHeaderView& header = *Tab(*window, TReportKind::AllFolders).List().header();
    // Sorting by name sets LVSort9 to column 0.
    emit header.sectionClicked(0);  // by name
    ASSERT_EQ(Options().LVSort9, 0);
    // The first record's address is kept, to be found again after the re-sort.
    const TAllFoldInfo* first = window->ReportTabs().Reports().AllFoldList()[0];
    Show(*window, TReportKind::Size);
    Show(*window, TReportKind::AllFolders);
    // Showing the page again sorts by column 2, with order value 1.
    EXPECT_EQ(Options().LVSort9, 2);
    EXPECT_EQ(Options().LVSortOrder9, 1);
    EXPECT_EQ(Text(*window, TReportKind::AllFolders, 0, 0), "beta");
    bool kept = false;  // the same records, re-sorted: no new walk
    for (const auto& record : window->ReportTabs().Reports().AllFoldList())
        kept = kept || record.get() == first;
    EXPECT_TRUE(kept);
}

TEST_F(ReportTabsTest, ColumnClicksSortEveryTabBothWays) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    for (TReportKind kind : kKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        Show(*window, kind);
        TReportListModel& model = Model(*window, kind);
        // Column of the size for each kind: 4 for FileTypes and Owner, 3 for Size and AllFolders,
        // 2 for the rest.
        const int size = kind == TReportKind::FileTypes    ? 4
                         : kind == TReportKind::Size       ? 3
                         : kind == TReportKind::Owner      ? 4
                         : kind == TReportKind::AllFolders ? 3
                                                           : 2;
        const auto sizes = [&] {
            std::vector<double> values;
            for (int row = 0; row < model.rowCount(); ++row)
                values.push_back(model.data(model.index(row, size), kRawValueRole).toDouble());
            return values;
        };
        QHeaderView& header = *Tab(*window, kind).List().header();
        // The first click may give either order; the second click on the same column must reverse
        // it.
        emit header.sectionClicked(size);
        const std::vector<double> once = sizes();
        emit header.sectionClicked(size);
        const std::vector<double> twice = sizes();
        ASSERT_EQ(once.size(), twice.size());
        const bool ascending = std::is_sorted(once.begin(), once.end());
        EXPECT_TRUE(ascending || std::is_sorted(once.rbegin(), once.rend()));
        if (ascending) {
            EXPECT_TRUE(std::is_sorted(twice.rbegin(), twice.rend()));
        } else {
            EXPECT_TRUE(std::is_sorted(twice.begin(), twice.end()));
        }
        // Only when the first and last values differ must the two orders produce different lists;
        // with all values equal both orders are the same.
        if (once.size() > 1 && once.front() != once.back()) {
            EXPECT_NE(once, twice);
        }
    }
}

TEST_F(ReportTabsTest, RadioButtonsChooseTheDateBasisAndTheFolderKind) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    Show(*window, TReportKind::Date);
    const QString old = "More than 2 years";
    // `before` is used only in the failure message, to show the row index that was found before
    // the change.
    const int before = RowNamed(*window, TReportKind::Date, old);
    // One file last modified long ago: only the Last Modified basis sees it.
    Entry(*window, "top.txt")->FModified = 36526.5;  // 2000-01-01 noon
    // Clicking the radio button recomputes the Date report on the Last Modified basis, which now
    // places one file in the oldest range.
    window->findChild<QRadioButton*>("rbModDate")->click();
    const int row = RowNamed(*window, TReportKind::Date, old);
    ASSERT_NE(row, -1) << "not recomputed (" << before << ")";
    EXPECT_EQ(Files(*window, TReportKind::Date, row), 1);
    // On the Created basis the changed modification date has no effect, so the row disappears.
    window->findChild<QRadioButton*>("rbCreaDate")->click();
    EXPECT_EQ(RowNamed(*window, TReportKind::Date, old), -1);

    Show(*window, TReportKind::AllFolders);
    // The names are sorted, so the comparisons do not depend on the list's sort order.
    const auto names = [&] {
        QStringList list;
        for (int r = 0; r < Model(*window, TReportKind::AllFolders).rowCount(); ++r)
            list << Text(*window, TReportKind::AllFolders, r, 0);
        list.sort();
        return list;
    };
    window->findChild<QRadioButton*>("rbEmptyFold")->click();
    // Empty holds only the empty sub folder, so both count as empty.
    EXPECT_EQ(names(), QStringList({"Empty", "sub"}));
    window->findChild<QRadioButton*>("rbNonEmFold")->click();
    EXPECT_EQ(names(), QStringList({"Alpha", "beta", "inner"}));
    // Sorting by name first shows that the All Folders button restores the size order.
    emit Tab(*window, TReportKind::AllFolders).List().header()->sectionClicked(0);
    window->findChild<QRadioButton*>("rbAllFold")->click();
    // All five folders: the two empty ones plus the three non-empty ones.
    EXPECT_EQ(names().size(), 5);
    EXPECT_EQ(Options().LVSort9, 2);  // "All Folders" sorts largest first again
    EXPECT_EQ(Text(*window, TReportKind::AllFolders, 0, 0), "beta");
}

TEST_F(ReportTabsTest, EveryRowOpensExactlyItsFiles) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    QSignalSpy spy(&window->ReportTabs(), &TReportTabs::fileListRequested);
    for (TReportKind kind : kKinds) {
        Show(*window, kind);
        for (int row = 0; row < Model(*window, kind).rowCount(); ++row) {
            SCOPED_TRACE(Text(*window, kind, row, 0).toStdString());
            SelectRow(*window, kind, row);
            // UpdateActions refreshes the enabled states after the selection changes.
            window->UpdateActions();
            ASSERT_TRUE(window->Actions().Action("actViewFiles")->isEnabled());
            // Cleared so that the count reflects only this trigger.
            spy.clear();
            Trigger(*window, "actViewFiles");
            ASSERT_EQ(spy.count(), 1);
            // The signal's first argument carries the file list of the selected row.
            const auto list = spy.at(0).at(0).value<TFileList>();
            // The list size must equal the row's file count read from the raw role.
            EXPECT_EQ(static_cast<qint64>(list.files.size()), Files(*window, kind, row));
            EXPECT_FALSE(list.title.empty());
            // The File Viewer showed exactly that list.
            ASSERT_FALSE(viewerRows_.empty());
            EXPECT_EQ(viewerRows_.back(), Files(*window, kind, row));
        }
    }
    // A double-click on a row opens its list too.
    Show(*window, TReportKind::Size);
    QTreeView& list = Tab(*window, TReportKind::Size).List();
    SelectRow(*window, TReportKind::Size, 0);
    spy.clear();
    // A double-click on the Size tab must request the same list as the command.
    emit list.doubleClicked(list.model()->index(0, 0));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(static_cast<qint64>(spy.at(0).at(0).value<TFileList>().files.size()),
              Files(*window, TReportKind::Size, 0));
}

TEST_F(ReportTabsTest, NoFileListWithoutASelectedRowOrWhileTheReportIsInUse) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    QSignalSpy spy(&window->ReportTabs(), &TReportTabs::fileListRequested);
    Show(*window, TReportKind::Attr);
    // With no row selected, nothing is requested.
    window->ReportTabs().ViewFilesList();
    EXPECT_EQ(spy.count(), 0);
    SelectRow(*window, TReportKind::Attr, 0);
    // While the report is marked as Updating, the request is refused as well.
    window->Reports().SetUse(window->CurReport(), TReportUse::Updating);
    window->ReportTabs().ViewFilesList();
    EXPECT_EQ(spy.count(), 0);
    window->Reports().SetUse(window->CurReport(), TReportUse::None);
    window->ReportTabs().ViewFilesList();
    EXPECT_EQ(spy.count(), 1);
    // Only the last request opened the viewer.
    EXPECT_EQ(viewerRows_.size(), 1u);
}

TEST_F(ReportTabsTest, AnEmptyFileExplorerGivesAnEmptyTab) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    Show(*window, TReportKind::Size);
    ASSERT_GT(Model(*window, TReportKind::Size).rowCount(), 0);
    // The File Explorer page is shown while the folder selection changes.
    Pages(*window).setCurrentWidget(&window->ExplorerTab());
    const QModelIndex empty = TopFolder(*window, "Empty");
    SelectNode(*window, empty);
    while (window->TreeModel().canFetchMore(empty)) window->TreeModel().fetchMore(empty);
    SelectNode(*window, window->TreeModel().index(0, 0, empty));  // "sub": nothing in it
    ASSERT_TRUE(window->ExplorerRows().empty());
    Show(*window, TReportKind::Size);
    // Showing the Size tab for a folder with nothing in it gives zero rows, not the rows of the
    // earlier selection.
    EXPECT_EQ(Model(*window, TReportKind::Size).rowCount(), 0);
}

// Select All, Copy Paths, Delete and Properties act on the list of the page shown, never on
// the hidden File Explorer's selection.
TEST_F(ReportTabsTest, EditCommandsActOnTheListOfTheShownPage) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    // The File Explorer selection is set first, so the test can check that the report page
    // commands never touch it.
    QTreeView& explorer = window->ExplorerTab().List();
    explorer.selectionModel()->setCurrentIndex(
        explorer.model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const auto explorerSelection = window->SelectedExplorerItems();
    ASSERT_EQ(explorerSelection.size(), 1u);

    Show(*window, TReportKind::AllFolders);
    QTreeView& folders = Tab(*window, TReportKind::AllFolders).List();
    window->UpdateActions();
    EXPECT_FALSE(window->Actions().Action("actCopyPaths")->isEnabled());  // no folder row yet
    // Rows of the folders list cannot be deleted through actDelBin.
    EXPECT_FALSE(window->Actions().Action("actDelBin")->isEnabled());     // folders list: no delete
    SelectRow(*window, TReportKind::AllFolders, RowNamed(*window, TReportKind::AllFolders, "beta"));
    // Selecting the row offers the command at once (its shortcut fires only when enabled).
    EXPECT_TRUE(window->Actions().Action("actCopyPaths")->isEnabled());
    Trigger(*window, "actCopyPaths");
    // The copied text is the folder's full path with a trailing slash, followed by a CRLF line
    // end.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), fixture_.Root() + "beta/\r\n");

    Trigger(*window, "actSelAll");
    EXPECT_EQ(folders.selectionModel()->selectedRows().size(),
              Model(*window, TReportKind::AllFolders).rowCount());
    // Select All on the folders list leaves the File Explorer selection as it was.
    EXPECT_EQ(window->SelectedExplorerItems(), explorerSelection);
    Trigger(*window, "actClearSel");
    EXPECT_FALSE(folders.selectionModel()->hasSelection());

    Show(*window, TReportKind::Size);
    Trigger(*window, "actSelAll");
    EXPECT_EQ(Tab(*window, TReportKind::Size).List().selectionModel()->selectedRows().size(),
              Model(*window, TReportKind::Size).rowCount());
    window->UpdateActions();
    // Copy Paths stays disabled on the Size list even with every row selected.
    EXPECT_FALSE(window->Actions().Action("actCopyPaths")->isEnabled());

    Pages(*window).setCurrentWidget(&window->ExplorerTab());
    window->UpdateActions();
    EXPECT_TRUE(window->Actions().Action("actDelBin")->isEnabled());
    // On the File Explorer page, the command copies the selected file's full path.
    Trigger(*window, "actCopyPaths");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              fixture_.Root() + std::string(explorerSelection[0]->FName.view()) + "\r\n");
}

TEST_F(ReportTabsTest, AllFoldersMenuSelectsTheFolderOrItsParentInTheTree) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    Show(*window, TReportKind::AllFolders);
    const std::string root = fixture_.Root();
    // A folder directly below the selection: its parent is the selection itself, no child of it.
    SelectRow(*window, TReportKind::AllFolders, RowNamed(*window, TReportKind::AllFolders, "beta"));
    window->UpdateActions();
    Trigger(*window, "actFoldOpenParent");
    EXPECT_EQ(SelectedNode(*window), ReportNode(*window));
    EXPECT_EQ(Pages(*window).currentWidget(), &Tab(*window, TReportKind::AllFolders));

    // inner lies below beta, so Open Parent selects beta in the tree and shows the File Explorer
    // page.
    const int inner = RowNamed(*window, TReportKind::AllFolders, "inner");
    SelectRow(*window, TReportKind::AllFolders, inner);
    window->UpdateActions();
    Trigger(*window, "actFoldOpenParent");
    EXPECT_EQ(window->CurrentPath(), root + "beta/");
    EXPECT_EQ(Pages(*window).currentWidget(), &window->ExplorerTab());

    // The report node is selected again first, so Open in Tree starts from the same place as
    // before.
    SelectNode(*window, ReportNode(*window));
    Show(*window, TReportKind::AllFolders);
    SelectRow(*window, TReportKind::AllFolders,
              RowNamed(*window, TReportKind::AllFolders, "inner"));
    window->UpdateActions();
    Trigger(*window, "actFoldOpenTree");
    EXPECT_EQ(window->CurrentPath(), root + "beta/inner/");
    // The File Explorer then lists the single entry of inner.
    EXPECT_EQ(window->ExplorerRows().size(), 1u);
}

// ---- Export Disk Report to File ---------------------------------------------------------

std::string ReadFile(const std::string& path) {
    // Binary mode keeps CRLF line ends; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ReportTabsTest, ExportWritesWhatTheVisibleTabShows) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    TempTree out;
    struct TCase {
        QWidget* page;
        std::function<std::string()> expected;  // a text of the shown rows
    };
    // The File Explorer case expects the name of a listed file; each report tab follows.
    std::vector<TCase> cases = {{&window->ExplorerTab(), [] { return std::string("top.txt"); }}};
    for (TReportKind kind : kKinds)
        cases.push_back({&Tab(*window, kind), [&window, kind] {
                             // The last row's label: the HTML writer is not the one chosen.
                             const int rows = Model(*window, kind).rowCount();
                             return Text(*window, kind, rows - 1, 0).toStdString();
                         }});
    // Numbers the output names so that no export meets an existing file.
    int n = 0;
    std::vector<std::string> confirmed;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.page->objectName().toStdString());
        Pages(*window).setCurrentWidget(c.page);
        QCoreApplication::processEvents();
        const std::string expected = c.expected();
        ASSERT_FALSE(expected.empty());
        const std::string name = out.Path("report" + std::to_string(n++));
        // The save prompt answers with a name that has no extension and with the CSV filter.
        prompt_.textAnswers = {name};
        prompt_.saveFilters = {"CSV Files (*.csv)"};
        Trigger(*window, "actExportToFile");
        // The export adds the .csv extension to the typed name.
        const std::string written = ReadFile(name + ".csv");
        EXPECT_NE(written.find("Folioscope Pro"), std::string::npos);
        EXPECT_NE(written.find(expected), std::string::npos) << written;
        // The confirmation is the fixed text followed by the written path.
        confirmed.push_back(TExportCommands::kExportedMessage + name + ".csv");
    }
    // Each export says where it wrote, as nothing on screen changes.
    EXPECT_EQ(prompt_.Messages(), confirmed);
}

// The All Folders page may list every folder of a report: its HTML page is written under the
// wait panel, which goes once the file is there.
TEST_F(ReportTabsTest, AllFoldersHtmlExportShowsTheWaitPanelWhileItWrites) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    Pages(*window).setCurrentWidget(&Tab(*window, TReportKind::AllFolders));
    QCoreApplication::processEvents();
    // pnlProg is the wait panel and lblProg its caption, recorded each time the panel is shown.
    auto* panel = window->findChild<QWidget*>("pnlProg");
    auto* label = window->findChild<QLabel*>("lblProg");
    ASSERT_TRUE(panel && label);
    std::vector<QString> shown;
    TEventRecorder recorder(QEvent::Show, [&] { shown.push_back(label->text()); });
    panel->installEventFilter(&recorder);
    TempTree out;
    const std::string name = out.Path("folders.html");
    prompt_.textAnswers = {name};
    prompt_.saveFilters = {"HTML Files (*.html)"};
    Trigger(*window, "actExportToFile");
    // The panel was shown exactly once, with the All Folders wait text.
    EXPECT_EQ(shown, std::vector<QString>{TExportCommands::kAllFoldersWait});
    // Once the file is written the panel is hidden again.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_NE(ReadFile(name).find("All Folders and SubFolders Report for"), std::string::npos);
    EXPECT_EQ(prompt_.Messages(),
              std::vector<std::string>{TExportCommands::kExportedMessage + name});
}

TEST_F(ReportTabsTest, ExportAsksAboutTheNameItWritesAndKeepsATypedExtension) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    TempTree out;
    // DefExpPath is set so the save prompt must start in this folder.
    Options().Reginfo.DefExpPath = out.Root();
    // A 3-byte list.html already exists, so the extension added to "list" leads to the overwrite
    // question.
    const std::string existing = out.File("list.html", 3);
    prompt_.textAnswers = {out.Path("list")};
    // Answering No asks for a name again; the nullopt answer then cancels the export.
    prompt_.yesNoAnswers = {TAnswer::No};
    prompt_.textAnswers.push_back(std::nullopt);  // asked again, then cancelled
    Trigger(*window, "actExportToFile");
    // The existing file still has its 3 bytes, so nothing overwrote it.
    EXPECT_EQ(ReadFile(existing).size(), 3u);
    ASSERT_GE(prompt_.calls.size(), 2u);
    EXPECT_EQ(prompt_.calls[0].text, out.Root());  // starts in DefExpPath
    EXPECT_EQ(prompt_.calls[1].kind, TScriptedPrompt::TKind::YesNo);

    prompt_.textAnswers = {out.Path("notes.txt")};
    prompt_.saveFilters = {"XML Files (*.xml)"};
    Trigger(*window, "actExportToFile");
    // The typed .txt extension is kept although the XML filter was chosen, and the file starts
    // with an XML declaration.
    EXPECT_EQ(ReadFile(out.Path("notes.txt")).rfind("<?xml", 0), 0u);
}

TEST_F(ReportTabsTest, ExportWithoutAReportSaysSo) {
    WriteFilters();
    WriteSettings();
    // Started without a scan, so no report exists.
    auto window = Start();
    ASSERT_NE(window, nullptr);
    // The disabled action produces no message; only the direct call below does.
    Trigger(*window, "actExportToFile");
    // The row is disabled without a report; the command itself still says why.
    window->ExportCommands().ExportToFile();
    ASSERT_EQ(prompt_.Messages().size(), 1u);
    // The single message is the fixed text telling that there is no report.
    EXPECT_EQ(prompt_.Messages()[0], kNoReportMessage);
}

}  // namespace
}  // namespace fscope::test
