#include "engine/HardLinks.h"

#include <unordered_set>

#include "engine/Folioscope.h"
#include "engine/ScanOrder.h"

namespace fscope {

namespace {

struct FileIdHash {
    size_t operator()(const TFileId& id) const {
        return std::hash<uint64_t>{}(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

// A file's counted sizes changed by `sign` times its sizes: its type's totals and every folder
// above it that holds subtree totals follow; the levels whose totals changed are collected.
void MoveTotals(TFolioscope& report, const TFoldInfo& file, double sign,
                std::unordered_set<TFoldList*>& changedLevels) {
    if (TExtInfo* info = report.FindExt(file.FExt())) {
        info->FSize += sign * file.FSize;
        info->FAllocSize += sign * file.AllocSize();
    }
    for (TFoldInfo* folder = file.FParent; folder; folder = folder->FParent) {
        if (folder->FTotalsDone()) {
            folder->FSize += sign * file.FSize;
            folder->FItems->FAllocSize += sign * file.AllocSize();
        }
    }
    // Every level from the file's own up to the top changed its total; once a level is known,
    // so are all above it.
    for (TFoldInfo* folder = file.FParent;; folder = folder->FParent)
        if (!changedLevels.insert(&report.ListOf(folder)).second || !folder) break;
}

}  // namespace

bool CountHardLinks(TFolioscope& report) {
    THardLinks& links = report.Links();
    if (links.ids_.empty() && !links.marked_) return false;
    std::unordered_set<TFileId, FileIdHash> seen;
    std::unordered_set<const TFoldInfo*> reached;
    std::unordered_set<TFoldList*> changedLevels;
    bool marked = false;
    ForEachInScanOrder(report.FItems, [&](TFoldInfo* node) {
        if (node->IsFolder()) return;
        bool repeat = false;
        if (const auto it = links.ids_.find(node); it != links.ids_.end()) {
            reached.insert(node);
            repeat = !seen.insert(it->second).second && links.countOnce_;
        }
        if (repeat == node->IsLinkRepeat()) {
            marked |= repeat;
            return;
        }
        if (repeat) {
            MoveTotals(report, *node, -1, changedLevels);
            node->SetLinkRepeat(true);
            marked = true;
        } else {
            node->SetLinkRepeat(false);
            MoveTotals(report, *node, +1, changedLevels);
        }
    });
    if (reached.size() != links.ids_.size())
        std::erase_if(links.ids_,
                      [&](const auto& entry) { return !reached.contains(entry.first); });
    links.marked_ = marked;
    for (TFoldList* level : changedLevels) {
        for (TFoldInfo* node : *level)
            if (node->IsFolder()) node->FItems->FPercentDone = false;
    }
    return !changedLevels.empty();
}

}  // namespace fscope
