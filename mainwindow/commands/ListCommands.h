#pragma once
// The main window's ways to open a File Viewer list: the special and duplicate lists of the
// FilesList menu, "View All files" of the tree and of the File Explorer, and Custom Types
// Reports. Each builds from the folder selected in the tree and hands the list to
// IMainView::ShowFileList; nothing opens while the selected report is in use by a job.

#include <string>

namespace fscope {

class IMainView;

class TListCommands {
public:
    explicit TListCommands(IMainView& view) : view_(view) {}

    // ShowSpecialFiles for `key` (ALLFILES, BIG, ..., DUPSN, DUPSS, DUPSD).
    void SpecialFiles(const std::string& key);
    // ShowAllFilesFrom the folder of the File Explorer's selected row (the row's own path for a
    // folder, its folder for a file).
    void AllFilesFromExplorerRow();
    // Custom Types Reports: the chosen custom type's files.
    void CustomTypesReports();
    // Files of the selected folder with the same content, found on the worker with progress
    // and Stop (the report is in use meanwhile), then shown grouped in the File Viewer.
    void ContentDuplicates();

    static constexpr const char* kContentHeadline = "Comparing the content of files...";
    static constexpr const char* kNoContentDuplicates =
        "No two files below this folder have the same content.";

private:
    IMainView& view_;
};

}  // namespace fscope
