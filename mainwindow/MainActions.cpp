/*
 * Fills the main window's action table with every menu and toolbar command. Each Add row lists, in
 * TActionRow's order, the name, menu, caption, shortcut, icon name, tip, handler, enabling test,
 * whether it is checkable and a QStyle standard icon; trailing fields may be left out. Many rows
 * leave the handler null here. The enabling tests read the window's state when called: idle checks
 * that no job runs, idleNode also needs a report or folder node whose report no job uses,
 * explorerShown checks the current page, and rowsSelected checks the Explorer selection.
 * Radio-like rows are grouped with Exclusive after they are added.
 */
#include "mainwindow/MainActions.h"

#include <QActionGroup>
#include <QTabWidget>

#include "common/Options.h"
#include "mainwindow/ActionTable.h"
#include "mainwindow/ExplorerTab.h"
#include "mainwindow/FolderTreePanel.h"
#include "mainwindow/HelpCommands.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ReportJobs.h"
#include "mainwindow/ReportStore.h"
#include "mainwindow/ScanCommands.h"
#include "mainwindow/SettingsCommands.h"
#include "mainwindow/ShellCommands.h"
#include "mainwindow/ViewCommands.h"

namespace fscope {

namespace {

using K = QKeySequence;
using S = QStyle;

// A group of checkable rows of which exactly one is checked.
void Exclusive(TActionTable& table, std::initializer_list<const char*> names, QObject* owner) {
    // A QActionGroup is exclusive by default, so checking one row unchecks the others; it is
    // parented to `owner`, which deletes it. The rows must already be in the table.
    auto* group = new QActionGroup(owner);
    for (const char* name : names) group->addAction(table.Action(name));
}

}  // namespace

void AddMainActions(TfrmMain& w) {
    // Capturing these references by reference binds the handlers to the objects `w` holds, not to
    // the local names, so the handlers keep working after this function returns.
    TActionTable& t = w.Actions();
    TScanCommands& scan = w.ScanCommands();
    TShellCommands& shell = w.ShellCommands();
    TViewCommands& view = w.ViewCommands();
    THelpCommands& help = w.HelpCommands();
    TfrmMain* window = &w;

    const auto idle = [window] { return !window->Jobs().Running(); };
    // The selected report or folder node, of a report no job uses.
    const auto idleNode = [window] {
        // Short-circuits, so InUse is asked only when a report or folder node is selected.
        const TScope scope = window->SelectedScope();
        return (scope == TScope::Report || scope == TScope::Folder) &&
               !window->Reports().InUse(window->SelectedReport());
    };
    // Compares the current page with the Explorer tab's widget.
    const auto explorerShown = [window] {
        return window->Pages().currentWidget() == &window->ExplorerTab();
    };
    const auto rowsSelected = [window] { return !window->SelectedExplorerItems().empty(); };

    // The rows read as a table: one command each, fields in TActionRow's order.
    // clang-format off
    // File
    t.Add({"actScan", "File", "Start File Search", K(Qt::Key_F3), "system-search",
           "Start File Search", [&scan] { scan.AnalyzeDrive(); }, idle, false,
           S::SP_FileDialogContentsView});
    // The row has a null handler here; only its enabling test matches actScan.
    t.Add({"actCustScan", "File", "&Custom Search", K(Qt::Key_F4), "edit-find", "Custom Search",
           nullptr, idle, false, S::SP_FileDialogContentsView});
    t.Add({"actRescan", "File", "Search and &Update", {}, "view-refresh",
           "Search again and update recent disk changes", nullptr, idleNode, false,
           S::SP_BrowserReload});
    // Stop has no enabling test, unlike Start, which needs no running job.
    t.Add({"actStopScan", "File", "S&top Search", K(Qt::Key_F5), "process-stop", "Stop Search",
           [&scan] { scan.StopScan(); }, nullptr, false, S::SP_BrowserStop});
    t.Add({"actExit", "File", "E&xit Folioscope Pro", {}, "application-exit", "Exit Program",
           [window] { window->close(); }, nullptr, false, S::SP_DialogCloseButton});
    // Edit
    t.Add({"actSelAll", "Edit", "Select &All items", K(Qt::CTRL | Qt::Key_A), nullptr, {},
           [&view] { view.SelectAll(true); }});
    t.Add({"actClearSel", "Edit", "Clear &Selection", {}, nullptr, {},
           [&view] { view.SelectAll(false); }});
    t.Add({"actCopyPaths", "Edit", "Copy Selected Path(s) to Clipboard", K(Qt::CTRL | Qt::Key_C),
           "edit-copy", {}, [&shell] { shell.CopySelectedPaths(); }, rowsSelected});
    // View
    t.Add({"actFoldTree", "View", "&Folder Tree", {}, nullptr, {},
           [window] {
               // Reads the row's checked state through the table, since the action exists only
               // once Add has made it.
               window->TreePanel().setVisible(window->Actions().Action("actFoldTree")->isChecked());
           },
           nullptr, true});
    // The third element of each entry is the unit code passed to SetSizeUnit.
    const std::tuple<const char*, const char*, const char*> units[] = {
        {"actAuto", "Automatic", "GEN"}, {"actBytes", "Bytes", "B"},  {"actKBytes", "KBytes", "KB"},
        {"actMBytes", "MBytes", "MB"},   {"actGBytes", "GBytes", "GB"}};
    for (const auto& [name, caption, code] : units) {
        // Copied into a std::string so each handler holds its own unit.
        const std::string unit = code;
        t.Add({name, "Size Unit", caption, {}, nullptr, {}, [&view, unit] { view.SetSizeUnit(unit); },
               nullptr, true});
    }
    // Grouped only after all five unit rows exist; none is checked here.
    Exclusive(t, {"actAuto", "actBytes", "actKBytes", "actMBytes", "actGBytes"}, window);
    const std::pair<const char*, const char*> prefixes[] = {
        {"actFTPFileSize", "File Size"}, {"actFTPAlSize", "Allocated Size"},
        {"actFTPWSize", "Wasted Size"},  {"actFTPFCount", "File Count"},
        {"actFTPPer", "Percent"},        {"actFTPNoPref", "No Prefix"}};
    // The loop index is the filter number passed to SetTreeFilter, so reordering `prefixes`
    // changes which filter a row sets; the bound 6 matches the array's length.
    for (int filter = 0; filter < 6; ++filter)
        t.Add({prefixes[filter].first, "Folder Tree &Prefix", prefixes[filter].second, {}, nullptr,
               {}, [&view, filter] { view.SetTreeFilter(filter); }, nullptr, true});
    Exclusive(t,
              {"actFTPFileSize", "actFTPAlSize", "actFTPWSize", "actFTPFCount", "actFTPPer",
               "actFTPNoPref"},
              window);
    const std::pair<const char*, const char*> sorts[] = {
        {"actSortFile", "File Name"}, {"actSortSize", "File Size"}, {"actNoSort", "No Sorting"}};
    // As above: the index 0 to 2 into `sorts` is the sort passed to SetTreeSort.
    for (int sort = 0; sort < 3; ++sort)
        t.Add({sorts[sort].first, "Sort By", sorts[sort].second, {}, nullptr, {},
               [&view, sort] { view.SetTreeSort(sort); }, nullptr, true});
    Exclusive(t, {"actSortFile", "actSortSize", "actNoSort"}, window);
    // Operations: the File Explorer's entries
    t.Add({"actOpen", "Operations", "&Open", K(Qt::CTRL | Qt::Key_O), "document-open", {},
           [&shell] { shell.OpenSelected(); }});
    // These Explorer operations need at least one selected Explorer row.
    t.Add({"actOpenWith", "Operations", "Open &With...", {}, nullptr, {}, nullptr, rowsSelected});
    t.Add({"actOpenExp", "Operations", "Open with File &Manager", {}, "system-file-manager", {},
           nullptr, rowsSelected});
    t.Add({"actCmdPrompt", "Operations", "Open Ter&minal Here", {}, "utilities-terminal", {},
           nullptr, rowsSelected});
    t.Add({"actFilePrev", "Operations", "File Preview", K(Qt::Key_F6), nullptr, {}, nullptr,
           rowsSelected});
    t.Add({"actAddZip", "Operations", "Add to &Zip...", {}, "package-x-generic", {}, nullptr,
           rowsSelected});
    // Delete is enabled only while the Explorer tab is showing, whether or not rows are selected.
    t.Add({"actDelBin", "Operations", "&Delete to Recycle Bin", K(Qt::Key_Delete), "edit-delete",
           "Delete selected file(s)", nullptr, explorerShown, false, S::SP_TrashIcon});
    t.Add({"actCopy", "Operations", "Cop&y To Another Path...", K(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
           nullptr, {}, nullptr, rowsSelected});
    t.Add({"actMove", "Operations", "Move &To Another Path...", K(Qt::CTRL | Qt::SHIFT | Qt::Key_M),
           nullptr, {}, nullptr, rowsSelected});
    t.Add({"actRename", "Operations", "Re&name", K(Qt::Key_F2), nullptr, {}, nullptr, rowsSelected});
    t.Add({"actProp", "Operations", "&Properties", K(Qt::SHIFT | Qt::Key_F10), "document-properties",
           {}, nullptr, rowsSelected});
    // Creating a folder needs an idle report or folder node rather than an Explorer selection.
    t.Add({"actNewFolder", "Operations", "Create &New Folder...", {}, "folder-new", {}, nullptr,
           idleNode});
    t.Add({"actViewAllFiles", "Operations",
           "&View all files from this folder (including subfolders)", {}, nullptr, {}, nullptr,
           rowsSelected});
    // The folder tree's own commands (its context menu)
    t.Add({"actTreeExplore", "Folder Tree", "Open with File Manager", {}, "system-file-manager",
           {}, [&shell] { shell.ExploreTreeFolder(); }, idleNode});
    t.Add({"actTreeTerminal", "Folder Tree", "Open Terminal Here", {}, "utilities-terminal", {},
           [&shell] { shell.TreeTerminal(); }, idleNode});
    t.Add({"actTreeViewAll", "Folder Tree", "View All files (including sub folders)", {}, nullptr,
           {}, nullptr, idleNode});
    // Enabled for any folder node; unlike idleNode it does not ask whether a job uses the report.
    t.Add({"actTreeDelete", "Folder Tree", "&Delete", {}, "edit-delete", {}, nullptr,
           [window] { return window->SelectedScope() == TScope::Folder; }});
    t.Add({"actTreeProp", "Folder Tree", "&Properties", {}, "document-properties", {}, nullptr,
           idleNode});
    // The empty menu name puts this row in no menu group.
    t.Add({"actUp", "", "One Level Up", {}, "go-up", "Go to parent folder",
           [window] { window->OneLevelUp(); }, nullptr, false,
           S::SP_FileDialogToParent});
    // DiskReport
    t.Add({"actLoad", "DiskReport", "&Load from Disk", K(Qt::CTRL | Qt::Key_L), "document-open",
           {}, nullptr, idle});
    t.Add({"actSaveAna", "DiskReport", "&Save to Disk", K(Qt::CTRL | Qt::Key_S), "document-save",
           "Save report as disk archive", nullptr, idleNode, false, S::SP_DialogSaveButton});
    t.Add({"actRemTree", "DiskReport", "&Remove Disk Report from Folder Tree", {}, "list-remove",
           {}, nullptr, idleNode});
    t.Add({"actExportToFile", "DiskReport", "ExportToFile", K(Qt::CTRL | Qt::Key_E),
           "document-export", "Export report to file (CSV, XML, HTML)", nullptr, idleNode, false,
           S::SP_FileLinkIcon});
    // Results: the File Viewer's lists
    const std::pair<const char*, const char*> lists[] = {
        {"actAllFiles", "&All files (including subfolders)"},
        {"actBigFiles", "&Big Size Files"},
        {"actOldFiles", "&Oldest files"},
        {"actCompFiles", "&Compressed files"},
        {"actJunkFiles", "&Junk Files"},
        {"actZeroFiles", "&Zero Size files"},
        {"actTempFiles", "&Temporary files"},
        {"actIntTempFiles", "&Internet Temporary files"},
        {"actImgFiles", "I&mage files"},
        {"actAudFiles", "A&udio Files"},
        {"actVidFiles", "&Video Files"}};
    // Every Results list shares idleNode and has a null handler here.
    for (const auto& [name, caption] : lists)
        t.Add({name, "Results", caption, {}, nullptr, {}, nullptr, idleNode});
    t.Add({"actSameName", "Duplicate Files", "Same Name", {}, nullptr, {}, nullptr, idleNode});
    t.Add({"actSameSize", "Duplicate Files", "Same Name && Size", {}, nullptr, {}, nullptr,
           idleNode});
    t.Add({"actSameDate", "Duplicate Files", "Same Name && Date", {}, nullptr, {}, nullptr,
           idleNode});
    // This row has no enabling test.
    t.Add({"actAddRep", "Results", "Custom Types Reports", {}, nullptr, {}, nullptr, nullptr});
    // Tools
    t.Add({"actReBin", "Tools", "&Clean Recycle Bin", {}, "user-trash-full", "Empty Recycle Bin",
           nullptr, nullptr, false, S::SP_TrashIcon});
    t.Add({"actAddRem", "Tools", "&Add / Remove Programs", {}, nullptr, {}, nullptr, nullptr});
    t.Add({"actMapDrive", "Tools", "&Map Network Drive", {}, nullptr, "Map network drive", nullptr,
           nullptr});
    t.Add({"actDisDrive", "Tools", "&Disconnect Network Drive", {}, nullptr,
           "Disconnect mapped network drive", nullptr, nullptr});
    // The number is the theme value, not the row order: Default OS Theme is 1 and Modern Theme 2
    // is 2.
    const std::tuple<const char*, const char*, int> themes[] = {
        {"actThemeShine", "Modern Theme 1", 0},
        {"actThemeModern2", "Modern Theme 2", 2},
        {"actThemeDefault", "Default OS Theme", 1},
        {"actThemeModern3", "Modern Theme 3", 3}};
    for (const auto& [name, caption, theme] : themes) {
        // The value is copied into the handler, which runs long after the loop ends.
        const int value = theme;
        t.Add({name, "Tools", caption, {}, nullptr, {}, [&view, value] { view.SetTheme(value); },
               nullptr, true});
        // Checks the row whose theme equals the saved option before grouping; if none matches, no
        // theme row starts checked.
        t.Action(name)->setChecked(Options().Theme == theme);
    }
    Exclusive(t, {"actThemeShine", "actThemeModern2", "actThemeDefault", "actThemeModern3"},
              window);
    t.Add({"actOptions", "Tools", "&Options", {}, "preferences-system",
           "Configuration and Settings", [window] { window->SettingsCommands().ShowOptions(); },
           nullptr, false, S::SP_FileDialogDetailedView});
    // Help
    t.Add({"actUserGuide", "Help", "&Users Guide", K(Qt::Key_F1), "help-contents", "Users guide",
           [&help] { help.UsersGuide(); }, nullptr, false, S::SP_DialogHelpButton});
    // Rows that stop after the handler leave the remaining fields at their defaults.
    t.Add({"actWhatNew", "Help", "What's New?", {}, nullptr, {}, [&help] { help.WhatsNew(); }});
    t.Add({"actGetStart", "Help", "&Getting Started", {}, nullptr, {},
           [&help] { help.GettingStarted(); }});
    t.Add({"actContSupp", "Help", "Contact us for Technical Support", {}, "help-about",
           "Contact us for support", [&help] { help.ContactSupport(); }, nullptr, false,
           S::SP_MessageBoxInformation});
    t.Add({"actWebsite", "Help", "Visit the Website", {}, "applications-internet", {},
           [&help] { help.VisitWebsite(); }});
    t.Add({"actAbout", "Help", "About Folioscope Pro", {}, nullptr, {}, [&help] { help.About(); }});
    // clang-format on
}

}  // namespace fscope
