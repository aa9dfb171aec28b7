/*
 * Custom Search and Search and Update, each building a job for the view's runner. CustomSearch
 * fills a fresh report from the dialog's scan settings and criteria, runs CustomScan on the worker
 * and, like a plain scan, passes the end to HandOverScan. UpdateReport takes the selected report
 * out of the store, stops showing it, and lets UpdateOnWorker change it on the worker. The report
 * always comes back as a new node at the end, whether it was updated, stopped or failed.
 */
#include "mainwindow/commands/SearchCommands.h"

#include "common/Options.h"
#include "common/Prompt.h"
#include "dialogs/CustomSearchDialog.h"
#include "mainwindow/commands/ScanCommands.h"
#include "mainwindow/view/MainView.h"
#include "uikit/AppTexts.h"
#include "uikit/ModalHost.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"
#include "workspace/UpdateWork.h"

namespace fscope {

void TSearchCommands::CustomSearch() {
    // Checked before the dialog opens, so no criteria are entered for a search that cannot start;
    // Start checks again below.
    if (view_.Jobs().Running()) {
        ShowMessageBox(kJobRunningMessage);
        return;
    }
    TfrmSearch dialog(Options().CustPathList, view_.Window());
    dialog.Preset();
    ExecModal(dialog);
    // A cancelled dialog creates no report and no job.
    if (dialog.Cancelled()) return;
    auto report = std::make_unique<TFolioscope>(dialog.ScanSettings());
    if (entrySource_) report->SetEntrySource(entrySource_);
    report->FProgressLabel = std::make_shared<TScanProgress>();
    // The criteria must be on the report before the job starts, because CustomScan on the worker
    // reads them from there.
    dialog.CopyCriteriaTo(*report);
    const std::string path = dialog.ScanPath();
    TJob job;
    job.kind = TJobKind::CustomScan;
    job.build = std::move(report);
    job.work = [path](TFolioscope& building) { return building.CustomScan(path); };
    job.headline = kCustomHeadline;
    job.done = [this, path](TJobResult result) { HandOverScan(view_, std::move(result), path); };
    // A job queued while the dialog was open may have started meanwhile.
    if (!view_.Jobs().Start(std::move(job))) ShowMessageBox(kJobRunningMessage);
}

void TSearchCommands::UpdateReport() {
    const TScope scope = view_.SelectedScope();
    // A Root or None scope selects no report, so these get the same message as an empty store.
    if (view_.Reports().Empty() || scope == TScope::None || scope == TScope::Root) {
        ShowMessageBox(kNoReportMessage);
        return;
    }
    TFolioscope* report = view_.SelectedReport();
    if (view_.Jobs().Running() || view_.Reports().InUse(report)) {
        ShowMessageBox(kJobRunningMessage);
        return;
    }
    // Out of the store, the tree and the lists before the worker changes it: nothing the window
    // shows can reach it meanwhile.
    std::unique_ptr<TFolioscope> updating = view_.Reports().Take(report);
    // When Take returns null, nothing was taken and the command ends silently.
    if (!updating) return;
    // The window shows no report from here on, so no list still points at the one the worker
    // changes.
    view_.ShowReport(nullptr);
    if (!updating->FProgressLabel) updating->FProgressLabel = std::make_shared<TScanProgress>();
    TJob job;
    job.kind = TJobKind::Update;
    job.build = std::move(updating);
    job.work = UpdateOnWorker;
    job.headline = kUpdateHeadline;
    job.paintFirst = true;
    job.done = [this](TJobResult result) {
        if (!result.error.empty()) Prompt().MessageBox(result.error, kAppTitle, TMsgIcon::Error);
        // Updated, stopped or failed, the report comes back: its tree is consistent.
        const std::string root = result.built->FRootPath;
        view_.AddReportNode(std::move(result.built), root, false);
    };
    view_.Jobs().Start(std::move(job));
}

}  // namespace fscope
