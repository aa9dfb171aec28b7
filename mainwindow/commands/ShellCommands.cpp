/*
 * Desktop commands on the shown report's entries: opening a file or entering a folder, opening a
 * tree folder in the file manager or a terminal, and copying paths to the clipboard. IdleReport
 * and SelectedNodePath return nothing for a report a job is using, so each command starts by
 * checking one of them. Full paths always come from the report's nodes.
 */
#include "mainwindow/commands/ShellCommands.h"

#include <QApplication>
#include <QClipboard>

#include "common/PathText.h"
#include "common/Prompt.h"
#include "common/ShellServices.h"
#include "common/SystemHelpers.h"
#include "export/ClipboardText.h"
#include "mainwindow/view/MainView.h"
#include "uikit/AppTexts.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

// The report whose File Explorer rows are shown, when no job uses it.
const TFolioscope* IdleReport(IMainView& view) {
    const TFolioscope* report = view.Reports().CurReport();
    // The report of the File Explorer (CurReport), not the tree's selected one; null when there is
    // none or it is busy.
    return report && !view.Reports().InUse(report) ? report : nullptr;
}

// The path of the selected report or folder node, when its report is idle; "" otherwise.
std::string SelectedNodePath(IMainView& view) {
    const TFolioscope* report = view.SelectedReport();
    if (!report || view.Reports().InUse(report)) return {};
    return view.CurrentPath();
}

}  // namespace

void TShellCommands::OpenSelected() {
    // Checked before the busy check: with no rows at all the user is told, while a busy report is
    // passed over silently.
    if (view_.ExplorerRows().empty()) {
        ShowMessageBox(kNoReportMessage);
        return;
    }
    const TFolioscope* report = IdleReport(view_);
    if (!report) return;
    const std::vector<TFoldInfo*> selected = view_.SelectedExplorerItems();
    TFoldInfo* item = view_.ExplorerOpenTarget();
    // A selection and an open target are both needed; either one missing gives the same message.
    if (selected.empty() || !item) {
        ShowMessageBox("Please select a file or folder properly then run this command again");
        return;
    }
    // A folder is entered by selecting it in the tree; a file's full path is built from the report
    // and opened with its application.
    if (item->IsFolder())
        view_.SelectChildFolder(item);
    else
        OpenPathOrSay(report->FullPathOf(item));
}

void TShellCommands::ExploreTreeFolder() {
    const std::string path = SelectedNodePath(view_);
    if (!path.empty()) ExplorePathOrSay(path);
}

void TShellCommands::TreeTerminal() {
    const std::string path = SelectedNodePath(view_);
    if (path.empty()) return;
    std::string error;
    // On failure OpenCommandPrompt fills `error`, which is shown as given.
    if (!OpenCommandPrompt(path, error)) Prompt().MessageBox(error, kAppTitle, TMsgIcon::Error);
}

void TShellCommands::CopySelectedPaths() {
    const TFolioscope* report = IdleReport(view_);
    if (!report) return;
    const std::string text = CopyPathsToClipboard(*report, view_.SelectedExplorerItems());
    // The text is built from the report's nodes and converted with PathText before it reaches the
    // clipboard.
    QApplication::clipboard()->setText(PathText(text));
}

}  // namespace fscope
