#pragma once
// Files with several names (hard links): which recorded files share one device and inode, kept
// beside the tree for the entries whose link count is above 1, and the rule that counts such a
// file once. Counting once, the first name in depth-first list order (scan order) carries the
// file's sizes; every later name keeps its sizes for the lists but is marked
// (TFoldInfo::IsLinkRepeat) and adds nothing to folder, type or summary totals. Not counting once,
// every name counts, as if the record did not exist.
//
// Owned by its report; touched by the thread that owns the report (a walk's helper threads hand
// their records over when the walk ends).

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fscope {

class TFoldInfo;
class TFolioscope;

struct TFileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const TFileId&) const = default;
};

class THardLinks {
public:
    // `node` (a file) is a name of the file `id`.
    void Record(const TFoldInfo* node, TFileId id) { ids_[node] = id; }
    void Forget(const TFoldInfo* node) { ids_.erase(node); }
    // The file a node names, or null when it is not a shared file.
    const TFileId* IdOf(const TFoldInfo* node) const {
        const auto it = ids_.find(node);
        return it == ids_.end() ? nullptr : &it->second;
    }
    size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    void Clear() {
        ids_.clear();
        marked_ = false;
    }

    // Whether a shared file is counted once (the report's setting; on by default).
    bool CountOnce() const { return countOnce_; }

private:
    friend bool CountHardLinks(TFolioscope& report);
    friend class TFolioscope;
    std::unordered_map<const TFoldInfo*, TFileId> ids_;
    bool countOnce_ = true;
    bool marked_ = false;  // some node may be marked a later name
};

// Brings the marks of the report's tree in line with the record and the CountOnce choice, and
// moves the totals with them: the type totals, and the folders above a changed file that hold
// subtree totals (their level percentages are marked for recomputing). Nodes no longer in the
// tree leave the record. A walk over the tree, run only when the record is not empty or marks
// may exist. Returns whether any total changed.
bool CountHardLinks(TFolioscope& report);

}  // namespace fscope
