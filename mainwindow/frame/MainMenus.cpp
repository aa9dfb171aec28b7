/*
 * Builds the main window's menu bar and its toolbar out of the shared command table. AddMenu
 * creates each menu under the bar or under another menu, and AddEntries fills it in list order.
 * For each entry AddEntries asks the table for a menu item, or adds a separator when the entry has
 * no command. The Folder Tree Prefix and Sort By submenus instead take the table's actions as they
 * are. Once every menu exists, each one is hooked so that opening it re-evaluates the table's
 * enabling rules. The toolbar is an array of TToolButton rows handed to AddToolButtons.
 */
#include "mainwindow/frame/MainMenus.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "uikit/ActionTable.h"

namespace fscope {

namespace {

// One menu entry: the command, the item's object name and caption; a null command is a
// separator, a null item name a submenu's end.
struct TMenuEntry {
    // The command's name in the table. AddEntries tests only this field, so an entry whose action
    // is null becomes a separator whatever the other two fields hold.
    const char* action;
    // Passed to TActionTable::Item as the new menu item's object name, so the same command can
    // appear under a different name in each menu.
    const char* item;
    // An ampersand marks the mnemonic letter, and a doubled ampersand shows one literal ampersand,
    // as in "S&ame Name && Size".
    const char* caption;
};

// Only the null action matters to AddEntries; the other nulls keep the entry uniform.
constexpr TMenuEntry kSeparator{nullptr, nullptr, nullptr};

// Entries are appended in the order given. For each command, the item name, caption and the menu
// itself are handed to Item, and the returned action is added to the menu.
void AddEntries(QMenu& menu, TActionTable& table, std::initializer_list<TMenuEntry> entries) {
    for (const TMenuEntry& entry : entries) {
        // A separator entry needs no table lookup.
        if (!entry.action)
            menu.addSeparator();
        else
            menu.addAction(table.Item(entry.action, entry.item, entry.caption, &menu));
    }
}

// The parent must be either the menu bar or a QMenu; a menu bar gets a top-level menu and a menu
// gets a submenu.
QMenu* AddMenu(QWidget& parent, const char* name, const char* caption) {
    // Starts null and is set by whichever branch matches the parent's type.
    QMenu* menu = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(&parent))
        menu = bar->addMenu(caption);
    else
        menu = qobject_cast<QMenu*>(&parent)->addMenu(caption);
    // The object name lets the menu be found by name later, like the items inside it.
    menu->setObjectName(name);
    return menu;
}

}  // namespace

// Builds every top-level menu and its submenus from the table. The hook at the end must run after
// the last menu is created, because menus added later would not re-check their commands on
// opening.
void BuildMainMenus(QMenuBar& bar, TActionTable& table) {
    // The object name and the accessible name let the bar be found by name and announced by screen
    // readers.
    bar.setObjectName("MainMenu1");
    bar.setAccessibleName("Main menu");
    // Enabling rules are evaluated as a menu opens, so a menu never offers a stale command.
    auto update = [&table](QMenu* menu) {
        menu->setToolTipsVisible(true);  // a greyed command tells why
        // The menu is the connection's context, so the connection ends when the menu is destroyed.
        // The table is captured by reference and must outlive every menu built here.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&table] { table.Update(); });
    };

    QMenu* file = AddMenu(bar, "File1", "&File");
    AddEntries(*file, table,
               {{"actScan", "StartSearch1", "&Start File Search"},
                {"actStopScan", "StopSearch1", "S&top Search"},
                kSeparator,
                {"actCustScan", "CustomSearch1", "&Custom Search"},
                {"actRescan", "SearchandUpdate1", "Search and &Update"},
                kSeparator,
                {"actExit", "ExitFolioscopePro2", "E&xit Folioscope Pro"}});

    QMenu* edit = AddMenu(bar, "Edit1", "&Edit");
    AddEntries(*edit, table,
               {{"actSelAll", "CopyFiles1", "Select &All Items"},
                {"actClearSel", "ClearSelection1", "Clear &Selection"}});

    QMenu* view = AddMenu(bar, "View1", "&View");
    AddEntries(*view, table,
               {{"actFoldTree", "FolderTree1", "&Folder Tree"},
                {"actTreemap", "Treemap1", "&Treemap"},
                {"actTreemapUp", "TreemapZoomOut1", "Treemap Zoom &Out"}});
    // Created after the three View entries, so Treemap Colours appears directly below Treemap Zoom
    // Out.
    QMenu* colours = AddMenu(*view, "TreemapColours1", "Treemap &Colours");
    AddEntries(*colours, table,
               {{"actTreemapByType", "TreemapByType1", "By Custom &Type"},
                {"actTreemapByExt", "TreemapByExt1", "By &Extension"}});
    view->addSeparator();
    // Each separator sits between two submenus, so it is added straight to the View menu rather
    // than through AddEntries.
    QMenu* units = AddMenu(*view, "SizeUnit1", "S&ize Unit");
    AddEntries(*units, table,
               {{"actAuto", "Automatic1", "&Automatic"},
                {"actBytes", "Bytes1", "&Bytes"},
                {"actKBytes", "KiloBytes1", "&KiloBytes"},
                {"actMBytes", "MegaBytes1", "&MegaBytes"},
                {"actGBytes", "GigaBytes1", "&GigaBytes"}});
    view->addSeparator();
    QMenu* prefix = AddMenu(*view, "FolderTreePrefix1", "Folder Tree &Prefix");
    // These submenus add the table's own actions, so each action's own text and name show here
    // rather than a per-menu caption.
    for (const char* name : {"actFTPFileSize", "actFTPAlSize", "actFTPWSize", "actFTPFCount",
                             "actFTPPer", "actFTPNoPref"})
        prefix->addAction(table.Action(name));
    QMenu* sortBy = AddMenu(*view, "SortBy1", "Sort By");
    for (const char* name : {"actSortFile", "actSortSize", "actNoSort"})
        sortBy->addAction(table.Action(name));

    QMenu* report = AddMenu(bar, "DiskReport1", "&DiskReport");
    AddEntries(
        *report, table,
        {{"actLoad", "LoadfromDisk1", "&Load from Disk"},
         {"actSaveAna", "SavetoDisk1", "&Save to Disk"},
         {"actRemTree", "RemoveDiskReportfromFolderTree1", "&Remove Disk Report from Folder Tree"},
         {"actCompare", "CompareAnalysiswithsavedfile2", "&Compare Analysis with saved file"},
         {"actExplainGap", "ExplaintheGap1", "E&xplain the Gap..."},
         kSeparator,
         {"actExportToFile", "ExportDiskReporttoFile1", "&Export Disk Report to File"}});

    QMenu* lists = AddMenu(bar, "FilesList1", "Files&List");
    AddEntries(
        *lists, table,
        {{"actAllFiles", "Allfilesincludingsubfolders1", "&All files (including subfolders)"},
         {"actBigFiles", "BigSizeFiles1", "&Big Size Files"},
         {"actOldFiles", "Oldestfiles1", "&Oldest files"},
         {"actCompFiles", "Compressedfiles1", "&Compressed files"},
         kSeparator,
         {"actJunkFiles", "JunkFiles1", "&Junk Files"},
         {"actZeroFiles", "ZeroSizefiles1", "&Zero Size files"},
         {"actTempFiles", "emporaryfiles1", "&Temporary files"},
         {"actIntTempFiles", "InternetTemporaryfiles1", "&Internet Temporary files"},
         kSeparator,
         {"actImgFiles", "Imagefiles1", "I&mage files"},
         {"actAudFiles", "AudioFiles1", "A&udio Files"},
         {"actVidFiles", "VideoFiles1", "&Video Files"},
         kSeparator});
    // Appended after the trailing separator of the list above, so Duplicate Files follows the
    // media file lists as its own group.
    QMenu* duplicates = AddMenu(*lists, "DuplicateFiles1", "&Duplicate Files");
    AddEntries(*duplicates, table,
               {{"actSameName", "SameName1", "&Same Name"},
                {"actSameSize", "SameNameSize1", "S&ame Name && Size"},
                {"actSameDate", "SameNameDate1", "Sa&me Name && Date"},
                {"actSameContent", "SameContent1", "Same &Content"}});
    lists->addSeparator();
    // Custom Types Reports is added after the submenu, below one more separator, which is why it
    // is not part of the first list.
    AddEntries(*lists, table, {{"actAddRep", "CustomTypesReports1", "Cu&stom Types Reports"}});

    QMenu* commands = AddMenu(bar, "Commands1", "&Commands");
    AddEntries(*commands, table,
               {{"actOpen", "Open2", "&Open"},
                {"actOpenWith", "OpenWith2", "Open &With..."},
                {"actOpenExp", "OpenwithWindowsExplorer1", "Open with File &Manager"},
                {"actCmdPrompt", "CommandPromptHere2", "Open Ter&minal Here"},
                {"actFilePrev", "FilePreview1", "&File Preview"},
                {"actAddZip", "AddtoZip2", "Add to &Zip..."},
                {"actDelBin", "DeletetoRecycleBin1", "&Delete to Recycle Bin"},
                {"actCopy", "CopyToAnotherPath2", "Cop&y To Another Path..."},
                {"actMove", "MoveToAnotherPath1", "Move &To Another Path..."},
                {"actRename", "Rename2", "Re&name"},
                {"actProp", "Properties2", "&Properties"}});

    // Add / Remove Programs and the network drive commands have no meaning on this system:
    // they stay in the table, disabled, and out of the menus.
    QMenu* tools = AddMenu(bar, "ools1", "&Tools");
    // The trailing separator divides Clean Recycle Bin from the Change Theme submenu that follows.
    AddEntries(*tools, table, {{"actReBin", "CleanRecycleBin1", "&Clean Recycle Bin"}, kSeparator});
    QMenu* themes = AddMenu(*tools, "ChangeTheme1", "Change Theme");
    AddEntries(*themes, table,
               {{"actThemeShine", "Shine1", "Modern Theme 1"},
                {"actThemeModern2", "ModernTheme21", "Modern Theme 2"},
                {"actThemeDefault", "WindowsXP1", "Default OS Theme"},
                {"actThemeModern3", "ClassicTheme11", "Modern Theme 3"}});
    // Added after the submenu, so Options is the last item of Tools.
    AddEntries(*tools, table, {{"actOptions", "Options1", "&Options"}});

    QMenu* help = AddMenu(bar, "Help1", "&Help");
    AddEntries(*help, table,
               {{"actUserGuide", "UsersGuide1", "&Users Guide"},
                kSeparator,
                {"actWhatNew", "WhatsNew1", "&What's New?"},
                {"actGetStart", "GettingStarted1", "&Getting Started"},
                kSeparator,
                {"actAbout", "AboutFolioscopePro1", "&About Folioscope Pro"}});

    // findChildren searches recursively by default, so every submenu is hooked as well as the
    // top-level menus, because each submenu was created under its parent menu.
    for (QMenu* menu : bar.findChildren<QMenu*>()) update(menu);
}

// The toolbar stays in place and shows pictures only, 32 by 32 pixels. Its button rows are laid
// out in groups divided by all-null rows.
void BuildMainToolBar(QToolBar& bar, TActionTable& table) {
    bar.setObjectName("pnlTB");
    bar.setAccessibleName("Main toolbar");
    bar.setMovable(false);
    // The size unit buttons carry captions such as "KB" in their last field, unlike the other
    // buttons.
    bar.setIconSize(QSize(32, 32));
    bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The size unit buttons show a text instead of a picture.
    const TToolButton buttons[] = {
        {"actScan", "btnOne", "Start File Search", nullptr},
        {"actStopScan", "btnTwo", "Stop Search", nullptr},
        {"actRescan", "btnThree", "Search again and update recent disk changes", nullptr},
        {"actUp", "btnFour", "Go to parent folder", nullptr},
        {"actTreemap", "btnTreemap", "Show or hide the treemap", nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {"actDelBin", "btnFive", "Delete selected file(s)", nullptr},
        {"actSaveAna", "btnSix", "Save report as disk archive", nullptr},
        {"actExportToFile", "btntwenty", "Export report to file (CSV, XML, HTML)", nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {"actAuto", "btnSeven", "Auto display file size", "Auto"},
        {"actBytes", "btnEight", "Display file size in bytes", "Bytes"},
        {"actKBytes", "btnNine", "Display file size in KB", "KB"},
        {"actMBytes", "btnTen", "Display file size in MB", "MB"},
        {"actGBytes", "btnEleven", "Display file size in GB", "GB"},
        {nullptr, nullptr, nullptr, nullptr},
        {"actReBin", "btnTwelve", "Empty Recycle Bin", nullptr},
        {"actOptions", "btnFifteen", "Configuration and Settings", nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {"actUserGuide", "btnEighteen", "Users guide", nullptr},
        {"actExit", "btnNineteen", "Exit Program", nullptr},
    };
    // The array is handed over whole and in order, so the row order here is the order along the
    // bar.
    AddToolButtons(bar, table, buttons);
}

}  // namespace fscope
