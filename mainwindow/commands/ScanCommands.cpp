/*
 * Builds a scan job for a folder, runs it through the view's job runner, and passes the finished
 * job to HandOverScan, which puts the report in the tree or says why not. AnalyzeDrive takes the
 * folder from the Folder Browser with the history list. ScanPath normalises a given path and
 * paints first. Both add the trailing delimiter before StartScan. A chained `then` runs only when
 * HandOverScan accepted the report.
 */
#include "mainwindow/commands/ScanCommands.h"

#include "common/Options.h"
#include "common/Prompt.h"
#include "dialogs/FolderPickers.h"
#include "mainwindow/view/MainView.h"
#include "platform/Paths.h"
#include "uikit/AppTexts.h"
#include "workspace/ReportJobs.h"

namespace fscope {

void TScanCommands::AnalyzeDrive() {
    if (view_.Jobs().Running()) return;
    const std::optional<std::string> chosen = ChooseScanFolder(Options().HistoryList);
    // Cancel (no value) and an empty choice both end the command without a message.
    if (!chosen || chosen->empty()) return;
    StartScan(WithTrailingDelim(*chosen), false);
}

void TScanCommands::ScanPath(const std::string& path, std::function<void(TFolioscope&)> then) {
    if (view_.Jobs().Running() || path.empty()) return;
    StartScan(WithTrailingDelim(NormalisePath(path)), true, std::move(then));
}

void TScanCommands::StartScan(const std::string& path, bool paintFirst,
                              std::function<void(TFolioscope&)> then) {
    auto report = std::make_unique<TFolioscope>(ScanSettingsFrom(Options()));
    // Set only through the test seam; otherwise the report reads the disk.
    if (entrySource_) report->SetEntrySource(entrySource_);
    report->FProgressLabel = std::make_shared<TScanProgress>();
    TJob job;
    job.kind = TJobKind::Scan;
    job.build = std::move(report);
    job.work = [path](TFolioscope& building) { return building.Scan(path); };
    job.headline = kScanHeadline;
    job.paintFirst = paintFirst;
    job.done = [this, path, then = std::move(then)](TJobResult result) {
        // Taken before `result` is moved. The report's ownership passes to the tree, but the
        // object stays put, so `then` still reaches the node's report.
        TFolioscope* built = result.built.get();
        if (HandOverScan(view_, std::move(result), path) && then) then(*built);
    };
    view_.Jobs().Start(std::move(job));
}

bool HandOverScan(IMainView& view, TJobResult result, const std::string& path) {
    if (!result.error.empty()) {
        Prompt().MessageBox(result.error, kAppTitle, TMsgIcon::Error);
        return false;
    }
    // No error but not ok means the scan was stopped; nothing is said.
    if (!result.ok) return false;
    // An empty scan is not added; the report is destroyed with `result` on return.
    if (result.built->FItems.empty()) {
        ShowMessageBox("No files and folders were found");
        return false;
    }
    view.AddReportNode(std::move(result.built), path, false);
    return true;
}

void TScanCommands::StopScan() {
    // The no-report message is shown whenever Stop returns false.
    if (!view_.Jobs().Stop()) ShowMessageBox(kNoReportMessage);
}

}  // namespace fscope
