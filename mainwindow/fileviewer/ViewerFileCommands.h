#pragma once
// The File Viewer's file commands: the main window's file commands (EntryCommands and the file
// windows) over the viewer's selected entries. What leaves the snapshot (deleted, moved away)
// leaves the viewer's lists too, and the main window shows the snapshot again.

#include <vector>

namespace fscope {

class IMainView;
class TFolioscope;
class TFoldInfo;
class TfrmView;

class TViewerFileCommands {
public:
    TViewerFileCommands(TfrmView& viewer, IMainView& main) : viewer_(viewer), main_(main) {}

    void OpenWith();
    void AddToZip();
    void TerminalAtParent();
    void OpenParentFolder();
    void FilePreview();
    void Delete();
    void CopyTo();
    void MoveTo();
    void Properties();

private:
    // The viewer's report when no job uses it, with the selected entries; false (after the
    // message for no selection) otherwise.
    bool TakeSelection(TFolioscope*& report, std::vector<TFoldInfo*>& entries);
    // After a command changed the snapshot: the entries no longer in it leave the viewer, and
    // the main window's tree and lists follow.
    void ShowChanges(const std::vector<TFoldInfo*>& entries);

    TfrmView& viewer_;
    IMainView& main_;
};

// The entries of `entries` that are no longer in their folder's list (or the report's).
std::vector<TFoldInfo*> EntriesGone(const TFolioscope& report,
                                    const std::vector<TFoldInfo*>& entries);

}  // namespace fscope
