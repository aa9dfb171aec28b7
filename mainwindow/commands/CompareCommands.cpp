/*
 * Compares the selected report (newer) with an older report of the same folder. CompareWithSaved
 * collects the other reports of the tree that share its root path, are not in use by a job and
 * draw no refusal from CompareRefusal, and offers them in frmCompareWith when there are any.
 * Picking one compares at once; otherwise the open dialog names a file and CompareWithArchive
 * loads it as a job, comparing in the job's done callback. Compare refuses reports of different
 * roots, runs CompareReports and hands a TComparison holding both reports, and ownership of a
 * loaded older report, to the Changes tab.
 */
#include "mainwindow/commands/CompareCommands.h"

#include "common/AppPaths.h"
#include "common/Prompt.h"
#include "compare/CompareReports.h"
#include "mainwindow/changes/ChangesTab.h"
#include "mainwindow/changes/CompareWithWindow.h"
#include "mainwindow/commands/DiskReportCommands.h"
#include "mainwindow/view/MainView.h"
#include "mainwindow/view/ReportCaption.h"
#include "platform/Paths.h"
#include "uikit/AppTexts.h"
#include "uikit/ModalHost.h"
#include "uikit/WaitCursor.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

constexpr const char* kCaption = "Compare Analysis";

// Every refusal in this file shows as a warning under the Compare Analysis caption.
void ShowRefusal(const std::string& text) {
    Prompt().MessageBox(text, kCaption, TMsgIcon::Warning);
}

}  // namespace

void TCompareCommands::CompareWithSaved() {
    TFolioscope* report = view_.SelectedReport();
    if (!ReportReadyOrSay(view_, report)) return;
    // Other reports of the same folder may be compared with directly, those that can be.
    std::vector<const TFolioscope*> candidates;
    // A candidate must be another report, have the same FRootPath, be idle and get empty text from
    // CompareRefusal.
    for (const auto& other : view_.Reports().ReportList())
        if (other.get() != report && other->FRootPath == report->FRootPath &&
            !view_.Reports().InUse(other.get()) && CompareRefusal(*other, *report).empty())
            candidates.push_back(other.get());
    if (!candidates.empty()) {
        TfrmCompareWith picker(report->FRootPath, candidates, view_.Window());
        // Cancel ends the command; OK on the saved-file row falls through to the open dialog
        // below.
        if (ExecModal(picker) != QDialog::Accepted) return;
        if (const TFolioscope* chosen = picker.ChosenReport()) {
            // A tree report is passed with no owner, so the store keeps it and the comparison only
            // points to it.
            Compare(*report, *chosen, nullptr, ReportCaption(*chosen));
            return;
        }
    }
    const std::optional<std::string> archive = Prompt().OpenFileDialog(
        "Compare Analysis with saved file", HomeFolder(), TDiskReportCommands::kOpenFilter);
    // A cancelled dialog or an empty path does nothing.
    if (!archive || archive->empty()) return;
    CompareWithArchive(*archive);
}

void TCompareCommands::CompareWithArchive(const std::string& archive) {
    TFolioscope* newer = view_.SelectedReport();
    if (!ReportReadyOrSay(view_, newer)) return;
    TJob job = ReportFileLoadJob(archive, kLoadHeadline);
    job.done = [this, archive, newer](TJobResult result) {
        if (!result.error.empty()) {
            Prompt().MessageBox(
                "The saved disk report " + archive + " cannot be loaded:\n" + result.error,
                kAppTitle, TMsgIcon::Error);
            return;
        }
        // The error is checked first: a failed load shows its text, while ok false with no error
        // means the user stopped the load.
        if (!result.ok) return;  // stopped
        // The report may have left the tree meanwhile (nothing removes it while a job runs,
        // but the check costs nothing).
        if (!view_.Reports().Contains(newer)) return;
        // The reference stays valid after result.built is moved into Compare's owned parameter,
        // because moving a unique_ptr hands over the same object without moving it.
        const TFolioscope& loaded = *result.built;
        // A loaded file is captioned by its base name, a tree report by ReportCaption.
        Compare(*newer, loaded, std::move(result.built), std::string(BaseName(archive)));
    };
    view_.Jobs().Start(std::move(job));
}

void TCompareCommands::Compare(TFolioscope& newer, const TFolioscope& older,
                               std::unique_ptr<TFolioscope> owned,
                               const std::string& olderCaption) {
    // The File Viewer lists removed files by their nodes in the older report, whose paths read
    // the same only when both reports are of the same folder.
    if (older.FRootPath != newer.FRootPath) {
        ShowRefusal("The saved report is of \"" + older.FRootPath +
                    "\", the selected report of \"" + newer.FRootPath +
                    "\". Only reports of the same folder can be compared here (the console "
                    "program's /C compares a folder inside another).");
        return;
    }
    auto comparison = std::make_unique<TComparison>();
    try {
        // The busy cursor lives only for the try block, so it is gone before a refusal message
        // appears.
        TWaitCursor wait(Qt::BusyCursor);
        comparison->tree = CompareReports(older, newer);
    } catch (const ECompareError& error) {
        ShowRefusal(std::string("The reports cannot be compared: ") + error.what());
        // On refusal the comparison is dropped and an owned loaded report is freed when Compare
        // returns.
        return;
    }
    comparison->newer = &newer;
    comparison->older = &older;
    // The comparison takes over a loaded archive, so it lives as long as the comparison shown in
    // the tab.
    comparison->ownedOlder = std::move(owned);
    comparison->olderCaption = olderCaption;
    tab_.Show(std::move(comparison));
}

}  // namespace fscope
