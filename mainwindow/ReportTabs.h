#pragma once
// The eight report tabs of the main window (File Types to All Folders and SubFolders List): a
// hint and the report's list with its columns. The All Folders list keeps its stored column
// layout (AFColWidths, AFColVisible).

class QTabWidget;

namespace fscope {

// Adds the eight tabs to `pages` after the File Explorer tab.
void AddReportTabs(QTabWidget& pages);

// Applies and stores the All Folders list's column layout.
void LoadAllFoldersColumns(QTabWidget& pages);
void SaveAllFoldersColumns(QTabWidget& pages);

}  // namespace fscope
