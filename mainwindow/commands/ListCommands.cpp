/*
 * Turns the tree's selection into a list source, asks a list builder for an outcome and shows it:
 * a File Viewer list, a warning box, or nothing. SourceOf gives an empty source when no report is
 * selected, the node has no list scope, or a job is using the report, so the lists built here
 * never read a busy report. ContentDuplicates runs instead as a Read job on the worker. Its work
 * fills a shared result record and reports progress through the report's progress label. Its Done
 * shows an error, nothing on Stop, a "none found" message with what was skipped, or the grouped
 * list.
 */
#include "mainwindow/commands/ListCommands.h"

#include <QTimer>
#include <memory>

#include "common/CustomTypes.h"
#include "common/Options.h"
#include "common/Prompt.h"
#include "dialogs/AddReports.h"
#include "mainwindow/view/MainView.h"
#include "uikit/ModalHost.h"
#include "viewer/ContentDuplicates.h"
#include "viewer/ListBuilders.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

// The list source of the selected node: the report's top level or the selected folder's items;
// empty for "My Reports", no selection, or a report a job is using.
TReportScope SourceOf(IMainView& view) {
    // The busy check comes before the scope, so a report a job is reading is never walked here,
    // whatever node of it is selected.
    TFolioscope* report = view.SelectedReport();
    if (!report || view.Reports().InUse(report)) return {};
    switch (view.SelectedScope()) {
        case TScope::Report:
            return GetSourceItems(1, report, nullptr);
        case TScope::Folder:
            return GetSourceItems(2, report, view.SelectedFolder());
        default:
            return {};
    }
}

// Dispatches a builder's outcome: the list is moved out into the view, a message goes to a warning
// box, and Nothing shows nothing.
void Show(IMainView& view, TListOutcome outcome) {
    switch (outcome.kind) {
        case TListOutcome::Kind::Show:
            view.ShowFileList(std::move(outcome.list));
            break;
        case TListOutcome::Kind::Message:
            Prompt().MessageBox(outcome.message, kListMessageCaption, TMsgIcon::Warning);
            break;
        case TListOutcome::Kind::Nothing:
            break;
    }
}

}  // namespace

// Besides the source, which may be empty, the builder is told whether any report is loaded.
void TListCommands::SpecialFiles(const std::string& key) {
    Show(view_, fscope::SpecialFiles(!view_.Reports().Empty(), SourceOf(view_), key, Options()));
}

void TListCommands::AllFilesFromExplorerRow() {
    const TReportScope source = SourceOf(view_);
    const auto selected = view_.SelectedExplorerItems();
    // With a usable source but no selected row there is no folder to start from, so nothing
    // happens. With an empty source the builder is still called, with an empty folder, and its
    // outcome is shown.
    if (!source.Empty() && selected.empty()) return;
    // Only the first selected row counts; its path comes from the report's node, not from the
    // row's text.
    const std::string folder =
        source.Empty() ? std::string() : source.report->GetItemPath(selected.front());
    Show(view_, AllFilesFrom(!view_.Reports().Empty(), source, folder, Options()));
}

void TListCommands::CustomTypesReports() {
    TfrmAddReports dialog(view_.Window());
    // The source is read only after the dialog closes, so the selection at that moment counts;
    // Cancel ends the command first.
    if (ExecModal(dialog) != QDialog::Accepted) return;
    const std::string name = dialog.ChosenType();
    const TReportScope source = SourceOf(view_);
    // An empty type name or source ends silently here. The list goes straight to ShowFileList, not
    // through Show.
    if (name.empty() || source.Empty()) return;
    view_.ShowFileList(CustomTypeFiles(source, name, GetCustTypeMasks(name), Options()));
}

void TListCommands::ContentDuplicates() {
    // Only an empty store gets a message; a busy report, a node without a list, or a running job
    // end silently at the next check.
    if (view_.Reports().Empty()) {
        Prompt().MessageBox(std::string(kNoReportListMessage), kListMessageCaption,
                            TMsgIcon::Warning);
        return;
    }
    const TReportScope source = SourceOf(view_);
    TFolioscope* report = view_.SelectedReport();  // the report `source` covers
    if (source.Empty() || !report || view_.Jobs().Running()) return;
    // The progress callback below calls the label without checking it, so the label must exist
    // before the job starts; an existing one is reused.
    if (!report->FProgressLabel) report->FProgressLabel = std::make_shared<TScanProgress>();
    // The search's result travels from the worker to Done through this record.
    auto found = std::make_shared<TContentSearchResult>();
    TJob job;
    job.kind = TJobKind::Read;
    job.existing = report;
    job.headline = kContentHeadline;
    // The source is copied into the worker's closure, and the result record is shared with Done.
    // Stop reaches the search through the report's FStop, and the return value is false only when
    // the search was stopped.
    job.work = [source, found](TFolioscope& reading) {
        TContentSearchOptions options;
        options.stop = &reading.FStop;
        const std::shared_ptr<TScanProgress> progress = reading.FProgressLabel;
        // Each step replaces the progress text; for example done 3, total 10, path "/a/b" gives "3
        // of 10: /a/b".
        options.progress = [progress](const std::string& path, int64_t done, int64_t total) {
            progress->SetFolder(std::to_string(done) + " of " + std::to_string(total) + ": " +
                                path);
        };
        *found = FindContentDuplicates(source, options);
        return !found->stopped;
    };
    job.done = [this, found](TJobResult result) {
        // The order of checks matters: an error is shown first, then ok false can only mean the
        // work returned false, that is, Stop.
        if (!result.error.empty()) {
            Prompt().MessageBox(result.error, "Folioscope Pro", TMsgIcon::Error);
            return;
        }
        if (!result.ok) return;  // stopped
        if (found->groups.empty()) {
            // The files skipped because they changed or could not be read are added on a new line
            // in parentheses, only when there are any.
            const std::string skipped = SkippedText(found->changed, found->unreadable);
            ShowMessageBox(skipped.empty()
                               ? std::string(kNoContentDuplicates)
                               : std::string(kNoContentDuplicates) + "\n(" + skipped + ")");
            return;
        }
        // Shown once the runner has let go of the job: the viewer is modal.
        TFolioscope* shown = result.report;
        // The zero-delay timer runs the lambda on a later turn of the event loop. With the window
        // as context, the call is dropped if the window is gone by then.
        QTimer::singleShot(0, view_.Window(), [this, shown, found] {
            view_.ShowFileListOf(shown, ContentDuplicateList(*found));
        });
    };
    // Start's result is not checked; a running job was ruled out above.
    view_.Jobs().Start(std::move(job));
}

}  // namespace fscope
