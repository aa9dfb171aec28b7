/*
 * Forwards each File Viewer command to the main window's file actions, with the viewer as the
 * parent of every window they open. A command on one file takes the selection's first entry, which
 * relies on the selection never being empty. Delete, CopyTo and MoveTo pass back the callee's
 * answer on whether the snapshot changed, so the viewer knows when to drop entries.
 */
#include "mainwindow/fileviewer/ViewerFileCommands.h"

#include "common/Prompt.h"
#include "common/ShellServices.h"
#include "common/SystemHelpers.h"
#include "dialogs/AddZipWindow.h"
#include "dialogs/PreviewWindow.h"
#include "mainwindow/fileactions/EntryCommands.h"
#include "mainwindow/fileactions/OpenWithWindow.h"
#include "mainwindow/fileactions/PropertiesWindow.h"
#include "uikit/AppTexts.h"

namespace fscope {

void TViewerFileCommands::OpenWith(const TViewerSelection& selection) {
    OpenWithChooser(&owner_, selection.report->FullPathOf(selection.entries.front()));
}

void TViewerFileCommands::AddToZip(const TViewerSelection& selection, const std::string& baseFolder,
                                   std::function<void()> afterDelete) {
    TAddZipSource source;
    source.fromViewer = true;
    source.baseFolder = baseFolder;
    source.afterDelete = std::move(afterDelete);
    AddToZipAsked(&owner_, *selection.report, selection.entries, std::move(source));
}

void TViewerFileCommands::TerminalAtParent(const TViewerSelection& selection) {
    std::string error;
    // The prompt opens in the entry's path as the report gives it; on failure OpenCommandPrompt
    // fills `error`, which is shown in a message box.
    if (!OpenCommandPrompt(selection.report->GetItemPath(selection.entries.front()), error))
        Prompt().MessageBox(error, kAppTitle, TMsgIcon::Error);
}

void TViewerFileCommands::OpenParentFolder(const TViewerSelection& selection) {
    ExplorePathOrSay(selection.report->GetItemPath(selection.entries.front()));
}

void TViewerFileCommands::FilePreview(const TViewerSelection& selection) {
    ShowFilePreview(&owner_, selection.report->FullPathOf(selection.entries.front()));
}

bool TViewerFileCommands::Delete(const TViewerSelection& selection) {
    return DeleteEntriesAsked(*selection.report, selection.entries);
}

bool TViewerFileCommands::CopyTo(const TViewerSelection& selection) {
    // The last argument picks copy (false) or move (true); MoveTo passes true to the same asked
    // transfer.
    return TransferEntriesAsked(&owner_, *selection.report, selection.entries, false);
}

bool TViewerFileCommands::MoveTo(const TViewerSelection& selection) {
    return TransferEntriesAsked(&owner_, *selection.report, selection.entries, true);
}

void TViewerFileCommands::Properties(const TViewerSelection& selection) {
    ShowProperties(&owner_, *selection.report, selection.entries.front());
}

}  // namespace fscope
