#pragma once
// "Explain the Gap": why df counts more used space than a scan found. From the DiskReport menu
// for the selected report's root, and from the All Drives Summary for a drive: the newest
// report of its mount point, or, when the tree holds none, a scan of it first (after asking).
// The explanation runs as a job on the worker (it reads /proc, looks up every folder and, as
// root, mounts in a child), with the progress window and its Stop; frmExplainGap shows it.

#include <string>

namespace fscope {

class IMainView;
class TFolioscope;
class TScanCommands;
struct TGapExplanation;

class TGapCommands {
public:
    static constexpr const char* kCaption = "Explain the Gap";
    static constexpr const char* kHeadline =
        "Please wait while the space df counts is compared with the scan...";

    TGapCommands(IMainView& view, TScanCommands& scan) : view_(view), scan_(scan) {}

    // DiskReport > Explain the Gap: the selected report.
    void ExplainSelected();
    // The drive row's command for the file system mounted at `mountPoint`.
    void ExplainDrive(const std::string& mountPoint);
    // Explains `report` on the worker, then shows the window; nothing while a job runs or the
    // report is in use (said).
    void Explain(TFolioscope& report);

private:
    void Show(TGapExplanation explanation, const std::string& loadedFrom);
    void ScanThenExplain(const std::string& folder);

    IMainView& view_;
    TScanCommands& scan_;
};

}  // namespace fscope
