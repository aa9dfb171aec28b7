#pragma once
// The main window's file commands: Open With, Open with File Manager, Open Terminal Here, File
// Preview, Add to Zip, Create New Folder, Delete to Recycle Bin (the File Explorer's rows) and
// the tree's Delete, Copy and Move To Another Path, Rename in place, Properties (a row, or the
// tree's node) and Clean Recycle Bin. Each takes its entries from the selection first, leaves a
// report in use by a job alone, acts through the shared entry commands and then shows the folder
// again with the tree's prefixes, so the snapshot the window shows stays what the disk holds.

#include <QString>
#include <vector>

namespace fscope {

class IMainView;
class TFoldInfo;
class TFolioscope;

class TFileCommands {
public:
    explicit TFileCommands(IMainView& view) : view_(view) {}

    void OpenWith();
    void OpenWithFileManager();
    void TerminalHere();
    void FilePreview();
    void AddToZip();
    void NewFolder();
    void DeleteSelectedItems();
    void DeleteTreeFolder();
    void CopySelectedItems() { Transfer(false); }
    void MoveSelectedItems() { Transfer(true); }
    // Starts editing the selected row's name in place; RenameEdited takes the edited text.
    void Rename();
    bool RenameEdited(TFoldInfo* item, const QString& newName);
    void Properties();
    void TreeProperties();
    void EmptyRecycleBin();

private:
    // The idle report of the File Explorer rows and the selected entries; false (after the
    // shared message for no rows or no selection) when there is nothing to act on.
    bool TakeSelection(TFolioscope*& report, std::vector<TFoldInfo*>& entries);
    // The same for the one entry a single-entry command acts on.
    bool TakeTarget(TFolioscope*& report, TFoldInfo*& entry);
    void Transfer(bool move);
    void ShowChanges();

    IMainView& view_;
};

}  // namespace fscope
