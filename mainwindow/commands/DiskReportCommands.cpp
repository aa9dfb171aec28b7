/*
 * Holds the disk report commands and ReportReadyOrSay, the guard also used by the compare and gap
 * commands. SaveToDisk writes the current report as a Save job to its own archive or to an asked
 * path, showing a busy override cursor until the job's done callback. LoadSavedReport runs the
 * shared file-load job and adds the built report to the tree. RemoveReport takes the selected
 * report out of the store and shows the first remaining one.
 */
#include "mainwindow/commands/DiskReportCommands.h"

#include <QApplication>
#include <QDir>

#include "common/AppPaths.h"
#include "common/Options.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "engine/ReportArchive.h"
#include "mainwindow/view/MainView.h"
#include "uikit/AppTexts.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"
#include "workspace/SavedReportFiles.h"

namespace fscope {

bool ReportReadyOrSay(IMainView& view, const TFolioscope* report) {
    if (!report) {
        ShowMessageBox(kNoReportMessage);
        return false;
    }
    // Any running job refuses, even one working on another report.
    if (view.Jobs().Running() || view.Reports().InUse(report)) {
        ShowMessageBox(kJobRunningMessage);
        return false;
    }
    return true;
}

void TDiskReportCommands::SaveToDisk() {
    TFolioscope* report = view_.Reports().CurReport();
    if (!ReportReadyOrSay(view_, report)) return;
    // A loaded report goes back to its own archive without a question.
    std::string archive = report->FFileName;
    if (archive.empty()) {
        const std::optional<TSaveChoice> choice =
            AskSaveFile("Save Disk Report", HomeFolder(), kArchiveFilter);
        // A cancelled save dialog or an empty path saves nothing.
        if (!choice || choice->path.empty()) return;
        archive = choice->path;
    }
    TJob job;
    job.kind = TJobKind::Save;
    job.existing = report;
    job.work = [archive](TFolioscope& saved) {
        SaveReportArchive(saved, archive);
        return true;
    };
    job.done = [archive](TJobResult result) {
        // Pops the busy cursor pushed before Start, whichever way the job ended.
        QApplication::restoreOverrideCursor();
        if (result.ok)
            ShowMessageBox(kSavedMessage + archive);
        else
            Prompt().MessageBox(
                "The disk report was not saved to " + archive + ":\n" + result.error, kAppTitle,
                TMsgIcon::Error);
    };
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // When Start returns false, the cursor pushed just above is popped here so it does not stay
    // busy.
    if (!view_.Jobs().Start(std::move(job))) QApplication::restoreOverrideCursor();
}

void TDiskReportCommands::LoadFromDisk() {
    // Checked before the dialog so no file is asked for that could not be loaded now;
    // LoadSavedReport checks again because it is also called directly.
    if (view_.Jobs().Running()) {
        ShowMessageBox(kJobRunningMessage);
        return;
    }
    const std::optional<std::string> path =
        Prompt().OpenFileDialog("Load Disk Report", HomeFolder(), kOpenFilter);
    if (!path || path->empty()) return;
    LoadSavedReport(*path);
}

void TDiskReportCommands::LoadSavedReport(const std::string& path) {
    if (view_.Jobs().Running()) {
        ShowMessageBox(kJobRunningMessage);
        return;
    }
    TJob job = ReportFileLoadJob(path, kLoadHeadline);
    job.done = [this, path](TJobResult result) {
        if (!result.error.empty()) {
            Prompt().MessageBox("The disk report " + path + " cannot be loaded:\n" + result.error,
                                kAppTitle, TMsgIcon::Error);
            return;
        }
        if (!result.ok) return;  // stopped: nothing is added
        // The root is copied first because result.built is moved in the same call, and the order
        // in which arguments are evaluated is unspecified.
        const std::string root = result.built->FRootPath;
        view_.AddReportNode(std::move(result.built), root, true);
    };
    view_.Jobs().Start(std::move(job));
}

void TDiskReportCommands::RemoveReport() {
    const TScope scope = view_.SelectedScope();
    // An empty store, no selection or the root node names no single report to remove.
    if (view_.Reports().Empty() || scope == TScope::None || scope == TScope::Root) return;
    TFolioscope* report = view_.SelectedReport();
    if (view_.Jobs().Running() || view_.Reports().InUse(report)) {
        ShowMessageBox(kJobRunningMessage);
        return;
    }
    // The store announces the removal first: the tree, the lists and the tabs let go of it.
    if (!view_.Reports().Remove(report)) return;
    const auto& remaining = view_.Reports().ReportList();
    // Shows the first remaining report, or nothing once the store is empty.
    view_.ShowReport(remaining.empty() ? nullptr : remaining.front().get());
}

}  // namespace fscope
