#pragma once
// Custom Search (a custom scan with the criteria of the Custom Search dialog) and Search and
// Update (the selected report brought up to date with the disk). Both run as jobs of
// ReportJobs and end by giving the report a node at the end of the folder tree.

namespace fscope {

class IEntrySource;
class IMainView;

class TSearchCommands {
public:
    static constexpr const char* kCustomHeadline =
        "Please wait while searching for files on your computer...";
    static constexpr const char* kUpdateHeadline =
        "Updating disk report for current changes, please wait...";

    explicit TSearchCommands(IMainView& view) : view_(view) {}

    // Custom Search: the dialog, then the custom scan of its path.
    void CustomSearch();
    // Search and Update of the selected node's report. The report leaves the tree (and every
    // view lets go of it) while the worker updates it, and comes back as a new node at the end.
    void UpdateReport();

    // Test and benchmark seam: custom scans read entries from `source` instead of the disk.
    void SetEntrySource(IEntrySource* source) { entrySource_ = source; }

private:
    IMainView& view_;
    IEntrySource* entrySource_ = nullptr;
};

}  // namespace fscope
