#include "engine/SnapshotEdits.h"

#include "engine/TextHelpers.h"

namespace fscope {

namespace {

// Sums a folder's subtree on an explicit stack (trees may be thousands of levels deep), handing
// every file to `onFile`. Stored totals are not used: the caller wants every file.
template <typename OnFile>
TSubtreeShare WalkSubtree(const TFoldInfo& folder, OnFile&& onFile) {
    TSubtreeShare share;
    share.folders = 1;
    share.alloc = folder.OwnCountedAlloc();
    std::vector<const TFoldList*> stack{folder.FItems};
    while (!stack.empty()) {
        const TFoldList* list = stack.back();
        stack.pop_back();
        for (const TFoldInfo* node : *list) {
            share.alloc += node->OwnCountedAlloc();
            if (node->IsFolder()) {
                ++share.folders;
                stack.push_back(static_cast<TFoldList*>(node->FItems));
            } else {
                share.size += node->CountedSize();
                ++share.files;
                onFile(*node);
            }
        }
    }
    return share;
}

// Takes one file off the type totals; a type left without files leaves the list.
void TakeOffTypeTotals(TFolioscope& report, const TFoldInfo& file) {
    TExtInfo* info = report.FindExt(file.FExt());
    if (!info) return;
    --info->FCount;
    info->FSize -= file.CountedSize();
    info->FAllocSize -= file.CountedAlloc();
    if (info->FCount <= 0) report.FExtList.Remove(info);
}

// Adds (sign 1) or takes off (sign -1) a share at `parent` and every folder above it, in the
// form each folder holds its totals, and at the report's counts. `directFiles`: the files of the
// share that lie directly in `parent`, the only ones a folder without subtree totals counts.
void ChangeTotalsFrom(TFolioscope& report, TFoldInfo* parent, const TSubtreeShare& share,
                      int32_t directFiles, int sign) {
    for (TFoldInfo* folder = parent; folder; folder = folder->FParent) {
        if (folder->FTotalsDone()) {
            folder->FSize += sign * share.size;
            folder->FItems->FAllocSize += sign * share.alloc;
            folder->FItems->FFileCount += sign * share.files;
            folder->FItems->FFolderCount += sign * share.folders;
        } else if (folder == parent) {
            folder->FItems->FFileCount += sign * directFiles;
        }
    }
    report.FFileCount += sign * share.files;
    report.FFolderCount += sign * share.folders;
}

}  // namespace

TSubtreeShare ShareOf(const TFoldInfo& node) {
    if (!node.IsFolder()) return {node.CountedSize(), node.CountedAlloc(), 1, 0};
    if (node.FTotalsDone())
        return {node.FSize, node.AllocSize(), node.FileCount(), node.FolderCount() + 1};
    return WalkSubtree(node, [](const TFoldInfo&) {});
}

void TSnapshotEdit::SubtractShare(TFoldInfo* parent, const TSubtreeShare& share,
                                  int32_t directFiles) {
    ChangeTotalsFrom(report_, parent, share, directFiles, -1);
    MarkLevelsFrom(parent);
}

void TSnapshotEdit::MarkLevelsFrom(TFoldInfo* parent) {
    // Every level from the removed node's own up to the top changed its total. Once a level is
    // marked, so are all above it: the walk stops there.
    for (TFoldInfo* folder = parent;; folder = folder->FParent) {
        if (!changedLevels_.insert(&report_.ListOf(folder)).second || !folder) return;
    }
}

void TSnapshotEdit::SubtractFromAncestors(const TFoldInfo& file, TFoldInfo* parent) {
    SubtractShare(parent, ShareOf(file), 1);
    TakeOffTypeTotals(report_, file);
}

void TSnapshotEdit::SubtractFolder(const TFoldInfo& folder) {
    const TSubtreeShare share =
        WalkSubtree(folder, [&](const TFoldInfo& file) { TakeOffTypeTotals(report_, file); });
    SubtractShare(folder.FParent, share, 0);
}

void TSnapshotEdit::DropFromList(TFoldInfo* node) {
    pending_.insert(node);
    packLists_.insert(&report_.ListOf(node->FParent));
    dropped_.push_back(node);
}

void TSnapshotEdit::Remove(TFoldInfo* node) {
    if (node->IsFolder())
        SubtractFolder(*node);
    else
        SubtractFromAncestors(*node, node->FParent);
    DropFromList(node);
}

void TSnapshotEdit::PackItemLists() {
    for (TFoldList* list : packLists_) {
        std::erase_if(list->items(), [&](TFoldInfo* node) { return pending_.contains(node); });
        list->items().shrink_to_fit();
    }
    pending_.clear();
    packLists_.clear();
    for (TFoldList* level : changedLevels_)
        for (TFoldInfo* node : *level)
            if (node->IsFolder()) node->FItems->FPercentDone = false;
    changedLevels_.clear();
    // A removed name may have carried the size of a file that keeps other names: the next one
    // in scan order carries it now.
    CountHardLinks(report_);
}

TFoldInfo* AddFolder(TFolioscope& report, TFoldInfo* parent, std::string_view name,
                     const TDirEntry& entry) {
    TFoldInfo* folder = report.NewFolder(parent, name);
    folder->FTypeId = report.FolderTypeId();
    CopyEntryDetails(*folder, entry);
    // Empty: its totals are its own blocks alone.
    const double own = report.SizeOnDiskOf(entry);
    folder->FItems->SetOwnAlloc(own);
    folder->FItems->FAllocSize = own;
    folder->FItems->FTotalsDone = true;
    ChangeTotalsFrom(report, parent, {0, own, 0, 1}, 0, 1);
    return folder;
}

void RenameEntry(TFolioscope& report, TFoldInfo* node, std::string_view newName) {
    if (node->IsFolder() || UpperAscii(node->FExt()) == UpperAscii(ExtOfName(newName))) {
        report.Rename(node, newName);
        return;
    }
    TakeOffTypeTotals(report, *node);
    report.Rename(node, newName);
    const std::string_view ext = node->FExt();
    const TExtInfo* known = report.FindExt(ext);
    node->FTypeId = known ? known->FTypeId : report.NewExtInfo(ext)->FTypeId;
    report.CountIntoTotals(node);
}

void AddNewEntries(TFolioscope& report, TFoldInfo* folder) {
    TFoldList& list = report.ListOf(folder);
    const size_t firstNew = list.size();
    // The update's walk adds what the list lacks, but also counts the folders it passes over
    // and the new files into the folder's own count: keep the counts and add the share here.
    const int32_t files = report.FFileCount;
    const int32_t folders = report.FFolderCount;
    const int32_t ownFiles = folder ? folder->FileCount() : 0;
    report.RefreshFolder(list, report.GetItemPath(folder), folder);
    TSubtreeShare added;
    int32_t directFiles = 0;
    for (size_t i = firstNew; i < list.size(); ++i) {
        const TSubtreeShare share = ShareOf(*list[i]);
        added.size += share.size;
        added.alloc += share.alloc;
        added.files += share.files;
        added.folders += share.folders;
        directFiles += list[i]->IsFolder() ? 0 : 1;
    }
    report.FFileCount = files;
    report.FFolderCount = folders;
    if (folder) folder->FItems->FFileCount = ownFiles;
    ChangeTotalsFrom(report, folder, added, directFiles, 1);
    CountHardLinks(report);  // new names of files already recorded count once
    for (TFoldInfo* above = folder;; above = above->FParent) {
        for (TFoldInfo* node : report.ListOf(above))
            if (node->IsFolder()) node->FItems->FPercentDone = false;
        if (!above) break;
    }
}

}  // namespace fscope
