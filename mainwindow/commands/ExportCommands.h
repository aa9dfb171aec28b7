#pragma once
// Export Disk Report to File: what the visible tab shows (the File Explorer rows or the tab's
// report) written as an HTML, CSV or XML file chosen in the export dialog. The window's state
// reaches the writers through an IExportSource made here.

#include <optional>

#include "export/ReportKind.h"

namespace fscope {

class IMainView;
class TExplorerTab;
class TReportTabs;

class TExportCommands {
public:
    static constexpr const char* kExportFilter =
        "HTML Files (*.html);;CSV Files (*.csv);;XML Files (*.xml)";
    static constexpr const char* kJobRunningMessage =
        "Please wait until the running search, load or update has finished, then export again.";
    // Said once the file is written (followed by its path).
    static constexpr const char* kExportedMessage = "Disk report exported to file : ";
    // The wait panel's text while the All Folders list is written as an HTML page.
    static constexpr const char* kAllFoldersWait =
        "Please wait while exporting All Folders and Subfolders List to external disk space "
        "report....";

    TExportCommands(IMainView& view, TReportTabs& tabs, TExplorerTab& explorer)
        : view_(view), tabs_(tabs), explorer_(explorer) {}

    // ExportToFile: nothing without a report (a message) or while a job runs (a message), or
    // when the dialog is cancelled; else the document of the visible tab's kind, written under
    // the name the dialog's question was about, and a message saying where.
    void ExportToFile();
    // The kind of the visible tab; nullopt for a tab that exports nothing.
    std::optional<TExportKind> VisibleKind() const;

private:
    IMainView& view_;
    TReportTabs& tabs_;
    TExplorerTab& explorer_;
};

}  // namespace fscope
