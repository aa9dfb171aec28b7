// The main window's command table: every command with its category, caption, shortcut and
// enabled state; shortcuts fire wherever the focus is; no two commands share a key; every view
// and unlabelled control has its own accessible name; a screenshot after a scan.

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <map>
#include <tuple>

#include "WindowFixture.h"
#include "uikit/ActionTable.h"

namespace fscope::test {
namespace {

// One expected entry of the command table. Entries are compared by position with the window's
// TActionRow list.
struct TExpectedRow {
    const char* name;
    const char* category;
    const char* caption;
    // An empty sequence ({}) means the command has no shortcut.
    QKeySequence shortcut;
    bool enabled;  // after a scan, with the report node selected and no row selected
};

using K = QKeySequence;

// The order must match the window's action table, because EveryCommandIsOneRowWithOneAction
// compares entry n with row n; a command added to the table goes in at the same place here.
// Captions keep their "&" mnemonics, and "&&" stands for a literal ampersand. The static vector is
// built once, on the first call.
const std::vector<TExpectedRow>& ExpectedRows() {
    static const std::vector<TExpectedRow> rows = {
        {"actScan", "File", "Start File Search", K(Qt::Key_F3), true},
        {"actCustScan", "File", "&Custom Search", K(Qt::Key_F4), true},
        {"actRescan", "File", "Search and &Update", {}, true},
        {"actStopScan", "File", "S&top Search", K(Qt::Key_F5), true},
        {"actExit", "File", "E&xit Folioscope Pro", {}, true},
        {"actSelAll", "Edit", "Select &All items", K(Qt::CTRL | Qt::Key_A), true},
        {"actClearSel", "Edit", "Clear &Selection", {}, true},
        {"actCopyPaths", "Edit", "Copy Selected Path(s) to Clipboard", K(Qt::CTRL | Qt::Key_C),
         false},
        {"actFoldTree", "View", "&Folder Tree", {}, true},
        {"actTreemap", "View", "&Treemap", {}, true},
        {"actTreemapUp", "Treemap", "Zoom &Out", {}, false},  // nothing to zoom out of
        {"actTreemapByType", "Treemap", "Colours by Custom &Type", {}, true},
        {"actTreemapByExt", "Treemap", "Colours by &Extension", {}, true},
        {"actAuto", "Size Unit", "Automatic", {}, true},
        {"actBytes", "Size Unit", "Bytes", {}, true},
        {"actKBytes", "Size Unit", "KBytes", {}, true},
        {"actMBytes", "Size Unit", "MBytes", {}, true},
        {"actGBytes", "Size Unit", "GBytes", {}, true},
        {"actFTPFileSize", "Folder Tree &Prefix", "File Size", {}, true},
        {"actFTPAlSize", "Folder Tree &Prefix", "Allocated Size", {}, true},
        {"actFTPWSize", "Folder Tree &Prefix", "Wasted Size", {}, true},
        {"actFTPFCount", "Folder Tree &Prefix", "File Count", {}, true},
        {"actFTPPer", "Folder Tree &Prefix", "Percent", {}, true},
        {"actFTPNoPref", "Folder Tree &Prefix", "No Prefix", {}, true},
        {"actSortFile", "Sort By", "File Name", {}, true},
        {"actSortSize", "Sort By", "File Size", {}, true},
        {"actNoSort", "Sort By", "No Sorting", {}, true},
        {"actOpen", "Operations", "&Open", K(Qt::CTRL | Qt::Key_O), true},
        {"actOpenWith", "Operations", "Open &With...", {}, false},
        {"actOpenExp", "Operations", "Open with File &Manager", {}, false},
        {"actCmdPrompt", "Operations", "Open Ter&minal Here", {}, false},
        {"actFilePrev", "Operations", "File Preview", K(Qt::Key_F6), false},
        {"actAddZip", "Operations", "Add to &Zip...", {}, false},
        {"actDelBin", "Operations", "&Delete to Recycle Bin", K(Qt::Key_Delete), true},
        {"actCopy", "Operations", "Cop&y To Another Path...", K(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
         false},
        {"actMove", "Operations", "Move &To Another Path...", K(Qt::CTRL | Qt::SHIFT | Qt::Key_M),
         false},
        {"actRename", "Operations", "Re&name", K(Qt::Key_F2), false},
        {"actProp", "Operations", "&Properties", K(Qt::SHIFT | Qt::Key_F10), false},
        {"actNewFolder", "Operations", "Create &New Folder...", {}, true},
        {"actViewAllFiles",
         "Operations",
         "&View all files from this folder (including subfolders)",
         {},
         false},
        {"actTreeExplore", "Folder Tree", "Open with File Manager", {}, true},
        {"actTreeTerminal", "Folder Tree", "Open Terminal Here", {}, true},
        {"actTreeViewAll", "Folder Tree", "View All files (including sub folders)", {}, true},
        {"actTreeDelete", "Folder Tree", "&Delete", {}, false},
        {"actTreeProp", "Folder Tree", "&Properties", {}, true},
        {"actUp", "", "One Level Up", {}, true},
        {"actViewFiles", "Report Tabs", "View Files List", {}, false},
        {"actFoldOpenTree", "Report Tabs", "Open in &Folder Tree", {}, false},
        {"actFoldOpenParent", "Report Tabs", "Open &Parent in Folder Tree", {}, false},
        {"actFoldExplore", "Report Tabs", "Open with File &Manager", {}, false},
        {"actFoldTerminal", "Report Tabs", "Open Ter&minal Here", {}, false},
        {"actFoldCopyPaths", "Report Tabs", "Copy &Selected Path(s) to Clipboard", {}, false},
        {"actFoldProp", "Report Tabs", "P&roperties", {}, false},
        {"actLoad", "DiskReport", "&Load from Disk", K(Qt::CTRL | Qt::Key_L), true},
        {"actSaveAna", "DiskReport", "&Save to Disk", K(Qt::CTRL | Qt::Key_S), true},
        {"actRemTree", "DiskReport", "&Remove Disk Report from Folder Tree", {}, true},
        {"actCompare", "DiskReport", "&Compare Analysis with saved file", {}, true},
        {"actExplainGap", "DiskReport", "E&xplain the Gap...", {}, true},
        {"actExportToFile", "DiskReport", "ExportToFile", K(Qt::CTRL | Qt::Key_E), true},
        {"actDriveGap", "All Drives Summary", "E&xplain the Gap...", {}, false},
        {"actAllFiles", "Results", "&All files (including subfolders)", {}, true},
        {"actBigFiles", "Results", "&Big Size Files", {}, true},
        {"actOldFiles", "Results", "&Oldest files", {}, true},
        {"actCompFiles", "Results", "&Compressed files", {}, true},
        {"actJunkFiles", "Results", "&Junk Files", {}, true},
        {"actZeroFiles", "Results", "&Zero Size files", {}, true},
        {"actTempFiles", "Results", "&Temporary files", {}, true},
        {"actIntTempFiles", "Results", "&Internet Temporary files", {}, true},
        {"actImgFiles", "Results", "I&mage files", {}, true},
        {"actAudFiles", "Results", "A&udio Files", {}, true},
        {"actVidFiles", "Results", "&Video Files", {}, true},
        {"actSameName", "Duplicate Files", "Same Name", {}, true},
        {"actSameSize", "Duplicate Files", "Same Name && Size", {}, true},
        {"actSameDate", "Duplicate Files", "Same Name && Date", {}, true},
        {"actSameContent", "Duplicate Files", "Same Content", {}, true},
        {"actAddRep", "Results", "Custom Types Reports", {}, true},
        {"actReBin", "Tools", "&Clean Recycle Bin", {}, true},
        {"actAddRem", "Tools", "&Add / Remove Programs", {}, false},
        {"actMapDrive", "Tools", "&Map Network Drive", {}, false},
        {"actDisDrive", "Tools", "&Disconnect Network Drive", {}, false},
        {"actThemeShine", "Tools", "Modern Theme 1", {}, true},
        {"actThemeModern2", "Tools", "Modern Theme 2", {}, true},
        {"actThemeDefault", "Tools", "Default OS Theme", {}, true},
        {"actThemeModern3", "Tools", "Modern Theme 3", {}, true},
        {"actOptions", "Tools", "&Options", {}, true},
        {"actUserGuide", "Help", "&Users Guide", K(Qt::Key_F1), true},
        {"actWhatNew", "Help", "What's New?", {}, true},
        {"actGetStart", "Help", "&Getting Started", {}, true},
        {"actAbout", "Help", "About Folioscope Pro", {}, true},
    };
    return rows;
}

using CommandTableTest = MainWindowTest;

TEST_F(CommandTableTest, EveryCommandIsOneRowWithOneAction) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // Enabled states are recomputed for the current selection, so they can be compared with the
    // `enabled` column.
    window->UpdateActions();
    const std::vector<TActionRow>& rows = window->Actions().Rows();
    // Stopping on a count mismatch keeps the loop from indexing past the shorter list.
    ASSERT_EQ(rows.size(), ExpectedRows().size());
    for (size_t n = 0; n < rows.size(); ++n) {
        const TExpectedRow& expected = ExpectedRows()[n];
        const TActionRow& row = rows[n];
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(row.name, expected.name);
        EXPECT_STREQ(row.category, expected.category);
        QAction* action = window->findChild<QAction*>(expected.name);
        ASSERT_NE(action, nullptr);
        // Looking the action up by object name and through the table must give the same object, so
        // both lookups stay in step.
        EXPECT_EQ(action, window->Actions().Action(expected.name));
        EXPECT_EQ(action->text().toStdString(), expected.caption);
        EXPECT_EQ(action->shortcut(), expected.shortcut);
        EXPECT_EQ(action->isEnabled(), expected.enabled);
        // Qt lets an action's shortcut fire only while the action is added to a shown widget, here
        // the window itself.
        EXPECT_TRUE(window->actions().contains(action));
    }
}

TEST_F(CommandTableTest, EveryDisabledCommandSaysWhyWhereverItIsShown) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    auto* tree = window->findChild<QTreeView*>("tvwFolders");
    ASSERT_NE(tree, nullptr);
    // "My Reports" selected, then the report with no File Explorer row selected.
    for (const QModelIndex& node : {ReportNode(*window).parent(), ReportNode(*window)}) {
        // Setting the current node and then calling UpdateActions makes the enabled states follow
        // that node.
        tree->setCurrentIndex(node);
        window->UpdateActions();
        int disabled = 0;
        for (QAction* action : window->findChildren<QAction*>()) {
            // Enabled actions are skipped, and so are text-less ones such as separators, which
            // have no caption to explain.
            if (action->isEnabled() || action->text().isEmpty()) continue;
            SCOPED_TRACE(action->objectName().toStdString());
            ++disabled;
            EXPECT_FALSE(action->statusTip().isEmpty());
            // The reason must be the last line of the tooltip, after a line break, as well as the
            // status tip.
            EXPECT_TRUE(action->toolTip().endsWith("\n" + action->statusTip()));
        }
        // At least one disabled action per pass, so the checks above actually ran.
        EXPECT_GT(disabled, 0);
    }
    // An enabled command's tooltip is compared whole, so it carries no reason line.
    EXPECT_EQ(window->Actions().Action("actSaveAna")->toolTip(), "Save report as disk archive");
    EXPECT_EQ(window->Actions().Action("actProp")->statusTip(),
              "Select a row of the File Explorer or the All Folders list first");
}

TEST_F(CommandTableTest, NoTwoCommandsShareAKey) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // Each key sequence maps to the first action that claimed it; QKeySequence has the ordering
    // std::map needs.
    std::map<QKeySequence, std::string> owners;
    for (QAction* action : window->findChildren<QAction*>()) {
        // Menu items show their command's key but fire only inside an open menu.
        if (action->shortcut().isEmpty() || action->shortcutContext() == Qt::WidgetShortcut)
            continue;
        // emplace never replaces an entry. When `added` is false, `found` names the earlier owner,
        // and the message shows both.
        const auto [found, added] =
            owners.emplace(action->shortcut(), action->objectName().toStdString());
        EXPECT_TRUE(added) << action->shortcut().toString().toStdString() << ": " << found->second
                           << " and " << action->objectName().toStdString();
    }
}

// Each picture of the main toolbar stands for one command (Delete and Empty Recycle Bin were
// once the same trash can), with an icon theme or with the style's pictures alike.
TEST_F(CommandTableTest, NoTwoToolbarButtonsShareAPicture) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    std::vector<std::pair<std::string, QImage>> pictures;
    for (const QAction* action : window->findChild<QToolBar*>("pnlTB")->actions()) {
        // Separators and actions without an icon have no picture to compare.
        if (action->isSeparator() || action->icon().isNull()) continue;
        // Each icon is rendered at 32 pixels and compared pixel by pixel with every earlier one. N
        // buttons take N(N-1)/2 comparisons.
        const QImage picture = action->icon().pixmap(32).toImage();
        for (const auto& [other, seen] : pictures)
            EXPECT_NE(picture, seen) << other << " and " << action->objectName().toStdString();
        pictures.emplace_back(action->objectName().toStdString(), picture);
    }
    // At least ten pictures must be compared, so the test cannot pass just because the icons
    // failed to load.
    EXPECT_GE(pictures.size(), 10u);
}

TEST_F(CommandTableTest, ShortcutsFireWhereverTheFocusIs) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    auto* tree = window->findChild<QTreeView*>("tvwFolders");
    auto* list = window->findChild<QTreeView*>("lvwFolders");
    auto* pages = window->findChild<QTabWidget*>("pcMain");
    auto* fileTypes = window->findChild<QWidget*>("lvwRB");
    // Custom Search: the dialog is cancelled and the window active again.
    modals_.Script("frmSearch", [&window](QDialog& dialog) {
        dialog.reject();
        QApplication::setActiveWindow(window.get());
    });
    struct TPlace {
        const char* name;
        std::function<QWidget*()> focus;
    };
    // Each place first switches the page, because a widget on a hidden page cannot take the focus.
    const TPlace places[] = {
        {"tree",
         [&] {
             pages->setCurrentIndex(0);
             return tree;
         }},
        {"File Explorer",
         [&] {
             pages->setCurrentIndex(0);
             return list;
         }},
        {"report tab",
         [&] {
             pages->setCurrentIndex(1);
             return fileTypes;
         }},
    };
    for (const TPlace& place : places) {
        QWidget* target = place.focus();
        target->setFocus();
        QCoreApplication::processEvents();
        // If the focus did not land on the target, every key below would go elsewhere, so the test
        // stops here.
        ASSERT_EQ(QApplication::focusWidget(), target) << place.name;
        for (const TExpectedRow& row : ExpectedRows()) {
            QAction* action = window->Actions().Action(row.name);
            // A disabled action does not fire, so there is nothing to count.
            if (row.shortcut.isEmpty() || !action->isEnabled()) continue;
            // Exit is skipped because firing it would close the window.
            if (std::string(row.name) == "actExit") continue;
            // A key of one widget only (Del of the File Explorer list) fires in that widget.
            if (action->shortcutContext() == Qt::WidgetShortcut &&
                !action->associatedObjects().contains(target))
                continue;
            // Start File Search's browser, Load's and Save's file dialogs are cancelled.
            prompt_.textAnswers = {std::nullopt};
            int fired = 0;
            // The connection is removed right after the click, so one command's count never
            // carries over to the next.
            const auto connection =
                QObject::connect(action, &QAction::triggered, [&fired] { ++fired; });
            // Every shortcut in the table is a single key combination, so element 0 is the whole
            // sequence and one click presses it.
            const QKeyCombination key = row.shortcut[0];
            // The click is sent to the target widget, so Qt resolves the shortcut from where the
            // focus is.
            QTest::keyClick(target, key.key(), key.keyboardModifiers());
            QObject::disconnect(connection);
            // Exactly one is required: 0 means the key never reached the action, and 2 would mean
            // it fired twice.
            EXPECT_EQ(fired, 1) << row.name << " with the focus in the " << place.name;
            // A command such as Select All may change the selection or move the focus. Both are
            // put back before the next key.
            list->clearSelection();
            target->setFocus();
        }
    }
    // The searches that F3 and F4 start are cancelled, so none may still be running.
    EXPECT_FALSE(window->ScanRunning());
}

// Controls a screen reader must be able to name: views, toolbars, menu bars, edit boxes, and
// buttons that show no text.
// Qt's own inner parts (a tab bar's scroll buttons, a toolbar's extension) name themselves.
bool IsQtInnerPart(const QWidget& widget) {
    // Qt names its own inner parts with a "qt_" prefix. A tab bar's child widgets are its scroll
    // buttons.
    return widget.objectName().startsWith("qt_") ||
           qobject_cast<const QTabBar*>(widget.parentWidget());
}

bool NeedsAccessibleName(const QWidget& widget) {
    // A header view is part of its item view, which carries the name.
    if (qobject_cast<const QHeaderView*>(&widget)) return false;  // part of its view
    if (IsQtInnerPart(widget)) return false;
    if (qobject_cast<const QAbstractItemView*>(&widget) || qobject_cast<const QToolBar*>(&widget) ||
        qobject_cast<const QMenuBar*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
        qobject_cast<const QComboBox*>(&widget))
        return true;
    // QToolButton is tested before QAbstractButton because it is one. An icon-only tool button
    // needs a name even when it has text, because that text is not shown.
    if (const auto* tool = qobject_cast<const QToolButton*>(&widget))
        return tool->toolButtonStyle() == Qt::ToolButtonIconOnly || tool->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text().isEmpty();
    // Labels and plain containers show their own text or hold other widgets, so they need no name
    // of their own.
    return false;
}

TEST_F(CommandTableTest, EveryViewAndUnlabelledControlHasItsOwnAccessibleName) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // Each accessible name maps to the object name of the first widget that carried it, to catch
    // duplicates.
    std::map<QString, QString> owners;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool needs = NeedsAccessibleName(*widget);
        if (needs) {
            EXPECT_FALSE(widget->accessibleName().isEmpty())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
        // Unnamed widgets and Qt's inner parts are left out of the uniqueness check.
        if (widget->accessibleName().isEmpty() || IsQtInnerPart(*widget)) continue;
        // When `added` is false, `found` holds the earlier widget with the same name, and both are
        // reported.
        const auto [found, added] = owners.emplace(widget->accessibleName(), widget->objectName());
        EXPECT_TRUE(added) << widget->accessibleName().toStdString() << ": "
                           << found->second.toStdString() << " and "
                           << widget->objectName().toStdString();
    }
    EXPECT_EQ(window->findChild<QWidget*>("tvwFolders")->accessibleName(), "Folder tree");
    EXPECT_EQ(window->findChild<QWidget*>("lvwFolders")->accessibleName(), "File Explorer list");
    EXPECT_EQ(window->findChild<QWidget*>("lvwDrives")->accessibleName(), "Drives summary");
    EXPECT_EQ(window->findChild<QWidget*>("pnlTB")->accessibleName(), "Main toolbar");
    EXPECT_EQ(window->findChild<QWidget*>("pnlSmallTB")->accessibleName(), "Folder tree toolbar");
    // The two buttons must not share a name, so a screen reader can tell them apart.
    EXPECT_NE(window->findChild<QWidget*>("btn2")->accessibleName(),
              window->findChild<QWidget*>("btn3")->accessibleName());

    // The window is resized before the screenshot, and the event pass lets the layout settle
    // before grab renders it.
    window->resize(1280, 720);
    QCoreApplication::processEvents();
    // The picture is written into the build tree, next to the test binaries' output.
    window->grab().save(FSCOPE_BINARY_DIR "/tests/ui/main_window_after_scan.png");
}

}  // namespace
}  // namespace fscope::test
