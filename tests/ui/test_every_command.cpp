// Every command of the window, fired from each place that offers it (its menu bar item, its
// context menu items, its toolbar button and its key), does something a user can notice: a
// window opens, a message or question is shown, the desktop is asked to open something, or the
// window's state changes. The commands with no meaning on this system are offered nowhere.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "WindowFixture.h"
#include "mainwindow/foldertree/DrivesSummary.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/foldertree/FolderTreePanel.h"
#include "mainwindow/reporttabs/ReportTab.h"
#include "mainwindow/reporttabs/ReportTabs.h"
#include "mainwindow/treemap/TreemapPanel.h"
#include "mainwindow/treemap/TreemapView.h"
#include "reports/Reports.h"
#include "uikit/ActionTable.h"

namespace fscope::test {
namespace {

// The state a command needs to be enabled and to show what it does.
enum class TSetup {
    ReportNode,     // the report node selected, the File Explorer shown, nothing selected
    FileRow,        // top.txt selected in the File Explorer, which has the focus
    FolderRow,      // the folder Alpha selected in the File Explorer
    FolderNode,     // the folder Alpha selected in the tree, which has the focus
    TypesRow,       // a row of the File Types tab selected
    FoldersRow,     // the All Folders row "inner", two levels down
    TreemapZoomed,  // the report node selected, the treemap shown and zoomed into Alpha
    DriveRow,       // the first row of the All Drives Summary selected
};

struct TCommandCase {
    const char* name;
    TSetup setup;
    // A command of the same group fired first, so a choice that is already in force changes.
    const char* before = nullptr;
};

// Every enabled command of the table, in table order.
const TCommandCase kCases[] = {
    {"actScan", TSetup::ReportNode},
    {"actCustScan", TSetup::ReportNode},
    {"actRescan", TSetup::ReportNode},
    {"actStopScan", TSetup::ReportNode},
    {"actSelAll", TSetup::FileRow},
    {"actClearSel", TSetup::FileRow},
    {"actCopyPaths", TSetup::FileRow},
    {"actFoldTree", TSetup::ReportNode},
    {"actTreemap", TSetup::ReportNode},
    {"actTreemapUp", TSetup::TreemapZoomed},
    {"actTreemapByType", TSetup::ReportNode, "actTreemapByExt"},
    {"actTreemapByExt", TSetup::ReportNode, "actTreemapByType"},
    {"actAuto", TSetup::ReportNode, "actBytes"},
    {"actBytes", TSetup::ReportNode, "actAuto"},
    {"actKBytes", TSetup::ReportNode, "actAuto"},
    {"actMBytes", TSetup::ReportNode, "actAuto"},
    {"actGBytes", TSetup::ReportNode, "actAuto"},
    {"actFTPFileSize", TSetup::ReportNode, "actFTPNoPref"},
    {"actFTPAlSize", TSetup::ReportNode, "actFTPNoPref"},
    {"actFTPWSize", TSetup::ReportNode, "actFTPNoPref"},
    {"actFTPFCount", TSetup::ReportNode, "actFTPNoPref"},
    {"actFTPPer", TSetup::ReportNode, "actFTPNoPref"},
    {"actFTPNoPref", TSetup::ReportNode, "actFTPPer"},
    {"actSortFile", TSetup::ReportNode, "actNoSort"},
    {"actSortSize", TSetup::ReportNode, "actNoSort"},
    {"actNoSort", TSetup::ReportNode, "actSortSize"},
    {"actOpen", TSetup::FileRow},
    {"actOpenWith", TSetup::FileRow},
    {"actOpenExp", TSetup::FileRow},
    {"actCmdPrompt", TSetup::FolderRow},
    {"actFilePrev", TSetup::FileRow},
    {"actAddZip", TSetup::FileRow},
    {"actDelBin", TSetup::FileRow},
    {"actCopy", TSetup::FileRow},
    {"actMove", TSetup::FileRow},
    {"actRename", TSetup::FileRow},
    {"actProp", TSetup::FileRow},
    {"actNewFolder", TSetup::ReportNode},
    {"actViewAllFiles", TSetup::FolderRow},
    {"actTreeExplore", TSetup::FolderNode},
    {"actTreeTerminal", TSetup::FolderNode},
    {"actTreeViewAll", TSetup::FolderNode},
    {"actTreeDelete", TSetup::FolderNode},
    {"actTreeProp", TSetup::FolderNode},
    {"actUp", TSetup::FolderNode},
    {"actViewFiles", TSetup::TypesRow},
    {"actFoldOpenTree", TSetup::FoldersRow},
    {"actFoldOpenParent", TSetup::FoldersRow},
    {"actFoldExplore", TSetup::FoldersRow},
    {"actFoldTerminal", TSetup::FoldersRow},
    {"actFoldCopyPaths", TSetup::FoldersRow},
    {"actFoldProp", TSetup::FoldersRow},
    {"actLoad", TSetup::ReportNode},
    {"actSaveAna", TSetup::ReportNode},
    {"actRemTree", TSetup::ReportNode},
    {"actCompare", TSetup::ReportNode},
    {"actExplainGap", TSetup::ReportNode},
    {"actExportToFile", TSetup::ReportNode},
    {"actDriveGap", TSetup::DriveRow},
    {"actAllFiles", TSetup::ReportNode},
    {"actBigFiles", TSetup::ReportNode},
    {"actOldFiles", TSetup::ReportNode},
    {"actCompFiles", TSetup::ReportNode},
    {"actJunkFiles", TSetup::ReportNode},
    {"actZeroFiles", TSetup::ReportNode},
    {"actTempFiles", TSetup::ReportNode},
    {"actIntTempFiles", TSetup::ReportNode},
    {"actImgFiles", TSetup::ReportNode},
    {"actAudFiles", TSetup::ReportNode},
    {"actVidFiles", TSetup::ReportNode},
    {"actSameName", TSetup::ReportNode},
    {"actSameSize", TSetup::ReportNode},
    {"actSameDate", TSetup::ReportNode},
    {"actSameContent", TSetup::ReportNode},
    {"actAddRep", TSetup::ReportNode},
    {"actReBin", TSetup::ReportNode},
    {"actThemeShine", TSetup::ReportNode, "actThemeDefault"},
    {"actThemeModern2", TSetup::ReportNode, "actThemeDefault"},
    {"actThemeDefault", TSetup::ReportNode, "actThemeShine"},
    {"actThemeModern3", TSetup::ReportNode, "actThemeDefault"},
    {"actOptions", TSetup::ReportNode},
    {"actUserGuide", TSetup::ReportNode},
    {"actWhatNew", TSetup::ReportNode},
    {"actGetStart", TSetup::ReportNode},
    {"actAbout", TSetup::ReportNode},
    {"actExit", TSetup::ReportNode},
};

// Commands with no meaning on this system: disabled, and in no menu or toolbar.
const std::set<std::string> kNotOffered = {"actAddRem", "actMapDrive", "actDisDrive"};

// What a user could notice of the window and the desktop, as one comparable value.
struct TTrace {
    size_t windows = 0;
    size_t prompts = 0;
    size_t desktop = 0;
    std::string state;
    bool operator==(const TTrace&) const = default;
};

// One place that offers a command: a menu's item, a toolbar button, or the command's key.
struct TPlace {
    std::string where;
    QMenu* menu = nullptr;
    QAction* item = nullptr;
    QToolButton* button = nullptr;
    QKeySequence key = {};
};

class EveryCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        window_ = ScannedWindow();
        ASSERT_NE(window_, nullptr);
        tree_ = window_->findChild<QTreeView*>("tvwFolders");
        list_ = window_->findChild<QTreeView*>("lvwFolders");
        // The terminal's stand-in counts its starts in a file.
        terminalRecord_ = config_.Path("terminal-starts.txt");
        const std::string script = config_.Path("terminal.sh");
        std::ofstream(script) << "#!/bin/sh\necho started >> '" << terminalRecord_ << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        qputenv("TERMINAL", QByteArray::fromStdString(script));
        // Every window is looked at and closed; every question is answered No and every file
        // or folder dialog cancelled, so no command changes the disk.
        for (const char* name :
             {"frmAbout", "frmAddReports", "frmCompareWith", "frmAddZip", "frmExplainGap",
              "frmBrowse", "frmCopyProgress", "frmErrorMsg", "frmFileType", "frmFoldBrow",
              "frmOpenWith", "frmOptions", "frmPreview", "frmProperties", "frmSearch",
              "frmShBrowse", "frmTip", "frmView"})
            modals_.Script(name, [](QDialog& dialog) { dialog.reject(); });
    }
    void TearDown() override { qunsetenv("TERMINAL"); }

    TTrace Trace() const {
        std::ostringstream state;
        const TOptions& options = Options();
        state << options.SizeType << '|' << options.TreeFilter << '|' << options.TreeSort << '|'
              << options.Theme << '|' << window_->isVisible() << '|'
              << window_->TreePanel().isVisible() << '|' << window_->Pages().currentIndex() << '|'
              << window_->Treemap()->isVisible() << '|' << options.TreemapColours << '|'
              << (window_->Treemap()->ZoomFolder() ? window_->Treemap()->ZoomFolder()->FName.str()
                                                   : std::string())
              << '|' << tree_->currentIndex().data().toString().toStdString() << '|'
              << list_->selectionModel()->selectedRows().size() << '|' << EditingName() << '|'
              << window_->ReportList().size() << '|' << window_->ScanRunning() << '|'
              << QApplication::clipboard()->text().toStdString() << '|' << TerminalStarts();
        return {modals_.Shown().size(), prompt_.calls.size(), shell_.opened.size(), state.str()};
    }

    // A name is being edited in place in the File Explorer list.
    bool EditingName() const {
        QWidget* focus = QApplication::focusWidget();
        return qobject_cast<QLineEdit*>(focus) && list_->isAncestorOf(focus);
    }

    size_t TerminalStarts() const {
        std::ifstream in(terminalRecord_);
        return std::count(std::istreambuf_iterator<char>(in), {}, '\n');
    }

    // A menu or toolbar entry shows a command as the command's action itself or as an item
    // made for that place.
    bool IsItemOf(QAction* entry, const std::string& name) const {
        return entry == window_->Actions().Action(name) ||
               entry->property("command").toString().toStdString() == name;
    }

    // Every place that offers `name`: menu items of the menu bar and the context menus,
    // toolbar buttons, and the key.
    std::vector<TPlace> PlacesOf(const std::string& name) const {
        std::vector<TPlace> places;
        for (QMenu* menu : window_->findChildren<QMenu*>())
            for (QAction* item : menu->actions())
                if (IsItemOf(item, name))
                    places.push_back({"menu " + menu->objectName().toStdString() + " item " +
                                          item->objectName().toStdString(),
                                      menu, item});
        for (QToolBar* bar : window_->findChildren<QToolBar*>())
            for (QAction* item : bar->actions())
                if (IsItemOf(item, name))
                    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(item)))
                        places.push_back({"button " + button->objectName().toStdString(), nullptr,
                                          item, button});
        if (QAction* action = window_->Actions().Action(name); !action->shortcut().isEmpty())
            places.push_back({"key " + action->shortcut().toString().toStdString(), nullptr,
                              nullptr, nullptr, action->shortcut()});
        return places;
    }

    // A context menu acts on the view it belongs to: its rows decide the set-up.
    static TSetup SetupFor(const TCommandCase& command, const TPlace& place) {
        if (!place.menu) return command.setup;
        const QString menu = place.menu->objectName();
        if (menu == "popTree") return TSetup::FolderNode;
        if (menu == "popAna") return TSetup::TypesRow;
        if (menu == "popAllFold") return TSetup::FoldersRow;
        if (menu == "popDrives") return TSetup::DriveRow;
        return command.setup;
    }

    void Prepare(TSetup setup) {
        WaitForScan(*window_);
        // Remove Disk Report leaves no report: the fixture is scanned again.
        if (window_->ReportList().empty()) {
            window_->ScanCommands().ScanPath(fixture_.Root());
            WaitForScan(*window_);
        }
        if (!window_->isVisible()) window_->show();
        QApplication::setActiveWindow(window_.get());
        if (!window_->TreePanel().isVisible()) Trigger(*window_, "actFoldTree");
        tree_->setCurrentIndex(ReportNode(*window_));
        window_->Pages().setCurrentIndex(0);
        list_->clearSelection();
        QWidget* focus = tree_;
        switch (setup) {
            case TSetup::ReportNode:
                break;
            case TSetup::FileRow:
            case TSetup::FolderRow:
                SelectRow(*window_, setup == TSetup::FileRow ? "top.txt" : "Alpha");
                focus = list_;
                break;
            case TSetup::FolderNode:
                tree_->setCurrentIndex(FolderNode("Alpha"));
                break;
            case TSetup::TreemapZoomed: {
                if (!window_->Treemap()->isVisible()) Trigger(*window_, "actTreemap");
                TTreemapPanel& panel = *window_->Treemap();
                ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.View().Pending(); }, 5000));
                panel.ZoomInto(window_->TreeModel().FolderOf(FolderNode("Alpha")));
                break;
            }
            case TSetup::DriveRow: {
                TDrivesSummary& drives = window_->TreePanel().Drives();
                ASSERT_GT(drives.topLevelItemCount(), 0);
                drives.setCurrentItem(drives.topLevelItem(0));
                break;
            }
            case TSetup::TypesRow:
            case TSetup::FoldersRow: {
                TReportTab& tab = window_->ReportTabs().Tab(
                    setup == TSetup::TypesRow ? TReportKind::FileTypes : TReportKind::AllFolders);
                window_->Pages().setCurrentWidget(&tab);
                QCoreApplication::processEvents();
                auto* view = tab.findChild<QAbstractItemView*>();
                // A folder two levels down, so its parent is a node below the selected report.
                const QModelIndex first = view->model()->index(0, 0);
                const QModelIndexList inner =
                    view->model()->match(first, Qt::DisplayRole, "inner", 1, Qt::MatchExactly);
                if (setup == TSetup::FoldersRow) {
                    ASSERT_FALSE(inner.isEmpty());
                }
                view->selectionModel()->setCurrentIndex(
                    setup == TSetup::FoldersRow ? inner.first() : first,
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                focus = view;
                break;
            }
        }
        focus->setFocus();
        QApplication::clipboard()->clear();
        QCoreApplication::processEvents();
        window_->UpdateActions();
    }

    QModelIndex FolderNode(const std::string& name) const {
        TFolderTreeModel& model = window_->TreeModel();
        const QModelIndex report = ReportNode(*window_);
        for (int row = 0; row < model.rowCount(report); ++row) {
            const QModelIndex node = model.index(row, 0, report);
            if (const TFoldInfo* folder = model.FolderOf(node);
                folder && folder->FName.view() == name)
                return node;
        }
        return {};
    }

    // Fires the place as a user would: the item chosen in its open menu with the keyboard, the
    // button clicked, the key pressed where the focus is.
    void Fire(const TPlace& place) {
        prompt_.yesNoAnswers.assign(4, TAnswer::No);
        prompt_.textAnswers.assign(4, std::nullopt);
        if (place.menu) {
            ASSERT_TRUE(place.item->isEnabled());
            place.menu->popup(window_->mapToGlobal(QPoint(40, 40)));
            QCoreApplication::processEvents();
            place.menu->setActiveAction(place.item);
            QTest::keyClick(place.menu, Qt::Key_Return);
        } else if (place.button) {
            ASSERT_TRUE(place.button->isEnabled());
            QTest::mouseClick(place.button, Qt::LeftButton);
        } else {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, place.key[0].key(), place.key[0].keyboardModifiers());
        }
    }

    // Leaves nothing open that the next command would meet.
    void Settle() {
        WaitForScan(*window_);
        if (EditingName()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        for (QWidget* popup = QApplication::activePopupWidget(); popup;
             popup = QApplication::activePopupWidget())
            popup->close();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TfrmMain> window_;
    QTreeView* tree_ = nullptr;
    QTreeView* list_ = nullptr;
    std::string terminalRecord_;
};

TEST_F(EveryCommandTest, EveryCommandDoesSomethingFromEveryPlaceThatOffersIt) {
    std::set<std::string> covered;
    for (const TCommandCase& command : kCases) {
        SCOPED_TRACE(command.name);
        covered.insert(command.name);
        const std::vector<TPlace> places = PlacesOf(command.name);
        EXPECT_FALSE(places.empty()) << "offered nowhere";
        for (const TPlace& place : places) {
            SCOPED_TRACE(place.where);
            Prepare(SetupFor(command, place));
            if (command.before) {
                Trigger(*window_, command.before);
                Settle();
            }
            const TTrace before = Trace();
            Fire(place);
            // Some commands answer through a job or a started program: wait for them a while.
            const bool noticed = QTest::qWaitFor([&] { return !(Trace() == before); }, 3000);
            EXPECT_TRUE(noticed) << "nothing happened; state " << before.state;
            Settle();
        }
    }
    // The table test above and this list together name every command of the window.
    for (const TActionRow& row : window_->Actions().Rows()) {
        if (kNotOffered.count(row.name)) {
            EXPECT_TRUE(PlacesOf(row.name).empty()) << row.name;
            EXPECT_FALSE(window_->Actions().Action(row.name)->isEnabled()) << row.name;
            continue;
        }
        EXPECT_TRUE(covered.count(row.name)) << row.name << " is not fired by this test";
    }
}

}  // namespace
}  // namespace fscope::test
