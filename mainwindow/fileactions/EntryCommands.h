#pragma once
// The file commands over a report's entries, shared by the main window and the File Viewer.
// Each takes the report and the entries to act on (taken from the selection before anything
// changes), asks what its command asks, acts on disk through the file commands' library, brings
// the snapshot into line with what really happened and shows what did not happen with its
// reason. A function that returns true changed the snapshot: the caller refreshes its views.
// Callers make sure no job uses the report. Window thread only.

#include <QString>
#include <span>
#include <string>

#include "dialogs/AddZipWindow.h"
#include "fileops/FileCommands.h"

class QWidget;

namespace fscope {

inline constexpr char kNoSelectionMessage[] =
    "Please select a file or folder properly then run this command again";
inline constexpr char kVanishedMessage[] =
    "This folder has already been deleted physically and will be removed from here now !";
inline constexpr char kDeleteQuestion[] = "Are you sure to delete selected item(s)?";

// The trash the delete commands send entries to; an empty function restores the desktop's
// trash. A seam for tests (a trash that fails).
void SetEntryTrash(TTrashFunction trash);

// Delete to Recycle Bin: asks `question` (nothing happens on No), sends the entries to the trash,
// says when entries had gone already and why others stayed. True when the snapshot changed.
bool DeleteEntriesAsked(TFolioscope& report, std::span<TFoldInfo* const> entries,
                        const std::string& question = kDeleteQuestion);

// Copy or Move To Another Path: the destination folder dialog, the confirmation, then the work
// in a progress window with Cancel that asks on every conflict (overwrite, skip, cancel). A
// destination inside the report records what arrived there. True when the snapshot changed.
bool TransferEntriesAsked(QWidget* owner, TFolioscope& report, std::span<TFoldInfo* const> entries,
                          bool move);

// Renames `node` to the typed `newName` (encoded as file names are) on disk and in the snapshot;
// a refused name or a failure is shown with its reason. True when renamed.
bool RenameEntryOrSay(TFolioscope& report, TFoldInfo* node, const QString& newName);

// Create New Folder in `parent` (null: the report root): asks for the name, creates and records
// the folder, or says why not. The new node, or null.
TFoldInfo* NewFolderAsked(TFolioscope& report, TFoldInfo* parent);

// The File Compression Tool over `entries`; "Delete after compressing" deletes what was packed as
// DeleteEntriesAsked does, then calls the source's afterDelete.
void AddToZipAsked(QWidget* owner, TFolioscope& report, std::vector<TFoldInfo*> entries,
                   TAddZipSource source);

// Empty the user's trash after a confirmation, saying what could not be removed.
void EmptyTrashAsked();

// Shows `reasons` (one line each) under `headline`, in one message box.
void ShowReasons(const std::string& headline, const std::vector<std::string>& reasons);

}  // namespace fscope
