/*
 * Carries out the file commands of the File Explorer rows and the tree node. Row commands first go
 * through TakeSelection or TakeTarget, which give the current report and the selected entries or
 * single target. Tree commands use the tree's selected report and folder instead. Every command
 * leaves a report that is in use alone. After a change that succeeded, ShowChanges redisplays the
 * current report through ShowEditedReport.
 */
#include "mainwindow/commands/FileCommands.h"

#include <QMetaObject>
#include <QWidget>

#include "common/Prompt.h"
#include "common/ShellServices.h"
#include "common/SystemHelpers.h"
#include "dialogs/AddZipWindow.h"
#include "dialogs/PreviewWindow.h"
#include "mainwindow/fileactions/EntryCommands.h"
#include "mainwindow/fileactions/OpenWithWindow.h"
#include "mainwindow/fileactions/PropertiesWindow.h"
#include "mainwindow/view/MainView.h"
#include "uikit/AppTexts.h"
#include "workspace/ReportStore.h"

namespace fscope {

bool TFileCommands::TakeSelection(TFolioscope*& report, std::vector<TFoldInfo*>& entries) {
    // With no File Explorer rows the no-report message is shown, even if a report exists.
    if (view_.ExplorerRows().empty()) {
        ShowMessageBox(kNoReportMessage);
        return false;
    }
    report = view_.Reports().CurReport();
    // A missing or busy report returns false with no message, unlike the other two checks.
    if (!report || view_.Reports().InUse(report)) return false;
    entries = view_.SelectedExplorerItems();
    // Rows exist but none is selected.
    if (entries.empty()) {
        ShowMessageBox(kNoSelectionMessage);
        return false;
    }
    return true;
}

bool TFileCommands::TakeTarget(TFolioscope*& report, TFoldInfo*& entry) {
    std::vector<TFoldInfo*> entries;
    if (!TakeSelection(report, entries)) return false;
    // The target comes from ExplorerOpenTarget, apart from the selection list; the selection check
    // only makes sure something is selected. A null target gives false with no message.
    entry = view_.ExplorerOpenTarget();
    return entry != nullptr;
}

// Redisplays the current report, not necessarily the one selected in the tree.
void TFileCommands::ShowChanges() { view_.ShowEditedReport(view_.Reports().CurReport()); }

void TFileCommands::OpenWith() {
    TFolioscope* report;
    TFoldInfo* entry;
    // Folders are skipped: Open With and File Preview act on files only.
    if (TakeTarget(report, entry) && !entry->IsFolder())
        OpenWithChooser(view_.Window(), EntryPath(*report, entry));
}

void TFileCommands::OpenWithFileManager() {
    TFolioscope* report;
    TFoldInfo* entry;
    if (!TakeTarget(report, entry)) return;
    // A file manager shows folders: a file is shown in the folder that holds it.
    ExplorePathOrSay(entry->IsFolder() ? report->FullPathOf(entry)
                                       : report->GetItemPath(entry->FParent));
}

void TFileCommands::TerminalHere() {
    TFolioscope* report;
    TFoldInfo* entry;
    // Only a folder opens a terminal; a file target is ignored.
    if (!TakeTarget(report, entry) || !entry->IsFolder()) return;
    std::string error;
    // OpenCommandPrompt fills the error text that is shown when it fails.
    if (!OpenCommandPrompt(report->FullPathOf(entry), error))
        Prompt().MessageBox(error, kAppTitle, TMsgIcon::Error);
}

void TFileCommands::FilePreview() {
    TFolioscope* report;
    TFoldInfo* entry;
    if (TakeTarget(report, entry) && !entry->IsFolder())
        ShowFilePreview(view_.Window(), EntryPath(*report, entry));
}

void TFileCommands::AddToZip() {
    TFolioscope* report = view_.Reports().CurReport();
    if (!report || view_.Reports().InUse(report)) return;
    TAddZipSource source;
    source.baseFolder = view_.CurrentPath();
    source.afterDelete = [this] { ShowChanges(); };
    // No selection check here, so whatever the explorer has selected, even nothing, is handed on.
    AddToZipAsked(view_.Window(), *report, view_.SelectedExplorerItems(), std::move(source));
}

void TFileCommands::NewFolder() {
    // The tree commands work on the tree's selected report rather than the current one.
    TFolioscope* report = view_.SelectedReport();
    if (!report || view_.Reports().InUse(report)) return;
    // Redisplays only when the folder was created.
    if (NewFolderAsked(*report, view_.SelectedFolder())) ShowChanges();
}

void TFileCommands::DeleteSelectedItems() {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    if (TakeSelection(report, entries) && DeleteEntriesAsked(*report, entries)) ShowChanges();
}

void TFileCommands::DeleteTreeFolder() {
    TFolioscope* report = view_.SelectedReport();
    TFoldInfo* folder = view_.SelectedFolder();
    if (!report || !folder || view_.Reports().InUse(report)) return;
    // A one-element array lets the single folder use the list-taking delete.
    TFoldInfo* const entries[] = {folder};
    if (!DeleteEntriesAsked(*report, entries,
                            "Are you sure to delete selected folder to Recycle bin ?"))
        return;
    // The parent's node shows what is left; the deleted folder's node leaves the tree.
    view_.SelectParentNode();
    ShowChanges();
}

void TFileCommands::Transfer(bool move) {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    // An empty path box stops copy and move before the selection is checked.
    if (view_.CurrentPath().empty() || !TakeSelection(report, entries)) return;
    if (TransferEntriesAsked(view_.Window(), *report, entries, move)) ShowChanges();
}

void TFileCommands::Rename() {
    TFolioscope* report;
    TFoldInfo* entry;
    // Starts the name edit; the text arrives later through RenameEdited.
    if (TakeTarget(report, entry)) view_.EditExplorerName(entry);
}

bool TFileCommands::RenameEdited(TFoldInfo* item, const QString& newName) {
    TFolioscope* report = view_.Reports().CurReport();
    if (!report || view_.Reports().InUse(report)) return false;
    // A rejected rename returns false, and the display is not refreshed.
    if (!RenameEntryOrSay(*report, item, newName)) return false;
    // The list is sorted and the tree renamed once the editor has closed.
    QMetaObject::invokeMethod(
        view_.Window(), [this] { ShowChanges(); }, Qt::QueuedConnection);
    return true;
}

void TFileCommands::Properties() {
    TFolioscope* report;
    TFoldInfo* entry;
    if (TakeTarget(report, entry)) ShowProperties(view_.Window(), *report, entry);
}

void TFileCommands::TreeProperties() {
    TFolioscope* report = view_.SelectedReport();
    if (!report || view_.Reports().InUse(report)) return;
    // Shows the properties of the tree node's folder rather than of an explorer row.
    ShowProperties(view_.Window(), *report, view_.SelectedFolder());
}

// The trash is emptied with no report or job check.
void TFileCommands::EmptyRecycleBin() { EmptyTrashAsked(); }

}  // namespace fscope
