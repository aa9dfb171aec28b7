/*
 * Asks, acts and reports for the entry commands over a report. Each command confirms or gathers
 * its input first, then calls a file-commands routine under a wait cursor or in a progress window.
 * Failures are turned into "path: reason" lines for ShowReasons. The trash used by deletion is a
 * function-local static that SetEntryTrash replaces and DeleteEntriesAsked passes on as is.
 */
#include "mainwindow/fileactions/EntryCommands.h"

#include <QDir>

#include "common/PathText.h"
#include "common/Prompt.h"
#include "common/Trash.h"
#include "dialogs/ShBrowse.h"
#include "mainwindow/fileactions/TransferWindow.h"
#include "uikit/AppTexts.h"
#include "uikit/WaitCursor.h"

namespace fscope {

namespace {

// For example, 25 reasons show as 20 lines plus "... and 5 more.".
constexpr size_t kMaxReasonLines = 20;

TTrashFunction& InstalledTrash() {
    // This starts as an empty function until SetEntryTrash installs one.
    static TTrashFunction trash;
    return trash;
}

// A name or path as UTF-8 text, for a message.
std::string Decoded(const std::string& bytes) { return PathText(bytes).toStdString(); }

// "path: reason" lines of the entries left as they were.
std::vector<std::string> FailureLines(const TFolioscope& report,
                                      const std::vector<TEntryFailure>& failures) {
    std::vector<std::string> lines;
    for (const TEntryFailure& failure : failures)
        lines.push_back(Decoded(EntryPath(report, failure.node)) + ": " + failure.reason);
    return lines;
}

}  // namespace

void SetEntryTrash(TTrashFunction trash) { InstalledTrash() = std::move(trash); }

void ShowReasons(const std::string& headline, const std::vector<std::string>& reasons) {
    std::string text = headline;
    for (size_t n = 0; n < reasons.size() && n < kMaxReasonLines; ++n) text += "\n" + reasons[n];
    if (reasons.size() > kMaxReasonLines)
        text += "\n... and " + std::to_string(reasons.size() - kMaxReasonLines) + " more.";
    Prompt().MessageBox(text, kAppTitle, TMsgIcon::Error);
}

bool DeleteEntriesAsked(TFolioscope& report, std::span<TFoldInfo* const> entries,
                        const std::string& question) {
    // Empty input returns before the question is asked, so no confirmation appears for nothing.
    if (entries.empty() || !ConfirmWarning(question)) return false;
    TDeleteOutcome outcome;
    {
        // The wait cursor's scope ends before any message box, so the boxes show the normal
        // cursor.
        TWaitCursor busy;
        outcome = DeleteEntries(report, entries, InstalledTrash());
    }
    // One vanished-message is shown however many entries had already gone.
    if (!outcome.vanished.empty()) ShowMessageBox(kVanishedMessage);
    if (!outcome.failed.empty())
        ShowReasons("These items could not be moved to the Recycle Bin:",
                    FailureLines(report, outcome.failed));
    return outcome.Changed();
}

void AddToZipAsked(QWidget* owner, TFolioscope& report, std::vector<TFoldInfo*> entries,
                   TAddZipSource source) {
    // Any deleteEntries the caller put in `source` is replaced. Packed entries are always deleted
    // with the default question.
    source.deleteEntries = [](TFolioscope& packedReport, std::span<TFoldInfo* const> packed) {
        return DeleteEntriesAsked(packedReport, packed);
    };
    ShowAddZip(owner, report, std::move(entries), std::move(source));
}

bool TransferEntriesAsked(QWidget* owner, TFolioscope& report, std::span<TFoldInfo* const> entries,
                          bool move) {
    if (entries.empty()) return false;
    TShBrowse browse;
    browse.Caption = move ? "Move files" : "Copy files";
    browse.Title = "Please select Destination Folder !";
    browse.Options = {TShBrowseOption::ReturnOnlyFsDirs};
    browse.InitialFolder = PathBytes(QDir::homePath());
    // A cancelled dialog and an empty folder both end the command without a confirmation.
    if (!browse.Execute() || browse.Folder.empty()) return false;
    const std::string destination = browse.Folder;
    if (!ConfirmWarning(std::string(move ? "Are you sure to move selected item(s) to "
                                         : "Are you sure to copy selected item(s) to ") +
                        Decoded(destination) + " ?"))
        return false;
    // The span is copied into a vector because RunTransferWindow takes one.
    const std::vector<TFoldInfo*> nodes(entries.begin(), entries.end());
    const TTransferOutcome outcome = RunTransferWindow(owner, report, nodes, destination, move);
    if (!outcome.kept.empty())
        ShowReasons(move ? "These items were not moved:" : "These items were not copied:",
                    FailureLines(report, outcome.kept));
    // The result is true when a move finished at least one entry, or whenever the destination is a
    // folder of the report, even if nothing arrived.
    return (move && !outcome.done.empty()) || FolderNodeOf(report, destination).has_value();
}

bool RenameEntryOrSay(TFolioscope& report, TFoldInfo* node, const QString& newName) {
    std::string error;
    if (RenameItem(report, node, PathBytes(newName), error)) return true;
    // The refusal text from RenameItem is shown as is, under the title "Message".
    Prompt().MessageBox(error, "Message", TMsgIcon::Information);
    return false;
}

TFoldInfo* NewFolderAsked(TFolioscope& report, TFoldInfo* parent) {
    const std::optional<std::string> answer =
        Prompt().InputBox("Create New Folder", "Folder Name", "");
    // Cancel and a blank or whitespace-only name return null silently. Otherwise the untrimmed
    // answer is what CreateNewFolder receives.
    if (!answer || QString::fromStdString(*answer).trimmed().isEmpty()) return nullptr;
    std::string error;
    TFoldInfo* created = CreateNewFolder(report, parent, *answer, error);
    // CreateNewFolder's error text follows the fixed sentence.
    if (!created) ShowMessageBox("Folder cannot be created ! " + error);
    return created;
}

void EmptyTrashAsked() {
    if (!ConfirmWarning("Are you sure to permanently delete every item in the Recycle Bin?"))
        return;
    TEmptyTrashResult result;
    {
        TWaitCursor busy;
        result = EmptyTrash();
    }
    if (!result.errors.empty())
        ShowReasons("These items could not be removed from the Recycle Bin:", result.errors);
}

}  // namespace fscope
