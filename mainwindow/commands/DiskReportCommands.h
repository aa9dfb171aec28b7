#pragma once
// The DiskReport commands of the main window around the disk report archive: Save to Disk,
// Load from Disk (also of an archive given to the program) and Remove Disk Report. Saving and
// loading run as jobs of ReportJobs; every command refuses while another job runs or while the
// report it would touch is in use.

#include <QString>
#include <string>

#include "workspace/ReportArchiveFiles.h"

namespace fscope {

class IMainView;

// True when `report` exists and no job runs or uses it; else false after the message saying so.
bool ReportReadyOrSay(IMainView& view, const TFolioscope* report);

class TDiskReportCommands {
public:
    static constexpr const char* kLoadHeadline =
        "Please wait while loading data from disk space archive...";
    static constexpr const char* kArchiveFilter = "Folioscope Disk Report (*.mxf)";
    static constexpr const char* kSavedMessage = "Disk report saved to file : ";

    explicit TDiskReportCommands(IMainView& view) : view_(view) {}

    // Save to Disk: the shown report back to the archive it was loaded from, else to the file
    // the save dialog names.
    void SaveToDisk();
    // Load from Disk: the open dialog, then LoadArchive.
    void LoadFromDisk();
    // Loads `archive` as a new report, added last to the tree and selected.
    void LoadArchive(const std::string& archive);
    // Remove Disk Report from Folder Tree: the selected node's report leaves the tree and is
    // freed; the first remaining report is shown.
    void RemoveReport();

private:
    IMainView& view_;
};

}  // namespace fscope
