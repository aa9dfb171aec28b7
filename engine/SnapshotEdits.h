#pragma once
// Edits that bring a report's snapshot into line with what a file command did on disk, so that
// the folder totals, the type totals and the lists stay what a rescan would give.
//
// A folder holds its totals in one of two forms, and every edit keeps either form exact:
//  - FTotalsDone set: FSize, FAllocSize, FFileCount and FFolderCount are subtree totals (the
//    tree panel computes them lazily, and fills every folder below at the same time);
//  - not set (as scanned or loaded): FSize and FAllocSize 0, FFileCount the files directly in it.
// The report's own FFileCount and FFolderCount and its type totals FExtList follow as well, and
// the percentages of every level whose total changed are marked for recomputing.
//
// Edits run on the thread that owns the report, while no walk of it (scan, update, report) runs.
// Callers that hold TExtInfo pointers of FExtList keep valid objects: an emptied type leaves the
// list but is not freed before the list is cleared.

#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/Folioscope.h"

namespace fscope {

// What a node adds to the folders above it.
struct TSubtreeShare {
    double size = 0;
    double alloc = 0;
    int32_t files = 0;    // a file: 1; a folder: the files below it
    int32_t folders = 0;  // a file: 0; a folder: itself and the folders below it
};

// The share of `node`: a file's sizes and one file; a folder's whole subtree (stored totals of
// folders whose FTotalsDone is set are taken as they stand).
TSubtreeShare ShareOf(const TFoldInfo& node);

// One batch of removals: the nodes of entries that left the disk. Totals change at once; the
// nodes leave their lists together in PackItemLists (at the latest when the batch ends), so
// positions and selections taken before the batch stay valid while it runs, and removing
// thousands of entries from one folder costs one pass over that folder's list.
class TSnapshotEdit {
public:
    explicit TSnapshotEdit(TFolioscope& report) : report_(report) {}
    ~TSnapshotEdit() { PackItemLists(); }
    TSnapshotEdit(const TSnapshotEdit&) = delete;
    TSnapshotEdit& operator=(const TSnapshotEdit&) = delete;

    // A file left the disk: its sizes and one file come off `parent` (its FParent; null at the
    // top level) and every folder above it up to the report root, off the report's file count
    // and off its type's totals (a type left without files leaves FExtList).
    void SubtractFromAncestors(const TFoldInfo& file, TFoldInfo* parent);
    // A folder left the disk with everything below it: its subtree's sizes, files and folders
    // (itself included) come off every folder above it and off the report's counts, and each
    // of its files off its type's totals.
    void SubtractFolder(const TFoldInfo& folder);
    // Marks `node` to leave its list (its FParent's FItems, or the report's FItems).
    void DropFromList(TFoldInfo* node);
    // Takes the dropped nodes out of their lists, the others keeping their order. The nodes'
    // bytes stay until the report is freed, so pointers to them never dangle.
    void PackItemLists();

    // The whole removal of one entry (file or folder): the subtraction that fits, then
    // DropFromList. Each node at most once per batch, and never a node below one removed.
    void Remove(TFoldInfo* node);

    // The nodes dropped so far in this batch (also after PackItemLists), in the order given.
    const std::vector<TFoldInfo*>& Dropped() const { return dropped_; }

private:
    void SubtractShare(TFoldInfo* parent, const TSubtreeShare& share, int32_t directFiles);
    void SubtractType(const TFoldInfo& file);
    void MarkLevelsFrom(TFoldInfo* parent);

    TFolioscope& report_;
    std::vector<TFoldInfo*> dropped_;
    std::unordered_set<TFoldInfo*> pending_;        // dropped, not yet out of their lists
    std::unordered_set<TFoldList*> packLists_;      // lists holding pending nodes
    std::unordered_set<TFoldList*> changedLevels_;  // lists whose level total changed
};

// Records a folder just created on disk (empty) under `parent` (null: the top level), with the
// attributes, times and own blocks of `entry`: size and counts 0, its totals done (its own
// blocks its size on disk); one more folder and those blocks for every folder above it and for
// the report. Appended at the end of the parent's list.
TFoldInfo* AddFolder(TFolioscope& report, TFoldInfo* parent, std::string_view name,
                     const TDirEntry& entry);

// Gives `node` the name it now has on disk. A file whose extension changes moves from its old
// type's totals to those of the new extension and takes that type, as a scan would give it.
void RenameEntry(TFolioscope& report, TFoldInfo* node, std::string_view newName);

// Records what is on disk in `folder` (null: the report root) and not yet in its list, with
// everything below it, as a scan would (entries moved or copied into it): the new nodes join the
// type totals, the report's counts and the totals of every folder above them.
void AddNewEntries(TFolioscope& report, TFoldInfo* folder);

}  // namespace fscope
