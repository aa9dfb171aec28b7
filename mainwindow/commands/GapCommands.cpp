/*
 * Explains the gap on a disk for a report, running ExplainGap as a Read job. ExplainDrive takes
 * the last report of the tree whose root is the mount point, or offers to scan it first through
 * ScanCommands. The explanation is passed from the worker to the done callback through a shared
 * TGapExplanation. It is shown in the modal frmExplainGap on a later turn of the event loop. That
 * window may ask for a mount point to be scanned, which starts the scan-then-explain path again.
 */
#include "mainwindow/commands/GapCommands.h"

#include <QTimer>
#include <memory>

#include "common/Prompt.h"
#include "engine/Folioscope.h"
#include "gap/GapExplanation.h"
#include "mainwindow/commands/DiskReportCommands.h"
#include "mainwindow/commands/ScanCommands.h"
#include "mainwindow/gap/ExplainGapWindow.h"
#include "mainwindow/view/MainView.h"
#include "platform/Paths.h"
#include "uikit/AppTexts.h"
#include "uikit/ModalHost.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope {

void TGapCommands::ExplainSelected() {
    TFolioscope* report = view_.SelectedReport();
    if (!ReportReadyOrSay(view_, report)) return;
    Explain(*report);
}

void TGapCommands::ExplainDrive(const std::string& mountPoint) {
    if (mountPoint.empty()) return;
    // Root paths carry a trailing delimiter, so the mount point gets one before it is compared
    // with FRootPath.
    const std::string root = WithTrailingDelim(mountPoint);
    TFolioscope* newest = nullptr;
    // The last match in ReportList is kept, so the most recently added scan of that root wins.
    for (const auto& report : view_.Reports().ReportList())
        if (report->FRootPath == root) newest = report.get();
    if (newest) {
        if (!ReportReadyOrSay(view_, newest)) return;
        Explain(*newest);
        return;
    }
    // Checked before asking, so no scan is offered that could not start.
    if (view_.Jobs().Running()) {
        ShowMessageBox(kJobRunningMessage);
        return;
    }
    if (Prompt().AskYesNo("The folder tree holds no scan of \"" + mountPoint +
                              "\".\nScan it now and then explain what df counts there?",
                          kCaption) == TAnswer::No)
        return;
    ScanThenExplain(mountPoint);
}

void TGapCommands::ScanThenExplain(const std::string& folder) {
    // Explained once the scan's report is in the tree and the runner has let it go.
    scan_.ScanPath(folder, [this](TFolioscope& report) {
        // Deferred to a later event-loop turn; the report is captured by reference and may leave
        // the tree before then, so Contains is checked first.
        QTimer::singleShot(0, view_.Window(), [this, &report] {
            if (view_.Reports().Contains(&report)) Explain(report);
        });
    });
}

void TGapCommands::Explain(TFolioscope& report) {
    if (view_.Jobs().Running() || view_.Reports().InUse(&report)) {
        ShowMessageBox(kJobRunningMessage);
        return;
    }
    // The worker reports progress through FProgressLabel, so a record is made when the report has
    // none.
    if (!report.FProgressLabel) report.FProgressLabel = std::make_shared<TScanProgress>();
    // The explanation travels from the worker to Done through this record.
    auto explained = std::make_shared<TGapExplanation>();
    TJob job;
    job.kind = TJobKind::Read;
    job.existing = &report;
    job.headline = kHeadline;
    job.work = [explained](TFolioscope& reading) {
        TGapWatch watch;
        watch.stop = &reading.FStop;
        const std::shared_ptr<TScanProgress> progress = reading.FProgressLabel;
        watch.progress = [progress](const std::string& what) { progress->OfferFolder(what); };
        *explained = ExplainGap(reading, watch);
        // A stopped explanation returns false, so done sees ok false and shows nothing.
        return !explained->stopped;
    };
    // Only a report loaded from a file passes its file name; a scanned report passes empty text.
    const std::string loadedFrom = report.FLoaded ? report.FFileName : std::string();
    job.done = [this, explained, loadedFrom](TJobResult result) {
        if (!result.error.empty()) {
            Prompt().MessageBox(result.error, kCaption, TMsgIcon::Error);
            return;
        }
        if (!result.ok) return;  // stopped
        // Shown once the runner has let go of the job: the window is modal.
        QTimer::singleShot(0, view_.Window(), [this, explained, loadedFrom] {
            Show(std::move(*explained), loadedFrom);
        });
    };
    view_.Jobs().Start(std::move(job));
}

void TGapCommands::Show(TGapExplanation explanation, const std::string& loadedFrom) {
    TfrmExplainGap window(std::move(explanation), loadedFrom, view_.Window());
    ExecModal(window);
    // The window's chosen mount point is scanned, and its report is then explained the same way.
    if (window.ScanMountChosen()) ScanThenExplain(window.Explanation().mountToScan);
}

}  // namespace fscope
