// The main window's behaviour where it once surprised users: the selection follows its entries,
// the selected tree node decides what is shown, a running scan holds the tree still, empty
// folders show their own totals, failures say why, and the small layout promises.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "FakeEntrySource.h"
#include "WindowFixture.h"
#include "dialogs/FolderPickerPrompt.h"
#include "mainwindow/explorer/ExplorerModel.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "workspace/ReportStore.h"

namespace fscope::test {
namespace {

// Both look the view up by object name and dereference it without a check, so a renamed view
// crashes the test instead of failing one expectation.
QTreeView& Tree(TfrmMain& window) { return *window.findChild<QTreeView*>("tvwFolders"); }
QTreeView& List(TfrmMain& window) { return *window.findChild<QTreeView*>("lvwFolders"); }

// Returns the names of the entries the window itself reports as selected, in the order
// SelectedExplorerItems gives them, so a check compares the selection by entry and not by row
// number.
std::vector<std::string> SelectedNames(TfrmMain& window) {
    std::vector<std::string> names;
    for (const TFoldInfo* item : window.SelectedExplorerItems())
        names.emplace_back(item->FName.view());
    return names;
}

// Searches ExplorerRows, which the tests treat as the list model's row order, for the entry with
// this exact name. It returns -1 when no entry matches, and a caller that builds a model index
// from that gets an invalid index.
int RowOf(TfrmMain& window, const std::string& name) {
    const auto& rows = window.ExplorerRows();
    for (size_t n = 0; n < rows.size(); ++n)
        if (rows[n]->FName.view() == name) return static_cast<int>(n);
    return -1;
}

// Scanned creates the empty folder "gamma" before ScannedWindow scans, so the report holds a
// folder without files. A folder made after the scan would not be in the report.
class MendsTest : public MainWindowTest {
protected:
    std::unique_ptr<TfrmMain> Scanned() {
        fixture_.Folder("gamma");  // empty
        return ScannedWindow();
    }
};

// Re-sorting and re-filtering rebuild the list's rows in a new order. A selection kept by row
// would land on another entry, so every check names the entry "beta".
TEST_F(MendsTest, SelectionFollowsItsEntriesAndCommandsActOnIt) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    QTreeView& list = List(*window);
    SelectRow(*window, "beta");
    const int sizeColumn = static_cast<int>(TExplorerColumn::Size);
    for (int click = 0; click < 2; ++click) {
        // Emitting the header's signal reaches the window's sort handling without a visible header
        // or a mouse; the second emit reverses the order of the first.
        emit list.header()->sectionClicked(sizeColumn);  // re-sort both ways
        EXPECT_EQ(SelectedNames(*window), std::vector<std::string>{"beta"});
    }
    // Shown again (a radio button), the same entry stays selected.
    window->findChild<QRadioButton*>("rbFoldersOnly")->click();
    window->findChild<QRadioButton*>("rbAllFiles")->click();
    // Switching to "folders only" and back rebuilds the list twice, and beta must still be the one
    // selected entry.
    EXPECT_EQ(SelectedNames(*window), std::vector<std::string>{"beta"});
    // Copy Paths ends every path with CR LF, so one selected entry gives its full path followed by
    // "\r\n".
    Trigger(*window, "actCopyPaths");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), fixture_.Root() + "beta\r\n");

    // The focus row moves to an entry that is not selected: Open acts on the selection.
    list.selectionModel()->setCurrentIndex(list.model()->index(RowOf(*window, "top.txt"), 0),
                                           QItemSelectionModel::NoUpdate);
    // NoUpdate moved the current row to top.txt and left the selection on beta. Opening top.txt
    // would have gone to the shell, so a path of beta and an empty shell_.opened show that Open
    // reads the selection.
    Trigger(*window, "actOpen");
    EXPECT_EQ(window->CurrentPath(), fixture_.Root() + "beta/");
    EXPECT_TRUE(shell_.opened.empty());
}

// Return and the keypad's Enter must each act as a double click: on a file the shell opens it, on
// a folder the window shows that folder. The window is made active and the list focused so that
// the key events reach the list.
TEST_F(MendsTest, EnterOpensAsADoubleClickDoes) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window.get());
    SelectRow(*window, "top.txt");
    List(*window).setFocus();
    QTest::keyClick(&List(*window), Qt::Key_Return);
    EXPECT_EQ(shell_.opened, std::vector<std::string>{fixture_.Root() + "top.txt"});
    SelectRow(*window, "Alpha");
    QTest::keyClick(&List(*window), Qt::Key_Enter);
    EXPECT_EQ(window->CurrentPath(), fixture_.Root() + "Alpha/");
}

// Every view of the window (path box, status panel, File Explorer, current report) must follow the
// tree's selection and not its current index or its expansion.
TEST_F(MendsTest, TheSelectedNodeDecidesWhatIsShown) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    TFolderTreeModel& model = window->TreeModel();
    const QModelIndex report = ReportNode(*window);
    QModelIndex beta;
    // beta is looked up by name because the order of the report's children follows the tree's sort
    // setting.
    for (int row = 0; row < model.rowCount(report); ++row)
        if (model.FolderOf(model.index(row, 0, report))->FName.view() == "beta")
            beta = model.index(row, 0, report);
    ASSERT_TRUE(beta.isValid());
    // Selected without becoming the current row: still everything follows the selection.
    Tree(*window).selectionModel()->select(beta, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(window->CurrentPath(), fixture_.Root() + "beta/");
    EXPECT_EQ(window->findChild<QLineEdit*>("edPath")->text().toStdString(),
              fixture_.Root() + "beta/");
    EXPECT_EQ(StatusPanel(*window, 0).toStdString(), fixture_.Root() + "beta/");
    EXPECT_EQ(window->ExplorerRows().size(), 2u);  // big.bin, inner
    // Selecting a folder inside the one report keeps that report current.
    EXPECT_EQ(window->CurReport(), window->ReportList()[0].get());

    // Expanding another node does not change the folder shown.
    Tree(*window).expand(model.index(0, 0, report));
    // Expanding the report's first child must leave the folder shown on beta: only the selection
    // decides it.
    EXPECT_EQ(window->CurrentPath(), fixture_.Root() + "beta/");
}

// The report's total is checked above zero first, so the zeros after opening gamma must come from
// gamma's own totals and not from a total that was never filled.
TEST_F(MendsTest, AnEmptyFolderShowsItsOwnZeroTotals) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    EXPECT_GT(window->ReportTotal(), 0);
    SelectRow(*window, "gamma");
    Trigger(*window, "actOpen");
    EXPECT_EQ(window->CurrentPath(), fixture_.Root() + "gamma/");
    EXPECT_TRUE(window->ExplorerRows().empty());
    EXPECT_EQ(window->ReportTotal(), 0);
    // Each panel shows gamma's counts: no size, no files and no folders below it.
    EXPECT_EQ(StatusPanel(*window, 1), "Size: 0 bytes");
    EXPECT_EQ(StatusPanel(*window, 3), "Files: 0");
    EXPECT_EQ(StatusPanel(*window, 4), "Folders: 0");
}

// With shell_.fails set, the fake shell refuses every open. The message is checked only for its
// start, "Could not open <path>: ", because the reason after it comes from the shell.
TEST_F(MendsTest, FailedOpeningsSayWhy) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    shell_.fails = true;
    SelectRow(*window, "top.txt");
    Trigger(*window, "actOpen");
    const std::vector<std::string> messages = prompt_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // rfind with a start position of 0 can match only at the beginning, so a result of 0 means the
    // message starts with that text.
    EXPECT_EQ(messages[0].rfind("Could not open " + fixture_.Root() + "top.txt: ", 0), 0u)
        << messages[0];
    // A file removed since the scan gives the system's reason.
    std::remove((fixture_.Root() + "top.txt").c_str());
    // With the file removed from disk, the reason must be the system's text for a missing file,
    // followed by a full stop.
    Trigger(*window, "actOpen");
    EXPECT_EQ(prompt_.Messages().back(),
              "Could not open " + fixture_.Root() + "top.txt: No such file or directory.");
}

// Byte units with two decimals give the longest size texts. Each of panels 1 to 4 must be at least
// as wide as its whole text measured in the panel's own font, so no text is cut off.
TEST_F(MendsTest, StatusPanelsHoldTheirWholeTexts) {
    // The edit is stored before Scanned runs, so it is in force in the window that Scanned starts.
    settingsEdit_ = [](TOptions& options) {
        options.SBSizeType = "B";
        options.Reginfo.Decimals = "2";
    };
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    // Pending events are processed so that the status bar has laid out its panels before they are
    // measured.
    QCoreApplication::processEvents();
    for (int n = 1; n <= 4; ++n) {
        auto* panel = window->findChild<QLabel*>(QString("sbrPanel%1").arg(n));
        const int needed = QFontMetrics(panel->font()).horizontalAdvance(panel->text());
        EXPECT_GE(panel->contentsRect().width(), needed) << panel->text().toStdString();
    }
}

// Every list of the window, in the desktop's font and in a large one, shows its captions whole
// and its dates and times whole.
TEST_F(MendsTest, ListColumnsHoldTheirCaptionsAndDatesInTheWindowsFont) {
    // Each pass starts a new window with its own font setting, so the widths are laid out again
    // for each font.
    for (const char* fontSize : {"", "15"}) {
        SCOPED_TRACE(std::string("font size ") + fontSize);
        settingsEdit_ = [fontSize](TOptions& options) { options.Reginfo.FontSize = fontSize; };
        auto window = Scanned();
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        int lists = 0;
        for (QTreeView* list : window->findChildren<QTreeView*>()) {
            const QHeaderView& header = *list->header();
            // Views whose header is hidden or that have no model show no captions to measure; the
            // counter records only the views that were checked.
            if (header.isHidden() || !list->model()) continue;
            ++lists;
            const QFontMetrics metrics(header.font());
            const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin);
            for (int column = 0; column < header.count(); ++column) {
                // Hidden columns and columns of width zero show nothing, so a caption cannot be
                // cut off in them.
                if (header.isSectionHidden(column) || header.sectionSize(column) == 0) continue;
                const QString caption =
                    list->model()->headerData(column, Qt::Horizontal).toString();
                const std::string where =
                    list->objectName().toStdString() + ": " + caption.toStdString();
                // The header's margin is added on both sides of the caption's width, measured in
                // the header's own font.
                EXPECT_GE(header.sectionSize(column),
                          metrics.horizontalAdvance(caption) + 2 * margin)
                    << where;
                if (caption == "Last Modified" || caption == "Created Date" ||
                    caption == "Last Accessed") {
                    // A full timestamp of this form stands for the widest date and time text a
                    // date column has to show.
                    EXPECT_GT(header.sectionSize(column),
                              metrics.horizontalAdvance("2026-12-14 23:59:58"))
                        << where;
                }
            }
        }
        // Nine is a floor: a view that lost its model or whose header was hidden would drop out of
        // the count, and the test would fail here.
        EXPECT_GE(lists, 9);  // the File Explorer and the eight report lists
    }
}

// With the tree's root node current instead of a folder, a change of unit must still reach every
// row the File Explorer shows.
TEST_F(MendsTest, SizeUnitChangeWithMyReportsSelectedRefreshesEveryRow) {
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    TFolderTreeModel& model = window->TreeModel();
    Tree(*window).selectionModel()->setCurrentIndex(model.RootIndex(),
                                                    QItemSelectionModel::ClearAndSelect);
    // The spies show that the model told its views the text had changed, either by a reset or by
    // dataChanged, so the views do not keep drawing the old unit.
    QSignalSpy reset(&window->ExplorerModel(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&window->ExplorerModel(), &QAbstractItemModel::dataChanged);
    Trigger(*window, "actKBytes");
    EXPECT_GT(reset.count() + changed.count(), 0);
    const int row = RowOf(*window, "top.txt");
    const QString size =
        window->ExplorerModel()
            .data(window->ExplorerModel().index(row, static_cast<int>(TExplorerColumn::Size)))
            .toString();
    EXPECT_TRUE(size.endsWith("KB")) << size.toStdString();
    // A change of unit must not move the folder shown away from the report's root folder.
    EXPECT_EQ(window->CurrentPath(), fixture_.Root());  // the folder shown stays
}

// The stored widths and flags list the All Folders columns in order: the width of 111 must reach
// column 0, and the 0 flag must hide column 1 (or leave it with no width).
TEST_F(MendsTest, AllFoldersColumnLayoutIsAppliedAndStored) {
    settingsEdit_ = [](TOptions& options) {
        options.Reginfo.AFColWidths = "111,222,80,100,100,60,60,130";
        options.Reginfo.AFColVisible = "1,0,1,1,1,1,1,1";
    };
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    QHeaderView* header = window->findChild<QTreeView*>("lvwAllFolders")->header();
    EXPECT_EQ(header->sectionSize(0), 111);
    EXPECT_TRUE(header->isSectionHidden(1) || header->sectionSize(1) == 0);
    // After this resize, closing the window must store the new width in place of 111 and keep the
    // other widths; only the start of the stored list is checked.
    header->resizeSection(0, 150);
    window->close();
    EXPECT_EQ(Options().Reginfo.AFColWidths.rfind("150,222,", 0), 0u)
        << Options().Reginfo.AFColWidths;
}

// With these two settings, exactly btn2 and btn6 must be checked. Each of the seven buttons must
// be visible and must end inside the bar's contents, so none is cut off at the right.
TEST_F(MendsTest, TreeToolbarShowsEveryButtonAndTheSettingsInForce) {
    settingsEdit_ = [](TOptions& options) {
        options.TreeFilter = 3;
        options.TreeSort = 1;
    };
    auto window = Scanned();
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    auto* bar = window->findChild<QToolBar*>("pnlSmallTB");
    for (const char* name : {"btn1", "btn2", "btn3", "btn4", "btn6", "btn7", "btn8"}) {
        auto* button = bar->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_LE(button->geometry().right(), bar->contentsRect().right()) << name;
        const bool inForce = std::string(name) == "btn6" || std::string(name) == "btn2";
        EXPECT_EQ(button->isChecked(), inForce) << name;
    }
    // Choosing "no prefix" must check btn8 and clear btn6, so the buttons follow the setting in
    // force.
    Trigger(*window, "actFTPNoPref");
    EXPECT_TRUE(bar->findChild<QToolButton*>("btn8")->isChecked());
    EXPECT_FALSE(bar->findChild<QToolButton*>("btn6")->isChecked());
}

// A filters file that exists but cannot be read must be reported as unreadable, with its path and
// the reason, not with the "missing" message.
TEST_F(MendsTest, UnreadableFiltersFileIsNotCalledMissing) {
    WriteSettings();
    // A folder at the filters file's path makes the read fail while the path still exists.
    config_.Folder("Folioscope/filters.dat");  // there, but a folder: reading it fails
    EXPECT_EQ(Start(), nullptr);
    const std::vector<std::string> messages = prompt_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0].rfind(
            "Folioscope Pro cannot read its filters file " + ConfigFolder() + "/filters.dat:\n", 0),
        0u)
        << messages[0];
    // The reason after the path's line must say why the read failed.
    EXPECT_NE(messages[0].find("not a regular file"), std::string::npos) << messages[0];
}

// The real folder picker builds the Folder Browser as a dialog, so its parent and position can be
// checked. The scripted host records both and then cancels.
TEST_F(MendsTest, StartUpFolderBrowserIsCentredOnTheMainWindow) {
    WriteFilters();
    WriteSettings([](TOptions& options) { options.Reginfo.ShowTips = "1"; });
    TFolderPickerPrompt qtPrompt;
    SetPrompt(&qtPrompt);
    QWidget* parent = nullptr;
    QPoint dialogCentre;
    modals_.Script("frmFoldBrow", [&](QDialog& dialog) {
        parent = dialog.parentWidget();
        dialogCentre = dialog.frameGeometry().center();
        dialog.findChild<QPushButton*>("btCancel")->click();
    });
    auto window = Start();
    // The fake prompt is put back at once, so that the rest of the test and the fixture use it
    // again.
    SetPrompt(&prompt_);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(parent, window.get());
    const QPoint windowCentre = window->frameGeometry().center();
    // The centres may differ by up to 40 pixels in Manhattan length, which allows for window
    // frames.
    EXPECT_LE((dialogCentre - windowCentre).manhattanLength(), 40)
        << dialogCentre.x() << "," << dialogCentre.y() << " vs " << windowCentre.x() << ","
        << windowCentre.y();
    // Cancelling the Folder Browser starts no scan.
    EXPECT_FALSE(window->ScanRunning());
}

// The constructor gives the fake source three files under two top folders, "first" (with its
// subfolder "inner") and "second", so the tree has two folder nodes under the report and one
// below.
class BusyWindowTest : public WindowTest {
protected:
    BusyWindowTest() {
        source_.AddFile("first/a.txt", 10);
        source_.AddFile("first/inner/b.txt", 20);
        source_.AddFile("second/c.txt", 30);
    }
    TFakeEntrySource source_;
};

// While a scan runs, One Level Up, Open on a folder row and the tree's context menu must change
// neither the folder shown nor the tree's selection.
TEST_F(BusyWindowTest, ARunningScanHoldsTheTreeStill) {
    WriteFilters();
    WriteSettings();
    auto window = Start();
    ASSERT_NE(window, nullptr);
    window->show();
    window->SetEntrySource(&source_);
    window->ScanCommands().ScanPath("/fake/");
    WaitForScan(*window);
    TFolderTreeModel& model = window->TreeModel();
    // Row 0 under the root is the report of the first scan, which has finished.
    const QModelIndex report = model.index(0, 0, model.RootIndex());
    const QModelIndex first = model.index(0, 0, report);
    Tree(*window).selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(window->CurrentPath(), "/fake/first/");

    // A second scan waits at its gate.
    source_.CloseGateAfter(1);
    window->ScanCommands().ScanPath("/fake/");
    source_.WaitUntilHeld();
    ASSERT_TRUE(window->Jobs().Busy());
    Trigger(*window, "actUp");
    SelectRow(*window, "inner");
    Trigger(*window, "actOpen");
    // The right-click on the second folder node must neither show the tree menu nor move the
    // selection.
    emit Tree(*window).customContextMenuRequested(
        Tree(*window).visualRect(model.index(1, 0, report)).center());
    EXPECT_EQ(window->CurrentPath(), "/fake/first/");
    EXPECT_EQ(SelectedNode(*window), first);
    EXPECT_FALSE(window->findChild<QMenu*>("popTree")->isVisible());
    // Opening the gate and waiting lets the held scan finish, so the worker no longer reads
    // source_ when the window and the fixture are destroyed.
    source_.OpenGate();
    WaitForScan(*window);
}

}  // namespace
}  // namespace fscope::test
