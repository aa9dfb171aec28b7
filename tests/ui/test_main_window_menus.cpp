// The main window's menus offscreen: the folder tree's and the File Explorer's context menus
// (items, enabling, the working commands), the Help menu's windows and pages, the window
// commands of the View and Edit menus, shortcuts, Exit, the error window and the general error
// handling.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "WindowFixture.h"
#include "mainwindow/foldertree/FolderTreeModel.h"

namespace fscope::test {
namespace {

// One expected menu item. A null name marks a separator, and its caption is then ignored.
struct TItem {
    const char* name;  // object name; null for a separator
    const char* caption;
};

// The menu's items in order: object names (separators as "-") and captions.
std::vector<std::pair<std::string, std::string>> ItemsOf(const QMenu& menu) {
    std::vector<std::pair<std::string, std::string>> items;
    // Captions are compared as the action's text, so a mnemonic's ampersand is part of the
    // expected caption.
    for (const QAction* action : menu.actions())
        items.emplace_back(action->isSeparator() ? "-" : action->objectName().toStdString(),
                           action->isSeparator() ? "" : action->text().toStdString());
    return items;
}

// Builds the same pairs that ItemsOf records. A null name becomes "-" with an empty caption, so a
// separator matches whatever caption its entry holds.
std::vector<std::pair<std::string, std::string>> Expected(std::initializer_list<TItem> items) {
    std::vector<std::pair<std::string, std::string>> expected;
    for (const TItem& item : items)
        expected.emplace_back(item.name ? item.name : "-", item.name ? item.caption : "");
    return expected;
}

// The names of the menu's enabled items.
std::vector<std::string> EnabledItems(const QMenu& menu) {
    // The names come in the menu's order. The tree test compares them as they are, so there the
    // order counts; the list test sorts both sides first.
    std::vector<std::string> names;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator() && action->isEnabled())
            names.push_back(action->objectName().toStdString());
    return names;
}

QMenu& Menu(TfrmMain& window, const char* name) {
    auto* menu = window.findChild<QMenu*>(name);
    // A missing menu records a failure here, but the null pointer is still dereferenced on return,
    // so the test then crashes.
    EXPECT_NE(menu, nullptr) << name;
    return *menu;
}

// Right-clicks `index` of `view` (its context menu request, as a right click sends it).
void RightClick(QAbstractItemView& view, const QModelIndex& index) {
    // Emitting the signal sends the point a right click would send, without a mouse or a shown
    // window; the point is the centre of the row's visible rectangle.
    emit view.customContextMenuRequested(view.visualRect(index).center());
}

// Right-clicks below the last row, where there is no item.
void RightClickEmptyArea(QAbstractItemView& view) {
    // The point lies 5 pixels from the left and 3 above the viewport's bottom edge, which is empty
    // only while the rows do not fill the viewport.
    emit view.customContextMenuRequested(QPoint(5, view.viewport()->height() - 3));
}

QTreeView& Tree(TfrmMain& window) { return *window.findChild<QTreeView*>("tvwFolders"); }
QTreeView& List(TfrmMain& window) { return *window.findChild<QTreeView*>("lvwFolders"); }

// Sets an environment variable for a scope.
class TEnvScope {
public:
    // Records whether the variable was set and its old value before overwriting it. The destructor
    // then puts the old value back, or removes the variable if it was unset. name_ keeps only the
    // pointer, so the string must outlive the scope.
    TEnvScope(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~TEnvScope() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

class MenusTest : public MainWindowTest {
protected:
    // Writes the filters file and the settings, then starts with no path, so there is no report
    // and the commands that need one show kNoReportMessage.
    std::unique_ptr<TfrmMain> IdleWindow() {
        WriteFilters();
        WriteSettings();
        return Start();
    }
};

// The tree's menu must hold these items in this order. Which ones are enabled depends on the kind
// of node right-clicked: none on the root, all but Delete on a report, all of them on a folder.
TEST_F(MenusTest, TreeMenuHoldsItsItemsEnabledByNodeKind) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    TFolderTreeModel& model = window->TreeModel();
    QMenu& menu = Menu(*window, "popTree");
    EXPECT_EQ(
        ItemsOf(menu),
        Expected({{"OpenwithWindowsExplorer3", "Open with File Manager"},
                  {"CommandPromptHere3", "Open Terminal Here"},
                  {"ViewAllfilesincludingsubfolders2", "View All files (including sub folders)"},
                  {"SavetoXML1", "Save to disk"},
                  {"Refresh2", "Search and Update"},
                  {"RemovefromFolderTree1", "Remove Disk Report from Tree"},
                  {"CompareAnalysiswithsavedfile1", "Compare Analysis with saved file"},
                  {"Delete2", "&Delete"},
                  {"Properties3", "&Properties"}}));
    const QModelIndex report = ReportNode(*window);
    const QModelIndex folder = model.index(0, 0, report);
    // Delete is for folder nodes only.
    const std::vector<std::string> onReport = {"OpenwithWindowsExplorer3",
                                               "CommandPromptHere3",
                                               "ViewAllfilesincludingsubfolders2",
                                               "SavetoXML1",
                                               "Refresh2",
                                               "RemovefromFolderTree1",
                                               "CompareAnalysiswithsavedfile1",
                                               "Properties3"};
    const std::vector<std::string> onFolder = {"OpenwithWindowsExplorer3",
                                               "CommandPromptHere3",
                                               "ViewAllfilesincludingsubfolders2",
                                               "SavetoXML1",
                                               "Refresh2",
                                               "RemovefromFolderTree1",
                                               "CompareAnalysiswithsavedfile1",
                                               "Delete2",
                                               "Properties3"};
    const struct {
        QModelIndex node;
        std::vector<std::string> enabled;
    } cases[] = {{model.RootIndex(), {}}, {report, onReport}, {folder, onFolder}};
    for (const auto& c : cases) {
        RightClick(Tree(*window), c.node);
        EXPECT_EQ(SelectedNode(*window), c.node) << "right-click selects the node";
        EXPECT_TRUE(menu.isVisible());
        EXPECT_EQ(EnabledItems(menu), c.enabled) << model.data(c.node).toString().toStdString();
        // The menu is hidden after each case, so the visibility check of the next case comes from
        // its own right-click.
        menu.hide();
    }
    // A right-click where there is no node shows no menu and leaves the selection on the node
    // right-clicked last.
    RightClickEmptyArea(Tree(*window));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(SelectedNode(*window), folder);
}

// A folder name with a space checks that the path reaches the file manager and the terminal
// unsplit. The folder is found by name because the order of the nodes follows the sort setting.
TEST_F(MenusTest, TreeMenuOpensTheFolderInTheFileManagerAndATerminal) {
    fixture_.File("Sub dir/x.txt", 1);
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    TFolderTreeModel& model = window->TreeModel();
    QModelIndex folder;
    for (int row = 0; row < model.rowCount(ReportNode(*window)); ++row) {
        const QModelIndex node = model.index(row, 0, ReportNode(*window));
        if (model.FolderOf(node)->FName.view() == "Sub dir") folder = node;
    }
    ASSERT_TRUE(folder.isValid());
    RightClick(Tree(*window), folder);
    Menu(*window, "popTree").hide();
    Trigger(*window, "OpenwithWindowsExplorer3");
    EXPECT_EQ(shell_.opened, std::vector<std::string>{fixture_.Root() + "Sub dir/"});

    // The terminal starts in the folder: a stand-in records its working folder.
    const std::string record = config_.Path("cwd.txt");
    const std::string script = config_.Path("terminal.sh");
    // The temporary stream is flushed and closed at the end of this statement, before the script
    // is made executable and run.
    std::ofstream(script) << "#!/bin/sh\npwd > '" << record << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // The test expects the command to run the program named by TERMINAL in the folder; the script
    // writes its working folder to the record file.
    const TEnvScope terminal("TERMINAL", QByteArray::fromStdString(script));
    Trigger(*window, "CommandPromptHere3");
    std::string written;
    // A bound only so that a terminal that never starts ends the test.
    for (int round = 0; round < 2000 && written.empty(); ++round) {
        QTest::qWait(5);
        std::ifstream in(record);
        std::getline(in, written);
    }
    // pwd prints the folder without a trailing separator, so one is added before the comparison.
    EXPECT_EQ(written + "/", fixture_.Root() + "Sub dir/");
    EXPECT_TRUE(prompt_.calls.empty());

    // The folder went away after the scan: the error is shown under the program's title.
    RemoveTree(fixture_.Root() + "Sub dir");
    // After the folder is removed, the command must show an error captioned with the program's
    // title instead of starting the terminal.
    Trigger(*window, "CommandPromptHere3");
    ASSERT_EQ(prompt_.calls.size(), 1u);
    EXPECT_EQ(prompt_.calls[0].caption, kAppTitle);
    EXPECT_EQ(prompt_.calls[0].text, "The folder " + fixture_.Root() + "Sub dir/ does not exist.");
}

// The list's menu must hold these items in this order. Every command for any entry is enabled on
// any row, and a command for one kind of entry is enabled only on a row of that kind.
TEST_F(MenusTest, ListMenuOpensCopiesPathsAndOffersTheFileCommands) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    QMenu& menu = Menu(*window, "popListView");
    EXPECT_EQ(
        ItemsOf(menu),
        Expected({{"ViewAllFilesList1", "&View all files from this folder (including subfolders)"},
                  {nullptr, nullptr},
                  {"Open1", "&Open"},
                  {"OpenWith1", "Open &With..."},
                  {"OpeninExplorer1", "Open With File &Manager"},
                  {"CommandPromptHere1", "Open Ter&minal Here"},
                  {"NewFolder1", "Create &New Folder..."},
                  {"FilePreview2", "File Preview"},
                  {nullptr, nullptr},
                  {"AddtoZip1", "Add to &Zip..."},
                  {"MovetoRecycleBin2", "Delete to Recycle Bin"},
                  {"CopytoAnotherPath1", "Copy to Another Path..."},
                  {"MoveToAnotherPath3", "Move To Another Path..."},
                  {"Rename1", "Rename"},
                  {nullptr, nullptr},
                  {"Copyselectedpathstoclipboard1", "Copy Selected Path(s) to Clipboard"},
                  {nullptr, nullptr},
                  {"Properties1", "Properties"}}));
    // A command for one kind of entry is offered only on a row of that kind.
    const std::vector<std::string> common = {"ViewAllFilesList1",
                                             "Open1",
                                             "OpeninExplorer1",
                                             "NewFolder1",
                                             "AddtoZip1",
                                             "MovetoRecycleBin2",
                                             "CopytoAnotherPath1",
                                             "MoveToAnotherPath3",
                                             "Rename1",
                                             "Copyselectedpathstoclipboard1",
                                             "Properties1"};
    const std::pair<std::string, std::vector<std::string>> rows[] = {
        {"top.txt", {"OpenWith1", "FilePreview2"}},
        {"Alpha", {"CommandPromptHere1"}},
    };
    for (const auto& [name, kindOnly] : rows) {
        SelectRow(*window, name);
        // The right-click goes to the current index, on the assumption that SelectRow makes the
        // selected row current.
        RightClick(List(*window), List(*window).selectionModel()->currentIndex());
        EXPECT_TRUE(menu.isVisible()) << name;
        std::vector<std::string> expected = common;
        expected.insert(expected.end(), kindOnly.begin(), kindOnly.end());
        std::vector<std::string> enabled = EnabledItems(menu);
        // Both lists are sorted because only which items are enabled is checked here, not their
        // order.
        std::sort(expected.begin(), expected.end());
        std::sort(enabled.begin(), enabled.end());
        EXPECT_EQ(enabled, expected) << name;
        menu.hide();
    }
    RightClickEmptyArea(List(*window));
    EXPECT_FALSE(menu.isVisible());

    // Copy: the selected rows' full paths in list order, each with CR LF.
    List(*window).selectAll();
    Trigger(*window, "Copyselectedpathstoclipboard1");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), fixture_.Root() + "Alpha\r\n" +
                                                                   fixture_.Root() + "beta\r\n" +
                                                                   fixture_.Root() + "top.txt\r\n");

    // Ctrl+C in the list copies too.
    SelectRow(*window, "top.txt");
    QApplication::setActiveWindow(window.get());
    List(*window).setFocus();
    // The window is active and the list has the focus, so Ctrl+C reaches the list the way a key
    // press would.
    QTest::keyClick(&List(*window), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), fixture_.Root() + "top.txt\r\n");

    // Open goes into the folder row.
    SelectRow(*window, "beta");
    // On a folder row, Open shows that folder instead of handing it to the shell.
    Trigger(*window, "Open1");
    EXPECT_EQ(window->CurrentPath(), fixture_.Root() + "beta/");
}

// The Folder Tree command hides and shows the tree panel and keeps its check mark in step. Select
// All and Clear Selection act on the File Explorer's three rows.
TEST_F(MenusTest, ViewAndEditCommandsActOnTheWindow) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    auto* panel = window->findChild<QWidget*>("pnlFolderTree");
    auto* folderTree = window->findChild<QAction*>("actFoldTree");
    EXPECT_TRUE(folderTree->isChecked());
    Trigger(*window, "actFoldTree");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(folderTree->isChecked());
    Trigger(*window, "actFoldTree");
    EXPECT_TRUE(panel->isVisible());

    QItemSelectionModel& selection = *List(*window).selectionModel();
    Trigger(*window, "actSelAll");
    EXPECT_EQ(selection.selectedRows().size(), 3);
    Trigger(*window, "actClearSel");
    EXPECT_TRUE(selection.selectedRows().isEmpty());
}

// Each key must add one message: F5 and Ctrl+O find no report, F1 finds no user guide. A key that
// ran its command twice would add a second message and fail the comparison.
TEST_F(MenusTest, ShortcutsRunTheirCommandOnce) {
    auto window = IdleWindow();
    ASSERT_NE(window, nullptr);
    // The window is made active both ways so that, offscreen, its shortcuts receive the key
    // events.
    QApplication::setActiveWindow(window.get());
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_F5);
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(prompt_.Messages(), (std::vector<std::string>{kNoReportMessage, kNoReportMessage,
                                                            "The user guide is not installed."}));
    // F3 opens the Folder Browser as the fourth call to the prompt, after the three messages; the
    // queued empty answer cancels it.
    prompt_.textAnswers.push_back(std::nullopt);  // F3: the Folder Browser, cancelled
    QTest::keyClick(window.get(), Qt::Key_F3);
    ASSERT_EQ(prompt_.calls.size(), 4u);
    EXPECT_EQ(prompt_.calls[3].caption, "Folder Browser");
}

// Every Help item must be enabled, and the menu must hold only these four items, in this order.
TEST_F(MenusTest, HelpMenuItemsAreEnabledAndOpenNoWebPage) {
    auto window = IdleWindow();
    ASSERT_NE(window, nullptr);
    QMenu& help = Menu(*window, "Help1");
    for (const QAction* action : help.actions()) {
        if (action->isSeparator()) continue;
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
    // The product has no web pages: the menu offers what is shipped with it.
    QStringList items;
    for (const QAction* action : help.actions())
        if (!action->isSeparator()) items << action->text();
    EXPECT_EQ(items, (QStringList{"&Users Guide", "&What's New?", "&Getting Started",
                                  "&About Folioscope Pro"}));
    // The release notes are not installed beside the test program.
    Trigger(*window, "actWhatNew");
    EXPECT_EQ(prompt_.Messages(), std::vector<std::string>{"The release notes are not installed."});
}

// The script records the window's title, the close button's caption and the check box's state,
// then ticks the box and closes. The ticked box must be stored as ShowTips "1", and opening the
// window from Help must start neither the Folder Browser nor a scan.
TEST_F(MenusTest, GettingStartedFromHelpSaysCloseAndStartsNoScan) {
    auto window = IdleWindow();
    ASSERT_NE(window, nullptr);
    QString title, closeCaption;
    bool checked = true;
    modals_.Script("frmTip", [&](QDialog& dialog) {
        title = dialog.windowTitle();
        closeCaption = dialog.findChild<QPushButton*>("btnClose")->text();
        auto* showTip = dialog.findChild<QCheckBox*>("chkShowTip");
        checked = showTip->isChecked();
        showTip->click();
        dialog.findChild<QPushButton*>("btnClose")->click();
    });
    Trigger(*window, "actGetStart");
    EXPECT_EQ(title, "Getting Started");
    EXPECT_EQ(closeCaption, "Close");
    EXPECT_FALSE(checked);  // ShowTips "0"
    EXPECT_EQ(Options().Reginfo.ShowTips, "1");
    EXPECT_TRUE(prompt_.calls.empty());  // no Folder Browser afterwards
    EXPECT_FALSE(window->ScanRunning());
}

TEST_F(MenusTest, AboutShowsTheBoxAndOpensNothing) {
    auto window = IdleWindow();
    ASSERT_NE(window, nullptr);
    QString name;
    // The script records which dialog was shown and clicks OK, so the modal returns and the test
    // goes on.
    modals_.Script("frmAbout", [&](QDialog& dialog) {
        name = dialog.objectName();
        dialog.findChild<QPushButton*>("btnOK")->click();
    });
    Trigger(*window, "actAbout");
    EXPECT_EQ(name, "frmAbout");
    EXPECT_TRUE(shell_.opened.empty());
}

// The error window is built at start and stays hidden. An exception thrown by a command run
// through RunCommand shows its text in a message box captioned "Folioscope Pro", and the error
// window stays hidden.
TEST_F(MenusTest, ErrorWindowWaitsHiddenAndCommandErrorsGoToAMessageBox) {
    auto window = IdleWindow();
    ASSERT_NE(window, nullptr);
    auto* errorWindow = window->findChild<QDialog*>("frmErrorMsg");
    ASSERT_NE(errorWindow, nullptr);
    EXPECT_FALSE(errorWindow->isVisible());
    EXPECT_EQ(errorWindow->windowTitle(), "This program has performed an invalid operation");

    window->RunCommand([] { throw std::runtime_error("Disk full"); });
    ASSERT_EQ(prompt_.calls.size(), 1u);
    EXPECT_EQ(prompt_.calls[0].text, "Disk full");
    EXPECT_EQ(prompt_.calls[0].caption, "Folioscope Pro");
    EXPECT_FALSE(errorWindow->isVisible());
    // A command run after the exception still works and shows its usual message.
    Trigger(*window, "actStopScan");  // the program goes on
    EXPECT_EQ(prompt_.Messages().back(), kNoReportMessage);
}

TEST_F(MenusTest, ExitClosesTheWindowAndWritesTheSettings) {
    auto window = IdleWindow();
    ASSERT_NE(window, nullptr);
    // The setting is changed only in memory after start, so finding it on disk afterwards shows
    // that Exit wrote the settings.
    Options().TreeSort = 1;
    Trigger(*window, "actExit");
    EXPECT_FALSE(window->isVisible());
    // The program's own end, which leaves the reports' memory to the end of the process.
    EXPECT_TRUE(EndProgram(std::move(window)));
    // A fresh TOptions filled only from the settings store on disk.
    TOptions stored;
    std::string error;
    ASSERT_TRUE(LoadSettings(stored, ConfigFolder(), error)) << error;
    EXPECT_EQ(stored.TreeSort, 1);
}

}  // namespace
}  // namespace fscope::test
