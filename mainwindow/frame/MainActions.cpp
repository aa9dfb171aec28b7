/*
 * Fills the window's action table with every main-window command, one row each: name, menu
 * category, caption, shortcut, theme icon name, tip, handler, availability and checkable flag,
 * with a QStyle icon last on some rows. Availabilities are built from Requires, a predicate paired
 * with the reason shown when the command is greyed, and combined with Both; the predicates read
 * the window's current selection, job and list state each time they are evaluated. Handlers
 * capture the window and its command objects by reference, so the window must outlive the table.
 * Checkable rows that exclude each other are tied into action groups after they are added, and
 * some take their first check from the stored options.
 */
#include "mainwindow/frame/MainActions.h"

#include <QActionGroup>
#include <QTabWidget>

#include "common/Options.h"
#include "engine/FoldInfo.h"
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
#include "mainwindow/explorer/ExplorerTab.h"
#include "mainwindow/foldertree/DrivesSummary.h"
#include "mainwindow/foldertree/FolderTreePanel.h"
#include "mainwindow/frame/MainWindow.h"
#include "mainwindow/reporttabs/ReportTabs.h"
#include "mainwindow/treemap/TreemapPanel.h"
#include "mainwindow/view/ListFocus.h"
#include "uikit/ActionTable.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

using K = QKeySequence;
using S = QStyle;

// A group of checkable rows of which exactly one is checked.
void Exclusive(TActionTable& table, std::initializer_list<const char*> names, QObject* owner) {
    // A QActionGroup is exclusive by default, so checking one member unchecks the others, and the
    // group belongs to owner. Each name must already be in the table, because Action looks it up.
    auto* group = new QActionGroup(owner);
    for (const char* name : names) group->addAction(table.Action(name));
}

}  // namespace

void AddMainActions(TfrmMain& w) {
    // The command objects are references into the window, and the handlers below capture those
    // references.
    TActionTable& t = w.Actions();
    TScanCommands& scan = w.ScanCommands();
    TShellCommands& shell = w.ShellCommands();
    TViewCommands& view = w.ViewCommands();
    THelpCommands& help = w.HelpCommands();
    TListCommands& lists = w.ListCommands();
    TDiskReportCommands& disk = w.DiskReportCommands();
    TSearchCommands& search = w.SearchCommands();
    TFileCommands& files = w.FileCommands();
    TfrmMain* window = &w;

    // No search, load or save is running anywhere.
    const TAvailability idle = Requires([window] { return !window->Jobs().Running(); },
                                        "Wait until the running search, load or save ends");
    // The tree's selection is a report node or a folder inside one.
    const TAvailability reportNode = Requires(
        [window] {
            const TScope scope = window->SelectedScope();
            return scope == TScope::Report || scope == TScope::Folder;
        },
        "Select a disk report or one of its folders in the Folder Tree first");
    // The selected report or folder node, of a report no job uses.
    const TAvailability idleNode =
        Both(reportNode,
             Requires([window] { return !window->Reports().InUse(window->SelectedReport()); },
                      "Wait until the search, update or save of this disk report ends"));
    // A report or folder node selected while no job runs at all.
    const TAvailability idleReport = Both(idle, idleNode);
    // Folder nodes only, never report nodes.
    const TAvailability folderNode =
        Requires([window] { return window->SelectedScope() == TScope::Folder; },
                 "Select a folder (not a disk report) in the Folder Tree first");
    // The list of the shown page (TListFocus) answers the command, with rows selected.
    const TListFocus& focus = w.ListFocus();
    // Builds an availability that asks the focused list whether it offers command; command is
    // copied into the predicate.
    const auto focusOffers = [&focus](TListCommand command, const char* reason) {
        return Requires([&focus, command] { return focus.Offers(command); }, reason);
    };
    // Answers only asks whether the shown list handles Delete at all, while Offers also requires
    // selected rows.
    const TAvailability deletableList =
        Requires([&focus] { return focus.Answers(TListCommand::Delete); },
                 "Show the File Explorer tab first");
    const TAvailability rowsSelected =
        Requires([window] { return !window->SelectedExplorerItems().empty(); },
                 "Select files or folders in the File Explorer first");
    // Commands for one kind of entry are offered only when the entry they act on is of that
    // kind, so none of them is offered and then does nothing.
    const auto targetIs = [window](bool folder) {
        // A null target makes both fileTarget and folderTarget false, so neither kind of command
        // is offered.
        const TFoldInfo* entry = window->ExplorerOpenTarget();
        return entry && entry->IsFolder() == folder;
    };
    const TAvailability fileTarget = Requires([targetIs] { return targetIs(false); },
                                              "Select a file in the File Explorer first");
    const TAvailability folderTarget = Requires([targetIs] { return targetIs(true); },
                                                "Select a folder in the File Explorer first");

    // The rows read as a table: one command each, fields in TActionRow's order.
    // clang-format off
    // File
    t.Add({"actScan", "File", "Start File Search", K(Qt::Key_F3), "system-search",
           "Start File Search", [&scan] { scan.AnalyzeDrive(); }, idle, false,
           S::SP_FileDialogContentsView});
    t.Add({"actCustScan", "File", "&Custom Search", K(Qt::Key_F4), "edit-find", "Custom Search",
           [&search] { search.CustomSearch(); }, idle, false, S::SP_FileDialogContentsView});
    // Needs no job running and a selected report that no job uses.
    t.Add({"actRescan", "File", "Search and &Update", {}, "view-refresh",
           "Search again and update recent disk changes", [&search] { search.UpdateReport(); },
           idleReport, false,
           S::SP_BrowserReload});
    t.Add({"actStopScan", "File", "S&top Search", K(Qt::Key_F5), "process-stop", "Stop Search",
           [&scan] { scan.StopScan(); }, nullptr, false, S::SP_BrowserStop});
    // A running job is stopped from whatever window has the focus (the progress window takes
    // it when it appears).
    t.ReachEveryWindow("actStopScan");
    t.Add({"actExit", "File", "E&xit Folioscope Pro", {}, "application-exit", "Exit Program",
           [window] { window->close(); }, nullptr, false, S::SP_DialogCloseButton});
    // Edit
    t.Add({"actSelAll", "Edit", "Select &All items", K(Qt::CTRL | Qt::Key_A), nullptr, {},
           [&focus] { focus.SelectAll(true); }});
    t.Add({"actClearSel", "Edit", "Clear &Selection", {}, nullptr, {},
           [&focus] { focus.SelectAll(false); }});
    // Ctrl+C goes to the focused list and is greyed, with this reason, when that list offers no
    // copy.
    t.Add({"actCopyPaths", "Edit", "Copy Selected Path(s) to Clipboard", K(Qt::CTRL | Qt::Key_C),
           "edit-copy", {}, [&focus] { focus.Run(TListCommand::CopyPaths); },
           focusOffers(TListCommand::CopyPaths, "Select rows of the File Explorer or the All Folders list first")});
    // View
    t.Add({"actFoldTree", "View", "&Folder Tree", {}, nullptr, {},
           [window] {
               // A checkable action changes its check before the handler runs, so the panel's
               // visibility follows the new state.
               window->TreePanel().setVisible(window->Actions().Action("actFoldTree")->isChecked());
           },
           nullptr, true});
    t.Add({"actTreemap", "View", "&Treemap", {}, "view-grid", "Show or hide the treemap",
           [window] {
               const bool shown = window->Actions().Action("actTreemap")->isChecked();
               // The choice is stored in the options as 1 or 0.
               Options().ShowTreemap = shown ? 1 : 0;
               window->Treemap()->setVisible(shown);
           },
           nullptr, true, S::SP_FileDialogListView});
    // The predicate tests Treemap() for null before calling CanZoomOut.
    t.Add({"actTreemapUp", "Treemap", "Zoom &Out", {}, "zoom-out", "Zoom out of the folder shown",
           [window] { window->Treemap()->ZoomOut(); },
           Requires([window] { return window->Treemap() && window->Treemap()->CanZoomOut(); },
                    "Double-click a folder of the treemap first"),
           false,
           S::SP_ArrowUp});
    // SetColours 0 is by type and 1 by extension, which matches the TreemapColours test below.
    t.Add({"actTreemapByType", "Treemap", "Colours by Custom &Type", {}, nullptr, {},
           [window] { window->Treemap()->SetColours(0); }, nullptr, true});
    t.Add({"actTreemapByExt", "Treemap", "Colours by &Extension", {}, nullptr, {},
           [window] { window->Treemap()->SetColours(1); }, nullptr, true});
    Exclusive(t, {"actTreemapByType", "actTreemapByExt"}, window);
    // The stored colour setting picks the first check: 1 checks actTreemapByExt, any other value
    // actTreemapByType.
    t.Action(Options().TreemapColours == 1 ? "actTreemapByExt" : "actTreemapByType")
        ->setChecked(true);
    const std::tuple<const char*, const char*, const char*> units[] = {
        {"actAuto", "Automatic", "GEN"}, {"actBytes", "Bytes", "B"},  {"actKBytes", "KBytes", "KB"},
        {"actMBytes", "MBytes", "MB"},   {"actGBytes", "GBytes", "GB"}};
    // Each unit gets a row whose handler holds its own copy of the code, so actBytes calls
    // SetSizeUnit with "B".
    for (const auto& [name, caption, code] : units) {
        const std::string unit = code;
        t.Add({name, "Size Unit", caption, {}, nullptr, {}, [&view, unit] { view.SetSizeUnit(unit); },
               nullptr, true});
    }
    Exclusive(t, {"actAuto", "actBytes", "actKBytes", "actMBytes", "actGBytes"}, window);
    const std::pair<const char*, const char*> prefixes[] = {
        {"actFTPFileSize", "File Size"}, {"actFTPAlSize", "Allocated Size"},
        {"actFTPWSize", "Wasted Size"},  {"actFTPFCount", "File Count"},
        {"actFTPPer", "Percent"},        {"actFTPNoPref", "No Prefix"}};
    // The index is both the handler's argument and the position ShowTreeSettings uses: filter 3 is
    // actFTPFCount and calls SetTreeFilter(3). The order of prefixes must stay in step with that
    // function's list.
    for (int filter = 0; filter < 6; ++filter)
        t.Add({prefixes[filter].first, "Folder Tree &Prefix", prefixes[filter].second, {}, nullptr,
               {}, [&view, filter] { view.SetTreeFilter(filter); }, nullptr, true});
    Exclusive(t,
              {"actFTPFileSize", "actFTPAlSize", "actFTPWSize", "actFTPFCount", "actFTPPer",
               "actFTPNoPref"},
              window);
    const std::pair<const char*, const char*> sorts[] = {
        {"actSortFile", "File Name"}, {"actSortSize", "File Size"}, {"actNoSort", "No Sorting"}};
    // The same pairing holds for sorts: 0 is name, 1 size and 2 none, as in ShowTreeSettings.
    for (int sort = 0; sort < 3; ++sort)
        t.Add({sorts[sort].first, "Sort By", sorts[sort].second, {}, nullptr, {},
               [&view, sort] { view.SetTreeSort(sort); }, nullptr, true});
    Exclusive(t, {"actSortFile", "actSortSize", "actNoSort"}, window);
    // Operations: the File Explorer's entries
    t.Add({"actOpen", "Operations", "&Open", K(Qt::CTRL | Qt::Key_O), "document-open", {},
           [&shell] { shell.OpenSelected(); }});
    // Offered only when the File Explorer's target is a file.
    t.Add({"actOpenWith", "Operations", "Open &With...", {}, nullptr, {},
           [&files] { files.OpenWith(); }, fileTarget});
    // Acts on the selected rows, files and folders alike.
    t.Add({"actOpenExp", "Operations", "Open with File &Manager", {}, "system-file-manager", {},
           [&files] { files.OpenWithFileManager(); }, rowsSelected});
    t.Add({"actCmdPrompt", "Operations", "Open Ter&minal Here", {}, "utilities-terminal", {},
           [&files] { files.TerminalHere(); }, folderTarget});
    t.Add({"actFilePrev", "Operations", "File Preview", K(Qt::Key_F6), nullptr, {},
           [&files] { files.FilePreview(); }, fileTarget});
    t.Add({"actAddZip", "Operations", "Add to &Zip...", {}, "package-x-generic", {},
           [&files] { files.AddToZip(); }, rowsSelected});
    // Del runs the focused list's Delete; its shortcut context is narrowed at the end of this
    // function.
    t.Add({"actDelBin", "Operations", "&Delete to Recycle Bin", K(Qt::Key_Delete), "edit-delete",
           "Delete selected file(s)", [&focus] { focus.Run(TListCommand::Delete); }, deletableList,
           false, S::SP_DialogDiscardButton});
    t.Add({"actCopy", "Operations", "Cop&y To Another Path...", K(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
           nullptr, {}, [&files] { files.CopySelectedItems(); }, rowsSelected});
    t.Add({"actMove", "Operations", "Move &To Another Path...", K(Qt::CTRL | Qt::SHIFT | Qt::Key_M),
           nullptr, {}, [&files] { files.MoveSelectedItems(); }, rowsSelected});
    t.Add({"actRename", "Operations", "Re&name", K(Qt::Key_F2), nullptr, {},
           [&files] { files.Rename(); }, rowsSelected});
    t.Add({"actProp", "Operations", "&Properties", K(Qt::SHIFT | Qt::Key_F10), "document-properties",
           {}, [&focus] { focus.Run(TListCommand::Properties); },
           focusOffers(TListCommand::Properties, "Select a row of the File Explorer or the All Folders list first")});
    // Needs a report or folder node selected whose report no job uses.
    t.Add({"actNewFolder", "Operations", "Create &New Folder...", {}, "folder-new", {},
           [&files] { files.NewFolder(); }, idleNode});
    t.Add({"actViewAllFiles", "Operations",
           "&View all files from this folder (including subfolders)", {}, nullptr, {},
           [&lists] { lists.AllFilesFromExplorerRow(); }, rowsSelected});
    // The folder tree's own commands (its context menu)
    t.Add({"actTreeExplore", "Folder Tree", "Open with File Manager", {}, "system-file-manager",
           {}, [&shell] { shell.ExploreTreeFolder(); }, idleNode});
    t.Add({"actTreeTerminal", "Folder Tree", "Open Terminal Here", {}, "utilities-terminal", {},
           [&shell] { shell.TreeTerminal(); }, idleNode});
    t.Add({"actTreeViewAll", "Folder Tree", "View All files (including sub folders)", {}, nullptr,
           {}, [&lists] { lists.SpecialFiles("ALLFILES"); }, idleNode});
    // Offered only on folder nodes, never on a report node.
    t.Add({"actTreeDelete", "Folder Tree", "&Delete", {}, "edit-delete", {},
           [&files] { files.DeleteTreeFolder(); }, folderNode});
    t.Add({"actTreeProp", "Folder Tree", "&Properties", {}, "document-properties", {},
           [&files] { files.TreeProperties(); }, idleNode});
    t.Add({"actUp", "", "One Level Up", {}, "go-up", "Go to parent folder",
           [window] { window->OneLevelUp(); }, nullptr, false,
           S::SP_FileDialogToParent});
    // The report tabs' context menus: a row of the visible tab, of a report no job uses
    const TAvailability reportRow =
        Requires([window] { return window->ReportTabs().RowSelected(); },
                 "Select a row of the report first");
    // Narrower than reportRow: the selected row must be a folder, which the folder commands below
    // act on.
    const TAvailability folderRow =
        Requires([window] { return window->ReportTabs().FolderRowSelected(); },
                 "Select a folder row of the report first");
    // Any selected row of the visible report tab will do.
    t.Add({"actViewFiles", "Report Tabs", "View Files List", {}, nullptr, {},
           [window] { window->ReportTabs().ViewFilesList(); }, reportRow});
    t.Add({"actFoldOpenTree", "Report Tabs", "Open in &Folder Tree", {}, nullptr, {},
           [window] { window->ReportTabs().OpenInFolderTree(); }, folderRow});
    t.Add({"actFoldOpenParent", "Report Tabs", "Open &Parent in Folder Tree", {}, nullptr, {},
           [window] { window->ReportTabs().OpenParentInFolderTree(); }, folderRow});
    t.Add({"actFoldExplore", "Report Tabs", "Open with File &Manager", {}, "system-file-manager",
           {}, [window] { window->ReportTabs().ExploreFolder(); }, folderRow});
    t.Add({"actFoldTerminal", "Report Tabs", "Open Ter&minal Here", {}, "utilities-terminal", {},
           [window] { window->ReportTabs().TerminalHere(); }, folderRow});
    t.Add({"actFoldCopyPaths", "Report Tabs", "Copy &Selected Path(s) to Clipboard", {},
           "edit-copy", {}, [window] { window->ReportTabs().CopyFolderPaths(); }, folderRow});
    t.Add({"actFoldProp", "Report Tabs", "P&roperties", {}, "document-properties", {},
           [window] { window->ReportTabs().FolderProperties(); }, folderRow});
    // DiskReport
    t.Add({"actLoad", "DiskReport", "&Load from Disk", K(Qt::CTRL | Qt::Key_L), "document-open",
           {}, [&disk] { disk.LoadFromDisk(); }, idle});
    // Saving needs no job running at all, besides a free report.
    t.Add({"actSaveAna", "DiskReport", "&Save to Disk", K(Qt::CTRL | Qt::Key_S), "document-save",
           "Save report as disk archive", [&disk] { disk.SaveToDisk(); }, idleReport, false, S::SP_DialogSaveButton});
    t.Add({"actRemTree", "DiskReport", "&Remove Disk Report from Folder Tree", {}, "list-remove",
           {}, [&disk] { disk.RemoveReport(); }, idleReport});
    t.Add({"actCompare", "DiskReport", "&Compare Analysis with saved file", {}, "view-sort",
           "Compare the selected report with a saved report of the same folder",
           [window] { window->CompareCommands().CompareWithSaved(); }, idleReport});
    // The same gap explanation as actDriveGap, but for the selected report instead of a drive row.
    t.Add({"actExplainGap", "DiskReport", "E&xplain the Gap...", {}, "dialog-information",
           "Why df counts more used space than the scan found",
           [window] { window->GapCommands().ExplainSelected(); }, idleReport});
    // Needs only a free report or folder node; the page being shown decides what is exported.
    t.Add({"actExportToFile", "DiskReport", "ExportToFile", K(Qt::CTRL | Qt::Key_E),
           "document-export", "Export report to file (CSV, XML, HTML)",
           [window] {
               // The Changes tab exports its comparison; every other page its list.
               if (window->Pages().currentWidget() == &window->ChangesTab())
                   window->ChangesTab().ExportCsv();
               else
                   window->ExportCommands().ExportToFile();
           },
           idleNode, false,
           S::SP_FileLinkIcon});
    // The All Drives Summary's context menu: the drive row under the mouse
    t.Add({"actDriveGap", "All Drives Summary", "E&xplain the Gap...", {}, "dialog-information",
           "Why df counts more used space on this drive than a scan of it finds",
           [window] {
               // The mount point comes from the row ShowDrivesMenu made current before the menu
               // opened.
               window->GapCommands().ExplainDrive(
                   window->TreePanel().Drives().SelectedMountPoint());
           },
           Both(idle, Requires(
                          [window] {
                              // An empty mount point means no drive row is selected.
                              return !window->TreePanel().Drives().SelectedMountPoint().empty();
                          },
                          "Select a drive in the All Drives Summary first"))});
    // Results: the File Viewer's lists
    const std::tuple<const char*, const char*, const char*> specialLists[] = {
        {"actAllFiles", "&All files (including subfolders)", "ALLFILES"},
        {"actBigFiles", "&Big Size Files", "BIG"},
        {"actOldFiles", "&Oldest files", "OLD"},
        {"actCompFiles", "&Compressed files", "COMPRESSED"},
        {"actJunkFiles", "&Junk Files", "JUNK"},
        {"actZeroFiles", "&Zero Size files", "ZFILES"},
        {"actTempFiles", "&Temporary files", "TEMP"},
        {"actIntTempFiles", "&Internet Temporary files", "NETTEMP"},
        {"actImgFiles", "I&mage files", "IMAGE"},
        {"actAudFiles", "A&udio Files", "AUD"},
        {"actVidFiles", "&Video Files", "VID"},
        {"actSameName", "Same Name", "DUPSN"},
        {"actSameSize", "Same Name && Size", "DUPSS"},
        {"actSameDate", "Same Name && Date", "DUPSD"}};
    // The category comes from the key: keys starting with DUPS, such as DUPSN, go under Duplicate
    // Files, and every other key, such as BIG, goes under Results.
    for (const auto& [name, caption, listKey] : specialLists) {
        // The key is copied into a std::string that the handler holds.
        const std::string key = listKey;
        const char* category = key.starts_with("DUPS") ? "Duplicate Files" : "Results";
        t.Add({name, category, caption, {}, nullptr, {}, [&lists, key] { lists.SpecialFiles(key); },
               idleNode});
    }
    // Needs no job running at all, not only the selected report free.
    t.Add({"actSameContent", "Duplicate Files", "Same Content", {}, nullptr,
           "Files with the same content (compares what the files hold)",
           [&lists] { lists.ContentDuplicates(); }, idleReport});
    t.Add({"actAddRep", "Results", "Custom Types Reports", {}, nullptr, {},
           [&lists] { lists.CustomTypesReports(); }, idleNode});
    // Tools
    t.Add({"actReBin", "Tools", "&Clean Recycle Bin", {}, "user-trash-full", "Empty Recycle Bin",
           [&files] { files.EmptyRecycleBin(); }, nullptr, false, S::SP_TrashIcon});
    t.Add({"actAddRem", "Tools", "&Add / Remove Programs", {}, nullptr, {}, nullptr, nullptr});
    t.Add({"actMapDrive", "Tools", "&Map Network Drive", {}, nullptr, "Map network drive", nullptr,
           nullptr});
    t.Add({"actDisDrive", "Tools", "&Disconnect Network Drive", {}, nullptr,
           "Disconnect mapped network drive", nullptr, nullptr});
    // Theme values do not follow the listed order: Default OS Theme is 1 and Modern Theme 2 is 2.
    const std::tuple<const char*, const char*, int> themes[] = {
        {"actThemeShine", "Modern Theme 1", 0},
        {"actThemeModern2", "Modern Theme 2", 2},
        {"actThemeDefault", "Default OS Theme", 1},
        {"actThemeModern3", "Modern Theme 3", 3}};
    for (const auto& [name, caption, theme] : themes) {
        const int value = theme;
        t.Add({name, "Tools", caption, {}, nullptr, {}, [&view, value] { view.SetTheme(value); },
               nullptr, true});
        // The row is checked when the stored theme equals its value; a stored value outside 0 to 3
        // leaves none checked.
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
    t.Add({"actWhatNew", "Help", "What's New?", {}, nullptr, {}, [&help] { help.WhatsNew(); }});
    t.Add({"actGetStart", "Help", "&Getting Started", {}, nullptr, {},
           [&help] { help.GettingStarted(); }});
    t.Add({"actAbout", "Help", "About Folioscope Pro", {}, nullptr, {}, [&help] { help.About(); }});
    // clang-format on

    // Del deletes the File Explorer's selection only while the list has the focus; the tree's
    // Delete is a command of its own, and the menus and the toolbar still reach this one.
    // The File Explorer adds it to its list.
    t.Action("actDelBin")->setShortcutContext(Qt::WidgetShortcut);
}

}  // namespace fscope
