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
    if (!chosen || chosen->empty()) return;
    StartScan(WithTrailingDelim(*chosen), false);
}

void TScanCommands::ScanPath(const std::string& path) {
    if (view_.Jobs().Running() || path.empty()) return;
    StartScan(WithTrailingDelim(NormalisePath(path)), true);
}

void TScanCommands::StartScan(const std::string& path, bool paintFirst) {
    auto report = std::make_unique<TFolioscope>(ScanSettingsFrom(Options()));
    if (entrySource_) report->SetEntrySource(entrySource_);
    report->FProgressLabel = std::make_shared<TScanProgress>();
    TJob job;
    job.kind = TJobKind::Scan;
    job.build = std::move(report);
    job.work = [path](TFolioscope& building) { return building.Scan(path); };
    job.headline = kScanHeadline;
    job.paintFirst = paintFirst;
    job.done = [this, path](TJobResult result) { HandOverScan(view_, std::move(result), path); };
    view_.Jobs().Start(std::move(job));
}

void HandOverScan(IMainView& view, TJobResult result, const std::string& path) {
    if (!result.error.empty()) {
        Prompt().MessageBox(result.error, kAppTitle, TMsgIcon::Error);
        return;
    }
    if (!result.ok) return;
    if (result.built->FItems.empty()) {
        ShowMessageBox("No files and folders were found");
        return;
    }
    view.AddReportNode(std::move(result.built), path, false);
}

void TScanCommands::StopScan() {
    if (!view_.Jobs().Stop()) ShowMessageBox(kNoReportMessage);
}

}  // namespace fscope
