#pragma once
// The DiskReport commands of the main window around the disk report archive: Save to Disk,
// Load from Disk (also of an archive given to the program) and Remove Disk Report. Saving and
// loading run as jobs of ReportJobs; every command refuses while another job runs or while the
// report it would touch is in use.

#include <QString>
#include <string>

#include "workspace/SavedReportFiles.h"

namespace fscope {

class IMainView;

// True when `report` exists and no job runs or uses it; else false after the message saying so.
bool ReportReadyOrSay(IMainView& view, const TFolioscope* report);

class TDiskReportCommands {
public:
    static constexpr const char* kLoadHeadline =
        "Please wait while loading data from disk space archive...";
    static constexpr const char* kArchiveFilter = "Folioscope Disk Report (*.mxf)";
    // What Load from Disk and Compare open: archives, and the exports of ncdu (told by their
    // bytes, so "All Files" is offered too).
    static constexpr const char* kOpenFilter =
        "Folioscope Disk Report (*.mxf);;ncdu Export (*.json *.json.gz *.json.zst *.ncdu);;All "
        "Files (*)";
    static constexpr const char* kSavedMessage = "Disk report saved to file : ";

    explicit TDiskReportCommands(IMainView& view) : view_(view) {}

    // Save to Disk: the shown report back to the archive it was loaded from, else to the file
    // the save dialog names.
    void SaveToDisk();
    // Load from Disk: the open dialog, then LoadSavedReport.
    void LoadFromDisk();
    // Loads the saved report `path` (an archive or an ncdu export) as a new report, added last
    // to the tree and selected.
    void LoadSavedReport(const std::string& path);
    // Remove Disk Report from Folder Tree: the selected node's report leaves the tree and is
    // freed; the first remaining report is shown.
    void RemoveReport();

private:
    IMainView& view_;
};

}  // namespace fscope
