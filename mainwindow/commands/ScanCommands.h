#pragma once
// The scan commands of the main window: Start File Search (AnalyzeDrive), the scan of a path
// given to the program (ScanPath) and Stop Search. A scan runs as a job of ReportJobs; its
// report enters the tree when the job hands it back.

#include <functional>
#include <string>

namespace fscope {

class IEntrySource;
class IMainView;
class TFolioscope;
struct TJobResult;

// The end of a scan or a custom scan of `path`: the report enters the tree (true), or the
// reason it does not is shown (an error, or no files found).
bool HandOverScan(IMainView& view, TJobResult result, const std::string& path);

class TScanCommands {
public:
    static constexpr const char* kScanHeadline =
        "Please wait while collecting file / folder details and preparing disk space reports...";

    explicit TScanCommands(IMainView& view) : view_(view) {}

    // Start File Search: the Folder Browser, then the scan. Nothing while a job runs.
    void AnalyzeDrive();
    // Scans `path`; nothing while a job runs or for an empty path. `then` runs with the new
    // report once it is in the tree (not when the scan failed, stopped or found nothing).
    void ScanPath(const std::string& path, std::function<void(TFolioscope&)> then = {});
    void StopScan();

    // Test and benchmark seam: scans read entries from `source` instead of the disk.
    void SetEntrySource(IEntrySource* source) { entrySource_ = source; }

private:
    void StartScan(const std::string& path, bool paintFirst,
                   std::function<void(TFolioscope&)> then = {});

    IMainView& view_;
    IEntrySource* entrySource_ = nullptr;
};

}  // namespace fscope
