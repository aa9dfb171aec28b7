/*
 * Builds the fixed report pages of the main tab widget from a static table: each page holds a bold
 * hint label over a flat QTreeWidget with the listed columns. The All Folders list is found again
 * by object name to load and save its column layout through the stored options. AddReportTabs must
 * run first; until then the load and save functions find no list and do nothing.
 */
#include "mainwindow/ReportTabs.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "common/Options.h"
#include "mainwindow/ColumnLayout.h"

namespace fscope {

namespace {

// tabName names the page object and listName the list object, which later lookups search for.
struct TReportTab {
    const char* tabName;
    const char* caption;
    const char* listName;
    const char* accessibleName;
    // Widths of 0 keep Qt's default section size.
    std::vector<std::pair<const char*, int>> columns;  // caption, width (0: default)
};

const std::vector<TReportTab>& ReportTabs() {
    // Built once on first call; the table's order is the order of the tabs.
    static const std::vector<TReportTab> tabs = {
        {"tsSum",
         "File Types",
         "lvwRB",
         "File Types report",
         {{"Type", 150},
          {"Extension", 70},
          {"Percent", 80},
          {"Files", 90},
          {"Size", 110},
          {"Size on Disk", 100}}},
        {"tsAttr",
         "Attributes",
         "lvwAttr",
         "Attributes report",
         {{"Attribute", 110}, {"Files", 70}, {"Size", 100}, {"Size on Disk", 100}}},
        {"tsSize",
         "File Size",
         "lvwSize",
         "File Size report",
         {{"Size Range", 150},
          {"Files", 90},
          {"Percent", 70},
          {"Size", 110},
          {"Size on Disk", 110}}},
        {"tsDate",
         "File Date",
         "lvwDate",
         "File Date report",
         {{"Date Range", 150}, {"Files", 90}, {"Size", 110}, {"Size on Disk", 110}}},
        {"tsTime",
         "File Time",
         "lvwTime",
         "File Time report",
         {{"Time Range", 150}, {"Files", 90}, {"Size", 110}, {"Size on Disk", 110}}},
        {"tsOwner",
         "File Ownership",
         "lvwOwner",
         "File Ownership report",
         {{"Owner Name", 120},
          {"Domain Name", 120},
          {"Files", 70},
          {"Percent", 80},
          {"Size", 100},
          {"Size on Disk", 100}}},
        {"tsSp",
         "Custom Types Summary",
         "lvwSp",
         "Custom Types Summary report",
         {{"Type", 250}, {"Files", 70}, {"Size", 100}, {"Size on Disk", 100}}},
        {"tsAllFolders",
         "All Folders and SubFolders List",
         "lvwAllFolders",
         "All Folders list",
         {{"Name", 150},
          {"Path", 300},
          {"% of Parent", 80},
          {"Size", 100},
          {"Size on Disk", 100},
          {"Files", 0},
          {"Folders", 0},
          {"Last Modified", 130}}},
    };
    return tabs;
}

QWidget* NewReportTab(const TReportTab& tab, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(tab.tabName);
    // The page is the label's parent and owns it.
    auto* hint = new QLabel(
        "Hint: Double Click on desired list item to view files list in File Viewer", page);
    QFont bold = hint->font();
    bold.setBold(true);
    hint->setFont(bold);
    auto* list = new QTreeWidget(page);
    list->setObjectName(tab.listName);
    list->setAccessibleName(tab.accessibleName);
    // No root decoration, since the rows are a flat list.
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QStringList captions;
    // Captions are read as Latin-1 text.
    for (const auto& column : tab.columns) captions << QString::fromLatin1(column.first);
    list->setHeaderLabels(captions);
    // Only positive widths are applied; the All Folders Files and Folders columns keep the
    // default.
    for (int n = 0; n < static_cast<int>(tab.columns.size()); ++n)
        if (tab.columns[static_cast<size_t>(n)].second > 0)
            list->header()->resizeSection(n, tab.columns[static_cast<size_t>(n)].second);
    // Passing the page installs the layout on it.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(hint);
    layout->addWidget(list);
    return page;
}

QTreeWidget* AllFoldersList(QTabWidget& pages) {
    // findChild searches recursively by object name and returns null before AddReportTabs has run;
    // the name must match the table's listName.
    return pages.findChild<QTreeWidget*>("lvwAllFolders");
}

}  // namespace

void AddReportTabs(QTabWidget& pages) {
    // Each page is parented to the tab widget, which owns it.
    for (const TReportTab& tab : ReportTabs()) pages.addTab(NewReportTab(tab, &pages), tab.caption);
}

void LoadAllFoldersColumns(QTabWidget& pages) {
    if (QTreeWidget* list = AllFoldersList(pages))
        LoadColumnLayout(*list->header(), Options().Reginfo.AFColWidths,
                         Options().Reginfo.AFColVisible);
}

void SaveAllFoldersColumns(QTabWidget& pages) {
    // Passes the stored text so hidden columns keep their stored widths; with blank stored text
    // the merge is blank. Only AFColWidths is written here, not AFColVisible.
    if (QTreeWidget* list = AllFoldersList(pages))
        Options().Reginfo.AFColWidths =
            SaveColumnLayout(*list->header(), Options().Reginfo.AFColWidths);
}

}  // namespace fscope
